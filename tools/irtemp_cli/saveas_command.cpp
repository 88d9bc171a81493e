// irtemp saveas FILE OUT [--jpeg PICTURE] [--user DATA | --note TEXT] [--emissivity E ...]:
// a copy of the file with a new picture, new user data and/or new
// measurement parameters, written by the library.

#include <CLI/CLI.hpp>

#include <cstdint>
#include <iostream>
#include <utility>
#include <vector>

#include <irtemp/output_file.hpp>

#include "irtemp_cli/command_line.h"
#include "irtemp_cli/input.h"
#include "irtemp_cli/output.h"
#include "irtemp_cli/reporting.h"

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

// A value given that the parameter block cannot hold exactly is a bad
// command line, told in the library's words, before anything else that
// fails. Called when something has failed: the copy of the parameters
// alone tells whether they are at fault (a copy is refused as not storable
// for its user data too, when the directory has no entry for them).
void refuseUnstorableParameters(const RadiometricFile& file, const SaveOptions& options) {
  if (!options.parameters && options.frameParameters.empty()) return;
  SaveOptions parametersAlone;
  parametersAlone.parameters = options.parameters;
  parametersAlone.frameParameters = options.frameParameters;
  const Result<std::vector<uint8_t>> copy = file.copyBytes(parametersAlone);
  if (!copy && copy.error().kind == ErrorKind::NotStorable) failUsage(copy.error().message);
}

std::string sizeText(size_t bytes, bool kept) {
  return std::to_string(bytes) + " bytes" + (kept ? " (kept)" : "");
}

class SaveasCommand : public Command {
 public:
  explicit SaveasCommand(CLI::App& parent) {
    m_app = parent.add_subcommand(
        "saveas",
        "Write a copy of FILE to OUT: the measurement data (the AD values of every frame, the calibration curve, "
        "the shutter) are copied unchanged, and so is everything the options below do not change. --jpeg "
        "replaces the picture, --user or --note the user data, and the measurement options the stored "
        "parameters (in every frame of a sequence). FILE itself is not changed");
    m_app->add_option("FILE", m_file, "radiometric image file")->required();
    m_app->add_option("OUT", m_out, "the file to write; '-' for standard output")->required();
    m_app->add_flag("--force", m_force, "replace OUT when it exists (without it an existing OUT is an error)");
    m_jpegOption = m_app->add_option("--jpeg", m_jpeg, "the new JPEG picture, a file (default: the file's own)")
                       ->type_name("PICTURE");
    m_userOption = m_app->add_option("--user", m_user, "the new user data: the bytes of the file DATA (default: "
                                                        "the file's own, if any)")
                       ->type_name("DATA");
    m_noteOption = m_app->add_option("--note", m_note, "the new user data: TEXT itself, as UTF-8 (instead of --user)")
                       ->type_name("TEXT");
    addMeasurementOptions(*m_app, m_measurement);
  }

  int run(const RunContext& context) override {
    const ParameterOverrides given = givenOverrides(m_measurement);
    if (m_userOption->count() > 0 && m_noteOption->count() > 0) failUsage("--user and --note: give one of them");
    checkOutput(m_out, m_force);
    std::string err;
    const RadiometricFile file = openRadiometricFile(m_file, traceInto(context, err));
    std::cerr << err;
    SaveOptions options;
    // The user's values over the file's by the library's rule, with the
    // values the file stores (not those the calculator may have replaced)
    // as the base: the copy's block differs from the file's in the values
    // given alone. A sequence gets them in every frame, each frame keeping
    // its own values of the others, as the measuring commands apply them to
    // every frame.
    std::string parameterText;
    if (!given.empty()) {
      for (const Parameter parameter : PARAMETER_ORDER) {
        if (!given[parameter]) continue;
        parameterText += std::string(", ") + parameterName(parameter) + " " + formatFloat(*given[parameter]) +
                         parameterUnit(parameter);
      }
      if (file.frameCount() == 1) {
        options.parameters = withOverrides(file.storedParameters(), given);
      } else {
        for (int i = 0; i < file.frameCount(); ++i) {
          const Result<RadiometricFile> frame = file.frame(i);
          if (!frame) failFile(m_file + ": " + frame.error().message);
          options.frameParameters[i] = withOverrides(frame->storedParameters(), given);
        }
        parameterText += " in each of the " + std::to_string(file.frameCount()) + " frames";
      }
    }
    try {
      if (m_jpegOption->count() > 0) {
        options.jpeg = readInputFile(m_jpeg);
        requireJpeg(*options.jpeg, m_jpeg);
      }
      if (m_userOption->count() > 0) options.userData = readInputFile(m_user);
      if (m_noteOption->count() > 0) options.userData = std::vector<uint8_t>(m_note.begin(), m_note.end());
    } catch (const CliError&) {
      refuseUnstorableParameters(file, options);
      throw;
    }

    // The copy is built once, then written as saveAs writes it.
    const Result<std::vector<uint8_t>> copy = file.copyBytes(options);
    if (!copy) {
      if (copy.error().kind == ErrorKind::NotStorable) refuseUnstorableParameters(file, options);
      cannotSave(copy.error());
    }
    writeOutput(m_out, *copy, m_force);
    const size_t picture = options.jpeg ? options.jpeg->size() : static_cast<size_t>(file.layout().jpegLength);
    const std::optional<std::vector<uint8_t>> ownUserData = file.userData();
    const size_t user = options.userData ? options.userData->size() : ownUserData ? ownUserData->size() : 0;
    // The copy on standard output is all that is printed there.
    std::ostream& said = isStandardOutput(m_out) ? std::cerr : std::cout;
    said << "wrote " << (isStandardOutput(m_out) ? "standard output" : m_out) << ": picture " << sizeText(picture, !options.jpeg) << ", user data "
              << (options.userData || ownUserData ? sizeText(user, !options.userData) : std::string("none"))
              << parameterText << '\n';
    return EXIT_OK;
  }

 private:
  [[noreturn]] void cannotSave(const Error& e) const {
    failFile(e.kind == ErrorKind::CannotWrite ? e.message : "cannot save " + m_out + ": " + e.message);
  }

  std::string m_file;
  std::string m_out;
  std::string m_jpeg;
  std::string m_user;
  std::string m_note;
  bool m_force = false;
  CLI::Option* m_jpegOption = nullptr;
  CLI::Option* m_userOption = nullptr;
  CLI::Option* m_noteOption = nullptr;
  MeasurementOptions m_measurement;
};

}  // namespace

std::unique_ptr<Command> addSaveasCommand(CLI::App& parent) { return std::make_unique<SaveasCommand>(parent); }

}  // namespace irtemp::cli
