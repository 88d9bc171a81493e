// Opening files through the C++ API: what it refuses and why, the rule for a
// sound radiometric frame at its edges (the same rule as FPGA_open's), and
// what an opened file tells about itself.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

#include "api_fixture.h"
#include "support/capture.h"
#include "support/scratch_dir.h"

namespace irtemp::test {
namespace {

// Builds a sound file in memory, spoils it in one respect at a time, and checks the error's kind,
// part and message; undamaged files are then checked for their contents and trace output. The
// damage is done through the builder's trailer and directory entries, or by cutting bytes off. A
// file ends in a four-byte trailer holding the picture's length; the header and block directory
// follow the picture, and directory entries point to the blocks. Cases at the limits differ by a
// single byte, so they depend on that layout being computed exactly.
std::vector<uint8_t> soundBytes() { return realisticFile().build(); }

// The sound file with its radiometric entry pointing elsewhere.
std::vector<uint8_t> withFrameAt(int32_t pointer) {
  // Slots are counted from 1 in the builder, and slot 1 holds the radiometric block. The pointer
  // alone changes and no bytes are moved, so the cases using this test where a frame may lie, not
  // what it contains.
  RadiometricFileBuilder b = realisticFile();
  BlockEntry e = b.entry(1);
  e.pointer = pointer;
  return b.setEntry(1, e).build();
}

// One row of the table below. The bytes come from a function so that they are built when the test
// runs, not while the table is set up at program start.
struct BadBytes {
  const char* name;
  std::function<std::vector<uint8_t>()> make;
  ErrorKind kind;
  FilePart part;
  const char* says;  // a piece of the message
};

void PrintTo(const BadBytes& c, std::ostream* os) { *os << c.name; }

class OpenRefuses : public testing::TestWithParam<BadBytes> {};

TEST_P(OpenRefuses, NamesTheKindAndThePart) {
  const BadBytes& c = GetParam();
  const Result<RadiometricFile> file = RadiometricFile::fromBytes(c.make());
  ASSERT_FALSE(file.ok());
  EXPECT_EQ(file.error().kind, c.kind);
  EXPECT_EQ(file.error().part, c.part);
  EXPECT_NE(file.error().message.find(c.says), std::string::npos) << file.error().message;
  // The message is composed of kind, part and detail, and the detail
  // repeats neither: a face that names the kind in its own words shows it.
  const Error& e = file.error();
  EXPECT_EQ(e.message, composeErrorMessage(e.kind, e.part, e.path, e.detail));
  EXPECT_EQ(e.detail.rfind("damaged", 0), std::string::npos) << e.detail;
  EXPECT_EQ(e.detail.rfind("not a radiometric", 0), std::string::npos) << e.detail;
}

INSTANTIATE_TEST_SUITE_P(
    Files, OpenRefuses,
    testing::Values(
        BadBytes{"Empty", [] { return std::vector<uint8_t>(); }, ErrorKind::NotRadiometric, FilePart::None,
                 "too short"},
        BadBytes{"PlainJpeg", [] { return std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 0xFF, 0xD9}; },
                 ErrorKind::NotRadiometric, FilePart::None, "JPEG picture without measurement data"},
        BadBytes{"LongPlainJpeg",
                 [] {
                   std::vector<uint8_t> b(5000, 0x11);
                   // The last four bytes stand where a radiometric file has its trailer. They must
                   // not be taken for a damaged one: a file that starts and ends as a JPEG is
                   // reported as a plain picture.
                   b[0] = 0xFF, b[1] = 0xD8, b[4998] = 0xFF, b[4999] = 0xD9;
                   return b;
                 },
                 ErrorKind::NotRadiometric, FilePart::None, "JPEG picture without measurement data"},
        BadBytes{"Text", [] { return std::vector<uint8_t>(600, 'a'); }, ErrorKind::NotRadiometric, FilePart::None,
                 "does not begin with a JPEG"},
        BadBytes{"TrailerPastTheEnd", [] { return realisticFile().setTrailer(1 << 30).build(); }, ErrorKind::Damaged,
                 FilePart::Trailer, "trailer"},
        BadBytes{"TrailerNegative", [] { return realisticFile().setTrailer(-5).build(); }, ErrorKind::Damaged,
                 FilePart::Trailer, "trailer"},
        BadBytes{"HeaderReachesTheTrailer",
                 [] {
                   std::vector<uint8_t> b = soundBytes();
                   // The trailer itself starts at size - 4. A picture length of size - 4 - 100
                   // leaves 100 bytes between picture and trailer, which is too little for the
                   // file header.
                   return realisticFile().setTrailer(static_cast<int32_t>(b.size()) - 4 - 100).build();
                 },
                 ErrorKind::Damaged, FilePart::Header, "file header"},
        BadBytes{"DirectoryReachesTheTrailer",
                 [] {
                   std::vector<uint8_t> b = soundBytes();
                   // With 300 bytes left the header fits, but header and directory together take
                   // 416, so the error has to name the directory instead.
                   return realisticFile().setTrailer(static_cast<int32_t>(b.size()) - 4 - 300).build();
                 },
                 ErrorKind::Damaged, FilePart::Directory, "block directory"},
        BadBytes{"NoRadiometricEntry",
                 [] {
                   RadiometricFileBuilder b = realisticFile();
                   BlockEntry e = b.entry(1);
                   // Without an entry of the radiometric type there is nothing to measure. That
                   // counts as not radiometric, not as damaged, although header and directory are
                   // intact.
                   e.type = 9;
                   return b.setEntry(1, e).build();
                 },
                 ErrorKind::NotRadiometric, FilePart::None, "no radiometric block"},
        BadBytes{"FrameInThePicture", [] { return withFrameAt(2); }, ErrorKind::Damaged, FilePart::RadiometricBlock,
                 "does not lie between"},
        BadBytes{"FrameOneByteIntoTheDirectory",
                 [] { return withFrameAt(realisticFile().bodyOffset() - 1); }, ErrorKind::Damaged,
                 FilePart::RadiometricBlock, "radiometric block"},
        BadBytes{"FrameReachingTheTrailer",
                 [] {
                   const int32_t size = static_cast<int32_t>(soundBytes().size());
                   // A frame starting RADIOMETRIC_FRAME_SIZE bytes before size - 4 would end
                   // exactly where the trailer begins. The added 1 pushes its last byte into the
                   // trailer.
                   return withFrameAt(size - 4 - static_cast<int32_t>(RADIOMETRIC_FRAME_SIZE) + 1);
                 },
                 ErrorKind::Damaged, FilePart::RadiometricBlock, "radiometric block"}),
    [](const testing::TestParamInfo<BadBytes>& info) { return std::string(info.param.name); });

TEST(OpenRule, AFrameEndingRightAtTheTrailerIsSound) {
  const int32_t size = static_cast<int32_t>(soundBytes().size());
  // This is the counterpart of FrameReachingTheTrailer, one byte earlier. Together they fix the
  // limit: a frame's end may equal the trailer's start but not pass it.
  const Result<RadiometricFile> file = RadiometricFile::fromBytes(
      withFrameAt(size - 4 - static_cast<int32_t>(RADIOMETRIC_FRAME_SIZE)));
  ASSERT_TRUE(file.ok()) << file.error().message;
}

// Every cut of a file is refused, by the API and by FPGA_open alike: a file
// cut short never measures with bytes of its picture or of nothing.
TEST(OpenRule, EveryCutOfAFileIsRefusedByTheApiAndTheExports) {
  const std::vector<uint8_t> whole = soundBytes();
  ScratchDir dir;
  // The loop starts with the empty file and stops one byte short of the whole one, which would
  // open.
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    const std::vector<uint8_t> bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
    const Result<RadiometricFile> file = RadiometricFile::fromBytes(bytes);
    ASSERT_FALSE(file.ok()) << "cut at " << cut;
    // The exports read from disk: every 97th cut, and the ones around the
    // frame's end, are tried through them too.
    const bool nearFrameEnd = cut + 8 >= whole.size() - 40;
    // cut + 8 >= size - 40 is true for the last 48 cuts, from size - 48 to size - 1. The files
    // there lack little more than the trailer, so a loose length check would be most likely to let
    // them through. Each try costs a disk write, which is why the rest are sampled.
    if (cut % 97 == 0 || nearFrameEnd) {
      const ExportHandle handle(dir.write("cut.ir", bytes));
      ASSERT_EQ(handle.get(), nullptr) << "cut at " << cut;
    }
  }
}

