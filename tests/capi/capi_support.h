#pragma once

// Helpers of the tests that drive the library through its public header:
// fixture files made with the file builder, scratch directories, captured
// trace lines, and a calculator of the library's own code as the reference
// that an export must agree with bit for bit.

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <irtemp.h>

#include "support/file_builder.h"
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

namespace capi {

// A fresh directory, removed with everything in it when the object ends.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return m_path; }
  std::string file(const std::string& name) const { return m_path + "/" + name; }
  // The names in the directory, sorted, hidden ones included.
  std::vector<std::string> names() const;

 private:
  std::string m_path;
};

std::vector<uint8_t> readFile(const std::string& path);
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes);
bool fileExists(const std::string& path);

// Collects what the library prints to standard output between start() and
// lines() (or text()).
class TraceCapture {
 public:
  TraceCapture();
  ~TraceCapture();
  std::string text();
  // The text cut behind every line feed; a last line without one is kept.
  std::vector<std::string> lines();

 private:
  bool m_running = true;
};

std::vector<std::string> splitLines(const std::string& text);

// printf into a std::string.
std::string format(const char* fmt, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// The address as the library prints it: lowercase hex without prefix.
std::string hexAddress(const void* p);

// The descriptor that the next open of this process will get.
int nextDescriptor();

// The number of descriptors this process holds open.
int openDescriptorCount();
// The descriptors this process holds open, by number.
std::set<std::string> openDescriptors();

// 19200 AD values running through the curve of the default parameter block.
std::vector<uint16_t> rampFrame();

// The builder's default parameter block with a stored shutter shift of 0:
// AD values convert through the curve (10000 ... 30000) as they are.
irtemp::ParamBlockValues sampleValues();

// The radiometric frame of the sample file: sampleValues() and rampFrame().
std::vector<uint8_t> sampleFrame();

// The builder's standard file (one radiometric block in entry 1) with a
// header of recognisable bytes.
irtemp::test::RadiometricFileBuilder sampleFile(const irtemp::ParamBlockValues& values = sampleValues(),
                                          std::vector<uint8_t> jpeg = irtemp::test::minimalJpeg());

// A picture of the given length with recognisable bytes.
std::vector<uint8_t> pictureBytes(size_t length, uint8_t seed = 1);

// A calculator of the library's own code loaded from the parameter block of
// these values, as FPGA_open loads a handle's calculator.
struct ReferenceCalculator {
  explicit ReferenceCalculator(const irtemp::ParamBlockValues& values);
  irtemp::TempHandler handler;
  std::string loadTrace;  // what the loader printed
};

// The trace lines FPGA_open prints for a file the builder made, opened as
// path on descriptor fd and returned as handle.
std::vector<std::string> expectedOpenTrace(const std::string& path, int fd, const irtemp::test::RadiometricFileBuilder& file,
                                           const irtemp::ParamBlockValues& values, const FileHandle* handle);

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

bool sameBits(const IRParaSetup& a, const IRParaSetup& b);
bool sameBits(float a, float b);
float floatFromBits(uint32_t bits);

}  // namespace capi
