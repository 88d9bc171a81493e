#pragma once

// Damaged radiometric files, each with the outcome that the library
// promises for it. The table feeds the malformed-file tests and the seed
// corpus of the fuzz target, so every damage the tests name is also a
// starting point for the fuzzer.

#include <cstdint>
#include <string>
#include <vector>

#include "support/file_builder.h"

namespace hostile {

enum class Outcome {
  // FPGA_open gives NULL.
  Refused,
  // The file opens and every export answers bit for bit as it does for a
  // sound file with the reference values.
  MeasuresLike,
  // The file opens, getIRParaSetup reports what a sound file with the
  // reference values reports, and no AD value or temperature converts: every
  // result is one of the out-of-curve markers.
  MeasuresNothing,
  // The file opens and converts exactly one AD value (onlyAD), as a sound
  // file with the reference values converts it; every other AD value is out
  // of the curve.
  ConvertsOnlyOneValue,
};

struct MalformedFile {
  std::string name;  // also the file name in the seed corpus
  std::vector<uint8_t> bytes;
  Outcome outcome;
  irtemp::ParamBlockValues reference;  // the sound file compared with
  uint16_t onlyAD = 0;                 // ConvertsOnlyOneValue only
};

// The parameter values of the sound file that the damaged files start from:
// the builder's defaults with a stored shift of 0, so that AD values meet the
// curve (AD 10000 ... 30000) unshifted.
irtemp::ParamBlockValues soundValues();

// The sound file of these values: one radiometric block in entry 1.
irtemp::test::RadiometricFileBuilder soundFile(const irtemp::ParamBlockValues& values = soundValues());

// Every damaged file, in a fixed order, with distinct names.
std::vector<MalformedFile> malformedFiles();

}  // namespace hostile
