// irtemp info FILE: what the file holds and how the library loaded it.

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <iostream>
#include <optional>

#include "irtemp_cli/command_line.h"
#include "irtemp_cli/input.h"
#include "irtemp_cli/reporting.h"

namespace irtemp::cli {

namespace {

// The curve as installed, with the part that the lookups use.
struct CurveSummary {
  CalibrationCurve curve;
  int usedPoints = 0;
  bool usable = false;
  int minPointTemp = 0;
  int maxPointTemp = 0;
  std::optional<float> lowest;   // the apparent temperature at minAD
  std::optional<float> highest;  // at maxAD
};

CurveSummary summarizeCurve(const RadiometricFile& file) {
  CurveSummary s;
  s.curve = file.curve();
  s.usedPoints = usablePointCount(s.curve);
  s.usable = isUsableCurve(s.curve);
  if (s.usedPoints > 0) {
    const int16_t* first = s.curve.pointTemp;
    s.minPointTemp = *std::min_element(first, first + s.usedPoints);
    s.maxPointTemp = *std::max_element(first, first + s.usedPoints);
  }
  s.lowest = file.apparentTemperatureOf(s.curve.minAD);
  s.highest = file.apparentTemperatureOf(s.curve.maxAD);
  return s;
}

nlohmann::json orNull(const std::optional<float>& t) { return t ? nlohmann::json(*t) : nlohmann::json(nullptr); }

std::string typeNameOf(const BlockEntry& e) { return e.empty() ? "empty" : blockTypeName(e.type); }

nlohmann::json infoJson(const std::string& path, const RadiometricFile& file, const CurveSummary& c) {
  const FileLayout& layout = file.layout();
  nlohmann::json j;
  j["file"] = path;
  j["file_size"] = layout.fileSize;
  j["jpeg_length"] = layout.jpegLength;
  j["parameters"] = parametersJson(file.storedParameters());
  j["in_force"] = inForceJson(file);
  j["shutter"] = {{"temperature", file.shutterTemperature()},
                  {"delta_ad", file.shutterShift()},
                  {"applied_shift", file.appliedShutterShift()}};
  nlohmann::json points = nlohmann::json::array();
  for (int i = 0; i < c.usedPoints; ++i) points.push_back({{"ad", c.curve.pointAD[i]}, {"temp", c.curve.pointTemp[i]}});
  j["curve"] = {{"point_count", c.curve.pointCount},
                {"effective_point_count", c.usedPoints},
                {"usable", c.usable},
                {"min_ad", c.curve.minAD},
                {"max_ad", c.curve.maxAD},
                {"min_point_temp", c.minPointTemp},
                {"max_point_temp", c.maxPointTemp},
                {"min_apparent_temp", orNull(c.lowest)},
                {"max_apparent_temp", orNull(c.highest)},
                {"points", points}};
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

void printInfo(std::ostream& out, const std::string& path, const RadiometricFile& file, const CurveSummary& c) {
  const FileLayout& layout = file.layout();
  printField(out, "file", path + ", " + std::to_string(layout.fileSize) + " bytes");
  printField(out, "JPEG picture", std::to_string(layout.jpegLength) + " bytes");
  printField(out, "file type", std::to_string(layout.fileType));

  const Parameters p = file.storedParameters();
  out << "measurement parameters\n";
  printField(out, "emissivity", formatFloat(p.emissivity), 2);
  printField(out, "distance", formatFloat(p.distance) + " m", 2);
  printField(out, "ambient", formatFloat(p.ambient) + " " + DEGREES, 2);
  printField(out, "humidity", formatFloat(p.humidity), 2);
  printField(out, "reflected", formatFloat(p.reflected) + " " + DEGREES, 2);
  printField(out, "offset", formatFloat(p.offset) + " " + DEGREES, 2);
  printField(out, "reserved", formatFloat(p.reserved1) + ", " + formatFloat(p.reserved2), 2);
  const Parameters inForce = file.parameters();
  if (inForce.emissivity != p.emissivity || inForce.distance != p.distance || inForce.offset != p.offset) {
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
  printBlocks(out, layout);
}

class InfoCommand : public Command {
 public:
  explicit InfoCommand(CLI::App& parent) {
    m_app = parent.add_subcommand("info", "Show the measurement parameters, shutter, calibration curve, block "
                                          "directory and picture size of a file");
    m_app->add_option("FILE", m_file, "radiometric image file")->required();
    m_app->add_flag("--json", m_json, "print JSON instead of text");
  }

  int run(const RunContext& context) override {
    const RadiometricFile file = openRadiometricFile(m_file, context.trace);
    const CurveSummary curve = summarizeCurve(file);
    if (m_json) {
      std::cout << infoJson(m_file, file, curve).dump(2) << '\n';
    } else {
      printInfo(std::cout, m_file, file, curve);
    }
    return EXIT_OK;
  }

 private:
  std::string m_file;
  bool m_json = false;
};

}  // namespace

std::unique_ptr<Command> addInfoCommand(CLI::App& parent) { return std::make_unique<InfoCommand>(parent); }

}  // namespace irtemp::cli
