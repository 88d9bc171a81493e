// saveas replaces its target only with a complete file: an existing target
// is replaced whole (no stale bytes), keeps its permissions, and stays as it
// was when the save fails; a damaged open file or a directory without room
// for the user data is refused before anything is written.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "capi_support.h"
#include "saveas_expected_file.h"

namespace irtemp::test {
namespace {

// The marked sound file open, saved with a picture of 3000 bytes and user
// data of 500.
using SaveasSafetyTest = SaveasFixture;

unsigned int modeOf(const std::string& path) {
  struct stat st;
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return static_cast<unsigned int>(st.st_mode) & 07777u;
}

TEST_F(SaveasSafetyTest, AnExistingLongerFileIsReplacedWhole) {
  const std::string target = dir.file("target.ir");
  writeFile(target, std::vector<uint8_t>(200000, 0xAB));
  EXPECT_EQ(save(target), 0);
  EXPECT_EQ(readFileBytes(target), expectedBytes());
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"old.ir", "target.ir"}));
}

// The handle keeps reading the file it opened: saving over its own name
// leaves a correct new file and a handle that measures as before and saves
// again from the old content.
TEST_F(SaveasSafetyTest, SavingOverTheOpenFileKeepsTheHandleWorking) {
  const float before = getSpotTemp(handle, 21000);
  const IRParaSetup para = getIRParaSetup(handle);
  EXPECT_EQ(save(oldPath), 0);
  EXPECT_EQ(readFileBytes(oldPath), expectedBytes());

  EXPECT_TRUE(sameBits(getSpotTemp(handle, 21000), before));
  EXPECT_TRUE(sameBits(getIRParaSetup(handle), para));
  const std::string copy = dir.file("copy.ir");
  EXPECT_EQ(save(copy), 0);
  EXPECT_EQ(readFileBytes(copy), expectedBytes());

  // Reopened after close, the new file measures as the old one did.
  quietClose(handle);
  handle = quietOpen(oldPath);
  ASSERT_NE(handle, nullptr);
  EXPECT_TRUE(sameBits(getSpotTemp(handle, 21000), before));
}

TEST_F(SaveasSafetyTest, AFullDiskLeavesTheTargetAsItWasAndNoTemporaryFile) {
  const std::string existing = dir.file("existing.ir");
  const std::vector<uint8_t> previous = pictureBytes(70000, 3);
  writeFile(existing, previous);
  const std::string fresh = dir.file("fresh.ir");

  // The limit falls inside the copied radiometric block, then inside the
  // picture, then at the trailer (the file is 3000 + 416 + 40192 + 500 + 4).
  for (rlim_t limit : {rlim_t{20000}, rlim_t{1000}, rlim_t{44108}}) {
    SCOPED_TRACE(limit);
    EXPECT_EQ(saveWithFileSizeLimit(existing, limit), -1);
    EXPECT_EQ(readFileBytes(existing), previous);
    EXPECT_EQ(saveWithFileSizeLimit(fresh, limit), -1);
    EXPECT_FALSE(fileExists(fresh));
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"existing.ir", "old.ir"}));
  }
  // One byte more and the whole file fits.
  EXPECT_EQ(saveWithFileSizeLimit(fresh, 44112), 0);
  EXPECT_EQ(readFileBytes(fresh), expectedBytes());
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

// As an unprivileged user (root writes into read-only directories).
TEST_F(SaveasSafetyTest, AReadOnlyDirectoryGivesMinusOne) {
  if (!canDropPrivileges()) GTEST_SKIP() << "needs root to run a child as nobody";
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  const std::string sub = dir.file("ro");
  ASSERT_EQ(mkdir(sub.c_str(), 0555), 0);
  ASSERT_EQ(chown(sub.c_str(), NOBODY, NOGROUP), 0);
  EXPECT_EQ(runUnprivileged([&] { return save(sub + "/target.ir") + 1; }), 0);  // -1
  EXPECT_TRUE(std::filesystem::is_empty(sub));
}

