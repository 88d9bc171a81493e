// The pixels of rectangles, ellipses, polygons and lines in a frame, with
// the test whether a shape holds pixel centres outside the frame.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

#include <irtemp/measurement.hpp>

#include "measure/measure_text.h"
#include "measure/polygon_raster.h"
#include "measure/region_shapes.h"

namespace irtemp {

namespace measure {

namespace {

// Collects runs in reading order, joining a run to the one before it when
// they touch on the same row.
class RunCollector {
 public:
  explicit RunCollector(std::vector<PixelRun>& runs) : m_runs(runs) {}
  // Only the last run is looked at, so calls must come by ascending y, then ascending x, without
  // overlap. After 3 to 5 on row 2, adding 6 to 6 makes one run of length 4; adding 8 to 8 starts
  // a new one.
  void add(int y, int first, int last) {
    if (!m_runs.empty()) {
      PixelRun& back = m_runs.back();
      if (back.y == y && back.x + back.length == first) {
        back.length += last - first + 1;
        return;
      }
    }
    m_runs.push_back(PixelRun{y, first, last - first + 1});
  }

 private:
  // Held by reference: the caller's vector must outlive the collector.
  std::vector<PixelRun>& m_runs;
};

bool finite(double v) { return std::isfinite(v); }

Error notFinite(const char* name, double v) {
  return invalidArgument(std::string(name) + " is " + numberText(v) + "; coordinates and radii must be finite numbers");
}

Error outsideFrame(const Region& region, int width, int height) {
  return invalidArgument(regionText(region) + " lies outside the frame (" + frameBounds(width, height) + ")");
}

// ---- rectangles

Error checkRect(const RectRegion& r) {
  if (r.width < 1 || r.height < 1) {
    return invalidArgument("width and height must be at least 1");
  }
  return Error{};
}

void rectPixels(const RectRegion& r, RegionPixels& out) {
  // The sums are taken in 64 bits, because x + width of two large ints would overflow int.
  const int64_t right = int64_t{r.x} + r.width;  // one past the last column
  const int64_t bottom = int64_t{r.y} + r.height;
  // With x = -2 and width 5 in a frame 160 wide, right is 3: the rectangle is cut and each of its
  // rows keeps columns 0 to 2.
  out.cut = r.x < 0 || r.y < 0 || right > out.width || bottom > out.height;
  const int x0 = std::max(r.x, 0);
  const int x1 = static_cast<int>(std::min<int64_t>(right, out.width));
  const int y0 = std::max(r.y, 0);
  const int y1 = static_cast<int>(std::min<int64_t>(bottom, out.height));
  // This catches a rectangle wholly left or right of the frame; for one wholly above or below, y0
  // >= y1 already keeps the loop from running.
  if (x0 >= x1) return;
  for (int y = y0; y < y1; ++y) out.runs.push_back(PixelRun{y, x0, x1 - x0});
}

// ---- ellipses

Error checkEllipse(const EllipseRegion& e) {
  if (!finite(e.cx)) return notFinite("CX", e.cx);
  if (!finite(e.cy)) return notFinite("CY", e.cy);
  if (!finite(e.rx)) return notFinite("RX", e.rx);
  if (!finite(e.ry)) return notFinite("RY", e.ry);
  // inEllipse divides by both radii, so zero must not get past here.
  if (!(e.rx > 0) || !(e.ry > 0)) return invalidArgument("the radii RX and RY must be greater than 0");
  return Error{};
}

// The definition itself, in double precision.
bool inEllipse(const EllipseRegion& e, double x, double y) {
  const double u = (x - e.cx) / e.rx;
  const double v = (y - e.cy) / e.ry;
  // The rim belongs to the ellipse: with CX 10 and RX 2, x = 12 gives u = 1, which still passes
  // when v is 0.
  return u * u + v * v <= 1.0;
}

// Each term of the definition grows with the distance of x from CX (and of
// y from CY) as rounded, so among whole numbers of a range the one nearest
// the centre is in the ellipse if any is: floor or ceil of the centre when
// the range holds it, else the range's end nearest the centre.
bool holdsRowOrColumn(const EllipseRegion& e, double fromY, double toY, double fromX, double toX) {
  // The range ends are whole numbers or infinite, so floor and ceil of a centre within the range
  // stay in it. An infinite end is never picked, as the centre is finite. A centre of 4.3 gives 4
  // and 5 over all numbers, but -1 twice for the range up to -1.
  auto candidates = [](double centre, double from, double to, double out[2]) {
    if (centre < from) {
      out[0] = out[1] = from;
    } else if (centre > to) {
      out[0] = out[1] = to;
    } else {
      out[0] = std::floor(centre);
      out[1] = std::ceil(centre);
    }
  };
  double ys[2], xs[2];
  candidates(e.cy, fromY, toY, ys);
  candidates(e.cx, fromX, toX, xs);
  // The nearest row and the nearest column are each one of two candidates, so the four pairs
  // include the best point of the range.
  for (double y : ys) {
    for (double x : xs) {
      if (inEllipse(e, x, y)) return true;
    }
  }
  return false;
}

// Whether the ellipse holds a pixel centre outside the frame: one with
// y <= -1, y >= height, x <= -1 or x >= width.
bool ellipseReachesOutside(const EllipseRegion& e, int width, int height) {
  const double inf = std::numeric_limits<double>::infinity();
  // Four half planes, above, below, left and right, together cover the centres outside the frame;
  // the corners fall in two of them, which does no harm to a yes or no answer.
  return holdsRowOrColumn(e, -inf, -1.0, -inf, inf) || holdsRowOrColumn(e, height, inf, -inf, inf) ||
         holdsRowOrColumn(e, -inf, inf, -inf, -1.0) || holdsRowOrColumn(e, -inf, inf, width, inf);
}

// Looks at the whole plane, regardless of the frame. With centre 10.5, 10.5 and radii 0.4 the
// candidates 10 and 11 give u = -1.25 and 1.25, so no centre is held.
bool ellipseHoldsAnyCentre(const EllipseRegion& e) {
  const double inf = std::numeric_limits<double>::infinity();
  return holdsRowOrColumn(e, -inf, inf, -inf, inf);
}

// The rows or columns lo ... hi of the frame (size n) that can hold pixels
// of the ellipse: one more on each side of centre -+ radius, so that a
// rounding at the very edge cannot lose one; the definition decides.
bool frameSpan(double centre, double radius, int n, int& lo, int& hi) {
  // The limits are clamped while still doubles, since a huge radius would not fit the int casts
  // below. Centre 10.5 with radius 2 gives 7 to 14 in a frame of 160.
  const double from = std::max(std::floor(centre - radius) - 1.0, 0.0);
  const double to = std::min(std::ceil(centre + radius) + 1.0, static_cast<double>(n - 1));
  // The span is empty when the ellipse lies well off the frame: centre -50 with radius 2 gives
  // from 0 and to -47.
  if (!(from <= to)) return false;
  lo = static_cast<int>(from);
  hi = static_cast<int>(to);
  return true;
}

void ellipsePixels(const EllipseRegion& e, RegionPixels& out) {
  // Set before the early return below, so that an ellipse wholly outside the frame still counts as
  // cut; regionPixels chooses its refusal by this flag.
  out.cut = ellipseReachesOutside(e, out.width, out.height);
  int y0 = 0, y1 = 0, x0 = 0, x1 = 0;
  if (!frameSpan(e.cy, e.ry, out.height, y0, y1) || !frameSpan(e.cx, e.rx, out.width, x0, x1)) return;
  RunCollector runs(out.runs);
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      // Pixels go in one at a time, left to right, and the collector joins them into runs.
      if (inEllipse(e, x, y)) runs.add(y, x, x);
    }
  }
}

// ---- polygons

Error checkPolygon(const PolygonRegion& p) {
  const size_t n = p.vertices.size();
  if (n < 3 || n > static_cast<size_t>(POLYGON_MAX_VERTICES)) {
    return invalidArgument("a polygon has at least 3 and at most " + std::to_string(POLYGON_MAX_VERTICES) +
                           " vertices");
  }
  for (size_t i = 0; i < n; ++i) {
    const Vertex& v = p.vertices[i];
    for (int axis = 0; axis < 2; ++axis) {
      const double c = axis == 0 ? v.x : v.y;
      // The limit keeps the scaled integer arithmetic of PolygonRaster within its 64-bit products,
      // so no polygon may reach the raster without this check.
      if (finite(c) && std::fabs(c) <= POLYGON_COORDINATE_LIMIT) continue;
      // Vertices are numbered from 1 in the message.
      return invalidArgument("vertex " + std::to_string(i + 1) + ": " + (axis == 0 ? "x" : "y") + " is " +
                             numberText(c) + "; polygon coordinates are finite numbers from " +
                             numberText(-POLYGON_COORDINATE_LIMIT) + " to " + numberText(POLYGON_COORDINATE_LIMIT));
    }
  }
  return Error{};
}

void polygonPixels(const PolygonRegion& p, RegionPixels& out) {
  PolygonRaster raster(p.vertices);
  std::vector<PixelRange> ranges;
  RunCollector runs(out.runs);
  // Only rows inside the frame can give runs. The raster's row range may start above the frame or
  // end below it.
  const int first = std::max(raster.firstRow(), 0);
  const int last = std::min(raster.lastRow(), out.height - 1);
  for (int y = first; y <= last; ++y) {
    raster.row(y, ranges);
    for (const PixelRange& r : ranges) {
      // Tested before clamping, which would hide the overhang: a range of -3 to 4 sets the flag
      // and adds columns 0 to 4. A range wholly beside the frame sets the flag and adds nothing.
      if (r.first < 0 || r.last >= out.width) out.cut = true;
      const int from = std::max(r.first, 0);
      const int to = std::min(r.last, out.width - 1);
      if (from <= to) runs.add(y, from, to);
    }
  }
  // The rows above and below the frame matter only for the flag.
  auto outsideRows = [&](int from, int to) {
    // One non-empty row settles the flag, so the loop stops there, and does not start if the flag
    // is already set.
    for (int y = from; y <= to && !out.cut; ++y) {
      raster.row(y, ranges);
      if (!ranges.empty()) out.cut = true;
    }
  };
  // A polygon on rows 5 to 20 gives the ranges 5 to -1 here and, in a frame 120 high, 120 to 20
  // below; both are empty, so no row is rasterised again.
  outsideRows(raster.firstRow(), std::min(raster.lastRow(), -1));
  outsideRows(std::max(raster.firstRow(), out.height), raster.lastRow());
}

// ---- lines

void linePixelsInto(std::vector<LinePixel> pixels, RegionPixels& out) {
  // linePixels walks from the first point to the second, which may lead up or to the left, while
  // the collector needs reading order. A line from 3,2 to 1,2 arrives as x 3, 2, 1 and becomes one
  // run of length 3 at x 1.
  std::sort(pixels.begin(), pixels.end(), [](const LinePixel& a, const LinePixel& b) {
    return a.y != b.y ? a.y < b.y : a.x < b.x;
  });
  RunCollector runs(out.runs);
  for (const LinePixel& q : pixels) runs.add(q.y, q.x, q.x);
}

}  // namespace

