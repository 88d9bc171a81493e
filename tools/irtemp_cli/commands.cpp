/*
 * A command whose m_app is still null counts as not chosen.
 */
#include "irtemp_cli/commands.h"

#include <CLI/CLI.hpp>

namespace irtemp::cli {

bool Command::chosen() const { return m_app != nullptr && m_app->parsed(); }

}  // namespace irtemp::cli
