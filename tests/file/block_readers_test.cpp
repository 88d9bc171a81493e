/*
 * Checks the three block readers, for a radiometric frame, an extra block and a numbered sequence
 * frame, against files built in memory and written to a scratch directory. A test builds a file,
 * hands a reader its descriptor and a shared calculator, and then compares the return value, the
 * captured trace lines and what the calculator now holds. With the builder's 4-byte picture the
 * offsets repeat throughout: 16 entries of 16 bytes start at 4 + 160 = 164, blocks start at 420,
 * and the last four bytes are a trailer telling where the directory part begins. Later sections
 * cover damaged entries, files cut short and randomly overwritten files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "radiometric_file/block_readers.h"
#include "radiometric_file/file_layout.h"
#include "support/capture.h"
#include "support/file_builder.h"
#include "support/scratch_dir.h"
#include "temphandler/temp_handler.h"
#include "platform/trace.h"

namespace irtemp::test {
namespace {

// Gives neighbouring pixels different values and wraps modulo 65536, so a shifted or truncated
// frame shows up. Two different seeds differ at every pixel, which lets a test tell which of
// several frames was loaded.
std::vector<uint16_t> adPattern(uint16_t seed) {
  std::vector<uint16_t> ad(FRAME_PIXELS);
  for (size_t i = 0; i < ad.size(); ++i) ad[i] = static_cast<uint16_t>(seed + 7 * i);
  return ad;
}

// A parameter block told apart by its ambient temperature (word / 10 - 100).
ParamBlockValues valuesWithEnvWord(uint16_t envWord) {
  // The other parameters keep the builder's defaults. A word of 1300 comes back as 1300 / 10 - 100
  // = 30.0 degrees, 1400 as 40.0, so one check of envTemp() identifies the block.
  ParamBlockValues v;
  v.envTemp = envWord;
  return v;
}

struct ReadRun {
  int32_t ret;
  std::string trace;
};

// The capture object has to exist before the read runs, and its text is taken while it is still
// alive. The return value is stored first so that the trace is complete when it is collected.
ReadRun capture(const std::function<int32_t()>& read) {
  StdoutCapture output;
  const int32_t ret = read();
  return {ret, output.text()};
}

// One calculator serves all the reads of a test, so a second read shows what a reader replaces and
// what it leaves alone. GoogleTest builds a new fixture for each test, so nothing carries over
// between tests.
class BlockReaderTest : public testing::Test {
 protected:
  // The readers print through the calculator: here on standard output, as
  // for the C exports.
  BlockReaderTest() { calculator.setTraceOutput(standardOutputTrace()); }

  ReadRun readFrame(const std::vector<uint8_t>& file) {
    ReadDescriptor fd(dir.write("frame.bin", file));
    return capture([&] { return readRadiometricFrame(fd.fd(), &calculator); });
  }
  ReadRun readSequence(const std::vector<uint8_t>& file, int32_t n) {
    ReadDescriptor fd(dir.write("sequence.bin", file));
    return capture([&] { return readSequenceFrame(fd.fd(), n, &calculator); });
  }
  // readExtraBlock has no result to check, so the lambda returns a dummy 0 to fit capture() and
  // just the trace is passed on. What was loaded has to be read from the calculator.
  std::string readExtra(const std::vector<uint8_t>& file) {
    ReadDescriptor fd(dir.write("extra.bin", file));
    return capture([&] {
             readExtraBlock(fd.fd(), &calculator);
             return 0;
           })
        .trace;
  }
  // Stops at the first difference. The expected vector must hold at least FRAME_PIXELS values, as
  // those from adPattern() do.
  bool adFrameEquals(const std::vector<uint16_t>& expected) const {
    for (size_t i = 0; i < FRAME_PIXELS; ++i) {
      if (calculator.adValue(i) != expected[i]) return false;
    }
    return true;
  }

  ScratchDir dir;
  // Before anything is loaded it reports an ambient temperature of 25.0, a two-point curve, a
  // zeroed parameter block and AD values of 0. The refusal tests compare with these values to show
  // that nothing was loaded.
  TempHandler calculator;
};

// The trace line for an entry whose fields are all zero. ret is the number of bytes the read
// delivered: 16 for a whole entry, 0 for one that lies past the end of the file. The blank before
// the line break belongs to the expected text.
std::string emptyIndexLine(int i, int ret) {
  return "index:" + std::to_string(i) + " ret:" + std::to_string(ret) + " type:0 pointer:0[0] length:0[0] \n";
}

// ---- readRadiometricFrame -------------------------------------------------

TEST_F(BlockReaderTest, FramePrintsTheDirectoryAndLoadsTheRadiometricBlock) {
  // The return value is the size of the AD values, 19200 pixels of 2 bytes = 38400, not the block
  // length of 40192, which also counts the 1792 bytes in front of them. Trace lines count entries
  // from 1 while the vector counts from 0, so entry i is at lines[i - 1], and the offset line
  // follows at index 16.
  const ParamBlockValues values = valuesWithEnvWord(1300);
  const std::vector<uint16_t> ad = adPattern(11);
  const ReadRun run = readFrame(standardRadiometricFile(values, ad).build());

  EXPECT_EQ(run.ret, 38400);
  const std::vector<std::string> lines = splitLines(run.trace);
  ASSERT_GE(lines.size(), 18u);
  EXPECT_EQ(lines[0], "index:1 ret:16 type:0 pointer:420[1a4] length:40192[9d00] \n");
  for (int i = 2; i <= 16; ++i) EXPECT_EQ(lines[i - 1], emptyIndexLine(i, 16));
  EXPECT_EQ(lines[16], "offset:420 sizeof:16\n");
  EXPECT_EQ(lines[17], "data success\n");

  const std::vector<uint8_t> block = encodeParamBlock(values);
  EXPECT_EQ(0, std::memcmp(calculator.paramBlock(), block.data(), block.size()));
  EXPECT_TRUE(adFrameEquals(ad));
  EXPECT_EQ(calculator.envTemp(), 30.0f);
  EXPECT_EQ(calculator.curve().maxAD, 30000);
}

TEST_F(BlockReaderTest, FrameTakesTheLastRadiometricEntryAndPassesOverEmptyOnes) {
  // Entries 2 and 5 are both radiometric and the later one must win, giving 1400 / 10 - 100 = 40.0
  // degrees. Each block holds a complete frame with its own temperature and seed, so taking a
  // wrong entry, even one of another type, would show in the last two checks.
  RadiometricFileBuilder builder;
  builder.addBlock(2, BLOCK_RADIOMETRIC, encodeRadiometricFrame(valuesWithEnvWord(1300), adPattern(1)));
  builder.addBlock(3, BLOCK_EXTRA, encodeRadiometricFrame(valuesWithEnvWord(1310), adPattern(2)));
  builder.addBlock(5, BLOCK_RADIOMETRIC, encodeRadiometricFrame(valuesWithEnvWord(1400), adPattern(3)));
  builder.addBlock(8, BLOCK_USERDATA, encodeRadiometricFrame(valuesWithEnvWord(1320), adPattern(4)));
  BlockEntry empty;  // type 0, length 0, pointing at the first frame
  empty.pointer = builder.entry(2).pointer;
  builder.setEntry(12, empty);
  // Entry 12 has the radiometric type, 0, and comes after entry 5. If its zero length did not rule
  // it out, the reader would go to offset 420 and load the 30.0 degree frame of entry 2.
  const ReadRun run = readFrame(builder.build());

  const std::vector<std::string> lines = splitLines(run.trace);
  ASSERT_GE(lines.size(), 17u);
  EXPECT_EQ(lines[11], "index:12 ret:16 type:0 pointer:420[1a4] length:0[0] \n");
  EXPECT_EQ(lines[16], "offset:" + std::to_string(builder.entry(5).pointer) + " sizeof:16\n");
  EXPECT_EQ(run.ret, 38400);
  EXPECT_EQ(calculator.envTemp(), 40.0f);
  EXPECT_TRUE(adFrameEquals(adPattern(3)));
}

TEST_F(BlockReaderTest, FrameReadsTheTrailerAsASignedWordAndRefusesANegativeOne) {
  // Trailer -1: the directory is looked for at -1 + 160 inside the picture,
  // where an entry points at the real frame. Read unsigned, the trailer would
  // send the reader 4 GiB past the end; read signed it places the header in
  // front of the file, where no measurement data can be, and nothing loads.
  RadiometricFileBuilder builder;
  // The picture must be long enough to hold a whole directory: starting at byte 159, 16 entries of
  // 16 bytes end at 415, well inside 600.
  std::vector<uint8_t> jpeg(600, 0xFF);
  jpeg[1] = 0xD8;
  builder.setJpeg(jpeg);
  builder.addBlock(1, BLOCK_RADIOMETRIC, encodeRadiometricFrame(valuesWithEnvWord(1350), adPattern(5)));
  // Taken while the picture already has its final size, so the pointer is 600 + 416 = 1016. The
  // second setJpeg() below swaps in a picture of the same length and the pointer stays right.
  const BlockEntry real = builder.entry(1);
  encodeBlockEntry(real, jpeg.data() + 159);
  // Clears entries 2 to 16 of the planted directory, from 159 + 16 = 175 onwards. The 0xFF filling
  // would otherwise be read as entries.
  std::memset(jpeg.data() + 175, 0, 15 * 16);
  builder.setJpeg(jpeg).setTrailer(-1);
  const ReadRun run = readFrame(builder.build());

  const std::vector<std::string> lines = splitLines(run.trace);
  ASSERT_EQ(lines.size(), 17u);
  EXPECT_EQ(lines[0], "index:1 ret:16 type:0 pointer:1016[3f8] length:40192[9d00] \n");
  EXPECT_EQ(lines[16], "offset:1016 sizeof:16\n");
  EXPECT_EQ(run.ret, -1);
  EXPECT_EQ(calculator.envTemp(), 25.0f);
}

TEST_F(BlockReaderTest, FrameRefusesADirectoryWithoutRadiometricBlock) {
  RadiometricFileBuilder builder;
  builder.addBlock(1, BLOCK_EXTRA, encodeRadiometricFrame(valuesWithEnvWord(1300), adPattern(1)));
  builder.addBlock(2, BLOCK_USERDATA, {1, 2, 3});
  // An entry of the radiometric type but without length, pointing at a complete frame stored as an
  // extra block. It must not count as a radiometric block.
  BlockEntry empty;
  empty.pointer = builder.entry(1).pointer;
  builder.setEntry(3, empty);
  const ReadRun run = readFrame(builder.build());

  EXPECT_EQ(run.ret, -1);
  const std::vector<std::string> lines = splitLines(run.trace);
  ASSERT_EQ(lines.size(), 17u);  // nothing is loaded, so nothing more is printed
  EXPECT_EQ(lines[0], "index:1 ret:16 type:3 pointer:420[1a4] length:40192[9d00] \n");
  // With no entry chosen the offset shown is 4, not the pointer of entry 3, which is 420.
  EXPECT_EQ(lines[16], "offset:4 sizeof:16\n");
  EXPECT_EQ(calculator.curve().pointCount, 2);
  EXPECT_EQ(calculator.envTemp(), 25.0f);
  EXPECT_TRUE(std::all_of(calculator.paramBlock(), calculator.paramBlock() + PARAM_BLOCK_SIZE,
                          [](uint8_t b) { return b == 0; }));
}

TEST_F(BlockReaderTest, FrameCutShortIsRefusedAndLoadsNothing) {
  // The entry promises a whole frame, the file ends 100 bytes into the AD
  // values: the frame would take the trailer and bytes past the end as AD
  // values, so nothing is loaded, not even the parameter block.
  std::vector<uint8_t> frame = encodeRadiometricFrame(valuesWithEnvWord(1350), adPattern(9));
  // Keeps the 1792 bytes in front of the AD values and 100 bytes of the values themselves. The
  // file then ends at 420 + 1892 + 4 = 2316, while the entry claims data up to 420 + 40192 =
  // 40612.
  frame.resize(1792 + 100);
  RadiometricFileBuilder builder;
  builder.addBlock(1, BLOCK_RADIOMETRIC, frame);
  BlockEntry entry = builder.entry(1);
  entry.length = 40192;
  builder.setEntry(1, entry);
  const ReadRun run = readFrame(builder.build());

  EXPECT_EQ(run.ret, -1);
  EXPECT_EQ(splitLines(run.trace).size(), 17u);  // the directory and the offset line only
  EXPECT_EQ(calculator.envTemp(), 25.0f);
  for (size_t i = 0; i < FRAME_PIXELS; ++i) ASSERT_EQ(calculator.adValue(i), 0) << i;
}

TEST_F(BlockReaderTest, FrameDirectoryCutShortDecodesTheMissingBytesAsZero) {
  RadiometricFileBuilder builder;
  builder.addBlock(1, BLOCK_USERDATA, {});
  builder.addBlock(2, BLOCK_EXTRA, {1, 2, 3});
  std::vector<uint8_t> file = builder.build();
  // Cuts at byte 200: entries 1 and 2 fill 164 to 195, and the type of entry 3 fills 196 to 199.
  // The four bytes appended next are a little-endian trailer of 4, so the directory is still found
  // and the read of entry 3 gets 8 bytes.
  file.resize(4 + 160 + 36);  // two entries and the type of the third
  file.insert(file.end(), {4, 0, 0, 0});
  const ReadRun run = readFrame(file);

  const std::vector<std::string> lines = splitLines(run.trace);
  ASSERT_EQ(lines.size(), 17u);
  EXPECT_EQ(lines[1], "index:2 ret:16 type:3 pointer:420[1a4] length:3[3] \n");
  // The type of entry 3 and the trailer as its pointer; its length reads as
  // zero, not as entry 2's length, which would make it a radiometric entry.
  EXPECT_EQ(lines[2], "index:3 ret:8 type:0 pointer:4[4] length:0[0] \n");
  EXPECT_EQ(lines[3], emptyIndexLine(4, 0));
  EXPECT_EQ(run.ret, -1);
}

// Damaged files: whatever they hold, the reader stays inside its buffers,
// allocates nothing and tells a missing radiometric block by -1.
struct DamagedFile {
  const char* name;
  // A function instead of the bytes, so that a file is built when its test runs and not when the
  // cases are registered.
  std::function<std::vector<uint8_t>()> make;
  int32_t ret;
  bool loads;  // the parameter block is handed to the loader
};

// GoogleTest finds this through the namespace of the type and prints the case by name instead of
// dumping its bytes.
void PrintTo(const DamagedFile& c, std::ostream* os) { *os << c.name; }

// Entry 1 claims a full frame of 40192 bytes, but 2000 bytes follow the directory. No pointer can
// make the frame fit, so each case built with this must be refused, including the otherwise
// correct pointer 420.
std::vector<uint8_t> withRadiometricPointer(int32_t pointer) {
  RadiometricFileBuilder builder;
  BlockEntry entry;
  entry.pointer = pointer;
  entry.length = 40192;
  builder.setEntry(1, entry);
  builder.appendBytes(std::vector<uint8_t>(2000, 0x77));
  return builder.build();
}

// A sound file in which just the trailer is replaced, so the real directory and frame are present
// but are looked for in the wrong place.
std::vector<uint8_t> standardWithTrailer(int32_t trailer) {
  return standardRadiometricFile(ParamBlockValues{}, adPattern(1)).setTrailer(trailer).build();
}

// A sound file (picture of 4 bytes, directory ending at 420, one frame) with
// its radiometric entry pointing at pointer, padded behind the frame by pad
// bytes: the frame may start anywhere from 420 and must end by the trailer.
std::vector<uint8_t> framePointedAt(int32_t pointer, size_t pad) {
  // The trailer starts at 420 + 40192 + pad = 40612 + pad. A frame at 421 ends at 40613, so it
  // fits with pad 1 and runs one byte into the trailer with pad 0. A pointer of 419 lies one byte
  // inside the directory. The loaded values are not compared, since a moved pointer reads the
  // frame shifted.
  RadiometricFileBuilder builder = standardRadiometricFile(ParamBlockValues{}, adPattern(1));
  builder.appendBytes(std::vector<uint8_t>(pad, 0x77));
  BlockEntry entry = builder.entry(1);
  entry.pointer = pointer;
  builder.setEntry(1, entry);
  return builder.build();
}

class BlockReaderDamaged : public BlockReaderTest, public testing::WithParamInterface<DamagedFile> {};

TEST_P(BlockReaderDamaged, FrameReaderLoadsOnlyAFrameBetweenDirectoryAndTrailer) {
  const DamagedFile& c = GetParam();
  const ReadRun run = readFrame(c.make());
  EXPECT_EQ(run.ret, c.ret);
  // Even an empty file must yield the 16 entry lines and the offset line. rfind() with position 0
  // matches at the start of the string alone, which makes it a prefix test.
  const std::vector<std::string> lines = splitLines(run.trace);
  ASSERT_GE(lines.size(), 17u);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(lines[i].rfind("index:" + std::to_string(i + 1) + " ret:", 0), 0u);
  EXPECT_EQ(lines[16].rfind("offset:", 0), 0u);
  EXPECT_EQ(lines.size() > 17 && lines[17] == "data success\n", c.loads);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BlockReaderDamaged,
    testing::Values(DamagedFile{"Empty", [] { return std::vector<uint8_t>(); }, -1, false},
                    DamagedFile{"ThreeBytes", [] { return std::vector<uint8_t>{0xFF, 0xD8, 0xFF}; }, -1, false},
                    DamagedFile{"TrailerPastTheEnd", [] { return standardWithTrailer(INT32_MAX); }, -1, false},
                    DamagedFile{"TrailerMostNegative", [] { return standardWithTrailer(INT32_MIN); }, -1, false},
                    DamagedFile{"TrailerNegative", [] { return standardWithTrailer(-1000); }, -1, false},
                    DamagedFile{"PointerNegative", [] { return withRadiometricPointer(-100); }, -1, false},
                    DamagedFile{"PointerMinusOne", [] { return withRadiometricPointer(-1); }, -1, false},
                    DamagedFile{"PointerMostNegative", [] { return withRadiometricPointer(INT32_MIN); }, -1, false},
                    DamagedFile{"PointerPastTheEnd", [] { return withRadiometricPointer(1 << 20); }, -1, false},
                    DamagedFile{"PointerAtTheTop", [] { return withRadiometricPointer(INT32_MAX); }, -1, false},
                    DamagedFile{"PointerNearTheEnd", [] { return withRadiometricPointer(2000); }, -1, false},
                    DamagedFile{"FrameCutByTheEnd", [] { return withRadiometricPointer(420); }, -1, false},
                    DamagedFile{"FrameRightBehindTheDirectory", [] { return framePointedAt(420, 0); }, 38400, true},
                    DamagedFile{"FrameInsideTheDirectory", [] { return framePointedAt(419, 1); }, -1, false},
                    DamagedFile{"FrameEndingAtTheTrailer", [] { return framePointedAt(421, 1); }, 38400, true},
                    DamagedFile{"FrameReachingIntoTheTrailer", [] { return framePointedAt(421, 0); }, -1, false},
                    DamagedFile{"FrameInTheHeader", [] { return framePointedAt(4, 0); }, -1, false}),
    [](const testing::TestParamInfo<DamagedFile>& info) { return std::string(info.param.name); });

// The file is sound, so the null calculator is the sole reason to refuse. For readExtraBlock,
// which returns nothing, coming back without a crash is the check.
TEST_F(BlockReaderTest, FrameRefusesANullCalculator) {
  ReadDescriptor fd(dir.write("frame.bin", standardRadiometricFile(ParamBlockValues{}, adPattern(1)).build()));
  EXPECT_EQ(readRadiometricFrame(fd.fd(), nullptr), -1);
  EXPECT_EQ(readSequenceFrame(fd.fd(), 0, nullptr), -1);
  readExtraBlock(fd.fd(), nullptr);
}

// ---- readExtraBlock -------------------------------------------------------

std::vector<uint8_t> bytePattern(size_t length, uint8_t seed) {
  // Steps by 3 modulo 256, so the pattern repeats after 256 bytes. Different seeds give different
  // first bytes, which tells the blocks of a test apart.
  std::vector<uint8_t> bytes(length);
  for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(seed + 3 * i);
  return bytes;
}

// Turns a missing block into an empty vector, so comparing it with an expected pattern fails as an
// ordinary check instead of reading through a null pointer.
std::vector<uint8_t> extraBlockData(const TempHandler& calculator) {
  if (calculator.extraBlockData() == nullptr) return {};
  return std::vector<uint8_t>(calculator.extraBlockData(), calculator.extraBlockData() + calculator.extraBlockLength());
}

TEST_F(BlockReaderTest, ExtraBlockIsLoadedWholeAndTheDirectoryPrinted) {
  RadiometricFileBuilder builder = standardRadiometricFile(ParamBlockValues{}, adPattern(1));
  builder.addBlock(4, BLOCK_EXTRA, bytePattern(100, 1));
  const std::string trace = readExtra(builder.build());

  const std::vector<std::string> lines = splitLines(trace);
  // This reader prints the 16 entries without the index and ret fields and adds no offset line.
  // The extra block follows the frame, at 420 + 40192 = 40612.
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_EQ(lines[0], "type:0 pointer:420[1a4] length:40192[9d00] \n");
  EXPECT_EQ(lines[1], "type:0 pointer:0[0] length:0[0] \n");
  EXPECT_EQ(lines[3], "type:3 pointer:40612[9ea4] length:100[64] \n");
  EXPECT_EQ(lines[15], "type:0 pointer:0[0] length:0[0] \n");
  EXPECT_EQ(calculator.extraBlockLength(), 100);
  EXPECT_EQ(extraBlockData(calculator), bytePattern(100, 1));
}

TEST_F(BlockReaderTest, ExtraBlockTakesTheLastExtraEntry) {
  // The three blocks differ in length and seed: entry 6 must win over entry 2, and entry 9 must
  // not count although it comes last, because its type is different.
  RadiometricFileBuilder builder;
  builder.addBlock(2, BLOCK_EXTRA, bytePattern(10, 1));
  builder.addBlock(6, BLOCK_EXTRA, bytePattern(20, 2));
  builder.addBlock(9, BLOCK_USERDATA, bytePattern(30, 3));
  readExtra(builder.build());
  EXPECT_EQ(extraBlockData(calculator), bytePattern(20, 2));
}

TEST_F(BlockReaderTest, ExtraBlockReplacesTheBlockLoadedBefore) {
  RadiometricFileBuilder first;
  first.addBlock(1, BLOCK_EXTRA, bytePattern(100, 1));
  readExtra(first.build());
  // The second block is shorter than the first, so a length left at 100 or a leftover tail of the
  // old block would be noticed.
  RadiometricFileBuilder second;
  second.addBlock(3, BLOCK_EXTRA, bytePattern(40, 9));
  readExtra(second.build());
  EXPECT_EQ(calculator.extraBlockLength(), 40);
  EXPECT_EQ(extraBlockData(calculator), bytePattern(40, 9));

  // A directory without an extra entry leaves the loaded block alone.
  readExtra(standardRadiometricFile(ParamBlockValues{}, adPattern(1)).build());
  EXPECT_EQ(extraBlockData(calculator), bytePattern(40, 9));
}

TEST_F(BlockReaderTest, ExtraBlockMayEndRightAtTheTrailer) {
  RadiometricFileBuilder builder;
  // The block fills bytes 420 to 483 and the trailer starts at 484, so this is the longest block
  // that fits. The IntoTheTrailer case below asks for one byte more and is refused.
  builder.addBlock(1, BLOCK_EXTRA, bytePattern(64, 5));
  readExtra(builder.build());
  EXPECT_EQ(extraBlockData(calculator), bytePattern(64, 5));
}

struct BadExtraEntry {
  const char* name;
  int32_t pointerFromBody;  // relative to the first byte behind the directory
  int32_t length;
  const char* line;         // entry 1 as printed
};

void PrintTo(const BadExtraEntry& c, std::ostream* os) { *os << c.name; }

class ExtraBlockRefused : public BlockReaderTest, public testing::WithParamInterface<BadExtraEntry> {};

// A sound block is loaded first, so the final checks show that a bad extra entry clears the old
// block. This differs from a directory with no extra entry at all, which keeps it.
TEST_P(ExtraBlockRefused, LoadsNothingAndDropsTheOldBlock) {
  const BadExtraEntry& c = GetParam();
  RadiometricFileBuilder good;
  good.addBlock(1, BLOCK_EXTRA, bytePattern(32, 1));
  readExtra(good.build());
  ASSERT_EQ(calculator.extraBlockLength(), 32);

  RadiometricFileBuilder bad;
  bad.appendBytes(bytePattern(64, 2));  // file size 4 + 416 + 64 + 4 = 488
  BlockEntry entry;
  entry.type = BLOCK_EXTRA;
  // The body starts at 420, so -421 gives a pointer of -1 and INT32_MAX - 420 gives exactly
  // INT32_MAX. The sum stays within 32 bits for the cases listed.
  entry.pointer = bad.bodyOffset() + c.pointerFromBody;
  entry.length = c.length;
  bad.setEntry(1, entry);
  const std::vector<std::string> lines = splitLines(readExtra(bad.build()));
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_EQ(lines[0], c.line);
  EXPECT_EQ(calculator.extraBlockLength(), 0);
  EXPECT_EQ(calculator.extraBlockData(), nullptr);
}

// The limit is the trailer at 484: 420 + 65 = 485 is one too many. In the last case pointer plus
// length, 2147483647 + 100, does not fit in 32 bits. A wrapped sum would be negative and could
// pass for an end inside the file.
INSTANTIATE_TEST_SUITE_P(
    Entries, ExtraBlockRefused,
    testing::Values(BadExtraEntry{"LengthZero", 0, 0, "type:3 pointer:420[1a4] length:0[0] \n"},
                    BadExtraEntry{"LengthNegative", 0, -1, "type:3 pointer:420[1a4] length:-1[ffffffff] \n"},
                    BadExtraEntry{"IntoTheTrailer", 0, 65, "type:3 pointer:420[1a4] length:65[41] \n"},
                    BadExtraEntry{"PointerNegative", -421, 10, "type:3 pointer:-1[ffffffff] length:10[a] \n"},
                    BadExtraEntry{"PointerPastTheEnd", 1000, 10, "type:3 pointer:1420[58c] length:10[a] \n"},
                    BadExtraEntry{"HugeLength", 0, INT32_MAX,
                                  "type:3 pointer:420[1a4] length:2147483647[7fffffff] \n"},
                    BadExtraEntry{"EndWrapsPastTheTop", INT32_MAX - 420, 100,
                                  "type:3 pointer:2147483647[7fffffff] length:100[64] \n"}),
    [](const testing::TestParamInfo<BadExtraEntry>& info) { return std::string(info.param.name); });

// ---- readSequenceFrame ----------------------------------------------------

std::vector<uint8_t> threeFrameSequence() {
  // The directory lists just the first frame. The other two are appended directly behind it,
  // because the sequence reader finds frame n by position, 420 + n * 40192, and not through an
  // entry.
  RadiometricFileBuilder builder;
  builder.addBlock(1, BLOCK_RADIOMETRIC, encodeRadiometricFrame(valuesWithEnvWord(1300), adPattern(100)));
  builder.appendBytes(encodeRadiometricFrame(valuesWithEnvWord(1310), adPattern(200)));
  builder.appendBytes(encodeRadiometricFrame(valuesWithEnvWord(1320), adPattern(300)));
  return builder.build();
}

TEST_F(BlockReaderTest, SequenceReadsFrameNBehindTheDirectory) {
  const std::vector<uint8_t> file = threeFrameSequence();
  ReadRun run = readSequence(file, 0);
  EXPECT_EQ(run.ret, 0);
  const std::vector<std::string> lines = splitLines(run.trace);
  ASSERT_GE(lines.size(), 17u);
  EXPECT_EQ(lines[0], "type:0 pointer:420[1a4] length:40192[9d00] \n");
  EXPECT_EQ(lines[15], "type:0 pointer:0[0] length:0[0] \n");
  EXPECT_EQ(lines[16], "data success\n");
  EXPECT_EQ(calculator.envTemp(), 30.0f);
  EXPECT_TRUE(adFrameEquals(adPattern(100)));

  // Frame 2 starts at 420 + 2 * 40192 = 80804. Success is reported as 0 here, unlike the frame
  // reader, which returns the number of AD bytes.
  run = readSequence(file, 2);  // at N + 416 + 80384
  EXPECT_EQ(run.ret, 0);
  EXPECT_EQ(calculator.envTemp(), 32.0f);
  EXPECT_TRUE(adFrameEquals(adPattern(300)));
}

TEST_F(BlockReaderTest, SequenceIndexPastTheLastFrameReadsZerosAndKeepsTheAdFrame) {
  const std::vector<uint8_t> file = threeFrameSequence();
  // Loads frame 1 first, so that its AD values, seed 200, can be recognised after the reads past
  // the end.
  ASSERT_EQ(readSequence(file, 1).ret, 0);
  // Index 3 starts at 420 + 3 * 40192 = 120996, where just the 4 trailer bytes are left. INT32_MAX
  // leads to an offset of about 8.6e13, far beyond 32 bits. In both cases the ambient word reads
  // as 0, which gives 0 / 10 - 100 = -100.
  for (int32_t n : {3, INT32_MAX}) {
    const ReadRun run = readSequence(file, n);
    EXPECT_EQ(run.ret, 0) << n;
    EXPECT_NE(run.trace.find("data success\n"), std::string::npos);
    EXPECT_EQ(calculator.irPara().envTemp, -100.0f) << n;  // a cleared parameter block
    EXPECT_TRUE(adFrameEquals(adPattern(200))) << n;
  }
}

TEST_F(BlockReaderTest, SequenceRefusesANegativeIndex) {
  // The directory is printed before the index is refused, hence 16 lines and no success line.
  const ReadRun run = readSequence(threeFrameSequence(), -1);
  EXPECT_EQ(run.ret, -1);
  EXPECT_EQ(splitLines(run.trace).size(), 16u);
  EXPECT_EQ(calculator.envTemp(), 25.0f);
}

TEST_F(BlockReaderTest, SequenceRefusesADirectoryThatReachesTheTrailer) {
  RadiometricFileBuilder builder;
  // Without blocks the file has 4 + 416 + 4 = 424 bytes, so frame 0 would start at 420, right on
  // the trailer.
  ReadRun run = readSequence(builder.build(), 0);  // N + 416 = S - 4
  EXPECT_EQ(run.ret, -1);
  EXPECT_EQ(splitLines(run.trace).size(), 16u);

  builder.appendBytes({1});  // one byte of a frame: read, short
  run = readSequence(builder.build(), 0);
  EXPECT_EQ(run.ret, 0);
  EXPECT_NE(run.trace.find("data success\n"), std::string::npos);
  // Bytes 420 to 424 are the appended 1 and the trailer 4, 0, 0, 0. They become the first five
  // bytes of the parameter block and the rest is zero. The sequence reader accepts such a short
  // frame, while readRadiometricFrame refuses one.
  EXPECT_EQ(calculator.paramBlock()[0], 1);
  EXPECT_EQ(calculator.paramBlock()[1], 4);  // the trailer
  EXPECT_EQ(calculator.paramBlock()[5], 0);
}

TEST_F(BlockReaderTest, SequenceWithADamagedTrailerStaysInsideTheFile) {
  const struct {
    int32_t trailer;
    int32_t ret;
  } cases[] = {{INT32_MAX, -1},  // the directory lies past the end
               {INT32_MIN, 0},   // frame 0 lies before the start: nothing is read
               {-417, 0}};       // frame 0 at -1: nothing is read
  for (const auto& c : cases) {
    const ReadRun run =
        readSequence(RadiometricFileBuilder().appendBytes(bytePattern(5000, 1)).setTrailer(c.trailer).build(), 0);
    EXPECT_EQ(run.ret, c.ret) << c.trailer;
    EXPECT_GE(splitLines(run.trace).size(), 16u) << c.trailer;
    if (c.ret == 0) {
      // -100 is what an ambient word of 0 gives, so a cleared parameter block was loaded and not
      // the 0 + 3 * i pattern bytes of the file.
      EXPECT_EQ(calculator.irPara().envTemp, -100.0f) << c.trailer;
    }
  }
}

// ---- all three readers on damaged files -----------------------------------

// Files with random bytes of the directory, the entries' targets and the
// trailer overwritten, and sometimes cut short: every reader keeps to its
// buffers (the sanitizer build checks that) and to what the file holds.
TEST_F(BlockReaderTest, ReadersKeepToTheFileWhateverTheDirectoryHolds) {
  RadiometricFileBuilder builder = standardRadiometricFile(ParamBlockValues{}, adPattern(3));
  builder.addBlock(2, BLOCK_EXTRA, bytePattern(300, 7));
  const std::vector<uint8_t> sound = builder.build();
  // A fixed seed makes the 200 files the same on each run, so the round number printed with a
  // failure is enough to reproduce it.
  std::mt19937 random(20240611);
  for (int round = 0; round < 200; ++round) {
    std::vector<uint8_t> file = sound;
    const int changes = 1 + static_cast<int>(random() % 8);
    for (int k = 0; k < changes; ++k) {
      // Mostly the directory and the trailer, where the offsets are.
      const size_t region = random() % 3;
      // Region 0 hits the 256 directory bytes at 164 to 419, region 1 one of the last four bytes,
      // which are the trailer, and region 2 any byte of the file.
      size_t at = region == 0   ? 4 + 160 + random() % 256
                  : region == 1 ? file.size() - 1 - random() % 4
                                : random() % file.size();
      file[at] = static_cast<uint8_t>(random());
    }
    // About one file in four is cut to a length between 0 and one less than its size. Whatever
    // bytes then come last take the place of the trailer.
    if (random() % 4 == 0) file.resize(random() % file.size());
    // Signed, so that size - 4 goes negative for a file of under four bytes instead of wrapping to
    // a huge limit in the check below.
    const int64_t size = static_cast<int64_t>(file.size());
    ReadDescriptor fd(dir.write("damaged.bin", file));
    // A new calculator for each round, so an extra block found below can come from this round's
    // file alone.
    TempHandler reader;
    const int32_t frameRet = readRadiometricFrame(fd.fd(), &reader);
    readExtraBlock(fd.fd(), &reader);
    // The index runs from 0 to 3 while the sound file holds one frame, so reads past the end are
    // covered as well.
    const int32_t sequenceRet = readSequenceFrame(fd.fd(), static_cast<int32_t>(random() % 4), &reader);
    EXPECT_GE(frameRet, -1) << round;
    EXPECT_LE(frameRet, static_cast<int32_t>(AD_FRAME_BYTES)) << round;
    EXPECT_TRUE(sequenceRet == 0 || sequenceRet == -1) << round;
    // Pointer and length must agree: a loaded block has a positive length that leaves room for the
    // trailer, and without a block the length is 0.
    if (reader.extraBlockData() != nullptr) {
      EXPECT_GT(reader.extraBlockLength(), 0) << round;
      EXPECT_LE(reader.extraBlockLength(), size - 4) << round;
    } else {
      EXPECT_EQ(reader.extraBlockLength(), 0) << round;
    }
  }
}

}  // namespace
}  // namespace irtemp::test
