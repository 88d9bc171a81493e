#pragma once

// Paths of the C interface are UTF-8 on every platform. The C++ API names
// files with the narrow strings of the system's file calls: bytes as given
// on POSIX systems, the ANSI code page on Windows. A UTF-8 path is turned
// into such a name here (on Windows through short 8.3 names where the code
// page lacks a character), and back in the API's messages.

#include <string>

namespace irtemp::c_interface {

class NativePath {
 public:
  // False when the UTF-8 path cannot be named to the system's file calls
  // (on Windows: not UTF-8, or a character outside the ANSI code page in a
  // part that has no short name); failure() then says why.
  bool convert(const char* utf8);
  const std::string& path() const { return m_native; }
  // "<path>: <why>", the path as given.
  const std::string& failure() const { return m_failure; }
  // An API message that names the native path, naming the UTF-8 one instead.
  std::string shown(std::string message) const;

 private:
  std::string m_utf8;
  std::string m_native;
  std::string m_failure;
};

}  // namespace irtemp::c_interface
