#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "radiometric_file/file_layout.h"

namespace irtemp::cli {

// What a radiometric file says about itself, read straight from its bytes:
// the trailer (the length of the JPEG picture, which is also where the file
// header starts), the file header's type and the 16 entries of the block
// directory.
struct FileDirectory {
  int64_t fileSize = 0;
  int32_t jpegLength = 0;
  // False when the trailer points where no header and directory fit inside
  // the file; the fields below are then not read.
  bool directoryInside = false;
  uint16_t fileType = 0;
  BlockEntry entries[BLOCK_DIRECTORY_ENTRIES];
};

// Throws CliError (file error) when the file cannot be read or is shorter
// than its trailer.
FileDirectory readFileDirectory(const std::string& path);

// "radiometric", "extra", "user data", or "" for a type the library ignores.
const char* blockTypeName(int32_t type);

// An entry whose length is 0 is empty.
inline bool isEmptyEntry(const BlockEntry& entry) { return entry.length == 0; }

// The whole file, or its first count bytes. Throws CliError (file error).
std::vector<uint8_t> readFileBytes(const std::string& path);
std::vector<uint8_t> readFilePrefix(const std::string& path, int64_t count);

}  // namespace irtemp::cli
