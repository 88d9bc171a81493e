// Which files hold a sequence: the rule at its edges, file by file, through
// the API and beside FPGA_open, which reads frame 0 of every file it opens.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "sequence_fixture.h"
#include "support/scratch_dir.h"

namespace irtemp::test {
namespace {

constexpr int32_t FRAME = static_cast<int32_t>(irtemp::RADIOMETRIC_FRAME_SIZE);

// bytes less their last count bytes.
std::vector<uint8_t> withoutTail(std::vector<uint8_t> bytes, size_t count) {
  bytes.resize(bytes.size() - count);
  return bytes;
}

RadiometricFileBuilder picture() {
  RadiometricFileBuilder b;
  b.setJpeg({0xFF, 0xD8, 1, 2, 3, 0xFF, 0xD9});
  return b;
}

// encodedFrames(n) behind the directory with no entry of their own, and entry 1
// pointing at them with the given length.
std::vector<uint8_t> promising(int n, int32_t length) {
  RadiometricFileBuilder b = picture();
  b.appendBytes(encodedFrames(n));
  b.setEntry(1, BlockEntry{BLOCK_RADIOMETRIC, b.bodyOffset(), length, 0});
  return b.build();
}

// FPGA_open opens every one of them (and reads frame 0). The API refuses
// those whose entry promises more frames than the file holds, as damage to
// the radiometric block.
struct RuleCase {
  const char* name;
  std::function<std::vector<uint8_t>()> file;
  int frames;  // the count; 0 when the API refuses the file
};

const RuleCase RULE_CASES[] = {
    {"OneFrame", [] { return picture().addBlock(1, BLOCK_RADIOMETRIC, encodedFrames(1)).build(); }, 1},
    {"TwoFrames", [] { return picture().addBlock(1, BLOCK_RADIOMETRIC, encodedFrames(2)).build(); }, 2},
    {"FiveFrames", [] { return picture().addBlock(1, BLOCK_RADIOMETRIC, encodedFrames(5)).build(); }, 5},
    {"WriterSequenceBehindAnEmptyPicture", [] { return sequenceBytes(3, 0); }, 3},
    // A length that is no whole multiple of a frame: one frame, read from
    // the pointer as ever.
    {"OneByteMoreThanTwoFrames",
     [] {
       std::vector<uint8_t> block = encodedFrames(2);
       block.push_back(0x55);
       return picture().addBlock(1, BLOCK_RADIOMETRIC, block).build();
     },
     1},
    {"OneByteLessThanTwoFrames",
     [] { return picture().addBlock(1, BLOCK_RADIOMETRIC, withoutTail(encodedFrames(2), 1)).build(); }, 1},
    {"HalfAFrameLength", [] { return promising(1, FRAME / 2); }, 1},
    {"NegativeLengthOfTwoFrames", [] { return promising(2, -2 * FRAME); }, 1},
    // Two frames' length, but not where a sequence starts.
    {"TwoFramesNotRightBehindTheDirectory",
     [] {
       RadiometricFileBuilder b = picture();
       b.appendBytes(std::vector<uint8_t>(16, 0));
       b.addBlock(1, BLOCK_RADIOMETRIC, encodedFrames(2));
       return b.build();
     },
     1},
    // The entry promises more frames than the file holds.
    {"PromisesThreeHoldsTwo", [] { return promising(2, 3 * FRAME); }, 0},
    {"PromisesTwoHoldsOne", [] { return promising(1, 2 * FRAME); }, 0},
    {"PromisesTheLargestCountHoldsTwo", [] { return promising(2, (INT32_MAX / FRAME) * FRAME); }, 0},
    // The last frame reaches two bytes into the trailer.
    {"LastFrameReachesIntoTheTrailer",
     [] {
       RadiometricFileBuilder b = picture();
       b.appendBytes(withoutTail(encodedFrames(2), 2));
       b.setEntry(1, BlockEntry{BLOCK_RADIOMETRIC, b.bodyOffset(), 2 * FRAME, 0});
       return b.build();
     },
     0},
    // The last radiometric entry is the one read.
    {"LaterOneFrameEntryWinsOverASequence",
     [] {
       RadiometricFileBuilder b = picture();
       b.addBlock(1, BLOCK_RADIOMETRIC, encodedFrames(2));
       b.addBlock(2, BLOCK_RADIOMETRIC, encodedFrame(4));
       return b.build();
     },
     1},
    {"LaterSequenceEntryWinsOverOneFrame",
     [] {
       RadiometricFileBuilder b = picture();
       b.addBlock(2, BLOCK_RADIOMETRIC, encodedFrames(3));
       b.addBlock(1, BLOCK_RADIOMETRIC, encodedFrame(4));
       return b.build();
     },
     3},
    {"EmptyRadiometricEntryIsPassedOver",
     [] {
       RadiometricFileBuilder b = picture();
       b.addBlock(1, BLOCK_RADIOMETRIC, encodedFrames(2));
       b.setEntry(2, BlockEntry{BLOCK_RADIOMETRIC, 0, 0, 0});
       return b.build();
     },
     2},
    {"OtherBlocksBehindTheFrames",
     [] {
       RadiometricFileBuilder b = picture();
       b.addBlock(3, BLOCK_RADIOMETRIC, encodedFrames(2));
       b.addBlock(1, BLOCK_USERDATA, {1, 2, 3});
       b.addBlock(2, BLOCK_EXTRA, std::vector<uint8_t>(100, 9));
       return b.build();
     },
     2},
};

void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class SequenceRule : public testing::TestWithParam<RuleCase> {};

TEST_P(SequenceRule, CountsTheFramesOrRefusesTheFile) {
  const RuleCase& c = GetParam();
  const std::vector<uint8_t> bytes = c.file();
  irtemp::Result<irtemp::RadiometricFile> file = irtemp::RadiometricFile::fromBytes(bytes);
  if (c.frames == 0) {
    ASSERT_FALSE(file.ok());
    EXPECT_EQ(file.error().kind, ErrorKind::Damaged) << file.error().message;
    EXPECT_EQ(file.error().part, FilePart::RadiometricBlock) << file.error().message;
    EXPECT_NE(file.error().message.find("promises a sequence of"), std::string::npos) << file.error().message;
  } else {
    ASSERT_TRUE(file.ok()) << file.error().message;
    EXPECT_EQ(file->frameCount(), c.frames);
    EXPECT_EQ(file->frameIndex(), 0);
    for (int i = 0; i < c.frames; ++i) {
      irtemp::Result<irtemp::RadiometricFile> frame = file->frame(i);
      ASSERT_TRUE(frame.ok()) << i << ": " << frame.error().message;
      EXPECT_EQ(frame->frameIndex(), i);
      EXPECT_EQ(frame->frameCount(), c.frames);
      // Frame 0 is the frame the file is measured from, whichever it is.
      EXPECT_EQ(frame->adFrame(), i == 0 ? file->adFrame() : sequenceFrame(i).ad) << i;
    }
    EXPECT_FALSE(file->frame(c.frames).ok());
  }

  ScratchDir dir;
  ExportHandle handle(dir.write("file.ir", bytes));
  EXPECT_NE(handle.get(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Files, SequenceRule, testing::ValuesIn(RULE_CASES),
                         [](const testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

// The message of a refused promise says what the entry promises and what
// the file holds.
TEST(SequenceRuleMessage, NamesThePromiseAndWhatTheFileHolds) {
  irtemp::Result<irtemp::RadiometricFile> file = irtemp::RadiometricFile::fromBytes(promising(2, 5 * FRAME));
  ASSERT_FALSE(file.ok());
  const std::string& m = file.error().message;
  EXPECT_NE(m.find("entry 1 promises a sequence of 5 frames"), std::string::npos) << m;
  EXPECT_NE(m.find("holds 2 whole frames"), std::string::npos) << m;
}

// A sequence cut short anywhere loses its trailer: the API refuses what is
// left, and reads nothing outside it (the sanitizer build watches).
TEST(SequenceCutFile, IsRefusedWhereverItEnds) {
  const std::vector<uint8_t> whole = sequenceBytes(3);
  const size_t n = 7;
  const size_t first = n + irtemp::DIRECTORY_END;
  const size_t cuts[] = {whole.size() - 1,
                         whole.size() - 4,
                         whole.size() - 5,
                         first + 2 * FRAME + 1792 + 1000,
                         first + 2 * FRAME,
                         first + FRAME + 3,
                         first + FRAME,
                         first + 100,
                         first,
                         first - 1,
                         n + 5,
                         3};
  for (size_t size : cuts) {
    const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
    irtemp::Result<irtemp::RadiometricFile> file = irtemp::RadiometricFile::fromBytes(cut);
    ASSERT_FALSE(file.ok()) << size << " bytes opened with " << file->frameCount() << " frames";
    EXPECT_TRUE(file.error().kind == ErrorKind::Damaged || file.error().kind == ErrorKind::NotRadiometric)
        << size << ": " << file.error().message;
  }
}

// Cut after a whole frame, with the trailer put back: the entry still
// promises three frames, and the file holds one or two.
TEST(SequenceCutFile, WithItsTrailerPutBackIsDamaged) {
  const std::vector<uint8_t> whole = sequenceBytes(3);
  for (int keep : {1, 2}) {
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + 7 + static_cast<std::ptrdiff_t>(irtemp::DIRECTORY_END) +
                                                keep * FRAME);
    cut.insert(cut.end(), whole.end() - 4, whole.end());
    irtemp::Result<irtemp::RadiometricFile> file = irtemp::RadiometricFile::fromBytes(cut);
    ASSERT_FALSE(file.ok()) << keep;
    EXPECT_EQ(file.error().kind, ErrorKind::Damaged);
    EXPECT_EQ(file.error().part, FilePart::RadiometricBlock);
    EXPECT_NE(file.error().message.find("holds " + std::to_string(keep) + " whole frames"), std::string::npos)
        << file.error().message;
  }
}

}  // namespace
}  // namespace irtemp::test
