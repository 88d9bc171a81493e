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
#include "irtemp_cli/output.h"
#include "irtemp_cli/regions.h"
#include "irtemp_cli/reporting.h"

namespace irtemp::cli {

namespace {

// Describes what regionJson(), frameJson(), rowColumns() and frameRow() build; a key or column
// changed there has to be changed here too.
const char* const OUTPUT_FORMS =
    "Reports: text; --json an object (one region, or the whole frame: its coordinates under \"rect\", "
    "\"ellipse\" or \"polygon\"; several regions: \"regions\": [...], each naming its \"shape\" and its "
    "\"coordinates\" as given); --csv one row per frame (the columns measured, left_out, min, max, mean, stddev "
    "and those of the figures asked for, for each region after its name regionN). --all-frames measures every "
    "frame: text and CSV one row per frame, JSON an array of objects each with its \"frame\".\n";

// The summary's cell of a parameter: the temperatures (ambient, reflected)
// in the unit of the table, the offset, a difference of temperatures, too.
std::string parameterCell(const Parameters& p, Parameter parameter, Unit unit) {
  const float value = field(p, parameter);
  switch (parameter) {
    case Parameter::Ambient:
    case Parameter::Reflected: return formatFloat(inUnit(value, unit));
    // A difference scales without moving the zero point: 2 degrees Celsius are 3.6 degrees
    // Fahrenheit as a difference but 35.6 as a temperature, hence spanInUnit() and not inUnit().
    case Parameter::Offset: return formatFloat(static_cast<float>(spanInUnit(static_cast<double>(value), unit)));
    default: return formatFloat(value);
  }
}

// What one frame gives, in the form of the report asked for.
struct FrameResults {
  // The vectors are indexed by slot and sized before measuring starts, so frames on different
  // threads write to different elements. At most one of objects, table and texts is filled in a
  // run; summaryRows is filled beside it when --summary is given.
  std::vector<nlohmann::json> objects;
  std::vector<std::vector<std::string>> table;
  std::vector<std::string> texts;
  std::vector<std::vector<std::string>> summaryRows;
};

// Measures regions, or the whole frame, in each chosen frame of each file. run() fixes the members
// that the work on the files shares; after that measureFile() opens a file, measureFrame() fills
// one slot per frame and fileReport() joins the slots into the output. These methods are const and
// write only to the report and results handed to them, so files and frames can be worked on in
// parallel.
class StatsCommand : public Command {
 public:
  explicit StatsCommand(CLI::App& parent) {
    m_app = parent.add_subcommand("stats",
                                  "Minimum, maximum, mean, standard deviation and median of the object "
                                  "temperature over the frame or over regions (and percentiles, a histogram, the "
                                  "pixels above or below a temperature); pixels without an object temperature are "
                                  "counted by outcome and left out. Changes no file");
    m_app->footer(std::string(REGION_DEFINITIONS) + STATISTICS_DEFINITIONS + OUTPUT_FORMS);
    addBatchOptions(*m_app, m_batch, "radiometric image files");
    addRegionOptions(*m_app, m_regions, "measure (default: the whole frame)");
    addStatisticsOptions(*m_app, m_figures);
    m_app->add_flag("--json", m_json, "print JSON instead of text (an array of objects for several files)");
    m_app->add_flag("--csv", m_csv, "print CSV rows instead of text: a header, then one row per frame measured");
    m_app->add_option("--summary", m_summary,
                      "also write a CSV table with one row per file (per frame with --all-frames): file, status, "
                      "[frame,] pixels measured and left out, minimum, maximum, mean, stddev, the figures asked "
                      "for, unit and the six parameters in use (their temperatures in the unit), then each "
                      "region's name and figures; '-' for standard output, which then holds the table alone")
        ->type_name("OUT.csv");
    m_app->add_flag("--force", m_force, "replace the --summary table when it exists (without it that is an error)");
    addUnitOption(*m_app, m_unitText);
    addFrameOptions(*m_app, m_frames, true);
    addMeasurementOptions(*m_app, m_measurement);
  }

