/*
 * Passes complete HTTP requests held in memory through httplib and hands the answers back as
 * bytes, while the gate looks after the connections. The gate calls back into Impl::answer, where
 * httplib reads from a MemoryStream, runs the security screen and then the routes. answerWhole
 * joins the same path without a gate, doing the token and framing checks itself first. The port
 * must reach the security object as well as url(), so bind comes before either url or run is of
 * use.
 */
#include "irtemp_view/server.h"

#include <httplib.h>

#include <string>

#include "irtemp_view/connection_gate.h"
#include "irtemp_view/http_io.h"
#include "irtemp_view/request_framing.h"
#include "irtemp_view/request_security.h"
#include "irtemp_view/requests.h"
#include "irtemp_view/routes.h"

namespace irtemp::view {

namespace {

// httplib's server answering one whole request at a time from memory: the
// connections are the gate's, the parsing, routing and answers httplib's.
class RequestAnswerer : public httplib::Server {
 public:
  using httplib::Server::process_request;
};

// One request's bytes to read, the answer's bytes written.
class MemoryStream : public httplib::Stream {
 public:
  // Keeps a reference to the request, which must outlive the stream; the peer is copied.
  MemoryStream(const std::string& request, std::string peer) : m_request(request), m_peer(std::move(peer)) {}
  bool is_readable() const override { return m_at < m_request.size(); }
  bool is_writable() const override { return true; }
  ssize_t read(char* ptr, size_t size) override {
    // Clamped to what is left: with 10 bytes held and 8 read, a request for 4 gets 2, and the next
    // read returns 0, the end of the stream.
    const size_t n = std::min(size, m_request.size() - m_at);
    m_request.copy(ptr, n, m_at);
    m_at += n;
    return static_cast<ssize_t>(n);
  }
  ssize_t write(const char* ptr, size_t size) override {
    m_answer.append(ptr, size);
    return static_cast<ssize_t>(size);
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    ip = m_peer;
    port = 0;
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    ip = "127.0.0.1";
    port = 0;
  }
  socket_t socket() const override { return INVALID_SOCKET; }
  std::string& answer() { return m_answer; }

 private:
  const std::string& m_request;
  size_t m_at = 0;
  std::string m_peer;
  std::string m_answer;
};

}  // namespace

// Members are initialized in the order declared: gate comes last because it takes limits, and its
// handlers use security and http. Those handlers capture this, so an Impl must stay at one
// address; the unique_ptr sees to that.
struct ViewServer::Impl {
  RequestSecurity security;
  Routes routes;
  RequestAnswerer http;
  FramingLimits limits;
  ConnectionGate gate;
  int port = -1;

  explicit Impl(Catalogue& catalogue)
      : routes(catalogue), limits(framingLimits()), gate(gateHandlers(), limits) {
    configure();
  }

  static FramingLimits framingLimits() {
    FramingLimits l;
    // The same bound that configure gives httplib, so framing and parsing agree on the largest
    // body.
    l.body = MAX_BODY_BYTES;
    return l;
  }

  GateHandlers gateHandlers() {
    GateHandlers h;
    h.hasToken = [this](const std::string& target) { return security.hasToken(target); };
    h.answer = [this](const std::string& request, const std::string& peer, bool& close) {
      return answer(request, peer, close);
    };
    h.refusal = refusalAnswer;
    return h;
  }

  std::string answer(const std::string& request, const std::string& peer, bool& close) {
    MemoryStream stream(request, peer);
    bool closed = false;
    // The false leaves the connection open as far as this caller is concerned; httplib sets closed
    // when the request itself asks for an end.
    http.process_request(stream, false, closed, [&peer](httplib::Request& req) { req.remote_addr = peer; });
    close = closed;
    return std::move(stream.answer());
  }

  void configure();
};

void ViewServer::Impl::configure() {
  http.set_payload_max_length(MAX_BODY_BYTES);
  http.set_default_headers(securityHeaders());
  http.set_pre_routing_handler(
      [this](const httplib::Request& req, httplib::Response& res) { return security.screen(req, res); });
  // Statuses without a body of ours (no route, httplib's own refusals) get
  // one in JSON.
  http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    // httplib also calls this for errors a route has already described, whose text must survive.
    if (res.body.empty()) sendError(res, res.status, statusText(res.status));
  });
  http.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    // The exception's own text is dropped, so the client sees just this fixed message.
    sendError(res, 500, "the server failed");
  });
  routes.add(http, security.prefix());
}

ViewServer::ViewServer(Catalogue& catalogue) : m_impl(std::make_unique<Impl>(catalogue)) {}

ViewServer::~ViewServer() = default;

int ViewServer::bind(int port) {
  m_impl->port = m_impl->gate.bind(port);
  // Uses the port the gate returned, not the argument, which may be 0: the Host check needs the
  // real number.
  m_impl->security.setPort(m_impl->port);
  return m_impl->port;
}

std::string ViewServer::url() const {
  return "http://127.0.0.1:" + std::to_string(m_impl->port) + m_impl->security.prefix() + "/";
}

bool ViewServer::run() { return m_impl->gate.run(); }

void ViewServer::stop() { m_impl->gate.stop(); }

std::string ViewServer::token() const { return m_impl->security.prefix().substr(1); }

void ViewServer::setPortForTesting(int port) {
  m_impl->port = port;
  m_impl->security.setPort(port);
}

std::string ViewServer::answerWhole(const std::string& bytes, const std::string& peer) {
  const Framing f = frameRequest(bytes, m_impl->limits);
  // Comes before the framing verdict, so a malformed or incomplete request with a wrong token gets
  // 403, not a framing error.
  if (f.targetKnown && !m_impl->security.hasToken(f.target)) {
    return refusalAnswer(403, "this address lacks the viewer's token: open the address that irtemp view printed");
  }
  if (f.state == Framing::State::Refused) return refusalAnswer(f.status, f.message);
  // The bytes given are all there will be, so an incomplete request counts as timed out at once.
  if (f.state == Framing::State::NeedMore) return refusalAnswer(408, "the request did not arrive in time");
  bool close = false;
  // Bytes after the first request are ignored: of 300 with a length of 120, the last 180 go
  // unanswered.
  return m_impl->answer(bytes.substr(0, f.length), peer, close);
}

size_t ViewServer::openPictures() const { return m_impl->routes.cache().openCount(); }

}  // namespace irtemp::view
