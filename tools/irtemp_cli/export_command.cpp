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
#include <functional>
#include <iostream>
#include <map>
#include <stdexcept>
#include <system_error>

#include "common/frame_names.h"
#include "common/marked_picture.h"
#include "common/temperature_files.h"
#include "irtemp_cli/batch.h"
#include "irtemp_cli/command_line.h"
#include "irtemp_cli/frames.h"
#include "irtemp_cli/input.h"
#include "irtemp_cli/measurement.h"
#include "irtemp_cli/media.h"
#include "irtemp_cli/output.h"
#include "irtemp_cli/picture_options.h"
#include "irtemp_cli/regions.h"
#include "irtemp_cli/reporting.h"

namespace irtemp::cli {

namespace {

namespace fs = std::filesystem;

// The kinds of output. formatOfExtension and formatNamed map text to a format, accepting both tif
// and tiff, and extensionOf gives the one spelling used for names that the command builds itself.
enum class ExportFormat { Csv, Tiff, Png };

std::string lowerCase(std::string text) {
  // The parameter is unsigned char because std::tolower is undefined for negative values, which a
  // plain char can hold for bytes beyond ASCII.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The extension with its dot, in lower case, or an empty string. A dot in front of the last slash
// belongs to a directory: "out.d/frame" has no extension, while "out.d/frame.TIF" gives ".tif".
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

// Takes the name without a dot and in any case, so "TIF" and "tiff" are the same format; an
// unknown name gives nullopt and the caller words the error.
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
  // Csv leaves the switch by break, so that the function ends in a return whatever the value.
  return "csv";
}

// The whole-number option --scale, told in its own words.
int parseScale(const std::string& text) {
  long long n = 0;
  // The range check comes before the cast, so the narrowing to int cannot change the number.
  if (!parseWholeNumber(text, n) || n < 1 || n > MAX_PIXEL_SCALE) {
    failUsage("--scale " + text + ": give a whole number from 1 to " + std::to_string(MAX_PIXEL_SCALE) +
              " (pixels per frame pixel)");
  }
  return static_cast<int>(n);
}

// The frame with its measured temperatures in the unit; the placeholders of
// the other pixels are codes and stay as the library returns them.
TemperatureFrame inUnitFrame(TemperatureFrame frame, Unit unit) {
  // Celsius needs no conversion, so the frame goes back as it came. For the other units the
  // outcome of a pixel, not its temperature, decides whether it is converted, as a placeholder
  // cannot be told from a measurement by its number.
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
  // Only the pixel values follow the unit: the parameters are written in degrees C even when the
  // temperatures are in F or K, just as they are given on the command line.
  return std::string("object temperature, ") + unitWords(unit) + "; emissivity " + formatFloat(p.emissivity) +
         ", ambient " + formatFloat(p.ambient) + " degrees C, humidity " + formatFloat(p.humidity) + ", reflected " +
         formatFloat(p.reflected) + " degrees C, distance " + formatFloat(p.distance) + " m, offset " +
         formatFloat(p.offset) + " degrees C; pixels without an object temperature hold " +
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
  // Exactly one comma is allowed: "10,20" goes on to the numbers, "10" and "1,2,3" fail here. The
  // loop below stops at the first part that is not a whole number, and substr is not reached when
  // there was no comma.
  bool ok = comma != std::string::npos && text.find(',', comma + 1) == std::string::npos;
  for (int i = 0; ok && i < 2; ++i) {
    ok = parseWholeNumber(i == 0 ? text.substr(0, comma) : text.substr(comma + 1), xy[i]);
  }
  if (!ok) failUsage("--spot '" + text + "': expected X,Y, two whole numbers");
  try {
    requirePixelInFrame(xy[0], xy[1]);
  } catch (const CliError& e) {
    // Wraps the message of requirePixelInFrame so that it quotes the --spot at fault, which
    // matters when several are given.
    failUsage("--spot '" + text + "': " + e.what());
  }
  PixelMark m;
  // These casts rely on requirePixelInFrame having passed: both values now lie inside the frame.
  m.x = static_cast<int>(xy[0]);
  m.y = static_cast<int>(xy[1]);
  m.crossHair = true;
  return m;
}

// What the command line asks of the picture: palette, scale, range, marks;
// checked before any file is read.
struct PictureChoice {
  PictureMarks marks;
  // Not owned, and null until pictureChoice has run.
  const Palette* palette = nullptr;
  int pixelScale = 4;
  // Set only by --range, in the output unit. When it is empty, the range comes from FileJob or is
  // left to markedPicture.
  std::optional<ColourRange> givenRange;
};

// What one file's frames share: the file, its EXIF, the colour scale of all
// its frames.
struct FileJob {
  // Points into m_inputs.files, which must outlive the job.
  const InputFile* input = nullptr;
  std::optional<Exif> exif;
  // Why the EXIF could not be read; empty when there is nothing to report. encodeFrame turns it
  // into a warning for a TIFF.
  std::string exifError;
  // Filled only for PNG frames of a sequence without --range; otherwise empty.
  std::optional<ColourRange> rangeOfAllFrames;
};

// Where the outputs go, checked before any file is read: one file, standard
// output, or a directory with a file (or a file per frame) for each input.
struct OutputPlan {
  // At most one of toStdout and toDirectory is true. With neither, the output is a single file,
  // device or pipe.
  ExportFormat format = ExportFormat::Csv;
  bool toStdout = false;
  bool toDirectory = false;
  // For each input: its file, or with --all-frames the base of its frames'
  // names (<base>-0000.<ext>, ...).
  std::vector<std::string> outputs;
};

// Outputs in a directory: OUTDIR/<name>.<ext> (or <name>-0000.<ext>, ...
// for the frames), two inputs never on one; the directory is made.
std::vector<std::string> directoryOutputs(const std::string& directory, const InputList& inputs, bool allFrames,
                                          ExportFormat format) {
  std::vector<std::string> outputs(inputs.files.size());
  std::map<std::string, std::string> taken;
  for (size_t i = 0; i < inputs.files.size(); ++i) {
    const std::string base = (fs::path(directory) / inputs.files[i].name).string();
    outputs[i] = allFrames ? base : base + "." + extensionOf(format);
    // The map is keyed by output path and remembers the input that claimed it first. If two inputs
    // both have the name x, the second emplace of OUTDIR/x.csv inserts nothing, and the error
    // names both input paths.
    const auto [it, fresh] = taken.emplace(outputs[i], inputs.files[i].path);
    if (!fresh) {
      failUsage(it->second + " and " + inputs.files[i].path + " would both be written to " +
                (allFrames ? framePath(outputs[i], 0, 1, extensionOf(format)) + ", ..." : outputs[i]));
    }
  }
  std::error_code ec;
  // create_directories returns false without an error when the directory is already there, so ec
  // decides and not the result alone.
  if (!fs::is_directory(directory, ec) && !fs::create_directories(directory, ec) && ec) {
    failFile("cannot make the directory " + directory + ": " + ec.message());
  }
  return outputs;
}

// The one overwrite rule before anything is written: an output that exists
// is replaced only with --force. The frames of a sequence are checked by
// their first frame's name here, and all of them when the file is opened.
void checkOutputs(const OutputPlan& plan, bool allFrames, bool force) {
  if (force || plan.toStdout) return;
  std::vector<std::string> existing;
  for (const std::string& out : plan.outputs) {
    const std::string first = allFrames ? framePath(out, 0, 1, extensionOf(plan.format)) : out;
    std::error_code ec;
    // The overload with an error code does not throw; a path that cannot be examined is not
    // counted as existing here.
    if (fs::is_regular_file(first, ec)) existing.push_back(first);
  }
  if (existing.empty()) {
    // A single output that is not an existing regular file still passes through checkOutput,
    // before any measuring starts.
    if (!plan.toDirectory && !plan.outputs.empty()) checkOutput(plan.outputs.front(), force);
    return;
  }
  failFile(existing.front() + " exists" +
           (existing.size() > 1 ? " (and " + countText(existing.size() - 1, "other output") + ")" : "") +
           ": --force replaces " + (existing.size() > 1 ? "them" : "it"));
}

// The frames of a sequence share one colour scale: by default it spans the
// lowest 1st and the highest 99th percentile of them all. The frames' trace
// lines and warnings come once, with their pictures; those of this pass only
// when it fails.
std::optional<ColourRange> rangeOfAllFrames(
    RadiometricFile& file, const FrameChoice& frames, int threads, const TraceSink& trace, FileReport& report,
    const std::function<TemperatureFrame(RadiometricFile&, std::string&)>& measure) {
  // Sized in advance, one element per frame, and each callback writes only the element of its own
  // slot. Frames measured on several threads therefore need no lock, and the vector must not grow
  // while they run.
  std::vector<std::optional<ColourRange>> ranges(static_cast<size_t>(file.frameCount()));
  std::string firstPass;
  try {
    measureFrames(file, frames, threads, trace, firstPass, [&](RadiometricFile& f, int slot, std::string& warnings) {
      ranges[static_cast<size_t>(slot)] = automaticRange(measure(f, warnings));
    });
  } catch (...) {
    // The trace lines and warnings collected so far are handed over before the exception goes on;
    // on success firstPass is dropped, since the second pass produces them again.
    report.err += firstPass;
    throw;
  }
  std::optional<ColourRange> range;
  for (const std::optional<ColourRange>& r : ranges) {
    if (!r) continue;
    // Joins the ranges: frames of 20 to 30 and 25 to 40 give 20 to 40. Frames without a range are
    // skipped, and if none has one the result stays empty.
    range = range ? ColourRange{std::min(range->low, r->low), std::max(range->high, r->high)} : *r;
  }
  return range;
}

// Writes the temperatures of one or more files. The constructor binds the options to members,
// run() checks them and settles the plan, and runBatch then calls exportFile for the inputs.
// exportFile measures frames, encodeFrame makes the bytes of a whole output in memory, and
// writeFrame delivers them. The per-file methods are const and work from what run() decided; what
// they produce for the caller goes through FileReport.
class ExportCommand : public Command {
 public:
  explicit ExportCommand(CLI::App& parent) {
    m_app = parent.add_subcommand("export",
                                  "Write the object temperatures of the frame to new files (the input files are not "
                                  "changed): .csv (one line per row), .tiff (32-bit floats, with the picture's EXIF "
                                  "and the parameters used) or .png (false colour with a colour bar and a caption, "
                                  "marks and isotherms)");
    m_app->footer(std::string(MARK_DEFINITIONS) + REGION_DEFINITIONS);
    addBatchOptions(*m_app, m_batch, "radiometric image files");
    m_app->add_option("-o,--output", m_output,
                      "the file to write (its extension chooses the format); with several files, or a "
                      "directory: the directory to write OUTDIR/<name>.<ext> into (with --all-frames always a "
                      "directory: OUTDIR/<name>-0000.<ext>, ...); '-' for standard output")
        ->required();
    m_formatOption = m_app->add_option(
        "--format", m_format, "csv, tiff or png (default: the extension of -o; tiff with --all-frames)");
    m_app->add_flag("--force", m_force, "replace outputs that exist (without it an existing output is an error)");
    m_placeholderOption = m_app->add_flag(
        "--placeholder", m_placeholder,
        "CSV and TIFF: write the library's placeholder (getSpotTemp's value) for a pixel without an object "
        "temperature instead of no number");
    addPictureOptions();
    addUnitOption(*m_app, m_unitText);
    addFrameOptions(*m_app, m_frames, true);
    addMeasurementOptions(*m_app, m_measurement);
  }