// Checks what can be told without a frame. An empty Error means the shape is accepted, and
// regionPixels calls this before any pixel function because they rely on it.
Error checkShape(const Region& region) {
  if (const auto* r = std::get_if<RectRegion>(&region)) return checkRect(*r);
  if (const auto* e = std::get_if<EllipseRegion>(&region)) return checkEllipse(*e);
  if (const auto* p = std::get_if<PolygonRegion>(&region)) return checkPolygon(*p);
  return Error{};  // a line: whole numbers, checked against the frame
}

std::string regionText(const Region& region) {
  if (const auto* r = std::get_if<RectRegion>(&region)) {
    return "rectangle " + std::to_string(r->x) + "," + std::to_string(r->y) + "," + std::to_string(r->width) + "," +
           std::to_string(r->height);
  }
  if (const auto* e = std::get_if<EllipseRegion>(&region)) {
    return "ellipse " + numberText(e->cx) + "," + numberText(e->cy) + "," + numberText(e->rx) + "," +
           numberText(e->ry);
  }
  if (const auto* p = std::get_if<PolygonRegion>(&region)) {
    return "polygon with " + std::to_string(p->vertices.size()) + " vertices";
  }
  // The other three kinds have returned by now, so std::get finds a line.
  const LineRegion& l = std::get<LineRegion>(region);
  return "line " + std::to_string(l.x1) + "," + std::to_string(l.y1) + " " + std::to_string(l.x2) + "," +
         std::to_string(l.y2);
}

