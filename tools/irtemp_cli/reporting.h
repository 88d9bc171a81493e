#pragma once

// How the tool reports: numbers that read back exactly, the fields of its
// text reports, the JSON of parameters, and the names of outcomes and
// blocks.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <irtemp/irtemp.hpp>

namespace irtemp::cli {

// The shortest decimal text that reads back as exactly the same float, or
// double: every number the tool prints can be parsed back bit for bit.
// Plain digits for the magnitudes of measurements (100000, not 1e+05). A
// float is written as the library writes it (shortestText).
std::string formatFloat(float value);
std::string formatDouble(double value);

// The text of a float as the library holds it, with nine significant
// digits: shows that 1.001 is held as 1.00100005.
std::string formatFloatExactly(float value);

// A float for nlohmann::json, which holds numbers as doubles: the double of
// the float's shortest text, so that the JSON reads 0.95 (not
// 0.949999988079071) and parses back to the very same float.
nlohmann::json jsonFloat(float value);

// "1 pixel", "0 pixels", "19200 pixels"; likewise for any noun with a
// plain plural.
std::string countText(size_t count, const std::string& noun);

// The unit of the temperatures a command prints and exports (--unit).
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

// "  label        value": the labels of a text report padded to one column.
void printField(std::ostream& out, const std::string& label, const std::string& value, int indent = 0);
// The same line as text.
std::string fieldText(const std::string& label, const std::string& value, int indent = 0);

// A table for people: the header and the rows in columns, each as wide as
// its widest cell, two spaces apart; one line per row.
std::string textTable(const std::vector<std::string>& header, const std::vector<std::vector<std::string>>& rows);

// Degrees Celsius in text reports (the library's own scale: the curve,
// the parameters).
extern const char* const DEGREES;

// The outcomes that leave a pixel without an object temperature, in the
// order in which reports list them.
constexpr Outcome LEFT_OUT_OUTCOMES[] = {Outcome::BelowCurve, Outcome::AboveCurve, Outcome::NoObjectTemperature};

// The eight measurement parameters under the names of the C exports'
// record (emissivity, envTemp, humidity, reflectTemp, distance, tempOffset,
// reserved1, reserved2).
nlohmann::json parametersJson(const Parameters& p);

// What the file is measured with: emissivity, distance and offset (which
// differ from the file's when the calculator refused those), and the
// transmittance of the air.
nlohmann::json inForceJson(const RadiometricFile& file);

// "radiometric", "extra", "user data", or "" for a type the library ignores.
const char* blockTypeName(int32_t type);

}  // namespace irtemp::cli
