// irtemp saveas FILE OUT [--jpeg PICTURE] [--user DATA]: a copy of the file
// with a new picture and new user data, written by the library's saveas.

#include <CLI/CLI.hpp>

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <limits>
#include <vector>

#include "irtemp_cli/cli_error.h"
#include "irtemp_cli/commands.h"
#include "irtemp_cli/file_directory.h"
#include "irtemp_cli/opened_file.h"

namespace irtemp::cli {

namespace {

// saveas takes lengths as signed 32-bit values.
void requireSaveableLength(const std::vector<uint8_t>& bytes, const std::string& what) {
  if (bytes.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
    failUsage(what + " is too large: at most 2147483647 bytes");
  }
}

// Viewers take the front of a radiometric file for a JPEG picture; one
// that does not start with the JPEG start-of-image marker would leave a file
// that no viewer shows.
void requireJpeg(const std::vector<uint8_t>& bytes, const std::string& path) {
  if (bytes.size() < 2 || bytes[0] != 0xFF || bytes[1] != 0xD8) {
    failUsage("--jpeg " + path + " is not a JPEG picture (it does not start with FF D8)");
  }
}

// saveas reports every failure with -1; the most common one, a target
// that cannot be created, is told apart here with its reason.
void requireWritableDirectoryOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  if (::access(dir.c_str(), W_OK) != 0) failFile("cannot write " + path + ": " + std::strerror(errno));
}

// The file's own picture: its first N bytes, N being the trailer.
std::vector<uint8_t> ownPicture(const std::string& path) {
  const FileDirectory dir = readFileDirectory(path);
  if (!dir.directoryInside) failFile(path + " is damaged: its trailer points outside the file");
  return readFilePrefix(path, dir.jpegLength);
}

class SaveasCommand : public Command {
 public:
  explicit SaveasCommand(CLI::App& parent) {
    m_app = parent.add_subcommand("saveas",
                                  "Write a copy of FILE to OUT with a new picture and new user data; the "
                                  "measurement data are copied unchanged");
    m_app->add_option("FILE", m_file, "radiometric image file")->required();
    m_app->add_option("OUT", m_out, "the file to write")->required();
    m_jpegOption =
        m_app->add_option("--jpeg", m_jpeg, "the new JPEG picture (default: the file's own picture)");
    m_userOption = m_app->add_option("--user", m_user, "the new user data (default: none)");
  }

  int run() override {
    const OpenedFile file(m_file);
    std::vector<uint8_t> picture;
    if (m_jpegOption->count() > 0) {
      requireReadableFile(m_jpeg);
      picture = readFileBytes(m_jpeg);
      requireJpeg(picture, m_jpeg);
    } else {
      picture = ownPicture(m_file);
    }
    std::vector<uint8_t> user;
    if (m_userOption->count() > 0) {
      requireReadableFile(m_user);
      user = readFileBytes(m_user);
    }
    requireWritableDirectoryOf(m_out);
    requireSaveableLength(picture, "the picture");
    requireSaveableLength(user, "the user data");

    // saveas refuses NULL even for no bytes at all.
    static const uint8_t NOTHING = 0;
    const int32_t result =
        saveas(file.handle(), m_out.c_str(), picture.empty() ? &NOTHING : picture.data(),
               static_cast<int32_t>(picture.size()), user.empty() ? &NOTHING : user.data(),
               static_cast<int32_t>(user.size()));
    if (result == 3) failFile("cannot save " + m_out + ": out of memory");
    if (result != 0) {
      failFile("cannot save " + m_out +
               ": the library refused (the file is damaged, its block directory has no room for the user data, or "
               "the target cannot be written)");
    }
    std::cout << "wrote " << m_out << ": picture " << picture.size() << " bytes, user data " << user.size()
              << " bytes\n";
    return 0;
  }

 private:
  std::string m_file;
  std::string m_out;
  std::string m_jpeg;
  std::string m_user;
  CLI::Option* m_jpegOption = nullptr;
  CLI::Option* m_userOption = nullptr;
};

}  // namespace

std::unique_ptr<Command> addSaveasCommand(CLI::App& parent) { return std::make_unique<SaveasCommand>(parent); }

}  // namespace irtemp::cli