// Returns the pixels in order from the first point to the second, using Bresenham's integer error
// term for all directions.
Result<std::vector<LinePixel>> linePixels(const LineRegion& l, int width, int height) {
  const int ends[2][2] = {{l.x1, l.y1}, {l.x2, l.y2}};
  for (const auto& p : ends) {
    if (p[0] < 0 || p[0] >= width || p[1] < 0 || p[1] >= height) {
      return invalidArgument("line point (" + std::to_string(p[0]) + ", " + std::to_string(p[1]) +
                             ") lies outside the frame (" + frameBounds(width, height) +
                             "); both points of a line lie inside it");
    }
  }
  const int dx = std::abs(l.x2 - l.x1);
  // dy is kept negative, so that err holds both distances in one sum and each axis has its own
  // threshold below.
  const int dy = -std::abs(l.y2 - l.y1);
  const int sx = l.x1 < l.x2 ? 1 : -1;
  const int sy = l.y1 < l.y2 ? 1 : -1;
  int err = dx + dy;
  int x = l.x1;
  int y = l.y1;
  std::vector<LinePixel> pixels;
  // Each step moves along the longer axis, which gives the longer distance plus one pixels.
  pixels.reserve(static_cast<size_t>(std::max(dx, -dy)) + 1);
  // From 0,0 to 3,1, dx is 3, dy is -1 and err starts at 2. e2 is 4, then 2, then 6; only the 2
  // passes both tests, so the pixels are 0,0 then 1,0 then 2,1 then 3,1.
  for (;;) {
    pixels.push_back(LinePixel{x, y});
    // Tested after the pixel is stored and before the step, so the end point is included and two
    // equal points give one pixel.
    if (x == l.x2 && y == l.y2) break;
    // Taken once per step, because the first branch changes err and the second must still judge
    // the old value. Both branches may run, which is a diagonal step.
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
  return pixels;
}

}  // namespace measure

