#include "platform/replacement_file.h"

#include <cerrno>

#include "platform/platform_file.h"

namespace irtemp {

namespace {

// Leading dot: the temporary file stays out of ordinary directory listings
// for the short time it exists.
constexpr char TEMP_NAME[] = ".irtemp-XXXXXX";

}  // namespace

ReplacementFile::~ReplacementFile() { abandon(); }

ReplacementFile::Opened ReplacementFile::create(const char* target) {
  m_target = followLinks(target);
  if (!m_target) {
    m_error = errno;
    return Opened::Failed;
  }
  m_tempName = tempNameBeside(m_target.get(), TEMP_NAME);
  if (!m_tempName) {
    m_error = ENOMEM;
    return Opened::Failed;
  }

  const FileOwnership old = fileOwnership(m_target.get());
  // Only an ordinary file is replaced. Renaming over a device, a pipe or a
  // socket would put a file in the node's place (saving to /dev/null as
  // root would remove the device); such a target, like a directory, is
  // refused before anything is written.
  if (old.exists && !old.regular) {
    m_refusedTarget = true;
    // A directory says so by errno, as a read of one does.
    m_error = old.directory ? EISDIR : 0;
    m_tempName.reset();
    return Opened::Refused;
  }
  // A file that this process could not open for writing is not replaced
  // either: a rename would only need the directory's permission.
  if (old.exists && !mayWrite(m_target.get())) {
    m_error = errno != 0 ? errno : EACCES;
    m_tempName.reset();
    return Opened::Refused;
  }
  m_replacesExisting = old.exists;
  m_mode = old.mode;

  // The new file starts with no permission that the old one lacks (less
  // the creation mask, which the system applies); the old bits follow in
  // commit(), once the content is written.
  m_fd = createExclusiveFile(m_tempName.get(), old.exists ? (old.mode & 0666u) : 0666u);
  if (m_fd < 0) {
    m_error = errno;
    m_tempName.reset();
    if (old.exists && (m_error == EACCES || m_error == EPERM)) return Opened::NotReplaceable;
    return Opened::Failed;
  }
  if (old.exists) {
    switch (giveOwner(m_fd, old)) {
      case OwnershipResult::OwnerKept: break;
      case OwnershipResult::OwnerNotKept:
        abandon();
        m_error = EPERM;
        return Opened::NotReplaceable;
      case OwnershipResult::Failed:
        m_error = errno;
        abandon();
        return Opened::Failed;
    }
  }
  return Opened::Created;
}

bool ReplacementFile::commit() {
  if (m_fd < 0) return false;
  // After the owner and the writes: giving a file away or writing it would
  // clear its set-id bits.
  const bool permitted = !m_replacesExisting || setPermissions(m_fd, m_mode);
  if (!permitted) m_error = errno;
  const bool synced = permitted && syncFile(m_fd);
  if (permitted && !synced) m_error = errno;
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

InPlaceFile::~InPlaceFile() {
  if (m_fd >= 0) closeFile(m_fd);
}

bool InPlaceFile::open(const char* path) {
  m_fd = openExistingForWriting(path);
  return m_fd >= 0;
}

bool InPlaceFile::rewrite(const uint8_t* data, size_t size) {
  if (m_fd < 0) return false;
  const bool written = seekTo(m_fd, 0, SEEK_FROM_START) == 0 && writeFully(m_fd, data, size) &&
                       truncateFile(m_fd, static_cast<int64_t>(size)) &&
                       fileSizeOf(m_fd) == static_cast<int64_t>(size) && syncFile(m_fd);
  const bool closed = closeFile(m_fd);
  m_fd = -1;
  return written && closed;
}

}  // namespace irtemp
