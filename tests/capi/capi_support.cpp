/*
 * Builds marked files, opens and saves them through the C exports, and works out the trace lines
 * and file bytes to expect. The loader's part of the expected trace comes from running the
 * library's own loader on the same parameter block. Saves under a size limit and bodies without
 * root run in forked children, because both changes would otherwise outlast the test; their
 * results come back through the exit status, which is one byte wide. SaveasFixture ties the pieces
 * together: SetUp opens a marked file, the save methods use its handle, and TearDown closes it.
 */
#include "capi_support.h"

#include "platform/trace.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "radiometric_file/param_block.h"
#include "saveas_expected_file.h"

namespace irtemp::test {

// A failed ASSERT returns only from this function, so the caller carries on unless it checks for a
// fatal failure itself.
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  ASSERT_TRUE(writeFileBytes(path, bytes)) << path;
}

// Formats twice, first to measure and then to write. The first pass uses up its argument list,
// which is why it works on a copy.
std::string format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  va_list copy;
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  // A formatting error gives a negative length, which becomes an empty string. The write below is
  // given one byte more than size() for the terminator.
  std::string result(static_cast<size_t>(length > 0 ? length : 0), '\0');
  std::vsnprintf(result.data(), result.size() + 1, fmt, args);
  va_end(args);
  return result;
}

std::string hexAddress(const void* p) { return format("%" PRIxPTR, reinterpret_cast<uintptr_t>(p)); }

RadiometricFileBuilder markedFile(const ParamBlockValues& values, std::vector<uint8_t> jpeg) {
  RadiometricFileBuilder file = soundFile(values, std::move(jpeg));
  // Marks every seventh byte with its position plus one: byte 0 holds 1, byte 7 holds 8, byte 14
  // holds 15. The file type is set after the loop so that no mark can replace it.
  for (size_t k = 0; k < FILE_HEADER_SIZE; k += 7) file.setHeaderByte(k, static_cast<uint8_t>(k + 1));
  file.setFileType(0x1234);
  return file;
}

FileHandle* quietOpen(const std::string& path) {
  StdoutCapture quiet;
  return FPGA_open(path.c_str());
}

int32_t quietClose(FileHandle* handle) {
  StdoutCapture quiet;
  return FPGA_close(handle);
}

std::vector<uint8_t> pictureBytes(size_t length, uint8_t seed) {
  std::vector<uint8_t> bytes(length);
  // The step 31 is odd, so 256 neighbouring bytes are all different, and i >> 8 shifts each
  // further run by one. With seed 1, byte 0 is 1, byte 1 is 32 and byte 256 is 2, so a block moved
  // by 256 bytes shows.
  for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 31 + (i >> 8));
  return bytes;
}

ReferenceCalculator::ReferenceCalculator(const ParamBlockValues& values) {
  // Prints where the exports print, so that its lines can stand beside theirs.
  handler.setTraceOutput(standardOutputTrace());
  const std::vector<uint8_t> block = encodeParamBlock(values);
  // The loader is passed only the block's size, so the bytes must already be in the handler.
  // Capture starts after this and its text is read before the constructor ends.
  std::memcpy(handler.paramBlock(), block.data(), block.size());
  StdoutCapture capture;
  loadParamBlock(&handler, static_cast<int32_t>(block.size()));
  loadTrace = capture.text();
}

std::vector<std::string> expectedOpenTrace(const std::string& path, int fd, const RadiometricFileBuilder& file,
                                           const ParamBlockValues& values, const FileHandle* handle) {
  std::vector<std::string> lines;
  lines.push_back(format("fpga_open:%s \n", path.c_str()));
  lines.push_back(format("open filename:%s fd:%d\n", path.c_str(), fd));
  int32_t offset = 0;
  for (int i = 1; i <= BLOCK_DIRECTORY_ENTRIES; ++i) {
    const BlockEntry e = file.entry(i);
    lines.push_back(format("index:%d ret:16 type:%d pointer:%d[%x] length:%d[%x] \n", i, e.type, e.pointer,
                           static_cast<unsigned>(e.pointer), e.length, static_cast<unsigned>(e.length)));
    // The last radiometric entry with a length wins, and the offset stays 0 when there is none.
    if (e.type == BLOCK_RADIOMETRIC && e.length != 0) offset = e.pointer;
  }
  lines.push_back(format("offset:%d sizeof:16\n", offset));
  for (const std::string& line : splitLines(ReferenceCalculator(values).loadTrace)) lines.push_back(line);
  lines.push_back(format("return ppp:%s\n", hexAddress(handle).c_str()));
  return lines;
}