  int run(const RunContext& context) override {
    m_unit = unitOption(m_unitText);
    m_frameChoice = frameChoice(m_frames);
    // The result is dropped: the call is here so that a bad measurement value ends the command
    // before any input is opened. applyMeasurementOptions reads the values again for the frames.
    givenOverrides(m_measurement);
    m_jobs = jobCount(m_batch);
    m_inputs = collectInputs(m_batch);
    // The order matters: outputPlan needs the frame choice and the inputs, and pictureChoice needs
    // the plan's format and the unit. directoryOutputs comes after both, so that a usage error
    // found by them does not leave a newly made directory behind.
    m_plan = outputPlan();
    m_picture = pictureChoice();
    m_noData = m_placeholder ? NoDataValue::Placeholder : NoDataValue::None;
    if (m_plan.toDirectory) {
      m_plan.outputs = directoryOutputs(m_output, m_inputs, m_frameChoice.all, m_plan.format);
    }
    checkOutputs(m_plan, m_frameChoice.all, m_force);
    const FileWork work = [&](const InputFile& input, FileReport& report) { exportFile(context, input, report); };
    const int code =
        runBatch(m_inputs, m_batch, m_plan.toStdout ? ReportStyle::Raw : ReportStyle::Text, SummaryTable{}, work);
    // An unreadable region set turns a successful run into a file error; a code that already
    // reports a failure is kept.
    return code == EXIT_OK && m_setBad ? EXIT_FILE_ERROR : code;
  }

