#pragma once

// The viewer's HTTP server: the page and its API on the loopback address,
// behind a random token.
//
// Every address starts with /TOKEN/, where TOKEN is 32 hexadecimal digits
// drawn from the system's random source when the server starts:
//   GET  /TOKEN/                              the page (index.html), and its files
//   GET  /TOKEN/api/session                   the pictures, palettes, parameter ranges, limits
//   GET  /TOKEN/api/files/N                   picture N: name, folder, parameters, user data
//   GET  /TOKEN/api/files/N/picture.jpg       the camera's own picture
//   GET  /TOKEN/api/files/N/frame?PARAMS      the temperatures (binary, see server.cpp)
//   GET  /TOKEN/api/files/N/temperatures.csv?PARAMS, .../temperatures.tiff?PARAMS
//   GET  /TOKEN/api/files/N/series?x=X&y=Y[&from=I][&count=C]&PARAMS
//                                             a pixel's temperature in each frame (JSON)
//   POST /TOKEN/api/files/N/measure           regions, line profiles, histogram, isotherm (JSON)
//   POST /TOKEN/api/files/N/save              Save as (JSON)
// PARAMS are the six measurement parameters by name (emissivity=0.95&...)
// and, for a sequence, frame=I (0 to the count less one; 0 when not given;
// the measure body's member "frame"); the parameters not given keep each
// frame's own, so those given apply to every frame alike.
//
// Refused with 403: a peer that is not on the loopback address, a Host
// header other than 127.0.0.1:PORT or localhost:PORT, an address without
// the token, a POST from another origin. Errors are JSON {"error": text}.
// What a request may hold and how long it may take: connection_gate.h and
// request_framing.h; the checks: request_security.h; the addresses:
// routes.h; the pictures kept open: frame_cache.h.

#include <memory>
#include <string>

#include "irtemp_view/catalogue.h"

namespace irtemp::view {

class ViewServer {
 public:
  explicit ViewServer(Catalogue& catalogue);
  ~ViewServer();
  ViewServer(const ViewServer&) = delete;
  ViewServer& operator=(const ViewServer&) = delete;

  // Binds 127.0.0.1 on port, or on a free port for 0. Returns the port, or
  // -1 when it cannot be bound.
  int bind(int port);
  // http://127.0.0.1:PORT/TOKEN/
  std::string url() const;
  // Serves until stop(); false when serving failed.
  bool run();
  // May be called from any thread.
  void stop();

  // The token of the addresses (32 hexadecimal digits).
  std::string token() const;
  // The answer, as its bytes, to bytes taken as all that a client sent on
  // one connection, by the same checks and routes as a served request (the
  // request handling without sockets, for the fuzzer and its replay).
  std::string answerWhole(const std::string& bytes, const std::string& peer = "127.0.0.1");
  // The port that the Host header must name, without binding one.
  void setPortForTesting(int port);
  // Pictures held open now (at most MAX_OPEN_PICTURES).
  size_t openPictures() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace irtemp::view
