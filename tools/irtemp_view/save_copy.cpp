#include "irtemp_view/save_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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

}  // namespace

SavedCopy saveCopy(const Picture& picture, const SaveRequest& request) {
  checkCopyName(request.name);
  const std::string path = picture.folder + "/" + request.name;
  struct stat target {};
  bool reserved = false;
  if (::lstat(path.c_str(), &target) == 0) {
    struct stat own {};
    if (request.name == picture.name ||
        (::stat(picture.path().c_str(), &own) == 0 && own.st_dev == target.st_dev && own.st_ino == target.st_ino)) {
      exists(path, false, request.name + " is the picture itself: Save as writes a copy under another name");
    }
    if (S_ISLNK(target.st_mode)) exists(path, false, request.name + " exists as a symbolic link: choose another name");
    if (!S_ISREG(target.st_mode)) exists(path, false, request.name + " exists and is not a file: choose another name");
    if (!request.overwrite) exists(path, true, request.name + " exists already");
  } else if (errno == ENOENT) {
    // Reserve the name: created exclusively, never through a link.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) exists(path, true, request.name + " exists already");
      throw HttpError(500, "cannot write " + path + ": " + std::strerror(errno));
    }
    ::close(fd);
    reserved = true;
  } else {
    throw HttpError(500, "cannot write " + path + ": " + std::strerror(errno));
  }

  // The copy's bytes are made before anything is written: parameters that
  // the file cannot store leave the target as it was.
  try {
    const std::vector<uint8_t> bytes = copyBytesOf(picture, request);
    if (const Error e = writeFileAtomically(path, bytes.data(), bytes.size())) throw HttpError(500, e.message);
  } catch (...) {
    if (reserved) ::unlink(path.c_str());
    throw;
  }
  struct stat written {};
  const size_t size = ::stat(path.c_str(), &written) == 0 ? static_cast<size_t>(written.st_size) : 0;
  return {path, size};
}

}  // namespace irtemp::view
