// irtemp spot FILE X Y | irtemp spot FILE --ad N: one object temperature.

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <iostream>

#include "irtemp_cli/cli_error.h"
#include "irtemp_cli/command_support.h"
#include "irtemp_cli/commands.h"
#include "irtemp_cli/frame_measurement.h"
#include "irtemp_cli/frame_rect.h"
#include "irtemp_cli/number_format.h"
#include "irtemp_cli/outcome_text.h"
#include "irtemp_cli/text_table.h"
#include "temphandler/temp_handler.h"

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
    addMeasurementOptions(*m_app, m_measurement);
  }

  int run() override {
    const bool pixelGiven = m_xOption->count() > 0;
    const bool adGiven = m_adOption->count() > 0;
    if (pixelGiven && adGiven) failUsage("spot: give either a pixel X Y or --ad N, not both");
    if (!adGiven && m_yOption->count() == 0) failUsage("spot: give a pixel X Y, or --ad N");
    if (pixelGiven) requirePixelInFrame(m_x, m_y, radiometricFrameGeometry());

    const OpenedFile file(m_file);
    prepareMeasurement(file, m_measurement);
    TempHandler& calculator = file.calculator();
    const FrameGeometry geometry = radiometricFrameGeometry();
    const uint16_t ad = adGiven ? static_cast<uint16_t>(m_ad)
                                : calculator.adValue(static_cast<size_t>(m_y) * geometry.columns +
                                                     static_cast<size_t>(m_x));
    ConversionOutcome outcome = ConversionOutcome::NotYet;
    const float temp = measureAD(calculator, ad, outcome);
    const uint16_t shifted =
        static_cast<uint16_t>(static_cast<uint32_t>(ad) + static_cast<uint32_t>(calculator.appliedShutterShift()));

    if (m_json) {
      nlohmann::json j;
      if (pixelGiven) {
        j["x"] = m_x;
        j["y"] = m_y;
      }
      j["ad"] = ad;
      j["corrected_ad"] = shifted;
      j["temperature"] = temp;
      j["status"] = outcomeStatus(outcome);
      j["meaning"] = outcomeMeaning(outcome);
      std::cout << j.dump(2) << '\n';
      return 0;
    }
    if (pixelGiven) printField(std::cout, "pixel", std::to_string(m_x) + ", " + std::to_string(m_y));
    printField(std::cout, "AD", std::to_string(ad) + " (shifted " + std::to_string(shifted) + ")");
    printField(std::cout, "temperature",
               formatFloat(temp) + (outcome == ConversionOutcome::Ok ? std::string(" ") + DEGREES
                                                                     : std::string(" (no object temperature)")));
    printField(std::cout, "status", std::string(outcomeStatus(outcome)) + " (" + outcomeMeaning(outcome) + ")");
    return 0;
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
  MeasurementOptions m_measurement;
};

}  // namespace

std::unique_ptr<Command> addSpotCommand(CLI::App& parent) { return std::make_unique<SpotCommand>(parent); }

}  // namespace irtemp::cli
