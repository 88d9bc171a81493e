#pragma once

// Base64 (RFC 4648, with padding) of bytes that a JSON answer or an HTML
// page carries: masks, pictures, reports.

#include <cstdint>
#include <string>
#include <vector>

namespace irtemp::common {

std::string base64(const std::vector<uint8_t>& bytes);

}  // namespace irtemp::common
