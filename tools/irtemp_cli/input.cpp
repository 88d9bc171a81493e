/*
 * Turns a command's arguments into a flat list of inputs and opens single inputs. Listing a
 * directory does not stop at a failure: a directory that cannot be read becomes an entry carrying
 * its error text, and the remaining arguments still get their turn. Opening and frame selection
 * work the other way, leaving through failFile or failUsage, so a caller that gets a value back
 * can use it without a check.
 */
#include "irtemp_cli/input.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "irtemp_cli/command_line.h"
#include "common/file_names.h"
#include "common/frame_names.h"
#include "common/open_error.h"

namespace irtemp::cli {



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
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) entries.push_back(*it);
  // Set by the opening or by any later step. The entries read so far are then dropped, so a
  // partial listing does not pass for a whole one.
  if (ec) {
    files.push_back({directory, prefix, "cannot read the directory " + directory + ": " + ec.message()});
    return;
  }
  // The iterator's order is unspecified. Sorting files and directories together, before any
  // recursion, places a subdirectory's pictures where its name sorts.
  std::sort(entries.begin(), entries.end(), [](const fs::directory_entry& a, const fs::directory_entry& b) {
    return a.path().filename().string() < b.path().filename().string();
  });
  for (const fs::directory_entry& entry : entries) {
    const std::string name = entry.path().filename().string();
    const std::string path = joined(directory, name);
    std::error_code kind;
    if (entry.is_directory(kind)) {
      // is_directory follows symbolic links, so this test keeps a link to a parent directory from
      // recursing without end.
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
    // A path that does not exist or cannot be examined also takes this branch; its error is left
    // to the opening.
    if (!fs::is_directory(argument, ec)) {
      const size_t slash = argument.find_last_of('/');
      const std::string name = slash == std::string::npos ? argument : argument.substr(slash + 1);
      inputs.files.push_back({argument, withoutExtension(name), ""});
      continue;
    }
    inputs.several = true;
    const size_t before = inputs.files.size();
    listDirectory(argument, "", recursive, inputs.files);
    // A directory that could not be listed has added its error entry, so it gets no warning as
    // well.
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
  // Frames count from 0: a file of 3 frames takes 0 to 2.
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
