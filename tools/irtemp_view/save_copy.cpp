#include "irtemp_view/save_copy.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "common/file_names.h"
#include "irtemp_view/requests.h"

namespace irtemp::view {

void checkCopyName(const std::string& name) {
  if (name.empty()) throw HttpError(400, "give the copy a name");
  if (name.size() > MAX_NAME_BYTES) {
    throw HttpError(400, "the name is longer than " + std::to_string(MAX_NAME_BYTES) + " bytes");
  }
  for (const char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '/' || c == '\\') {
      throw HttpError(400, "the copy goes into the picture's folder: give a file name without a folder");
    }
    if (c < 0x20 || c == 0x7f) throw HttpError(400, "the name holds a control character");
  }
  if (name[0] == '.') throw HttpError(400, "the name must not start with a dot");
  if (!common::isPictureName(name)) throw HttpError(400, "the name must end in .jpg or .jpeg");
}

namespace {

[[noreturn]] void exists(const std::string& path, bool replaceable, const std::string& why) {
  throw HttpError(409, why, {{"exists", true}, {"replaceable", replaceable}, {"path", path}});
}

// The bytes of the copy, made by the library from frame 0: the note, and
// with parameters frame 0's own with those of the request, and in a
// sequence every other frame's own with them too, all in one copy.
std::vector<uint8_t> copyBytesOf(const Picture& picture, const SaveRequest& request) {
  const RadiometricFile& file = *picture.file;
  SaveOptions options;
  if (request.note) options.userData = std::vector<uint8_t>(request.note->begin(), request.note->end());
  if (request.parameters) {
    options.parameters = parametersFrom(picture.initial, *request.parameters);
    for (int i = 1; i < file.frameCount(); ++i) {
      Result<RadiometricFile> frame = file.frame(i);
      if (!frame) throw HttpError(500, frame.error().message);
      options.frameParameters[i] = parametersFrom(frame->parameters(), *request.parameters);
    }
  }
  Result<std::vector<uint8_t>> bytes = file.copyBytes(options);
  if (!bytes) {
    // The library names the frame of a value that a sequence's frame
    // cannot hold ("frame I: ..."), but for frame 0, whose values go in as
    // the file's own.
    const Error& e = bytes.error();
    const bool storable = e.kind == ErrorKind::NotStorable || e.kind == ErrorKind::ParameterRefused;
    const bool named = e.message.rfind("frame ", 0) == 0;
    const std::string where = file.frameCount() > 1 && !named ? "frame 0: " : "";
    throw HttpError(storable ? 422 : 500, storable ? "the copy cannot be made: " + where + e.message : e.message);
  }
  return std::move(bytes).value();
}

// The picture's folder, opened once: every name below is checked and
// written through this descriptor, so a folder swapped for a link meanwhile
// changes nothing.
class Folder {
 public:
  explicit Folder(const std::string& path)
      : m_path(path), m_fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)) {
    if (m_fd < 0) throw HttpError(500, "cannot write into " + path + ": " + std::strerror(errno));
  }
  ~Folder() { ::close(m_fd); }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  int fd() const { return m_fd; }
  const std::string& path() const { return m_path; }

 private:
  std::string m_path;
  int m_fd;
};

// A new file under a unique hidden name in the folder, created exclusively:
// removed again unless it was put in place.
class Temporary {
 public:
  Temporary(const Folder& folder, const std::string& name) : m_folder(folder) {
    for (int attempt = 0; attempt < 16 && m_fd < 0; ++attempt) {
      uint32_t r = 0;
      if (::getrandom(&r, sizeof r, 0) != sizeof r) r = static_cast<uint32_t>(::getpid()) * 2654435761u + attempt;
      char suffix[16];
      std::snprintf(suffix, sizeof suffix, ".%08x", r);
      m_name = ".irtemp-" + name + suffix;
      m_fd = ::openat(folder.fd(), m_name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      if (m_fd < 0 && errno != EEXIST) break;
    }
    if (m_fd < 0) throw HttpError(500, "cannot write into " + folder.path() + ": " + std::strerror(errno));
  }
  ~Temporary() {
    if (m_fd >= 0) ::close(m_fd);
    if (!m_placed) ::unlinkat(m_folder.fd(), m_name.c_str(), 0);
  }
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;

  // The bytes written and forced to the disk, the descriptor closed; a
  // replaced file's permission bits (and owner, where allowed) kept.
  void write(const std::vector<uint8_t>& bytes, const struct stat* replaced) {
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(m_fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) fail();
      done += static_cast<size_t>(n);
    }
    if (replaced != nullptr) {
      // Another user's file is not replaced by one of ours.
      if (::fchown(m_fd, replaced->st_uid, replaced->st_gid) != 0) fail();
      if (::fchmod(m_fd, replaced->st_mode & 07777) != 0) fail();
    }
    if (::fsync(m_fd) != 0) fail();
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) fail();
  }
  const std::string& name() const { return m_name; }
  void placed() { m_placed = true; }

 private:
  [[noreturn]] void fail() const {
    throw HttpError(500, "cannot write into " + m_folder.path() + ": " + std::strerror(errno));
  }
  const Folder& m_folder;
  std::string m_name;
  int m_fd = -1;
  bool m_placed = false;
};

