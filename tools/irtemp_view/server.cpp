#include "irtemp_view/server.h"

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <sys/random.h>
#include <sys/socket.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>

#include <irtemp_version.h>

#include "common/frame_names.h"
#include "common/file_names.h"
#include "common/temperature_files.h"
#include "irtemp_view/measure.h"
#include "irtemp_view/page_assets.h"
#include "irtemp_view/requests.h"
#include "irtemp_view/save_copy.h"
#include "irtemp_view/temperature_files.h"

namespace irtemp::view {

namespace {

using nlohmann::json;

// 128 bits from the system's random source, as 32 hexadecimal digits.
std::string randomToken() {
  uint8_t bytes[16];
  size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error(std::string("no random source for the viewer's token: ") + std::strerror(errno));
    }
    got += static_cast<size_t>(n);
  }
  static const char* const HEX = "0123456789abcdef";
  std::string token;
  for (const uint8_t b : bytes) {
    token += HEX[b >> 4];
    token += HEX[b & 15];
  }
  return token;
}

// Compares without stopping at the first difference, so that the time taken
// tells nothing about the token.
bool sameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

bool isLoopback(const std::string& address) {
  return address.rfind("127.", 0) == 0 || address == "::1" || address.rfind("::ffff:127.", 0) == 0;
}

void sendJson(httplib::Response& res, int status, const json& body) {
  res.status = status;
  // Invalid UTF-8 from a file (a name, user data) is replaced, not thrown.
  res.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace), "application/json; charset=utf-8");
}

void sendError(httplib::Response& res, int status, const std::string& message, json details = json::object()) {
  details["error"] = message;
  sendJson(res, status, details);
}

const char* statusText(int status) {
  switch (status) {
    case 400: return "the request is malformed";
    case 403: return "forbidden";
    case 404: return "there is nothing at this address";
    case 405: return "this address does not take that method";
    case 413: return "the request's body is too large";
    case 414: return "the request's address is too long";
    case 415: return "the request's body must be JSON";
    case 431: return "the request's headers are too large";
    default: return status >= 500 ? "the server failed" : "the request was refused";
  }
}

// "/TOKEN/api/files/(\d+)...": the index of the picture of a request.
size_t pictureIndex(const httplib::Request& req) {
  const std::string text = req.matches[1];
  if (text.size() > 9) throw HttpError(404, "no picture " + text);
  return static_cast<size_t>(std::stoul(text));
}

// A query: the measurement parameters by name, and the other values that the
// address takes (others) by name. Any other key is refused.
struct Query {
  std::map<std::string, std::string> parameters;
  std::map<std::string, std::string> values;

  const std::string* value(const std::string& key) const {
    const auto it = values.find(key);
    return it == values.end() ? nullptr : &it->second;
  }
};

Query parseQuery(const httplib::Request& req, std::initializer_list<const char*> others) {
  Query query;
  for (const auto& [key, value] : req.params) {
    bool parameter = false;
    for (const Parameter p : ALL_PARAMETERS) parameter = parameter || key == parameterName(p);
    bool other = false;
    for (const char* o : others) other = other || key == o;
    if (!parameter && !other) throw HttpError(400, "unknown query parameter '" + key.substr(0, 32) + "'");
    if (!(parameter ? query.parameters : query.values).emplace(key, value).second) {
      throw HttpError(400, "the query gives " + key + " twice");
    }
  }
  return query;
}

// The frame of a query's "frame" value (0 when not given) in a file of count
// frames.
int queryFrame(const Query& query, int count) {
  const std::string* text = query.value("frame");
  if (text == nullptr) return 0;
  return frameIndexIn(wholeQueryNumber("frame", *text), *text, count);
}

