#include "platform/replacement_file.h"

#include <cerrno>
#include <cstring>
#include <new>

#include "platform/platform_file.h"

namespace irtemp {

namespace {

// Leading dot: the temporary file stays out of ordinary directory listings
// for the short time it exists.
constexpr char TEMP_NAME[] = ".irtemp-XXXXXX";

std::unique_ptr<char[]> copyText(const char* text) {
  const size_t size = std::strlen(text) + 1;
  std::unique_ptr<char[]> copy(new (std::nothrow) char[size]);
  if (copy) std::memcpy(copy.get(), text, size);
  return copy;
}

bool isSeparator(char c) {
#if defined(_WIN32)
  return c == '/' || c == '\\' || c == ':';
#else
  return c == '/';
#endif
}

// The target's directory part (everything up to its last separator) with
// the temporary name behind it: a rename within one directory never has to
// cross file systems.
std::unique_ptr<char[]> tempNameBeside(const char* target) {
  size_t dirLength = std::strlen(target);
  while (dirLength > 0 && !isSeparator(target[dirLength - 1])) --dirLength;
  std::unique_ptr<char[]> name(new (std::nothrow) char[dirLength + sizeof TEMP_NAME]);
  if (name) {
    std::memcpy(name.get(), target, dirLength);
    std::memcpy(name.get() + dirLength, TEMP_NAME, sizeof TEMP_NAME);
  }
  return name;
}

}  // namespace

ReplacementFile::~ReplacementFile() { abandon(); }

bool ReplacementFile::create(const char* target) {
  m_target = resolvedLinkTarget(target);
  if (!m_target) m_target = copyText(target);
  if (!m_target) return false;
  m_tempName = tempNameBeside(m_target.get());
  if (!m_tempName) return false;

  FileOwnership ownership = fileOwnership(m_target.get());
  // Only an ordinary file is replaced. Renaming over a device, a pipe or a
  // socket would put a file in the node's place (saving to /dev/null as
  // root would remove the device); such a target, like a directory, is
  // refused before anything is written.
  if (ownership.exists && !ownership.regular) {
    m_refusedTarget = true;
    return false;
  }
  if (!ownership.exists) {
    ownership.mode = newFilePermissions();
    ownership.owner = -1;
    ownership.group = -1;
  }
  m_fd = createUniqueFile(m_tempName.get());
  if (m_fd < 0) {
    m_error = errno;
    m_tempName.reset();
    return false;
  }
  if (!applyOwnership(m_fd, ownership)) {
    m_error = errno;
    abandon();
    return false;
  }
  return true;
}

bool ReplacementFile::commit() {
  if (m_fd < 0) return false;
  const bool synced = syncFile(m_fd);
  if (!synced) m_error = errno;
  const bool closed = closeFile(m_fd);
  if (synced && !closed) m_error = errno;
  m_fd = -1;
  const bool replaced = synced && closed && replaceFile(m_tempName.get(), m_target.get());
  if (synced && closed && !replaced) m_error = errno;
  if (!replaced) {
    abandon();
    return false;
  }
  m_tempName.reset();
  return true;
}

void ReplacementFile::abandon() {
  if (m_fd >= 0) {
    closeFile(m_fd);
    m_fd = -1;
  }
  if (m_tempName) {
    removeFile(m_tempName.get());
    m_tempName.reset();
  }
}

}  // namespace irtemp
