// saveas replaces its target only with a complete file: an existing target
// is replaced whole (no stale bytes), keeps its permissions, and stays as it
// was when the save fails; a damaged open file or a directory without room
// for the user data is refused before anything is written.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "capi_support.h"
#include "saveas_expected_file.h"

namespace {

using capi::ExpectedFile;
using irtemp::BLOCK_EXTRA;
using irtemp::BLOCK_RADIOMETRIC;
using irtemp::BLOCK_USERDATA;
using irtemp::BlockEntry;
using irtemp::RadiometricFileBuilder;

class SaveasSafetyTest : public testing::Test {
 protected:
  void SetUp() override {
    oldPath = dir.file("old.ir");
    ASSERT_TRUE(capi::sampleFile().writeTo(oldPath));
    capi::TraceCapture quiet;
    handle = FPGA_open(oldPath.c_str());
    ASSERT_NE(handle, nullptr);
  }
  void TearDown() override {
    capi::TraceCapture quiet;
    FPGA_close(handle);
  }

  int32_t save(const std::string& target, FileHandle* h = nullptr) {
    capi::TraceCapture quiet;
    return saveas(h != nullptr ? h : handle, target.c_str(), jpeg.data(), static_cast<int32_t>(jpeg.size()),
                  user.data(), static_cast<int32_t>(user.size()));
  }
  // What a save of the sample file must write.
  std::vector<uint8_t> expectedBytes() const {
    ExpectedFile e(jpeg, capi::headerOf(capi::sampleFile().build()));
    e.block(1, BLOCK_RADIOMETRIC, capi::sampleFrame());
    e.block(2, BLOCK_USERDATA, user);
    return e.bytes();
  }
  int32_t saveWithFileSizeLimit(const std::string& target, uint64_t limit) {
    return capi::saveWithFileSizeLimit(handle, target, jpeg, user, limit);
  }

  capi::ScratchDir dir;
  std::string oldPath;
  FileHandle* handle = nullptr;
  std::vector<uint8_t> jpeg = capi::pictureBytes(3000, 7);
  std::vector<uint8_t> user = capi::pictureBytes(500, 8);
};

unsigned int modeOf(const std::string& path) {
  struct stat st;
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return static_cast<unsigned int>(st.st_mode) & 07777u;
}

TEST_F(SaveasSafetyTest, AnExistingLongerFileIsReplacedWhole) {
  const std::string target = dir.file("target.ir");
  capi::writeFile(target, std::vector<uint8_t>(200000, 0xAB));
  EXPECT_EQ(save(target), 0);
  EXPECT_EQ(capi::readFile(target), expectedBytes());
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"old.ir", "target.ir"}));
}

// The handle keeps reading the file it opened: saving over its own name
// leaves a correct new file and a handle that measures as before and saves
// again from the old content.
TEST_F(SaveasSafetyTest, SavingOverTheOpenFileKeepsTheHandleWorking) {
  const float before = getSpotTemp(handle, 21000);
  const IRParaSetup para = getIRParaSetup(handle);
  EXPECT_EQ(save(oldPath), 0);
  EXPECT_EQ(capi::readFile(oldPath), expectedBytes());

  EXPECT_TRUE(capi::sameBits(getSpotTemp(handle, 21000), before));
  EXPECT_TRUE(capi::sameBits(getIRParaSetup(handle), para));
  const std::string copy = dir.file("copy.ir");
  EXPECT_EQ(save(copy), 0);
  EXPECT_EQ(capi::readFile(copy), expectedBytes());

  // Reopened after close, the new file measures as the old one did.
  {
    capi::TraceCapture quiet;
    FPGA_close(handle);
    handle = FPGA_open(oldPath.c_str());
  }
  ASSERT_NE(handle, nullptr);
  EXPECT_TRUE(capi::sameBits(getSpotTemp(handle, 21000), before));
}

