#pragma once

// The connections of the viewer: one thread waits on all of them at once
// (epoll), reads each request until request_framing finds it whole, and
// only then hands it to a worker; answers go back the same way. A
// connection that is slow, idle or sends without end costs a descriptor
// and a few kilobytes, never a worker, and is closed at its deadline:
//   the token in the request line   within TOKEN_SECONDS of the first byte
//   the whole head                  within HEAD_SECONDS
//   the body                        within BODY_SECONDS of the head
//   the next request on the same    within IDLE_SECONDS of the last answer
//   connection (its first byte)
//   an answer taken by the client   within WRITE_SECONDS
// A connection closed after its answer (a refusal, or one asked to close)
// is first shut for writing and what the client still sends is read and
// dropped, for up to LINGER_SECONDS and LINGER_BYTES: closed at once with
// unread bytes, the system would reset it, and a client still sending
// could lose the answer before reading it.
// When descriptors run short, the connections that hold no request with
// the token (idle, or not past their request line) are closed oldest first
// to take new ones, so the page always gets in. stop() ends serving at
// once: the connections are closed, the requests at work finish.

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "irtemp_view/request_framing.h"

namespace irtemp::view {

constexpr int TOKEN_SECONDS = 5;
constexpr int HEAD_SECONDS = 10;
constexpr int BODY_SECONDS = 30;
constexpr int IDLE_SECONDS = 5;
constexpr int WRITE_SECONDS = 10;
constexpr int LINGER_SECONDS = 2;
constexpr size_t LINGER_BYTES = 256 * 1024;

struct GateHandlers {
  // Whether a request target carries the token; refused with 403 at once
  // when not.
  std::function<bool(const std::string& target)> hasToken;
  // The answer to one whole request (its bytes as sent) from peer, and
  // whether the connection closes after it.
  std::function<std::string(const std::string& request, const std::string& peer, bool& close)> answer;
  // The answer to a request refused before it was whole.
  std::function<std::string(int status, const std::string& message)> refusal;
};

class ConnectionGate {
 public:
  ConnectionGate(GateHandlers handlers, FramingLimits limits);
  ~ConnectionGate();
  ConnectionGate(const ConnectionGate&) = delete;
  ConnectionGate& operator=(const ConnectionGate&) = delete;

  // Listens on 127.0.0.1:port (a free port for 0); the port, or -1.
  int bind(int port);
  // Serves until stop(); false when serving could not start.
  bool run();
  // From any thread, before or while run() serves.
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace irtemp::view
