#include "irtemp_cli/output.h"

#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include <irtemp/irtemp.hpp>

#include "irtemp_cli/command_line.h"

namespace irtemp::cli {

namespace {

// The directory an output is created in: "." for a bare name.
std::string directoryOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Standard output as the tool writes it: std::cout over a buffer of its
// own that writes descriptor 1 and keeps the reason of the first write that
// failed (stdio's errno is long gone by the time a failure shows).
class StandardOutputBuffer : public std::streambuf {
 public:
  StandardOutputBuffer() { setp(m_buffer, m_buffer + sizeof m_buffer); }
  const std::string& error() const { return m_error; }
  void forget() { m_error.clear(); }

 protected:
  int_type overflow(int_type c) override {
    if (!drain()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
  }
  int sync() override { return drain() ? 0 : -1; }

 private:
  bool drain() {
    const char* at = pbase();
    bool ok = m_error.empty();
    while (ok && at < pptr()) {
      const ssize_t n = ::write(STDOUT_FILENO, at, static_cast<size_t>(pptr() - at));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        m_error = std::strerror(n < 0 ? errno : ENOSPC);
        ok = false;
      } else {
        at += n;
      }
    }
    // What could not be written is dropped: the failure is reported once.
    setp(m_buffer, m_buffer + sizeof m_buffer);
    return ok;
  }

  char m_buffer[1 << 16];
  std::string m_error;
};

// Never destroyed: std::cout holds it until the very end of the program,
// when the runtime flushes cout after every static object is gone.
StandardOutputBuffer& standardOutputBuffer() {
  static StandardOutputBuffer* const buffer = new StandardOutputBuffer;
  return *buffer;
}

[[noreturn]] void refuseExisting(const std::string& path) { failFile(path + " exists: --force replaces it"); }

// Writes to a device or a pipe, as it is.
void writeInPlace(const std::string& path, const std::vector<uint8_t>& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) failFile("cannot write " + path + ": " + std::strerror(errno));
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int e = n < 0 ? errno : ENOSPC;
      ::close(fd);
      failFile("cannot write " + path + ": " + std::strerror(e));
    }
    done += static_cast<size_t>(n);
  }
  if (::close(fd) != 0 && errno != EINTR) failFile("cannot write " + path + ": " + std::strerror(errno));
}

}  // namespace

bool isStandardOutput(const std::string& path) { return path == "-" || path == "/dev/stdout"; }

bool isDeviceOrPipe(const std::string& path) {
  struct stat st;
  return !isStandardOutput(path) && ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

void captureStandardOutput() { std::cout.rdbuf(&standardOutputBuffer()); }

void putStandardOutput(const void* data, size_t size) {
  std::cout.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void checkOutput(const std::string& path, bool force) {
  if (isStandardOutput(path)) return;
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) failFile("cannot write " + path + ": it is a directory");
    if (S_ISREG(st.st_mode) && !force) refuseExisting(path);
    return;
  }
  const std::string directory = directoryOf(path);
  if (::access(directory.c_str(), W_OK | X_OK) != 0) {
    failFile("cannot write " + path + ": " + std::strerror(errno));
  }
}

void writeOutput(const std::string& path, const std::vector<uint8_t>& bytes, bool force) {
  if (isStandardOutput(path)) {
    writeStandardOutput(bytes.data(), bytes.size());
    return;
  }
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
      writeInPlace(path, bytes);
      return;
    }
    if (S_ISREG(st.st_mode) && !force) refuseExisting(path);
  }
  if (const Error e = writeFileAtomically(path, bytes.data(), bytes.size())) failFile(e.message);
}

void writeStandardOutput(const void* data, size_t size) {
  putStandardOutput(data, size);
  std::string error;
  if (standardOutputWritten(error)) return;
  // Told once, by the error thrown here.
  standardOutputBuffer().forget();
  std::cout.clear();
  failFile("cannot write standard output: " + error);
}

bool standardOutputWritten(std::string& error) {
  std::cout.flush();
  std::fflush(stdout);
  error = standardOutputBuffer().error();
  if (error.empty() && !std::cout.good()) error = "the write failed";
  return error.empty();
}

}  // namespace irtemp::cli
