#include "capi_support.h"

#include "platform/trace.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "radiometric_file/param_block.h"
#include "support/scratch_dir.h"

namespace capi {

namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
  std::string templ = (fs::temp_directory_path() / "irtemp-capi-XXXXXX").string();
  std::vector<char> buffer(templ.begin(), templ.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
  m_path = buffer.data();
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  // A test may have taken the write permission away.
  fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(m_path, ignored);
}

std::vector<std::string> ScratchDir::names() const {
  std::vector<std::string> result;
  for (const auto& entry : fs::directory_iterator(m_path)) result.push_back(entry.path().filename().string());
  std::sort(result.begin(), result.end());
  return result;
}

std::vector<uint8_t> readFile(const std::string& path) { return irtemp::test::readFileBytes(path); }

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  ASSERT_TRUE(irtemp::test::writeFileBytes(path, bytes)) << path;
}

bool fileExists(const std::string& path) {
  std::error_code ignored;
  return fs::exists(fs::symlink_status(path, ignored));
}

TraceCapture::TraceCapture() {
  std::fflush(stdout);
  testing::internal::CaptureStdout();
}

TraceCapture::~TraceCapture() {
  if (m_running) text();
}

std::string TraceCapture::text() {
  std::fflush(stdout);
  m_running = false;
  return testing::internal::GetCapturedStdout();
}

std::vector<std::string> TraceCapture::lines() { return splitLines(text()); }

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> result;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      result.push_back(text.substr(start));
      break;
    }
    result.push_back(text.substr(start, end + 1 - start));
    start = end + 1;
  }
  return result;
}

std::string format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  va_list copy;
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  std::string result(static_cast<size_t>(length > 0 ? length : 0), '\0');
  std::vsnprintf(result.data(), result.size() + 1, fmt, args);
  va_end(args);
  return result;
}

std::string hexAddress(const void* p) { return format("%" PRIxPTR, reinterpret_cast<uintptr_t>(p)); }

int nextDescriptor() {
  const int fd = open("/dev/null", O_RDONLY);
  close(fd);
  return fd;
}

int openDescriptorCount() {
  int count = 0;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++count;
  }
  return count - 1;  // the iterator's own descriptor
}

std::set<std::string> openDescriptors() {
  std::set<std::string> result;
  DIR* d = opendir("/proc/self/fd");
  if (d == nullptr) return result;
  const std::string own = std::to_string(dirfd(d));
  while (const struct dirent* entry = readdir(d)) {
    const std::string name = entry->d_name;
    if (name != "." && name != ".." && name != own) result.insert(name);
  }
  closedir(d);
  return result;
}

std::vector<uint16_t> rampFrame() {
  std::vector<uint16_t> frame(irtemp::FRAME_PIXELS);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint16_t>(9000 + (i * 7) % 22000);
  return frame;
}

irtemp::ParamBlockValues sampleValues() {
  irtemp::ParamBlockValues values;
  values.shutterShift = 10000;
  return values;
}

std::vector<uint8_t> sampleFrame() { return irtemp::test::encodeRadiometricFrame(sampleValues(), rampFrame()); }

irtemp::test::RadiometricFileBuilder sampleFile(const irtemp::ParamBlockValues& values, std::vector<uint8_t> jpeg) {
  irtemp::test::RadiometricFileBuilder file = irtemp::test::standardRadiometricFile(values, rampFrame(), std::move(jpeg));
  // Header bytes of their own, so that a copy that loses or moves them shows.
  for (size_t k = 0; k < irtemp::FILE_HEADER_SIZE; k += 7) file.setHeaderByte(k, static_cast<uint8_t>(k + 1));
  file.setFileType(0x1234);
  return file;
}

std::vector<uint8_t> pictureBytes(size_t length, uint8_t seed) {
  std::vector<uint8_t> bytes(length);
  for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 31 + (i >> 8));
  return bytes;
}

ReferenceCalculator::ReferenceCalculator(const irtemp::ParamBlockValues& values) {
  // Prints where the exports print, so that its lines can stand beside theirs.
  handler.setTraceOutput(irtemp::standardOutputTrace());
  const std::vector<uint8_t> block = irtemp::encodeParamBlock(values);
  std::memcpy(handler.paramBlock(), block.data(), block.size());
  TraceCapture capture;
  irtemp::loadParamBlock(&handler, static_cast<int32_t>(block.size()));
  loadTrace = capture.text();
}

std::vector<std::string> expectedOpenTrace(const std::string& path, int fd, const irtemp::test::RadiometricFileBuilder& file,
                                           const irtemp::ParamBlockValues& values, const FileHandle* handle) {
  std::vector<std::string> lines;
  lines.push_back(format("fpga_open:%s \n", path.c_str()));
  lines.push_back(format("open filename:%s fd:%d\n", path.c_str(), fd));
  int32_t offset = 0;
  for (int i = 1; i <= irtemp::BLOCK_DIRECTORY_ENTRIES; ++i) {
    const irtemp::BlockEntry e = file.entry(i);
    lines.push_back(format("index:%d ret:16 type:%d pointer:%d[%x] length:%d[%x] \n", i, e.type, e.pointer,
                           static_cast<unsigned>(e.pointer), e.length, static_cast<unsigned>(e.length)));
    if (e.type == irtemp::BLOCK_RADIOMETRIC && e.length != 0) offset = e.pointer;
  }
  lines.push_back(format("offset:%d sizeof:16\n", offset));
  for (const std::string& line : splitLines(ReferenceCalculator(values).loadTrace)) lines.push_back(line);
  lines.push_back(format("return ppp:%s\n", hexAddress(handle).c_str()));
  return lines;
}

bool sameBits(const IRParaSetup& a, const IRParaSetup& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

float floatFromBits(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

int32_t saveWithFileSizeLimit(FileHandle* handle, const std::string& target, const std::vector<uint8_t>& jpeg,
                              const std::vector<uint8_t>& user, uint64_t limit) {
  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit rl = {static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
    if (setrlimit(RLIMIT_FSIZE, &rl) != 0) _exit(100);
    const int32_t result = saveas(handle, target.c_str(), jpeg.data(), static_cast<int32_t>(jpeg.size()), user.data(),
                                  static_cast<int32_t>(user.size()));
    std::fflush(stdout);
    _exit(result & 0xFF);
  }
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  return static_cast<int8_t>(WEXITSTATUS(status));
}

bool canDropPrivileges() { return geteuid() == 0; }

int runUnprivileged(const std::function<int()>& body) {
  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    umask(022);
    if (setgroups(0, nullptr) != 0 || setgid(NOGROUP) != 0 || setuid(NOBODY) != 0 || geteuid() == 0) _exit(255);
    const int result = body();
    std::fflush(stdout);
    _exit(result & 0xFF);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 255) return -1;
  return WEXITSTATUS(status);
}

}  // namespace capi
