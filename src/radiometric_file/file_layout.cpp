#include "radiometric_file/file_layout.h"

#include "radiometric_file/byte_order.h"

namespace irtemp {

uint16_t FileHeader::fileType() const { return readLE16(bytes + FILE_TYPE_OFFSET); }

BlockEntry BlockEntry::decode(const uint8_t bytes[BLOCK_ENTRY_SIZE]) {
  BlockEntry entry;
  entry.type = static_cast<int32_t>(readLE32(bytes));
  entry.pointer = static_cast<int32_t>(readLE32(bytes + 4));
  entry.length = static_cast<int32_t>(readLE32(bytes + 8));
  entry.reserved = readLE32(bytes + 12);
  return entry;
}

void BlockEntry::encode(uint8_t bytes[BLOCK_ENTRY_SIZE]) const {
  writeLE32(bytes, static_cast<uint32_t>(type));
  writeLE32(bytes + 4, static_cast<uint32_t>(pointer));
  writeLE32(bytes + 8, static_cast<uint32_t>(length));
  writeLE32(bytes + 12, reserved);
}

}  // namespace irtemp
