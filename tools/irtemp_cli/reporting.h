#pragma once

// How the tool reports: numbers that read back exactly, the fields of its
// text reports, the JSON of parameters, and the names of outcomes and
// blocks.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <ostream>
#include <string>

#include <irtemp/irtemp.hpp>

namespace irtemp::cli {

// The shortest decimal text that reads back as exactly the same float, or
// double: every number the tool prints can be parsed back bit for bit.
// Plain digits for the magnitudes of measurements (100000, not 1e+05).
std::string formatFloat(float value);
std::string formatDouble(double value);

// The text of a float as the library holds it, with nine significant
// digits: shows that 1.001 is held as 1.00100005.
std::string formatFloatExactly(float value);

// "  label        value": the labels of a text report padded to one column.
void printField(std::ostream& out, const std::string& label, const std::string& value, int indent = 0);

// The unit of temperatures in text reports.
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
