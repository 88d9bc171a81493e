#pragma once

#include <string>

namespace irtemp::cli {

// The shortest decimal text that reads back as exactly the same float, or
// double: every number the tool prints can be parsed back bit for bit.
std::string formatFloat(float value);
std::string formatDouble(double value);

// The text of a float as the calculator holds it, with nine significant
// digits: shows that 1.001 is held as 1.00100005.
std::string formatFloatExactly(float value);

}  // namespace irtemp::cli