TEST_F(SaveasSafetyTest, TheCannotCreateTraceShowsNoDescriptor) {
  const std::string target = dir.file("missing/target.ir");
  StdoutCapture capture;
  EXPECT_EQ(saveas(handle, target.c_str(), jpeg.data(), 10, user.data(), 10), -1);
  const std::vector<std::string> lines = capture.lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2], format("saveas filename:%s new fd:-1 \n", target.c_str()));
  EXPECT_EQ(lines[3].rfind("old fd:", 0), 0u);
}

TEST_F(SaveasSafetyTest, ANewFileGetsTheDefaultPermissionsAndAReplacedFileKeepsItsOwn) {
  const mode_t saved = umask(022);
  EXPECT_EQ(save(dir.file("a.ir")), 0);
  umask(077);
  EXPECT_EQ(save(dir.file("b.ir")), 0);
  umask(027);
  const std::string kept = dir.file("kept.ir");
  writeFile(kept, {1, 2, 3});
  ASSERT_EQ(chmod(kept.c_str(), 0751), 0);
  EXPECT_EQ(save(kept), 0);
  umask(saved);

  EXPECT_EQ(modeOf(dir.file("a.ir")), 0644u);
  EXPECT_EQ(modeOf(dir.file("b.ir")), 0600u);
  EXPECT_EQ(modeOf(kept), 0751u);
  EXPECT_EQ(readFileBytes(kept), expectedBytes());
}

// A target that is a symbolic link stays one: the file it points to is
// replaced.
TEST_F(SaveasSafetyTest, ALinkedTargetKeepsTheLink) {
  const std::string real = dir.file("real.ir");
  const std::string link = dir.file("link.ir");
  writeFile(real, {9, 9, 9});
  ASSERT_EQ(symlink("real.ir", link.c_str()), 0);
  EXPECT_EQ(save(link), 0);
  struct stat st;
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(readFileBytes(real), expectedBytes());
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"link.ir", "old.ir", "real.ir"}));
}

// A picture longer than the offsets of the layout can address is refused
// before a byte of it is read.
TEST_F(SaveasSafetyTest, ANewFileBeyondTheLayoutsOffsetsIsRefused) {
  const std::string target = dir.file("huge.ir");
  StdoutCapture quiet;
  EXPECT_EQ(saveas(handle, target.c_str(), jpeg.data(), INT32_MAX - 100, user.data(), 10), -1);
  EXPECT_EQ(saveas(handle, target.c_str(), jpeg.data(), 10, user.data(), INT32_MAX - 1000), -1);
  EXPECT_FALSE(fileExists(target));
}

// Damaged open files. The handle is opened on a sound file, and the file is
// then rewritten in place: the handle reads what is there now.
struct DamageCase {
  const char* name;
  std::function<std::vector<uint8_t>()> bytes;
};

std::vector<uint8_t> withEntry(int i, int32_t type, int32_t pointer, int32_t length) {
  RadiometricFileBuilder f = markedFile();
  BlockEntry e;
  e.type = type;
  e.pointer = pointer;
  e.length = length;
  f.setEntry(i, e);
  return f.build();
}

int32_t sampleSize() { return static_cast<int32_t>(markedFile().build().size()); }

std::vector<uint8_t> withTrailer(int32_t trailer) {
  RadiometricFileBuilder f = markedFile();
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
       RadiometricFileBuilder f = markedFile();
       f.appendBytes(std::vector<uint8_t>(416, 0));
       f.setTrailer(static_cast<int32_t>(f.build().size()) - 4 - 416 + 1);
       return f.build();
     }},
    {"negative pointer", [] { return withEntry(3, BLOCK_EXTRA, -8, 4); }},
    {"negative length", [] { return withEntry(3, BLOCK_EXTRA, 100, -4); }},
    {"block reaching into the trailer", [] { return withEntry(3, BLOCK_EXTRA, sampleSize() - 10, 7); }},
    {"huge length", [] { return withEntry(3, BLOCK_EXTRA, 420, INT32_MAX); }},
    {"too short for a trailer",
     [] {
       return std::vector<uint8_t>{1, 2, 3};
     }},
    {"no slot for the user data",
     [] {
       RadiometricFileBuilder f = markedFile();
       for (int i = 2; i <= 16; ++i) f.addBlock(i, BLOCK_EXTRA, {static_cast<uint8_t>(i)});
       return f.build();
     }},
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class SaveasRefusalTest : public SaveasSafetyTest, public testing::WithParamInterface<DamageCase> {};

