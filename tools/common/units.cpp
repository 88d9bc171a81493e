/*
 * Turns unit letters into a Unit, names a unit for each kind of output and converts temperatures
 * from and to degrees Celsius. The switches send Celsius to the return after them, where the value
 * passes through unchanged.
 */
#include "common/units.h"

namespace irtemp::common {

std::optional<Unit> parseUnit(const std::string& text) {
  if (text == "C" || text == "c") return Unit::Celsius;
  if (text == "F" || text == "f") return Unit::Fahrenheit;
  if (text == "K" || text == "k") return Unit::Kelvin;
  return std::nullopt;
}

const char* unitLetter(Unit unit) {
  switch (unit) {
    case Unit::Fahrenheit: return "F";
    case Unit::Kelvin: return "K";
    case Unit::Celsius: break;
  }
  return "C";
}

const char* unitSymbol(Unit unit) {
  switch (unit) {
    case Unit::Fahrenheit: return "\u00b0F";
    case Unit::Kelvin: return "K";
    case Unit::Celsius: break;
  }
  return "\u00b0C";
}

const char* unitWords(Unit unit) {
  switch (unit) {
    case Unit::Fahrenheit: return "degrees F";
    case Unit::Kelvin: return "kelvin";
    case Unit::Celsius: break;
  }
  return "degrees C";
}

double inUnit(double celsius, Unit unit) {
  switch (unit) {
    case Unit::Fahrenheit: return celsius * 9.0 / 5.0 + 32.0;
    case Unit::Kelvin: return celsius + 273.15;
    case Unit::Celsius: break;
  }
  return celsius;
}

float inUnit(float celsius, Unit unit) {
  // Celsius returns early, so the float keeps its exact bits; the other units are computed by the
  // double overload and rounded once at the end.
  if (unit == Unit::Celsius) return celsius;
  return static_cast<float>(inUnit(static_cast<double>(celsius), unit));
}

// The offsets of 32 and 273.15 cancel in a difference: a span of 10 C is 18 F and 10 K.
double spanInUnit(double celsius, Unit unit) { return unit == Unit::Fahrenheit ? celsius * 9.0 / 5.0 : celsius; }

double toCelsius(double value, Unit unit) {
  switch (unit) {
    // The offset comes off before scaling: 212 F gives 180 * 5 / 9 = 100 C.
    case Unit::Fahrenheit: return (value - 32.0) * 5.0 / 9.0;
    case Unit::Kelvin: return value - 273.15;
    case Unit::Celsius: break;
  }
  return value;
}

}  // namespace irtemp::common
