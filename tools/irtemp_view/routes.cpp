#include "irtemp_view/routes.h"

#include <irtemp_version.h>

#include <climits>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include "common/frame_names.h"
#include "common/json.h"
#include "common/base64.h"
#include "irtemp_view/report_run.h"
#include "common/measurement_set.h"
#include "common/file_names.h"
#include "common/open_error.h"
#include "common/temperature_files.h"
#include "irtemp_view/http_io.h"
#include "irtemp_view/marked_view.h"
#include "irtemp_view/measure.h"
#include "irtemp_view/page_assets.h"
#include "irtemp_view/requests.h"
#include "irtemp_view/save_copy.h"
#include "irtemp_view/temperature_files.h"

namespace irtemp::view {

namespace {

using nlohmann::json;

std::string parametersLine(const Parameters& p) {
  std::string line;
  for (const Parameter parameter : PARAMETER_ORDER) {
    if (!line.empty()) line += ", ";
    line += std::string(parameterName(parameter)) + " " + shortestText(field(p, parameter)) + parameterUnit(parameter);
  }
  return line;
}

std::string hexColours(const Rgb* colours, size_t count) {
  static const char* const HEX = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < count; ++i) {
    for (const uint8_t c : {colours[i].r, colours[i].g, colours[i].b}) {
      text += HEX[c >> 4];
      text += HEX[c & 15];
    }
  }
  return text;
}

// Valid UTF-8 without NUL or other control characters but tab and line
// ends: user data that the page can show and edit as text.
bool isText(const std::vector<uint8_t>& bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    const uint8_t c = bytes[i];
    if (c < 0x80) {
      if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7f) return false;
      ++i;
      continue;
    }
    size_t extra = 0;
    uint32_t code = 0;
    uint32_t least = 0;
    if ((c & 0xe0) == 0xc0) {
      extra = 1, code = c & 0x1fu, least = 0x80;
    } else if ((c & 0xf0) == 0xe0) {
      extra = 2, code = c & 0x0fu, least = 0x800;
    } else if ((c & 0xf8) == 0xf0) {
      extra = 3, code = c & 0x07u, least = 0x10000;
    } else {
      return false;
    }
    if (bytes.size() - i <= extra) return false;
    for (size_t k = 1; k <= extra; ++k) {
      const uint8_t d = bytes[i + k];
      if ((d & 0xc0) != 0x80) return false;
      code = (code << 6) | (d & 0x3fu);
    }
    if (code < least || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return false;
    i += extra + 1;
  }
  return true;
}

void serveAsset(httplib::Response& res, const std::string& name) {
  for (const PageAsset& asset : pageAssets()) {
    if (name == asset.name) {
      res.set_content(reinterpret_cast<const char*>(asset.data), asset.size, asset.contentType);
      return;
    }
  }
  sendError(res, 404, "the page has no file " + name);
}

// The set's entries as the page places them again: the set's own JSON.
json setJson(const common::MeasurementSet& set) { return json::parse(common::measurementSetJson(set)); }

json setErrorJson(const common::SetError& e) {
  return {{"line", e.line}, {"field", e.field}, {"message", e.message}, {"text", e.text()}};
}

}  // namespace

std::shared_ptr<Picture> Routes::picture(const httplib::Request& req) const {
  return m_cache.picture(pictureIndex(req));
}

