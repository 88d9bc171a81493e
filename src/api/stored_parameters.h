#pragma once

#include <cstdint>

#include <irtemp/error.hpp>
#include <irtemp/parameters.hpp>

// The measurement parameters as a parameter block stores them.
namespace irtemp {

class TempHandler;

// The six values the loader decoded from the calculator's parameter block;
// reserved fields 0.
Parameters storedParametersOf(const TempHandler& calculator);
// The same, decoded from a parameter block.
Parameters storedParametersOfBlock(const uint8_t* block);

// The six fields are equal, bit for bit (the reserved fields are not stored).
bool sameStoredParameters(const Parameters& a, const Parameters& b);

// Encodes the six values into a parameter block so that the loader decodes
// exactly them; NotStorable (and block unchanged) when a value has no exact
// encoding, with a message that names the value and what the block holds.
Error storeParameters(const Parameters& p, uint8_t* block);

// The shutter temperature in tenths of a degree, the same way.
Error storeShutterTemperature(float temp, uint8_t* block);

}  // namespace irtemp
