// irtemp/measurement.hpp: regions, line profiles, statistics, histograms and
// isotherms over a frame of temperatures.
//
// Every function here is a pure function of its arguments: it keeps no state
// and may be called on any thread at the same time as any other, as long as
// no one changes the frame it reads meanwhile.
//
// Coordinates. Pixel (x, y) has its centre at the point (x, y); x runs from 0
// to width - 1 left to right and y from 0 to height - 1 top to bottom (0 ...
// 159 and 0 ... 119 in a radiometric file's frame). A shape holds the pixels
// whose centres it holds:
//
//   rectangle X,Y,W,H   the pixels with X <= x < X+W and Y <= y < Y+H (whole
//                       numbers, W and H at least 1).
//   ellipse CX,CY,RX,RY the pixels with ((x-CX)/RX)^2 + ((y-CY)/RY)^2 <= 1,
//                       evaluated exactly so in double precision (any finite
//                       real numbers, radii greater than 0).
//   polygon X1,Y1,X2,Y2,X3,Y3[,...]
//                       the pixels whose centre lies inside by the even-odd
//                       rule; a centre exactly on an edge belongs to it.
//                       At least 3 and at most POLYGON_MAX_VERTICES vertices,
//                       each coordinate a finite number within
//                       +-POLYGON_COORDINATE_LIMIT. Coordinates are taken to
//                       the nearest 1/POLYGON_COORDINATE_SCALE of a pixel
//                       (half-way cases away from zero), and the rule is then
//                       decided in exact integer arithmetic, so a centre on an
//                       edge is found on it whatever the edge's slope.
//   line X1,Y1 X2,Y2    the pixels of the Bresenham line from the first point
//                       to the second, both included, in that order (whole
//                       numbers, both points inside the frame). Exactly the
//                       pixels this visits, in this order:
//                         dx = |X2-X1|, dy = -|Y2-Y1|, sx = X1<X2 ? 1 : -1,
//                         sy = Y1<Y2 ? 1 : -1, err = dx + dy, (x, y) = (X1, Y1)
//                         loop: visit (x, y); stop at (X2, Y2);
//                               e2 = 2*err;
//                               if (e2 >= dy) { err += dy; x += sx; }
//                               if (e2 <= dx) { err += dx; y += sy; }
//                       The line from B to A may differ from the line from A to
//                       B where a step could go either way.
//
// A region that reaches outside the frame (some pixel centre it holds lies
// outside) is cut to the frame, and RegionPixels::cut says so. A region with
// no pixel in the frame is an InvalidArgument error that names the frame's
// bounds, as is a line with a point outside the frame (lines are never cut).
//
// Statistics. Only pixels with an object temperature (Outcome::Measured)
// enter a statistic; the others are counted by outcome and left out. Sums are
// taken in double precision in reading order (row by row from the top left),
// as a plain loop over the pixels takes them.
#ifndef IRTEMP_MEASUREMENT_HPP
#define IRTEMP_MEASUREMENT_HPP

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "irtemp/error.hpp"
#include "irtemp/format.hpp"
#include "irtemp/outcome.hpp"
#include "irtemp/radiometric_file.hpp"

namespace irtemp {

// ---------------------------------------------------------------------------
// Shapes

// The bounds of a polygon keep its exact test in 64-bit integers and its
// cost small (a few milliseconds at worst): vertices, the magnitude of a
// coordinate in pixels, and the fraction of a pixel a coordinate is taken to.
constexpr int POLYGON_MAX_VERTICES = 1000;
constexpr double POLYGON_COORDINATE_LIMIT = 1000.0;
constexpr int POLYGON_COORDINATE_SCALE = 1 << 20;

struct RectRegion {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct EllipseRegion {
  double cx = 0.0;
  double cy = 0.0;
  double rx = 0.0;
  double ry = 0.0;
};

struct Vertex {
  double x = 0.0;
  double y = 0.0;
};

struct PolygonRegion {
  std::vector<Vertex> vertices;  // in order; the last is joined to the first
};

struct LineRegion {
  int x1 = 0;
  int y1 = 0;
  int x2 = 0;
  int y2 = 0;
};

using Region = std::variant<RectRegion, EllipseRegion, PolygonRegion, LineRegion>;

enum class RegionKind { Rect, Ellipse, Polygon, Line };
RegionKind regionKind(const Region& region);
// "rect", "ellipse", "polygon", "line": the names the faces give the shapes.
const char* regionKindName(RegionKind kind);

// A region's coordinates as text, the way the faces take them: numbers
// separated by commas ("10,20,30,40"; "80.5,60,12,8.25"; "1,1,50,1,25,40");
// the two points of a line may also be separated by one space ("10,20
// 150,20"). Rectangles and lines take whole numbers, ellipses and polygons
// decimal numbers as std::from_chars reads them ("1.5", "-2", "3e1"),
// without spaces or a leading '+'. Errors (InvalidArgument): a count of
// numbers that does not fit the shape, a part that is not a number, a number
// that is not finite or out of range, and every refusal of regionPixels but
// those that need the frame. The message says what is wrong and what is
// accepted.
Result<Region> parseRegion(RegionKind kind, const std::string& text);

// ---------------------------------------------------------------------------
// A region's pixels in the frame

// Pixels x, x+1, ... x+length-1 of row y.
struct PixelRun {
  int y = 0;
  int x = 0;
  int length = 0;
};

struct RegionPixels {
  int width = 0;   // the frame's
  int height = 0;
  // Reading order: by row from the top, left to right inside a row; runs do
  // not overlap or touch (touching ones are joined).
  std::vector<PixelRun> runs;
  // True when the region held pixel centres outside the frame, which are
  // left out.
  bool cut = false;

