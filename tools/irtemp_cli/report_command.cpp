// irtemp report FILE|DIR... -o report.pdf|report.html: what a thermographer
// hands to the client: a first page with the summary of all pictures, then a
// page per picture with its marked thermal picture, the camera's picture,
// the measurements of its set, the parameters used, where and when it was
// taken, the user data and the comment.

#include <CLI/CLI.hpp>
#include <irtemp_version.h>

#include <atomic>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>

#include "irtemp_cli/batch.h"
#include "irtemp_cli/command_line.h"
#include "irtemp_cli/input.h"
#include "irtemp_cli/picture_options.h"
#include "common/marked_picture.h"
#include "irtemp_cli/measurement.h"
#include "irtemp_cli/media.h"
#include "irtemp_cli/report_document.h"
#include "irtemp_cli/output.h"
#include "common/measurement_set.h"

namespace irtemp::cli {

namespace {

namespace fs = std::filesystem;
using common::MeasurementSet;

// What one picture gives the report; filled on a worker thread.
struct PictureResult {
  // Set as the last step of composePicture, so a picture that failed halfway stays false and run
  // leaves its partly filled page out.
  bool done = false;
  ReportPicture page;
  // One cell for each summary column, in the order documentFrame lists them.
  std::vector<std::string> summaryRow;
  // True when the hottest measured pixel of the whole picture is above the limit, whether or not a
  // region covers it.
  bool flagged = false;
};

// Filled by checkedOptions before the batch starts and then read by the workers without a lock, so
// it must not change while they run.
struct ReportOptions {
  std::optional<double> above;  // in the unit
  Unit unit = Unit::Celsius;
  // Once this holds a value, even an empty set, no picture's own set is looked for.
  std::optional<MeasurementSet> sharedSet;  // --regions-from
};

std::string temperatureText(double value) { return common::markValue(value); }

// The set of a picture: --regions-from, else PICTURE.irtemp.json when it
// is there. A set that cannot be read is left out with a warning line
// (which makes the command end with 1); the picture is measured without it.
MeasurementSet pictureSet(const InputFile& input, const ReportOptions& options, std::string& warnings, bool& bad) {
  if (options.sharedSet) return *options.sharedSet;
  const std::string path = common::measurementSetPath(input.path);
  std::error_code ec;
  // With the error code a path that cannot be examined counts as having no set instead of
  // throwing.
  if (!fs::exists(path, ec)) return {};
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // A failed open sets the fail state without end of file, which is what this catches. An empty
  // file passes and is judged by the parser.
  if (!in.good() && !in.eof()) {
    warnings += "irtemp: " + path + ": cannot read the measurement set; the picture is reported without it\n";
    bad = true;
    return {};
  }
  const common::SetReading reading = common::parseMeasurementSet(text.str());
  if (reading.error) {
    warnings += "irtemp: " + path + ": " + reading.error->text() + "; the picture is reported without it\n";
    bad = true;
    return {};
  }
  // Reached without an error, where the reading is taken to hold a set.
  return *reading.set;
}

// The set's regions and spots as the marked picture takes them.
common::PictureMarks setMarks(const MeasurementSet& set) {
  // Entries are split into spots and regions, but each keeps the label of its place in the set,
  // the same one measurementTables prints, so picture and tables can be matched. The pixels are
  // taken without a check, which requires that the set's regions each have a pixel in the frame.
  common::PictureMarks marks;
  marks.mark = true;
  for (size_t i = 0; i < set.regions.size(); ++i) {
    const common::SetEntry& e = set.regions[i];
    const std::string label = common::entryLabel(set, i);
    if (e.shape == "spot") {
      marks.spots.push_back({e.x, e.y, true, label});
      marks.spotText.push_back(label + " " + e.coordinates);
      continue;
    }
    marks.regions.push_back({regionPixels(*e.region).value(), e.shape + " " + e.coordinates, label});
  }
  return marks;
}

// Without a limit nothing is hot, and a value equal to the limit is not: with 60, 60 stays
// unflagged and 60.5 is flagged. Both numbers must be in the same unit.
bool hotter(const std::optional<double>& above, double value) { return above && value > *above; }

// The tables of areas and spots; the labels hotter than --above go to hot.
void measurementTables(const TemperatureFrame& frame, const MeasurementSet& set, const ReportOptions& options,
                       ReportPicture& page, std::vector<std::string>& hot) {
  const std::string u = unitSymbol(options.unit);
  ReportTable areas{"Areas", {"label", "shape", "coordinates", "min " + u, "max " + u, "mean " + u}, {}, {}};
  ReportTable spots{"Spots", {"label", "pixel", "temperature " + u}, {}, {}};
  for (size_t i = 0; i < set.regions.size(); ++i) {
    const common::SetEntry& e = set.regions[i];
    const std::string label = common::entryLabel(set, i);
    if (e.shape == "spot") {
      const size_t k = frame.index(e.x, e.y);
      // The temperature of a pixel counts only when its outcome is Measured; otherwise the cell
      // gives the outcome in words.
      const bool measured = frame.outcomes[k] == Outcome::Measured;
      const bool flag = measured && hotter(options.above, frame.temps[k]);
      spots.rows.push_back({label, e.coordinates,
                            measured ? temperatureText(frame.temps[k]) : std::string(outcomeText(frame.outcomes[k]))});
      spots.flags.push_back(flag);
      if (flag) hot.push_back(label);
      continue;
    }
    const Statistics s = regionStatistics(frame, regionPixels(*e.region).value());
    // The count is tested first because the extremes are read through without a check, and an area
    // without a measured pixel has none to read.
    const bool flag = s.measured > 0 && hotter(options.above, s.maximum->temp);
    if (s.measured > 0) {
      areas.rows.push_back({label, e.shape, e.coordinates, temperatureText(s.minimum->temp),
                            temperatureText(s.maximum->temp), temperatureText(*s.mean)});
    } else {
      // Keeps the row at six cells, to match the column headings.
      areas.rows.push_back({label, e.shape, e.coordinates, "-", "-", "no object temperature"});
    }
    areas.flags.push_back(flag);
    if (flag) hot.push_back(label);
  }
  // A set with areas alone, or spots alone, gives one table; an empty set gives neither.
  if (!areas.rows.empty()) page.tables.push_back(std::move(areas));
  if (!spots.rows.empty()) page.tables.push_back(std::move(spots));
}

// The parameters are held in Celsius and converted for display. The offset is a difference between
// temperatures, so it goes through spanInUnit and not through the conversion of a temperature.
// Humidity is held as a fraction: 0.5 is shown as 50 percent. The table has no flags, which the
// writers take as no row flagged.
ReportTable parameterTable(const Parameters& p, Unit unit) {
  const std::string u = unitSymbol(unit);
  const auto temperature = [&](float celsius) { return formatFloat(inUnit(celsius, unit)) + " " + u; };
  return {"Parameters",
          {"parameter", "value"},
          {{"emissivity", formatFloat(p.emissivity)},
           {"ambient", temperature(p.ambient)},
           {"humidity", formatDouble(static_cast<double>(p.humidity) * 100.0) + " %"},
           {"reflected", temperature(p.reflected)},
           {"distance", formatFloat(p.distance) + " m"},
           {"offset", formatDouble(spanInUnit(p.offset, unit)) + " " + u}},
          {}};
}

// Text that reads as text: UTF-8 without control characters but line ends
// and tabs.
bool readsAsText(const std::vector<uint8_t>& bytes) {
  // Steps from one character to the next: i stands on a lead byte at the start of each turn. Empty
  // input counts as text.
  size_t i = 0;
  while (i < bytes.size()) {
    const uint8_t c = bytes[i];
    if (c < 0x80) {
      if (c < 0x20 && c != '\n' && c != '\r' && c != '\t') return false;
      ++i;
      continue;
    }
    // The high bits of the lead byte tell how many bytes follow: 0xC3 gives 1, 0xE2 gives 2, 0xF0
    // gives 3. A byte such as 0x80, which can only continue a character, gives -1 and ends the
    // test.
    const int more = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    // Refuses a character cut off by the end, before the loop below reads past it: with 3 bytes
    // and a two-byte lead at index 2, 2 + 1 >= 3.
    if (more < 0 || i + static_cast<size_t>(more) >= bytes.size()) return false;
    for (int k = 1; k <= more; ++k) {
      if ((bytes[i + static_cast<size_t>(k)] & 0xC0) != 0x80) return false;
    }
    i += static_cast<size_t>(more) + 1;
  }
  return true;
}

// Rows without content are left out, and the row saying that there is no EXIF appears only when
// nothing else was added. An error is shown beside whatever could be read.
ReportTable pictureTable(const std::optional<Exif>& exif, const std::string& exifError) {
  ReportTable t{"Picture", {"", ""}, {}, {}};
  if (exif) {
    const std::string taken = exif->captureTime();
    if (!taken.empty()) t.rows.push_back({"taken", taken});
    // The space is put in only when make and model are both there, so a lone one has no stray
    // blank.
    const std::string camera = exif->make + (exif->make.empty() || exif->model.empty() ? "" : " ") + exif->model;
    if (!camera.empty()) t.rows.push_back({"camera", camera});
    const std::string position = positionText(*exif);
    if (!position.empty()) t.rows.push_back({"GPS position", position});
  }
  if (!exifError.empty()) t.rows.push_back({"EXIF", exifError});
  if (t.rows.empty()) t.rows.push_back({"EXIF", "the picture holds none"});
  t.flags.assign(t.rows.size(), false);
  return t;
}

// Fills result from one opened file. The measurement options must have been applied to file
// before, because temperatures() is taken first and everything below is drawn or computed from
// that frame.
void composePicture(const InputFile& input, RadiometricFile& file, const MeasurementSet& set,
                    const ReportOptions& options, PictureResult& result, std::string& warnings) {
  TemperatureFrame frame = file.temperatures();
  // Converted once, ahead of the marks, tables, limit and summary, so that these all work in the
  // report's unit. Pixels that were not measured are left alone, as their value is no temperature.
  if (options.unit != Unit::Celsius) {
    for (size_t i = 0; i < frame.temps.size(); ++i) {
      if (frame.outcomes[i] == Outcome::Measured) frame.temps[i] = inUnit(frame.temps[i], options.unit);
    }
  }
  std::string exifError;
  const std::optional<Exif> exif = pictureExif(file.jpeg(), exifError);
  common::MarkedPictureRequest request;
  request.name = input.name;
  request.captureTime = exif ? exif->captureTime() : std::string();
  request.emissivity = file.parameters().emissivity;
  request.unit = options.unit;
  request.palette = &paletteNamed("iron");
  request.pixelScale = 3;
  request.marks = setMarks(set);
  // A reference into result, so the page fills up in place even if a later step fails; done is
  // what tells a complete one.
  ReportPicture& page = result.page;
  page.heading = input.path;
  std::vector<std::string> lines;
  try {
    page.thermal = common::markedPicture(frame, request, lines);
  } catch (const std::invalid_argument& e) {
    // A request the drawing refuses is reported as a usage error.
    failUsage(e.what());
  }
  for (const std::string& line : lines) warnings += "irtemp: warning: " + input.path + ": " + line + "\n";
  page.camera = file.jpeg();
  std::vector<std::string> hot;
  measurementTables(frame, set, options, page, hot);
  page.tables.push_back(parameterTable(file.parameters(), options.unit));
  page.tables.push_back(pictureTable(exif, exifError));
  // User data that is not text is shown as its size, since raw bytes would spoil the page.
  if (const std::optional<std::vector<uint8_t>> user = file.userData(); user && !user->empty()) {
    page.notes.push_back({"User data", readsAsText(*user) ? std::string(user->begin(), user->end())
                                                          : countText(user->size(), "byte") + " (not text)"});
  }
  if (!set.comment.empty()) page.notes.push_back({"Comment", set.comment});

  const Statistics whole = pictureStatistics(frame);
  const std::string taken = exif ? exif->captureTime() : std::string();
  result.flagged = whole.measured > 0 && hotter(options.above, whole.maximum->temp);
  std::string hotText;
  for (const std::string& h : hot) hotText += (hotText.empty() ? "" : ", ") + h;
  if (whole.measured > 0) {
    result.summaryRow = {input.path, taken, temperatureText(whole.maximum->temp), temperatureText(whole.minimum->temp),
                         temperatureText(*whole.mean)};
  } else {
    result.summaryRow = {input.path, taken, "-", "-", "no object temperature"};
  }
  // The cell exists only with --above, like its column. It names the hot regions and spots; when
  // none is hot but a pixel elsewhere is, it says "picture". With a limit of 60, a spot S1 at 72
  // gives "S1", while 65 outside the set's entries gives "picture".
  if (options.above) result.summaryRow.push_back(hotText.empty() ? (result.flagged ? "picture" : "") : hotText);
  result.done = true;
}

// The date in the computer's local time zone. The buffer needs 11 characters for a four-digit
// year: ten and the terminator. localtime_r writes to the caller's struct instead of a shared one.
std::string today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

// Holds the option values and runs the report in three stages: check the options, measure the
// pictures in a batch, then assemble and write one document. CLI11 keeps references to the
// members, so the object must stay at its address after construction; addReportCommand builds it
// in place on the heap.
class ReportCommand : public Command {
 public:
  explicit ReportCommand(CLI::App& parent) {
    m_app = parent.add_subcommand(
        "report", "Write an inspection report (.pdf or .html): a summary of all pictures, then a page per picture "
                  "with its marked thermal picture, the camera's picture, the measurements of its set "
                  "(PICTURE.irtemp.json beside it), the parameters used, EXIF, user data and comment");
    addBatchOptions(*m_app, m_batch, "radiometric image files");
    m_app->add_option("-o,--output", m_output, "the report to write: .pdf or .html; '-' for standard output")
        ->required();
    m_app->add_option("--format", m_format, "pdf or html (default: the extension of -o)");
    m_app->add_flag("--force", m_force, "replace the report if it exists");
    m_app->add_option("--title", m_title, "the report's title (default: Thermographic inspection)");
    m_app->add_option("--site", m_site, "where the inspection took place");
    m_app->add_option("--inspector", m_inspector, "who made it");
    m_app->add_option("--date", m_date, "the report's date (default: today)");
    m_app->add_option("--logo", m_logo, "a PNG picture for the first page")->type_name("PNG");
    // Kept as text: checkedOptions parses it, and documentFrame puts it in the column heading as
    // typed.
    m_aboveOption = m_app->add_option("--above", m_above, "flag the pictures, regions and spots hotter than T (in the unit)")
                        ->type_name("T");
    m_app->add_option("--paper", m_paper, "a4 (default) or letter");
    m_app->add_option("--regions-from", m_regionsFrom,
                      "a measurement set (JSON) for every picture, instead of each picture's PICTURE.irtemp.json")
        ->type_name("FILE.json");
    addUnitOption(*m_app, m_unitText);
    addMeasurementOptions(*m_app, m_measurement);
  }