void Routes::add(httplib::Server& http, const std::string& p) {
  http.Get(p, [p](const httplib::Request&, httplib::Response& res) { res.set_redirect(p + "/"); });
  http.Get(p + "/", [](const httplib::Request&, httplib::Response& res) { serveAsset(res, "index.html"); });
  http.Get(p + "/([a-z0-9_-]+\\.(?:js|css|html|svg|png))",
           [](const httplib::Request& req, httplib::Response& res) { serveAsset(res, req.matches[1]); });

  http.Get(p + "/api/session", guarded([this](const httplib::Request&, httplib::Response& res) { session(res); }));
  http.Get(p + "/api/files/([0-9]+)",
           guarded([this](const httplib::Request& req, httplib::Response& res) { fileInfo(req, res); }));
  http.Get(p + "/api/files/([0-9]+)/picture\\.jpg",
           guarded([this](const httplib::Request& req, httplib::Response& res) { pictureJpeg(req, res); }));
  http.Get(p + "/api/files/([0-9]+)/frame",
           guarded([this](const httplib::Request& req, httplib::Response& res) { frame(req, res); }));
  http.Get(p + "/api/files/([0-9]+)/series",
           guarded([this](const httplib::Request& req, httplib::Response& res) { series(req, res); }));
  http.Get(p + "/api/files/([0-9]+)/temperatures\\.(csv|tiff)",
           guarded([this](const httplib::Request& req, httplib::Response& res) { temperatureFile(req, res); }));
  http.Post(p + "/api/files/([0-9]+)/measure",
            guarded([this](const httplib::Request& req, httplib::Response& res) { measure(req, res); }));
  http.Post(p + "/api/files/([0-9]+)/view\\.png",
            guarded([this](const httplib::Request& req, httplib::Response& res) { viewPng(req, res); }));
  http.Get(p + "/api/files/([0-9]+)/set",
           guarded([this](const httplib::Request& req, httplib::Response& res) { measurementSet(req, res); }));
  http.Post(p + "/api/files/([0-9]+)/set",
            guarded([this](const httplib::Request& req, httplib::Response& res) { saveMeasurementSet(req, res); }));
  http.Post(p + "/api/report",
            guarded([this](const httplib::Request& req, httplib::Response& res) { report(req, res); }));
  http.Post(p + "/api/files/([0-9]+)/save",
            guarded([this](const httplib::Request& req, httplib::Response& res) { save(req, res); }));
}

void Routes::session(httplib::Response& res) {
  json files = json::array();
  for (size_t i = 0; i < m_catalogue.size(); ++i) {
    const std::shared_ptr<Picture> picture = m_catalogue.at(i);
    files.push_back({{"index", i}, {"name", picture->name}, {"shown", picture->shown}});
  }
  json parameters = json::array();
  for (const Parameter parameter : PARAMETER_ORDER) {
    const ParameterRange r = parameterRange(parameter);
    parameters.push_back({{"name", parameterName(parameter)},
                          {"unit", parameterUnit(parameter)},
                          {"low", shortestText(r.low)},
                          {"high", shortestText(r.high)},
                          // the library's words for the range, as the tool shows it
                          {"range", acceptedRangeText(parameter)}});
  }
  // The library's outcomes, indexed by the outcome byte of /frame.
  json outcomes = json::array();
  for (const Outcome o : ALL_OUTCOMES) {
    if (static_cast<size_t>(o) != outcomes.size()) throw HttpError(500, "the outcomes are not numbered in order");
    outcomes.push_back(outcomeText(o));
  }
  // The palette's colour-scale rule: its colours, those of pixels without
  // an object temperature and beyond the scale, the marks' colour, and the
  // isotherm's (its band's colour over its own palette).
  const Palette& grey = isothermPalette();
  json palettesJson = json::array();
  for (const Palette* palette : palettes()) {
    palettesJson.push_back({{"name", palette->name},
                            {"colours", hexColours(palette->colours.data(), palette->colours.size())},
                            {"noData", hexColours(&palette->noData, 1)},
                            {"below", hexColours(&palette->below, 1)},
                            {"above", hexColours(&palette->above, 1)},
                            {"mark", hexColours(&palette->mark, 1)}});
  }
  const json isothermJson = {{"palette", grey.name}, {"band", hexColours(&ISOTHERM_BAND_COLOUR, 1)}};
  sendJson(res, 200,
           {{"version", IRTEMP_VERSION_STRING},
            {"files", files},
            {"frame", {{"width", FRAME_WIDTH}, {"height", FRAME_HEIGHT}}},
            {"parameters", parameters},
            {"outcomes", outcomes},
            {"palettes", palettesJson},
            {"isotherm", isothermJson},
            {"limits",
             {{"note", MAX_NOTE_BYTES},
              {"name", MAX_NAME_BYTES},
              {"regions", MAX_REGIONS},
              {"body", MAX_BODY_BYTES},
              {"seriesFrames", MAX_SERIES_FRAMES}}}});
}