// A file that lost its end says so, and how far its data reached, with
// what the check of its layout found; a file damaged another way does not.
TEST(OpenRule, AFileCutShortIsToldApartFromOneDamagedOtherwise) {
  std::vector<uint8_t> picture(1000, 0x11);
  picture[0] = 0xFF, picture[1] = 0xD8, picture[998] = 0xFF, picture[999] = 0xD9;
  RadiometricFileBuilder b = standardRadiometricFile(realisticValues(), spreadFrame(), picture);
  b.addBlock(3, BLOCK_EXTRA, std::vector<uint8_t>(50, 7));
  const std::vector<uint8_t> whole = b.build();
  const size_t frameEnd = 1000 + 416 + RADIOMETRIC_FRAME_SIZE;
  const size_t blocksEnd = frameEnd + 50;
  ASSERT_EQ(whole.size(), blocksEnd + 4);
  struct Case {
    size_t cut;
    std::string says;
  };
  const Case cases[] = {
      {600, "it is 600 bytes long and ends inside its JPEG picture, before any measurement data"},
      {20000, "it is 20000 bytes long, but its radiometric block (entry 1) runs to byte " + std::to_string(frameEnd)},
      {frameEnd + 10, "it is " + std::to_string(frameEnd + 10) + " bytes long, but its extra block (entry 3) runs to "
                          "byte " + std::to_string(blocksEnd)},
      {blocksEnd, "it is " + std::to_string(blocksEnd) + " bytes long, but its blocks end at byte " +
                      std::to_string(blocksEnd) + ", where its four-byte trailer should follow"},
  };
  for (const Case& c : cases) {
    const Result<RadiometricFile> f =
        RadiometricFile::fromBytes(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(c.cut)));
    ASSERT_FALSE(f.ok());
    const Error& e = f.error();
    EXPECT_EQ(e.kind, ErrorKind::Damaged) << c.cut;
    EXPECT_EQ(e.detail.rfind("the file ends early: " + c.says + "; was it cut short", 0), 0u) << e.detail;
    if (e.part == FilePart::Trailer) {
      EXPECT_NE(e.detail.find("give the picture a length of"), std::string::npos) << e.detail;
    }
  }
  // A damaged trailer in a whole file, an entry pointing past the end of a
  // file whose trailer is sound, and a cut where nothing tells.
  RadiometricFileBuilder pastTheEnd = b;
  BlockEntry frame = pastTheEnd.entry(1);
  frame.pointer += 100;
  pastTheEnd.setEntry(1, frame);
  for (const std::vector<uint8_t>& bytes : {RadiometricFileBuilder(b).setTrailer(1 << 30).build(), pastTheEnd.build(),
                                            std::vector<uint8_t>(whole.begin(), whole.begin() + 1100)}) {
    const Result<RadiometricFile> f = RadiometricFile::fromBytes(bytes);
    ASSERT_FALSE(f.ok());
    EXPECT_EQ(f.error().detail.find("ends early"), std::string::npos) << f.error().detail;
  }
}

