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

#include "common/json.h"
#include "common/numbers.h"
#include "common/units.h"

namespace irtemp::cli {

// The tool writes with the code it shares with the viewer.
using namespace irtemp::common;

using common::countText;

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

// "radiometric", "extra", "user data", or "" for a type the library ignores.
const char* blockTypeName(int32_t type);

}  // namespace irtemp::cli
