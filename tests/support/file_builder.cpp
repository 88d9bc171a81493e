/*
 * Builds radiometric files byte by byte for tests, including ones whose directory or trailer does
 * not match the content. The setters and addBlock collect a picture, a header, directory slots and
 * one body; build() joins them in that order and adds the trailer. Block pointers are worked out
 * in entry(), so the picture may still be set after the blocks. Entry numbers count from 1, and no
 * slot is changed for a number out of range.
 */
#include "support/file_builder.h"

#include <utility>

#include "radiometric_file/byte_order.h"
#include "support/scratch_dir.h"

namespace irtemp::test {

namespace {

constexpr size_t AD_VALUES = FRAME_PIXELS;

bool validEntryIndex(int i) { return i >= 1 && i <= BLOCK_DIRECTORY_ENTRIES; }

}  // namespace

ParamBlockValues measurementFields(uint8_t emissivity, uint16_t distance, uint16_t envTemp, uint8_t humidity,
                                   uint16_t reflectTemp, uint16_t tempOffset, uint16_t shutterTemp,
                                   uint16_t shutterShift) {
  ParamBlockValues v;
  v.emissivity = emissivity;
  v.distance = distance;
  v.envTemp = envTemp;
  v.humidity = humidity;
  v.reflectTemp = reflectTemp;
  v.tempOffset = tempOffset;
  v.shutterTemp = shutterTemp;
  v.shutterShift = shutterShift;
  return v;
}

ParamBlockValues zeroMeasurementFields() { return measurementFields(0, 0, 0, 0, 0, 0, 0); }

std::vector<uint8_t> encodeRadiometricFrame(const ParamBlockValues& values, const std::vector<uint16_t>& adFrame) {
  std::vector<uint8_t> frame = encodeParamBlock(values);
  // Zeros fill the pixels that a short adFrame does not give; values beyond AD_VALUES are left
  // out.
  frame.resize(RADIOMETRIC_FRAME_SIZE, 0);
  uint8_t* ad = frame.data() + ParamBlock::SIZE;
  for (size_t i = 0; i < AD_VALUES && i < adFrame.size(); ++i) writeLE16(ad + 2 * i, adFrame[i]);
  return frame;
}

std::vector<uint8_t> minimalJpeg() { return {0xFF, 0xD8, 0xFF, 0xD9}; }

RadiometricFileBuilder::RadiometricFileBuilder() : m_jpeg(minimalJpeg()) {}

RadiometricFileBuilder& RadiometricFileBuilder::setJpeg(std::vector<uint8_t> jpeg) {
  m_jpeg = std::move(jpeg);
  return *this;
}

RadiometricFileBuilder& RadiometricFileBuilder::setFileType(uint16_t fileType) {
  writeLE16(m_header + FILE_TYPE_OFFSET, fileType);
  return *this;
}

RadiometricFileBuilder& RadiometricFileBuilder::setHeaderByte(size_t offset, uint8_t value) {
  if (offset < FILE_HEADER_SIZE) m_header[offset] = value;
  return *this;
}

RadiometricFileBuilder& RadiometricFileBuilder::setEntry(int i, const BlockEntry& entry) {
  // With inBody false, entry() hands out the pointer as given, so a test can point an entry
  // anywhere.
  if (validEntryIndex(i)) m_slots[i - 1] = Slot{entry, false, 0};
  return *this;
}

RadiometricFileBuilder& RadiometricFileBuilder::addBlock(int i, int32_t type, const std::vector<uint8_t>& bytes) {
  if (validEntryIndex(i)) {
    Slot& slot = m_slots[i - 1];
    slot.entry = BlockEntry{};
    slot.entry.type = type;
    slot.entry.length = static_cast<int32_t>(bytes.size());
    slot.inBody = true;
    // The position within the body, taken before the bytes are appended: the second of two blocks
    // added in a row gets the size of the first.
    slot.bodyPosition = m_body.size();
  }
  // The bytes are appended even when i is out of range; they then lie in the file without an
  // entry.
  return appendBytes(bytes);
}

RadiometricFileBuilder& RadiometricFileBuilder::appendBytes(const std::vector<uint8_t>& bytes) {
  m_body.insert(m_body.end(), bytes.begin(), bytes.end());
  return *this;
}

RadiometricFileBuilder& RadiometricFileBuilder::setTrailer(int32_t value) {
  m_trailerOverridden = true;
  m_trailer = value;
  return *this;
}

int32_t RadiometricFileBuilder::bodyOffset() const {
  return static_cast<int32_t>(m_jpeg.size() + FILE_HEADER_SIZE + BLOCK_DIRECTORY_SIZE);
}

BlockEntry RadiometricFileBuilder::entry(int i) const {
  if (!validEntryIndex(i)) return BlockEntry{};
  const Slot& slot = m_slots[i - 1];
  BlockEntry entry = slot.entry;
  // With the 4-byte minimal picture the first block lies at 4 + FILE_HEADER_SIZE +
  // BLOCK_DIRECTORY_SIZE; a longer picture moves it by the difference.
  if (slot.inBody) entry.pointer = bodyOffset() + static_cast<int32_t>(slot.bodyPosition);
  return entry;
}

std::vector<uint8_t> RadiometricFileBuilder::build() const {
  std::vector<uint8_t> file(m_jpeg);
  file.insert(file.end(), m_header, m_header + FILE_HEADER_SIZE);
  // Unused slots are written too, because bodyOffset() counts on a directory of full size.
  for (int i = 1; i <= BLOCK_DIRECTORY_ENTRIES; ++i) {
    uint8_t bytes[BLOCK_ENTRY_SIZE];
    encodeBlockEntry(entry(i), bytes);
    file.insert(file.end(), bytes, bytes + BLOCK_ENTRY_SIZE);
  }
  file.insert(file.end(), m_body.begin(), m_body.end());
  uint8_t trailer[TRAILER_SIZE];
  // A separate flag, not a special value, marks the override, so a test can set any trailer, 0 and
  // negative ones included.
  writeLE32(trailer, static_cast<uint32_t>(m_trailerOverridden ? m_trailer : static_cast<int32_t>(m_jpeg.size())));
  file.insert(file.end(), trailer, trailer + TRAILER_SIZE);
  return file;
}

bool RadiometricFileBuilder::writeTo(const std::string& path) const { return writeFileBytes(path, build()); }

RadiometricFileBuilder standardRadiometricFile(const ParamBlockValues& values, const std::vector<uint16_t>& adFrame,
                                               std::vector<uint8_t> jpeg) {
  RadiometricFileBuilder builder;
  builder.setJpeg(std::move(jpeg));
  builder.addBlock(1, BLOCK_RADIOMETRIC, encodeRadiometricFrame(values, adFrame));
  return builder;
}

}  // namespace irtemp::test
