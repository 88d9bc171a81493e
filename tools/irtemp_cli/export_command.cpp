// irtemp export FILE... -o OUT: the object temperatures of the frame as CSV,
// as a TIFF of floats, or as a false-colour PNG with a colour bar; for one
// file or many (OUTDIR/<name>.<ext>).

#include <CLI/CLI.hpp>
#include <irtemp_version.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <map>
#include <system_error>

#include "irtemp_cli/batch.h"
#include "irtemp_cli/command_line.h"
#include "irtemp_cli/false_colour.h"
#include "irtemp_cli/input.h"
#include "irtemp_cli/media.h"
#include "irtemp_cli/reporting.h"
#include "irtemp_cli/writers.h"

namespace irtemp::cli {

namespace {

namespace fs = std::filesystem;

enum class ExportFormat { Csv, Tiff, Png };

std::string lowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::string lowerCaseExtension(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return lowerCase(path.substr(dot));
}

std::optional<ExportFormat> formatOfExtension(const std::string& path) {
  const std::string ext = lowerCaseExtension(path);
  if (ext == ".csv") return ExportFormat::Csv;
  if (ext == ".tif" || ext == ".tiff") return ExportFormat::Tiff;
  if (ext == ".png") return ExportFormat::Png;
  return std::nullopt;
}

std::optional<ExportFormat> formatNamed(const std::string& name) {
  const std::string n = lowerCase(name);
  if (n == "csv") return ExportFormat::Csv;
  if (n == "tiff" || n == "tif") return ExportFormat::Tiff;
  if (n == "png") return ExportFormat::Png;
  return std::nullopt;
}

const char* extensionOf(ExportFormat f) {
  switch (f) {
    case ExportFormat::Tiff: return "tiff";
    case ExportFormat::Png: return "png";
    case ExportFormat::Csv: break;
  }
  return "csv";
}

// The whole-number option --scale, told in its own words.
int parseScale(const std::string& text) {
  char* end = nullptr;
  const long n = text.empty() ? 0 : std::strtol(text.c_str(), &end, 10);
  if (text.empty() || end != text.c_str() + text.size() || n < 1 || n > MAX_PIXEL_SCALE) {
    failUsage("--scale " + text + ": give a whole number from 1 to " + std::to_string(MAX_PIXEL_SCALE) +
              " (pixels per frame pixel)");
  }
  return static_cast<int>(n);
}

// The frame with its measured temperatures in the unit; the placeholders of
// the other pixels are codes and stay as the library returns them.
TemperatureFrame inUnitFrame(TemperatureFrame frame, Unit unit) {
  if (unit == Unit::Celsius) return frame;
  for (size_t i = 0; i < frame.temps.size(); ++i) {
    if (frame.outcomes[i] == Outcome::Measured) frame.temps[i] = inUnit(frame.temps[i], unit);
  }
  return frame;
}

std::string baseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// What the TIFF says of its values: the unit, and the parameters in use.
std::string tiffDescription(const Parameters& p, Unit unit) {
  return std::string("object temperature, ") + unitWords(unit) + "; emissivity " + formatFloat(p.emissivity) +
         ", distance " + formatFloat(p.distance) + " m, ambient " + formatFloat(p.ambient) +
         " degrees C, humidity " + formatFloat(p.humidity) + ", reflected " + formatFloat(p.reflected) +
         " degrees C, offset " + formatFloat(p.offset) +
         " degrees C; pixels without an object temperature hold the library's placeholder values";
}

class ExportCommand : public Command {
 public:
  explicit ExportCommand(CLI::App& parent) {
    m_app = parent.add_subcommand("export",
                                  "Write the object temperatures of the frame: .csv (one line per row), .tiff "
                                  "(32-bit floats, with the picture's EXIF and the parameters used) or .png (false "
                                  "colour with a colour bar and a caption)");
    addBatchOptions(*m_app, m_batch, "radiometric image files");
    m_app->add_option("-o,--output", m_output,
                      "the file to write (its extension chooses the format); with several files, or a "
                      "directory: the directory to write OUTDIR/<name>.<ext> into; '-' for standard output")
        ->required();
    m_formatOption = m_app->add_option("--format", m_format, "csv, tiff or png (default: the extension of -o)");
    m_app->add_flag("--force", m_force, "replace outputs that exist in an output directory (default: keep them)");
    m_paletteOption = m_app->add_option("--palette", m_palette,
                                        "PNG only: the palette, one of " + paletteNames() + " (default iron)");
    m_rangeOption = m_app->add_option(
        "--range", m_range, "PNG only: LO:HI, the temperatures at the ends of the palette, in the unit "
                            "(default: the 1st to the 99th percentile of the frame)");
    m_scaleOption = m_app->add_option("--scale", m_scale, "PNG only: pixels per frame pixel, 1 to 16 (default 4)")
                        ->type_name("N");
    addUnitOption(*m_app, m_unitText);
    addFrameOption(*m_app, m_frameText, m_frameOption);
    addMeasurementOptions(*m_app, m_measurement);
  }

