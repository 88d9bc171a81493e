// irtemp info FILE...: what a file holds and how the library loaded it.

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <optional>
#include <sstream>

#include "irtemp_cli/batch.h"
#include "irtemp_cli/command_line.h"
#include "irtemp_cli/input.h"
#include "irtemp_cli/media.h"
#include "irtemp_cli/reporting.h"
#include "irtemp_cli/output.h"

namespace irtemp::cli {

namespace {

// The picture in front of the measurement data, and what it says of itself.
struct PictureSummary {
  size_t bytes = 0;
  std::optional<ImageSize> size;
  std::optional<Exif> exif;
  std::string exifError;
  // Empty when the file holds no user data, which is not the same as user data of length 0.
  std::optional<size_t> userData;
};

// Keeps only the length of the user data; run reads the bytes again when it has to write them.
PictureSummary summarizePicture(const RadiometricFile& file) {
  PictureSummary s;
  const std::vector<uint8_t> jpeg = file.jpeg();
  s.bytes = jpeg.size();
  s.size = pictureSize(jpeg);
  s.exif = pictureExif(jpeg, s.exifError);
  const std::optional<std::vector<uint8_t>> user = file.userData();
  if (user) s.userData = user->size();
  return s;
}

std::string typeNameOf(const BlockEntry& e) { return e.empty() ? "empty" : blockTypeName(e.type); }

// A missing size, user data or EXIF becomes null instead of dropping its key; exif_error is
// present only when there is a message. The slot numbers count from 1, as radiometric_slot does.
nlohmann::json infoJson(const std::string& path, const RadiometricFile& file, const CurveSummary& c,
                        const PictureSummary& picture) {
  const FileLayout& layout = file.layout();
  nlohmann::json j;
  j["file"] = path;
  j["file_size"] = layout.fileSize;
  j["jpeg_length"] = layout.jpegLength;
  j["jpeg_width"] = picture.size ? nlohmann::json(picture.size->width) : nlohmann::json(nullptr);
  j["jpeg_height"] = picture.size ? nlohmann::json(picture.size->height) : nlohmann::json(nullptr);
  j["frame"] = {{"width", file.width()}, {"height", file.height()}};
  j["frame_count"] = file.frameCount();
  j["user_data_length"] = picture.userData ? nlohmann::json(*picture.userData) : nlohmann::json(nullptr);
  j["exif"] = picture.exif ? exifJson(*picture.exif) : nlohmann::json(nullptr);
  if (!picture.exifError.empty()) j["exif_error"] = picture.exifError;
  const Parameters stored = file.storedParameters();
  j["parameters"] = parametersJson(stored);
  // These go in after the object from parametersJson has been assigned, since that assignment
  // replaces everything under the key.
  j["parameters"]["reserved1"] = jsonFloat(stored.reserved1);
  j["parameters"]["reserved2"] = jsonFloat(stored.reserved2);
  // Kept apart from the stored parameters because the two can differ: printInfo reports the case
  // where the file's values were refused.
  j["in_force"] = inForceJson(file);
  j["shutter"] = {{"temperature", jsonFloat(file.shutterTemperature())},
                  {"delta_ad", jsonFloat(file.shutterShift())},
                  {"applied_shift", file.appliedShutterShift()}};
  j["curve"] = curveJson(c);
  j["file_type"] = layout.fileType;
  nlohmann::json blocks = nlohmann::json::array();
  for (int i = 0; i < BLOCK_DIRECTORY_ENTRIES; ++i) {
    const BlockEntry& e = layout.entries[static_cast<size_t>(i)];
    blocks.push_back({{"slot", i + 1},
                      {"type", e.type},
                      {"type_name", typeNameOf(e)},
                      {"pointer", e.pointer},
                      {"length", e.length},
                      {"reserved", e.reserved}});
  }
  j["blocks"] = blocks;
  j["radiometric_slot"] = layout.radiometricEntry;
  return j;
}

std::string apparentText(const std::optional<float>& t) { return t ? formatFloat(*t) : std::string("-"); }

// Lists the filled slots and sums up the empty ones in one line. Slots are numbered from 1, and so
// is radiometricEntry, which is why i + 1 is compared with it.
void printBlocks(std::ostream& out, const FileLayout& layout) {
  out << "block directory\n";
  int empty = 0;
  for (int i = 0; i < BLOCK_DIRECTORY_ENTRIES; ++i) {
    const BlockEntry& e = layout.entries[static_cast<size_t>(i)];
    if (e.empty()) {
      ++empty;
      continue;
    }
    const std::string name = blockTypeName(e.type);
    const bool measured = i + 1 == layout.radiometricEntry;
    printField(out, "slot " + std::to_string(i + 1),
               "type " + std::to_string(e.type) + (name.empty() ? "" : " (" + name + ")") + ", pointer " +
                   std::to_string(e.pointer) + ", length " + std::to_string(e.length) +
                   (measured ? ", the frame measured" : ""),
               2);
  }
  printField(out, "empty slots", std::to_string(empty), 2);
}

void printPicture(std::ostream& out, const RadiometricFile& file, const PictureSummary& picture) {
  printField(out, "JPEG picture",
             countText(picture.bytes, "byte") +
                 (picture.size ? ", " + std::to_string(picture.size->width) + " x " +
                                     std::to_string(picture.size->height) + " pixels"
                               : std::string(", size unknown (no frame header)")));
  printField(out, "frame", std::to_string(file.width()) + " x " + std::to_string(file.height()) + " pixels");
  printField(out, "frames", std::to_string(file.frameCount()));
  printField(out, "user data", picture.userData ? countText(*picture.userData, "byte") : std::string("none"));
  // An empty message means there is no EXIF to show; otherwise the message is printed in its
  // place.
  if (!picture.exif) {
    printField(out, "EXIF", picture.exifError.empty() ? "none" : picture.exifError);
    return;
  }
  const Exif& x = *picture.exif;
  out << "EXIF\n";
  const std::string taken = x.captureTime();
  printField(out, "taken", taken.empty() ? "-" : taken, 2);
  // The space is added only when both parts are there: "A" and "B" give "A B", an empty make gives
  // "B".
  const std::string camera = x.make + (x.make.empty() || x.model.empty() ? "" : " ") + x.model;
  printField(out, "camera", camera.empty() ? "-" : camera, 2);
  const std::string position = positionText(x);
  printField(out, "position", position.empty() ? "-" : position, 2);
}

void printInfo(std::ostream& out, const std::string& path, const RadiometricFile& file, const CurveSummary& c,
               const PictureSummary& picture) {
  const FileLayout& layout = file.layout();
  printField(out, "file", path + ", " + countText(static_cast<size_t>(layout.fileSize), "byte"));
  printPicture(out, file, picture);
  printField(out, "file type", std::to_string(layout.fileType));

  const Parameters p = file.storedParameters();
  out << "measurement parameters\n";
  for (const Parameter parameter : PARAMETER_ORDER) {
    // No space is put between number and unit, so parameterUnit has to bring its own where one is
    // wanted.
    printField(out, parameterName(parameter), formatFloat(field(p, parameter)) + parameterUnit(parameter), 2);
  }
  printField(out, "reserved", formatFloat(p.reserved1) + ", " + formatFloat(p.reserved2), 2);
  const Parameters inForce = file.parameters();
  // The stored values above stay as the file has them; this line adds the ones used in their
  // place.
  if (objectValuesReplaced(file)) {
    printField(out, "in force",
               "emissivity " + formatFloat(inForce.emissivity) + ", distance " + formatFloat(inForce.distance) +
                   " m, offset " + formatFloat(inForce.offset) + " " + DEGREES + " (the file's values were refused)",
               2);
  }
  printField(out, "transmittance", formatFloat(file.transmittance()), 2);

  out << "shutter\n";
  printField(out, "temperature", formatFloat(file.shutterTemperature()) + " " + DEGREES, 2);
  printField(out, "shift",
             formatFloat(file.shutterShift()) + " AD (applied " + std::to_string(file.appliedShutterShift()) + ")", 2);

  out << "calibration curve\n";
  printField(out, "points",
             std::to_string(c.curve.pointCount) + " stored, " + std::to_string(c.usedPoints) + " used" +
                 (c.usable ? "" : "; not usable (the points do not ascend): every lookup is out of range"),
             2);
  printField(out, "AD range", std::to_string(c.curve.minAD) + " to " + std::to_string(c.curve.maxAD), 2);
  // The first pair is in the scale of the curve's points, the second in apparent temperature,
  // where either end may be missing and prints as a dash.
  printField(out, "temperatures",
             std::to_string(c.minPointTemp) + " to " + std::to_string(c.maxPointTemp) + " " + DEGREES +
                 " (point scale), " + apparentText(c.lowest) + " to " + apparentText(c.highest) + " " + DEGREES +
                 " (apparent)",
             2);
  // The points, four to a line: "AD: degrees C" in columns.
  constexpr int POINTS_PER_LINE = 4;
  constexpr size_t POINT_WIDTH = 14;
  // Ten used points give rows of 4, 4 and 2; the inner minimum stops the last row at the end of
  // the points.
  for (int i = 0; i < c.usedPoints; i += POINTS_PER_LINE) {
    std::string row;
    for (int k = i; k < std::min(i + POINTS_PER_LINE, c.usedPoints); ++k) {
      // Pads to the column of the next point: 14, 28 or 42. resize also cuts, so an entry has to
      // stay shorter than POINT_WIDTH; "12000: 85" takes 9 characters and gets 5 spaces.
      if (!row.empty()) row.resize(POINT_WIDTH * static_cast<size_t>(k - i), ' ');
      row += std::to_string(c.curve.pointAD[k]) + ": " + std::to_string(c.curve.pointTemp[k]);
    }
    printField(out, i == 0 ? "AD: " + std::string(DEGREES) : "", row, 2);
  }
  printBlocks(out, layout);
}

// The constructor binds the options to the members, and run checks them before the work on the
// files starts. Each file's report is built in full in its own FileReport, and runBatch takes it
// from there.
class InfoCommand : public Command {
 public:
  // CLI11 keeps references to the members and fills them while parsing, so the object must stay at
  // one address from here on; addInfoCommand puts it on the heap.
  explicit InfoCommand(CLI::App& parent) {
    m_app = parent.add_subcommand("info", "Show the picture (size, EXIF), user data, measurement parameters, "
                                          "shutter, calibration curve and block directory of files; changes "
                                          "nothing");
    addBatchOptions(*m_app, m_batch, "radiometric image files");
    m_app->add_flag("--json", m_json, "print JSON instead of text (an array of objects for several files)");
    // The option itself is kept because run asks whether it was given, rather than judging by the
    // text of m_userData.
    m_userDataOption =
        m_app->add_option("--user-data", m_userData,
                          "also write the file's user data to OUT (the file itself is not changed); '-' for standard "
                          "output, which then holds the user data alone")
            ->type_name("OUT");
    m_app->add_flag("--force", m_force, "replace OUT when it exists (without it an existing OUT is an error)");
    // Taken here so that run can pass them to refuseMeasurementOptions; info uses their values
    // nowhere else.
    addRefusedMeasurementOptions(*m_app, m_refused);
  }