  // The checks of options and of the summary's path come before the inputs are collected, so a
  // mistake on the command line ends the command before anything is measured.
  int run(const RunContext& context) override {
    if (m_json && m_csv) failUsage("--json and --csv: give one of them");
    m_unit = unitOption(m_unitText);
    m_request = statisticsRequest(m_figures, m_unit);
    // Has to come before givenRegions(), which reads the same m_regions. A region set that is bad
    // does not stop the run; it is remembered for the exit code.
    m_setBad = takeRegionsFrom(m_regions, true).bad;
    m_given = givenRegions(m_regions);
    m_frameChoice = frameChoice(m_frames);
    givenOverrides(m_measurement);  // a bad value ends the command before any file is read
    m_jobs = jobCount(m_batch);
    if (!m_summary.empty()) checkOutput(m_summary, m_force);
    m_inputs = collectInputs(m_batch);
    // m_measured always has at least one region, while m_given stays empty for the whole frame.
    // The methods below loop over the first and ask the second whether regions are to be named.
    m_measured = m_given.empty() ? std::vector<GivenRegion>{wholeFrameRegion()} : m_given;
    // Rows are the form of CSV, and of text with --all-frames; JSON has its own array of frames.
    m_rows = m_csv || (m_frameChoice.all && !m_json);
    // The summary on standard output is all that is printed there.
    m_reports = m_summary.empty() || !isStandardOutput(m_summary);
    // Regions are cut before any file is opened, so one warning serves the whole run instead of
    // one per file.
    if (m_rows && m_reports) warnOfCutRegions();
    const FileWork work = [&](const InputFile& input, FileReport& report) { measureFile(context, input, report); };
    if (m_csv && m_reports) {
      const std::string header = csvRow(rowColumns());
      // Written once before the batch starts, because fileReport() gives rows without a header for
      // each file.
      writeStandardOutput(header.data(), header.size());
    }
    // Raw when there is no report, or when it is CSV, whose header is already out. JsonArray goes
    // with fileReport() giving bare elements for several files; JSON of one file is complete in
    // itself and passes as Text.
    const ReportStyle style = !m_reports || m_csv          ? ReportStyle::Raw
                              : m_json && m_inputs.several ? ReportStyle::JsonArray
                                                           : ReportStyle::Text;
    const int code = runBatch(m_inputs, m_batch, style, summaryTable(), work);
    // A failure of the batch keeps its own code; the bad region set shows only when the batch
    // itself went well.
    return code == EXIT_OK && m_setBad ? EXIT_FILE_ERROR : code;
  }

 private:
  // The columns of --csv and of --all-frames in text.
  std::vector<std::string> rowColumns() const {
    std::vector<std::string> columns;
    // The order here must match frameRow() cell for cell. In text the file is a line above the
    // table instead of a column.
    if (m_inputs.several && m_csv) columns.push_back("file");
    columns.push_back("frame");
    // The figures have no prefix when the whole frame is measured. With two regions the columns
    // are region1, then its figures after "region1_", then region2 and its own.
    if (m_given.empty()) {
      for (std::string& c : statisticsColumns("", m_request)) columns.push_back(std::move(c));
    }
    for (size_t k = 0; k < m_given.size(); ++k) {
      const std::string name = "region" + std::to_string(k + 1);
      columns.push_back(name);
      for (std::string& c : statisticsColumns(name + "_", m_request)) columns.push_back(std::move(c));
    }
    return columns;
  }

  // A row does not show that a region was cut: a warning does.
  void warnOfCutRegions() const {
    for (const GivenRegion& r : m_given) {
      if (!r.pixels.cut) continue;
      std::fprintf(stderr, "irtemp: warning: %s '%s' reaches outside the frame: cut to its %s inside\n",
                   r.option().c_str(), r.text.c_str(), countText(r.pixels.count(), "pixel").c_str());
    }
  }

  // The columns must stay in step with summaryCells(). Neither lists the file and status that the
  // help names first.
  SummaryTable summaryTable() const {
    SummaryTable summary;
    summary.path = m_summary;
    summary.force = m_force;
    if (m_frameChoice.all) summary.columns.push_back("frame");
    // The whole frame's figures are in the table even when regions are given; the regions follow
    // after the parameters.
    for (std::string& c : statisticsColumns("", m_request)) summary.columns.push_back(std::move(c));
    summary.columns.push_back("unit");
    for (const Parameter p : PARAMETER_ORDER) summary.columns.push_back(parameterName(p));
    for (size_t k = 0; k < m_given.size(); ++k) {
      const std::string name = "region" + std::to_string(k + 1);
      summary.columns.push_back(name);
      for (std::string& c : statisticsColumns(name + "_", m_request)) summary.columns.push_back(std::move(c));
    }
    return summary;
  }

