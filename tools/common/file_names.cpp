/*
 * Judges and trims file names by their last dot, working on the text alone.
 */
#include "common/file_names.h"

#include <algorithm>
#include <cctype>

namespace irtemp::common {

bool isPictureName(const std::string& name) {
  const size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || dot == 0) return false;
  std::string ext = name.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == "jpg" || ext == "jpeg";
}

std::string withoutExtension(const std::string& name) {
  const size_t slash = name.find_last_of('/');
  const size_t dot = name.find_last_of('.');
  // Without a slash, slash is npos and slash + 1 wraps to 0, so the last test also keeps ".jpg"
  // whole.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1) return name;
  return name.substr(0, dot);
}

}  // namespace irtemp::common