  int run(const RunContext& context) override {
    // The options, the logo, the format and the output are all checked before any picture is
    // opened, so a mistake there does not cost a whole batch.
    ReportOptions options = checkedOptions();
    ReportDocument doc = documentFrame();
    const bool html = htmlOutput();
    checkOutput(m_output, m_force);
    const InputList inputs = collectInputs(m_batch);
    // Sized before the batch and not resized during it: each worker writes to its own element, so
    // no lock is needed.
    std::vector<PictureResult> results(inputs.files.size());
    // Atomic because several workers may set it at once.
    std::atomic<bool> badSet{false};
    const FileWork work = [&](const InputFile& input, FileReport& report) {
      bool bad = false;
      const MeasurementSet set = pictureSet(input, options, report.err, bad);
      if (bad) badSet.store(true);
      RadiometricFile file = openRadiometricFile(input.path, traceInto(context, report.err));
      // Must come before composePicture, which takes the temperatures and the parameters from
      // file.
      applyMeasurementOptions(file, m_measurement, report.err);
      // The place in results is worked out from the address of input, so runBatch has to pass the
      // elements of inputs.files themselves, not copies. The third file lies 2 past the start and
      // fills results[2].
      composePicture(input, file, set, options, results[static_cast<size_t>(&input - inputs.files.data())],
                     report.err);
    };
    int code = runBatch(inputs, m_batch, ReportStyle::Text, SummaryTable{}, work);
    // 130 is the customary status of a command stopped by an interrupt (128 + 2); no report is
    // written then.
    if (code == 130) return code;
    // Walks the results in input order, so the pages do not depend on which worker finished first.
    // Pictures that failed are skipped and the others still make a report.
    for (PictureResult& r : results) {
      if (!r.done) continue;
      doc.summary.rows.push_back(r.summaryRow);
      doc.summary.flags.push_back(r.flagged);
      doc.pictures.push_back(std::move(r.page));
    }
    if (doc.pictures.empty()) failFile("no picture could be reported: " + m_output + " not written");
    writeOutput(m_output, html ? reportHtml(doc) : reportPdf(doc), m_force);
    // The report is written even when a set could not be read, but the command then ends with the
    // file error, whatever code the batch gave.
    return badSet.load() || m_sharedSetBad ? EXIT_FILE_ERROR : code;
  }

