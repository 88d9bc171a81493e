#include "irtemp_cli/output.h"

#include <irtemp/irtemp.hpp>

#include "irtemp_cli/command_line.h"

namespace irtemp::cli {

void writeOutput(const std::string& path, const std::vector<uint8_t>& bytes) {
  if (const Error e = writeFileAtomically(path, bytes.data(), bytes.size())) failFile(e.message);
}

}  // namespace irtemp::cli