// The frame of a JSON body's member "frame" (0 when not given).
int bodyFrame(const json& body, int count) {
  if (!body.contains("frame") || body["frame"].is_null()) return 0;
  const json& f = body["frame"];
  if (f.is_number_unsigned()) {
    const uint64_t i = f.get<uint64_t>();
    return frameIndexIn(i > static_cast<uint64_t>(INT_MAX) ? static_cast<long long>(INT_MAX) + 1
                                                            : static_cast<long long>(i),
                        f.dump(), count);
  }
  throw HttpError(400, "frame must be a whole number from 0");
}

// The measurement parameters of a JSON body's member "parameters": an
// object of texts (or numbers) by name.
std::map<std::string, std::string> bodyParameters(const json& body) {
  std::map<std::string, std::string> texts;
  if (!body.contains("parameters") || body["parameters"].is_null()) return texts;
  const json& p = body["parameters"];
  if (!p.is_object()) throw HttpError(400, "parameters must be an object of the six parameters by name");
  for (const auto& [key, value] : p.items()) {
    bool known = false;
    for (const Parameter q : ALL_PARAMETERS) known = known || key == parameterName(q);
    if (!known) throw HttpError(400, "unknown parameter '" + key.substr(0, 32) + "'");
    if (value.is_string()) {
      texts[key] = value.get<std::string>();
    } else if (value.is_number()) {
      texts[key] = shortestText(value.get<float>());
    } else {
      throw HttpError(400, "parameter " + key + " must be a number or its text");
    }
  }
  return texts;
}

json parseBody(const httplib::Request& req) {
  json body = json::parse(req.body, nullptr, false);
  if (body.is_discarded()) throw HttpError(400, "the request's body is not JSON");
  if (!body.is_object()) throw HttpError(400, "the request's body must be a JSON object");
  return body;
}

