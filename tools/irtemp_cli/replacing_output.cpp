/*
 * Names a temporary file beside the target, renames it over the target on commit, and deletes it
 * on destruction if no commit succeeded.
 */
#include "irtemp_cli/replacing_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "irtemp_cli/cli_error.h"

namespace irtemp::cli {

// m_partial is built from m_path, since path has been moved from; this needs m_path declared
// first. The process id keeps two running processes from sharing a partial file.
ReplacingOutput::ReplacingOutput(std::string path)
    : m_path(std::move(path)), m_partial(m_path + ".partial-" + std::to_string(::getpid())) {}

ReplacingOutput::~ReplacingOutput() {
  if (!m_committed) std::remove(m_partial.c_str());
}

void ReplacingOutput::commit() {
  if (std::rename(m_partial.c_str(), m_path.c_str()) != 0) {
    failFile("cannot write " + m_path + ": " + std::strerror(errno));
  }
  m_committed = true;
}

}  // namespace irtemp::cli
