#pragma once

// Fixture files of the C++ API's suites: a realistic parameter block and
// frame, the same file as bytes, on disk and opened through the exports.

#include <cstdint>
#include <string>
#include <vector>

#include <irtemp.h>
#include <irtemp/irtemp.hpp>

#include "support/file_builder.h"
#include "support/numbers.h"

namespace irtemp::test {

// Emissivity 0.95, 2 m, ambient and reflected 23 C, humidity 0.5, offset 0,
// shutter 28 C, a 30-point curve from -30 C (AD 9000) to 405 C (AD 61200).
ParamBlockValues realisticValues();

// AD values spread over the whole curve and a little beyond both ends.
std::vector<uint16_t> spreadFrame();

// The file of these values and this frame behind a small JPEG, with user
// data (three bytes) in entry 2 and an extra block (five bytes) in entry 3.
RadiometricFileBuilder realisticFile(const ParamBlockValues& values = realisticValues(),
                                     const std::vector<uint16_t>& frame = spreadFrame());

// Parameter sets that move every part of the conversion.
std::vector<Parameters> parameterSets();

using irtemp::toIRParaSetup;

// A handle of the exports on a file, closed at scope end; the exports'
// trace lines are swallowed.
class ExportHandle {
 public:
  explicit ExportHandle(const std::string& path);
  ~ExportHandle();
  ExportHandle(const ExportHandle&) = delete;
  ExportHandle& operator=(const ExportHandle&) = delete;
  FileHandle* get() const { return m_handle; }

 private:
  FileHandle* m_handle = nullptr;
};

}  // namespace irtemp::test