TEST_F(SaveasSafetyTest, AFullDiskLeavesTheTargetAsItWasAndNoTemporaryFile) {
  const std::string existing = dir.file("existing.ir");
  const std::vector<uint8_t> previous = capi::pictureBytes(70000, 3);
  capi::writeFile(existing, previous);
  const std::string fresh = dir.file("fresh.ir");

  // The limit falls inside the copied radiometric block, then inside the
  // picture, then at the trailer (the file is 3000 + 416 + 40192 + 500 + 4).
  for (rlim_t limit : {rlim_t{20000}, rlim_t{1000}, rlim_t{44108}}) {
    SCOPED_TRACE(limit);
    EXPECT_EQ(saveWithFileSizeLimit(existing, limit), -1);
    EXPECT_EQ(capi::readFile(existing), previous);
    EXPECT_EQ(saveWithFileSizeLimit(fresh, limit), -1);
    EXPECT_FALSE(capi::fileExists(fresh));
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"existing.ir", "old.ir"}));
  }
  // One byte more and the whole file fits.
  EXPECT_EQ(saveWithFileSizeLimit(fresh, 44112), 0);
  EXPECT_EQ(capi::readFile(fresh), expectedBytes());
}

// Targets that cannot be created (tests run as root, so permissions cannot
// stand in for them): nothing is written and the result is -1.
TEST_F(SaveasSafetyTest, ATargetThatCannotBeWrittenGivesMinusOne) {
  const std::string subdir = dir.file("sub");
  ASSERT_EQ(mkdir(subdir.c_str(), 0755), 0);
  const std::string targets[] = {
      dir.file("missing/target.ir"),  // no such directory
      oldPath + "/target.ir",         // a file where a directory should be
      subdir,                         // an existing directory
      dir.file(std::string(300, 'n')),  // a name longer than a directory entry
  };
  const std::vector<std::string> before = dir.names();
  for (const std::string& target : targets) {
    SCOPED_TRACE(target);
    EXPECT_EQ(save(target), -1);
    EXPECT_EQ(dir.names(), before);
  }
  EXPECT_TRUE(std::filesystem::is_empty(subdir));
}

TEST_F(SaveasSafetyTest, AReadOnlyDirectoryGivesMinusOne) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
  const std::string sub = dir.file("ro");
  ASSERT_EQ(mkdir(sub.c_str(), 0555), 0);
  EXPECT_EQ(save(sub + "/target.ir"), -1);
  EXPECT_TRUE(std::filesystem::is_empty(sub));
}

TEST_F(SaveasSafetyTest, TheCannotCreateTraceShowsNoDescriptor) {
  const std::string target = dir.file("missing/target.ir");
  capi::TraceCapture capture;
  EXPECT_EQ(saveas(handle, target.c_str(), jpeg.data(), 10, user.data(), 10), -1);
  const std::vector<std::string> lines = capture.lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2], capi::format("saveas filename:%s new fd:-1 \n", target.c_str()));
  EXPECT_EQ(lines[3].rfind("old fd:", 0), 0u);
}

TEST_F(SaveasSafetyTest, ANewFileGetsTheDefaultPermissionsAndAReplacedFileKeepsItsOwn) {
  const mode_t saved = umask(022);
  EXPECT_EQ(save(dir.file("a.ir")), 0);
  umask(077);
  EXPECT_EQ(save(dir.file("b.ir")), 0);
  umask(027);
  const std::string kept = dir.file("kept.ir");
  capi::writeFile(kept, {1, 2, 3});
  ASSERT_EQ(chmod(kept.c_str(), 0751), 0);
  EXPECT_EQ(save(kept), 0);
  umask(saved);

  EXPECT_EQ(modeOf(dir.file("a.ir")), 0644u);
  EXPECT_EQ(modeOf(dir.file("b.ir")), 0600u);
  EXPECT_EQ(modeOf(kept), 0751u);
  EXPECT_EQ(capi::readFile(kept), expectedBytes());
}