  size_t count() const;
  bool contains(int x, int y) const;
  // width * height bytes, row by row: 1 for a pixel of the region, 0 else
  // (the parts of runs outside the frame are passed over).
  std::vector<uint8_t> mask() const;
};

// The pixels of region in a frame of width x height pixels (the radiometric
// frame unless given). Errors (InvalidArgument): a region with no pixel in
// the frame (the message names the frame's bounds; "holds no pixel centre"
// for a shape that holds none anywhere, such as a thin ellipse between
// pixel centres), a rectangle narrower or lower than 1, a radius that is not
// greater than 0 or a coordinate that is not finite, a polygon with fewer
// than 3 or more than POLYGON_MAX_VERTICES vertices or a coordinate beyond
// POLYGON_COORDINATE_LIMIT, a line point outside the frame, a frame size
// below 1.
Result<RegionPixels> regionPixels(const Region& region, int width = FRAME_WIDTH, int height = FRAME_HEIGHT);

// The whole frame as a region (never cut).
RegionPixels wholeFrame(int width = FRAME_WIDTH, int height = FRAME_HEIGHT);

// ---------------------------------------------------------------------------
// Line profiles

struct ProfilePoint {
  int index = 0;          // 0 for the first point of the line
  int x = 0;
  int y = 0;
  double distance = 0.0;  // from the first point, in pixels: sqrt(dx^2 + dy^2)
  // temp is exactly what getSpotTemp gives for the pixel: the object
  // temperature when outcome is Measured, else the placeholder of the
  // outcome, which a face shows as the outcome's text instead.
  float temp = 0.0f;
  Outcome outcome = Outcome::Measured;
};

// The pixels of the line in drawing order. Errors (InvalidArgument): a point
// outside the frame of width x height pixels.
Result<std::vector<ProfilePoint>> lineProfile(const TemperatureFrame& frame, const LineRegion& line);

// ---------------------------------------------------------------------------
// Statistics

// At most this many histogram bins.
constexpr int HISTOGRAM_MAX_BINS = 10000;

struct HistogramOptions {
  int bins = 10;  // 1 ... HISTOGRAM_MAX_BINS
  // The range of the bins. Without one: [minimum, maximum] of the measured
  // pixels, widened to [v - 0.5, v + 0.5] when they are all v (as numpy
  // does). A given range needs low < high, both finite.
  std::optional<double> low;
  std::optional<double> high;
};

struct StatisticsOptions {
  // Each 0 ... 100; reported in the order given.
  std::vector<double> percentiles;
  std::optional<HistogramOptions> histogram;
  // Finite thresholds; a pixel counts as above T when its temperature is
  // greater than T, below T when it is less than T.
  std::vector<double> above;
  std::vector<double> below;
};

// A measured pixel and its temperature.
struct PixelTemperature {
  int x = 0;
  int y = 0;
  float temp = 0.0f;
};

struct LeftOut {
  size_t belowCurve = 0;
  size_t aboveCurve = 0;
  size_t noObjectTemperature = 0;
  size_t total() const { return belowCurve + aboveCurve + noObjectTemperature; }
};

struct Percentile {
  double percent = 0.0;
  // numpy.percentile of the measured temperatures as float64 with its
  // default method ("linear"): with the n values sorted, v = (n-1) * (p/100),
  // i = floor(v), g = v - i, a and b the values of ranks i and i+1 (the last
  // value when i+1 = n), the result is a + (b-a)*g for g < 0.5 and
  // b - (b-a)*(1-g) otherwise. Nothing without a measured pixel.
  std::optional<double> value;
};

// Bins of equal width, as numpy.histogram of the measured temperatures as
// float64 makes them: edges[i] = low + i * ((high - low) / bins) for i <
// bins, edges[bins] = high. A temperature t falls in bin i when edges[i] <= t
// < edges[i+1], in the last bin also when t = high; temperatures outside
// [low, high] fall in none and are counted apart.
struct Histogram {
  double low = 0.0;
  double high = 0.0;
  std::vector<double> edges;   // bins + 1
  std::vector<size_t> counts;  // bins
  size_t belowRange = 0;       // measured pixels below low
  size_t aboveRange = 0;       // measured pixels above high
};

struct ThresholdCount {
  double threshold = 0.0;
  size_t count = 0;
  std::optional<double> share;  // count / measured; nothing without a measured pixel
};

struct Statistics {
  size_t pixels = 0;    // the region's pixels in the frame
  bool cut = false;     // the region was cut to the frame
  size_t measured = 0;  // pixels with an object temperature
  LeftOut leftOut;      // pixels - measured, by outcome

