#pragma once

// The statistics the tool must report, computed here again by their
// definitions from getSpotTemp of every pixel, over pixel sets found here
// again by the definitions of the shapes.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <vector>

#include "cli_fixture.h"

namespace irtemp::test {

struct FramePixel {
  int x, y;
};

// The pixels of a shape in the frame, in reading order, and whether the
// shape holds pixel centres outside the frame (looked for within 100 pixels
// of it).
struct ShapePixels {
  std::vector<FramePixel> pixels;
  bool cut = false;
};
ShapePixels rectPixels(int x0, int y0, int w, int h);
// ((x-cx)/rx)^2 + ((y-cy)/ry)^2 <= 1.
ShapePixels ellipsePixels(double cx, double cy, double rx, double ry);
// Centres inside by the even-odd rule, or exactly on an edge. For vertices
// of small multiples of 1/2, where the edge test is exact in double.
ShapePixels polygonPixels(const std::vector<double>& xy);

struct Expected {
  size_t pixels = 0, measured = 0, below = 0, above = 0, noObjectTemperature = 0;
  int minX = -1, minY = -1, maxX = -1, maxY = -1;
  float minTemp = 0, maxTemp = 0;
  double mean = 0, stddev = 0;
  std::vector<double> sorted;  // the measured temperatures, sorted

  // numpy.percentile's default ("linear") over sorted.
  double percentile(double p) const;
  size_t countAbove(double t) const;
  size_t countBelow(double t) const;
  // numpy.histogram's counts over [low, high].
  std::vector<size_t> histogram(int bins, double low, double high) const;
};

// From the exports pixel by pixel over the pixels given in reading order.
Expected expectedStats(const ReferenceFile& ref, const std::vector<uint16_t>& frame,
                       const std::vector<FramePixel>& pixels);

// The JSON of the tool's statistics against them: counts, extremes and
// their pixels bit for bit, mean and deviation to 1e-9 (sums in another
// order), median exactly.
void expectStats(const nlohmann::json& j, const Expected& e);

}  // namespace irtemp::test
