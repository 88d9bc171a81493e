// irtemp/numbers.hpp: equality of floating-point values, bit for bit.
#ifndef IRTEMP_NUMBERS_HPP
#define IRTEMP_NUMBERS_HPP

#include <cstring>

namespace irtemp {

// True when a and b hold the same bits: -0 differs from 0, and a
// not-a-number equals the same not-a-number. The equality by which every
// face is compared with the C exports.
inline bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
inline bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace irtemp

#endif  // IRTEMP_NUMBERS_HPP
