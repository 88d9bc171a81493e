// irtemp stats FILE... [--rect X,Y,W,H]: the object temperatures of the
// frame or of a rectangle in numbers, for one file or many.

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <iostream>
#include <sstream>

#include "irtemp_cli/batch.h"
#include "irtemp_cli/command_line.h"
#include "irtemp_cli/input.h"
#include "irtemp_cli/measurement.h"
#include "irtemp_cli/reporting.h"

namespace irtemp::cli {

namespace {

nlohmann::json pixelJson(const std::optional<PixelTemperature>& p, Unit unit) {
  if (!p) return nlohmann::json(nullptr);
  return {{"x", p->x}, {"y", p->y}, {"temperature", jsonFloat(inUnit(p->temp, unit))}};
}

size_t leftOutCount(const LeftOut& l, Outcome o) {
  switch (o) {
    case Outcome::BelowCurve: return l.belowCurve;
    case Outcome::AboveCurve: return l.aboveCurve;
    case Outcome::NoObjectTemperature: return l.noObjectTemperature;
    case Outcome::Measured: break;
  }
  return 0;
}

nlohmann::json statsJson(const Statistics& s, const FrameRect& rect, Unit unit) {
  nlohmann::json j;
  j["rect"] = {{"x", rect.x}, {"y", rect.y}, {"width", rect.width}, {"height", rect.height}};
  j["pixels"] = s.pixels;
  j["measured"] = s.measured;
  nlohmann::json leftOut = nlohmann::json::object();
  for (const Outcome o : LEFT_OUT_OUTCOMES) leftOut[outcomeText(o)] = leftOutCount(s.leftOut, o);
  j["left_out"] = leftOut;
  j["min"] = pixelJson(s.minimum, unit);
  j["max"] = pixelJson(s.maximum, unit);
  j["mean"] = s.mean ? nlohmann::json(inUnit(*s.mean, unit)) : nlohmann::json(nullptr);
  j["stddev"] = s.standardDeviation ? nlohmann::json(spanInUnit(*s.standardDeviation, unit)) : nlohmann::json(nullptr);
  j["unit"] = unitLetter(unit);
  return j;
}

std::string pixelText(const PixelTemperature& p, Unit unit) {
  return formatFloat(inUnit(p.temp, unit)) + " " + unitSymbol(unit) + " at " + std::to_string(p.x) + ", " +
         std::to_string(p.y);
}

void printStats(std::ostream& out, const Statistics& s, const FrameRect& rect, Unit unit) {
  printField(out, "area", std::to_string(rect.width) + " x " + std::to_string(rect.height) + " at " +
                              std::to_string(rect.x) + ", " + std::to_string(rect.y) + " (" +
                              countText(s.pixels, "pixel") + ")");
  printField(out, "measured", countText(s.measured, "pixel"));
  std::string counts;
  for (const Outcome o : LEFT_OUT_OUTCOMES) {
    counts += (counts.empty() ? "" : ", ") + std::string(outcomeText(o)) + " " +
              std::to_string(leftOutCount(s.leftOut, o));
  }
  printField(out, "left out", countText(s.leftOut.total(), "pixel") + " (" + counts + ")");
  if (s.measured == 0) {
    printField(out, "temperatures", "none: no pixel of the area has an object temperature");
    return;
  }
  // Mean and deviation with the precision of the extremes: as the float
  // nearest to them.
  printField(out, "minimum", pixelText(*s.minimum, unit));
  printField(out, "maximum", pixelText(*s.maximum, unit));
  printField(out, "mean", formatFloat(static_cast<float>(inUnit(*s.mean, unit))) + " " + unitSymbol(unit));
  printField(out, "std deviation",
             formatFloat(static_cast<float>(spanInUnit(*s.standardDeviation, unit))) + " " + unitSymbol(unit));
}

// The cells of a summary row for statistics: measured and left-out pixels,
// minimum, maximum, mean and deviation (empty without a measured pixel).
std::vector<std::string> statsCells(const Statistics& s, Unit unit) {
  const bool any = s.measured > 0;
  return {std::to_string(s.measured),
          std::to_string(s.leftOut.total()),
          any ? formatFloat(inUnit(s.minimum->temp, unit)) : "",
          any ? formatFloat(inUnit(s.maximum->temp, unit)) : "",
          any ? formatDouble(inUnit(*s.mean, unit)) : "",
          any ? formatDouble(spanInUnit(*s.standardDeviation, unit)) : ""};
}

class StatsCommand : public Command {
 public:
  explicit StatsCommand(CLI::App& parent) {
    m_app = parent.add_subcommand("stats",
                                  "Minimum, maximum, mean and standard deviation of the object temperature over "
                                  "the frame or a rectangle; pixels without an object temperature are counted "
                                  "by outcome and left out");
    addBatchOptions(*m_app, m_batch, "radiometric image files");
    m_rectOption = m_app->add_option("--rect", m_rect, "the rectangle X,Y,W,H (default: the whole frame)");
    m_app->add_flag("--json", m_json, "print JSON instead of text (an array of objects for several files)");
    m_app->add_option("--summary", m_summary,
                      "also write a CSV table with one row per file: file, status, pixels measured and left "
                      "out, minimum, maximum, mean, deviation, unit and the six parameters in use (then the "
                      "rectangle's figures)")
        ->type_name("OUT.csv");
    addUnitOption(*m_app, m_unitText);
    addFrameOption(*m_app, m_frameText, m_frameOption);
    addMeasurementOptions(*m_app, m_measurement);
  }

