// The registry of open handles under a host that gets everything wrong: a
// seeded random sequence of opens, closes, measurements, parameter changes
// and saves on a handful of names, with live, stale, foreign and NULL
// handles and double closes, checked call by call against a model of the
// registry. Every live handle has a shadow: the same file opened under
// another spelling of its name, given the same parameters, which must
// answer bit for bit alike; handles that are not open must get the error
// values and change nothing.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "capi_support.h"
#include "export_probe.h"
#include "malformed_files.h"

namespace irtemp::test {
namespace {

// The seed can be changed to explore other sequences; a failure names it.
unsigned int sequenceSeed() {
  const char* text = std::getenv("IRTEMP_HOSTILE_SEED");
  return text != nullptr ? static_cast<unsigned int>(std::strtoul(text, nullptr, 10)) : 20261222u;
}

// Four sound files that measure differently, one without a radiometric
// block, one that does not exist.
std::vector<uint8_t> fileBytes(int k) {
  ParamBlockValues v = soundValues();
  switch (k) {
    case 0:
      break;
    case 1:
      v.emissivity = 80;
      v.envTemp = 1400;
      break;
    case 2:
      v.curveAD = {{5000, 25000, 45000}};
      v.curveTemp = {{-30, 50, 300}};
      break;
    case 3:
      v.shutterShift = 0;  // the shift follows the shutter temperature
      v.shutterTemp = 1320;
      break;
    default: {
      RadiometricFileBuilder noRadiometric;
      noRadiometric.addBlock(1, irtemp::BLOCK_EXTRA, std::vector<uint8_t>(64, 1));
      return noRadiometric.build();
    }
  }
  return soundFile(v).build();
}

constexpr int SOUND_FILES = 4;
constexpr int REFUSED_FILE = 4;
constexpr int MISSING_FILE = 5;

struct PoolName {
  std::string path;
  std::string shadowPath;  // the same file under a spelling of its own
  int file;                // which file it names
};

class RegistryAbuseTest : public testing::Test {
 protected:
  void SetUp() override {
    for (int k = 0; k <= REFUSED_FILE; ++k) writeFile(dir.file(fileName(k)), fileBytes(k));
    // Each file once directly, file 0 under a second spelling too (a handle
    // of its own), and the missing file.
    const int files[] = {0, 1, 2, 3, REFUSED_FILE, MISSING_FILE, 0};
    for (size_t i = 0; i < sizeof files / sizeof files[0]; ++i) {
      const std::string shadowDir = dir.file("s" + std::to_string(i));
      ASSERT_EQ(mkdir(shadowDir.c_str(), 0755), 0);
      const std::string base = fileName(files[i]);
      const std::string path = i + 1 == sizeof files / sizeof files[0] ? dir.path() + "/./" + base : dir.file(base);
      pool.push_back({path, shadowDir + "/../" + base, files[i]});
    }
    // What saveas writes for each sound file with the data of this test.
    for (int k = 0; k < SOUND_FILES; ++k) {
      FileHandle* h = quietOpen(dir.file(fileName(k)));
      ASSERT_NE(h, nullptr);
      const std::string target = dir.file("expected.ir");
      ASSERT_EQ(quietSave(h, target), 0);
      expectedSave.push_back(readFileBytes(target));
      ASSERT_EQ(std::remove(target.c_str()), 0);
      ASSERT_EQ(quietClose(h), 0);
    }
  }

  static std::string fileName(int k) { return "file" + std::to_string(k) + ".ir"; }

  int32_t quietSave(FileHandle* h, const std::string& target) {
    StdoutCapture quiet;
    return saveas(h, target.c_str(), jpeg.data(), static_cast<int32_t>(jpeg.size()), user.data(),
                  static_cast<int32_t>(user.size()));
  }

  ScratchDir dir;
  std::vector<PoolName> pool;
  std::vector<std::vector<uint8_t>> expectedSave;
  std::vector<uint8_t> jpeg = pictureBytes(100, 1);
  std::vector<uint8_t> user = pictureBytes(40, 2);
};

// The model: which pool name holds which handle, and each live handle's
// shadow.
struct LiveHandle {
  size_t name;
  FileHandle* shadow;
};

class RegistryModel {
 public:
  std::map<FileHandle*, LiveHandle> live;
  std::set<FileHandle*> seen;  // every handle ever returned

