/*
 * Turns path arguments into a list of files to work on, and reads those files with a library error
 * reduced to one line that names the path. expandInputs opens no file: a path that does not exist
 * passes through as a file, and the failure shows when it is opened. A directory that cannot be
 * listed becomes an entry with its error text set, and expandInputs carries on with the next
 * argument. openRadiometricFile and readInputFile both word their failures through openErrorText.
 */
#include "irtemp_cli/input.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "irtemp_cli/command_line.h"
#include "irtemp_cli/frame_names.h"

namespace irtemp::cli {

namespace {

// The library's message without a prefix that the tool's own line already
// says.
std::string without(const std::string& prefix, const std::string& message) {
  return message.compare(0, prefix.size(), prefix) == 0 ? message.substr(prefix.size()) : message;
}

}  // namespace

// The one line for a failed open or read of path (without "irtemp: ").
std::string openErrorText(const std::string& path, const Error& error) {
  switch (error.kind) {
    case ErrorKind::CannotRead:
      if (error.systemError == EISDIR) return "cannot open " + path + ": it is a directory";
      // A systemError of 0 leaves no errno value to translate, so the library's own message is
      // used below, less the path that the line already holds.
      if (error.systemError != 0) return "cannot open " + path + ": " + std::strerror(error.systemError);
      return "cannot open " + path + ": " + without("cannot read " + path + ": ", error.message);
    case ErrorKind::NotRadiometric:
      return path + " is not a radiometric image file: " + without("not a radiometric image file: ", error.message);
    case ErrorKind::Damaged:
      // The inner call tries the longer prefix, with the part's name, before the outer one tries
      // the bare "damaged: ".
      return path + " is damaged (" + filePartName(error.part) + "): " +
             without("damaged: ", without("damaged " + std::string(filePartName(error.part)) + ": ", error.message));
    default:
      return path + ": " + error.message;
  }
}

bool isPictureName(const std::string& name) {
  const size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || dot == 0) return false;
  std::string ext = name.substr(dot + 1);
  // The lambda takes unsigned char because tolower is undefined for the negative values that a
  // plain char may have for non-ASCII bytes.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == "jpg" || ext == "jpeg";
}

std::string withoutExtension(const std::string& name) {
  const size_t slash = name.find_last_of('/');
  const size_t dot = name.find_last_of('.');
  // Without a slash, npos + 1 wraps to 0, so the last test also catches the leading dot of a bare
  // ".jpg". The middle test leaves "run.1/shot" whole, since its dot belongs to the directory.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1) return name;
  return name.substr(0, dot);
}

namespace {

namespace fs = std::filesystem;

std::string joined(const std::string& directory, const std::string& name) {
  if (directory.empty() || directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

// The pictures of directory (path as given) below prefix, in name order.
void listDirectory(const std::string& directory, const std::string& prefix, bool recursive,
                   std::vector<InputFile>& files) {
  std::error_code ec;
  fs::directory_iterator it(directory, ec);
  std::vector<fs::directory_entry> entries;
  // increment(ec) reports through ec instead of throwing. A failure midway ends the loop, and the
  // entries read so far give way to the one error entry.
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) entries.push_back(*it);
  if (ec) {
    files.push_back({directory, prefix, "cannot read the directory " + directory + ": " + ec.message()});
    return;
  }
  // directory_iterator promises no order. Comparing bytes makes the list repeatable and puts
  // "B.jpg" before "a.jpg".
  std::sort(entries.begin(), entries.end(), [](const fs::directory_entry& a, const fs::directory_entry& b) {
    return a.path().filename().string() < b.path().filename().string();
  });
  for (const fs::directory_entry& entry : entries) {
    const std::string name = entry.path().filename().string();
    const std::string path = joined(directory, name);
    std::error_code kind;
    if (entry.is_directory(kind)) {
      // Leaving out links to directories keeps a link to a parent from recursing without end.
      if (recursive && !entry.is_symlink(kind)) listDirectory(path, prefix + name + "/", true, files);
      continue;
    }
    if (isPictureName(name)) files.push_back({path, withoutExtension(prefix + name), ""});
  }
}

}  // namespace

InputList expandInputs(const std::vector<std::string>& arguments, bool recursive,
                       std::vector<std::string>& warnings) {
  InputList inputs;
  inputs.several = arguments.size() > 1;
  for (const std::string& argument : arguments) {
    std::error_code ec;
    if (!fs::is_directory(argument, ec)) {
      const size_t slash = argument.find_last_of('/');
      const std::string name = slash == std::string::npos ? argument : argument.substr(slash + 1);
      inputs.files.push_back({argument, withoutExtension(name), ""});
      continue;
    }
    inputs.several = true;
    const size_t before = inputs.files.size();
    listDirectory(argument, "", recursive, inputs.files);
    // A directory that could not be listed has added its error entry, so the size differs and no
    // second message is given.
    if (inputs.files.size() == before) {
      warnings.push_back(argument + " holds no .jpg or .jpeg file" +
                         (recursive ? "" : " (-r looks into its subdirectories)"));
    }
  }
  return inputs;
}

RadiometricFile openRadiometricFile(const std::string& path, const TraceSink& trace) {
  Result<RadiometricFile> file = RadiometricFile::open(path, trace);
  if (!file) failFile(openErrorText(path, file.error()));
  return std::move(file).value();
}

RadiometricFile selectFrame(RadiometricFile file, const std::optional<int>& frame) {
  if (!frame) return file;
  const int count = file.frameCount();
  // Frames count from 0: with 3 frames, 0 to 2 are accepted and 3 is refused.
  if (*frame < 0 || *frame >= count) {
    failUsage("--frame " + std::to_string(*frame) + ": the file holds " + framesText(count));
  }
  Result<RadiometricFile> one = file.frame(*frame);
  if (!one) failFile(one.error().message);
  return std::move(one).value();
}

std::vector<uint8_t> readInputFile(const std::string& path) {
  Result<std::vector<uint8_t>> bytes = readWholeFile(path);
  if (!bytes) failFile(openErrorText(path, bytes.error()));
  return std::move(bytes).value();
}

}  // namespace irtemp::cli
