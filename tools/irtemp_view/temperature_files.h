#pragma once

// The temperatures of a frame as files for download are the tool's CSV
// and TIFF (common/temperature_files.h, without placeholders: a pixel without an
// object temperature carries no number, an empty CSV cell and NaN in the
// TIFF); what the viewer adds is the header that names the download.

#include <string>

namespace irtemp::view {

// A Content-Disposition value that offers the download under name: an ASCII
// fallback with every other byte replaced, and the name itself in UTF-8.
std::string attachmentHeader(const std::string& name);

}  // namespace irtemp::view
