// saveas when writing fails part-way: the file size limit of a child process
// cuts the new file at the start, inside and at the edge of every part that
// saveas writes, in a file with several kinds of blocks. Every cut gives -1,
// leaves an existing target as it was byte for byte, creates no target and
// leaves no temporary file. Targets that are not regular files are
// refused, and the target stays what it was; an open file whose radiometric
// block says it is shorter than its frame is copied frame and all.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "capi_support.h"
#include "malformed_files.h"

namespace irtemp::test {
namespace {

constexpr int32_t UNKNOWN_TYPE = 9;

// A file with several kinds of blocks open, saved with a picture of 3000
// bytes and user data of 500.
class SaveasFaultTest : public SaveasFixture {
 protected:
  void SetUp() override {
    RadiometricFileBuilder file = soundFile();
    file.addBlock(2, BLOCK_USERDATA, pictureBytes(700, 2));  // dropped by the copy
    file.addBlock(3, BLOCK_EXTRA, pictureBytes(1200, 3));
    file.addBlock(5, UNKNOWN_TYPE, pictureBytes(333, 5));
    openOld(file);
  }
};

TEST_F(SaveasFaultTest, AWriteFailingAnywhereLeavesTheTargetAsItWas) {
  // What the save writes when nothing stops it, and where its parts lie:
  // picture, header, directory, then slot by slot the radiometric block
  // (slot 1), the extra block (slot 3), the user data (slot 4, the first
  // empty one; the old user data of slot 2 are dropped), the unknown block
  // (slot 5), and the trailer.
  const std::string full = dir.file("full.ir");
  ASSERT_EQ(save(full), 0);
  const std::vector<uint8_t> complete = readFileBytes(full);
  ASSERT_EQ(std::remove(full.c_str()), 0);
  const rlim_t size = complete.size();
  const rlim_t picture = 3000, header = picture + 160, directory = header + 256;
  const rlim_t radiometric = directory + 40192, extra = radiometric + 1200, userData = extra + 500;
  const rlim_t unknown = userData + 333;
  ASSERT_EQ(unknown + 4, size);

  // Each part's first byte, a byte inside it, and its last byte.
  std::vector<rlim_t> limits = {0, 1, picture / 2, size / 2};
  for (rlim_t end : {picture, header, directory, radiometric, extra, userData, unknown, size}) {
    limits.push_back(end - 1);
  }
  for (rlim_t start : {picture, header, directory, radiometric, extra, userData, unknown}) {
    limits.push_back(start);
    limits.push_back(start + 2);
  }
  const std::string existing = dir.file("existing.ir");
  const std::vector<uint8_t> previous = pictureBytes(50000, 9);
  writeFile(existing, previous);
  const std::string fresh = dir.file("fresh.ir");
  const std::vector<std::string> names = {"existing.ir", "old.ir"};

  for (rlim_t limit : limits) {
    SCOPED_TRACE(limit);
    EXPECT_EQ(saveWithFileSizeLimit(existing, limit), -1);
    EXPECT_EQ(readFileBytes(existing), previous);
    EXPECT_EQ(saveWithFileSizeLimit(fresh, limit), -1);
    EXPECT_EQ(dir.names(), names);
  }
  // With room for the last byte the save goes through, unchanged.
  EXPECT_EQ(saveWithFileSizeLimit(existing, size), 0);
  EXPECT_EQ(readFileBytes(existing), complete);
  EXPECT_EQ(saveWithFileSizeLimit(fresh, size), 0);
  EXPECT_EQ(readFileBytes(fresh), complete);

  // The handle was not disturbed by the failed saves: it still saves the
  // same file.
  EXPECT_EQ(save(full), 0);
  EXPECT_EQ(readFileBytes(full), complete);
}

// A failed save leaves the open handle working and its file untouched, also
// when the target is the handle's own file.
TEST_F(SaveasFaultTest, AFailedSaveOverTheOpenFileKeepsFileAndHandle) {
  const std::vector<uint8_t> before = readFileBytes(oldPath);
  const float spot = getSpotTemp(handle, 21000);
  for (rlim_t limit : {rlim_t{0}, rlim_t{20000}}) {
    SCOPED_TRACE(limit);
    EXPECT_EQ(saveWithFileSizeLimit(oldPath, limit), -1);
    EXPECT_EQ(readFileBytes(oldPath), before);
    EXPECT_TRUE(sameBits(getSpotTemp(handle, 21000), spot));
    EXPECT_EQ(dir.names(), std::vector<std::string>{"old.ir"});
  }
}

// A radiometric block whose length says less than a frame: the handle read
// its frame from the block's pointer on, past the block's end, and opens and
// measures. saveas copies the whole frame (the entry as it stands), so the
// copy opens and measures bit for bit as the original, whatever the length.
TEST_F(SaveasFaultTest, ARadiometricBlockShorterThanAFrameIsCopiedWhole) {
  const std::string copyPath = dir.file("copy.ir");
  const int32_t frame = static_cast<int32_t>(irtemp::RADIOMETRIC_FRAME_SIZE);
  for (int32_t length : {1, 420, 1792, frame - 1, -5, frame, frame + 1}) {
    SCOPED_TRACE(length);
    RadiometricFileBuilder file = soundFile();
    file.appendBytes({9, 9});  // room for the longest block
    file.addBlock(3, BLOCK_EXTRA, {7, 7, 7});
    irtemp::BlockEntry e = file.entry(1);
    e.length = length;
    file.setEntry(1, e);
    const std::string path = dir.file("short.ir");
    ASSERT_TRUE(file.writeTo(path));
    FileHandle* original = quietOpen(path);
    ASSERT_NE(original, nullptr);
    {
      StdoutCapture quiet;
      EXPECT_EQ(saveas(original, copyPath.c_str(), jpeg.data(), 10, user.data(), 10), 0);
    }
    const std::vector<uint8_t> copied = readFileBytes(copyPath);
    // Picture, header, directory; then the radiometric block, as long as the
    // frame or its length, whichever is more; the user data; the extra block.
    const size_t radiometric = static_cast<size_t>(std::max(length, frame));
    ASSERT_EQ(copied.size(), 10u + 416u + radiometric + 10u + 3u + 4u);
    FileHandle* copy = quietOpen(copyPath);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(sameBits(getIRParaSetup(copy), getIRParaSetup(original)));
    for (uint16_t ad : {10000, 15000, 21000, 29999}) {
      EXPECT_TRUE(sameBits(getSpotTemp(copy, ad), getSpotTemp(original, ad))) << ad;
    }
    StdoutCapture quiet;
    FPGA_close(copy);
    FPGA_close(original);
  }
}

struct NodeKind {
  const char* name;
  bool (*make)(const std::string& path);  // false when this process may not make it
  mode_t type;
};

bool makeFifo(const std::string& path) { return mkfifo(path.c_str(), 0644) == 0; }

// A device node with the numbers of /dev/full, where every write fails.
bool makeFullDevice(const std::string& path) {
  struct stat st;
  if (stat("/dev/full", &st) != 0 || !S_ISCHR(st.st_mode)) return false;
  return mknod(path.c_str(), S_IFCHR | 0666, st.st_rdev) == 0;
}

void PrintTo(const NodeKind& kind, std::ostream* os) { *os << kind.name; }

class SaveasSpecialTargetTest : public SaveasFaultTest, public testing::WithParamInterface<NodeKind> {};

TEST_P(SaveasSpecialTargetTest, IsRefusedAndKept) {
  const NodeKind& kind = GetParam();
  const std::string target = dir.file("node");
  if (!kind.make(target)) GTEST_SKIP() << "cannot make a " << kind.name << " here";
  EXPECT_EQ(save(target), -1);
  struct stat st;
  ASSERT_EQ(lstat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & S_IFMT, kind.type);
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"node", "old.ir"}));
}

INSTANTIATE_TEST_SUITE_P(Nodes, SaveasSpecialTargetTest,
                         testing::Values(NodeKind{"fifo", makeFifo, S_IFIFO},
                                         NodeKind{"full_device", makeFullDevice, S_IFCHR}),
                         [](const testing::TestParamInfo<NodeKind>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace irtemp::test
