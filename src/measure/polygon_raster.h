#pragma once

#include <cstdint>
#include <vector>

#include <irtemp/measurement.hpp>

namespace irtemp::measure {

// Pixels first ... last of one row.
struct PixelRange {
  int first = 0;
  int last = 0;
};

// The pixel centres of a polygon by the even-odd rule, edges included, row
// by row. The vertices are taken to 1/POLYGON_COORDINATE_SCALE of a pixel
// and everything after that is integer arithmetic: a scaled coordinate
// stays below 2^30 (1000 * 2^20), a difference below 2^31, and every product
// of two differences below 2^62.
class PolygonRaster {
 public:
  // vertices: at least 3, each coordinate finite and within the limit.
  explicit PolygonRaster(const std::vector<Vertex>& vertices);

  // The rows between the highest and the lowest vertex: no other row holds
  // a pixel of the polygon.
  int firstRow() const { return m_firstRow; }
  int lastRow() const { return m_lastRow; }

  // The pixels of row y, ascending, joined where they touch.
  void row(int y, std::vector<PixelRange>& out);

 private:
  struct Edge {
    int64_t topX, topY;        // the end with the smaller y
    int64_t bottomX, bottomY;  // bottomY > topY
  };
  struct Level {
    int64_t y, fromX, toX;  // a horizontal edge, fromX <= toX
  };
  // The x where an edge meets the line Y: whole + frac / den units, exactly,
  // with 0 <= frac < den.
  struct Crossing {
    int64_t whole, frac, den;
  };
  static Crossing crossing(const Edge& e, int64_t Y);
  static bool before(const Crossing& a, const Crossing& b);
  static int floorPixel(const Crossing& c);
  static int ceilPixel(const Crossing& c);

  std::vector<Edge> m_edges;
  std::vector<Level> m_levels;
  std::vector<Crossing> m_crossings;
  int m_firstRow = 0;
  int m_lastRow = -1;
};

}  // namespace irtemp::measure
