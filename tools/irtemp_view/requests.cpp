#include "irtemp_view/requests.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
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
  const auto refuse = [&](Parameter parameter, const std::string& text, const std::string& message) {
    const ParameterRange range = parameterRange(parameter);
    if (first.empty()) first = message;
    refusals.push_back({{"parameter", parameterName(parameter)},
                        {"text", text},
                        {"message", message},
                        {"low", shortestText(range.low)},
                        {"high", shortestText(range.high)}});
  };
  std::map<Parameter, double> decimals;
  for (const Parameter parameter : ALL_PARAMETERS) {
    const auto it = texts.find(parameterName(parameter));
    if (it == texts.end()) continue;
    const ParameterRange range = parameterRange(parameter);
    double decimal = 0.0;
    const std::string text = it->second.substr(0, MAX_QUERY_VALUE_BYTES);
    if (!parseFiniteNumber(it->second, decimal)) {
      refuse(parameter, text,
             std::string(parameterName(parameter)) + ": '" + text + "' is not a number (accepted: " +
                 shortestText(range.low) + " to " + shortestText(range.high) + parameterUnit(parameter) + ")");
      continue;
    }
    field(p, parameter) = static_cast<float>(decimal);
    decimals[parameter] = decimal;
  }
  if (!refusals.empty()) throw HttpError(422, first, {{"refusals", refusals}});
  if (p == base) return p;

  for (const Refusal& r : refusedParameters(p)) {
    const auto given = texts.find(parameterName(r.parameter));
    const std::string text =
        given == texts.end() ? shortestText(r.value) : given->second.substr(0, MAX_QUERY_VALUE_BYTES);
    std::string message = r.message;
    // The bounds are floats: a decimal just past one is held as a float
    // that the range refuses.
    const auto decimal = decimals.find(r.parameter);
    if (decimal != decimals.end() && static_cast<double>(r.value) != decimal->second) {
      char exact[64];
      std::snprintf(exact, sizeof exact, "%.9g", static_cast<double>(r.value));
      message += " (" + text + " is held as the float " + exact + ")";
    }
    if (field(base, r.parameter) == r.value) {
      message += "; it is the picture's own value, and the six parameters are applied only together";
    }
    refuse(r.parameter, text, message);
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
