#pragma once

// Sequence files for the tests: frames that differ in everything a
// parameter block holds, written by the API's writer (the file builder lays
// out the others), and what the API and the C exports measure in them.

#include <cstdint>
#include <string>
#include <vector>

#include <irtemp.h>
#include <irtemp/radiometric_file.hpp>
#include <irtemp/writer.hpp>

#include "api_fixture.h"
#include "support/file_builder.h"

namespace irtemp::test {

// Frame k of the test sequences: its own ambient, reflected temperature,
// distance, emissivity and shutter temperature, a stored shift on every
// third frame, and AD values that run through the curve and past both its
// ends in a pattern of its own.
irtemp::NewFrame sequenceFrame(int k);

// A file of n frames (sequenceFrame(0 ... n-1)) as the API's writer makes
// it, behind a picture of jpegLength bytes.
irtemp::NewRadiometricFile sequenceFile(int n, size_t jpegLength = 7);
std::vector<uint8_t> sequenceBytes(int n, size_t jpegLength = 7);

// A file of frame k alone, as the writer makes it.
std::vector<uint8_t> oneFrameBytes(int k, size_t jpegLength = 7);
// The 40192 bytes of frame k as a file stores them.
std::vector<uint8_t> encodedFrame(int k);
// Frames 0 ... n-1 so encoded, one behind the other.
std::vector<uint8_t> encodedFrames(int n);

// Opens bytes through the API; throws (failing the test) on an error.
irtemp::RadiometricFile openBytes(const std::vector<uint8_t>& bytes);

// The object temperature of every 16-bit AD value, as bits: through the
// API, and through getSpotTemp.
std::vector<uint32_t> allTemperatureBits(irtemp::RadiometricFile& file);
std::vector<uint32_t> allTemperatureBits(FileHandle* handle);
// Temperatures from -80 to 4100 C in steps of 0.37 and a few beyond, and
// their AD values through the API and through getAD.
std::vector<float> temperatureSweep();
std::vector<uint16_t> allAdValues(const irtemp::RadiometricFile& file);
std::vector<uint16_t> allAdValues(FileHandle* handle);

// saveas of the C exports with its trace lines kept off the test's output.
int32_t quietSaveas(FileHandle* handle, const std::string& path, const std::vector<uint8_t>& jpeg,
                    const std::vector<uint8_t>& user);

}  // namespace irtemp::test
