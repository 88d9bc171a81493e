#pragma once

// The output of the tool's files.

#include <cstdint>
#include <string>
#include <vector>

namespace irtemp::cli {

// bytes to path through writeFileAtomically; throws CliError (file error)
// with the library's message.
void writeOutput(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace irtemp::cli
