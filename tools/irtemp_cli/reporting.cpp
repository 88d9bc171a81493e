/*
 * Lays out the tool's plain-text lines and names the block types. Field lines and tables measure
 * their text with the same count of characters, not bytes, so a degree sign in a label or cell
 * does not push what follows it out of its column.
 */
#include "irtemp_cli/reporting.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace irtemp::cli {

namespace {

constexpr size_t LABEL_WIDTH = 18;

// Characters on the screen: UTF-8 continuation bytes take no column.
size_t columns(const std::string& text) {
  size_t n = 0;
  for (unsigned char c : text) {
    // The degree sign is the two bytes C2 B0 in UTF-8: C2 counts, B0 masks to 0x80 and does not,
    // so "°C" is 2 columns from 3 bytes.
    if ((c & 0xC0) != 0x80) ++n;
  }
  return n;
}

}  // namespace



const char* const DEGREES = "\u00b0C";


std::string fieldText(const std::string& label, const std::string& value, int indent) {
  std::string line(static_cast<size_t>(indent), ' ');
  line += label;
  const size_t used = columns(line);
  // A 5-character label indented by 2 gets 11 spaces; from 18 columns on, one space still parts
  // label and value, and the unsigned difference is not taken, as it would wrap.
  line.append(used < LABEL_WIDTH ? LABEL_WIDTH - used : 1, ' ');
  return line + value + '\n';
}

void printField(std::ostream& out, const std::string& label, const std::string& value, int indent) {
  out << fieldText(label, value, indent);
}

std::string textTable(const std::vector<std::string>& header, const std::vector<std::vector<std::string>>& rows) {
  std::vector<size_t> widths(header.size(), 0);
  const auto measure = [&](const std::vector<std::string>& cells) {
    for (size_t i = 0; i < cells.size() && i < widths.size(); ++i) widths[i] = std::max(widths[i], columns(cells[i]));
  };
  measure(header);
  for (const std::vector<std::string>& row : rows) measure(row);
  std::string text;
  const auto line = [&](const std::vector<std::string>& cells) {
    std::string l;
    for (size_t i = 0; i < cells.size() && i < widths.size(); ++i) {
      if (i > 0) l += "  ";
      l += cells[i];
      // measure() has seen this row already, so the width is never less than the cell and the
      // difference cannot wrap. The last cell of a row stays unpadded, which avoids trailing
      // spaces.
      if (i + 1 < cells.size()) l.append(widths[i] - columns(cells[i]), ' ');
    }
    text += l + "\n";
  };
  line(header);
  for (const std::vector<std::string>& row : rows) line(row);
  return text;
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
