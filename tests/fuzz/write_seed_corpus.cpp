// write_seed_corpus DIR: writes the generated seeds of the fuzz target into
// DIR (made when missing): every damaged file of the hostile tests, and compact sound files
// (parameter block only, no AD values) with a variety of directories and
// parameter blocks, small enough that the fuzzer mutates them quickly. The
// committed corpus (tests/fuzz/corpus) holds the rest: a sample file of the
// sample tool and the inputs of earlier findings.

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "malformed_files.h"
#include "support/file_builder.h"
#include "support/scratch_dir.h"

#if defined(IRTEMP_HAVE_SAMPLE_SCENE)
#include "sample_scene.h"
#endif

namespace irtemp::test {
namespace {

// A sound file that holds only the parameter block of its radiometric
// block: it opens and measures like the whole file.
RadiometricFileBuilder compactFile(const ParamBlockValues& values) {
  RadiometricFileBuilder file;
  file.setJpeg(minimalJpeg());
  file.addBlock(1, irtemp::BLOCK_RADIOMETRIC, irtemp::encodeParamBlock(values));
  return file;
}

ParamBlockValues sixtyPointCurve() {
  ParamBlockValues v;
  v.curvePointCount = 60;
  for (int k = 0; k < 60; ++k) {
    v.curveAD[k] = static_cast<uint16_t>(1000 + 1050 * k);
    v.curveTemp[k] = static_cast<int16_t>(-40 + 11 * k);
  }
  return v;
}

struct Seed {
  std::string name;
  std::vector<uint8_t> bytes;
};

std::vector<Seed> compactSeeds() {
  std::vector<Seed> seeds;
  seeds.push_back({"compact_defaults", compactFile(ParamBlockValues{}).build()});
  seeds.push_back({"compact_stored_shift", compactFile(soundValues()).build()});
  seeds.push_back({"compact_sixty_points", compactFile(sixtyPointCurve()).build()});
  {
    ParamBlockValues v;
    v.emissivity = 101;  // refused with distance and offset
    v.shutterTemp = 3000;
    v.shutterShift = 9990;
    seeds.push_back({"compact_refused_emissivity", compactFile(v).build()});
  }
  {
    // Every kind of block, the old user data among them, and empty slots:
    // saveas drops the old user data and fills the first empty slot.
    RadiometricFileBuilder f = compactFile(ParamBlockValues{});
    f.addBlock(2, irtemp::BLOCK_USERDATA, {1, 2, 3, 4});
    f.addBlock(4, irtemp::BLOCK_EXTRA, {5, 6, 7});
    f.addBlock(9, 77, {8});
    f.addBlock(16, irtemp::BLOCK_RADIOMETRIC, irtemp::encodeParamBlock(sixtyPointCurve()));
    seeds.push_back({"compact_every_block", f.build()});
  }
  {
    // No empty slot: the user data take the old user data's slot.
    RadiometricFileBuilder f = compactFile(ParamBlockValues{});
    for (int i = 2; i <= 15; ++i) f.addBlock(i, irtemp::BLOCK_EXTRA, {static_cast<uint8_t>(i)});
    f.addBlock(16, irtemp::BLOCK_USERDATA, {16});
    seeds.push_back({"compact_full_directory", f.build()});
  }
  {
    // A picture in front, whose length is the trailer.
    RadiometricFileBuilder f = compactFile(ParamBlockValues{});
    std::vector<uint8_t> jpeg = minimalJpeg();
    jpeg.insert(jpeg.begin() + 1, 60, 0x5A);
    f.setJpeg(jpeg);
    seeds.push_back({"compact_with_picture", f.build()});
  }
#if defined(IRTEMP_HAVE_SAMPLE_SCENE)
  {
    // The parameter block of the sample file, as the sample tool writes it.
    const irtemp::Result<irtemp::RadiometricFile> sample =
        irtemp::RadiometricFile::fromBytes(irtemp_sample::buildSampleFile(minimalJpeg()));
    if (sample) {
      const irtemp::FileLayout& layout = sample->layout();
      const auto block = sample->bytes().begin() + layout.entries[layout.radiometricEntry - 1].pointer;
      RadiometricFileBuilder f;
      f.setJpeg(minimalJpeg());
      f.addBlock(1, irtemp::BLOCK_RADIOMETRIC, std::vector<uint8_t>(block, block + irtemp::PARAM_BLOCK_SIZE));
      seeds.push_back({"compact_sample_scene", f.build()});
    }
  }
#endif
  return seeds;
}

int writeSeedCorpus(const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  std::vector<Seed> seeds = compactSeeds();
  for (const MalformedFile& f : malformedFiles()) seeds.push_back({f.name, f.bytes});
  for (const Seed& s : seeds) {
    const std::string path = dir + "/" + s.name + ".ir";
    if (!writeFileBytes(path, s.bytes)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
  }
  std::fprintf(stderr, "%zu seeds written to %s\n", seeds.size(), dir.c_str());
  return 0;
}

}  // namespace
}  // namespace irtemp::test

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argc > 0 ? argv[0] : "write_seed_corpus");
    return 2;
  }
  return irtemp::test::writeSeedCorpus(argv[1]);
}
