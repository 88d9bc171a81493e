#pragma once

// The addresses of the viewer under /TOKEN (see server.h) and what each
// answers: the page's files, the session, a picture's facts, its camera
// picture, temperatures (binary, CSV, TIFF), measurements, a pixel over a
// sequence's frames, Save as.

#include <httplib.h>

#include <string>

#include "irtemp_view/catalogue.h"
#include "irtemp_view/frame_cache.h"

namespace irtemp::view {

class Routes {
 public:
  explicit Routes(Catalogue& catalogue) : m_catalogue(catalogue), m_cache(catalogue) {}
  // Registers every address under prefix ("/TOKEN").
  void add(httplib::Server& http, const std::string& prefix);
  const FrameCache& cache() const { return m_cache; }

 private:
  std::shared_ptr<Picture> picture(const httplib::Request& req) const;
  void session(httplib::Response& res);
  void fileInfo(const httplib::Request& req, httplib::Response& res);
  void pictureJpeg(const httplib::Request& req, httplib::Response& res);
  void frame(const httplib::Request& req, httplib::Response& res);
  void temperatureFile(const httplib::Request& req, httplib::Response& res);
  void measure(const httplib::Request& req, httplib::Response& res);
  void series(const httplib::Request& req, httplib::Response& res);
  void viewPng(const httplib::Request& req, httplib::Response& res);
  void measurementSet(const httplib::Request& req, httplib::Response& res);
  void saveMeasurementSet(const httplib::Request& req, httplib::Response& res);
  void save(const httplib::Request& req, httplib::Response& res);
  void report(const httplib::Request& req, httplib::Response& res);

  Catalogue& m_catalogue;
  FrameCache m_cache;
};

}  // namespace irtemp::view