void Routes::fileInfo(const httplib::Request& req, httplib::Response& res) {
  const std::shared_ptr<Picture> picture = Routes::picture(req);
  std::unique_lock<std::mutex> lock;
  const RadiometricFile& file = m_cache.openedFile(picture, lock);
  const Parameters stored = file.storedParameters();
  // What the page says of the file's own values: those the calculator
  // refused when loading, and those in use outside the accepted ranges.
  std::string note;
  if (picture->initial != stored) {
    note = "the calculator refused the file's own values (";
    const std::vector<Refusal> refusals = refusedParameters(stored);
    for (size_t i = 0; i < refusals.size(); ++i) note += (i ? "; " : "") + refusals[i].message;
    note += "): it measures with " + parametersLine(picture->initial) + ".";
  }
  const std::vector<Refusal> outside = refusedParameters(picture->initial);
  if (!outside.empty()) {
    if (!note.empty()) note += " ";
    note += "In use outside the accepted range: ";
    for (size_t i = 0; i < outside.size(); ++i) note += (i ? "; " : "") + outside[i].message;
    note += ". The picture is measured with it; a change of parameters needs every value in range.";
  }
  const json refused = note.empty() ? json(nullptr) : json(note);
  json userData = nullptr;
  if (const std::optional<std::vector<uint8_t>> data = file.userData()) {
    userData = {{"bytes", data->size()}};
    userData["text"] = isText(*data) ? json(std::string(data->begin(), data->end())) : json(nullptr);
  }
  const std::vector<uint8_t>& bytes = file.bytes();
  const bool jpeg = file.layout().jpegLength >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8;
  sendJson(res, 200,
           {{"index", pictureIndex(req)},
            {"name", picture->name},
            {"folder", picture->folder},
            {"path", picture->path()},
            {"shown", picture->shown},
            {"width", file.width()},
            {"height", file.height()},
            {"frames", file.frameCount()},
            {"exportStem", common::withoutExtension(picture->name)},
            {"frameDigits", common::frameNumberDigits(file.frameCount())},
            {"parameters", common::parametersJson(picture->initial)},
            {"stored", common::parametersJson(stored)},
            {"refusedAtLoad", refused},
            {"userData", userData},
            {"picture", jpeg},
            {"copyName", common::withoutExtension(picture->name) + "-copy.jpg"}});
}

void Routes::pictureJpeg(const httplib::Request& req, httplib::Response& res) {
  const std::shared_ptr<Picture> picture = Routes::picture(req);
  std::unique_lock<std::mutex> lock;
  const RadiometricFile& file = m_cache.openedFile(picture, lock);
  const std::vector<uint8_t>& bytes = file.bytes();
  const size_t length = static_cast<size_t>(file.layout().jpegLength);
  if (length < 2 || bytes[0] != 0xFF || bytes[1] != 0xD8) throw HttpError(404, "the file holds no JPEG picture");
  res.set_content(reinterpret_cast<const char*>(bytes.data()), length, "image/jpeg");
}

// The frame's temperatures: width and height (unsigned 32-bit), then
// width * height temperatures (32-bit IEEE floats) and as many outcomes
// (one byte each, the value of irtemp::Outcome), all little-endian, row by
// row from the top left. Each temperature is exactly what getSpotTemp
// gives for the pixel under the parameters of the query.
void Routes::frame(const httplib::Request& req, httplib::Response& res) {
  const Query query = parseQuery(req, {"frame"});
  const FrameTemperatures shown =
      m_cache.temperatures(picture(req), query.parameters, [&query](int count) { return queryFrame(query, count); });
  const TemperatureFrame& f = *shown.temperatures;
  const size_t n = f.temps.size();
  std::string body(8 + n * 5, '\0');
  const uint32_t size[2] = {static_cast<uint32_t>(f.width), static_cast<uint32_t>(f.height)};
  static_assert(sizeof(float) == 4, "IEEE single precision");
  // The machines the tool runs on are little-endian, as the format is.
  std::memcpy(&body[0], size, 8);
  std::memcpy(&body[8], f.temps.data(), n * 4);
  for (size_t i = 0; i < n; ++i) body[8 + n * 4 + i] = static_cast<char>(f.outcomes[i]);
  res.set_content(body, "application/octet-stream");
}

void Routes::temperatureFile(const httplib::Request& req, httplib::Response& res) {
  const Query query = parseQuery(req, {"frame"});
  const bool csv = req.matches[2] == "csv";
  const FrameTemperatures shown =
      m_cache.temperatures(picture(req), query.parameters, [&query](int count) { return queryFrame(query, count); });
  const TemperatureFrame& f = *shown.temperatures;
  // A frame of a sequence is named as the tool's export names it.
  const std::string stem = common::withoutExtension(shown.picture->name);
  const char* const ext = csv ? "csv" : "tiff";
  const std::string name = shown.count > 1 ? common::framePath(stem, shown.index, shown.count, ext) : stem + "." + ext;
  res.set_header("Content-Disposition", attachmentHeader(name));
  if (csv) {
    res.set_content(common::encodeTemperatureCsv(f, common::NoDataValue::None), "text/csv; charset=utf-8");
  } else {
    common::TiffTags tags;
    tags.description = "object temperature, degrees C (NaN: no object temperature); " + parametersLine(shown.used);
    const std::vector<uint8_t> tiff = common::encodeTemperatureTiff(f, tags, common::NoDataValue::None);
    res.set_content(reinterpret_cast<const char*>(tiff.data()), tiff.size(), "image/tiff");
  }
}