TEST_P(SaveasRefusalTest, RefusesBeforeWritingAnything) {
  const std::string existing = dir.file("existing.ir");
  const std::vector<uint8_t> previous = pictureBytes(60000, 4);
  writeFile(existing, previous);
  writeFile(oldPath, GetParam().bytes());  // the same file, rewritten in place
  const std::string fresh = dir.file("fresh.ir");

  std::vector<std::string> lines;
  {
    StdoutCapture capture;
    EXPECT_EQ(saveas(handle, existing.c_str(), jpeg.data(), 3000, user.data(), 500), -1);
    lines = capture.lines();
  }
  EXPECT_EQ(save(fresh), -1);
  EXPECT_EQ(readFileBytes(existing), previous);
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"existing.ir", "old.ir"}));
  // Refused after the arguments and the handle were checked, before any
  // file was opened.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "new jpeg size:0xbb8 userData size:0x1f4\n");
}

INSTANTIATE_TEST_SUITE_P(Damages, SaveasRefusalTest, testing::ValuesIn(DAMAGES),
                         [](const testing::TestParamInfo<DamageCase>& info) { return testNameOf(info.param.name); });

// The edge of what is accepted: a block that ends right at the trailer.
TEST_F(SaveasSafetyTest, BlocksEndingAtTheTrailerAreCopied) {
  RadiometricFileBuilder f = markedFile();
  f.addBlock(3, BLOCK_EXTRA, {0x11, 0x22, 0x33});  // the last bytes in front of the trailer
  writeFile(oldPath, f.build());
  EXPECT_EQ(save(dir.file("edge.ir")), 0);
  ExpectedFile e(jpeg, headerOf(f.build()));
  e.block(1, BLOCK_RADIOMETRIC, soundFrame());
  e.block(2, BLOCK_USERDATA, user);
  e.block(3, BLOCK_EXTRA, {0x11, 0x22, 0x33});
  EXPECT_EQ(readFileBytes(dir.file("edge.ir")), e.bytes());
}

// A block too large for the memory that can be had gives 3, and the target
// stays as it was. The old file holds the block as a hole, so it takes no
// disk space; the child process gets too little address space for it.
TEST_F(SaveasSafetyTest, OutOfMemoryGivesThreeAndLeavesTheTarget) {
#if defined(IRTEMP_TEST_ASAN) || defined(IRTEMP_TEST_TSAN)
  GTEST_SKIP() << "the sanitizer needs more address space than the limit leaves";
#else
  constexpr int32_t BIG = 1 << 30;
  RadiometricFileBuilder f = markedFile();
  const int32_t pointer = static_cast<int32_t>(f.build().size());
  BlockEntry e;
  e.type = BLOCK_EXTRA;
  e.pointer = pointer;
  e.length = BIG;
  f.setEntry(3, e);
  std::vector<uint8_t> head = f.build();
  const std::vector<uint8_t> trailer(head.end() - 4, head.end());
  head.resize(head.size() - 4);
  writeFile(oldPath, head);
  {
    FILE* out = std::fopen(oldPath.c_str(), "r+b");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(fseeko(out, static_cast<off_t>(pointer) + BIG, SEEK_SET), 0);
    ASSERT_EQ(std::fwrite(trailer.data(), 1, 4, out), 4u);
    ASSERT_EQ(std::fclose(out), 0);
  }
  const std::string existing = dir.file("existing.ir");
  const std::vector<uint8_t> previous = {5, 6, 7};
  writeFile(existing, previous);

  StdoutCapture capture;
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
  const std::vector<std::string> lines = capture.lines();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
  // None of the copy's lines: the trace ends with the old descriptor and the
  // reason.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2].rfind("old fd:", 0), 0u) << lines[lines.size() - 2];
  EXPECT_EQ(lines.back(), "not malloc memory:0\n");
  EXPECT_EQ(readFileBytes(existing), previous);
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"existing.ir", "old.ir"}));
#endif
}