 private:
  ReportOptions checkedOptions() {
    givenOverrides(m_measurement);
    ReportOptions options;
    options.unit = unitOption(m_unitText);
    if (m_aboveOption->count() > 0) {
      // No conversion here: the number is meant in the chosen unit, and the frames are converted
      // to that unit before they are compared.
      const std::optional<double> t = parseFiniteNumber(m_above);
      if (!t) failUsage("--above " + m_above + ": not a finite number");
      options.above = t;
    }
    if (m_paper != "a4" && m_paper != "letter") failUsage("--paper " + m_paper + ": give a4 or letter");
    if (!m_regionsFrom.empty()) {
      std::ifstream in(m_regionsFrom, std::ios::binary);
      // A file that cannot be opened ends the command, unlike one that opens but does not parse,
      // which costs only the measurements.
      if (!in) failFile("cannot read the measurement set " + m_regionsFrom);
      std::stringstream text;
      text << in.rdbuf();
      const common::SetReading reading = common::parseMeasurementSet(text.str());
      // Like a set beside a picture: named, and the pictures reported
      // without it.
      if (reading.error) {
        std::cerr << "irtemp: " << m_regionsFrom << ": " << reading.error->text() << "; reported without it\n";
        m_sharedSetBad = true;
        // An empty set rather than none: without a value here pictureSet would fall back to the
        // set beside each picture.
        options.sharedSet = MeasurementSet{};
      } else {
        options.sharedSet = *reading.set;
      }
    }
    return options;
  }

