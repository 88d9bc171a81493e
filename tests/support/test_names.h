#pragma once

// Names of table cases as parameterised tests take them.

#include <cctype>
#include <string>

namespace irtemp::test {

// The text with every character but letters and digits replaced by '_'
// ("own read-only file" becomes "own_read_only_file"), as a test name may
// hold it.
inline std::string testNameOf(std::string text) {
  for (char& ch : text) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return text;
}

}  // namespace irtemp::test
