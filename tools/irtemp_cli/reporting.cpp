#include "irtemp_cli/reporting.h"

#include <charconv>
#include <cstdio>

namespace irtemp::cli {

namespace {

template <typename T>
std::string shortest(T value) {
  char text[512];
  const T magnitude = value < 0 ? -value : value;
  const bool plain = magnitude == 0 || (magnitude >= T(1e-4) && magnitude < T(1e15));
  const std::to_chars_result r = std::to_chars(text, text + sizeof text, value,
                                               plain ? std::chars_format::fixed : std::chars_format::general);
  return std::string(text, r.ptr);
}

constexpr size_t LABEL_WIDTH = 18;

// Characters on the screen: UTF-8 continuation bytes take no column.
size_t columns(const std::string& text) {
  size_t n = 0;
  for (unsigned char c : text) {
    if ((c & 0xC0) != 0x80) ++n;
  }
  return n;
}

}  // namespace

std::string formatFloat(float value) { return shortest(value); }

std::string formatDouble(double value) { return shortest(value); }

std::string formatFloatExactly(float value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  return text;
}

const char* const DEGREES = "\u00b0C";

void printField(std::ostream& out, const std::string& label, const std::string& value, int indent) {
  std::string line(static_cast<size_t>(indent), ' ');
  line += label;
  const size_t used = columns(line);
  line.append(used < LABEL_WIDTH ? LABEL_WIDTH - used : 1, ' ');
  out << line << value << '\n';
}

nlohmann::json parametersJson(const Parameters& p) {
  return {{"emissivity", p.emissivity}, {"envTemp", p.ambient},     {"humidity", p.humidity},
          {"reflectTemp", p.reflected}, {"distance", p.distance},   {"tempOffset", p.offset},
          {"reserved1", p.reserved1},   {"reserved2", p.reserved2}};
}

nlohmann::json inForceJson(const RadiometricFile& file) {
  const Parameters p = file.parameters();
  return {{"emissivity", p.emissivity},
          {"distance", p.distance},
          {"tempOffset", p.offset},
          {"transmittance", file.transmittance()}};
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

}  // namespace irtemp::cli
