#include "irtemp_cli/text_table.h"

namespace irtemp::cli {

namespace {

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

const char* const DEGREES = "\u00b0C";

void printField(std::ostream& out, const std::string& label, const std::string& value, int indent) {
  std::string line(static_cast<size_t>(indent), ' ');
  line += label;
  const size_t used = columns(line);
  line.append(used < LABEL_WIDTH ? LABEL_WIDTH - used : 1, ' ');
  out << line << value << '\n';
}

}  // namespace irtemp::cli