// Old user data are never copied: an entry of them that does not lie inside
// the file does not stand in the way of the save that replaces them. Their
// slot stays empty and the new user data take the first empty one.
TEST_F(SaveasSafetyTest, DamagedOldUserDataAreReplaced) {
  const struct {
    int32_t pointer;
    int32_t length;
  } entries[] = {{sampleSize(), 100}, {-8, 4}, {420, INT32_MAX}, {100, -4}};
  const std::string target = dir.file("replaced.ir");
  for (const auto& entry : entries) {
    SCOPED_TRACE(std::to_string(entry.pointer) + " " + std::to_string(entry.length));
    const std::vector<uint8_t> damaged = withEntry(3, BLOCK_USERDATA, entry.pointer, entry.length);
    writeFile(oldPath, damaged);
    EXPECT_EQ(save(target), 0);
    EXPECT_EQ(readFileBytes(target), expectedBytes(damaged));
  }
}

// The handle measures with the frame it loaded when it was opened, and a save
// must carry that frame. An open file that was changed on disk so that it no
// longer holds the frame is refused before anything is written; the same
// frame moved elsewhere in a rewritten file is saved.
struct ChangeCase {
  const char* name;
  std::function<RadiometricFileBuilder()> file;
  bool saved;
};

RadiometricFileBuilder radiometricEntryRetyped() {
  RadiometricFileBuilder f = markedFile();
  BlockEntry e = f.entry(1);
  e.type = 9;
  f.setEntry(1, e);
  return f;
}

RadiometricFileBuilder withFrame(const irtemp::ParamBlockValues& values, std::vector<uint16_t> ad) {
  return standardRadiometricFile(values, ad, minimalJpeg());
}

RadiometricFileBuilder frameMoved() {
  RadiometricFileBuilder f;
  f.setJpeg(pictureBytes(777, 5));
  f.addBlock(1, BLOCK_EXTRA, {1, 2, 3, 4, 5});
  f.addBlock(2, BLOCK_RADIOMETRIC, soundFrame());
  return f;
}

const ChangeCase CHANGES[] = {
    {"radiometric entry of another type", radiometricEntryRetyped, false},
    {"no block at all", [] { return RadiometricFileBuilder(); }, false},
    {"one AD value changed",
     [] {
       std::vector<uint16_t> ad = rampFrame();
       ad[100] ^= 1;
       return withFrame(soundValues(), ad);
     },
     false},
    {"another emissivity",
     [] {
       irtemp::ParamBlockValues v = soundValues();
       v.emissivity = 80;
       return withFrame(v, rampFrame());
     },
     false},
    {"frame cut short",
     [] {
       RadiometricFileBuilder f = markedFile();
       BlockEntry e = f.entry(1);
       e.pointer += 30000;  // the frame would reach past the trailer
       f.setEntry(1, e);
       return f;
     },
     false},
    {"same frame elsewhere", frameMoved, true},
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class SaveasChangedFileTest : public SaveasSafetyTest, public testing::WithParamInterface<ChangeCase> {};

TEST_P(SaveasChangedFileTest, IsSavedOnlyWithTheFrameItWasOpenedWith) {
  const RadiometricFileBuilder changed = GetParam().file();
  writeFile(oldPath, changed.build());  // the open file, rewritten in place
  const std::string existing = dir.file("existing.ir");
  const std::vector<uint8_t> previous = pictureBytes(5000, 6);
  writeFile(existing, previous);

  std::vector<std::string> lines;
  int32_t result;
  {
    StdoutCapture capture;
    result = saveTo(existing);
    lines = capture.lines();
  }
  if (!GetParam().saved) {
    EXPECT_EQ(result, -1);
    EXPECT_EQ(readFileBytes(existing), previous);
    ASSERT_EQ(lines.size(), 2u);  // refused before the target was opened
    EXPECT_EQ(lines[1], "new jpeg size:0xbb8 userData size:0x1f4\n");
  } else {
    EXPECT_EQ(result, 0);
    ExpectedFile e(jpeg, headerOf(changed.build()));
    e.block(1, BLOCK_EXTRA, {1, 2, 3, 4, 5});
    e.block(2, BLOCK_RADIOMETRIC, soundFrame());
    e.block(3, BLOCK_USERDATA, user);
    EXPECT_EQ(readFileBytes(existing), e.bytes());
  }
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"existing.ir", "old.ir"}));
}