// Regions, the frame's statistics and histogram, the isotherm: by the
// library's measurement functions, under the parameters of the body.
void Routes::measure(const httplib::Request& req, httplib::Response& res) {
  const json body = parseBody(req);
  const std::map<std::string, std::string> texts = bodyParameters(body);
  const MeasureRequest request = measureRequestFrom(body);
  const FrameTemperatures shown =
      m_cache.temperatures(picture(req), texts, [&body](int count) { return bodyFrame(body, count); });
  json answer = measureFrame(*shown.temperatures, request);
  json storable;
  {
    std::unique_lock<std::mutex> lock;
    storable = storableJson(m_cache.openedFile(shown.picture, lock), shown.used);
  }
  answer["shown"] = {{"index", shown.index},
                     {"frames", shown.count},
                     {"parameters", common::parametersJson(shown.used)},
                     {"shutterTemperature", common::jsonFloat(shown.shutterTemperature)},
                     {"storable", storable}};
  sendJson(res, 200, answer);
}

// The temperature of one pixel in frames from ... from + count - 1 (cut at
// the last frame), each frame made from its own parameter block with the
// parameters of the query applied, as measuredFrame applies them:
//   {"x", "y", "frames": the file's count, "from", "count", "next": the
//    frame after the last one given, or null at the end,
//    "series": [{"frame", "temperature", "outcome"}]}
// temperature is exactly what getSpotTemp gives for the pixel's AD value in
// that frame (null without an object temperature), outcome its text, as a
// profile's points give them.
void Routes::series(const httplib::Request& req, httplib::Response& res) {
  const Query query = parseQuery(req, {"x", "y", "from", "count"});
  const std::string* xText = query.value("x");
  const std::string* yText = query.value("y");
  if (xText == nullptr || yText == nullptr) throw HttpError(400, "give the pixel as x and y");
  const long long x = wholeQueryNumber("x", *xText);
  const long long y = wholeQueryNumber("y", *yText);
  long long wanted = MAX_SERIES_FRAMES;
  if (const std::string* c = query.value("count")) {
    wanted = wholeQueryNumber("count", *c);
    if (wanted < 1 || wanted > MAX_SERIES_FRAMES) {
      throw HttpError(400, "count: give 1 to " + std::to_string(MAX_SERIES_FRAMES) + " frames");
    }
  }
  const std::shared_ptr<Picture> picture = Routes::picture(req);
  std::unique_lock<std::mutex> lock;
  const RadiometricFile& file = m_cache.openedFile(picture, lock);
  if (x >= file.width() || y >= file.height()) {
    throw HttpError(404, "no pixel " + xText->substr(0, 16) + ", " + yText->substr(0, 16) + ": the frame is " +
                             std::to_string(file.width()) + " x " + std::to_string(file.height()) + " pixels");
  }
  const int count = file.frameCount();
  const std::string* fromText = query.value("from");
  const int from = fromText == nullptr ? 0 : frameIndexIn(wholeQueryNumber("from", *fromText), *fromText, count);
  const int end = static_cast<int>(std::min<long long>(count, from + wanted));
  json points = json::array();
  for (int i = from; i < end; ++i) {
    Result<RadiometricFile> made = file.frame(i);
    if (!made) throw HttpError(500, made.error().message);
    RadiometricFile& one = *made;
    const RequestedParameters wanted = requestedParameters(one.parameters(), query.parameters);
    if (const Error e = one.applyOverrides(wanted.given)) throw HttpError(422, "frame " + std::to_string(i) + ": " + e.message);
    const Result<Pixel> pixel = one.pixel(static_cast<int>(x), static_cast<int>(y));
    if (!pixel) throw HttpError(500, pixel.error().message);
    const Conversion& c = pixel->conversion;
    points.push_back({{"frame", i},
                      {"temperature", c.measured() ? common::jsonFloat(c.temp) : json(nullptr)},
                      {"outcome", outcomeText(c.outcome)}});
  }
  lock.unlock();
  sendJson(res, 200,
           {{"x", x},
            {"y", y},
            {"frames", count},
            {"from", from},
            {"count", end - from},
            {"next", end < count ? json(end) : json(nullptr)},
            {"series", points}});
}