  FileHandle* handleOf(size_t name) const {
    for (const auto& entry : live) {
      if (entry.second.name == name) return entry.first;
    }
    return nullptr;
  }
  bool isLive(FileHandle* h) const { return live.count(h) != 0; }
  // Live handles and their shadows: an address that the allocator gave to
  // one of them is not stale, whatever it was before.
  bool isOpen(FileHandle* h) const {
    for (const auto& entry : live) {
      if (entry.first == h || entry.second.shadow == h) return true;
    }
    return false;
  }
};

float randomFloat(std::mt19937& rng) {
  static const float special[] = {0.0f,
                                  -0.0f,
                                  0.95f,
                                  1.0f,
                                  2.0f,
                                  0.001f,
                                  1.001f,
                                  25.0f,
                                  -100.001f,
                                  100.001f,
                                  100000.0f,
                                  -273.15f,
                                  4000.0f,
                                  std::numeric_limits<float>::infinity(),
                                  -std::numeric_limits<float>::infinity(),
                                  std::numeric_limits<float>::quiet_NaN(),
                                  std::numeric_limits<float>::max()};
  const uint32_t pick = rng() % 3;
  if (pick == 0) return special[rng() % (sizeof special / sizeof special[0])];
  if (pick == 1) return std::uniform_real_distribution<float>(-200.0f, 4200.0f)(rng);
  return std::uniform_real_distribution<float>(0.0f, 1.2f)(rng);
}

IRParaSetup randomPara(std::mt19937& rng) {
  IRParaSetup p;
  p.emissivity = rng() % 4 == 0 ? randomFloat(rng) : std::uniform_real_distribution<float>(0.1f, 1.0f)(rng);
  p.envTemp = randomFloat(rng);
  p.humidity = std::uniform_real_distribution<float>(0.0f, 1.0f)(rng);
  p.reflectTemp = randomFloat(rng);
  p.distance = rng() % 4 == 0 ? randomFloat(rng) : static_cast<float>(rng() % 200);
  p.tempOffset = rng() % 4 == 0 ? randomFloat(rng) : std::uniform_real_distribution<float>(-5.0f, 5.0f)(rng);
  p.reserved1 = randomFloat(rng);
  p.reserved2 = randomFloat(rng);
  return p;
}

TEST_F(RegistryAbuseTest, ARandomHostileSequenceMatchesTheModel) {
  const unsigned int seed = sequenceSeed();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  RegistryModel model;
  const int descriptors = openDescriptorCount();

  // Handles that were never returned: records that look like handles, a
  // pointer into the middle of a live record, small integers.
  alignas(FileHandle*) unsigned char fakeRecord[64] = {};
  std::vector<unsigned char> fakeHeap(64, 0xA5);
  auto pickHandle = [&](int* kind) -> FileHandle* {
    *kind = static_cast<int>(rng() % 8);
    if (*kind <= 3 && !model.live.empty()) {  // live, most of the time
      auto it = model.live.begin();
      std::advance(it, rng() % model.live.size());
      return it->first;
    }
    if (*kind == 4) {  // stale: returned once, closed since
      std::vector<FileHandle*> stale;
      for (FileHandle* h : model.seen) {
        if (!model.isOpen(h)) stale.push_back(h);
      }
      if (!stale.empty()) return stale[rng() % stale.size()];
    }
    if (*kind == 5) return nullptr;
    if (*kind == 6 && !model.live.empty()) {
      return reinterpret_cast<FileHandle*>(reinterpret_cast<char*>(model.live.begin()->first) + sizeof(void*));
    }
    static FileHandle* const smallInteger = reinterpret_cast<FileHandle*>(static_cast<uintptr_t>(0x10));
    const int foreign = static_cast<int>(rng() % 3);
    if (foreign == 0) return reinterpret_cast<FileHandle*>(fakeRecord);
    if (foreign == 1) return reinterpret_cast<FileHandle*>(fakeHeap.data());
    return smallInteger;
  };

  auto closeName = [&](FileHandle* h) {
    const LiveHandle gone = model.live.at(h);
    model.live.erase(h);
    EXPECT_EQ(quietClose(gone.shadow), 0);
  };

  const std::string target = dir.file("target.ir");
  const int steps = 6000;
  int counts[8] = {};
  for (int step = 0; step < steps; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    const int op = static_cast<int>(rng() % 8);
    ++counts[op];
    int kind = 0;
    switch (op) {
      case 0: {  // open
        const size_t name = rng() % pool.size();
        FileHandle* already = model.handleOf(name);
        FileHandle* h = quietOpen(pool[name].path);
        if (already != nullptr) {
          ASSERT_EQ(h, already) << "an open name must give its handle again";
        } else if (pool[name].file < SOUND_FILES) {
          ASSERT_NE(h, nullptr);
          ASSERT_FALSE(model.isLive(h)) << "a new handle must not be a live one";
          FileHandle* shadow = quietOpen(pool[name].shadowPath);
          ASSERT_NE(shadow, nullptr);
          ASSERT_NE(shadow, h);
          model.live[h] = {name, shadow};
          model.seen.insert(h);
          model.seen.insert(shadow);
        } else {
          ASSERT_EQ(h, nullptr) << pool[name].path;
        }
        break;
      }
      case 1:    // close
      case 2: {  // double close
        FileHandle* h = pickHandle(&kind);
        const bool wasLive = model.isLive(h);
        ASSERT_EQ(quietClose(h), wasLive ? 0 : -1);
        if (wasLive) closeName(h);
        if (op == 2) {
          ASSERT_EQ(quietClose(h), -1) << "a closed handle closes once";
        }
        break;
      }
      case 3: {  // getSpotTemp
        FileHandle* h = pickHandle(&kind);
        const uint16_t ad = static_cast<uint16_t>(rng() % 3 == 0 ? 5000 + rng() % 45000 : rng());
        StdoutCapture quiet;
        const float t = getSpotTemp(h, ad);
        const float want = model.isLive(h) ? getSpotTemp(model.live.at(h).shadow, ad) : -1.0f;
        quiet.text();
        ASSERT_EQ(bitsOf(t), bitsOf(want)) << "AD " << ad << " gives " << t << ", not " << want;
        break;
      }
      case 4: {  // getAD
        FileHandle* h = pickHandle(&kind);
        const float temp = randomFloat(rng);
        StdoutCapture quiet;
        const uint16_t ad = getAD(h, temp);
        const uint16_t want = model.isLive(h) ? getAD(model.live.at(h).shadow, temp) : 0xFFFF;
        quiet.text();
        ASSERT_EQ(ad, want) << "temperature " << temp;
        break;
      }
      case 5: {  // getIRParaSetup
        FileHandle* h = pickHandle(&kind);
        StdoutCapture quiet;
        const IRParaSetup p = getIRParaSetup(h);
        const IRParaSetup want = model.isLive(h) ? getIRParaSetup(model.live.at(h).shadow) : IRParaSetup{};
        quiet.text();
        ASSERT_TRUE(sameBits(p, want));
        break;
      }
      case 6: {  // setIRParaSetup: the live handle and its shadow alike
        FileHandle* h = pickHandle(&kind);
        const IRParaSetup p = randomPara(rng);
        StdoutCapture quiet;
        setIRParaSetup(h, p);
        if (model.isLive(h)) {
          setIRParaSetup(model.live.at(h).shadow, p);
          const IRParaSetup back = getIRParaSetup(h);
          quiet.text();
          ASSERT_TRUE(sameBits(back, p));
        }
        break;
      }
      case 7: {  // saveas: the file of a live handle, nothing otherwise
        FileHandle* h = pickHandle(&kind);
        const bool wasLive = model.isLive(h);
        ASSERT_EQ(quietSave(h, target), wasLive ? 0 : -1);
        if (wasLive) {
          ASSERT_EQ(readFileBytes(target), expectedSave[pool[model.live.at(h).name].file]);
          ASSERT_EQ(std::remove(target.c_str()), 0);
        } else {
          ASSERT_FALSE(fileExists(target));
        }
        break;
      }
    }
  }
  for (int op = 0; op < 8; ++op) EXPECT_GT(counts[op], steps / 16) << "operation " << op;

  while (!model.live.empty()) {
    FileHandle* h = model.live.begin()->first;
    ASSERT_EQ(quietClose(h), 0);
    closeName(h);
  }
  EXPECT_GE(model.seen.size(), 50u) << "the sequence should open and close many handles";
  EXPECT_EQ(openDescriptorCount(), descriptors);
}

}  // namespace
}  // namespace irtemp::test
