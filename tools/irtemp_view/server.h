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
//   POST /TOKEN/api/files/N/measure           regions, line profiles, histogram, isotherm (JSON)
//   POST /TOKEN/api/files/N/save              Save as (JSON)
// PARAMS are the six measurement parameters by name (emissivity=0.95&...);
// those not given keep the picture's own.
//
// Refused with 403: a peer that is not on the loopback address, a Host
// header other than 127.0.0.1:PORT or localhost:PORT, an address without
// the token, a POST from another origin. Errors are JSON {"error": text}.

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

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace irtemp::view