void Routes::save(const httplib::Request& req, httplib::Response& res) {
  const json body = parseBody(req);
  SaveRequest request;
  if (!body.contains("name") || !body["name"].is_string()) throw HttpError(400, "give the copy's name");
  request.name = body["name"].get<std::string>();
  if (body.contains("note") && !body["note"].is_null()) {
    if (!body["note"].is_string()) throw HttpError(400, "the note must be text");
    request.note = body["note"].get<std::string>();
    if (request.note->size() > MAX_NOTE_BYTES) {
      throw HttpError(400, "the note is longer than " + std::to_string(MAX_NOTE_BYTES) + " bytes");
    }
  }
  if (body.contains("overwrite")) {
    if (!body["overwrite"].is_boolean()) throw HttpError(400, "overwrite must be true or false");
    request.overwrite = body["overwrite"].get<bool>();
  }
  bool writeParameters = false;
  if (body.contains("writeParameters")) {
    if (!body["writeParameters"].is_boolean()) throw HttpError(400, "writeParameters must be true or false");
    writeParameters = body["writeParameters"].get<bool>();
  }
  const std::map<std::string, std::string> texts = bodyParameters(body);

  const std::shared_ptr<Picture> picture = Routes::picture(req);
  SavedCopy saved;
  {
    std::unique_lock<std::mutex> lock;
    m_cache.openedFile(picture, lock);
    if (writeParameters) request.parameters = texts;
    saved = saveCopy(*picture, request);
  }
  // The copy is a picture of the list from now on; one that was replaced
  // is opened anew when it is shown.
  const size_t slash = picture->shown.find_last_of('/');
  const std::string shownFolder = slash == std::string::npos ? "" : picture->shown.substr(0, slash + 1);
  const size_t index = m_catalogue.add(picture->folder, request.name, shownFolder + request.name);
  if (const std::shared_ptr<Picture> copy = m_catalogue.at(index)) {
    std::lock_guard<std::mutex> lock(copy->mutex);
    copy->forget();
  }
  sendJson(res, 200, {{"path", saved.path}, {"bytes", saved.bytes}, {"index", index}, {"name", request.name}});
}

// The tool's marked picture of the frame shown (marked_view.h), named as
// the tool's export names it.
void Routes::viewPng(const httplib::Request& req, httplib::Response& res) {
  const json body = parseBody(req);
  const std::map<std::string, std::string> texts = bodyParameters(body);
  const std::shared_ptr<Picture> picture = Routes::picture(req);
  std::unique_lock<std::mutex> lock;
  const int count = m_cache.openedFile(picture, lock).frameCount();
  const int index = bodyFrame(body, count);
  RadiometricFile& file = measuredFrame(*picture, index, texts);
  const MarkedViewRequest request = markedViewRequestFrom(body, file.width(), file.height());
  const TemperatureFrame frame = file.temperatures();
  const std::string stem = common::withoutExtension(picture->name);
  const std::string name = count > 1 ? common::framePath(stem, index, count, "png") : stem + ".png";
  const std::vector<uint8_t> png = markedViewPng(request, file, frame, picture->name);
  lock.unlock();
  res.set_header("Content-Disposition", attachmentHeader(name));
  res.set_content(reinterpret_cast<const char*>(png.data()), png.size(), "image/png");
}

// The measurement set beside the picture (PICTURE.irtemp.json):
//   {"name": its file name, "set": {"regions": [...], "comment"} or null,
//    "error": {"line", "field", "message", "text"} or null}
// set null and error null when there is none; a set that cannot be read
// gives its fault in error (the picture is shown without it).
void Routes::measurementSet(const httplib::Request& req, httplib::Response& res) {
  const std::shared_ptr<Picture> picture = Routes::picture(req);
  std::unique_lock<std::mutex> lock;
  const RadiometricFile& file = m_cache.openedFile(picture, lock);
  const std::string name = common::measurementSetPath(picture->name);
  json answer = {{"name", name}, {"set", nullptr}, {"error", nullptr}};
  std::optional<std::string> text;
  try {
    text = readBeside(picture->folder, name, MAX_BODY_BYTES);
  } catch (const HttpError& e) {
    answer["error"] = {{"line", nullptr}, {"field", ""}, {"message", e.what()}, {"text", e.what()}};
  }
  if (text) {
    const common::SetReading reading = common::parseMeasurementSet(*text, file.width(), file.height());
    if (reading.set) answer["set"] = setJson(*reading.set);
    if (reading.error) answer["error"] = setErrorJson(*reading.error);
  }
  lock.unlock();
  sendJson(res, 200, answer);
}