 private:
  void addPictureOptions() {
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
    // A vector option would take the arguments that follow it as well. expected(1) limits each
    // --spot to one value, and TakeAll collects the values of repeated ones.
    m_spotOption = m_app->add_option("--spot", m_spots, "PNG only, with --mark: a pixel X,Y to mark (repeatable)")
                       ->type_name("X,Y")
                       ->expected(1)
                       ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
                       ->group("Regions");
    addRegionOptions(*m_app, m_regions, "mark, with --mark");
    m_isothermOption = m_app->add_option(
        "--isotherm", m_isotherm,
        "PNG only: LO:HI, paint the pixels from LO to HI (in the unit) in one colour over a grey picture");
  }

  // The format and where the outputs go.
  OutputPlan outputPlan() const {
    std::optional<ExportFormat> given;
    if (m_formatOption->count() > 0) {
      given = formatNamed(m_format);
      if (!given) failUsage("--format " + m_format + ": give csv, tiff or png");
    }
    OutputPlan plan;
    // Standard output holds a single stream, so it is refused with --all-frames here and with
    // several inputs below.
    plan.toStdout = isStandardOutput(m_output);
    if (plan.toStdout && m_frameChoice.all) {
      failUsage("--all-frames writes a file per frame: give a directory with -o, not " + m_output);
    }
    std::error_code ec;
    // A directory is meant when there can be several outputs, when -o names an existing directory,
    // or when it ends in a slash: "-o out/" counts even if out does not exist yet.
    plan.toDirectory = !plan.toStdout && (m_frameChoice.all || m_inputs.several || fs::is_directory(m_output, ec) ||
                                          (!m_output.empty() && m_output.back() == '/'));
    if (plan.toStdout && m_inputs.several) failUsage("-o " + m_output + " writes one file to standard output: give one FILE");
    const bool device = !plan.toDirectory && isDeviceOrPipe(m_output);
    if (plan.toStdout || plan.toDirectory || device) {
      // No file extension can settle the format in these cases, so --format is required, except
      // with --all-frames, where TIFF is the default.
      if (!given && !m_frameChoice.all) {
        failUsage(std::string("-o ") + m_output +
                  (plan.toStdout ? ": standard output" : device ? ": a device or pipe" : ": a directory") +
                  " takes --format csv, tiff or png");
      }
      plan.format = given ? *given : ExportFormat::Tiff;
    } else {
      const std::optional<ExportFormat> byName = formatOfExtension(m_output);
      if (!byName) failUsage("-o " + m_output + ": the extension must be .csv, .tiff (.tif) or .png");
      // Formats are compared, not spellings: --format tif with -o a.tiff agrees, --format png with
      // -o a.csv is an error.
      if (given && *given != *byName) failUsage("--format " + m_format + " does not match -o " + m_output);
      plan.format = *byName;
    }
    // For a directory this is only a filler of the right length; run() replaces it with the paths
    // from directoryOutputs.
    plan.outputs.assign(m_inputs.files.size(), m_output);
    return plan;
  }

