/*
 * Describes the measuring parameters that can be set: their names, units, accepted ranges and the
 * messages for values outside them. A Parameter selects its member of Parameters through field;
 * refusedParameters goes through the list, compares each value with its range and collects a
 * worded refusal for each that lies outside. Checking changes nothing, so applying the values is
 * left to the caller.
 */
#include <irtemp/parameters.hpp>

#include <cmath>
#include <cstring>
#include <limits>

#include "measure/measure_text.h"
#include "temphandler/object_para_range.h"

namespace irtemp {

namespace {

// Compares the stored bytes, so a NaN equals the same NaN, while 0.0 and -0.0 differ.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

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
constexpr double HOTTEST_SURROUNDINGS = 4000.0;

}  // namespace

bool Parameters::operator==(const Parameters& o) const {
  return sameBits(emissivity, o.emissivity) && sameBits(distance, o.distance) && sameBits(ambient, o.ambient) &&
         sameBits(humidity, o.humidity) && sameBits(reflected, o.reflected) && sameBits(offset, o.offset) &&
         sameBits(reserved1, o.reserved1) && sameBits(reserved2, o.reserved2);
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

// An empty list means that the values are accepted. The reserved members have no Parameter in
// field and are not checked.
std::vector<Refusal> refusedParameters(const Parameters& p) {
  std::vector<Refusal> refused;
  for (Parameter parameter : ALL_PARAMETERS) {
    const float value = field(p, parameter);
    const ParameterRange range = parameterRange(parameter);
    if (range.contains(value)) continue;
    const std::string unit = parameterUnit(parameter);
    std::string message = std::string(parameterName(parameter)) + " " + shortestText(value) + unit +
                          " is outside the accepted range " + shortestText(range.low) + " to " +
                          shortestText(range.high) + unit;
    // A value above 1 and up to 100 can be read as a percentage, so the message adds the matching
    // fraction: for 45 it says that 45 % is 0.45.
    if (parameter == Parameter::Humidity && value > 1.0f && value <= 100.0f) {
      message += " (a fraction: " + shortestText(value) + " % is " + shortestText(value / 100.0f) + ")";
    }
    refused.push_back(Refusal{parameter, value, range, std::move(message)});
  }
  return refused;
}

}  // namespace irtemp
