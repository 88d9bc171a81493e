// saveas writes the layout byte for byte: the new picture, the old header,
// the old blocks in their slots (old user data left out), the new user data
// in the first empty slot, the trailer.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "capi_support.h"
#include "saveas_expected_file.h"

namespace irtemp::test {
namespace {

std::vector<uint8_t> filled(size_t n, uint8_t v) { return std::vector<uint8_t>(n, v); }

// Entry i pointing at bytes appended behind what the builder holds.
void placeBlock(RadiometricFileBuilder& file, size_t& bodySize, int i, int32_t type, const std::vector<uint8_t>& bytes,
                uint32_t reserved) {
  // The pointer counts from the start of the file: the body offset plus the bytes appended so far.
  // The caller passes the same bodySize to each call, starting at 0. The entry must be worked out
  // before bodySize grows, or it would point behind its own block.
  BlockEntry e;
  e.type = type;
  e.pointer = file.bodyOffset() + static_cast<int32_t>(bodySize);
  e.length = static_cast<int32_t>(bytes.size());
  e.reserved = reserved;
  file.setEntry(i, e);
  file.appendBytes(bytes);
  bodySize += bytes.size();
}

// oldFile is a function, so the builder is made when the test runs. expected gets a builder that
// already holds the picture and the header, and adds just the blocks.
struct LayoutCase {
  const char* name;
  std::function<RadiometricFileBuilder()> oldFile;
  size_t jpegLength;
  size_t userLength;
  // The expected file for the new picture and user data.
  std::function<ExpectedFile(ExpectedFile, const std::vector<uint8_t>& user)> expected;
};

// In the expected files the order of the block() calls fixes where the bytes lie, while the slot
// number just picks the directory entry. The calls therefore run in ascending slot order, the
// order in which saveas writes.
const LayoutCase LAYOUTS[] = {
    {"RadiometricBlockOnly", [] { return markedFile(); }, 1000, 300,
     [](ExpectedFile e, const std::vector<uint8_t>& user) {
       return e.block(1, BLOCK_RADIOMETRIC, soundFrame()).block(2, BLOCK_USERDATA, user);
     }},
    {"OldUserDataIsReplaced",
     [] {
       RadiometricFileBuilder f = markedFile();
       f.addBlock(2, BLOCK_USERDATA, filled(50, 0xEE));
       return f;
     },
     200, 80,
     [](ExpectedFile e, const std::vector<uint8_t>& user) {
       // Slot 2 still counts as taken when the slot is chosen, although its 50 bytes are not
       // copied. The new user data therefore go to slot 3.
       return e.block(1, BLOCK_RADIOMETRIC, soundFrame()).block(3, BLOCK_USERDATA, user);
     }},
    {"EmptyUserData", [] { return markedFile(); }, 64, 0,
     [](ExpectedFile e, const std::vector<uint8_t>&) {
       // User data of length 0 still get a directory entry with their type.
       return e.block(1, BLOCK_RADIOMETRIC, soundFrame()).block(2, BLOCK_USERDATA, {});
     }},
    {"EmptyPicture", [] { return markedFile(); }, 0, 10,
     [](ExpectedFile e, const std::vector<uint8_t>& user) {
       return e.block(1, BLOCK_RADIOMETRIC, soundFrame()).block(2, BLOCK_USERDATA, user);
     }},
    // Blocks stored out of slot order come out in slot order; reserved words
    // travel with their entries, and the user data keep the reserved word of
    // the empty entry they take.
    {"ScatteredBlocksKeepTheirSlots",
     [] {
       RadiometricFileBuilder f;
       f.setJpeg(pictureBytes(77, 9));
       size_t body = 0;
       placeBlock(f, body, 7, BLOCK_RADIOMETRIC, soundFrame(), 0x01020304);
       placeBlock(f, body, 5, 9, filled(13, 0x99), 0);
       placeBlock(f, body, 3, BLOCK_EXTRA, filled(21, 0x33), 0xDEADBEEF);
       // The old user data sit in slot 1, in front of the empty slot 2. They are dropped, but
       // their slot is not the one reused.
       placeBlock(f, body, 1, BLOCK_USERDATA, filled(40, 0x66), 0);
       BlockEntry empty;
       // The length is not set here. The entry counts as empty in spite of its type and pointer,
       // and of its fields just the reserved word survives in the new file.
       empty.type = 4;
       empty.pointer = 12345;
       empty.reserved = 0x5555;
       f.setEntry(2, empty);
       return f;
     },
     500, 33,
     [](ExpectedFile e, const std::vector<uint8_t>& user) {
       // With a picture of 500 bytes the body starts at 500 + 416 = 916. The user data lie there,
       // slot 3 at 916 + 33 = 949, slot 5 at 949 + 21 = 970 and the frame at 970 + 13 = 983.
       return e.block(2, BLOCK_USERDATA, user, 0x5555)
           .block(3, BLOCK_EXTRA, filled(21, 0x33), 0xDEADBEEF)
           .block(5, 9, filled(13, 0x99))
           .block(7, BLOCK_RADIOMETRIC, soundFrame(), 0x01020304);
     }},
    // No empty slot: the new user data take the slot of the old ones; a
    // second old user data block is dropped.
    {"FullDirectoryReusesTheUserDataSlot",
     [] {
       RadiometricFileBuilder f = markedFile();
       for (int i = 2; i <= 16; ++i) {
         if (i == 9 || i == 12) {
           // Each block is filled with its slot number, so a block copied to the wrong place shows
           // up in the byte comparison.
           f.addBlock(i, BLOCK_USERDATA, filled(5, static_cast<uint8_t>(i)));
         } else {
           f.addBlock(i, BLOCK_EXTRA, filled(3, static_cast<uint8_t>(i)));
         }
       }
       return f;
     },
     10, 20,
     [](ExpectedFile e, const std::vector<uint8_t>& user) {
       e.block(1, BLOCK_RADIOMETRIC, soundFrame());
       for (int i = 2; i <= 16; ++i) {
         // The first of the two user data slots is reused, and the new bytes lie between blocks 8
         // and 10: behind the frame and seven blocks of 3 bytes, at body offset 40192 + 21 =
         // 40213. Slot 12 gets no block() call.
         if (i == 9) {
           e.block(i, BLOCK_USERDATA, user);
         } else if (i != 12) {
           e.block(i, BLOCK_EXTRA, filled(3, static_cast<uint8_t>(i)));
         }
       }
       return e;
     }},
};

// GoogleTest calls this to show the parameter; without it, it would dump the bytes of the struct.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class SaveasLayoutTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(SaveasLayoutTest, WritesTheLayoutByteForByte) {
  const LayoutCase& c = GetParam();
  ScratchDir dir;
  const std::string oldPath = dir.file("old.ir");
  const std::string newPath = dir.file("new.ir");
  const RadiometricFileBuilder old = c.oldFile();
  ASSERT_TRUE(old.writeTo(oldPath));
  const std::vector<uint8_t> jpeg = pictureBytes(c.jpegLength, 5);
  const std::vector<uint8_t> user = pictureBytes(c.userLength, 200);
  // data() of an empty vector may be null, and saveas refuses a null pointer even with length 0.
  // The empty cases pass this address instead.
  const uint8_t none = 0;