  // The JSON of one region's statistics: the figures, the coordinates under
  // the shape's name, and for a region given its shape and coordinates as
  // given.
  nlohmann::json regionJson(const GivenRegion& region, const Statistics& s) const {
    nlohmann::json j = statisticsJson(s, m_request, m_unit);
    j[regionKindName(region.kind)] = regionCoordinatesJson(region.region);
    // The whole frame taken by default has no text from the user, so it gets its coordinates but
    // neither "shape" nor "coordinates".
    if (!m_given.empty()) {
      j["shape"] = regionKindName(region.kind);
      j["coordinates"] = region.text;
    }
    return j;
  }

  nlohmann::json frameJson(const InputFile& input, int index, const std::vector<Statistics>& stats) const {
    nlohmann::json j;
    // A single region's figures lie directly in the frame's object; two or more go into "regions"
    // in the order of m_measured. stats[k] belongs to m_measured[k] here and in the other methods
    // that take both.
    if (m_measured.size() == 1) {
      j = regionJson(m_measured[0], stats[0]);
    } else {
      j["regions"] = nlohmann::json::array();
      for (size_t k = 0; k < m_measured.size(); ++k) j["regions"].push_back(regionJson(m_measured[k], stats[k]));
    }
    if (m_frameChoice.all) j["frame"] = index;
    if (m_inputs.several) j["file"] = input.path;
    return j;
  }

  std::vector<std::string> frameRow(const InputFile& input, int index, const std::vector<Statistics>& stats) const {
    std::vector<std::string> row;
    if (m_inputs.several && m_csv) row.push_back(input.path);
    row.push_back(std::to_string(index));
    for (size_t k = 0; k < m_measured.size(); ++k) {
      // Matches the regionN column of rowColumns(), which is also there only when regions were
      // given.
      if (!m_given.empty()) row.push_back(m_measured[k].label());
      // CSV asks for exact cells, for programs to read back; the text table asks for the form
      // meant for people.
      for (std::string& cell :
           statisticsCells(stats[k], m_request, m_unit, m_csv ? CellStyle::Exact : CellStyle::ForPeople)) {
        row.push_back(std::move(cell));
      }
    }
    return row;
  }

  std::string frameText(const std::vector<Statistics>& stats) const {
    std::ostringstream text;
    for (size_t k = 0; k < m_measured.size(); ++k) {
      // An empty line parts the regions, with none before the first or after the last.
      if (k > 0) text << '\n';
      printField(text, "area",
                 regionText(m_measured[k]) + " (" + countText(stats[k].pixels, "pixel") +
                     (stats[k].cut ? ", cut to the frame" : "") + ")");
      printStatistics(text, stats[k], m_request, m_unit);
    }
    return text.str();
  }

  std::vector<std::string> summaryCells(const RadiometricFile& f, const TemperatureFrame& t,
                                        const std::vector<Statistics>& stats) const {
    std::vector<std::string> cells;
    if (m_frameChoice.all) cells.push_back(std::to_string(f.frameIndex()));
    // With no region given, stats[0] already is the whole frame; otherwise it is measured here in
    // addition, for the summary alone.
    const Statistics whole = m_given.empty() ? stats[0] : regionStatistics(t, wholeFrame(), m_request.options);
    for (std::string& cell : statisticsCells(whole, m_request, m_unit)) cells.push_back(std::move(cell));
    cells.push_back(unitLetter(m_unit));
    // Read after applyMeasurementOptions() has run on this frame, so the row shows the parameters
    // the temperatures were computed with, not just those stored in the file.
    const Parameters p = f.parameters();
    for (const Parameter parameter : PARAMETER_ORDER) cells.push_back(parameterCell(p, parameter, m_unit));
    for (size_t k = 0; k < m_given.size(); ++k) {
      cells.push_back(m_given[k].label());
      for (std::string& cell : statisticsCells(stats[k], m_request, m_unit)) cells.push_back(std::move(cell));
    }
    return cells;
  }

