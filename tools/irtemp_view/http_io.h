#pragma once

// What a route of the viewer reads from a request (the picture's index, the
// query, a JSON body, the parameters and frame given) and how it answers
// (JSON, errors as {"error": text, ...}).

#include <httplib.h>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "irtemp_view/requests.h"

namespace irtemp::view {

void sendJson(httplib::Response& res, int status, const nlohmann::json& body);
void sendError(httplib::Response& res, int status, const std::string& message,
               nlohmann::json details = nlohmann::json::object());

// Runs a handler; an HttpError becomes its status and JSON message, any
// other exception a 500 that the server survives.
httplib::Server::Handler guarded(std::function<void(const httplib::Request&, httplib::Response&)> handler);

// "/TOKEN/api/files/(\d+)...": the index of the picture of a request.
size_t pictureIndex(const httplib::Request& req);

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
Query parseQuery(const httplib::Request& req, std::initializer_list<const char*> others);

// The frame of a query's "frame" value (0 when not given) in a file of count
// frames.
int queryFrame(const Query& query, int count);
// The frame of a JSON body's member "frame" (0 when not given).
int bodyFrame(const nlohmann::json& body, int count);
// The measurement parameters of a JSON body's member "parameters": an
// object of texts (or numbers) by name. A number beyond what a float holds
// is refused as out of range (422, as parametersFrom refuses).
std::map<std::string, std::string> bodyParameters(const nlohmann::json& body);
// The body as a JSON object (400 otherwise).
nlohmann::json parseBody(const httplib::Request& req);

}  // namespace irtemp::view
