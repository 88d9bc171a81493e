#pragma once

#include <cstdint>
#include <string>

#include <irtemp/error.hpp>

#include "platform/platform_file.h"

// Reading a whole file for the API: the largest file read, and the error
// of a read that did not end in Done, as the API reports it (CannotRead).
namespace irtemp {

// The largest file the format can describe: every offset is a signed 32-bit
// value.
constexpr int64_t LARGEST_RADIOMETRIC_FILE = INT32_MAX;

// Why a file or buffer larger than LARGEST_RADIOMETRIC_FILE is refused,
// whether it comes from a path or from memory.
const char* tooLargeToReadText();

Error wholeFileReadError(const std::string& path, WholeFileRead result, int systemError);

}  // namespace irtemp