  PictureChoice pictureChoice() const {
    PictureChoice c;
    // The marks come first because an isotherm found among them decides the palette.
    c.marks = pictureMarks(m_plan.format, m_unit);
    c.palette = c.marks.isotherm ? &isothermPalette() : &paletteNamed(m_palette);
    c.pixelScale = m_scaleOption->count() > 0 ? parseScale(m_scale) : 4;
    if (m_rangeOption->count() > 0) c.givenRange = parseColourRange(m_range, unitWords(m_unit));
    return c;
  }

  // The options of marks and isotherms, and those that apply to one kind of
  // output only.
  PictureMarks pictureMarks(ExportFormat format, Unit unit) const {
    PictureMarks marks;
    if (format != ExportFormat::Png) {
      for (const CLI::Option* o :
           {m_paletteOption, m_rangeOption, m_scaleOption, m_markOption, m_spotOption, m_isothermOption}) {
        // count() tells a typed option from a default: m_palette holds "iron" even when --palette
        // was not given, so its text cannot show this.
        if (o->count() > 0) failUsage(o->get_name() + " applies to a .png output only");
      }
      if (!m_regions.setPath.empty()) failUsage("--regions-from marks its regions on a .png output (with --mark)");
      if (!m_regions.given.empty()) {
        failUsage("--" + std::string(regionKindName(m_regions.given.front().first)) +
                  " marks a region on a .png output (with --mark); stats measures regions");
      }
      return marks;
    }
    if (m_placeholderOption->count() > 0) failUsage("--placeholder applies to .csv and .tiff outputs only");
    marks.mark = m_mark;
    // takeRegionsFrom works on a copy, so that m_regions stays as parsed: its setPath is still
    // needed for the check of --mark below.
    RegionOptions given = m_regions;
    const SetRegions set = takeRegionsFrom(given, false);
    // Kept for run(), which lets the export go on and reports the failure in the exit code.
    m_setBad = set.bad;
    const std::vector<GivenRegion> regions = givenRegions(given);
    for (const GivenRegion& r : regions) marks.regions.push_back({r.pixels, r.label(), ""});
    // spots and spotText run in parallel, an entry in one for each in the other. Spots of the
    // command line come first, those of the region set after them.
    for (const std::string& s : m_spots) {
      marks.spots.push_back(parseSpot(s));
      marks.spotText.push_back(s);
    }
    for (size_t i = 0; i < set.spots.size(); ++i) {
      marks.spots.push_back({set.spots[i].first, set.spots[i].second, true, ""});
      marks.spotText.push_back(set.spotText[i]);
    }
    // Regions or spots without --mark are refused rather than ignored. The message names
    // --regions-from if it was given, then --spot when there are no regions, and otherwise the
    // option of the first region.
    if (!m_mark && (!regions.empty() || !marks.spots.empty() || !m_regions.setPath.empty())) {
      failUsage((!m_regions.setPath.empty() ? std::string("--regions-from")
                 : regions.empty()          ? std::string("--spot")
                                            : regions.front().option()) +
                " is drawn by --mark: give --mark as well");
    }
    if (m_isothermOption->count() > 0) marks.isotherm = isothermBand(unit);
    return marks;
  }

