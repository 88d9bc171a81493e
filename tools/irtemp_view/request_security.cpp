/*
 * Decides whether a request may reach the viewer's handlers, and supplies the headers and texts
 * for answers. A random token is drawn once, when RequestSecurity is constructed, and requests
 * must carry it at the start of their path. screen applies its tests in a fixed order, from the
 * sender's address to the size of the query; the first that fails writes the answer and ends the
 * request. refusalAnswer builds a complete HTTP answer as plain text, for a refusal that has no
 * httplib response to fill.
 */
#include "irtemp_view/request_security.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "irtemp_view/http_io.h"
#include "irtemp_view/requests.h"

namespace irtemp::view {

namespace {

// 128 bits from the system's random source, as 32 hexadecimal digits.
std::string randomToken() {
  uint8_t bytes[16];
  size_t got = 0;
  while (got < sizeof bytes) {
    // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop goes
    // on from what it has. Any other error throws, and no RequestSecurity comes to exist without a
    // token.
    const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error(std::string("no random source for the viewer's token: ") + std::strerror(errno));
    }
    got += static_cast<size_t>(n);
  }
  static const char* const HEX = "0123456789abcdef";
  std::string token;
  for (const uint8_t b : bytes) {
    // The high half comes first, so the byte 0xA7 becomes "a7".
    token += HEX[b >> 4];
    token += HEX[b & 15];
  }
  return token;
}

// Compares without stopping at the first difference, so that the time taken
// tells nothing about the token.
bool sameText(const std::string& a, const std::string& b) {
  // Leaving early here gives away only the length, which is the same for every token: 32 digits.
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  // Each differing bit stays set in diff, whatever follows, so a difference in the first byte
  // costs the same time as one in the last.
  for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

// Compares the address as text: the IPv4 range 127.x.x.x, IPv6's ::1, and the form an IPv4 sender
// takes on an IPv6 socket.
bool isLoopback(const std::string& address) {
  return address.rfind("127.", 0) == 0 || address == "::1" || address.rfind("::ffff:127.", 0) == 0;
}
}  // namespace

const char* statusText(int status) {
  switch (status) {
    case 400:
      return "the request is malformed";
    case 403:
      return "forbidden";
    case 404:
      return "there is nothing at this address";
    case 405:
      return "this address does not take that method";
    case 408:
      return "the request did not arrive in time";
    case 411:
      return "the viewer takes a body by its Content-Length only";
    case 413:
      return "the request's body is too large";
    case 414:
      return "the request's address is too long";
    case 415:
      return "the request's body must be JSON";
    case 431:
      return "the request's headers are too large";
    default:
      return status >= 500 ? "the server failed" : "the request was refused";
  }
}

RequestSecurity::RequestSecurity() : m_token(randomToken()) {}

bool RequestSecurity::hasToken(const std::string& target) const {
  const std::string p = prefix();
  if (target.size() < p.size()) return false;
  // The prefix has to end where a path part ends, so the right token followed by a further letter
  // is refused. The '?' matters for a raw target that still has its query.
  const char after = target.size() == p.size() ? '\0' : target[p.size()];
  return sameText(target.substr(0, p.size()), p) && (after == '\0' || after == '/' || after == '?');
}

// Returns Handled once res holds a refusal, which stops httplib from routing the request;
// Unhandled lets it go on to the handlers.
httplib::Server::HandlerResponse RequestSecurity::screen(const httplib::Request& req, httplib::Response& res) const {
  using HR = httplib::Server::HandlerResponse;
  if (!isLoopback(req.remote_addr)) {
    sendError(res, 403, "the viewer answers only on this computer");
    return HR::Handled;
  }
  // A page from elsewhere that reaches the port under another host name
  // (DNS rebinding) names that host.
  const std::string host = req.get_header_value("Host");
  // The port is part of the comparison, so m_port must be the port in use before requests are
  // screened. With 8123, "localhost:8123" passes and "localhost" alone does not; a missing Host
  // reads as empty and is refused too.
  const std::string portText = ":" + std::to_string(m_port);
  if (host != "127.0.0.1" + portText && host != "localhost" + portText) {
    sendError(res, 403, "the viewer answers only to 127.0.0.1" + portText);
    return HR::Handled;
  }
  if (!hasToken(req.path)) {
    sendError(res, 403, "this address lacks the viewer's token: open the address that irtemp view printed");
    return HR::Handled;
  }
  if (req.method == "POST") {
    const std::string origin = req.get_header_value("Origin");
    // Browsers name the sending page's origin with a POST, so a page from another site is caught
    // here even if it knew the token. A client that sends no Origin is let through on the tests
    // above.
    if (!origin.empty() && origin != "http://127.0.0.1" + portText && origin != "http://localhost" + portText) {
      sendError(res, 403, "the viewer takes requests from its own page only");
      return HR::Handled;
    }
    const std::string type = req.get_header_value("Content-Type");
    // Only the start is compared, so "application/json; charset=utf-8" passes. An HTML form cannot
    // send this type, and a script of another origin would first need permission by a preflight
    // request.
    if (type.rfind("application/json", 0) != 0) {
      sendError(res, 415, "the request's body must be JSON (Content-Type: application/json)");
      return HR::Handled;
    }
  }
  if (req.params.size() > MAX_QUERY_PARAMETERS) {
    sendError(res, 400, "the query has more than " + std::to_string(MAX_QUERY_PARAMETERS) + " parameters");
    return HR::Handled;
  }
  for (const auto& [key, value] : req.params) {
    // Names count as well as values, since either could be made long. The limit itself is still
    // allowed.
    if (key.size() > MAX_QUERY_VALUE_BYTES || value.size() > MAX_QUERY_VALUE_BYTES) {
      sendError(res, 400, "a query parameter is longer than " + std::to_string(MAX_QUERY_VALUE_BYTES) + " bytes");
      return HR::Handled;
    }
  }
  return HR::Unhandled;
}

const httplib::Headers& securityHeaders() {
  // Built once on the first call; the initialisation of a local static is thread-safe, and the
  // reference stays valid afterwards. The policy starts from 'none', so a new kind of resource on
  // the page fails to load until it is listed, and inline scripts and styles do not run.
  static const httplib::Headers headers = {
      {"Cache-Control", "no-store"},
      {"X-Content-Type-Options", "nosniff"},
      {"Referrer-Policy", "no-referrer"},
      {"X-Frame-Options", "DENY"},
      {"Cross-Origin-Resource-Policy", "same-origin"},
      {"Content-Security-Policy",
       "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' blob: data:; connect-src 'self'; "
       "base-uri 'none'; form-action 'none'; frame-ancestors 'none'"},
  };
  return headers;
}

namespace {

// Clients go by the number, so a status not listed here still works with the phrase "Error".
const char* reasonPhrase(int status) {
  switch (status) {
    case 400:
      return "Bad Request";
    case 403:
      return "Forbidden";
    case 408:
      return "Request Timeout";
    case 411:
      return "Length Required";
    case 413:
      return "Payload Too Large";
    case 414:
      return "URI Too Long";
    case 431:
      return "Request Header Fields Too Large";
    default:
      return "Error";
  }
}

}  // namespace

std::string refusalAnswer(int status, const std::string& message) {
  // dump escapes quotes and line breaks, so message cannot break out of the JSON text. It must be
  // valid UTF-8, or dump throws.
  const std::string body = nlohmann::json{{"error", message}}.dump();
  std::string answer = "HTTP/1.1 " + std::to_string(status) + " " + reasonPhrase(status) + "\r\n";
  for (const auto& [name, value] : securityHeaders()) answer += name + ": " + value + "\r\n";
  // Content-Length counts the bytes of the finished body, so the body has to be made first.
  // Connection: close tells the client not to send another request on this connection.
  answer += "Content-Type: application/json; charset=utf-8\r\nContent-Length: " + std::to_string(body.size()) +
            "\r\nConnection: close\r\n\r\n" + body;
  return answer;
}

}  // namespace irtemp::view