  // Builds everything that does not depend on the pictures; run adds the summary rows and pages
  // afterwards.
  ReportDocument documentFrame() {
    ReportDocument doc;
    doc.letter = m_paper == "letter";
    doc.title = m_title;
    doc.site = m_site;
    doc.inspector = m_inspector;
    doc.date = m_date.empty() ? today() : m_date;
    doc.footer = std::string("irtemp ") + IRTEMP_VERSION_STRING;
    const std::string u = unitSymbol(unitOption(m_unitText));
    // The order is shared with summaryRow in composePicture; a column changed here has to change
    // there too.
    doc.summary.columns = {"file", "taken", "max " + u, "min " + u, "mean " + u};
    if (m_aboveOption->count() > 0) doc.summary.columns.push_back("above " + m_above + " " + u);
    if (!m_logo.empty()) {
      std::ifstream in(m_logo, std::ios::binary);
      if (!in) failFile("cannot read the logo " + m_logo);
      doc.logoPng.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      static const uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
      // The size is tested first because the comparison reads eight bytes.
      if (doc.logoPng.size() < 8 || !std::equal(PNG_SIGNATURE, PNG_SIGNATURE + 8, doc.logoPng.begin())) {
        failFile("the logo " + m_logo + " is not a PNG picture");
      }
    }
    return doc;
  }