  int32_t result;
  FileHandle* h;
  FileHandle* saved;
  {
    StdoutCapture quiet;
    h = FPGA_open(oldPath.c_str());
    ASSERT_NE(h, nullptr);
    // Parameters changed in memory are not written: the new file carries
    // the old parameter block.
    setIRParaSetup(h, IRParaSetup{0.5f, 40.0f, 0.3f, 10.0f, 9.0f, 2.0f, 1.0f, 1.0f});
    result = saveas(h, newPath.c_str(), jpeg.empty() ? &none : jpeg.data(), static_cast<int32_t>(jpeg.size()),
                    user.empty() ? &none : user.data(), static_cast<int32_t>(user.size()));
    // Opened while the trace is still captured. The null check waits until after the byte
    // comparison, so a file that does not open is still compared.
    saved = FPGA_open(newPath.c_str());
  }
  EXPECT_EQ(result, 0);
  // The header comes from the old file, since saveas carries it over unchanged.
  const ExpectedFile expected = c.expected(ExpectedFile(jpeg, headerOf(old.build())), user);
  EXPECT_EQ(readFileBytes(newPath), expected.bytes());
  // A temporary file left behind by the save would show up in this list.
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"new.ir", "old.ir"}));

  // The copy measures as a fresh open of the original does.
  ASSERT_NE(saved, nullptr);
  // The reference is built from the values in the file, not from h, whose parameters were changed
  // above. The emissivity read back must be 0.95, not the 0.5 set in memory.
  ReferenceCalculator reference(soundValues());
  EXPECT_TRUE(sameBits(getSpotTemp(saved, 21000), reference.handler.tempFromAD(21000).temp));
  EXPECT_TRUE(sameBits(getIRParaSetup(saved), IRParaSetup{0.95f, 25.0f, 0.6f, 25.0f, 5.0f, 0.0f, 0, 0}));
  StdoutCapture quiet;
  FPGA_close(saved);
  FPGA_close(h);
}

