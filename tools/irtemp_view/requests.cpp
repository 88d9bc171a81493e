#include "irtemp_view/requests.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstdio>

#include "common/numbers.h"
#include "common/frame_names.h"

#include <irtemp/numbers.hpp>

namespace irtemp::view {

std::optional<double> plainNumber(const std::string& text) {
  if (text.size() > MAX_QUERY_VALUE_BYTES) return std::nullopt;
  // strtod skips leading white space and takes "inf", "nan" and hex floats;
  // the page sends plain decimal numbers.
  for (const char c : text) {
    const bool allowed = (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
    if (!allowed) return std::nullopt;
  }
  return common::parseFiniteNumber(text);
}

namespace {

// A decimal number in plain notation whose size no float holds (1e40).
bool beyondFloat(const std::string& text) {
  if (text.empty() || text.size() > MAX_QUERY_VALUE_BYTES) return false;
  for (const char c : text) {
    const bool allowed = (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
    if (!allowed) return false;
  }
  char* end = nullptr;
  const double d = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size() && std::fabs(d) > FLT_MAX;
}

}  // namespace

long long wholeQueryNumber(const std::string& name, const std::string& text) {
  const std::string shown = text.substr(0, MAX_QUERY_VALUE_BYTES);
  if (text.empty() || text.size() > MAX_QUERY_VALUE_BYTES) {
    throw HttpError(400, name + ": '" + shown + "' is not a whole number from 0");
  }
  long long value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') throw HttpError(400, name + ": '" + shown + "' is not a whole number from 0");
    // Stops growing once past INT_MAX, so long long cannot overflow, while the loop still checks
    // the remaining digits. Eleven nines stop at 9999999999 and return 2147483648.
    if (value <= INT_MAX) value = value * 10 + (c - '0');
  }
  return value > INT_MAX ? static_cast<long long>(INT_MAX) + 1 : value;
}

int frameIndexIn(long long index, const std::string& given, int count) {
  if (index < 0 || index >= count) {
    throw HttpError(404,
                    "no frame " + given.substr(0, MAX_QUERY_VALUE_BYTES) + ": the file holds " + common::framesText(count),
                    {{"frames", count}});
  }
  return static_cast<int>(index);
}

namespace {

// The parameter texts of a request as values given: a text that is no
// plain number ends the request (422, one refusal per text); a value
// bit-equal to the one in use is no change, so that a picture whose own
// values lie outside the ranges is still measured with them.
ParameterOverrides overridesOf(const Parameters& base, const std::map<std::string, std::string>& texts,
                               nlohmann::json& refusals, std::map<Parameter, double>& decimals) {
  ParameterOverrides given;
  for (const Parameter parameter : PARAMETER_ORDER) {
    const auto it = texts.find(parameterName(parameter));
    if (it == texts.end()) continue;
    const std::string text = it->second.substr(0, MAX_QUERY_VALUE_BYTES);
    const std::optional<double> decimal = plainNumber(it->second);
    if (!decimal) {
      const std::string message = std::string(parameterName(parameter)) + ": " +
                                  (beyondFloat(it->second) ? text + " is out of range " : "'" + text + "' is not a number ") +
                                  "(accepted: " + acceptedRangeText(parameter) + ")";
      refusals.push_back(refusalJson(parameter, text, message));
      continue;
    }
    const float value = static_cast<float>(*decimal);
    if (sameBits(value, field(base, parameter))) continue;
    given[parameter] = value;
    decimals[parameter] = *decimal;
  }
  return given;
}

}  // namespace

nlohmann::json refusalJson(Parameter parameter, const std::string& text, const std::string& message) {
  const ParameterRange range = parameterRange(parameter);
  return {{"parameter", parameterName(parameter)},
          {"text", text},
          {"message", message},
          {"low", shortestText(range.low)},
          {"high", shortestText(range.high)}};
}

RequestedParameters requestedParameters(const Parameters& base, const std::map<std::string, std::string>& texts) {
  nlohmann::json refusals = nlohmann::json::array();
  std::map<Parameter, double> decimals;
  RequestedParameters requested;
  requested.given = overridesOf(base, texts, refusals, decimals);
  if (refusals.empty() && !requested.given.empty()) {
    // The one rule of the library: the values given over those in use, all
    // six in their ranges (nothing given changes nothing).
    for (const Refusal& r : refusedOverrides(base, requested.given)) {
      std::string message = r.message;
      const auto decimal = decimals.find(r.parameter);
      const auto text = texts.find(parameterName(r.parameter));
      // The bounds are floats: a decimal just past one is held as a float
      // that the range refuses.
      if (decimal != decimals.end() && static_cast<double>(r.value) != decimal->second) {
        char exact[64];
        std::snprintf(exact, sizeof exact, "%.9g", static_cast<double>(r.value));
        message += " (" + text->second.substr(0, MAX_QUERY_VALUE_BYTES) + " is held as the float " + exact + ")";
      }
      refusals.push_back(refusalJson(
          r.parameter, r.filesValue ? shortestText(r.value) : text->second.substr(0, MAX_QUERY_VALUE_BYTES), message));
    }
  }
  if (!refusals.empty()) {
    const std::string first = refusals.front()["message"].get<std::string>();
    throw HttpError(422, first, {{"refusals", refusals}});
  }
  requested.used = withOverrides(base, requested.given);
  return requested;
}

Parameters parametersFrom(const Parameters& base, const std::map<std::string, std::string>& texts) {
  return requestedParameters(base, texts).used;
}

}  // namespace irtemp::view