  std::pair<double, double> isothermBand(Unit unit) const {
    const std::string quoted = "--isotherm '" + m_isotherm + "'";
    const std::optional<std::pair<double, double>> band = parseNumberPair(m_isotherm);
    if (!band) failUsage(quoted + ": expected LO:HI in " + std::string(unitWords(unit)) + ", e.g. 30:40");
    // The library's own check of the band.
    const Result<Isotherm> checked = isotherm(oneMeasuredPixel(), band->first, band->second);
    if (!checked) failUsage(quoted + ": " + checked.error().message);
    // Only a typed --palette can clash with the isotherm; the default "iron" is passed over and
    // replaced in pictureChoice.
    if (m_paletteOption->count() > 0 && findPalette(m_palette) != &isothermPalette()) {
      failUsage(quoted + " paints over the " + isothermPalette().name + " palette: leave out --palette " + m_palette);
    }
    return *band;
  }

  // Every frame of a sequence written to a directory is checked before the
  // first is written.
  void checkFrameOutputs(const std::string& base, int count) const {
    // checkOutputs could test only the first frame's name, because the number of frames is known
    // only once the file is open. Checking them all here keeps a clash at a late frame from
    // leaving a half-written sequence.
    if (m_force) return;
    for (int i = 0; i < count; ++i) checkOutput(framePath(base, i, count, extensionOf(m_plan.format)), false);
  }