// Saves the body, a measurement set, beside the picture as the tool reads
// it; a set the tool would refuse is refused (422, with its line and
// field) and nothing is written.
void Routes::saveMeasurementSet(const httplib::Request& req, httplib::Response& res) {
  const json body = parseBody(req);
  const std::shared_ptr<Picture> picture = Routes::picture(req);
  std::unique_lock<std::mutex> lock;
  const RadiometricFile& file = m_cache.openedFile(picture, lock);
  const common::SetReading reading = common::parseMeasurementSet(body.dump(2), file.width(), file.height());
  if (!reading.set) throw HttpError(422, reading.error->text(), setErrorJson(*reading.error));
  const std::string text = common::measurementSetJson(*reading.set);
  const std::string name = common::measurementSetPath(picture->name);
  const size_t bytes = writeBeside(picture->folder, name, std::vector<uint8_t>(text.begin(), text.end()));
  lock.unlock();
  sendJson(res, 200, {{"name", name}, {"path", picture->folder + "/" + name}, {"bytes", bytes}});
}

namespace {

std::string textField(const json& body, const char* key) {
  const auto it = body.find(key);
  if (it == body.end() || it->is_null()) return "";
  if (it->is_number()) return it->dump();
  if (!it->is_string()) throw HttpError(400, std::string(key) + " must be a text");
  std::string text = it->get<std::string>();
  if (text.size() > 1000) throw HttpError(400, std::string(key) + " is longer than 1000 characters");
  return text;
}

}  // namespace

// The report of the pictures listed ({"files": [indices]}, all of them
// without it) with their saved measurement sets, made by the tool itself:
//   {"name": "report.pdf", "pdf": base64, "messages": [lines], "exitCode"}
// A picture or a set that cannot be used is named in messages and the
// others are reported; 422 with the messages when no report was written.
// A picture found in a folder is reported only while its real path lies
// inside the folder (a link planted there does not lead the report out).
void Routes::report(const httplib::Request& req, httplib::Response& res) {
  const json body = parseBody(req);
  ReportRun run;
  std::vector<size_t> chosen;
  if (body.contains("files")) {
    if (!body["files"].is_array()) throw HttpError(400, "files must be a list of picture numbers");
    for (const json& i : body["files"]) {
      if (!i.is_number_unsigned() || i.get<size_t>() >= m_catalogue.size()) {
        throw HttpError(400, "files: " + i.dump() + " is no picture of this viewer");
      }
      chosen.push_back(i.get<size_t>());
    }
  } else {
    for (size_t i = 0; i < m_catalogue.size(); ++i) chosen.push_back(i);
  }
  for (size_t i : chosen) {
    const std::shared_ptr<Picture> picture = m_catalogue.at(i);
    const std::string path = picture->path();
    if (picture->insideFolder) {
      char real[PATH_MAX];
      if (::realpath(path.c_str(), real) == nullptr || std::string(real).rfind(picture->folder + "/", 0) != 0) {
        throw HttpError(422, picture->name + " leads out of its folder");
      }
    }
    run.pictures.push_back(path);
  }
  run.title = textField(body, "title");
  run.site = textField(body, "site");
  run.inspector = textField(body, "inspector");
  run.above = textField(body, "above");
  run.paper = textField(body, "paper");
  run.unit = textField(body, "unit");
  const ReportOutcome outcome = runReport(run);
  if (outcome.pdf.empty()) {
    const std::string why = outcome.lines.empty() ? std::string("the tool wrote none") : outcome.lines.back();
    throw HttpError(422, "no report: " + why, {{"messages", outcome.lines}});
  }
  sendJson(res, 200, {{"name", "report.pdf"}, {"pdf", common::base64(outcome.pdf)}, {"messages", outcome.lines},
                      {"exitCode", outcome.exitCode}});
}

}  // namespace irtemp::view