  // --format wins over the extension: -o out.pdf --format html writes HTML. Standard output has no
  // extension to go by, so there the format must be given.
  bool htmlOutput() const {
    if (!m_format.empty()) {
      if (m_format != "pdf" && m_format != "html") failUsage("--format " + m_format + ": give pdf or html");
      return m_format == "html";
    }
    if (isStandardOutput(m_output)) failUsage("-o " + m_output + ": standard output takes --format pdf or html");
    std::string ext = fs::path(m_output).extension().string();
    // Makes .PDF count as .pdf. The cast to unsigned char is needed because tolower is undefined
    // for negative values other than EOF.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".pdf") return false;
    if (ext == ".html" || ext == ".htm") return true;
    failUsage("-o " + m_output + ": the extension must be .pdf or .html");
  }

  BatchOptions m_batch;
  std::string m_output;
  std::string m_format;
  bool m_force = false;
  std::string m_title = "Thermographic inspection";
  std::string m_site;
  std::string m_inspector;
  std::string m_date;
  std::string m_logo;
  std::string m_above;
  CLI::Option* m_aboveOption = nullptr;
  std::string m_paper = "a4";
  std::string m_regionsFrom;
  // Set by checkedOptions and read at the end of run, where it turns the exit code into a file
  // error.
  bool m_sharedSetBad = false;
  std::string m_unitText;
  MeasurementOptions m_measurement;
};

}  // namespace

std::unique_ptr<Command> addReportCommand(CLI::App& parent) { return std::make_unique<ReportCommand>(parent); }

}  // namespace irtemp::cli
