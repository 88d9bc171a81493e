#include "irtemp_view/requests.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace irtemp::view {

bool parseFiniteNumber(const std::string& text, double& value) {
  if (text.empty() || text.size() > MAX_QUERY_VALUE_BYTES) return false;
  // strtod skips leading white space and takes "inf", "nan" and hex floats;
  // the page sends plain decimal numbers.
  for (const char c : text) {
    const bool allowed = (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
    if (!allowed) return false;
  }
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  const double d = std::strtod(begin, &end);
  if (end != begin + text.size() || errno == ERANGE || !std::isfinite(d) ||
      std::fabs(d) > std::numeric_limits<float>::max()) {
    return false;
  }
  value = d;
  return true;
}

Parameters parametersFrom(const Parameters& base, const std::map<std::string, std::string>& texts) {
  Parameters p = base;
  nlohmann::json refusals = nlohmann::json::array();
  std::string first;
  for (const Parameter parameter : ALL_PARAMETERS) {
    const auto it = texts.find(parameterName(parameter));
    if (it == texts.end()) continue;
    const ParameterRange range = parameterRange(parameter);
    double decimal = 0.0;
    std::string message;
    if (!parseFiniteNumber(it->second, decimal)) {
      message = std::string(parameterName(parameter)) + ": '" + it->second.substr(0, MAX_QUERY_VALUE_BYTES) +
                "' is not a number (accepted: " + shortestText(range.low) + " to " + shortestText(range.high) +
                parameterUnit(parameter) + ")";
    } else {
      const float held = static_cast<float>(decimal);
      Parameters one = p;
      field(one, parameter) = held;
      for (const Refusal& r : refusedParameters(one)) {
        if (r.parameter == parameter) message = r.message;
      }
      if (message.empty()) {
        field(p, parameter) = held;
        continue;
      }
      // The bounds are floats: a decimal just past one is held as a float
      // that the range refuses.
      if (static_cast<double>(held) != decimal) {
        char exact[64];
        std::snprintf(exact, sizeof exact, "%.9g", static_cast<double>(held));
        message += " (" + it->second + " is held as the float " + exact + ")";
      }
    }
    if (first.empty()) first = message;
    refusals.push_back({{"parameter", parameterName(parameter)},
                        {"text", it->second.substr(0, MAX_QUERY_VALUE_BYTES)},
                        {"message", message},
                        {"low", shortestText(range.low)},
                        {"high", shortestText(range.high)}});
  }
  if (!refusals.empty()) throw HttpError(422, first, {{"refusals", refusals}});
  return p;
}

nlohmann::json parametersJson(const Parameters& p) {
  nlohmann::json j = nlohmann::json::object();
  for (const Parameter parameter : ALL_PARAMETERS) j[parameterName(parameter)] = shortestText(field(p, parameter));
  return j;
}

}  // namespace irtemp::view