// The cast holds only while the enumerators of RegionKind stand in the order of the alternatives
// of Region.
RegionKind regionKind(const Region& region) { return static_cast<RegionKind>(region.index()); }

const char* regionKindName(RegionKind kind) {
  switch (kind) {
    case RegionKind::Rect: return "rect";
    case RegionKind::Ellipse: return "ellipse";
    case RegionKind::Polygon: return "polygon";
    case RegionKind::Line: return "line";
  }
  // Reached only by a value that is none of the enumerators.
  return "";
}

// Adds up run lengths, so overlapping runs would count their shared pixels twice.
size_t RegionPixels::count() const {
  size_t n = 0;
  for (const PixelRun& r : runs) n += static_cast<size_t>(r.length);
  return n;
}

bool RegionPixels::contains(int x, int y) const {
  // Finds the first run that starts after the pixel in reading order; the run before it is then
  // the only one that can hold the pixel. This needs runs sorted by row and column, without
  // overlap. With runs 3 to 6 and 8 to 8 on row 2, x = 5 and x = 7 both lead to the first run,
  // which holds 5 but not 7.
  const auto after = std::upper_bound(runs.begin(), runs.end(), std::make_pair(y, x),
                                      [](const std::pair<int, int>& p, const PixelRun& r) {
                                        // The pair is (y, x), so rows are compared first.
                                        return p.first != r.y ? p.first < r.y : p.second < r.x;
                                      });
  if (after == runs.begin()) return false;
  const PixelRun& r = *(after - 1);
  return r.y == y && x >= r.x && x < r.x + r.length;
}