  int run(const RunContext& context) override {
    const Unit unit = unitOption(m_unitText);
    const std::optional<int> frame = frameOption(m_frameText, m_frameOption);
    givenMeasurementValues(m_measurement);
    jobCount(m_batch);
    std::optional<ExportFormat> given;
    if (m_formatOption->count() > 0) {
      given = formatNamed(m_format);
      if (!given) failUsage("--format " + m_format + ": give csv, tiff or png");
    }
    const InputList inputs = collectInputs(m_batch);

    // Where the outputs go: one file, standard output, or a directory.
    const bool toStdout = m_output == "-";
    std::error_code ec;
    const bool toDirectory =
        !toStdout && (inputs.several || fs::is_directory(m_output, ec) || (!m_output.empty() && m_output.back() == '/'));
    if (toStdout && inputs.several) failUsage("-o - writes one file to standard output: give one FILE");
    ExportFormat format = ExportFormat::Csv;
    if (toStdout || toDirectory) {
      if (!given) {
        failUsage(std::string("-o ") + m_output + (toStdout ? ": standard output" : ": a directory") +
                  " takes --format csv, tiff or png");
      }
      format = *given;
    } else {
      const std::optional<ExportFormat> byName = formatOfExtension(m_output);
      if (!byName) failUsage("-o " + m_output + ": the extension must be .csv, .tiff (.tif) or .png");
      if (given && *given != *byName) failUsage("--format " + m_format + " does not match -o " + m_output);
      format = *byName;
    }
    if (format != ExportFormat::Png) {
      for (const CLI::Option* o : {m_paletteOption, m_rangeOption, m_scaleOption}) {
        if (o->count() > 0) failUsage(o->get_name() + " applies to a .png output only");
      }
    }
    const Palette& palette = paletteNamed(m_palette);
    const int pixelScale = m_scaleOption->count() > 0 ? parseScale(m_scale) : 4;
    const std::optional<TemperatureRange> givenRange =
        m_rangeOption->count() > 0 ? std::optional<TemperatureRange>(parseTemperatureRange(m_range, unitWords(unit)))
                                   : std::nullopt;

    // Outputs in a directory: OUTDIR/<name>.<ext>, two inputs never on one.
    std::vector<std::string> outputs(inputs.files.size(), m_output);
    if (toDirectory) {
      std::map<std::string, std::string> taken;
      for (size_t i = 0; i < inputs.files.size(); ++i) {
        outputs[i] = (fs::path(m_output) / (inputs.files[i].name + "." + extensionOf(format))).string();
        const auto [it, fresh] = taken.emplace(outputs[i], inputs.files[i].path);
        if (!fresh) failUsage(it->second + " and " + inputs.files[i].path + " would both be written to " + outputs[i]);
      }
      if (!fs::is_directory(m_output, ec) && !fs::create_directories(m_output, ec) && ec) {
        failFile("cannot make the directory " + m_output + ": " + ec.message());
      }
    }

    const FileWork work = [&](const InputFile& input, FileReport& report) {
      const size_t index = static_cast<size_t>(&input - inputs.files.data());
      const std::string& out = outputs[index];
      if (toDirectory && !m_force && fs::exists(out, ec)) {
        report.kept = true;
        return;
      }
      RadiometricFile file = selectFrame(openRadiometricFile(input.path, traceInto(context, report.err)), frame);
      prepareMeasurement(file, m_measurement, report.err);
      const TemperatureFrame frame = inUnitFrame(file.temperatures(), unit);
      std::vector<uint8_t> bytes;
      switch (format) {
        case ExportFormat::Csv: {
          const std::string text = encodeTemperatureCsv(frame);
          bytes.assign(text.begin(), text.end());
          break;
        }
        case ExportFormat::Tiff: {
          TiffTags tags;
          tags.description = tiffDescription(file.parameters(), unit);
          tags.software = std::string("irtemp ") + IRTEMP_VERSION_STRING;
          std::string why;
          tags.exif = readExif(file.jpeg(), why);
          if (!why.empty()) report.err += "irtemp: warning: " + input.path + ": EXIF not carried over: " + why + "\n";
          bytes = encodeTemperatureTiff(frame, tags);
          break;
        }
        case ExportFormat::Png:
          bytes = renderPng(input, file, frame, unit, palette, pixelScale, givenRange, out, report);
          break;
      }
      // Ctrl-C: no output is started any more.
      if (interruptRequested()) {
        report.interrupted = true;
        return;
      }
      if (toStdout) {
        report.out.assign(bytes.begin(), bytes.end());
        return;
      }
      if (toDirectory) {
        const fs::path parent = fs::path(out).parent_path();
        if (!parent.empty()) fs::create_directories(parent, ec);
      }
      writeOutput(out, bytes);
    };
    return runBatch(inputs, m_batch, toStdout ? ReportStyle::Raw : ReportStyle::Text, SummaryTable{}, work);
  }

