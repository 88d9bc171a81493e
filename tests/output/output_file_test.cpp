// writeFileAtomically replaces a file whole or not at all, and only one that
// the caller may write and replace keeping its owner, group and mode; it
// never falls back to writing in place. The descriptors that the platform
// layer opens stay off 0, 1 and 2 and are closed on exec. Unprivileged cases
// run as "nobody" in a child process (the tests run as root).

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <irtemp/output_file.hpp>

#include "capi_support.h"
#include "platform/platform_file.h"
#include "platform/replacement_file.h"

namespace irtemp::test {
namespace {

struct OutputCase {
  const char* name;
  PermissionScene scene;
  bool written;
  int systemError;  // of the error when not written (0: none given)
};

const OutputCase CASES[] = {
    {"own read-only file", {NOBODY, 0755, true, NOBODY, NOGROUP, 0444}, false, EACCES},
    {"root's file in a world-writable directory", {ROOT, 0777, true, ROOT, ROOT, 0644}, false, EACCES},
    {"new file in root's directory", {ROOT, 0755, false, 0, 0, 0}, false, EACCES},
    // May be written, but not replaced whole: refused, never written in place.
    {"root's writable file in root's directory", {ROOT, 0755, true, ROOT, ROOT, 0666}, false, 0},
    {"root's writable file in a world-writable directory", {ROOT, 0777, true, ROOT, ROOT, 0666}, false, 0},
    {"own file of a group not the caller's", {NOBODY, 0755, true, NOBODY, ROOT, 0660}, false, 0},
    {"own private file", {NOBODY, 0700, true, NOBODY, NOGROUP, 0600}, true, 0},
    {"new file in own directory", {NOBODY, 0755, false, 0, 0, 0}, true, 0},
};

void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.name; }

class OutputFileTest : public testing::TestWithParam<OutputCase> {};

TEST_P(OutputFileTest, ReplacesOnlyWhatTheCallerMayReplace) {
  if (!canDropPrivileges()) GTEST_SKIP() << "needs root to make files of other users";
  const OutputCase& c = GetParam();
  ScratchDir dir;
  const std::vector<uint8_t> previous = {'o', 'l', 'd'};
  const std::string content = "new content\n";
  std::string target;
  ASSERT_NO_FATAL_FAILURE(target = makePermissionScene(dir, c.scene, "out.csv", previous));
  const std::string sub = dir.file("sub");
  const FileState before = stateOf(target);
  ASSERT_EQ(before.exists, c.scene.targetExists);

  // The child reports the error's system error number + 1, or 0 for none.
  const int status = runUnprivileged([&] {
    const irtemp::Error e = irtemp::writeFileAtomically(target, content.data(), content.size());
    if (!e) return 0;
    if (e.kind != irtemp::ErrorKind::CannotWrite || e.message.find(target) == std::string::npos) return 200;
    return 1 + e.systemError;
  });
  ASSERT_GE(status, 0);
  EXPECT_EQ(status, c.written ? 0 : 1 + c.systemError);

  const FileState after = stateOf(target);
  ASSERT_EQ(after.exists, c.scene.targetExists || c.written);
  if (after.exists) {
    const std::vector<uint8_t> now = readFileBytes(target);
    EXPECT_EQ(now, c.written ? std::vector<uint8_t>(content.begin(), content.end()) : previous);
  }
  if (c.scene.targetExists) {
    EXPECT_EQ(after.owner, before.owner);
    EXPECT_EQ(after.group, before.group);
    EXPECT_EQ(after.type, before.type);
    EXPECT_EQ(after.mode, before.mode);
    EXPECT_EQ(after.inode != before.inode, c.written);  // replaced, never rewritten in place
  } else if (after.exists) {
    EXPECT_EQ(after.owner, NOBODY);
    EXPECT_EQ(after.mode, 0644u);  // 0666 less the child's umask 022
  }
  ASSERT_EQ(chmod(sub.c_str(), 0755), 0);
  EXPECT_EQ(namesIn(sub).size(), after.exists ? 1u : 0u) << "a temporary file was left behind";
}

INSTANTIATE_TEST_SUITE_P(Cases, OutputFileTest, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<OutputCase>& info) { return testNameOf(info.param.name); });