  std::vector<uint8_t> renderPng(const FileJob& job, const RadiometricFile& f, const TemperatureFrame& frame,
                                 const std::string& out, std::string& warnings) const {
    MarkedPictureRequest request;
    request.name = baseName(job.input->path) + (m_frameChoice.all ? " frame " + std::to_string(f.frameIndex()) : "");
    if (job.exif) request.captureTime = job.exif->captureTime();
    request.emissivity = f.parameters().emissivity;
    request.unit = m_unit;
    request.palette = m_picture.palette;
    request.pixelScale = m_picture.pixelScale;
    // --range wins over the range of the sequence. With neither, the request carries no range, as
    // for a single frame without --range.
    request.range = m_picture.givenRange ? m_picture.givenRange : job.rangeOfAllFrames;
    request.rangeGiven = m_picture.givenRange.has_value();
    request.rangeOfAllFrames = !request.rangeGiven && job.rangeOfAllFrames.has_value();
    request.marks = m_picture.marks;
    std::vector<std::string> said;
    // The lambda is called on the spot, so that image is initialised by one expression although
    // the call needs a try block. An invalid_argument from markedPicture becomes a usage error;
    // failUsage does not return, so the catch branch needs no value.
    RgbImage image = [&] {
      try {
        return markedPicture(frame, request, said);
      } catch (const std::invalid_argument& e) {
        failUsage(e.what());
      }
    }();
    for (const std::string& w : said) warnings += "irtemp: warning: " + job.input->path + ": " + w + "\n";
    return encodePng(image, out);
  }

  std::vector<uint8_t> encodeFrame(const FileJob& job, const RadiometricFile& f, const TemperatureFrame& frame,
                                   const std::string& out, std::string& warnings) const {
    switch (m_plan.format) {
      case ExportFormat::Csv: {
        const std::string text = encodeTemperatureCsv(frame, m_noData);
        return std::vector<uint8_t>(text.begin(), text.end());
      }
      case ExportFormat::Tiff: {
        TiffTags tags;
        tags.description = tiffDescription(f.parameters(), m_unit, m_noData);
        tags.software = std::string("irtemp ") + IRTEMP_VERSION_STRING;
        tags.exif = job.exif;
        if (!job.exifError.empty()) {
          warnings += "irtemp: warning: " + job.input->path + ": " + job.exifError + "; it is not carried over\n";
        }
        return encodeTemperatureTiff(frame, tags, m_noData);
      }
      // PNG leaves the switch for the call below, which gives the function a return on every path.
      case ExportFormat::Png: break;
    }
    return renderPng(job, f, frame, out, warnings);
  }

