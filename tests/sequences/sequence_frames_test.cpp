// The frames of a sequence measured: each from its own parameter block, as
// exactly as a file of that frame alone, frame 0 as the file and the C
// exports measure it.

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "sequence_fixture.h"
#include "support/scratch_dir.h"

namespace irtemp::test {
namespace {

bool sameCurve(const irtemp::CalibrationCurve& a, const irtemp::CalibrationCurve& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

constexpr int FRAMES = 5;

class SequenceFrames : public testing::Test {
 protected:
  SequenceFrames() : file(openBytes(sequenceBytes(FRAMES))) {}
  RadiometricFile file;
};

// Frame i and a file holding frame i alone agree in everything they
// measure, through the API and through the exports.
TEST_F(SequenceFrames, EachMeasuresAsAFileOfThatFrameAlone) {
  ASSERT_EQ(file.frameCount(), FRAMES);
  ScratchDir dir;
  std::vector<uint32_t> previous;
  for (int i = 0; i < FRAMES; ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    Result<RadiometricFile> frame = file.frame(i);
    ASSERT_TRUE(frame.ok()) << frame.error().message;
    const std::vector<uint8_t> aloneBytes = oneFrameBytes(i);
    RadiometricFile alone = openBytes(aloneBytes);
    ASSERT_EQ(alone.frameCount(), 1);

    EXPECT_EQ(frame->adFrame(), sequenceFrame(i).ad);
    EXPECT_EQ(frame->storedParameters(), alone.storedParameters());
    EXPECT_EQ(frame->parameters(), alone.parameters());
    EXPECT_TRUE(sameCurve(frame->curve(), alone.curve()));
    EXPECT_EQ(bitsOf(frame->shutterTemperature()), bitsOf(alone.shutterTemperature()));
    EXPECT_EQ(bitsOf(frame->shutterShift()), bitsOf(alone.shutterShift()));
    EXPECT_EQ(frame->storedShutterShift(), sequenceFrame(i).shutterShift);
    EXPECT_EQ(bitsOf(frame->shutterTemperature()), bitsOf(sequenceFrame(i).shutterTemperature));
    EXPECT_EQ(bitsOf(frame->storedParameters().ambient), bitsOf(sequenceFrame(i).parameters.ambient));

    const std::vector<uint32_t> bits = allTemperatureBits(*frame);
    EXPECT_EQ(bits, allTemperatureBits(alone));
    EXPECT_EQ(allAdValues(*frame), allAdValues(alone));
    ExportHandle handle(dir.write("frame" + std::to_string(i) + ".ir", aloneBytes));
    ASSERT_NE(handle.get(), nullptr);
    EXPECT_EQ(bits, allTemperatureBits(handle.get()));
    EXPECT_EQ(allAdValues(*frame), allAdValues(handle.get()));
    // The frames differ, so agreeing with the frame's own file means
    // something.
    EXPECT_NE(bits, previous);
    previous = bits;
  }
}

// Frame 0 is the frame the file is measured from when opened: the object
// opened, its frame(0) and the C exports give the same bits.
TEST_F(SequenceFrames, FrameZeroMeasuresAsTheFileAndTheExports) {
  ScratchDir dir;
  const std::string path = dir.write("sequence.ir", sequenceBytes(FRAMES));
  Result<RadiometricFile> opened = RadiometricFile::open(path);
  ASSERT_TRUE(opened.ok()) << opened.error().message;
  Result<RadiometricFile> zero = opened->frame(0);
  ASSERT_TRUE(zero.ok());
  ExportHandle handle(path);
  ASSERT_NE(handle.get(), nullptr);

  const std::vector<uint32_t> bits = allTemperatureBits(*opened);
  EXPECT_EQ(allTemperatureBits(*zero), bits);
  EXPECT_EQ(allTemperatureBits(handle.get()), bits);
  EXPECT_EQ(allAdValues(*zero), allAdValues(handle.get()));
  EXPECT_EQ(allAdValues(*opened), allAdValues(handle.get()));
  // All eight fields, the reserved ones (0 on both sides) too.
  EXPECT_TRUE(sameBits(toIRParaSetup(zero->storedParameters()), getIRParaSetup(handle.get())));
  EXPECT_TRUE(sameCurve(zero->curve(), opened->curve()));

  const irtemp::TemperatureFrame a = opened->temperatures();
  const irtemp::TemperatureFrame b = zero->temperatures();
  ASSERT_EQ(a.temps.size(), irtemp::FRAME_PIXELS);
  EXPECT_EQ(std::memcmp(a.temps.data(), b.temps.data(), a.temps.size() * sizeof(float)), 0);
  EXPECT_EQ(a.outcomes, b.outcomes);
}

TEST(SequenceFrameIndex, OutsideTheFramesIsAnInvalidArgumentNamingTheCount) {
  const struct {
    int frames;
    int index;
    const char* names;
  } cases[] = {
      {3, -1, "holds 3 frames (0 to 2)"},     {3, 3, "holds 3 frames (0 to 2)"},
      {3, INT_MAX, "holds 3 frames (0 to 2)"}, {3, INT_MIN, "holds 3 frames (0 to 2)"},
      {1, 1, "holds 1 frame (0)"},             {1, -1, "holds 1 frame (0)"},
  };
  for (const auto& c : cases) {
    RadiometricFile file = openBytes(c.frames == 1 ? oneFrameBytes(2) : sequenceBytes(c.frames));
    ASSERT_EQ(file.frameCount(), c.frames);
    Result<RadiometricFile> frame = file.frame(c.index);
    ASSERT_FALSE(frame.ok()) << c.index;
    EXPECT_EQ(frame.error().kind, irtemp::ErrorKind::InvalidArgument);
    EXPECT_NE(frame.error().message.find("frame " + std::to_string(c.index) + " does not exist"), std::string::npos)
        << frame.error().message;
    EXPECT_NE(frame.error().message.find(c.names), std::string::npos) << frame.error().message;
  }
}

// A file of one frame: frame(0) is a fresh object of the same frame.
TEST(SequenceOneFrame, FrameZeroIsTheFileItself) {
  RadiometricFile file = openBytes(oneFrameBytes(4));
  Result<RadiometricFile> zero = file.frame(0);
  ASSERT_TRUE(zero.ok());
  EXPECT_EQ(zero->frameCount(), 1);
  EXPECT_EQ(zero->adFrame(), file.adFrame());
  EXPECT_EQ(allTemperatureBits(*zero), allTemperatureBits(file));
}

TEST_F(SequenceFrames, ShareTheFilesBytesAndOutliveTheFile) {
  Result<RadiometricFile> two = file.frame(2);
  ASSERT_TRUE(two.ok());
  EXPECT_EQ(&two->bytes(), &file.bytes());
  Result<RadiometricFile> oneOfTwo = two->frame(1);
  ASSERT_TRUE(oneOfTwo.ok());
  EXPECT_EQ(&oneOfTwo->bytes(), &file.bytes());
  EXPECT_EQ(oneOfTwo->adFrame(), sequenceFrame(1).ad);

  const std::vector<uint32_t> bits = allTemperatureBits(*two);
  {
    RadiometricFile gone = std::move(file);
  }
  // The file object has ended; its frames still hold the bytes.
  EXPECT_EQ(two->bytes().size(), sequenceBytes(FRAMES).size());
  EXPECT_EQ(allTemperatureBits(*two), bits);
  EXPECT_EQ(two->userData(), std::nullopt);
  Result<RadiometricFile> four = two->frame(4);
  ASSERT_TRUE(four.ok());
  EXPECT_EQ(four->adFrame(), sequenceFrame(4).ad);
}

// A frame starts from its own stored parameters, not from those given to
// the object it was made from.
TEST_F(SequenceFrames, StartFromTheirStoredParameters) {
  const Parameters stored = file.parameters();
  const std::vector<uint32_t> before = allTemperatureBits(file);
  Parameters changed = stored;
  changed.emissivity = 0.5f;
  changed.ambient = 0.0f;
  ASSERT_TRUE(file.setParameters(changed).empty());
  ASSERT_NE(allTemperatureBits(file), before);

  Result<RadiometricFile> zero = file.frame(0);
  ASSERT_TRUE(zero.ok());
  EXPECT_EQ(zero->parameters(), stored);
  EXPECT_EQ(allTemperatureBits(*zero), before);
}

// The trace lines of a frame go to the sink of the object it was made from:
// the sixteen entries as the sequence reader prints them, then loading.
TEST(SequenceFrameTrace, GoesToTheSinkOfTheFile) {
  std::vector<std::string> lines;
  Result<RadiometricFile> file =
      RadiometricFile::fromBytes(sequenceBytes(3), [&](const std::string& text) { lines.push_back(text); });
  ASSERT_TRUE(file.ok());
  lines.clear();
  Result<RadiometricFile> one = file->frame(1);  // stores a shift of 5
  ASSERT_TRUE(one.ok());
  ASSERT_GE(lines.size(), 17u);
  for (size_t i = 0; i < 16; ++i) EXPECT_EQ(lines[i].rfind("type:", 0), 0u) << lines[i];
  EXPECT_EQ(lines[0], "type:0 pointer:423[1a7] length:120576[1d700] \n");
  EXPECT_EQ(lines[16], "data success\n");
  bool shift = false;
  for (const std::string& line : lines) shift = shift || line == "=======set deltaAD:5 \n";
  EXPECT_TRUE(shift);

  // Frame 0 of a sequence comes through the same reader.
  lines.clear();
  ASSERT_TRUE(file->frame(0).ok());
  ASSERT_GE(lines.size(), 17u);
  EXPECT_EQ(lines[0], "type:0 pointer:423[1a7] length:120576[1d700] \n");
  EXPECT_EQ(lines[16], "data success\n");

  file->setTraceSink(nullptr);
  lines.clear();
  ASSERT_TRUE(file->frame(2).ok());
  EXPECT_TRUE(lines.empty());
}


// A file of several megabytes opened from disk is held in memory of its
// own (large pages where the system gives them): it measures as the same
// bytes given in memory, and its bytes() are the file.
TEST(SequenceFromDisk, ALargeFileMeasuresAsItsBytesInMemory) {
  constexpr int LARGE = 120;  // 4.8 MB
  const std::vector<uint8_t> bytes = sequenceBytes(LARGE);
  ScratchDir dir;
  Result<RadiometricFile> disk = RadiometricFile::open(dir.write("large.ir", bytes));
  ASSERT_TRUE(disk.ok()) << disk.error().message;
  RadiometricFile memory = openBytes(bytes);
  ASSERT_EQ(disk->frameCount(), LARGE);
  for (int i : {0, 1, 61, LARGE - 1}) {
    Result<RadiometricFile> a = disk->frame(i);
    Result<RadiometricFile> b = memory.frame(i);
    ASSERT_TRUE(a.ok() && b.ok()) << i;
    EXPECT_EQ(a->adFrame(), sequenceFrame(i).ad) << i;
    EXPECT_EQ(allTemperatureBits(*a), allTemperatureBits(*b)) << i;
  }
  EXPECT_EQ(disk->jpeg(), memory.jpeg());
  EXPECT_TRUE(disk->bytes() == bytes);
  EXPECT_EQ(&disk->frame(7)->bytes(), &disk->bytes());
}

// Whatever its size, a file opened from disk is what its bytes are in
// memory: refused alike, or opened with the same frames.
TEST(SequenceFromDisk, OpensAsItsBytesInMemoryWhateverItsSize) {
  const std::vector<uint8_t> large = sequenceBytes(110);  // past the size held in large pages
  const std::vector<std::vector<uint8_t>> files = {
      {}, {0xFF, 0xD8, 0xFF}, oneFrameBytes(3), sequenceBytes(2), large,
      std::vector<uint8_t>(large.begin(), large.end() - 1)};
  ScratchDir dir;
  for (size_t k = 0; k < files.size(); ++k) {
    SCOPED_TRACE("file " + std::to_string(k) + " of " + std::to_string(files[k].size()) + " bytes");
    Result<RadiometricFile> disk = RadiometricFile::open(dir.write("f" + std::to_string(k), files[k]));
    Result<RadiometricFile> memory = RadiometricFile::fromBytes(files[k]);
    ASSERT_EQ(disk.ok(), memory.ok());
    if (!disk.ok()) {
      EXPECT_EQ(disk.error().kind, memory.error().kind);
      EXPECT_EQ(disk.error().message, memory.error().message);
      continue;
    }
    EXPECT_EQ(disk->frameCount(), memory->frameCount());
    EXPECT_EQ(disk->adFrame(), memory->adFrame());
    EXPECT_TRUE(disk->bytes() == files[k]);
  }
}

// The frames of one file on separate threads at the same time, each asking
// for the shared bytes too: each measures as it does alone.
TEST(SequenceThreads, FramesOfOneFileOnSeparateThreadsMeasureAsAlone) {
  constexpr int THREADS = 4;
  ScratchDir dir;
  const std::vector<uint8_t> bytes = sequenceBytes(THREADS);
  Result<RadiometricFile> file = RadiometricFile::open(dir.write("threads.ir", bytes));
  ASSERT_TRUE(file.ok());
  std::vector<std::vector<uint32_t>> alone;
  for (int i = 0; i < THREADS; ++i) {
    RadiometricFile frame = std::move(file->frame(i)).value();
    alone.push_back(allTemperatureBits(frame));
  }
  std::vector<RadiometricFile> frames;
  for (int i = 0; i < THREADS; ++i) frames.push_back(std::move(file->frame(i)).value());
  std::vector<std::vector<uint32_t>> together(THREADS);
  std::vector<size_t> sizes(THREADS);
  std::vector<std::thread> threads;
  for (int i = 0; i < THREADS; ++i) {
    threads.emplace_back([&, i] {
      sizes[static_cast<size_t>(i)] = frames[static_cast<size_t>(i)].bytes().size();
      together[static_cast<size_t>(i)] = allTemperatureBits(frames[static_cast<size_t>(i)]);
    });
  }
  for (std::thread& t : threads) t.join();
  for (int i = 0; i < THREADS; ++i) {
    EXPECT_EQ(together[static_cast<size_t>(i)], alone[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(sizes[static_cast<size_t>(i)], bytes.size()) << i;
  }
}

}  // namespace
}  // namespace irtemp::test
