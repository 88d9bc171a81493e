// irtemp/writer.hpp: writing a new radiometric image file.
#ifndef IRTEMP_WRITER_HPP
#define IRTEMP_WRITER_HPP

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "irtemp/calibration_curve.hpp"
#include "irtemp/error.hpp"
#include "irtemp/parameters.hpp"

namespace irtemp {

// One radiometric frame: what its parameter block records and its AD values.
struct NewFrame {
  // Stored as the loader decodes them; a value the block cannot hold exactly
  // is refused (see SaveOptions::parameters in radiometric_file.hpp).
  Parameters parameters;
  float shutterTemperature = 25.0f;      // stored in tenths of a degree, like the ambient temperature
  std::optional<int32_t> shutterShift;   // -9999 ... 55535; replaces the shift computed from the shutter
  // pointCount, reservedB, pointAD and pointTemp are stored; the other
  // fields are the calculator's and are not.
  CalibrationCurve curve{};
  std::vector<uint16_t> ad;              // FRAME_PIXELS values, row by row from the top left
};

// A radiometric file to write: picture, header type and frames.
struct NewRadiometricFile {
  std::vector<uint8_t> jpeg;                     // the picture (any bytes; a JPEG for viewers)
  uint16_t fileType = 1;                         // the file header's type field; the rest of the header is 0
  std::vector<NewFrame> frames;                  // one frame, or n >= 2 for a sequence (in order: frame 0 first)
  std::optional<std::vector<uint8_t>> userData;  // a user-data block, when given
};

// The file's bytes: picture, header, directory (entry 1 the radiometric
// block right behind the directory, entry 2 the user data when given), the
// blocks and the trailer. The radiometric block holds the frames one after
// the other from N + 416, 40192 bytes each, and its entry's length is their
// sum: a file of n >= 2 frames is thus a sequence (radiometric_file.hpp),
// read back with frameCount() n and frame(i) frame i; the C exports measure
// frame 0. Errors: InvalidArgument (no frame, a frame without FRAME_PIXELS
// AD values; a file beyond the format's 2 GB: at most 53430 frames behind
// an empty picture), NotStorable; a message about a frame begins with
// "frame i".
Result<std::vector<uint8_t>> encodeRadiometricFile(const NewRadiometricFile& file);

// Encodes the file and writes it to path through writeFileAtomically.
Error writeRadiometricFile(const std::string& path, const NewRadiometricFile& file);

}  // namespace irtemp

#endif  // IRTEMP_WRITER_HPP
