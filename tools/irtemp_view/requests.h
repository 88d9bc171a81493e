#pragma once

// What the viewer's server accepts from a request: the limits, the
// measurement parameters given as text, and the errors that end a request
// with a status and a message for the page.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include <irtemp/irtemp.hpp>

namespace irtemp::view {

// Limits of a request. httplib answers 414 to a request line beyond 8192
// bytes and 413 to a body beyond MAX_BODY_BYTES by itself.
constexpr size_t MAX_BODY_BYTES = 256 * 1024;
constexpr size_t MAX_QUERY_PARAMETERS = 16;
constexpr size_t MAX_QUERY_VALUE_BYTES = 64;
// The note that a saved copy carries as its user data.
constexpr size_t MAX_NOTE_BYTES = 64 * 1024;
// Regions measured in one request.
constexpr size_t MAX_REGIONS = 100;
// The name of a saved copy.
constexpr size_t MAX_NAME_BYTES = 200;
// Frames of a spot's temperature over a sequence in one request (a frame
// takes some tens of microseconds: it is made from its parameter block).
constexpr int MAX_SERIES_FRAMES = 1000;

// Ends a request: the server answers with status and a JSON object
// {"error": message, ...details}.
class HttpError : public std::runtime_error {
 public:
  HttpError(int status, const std::string& message, nlohmann::json details = nlohmann::json::object())
      : std::runtime_error(message), m_status(status), m_details(std::move(details)) {}
  int status() const { return m_status; }
  const nlohmann::json& details() const { return m_details; }

 private:
  int m_status;
  nlohmann::json m_details;
};

// The measurement parameters of a request, by name ("emissivity", ...) as
// the text given: the values given (a text bit-equal to the value in base
// is no change) and the parameters measured with, the library's
// withOverrides of them over base (the values in use). A text that is not
// a finite number in the C locale's notation ends the request with 422 and
// a list of refusals, one per parameter: {"parameter", "text", "message",
// "low", "high"}; so do the library's refusedOverrides, with its texts
// (every value of the result in its range: a file's own value outside it
// is named too, as the six are applied only together). Without any value
// given base is returned as it is, even when its values lie outside the
// ranges.
struct RequestedParameters {
  ParameterOverrides given;
  Parameters used;
};
RequestedParameters requestedParameters(const Parameters& base, const std::map<std::string, std::string>& texts);
Parameters parametersFrom(const Parameters& base, const std::map<std::string, std::string>& texts);

// One refusal of the list above.
nlohmann::json refusalJson(Parameter parameter, const std::string& text, const std::string& message);

// A finite number that a float can hold, written in plain decimal notation
// (digits, sign, point and exponent alone; at most MAX_QUERY_VALUE_BYTES):
// the tool's parseFiniteNumber of such a text; nothing for any other text.
std::optional<double> plainNumber(const std::string& text);

// The whole number of the query value name: decimal digits alone (no sign,
// no space, no point), at most MAX_QUERY_VALUE_BYTES of them; a number
// beyond what an int holds is returned as INT_MAX + 1, which no index
// reaches. HttpError 400 for any other text.
long long wholeQueryNumber(const std::string& name, const std::string& text);

// The frame of a sequence that a request names by its index: 0 ...
// count - 1, or HttpError 404 naming the count as the tool does (common::framesText) (given is the index as the
// request wrote it).
int frameIndexIn(long long index, const std::string& given, int count);

}  // namespace irtemp::view
