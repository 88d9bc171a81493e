#pragma once

// Numbers as the tool and the viewer read and write them: the shortest text
// that reads back as the very same value, and the parsing of the numbers
// that a user types.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

namespace irtemp::common {

// The shortest decimal text that reads back as exactly the same float, or
// double: every number printed can be parsed back bit for bit. Plain digits
// for the magnitudes of measurements (100000, not 1e+05). A float is written
// as the library writes it (shortestText).
std::string formatFloat(float value);
std::string formatDouble(double value);

// "1 pixel", "0 pixels", "19200 pixels"; likewise for any noun with a
// plain plural.
std::string countText(size_t count, const std::string& noun);

// A finite number in the C locale's notation that a float can hold, or
// nothing for any other text.
std::optional<double> parseFiniteNumber(const std::string& text);

// "LO:HI" (--range, --isotherm): two such numbers, split at the first colon
// after the first character, so that a negative low end ("-20:40") is read
// whole; nothing for any other text. Their order is the caller's to check.
std::optional<std::pair<double, double>> parseNumberPair(const std::string& text);

// A whole number in decimal (strtoll's: leading blanks and a sign allowed)
// that a long long holds, into value; false for any other text, empty text
// among them. The caller checks its own bounds.
bool parseWholeNumber(const std::string& text, long long& value);

}  // namespace irtemp::common
