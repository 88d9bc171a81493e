#pragma once

// Helpers of the tests that drive the library through its public header
// (the C-ABI, hostile, thread and output suites): the sound file with a
// marked header, the trace lines FPGA_open prints, saves under a file size
// limit, children without root, and a calculator of the library's own code
// as the reference that an export must agree with bit for bit. Scratch
// directories, captured output, descriptors, the sound file and floats
// compared bit for bit come from the support library, included here.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <irtemp.h>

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

// saveas in a child process whose files may not grow beyond limit bytes:
// the write that crosses it fails as on a full disk (SIGXFSZ ignored, so the
// write reports the error instead of ending the process). Returns saveas's
// result; 100 when the limit could not be set.
int32_t saveWithFileSizeLimit(FileHandle* handle, const std::string& target, const std::vector<uint8_t>& jpeg,
                              const std::vector<uint8_t>& user, uint64_t limit);

// The user and group "nobody" that unprivileged cases run as.
constexpr unsigned int NOBODY = 65534;
constexpr unsigned int NOGROUP = 65534;

// Runs body in a child process that has given up root for user NOBODY and
// group NOGROUP (no other groups), with a file mode creation mask of 022.
// Returns what body returned (0 ... 255), or -1 when the child could not
// drop its privileges or did not end normally. Only root can run it: tests
// skip themselves otherwise (canDropPrivileges).
int runUnprivileged(const std::function<int()>& body);
bool canDropPrivileges();

}  // namespace irtemp::test
