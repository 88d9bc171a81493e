/*
 * Reads the trailer at the end of a file, follows it to the file header and decodes the block
 * directory behind that; it also loads whole files or prefixes of them. The size is taken first,
 * because the trailer's offset and the bounds checks depend on it. Failed opens and reads end in
 * failFile, while a trailer that points outside the file is reported through directoryInside.
 */
#include "irtemp_cli/file_directory.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>

#include "irtemp_cli/cli_error.h"
#include "radiometric_file/byte_order.h"

namespace irtemp::cli {

namespace {

std::ifstream openForReading(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) failFile("cannot open " + path + ": " + std::strerror(errno));
  return in;
}

bool readAt(std::ifstream& in, int64_t offset, uint8_t* bytes, size_t count) {
  // An earlier short read leaves the stream in a failed state, in which seekg would do nothing.
  in.clear();
  in.seekg(offset);
  in.read(reinterpret_cast<char*>(bytes), static_cast<std::streamsize>(count));
  return static_cast<size_t>(in.gcount()) == count;
}

int64_t sizeOf(std::ifstream& in, const std::string& path) {
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0) failFile("cannot read " + path);
  return size;
}

}  // namespace

FileDirectory readFileDirectory(const std::string& path) {
  std::ifstream in = openForReading(path);
  FileDirectory d;
  d.fileSize = sizeOf(in, path);
  if (d.fileSize < static_cast<int64_t>(TRAILER_SIZE)) failFile(path + " is too short to hold a trailer");

  uint8_t trailer[TRAILER_SIZE];
  if (!readAt(in, d.fileSize - static_cast<int64_t>(TRAILER_SIZE), trailer, sizeof trailer)) {
    failFile("cannot read the trailer of " + path);
  }
  // A stored length of 2^31 or more turns negative here and is turned down by the jpegLength >= 0
  // test below.
  d.jpegLength = static_cast<int32_t>(readLE32(trailer));

  // Added in 64 bits, since a jpegLength near the int32_t maximum would overflow in 32.
  const int64_t directoryEnd =
      static_cast<int64_t>(d.jpegLength) + static_cast<int64_t>(FILE_HEADER_SIZE + BLOCK_DIRECTORY_SIZE);
  d.directoryInside = d.jpegLength >= 0 && directoryEnd <= d.fileSize - static_cast<int64_t>(TRAILER_SIZE);
  if (!d.directoryInside) return d;

  FileHeader header;
  if (!readAt(in, d.jpegLength, header.bytes, FILE_HEADER_SIZE)) failFile("cannot read the header of " + path);
  d.fileType = header.fileType();
  // blockEntryOffset is given slot numbers from 1, while the array counts from 0: slot 1 lands in
  // entries[0].
  for (int i = 1; i <= BLOCK_DIRECTORY_ENTRIES; ++i) {
    uint8_t bytes[BLOCK_ENTRY_SIZE];
    if (!readAt(in, blockEntryOffset(d.jpegLength, i), bytes, sizeof bytes)) {
      failFile("cannot read the block directory of " + path);
    }
    d.entries[i - 1] = decodeBlockEntry(bytes);
  }
  return d;
}

const char* blockTypeName(int32_t type) {
  switch (type) {
    case BLOCK_RADIOMETRIC:
      return "radiometric";
    case BLOCK_EXTRA:
      return "extra";
    case BLOCK_USERDATA:
      return "user data";
    default:
      return "";
  }
}

std::vector<uint8_t> readFilePrefix(const std::string& path, int64_t count) {
  std::ifstream in = openForReading(path);
  // Checked before the vector is allocated, so a negative or oversized count never becomes an
  // allocation size.
  if (count < 0 || count > sizeOf(in, path)) failFile(path + " is shorter than " + std::to_string(count) + " bytes");
  std::vector<uint8_t> bytes(static_cast<size_t>(count));
  if (!readAt(in, 0, bytes.data(), bytes.size())) failFile("cannot read " + path);
  return bytes;
}

std::vector<uint8_t> readFileBytes(const std::string& path) {
  std::ifstream in = openForReading(path);
  return readFilePrefix(path, sizeOf(in, path));
}

}  // namespace irtemp::cli
