// FPGA_open on names that are no ordinary files: a pipe, devices, a
// directory. A radiometric file is read by seeking to its end and back, so
// only an ordinary file (or a link to one) can be one; everything else gives
// NULL at once, leaves no descriptor open, and never blocks the host (a pipe
// without a writer would make a plain open wait forever).

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>

#include "capi_support.h"
#include "malformed_files.h"

namespace irtemp::test {
namespace {

struct SpecialName {
  const char* name;
  // Makes the name in dir and returns it; empty when it cannot be made here.
  std::function<std::string(const ScratchDir& dir)> make;
};

void PrintTo(const SpecialName& s, std::ostream* os) { *os << s.name; }

const SpecialName SPECIAL_NAMES[] = {
    {"fifo_without_writer",
     [](const ScratchDir& dir) {
       const std::string path = dir.file("pipe");
       return mkfifo(path.c_str(), 0644) == 0 ? path : std::string();
     }},
    {"null_device", [](const ScratchDir&) { return std::string("/dev/null"); }},
    {"zero_device", [](const ScratchDir&) { return std::string("/dev/zero"); }},
    {"directory", [](const ScratchDir& dir) { return dir.path(); }},
    {"link_to_a_fifo",
     [](const ScratchDir& dir) {
       const std::string pipe = dir.file("pipe2");
       const std::string link = dir.file("link");
       return mkfifo(pipe.c_str(), 0644) == 0 && symlink("pipe2", link.c_str()) == 0 ? link : std::string();
     }},
};

class SpecialFileOpenTest : public testing::TestWithParam<SpecialName> {
 protected:
  ScratchDir dir;
};

// The open runs in a child process with an alarm: a library that blocks
// fails the test instead of hanging the suite.
TEST_P(SpecialFileOpenTest, GivesNullAtOnce) {
  const std::string path = GetParam().make(dir);
  if (path.empty()) GTEST_SKIP() << "cannot make it here";
  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    alarm(5);
    // The trace lines go nowhere; the child reports by its exit status.
    const int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    close(devnull);
    const int descriptors = openDescriptorCount();
    FileHandle* h = FPGA_open(path.c_str());
    const bool refused = h == nullptr;
    const bool noneLeft = openDescriptorCount() == descriptors;
    _exit(refused && noneLeft ? 0 : refused ? 2 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_FALSE(WIFSIGNALED(status)) << "FPGA_open did not return (signal " << WTERMSIG(status) << ")";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 1) << "FPGA_open gave a handle";
  EXPECT_NE(WEXITSTATUS(status), 2) << "FPGA_open left a descriptor open";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

INSTANTIATE_TEST_SUITE_P(Names, SpecialFileOpenTest, testing::ValuesIn(SPECIAL_NAMES),
                         [](const testing::TestParamInfo<SpecialName>& info) { return std::string(info.param.name); });

// A symbolic link to an ordinary file is that file.
TEST(SpecialFileOpen, ALinkToAFileOpensTheFile) {
  ScratchDir dir;
  ASSERT_TRUE(soundFile().writeTo(dir.file("sound.ir")));
  const std::string link = dir.file("link.ir");
  ASSERT_EQ(symlink("sound.ir", link.c_str()), 0);
  StdoutCapture quiet;
  FileHandle* h = FPGA_open(link.c_str());
  ASSERT_NE(h, nullptr);
  FileHandle* direct = FPGA_open(dir.file("sound.ir").c_str());
  ASSERT_NE(direct, nullptr);
  EXPECT_TRUE(sameBits(getSpotTemp(h, 21000), getSpotTemp(direct, 21000)));
  EXPECT_EQ(FPGA_close(h), 0);
  EXPECT_EQ(FPGA_close(direct), 0);
}

}  // namespace
}  // namespace irtemp::test