  int run(const RunContext& context) override {
    refuseMeasurementOptions("info", m_refused);
    jobCount(m_batch);
    const InputList inputs = collectInputs(m_batch);
    const bool writeUserData = m_userDataOption->count() > 0;
    // Several files would write to the same OUT, so exactly one is allowed; an empty list is
    // refused here too, and so is a list marked several that came down to one file.
    if (writeUserData && (inputs.several || inputs.files.size() != 1)) {
      failUsage("--user-data writes the user data of one file: give one FILE");
    }
    // Checked before the batch starts, so an OUT that is refused stops the command early.
    if (writeUserData) checkOutput(m_userData, m_force);
    // The user data on standard output are all it holds.
    const bool reported = !writeUserData || !isStandardOutput(m_userData);
    const FileWork work = [&](const InputFile& input, FileReport& report) {
      const RadiometricFile file = openRadiometricFile(input.path, traceInto(context, report.err));
      const CurveSummary curve = summarizeCurve(file);
      const PictureSummary picture = summarizePicture(file);
      if (writeUserData) {
        // Comes after opening and summarising, so a file that fails there leaves OUT untouched.
        const std::optional<std::vector<uint8_t>> user = file.userData();
        if (!user) failFile(input.path + " holds no user data");
        writeOutput(m_userData, *user, m_force);
      }
      // With the user data on standard output the report stays empty, since text or JSON there
      // would mix into the bytes.
      if (!reported) return;
      if (m_json) {
        // A lone object ends its own line; as an element of the JSON array it is left without a
        // newline.
        report.out = infoJson(input.path, file, curve, picture).dump(2) + (inputs.several ? "" : "\n");
      } else {
        std::ostringstream text;
        printInfo(text, input.path, file, curve, picture);
        report.out = text.str();
      }
    };
    // A single input keeps the Text style even with --json, so its object is not put into an
    // array.
    return runBatch(inputs, m_batch, m_json && inputs.several ? ReportStyle::JsonArray : ReportStyle::Text,
                    SummaryTable{}, work);
  }

 private:
  BatchOptions m_batch;
  bool m_json = false;
  bool m_force = false;
  std::string m_userData;
  CLI::Option* m_userDataOption = nullptr;
  MeasurementOptions m_refused;
};

}  // namespace

std::unique_ptr<Command> addInfoCommand(CLI::App& parent) { return std::make_unique<InfoCommand>(parent); }

}  // namespace irtemp::cli
