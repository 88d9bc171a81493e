#include <irtemp/writer.hpp>

#include <irtemp/format.hpp>
#include <irtemp/output_file.hpp>

#include <cstring>
#include <new>

#include "api/stored_parameters.h"
#include "radiometric_file/byte_order.h"
#include "radiometric_file/file_layout.h"
#include "radiometric_file/layout_writer.h"
#include "radiometric_file/param_block.h"

namespace irtemp {

namespace {

Error invalid(std::string detail) { return invalidArgumentError(std::move(detail)); }

// The lowest and highest shift a parameter block can store: the word holds
// shift + 10000, and the word 0 means none.
constexpr int32_t LOWEST_SHIFT = 1 - 10000;
// The ends are -9999, stored as 1, and 55535, stored as 65535.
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

// The frames of the radiometric block, each encoded as it is written (so
// that no second copy of a long sequence is held); the first frame that
// cannot be encoded ends the write and is kept in error.
class FramesContent final : public BlockContent {
 public:
  explicit FramesContent(const std::vector<NewFrame>& frames) : m_frames(frames) {}
  LayoutResult writeTo(LayoutSink& sink, int64_t offset, int64_t /*length*/) const override {
    std::vector<uint8_t> frame(RADIOMETRIC_FRAME_SIZE);
    for (size_t i = 0; i < m_frames.size(); ++i) {
      error = encodeFrame(m_frames[i], i, frame.data());
      if (error) return LayoutResult::WriteFailed;
      if (!sink.writeAt(offset + static_cast<int64_t>(i * RADIOMETRIC_FRAME_SIZE), frame.data(), frame.size())) {
        return LayoutResult::WriteFailed;
      }
    }
    return LayoutResult::Written;
  }
  mutable Error error;

 private:
  const std::vector<NewFrame>& m_frames;
};

}  // namespace

Result<std::vector<uint8_t>> encodeRadiometricFile(const NewRadiometricFile& file) {
  if (file.frames.empty()) return invalid("a radiometric file needs at least one frame");
  const uint64_t frames = RADIOMETRIC_FRAME_SIZE * static_cast<uint64_t>(file.frames.size());
  const uint64_t user = file.userData ? file.userData->size() : 0;
  const uint64_t size = file.jpeg.size() + DIRECTORY_END + frames + user + TRAILER_SIZE;
  if (size > static_cast<uint64_t>(INT32_MAX)) {
    return invalid("the file would be larger than the 2 GB that a radiometric file can hold");
  }

  // Header and directory are zeros but for the file type and the entries of
  // the radiometric block (1) and the user data (2), which the layout
  // writer points at the blocks it appends in that order.
  uint8_t header[FILE_HEADER_SIZE] = {};
  writeLE16(header + FILE_TYPE_OFFSET, file.fileType);
  Layout layout = Layout::emptySlots(BlockDirectory{});
  layout.jpeg = file.jpeg.data();
  layout.jpegLength = static_cast<int32_t>(file.jpeg.size());
  layout.header = header;
  layout.size = static_cast<int64_t>(size);
  const FramesContent radiometric(file.frames);
  LayoutSlot& first = layout.slots[0];
  first.entry.type = BLOCK_RADIOMETRIC;
  first.entry.length = static_cast<int32_t>(frames);
  first.content = &radiometric;
  first.length = static_cast<int64_t>(frames);
  const MemoryContent userData(file.userData ? file.userData->data() : nullptr);
  if (file.userData) {
    LayoutSlot& second = layout.slots[1];
    second.entry.type = BLOCK_USERDATA;
    second.entry.length = static_cast<int32_t>(user);
    second.content = &userData;
    second.length = static_cast<int64_t>(user);
  }

  std::vector<uint8_t> out;
  out.reserve(static_cast<size_t>(size));
  VectorSink sink(out);
  if (writeLayout(layout, sink) != LayoutResult::Written) {
    if (radiometric.error) return radiometric.error;
    throw std::bad_alloc();  // memory alone can fail a write into a vector
  }
  return out;
}

Error writeRadiometricFile(const std::string& path, const NewRadiometricFile& file) {
  Result<std::vector<uint8_t>> bytes = encodeRadiometricFile(file);
  if (!bytes) return bytes.error();
  return writeFileAtomically(path, bytes->data(), bytes->size());
}

}  // namespace irtemp
