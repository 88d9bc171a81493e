#pragma once

// The pictures the viewer holds open, and the temperatures it measured
// last in each: at most a few dozen pictures are kept open at a time; the
// one used longest ago is let go (forgotten, opened anew when it is shown
// again), so that a folder of thousands of pictures is browsed in bounded
// memory.

#include <cstddef>
#include <functional>
#include <irtemp/irtemp.hpp>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "irtemp_view/catalogue.h"

namespace irtemp::view {

// Pictures kept open at most.
constexpr size_t MAX_OPEN_PICTURES = 32;

// What a request measures: the picture, its frame (index, among count),
// the parameters it measures with and its temperatures.
struct FrameTemperatures {
  std::shared_ptr<Picture> picture;
  int index = 0;
  int count = 1;
  Parameters used;
  std::shared_ptr<const TemperatureFrame> temperatures;
  float shutterTemperature = 0.0f;
};

class FrameCache {
 public:
  explicit FrameCache(Catalogue& catalogue, size_t open = MAX_OPEN_PICTURES) : m_catalogue(catalogue), m_open(open) {}

  // Picture index of the catalogue; HttpError 404 beyond the list.
  std::shared_ptr<Picture> picture(size_t index) const;

  // The picture's file, opened, with its mutex held by lock (HttpError 422
  // when it cannot be opened). Counts as a use: beyond the bound, pictures
  // used longest ago and not in use now are let go.
  RadiometricFile& openedFile(const std::shared_ptr<Picture>& p, std::unique_lock<std::mutex>& lock);

  // The temperatures of the picture in the frame that indexIn picks from
  // the file's frame count, under the parameter texts (parametersFrom over
  // each frame's own). The picture's mutex is held meanwhile. The last
  // temperatures measured are kept with their frame and parameters, and
  // given again for the same ones.
  FrameTemperatures temperatures(std::shared_ptr<Picture> picture, const std::map<std::string, std::string>& texts,
                                 const std::function<int(int)>& indexIn);

  // Pictures open now.
  size_t openCount() const;

 private:
  void used(const std::shared_ptr<Picture>& p);

  Catalogue& m_catalogue;
  size_t m_open;
  mutable std::mutex m_mutex;
  std::list<std::shared_ptr<Picture>> m_recent;  // most recent first
  std::map<const Picture*, std::list<std::shared_ptr<Picture>>::iterator> m_where;
};

// Frame index of the picture's file (opened, its mutex held) with the
// parameters texts applied: the file itself for frame 0, else the
// picture's frame, made anew when it is another one. Returns the
// parameters it measures with in used.
RadiometricFile& measuredFrame(Picture& p, int index, const std::map<std::string, std::string>& texts,
                               Parameters* used = nullptr);

}  // namespace irtemp::view