int32_t saveasUnderLimit(FileHandle* handle, const std::string& target, const std::vector<uint8_t>& jpeg,
                         const std::vector<uint8_t>& user, uint64_t limit) {
  std::signal(SIGXFSZ, SIG_IGN);
  // Lowering the hard limit along with the soft one keeps a process without privileges from
  // raising it again.
  const struct rlimit rl = {static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
  if (setrlimit(RLIMIT_FSIZE, &rl) != 0) return 100;
  return saveas(handle, target.c_str(), jpeg.data(), static_cast<int32_t>(jpeg.size()), user.data(),
                static_cast<int32_t>(user.size()));
}

int32_t saveWithFileSizeLimit(FileHandle* handle, const std::string& target, const std::vector<uint8_t>& jpeg,
                              const std::vector<uint8_t>& user, uint64_t limit) {
  // Text still buffered at the fork would be copied into the child and printed twice. The child
  // flushes its own output because _exit skips that, along with the exit handlers inherited from
  // the test program.
  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    const int32_t result = saveasUnderLimit(handle, target, jpeg, user, limit);
    std::fflush(stdout);
    _exit(result & 0xFF);
  }
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  // Restores the sign lost in the exit status: -1 leaves the child as 255 and becomes -1 again,
  // while 100 stays 100. Only results from -128 to 127 survive the trip.
  return static_cast<int8_t>(WEXITSTATUS(status));
}

SaveasFixture::SaveasFixture(std::vector<uint8_t> jpeg, std::vector<uint8_t> user)
    : jpeg(std::move(jpeg)), user(std::move(user)) {}

void SaveasFixture::SetUp() { openOld(markedFile()); }

void SaveasFixture::TearDown() {
  // The handle is null when the open in SetUp failed, and there is then nothing to close.
  if (handle != nullptr) quietClose(handle);
}

void SaveasFixture::openOld(const RadiometricFileBuilder& file) {
  oldPath = dir.file("old.ir");
  ASSERT_TRUE(file.writeTo(oldPath));
  handle = quietOpen(oldPath);
  ASSERT_NE(handle, nullptr);
}

int32_t SaveasFixture::saveTo(const std::string& target, FileHandle* h) const {
  // A null h selects the fixture's own handle, so a save on a NULL handle has to call saveas
  // directly.
  return saveas(h != nullptr ? h : handle, target.c_str(), jpeg.data(), static_cast<int32_t>(jpeg.size()),
                user.data(), static_cast<int32_t>(user.size()));
}

int32_t SaveasFixture::save(const std::string& target, FileHandle* h) const {
  StdoutCapture quiet;
  return saveTo(target, h);
}

int32_t SaveasFixture::saveWithFileSizeLimit(const std::string& target, uint64_t limit) const {
  // The qualified name is needed because this member hides the free function of the same name.
  return irtemp::test::saveWithFileSizeLimit(handle, target, jpeg, user, limit);
}

std::vector<uint8_t> SaveasFixture::expectedBytes(const std::vector<uint8_t>& old, int userSlot) const {
  ExpectedFile e(jpeg, headerOf(old));
  e.block(1, BLOCK_RADIOMETRIC, soundFrame());
  e.block(userSlot, BLOCK_USERDATA, user);
  return e.bytes();
}

bool canDropPrivileges() { return geteuid() == 0; }

int runUnprivileged(const std::function<int()>& body) {
  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    umask(022);
    // The user is changed last, since a process that is no longer root may not change its groups.
    // Status 255 reports a failed drop, which the parent turns into -1.
    if (setgroups(0, nullptr) != 0 || setgid(NOGROUP) != 0 || setuid(NOBODY) != 0 || geteuid() == 0) _exit(255);
    const int result = body();
    std::fflush(stdout);
    _exit(result & 0xFF);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 255) return -1;
  return WEXITSTATUS(status);
}

std::string makePermissionScene(const ScratchDir& dir, const PermissionScene& scene, const std::string& name,
                                const std::vector<uint8_t>& previous) {
  const std::string sub = dir.file("sub");
  const std::string target = sub + "/" + name;
  // ASSERT needs a function returning void, so the steps sit in a lambda; after a failure the path
  // is still returned.
  [&] {
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
    if (scene.targetExists) {
      writeFile(target, previous);
      ASSERT_EQ(chown(target.c_str(), scene.targetOwner, scene.targetGroup), 0);
      // The mode follows the owner because chown can clear the set-user-ID and set-group-ID bits.
      // Unlike the mode given to mkdir, chmod's is not cut by the creation mask.
      ASSERT_EQ(chmod(target.c_str(), scene.targetMode), 0);
    }
    ASSERT_EQ(chown(sub.c_str(), scene.dirOwner, scene.dirOwner == ROOT ? ROOT : NOGROUP), 0);
    ASSERT_EQ(chmod(sub.c_str(), scene.dirMode), 0);
  }();
  return target;
}

FileState stateOf(const std::string& path) {
  FileState s;
  struct stat st;
  // lstat describes a symbolic link itself, not what it points to. Any error, not just a missing
  // file, leaves exists false.
  if (lstat(path.c_str(), &st) != 0) return s;
  s.exists = true;
  s.inode = st.st_ino;
  s.owner = st.st_uid;
  s.group = st.st_gid;
  s.type = st.st_mode & S_IFMT;
  s.mode = st.st_mode & 07777;
  return s;
}

}  // namespace irtemp::test