// The case names become test names, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Layouts, SaveasLayoutTest, testing::ValuesIn(LAYOUTS),
                         [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// Numbers appear in decimal and then in hex, so 707 reads 707[2c3]. The blank before the line feed
// is part of the trace.
std::string entryLine(const char* prefix, int i, const BlockEntry& e) {
  return format("i:%d %s type:%d pointer:%d[%x] length:%d[%x] \n", i, prefix, e.type, e.pointer,
                static_cast<unsigned>(e.pointer), e.length, static_cast<unsigned>(e.length));
}

std::string newEntryLine(const BlockEntry& e) {
  return format("new type:%d pointer:%d[%x] length:%d[%x] \n", e.type, e.pointer, static_cast<unsigned>(e.pointer),
                e.length, static_cast<unsigned>(e.length));
}

TEST(SaveasTrace, PrintsEveryStepAndEndsWithoutALineFeed) {
  ScratchDir dir;
  const std::string oldPath = dir.file("old.ir");
  const std::string newPath = dir.file("new.ir");
  const RadiometricFileBuilder old = markedFile();
  ASSERT_TRUE(old.writeTo(oldPath));
  const std::vector<uint8_t> jpeg = pictureBytes(0x123, 1);
  const std::vector<uint8_t> user = pictureBytes(0x45, 2);

  int oldFd;
  FileHandle* h;
  {
    StdoutCapture quiet;
    // A new file gets the lowest free descriptor, so this must be asked right before the open and
    // after the capture is set up. Anything opened in between would shift the number.
    oldFd = nextDescriptor();
    h = FPGA_open(oldPath.c_str());
  }
  ASSERT_NE(h, nullptr);
  int newFd;
  std::string text;
  int32_t result;
  {
    StdoutCapture capture;
    newFd = nextDescriptor();
    result = saveas(h, newPath.c_str(), jpeg.data(), 0x123, user.data(), 0x45);
    // Closed inside the capture, because the unfinished last line of saveas is completed by the
    // trace of the close.
    FPGA_close(h);
    text = capture.text();
  }
  EXPECT_EQ(result, 0);

  // The new body starts behind the picture and 416 bytes: the header of 160 and 16 directory
  // entries of 16 bytes. Here that is 291 + 416 = 707.
  const int32_t body = 0x123 + 416;
  std::vector<std::string> expected = {
      format("save as file:%s fileHandle:%s jpegData:%s jpegLength:291 userData:%s userLength:69\n", newPath.c_str(),
             hexAddress(h).c_str(), hexAddress(jpeg.data()).c_str(), hexAddress(user.data()).c_str()),
      "new jpeg size:0x123 userData size:0x45\n",
      format("saveas filename:%s new fd:%d \n", newPath.c_str(), newFd),
      format("old fd:%d\n", oldFd),
      "\t get old jpeg date length 4 \n",
      " file type:4660\n"};
  // Every slot gives two lines, the entry as the old file has it and the entry as written. Slot 1
  // just moves to 707, slot 2 is the first empty one and takes the user data at 707 + 40192 =
  // 40899, and the empty slots 3 to 16 are repeated unchanged.
  for (int i = 1; i <= 16; ++i) {
    BlockEntry e = old.entry(i);
    expected.push_back(entryLine("old", i, e));
    if (i == 1) e.pointer = body;
    if (i == 2) {
      e.type = BLOCK_USERDATA;
      e.pointer = body + 40192;
      e.length = 0x45;
    }
    expected.push_back(newEntryLine(e));
  }
  // The final 4 bytes are the trailer: 707 + 40192 + 69 + 4 = 40972, printed as 0xa00c.
  const unsigned size = static_cast<unsigned>(body + 40192 + 0x45 + 4);
  // The last line has no line end: the next trace continues it.
  expected.push_back(format("final file size:0x%xready for close fd:%d\n", size, oldFd));
  expected.push_back(" find in handle\n");
  EXPECT_EQ(splitLines(text), expected);
  EXPECT_EQ(readFileBytes(newPath).size(), size);
}

// Arguments are checked before anything else, the handle after them; a
// refused call writes nothing.
TEST(SaveasArguments, RefusesBadArgumentsAndWritesNothing) {
  ScratchDir dir;
  const std::string oldPath = dir.file("old.ir");
  ASSERT_TRUE(markedFile().writeTo(oldPath));
  const std::string otherPath = dir.file("other.ir");
  ASSERT_TRUE(markedFile().writeTo(otherPath));
  FileHandle* h;
  FileHandle* stale;
  {
    StdoutCapture quiet;
    h = FPGA_open(oldPath.c_str());
    // Opened while h is open, so the two addresses differ. If h were opened after this close, it
    // could get the same address, and the closed handle would then be found as a live one.
    stale = FPGA_open(otherPath.c_str());
    FPGA_close(stale);
  }
  ASSERT_NE(h, nullptr);
  const std::string target = dir.file("target.ir");
  const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};

  struct Case {
    const char* name;
    FileHandle* handle;
    const char* fileName;
    const void* jpeg;
    int32_t jpegLength;
    const void* user;
    int32_t userLength;
    bool argumentsBad;  // refused before the handle is looked at
  };
  // Each row spoils one argument and keeps the others good, so the refusal can be put down to that
  // argument. A null handle counts as a bad argument, while a closed one gets as far as the handle
  // search.
  const Case cases[] = {
      {"NULL handle", nullptr, target.c_str(), bytes, 8, bytes, 8, true},
      {"NULL file name", h, nullptr, bytes, 8, bytes, 8, true},
      {"NULL picture", h, target.c_str(), nullptr, 0, bytes, 8, true},
      {"NULL user data with length 0", h, target.c_str(), bytes, 8, nullptr, 0, true},
      {"negative picture length", h, target.c_str(), bytes, -1, bytes, 8, true},
      {"negative user data length", h, target.c_str(), bytes, 8, bytes, INT32_MIN, true},
      {"closed handle", stale, target.c_str(), bytes, 8, bytes, 8, false},
  };
  const std::vector<std::string> before = dir.names();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new capture for each case keeps the lines of one call apart from those of the next.
    StdoutCapture capture;
    const int32_t result = saveas(c.handle, c.fileName, c.jpeg, c.jpegLength, c.user, c.userLength);
    const std::vector<std::string> lines = capture.lines();
    EXPECT_EQ(result, -1);
    // The call is traced before its arguments are checked, so this line comes even for null
    // pointers and negative lengths. The line with the sizes in hex follows once the arguments
    // have passed.
    std::vector<std::string> expected = {
        format("save as file:%s fileHandle:%s jpegData:%s jpegLength:%d userData:%s userLength:%d\n",
               c.fileName != nullptr ? c.fileName : "(null)", hexAddress(c.handle).c_str(), hexAddress(c.jpeg).c_str(),
               c.jpegLength, hexAddress(c.user).c_str(), c.userLength)};
    if (c.argumentsBad) {
      expected.push_back("data pointer or length error!\n");
    } else {
      expected.push_back(format("new jpeg size:0x%x userData size:0x%x\n", static_cast<unsigned>(c.jpegLength),
                                static_cast<unsigned>(c.userLength)));
      expected.push_back("donot found file handle\n");
    }
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(dir.names(), before);
  }
  StdoutCapture quiet;
  FPGA_close(h);
}

}  // namespace
}  // namespace irtemp::test
