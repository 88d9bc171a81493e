// irtemp stats FILE... [--rect ...] [--ellipse ...] [--polygon ...]: the
// object temperatures of the frame or of regions in numbers, for one file
// or many, one frame or every frame of a sequence.

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <iostream>
#include <sstream>

#include "irtemp_cli/batch.h"
#include "irtemp_cli/command_line.h"
#include "irtemp_cli/frames.h"
#include "irtemp_cli/input.h"
#include "irtemp_cli/measurement.h"
#include "irtemp_cli/regions.h"
#include "irtemp_cli/reporting.h"

namespace irtemp::cli {

namespace {

const char* const OUTPUT_FORMS =
    "Reports: text; --json an object (one region, or the whole frame: its coordinates under \"rect\", "
    "\"ellipse\" or \"polygon\"; several regions: \"regions\": [...], each naming its \"shape\" and its "
    "\"coordinates\" as given); --csv one row per frame (the columns measured, left_out, min, max, mean, std "
    "and those of the figures asked for, for each region after its name regionN). --all-frames measures every "
    "frame: text and CSV one row per frame, JSON an array of objects each with its \"frame\".\n";

// The JSON of one region's statistics: the figures, the coordinates under
// the shape's name, and for a region given its shape and coordinates as
// given.
nlohmann::json regionJson(const GivenRegion& region, bool given, const Statistics& s,
                          const StatisticsRequest& request, Unit unit) {
  nlohmann::json j = statisticsJson(s, request, unit);
  j[regionKindName(region.kind)] = regionCoordinatesJson(region.region);
  if (given) {
    j["shape"] = regionKindName(region.kind);
    j["coordinates"] = region.text;
  }
  return j;
}

class StatsCommand : public Command {
 public:
  explicit StatsCommand(CLI::App& parent) {
    m_app = parent.add_subcommand("stats",
                                  "Minimum, maximum, mean, standard deviation and median of the object "
                                  "temperature over the frame or over regions (and percentiles, a histogram, the "
                                  "pixels above or below a temperature); pixels without an object temperature are "
                                  "counted by outcome and left out");
    m_app->footer(std::string(REGION_DEFINITIONS) + STATISTICS_DEFINITIONS + OUTPUT_FORMS);
    addBatchOptions(*m_app, m_batch, "radiometric image files");
    addRegionOptions(*m_app, m_regions, "measure (default: the whole frame)");
    addStatisticsOptions(*m_app, m_figures);
    m_app->add_flag("--json", m_json, "print JSON instead of text (an array of objects for several files)");
    m_app->add_flag("--csv", m_csv, "print CSV rows instead of text: a header, then one row per frame measured");
    m_app->add_option("--summary", m_summary,
                      "also write a CSV table with one row per file (per frame with --all-frames): file, status, "
                      "[frame,] pixels measured and left out, minimum, maximum, mean, deviation, the figures asked "
                      "for, unit and the six parameters in use, then each region's name and figures")
        ->type_name("OUT.csv");
    addUnitOption(*m_app, m_unitText);
    addFrameOptions(*m_app, m_frames, true);
    addMeasurementOptions(*m_app, m_measurement);
  }