// Bytes in memory and a file on disk follow one rule of size: 2 GB (one
// byte more than the format's offsets reach) is refused either way, for the
// same reason, before anything is copied. The 2 GB are a sparse file and
// memory that is never touched.
TEST(OpenRule, BytesAndAFileOfMoreThanTheFormatHoldsAreRefusedAlike) {
  const size_t size = size_t{1} << 31;
  void* memory = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(memory, MAP_FAILED);
  const Result<RadiometricFile> bytes = RadiometricFile::fromBytes(memory, size);
  munmap(memory, size);
  ScratchDir dir;
  const std::string path = dir.file("huge.jpg");
  const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, static_cast<off_t>(size)), 0);
  ::close(fd);
  const Result<RadiometricFile> file = RadiometricFile::open(path);
  ASSERT_FALSE(bytes.ok());
  ASSERT_FALSE(file.ok());
  EXPECT_EQ(bytes.error().kind, ErrorKind::NotRadiometric);
  EXPECT_EQ(file.error().kind, ErrorKind::CannotRead);
  EXPECT_EQ(bytes.error().detail, file.error().detail);
  EXPECT_EQ(bytes.error().detail, "it is larger than 2 GB, more than any radiometric file holds");
}

TEST(OpenFromDisk, NamesWhatStandsInTheWay) {
  ScratchDir dir;
  const Result<RadiometricFile> missing = RadiometricFile::open(dir.file("missing.jpg"));
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().kind, ErrorKind::CannotRead);
  // systemError carries the errno value of the failed call, so a caller can tell a missing file
  // from a directory without reading the message.
  EXPECT_EQ(missing.error().systemError, ENOENT);
  EXPECT_NE(missing.error().message.find("missing.jpg"), std::string::npos);

  const Result<RadiometricFile> directory = RadiometricFile::open(dir.path());
  ASSERT_FALSE(directory.ok());
  EXPECT_EQ(directory.error().kind, ErrorKind::CannotRead);
  EXPECT_EQ(directory.error().systemError, EISDIR);

  // A pipe without a writer is refused at once, not waited for.
  const std::string fifo = dir.file("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opening a pipe for reading normally blocks until something opens it for writing. If open() did
  // that, this line would hang the whole test run instead of failing.
  const Result<RadiometricFile> pipe = RadiometricFile::open(fifo);
  ASSERT_FALSE(pipe.ok());
  EXPECT_EQ(pipe.error().kind, ErrorKind::CannotRead);
  EXPECT_NE(pipe.error().message.find("no ordinary file"), std::string::npos);
}

