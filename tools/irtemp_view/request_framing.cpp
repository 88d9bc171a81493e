/*
 * Works out, from the bytes received so far, whether they begin with one whole request and where
 * it ends. Nothing is kept between calls: frameRequest scans from the start each time, so after
 * NeedMore it is called again with the longer buffer. It cuts the head into lines at CRLF, gives
 * the first to readRequestLine and the later ones to readHeader, and stops at the empty line. The
 * body's length then comes from Content-Length alone, and the first broken limit or malformed line
 * ends the scan with a refusal.
 */
#include "irtemp_view/request_framing.h"

#include <cctype>

namespace irtemp::view {

namespace {

// Starts from a fresh Framing, so a refusal does not carry over a target or length found earlier.
Framing refused(int status, const std::string& message) {
  Framing f;
  f.state = Framing::State::Refused;
  f.status = status;
  f.message = message;
  return f;
}

// name must be given in lower case, as only the line's letters are folded. The final test makes
// the whole name match, so "content-length-x" is not taken for "content-length".
bool sameNameIgnoringCase(const std::string& line, size_t colon, const char* name) {
  size_t i = 0;
  for (; name[i] != '\0'; ++i) {
    if (i >= colon || std::tolower(static_cast<unsigned char>(line[i])) != name[i]) return false;
  }
  return i == colon;
}

std::string trimmed(const std::string& text) {
  size_t from = 0;
  size_t to = text.size();
  while (from < to && (text[from] == ' ' || text[from] == '\t')) ++from;
  while (to > from && (text[to - 1] == ' ' || text[to - 1] == '\t')) --to;
  return text.substr(from, to - from);
}

// The request line: METHOD SP TARGET SP HTTP/1.x.
bool readRequestLine(const std::string& line, Framing& f) {
  const size_t a = line.find(' ');
  const size_t b = a == std::string::npos ? a : line.find(' ', a + 1);
  // Exactly two spaces are allowed, and neither method nor target may be empty. For "GET /a
  // HTTP/1.1", a is 3 and b is 6, so the target is the 2 characters from 4 on.
  if (a == 0 || b == std::string::npos || b == a + 1 || line.find(' ', b + 1) != std::string::npos) return false;
  const std::string version = line.substr(b + 1);
  if (version != "HTTP/1.1" && version != "HTTP/1.0") return false;
  f.targetKnown = true;
  f.target = line.substr(a + 1, b - a - 1);
  return true;
}

// The body's length from one header line; false for a line that is
// refused (f says why).
bool readHeader(const std::string& line, Framing& f, long long& contentLength, const FramingLimits& limits) {
  const size_t colon = line.find(':');
  if (colon == std::string::npos || colon == 0) {
    f = refused(400, "a header line of the request is malformed");
    return false;
  }
  // A chunked body would end where its chunks say, which this framing does not read, so the header
  // is refused whatever its value.
  if (sameNameIgnoringCase(line, colon, "transfer-encoding")) {
    f = refused(411, "the viewer takes a body by its Content-Length only");
    return false;
  }
  if (!sameNameIgnoringCase(line, colon, "content-length")) return true;
  const std::string value = trimmed(line.substr(colon + 1));
  long long n = 0;
  // At most 12 digits reach the loop below, so n stays under 10^12 and cannot overflow a long
  // long.
  if (value.empty() || value.size() > 12) {
    f = value.empty() ? refused(400, "the request's Content-Length is not a number")
                      : refused(413, "the request's body is larger than " + std::to_string(limits.body) + " bytes");
    return false;
  }
  for (const char c : value) {
    if (c < '0' || c > '9') {
      f = refused(400, "the request's Content-Length is not a number");
      return false;
    }
    n = n * 10 + (c - '0');
  }
  // -1 stands for no length seen yet. A repeated header with the same number is accepted; a
  // different one would leave the end of the body ambiguous.
  if (contentLength >= 0 && contentLength != n) {
    f = refused(400, "the request gives two lengths of its body");
    return false;
  }
  contentLength = n;
  return true;
}

}  // namespace

Framing frameRequest(const std::string& bytes, const FramingLimits& limits) {
  Framing f;
  size_t at = 0;
  size_t lines = 0;
  long long contentLength = -1;
  for (;;) {
    const size_t end = bytes.find("\r\n", at);
    const size_t longest = lines == 0 ? limits.requestLine : limits.headerLine;
    // An unfinished line is measured too, so a sender that never ends its line is refused at the
    // limit instead of filling the buffer: 8193 bytes without CRLF give 414 under the default
    // limits.
    if (end == std::string::npos ? bytes.size() - at > longest : end - at > longest) {
      return lines == 0 ? refused(414, "the request's address is too long")
                        : refused(431, "a header line of the request is too long");
    }
    if (end == std::string::npos) {
      if (bytes.size() > limits.head) return refused(431, "the request's headers are too large");
      return f;  // NeedMore, with the target when the request line is whole
    }
    const std::string line = bytes.substr(at, end - at);
    at = end + 2;
    if (at > limits.head) return refused(431, "the request's headers are too large");
    if (lines == 0) {
      if (!readRequestLine(line, f)) return refused(400, "the request line is malformed");
    } else if (line.empty()) {
      // The empty line is recognised before the count is tested, so a request with exactly the
      // permitted number of headers passes.
      break;
    } else if (lines > limits.headerLines) {
      // lines counts the request line as well, so it equals the number of the header at hand: with
      // a limit of 64, the 65th is refused.
      return refused(431, "the request has more than " + std::to_string(limits.headerLines) + " header lines");
    } else if (!readHeader(line, f, contentLength, limits)) {
      return f;
    }
    ++lines;
  }
  // Decided from the header alone, before the body has to arrive. Without a Content-Length the
  // value is -1 and passes as no body.
  if (contentLength > static_cast<long long>(limits.body)) {
    return refused(413, "the request's body is larger than " + std::to_string(limits.body) + " bytes");
  }
  f.headLength = at;
  // A head of 100 bytes with Content-Length 20 makes 120. With 130 bytes received, length is 120
  // and the other 10 are not part of this request; with 110, the state stays NeedMore but
  // headLength is set.
  const size_t whole = at + static_cast<size_t>(contentLength < 0 ? 0 : contentLength);
  if (bytes.size() >= whole) {
    f.state = Framing::State::Whole;
    f.length = whole;
  }
  return f;
}

}  // namespace irtemp::view
