#include <irtemp/writer.hpp>

#include <irtemp/format.hpp>
#include <irtemp/output_file.hpp>

#include <algorithm>
#include <cstring>

#include "api/stored_parameters.h"
#include "radiometric_file/byte_order.h"
#include "radiometric_file/file_layout.h"
#include "radiometric_file/param_block.h"

namespace irtemp {

namespace {

Error invalid(std::string detail) { return invalidArgumentError(std::move(detail)); }

// The lowest and highest shift a parameter block can store: the word holds
// shift + 10000, and the word 0 means none.
constexpr int32_t LOWEST_SHIFT = 1 - 10000;
constexpr int32_t HIGHEST_SHIFT = 65535 - 10000;

// The frame's error, its message led by the frame's name, so that a value
// refused in a sequence says where it is.
Error inFrame(const std::string& which, const Error& e) { return e.within(which + ": "); }

Error encodeFrame(const NewFrame& frame, size_t index, uint8_t* out) {
  const std::string which = "frame " + std::to_string(index);
  if (frame.ad.size() != FRAME_PIXELS) {
    return invalid(which + " has " + std::to_string(frame.ad.size()) + " AD values, not " +
                   std::to_string(FRAME_PIXELS) + " (" + std::to_string(FRAME_WIDTH) + " x " +
                   std::to_string(FRAME_HEIGHT) + ")");
  }
  if (frame.curve.pointCount > CURVE_MAX_POINTS) {
    return invalid(which + ": a curve holds at most " + std::to_string(CURVE_MAX_POINTS) + " points");
  }
  std::memset(out, 0, RADIOMETRIC_FRAME_SIZE);
  if (Error e = storeParameters(frame.parameters, out)) return inFrame(which, e);
  if (Error e = storeShutterTemperature(frame.shutterTemperature, out)) return inFrame(which, e);
  if (frame.shutterShift) {
    const int32_t shift = *frame.shutterShift;
    if (shift < LOWEST_SHIFT || shift > HIGHEST_SHIFT) {
      return inFrame(which, makeError(ErrorKind::NotStorable,
                                      "shutter shift " + std::to_string(shift) +
                                          " cannot be stored in the parameter block, which holds " +
                                          std::to_string(LOWEST_SHIFT) + " to " + std::to_string(HIGHEST_SHIFT)));
    }
    writeLE16(out + ParamBlock::SHUTTER_SHIFT, static_cast<uint16_t>(shift + 10000));
  }
  writeLE16(out + ParamBlock::CURVE_POINT_COUNT, frame.curve.pointCount);
  writeLE16(out + ParamBlock::CURVE_RESERVED_B, frame.curve.reservedB);
  for (int k = 0; k < CURVE_MAX_POINTS; ++k) {
    writeLE16(out + ParamBlock::CURVE_POINT_AD + 2 * k, frame.curve.pointAD[k]);
    writeLE16(out + ParamBlock::CURVE_POINT_TEMP + 2 * k, static_cast<uint16_t>(frame.curve.pointTemp[k]));
  }
  uint8_t* ad = out + PARAM_BLOCK_SIZE;
  for (size_t i = 0; i < FRAME_PIXELS; ++i) writeLE16(ad + 2 * i, frame.ad[i]);
  return Error{};
}

}  // namespace

Result<std::vector<uint8_t>> encodeRadiometricFile(const NewRadiometricFile& file) {
  if (file.frames.empty()) return invalid("a radiometric file needs at least one frame");
  const uint64_t frames = RADIOMETRIC_FRAME_SIZE * static_cast<uint64_t>(file.frames.size());
  const uint64_t user = file.userData ? file.userData->size() : 0;
  const uint64_t size = file.jpeg.size() + DIRECTORY_END + frames + user + TRAILER_SIZE;
  if (size > static_cast<uint64_t>(INT32_MAX)) {
    return invalid("the file would be larger than the 2 GB that a radiometric file can hold");
  }

  std::vector<uint8_t> out(static_cast<size_t>(size), 0);
  const int32_t n = static_cast<int32_t>(file.jpeg.size());
  // An empty vector may hold no storage at all, which memcpy must not see.
  std::copy(file.jpeg.begin(), file.jpeg.end(), out.begin());
  writeLE16(out.data() + n + FILE_TYPE_OFFSET, file.fileType);

  BlockEntry radiometric;
  radiometric.type = BLOCK_RADIOMETRIC;
  radiometric.pointer = n + static_cast<int32_t>(DIRECTORY_END);
  radiometric.length = static_cast<int32_t>(frames);
  encodeBlockEntry(radiometric, out.data() + blockEntryOffset(n, 1));
  for (size_t i = 0; i < file.frames.size(); ++i) {
    if (Error e = encodeFrame(file.frames[i], i, out.data() + radiometric.pointer + i * RADIOMETRIC_FRAME_SIZE)) {
      return e;
    }
  }
  if (file.userData) {
    BlockEntry entry;
    entry.type = BLOCK_USERDATA;
    entry.pointer = radiometric.pointer + radiometric.length;
    entry.length = static_cast<int32_t>(user);
    encodeBlockEntry(entry, out.data() + blockEntryOffset(n, 2));
    std::copy(file.userData->begin(), file.userData->end(), out.begin() + entry.pointer);
  }
  writeLE32(out.data() + out.size() - TRAILER_SIZE, static_cast<uint32_t>(n));
  return out;
}

Error writeRadiometricFile(const std::string& path, const NewRadiometricFile& file) {
  Result<std::vector<uint8_t>> bytes = encodeRadiometricFile(file);
  if (!bytes) return bytes.error();
  return writeFileAtomically(path, bytes->data(), bytes->size());
}

}  // namespace irtemp
