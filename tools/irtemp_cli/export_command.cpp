// irtemp export FILE... -o OUT: the object temperatures of the frame as CSV,
// as a TIFF of floats, or as a false-colour PNG with a colour bar; for one
// file or many (OUTDIR/<name>.<ext>).

#include <CLI/CLI.hpp>
#include <irtemp_version.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <system_error>

#include "irtemp_cli/batch.h"
#include "irtemp_cli/command_line.h"
#include "common/frame_names.h"
#include "common/temperature_files.h"
#include "irtemp_cli/false_colour.h"
#include "irtemp_cli/frames.h"
#include "irtemp_cli/input.h"
#include "irtemp_cli/marked_picture.h"
#include "irtemp_cli/marks.h"
#include "irtemp_cli/measurement.h"
#include "irtemp_cli/media.h"
#include "irtemp_cli/regions.h"
#include "irtemp_cli/reporting.h"
#include "irtemp_cli/output.h"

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
  long long n = 0;
  if (!parseWholeNumber(text, n) || n < 1 || n > MAX_PIXEL_SCALE) {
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

// What the TIFF says of its values: the unit, the parameters in use, and
// what a pixel without an object temperature holds.
std::string tiffDescription(const Parameters& p, Unit unit, NoDataValue noData) {
  return std::string("object temperature, ") + unitWords(unit) + "; emissivity " + formatFloat(p.emissivity) +
         ", distance " + formatFloat(p.distance) + " m, ambient " + formatFloat(p.ambient) +
         " degrees C, humidity " + formatFloat(p.humidity) + ", reflected " + formatFloat(p.reflected) +
         " degrees C, offset " + formatFloat(p.offset) + " degrees C; pixels without an object temperature hold " +
         (noData == NoDataValue::Placeholder ? "the library's placeholder values" : "NaN");
}

const char* const MARK_DEFINITIONS =
    "Marks (--mark, PNG only): the outline of each region given with --rect, --ellipse and --polygon runs along "
    "the edges of its pixels, inside them, so that it shows exactly the pixels measured; a box marks each --spot "
    "X,Y (with a cross hair), the hottest and the coldest pixel of the frame (the first in reading order). "
    "Each is labelled with its value (a region with its maximum) and listed with its figures under the picture. "
    "--isotherm LO:HI paints the measured pixels from LO to HI (in the unit) in one colour over the grey "
    "palette. Pixels without an object temperature take a colour of their own, named in the legend. CSV and "
    "TIFF exports hold no number for them (an empty cell, NaN) unless --placeholder is given.\n\n";

// "X,Y" of --spot: a pixel of the frame.
PixelMark parseSpot(const std::string& text) {
  const size_t comma = text.find(',');
  long long xy[2] = {0, 0};
  bool ok = comma != std::string::npos && text.find(',', comma + 1) == std::string::npos;
  for (int i = 0; ok && i < 2; ++i) {
    ok = parseWholeNumber(i == 0 ? text.substr(0, comma) : text.substr(comma + 1), xy[i]);
  }
  if (!ok) failUsage("--spot '" + text + "': expected X,Y, two whole numbers");
  try {
    requirePixelInFrame(xy[0], xy[1]);
  } catch (const CliError& e) {
    failUsage("--spot '" + text + "': " + e.what());
  }
  PixelMark m;
  m.x = static_cast<int>(xy[0]);
  m.y = static_cast<int>(xy[1]);
  m.crossHair = true;
  return m;
}

class ExportCommand : public Command {
 public:
  explicit ExportCommand(CLI::App& parent) {
    m_app = parent.add_subcommand("export",
                                  "Write the object temperatures of the frame: .csv (one line per row), .tiff "
                                  "(32-bit floats, with the picture's EXIF and the parameters used) or .png (false "
                                  "colour with a colour bar and a caption, marks and isotherms)");
    m_app->footer(std::string(MARK_DEFINITIONS) + REGION_DEFINITIONS);
    addBatchOptions(*m_app, m_batch, "radiometric image files");
    m_app->add_option("-o,--output", m_output,
                      "the file to write (its extension chooses the format); with several files, or a "
                      "directory: the directory to write OUTDIR/<name>.<ext> into (with --all-frames always a "
                      "directory: OUTDIR/<name>-0000.<ext>, ...); '-' for standard output")
        ->required();
    m_formatOption = m_app->add_option(
        "--format", m_format, "csv, tiff or png (default: the extension of -o; tiff with --all-frames)");
    m_app->add_flag("--force", m_force, "replace outputs that exist in an output directory (default: keep them)");
    m_placeholderOption = m_app->add_flag(
        "--placeholder", m_placeholder,
        "CSV and TIFF: write the library's placeholder (getSpotTemp's value) for a pixel without an object "
        "temperature instead of no number");
    m_paletteOption = m_app->add_option("--palette", m_palette,
                                        "PNG only: the palette, one of " + paletteNames() + " (default iron)");
    m_rangeOption = m_app->add_option(
        "--range", m_range, "PNG only: LO:HI, the temperatures at the ends of the palette, in the unit "
                            "(default: the 1st to the 99th percentile of the frame; of all frames with --all-frames)");
    m_scaleOption = m_app->add_option("--scale", m_scale, "PNG only: pixels per frame pixel, 1 to 16 (default 4)")
                        ->type_name("N");
    m_markOption = m_app->add_flag("--mark", m_mark,
                                   "PNG only: draw the regions and spots given, and the hottest and coldest pixel, "
                                   "each labelled with its value");
    m_spotOption = m_app->add_option("--spot", m_spots, "PNG only, with --mark: a pixel X,Y to mark (repeatable)")
                       ->type_name("X,Y")
                       ->expected(1)
                       ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
                       ->group("Regions");
    addRegionOptions(*m_app, m_regions, "mark, with --mark");
    m_isothermOption = m_app->add_option(
        "--isotherm", m_isotherm,
        "PNG only: LO:HI, paint the pixels from LO to HI (in the unit) in one colour over a grey picture");
    addUnitOption(*m_app, m_unitText);
    addFrameOptions(*m_app, m_frames, true);
    addMeasurementOptions(*m_app, m_measurement);
  }

  int run(const RunContext& context) override {
    const Unit unit = unitOption(m_unitText);
    const FrameChoice frames = frameChoice(m_frames);
    givenMeasurementValues(m_measurement);
    const int jobs = jobCount(m_batch);
    std::optional<ExportFormat> given;
    if (m_formatOption->count() > 0) {
      given = formatNamed(m_format);
      if (!given) failUsage("--format " + m_format + ": give csv, tiff or png");
    }
    const InputList inputs = collectInputs(m_batch);

    // Where the outputs go: one file, standard output, or a directory.
    const bool toStdout = m_output == "-";
    if (toStdout && frames.all) failUsage("--all-frames writes a file per frame: give a directory with -o, not -");
    std::error_code ec;
    const bool toDirectory = !toStdout && (frames.all || inputs.several || fs::is_directory(m_output, ec) ||
                                           (!m_output.empty() && m_output.back() == '/'));
    if (toStdout && inputs.several) failUsage("-o - writes one file to standard output: give one FILE");
    ExportFormat format = ExportFormat::Csv;
    if (toStdout || toDirectory) {
      if (!given && !frames.all) {
        failUsage(std::string("-o ") + m_output + (toStdout ? ": standard output" : ": a directory") +
                  " takes --format csv, tiff or png");
      }
      format = given ? *given : ExportFormat::Tiff;
    } else {
      const std::optional<ExportFormat> byName = formatOfExtension(m_output);
      if (!byName) failUsage("-o " + m_output + ": the extension must be .csv, .tiff (.tif) or .png");
      if (given && *given != *byName) failUsage("--format " + m_format + " does not match -o " + m_output);
      format = *byName;
    }
    const PictureMarks marks = pictureMarks(format, unit);
    const NoDataValue noData = m_placeholder ? NoDataValue::Placeholder : NoDataValue::None;
    const Palette& palette = paletteNamed(marks.isotherm ? "grey" : m_palette);
    const int pixelScale = m_scaleOption->count() > 0 ? parseScale(m_scale) : 4;
    const std::optional<TemperatureRange> givenRange =
        m_rangeOption->count() > 0 ? std::optional<TemperatureRange>(parseTemperatureRange(m_range, unitWords(unit)))
                                   : std::nullopt;

    // Outputs in a directory: OUTDIR/<name>.<ext> (or <name>-0000.<ext>,
    // ... for the frames), two inputs never on one.
    std::vector<std::string> outputs(inputs.files.size(), m_output);
    if (toDirectory) {
      std::map<std::string, std::string> taken;
      for (size_t i = 0; i < inputs.files.size(); ++i) {
        const std::string base = (fs::path(m_output) / inputs.files[i].name).string();
        outputs[i] = frames.all ? base : base + "." + extensionOf(format);
        const auto [it, fresh] = taken.emplace(outputs[i], inputs.files[i].path);
        if (!fresh) {
          failUsage(it->second + " and " + inputs.files[i].path + " would both be written to " +
                    (frames.all ? framePath(outputs[i], 0, 1, extensionOf(format)) + ", ..." : outputs[i]));
        }
      }
      if (!fs::is_directory(m_output, ec) && !fs::create_directories(m_output, ec) && ec) {
        failFile("cannot make the directory " + m_output + ": " + ec.message());
      }
    }

    // The frames of one file share the threads; several files take them
    // file by file.
    const int frameThreads = inputs.files.size() == 1 ? jobs : 1;
    const FileWork work = [&](const InputFile& input, FileReport& report) {
      const size_t index = static_cast<size_t>(&input - inputs.files.data());
      std::error_code exists;  // of this file's own: files are worked on at once
      if (!frames.all && toDirectory && !m_force && fs::exists(outputs[index], exists)) {
        report.kept = 1;
        return;
      }
      const TraceSink trace = traceInto(context, report.err);
      RadiometricFile file = openRadiometricFile(input.path, trace);
      // The frames of a sequence share the file's picture: its EXIF is read
      // once, for the TIFF tags and the PNG caption.
      std::string exifError;
      const std::optional<Exif> exif =
          format == ExportFormat::Csv ? std::nullopt : readExif(file.jpeg(), exifError);
      const auto measure = [&](RadiometricFile& f, std::string& warnings) {
        prepareMeasurement(f, m_measurement, warnings);
        return inUnitFrame(f.temperatures(), unit);
      };
      // The frames of a sequence share one colour scale: by default it
      // spans the lowest 1st and the highest 99th percentile of them all.
      std::optional<TemperatureRange> range = givenRange;
      bool rangeOfAllFrames = false;
      if (format == ExportFormat::Png && frames.all && !range && file.frameCount() > 1) {
        std::vector<std::optional<TemperatureRange>> ranges(static_cast<size_t>(file.frameCount()));
        // The frames' trace lines and warnings come once, with their
        // pictures below; those of this pass only when it fails.
        std::string firstPass;
        try {
          measureFrames(file, frames, frameThreads, trace, firstPass,
                        [&](RadiometricFile& f, int slot, std::string& warnings) {
                          ranges[static_cast<size_t>(slot)] = robustRange(measure(f, warnings));
                        });
        } catch (...) {
          report.err += firstPass;
          throw;
        }
        for (const std::optional<TemperatureRange>& r : ranges) {
          if (!r) continue;
          range = range ? TemperatureRange{std::min(range->low, r->low), std::max(range->high, r->high)} : *r;
        }
        rangeOfAllFrames = range.has_value();
      }

      const int count = file.frameCount();
      std::atomic<size_t> kept{0};
      std::atomic<bool> interrupted{false};
      measureFrames(file, frames, frameThreads, trace, report.err, [&](RadiometricFile& f, int, std::string& warnings) {
        // Ctrl-C: no output is started any more.
        if (interrupted.load()) return;
        const int frameIndex = f.frameIndex();
        const std::string out =
            frames.all ? framePath(outputs[index], frameIndex, count, extensionOf(format)) : outputs[index];
        std::error_code existing;
        if (frames.all && !m_force && fs::exists(out, existing)) {
          ++kept;
          return;
        }
        const TemperatureFrame frame = measure(f, warnings);
        std::vector<uint8_t> bytes;
        switch (format) {
          case ExportFormat::Csv: {
            const std::string text = encodeTemperatureCsv(frame, noData);
            bytes.assign(text.begin(), text.end());
            break;
          }
          case ExportFormat::Tiff: {
            TiffTags tags;
            tags.description = tiffDescription(f.parameters(), unit, noData);
            tags.software = std::string("irtemp ") + IRTEMP_VERSION_STRING;
            tags.exif = exif;
            if (!exifError.empty()) {
              warnings += "irtemp: warning: " + input.path + ": EXIF not carried over: " + exifError + "\n";
            }
            bytes = encodeTemperatureTiff(frame, tags, noData);
            break;
          }
          case ExportFormat::Png: {
            const std::string name = baseName(input.path) + (frames.all ? " frame " + std::to_string(frameIndex) : "");
            bytes = renderPng(input, name, f, exif, frame, unit, palette, pixelScale, range, givenRange.has_value(),
                              rangeOfAllFrames, marks, out, warnings);
            break;
          }
        }
        if (interruptRequested()) {
          interrupted.store(true);
          return;
        }
        if (toStdout) {
          report.out.assign(bytes.begin(), bytes.end());
          return;
        }
        if (toDirectory) {
          std::error_code made;
          const fs::path parent = fs::path(out).parent_path();
          if (!parent.empty()) fs::create_directories(parent, made);
        }
        writeOutput(out, bytes);
      });
      report.interrupted = interrupted.load();
      report.kept += kept.load();
      // With several inputs the last line counts what was kept.
      if (frames.all && !inputs.several && report.kept > 0) {
        report.err += "irtemp: kept " + countText(report.kept, "output") +
                      " that existed already (--force replaces them)\n";
      }
    };
    return runBatch(inputs, m_batch, toStdout ? ReportStyle::Raw : ReportStyle::Text, SummaryTable{}, work);
  }

 private:
  // The options of marks and isotherms, and those that apply to one kind of
  // output only.
  PictureMarks pictureMarks(ExportFormat format, Unit unit) const {
    PictureMarks marks;
    if (format != ExportFormat::Png) {
      for (const CLI::Option* o :
           {m_paletteOption, m_rangeOption, m_scaleOption, m_markOption, m_spotOption, m_isothermOption}) {
        if (o->count() > 0) failUsage(o->get_name() + " applies to a .png output only");
      }
      if (!m_regions.given.empty()) {
        failUsage("--" + std::string(regionKindName(m_regions.given.front().first)) +
                  " marks a region on a .png output (with --mark); stats measures regions");
      }
      return marks;
    }
    if (m_placeholderOption->count() > 0) failUsage("--placeholder applies to .csv and .tiff outputs only");
    marks.mark = m_mark;
    marks.regions = givenRegions(m_regions);
    for (const std::string& s : m_spots) {
      marks.spots.push_back(parseSpot(s));
      marks.spotText.push_back(s);
    }
    if (!m_mark && (!marks.regions.empty() || !marks.spots.empty())) {
      failUsage((marks.regions.empty() ? std::string("--spot") : marks.regions.front().option()) +
                " is drawn by --mark: give --mark as well");
    }
    if (m_isothermOption->count() > 0) {
      const std::string quoted = "--isotherm '" + m_isotherm + "'";
      const std::optional<std::pair<double, double>> band = parseNumberPair(m_isotherm);
      if (!band) failUsage(quoted + ": expected LO:HI in " + std::string(unitWords(unit)) + ", e.g. 30:40");
      // The library's own check of the band.
      const Result<Isotherm> checked = isotherm(oneMeasuredPixel(), band->first, band->second);
      if (!checked) failUsage(quoted + ": " + checked.error().message);
      if (m_paletteOption->count() > 0 && lowerCase(m_palette) != "grey") {
        failUsage(quoted + " paints over the grey palette: leave out --palette " + m_palette);
      }
      marks.isotherm = band;
    }
    return marks;
  }

  std::vector<uint8_t> renderPng(const InputFile& input, const std::string& name, const RadiometricFile& file,
                                 const std::optional<Exif>& exif, const TemperatureFrame& frame, Unit unit,
                                 const Palette& palette, int pixelScale,
                                 const std::optional<TemperatureRange>& chosenRange, bool rangeGiven,
                                 bool rangeOfAllFrames, const PictureMarks& marks, const std::string& out,
                                 std::string& warnings) const {
    MarkedPictureRequest request;
    request.path = input.path;
    request.name = name;
    request.file = &file;
    request.exif = &exif;
    request.frame = &frame;
    request.unit = unit;
    request.palette = &palette;
    request.pixelScale = pixelScale;
    request.range = chosenRange;
    request.rangeGiven = rangeGiven;
    request.rangeOfAllFrames = rangeOfAllFrames;
    request.marks = &marks;
    return encodePng(renderMarkedPicture(request, warnings), out);
  }

  BatchOptions m_batch;
  std::string m_output;
  std::string m_format;
  bool m_force = false;
  bool m_placeholder = false;
  std::string m_palette = "iron";
  std::string m_range;
  std::string m_scale;
  bool m_mark = false;
  std::vector<std::string> m_spots;
  RegionOptions m_regions;
  std::string m_isotherm;
  std::string m_unitText;
  FrameOptions m_frames;
  CLI::Option* m_formatOption = nullptr;
  CLI::Option* m_placeholderOption = nullptr;
  CLI::Option* m_paletteOption = nullptr;
  CLI::Option* m_rangeOption = nullptr;
  CLI::Option* m_scaleOption = nullptr;
  CLI::Option* m_markOption = nullptr;
  CLI::Option* m_spotOption = nullptr;
  CLI::Option* m_isothermOption = nullptr;
  MeasurementOptions m_measurement;
};

}  // namespace

std::unique_ptr<Command> addExportCommand(CLI::App& parent) { return std::make_unique<ExportCommand>(parent); }

}  // namespace irtemp::cli