std::vector<uint8_t> RegionPixels::mask() const {
  // Also keeps a negative size from turning into a huge unsigned one in the allocation.
  if (width < 1 || height < 1) return {};
  std::vector<uint8_t> m(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  for (const PixelRun& r : runs) {
    // Only what lies in the frame, should the runs have been put together
    // by hand.
    if (r.y < 0 || r.y >= height) continue;
    const int64_t from = std::max<int64_t>(r.x, 0);
    const int64_t to = std::min<int64_t>(int64_t{r.x} + r.length, width);
    // Skips runs wholly beside the frame and those of no length, so the fill count below is
    // positive.
    if (from >= to) continue;
    // The mask is stored row by row: column 3 of row 2 in a frame 160 wide is element 323.
    const size_t at = static_cast<size_t>(r.y) * static_cast<size_t>(width) + static_cast<size_t>(from);
    std::fill_n(m.begin() + static_cast<std::ptrdiff_t>(at), to - from, uint8_t{1});
  }
  return m;
}

// Validates the frame, then the shape, then collects the pixels clipped to the frame. A region
// without a single pixel in the frame is refused, so a successful result has at least one run.
Result<RegionPixels> regionPixels(const Region& region, int width, int height) {
  if (width < 1 || height < 1) {
    return measure::invalidArgument("a frame of " + std::to_string(width) + " x " + std::to_string(height) +
                                    " pixels: width and height must be at least 1");
  }
  if (Error e = measure::checkShape(region)) return e.within(measure::regionText(region) + ": ");
  RegionPixels out;
  out.width = width;
  out.height = height;
  switch (regionKind(region)) {
    case RegionKind::Rect: measure::rectPixels(std::get<RectRegion>(region), out); break;
    case RegionKind::Ellipse: measure::ellipsePixels(std::get<EllipseRegion>(region), out); break;
    case RegionKind::Polygon: measure::polygonPixels(std::get<PolygonRegion>(region), out); break;
    case RegionKind::Line: {
      Result<std::vector<measure::LinePixel>> pixels =
          measure::linePixels(std::get<LineRegion>(region), width, height);
      // The message of linePixels already names the point and the frame, so it is passed on
      // without the region's text.
      if (!pixels) return pixels.error();
      measure::linePixelsInto(std::move(pixels).value(), out);
      break;
    }
  }
  if (out.runs.empty()) {
    // An ellipse or a polygon within the frame that covers no pixel centre.
    const RegionKind kind = regionKind(region);
    // Every accepted rectangle holds a pixel centre somewhere, and a line has at least its two
    // ends in the frame. For a polygon, no runs and no cut already mean no centre anywhere, as the
    // outside rows were searched too.
    const bool noCentre =
        kind == RegionKind::Polygon ||
        (kind == RegionKind::Ellipse && !measure::ellipseHoldsAnyCentre(std::get<EllipseRegion>(region)));
    if (!out.cut && noCentre) {
      return measure::invalidArgument(measure::regionText(region) +
                                      " holds no pixel centre (pixel centres lie at whole coordinates; the frame "
                                      "has " + measure::frameBounds(width, height) + ")");
    }
    // What is left holds pixel centres, but none in the frame.
    return measure::outsideFrame(region, width, height);
  }
  return out;
}

// Does not refuse a bad size: a width or height below 1 is stored as at least 0 and gives no runs.
// Otherwise there is one run per row, in the order that contains needs.
RegionPixels wholeFrame(int width, int height) {
  RegionPixels out;
  out.width = std::max(width, 0);
  out.height = std::max(height, 0);
  if (width > 0) {
    for (int y = 0; y < height; ++y) out.runs.push_back(PixelRun{y, 0, width});
  }
  return out;
}

}  // namespace irtemp