  int run(const RunContext& context) override {
    const std::optional<FrameRect> rect =
        m_rectOption->count() > 0 ? std::optional<FrameRect>(parseFrameRect(m_rect)) : std::nullopt;
    const Unit unit = unitOption(m_unitText);
    const std::optional<int> frame = frameOption(m_frameText, m_frameOption);
    givenMeasurementValues(m_measurement);  // a bad value ends the command before any file is read
    jobCount(m_batch);
    const InputList inputs = collectInputs(m_batch);

    SummaryTable summary;
    summary.path = m_summary;
    summary.columns = {"measured", "left_out", "min", "max", "mean", "std", "unit"};
    for (const Parameter p : ALL_PARAMETERS) summary.columns.push_back(parameterName(p));
    if (rect) {
      summary.columns.push_back("region1");
      for (const char* c : {"measured", "left_out", "min", "max", "mean", "std"}) {
        summary.columns.push_back(std::string("region1_") + c);
      }
    }

    const FileWork work = [&](const InputFile& input, FileReport& report) {
      RadiometricFile file = selectFrame(openRadiometricFile(input.path, traceInto(context, report.err)), frame);
      prepareMeasurement(file, m_measurement, report.err);
      const TemperatureFrame frame = file.temperatures();
      const FrameRect area = rect ? *rect : wholeFrame();
      const Statistics stats = frameStatistics(frame, area);
      if (m_json) {
        nlohmann::json j = statsJson(stats, area, unit);
        if (inputs.several) j["file"] = input.path;
        report.out = j.dump(2) + (inputs.several ? "" : "\n");
      } else {
        std::ostringstream text;
        if (inputs.several) printField(text, "file", input.path);
        printStats(text, stats, area, unit);
        report.out = text.str();
      }
      if (summary.path.empty()) return;
      report.summary = statsCells(rect ? frameStatistics(frame, wholeFrame()) : stats, unit);
      report.summary.push_back(unitLetter(unit));
      const Parameters p = file.parameters();
      for (const Parameter parameter : ALL_PARAMETERS) report.summary.push_back(formatFloat(field(p, parameter)));
      if (rect) {
        report.summary.push_back("rect " + m_rect);
        for (std::string& cell : statsCells(stats, unit)) report.summary.push_back(std::move(cell));
      }
    };
    return runBatch(inputs, m_batch, m_json && inputs.several ? ReportStyle::JsonArray : ReportStyle::Text, summary,
                    work);
  }

 private:
  BatchOptions m_batch;
  std::string m_rect;
  CLI::Option* m_rectOption = nullptr;
  bool m_json = false;
  std::string m_summary;
  std::string m_unitText;
  std::string m_frameText;
  CLI::Option* m_frameOption = nullptr;
  MeasurementOptions m_measurement;
};

}  // namespace

std::unique_ptr<Command> addStatsCommand(CLI::App& parent) { return std::make_unique<StatsCommand>(parent); }

}  // namespace irtemp::cli