  void exportFile(const RunContext& context, const InputFile& input, FileReport& report) const {
    // The position in the input list is found from the address, so input must be a reference to an
    // element of m_inputs.files; a copy would give a meaningless index. It selects the matching
    // entry of m_plan.outputs.
    const size_t index = static_cast<size_t>(&input - m_inputs.files.data());
    // The sink refers to report.err and is handed to the file, so report must outlive file; as the
    // caller's object it does.
    const TraceSink trace = traceInto(context, report.err);
    RadiometricFile file = openRadiometricFile(input.path, trace);
    const int count = file.frameCount();
    if (m_frameChoice.all) checkFrameOutputs(m_plan.outputs[index], count);
    FileJob job;
    job.input = &input;
    // The frames of a sequence share the file's picture: its EXIF is read
    // once, for the TIFF tags and the PNG caption.
    if (m_plan.format != ExportFormat::Csv) job.exif = pictureExif(file.jpeg(), job.exifError);
    // Options go in before the temperatures are calculated, and the unit is converted last. Both
    // passes over a sequence use this one function, so the shared colour range is in the same unit
    // as the pixels drawn with it.
    const auto measure = [&](RadiometricFile& f, std::string& warnings) {
      applyMeasurementOptions(f, m_measurement, warnings);
      return inUnitFrame(f.temperatures(), m_unit);
    };
    // The frames of one file share the threads; several files take them
    // file by file.
    const int frameThreads = m_inputs.files.size() == 1 ? m_jobs : 1;
    // The extra pass measures the whole sequence once before anything is drawn, so it is made only
    // where its result is used: a given range makes it needless, and one frame has nothing to
    // share.
    if (m_plan.format == ExportFormat::Png && m_frameChoice.all && !m_picture.givenRange && count > 1) {
      job.rangeOfAllFrames = rangeOfAllFrames(file, m_frameChoice, frameThreads, trace, report, measure);
    }
    // Atomic because the callback may run on several threads at once.
    std::atomic<bool> interrupted{false};
    measureFrames(file, m_frameChoice, frameThreads, trace, report.err,
                  [&](RadiometricFile& f, int, std::string& warnings) {
                    // Ctrl-C: no output is started any more.
                    if (interrupted.load()) return;
                    // The name comes from the file object's own frame index, so it does not depend
                    // on the order in which frames are finished.
                    const std::string out = m_frameChoice.all ? framePath(m_plan.outputs[index], f.frameIndex(), count,
                                                                          extensionOf(m_plan.format))
                                                              : m_plan.outputs[index];
                    const std::vector<uint8_t> bytes = encodeFrame(job, f, measure(f, warnings), out, warnings);
                    // Asked again after the slow part and just before writing: a frame being
                    // encoded when Ctrl-C arrives is discarded, while outputs already written
                    // stay.
                    if (interruptRequested()) {
                      interrupted.store(true);
                      return;
                    }
                    writeFrame(out, bytes, report);
                  });
    report.interrupted = interrupted.load();
  }

  void writeFrame(const std::string& out, const std::vector<uint8_t>& bytes, FileReport& report) const {
    if (m_plan.toStdout) {
      // The bytes wait in the report, and runBatch is told to treat it as raw. Assigning instead
      // of appending is enough because outputPlan allows one input and one frame here.
      report.out.assign(bytes.begin(), bytes.end());
      return;
    }
    if (m_plan.toDirectory) {
      // directoryOutputs makes only OUTDIR itself; an output name with a subdirectory in it needs
      // its parent made here.
      std::error_code made;
      const fs::path parent = fs::path(out).parent_path();
      if (!parent.empty()) fs::create_directories(parent, made);
    }
    writeOutput(out, bytes, m_force);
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
  mutable bool m_setBad = false;  // --regions-from could not be read
  std::string m_isotherm;
  std::string m_unitText;
  FrameOptions m_frames;
  // These pointers are not owned: the CLI11 application owns its options. They are kept to ask
  // whether an option was typed.
  CLI::Option* m_formatOption = nullptr;
  CLI::Option* m_placeholderOption = nullptr;
  CLI::Option* m_paletteOption = nullptr;
  CLI::Option* m_rangeOption = nullptr;
  CLI::Option* m_scaleOption = nullptr;
  CLI::Option* m_markOption = nullptr;
  CLI::Option* m_spotOption = nullptr;
  CLI::Option* m_isothermOption = nullptr;
  MeasurementOptions m_measurement;

  // What run() decided, for the work on each file.
  Unit m_unit = Unit::Celsius;
  FrameChoice m_frameChoice;
  int m_jobs = 1;
  // Must not change while runBatch works: exportFile finds its index from addresses in this list,
  // and FileJob points into it.
  InputList m_inputs;
  OutputPlan m_plan;
  PictureChoice m_picture;
  NoDataValue m_noData = NoDataValue::None;
};

}  // namespace

// CLI11 holds references to members of the command, so the caller must keep the returned object
// alive through parsing and run(). Moving the unique_ptr is fine, as the object itself stays where
// it is.
std::unique_ptr<Command> addExportCommand(CLI::App& parent) { return std::make_unique<ExportCommand>(parent); }

}  // namespace irtemp::cli
