#include "c_interface/utf8_path.h"

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace irtemp::c_interface {

#if defined(_WIN32)

namespace {

bool toWide(const std::string& utf8, std::wstring& wide) {
  const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.c_str(), -1, nullptr, 0);
  if (n <= 0) return false;
  wide.assign(static_cast<size_t>(n), L'\0');
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.c_str(), -1, &wide[0], n) != n) return false;
  wide.resize(static_cast<size_t>(n - 1));
  return true;
}

// The ANSI name of a wide one; false when a character has none (no
// best-fit substitutes: "é" never becomes "e", another file's name).
bool toAnsi(const std::wstring& wide, std::string& ansi) {
  BOOL usedDefault = FALSE;
  const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), -1, nullptr, 0, nullptr, &usedDefault);
  if (n <= 0 || usedDefault) return false;
  ansi.assign(static_cast<size_t>(n), '\0');
  if (WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), -1, &ansi[0], n, nullptr, &usedDefault) != n ||
      usedDefault) {
    return false;
  }
  ansi.resize(static_cast<size_t>(n - 1));
  return true;
}

// The short (8.3) form of an existing path, in the ANSI code page; false
// when the path does not exist or its short form lacks a character too.
bool toShortAnsi(const std::wstring& wide, std::string& ansi) {
  const DWORD n = GetShortPathNameW(wide.c_str(), nullptr, 0);
  if (n == 0) return false;
  std::wstring shortPath(n, L'\0');
  const DWORD got = GetShortPathNameW(wide.c_str(), &shortPath[0], n);
  if (got == 0 || got >= n) return false;
  shortPath.resize(got);
  return toAnsi(shortPath, ansi);
}

// A name that the code page lacks is reached through short names: those of
// the file itself when it exists, or else those of its directory followed
// by the file's own name (a file about to be written), when that name fits
// the code page.
bool toReachableAnsi(const std::wstring& wide, std::string& ansi) {
  if (toAnsi(wide, ansi) || toShortAnsi(wide, ansi)) return true;
  const size_t cut = wide.find_last_of(L"\\/");
  if (cut == std::wstring::npos || cut == 0) return false;
  std::string directory, name;
  if (!toShortAnsi(wide.substr(0, cut), directory) || !toAnsi(wide.substr(cut), name)) return false;
  ansi = directory + name;
  return true;
}

}  // namespace

bool NativePath::convert(const char* utf8) {
  m_utf8 = utf8;
  // A process whose ANSI code page is UTF-8 takes the path as it is.
  if (GetACP() == CP_UTF8) {
    m_native = m_utf8;
    return true;
  }
  std::wstring wide;
  if (!toWide(m_utf8, wide)) {
    m_failure = m_utf8 + ": the path is not valid UTF-8";
    return false;
  }
  if (!toReachableAnsi(wide, m_native)) {
    m_failure = m_utf8 +
                ": the path holds a character that this system's code page for file names lacks, and no short name "
                "avoids it";
    return false;
  }
  return true;
}

#else

bool NativePath::convert(const char* utf8) {
  m_utf8 = utf8;
  m_native = m_utf8;
  return true;
}

#endif

std::string NativePath::shown(std::string message) const {
  if (m_native == m_utf8 || m_native.empty()) return message;
  const size_t at = message.find(m_native);
  if (at != std::string::npos) message.replace(at, m_native.size(), m_utf8);
  return message;
}

}  // namespace irtemp::c_interface
