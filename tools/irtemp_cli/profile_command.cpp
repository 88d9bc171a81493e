// irtemp profile FILE X1,Y1 X2,Y2: the object temperatures along a line of
// pixels, through the library's lineProfile.

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <iostream>

#include "irtemp_cli/batch.h"
#include "irtemp_cli/command_line.h"
#include "irtemp_cli/input.h"
#include "irtemp_cli/reporting.h"

namespace irtemp::cli {

namespace {

// Traced from 0,0 to 3,1: dx = 3, dy = -1, err = 2. e2 = 4 steps x only, e2 = 2 steps both, e2 = 6
// steps x only, so the line visits (0,0), (1,0), (2,1), (3,1).
const char* const LINE_DEFINITION =
    "The line: pixel (x, y) has its centre at the point (x, y); x runs from 0 to 159 left to right, y from 0 to "
    "119 top to bottom. The line visits the pixels of Bresenham's line from X1,Y1 to X2,Y2, both included, in "
    "that order (whole numbers, both points inside the frame):\n"
    "  dx = |X2-X1|, dy = -|Y2-Y1|, sx = X1<X2 ? 1 : -1, sy = Y1<Y2 ? 1 : -1, err = dx + dy, (x, y) = (X1, Y1)\n"
    "  loop: visit (x, y); stop at (X2, Y2); e2 = 2*err;\n"
    "        if (e2 >= dy) { err += dy; x += sx; }  if (e2 <= dx) { err += dx; y += sy; }\n"
    "The distance of a pixel is that of its centre from the first one, in pixels. A pixel without an object "
    "temperature shows its outcome instead (CSV: an empty temperature; JSON: null).\n";

// The constructor binds the members to the parser's options by reference. Parsing fills them
// later, so the object must stay where it is until run has read them.
class ProfileCommand : public Command {
 public:
  explicit ProfileCommand(CLI::App& parent) {
    m_app = parent.add_subcommand("profile", "The object temperatures of the pixels along a line");
    m_app->footer(LINE_DEFINITION);
    m_app->add_option("FILE", m_file, "radiometric image file")->required();
    m_app->add_option("FROM", m_from, "the first point, X1,Y1")->required();
    m_app->add_option("TO", m_to, "the last point, X2,Y2")->required();
    m_app->add_flag("--json", m_json, "print JSON instead of text");
    m_app->add_flag("--csv", m_csv, "print CSV instead of text: index,x,y,distance,temperature,outcome");
    addUnitOption(*m_app, m_unitText);
    addFrameOptions(*m_app, m_frames, false);
    addMeasurementOptions(*m_app, m_measurement);
  }

  // Settles what the command line alone can decide before opening the file, then computes the
  // profile once and prints it as JSON, CSV or text.
  int run(const RunContext& context) override {
    if (m_json && m_csv) failUsage("--json and --csv: give one of them");
    // The points are joined into one region text: "0,0" and "3,1" become "0,0 3,1".
    Result<Region> parsed = parseRegion(RegionKind::Line, m_from + " " + m_to);
    if (!parsed) failUsage("profile: " + parsed.error().message);
    const LineRegion line = std::get<LineRegion>(parsed.value());
    // A point outside the frame ends the command before the file is read.
    if (const Result<RegionPixels> pixels = regionPixels(line); !pixels) failUsage(pixels.error().message);
    const Unit unit = unitOption(m_unitText);
    const FrameChoice frames = frameChoice(m_frames);
    givenOverrides(m_measurement);

    // Collects messages from opening the file and applying the options, and again from
    // temperatures(), which is why it is printed twice.
    std::string err;
    RadiometricFile file = selectFrame(openRadiometricFile(m_file, traceInto(context, err)), frames.frame);
    // Must come before temperatures(), or the frame would be computed without the options given.
    applyMeasurementOptions(file, m_measurement, err);
    std::cerr << err;
    // Without this the second print would repeat the messages already shown.
    err.clear();
    const TemperatureFrame frame = file.temperatures();
    std::cerr << err;
    Result<std::vector<ProfilePoint>> profile = lineProfile(frame, line);
    if (!profile) failUsage(profile.error().message);

    if (m_json) {
      std::cout << profileJson(line, *profile, unit).dump(2) << '\n';
      return EXIT_OK;
    }
    // CSV rows get six cells and text rows five, in the order of the headers printed below; a cell
    // added here needs its heading there.
    std::vector<std::vector<std::string>> rows;
    for (const ProfilePoint& p : *profile) {
      const bool measured = p.outcome == Outcome::Measured;
      // Narrowed to float for shorter text: the distance of (2,1) from (0,0) prints as 2.236068
      // rather than with all the digits of the double.
      std::vector<std::string> row = {std::to_string(p.index), std::to_string(p.x), std::to_string(p.y),
                                      formatFloat(static_cast<float>(p.distance))};
      if (m_csv) {
        row.push_back(measured ? formatFloat(inUnit(p.temp, unit)) : "");
        row.push_back(outcomeText(p.outcome));
      } else {
        // The outcome takes the temperature's place, so the row keeps its five cells.
        row.push_back(measured ? formatFloat(inUnit(p.temp, unit)) + " " + unitSymbol(unit) : outcomeText(p.outcome));
      }
      rows.push_back(std::move(row));
    }
    if (m_csv) {
      std::cout << csvRow({"index", "x", "y", "distance", "temperature", "outcome"});
      for (const std::vector<std::string>& row : rows) std::cout << csvRow(row);
      return EXIT_OK;
    }
    // One row was made for each profile point, so the row count is the pixel count: 4 for 0,0 to
    // 3,1.
    printField(std::cout, "line",
               std::to_string(line.x1) + ", " + std::to_string(line.y1) + " to " + std::to_string(line.x2) + ", " +
                   std::to_string(line.y2) + " (" + countText(rows.size(), "pixel") + ")");
    std::cout << textTable({"index", "x", "y", "distance", "temperature"}, rows);
    return EXIT_OK;
  }

 private:
  std::string m_file;
  std::string m_from;
  std::string m_to;
  bool m_json = false;
  bool m_csv = false;
  // Kept as typed; run turns it into a Unit, which affects only the printing, not the profile.
  std::string m_unitText;
  FrameOptions m_frames;
  MeasurementOptions m_measurement;
};

}  // namespace

// The constructor adds the subcommand to parent; the caller owns the command returned and must
// keep it through parsing and run.
std::unique_ptr<Command> addProfileCommand(CLI::App& parent) { return std::make_unique<ProfileCommand>(parent); }

}  // namespace irtemp::cli