  // Runs once per frame, possibly on several threads at once; at is the frame's slot in results,
  // which can differ from its index in the file, as when a single later frame is chosen.
  void measureFrame(const InputFile& input, RadiometricFile& f, size_t at, std::string& warnings,
                    FrameResults& results) const {
    // Must precede temperatures(), which would otherwise be computed without the values from the
    // command line.
    applyMeasurementOptions(f, m_measurement, warnings);
    const int index = f.frameIndex();
    const TemperatureFrame t = f.temperatures();
    std::vector<Statistics> stats;
    for (const GivenRegion& r : m_measured) stats.push_back(regionStatistics(t, r.pixels, m_request.options));
    // Comes before the return below: with the summary on standard output there is no report, but
    // its rows are still needed.
    if (!m_summary.empty()) results.summaryRows[at] = summaryCells(f, t, stats);
    if (!m_reports) return;
    if (m_json) {
      results.objects[at] = frameJson(input, index, stats);
    } else if (m_rows) {
      results.table[at] = frameRow(input, index, stats);
    } else {
      results.texts[at] = frameText(stats);
    }
  }

  // The report of one file from its frames'.
  std::string fileReport(const InputFile& input, const FrameResults& results) const {
    if (!m_reports) return "";
    std::string out;
    if (m_json) {
      // No brackets here: two frames give two objects joined by a comma and a line break, to stand
      // inside one array that spans the files.
      if (m_inputs.several) {
        // The elements of the array of all files.
        for (const nlohmann::json& o : results.objects) out += (out.empty() ? "" : ",\n") + o.dump(2);
        return out;
      }
      // One file's frames: an array of their objects.
      return (m_frameChoice.all ? nlohmann::json(results.objects) : results.objects.front()).dump(2) + "\n";
    }
    // Tested before the text form, since m_rows is true for CSV as well.
    if (m_csv) {
      for (const std::vector<std::string>& row : results.table) out += csvRow(row);
      return out;
    }
    // Names the file above its text only when there are several; a single file's report starts
    // with the figures.
    const std::string file = m_inputs.several ? fieldText("file", input.path) : std::string();
    return file + (m_rows ? textTable(rowColumns(), results.table) : results.texts.front());
  }

  // The work on one file. Traces and warnings gather in report.err and the output in report.out,
  // so nothing is printed from here and reports of files measured side by side do not mix.
  void measureFile(const RunContext& context, const InputFile& input, FileReport& report) const {
    const TraceSink trace = traceInto(context, report.err);
    RadiometricFile file = openRadiometricFile(input.path, trace);
    const size_t slots = static_cast<size_t>(framesToMeasure(file, m_frameChoice));
    FrameResults results;
    results.objects.resize(slots);
    results.table.resize(slots);
    results.texts.resize(slots);
    // Left empty without --summary, in which case measureFrame() does not touch it.
    results.summaryRows.resize(m_summary.empty() ? 0 : slots);
    // The frames of one file share the threads; several files take them
    // file by file.
    const int frameThreads = m_inputs.files.size() == 1 ? m_jobs : 1;
    // With 8 jobs, a single file has its frames shared among 8 threads, while each of five files
    // measures its frames on one, so the two levels of threads do not multiply. The results come
    // out in slot order whichever frame is done first.
    measureFrames(file, m_frameChoice, frameThreads, trace, report.err,
                  [&](RadiometricFile& f, int slot, std::string& warnings) {
                    measureFrame(input, f, static_cast<size_t>(slot), warnings, results);
                  });
    // The rows can be moved out before fileReport() runs, as it reads only the other three
    // vectors.
    report.summary = std::move(results.summaryRows);
    report.out = fileReport(input, results);
  }

  BatchOptions m_batch;
  RegionOptions m_regions;
  bool m_setBad = false;  // --regions-from could not be read
  StatisticsOptionText m_figures;
  bool m_json = false;
  bool m_csv = false;
  bool m_force = false;
  std::string m_summary;
  std::string m_unitText;
  FrameOptions m_frames;
  MeasurementOptions m_measurement;

  // What run() decided, for the work on each file.
  Unit m_unit = Unit::Celsius;
  StatisticsRequest m_request;
  // The regions from the command line and --regions-from; empty when none was given.
  std::vector<GivenRegion> m_given;
  // The regions actually measured: m_given, or the whole frame in its place.
  std::vector<GivenRegion> m_measured;
  FrameChoice m_frameChoice;
  int m_jobs = 1;
  InputList m_inputs;
  bool m_rows = false;
  // False when the summary goes to standard output, which then takes no report.
  bool m_reports = true;
};

}  // namespace

std::unique_ptr<Command> addStatsCommand(CLI::App& parent) { return std::make_unique<StatsCommand>(parent); }

}  // namespace irtemp::cli
