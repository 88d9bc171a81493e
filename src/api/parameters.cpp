#include <irtemp/parameters.hpp>

#include <irtemp.h>
#include <irtemp/outcome.hpp>

#include <charconv>
#include <cmath>
#include <limits>

#include "measure/measure_text.h"
#include "temphandler/object_para_range.h"

namespace irtemp {

namespace {

// The smallest float whose value is at least bound, and the largest whose
// value is at most bound: the floats that a test of the widened value
// against a double bound accepts at either end.
float lowestAtLeast(double bound) {
  // The cast rounds to the nearest float, which may fall below the bound; one step up then
  // suffices. For -273.15 it gives about -273.149994, which is already inside, so no step is
  // taken.
  float f = static_cast<float>(bound);
  if (static_cast<double>(f) < bound) f = std::nextafter(f, std::numeric_limits<float>::infinity());
  return f;
}
float highestAtMost(double bound) {
  // The mirror case: 0.1 becomes about 0.1000000015, which is too high, so the next float down,
  // about 0.099999994, is returned.
  float f = static_cast<float>(bound);
  if (static_cast<double>(f) > bound) f = std::nextafter(f, -std::numeric_limits<float>::infinity());
  return f;
}

// Absolute zero, and the hottest reflected or ambient temperature accepted:
// the top of the calculator's measuring range.
constexpr double ABSOLUTE_ZERO = -273.15;
constexpr double HOTTEST_SURROUNDINGS = HIGHEST_OBJECT_TEMPERATURE;

}  // namespace

bool Parameters::operator==(const Parameters& o) const {
  return sameBits(emissivity, o.emissivity) && sameBits(distance, o.distance) && sameBits(ambient, o.ambient) &&
         sameBits(humidity, o.humidity) && sameBits(reflected, o.reflected) && sameBits(offset, o.offset) &&
         sameBits(reserved1, o.reserved1) && sameBits(reserved2, o.reserved2);
}

IRParaSetup toIRParaSetup(const Parameters& p) {
  IRParaSetup record{};
  record.emissivity = p.emissivity;
  record.envTemp = p.ambient;
  record.humidity = p.humidity;
  record.reflectTemp = p.reflected;
  record.distance = p.distance;
  record.tempOffset = p.offset;
  record.reserved1 = p.reserved1;
  record.reserved2 = p.reserved2;
  return record;
}

Parameters fromIRParaSetup(const IRParaSetup& record) {
  Parameters p;
  p.emissivity = record.emissivity;
  p.ambient = record.envTemp;
  p.humidity = record.humidity;
  p.reflected = record.reflectTemp;
  p.distance = record.distance;
  p.offset = record.tempOffset;
  p.reserved1 = record.reserved1;
  p.reserved2 = record.reserved2;
  return p;
}

const char* parameterName(Parameter parameter) {
  switch (parameter) {
    case Parameter::Emissivity: return "emissivity";
    case Parameter::Distance: return "distance";
    case Parameter::Ambient: return "ambient";
    case Parameter::Humidity: return "humidity";
    case Parameter::Reflected: return "reflected";
    case Parameter::Offset: return "offset";
  }
  return "";
}

std::optional<Parameter> parameterNamed(const std::string& name) {
  for (Parameter parameter : PARAMETER_ORDER) {
    if (name == parameterName(parameter)) return parameter;
  }
  return std::nullopt;
}

// The units begin with a space so that they can follow a number directly.
const char* parameterUnit(Parameter parameter) {
  switch (parameter) {
    case Parameter::Distance: return " m";
    case Parameter::Ambient:
    case Parameter::Reflected:
    case Parameter::Offset: return " \u00b0C";
    case Parameter::Emissivity:
    case Parameter::Humidity: return "";
  }
  return "";
}

// The reference lets a caller write the member as well as read it. A value outside the enumeration
// ends at emissivity, because a reference has to name something.
float& field(Parameters& p, Parameter parameter) {
  switch (parameter) {
    case Parameter::Emissivity: return p.emissivity;
    case Parameter::Distance: return p.distance;
    case Parameter::Ambient: return p.ambient;
    case Parameter::Humidity: return p.humidity;
    case Parameter::Reflected: return p.reflected;
    case Parameter::Offset: return p.offset;
  }
  return p.emissivity;
}

// The cast reuses the switch above; the member is just read and returned by value, so p stays
// unchanged.
float field(const Parameters& p, Parameter parameter) { return field(const_cast<Parameters&>(p), parameter); }

float defaultValue(Parameter parameter) { return field(DEFAULT_PARAMETERS, parameter); }

bool inObjectPara(Parameter parameter) {
  return parameter == Parameter::Emissivity || parameter == Parameter::Distance || parameter == Parameter::Offset;
}

ParameterRange parameterRange(Parameter parameter) {
  switch (parameter) {
    case Parameter::Emissivity: return {lowestAtLeast(EMISSIVITY_MIN), highestAtMost(EMISSIVITY_MAX)};
    case Parameter::Distance: return {DISTANCE_MIN, DISTANCE_MAX};
    case Parameter::Offset: return {lowestAtLeast(OFFSET_MIN), highestAtMost(OFFSET_MAX)};
    case Parameter::Ambient:
    case Parameter::Reflected: return {lowestAtLeast(ABSOLUTE_ZERO), highestAtMost(HOTTEST_SURROUNDINGS)};
    case Parameter::Humidity: return {0.0f, 1.0f};
  }
  return {0.0f, 0.0f};
}

// Plain digits for the numbers people type (100000, not 1e+05).
std::string shortestText(float value) { return measure::shortestNumberText(value, 1e-4f, 1e15f); }

namespace {

// A bound's text: its own shortest text; or, where the first float beyond
// it (which is refused) has a shorter one, that text behind "below" or
// "above", which say that it is not accepted itself: the highest
// emissivity accepted is the float below 1.001, "below 1.001" rather than
// "1.0009999".
std::string boundText(float bound, float towards, const char* marker) {
  const std::string own = shortestText(bound);
  const float beyond = std::nextafter(bound, towards);
  if (!std::isfinite(beyond)) return own;
  const std::string outside = shortestText(beyond);
  return outside.size() < own.size() ? std::string(marker) + " " + outside : own;
}

}  // namespace

std::string acceptedRangeText(Parameter parameter) {
  const ParameterRange range = parameterRange(parameter);
  const float infinity = std::numeric_limits<float>::infinity();
  return boundText(range.low, -infinity, "above") + " to " + boundText(range.high, infinity, "below") +
         parameterUnit(parameter);
}

namespace {

// A fraction given as a bare number that reads as per cent: a humidity
// above 1, an emissivity from 2 (1.5 is no per cent of one), up to 100.
bool readsAsPerCent(Parameter parameter, float value) {
  if (parameter == Parameter::Humidity) return value > 1.0f && value <= 100.0f;
  if (parameter == Parameter::Emissivity) return value >= 2.0f && value <= 100.0f;
  return false;
}

// "emissivity 1.5 is outside the accepted range 0.001 to below 1.001", and for
// a humidity given in per cent what it would be as a fraction.
std::string outsideText(Parameter parameter, float value) {
  std::string message = std::string(parameterName(parameter)) + " " + shortestText(value) + parameterUnit(parameter) +
                        " is outside the accepted range " + acceptedRangeText(parameter);
  if (readsAsPerCent(parameter, value)) {
    message += " (a fraction: " + shortestText(value) + " % is " + shortestText(value / 100.0f) + ")";
  }
  return message;
}

Refusal refusal(Parameter parameter, float value, bool filesValue) {
  std::string message = outsideText(parameter, value);
  if (filesValue) message = "the file's " + message + "; give " + parameterName(parameter) + " as well";
  return Refusal{parameter, value, parameterRange(parameter), std::move(message), filesValue};
}

}  // namespace

std::vector<Refusal> refusedParameters(const Parameters& p) {
  std::vector<Refusal> refused;
  for (Parameter parameter : ALL_PARAMETERS) {
    const float value = field(p, parameter);
    if (!parameterRange(parameter).contains(value)) refused.push_back(refusal(parameter, value, false));
  }
  return refused;
}

std::optional<float>& ParameterOverrides::operator[](Parameter parameter) {
  switch (parameter) {
    case Parameter::Emissivity: return emissivity;
    case Parameter::Distance: return distance;
    case Parameter::Ambient: return ambient;
    case Parameter::Humidity: return humidity;
    case Parameter::Reflected: return reflected;
    case Parameter::Offset: return offset;
  }
  return emissivity;
}

const std::optional<float>& ParameterOverrides::operator[](Parameter parameter) const {
  return const_cast<ParameterOverrides&>(*this)[parameter];
}

bool ParameterOverrides::empty() const {
  for (Parameter parameter : PARAMETER_ORDER) {
    if ((*this)[parameter]) return false;
  }
  return true;
}

Parameters withOverrides(const Parameters& base, const ParameterOverrides& given) {
  Parameters p = base;
  for (Parameter parameter : PARAMETER_ORDER) {
    if (given[parameter]) field(p, parameter) = *given[parameter];
  }
  return p;
}

std::vector<Refusal> refusedOverrides(const Parameters& base, const ParameterOverrides& given) {
  std::vector<Refusal> refused;
  const Parameters p = withOverrides(base, given);
  for (Parameter parameter : PARAMETER_ORDER) {
    const float value = field(p, parameter);
    if (!parameterRange(parameter).contains(value)) {
      refused.push_back(refusal(parameter, value, !given[parameter].has_value()));
    }
  }
  return refused;
}

Error refusalError(const std::vector<Refusal>& refused) {
  if (refused.empty()) return Error{};
  std::string detail;
  for (const Refusal& r : refused) detail += (detail.empty() ? "" : "; ") + r.message;
  return makeError(ErrorKind::ParameterRefused, std::move(detail));
}

namespace {

// Whether a decimal number that no double holds is too large (or too
// small): by the place of its first digit other than 0 and its exponent.
bool beyondTheLargest(const char* begin, const char* end) {
  long long place = 0;  // the power of ten of the first digit other than 0, plus 1
  long long zeros = 0;  // the zeros behind the point in front of it
  bool found = false, point = false;
  const char* p = begin;
  for (; p != end && *p != 'e' && *p != 'E'; ++p) {
    if (*p == '.') {
      point = true;
    } else if (!found) {
      if (*p != '0') {
        found = true;
        place = point ? -zeros : 1;
      } else if (point) {
        ++zeros;
      }
    } else if (!point) {
      ++place;
    }
  }
  long long exponent = 0;
  if (p != end) {
    const char* digits = p + 1 + (p + 1 != end && p[1] == '+' ? 1 : 0);
    const std::from_chars_result r = std::from_chars(digits, end, exponent);
    if (r.ec == std::errc::result_out_of_range) exponent = digits != end && *digits == '-' ? -100000 : 100000;
  }
  return place + exponent > 0;
}

// A plain decimal number, all of text: sign, digits, point, exponent. One
// that no double holds is an infinity or a zero, as it is too large or too
// small.
std::optional<double> plainDecimal(const std::string& text) {
  if (text.empty()) return std::nullopt;
  for (const char c : text) {
    const bool allowed = (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
    if (!allowed) return std::nullopt;
  }
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (*begin == '+') ++begin;  // from_chars takes a minus sign only
  if (begin == end || *begin == '+') return std::nullopt;
  double value = 0.0;
  const std::from_chars_result r = std::from_chars(begin, end, value);
  if (r.ec == std::errc::result_out_of_range && r.ptr == end) {
    const bool negative = *begin == '-';
    const double magnitude = beyondTheLargest(begin + (negative ? 1 : 0), end) ? std::numeric_limits<double>::infinity()
                                                                               : 0.0;
    return negative ? -magnitude : magnitude;
  }
  if (r.ec != std::errc() || r.ptr != end) return std::nullopt;
  return value;
}

bool takesPerCent(Parameter parameter) {
  return parameter == Parameter::Emissivity || parameter == Parameter::Humidity;
}

}  // namespace

Result<float> parseParameterValue(Parameter parameter, const std::string& text) {
  const std::string shown = text.substr(0, 40);
  const bool perCent = takesPerCent(parameter) && !text.empty() && text.back() == '%';
  const std::optional<double> number = plainDecimal(perCent ? text.substr(0, text.size() - 1) : text);
  if (!number) {
    return makeError(ErrorKind::InvalidArgument, std::string(parameterName(parameter)) + ": '" + shown +
                                                     "' is not a number (accepted: " + acceptedRangeText(parameter) +
                                                     (takesPerCent(parameter) ? ", or per cent)" : ")"));
  }
  const double decimal = perCent ? *number / 100.0 : *number;
  // Beyond the float range a value is an infinity (converting it would be
  // undefined).
  const float infinity = std::numeric_limits<float>::infinity();
  const float held = std::fabs(decimal) <= static_cast<double>(std::numeric_limits<float>::max())
                         ? static_cast<float>(decimal)
                         : (decimal > 0 ? infinity : -infinity);
  // The range's ends are floats: a decimal rounds into the range exactly
  // when it lies between them, so the text and the float agree.
  if (parameterRange(parameter).contains(held)) return held;

  std::string message = std::string(parameterName(parameter)) + " " + shown;
  if (perCent) message += " (" + shortestText(held) + ")";
  message += (perCent ? "" : parameterUnit(parameter)) + std::string(" is outside the accepted range ") +
             acceptedRangeText(parameter);
  if (!perCent && readsAsPerCent(parameter, held)) {
    message += " (a fraction: " + shown + " % is " + shortestText(static_cast<float>(decimal / 100.0)) + ")";
  }
  return makeError(ErrorKind::ParameterRefused, std::move(message));
}

}  // namespace irtemp
