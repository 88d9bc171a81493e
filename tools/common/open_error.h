#pragma once

// The one line that says why a file cannot be opened, as the tool prints it
// and the viewer shows it.

#include <string>

#include <irtemp/irtemp.hpp>

namespace irtemp::common {

// The line (without "irtemp: ") for a failed open or read of path, error
// being the library's: it cannot be read (and why), it is not a
// radiometric file, or it is damaged (and where), each followed by the
// error's detail.
std::string openErrorText(const std::string& path, const Error& error);

}  // namespace irtemp::common
