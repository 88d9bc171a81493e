// irtemp spot FILE X Y | irtemp spot FILE --ad N: one object temperature.

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <iostream>

#include "irtemp_cli/command_line.h"
#include "irtemp_cli/input.h"
#include "irtemp_cli/reporting.h"

namespace irtemp::cli {

namespace {

class SpotCommand : public Command {
 public:
  explicit SpotCommand(CLI::App& parent) {
    m_app = parent.add_subcommand("spot", "Measure the object temperature of a pixel of the frame, or of an AD value");
    m_app->add_option("FILE", m_file, "radiometric image file")->required();
    m_xOption = m_app->add_option("X", m_x, "column of the pixel, 0 at the left");
    m_yOption = m_app->add_option("Y", m_y, "row of the pixel, 0 at the top");
    m_adOption = m_app->add_option("--ad", m_ad, "convert this AD value instead of a pixel")
                     ->check(CLI::Range(0, 65535));
    m_app->add_flag("--json", m_json, "print JSON instead of text");
    addUnitOption(*m_app, m_unitText);
    addFrameOption(*m_app, m_frameText, m_frameOption);
    addMeasurementOptions(*m_app, m_measurement);
  }

  int run(const RunContext& context) override {
    const bool pixelGiven = m_xOption->count() > 0;
    const bool adGiven = m_adOption->count() > 0;
    if (pixelGiven && adGiven) failUsage("spot: give either a pixel X Y or --ad N, not both");
    if (!adGiven && m_yOption->count() == 0) failUsage("spot: give a pixel X Y, or --ad N");
    if (pixelGiven) requirePixelInFrame(m_x, m_y);
    const Unit unit = unitOption(m_unitText);
    const std::optional<int> frame = frameOption(m_frameText, m_frameOption);
    givenMeasurementValues(m_measurement);

    std::string err;
    RadiometricFile file = selectFrame(openRadiometricFile(m_file, traceInto(context, err)), frame);
    prepareMeasurement(file, m_measurement, err);
    std::cerr << err;
    err.clear();
    const uint16_t ad = adGiven ? static_cast<uint16_t>(m_ad)
                                : file.adFrame()[static_cast<size_t>(m_y) * static_cast<size_t>(file.width()) +
                                                 static_cast<size_t>(m_x)];
    const Conversion c = file.temperatureOf(ad);
    std::cerr << err;
    // A placeholder is a code, not a temperature: it is given as the
    // library returns it, in no other unit.
    const float shown = c.measured() ? inUnit(c.temp, unit) : c.temp;
    const uint16_t shifted =
        static_cast<uint16_t>(static_cast<uint32_t>(ad) + static_cast<uint32_t>(file.appliedShutterShift()));

    if (m_json) {
      nlohmann::json j;
      if (pixelGiven) {
        j["x"] = m_x;
        j["y"] = m_y;
      }
      j["ad"] = ad;
      j["corrected_ad"] = shifted;
      j["temperature"] = jsonFloat(shown);
      j["outcome"] = outcomeText(c.outcome);
      j["unit"] = unitLetter(unit);
      std::cout << j.dump(2) << '\n';
      return EXIT_OK;
    }
    if (pixelGiven) printField(std::cout, "pixel", std::to_string(m_x) + ", " + std::to_string(m_y));
    printField(std::cout, "AD", std::to_string(ad) + " (shifted " + std::to_string(shifted) + ")");
    printField(std::cout, "temperature",
               formatFloat(shown) +
                   (c.measured() ? std::string(" ") + unitSymbol(unit) : std::string(" (no object temperature)")));
    printField(std::cout, "outcome", outcomeText(c.outcome));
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
  std::string m_unitText;
  std::string m_frameText;
  CLI::Option* m_frameOption = nullptr;
  MeasurementOptions m_measurement;
};

}  // namespace

std::unique_ptr<Command> addSpotCommand(CLI::App& parent) { return std::make_unique<SpotCommand>(parent); }

}  // namespace irtemp::cli