// A target that is a symbolic link stays one: the file it points to is
// replaced.
TEST_F(SaveasSafetyTest, ALinkedTargetKeepsTheLink) {
  const std::string real = dir.file("real.ir");
  const std::string link = dir.file("link.ir");
  capi::writeFile(real, {9, 9, 9});
  ASSERT_EQ(symlink("real.ir", link.c_str()), 0);
  EXPECT_EQ(save(link), 0);
  struct stat st;
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(capi::readFile(real), expectedBytes());
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"link.ir", "old.ir", "real.ir"}));
}

// A picture longer than the offsets of the layout can address is refused
// before a byte of it is read.
TEST_F(SaveasSafetyTest, ANewFileBeyondTheLayoutsOffsetsIsRefused) {
  const std::string target = dir.file("huge.ir");
  capi::TraceCapture quiet;
  EXPECT_EQ(saveas(handle, target.c_str(), jpeg.data(), INT32_MAX - 100, user.data(), 10), -1);
  EXPECT_EQ(saveas(handle, target.c_str(), jpeg.data(), 10, user.data(), INT32_MAX - 1000), -1);
  EXPECT_FALSE(capi::fileExists(target));
}

// Damaged open files. The handle is opened on a sound file, and the file is
// then rewritten in place: the handle reads what is there now.
struct DamageCase {
  const char* name;
  std::function<std::vector<uint8_t>()> bytes;
};

std::vector<uint8_t> withEntry(int i, int32_t type, int32_t pointer, int32_t length) {
  RadiometricFileBuilder f = capi::sampleFile();
  BlockEntry e;
  e.type = type;
  e.pointer = pointer;
  e.length = length;
  f.setEntry(i, e);
  return f.build();
}

int32_t sampleSize() { return static_cast<int32_t>(capi::sampleFile().build().size()); }

std::vector<uint8_t> withTrailer(int32_t trailer) {
  RadiometricFileBuilder f = capi::sampleFile();
  f.setTrailer(trailer);
  return f.build();
}

const DamageCase DAMAGES[] = {
    {"negative trailer", [] { return withTrailer(-1); }},
    {"trailer behind the file", [] { return withTrailer(sampleSize()); }},
    // Zeros in front of the trailer, and a trailer that puts the directory
    // over them and one byte into itself: every entry reads as empty.
    {"directory reaching into the trailer",
     [] {
       RadiometricFileBuilder f = capi::sampleFile();
       f.appendBytes(std::vector<uint8_t>(416, 0));
       f.setTrailer(static_cast<int32_t>(f.build().size()) - 4 - 416 + 1);
       return f.build();
     }},
    {"negative pointer", [] { return withEntry(3, BLOCK_EXTRA, -8, 4); }},
    {"negative length", [] { return withEntry(3, BLOCK_EXTRA, 100, -4); }},
    {"block reaching into the trailer", [] { return withEntry(3, BLOCK_EXTRA, sampleSize() - 10, 7); }},
    {"huge length", [] { return withEntry(3, BLOCK_EXTRA, 420, INT32_MAX); }},
    {"damaged old user data", [] { return withEntry(3, BLOCK_USERDATA, sampleSize(), 100); }},
    {"too short for a trailer", [] { return std::vector<uint8_t>{1, 2, 3}; }},
    {"no slot for the user data",
     [] {
       RadiometricFileBuilder f = capi::sampleFile();
       for (int i = 2; i <= 16; ++i) f.addBlock(i, BLOCK_EXTRA, {static_cast<uint8_t>(i)});
       return f.build();
     }},
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class SaveasRefusalTest : public SaveasSafetyTest, public testing::WithParamInterface<DamageCase> {};

TEST_P(SaveasRefusalTest, RefusesBeforeWritingAnything) {
  const std::string existing = dir.file("existing.ir");
  const std::vector<uint8_t> previous = capi::pictureBytes(60000, 4);
  capi::writeFile(existing, previous);
  capi::writeFile(oldPath, GetParam().bytes());  // the same file, rewritten in place
  const std::string fresh = dir.file("fresh.ir");

  std::vector<std::string> lines;
  {
    capi::TraceCapture capture;
    EXPECT_EQ(saveas(handle, existing.c_str(), jpeg.data(), 3000, user.data(), 500), -1);
    lines = capture.lines();
  }
  EXPECT_EQ(save(fresh), -1);
  EXPECT_EQ(capi::readFile(existing), previous);
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"existing.ir", "old.ir"}));
  // Refused after the arguments and the handle were checked, before any
  // file was opened.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "new jpeg size:0xbb8 userData size:0x1f4\n");
}