INSTANTIATE_TEST_SUITE_P(Changes, SaveasChangedFileTest, testing::ValuesIn(CHANGES),
                         [](const testing::TestParamInfo<ChangeCase>& info) { return testNameOf(info.param.name); });

// A save that fails after its target was opened prints none of the lines of
// the copy: the trace down to "final file size" belongs to a save whose file
// is in place. It ends with the old descriptor.
TEST_F(SaveasSafetyTest, AFailedSavePrintsNoLineOfTheCopy) {
  const std::string target = dir.file("target.ir");
  std::vector<std::string> done;
  {
    StdoutCapture capture;
    ASSERT_EQ(saveWithFileSizeLimit(target, 1u << 20), 0);
    done = capture.lines();
  }
  ASSERT_EQ(std::remove(target.c_str()), 0);
  ASSERT_EQ(done.size(), 4u + 2u + 2u * 16u + 1u);
  ASSERT_EQ(done.back(), format("final file size:0x%x", static_cast<unsigned int>(expectedBytes().size())));

  // Inside the radiometric block, and at the trailer: the last write.
  for (rlim_t limit : {rlim_t{20000}, static_cast<rlim_t>(expectedBytes().size() - 1)}) {
    SCOPED_TRACE(limit);
    std::vector<std::string> lines;
    {
      StdoutCapture capture;
      EXPECT_EQ(saveWithFileSizeLimit(target, limit), -1);
      lines = capture.lines();
    }
    EXPECT_EQ(lines, std::vector<std::string>(done.begin(), done.begin() + 4));
    EXPECT_FALSE(fileExists(target));
  }
}

// A target that is a symbolic link to nothing: the file it points to is
// created, and the link stays. Links are followed as the system follows
// them (relative ones from the link's own directory, chains to their end);
// one into a missing directory, or a loop, gives -1 and creates nothing.
TEST_F(SaveasSafetyTest, ADanglingLinkGetsTheFileItPointsTo) {
  ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0755), 0);
  const struct {
    const char* link;
    std::vector<std::pair<std::string, std::string>> links;  // name -> what it points to
    const char* made;  // the file that the save creates, or nullptr
  } cases[] = {
      {"a.ir", {{"a.ir", "made.ir"}}, "made.ir"},
      {"sub/b.ir", {{"sub/b.ir", "../made.ir"}}, "made.ir"},
      {"c.ir", {{"c.ir", "sub/hop.ir"}, {"sub/hop.ir", "made.ir"}}, "sub/made.ir"},
      {"d.ir", {{"d.ir", "@made.ir"}}, "made.ir"},  // @: absolute, in the scratch directory
      {"e.ir", {{"e.ir", "missing/made.ir"}}, nullptr},
      {"f.ir", {{"f.ir", "g.ir"}, {"g.ir", "f.ir"}}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    for (const auto& link : c.links) {
      const std::string to = link.second[0] == '@' ? dir.file(link.second.substr(1)) : link.second;
      ASSERT_EQ(symlink(to.c_str(), dir.file(link.first).c_str()), 0);
    }
    const std::vector<std::string> before = dir.names();
    EXPECT_EQ(save(dir.file(c.link)), c.made != nullptr ? 0 : -1);
    for (const auto& link : c.links) {
      struct stat st;
      ASSERT_EQ(lstat(dir.file(link.first).c_str(), &st), 0);
      EXPECT_TRUE(S_ISLNK(st.st_mode)) << link.first;
    }
    if (c.made != nullptr) {
      EXPECT_EQ(readFileBytes(dir.file(c.made)), expectedBytes());
      ASSERT_EQ(std::remove(dir.file(c.made).c_str()), 0);
    }
    EXPECT_EQ(dir.names(), before);
    for (const auto& link : c.links) ASSERT_EQ(std::remove(dir.file(link.first).c_str()), 0);
  }
}