 private:
  std::vector<uint8_t> renderPng(const InputFile& input, const RadiometricFile& file, const TemperatureFrame& frame,
                                 Unit unit, const Palette& palette, int pixelScale,
                                 const std::optional<TemperatureRange>& givenRange, const std::string& out,
                                 FileReport& report) const {
    TemperatureRange range;
    if (givenRange) {
      range = *givenRange;
      if (const std::optional<std::string> w = rangeWarning(range, frame, unitSymbol(unit))) {
        report.err += "irtemp: warning: " + input.path + ": " + *w + "\n";
      }
    } else if (const std::optional<TemperatureRange> robust = robustRange(frame)) {
      range = *robust;
    } else {
      report.err += "irtemp: warning: " + input.path + ": no pixel of the frame has an object temperature\n";
      range = spanningRange(0.0f, 0.0f);
    }
    PictureText text;
    text.unit = unitSymbol(unit);
    text.caption.push_back(baseName(input.path));
    std::string ignored;
    if (const std::optional<Exif> exif = readExif(file.jpeg(), ignored)) {
      const std::string taken = exif->captureTime();
      if (!taken.empty()) text.caption.push_back(taken);
    }
    text.caption.push_back("emissivity " + formatFloat(file.parameters().emissivity));
    const double span = static_cast<double>(range.high) - range.low;
    text.caption.push_back("range " + endLabel(range.low, span) + " to " + endLabel(range.high, span) + " " +
                           unitSymbol(unit) + (givenRange ? "" : " (1st to 99th percentile)"));
    return encodePng(renderFalseColour(frame, palette, ColourScale(range), pixelScale, text), out);
  }

  BatchOptions m_batch;
  std::string m_output;
  std::string m_format;
  bool m_force = false;
  std::string m_palette = "iron";
  std::string m_range;
  std::string m_scale;
  std::string m_unitText;
  std::string m_frameText;
  CLI::Option* m_frameOption = nullptr;
  CLI::Option* m_formatOption = nullptr;
  CLI::Option* m_paletteOption = nullptr;
  CLI::Option* m_rangeOption = nullptr;
  CLI::Option* m_scaleOption = nullptr;
  MeasurementOptions m_measurement;
};

}  // namespace

std::unique_ptr<Command> addExportCommand(CLI::App& parent) { return std::make_unique<ExportCommand>(parent); }

}  // namespace irtemp::cli
