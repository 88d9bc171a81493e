#pragma once

#include <ostream>
#include <string>

namespace irtemp::cli {

// "  label        value": the labels of a text report padded to one column.
void printField(std::ostream& out, const std::string& label, const std::string& value, int indent = 0);

// The unit of temperatures in text reports.
extern const char* const DEGREES;

}  // namespace irtemp::cli