// A symbolic link to nothing: the file it points to is written, the link stays.
TEST(OutputFileLinkTest, ADanglingLinkGetsTheFileItPointsTo) {
  ScratchDir dir;
  const std::string link = dir.file("out.png");
  ASSERT_EQ(symlink("real.png", link.c_str()), 0);
  const std::string content = "picture";
  EXPECT_FALSE(irtemp::writeFileAtomically(link, content.data(), content.size()));
  const std::vector<uint8_t> real = readFileBytes(dir.file("real.png"));
  EXPECT_EQ(std::string(real.begin(), real.end()), content);
  struct stat st;
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"out.png", "real.png"}));
}

// A target that is no ordinary file is refused and left as it is; a
// directory, also one named through a link, says so by EISDIR, a pipe by no
// system error at all.
TEST(OutputFileRefusalTest, ADirectoryOrAPipeIsRefused) {
  ScratchDir dir;
  const std::string directory = dir.file("folder");
  ASSERT_EQ(mkdir(directory.c_str(), 0755), 0);
  const std::string link = dir.file("to-folder");
  ASSERT_EQ(symlink("folder", link.c_str()), 0);
  const std::string fifo = dir.file("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string content = "refused";
  struct Case {
    std::string target;
    int systemError;
  };
  for (const Case& c : {Case{directory, EISDIR}, Case{link, EISDIR}, Case{fifo, 0}}) {
    const irtemp::Error e = irtemp::writeFileAtomically(c.target, content.data(), content.size());
    EXPECT_EQ(e.kind, irtemp::ErrorKind::CannotWrite) << c.target;
    EXPECT_EQ(e.systemError, c.systemError) << c.target;
    EXPECT_NE(e.message.find(c.target), std::string::npos) << e.message;
    if (c.systemError == 0) {
      EXPECT_NE(e.message.find("no ordinary file"), std::string::npos) << e.message;
    }
  }
  EXPECT_TRUE(namesIn(directory).empty());
  struct stat st;
  ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"folder", "pipe", "to-folder"}));
}

// Every way the platform layer opens a file, in a process whose standard
// streams are closed: the descriptor is above 2 and closed on exec, and 0, 1
// and 2 stay free. Run in a child; it reports the first failure as its exit
// status.
TEST(PlatformDescriptorTest, NoOpenTakesAStandardStream) {
  ScratchDir dir;
  const std::string existing = dir.file("existing.bin");
  writeFile(existing, {1, 2, 3, 4});
  const std::string replaced = dir.file("replaced.bin");
  const std::string templ = dir.file("tmp-XXXXXX");

  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    close(0);
    close(1);
    close(2);
    auto sound = [](int fd) {
      if (fd < 3 || (fcntl(fd, F_GETFD) & FD_CLOEXEC) == 0) return false;
      for (int low = 0; low <= 2; ++low) {
        if (fcntl(low, F_GETFD) != -1) return false;
      }
      return true;
    };
    const int reading = irtemp::openForReading(existing.c_str());
    if (!sound(reading)) _exit(10);
    const int writing = irtemp::openExistingForWriting(existing.c_str());
    if (!sound(writing)) _exit(11);
    std::vector<char> name(templ.begin(), templ.end());
    name.push_back('\0');
    const int created = irtemp::createExclusiveFile(name.data(), 0666);
    if (!sound(created)) _exit(12);
    irtemp::ReplacementFile replacement;
    if (replacement.create(replaced.c_str()) != irtemp::ReplacementFile::Opened::Created) _exit(13);
    if (!sound(replacement.fd())) _exit(14);
    if (!replacement.commit()) _exit(15);
    // The whole-file reader closes its descriptor again: what it read shows
    // that it worked with 0, 1 and 2 closed, and they are still free.
    std::vector<uint8_t> bytes;
    int error = 0;
    if (irtemp::readOrdinaryFile(existing.c_str(), 100, bytes, error) != irtemp::WholeFileRead::Done) _exit(16);
    if (bytes != std::vector<uint8_t>{1, 2, 3, 4} || fcntl(0, F_GETFD) != -1) _exit(17);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "see the exit codes in the test";
}

}  // namespace
}  // namespace irtemp::test