INSTANTIATE_TEST_SUITE_P(Damages, SaveasRefusalTest, testing::ValuesIn(DAMAGES),
                         [](const testing::TestParamInfo<DamageCase>& info) {
                           std::string name = info.param.name;
                           for (char& ch : name) {
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

// The edges of what is accepted: a block that ends right at the trailer, and
// a directory that ends right at it.
TEST_F(SaveasSafetyTest, BlocksEndingAtTheTrailerAreCopied) {
  RadiometricFileBuilder f = capi::sampleFile();
  f.addBlock(3, BLOCK_EXTRA, {0x11, 0x22, 0x33});  // the last bytes in front of the trailer
  capi::writeFile(oldPath, f.build());
  EXPECT_EQ(save(dir.file("edge.ir")), 0);
  ExpectedFile e(jpeg, capi::headerOf(f.build()));
  e.block(1, BLOCK_RADIOMETRIC, capi::sampleFrame());
  e.block(2, BLOCK_USERDATA, user);
  e.block(3, BLOCK_EXTRA, {0x11, 0x22, 0x33});
  EXPECT_EQ(capi::readFile(dir.file("edge.ir")), e.bytes());

  // Header and directory only, ending at the trailer: a file without blocks.
  RadiometricFileBuilder bare;
  capi::writeFile(oldPath, bare.build());
  EXPECT_EQ(save(dir.file("bare.ir")), 0);
  ExpectedFile b(jpeg, capi::headerOf(bare.build()));
  b.block(1, BLOCK_USERDATA, user);
  EXPECT_EQ(capi::readFile(dir.file("bare.ir")), b.bytes());
}

// A block too large for the memory that can be had gives 3, and the target
// stays as it was. The old file holds the block as a hole, so it takes no
// disk space; the child process gets too little address space for it.
TEST_F(SaveasSafetyTest, OutOfMemoryGivesThreeAndLeavesTheTarget) {
#if defined(IRTEMP_TEST_ASAN)
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#else
  constexpr int32_t BIG = 1 << 30;
  RadiometricFileBuilder f = capi::sampleFile();
  const int32_t pointer = static_cast<int32_t>(f.build().size());
  BlockEntry e;
  e.type = BLOCK_EXTRA;
  e.pointer = pointer;
  e.length = BIG;
  f.setEntry(3, e);
  std::vector<uint8_t> head = f.build();
  const std::vector<uint8_t> trailer(head.end() - 4, head.end());
  head.resize(head.size() - 4);
  capi::writeFile(oldPath, head);
  {
    FILE* out = std::fopen(oldPath.c_str(), "r+b");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(fseeko(out, static_cast<off_t>(pointer) + BIG, SEEK_SET), 0);
    ASSERT_EQ(std::fwrite(trailer.data(), 1, 4, out), 4u);
    ASSERT_EQ(std::fclose(out), 0);
  }
  const std::string existing = dir.file("existing.ir");
  const std::vector<uint8_t> previous = {5, 6, 7};
  capi::writeFile(existing, previous);

  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    struct rlimit rl = {rlim_t{512} << 20, rlim_t{512} << 20};
    setrlimit(RLIMIT_AS, &rl);
    const int32_t result = saveas(handle, existing.c_str(), jpeg.data(), 10, user.data(), 10);
    std::fflush(stdout);
    _exit(result & 0xFF);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_EQ(capi::readFile(existing), previous);
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"existing.ir", "old.ir"}));
#endif
}

}  // namespace
