// irtemp stats FILE [--rect X,Y,W,H]: the object temperatures of the frame
// or of a rectangle in numbers.

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <iostream>

#include "irtemp_cli/command_line.h"
#include "irtemp_cli/input.h"
#include "irtemp_cli/measurement.h"
#include "irtemp_cli/reporting.h"

namespace irtemp::cli {

namespace {

nlohmann::json pixelJson(const PixelTemperature& p) { return {{"x", p.x}, {"y", p.y}, {"temperature", p.temp}}; }

nlohmann::json statsJson(const FrameStats& s) {
  nlohmann::json j;
  j["rect"] = {{"x", s.rect.x}, {"y", s.rect.y}, {"width", s.rect.width}, {"height", s.rect.height}};
  j["pixels"] = s.rect.pixels();
  j["measured"] = s.measured();
  nlohmann::json leftOut = nlohmann::json::object();
  for (const Outcome o : LEFT_OUT_OUTCOMES) leftOut[outcomeText(o)] = s.count(o);
  j["left_out"] = leftOut;
  const bool any = s.measured() > 0;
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
  printField(out, "measured", std::to_string(s.measured()) + " pixels");
  std::string counts;
  for (const Outcome o : LEFT_OUT_OUTCOMES) {
    counts += (counts.empty() ? "" : ", ") + std::string(outcomeText(o)) + " " + std::to_string(s.count(o));
  }
  printField(out, "left out", std::to_string(s.leftOut()) + " pixels (" + counts + ")");
  if (s.measured() == 0) {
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
                                  "by outcome and left out");
    m_app->add_option("FILE", m_file, "radiometric image file")->required();
    m_rectOption = m_app->add_option("--rect", m_rect, "the rectangle X,Y,W,H (default: the whole frame)");
    m_app->add_flag("--json", m_json, "print JSON instead of text");
    addMeasurementOptions(*m_app, m_measurement);
  }

  int run(const RunContext& context) override {
    const FrameRect rect = m_rectOption->count() > 0 ? parseFrameRect(m_rect) : wholeFrame();
    RadiometricFile file = openRadiometricFile(m_file, context.trace);
    prepareMeasurement(file, m_measurement);
    const FrameStats stats = computeFrameStats(file.temperatures(), rect);
    if (m_json) {
      std::cout << statsJson(stats).dump(2) << '\n';
    } else {
      printStats(std::cout, stats);
    }
    return EXIT_OK;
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
