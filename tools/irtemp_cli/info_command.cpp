// irtemp info FILE: what the file holds and how the library loaded it.

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <iostream>

#include "irtemp_cli/commands.h"
#include "irtemp_cli/file_directory.h"
#include "irtemp_cli/number_format.h"
#include "irtemp_cli/opened_file.h"
#include "irtemp_cli/parameter_json.h"
#include "irtemp_cli/text_table.h"
#include "temphandler/calibration_curve.h"
#include "temphandler/temp_handler.h"

namespace irtemp::cli {

namespace {

// The curve as installed, with the part that the lookups use.
struct CurveSummary {
  CalibrationCurve curve;
  int usedPoints = 0;
  bool usable = false;
  int minPointTemp = 0;
  int maxPointTemp = 0;
  TempResult lowest;   // the apparent temperature at minAD
  TempResult highest;  // at maxAD
};

CurveSummary summarizeCurve(const TempHandler& calculator) {
  CurveSummary s;
  s.curve = calculator.curve();
  s.usedPoints = usablePointCount(s.curve);
  s.usable = isUsableCurve(s.curve);
  if (s.usedPoints > 0) {
    const int16_t* first = s.curve.pointTemp;
    s.minPointTemp = *std::min_element(first, first + s.usedPoints);
    s.maxPointTemp = *std::max_element(first, first + s.usedPoints);
  }
  s.lowest = calculator.lookupTemp(s.curve.minAD);
  s.highest = calculator.lookupTemp(s.curve.maxAD);
  return s;
}

nlohmann::json apparentOrNull(const TempResult& r) {
  return r.isOk() ? nlohmann::json(r.temp) : nlohmann::json(nullptr);
}

nlohmann::json infoJson(const OpenedFile& file, const FileDirectory& dir, const CurveSummary& c) {
  const TempHandler& calculator = file.calculator();
  nlohmann::json j;
  j["file"] = file.path();
  j["file_size"] = dir.fileSize;
  j["jpeg_length"] = dir.jpegLength;
  j["parameters"] = parametersJson(getIRParaSetup(file.handle()));
  j["in_force"] = inForceJson(calculator);
  j["shutter"] = {{"temperature", calculator.loadedShutterTemp()},
                  {"delta_ad", calculator.shutterDeltaAD()},
                  {"applied_shift", calculator.appliedShutterShift()}};
  nlohmann::json points = nlohmann::json::array();
  for (int i = 0; i < c.usedPoints; ++i) points.push_back({{"ad", c.curve.pointAD[i]}, {"temp", c.curve.pointTemp[i]}});
  j["curve"] = {{"point_count", c.curve.pointCount},
                {"effective_point_count", c.usedPoints},
                {"usable", c.usable},
                {"min_ad", c.curve.minAD},
                {"max_ad", c.curve.maxAD},
                {"min_point_temp", c.minPointTemp},
                {"max_point_temp", c.maxPointTemp},
                {"min_apparent_temp", apparentOrNull(c.lowest)},
                {"max_apparent_temp", apparentOrNull(c.highest)},
                {"points", points}};
  if (dir.directoryInside) {
    j["file_type"] = dir.fileType;
    nlohmann::json blocks = nlohmann::json::array();
    for (int i = 0; i < BLOCK_DIRECTORY_ENTRIES; ++i) {
      const BlockEntry& e = dir.entries[i];
      blocks.push_back({{"slot", i + 1},
                        {"type", e.type},
                        {"type_name", isEmptyEntry(e) ? "empty" : blockTypeName(e.type)},
                        {"pointer", e.pointer},
                        {"length", e.length},
                        {"reserved", e.reserved}});
    }
    j["blocks"] = blocks;
  } else {
    j["file_type"] = nullptr;
    j["blocks"] = nullptr;
  }
  return j;
}

std::string apparentText(const TempResult& r) { return r.isOk() ? formatFloat(r.temp) : std::string("-"); }

void printBlocks(std::ostream& out, const FileDirectory& dir) {
  out << "block directory\n";
  if (!dir.directoryInside) {
    printField(out, "(none)", "the trailer points outside the file", 2);
    return;
  }
  int empty = 0;
  for (int i = 0; i < BLOCK_DIRECTORY_ENTRIES; ++i) {
    const BlockEntry& e = dir.entries[i];
    if (isEmptyEntry(e)) {
      ++empty;
      continue;
    }
    const std::string name = blockTypeName(e.type);
    printField(out, "slot " + std::to_string(i + 1),
               "type " + std::to_string(e.type) + (name.empty() ? "" : " (" + name + ")") + ", pointer " +
                   std::to_string(e.pointer) + ", length " + std::to_string(e.length),
               2);
  }
  printField(out, "empty slots", std::to_string(empty), 2);
}

void printInfo(std::ostream& out, const OpenedFile& file, const FileDirectory& dir, const CurveSummary& c) {
  const TempHandler& calculator = file.calculator();
  printField(out, "file", file.path() + ", " + std::to_string(dir.fileSize) + " bytes");
  printField(out, "JPEG picture", std::to_string(dir.jpegLength) + " bytes");
  if (dir.directoryInside) printField(out, "file type", std::to_string(dir.fileType));

  const IRParaSetup p = getIRParaSetup(file.handle());
  out << "measurement parameters\n";
  printField(out, "emissivity", formatFloat(p.emissivity), 2);
  printField(out, "distance", formatFloat(p.distance) + " m", 2);
  printField(out, "ambient", formatFloat(p.envTemp) + " " + DEGREES, 2);
  printField(out, "humidity", formatFloat(p.humidity), 2);
  printField(out, "reflected", formatFloat(p.reflectTemp) + " " + DEGREES, 2);
  printField(out, "offset", formatFloat(p.tempOffset) + " " + DEGREES, 2);
  printField(out, "reserved", formatFloat(p.reserved1) + ", " + formatFloat(p.reserved2), 2);
  const ObjectPara inForce = calculator.objectPara();
  if (inForce.emissivity != p.emissivity || inForce.distance != p.distance || inForce.tempOffset != p.tempOffset) {
    printField(out, "in force",
               "emissivity " + formatFloat(inForce.emissivity) + ", distance " + formatFloat(inForce.distance) +
                   " m, offset " + formatFloat(inForce.tempOffset) + " " + DEGREES +
                   " (the file's values were refused)",
               2);
  }
  printField(out, "transmittance", formatFloat(calculator.transmittance()), 2);

  out << "shutter\n";
  printField(out, "temperature", formatFloat(calculator.loadedShutterTemp()) + " " + DEGREES, 2);
  printField(out, "shift", formatFloat(calculator.shutterDeltaAD()) + " AD (applied " +
                               std::to_string(calculator.appliedShutterShift()) + ")",
             2);

  out << "calibration curve\n";
  printField(out, "points",
             std::to_string(c.curve.pointCount) + " stored, " + std::to_string(c.usedPoints) + " used" +
                 (c.usable ? "" : "; not usable (the points do not ascend): every lookup is out of range"),
             2);
  printField(out, "AD range", std::to_string(c.curve.minAD) + " to " + std::to_string(c.curve.maxAD), 2);
  printField(out, "temperatures",
             std::to_string(c.minPointTemp) + " to " + std::to_string(c.maxPointTemp) + " " + DEGREES +
                 " (point scale), " + apparentText(c.lowest) + " to " + apparentText(c.highest) + " " + DEGREES +
                 " (apparent)",
             2);
  // The points, four to a line: "AD: degrees C" in columns.
  constexpr int POINTS_PER_LINE = 4;
  constexpr size_t POINT_WIDTH = 14;
  for (int i = 0; i < c.usedPoints; i += POINTS_PER_LINE) {
    std::string row;
    for (int k = i; k < std::min(i + POINTS_PER_LINE, c.usedPoints); ++k) {
      if (!row.empty()) row.resize(POINT_WIDTH * static_cast<size_t>(k - i), ' ');
      row += std::to_string(c.curve.pointAD[k]) + ": " + std::to_string(c.curve.pointTemp[k]);
    }
    printField(out, i == 0 ? "AD: " + std::string(DEGREES) : "", row, 2);
  }
  printBlocks(out, dir);
}

class InfoCommand : public Command {
 public:
  explicit InfoCommand(CLI::App& parent) {
    m_app = parent.add_subcommand("info", "Show the measurement parameters, shutter, calibration curve, block "
                                          "directory and picture size of a file");
    m_app->add_option("FILE", m_file, "radiometric image file")->required();
    m_app->add_flag("--json", m_json, "print JSON instead of text");
  }

  int run() override {
    const OpenedFile file(m_file);
    const FileDirectory dir = readFileDirectory(m_file);
    const CurveSummary curve = summarizeCurve(file.calculator());
    if (m_json) {
      std::cout << infoJson(file, dir, curve).dump(2) << '\n';
    } else {
      printInfo(std::cout, file, dir, curve);
    }
    return 0;
  }

 private:
  std::string m_file;
  bool m_json = false;
};

}  // namespace

std::unique_ptr<Command> addInfoCommand(CLI::App& parent) { return std::make_unique<InfoCommand>(parent); }

}  // namespace irtemp::cli