  int run(const RunContext& context) override {
    if (m_json && m_csv) failUsage("--json and --csv: give one of them");
    const Unit unit = unitOption(m_unitText);
    const StatisticsRequest request = statisticsRequest(m_figures, unit);
    const std::vector<GivenRegion> regions = givenRegions(m_regions);
    const FrameChoice frames = frameChoice(m_frames);
    givenMeasurementValues(m_measurement);  // a bad value ends the command before any file is read
    const int jobs = jobCount(m_batch);
    const InputList inputs = collectInputs(m_batch);
    const bool given = !regions.empty();
    const std::vector<GivenRegion> measured = given ? regions : std::vector<GivenRegion>{wholeFrameRegion()};
    const bool rows = m_csv || (frames.all && !m_json);

    // The rows of --csv and of --all-frames in text.
    std::vector<std::string> rowColumns;
    if (inputs.several && m_csv) rowColumns.push_back("file");
    rowColumns.push_back("frame");
    if (!given) {
      for (std::string& c : statisticsColumns("", request)) rowColumns.push_back(std::move(c));
    }
    for (size_t k = 0; given && k < regions.size(); ++k) {
      const std::string name = "region" + std::to_string(k + 1);
      rowColumns.push_back(name);
      for (std::string& c : statisticsColumns(name + "_", request)) rowColumns.push_back(std::move(c));
    }
    // A row does not show that a region was cut: a warning does.
    if (rows) {
      for (const GivenRegion& r : regions) {
        if (!r.pixels.cut) continue;
        std::fprintf(stderr, "irtemp: warning: %s '%s' reaches outside the frame: cut to its %s inside\n",
                     r.option().c_str(), r.text.c_str(), countText(r.pixels.count(), "pixel").c_str());
      }
    }

    SummaryTable summary;
    summary.path = m_summary;
    if (frames.all) summary.columns.push_back("frame");
    for (std::string& c : statisticsColumns("", request)) summary.columns.push_back(std::move(c));
    summary.columns.push_back("unit");
    for (const Parameter p : ALL_PARAMETERS) summary.columns.push_back(parameterName(p));
    for (size_t k = 0; k < regions.size(); ++k) {
      const std::string name = "region" + std::to_string(k + 1);
      summary.columns.push_back(name);
      for (std::string& c : statisticsColumns(name + "_", request)) summary.columns.push_back(std::move(c));
    }

    // The frames of one file share the threads; several files take them
    // file by file.
    const int frameThreads = inputs.files.size() == 1 ? jobs : 1;
    const FileWork work = [&](const InputFile& input, FileReport& report) {
      const TraceSink trace = traceInto(context, report.err);
      RadiometricFile file = openRadiometricFile(input.path, trace);
      const size_t slots = static_cast<size_t>(framesToMeasure(file, frames));
      std::vector<nlohmann::json> objects(slots);
      std::vector<std::vector<std::string>> table(slots);
      std::vector<std::string> texts(slots);
      std::vector<std::vector<std::string>> summaryRows(summary.path.empty() ? 0 : slots);

      const auto measureFrame = [&](RadiometricFile& f, int slot, std::string& warnings) {
        prepareMeasurement(f, m_measurement, warnings);
        const int index = f.frameIndex();
        const size_t at = static_cast<size_t>(slot);
        const TemperatureFrame t = f.temperatures();
        std::vector<Statistics> stats;
        for (const GivenRegion& r : measured) stats.push_back(regionStatistics(t, r.pixels, request.options));

        if (m_json) {
          nlohmann::json j;
          if (measured.size() == 1) {
            j = regionJson(measured[0], given, stats[0], request, unit);
          } else {
            j["regions"] = nlohmann::json::array();
            for (size_t k = 0; k < measured.size(); ++k) {
              j["regions"].push_back(regionJson(measured[k], given, stats[k], request, unit));
            }
          }
          if (frames.all) j["frame"] = index;
          if (inputs.several) j["file"] = input.path;
          objects[at] = std::move(j);
        } else if (rows) {
          std::vector<std::string> row;
          if (inputs.several && m_csv) row.push_back(input.path);
          row.push_back(std::to_string(index));
          for (size_t k = 0; k < measured.size(); ++k) {
            if (given) row.push_back(measured[k].label());
            for (std::string& cell :
                 statisticsCells(stats[k], request, unit, m_csv ? CellStyle::Exact : CellStyle::ForPeople)) {
              row.push_back(std::move(cell));
            }
          }
          table[at] = std::move(row);
        } else {
          std::ostringstream text;
          for (size_t k = 0; k < measured.size(); ++k) {
            if (k > 0) text << '\n';
            const GivenRegion& r = measured[k];
            printField(text, "area",
                       regionText(r) + " (" + countText(stats[k].pixels, "pixel") +
                           (stats[k].cut ? ", cut to the frame" : "") + ")");
            printStatistics(text, stats[k], request, unit);
          }
          texts[at] = text.str();
        }

        if (summary.path.empty()) return;
        std::vector<std::string> cells;
        if (frames.all) cells.push_back(std::to_string(index));
        const Statistics whole = given ? regionStatistics(t, wholeFrame(), request.options) : stats[0];
        for (std::string& cell : statisticsCells(whole, request, unit)) cells.push_back(std::move(cell));
        cells.push_back(unitLetter(unit));
        const Parameters p = f.parameters();
        for (const Parameter parameter : ALL_PARAMETERS) cells.push_back(formatFloat(field(p, parameter)));
        for (size_t k = 0; given && k < regions.size(); ++k) {
          cells.push_back(regions[k].label());
          for (std::string& cell : statisticsCells(stats[k], request, unit)) cells.push_back(std::move(cell));
        }
        summaryRows[at] = std::move(cells);
      };
      measureFrames(file, frames, frameThreads, trace, report.err, measureFrame);
      report.summary = std::move(summaryRows);

      if (m_json) {
        if (inputs.several) {
          // The elements of the array of all files.
          for (const nlohmann::json& o : objects) report.out += (report.out.empty() ? "" : ",\n") + o.dump(2);
        } else if (frames.all) {
          // One file's frames: an array of their objects.
          report.out = nlohmann::json(objects).dump(2) + "\n";
        } else {
          report.out = objects.front().dump(2) + "\n";
        }
      } else if (m_csv) {
        for (const std::vector<std::string>& row : table) report.out += csvRow(row);
      } else if (rows) {
        report.out = (inputs.several ? fieldText("file", input.path) : std::string()) + textTable(rowColumns, table);
      } else {
        report.out = (inputs.several ? fieldText("file", input.path) : std::string()) + texts.front();
      }
    };
    if (m_csv) {
      const std::string header = csvRow(rowColumns);
      std::fwrite(header.data(), 1, header.size(), stdout);
    }
    const ReportStyle style = m_csv                      ? ReportStyle::Raw
                              : m_json && inputs.several ? ReportStyle::JsonArray
                                                         : ReportStyle::Text;
    return runBatch(inputs, m_batch, style, summary, work);
  }

 private:
  BatchOptions m_batch;
  RegionOptions m_regions;
  StatisticsOptionText m_figures;
  bool m_json = false;
  bool m_csv = false;
  std::string m_summary;
  std::string m_unitText;
  FrameOptions m_frames;
  MeasurementOptions m_measurement;
};

}  // namespace

std::unique_ptr<Command> addStatsCommand(CLI::App& parent) { return std::make_unique<StatsCommand>(parent); }

}  // namespace irtemp::cli