// What lies at the name now, never following a link: nothing, or a file
// that may be replaced (throws 409 for anything else).
std::optional<struct stat> replaceableTarget(const Folder& folder, const Picture& picture,
                                             const SaveRequest& request, const std::string& path) {
  struct stat target {};
  if (::fstatat(folder.fd(), request.name.c_str(), &target, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return std::nullopt;
    throw HttpError(500, "cannot write " + path + ": " + std::strerror(errno));
  }
  struct stat own {};
  if (request.name == picture.name ||
      (::stat(picture.path().c_str(), &own) == 0 && own.st_dev == target.st_dev && own.st_ino == target.st_ino)) {
    exists(path, false, request.name + " is the picture itself: Save as writes a copy under another name");
  }
  if (S_ISLNK(target.st_mode)) exists(path, false, request.name + " exists as a symbolic link: choose another name");
  if (!S_ISREG(target.st_mode)) exists(path, false, request.name + " exists and is not a file: choose another name");
  if (!request.overwrite) exists(path, true, request.name + " exists already");
  return target;
}

// Puts the temporary in place under name: without replacing anything that
// appeared there meanwhile when nothing was there (409 then), else by a
// rename, which replaces the name itself and never a file a link points to.
void putInPlace(const Folder& folder, Temporary& temporary, const std::string& name, bool replacing,
                const std::string& path) {
  const int dir = folder.fd();
  if (replacing) {
    if (::renameat(dir, temporary.name().c_str(), dir, name.c_str()) != 0) {
      if (errno == EISDIR) exists(path, false, name + " exists and is not a file: choose another name");
      throw HttpError(500, "cannot write " + path + ": " + std::strerror(errno));
    }
  } else if (::renameat2(dir, temporary.name().c_str(), dir, name.c_str(), RENAME_NOREPLACE) != 0) {
    // A file system without that flag: a hard link is made only where the
    // name is free, as well.
    if (errno == EEXIST) exists(path, true, name + " exists already");
    if (errno != EINVAL && errno != ENOSYS) throw HttpError(500, "cannot write " + path + ": " + std::strerror(errno));
    if (::linkat(dir, temporary.name().c_str(), dir, name.c_str(), 0) != 0) {
      if (errno == EEXIST) exists(path, true, name + " exists already");
      throw HttpError(500, "cannot write " + path + ": " + std::strerror(errno));
    }
    ::unlinkat(dir, temporary.name().c_str(), 0);
  }
  temporary.placed();
  ::fsync(dir);
}

// One lock per name written: saves to one name, from any picture, run in
// turn.
std::mutex& nameLock(const std::string& path) {
  static std::mutex guard;
  static std::map<std::string, std::unique_ptr<std::mutex>> locks;
  std::lock_guard<std::mutex> lock(guard);
  std::unique_ptr<std::mutex>& m = locks[path];
  if (!m) m = std::make_unique<std::mutex>();
  return *m;
}

}  // namespace

SavedCopy saveCopy(const Picture& picture, const SaveRequest& request) {
  checkCopyName(request.name);
  const std::string path = picture.folder + "/" + request.name;
  std::lock_guard<std::mutex> inTurn(nameLock(path));
  const Folder folder(picture.folder);
  const std::optional<struct stat> replaced = replaceableTarget(folder, picture, request, path);
  // The copy's bytes are made before anything is written: parameters that
  // the file cannot store leave the folder as it was.
  const std::vector<uint8_t> bytes = copyBytesOf(picture, request);
  Temporary temporary(folder, request.name);
  temporary.write(bytes, replaced ? &*replaced : nullptr);
  putInPlace(folder, temporary, request.name, replaced.has_value(), path);
  return {path, bytes.size()};
}

size_t writeBeside(const std::string& folderPath, const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string path = folderPath + "/" + name;
  std::lock_guard<std::mutex> inTurn(nameLock(path));
  const Folder folder(folderPath);
  struct stat target {};
  bool replacing = false;
  if (::fstatat(folder.fd(), name.c_str(), &target, AT_SYMLINK_NOFOLLOW) == 0) {
    if (!S_ISREG(target.st_mode) && !S_ISLNK(target.st_mode)) {
      exists(path, false, name + " exists and is not a file");
    }
    replacing = true;
  } else if (errno != ENOENT) {
    throw HttpError(500, "cannot write " + path + ": " + std::strerror(errno));
  }
  Temporary temporary(folder, name);
  // A link at the name is replaced by the file, never written through; a
  // file keeps its permission bits and owner.
  temporary.write(bytes, replacing && S_ISREG(target.st_mode) ? &target : nullptr);
  putInPlace(folder, temporary, name, replacing, path);
  return bytes.size();
}

std::optional<std::string> readBeside(const std::string& folderPath, const std::string& name, size_t limit) {
  const std::string path = folderPath + "/" + name;
  const Folder folder(folderPath);
  const int fd = ::openat(folder.fd(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    if (errno == ELOOP) throw HttpError(422, "cannot read " + path + ": it is a symbolic link");
    throw HttpError(422, "cannot read " + path + ": " + std::strerror(errno));
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) throw HttpError(422, "cannot read " + path + ": not a file");
  if (static_cast<unsigned long long>(st.st_size) > limit) {
    throw HttpError(422, "cannot read " + path + ": larger than " + std::to_string(limit) + " bytes");
  }
  std::string text(static_cast<size_t>(st.st_size), '\0');
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::read(fd, &text[done], text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw HttpError(422, "cannot read " + path + ": " + std::strerror(errno));
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  text.resize(done);
  return text;
}

}  // namespace irtemp::view
