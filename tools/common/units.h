#pragma once

// The units of temperatures shown and exported (--unit, the viewer's
// choice of unit).

#include <optional>
#include <string>

namespace irtemp::common {

// Measuring works in degrees Celsius, as the library does: the other units
// are computed in double from the Celsius value (F = C * 9 / 5 + 32,
// K = C + 273.15) and, for a float, rounded to the nearest float.
enum class Unit { Celsius, Fahrenheit, Kelvin };

// "C", "F", "K" (any letter case) or nothing.
std::optional<Unit> parseUnit(const std::string& text);
// "C", "F", "K": the letter of --unit and of the JSON key "unit".
const char* unitLetter(Unit unit);
// "°C", "°F", "K" (UTF-8) after a value in text reports.
const char* unitSymbol(Unit unit);
// "degrees C", "degrees F", "kelvin": ASCII, for file tags.
const char* unitWords(Unit unit);
float inUnit(float celsius, Unit unit);
double inUnit(double celsius, Unit unit);
// A difference of temperatures (a standard deviation, a bin width).
double spanInUnit(double celsius, Unit unit);
// The other way: a temperature given in the unit, in degrees Celsius.
double toCelsius(double value, Unit unit);

}  // namespace irtemp::common