TEST(OpenFromDisk, ReadsTheSameFileAsFromBytes) {
  ScratchDir dir;
  const std::vector<uint8_t> bytes = soundBytes();
  Result<RadiometricFile> disk = RadiometricFile::open(dir.write("f.ir", bytes));
  // This goes through the overload taking a pointer and a length, while the other tests hand over
  // a vector.
  Result<RadiometricFile> memory = RadiometricFile::fromBytes(bytes.data(), bytes.size());
  ASSERT_TRUE(disk.ok() && memory.ok());
  EXPECT_EQ(disk->bytes(), bytes);
  EXPECT_EQ(disk->adFrame(), memory->adFrame());
  const TemperatureFrame a = disk->temperatures();
  const TemperatureFrame b = memory->temperatures();
  // The loop stops at the first differing pixel and names its index, where comparing whole vectors
  // would not compare bits.
  for (size_t i = 0; i < FRAME_PIXELS; ++i) ASSERT_EQ(bitsOf(a.temps[i]), bitsOf(b.temps[i])) << i;
}

TEST(OpenedFile, TellsWhatItHolds) {
  const RadiometricFileBuilder builder = realisticFile();
  Result<RadiometricFile> opened = RadiometricFile::fromBytes(builder.build());
  ASSERT_TRUE(opened.ok());
  const RadiometricFile& f = *opened;
  EXPECT_EQ(f.width(), 160);
  EXPECT_EQ(f.height(), 120);
  EXPECT_EQ(f.adFrame(), spreadFrame());
  EXPECT_EQ(f.jpeg(), (std::vector<uint8_t>{0xFF, 0xD8, 0x01, 0x02, 0x03, 0xFF, 0xD9}));
  EXPECT_EQ(f.userData(), (std::vector<uint8_t>{7, 8, 9}));
  EXPECT_EQ(f.extraBlock(), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(f.layout().jpegLength, 7);
  // radiometricEntry is a slot number counted from 1, whereas entries is indexed from 0. The
  // frame's entry is therefore entries[0], and the user data in slot 2 are entries[1].
  EXPECT_EQ(f.layout().radiometricEntry, 1);
  EXPECT_EQ(f.layout().entries[1].type, BLOCK_USERDATA);
  EXPECT_EQ(f.layout().entries[0].pointer, builder.entry(1).pointer);
  EXPECT_EQ(f.shutterTemperature(), 28.0f);
  EXPECT_FALSE(f.storedShutterShift().has_value());
  const CalibrationCurve curve = f.curve();
  EXPECT_EQ(curve.pointCount, 30);
  EXPECT_EQ(curve.minAD, 9000);
  // The 30 curve points are 1800 apart, and 29 steps from 9000 give 61200 as the highest AD value.
  EXPECT_EQ(curve.maxAD, 9000 + 1800 * 29);
  EXPECT_EQ(curve.temp1, 28.0f);
}

TEST(OpenedFile, WithoutUserDataOrExtraBlockHasNone) {
  // standardRadiometricFile writes neither of the two blocks. They are reported as absent, which a
  // caller can tell from a block that is there but empty.
  Result<RadiometricFile> f = RadiometricFile::fromBytes(standardRadiometricFile(realisticValues(), spreadFrame()).build());
  ASSERT_TRUE(f.ok());
  EXPECT_FALSE(f->userData().has_value());
  EXPECT_FALSE(f->extraBlock().has_value());
}

TEST(OpenedFile, AStoredShiftIsReported) {
  ParamBlockValues v = realisticValues();
  // The block stores the shift with 10000 added, so that negative shifts fit an unsigned field:
  // 9750 reads back as -250.
  v.shutterShift = 10000 - 250;
  Result<RadiometricFile> f = RadiometricFile::fromBytes(realisticFile(v).build());
  ASSERT_TRUE(f.ok());
  EXPECT_EQ(f->storedShutterShift(), -250);
  EXPECT_EQ(f->shutterShift(), -250.0f);
}

// The trace lines of loading are those that FPGA_open prints between its
// own lines.
TEST(OpenTrace, TheSinkGetsTheLoadingLinesOfTheExports) {
  ScratchDir dir;
  const std::string path = dir.write("f.ir", soundBytes());
  std::string apiTrace;
  // The sink may be called many times with pieces of text. They are joined here and split into
  // lines later, so the comparison does not depend on how the pieces are cut.
  Result<RadiometricFile> f = RadiometricFile::open(path, [&](const std::string& text) { apiTrace += text; });
  ASSERT_TRUE(f.ok());
  FileHandle* handle = nullptr;
  const std::string exportTrace = captureStdout([&] { handle = FPGA_open(path.c_str()); });
  ASSERT_NE(handle, nullptr);
  silenceStdout([&] { FPGA_close(handle); });

  std::vector<std::string> expected = splitLines(exportTrace);
  // Two lines are removed from the front and one from the back. Four are needed so that at least
  // one loading line is left to compare, and so that the erase stays inside the vector.
  ASSERT_GE(expected.size(), 4u);
  expected.erase(expected.begin(), expected.begin() + 2);  // "fpga_open:" and "open filename:"
  expected.pop_back();                                      // "return ppp:"
  EXPECT_EQ(splitLines(apiTrace), expected);
}

TEST(OpenTrace, WithoutASinkNothingIsPrinted) {
  const std::vector<uint8_t> bytes = soundBytes();
  const std::string out = captureStdout([&] {
    Result<RadiometricFile> f = RadiometricFile::fromBytes(bytes);
    ASSERT_TRUE(f.ok());
    // With a curve from 9000 to 61200, these values lie below it, on it and above it. The exports
    // print a line for values outside the measuring range; here the output must stay empty.
    for (uint16_t ad : {0, 20000, 65535}) f->temperatureOf(ad);
  });
  EXPECT_EQ(out, "");
}

}  // namespace
}  // namespace irtemp::test

namespace irtemp::test {
namespace {

// The library says the version of its headers, composed of their numbers.
TEST(LibraryVersion, IsTheHeadersMajorMinorPatch) {
  const std::string expected = std::to_string(IRTEMP_VERSION_MAJOR) + "." + std::to_string(IRTEMP_VERSION_MINOR) +
                               "." + std::to_string(IRTEMP_VERSION_PATCH);
  EXPECT_EQ(irtemp::version(), expected);
  EXPECT_STREQ(irtemp::version(), IRTEMP_VERSION_STRING);
}

}  // namespace
}  // namespace irtemp::test
