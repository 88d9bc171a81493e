#include "irtemp_view/requests.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstdio>

#include "common/numbers.h"
#include "common/frame_names.h"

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
    const std::string text = it->second.substr(0, MAX_QUERY_VALUE_BYTES);
    const std::optional<double> decimal = plainNumber(it->second);
    if (!decimal) {
      const std::string accepted = "(accepted: " + shortestText(range.low) + " to " + shortestText(range.high) +
                                   parameterUnit(parameter) + ")";
      refuse(parameter, text,
             std::string(parameterName(parameter)) + ": " +
                 (beyondFloat(it->second) ? text + " is out of range " : "'" + text + "' is not a number ") +
                 accepted);
      continue;
    }
    field(p, parameter) = static_cast<float>(*decimal);
    decimals[parameter] = *decimal;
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
