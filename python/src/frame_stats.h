// Statistics of the object temperatures over a rectangle of a converted
// frame. Kept apart from the bindings so that RadiometricFile.stats can
// switch to the library's own region statistics once the C++ API has them;
// the results are defined here so that the switch changes no number.
#ifndef IRTEMP_PYTHON_FRAME_STATS_H
#define IRTEMP_PYTHON_FRAME_STATS_H

#include <cstddef>

#include <irtemp/radiometric_file.hpp>

#include "arrays.h"

namespace irtemp_python {

struct FrameStatistics {
  Rect rect;
  size_t count = 0;    // measured pixels (Outcome::Measured)
  size_t leftOut = 0;  // the other pixels of the rectangle
  // The rest hold values only when count > 0. Of equal extremes the first
  // in reading order (row by row from the top left) is given.
  float min = 0.0f;
  float max = 0.0f;
  int minX = 0, minY = 0, maxX = 0, maxY = 0;
  double mean = 0.0;  // sum in double, in reading order, divided by count
  double std = 0.0;   // population: sqrt(sum of (t - mean)^2 / count), in double, in reading order
};

// rect must lie inside the frame.
FrameStatistics frameStatistics(const irtemp::TemperatureFrame& frame, const Rect& rect);

}  // namespace irtemp_python

#endif  // IRTEMP_PYTHON_FRAME_STATS_H
