#pragma once

// Where a request ends, read from the bytes a connection has sent so far,
// and what it may hold before it is refused: the request line, the number
// and size of its header lines, a body by Content-Length alone. The server
// passes on only a request that this framing found whole and within its
// limits, so the HTTP library beneath never reads more than that.

#include <cstddef>
#include <string>

namespace irtemp::view {

struct FramingLimits {
  size_t requestLine = 8192;  // 414 beyond
  size_t headerLine = 8192;   // 431 beyond
  size_t headerLines = 64;    // 431 beyond
  size_t head = 32 * 1024;    // the request line and all header lines; 431 beyond
  size_t body = 256 * 1024;   // 413 beyond
};

struct Framing {
  enum class State {
    NeedMore,  // not whole yet, and nothing refused so far
    Whole,     // length bytes from the start are one request
    Refused,   // status and message say why
  };
  State state = State::NeedMore;
  size_t length = 0;
  // The target of the request line (its path and query), once the line is
  // whole: checked for the token before the rest is waited for.
  bool targetKnown = false;
  std::string target;
  // The length of the head (request line and headers), once it is whole.
  size_t headLength = 0;
  int status = 0;
  std::string message;
};

// The framing of the request at the start of bytes.
Framing frameRequest(const std::string& bytes, const FramingLimits& limits);

}  // namespace irtemp::view
