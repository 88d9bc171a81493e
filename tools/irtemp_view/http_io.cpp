#include "irtemp_view/http_io.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <new>

namespace irtemp::view {

using nlohmann::json;

void sendJson(httplib::Response& res, int status, const json& body) {
  res.status = status;
  // Invalid UTF-8 from a file (a name, user data) is replaced, not thrown.
  res.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace), "application/json; charset=utf-8");
}

void sendError(httplib::Response& res, int status, const std::string& message, json details) {
  details["error"] = message;
  sendJson(res, status, details);
}
// "/TOKEN/api/files/(\d+)...": the index of the picture of a request.
size_t pictureIndex(const httplib::Request& req) {
  const std::string text = req.matches[1];
  if (text.size() > 9) throw HttpError(404, "no picture " + text);
  return static_cast<size_t>(std::stoul(text));
}

Query parseQuery(const httplib::Request& req, std::initializer_list<const char*> others) {
  Query query;
  for (const auto& [key, value] : req.params) {
    bool parameter = false;
    for (const Parameter p : PARAMETER_ORDER) parameter = parameter || key == parameterName(p);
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
    return frameIndexIn(
        i > static_cast<uint64_t>(INT_MAX) ? static_cast<long long>(INT_MAX) + 1 : static_cast<long long>(i), f.dump(),
        count);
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
    for (const Parameter q : PARAMETER_ORDER) known = known || key == parameterName(q);
    if (!known) throw HttpError(400, "unknown parameter '" + key.substr(0, 32) + "'");
    if (value.is_string()) {
      texts[key] = value.get<std::string>();
    } else if (value.is_number()) {
      // The number as the body writes it: one beyond a float's range is
      // refused as such, not as the infinity it would become.
      texts[key] = value.dump();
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

httplib::Server::Handler guarded(std::function<void(const httplib::Request&, httplib::Response&)> handler) {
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
}  // namespace irtemp::view