// The mode creation mask is the process's, shared by every thread: a save
// must never set it, not even for a moment (a file that another thread
// created meanwhile would get the wrong permissions). The test program puts
// its own umask() in front of the C library's and counts the calls.
std::atomic<int> umaskCalls{0};
std::atomic<bool> countUmaskCalls{false};

TEST_F(SaveasSafetyTest, SavingNeverSetsTheUmask) {
  const std::string existing = dir.file("existing.ir");
  writeFile(existing, {1, 2, 3});
  countUmaskCalls = true;
  const int32_t fresh = save(dir.file("fresh.ir"));
  const int32_t replaced = save(existing);
  countUmaskCalls = false;
  EXPECT_EQ(fresh, 0);
  EXPECT_EQ(replaced, 0);
  EXPECT_EQ(umaskCalls.load(), 0);
}

// A host that has closed its standard streams: the files the library opens
// never take descriptor 0, 1 or 2 (where the host's output, or the trace
// lines, would go into them) and are closed on exec. Run in a child that
// closes all three and prints without a buffer, so that a trace line would
// at once land in whatever file holds descriptor 1.
TEST_F(SaveasSafetyTest, AHostWithoutStandardStreamsGetsNoFileOnThem) {
  const std::string other = dir.file("other.ir");
  ASSERT_TRUE(markedFile().writeTo(other));
  const std::string target = dir.file("copy.ir");
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    close(report[0]);
    close(0);
    close(1);
    close(2);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::string failures;
    auto checkStreamsClosed = [&](const char* when) {
      for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1) failures += format("%s: descriptor %d is taken\n", when, fd);
      }
    };
    const std::set<std::string> held = openDescriptors();
    FileHandle* h = FPGA_open(other.c_str());
    if (h == nullptr) failures += "FPGA_open failed\n";
    checkStreamsClosed("after FPGA_open");
    for (const std::string& fd : openDescriptors()) {
      if (held.count(fd) == 0 && (fcntl(std::stoi(fd), F_GETFD) & FD_CLOEXEC) == 0) {
        failures += "descriptor " + fd + " is not closed on exec\n";
      }
    }
    const int32_t result = saveas(h, target.c_str(), jpeg.data(), static_cast<int32_t>(jpeg.size()), user.data(),
                                  static_cast<int32_t>(user.size()));
    if (result != 0) failures += format("saveas gave %d\n", result);
    checkStreamsClosed("after saveas");
    if (FPGA_close(h) != 0) failures += "FPGA_close failed\n";
    if (write(report[1], failures.data(), failures.size()) != static_cast<ssize_t>(failures.size())) _exit(2);
    _exit(0);
  }
  close(report[1]);
  std::string failures;
  char buffer[256];
  ssize_t got;
  while ((got = read(report[0], buffer, sizeof buffer)) > 0) failures.append(buffer, static_cast<size_t>(got));
  close(report[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(failures, "");
  EXPECT_EQ(readFileBytes(target), expectedBytes());
}

}  // namespace
}  // namespace irtemp::test

// The umask() that the library finds first, ahead of the C library's: the
// system call itself, counted while a test asks for it.
extern "C" mode_t umask(mode_t mask) {
  if (irtemp::test::countUmaskCalls) ++irtemp::test::umaskCalls;
  return static_cast<mode_t>(syscall(SYS_umask, mask));
}
