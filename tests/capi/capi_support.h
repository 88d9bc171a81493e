#pragma once

// Helpers of the tests that drive the library through its public header
// (the C-ABI, hostile, thread and output suites): the sound file with a
// marked header, the trace lines FPGA_open prints, saves under a file size
// limit, the fixture of the saveas suites, children without root and the
// directories they are let into, and a calculator of the library's own code
// as the reference that an export must agree with bit for bit. Scratch
// directories, captured output, descriptors, the sound file and floats
// compared bit for bit come from the support library, included here.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

#include <irtemp.h>

#include <gtest/gtest.h>

#include "support/capture.h"
#include "support/descriptors.h"
#include "support/file_builder.h"
#include "support/numbers.h"
#include "support/scratch_dir.h"
#include "support/sound_file.h"
#include "support/test_names.h"
#include "temphandler/temp_handler.h"

// Set when the tests run under AddressSanitizer (GCC and clang alike).
#if defined(__SANITIZE_ADDRESS__)
#define IRTEMP_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define IRTEMP_TEST_ASAN 1
#endif
#endif

// Set when the tests run under ThreadSanitizer.
#if defined(__SANITIZE_THREAD__)
#define IRTEMP_TEST_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define IRTEMP_TEST_TSAN 1
#endif
#endif

namespace irtemp::test {

// Writes bytes to path; fails the test if that fails.
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes);

// printf into a std::string.
std::string format(const char* fmt, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// The address as the library prints it: lowercase hex without prefix.
std::string hexAddress(const void* p);

// The sound file (one radiometric block in entry 1, the ramp frame) with a
// header of recognisable bytes and file type 0x1234, so that a copy that
// loses or moves them shows.
RadiometricFileBuilder markedFile(const ParamBlockValues& values = soundValues(),
                                  std::vector<uint8_t> jpeg = minimalJpeg());

// FPGA_open and FPGA_close with their trace lines kept off the test's output.
FileHandle* quietOpen(const std::string& path);
int32_t quietClose(FileHandle* handle);

// A picture of the given length with recognisable bytes.
std::vector<uint8_t> pictureBytes(size_t length, uint8_t seed = 1);

// A calculator of the library's own code loaded from the parameter block of
// these values, as FPGA_open loads a handle's calculator.
struct ReferenceCalculator {
  explicit ReferenceCalculator(const ParamBlockValues& values);
  TempHandler handler;
  std::string loadTrace;  // what the loader printed
};

// The trace lines FPGA_open prints for a file the builder made, opened as
// path on descriptor fd and returned as handle.
std::vector<std::string> expectedOpenTrace(const std::string& path, int fd, const RadiometricFileBuilder& file,
                                           const ParamBlockValues& values, const FileHandle* handle);

// saveas in this process, whose files may from now on not grow beyond limit
// bytes: the write that crosses it fails as on a full disk (SIGXFSZ
// ignored, so the write reports the error instead of ending the process).
// The limit stays: call it only in a child. Returns saveas's result; 100
// when the limit could not be set.
int32_t saveasUnderLimit(FileHandle* handle, const std::string& target, const std::vector<uint8_t>& jpeg,
                         const std::vector<uint8_t>& user, uint64_t limit);

// saveasUnderLimit in a child process. Returns saveas's result; 100 when
// the limit could not be set.
int32_t saveWithFileSizeLimit(FileHandle* handle, const std::string& target, const std::vector<uint8_t>& jpeg,
                              const std::vector<uint8_t>& user, uint64_t limit);

// A handle on a file old.ir in a scratch directory of its own, closed after
// the test, and the picture and user data that its saves write.
class SaveasFixture : public testing::Test {
 protected:
  explicit SaveasFixture(std::vector<uint8_t> jpeg = pictureBytes(3000, 7),
                         std::vector<uint8_t> user = pictureBytes(500, 8));
  // Opens the handle on the marked sound file.
  void SetUp() override;
  void TearDown() override;
  // Writes file to old.ir and opens the handle on it (fatal failure if
  // either fails).
  void openOld(const RadiometricFileBuilder& file);

  // saveas of jpeg and user from the handle (or h), its trace lines
  // printed; save keeps them off the test's output.
  int32_t saveTo(const std::string& target, FileHandle* h = nullptr) const;
  int32_t save(const std::string& target, FileHandle* h = nullptr) const;
  // saveWithFileSizeLimit of the handle, jpeg and user.
  int32_t saveWithFileSizeLimit(const std::string& target, uint64_t limit) const;
  // What a save of the old file must write when it holds the marked header
  // and the sound frame in slot 1 and nothing else that is copied: the
  // picture, old's header, the frame, and the user data in userSlot.
  std::vector<uint8_t> expectedBytes(const std::vector<uint8_t>& old = markedFile().build(), int userSlot = 2) const;

  ScratchDir dir;
  std::string oldPath;
  FileHandle* handle = nullptr;
  std::vector<uint8_t> jpeg;
  std::vector<uint8_t> user;
};

// The user and group "nobody" that unprivileged cases run as, and root.
constexpr unsigned int NOBODY = 65534;
constexpr unsigned int NOGROUP = 65534;
constexpr unsigned int ROOT = 0;

// Runs body in a child process that has given up root for user NOBODY and
// group NOGROUP (no other groups), with a file mode creation mask of 022.
// Returns what body returned (0 ... 255), or -1 when the child could not
// drop its privileges or did not end normally. Only root can run it: tests
// skip themselves otherwise (canDropPrivileges).
int runUnprivileged(const std::function<int()>& body);
bool canDropPrivileges();

// Who owns a directory and a file in it, and with which modes: the scene of
// the tests of who may replace what. The directory's group is root's when
// root owns it, else NOGROUP.
struct PermissionScene {
  unsigned int dirOwner;
  mode_t dirMode;
  bool targetExists;
  unsigned int targetOwner;
  unsigned int targetGroup;
  mode_t targetMode;
};

// Makes the directory sub in dir (mode 0755 for dir itself) and, when the
// scene has one, the target name in it with the bytes previous; owners and
// modes as the scene says. Returns the target's path (fatal failure if a
// step fails).
std::string makePermissionScene(const ScratchDir& dir, const PermissionScene& scene, const std::string& name,
                                const std::vector<uint8_t>& previous);

// A file as lstat sees it: its inode, owner, group, type and permission
// bits; exists false (and the rest 0) when there is none.
struct FileState {
  bool exists = false;
  ino_t inode = 0;
  unsigned int owner = 0;
  unsigned int group = 0;
  mode_t type = 0;  // st_mode & S_IFMT
  mode_t mode = 0;  // st_mode & 07777
};
FileState stateOf(const std::string& path);

}  // namespace irtemp::test
