// irtemp saveas FILE OUT [--jpeg PICTURE] [--user DATA]: a copy of the file
// with a new picture and/or new user data, written by the library.

#include <CLI/CLI.hpp>

#include <cstdint>
#include <iostream>
#include <vector>

#include "irtemp_cli/command_line.h"
#include "irtemp_cli/input.h"

namespace irtemp::cli {

namespace {

// Viewers take the front of a radiometric file for a JPEG picture; one
// that does not start with the JPEG start-of-image marker would leave a file
// that no viewer shows.
void requireJpeg(const std::vector<uint8_t>& bytes, const std::string& path) {
  if (bytes.size() < 2 || bytes[0] != 0xFF || bytes[1] != 0xD8) {
    failUsage("--jpeg " + path + " is not a JPEG picture (it does not start with FF D8)");
  }
}

std::string sizeText(size_t bytes, bool kept) {
  return std::to_string(bytes) + " bytes" + (kept ? " (kept)" : "");
}

class SaveasCommand : public Command {
 public:
  explicit SaveasCommand(CLI::App& parent) {
    m_app = parent.add_subcommand("saveas",
                                  "Write a copy of FILE to OUT with a new picture and/or new user data; the "
                                  "measurement data are copied unchanged");
    m_app->add_option("FILE", m_file, "radiometric image file")->required();
    m_app->add_option("OUT", m_out, "the file to write")->required();
    m_jpegOption = m_app->add_option("--jpeg", m_jpeg, "the new JPEG picture (default: the file's own picture)");
    m_userOption = m_app->add_option("--user", m_user, "the new user data (default: the file's own, if any)");
  }

  int run(const RunContext& context) override {
    const RadiometricFile file = openRadiometricFile(m_file, context.trace);
    SaveOptions options;
    if (m_jpegOption->count() > 0) {
      options.jpeg = readInputFile(m_jpeg);
      requireJpeg(*options.jpeg, m_jpeg);
    }
    if (m_userOption->count() > 0) options.userData = readInputFile(m_user);

    if (const Error e = file.saveAs(m_out, options)) {
      failFile(e.kind == ErrorKind::CannotWrite ? e.message : "cannot save " + m_out + ": " + e.message);
    }
    const size_t picture = options.jpeg ? options.jpeg->size() : static_cast<size_t>(file.layout().jpegLength);
    const std::optional<std::vector<uint8_t>> ownUserData = file.userData();
    const size_t user = options.userData ? options.userData->size() : ownUserData ? ownUserData->size() : 0;
    std::cout << "wrote " << m_out << ": picture " << sizeText(picture, !options.jpeg) << ", user data "
              << (options.userData || ownUserData ? sizeText(user, !options.userData) : std::string("none"))
              << '\n';
    return EXIT_OK;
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
