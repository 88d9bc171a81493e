// The tool's outputs go through the library's replacer: a file the caller
// may not write is refused, even in a directory that would let a rename
// replace it, and an output that is a symbolic link stays one.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "cli_fixture.h"

namespace irtemp::test {
namespace {

namespace fs = std::filesystem;

using CliOutputs = CliTest;

// A scratch directory that another user may enter and write in too.
class SharedDir : public ScratchDir {
 public:
  SharedDir() { fs::permissions(path(), fs::perms::all); }
  size_t entries() const { return names().size(); }
};

// The tool run as the unprivileged user 65534.
ToolRun runUnprivileged(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", IRTEMP_CLI_PATH};
  argv.insert(argv.end(), args.begin(), args.end());
  return runProgram(argv);
}

TEST_F(CliOutputs, AFileTheCallerMayNotWriteIsRefusedInAWritableDirectory) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the tool as another user";
  SharedDir shared;
  const std::string input = shared.file("scene.jpg");
  writeBytes(input, readBytes(scene()));
  fs::permissions(input, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                             fs::perms::others_read);
  struct Case {
    const char* name;
    fs::perms mode;
  };
  for (const Case& c : {Case{"read-only.csv", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read},
                        Case{"root-only.csv", fs::perms::owner_read | fs::perms::owner_write |
                                                  fs::perms::group_read | fs::perms::others_read}}) {
    const std::string target = shared.file(c.name);
    writeBytes(target, {'o', 'l', 'd'});
    fs::permissions(target, c.mode);
    const size_t before = shared.entries();
    const ToolRun run = runUnprivileged({"export", input, "-o", target, "--force"});
    EXPECT_EQ(run.exitCode, 1) << c.name << ": " << run.err;
    EXPECT_NE(run.err.find("cannot write " + target), std::string::npos) << run.err;
    EXPECT_EQ(readBytes(target), (std::vector<uint8_t>{'o', 'l', 'd'})) << c.name;
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u) << c.name << " changed hands";
    EXPECT_EQ(shared.entries(), before) << c.name << ": a temporary file stayed";
  }
  // A file the caller owns is replaced as before.
  const ToolRun own = runUnprivileged({"export", input, "-o", shared.file("own.csv")});
  EXPECT_EQ(own.exitCode, 0) << own.err;
}

TEST_F(CliOutputs, AnOutputThatIsALinkStaysALinkToTheNewContent) {
  const std::string file = path("linked-output.csv");
  const std::string link = path("link-to-output.csv");
  writeBytes(file, {'o', 'l', 'd'});
  fs::remove(link);
  fs::create_symlink(file, link);
  const ToolRun run = runTool({"export", scene(), "-o", link, "--force"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fs::read_symlink(link), fs::path(file));
  EXPECT_NE(readBytes(file), (std::vector<uint8_t>{'o', 'l', 'd'}));
  const ToolRun direct = runTool({"export", scene(), "-o", path("direct-output.csv")});
  ASSERT_EQ(direct.exitCode, 0);
  EXPECT_EQ(readBytes(file), readBytes(path("direct-output.csv")));
}

}  // namespace
}  // namespace irtemp::test
