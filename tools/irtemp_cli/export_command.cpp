// irtemp export FILE -o OUT: the object temperatures of the frame as CSV,
// as a TIFF of floats, or as a false-colour PNG with a colour bar.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <iostream>

#include "irtemp_cli/command_line.h"
#include "irtemp_cli/false_colour.h"
#include "irtemp_cli/input.h"
#include "irtemp_cli/measurement.h"
#include "irtemp_cli/writers.h"

namespace irtemp::cli {

namespace {

enum class ExportFormat { Csv, Tiff, Png };

std::string lowerCaseExtension(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = path.substr(dot);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext;
}

ExportFormat formatOf(const std::string& path) {
  const std::string ext = lowerCaseExtension(path);
  if (ext == ".csv") return ExportFormat::Csv;
  if (ext == ".tif" || ext == ".tiff") return ExportFormat::Tiff;
  if (ext == ".png") return ExportFormat::Png;
  failUsage("-o " + path + ": the extension must be .csv, .tiff (.tif) or .png");
}

class ExportCommand : public Command {
 public:
  explicit ExportCommand(CLI::App& parent) {
    m_app = parent.add_subcommand("export",
                                  "Write the object temperatures of the frame: .csv (degrees C, one line per row), "
                                  ".tiff (32-bit floats) or .png (false colour with a colour bar)");
    m_app->add_option("FILE", m_file, "radiometric image file")->required();
    m_app->add_option("-o,--output", m_output, "the file to write; its extension chooses the format")->required();
    m_paletteOption = m_app->add_option("--palette", m_palette,
                                        "PNG only: the palette, one of " + paletteNames() + " (default iron)");
    m_rangeOption = m_app->add_option(
        "--range", m_range, "PNG only: LO:HI, the temperatures in degrees C at the ends of the palette "
                            "(default: the frame's own lowest and highest)");
    m_scaleOption = m_app->add_option("--scale", m_scale, "PNG only: pixels per frame pixel (default 4)")
                        ->check(CLI::Range(1, MAX_PIXEL_SCALE));
    addMeasurementOptions(*m_app, m_measurement);
  }

  int run(const RunContext& context) override {
    const ExportFormat format = formatOf(m_output);
    if (format != ExportFormat::Png) {
      for (const CLI::Option* o : {m_paletteOption, m_rangeOption, m_scaleOption}) {
        if (o->count() > 0) failUsage(o->get_name() + " applies to a .png output only");
      }
    }
    const Palette& palette = paletteNamed(m_palette);
    const bool rangeGiven = m_rangeOption->count() > 0;
    const TemperatureRange givenRange = rangeGiven ? parseTemperatureRange(m_range) : TemperatureRange{};

    RadiometricFile file = openRadiometricFile(m_file, context.trace);
    prepareMeasurement(file, m_measurement);
    const TemperatureFrame frame = file.temperatures();
    switch (format) {
      case ExportFormat::Csv:
        writeTemperatureCsv(m_output, frame);
        break;
      case ExportFormat::Tiff:
        writeTemperatureTiff(m_output, frame);
        break;
      case ExportFormat::Png: {
        float low = 0.0f;
        float high = 0.0f;
        if (!rangeGiven && !measuredRange(frame, low, high)) {
          std::cerr << "irtemp: warning: no pixel of the frame has an object temperature\n";
        }
        const ColourScale scale(rangeGiven ? givenRange : spanningRange(low, high));
        writePng(m_output, renderFalseColour(frame, palette, scale, m_scale));
        break;
      }
    }
    return EXIT_OK;
  }

 private:
  std::string m_file;
  std::string m_output;
  std::string m_palette = "iron";
  std::string m_range;
  int m_scale = 4;
  CLI::Option* m_paletteOption = nullptr;
  CLI::Option* m_rangeOption = nullptr;
  CLI::Option* m_scaleOption = nullptr;
  MeasurementOptions m_measurement;
};

}  // namespace

std::unique_ptr<Command> addExportCommand(CLI::App& parent) { return std::make_unique<ExportCommand>(parent); }

}  // namespace irtemp::cli
