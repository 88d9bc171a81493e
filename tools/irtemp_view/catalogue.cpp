#include "irtemp_view/catalogue.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "common/file_names.h"
#include "common/open_error.h"

namespace irtemp::view {

namespace {

[[noreturn]] void failFile(const std::string& message) { throw ViewError(message); }

// The real path of an existing path, or nothing.
std::optional<std::string> realPath(const std::string& path) {
  // With a null buffer realpath allocates the result, which must be freed here.
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return std::nullopt;
  std::string result(resolved);
  std::free(resolved);
  return result;
}

// "a/b.jpg" gives "a", "/b.jpg" gives "/", and a bare "b.jpg" gives "." so that it can still be
// resolved.
std::string parentOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// True when path lies below folder (both real paths).
bool isInside(const std::string& path, const std::string& folder) {
  // The closing slash keeps "/a/bc" from counting as inside "/a/b"; the root already ends in one.
  const std::string prefix = folder == "/" ? folder : folder + "/";
  return path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0;
}

// Follows symbolic links. A path that does not exist is no directory either, so the constructor
// treats it as a file and reports it there.
bool isDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The pictures of a folder (a real path), by name, and its subfolders (not
// hidden, not reached through a link), by name.
struct FolderEntries {
  std::vector<std::string> pictures;
  std::vector<std::string> folders;
};

FolderEntries entriesOf(const std::string& input, const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) failFile("cannot read the folder " + input + ": " + std::strerror(errno));
  FolderEntries found;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.empty() || name[0] == '.') continue;
    struct stat own {};
    if (::lstat((folder + "/" + name).c_str(), &own) == 0 && S_ISDIR(own.st_mode)) {
      found.folders.push_back(name);
      continue;
    }
    if (!common::isPictureName(name)) continue;
    // The entry must be an ordinary file whose real path lies in the folder.
    const std::optional<std::string> real = realPath(folder + "/" + name);
    if (!real || !isInside(*real, folder)) continue;
    struct stat st {};
    if (::stat(real->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    found.pictures.push_back(name);
  }
  ::closedir(dir);
  std::sort(found.pictures.begin(), found.pictures.end());
  std::sort(found.folders.begin(), found.folders.end());
  return found;
}

}  // namespace

void Catalogue::addFolder(const std::string& named, const std::string& folder, bool recursive) {
  const FolderEntries found = entriesOf(named, folder);
  for (const std::string& name : found.pictures) add(folder, name, named + "/" + name);
  if (!recursive) {
    m_unsearched += found.folders.size();
    return;
  }
  for (const std::string& sub : found.folders) addFolder(named + "/" + sub, folder + "/" + sub, true);
}

Catalogue::Catalogue(const std::vector<std::string>& inputs, bool recursive) {
  for (const std::string& input : inputs) {
    if (isDirectory(input)) {
      const std::optional<std::string> folder = realPath(input);
      if (!folder) failFile("cannot read the folder " + input + ": " + std::strerror(errno));
      std::string named = input;
      while (named.size() > 1 && named.back() == '/') named.pop_back();
      addFolder(named, *folder, recursive);
      continue;
    }
    // A file named: in the folder where it was named (a symbolic link named
    // on the command line is the user's choice).
    const std::optional<std::string> folder = realPath(parentOf(input));
    if (!folder) failFile("cannot open " + input + ": " + std::strerror(errno));
    const size_t index = add(*folder, nameOf(input), input, false);
    const std::shared_ptr<Picture> picture = at(index);
    std::lock_guard<std::mutex> lock(picture->mutex);
    if (const Error e = openPicture(*picture)) failFile(e.message);
    // Checked, not kept: the pictures shown are kept open by the server's
    // bounded cache.
    picture->forget();
  }
  if (size() == 0) {
    failFile(std::string("view: no picture to show (a folder is searched for .jpg and .jpeg files") +
             (m_unsearched > 0 ? "; its subfolders only with -r)" : ")"));
  }
}

size_t Catalogue::size() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_pictures.size();
}

std::shared_ptr<Picture> Catalogue::at(size_t index) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return index < m_pictures.size() ? m_pictures[index] : nullptr;
}

size_t Catalogue::add(const std::string& folder, const std::string& name, const std::string& shown,
                      bool insideFolder) {
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto known = m_byPath.find(folder + "/" + name);
  if (known != m_byPath.end()) return known->second;
  auto picture = std::make_shared<Picture>();
  picture->folder = folder;
  picture->name = name;
  picture->shown = shown;
  picture->insideFolder = insideFolder;
  m_byPath.emplace(picture->path(), m_pictures.size());
  m_pictures.push_back(std::move(picture));
  return m_pictures.size() - 1;
}

namespace {

Error cannotRead(const std::string& path, int error, const std::string& why) {
  return makeError(ErrorKind::CannotRead, error != 0 ? std::strerror(error) : why, FilePart::None, path, error);
}

// The file of a picture found in a folder: opened (links followed), then
// what was opened is checked: an ordinary file whose real path lies in the
// folder. Read through that descriptor, so the check is of what is read.
Result<RadiometricFile> openInsideFolder(const Picture& picture) {
  const std::string path = picture.path();
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return cannotRead(path, errno, "");
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  const std::optional<std::string> real = realPath("/proc/self/fd/" + std::to_string(fd));
  struct stat st {};
  if (!real || !isInside(*real, picture.folder)) {
    return cannotRead(path, 0, picture.name + " leads out of its folder, which the viewer does not leave");
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    return cannotRead(path, 0, "it is no ordinary file (a pipe, a device or a socket)");
  }
  if (st.st_size > (static_cast<off_t>(1) << 31)) {
    return cannotRead(path, 0, "it is larger than 2 GB, more than any radiometric file holds");
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return cannotRead(path, errno, "");
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  bytes.resize(done);
  return RadiometricFile::fromBytes(std::move(bytes));
}

}  // namespace

Error openPicture(Picture& picture) {
  if (picture.file) return {};
  const std::string path = picture.path();
  Result<RadiometricFile> opened = picture.insideFolder ? openInsideFolder(picture) : RadiometricFile::open(path);
  if (!opened) {
    // The tool's line for the file, naming the picture as the page does: by
    // its name in its folder.
    Error e = opened.error();
    e.message = common::openErrorText(path, e);
    const size_t at = e.message.find(path);
    if (at != std::string::npos) e.message.replace(at, path.size(), picture.name);
    return e;
  }
  picture.initial = opened->parameters();
  picture.file.emplace(std::move(opened).value());
  return {};
}

}  // namespace irtemp::view
