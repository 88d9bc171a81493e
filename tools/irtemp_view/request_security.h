#pragma once

// The viewer's checks of every request before any route sees it: the
// token, the peer, the Host header, the origin of a POST, the size of the
// query; and the headers of every answer. (The framing of a request, its
// size and its time, is request_framing's and connection_gate's.)

#include <httplib.h>

#include <string>

namespace irtemp::view {

class RequestSecurity {
 public:
  // A token of 128 bits from the system's random source.
  RequestSecurity();

  // "/TOKEN"
  std::string prefix() const { return "/" + m_token; }
  void setPort(int port) { m_port = port; }

  // Whether the target (path and query) starts with /TOKEN, followed by
  // '/' , '?' or nothing; compared without stopping at the first
  // difference, so that the time taken tells nothing about the token.
  bool hasToken(const std::string& target) const;

  // Refuses with 403: a peer that is not on the loopback address, a Host
  // header other than 127.0.0.1:PORT or localhost:PORT, an address without
  // the token, a POST from another origin; 415 for a POST body that is not
  // declared JSON, 400 for a query beyond its limits.
  httplib::Server::HandlerResponse screen(const httplib::Request& req, httplib::Response& res) const;

 private:
  std::string m_token;
  int m_port = -1;
};

// The headers of every answer: no caching, no sniffing, no framing, no
// scripts but the page's own.
const httplib::Headers& securityHeaders();

// The message of a status without a body of the routes' own.
const char* statusText(int status);

// A whole HTTP answer of status with {"error": message} and the security
// headers, that closes the connection: what is sent for a request refused
// before it was whole.
std::string refusalAnswer(int status, const std::string& message);

}  // namespace irtemp::view
