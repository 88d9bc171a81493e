#pragma once

// Damaged radiometric files, each with the outcome that the library
// promises for it. The table feeds the malformed-file tests and the seed
// corpus of the fuzz target, so every damage the tests name is also a
// starting point for the fuzzer.

#include <cstdint>
#include <string>
#include <vector>

#include "support/file_builder.h"
#include "support/sound_file.h"

namespace irtemp::test {

// What the library promises for a damaged file.
enum class PromisedOutcome {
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
  PromisedOutcome outcome;
  ParamBlockValues reference;          // the sound file (support/sound_file.h) compared with
  uint16_t onlyAD = 0;                 // ConvertsOnlyOneValue only
};

// Every damaged file, in a fixed order, with distinct names.
std::vector<MalformedFile> malformedFiles();

}  // namespace irtemp::test
