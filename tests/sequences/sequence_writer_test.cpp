// Writing a sequence: the frames one after the other from behind the
// directory, under one radiometric entry; a refused frame says which.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "radiometric_file/byte_order.h"
#include "radiometric_file/file_layout.h"
#include "radiometric_file/param_block.h"
#include "sequence_fixture.h"
#include "support/scratch_dir.h"

namespace irtemp::test {
namespace {

constexpr size_t FRAME = irtemp::RADIOMETRIC_FRAME_SIZE;

// Checks the raw bytes at computed offsets instead of opening the file, so that a mistake shared
// by the writer and the reader of whole files cannot hide.
TEST(SequenceWriter, PutsTheFramesOneAfterAnotherBehindTheDirectory) {
  constexpr int FRAMES = 4;
  NewRadiometricFile file = sequenceFile(FRAMES, 7);
  file.userData = std::vector<uint8_t>{'u', 'd'};
  irtemp::Result<std::vector<uint8_t>> bytes = irtemp::encodeRadiometricFile(file);
  ASSERT_TRUE(bytes.ok()) << bytes.error().message;
  const std::vector<uint8_t>& b = *bytes;
  // The picture is 7 bytes long, so the directory ends at 7 + DIRECTORY_END. Behind it come four
  // frames, 2 bytes of user data and the trailer.
  const size_t first = 7 + irtemp::DIRECTORY_END;
  ASSERT_EQ(b.size(), first + FRAMES * FRAME + 2 + irtemp::TRAILER_SIZE);
  // The last four bytes hold the picture's length, little-endian, which is also where the file
  // header starts.
  EXPECT_EQ(irtemp::readLE32(b.data() + b.size() - 4), 7u);

  const irtemp::BlockEntry radiometric = irtemp::decodeBlockEntry(b.data() + irtemp::blockEntryOffset(7, 1));
  EXPECT_EQ(radiometric.type, irtemp::BLOCK_RADIOMETRIC);
  EXPECT_EQ(radiometric.pointer, static_cast<int32_t>(first));
  EXPECT_EQ(radiometric.length, static_cast<int32_t>(FRAMES * FRAME));
  const irtemp::BlockEntry user = irtemp::decodeBlockEntry(b.data() + irtemp::blockEntryOffset(7, 2));
  EXPECT_EQ(user.type, irtemp::BLOCK_USERDATA);
  EXPECT_EQ(user.pointer, static_cast<int32_t>(first + FRAMES * FRAME));
  EXPECT_EQ(user.length, 2);

  for (int k = 0; k < FRAMES; ++k) {
    SCOPED_TRACE("frame " + std::to_string(k));
    const uint8_t* f = b.data() + first + static_cast<size_t>(k) * FRAME;
    // The shutter temperature in tenths + 1000, a stored shift + 10000.
    EXPECT_EQ(irtemp::readLE16(f + irtemp::ParamBlock::SHUTTER_TEMP), 1280 + 5 * k);
    // In these four frames k % 3 is 1 for frame 1 alone: its shift of 5 is stored as 10005, and
    // the other frames have 0 in the field.
    EXPECT_EQ(irtemp::readLE16(f + irtemp::ParamBlock::SHUTTER_SHIFT), k % 3 == 1 ? 10000 + 5 * k : 0);
    EXPECT_EQ(irtemp::readLE16(f + irtemp::ParamBlock::ENV_TEMP), 1200 + 10 * k);
    const std::vector<uint16_t> ad = sequenceFrame(k).ad;
    // Samples at both ends and inside the frame catch a wrong offset or byte order; the comparison
    // with the frame encoded alone covers the remaining bytes.
    for (size_t i : {size_t{0}, size_t{1}, size_t{9999}, irtemp::FRAME_PIXELS - 1}) {
      EXPECT_EQ(irtemp::readLE16(f + irtemp::PARAM_BLOCK_SIZE + 2 * i), ad[i]) << i;
    }
    // As the frame alone is written.
    const std::vector<uint8_t> alone = encodedFrame(k);
    EXPECT_TRUE(std::equal(alone.begin(), alone.end(), f));
  }
}

TEST(SequenceWriter, WritesAFileThatOpensWithItsFrames) {
  ScratchDir dir;
  // The result tests false on success. The frames read back are compared with what
  // sequenceFrame(k) makes anew, so the fixture has to give the same frame for the same k.
  ASSERT_FALSE(irtemp::writeRadiometricFile(dir.file("seq.ir"), sequenceFile(3)));
  irtemp::Result<irtemp::RadiometricFile> file = irtemp::RadiometricFile::open(dir.file("seq.ir"));
  ASSERT_TRUE(file.ok()) << file.error().message;
  ASSERT_EQ(file->frameCount(), 3);
  for (int k = 0; k < 3; ++k) {
    irtemp::Result<irtemp::RadiometricFile> frame = file->frame(k);
    ASSERT_TRUE(frame.ok());
    EXPECT_EQ(frame->adFrame(), sequenceFrame(k).ad);
    EXPECT_EQ(frame->storedParameters(), sequenceFrame(k).parameters);
    EXPECT_EQ(frame->storedShutterShift(), sequenceFrame(k).shutterShift);
  }
}

// change breaks one thing in an otherwise valid file of four frames, so that the kind and the
// message belong to that fault. The messages count frames from 0.
struct WriterErrorCase {
  const char* name;
  std::function<void(NewRadiometricFile&)> change;
  ErrorKind kind;
  const char* message;  // how the message begins
};

void PrintTo(const WriterErrorCase& c, std::ostream* os) { *os << c.name; }

const WriterErrorCase WRITER_ERRORS[] = {
    {"NoFrame", [](NewRadiometricFile& f) { f.frames.clear(); }, ErrorKind::InvalidArgument,
     "a radiometric file needs at least one frame"},
    {"ShortAdFrame", [](NewRadiometricFile& f) { f.frames[2].ad.pop_back(); }, ErrorKind::InvalidArgument,
     "frame 2 has 19199 AD values, not 19200"},
    {"CurveOfSixtyOnePoints", [](NewRadiometricFile& f) { f.frames[1].curve.pointCount = 61; },
     ErrorKind::InvalidArgument, "frame 1: a curve holds at most 60 points"},
    {"ShutterBetweenTenths", [](NewRadiometricFile& f) { f.frames[1].shutterTemperature = 28.05f; },
     ErrorKind::NotStorable, "frame 1: shutter temperature 28.05 cannot be stored"},
    {"EmissivityBetweenHundredths", [](NewRadiometricFile& f) { f.frames[3].parameters.emissivity = 0.955f; },
     ErrorKind::NotStorable, "frame 3: emissivity 0.955 cannot be stored"},
    {"ShiftBelowTheField", [](NewRadiometricFile& f) { f.frames[0].shutterShift = -10000; }, ErrorKind::NotStorable,
     "frame 0: shutter shift -10000 cannot be stored"},
    {"BeyondTwoGigabytes",
     [](NewRadiometricFile& f) {
       // One frame more than 2 GB hold behind an empty picture; the size is
       // refused before any frame is looked at.
       f.jpeg.clear();
       // The division gives the number of whole frames that fit, and the 1 goes one past it.
       // resize keeps the four frames made before and appends default-made ones.
       f.frames.resize(static_cast<size_t>((INT32_MAX - 420) / static_cast<int64_t>(FRAME) + 1));
     },
     ErrorKind::InvalidArgument, "the file would be larger than the 2 GB"},
};

class SequenceWriterError : public testing::TestWithParam<WriterErrorCase> {};

TEST_P(SequenceWriterError, IsRefusedNamingTheFrame) {
  const WriterErrorCase& c = GetParam();
  NewRadiometricFile file = sequenceFile(4);
  c.change(file);
  irtemp::Result<std::vector<uint8_t>> bytes = irtemp::encodeRadiometricFile(file);
  ASSERT_FALSE(bytes.ok());
  EXPECT_EQ(bytes.error().kind, c.kind);
  // The message has to start with the expected text; the rest is left open and shown on failure.
  EXPECT_EQ(bytes.error().message.rfind(c.message, 0), 0u) << bytes.error().message;
}

INSTANTIATE_TEST_SUITE_P(Files, SequenceWriterError, testing::ValuesIn(WRITER_ERRORS),
                         [](const testing::TestParamInfo<WriterErrorCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace irtemp::test
