// Who may save over what. saveas writes a target only where the caller may
// write it: a file the caller could not open for writing is refused and left
// as it is, whatever its directory allows. A writable file that cannot be
// replaced whole (its directory refuses a new file, or a replacement could
// not keep its owner and group) is rewritten in place and keeps its inode,
// owner, group and mode. The unprivileged cases run as "nobody" in a child
// process (the tests run as root, who may write anything).

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "capi_support.h"

namespace irtemp::test {
namespace {

struct PermissionCase {
  const char* name;
  bool unprivileged;  // saved as nobody (else as root)
  PermissionScene scene;
  int32_t result;  // what saveas returns
  bool inPlace;    // the target keeps its inode (rewritten, not replaced)
};

const PermissionCase CASES[] = {
    // Refused: the caller may not write the file, though it may write the
    // directory (a rename would have gone through).
    {"own read-only file", true, {NOBODY, 0755, true, NOBODY, NOGROUP, 0444}, -1, false},
    {"root's file in a world-writable directory", true, {ROOT, 0777, true, ROOT, ROOT, 0644}, -1, false},
    {"root's file in a sticky directory", true, {ROOT, 01777, true, ROOT, ROOT, 0644}, -1, false},
    {"new file in root's directory", true, {ROOT, 0755, false, 0, 0, 0}, -1, false},
    // Written in place: the file may be written but not replaced.
    {"root's writable file in root's directory", true, {ROOT, 0755, true, ROOT, ROOT, 0666}, 0, true},
    {"root's writable file in a world-writable directory", true, {ROOT, 0777, true, ROOT, ROOT, 0666}, 0, true},
    {"root's writable file in a sticky directory", true, {ROOT, 01777, true, ROOT, ROOT, 0666}, 0, true},
    {"own file of a group not the caller's", true, {NOBODY, 0755, true, NOBODY, ROOT, 0640}, 0, true},
    // Replaced whole.
    {"own private file", true, {NOBODY, 0700, true, NOBODY, NOGROUP, 0600}, 0, false},
    {"own set-group-id file", true, {NOBODY, 0755, true, NOBODY, NOGROUP, 02750}, 0, false},
    {"new file in own directory", true, {NOBODY, 0755, false, 0, 0, 0}, 0, false},
    {"another user's file saved by root", false, {NOBODY, 0755, true, NOBODY, NOGROUP, 0640}, 0, false},
    {"root's read-only file saved by root", false, {ROOT, 0755, true, ROOT, ROOT, 0444}, 0, false},
};

void PrintTo(const PermissionCase& c, std::ostream* os) { *os << c.name; }

// The marked sound file open in a scratch directory that the user nobody
// may enter (mode 0755), saved with a picture of 2000 bytes and user data of 300.
class SaveasPermissionTest : public SaveasFixture {
 protected:
  SaveasPermissionTest() : SaveasFixture(pictureBytes(2000, 3), pictureBytes(300, 4)) {}
  void SetUp() override {
    if (!canDropPrivileges()) GTEST_SKIP() << "needs root to make files of other users";
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    SaveasFixture::SetUp();
  }

  // saveas in a child as nobody, or here as root. The child hands the result
  // on as its exit status, shifted by one (-1 ... 3 as 0 ... 4).
  int32_t save(bool unprivileged, const std::string& target) {
    StdoutCapture quiet;
    if (!unprivileged) return saveTo(target);
    const int status = runUnprivileged([&] { return saveTo(target) + 1; });
    if (status < 0) ADD_FAILURE() << "the child could not run as nobody";
    return status - 1;
  }
};

class SaveasPermissionCaseTest : public SaveasPermissionTest, public testing::WithParamInterface<PermissionCase> {};

TEST_P(SaveasPermissionCaseTest, WritesOnlyWhatTheCallerMayWrite) {
  const PermissionCase& c = GetParam();
  const std::vector<uint8_t> previous = pictureBytes(70000, 9);
  std::string target;
  ASSERT_NO_FATAL_FAILURE(target = makePermissionScene(dir, c.scene, "target.ir", previous));
  const std::string sub = dir.file("sub");
  const FileState before = stateOf(target);

  EXPECT_EQ(save(c.unprivileged, target), c.result);

  const FileState after = stateOf(target);
  ASSERT_EQ(after.exists, c.scene.targetExists || c.result == 0);
  if (after.exists) {
    EXPECT_EQ(readFileBytes(target), c.result == 0 ? expectedBytes() : previous);
  }
  if (c.scene.targetExists) {
    // Owner, group and mode are the old file's, whichever way it was saved.
    EXPECT_EQ(after.owner, before.owner);
    EXPECT_EQ(after.group, before.group);
    EXPECT_EQ(after.type, before.type);
    EXPECT_EQ(after.mode, before.mode) << std::oct << after.mode << " for " << before.mode;
    if (c.result == 0) {
      EXPECT_EQ(after.inode == before.inode, c.inPlace);
    }
  } else if (after.exists) {
    EXPECT_EQ(after.owner, c.unprivileged ? NOBODY : ROOT);
    EXPECT_EQ(after.mode, 0644u);  // 0666 less the child's umask 022
  }
  // Nothing else is left in the directory: no temporary file.
  EXPECT_EQ(namesIn(sub), after.exists ? std::vector<std::string>{"target.ir"} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveasPermissionCaseTest, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<PermissionCase>& info) {
                           return testNameOf(info.param.name);
                         });

// Rewriting in place is not all-or-nothing: a write that fails part-way
// (here a file size limit below the new size) leaves the file cut short,
// and the save says so with -1.
TEST_F(SaveasPermissionTest, AnInPlaceWriteThatFailsReportsIt) {
  const std::string sub = dir.file("sub");
  ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
  const std::string target = sub + "/target.ir";
  writeFile(target, {1, 2, 3});
  ASSERT_EQ(chmod(target.c_str(), 0666), 0);
  const rlim_t limit = 20000;  // inside the radiometric block
  StdoutCapture quiet;
  const int result = runUnprivileged([&] { return saveasUnderLimit(handle, target, jpeg, user, limit) + 1; });
  quiet.text();
  EXPECT_EQ(result - 1, -1);
  const std::vector<uint8_t> now = readFileBytes(target);
  const std::vector<uint8_t> expected = expectedBytes();
  ASSERT_EQ(now.size(), limit);
  EXPECT_TRUE(std::equal(now.begin(), now.end(), expected.begin()));
  EXPECT_EQ(stateOf(target).owner, ROOT);
}

// A plain Save in a directory that the caller may not write: the handle's
// own file is rewritten in place. The whole copy is read from the file
// before the first byte goes back into it, so it comes out right; the
// handle measures as before. It now reads the rewritten file (the same
// frame, moved), so a second save copies that one: its user data are
// dropped and the new ones take the next empty slot.
TEST_F(SaveasPermissionTest, SavingOverTheOpenFileInPlace) {
  ASSERT_EQ(chmod(oldPath.c_str(), 0666), 0);
  const float before = getSpotTemp(handle, 21000);
  EXPECT_EQ(save(true, oldPath), 0);
  EXPECT_EQ(readFileBytes(oldPath), expectedBytes());
  EXPECT_TRUE(sameBits(getSpotTemp(handle, 21000), before));
  const std::string again = dir.file("again.ir");
  EXPECT_EQ(save(false, again), 0);
  EXPECT_EQ(readFileBytes(again), expectedBytes(markedFile().build(), 3));
}

}  // namespace
}  // namespace irtemp::test
