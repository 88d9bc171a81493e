// irtemp spot FILE X Y | irtemp spot FILE --ad N: one object temperature,
// or one per frame of a sequence.

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <iostream>
#include <sstream>

#include "irtemp_cli/batch.h"
#include "irtemp_cli/command_line.h"
#include "irtemp_cli/frames.h"
#include "irtemp_cli/input.h"
#include "irtemp_cli/reporting.h"

namespace irtemp::cli {

namespace {

// Takes one AD value per frame, from a pixel or straight from --ad, and converts it with the
// measurement options applied. run() settles the command line before it opens the file, the
// callback given to measureFrames() stores each frame's result in the form asked for, and the
// report is printed once measuring is over.
class SpotCommand : public Command {
 public:
  explicit SpotCommand(CLI::App& parent) {
    m_app = parent.add_subcommand("spot", "Measure the object temperature of a pixel of the frame, or of an AD value");
    m_app->add_option("FILE", m_file, "radiometric image file")->required();
    m_xOption = m_app->add_option("X", m_x, "column of the pixel, 0 at the left");
    m_yOption = m_app->add_option("Y", m_y, "row of the pixel, 0 at the top");
    // The range lets run() narrow the value to uint16_t without loss.
    m_adOption = m_app->add_option("--ad", m_ad, "convert this AD value instead of a pixel")
                     ->check(CLI::Range(0, 65535));
    m_app->add_flag("--json", m_json, "print JSON instead of text (with --all-frames an array, one object per frame)");
    m_app->add_flag("--csv", m_csv,
                    "print CSV: frame,temperature,outcome, a row per frame measured (no temperature for a pixel "
                    "without an object temperature); with --all-frames a time series");
    addUnitOption(*m_app, m_unitText);
    addFrameOptions(*m_app, m_frames, true);
    addMeasurementOptions(*m_app, m_measurement);
  }

  int run(const RunContext& context) override {
    // The option's count tells whether a pixel was given; the value cannot, since 0 is a valid
    // column and also the default.
    const bool pixelGiven = m_xOption->count() > 0;
    const bool adGiven = m_adOption->count() > 0;
    if (pixelGiven && adGiven) failUsage("spot: give either a pixel X Y or --ad N, not both");
    // Positional arguments fill X before Y, so a missing Y covers both no pixel at all and an X
    // given alone.
    if (!adGiven && m_yOption->count() == 0) failUsage("spot: give a pixel X Y, or --ad N");
    if (m_json && m_csv) failUsage("--json and --csv: give one of them");
    // The index into adFrame() below relies on this check of the coordinates.
    if (pixelGiven) requirePixelInFrame(m_x, m_y);
    const Unit unit = unitOption(m_unitText);
    const FrameChoice frames = frameChoice(m_frames);
    // The result is dropped on purpose: the call is here so that a bad measurement value fails
    // before the file is opened.
    givenOverrides(m_measurement);

    std::string err;
    const TraceSink trace = traceInto(context, err);
    RadiometricFile file = openRadiometricFile(m_file, trace);
    const size_t slots = static_cast<size_t>(framesToMeasure(file, frames));
    nlohmann::json objects = nlohmann::json::array();
    // Sized up front so that each frame can write its row at its own slot.
    std::vector<std::vector<std::string>> rows(slots);
    std::string text;
    // One thread, because the callback appends to objects and assigns text without a lock, and the
    // JSON array takes its order from the order of the calls.
    measureFrames(file, frames, 1, trace, err, [&](RadiometricFile& f, int slot, std::string& warnings) {
      // Comes before temperatureOf(), so that the conversion uses the parameters given on the
      // command line.
      applyMeasurementOptions(f, m_measurement, warnings);
      const int index = f.frameIndex();
      // The frame is stored row by row: in a frame 320 wide, pixel X 5, Y 2 is element 2 * 320 + 5
      // = 645.
      const uint16_t ad = adGiven ? static_cast<uint16_t>(m_ad)
                                  : f.adFrame()[static_cast<size_t>(m_y) * static_cast<size_t>(f.width()) +
                                                static_cast<size_t>(m_x)];
      const Conversion c = f.temperatureOf(ad);
      // A placeholder is a code, not a temperature: it is given as the
      // library returns it, in no other unit.
      const float shown = c.measured() ? inUnit(c.temp, unit) : c.temp;
      // The sum is kept to 16 bits: 65530 with a shift of 10 shows as 4. It is for the report
      // alone; the conversion above was given the unshifted value.
      const uint16_t shifted =
          static_cast<uint16_t>(static_cast<uint32_t>(ad) + static_cast<uint32_t>(f.appliedShutterShift()));

      if (m_json) {
        nlohmann::json j = spotJson(ad, shifted, c, unit);
        if (frames.all) j["frame"] = index;
        if (pixelGiven) {
          j["x"] = m_x;
          j["y"] = m_y;
        }
        objects.push_back(std::move(j));  // one frame at a time, in order
      } else if (m_csv) {
        // No number for a pixel without an object temperature: its outcome
        // says why.
        rows[static_cast<size_t>(slot)] = {std::to_string(index), c.measured() ? formatFloat(shown) : "",
                                           outcomeText(c.outcome)};
      } else if (frames.all) {
        // Without an object temperature the table cell stays empty, whereas the text for a single
        // frame shows the code with a remark.
        rows[static_cast<size_t>(slot)] = {std::to_string(index), std::to_string(ad),
                                           c.measured() ? formatFloat(shown) + " " + unitSymbol(unit) : "",
                                           outcomeText(c.outcome)};
      } else {
        std::ostringstream out;
        if (pixelGiven) printField(out, "pixel", std::to_string(m_x) + ", " + std::to_string(m_y));
        printField(out, "AD", std::to_string(ad) + " (shifted " + std::to_string(shifted) + ")");
        printField(out, "temperature",
                   formatFloat(shown) + (c.measured() ? std::string(" ") + unitSymbol(unit)
                                                      : std::string(" (no object temperature)")));
        printField(out, "outcome", outcomeText(c.outcome));
        // Reached only without --all-frames, so a single string is enough.
        text = out.str();
      }
    });

    std::cerr << err;
    if (m_json) {
      // One frame is printed as a bare object; --all-frames gives an array even when the file has
      // a single frame.
      std::cout << (frames.all ? objects : objects.at(0)).dump(2) << '\n';
    } else if (m_csv) {
      std::cout << csvRow({"frame", "temperature", "outcome"});
      for (const std::vector<std::string>& row : rows) std::cout << csvRow(row);
    } else if (frames.all) {
      // The pixel is the same in each row, so it stands once above the table; with --ad the AD
      // column already shows the input.
      if (pixelGiven) printField(std::cout, "pixel", std::to_string(m_x) + ", " + std::to_string(m_y));
      std::cout << textTable({"frame", "AD", "temperature", "outcome"}, rows);
    } else {
      std::cout << text;
    }
    return EXIT_OK;
  }

 private:
  std::string m_file;
  long long m_x = 0;
  long long m_y = 0;
  int m_ad = 0;
  CLI::Option* m_xOption = nullptr;
  CLI::Option* m_yOption = nullptr;
  CLI::Option* m_adOption = nullptr;
  bool m_json = false;
  bool m_csv = false;
  std::string m_unitText;
  FrameOptions m_frames;
  MeasurementOptions m_measurement;
};

}  // namespace

std::unique_ptr<Command> addSpotCommand(CLI::App& parent) { return std::make_unique<SpotCommand>(parent); }

}  // namespace irtemp::cli