  // The rest hold values only when measured > 0.
  // Of equal extremes the first in reading order is given.
  std::optional<PixelTemperature> minimum;
  std::optional<PixelTemperature> maximum;
  std::optional<double> mean;
  // Population standard deviation: the square root of the mean squared
  // deviation from the mean (two passes, the deviations taken from the final
  // mean).
  std::optional<double> standardDeviation;
  // numpy.median: the middle value, or the mean (a + b) / 2 of the two
  // middle values of an even count.
  std::optional<double> median;
  std::vector<Percentile> percentiles;     // one per percentile asked for
  std::optional<Histogram> histogram;      // when asked for and a range is known
  std::vector<ThresholdCount> above;       // one per threshold asked for
  std::vector<ThresholdCount> below;
};

// Statistics of the frame's temperatures over the pixels of a region.
//
// Speed: a frame that carries its AD values (TemperatureFrame::ad, as
// RadiometricFile::temperatures fills it) is ranked by counting its AD
// values instead of sorting temperatures. Under one calculator the
// temperature of a measured pixel depends on its AD value alone and does not
// fall as the value rises, except at one place: the AD value plus the
// shutter shift is taken modulo 65536, so a shift can carry the values at
// one end of the 16-bit range round to the other end of the curve. The
// placeholders of pixels outside the curve or without an object temperature
// follow no such order (the curve temperature of a pixel without one can lie
// above measured temperatures of higher AD values); they are left out anyway.
// So the count is taken over measured pixels only, and checked as it is
// used: where the temperatures fall with the AD value, the distinct
// temperatures (no more than the distinct AD values) are sorted; when two
// pixels of one AD value hold different temperatures (a frame changed after
// its conversion), the statistics are taken from the temperatures alone, by
// selection. The results are the same every way.
//
// Errors (InvalidArgument): a frame whose sizes do not agree (width * height
// temperatures and outcomes, and AD values unless there are none), an
// outcome that is none of the four, a measured pixel whose temperature is
// not finite, a region of another frame size or with runs outside the frame
// or out of reading order, a percentile outside
// 0 ... 100, bins outside 1 ... HISTOGRAM_MAX_BINS, a histogram range with
// only one end, not finite, or low >= high, or whose width high - low (or
// bins / width) is no finite double (the message names the widest and the
// narrowest width accepted), a threshold that is not finite;
// and those of regionPixels.
Result<Statistics> statistics(const TemperatureFrame& frame, const RegionPixels& region,
                              const StatisticsOptions& options = {});
Result<Statistics> statistics(const TemperatureFrame& frame, const Region& region,
                              const StatisticsOptions& options = {});
// Over the whole frame.
Result<Statistics> statistics(const TemperatureFrame& frame, const StatisticsOptions& options = {});

// ---------------------------------------------------------------------------
// Isotherms

struct Isotherm {
  int width = 0;
  int height = 0;
  double low = 0.0;
  double high = 0.0;
  // width * height bytes, row by row: 1 for a measured pixel with
  // low <= temperature <= high, 0 for every other pixel.
  std::vector<uint8_t> mask;
  size_t count = 0;  // pixels in the band
};

// The measured pixels of the frame whose temperature lies in the band
// [low, high]. Errors (InvalidArgument): low or high not finite, low > high,
// a frame whose sizes do not agree.
Result<Isotherm> isotherm(const TemperatureFrame& frame, double low, double high);

}  // namespace irtemp

#endif  // IRTEMP_MEASUREMENT_HPP
