#include "irtemp_view/catalogue.h"

#include <dirent.h>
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
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return std::nullopt;
  std::string result(resolved);
  std::free(resolved);
  return result;
}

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
  const std::string prefix = folder == "/" ? folder : folder + "/";
  return path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0;
}

bool isDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The pictures of a folder, by name.
std::vector<std::string> picturesIn(const std::string& input, const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) failFile("cannot read the folder " + input + ": " + std::strerror(errno));
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.empty() || name[0] == '.' || !common::isPictureName(name)) continue;
    // The entry must be an ordinary file whose real path lies in the folder.
    const std::optional<std::string> real = realPath(folder + "/" + name);
    if (!real || !isInside(*real, folder)) continue;
    struct stat st {};
    if (::stat(real->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    names.push_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

Catalogue::Catalogue(const std::vector<std::string>& inputs) {
  for (const std::string& input : inputs) {
    if (isDirectory(input)) {
      const std::optional<std::string> folder = realPath(input);
      if (!folder) failFile("cannot read the folder " + input + ": " + std::strerror(errno));
      std::string named = input;
      while (named.size() > 1 && named.back() == '/') named.pop_back();
      for (const std::string& name : picturesIn(input, *folder)) add(*folder, name, named + "/" + name);
      continue;
    }
    // A file named: in the folder where it was named (a symbolic link named
    // on the command line is the user's choice).
    const std::optional<std::string> folder = realPath(parentOf(input));
    if (!folder) failFile("cannot open " + input + ": " + std::strerror(errno));
    const size_t index = add(*folder, nameOf(input), input);
    const std::shared_ptr<Picture> picture = at(index);
    std::lock_guard<std::mutex> lock(picture->mutex);
    if (const Error e = openPicture(*picture)) failFile(e.message);
  }
  if (size() == 0) failFile("view: no picture to show (a folder is searched for .jpg and .jpeg files)");
}

size_t Catalogue::size() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_pictures.size();
}

std::shared_ptr<Picture> Catalogue::at(size_t index) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return index < m_pictures.size() ? m_pictures[index] : nullptr;
}

size_t Catalogue::add(const std::string& folder, const std::string& name, const std::string& shown) {
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto known = m_byPath.find(folder + "/" + name);
  if (known != m_byPath.end()) return known->second;
  auto picture = std::make_shared<Picture>();
  picture->folder = folder;
  picture->name = name;
  picture->shown = shown;
  m_byPath.emplace(picture->path(), m_pictures.size());
  m_pictures.push_back(std::move(picture));
  return m_pictures.size() - 1;
}

Error openPicture(Picture& picture) {
  if (picture.file) return {};
  const std::string path = picture.path();
  Result<RadiometricFile> opened = RadiometricFile::open(path);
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
