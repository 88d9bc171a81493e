#pragma once

#include <string>

#include <irtemp/error.hpp>

// The wording shared by the measurement functions' refusals.
namespace irtemp::measure {

Error invalidArgument(std::string message);

// The shortest decimal text that reads back as exactly v ("10.5", "-10",
// "1e+300", "inf").
std::string numberText(double v);

// "x 0 to 159, y 0 to 119"
std::string frameBounds(int width, int height);

}  // namespace irtemp::measure