std::string parametersLine(const Parameters& p) {
  std::string line;
  for (const Parameter parameter : ALL_PARAMETERS) {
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

}  // namespace

struct ViewServer::Impl {
  Catalogue& catalogue;
  httplib::Server http;
  std::string token = randomToken();
  int port = -1;

  explicit Impl(Catalogue& c) : catalogue(c) {}

  std::string prefix() const { return "/" + token; }

  // Runs a handler; an HttpError becomes its status and JSON message, any
  // other exception a 500 that the server survives.
  static httplib::Server::Handler guarded(std::function<void(const httplib::Request&, httplib::Response&)> handler) {
    return [handler](const httplib::Request& req, httplib::Response& res) {
      try {
        handler(req, res);
      } catch (const HttpError& e) {
        sendError(res, e.status(), e.what(), e.details());
      } catch (const std::bad_alloc&) {
        sendError(res, 500, "the server ran out of memory");
      } catch (const std::exception& e) {
        std::cerr << "irtemp view: " << req.method << ' ' << req.path << ": " << e.what() << '\n';
        sendError(res, 500, e.what());
      }
    };
  }

  std::shared_ptr<Picture> picture(const httplib::Request& req) {
    const size_t index = pictureIndex(req);
    std::shared_ptr<Picture> p = catalogue.at(index);
    if (!p) throw HttpError(404, "no picture " + std::to_string(index) + " (there are " +
                                     std::to_string(catalogue.size()) + ")");
    return p;
  }

  // The picture's file, opened, with its mutex held by lock.
  static RadiometricFile& openedFile(Picture& p, std::unique_lock<std::mutex>& lock) {
    lock = std::unique_lock<std::mutex>(p.mutex);
    if (const Error e = openPicture(p)) throw HttpError(422, e.message);
    return *p.file;
  }

  // Frame index of the picture's file (opened, its mutex held) with the
  // parameters of a request applied: the file itself for frame 0, else the
  // picture's frame, made anew when it is another one. Returns the
  // parameters it measures with.
  //
  // Each frame starts from its own parameters, and the values that the
  // request gives replace them, as the tool applies its measurement options
  // to every frame. A frame's own parameters are restored by making it anew
  // when they are not in use: they may lie outside the ranges that
  // setParameters takes.
  static RadiometricFile& measuredFrame(Picture& p, int index, const std::map<std::string, std::string>& texts,
                                        Parameters* used = nullptr) {
    const auto make = [&p](int i) {
      Result<RadiometricFile> made = p.file->frame(i);
      if (!made) throw HttpError(500, made.error().message);
      return std::move(made).value();
    };
    if (index != 0 && (!p.frame || p.frame->frameIndex() != index)) {
      p.frame.emplace(make(index));
      p.frameInitial = p.frame->parameters();
    }
    std::optional<RadiometricFile>& target = index == 0 ? p.file : p.frame;
    const Parameters& own = index == 0 ? p.initial : p.frameInitial;
    const Parameters wanted = parametersFrom(own, texts);
    if (wanted == own) {
      if (target->parameters() != own) target.emplace(make(index));
    } else {
      const std::vector<Refusal> refused = target->setParameters(wanted);
      if (!refused.empty()) throw HttpError(422, refused.front().message);
    }
    if (used != nullptr) *used = wanted;
    return *target;
  }

  // What a request measures: the picture, its frame (index, among count),
  // the parameters it measures with and its temperatures.
  struct FrameTemperatures {
    std::shared_ptr<Picture> picture;
    int index = 0;
    int count = 1;
    Parameters used;
    std::shared_ptr<const TemperatureFrame> temperatures;
    float shutterTemperature = 0.0f;
  };

  // The temperatures of the picture of a request (opened) in the frame that
  // indexIn picks from the file's frame count, under the parameter texts
  // (measuredFrame). The picture's mutex is held meanwhile. The last
  // temperatures measured are kept with their frame and parameters, and
  // given again for the same ones.
  FrameTemperatures frameTemperatures(const httplib::Request& req, const std::map<std::string, std::string>& texts,
                                      const std::function<int(int)>& indexIn) {
    FrameTemperatures result;
    result.picture = this->picture(req);
    Picture* const picture = result.picture.get();
    std::unique_lock<std::mutex> lock;
    result.count = openedFile(*picture, lock).frameCount();
    result.index = indexIn(result.count);
    std::optional<Picture::Measured>& last = picture->measured;
    if (!last || last->index != result.index || parametersFrom(last->own, texts) != last->parameters) {
      Parameters used;
      RadiometricFile& file = measuredFrame(*picture, result.index, texts, &used);
      const Parameters& own = result.index == 0 ? picture->initial : picture->frameInitial;
      last = Picture::Measured{result.index, own, used, std::make_shared<const TemperatureFrame>(file.temperatures()),
                               file.shutterTemperature()};
    }
    result.used = last->parameters;
    result.temperatures = last->temperatures;
    result.shutterTemperature = last->shutterTemperature;
    return result;
  }

  // ---- security ---------------------------------------------------------

  httplib::Server::HandlerResponse screen(const httplib::Request& req, httplib::Response& res) {
    using HR = httplib::Server::HandlerResponse;
    if (!isLoopback(req.remote_addr)) {
      sendError(res, 403, "the viewer answers only on this computer");
      return HR::Handled;
    }
    // A page from elsewhere that reaches the port under another host name
    // (DNS rebinding) names that host.
    const std::string host = req.get_header_value("Host");
    const std::string portText = ":" + std::to_string(port);
    if (host != "127.0.0.1" + portText && host != "localhost" + portText) {
      sendError(res, 403, "the viewer answers only to 127.0.0.1" + portText);
      return HR::Handled;
    }
    const std::string p = prefix();
    const std::string head = req.path.substr(0, p.size());
    const bool tokenGiven = sameText(head, p) && (req.path.size() == p.size() || req.path[p.size()] == '/');
    if (!tokenGiven) {
      sendError(res, 403, "this address lacks the viewer's token: open the address that irtemp view printed");
      return HR::Handled;
    }
    if (req.method == "POST") {
      const std::string origin = req.get_header_value("Origin");
      if (!origin.empty() && origin != "http://127.0.0.1" + portText && origin != "http://localhost" + portText) {
        sendError(res, 403, "the viewer takes requests from its own page only");
        return HR::Handled;
      }
      const std::string type = req.get_header_value("Content-Type");
      if (type.rfind("application/json", 0) != 0) {
        sendError(res, 415, "the request's body must be JSON (Content-Type: application/json)");
        return HR::Handled;
      }
    }
    if (req.params.size() > MAX_QUERY_PARAMETERS) {
      sendError(res, 400, "the query has more than " + std::to_string(MAX_QUERY_PARAMETERS) + " parameters");
      return HR::Handled;
    }
    for (const auto& [key, value] : req.params) {
      if (key.size() > MAX_QUERY_VALUE_BYTES || value.size() > MAX_QUERY_VALUE_BYTES) {
        sendError(res, 400, "a query parameter is longer than " + std::to_string(MAX_QUERY_VALUE_BYTES) + " bytes");
        return HR::Handled;
      }
    }
    return HR::Unhandled;
  }

  // ---- the page ----------------------------------------------------------

  void routes() {
    const std::string p = prefix();
    http.Get(p, [p](const httplib::Request&, httplib::Response& res) { res.set_redirect(p + "/"); });
    http.Get(p + "/", [](const httplib::Request&, httplib::Response& res) { serveAsset(res, "index.html"); });
    http.Get(p + "/([a-z0-9_-]+\\.(?:js|css|html|svg|png))", [](const httplib::Request& req, httplib::Response& res) {
      serveAsset(res, req.matches[1]);
    });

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
    http.Post(p + "/api/files/([0-9]+)/save",
              guarded([this](const httplib::Request& req, httplib::Response& res) { save(req, res); }));
  }

  static void serveAsset(httplib::Response& res, const std::string& name) {
    for (const PageAsset& asset : pageAssets()) {
      if (name == asset.name) {
        res.set_content(reinterpret_cast<const char*>(asset.data), asset.size, asset.contentType);
        return;
      }
    }
    sendError(res, 404, "the page has no file " + name);
  }

  void session(httplib::Response& res) {
    json files = json::array();
    for (size_t i = 0; i < catalogue.size(); ++i) {
      const std::shared_ptr<Picture> picture = catalogue.at(i);
      files.push_back({{"index", i}, {"name", picture->name}, {"shown", picture->shown}});
    }
    json parameters = json::array();
    for (const Parameter parameter : ALL_PARAMETERS) {
      const ParameterRange r = parameterRange(parameter);
      parameters.push_back({{"name", parameterName(parameter)},
                            {"unit", parameterUnit(parameter)},
                            {"low", shortestText(r.low)},
                            {"high", shortestText(r.high)}});
    }
    json outcomes = json::array();
    for (const Outcome o :
         {Outcome::Measured, Outcome::BelowCurve, Outcome::AboveCurve, Outcome::NoObjectTemperature}) {
      outcomes.push_back(outcomeText(o));
    }
    json palettesJson = json::array();
    for (const Palette* palette : palettes()) {
      palettesJson.push_back({{"name", palette->name},
                              {"colours", hexColours(palette->colours.data(), palette->colours.size())},
                              {"noData", hexColours(&palette->noData, 1)}});
    }
    sendJson(res, 200,
             {{"version", IRTEMP_VERSION_STRING},
              {"files", files},
              {"frame", {{"width", FRAME_WIDTH}, {"height", FRAME_HEIGHT}}},
              {"parameters", parameters},
              {"outcomes", outcomes},
              {"palettes", palettesJson},
              {"limits",
               {{"note", MAX_NOTE_BYTES}, {"name", MAX_NAME_BYTES}, {"regions", MAX_REGIONS},
                {"body", MAX_BODY_BYTES}, {"seriesFrames", MAX_SERIES_FRAMES}}}});
  }

  void fileInfo(const httplib::Request& req, httplib::Response& res) {
    const std::shared_ptr<Picture> picture = this->picture(req);
    std::unique_lock<std::mutex> lock;
    const RadiometricFile& file = openedFile(*picture, lock);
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
              {"parameters", parametersJson(picture->initial)},
              {"stored", parametersJson(stored)},
              {"refusedAtLoad", refused},
              {"userData", userData},
              {"picture", jpeg},
              {"copyName", common::withoutExtension(picture->name) + "-copy.jpg"}});
  }

  void pictureJpeg(const httplib::Request& req, httplib::Response& res) {
    const std::shared_ptr<Picture> picture = this->picture(req);
    std::unique_lock<std::mutex> lock;
    const RadiometricFile& file = openedFile(*picture, lock);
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
  void frame(const httplib::Request& req, httplib::Response& res) {
    const Query query = parseQuery(req, {"frame"});
    const FrameTemperatures shown =
        frameTemperatures(req, query.parameters, [&query](int count) { return queryFrame(query, count); });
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

  void temperatureFile(const httplib::Request& req, httplib::Response& res) {
    const Query query = parseQuery(req, {"frame"});
    const bool csv = req.matches[2] == "csv";
    const FrameTemperatures shown =
        frameTemperatures(req, query.parameters, [&query](int count) { return queryFrame(query, count); });
    const TemperatureFrame& f = *shown.temperatures;
    // A frame of a sequence is named as the tool's export names it.
    const std::string stem = common::withoutExtension(shown.picture->name);
    const char* const ext = csv ? "csv" : "tiff";
    const std::string name =
        shown.count > 1 ? common::framePath(stem, shown.index, shown.count, ext) : stem + "." + ext;
    res.set_header("Content-Disposition", attachmentHeader(name));
    if (csv) {
      res.set_content(common::encodeTemperatureCsv(f, common::NoDataValue::None), "text/csv; charset=utf-8");
    } else {
      common::TiffTags tags;
      tags.description =
          "object temperature, degrees C (NaN: no object temperature); " + parametersLine(shown.used);
      const std::vector<uint8_t> tiff = common::encodeTemperatureTiff(f, tags, common::NoDataValue::None);
      res.set_content(reinterpret_cast<const char*>(tiff.data()), tiff.size(), "image/tiff");
    }
  }

  // Regions, the frame's statistics and histogram, the isotherm: by the
  // library's measurement functions, under the parameters of the body.
  void measure(const httplib::Request& req, httplib::Response& res) {
    const json body = parseBody(req);
    const std::map<std::string, std::string> texts = bodyParameters(body);
    const MeasureRequest request = measureRequestFrom(body);
    const FrameTemperatures shown =
        frameTemperatures(req, texts, [&body](int count) { return bodyFrame(body, count); });
    json answer = measureFrame(*shown.temperatures, request);
    answer["shown"] = {{"index", shown.index},
                       {"frames", shown.count},
                       {"parameters", parametersJson(shown.used)},
                       {"shutterTemperature", shortestText(shown.shutterTemperature)}};
    sendJson(res, 200, answer);
  }

  // The temperature of one pixel in frames from ... from + count - 1 (cut at
  // the last frame), each frame made from its own parameter block with the
  // parameters of the query applied, as measuredFrame applies them:
  //   {"x", "y", "frames": the file's count, "from", "count", "next": the
  //    frame after the last one given, or null at the end,
  //    "series": [{"frame", "temp", "outcome"}]}
  // temp is exactly what getSpotTemp gives for the pixel's AD value in that
  // frame, outcome the value of irtemp::Outcome.
  void series(const httplib::Request& req, httplib::Response& res) {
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
    const std::shared_ptr<Picture> picture = this->picture(req);
    std::unique_lock<std::mutex> lock;
    const RadiometricFile& file = openedFile(*picture, lock);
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
      const Parameters own = one.parameters();
      const Parameters p = parametersFrom(own, query.parameters);
      if (p != own) {
        const std::vector<Refusal> refused = one.setParameters(p);
        if (!refused.empty()) throw HttpError(422, "frame " + std::to_string(i) + ": " + refused.front().message);
      }
      const Result<Pixel> pixel = one.pixel(static_cast<int>(x), static_cast<int>(y));
      if (!pixel) throw HttpError(500, pixel.error().message);
      points.push_back({{"frame", i},
                        {"temp", pixel->conversion.temp},
                        {"outcome", static_cast<int>(pixel->conversion.outcome)}});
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

  void save(const httplib::Request& req, httplib::Response& res) {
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

    const std::shared_ptr<Picture> picture = this->picture(req);
    SavedCopy saved;
    {
      std::unique_lock<std::mutex> lock;
      openedFile(*picture, lock);
      if (writeParameters) request.parameters = texts;
      saved = saveCopy(*picture, request);
    }
    // The copy is a picture of the list from now on; one that was replaced
    // is opened anew when it is shown.
    const size_t slash = picture->shown.find_last_of('/');
    const std::string shownFolder = slash == std::string::npos ? "" : picture->shown.substr(0, slash + 1);
    const size_t index = catalogue.add(picture->folder, request.name, shownFolder + request.name);
    if (const std::shared_ptr<Picture> copy = catalogue.at(index)) {
      std::lock_guard<std::mutex> lock(copy->mutex);
      copy->forget();
    }
    sendJson(res, 200, {{"path", saved.path}, {"bytes", saved.bytes}, {"index", index}, {"name", request.name}});
  }
};

ViewServer::ViewServer(Catalogue& catalogue) : m_impl(std::make_unique<Impl>(catalogue)) {
  httplib::Server& http = m_impl->http;
  http.set_payload_max_length(MAX_BODY_BYTES);
  // An idle connection of the browser holds a thread of the server until it
  // times out, and stopping waits for those threads: one second keeps
  // Ctrl-C prompt.
  http.set_keep_alive_timeout(1);
  http.set_read_timeout(5, 0);
  http.set_write_timeout(5, 0);
  http.set_tcp_nodelay(true);
  // httplib sets SO_REUSEPORT by default, which lets a second process of
  // the same user bind the same port and take part of its connections: a
  // port in use must be refused instead. SO_REUSEADDR alone still lets the
  // viewer start again at once on the port it just left.
  http.set_socket_options([](int sock) {
    const int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  http.set_default_headers({
      {"Cache-Control", "no-store"},
      {"X-Content-Type-Options", "nosniff"},
      {"Referrer-Policy", "no-referrer"},
      {"X-Frame-Options", "DENY"},
      {"Cross-Origin-Resource-Policy", "same-origin"},
      {"Content-Security-Policy",
       "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' blob: data:; connect-src 'self'; "
       "base-uri 'none'; form-action 'none'; frame-ancestors 'none'"},
  });
  http.set_pre_routing_handler(
      [this](const httplib::Request& req, httplib::Response& res) { return m_impl->screen(req, res); });
  // Statuses without a body of ours (no route, httplib's own refusals) get
  // one in JSON.
  http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (res.body.empty()) sendError(res, res.status, statusText(res.status));
  });
  http.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    sendError(res, 500, "the server failed");
  });
  m_impl->routes();
}

ViewServer::~ViewServer() = default;

int ViewServer::bind(int port) {
  if (port == 0) {
    m_impl->port = m_impl->http.bind_to_any_port("127.0.0.1");
  } else {
    m_impl->port = m_impl->http.bind_to_port("127.0.0.1", port) ? port : -1;
  }
  return m_impl->port;
}

std::string ViewServer::url() const {
  return "http://127.0.0.1:" + std::to_string(m_impl->port) + m_impl->prefix() + "/";
}

bool ViewServer::run() { return m_impl->http.listen_after_bind(); }

void ViewServer::stop() { m_impl->http.stop(); }

}  // namespace irtemp::view
