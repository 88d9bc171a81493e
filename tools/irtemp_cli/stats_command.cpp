// irtemp stats FILE [--rect X,Y,W,H]: the object temperatures of the frame
// or of a rectangle in numbers.

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <iostream>

#include "irtemp_cli/command_support.h"
#include "irtemp_cli/commands.h"
#include "irtemp_cli/frame_measurement.h"
#include "irtemp_cli/frame_stats.h"
#include "irtemp_cli/number_format.h"
#include "irtemp_cli/text_table.h"

namespace irtemp::cli {

namespace {

nlohmann::json pixelJson(const PixelTemperature& p) { return {{"x", p.x}, {"y", p.y}, {"temperature", p.temp}}; }

nlohmann::json statsJson(const FrameStats& s) {
  nlohmann::json j;
  j["rect"] = {{"x", s.rect.x}, {"y", s.rect.y}, {"width", s.rect.width}, {"height", s.rect.height}};
  j["pixels"] = s.rect.pixels();
  j["measured"] = s.measured;
  j["left_out"] = {{"L", s.belowCount}, {"H", s.aboveCount}, {"E", s.noBalanceCount}};
  const bool any = s.measured > 0;
  j["min"] = any ? pixelJson(s.minimum) : nlohmann::json(nullptr);
  j["max"] = any ? pixelJson(s.maximum) : nlohmann::json(nullptr);
  j["mean"] = any ? nlohmann::json(s.mean) : nlohmann::json(nullptr);
  j["stddev"] = any ? nlohmann::json(s.standardDeviation) : nlohmann::json(nullptr);
  return j;
}

std::string pixelText(const PixelTemperature& p) {
  return formatFloat(p.temp) + " " + DEGREES + " at " + std::to_string(p.x) + ", " + std::to_string(p.y);
}

void printStats(std::ostream& out, const FrameStats& s) {
  printField(out, "area", std::to_string(s.rect.width) + " x " + std::to_string(s.rect.height) + " at " +
                              std::to_string(s.rect.x) + ", " + std::to_string(s.rect.y) + " (" +
                              std::to_string(s.rect.pixels()) + " pixels)");
  printField(out, "measured", std::to_string(s.measured) + " pixels");
  printField(out, "left out", std::to_string(s.leftOut()) + " pixels (L " + std::to_string(s.belowCount) + ", H " +
                                  std::to_string(s.aboveCount) + ", E " + std::to_string(s.noBalanceCount) + ")");
  if (s.measured == 0) {
    printField(out, "temperatures", "none: no pixel of the area has an object temperature");
    return;
  }
  printField(out, "minimum", pixelText(s.minimum));
  printField(out, "maximum", pixelText(s.maximum));
  printField(out, "mean", formatDouble(s.mean) + " " + DEGREES);
  printField(out, "std deviation", formatDouble(s.standardDeviation) + " " + DEGREES);
}

class StatsCommand : public Command {
 public:
  explicit StatsCommand(CLI::App& parent) {
    m_app = parent.add_subcommand("stats",
                                  "Minimum, maximum, mean and standard deviation of the object temperature over "
                                  "the frame or a rectangle; pixels without an object temperature are counted "
                                  "and left out");
    m_app->add_option("FILE", m_file, "radiometric image file")->required();
    m_rectOption = m_app->add_option("--rect", m_rect, "the rectangle X,Y,W,H (default: the whole frame)");
    m_app->add_flag("--json", m_json, "print JSON instead of text");
    addMeasurementOptions(*m_app, m_measurement);
  }

  int run() override {
    const FrameGeometry geometry = radiometricFrameGeometry();
    const FrameRect rect = m_rectOption->count() > 0 ? parseFrameRect(m_rect, geometry) : wholeFrame(geometry);
    const OpenedFile file(m_file);
    prepareMeasurement(file, m_measurement);
    const FrameStats stats = computeFrameStats(measureOwnFrame(file.calculator()), rect);
    if (m_json) {
      std::cout << statsJson(stats).dump(2) << '\n';
    } else {
      printStats(std::cout, stats);
    }
    return 0;
  }

 private:
  std::string m_file;
  std::string m_rect;
  CLI::Option* m_rectOption = nullptr;
  bool m_json = false;
  MeasurementOptions m_measurement;
};

}  // namespace

std::unique_ptr<Command> addStatsCommand(CLI::App& parent) { return std::make_unique<StatsCommand>(parent); }

}  // namespace irtemp::cli
