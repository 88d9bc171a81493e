#include "measure/polygon_raster.h"

#include <algorithm>
#include <cmath>

namespace irtemp::measure {

namespace {

constexpr int64_t SCALE = POLYGON_COORDINATE_SCALE;

// Division rounding toward minus and plus infinity, for d > 0.
int64_t floorDiv(int64_t n, int64_t d) {
  const int64_t q = n / d;
  return (n % d != 0 && n < 0) ? q - 1 : q;
}
int64_t ceilDiv(int64_t n, int64_t d) {
  const int64_t q = n / d;
  return (n % d != 0 && n > 0) ? q + 1 : q;
}

static_assert(POLYGON_COORDINATE_LIMIT * POLYGON_COORDINATE_SCALE < 1073741824.0, "scaled coordinates fit 30 bits");

int64_t scaled(double v) { return static_cast<int64_t>(std::llround(v * static_cast<double>(SCALE))); }

}  // namespace

PolygonRaster::PolygonRaster(const std::vector<Vertex>& vertices) {
  int64_t top = 0;
  int64_t bottom = 0;
  for (size_t i = 0; i < vertices.size(); ++i) {
    const Vertex& a = vertices[i];
    const Vertex& b = vertices[(i + 1) % vertices.size()];
    const int64_t ax = scaled(a.x), ay = scaled(a.y), bx = scaled(b.x), by = scaled(b.y);
    if (i == 0 || ay < top) top = ay;
    if (i == 0 || ay > bottom) bottom = ay;
    if (ay == by) {
      m_levels.push_back(Level{ay, std::min(ax, bx), std::max(ax, bx)});
    } else if (ay < by) {
      m_edges.push_back(Edge{ax, ay, bx, by});
    } else {
      m_edges.push_back(Edge{bx, by, ax, ay});
    }
  }
  m_firstRow = static_cast<int>(ceilDiv(top, SCALE));
  m_lastRow = static_cast<int>(floorDiv(bottom, SCALE));
}

PolygonRaster::Crossing PolygonRaster::crossing(const Edge& e, int64_t Y) {
  // x = topX + (Y - topY) * dx / dy; |(Y - topY) * dx| < 2^31 * 2^31.
  const int64_t dy = e.bottomY - e.topY;
  const int64_t p = (Y - e.topY) * (e.bottomX - e.topX);
  const int64_t q = floorDiv(p, dy);
  return Crossing{e.topX + q, p - q * dy, dy};
}

bool PolygonRaster::before(const Crossing& a, const Crossing& b) {
  if (a.whole != b.whole) return a.whole < b.whole;
  return a.frac * b.den < b.frac * a.den;  // each factor below 2^31
}

// A crossing lies at (whole + f) / SCALE pixels with 0 <= f < 1.
int PolygonRaster::floorPixel(const Crossing& c) { return static_cast<int>(floorDiv(c.whole, SCALE)); }
int PolygonRaster::ceilPixel(const Crossing& c) {
  return static_cast<int>(c.frac == 0 ? ceilDiv(c.whole, SCALE) : floorDiv(c.whole, SCALE) + 1);
}

void PolygonRaster::row(int y, std::vector<PixelRange>& out) {
  out.clear();
  m_crossings.clear();
  const int64_t Y = static_cast<int64_t>(y) * SCALE;
  for (const Edge& e : m_edges) {
    if (Y < e.topY || Y > e.bottomY) continue;
    const Crossing c = crossing(e, Y);
    // The even-odd count takes each edge over the rows topY <= Y < bottomY,
    // so that a vertex where two edges meet is counted once or twice as the
    // boundary passes through or turns back there.
    if (Y < e.bottomY) m_crossings.push_back(c);
    // A centre on the edge (either end included) belongs to the polygon.
    if (c.frac == 0 && c.whole % SCALE == 0) {
      const int x = static_cast<int>(c.whole / SCALE);
      out.push_back(PixelRange{x, x});
    }
  }
  for (const Level& h : m_levels) {
    if (h.y != Y) continue;
    const int64_t first = ceilDiv(h.fromX, SCALE);
    const int64_t last = floorDiv(h.toX, SCALE);
    if (first <= last) out.push_back(PixelRange{static_cast<int>(first), static_cast<int>(last)});
  }
  // A ray from a centre strictly between crossings 2k and 2k+1 (counted from
  // 0, left to right) meets an odd number of crossings to its right: inside.
  // The crossings themselves lie on edges.
  std::sort(m_crossings.begin(), m_crossings.end(), before);
  for (size_t k = 0; k + 1 < m_crossings.size(); k += 2) {
    const int first = ceilPixel(m_crossings[k]);
    const int last = floorPixel(m_crossings[k + 1]);
    if (first <= last) out.push_back(PixelRange{first, last});
  }
  if (out.size() < 2) return;
  std::sort(out.begin(), out.end(), [](const PixelRange& a, const PixelRange& b) { return a.first < b.first; });
  size_t kept = 0;
  for (size_t i = 1; i < out.size(); ++i) {
    if (out[i].first <= out[kept].last + 1) {
      out[kept].last = std::max(out[kept].last, out[i].last);
    } else {
      out[++kept] = out[i];
    }
  }
  out.resize(kept + 1);
}

}  // namespace irtemp::measure
