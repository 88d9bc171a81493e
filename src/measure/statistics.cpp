// Statistics, line profiles and isotherms over a frame of temperatures.
//
// The order statistics (median, percentiles) come from one of two rankings
// with the same results: a count of the frame's AD values over the measured
// pixels when the frame carries AD values that stand for its temperatures
// (one temperature to each value); otherwise a selection (nth_element) over
// the measured temperatures. Sums are taken in reading order in both.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <utility>

#include <irtemp/measurement.hpp>

#include "measure/measure_text.h"
#include "measure/region_shapes.h"

// The two passes over the pixels stay functions of their own: inlined into
// the caller, whose values live across calls, GCC kept their sums in memory
// and every addition waited for a store and a load (twice the time).
#if defined(__GNUC__)
#define NOINLINE __attribute__((noinline))
#else
#define NOINLINE
#endif

namespace irtemp {

namespace {

using measure::invalidArgument;
using measure::numberText;

Error checkFrame(const TemperatureFrame& f) {
  if (f.width < 1 || f.height < 1) {
    return invalidArgument("a temperature frame of " + std::to_string(f.width) + " x " + std::to_string(f.height) +
                           " pixels: width and height must be at least 1");
  }
  const size_t n = static_cast<size_t>(f.width) * static_cast<size_t>(f.height);
  if (f.temps.size() != n || f.outcomes.size() != n || (!f.ad.empty() && f.ad.size() != n)) {
    return invalidArgument("a temperature frame of " + std::to_string(f.width) + " x " + std::to_string(f.height) +
                           " pixels holds " + std::to_string(f.temps.size()) + " temperatures, " +
                           std::to_string(f.outcomes.size()) + " outcomes and " + std::to_string(f.ad.size()) +
                           " AD values; it needs " + std::to_string(n) + " of each (or no AD values)");
  }
  return Error{};
}

Error checkPercent(double p) {
  if (p >= 0.0 && p <= 100.0) return Error{};
  return invalidArgument("percentile " + numberText(p) + ": percentiles run from 0 to 100");
}

Error checkOptions(const StatisticsOptions& o) {
  for (double p : o.percentiles) {
    if (Error e = checkPercent(p)) return e;
  }
  if (o.histogram) {
    const HistogramOptions& h = *o.histogram;
    if (h.bins < 1 || h.bins > HISTOGRAM_MAX_BINS) {
      return invalidArgument("a histogram of " + std::to_string(h.bins) + " bins: the number of bins runs from 1 to " +
                             std::to_string(HISTOGRAM_MAX_BINS));
    }
    if (h.low.has_value() != h.high.has_value()) {
      return invalidArgument("a histogram range needs both ends, LO and HI, or neither");
    }
    if (h.low) {
      if (!std::isfinite(*h.low) || !std::isfinite(*h.high) || !(*h.low < *h.high)) {
        return invalidArgument("histogram range " + numberText(*h.low) + " to " + numberText(*h.high) +
                               ": the range needs finite ends with LO below HI");
      }
      // The bins are laid out by the width and its inverse: both finite, or
      // the edges and the bin of a temperature are not numbers.
      const double largest = std::numeric_limits<double>::max();
      const double width = *h.high - *h.low;
      if (!std::isfinite(width) || !std::isfinite(h.bins / width)) {
        double narrowest = h.bins / largest;
        if (!std::isfinite(h.bins / narrowest)) narrowest = std::nextafter(narrowest, largest);
        return invalidArgument("histogram range " + numberText(*h.low) + " to " + numberText(*h.high) +
                               ": the ends must lie at most " + numberText(largest) + " apart, and for " +
                               std::to_string(h.bins) + (h.bins == 1 ? " bin" : " bins") + " at least " +
                               numberText(narrowest));
      }
    }
  }
  for (const std::vector<double>* list : {&o.above, &o.below}) {
    for (double t : *list) {
      if (!std::isfinite(t)) return invalidArgument("threshold " + numberText(t) + ": thresholds are finite numbers");
    }
  }
  return Error{};
}

// A region made by regionPixels always fits; one put together by hand is
// checked, so that no run reads outside the frame or counts a pixel twice.
Error checkRegionFits(const RegionPixels& r, const TemperatureFrame& f) {
  if (r.width != f.width || r.height != f.height) {
    return invalidArgument("a region of a " + std::to_string(r.width) + " x " + std::to_string(r.height) +
                           " frame used on a " + std::to_string(f.width) + " x " + std::to_string(f.height) +
                           " frame");
  }
  for (size_t i = 0; i < r.runs.size(); ++i) {
    const PixelRun& run = r.runs[i];
    const bool inside = run.y >= 0 && run.y < r.height && run.x >= 0 && run.length >= 1 &&
                        run.length <= r.width - run.x;
    const bool inOrder = i == 0 || r.runs[i - 1].y < run.y ||
                         (r.runs[i - 1].y == run.y && r.runs[i - 1].x + r.runs[i - 1].length <= run.x);
    if (!inside || !inOrder) {
      return invalidArgument("region run " + std::to_string(i + 1) + " (row " + std::to_string(run.y) + ", x " +
                             std::to_string(run.x) + ", " + std::to_string(run.length) + " pixels) " +
                             (inside ? "overlaps or precedes the run before it" : "does not lie inside the frame") +
                             "; runs lie inside the frame in reading order");
    }
  }
  return Error{};
}

PixelTemperature pixelAt(const TemperatureFrame& f, size_t i) {
  const size_t w = static_cast<size_t>(f.width);
  return PixelTemperature{static_cast<int>(i % w), static_cast<int>(i / w), f.temps[i]};
}

template <typename Visit>
void forEachPixel(const RegionPixels& region, Visit visit) {
  const size_t w = static_cast<size_t>(region.width);
  for (const PixelRun& run : region.runs) {
    const size_t begin = static_cast<size_t>(run.y) * w + static_cast<size_t>(run.x);
    const size_t end = begin + static_cast<size_t>(run.length);
    for (size_t i = begin; i < end; ++i) visit(i);
  }
}

uint32_t bitsOf(float t) {
  uint32_t b = 0;
  std::memcpy(&b, &t, sizeof b);
  return b;
}

float floatOf(uint32_t b) {
  float t = 0.0f;
  std::memcpy(&t, &b, sizeof t);
  return t;
}

// The count of AD values over the measured pixels of a region, for ranking
// them. Two counts side by side, for even and odd pixels (counts[2k] and
// counts[2k+1] for the k-th value), so that in a run of equal values an
// increment need not wait for the one before; and the bits of the
// temperature last seen with each value, to check that every pixel of a
// value holds the same temperature.
struct AdCount {
  uint16_t lowest = 0;
  size_t slots = 0;
  std::vector<uint32_t> counts;      // 2 * slots
  std::unique_ptr<uint32_t[]> bits;  // slots; each written before it is read
};

// The range of AD values of the measured pixels, or false when there is none.
bool measuredAdRange(const TemperatureFrame& f, const RegionPixels& region, uint16_t& lowest, uint16_t& highest) {
  uint16_t lo = 0xFFFF;
  uint16_t hi = 0;
  const Outcome* outcomes = f.outcomes.data();
  const uint16_t* ad = f.ad.data();
  const size_t w = static_cast<size_t>(region.width);
  for (const PixelRun& run : region.runs) {
    const size_t begin = static_cast<size_t>(run.y) * w + static_cast<size_t>(run.x);
    const size_t end = begin + static_cast<size_t>(run.length);
    // Without branches, so that the loop runs in vector registers.
    for (size_t i = begin; i < end; ++i) {
      const uint16_t keep = static_cast<uint16_t>(0u - static_cast<unsigned>(outcomes[i] == Outcome::Measured));
      lo = std::min(lo, static_cast<uint16_t>(ad[i] | static_cast<uint16_t>(~keep)));
      hi = std::max(hi, static_cast<uint16_t>(ad[i] & keep));
    }
  }
  lowest = lo;
  highest = hi;
  return lo <= hi;
}

// What the first pass over the region finds.
struct FirstPass {
  size_t measured = 0;
  size_t byOutcome[4] = {0, 0, 0, 0};
  bool unknownOutcome = false;
  double sum = 0.0;
  float low = INFINITY;
  float high = -INFINITY;
  size_t lowAt = 0;
  size_t highAt = 0;
};

// Outcomes, the sum in reading order, the extremes, and the AD count when
// one is given. The loop keeps its sums in locals: the compiler then holds
// them in registers although the count is written through pointers.
template <bool COUNT>
NOINLINE FirstPass firstPass(const TemperatureFrame& f, const RegionPixels& region, AdCount* count) {
  FirstPass p;
  const float* temps = f.temps.data();
  const Outcome* outcomes = f.outcomes.data();
  const uint16_t* ad = f.ad.data();
  uint32_t* counts = COUNT ? count->counts.data() : nullptr;
  uint32_t* bits = COUNT ? count->bits.get() : nullptr;
  const unsigned lowest = COUNT ? count->lowest : 0;
  size_t measured = 0;
  double sum = 0.0;
  float low = INFINITY;
  float high = -INFINITY;
  size_t lowAt = 0;
  size_t highAt = 0;
  const size_t w = static_cast<size_t>(region.width);
  for (const PixelRun& run : region.runs) {
    const size_t begin = static_cast<size_t>(run.y) * w + static_cast<size_t>(run.x);
    const size_t end = begin + static_cast<size_t>(run.length);
    for (size_t i = begin; i < end; ++i) {
      const uint8_t o = static_cast<uint8_t>(outcomes[i]);
      if (o != static_cast<uint8_t>(Outcome::Measured)) {
        if (o < 4) {
          ++p.byOutcome[o];
        } else {
          p.unknownOutcome = true;
        }
        continue;
      }
      const float t = temps[i];
      ++measured;
      sum += t;
      if (t < low) {
        low = t;
        lowAt = i;
      }
      if (t > high) {
        high = t;
        highAt = i;
      }
      if (COUNT) {
        const size_t k = static_cast<size_t>(ad[i] - lowest);
        ++counts[2 * k + (i & 1)];
        bits[k] = bitsOf(t);
      }
    }
  }
  p.measured = measured;
  p.sum = sum;
  p.low = low;
  p.high = high;
  p.lowAt = lowAt;
  p.highAt = highAt;
  return p;
}

// The sum of squared deviations from the mean in reading order; with a
// count, also whether any measured pixel holds another temperature than the
// one its AD value was last seen with.
template <bool COUNT>
NOINLINE double squaredDeviations(const TemperatureFrame& f, const RegionPixels& region, double mean,
                                  const AdCount* count, bool& differs) {
  const float* temps = f.temps.data();
  const Outcome* outcomes = f.outcomes.data();
  const uint16_t* ad = f.ad.data();
  const uint32_t* bits = COUNT ? count->bits.get() : nullptr;
  const uint16_t lowest = COUNT ? count->lowest : 0;
  double squares = 0.0;
  uint32_t other = 0;
  const size_t w = static_cast<size_t>(region.width);
  for (const PixelRun& run : region.runs) {
    const size_t begin = static_cast<size_t>(run.y) * w + static_cast<size_t>(run.x);
    const size_t end = begin + static_cast<size_t>(run.length);
    for (size_t i = begin; i < end; ++i) {
      if (outcomes[i] != Outcome::Measured) continue;
      const float t = temps[i];
      const double d = static_cast<double>(t) - mean;
      squares += d * d;
      if (COUNT) other |= bits[static_cast<size_t>(ad[i] - lowest)] ^ bitsOf(t);
    }
  }
  differs = other != 0;
  return squares;
}

// The measured temperatures ranked: the value of each rank asked for, and
// the values with the number of pixels holding each (for the histogram and
// the thresholds, where order does not matter): by the AD count every
// distinct value once, by selection every pixel's value, with count 1, in
// the order that the selection left them.
struct Ranking {
  std::vector<size_t> ranks;  // ascending, no repeats
  std::vector<float> rankValues;
  std::vector<float> values;
  std::vector<size_t> counts;

  float at(size_t rank) const {
    const size_t k = static_cast<size_t>(std::lower_bound(ranks.begin(), ranks.end(), rank) - ranks.begin());
    return rankValues[k];
  }
};

// Ranks by the AD count: its values walked in AD order are the distinct
// temperatures in order, but where the shutter shift carried AD values
// round from one end of the range to the other (a dead pixel at 0, say);
// then the distinct temperatures are sorted, which are far fewer than the
// pixels.
void rankByAdCount(const AdCount& count, Ranking& ranking) {
  bool ordered = true;
  for (size_t k = 0; k < count.slots; ++k) {
    const uint32_t c = count.counts[2 * k] + count.counts[2 * k + 1];
    if (c == 0) continue;
    const float t = floatOf(count.bits[k]);
    if (!ranking.values.empty() && t < ranking.values.back()) ordered = false;
    ranking.values.push_back(t);
    ranking.counts.push_back(c);
  }
  if (!ordered) {
    std::vector<std::pair<float, size_t>> pairs(ranking.values.size());
    for (size_t k = 0; k < pairs.size(); ++k) pairs[k] = {ranking.values[k], ranking.counts[k]};
    std::sort(pairs.begin(), pairs.end());
    for (size_t k = 0; k < pairs.size(); ++k) {
      ranking.values[k] = pairs[k].first;
      ranking.counts[k] = pairs[k].second;
    }
  }
  // The ranks asked for, along the cumulative counts.
  size_t k = 0;
  size_t before = 0;  // pixels of the values in front of k
  for (size_t rank : ranking.ranks) {
    while (before + ranking.counts[k] <= rank) before += ranking.counts[k++];
    ranking.rankValues.push_back(ranking.values[k]);
  }
}

// Selects ranks[first, last) from v[from, to): the middle rank first, then
// those below it in front of it and those above behind it.
void selectRanks(std::vector<float>& v, size_t from, size_t to, const std::vector<size_t>& ranks, size_t first,
                 size_t last) {
  if (first >= last) return;
  const size_t middle = first + (last - first) / 2;
  const size_t rank = ranks[middle];
  std::nth_element(v.begin() + static_cast<std::ptrdiff_t>(from), v.begin() + static_cast<std::ptrdiff_t>(rank),
                   v.begin() + static_cast<std::ptrdiff_t>(to));
  selectRanks(v, from, rank, ranks, first, middle);
  selectRanks(v, rank + 1, to, ranks, middle + 1, last);
}

// Ranks the measured temperatures by selection.
void rankBySelection(const TemperatureFrame& f, const RegionPixels& region, size_t measured, Ranking& ranking) {
  std::vector<float>& values = ranking.values;
  values.reserve(measured);
  forEachPixel(region, [&](size_t i) {
    if (f.outcomes[i] == Outcome::Measured) values.push_back(f.temps[i]);
  });
  ranking.counts.assign(values.size(), 1);
  selectRanks(values, 0, values.size(), ranking.ranks, 0, ranking.ranks.size());
  for (size_t rank : ranking.ranks) ranking.rankValues.push_back(values[rank]);
}

// numpy's "linear" percentile: the ranks it reads and the value it makes.
struct PercentilePlace {
  size_t below = 0;
  size_t above = 0;
  double gamma = 0.0;
};

PercentilePlace placeOf(double percent, size_t n) {
  const double v = static_cast<double>(n - 1) * (percent / 100.0);
  PercentilePlace p;
  if (v >= static_cast<double>(n - 1)) {
    p.below = p.above = n - 1;
    return p;
  }
  const double i = std::floor(v);
  p.below = static_cast<size_t>(i);
  p.above = p.below + 1;
  p.gamma = v - i;
  return p;
}

double lerp(double a, double b, double t) {
  const double diff = b - a;
  return t >= 0.5 ? b - diff * (1.0 - t) : a + diff * t;
}

// numpy.linspace(low, high, bins + 1).
std::vector<double> binEdges(double low, double high, int bins) {
  std::vector<double> edges(static_cast<size_t>(bins) + 1);
  const double delta = high - low;
  const double step = delta / bins;
  for (int i = 0; i < bins; ++i) {
    edges[static_cast<size_t>(i)] = (step == 0.0 ? (i / static_cast<double>(bins)) * delta : i * step) + low;
  }
  edges[static_cast<size_t>(bins)] = high;
  return edges;
}

// The bin of t by the edges: -1 below the range, bins above it.
int binOf(const std::vector<double>& edges, double norm, double t) {
  const int bins = static_cast<int>(edges.size()) - 1;
  if (t < edges.front()) return -1;
  if (t > edges.back()) return bins;
  // A first guess as numpy makes it, then moved to the bin whose edges hold t.
  int i = static_cast<int>(std::min((t - edges.front()) * norm, static_cast<double>(bins - 1)));
  i = std::max(i, 0);
  while (i > 0 && t < edges[static_cast<size_t>(i)]) --i;
  while (i < bins - 1 && t >= edges[static_cast<size_t>(i) + 1]) ++i;
  return i;
}

Histogram makeHistogram(double low, double high, int bins) {
  Histogram h;
  h.low = low;
  h.high = high;
  h.edges = binEdges(low, high, bins);
  h.counts.assign(static_cast<size_t>(bins), 0);
  return h;
}

void fill(Histogram& h, const Ranking& ranking) {
  const int bins = static_cast<int>(h.counts.size());
  const double norm = bins / (h.high - h.low);
  for (size_t k = 0; k < ranking.values.size(); ++k) {
    const int i = binOf(h.edges, norm, ranking.values[k]);
    if (i < 0) {
      h.belowRange += ranking.counts[k];
    } else if (i >= bins) {
      h.aboveRange += ranking.counts[k];
    } else {
      h.counts[static_cast<size_t>(i)] += ranking.counts[k];
    }
  }
}

// The pixels, of the n measured ones, whose value v makes beyond(v,
// threshold) true, and their share.
template <typename Compare>
void countBeyond(ThresholdCount& t, const Ranking& ranking, size_t n, Compare beyond) {
  for (size_t k = 0; k < ranking.values.size(); ++k) {
    if (beyond(static_cast<double>(ranking.values[k]), t.threshold)) t.count += ranking.counts[k];
  }
  t.share = static_cast<double>(t.count) / static_cast<double>(n);
}

// The AD count over the AD values of the measured pixels, when the frame
// has AD values and a measured pixel; false otherwise.
bool startAdCount(const TemperatureFrame& frame, const RegionPixels& region, AdCount& count) {
  if (frame.ad.empty()) return false;
  uint16_t highest = 0;
  if (!measuredAdRange(frame, region, count.lowest, highest)) return false;
  count.slots = static_cast<size_t>(highest - count.lowest) + 1;
  count.counts.assign(2 * count.slots, 0);
  count.bits.reset(new uint32_t[count.slots]);
  return true;
}

// The first measured pixel that is not finite (the first pass found one).
Error notFiniteError(const TemperatureFrame& frame, const RegionPixels& region) {
  size_t bad = 0;
  forEachPixel(region, [&](size_t i) {
    if (frame.outcomes[i] == Outcome::Measured && !std::isfinite(frame.temps[i]) && bad == 0) bad = i + 1;
  });
  const PixelTemperature p = pixelAt(frame, bad - 1);
  return invalidArgument("pixel (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") is measured but holds " +
                         numberText(p.temp) + "; a measured temperature is a finite number");
}

// What the first pass counted, and the results asked for, still empty.
Statistics countedStatistics(const RegionPixels& region, const FirstPass& first, const StatisticsOptions& options) {
  Statistics s;
  s.pixels = region.count();
  s.cut = region.cut;
  s.measured = first.measured;
  s.leftOut.belowCurve = first.byOutcome[static_cast<size_t>(Outcome::BelowCurve)];
  s.leftOut.aboveCurve = first.byOutcome[static_cast<size_t>(Outcome::AboveCurve)];
  s.leftOut.noObjectTemperature = first.byOutcome[static_cast<size_t>(Outcome::NoObjectTemperature)];
  for (double p : options.percentiles) s.percentiles.push_back(Percentile{p, std::nullopt});
  for (double t : options.above) s.above.push_back(ThresholdCount{t, 0, std::nullopt});
  for (double t : options.below) s.below.push_back(ThresholdCount{t, 0, std::nullopt});
  return s;
}

// The ranks the median and the percentiles of n values read, in order.
std::vector<size_t> ranksToRead(size_t n, const StatisticsOptions& options) {
  std::vector<size_t> ranks;
  ranks.push_back(n / 2);
  if (n % 2 == 0) ranks.push_back(n / 2 - 1);
  for (double p : options.percentiles) {
    const PercentilePlace place = placeOf(p, n);
    ranks.push_back(place.below);
    ranks.push_back(place.above);
  }
  std::sort(ranks.begin(), ranks.end());
  ranks.erase(std::unique(ranks.begin(), ranks.end()), ranks.end());
  return ranks;
}

// The histogram of the ranked values: over the range given, or over the
// measured temperatures (widened as numpy widens a range of one value).
Histogram histogramOf(const HistogramOptions& h, const FirstPass& first, const Ranking& ranking) {
  double low = first.low;
  double high = first.high;
  if (h.low) {
    low = *h.low;
    high = *h.high;
  } else if (low == high) {
    low -= 0.5;
    high += 0.5;
  }
  Histogram histogram = makeHistogram(low, high, h.bins);
  fill(histogram, ranking);
  return histogram;
}

// Everything that the ranking of the n > 0 measured values gives: spread,
// median, percentiles, histogram and threshold counts.
void rankedStatistics(const TemperatureFrame& frame, const RegionPixels& region, const StatisticsOptions& options,
                      const FirstPass& first, AdCount* count, Statistics& s) {
  const size_t n = first.measured;
  const double mean = first.sum / static_cast<double>(n);
  s.mean = mean;
  Ranking ranking;
  ranking.ranks = ranksToRead(n, options);

  bool differs = false;
  const double squares = count != nullptr ? squaredDeviations<true>(frame, region, mean, count, differs)
                                          : squaredDeviations<false>(frame, region, mean, nullptr, differs);
  if (count != nullptr && !differs) {
    rankByAdCount(*count, ranking);
  } else {
    rankBySelection(frame, region, n, ranking);
  }

  s.standardDeviation = std::sqrt(squares / static_cast<double>(n));
  if (n % 2 == 1) {
    s.median = static_cast<double>(ranking.at(n / 2));
  } else {
    s.median = (static_cast<double>(ranking.at(n / 2 - 1)) + static_cast<double>(ranking.at(n / 2))) / 2.0;
  }
  for (Percentile& p : s.percentiles) {
    const PercentilePlace place = placeOf(p.percent, n);
    p.value = lerp(ranking.at(place.below), ranking.at(place.above), place.gamma);
  }
  if (options.histogram) s.histogram = histogramOf(*options.histogram, first, ranking);
  for (ThresholdCount& t : s.above) countBeyond(t, ranking, n, std::greater<double>());
  for (ThresholdCount& t : s.below) countBeyond(t, ranking, n, std::less<double>());
}

}  // namespace

Result<Statistics> statistics(const TemperatureFrame& frame, const RegionPixels& region,
                              const StatisticsOptions& options) {
  if (Error e = checkFrame(frame)) return e;
  if (Error e = checkRegionFits(region, frame)) return e;
  if (Error e = checkOptions(options)) return e;

  AdCount count;
  const bool counting = startAdCount(frame, region, count);
  const FirstPass first = counting ? firstPass<true>(frame, region, &count) : firstPass<false>(frame, region, nullptr);
  if (first.unknownOutcome) return invalidArgument("a temperature frame holds an outcome that is none of the four");
  // A sum of finite floats stays finite in double precision.
  if (!std::isfinite(first.sum)) return notFiniteError(frame, region);

  Statistics s = countedStatistics(region, first, options);
  if (first.measured == 0) {
    if (options.histogram && options.histogram->low) {
      s.histogram = makeHistogram(*options.histogram->low, *options.histogram->high, options.histogram->bins);
    }
    return s;
  }
  s.minimum = pixelAt(frame, first.lowAt);
  s.maximum = pixelAt(frame, first.highAt);
  rankedStatistics(frame, region, options, first, counting ? &count : nullptr, s);
  return s;
}

Result<Statistics> statistics(const TemperatureFrame& frame, const Region& region, const StatisticsOptions& options) {
  if (Error e = checkFrame(frame)) return e;
  Result<RegionPixels> pixels = regionPixels(region, frame.width, frame.height);
  if (!pixels) return pixels.error();
  return statistics(frame, *pixels, options);
}

Result<Statistics> statistics(const TemperatureFrame& frame, const StatisticsOptions& options) {
  if (Error e = checkFrame(frame)) return e;
  return statistics(frame, wholeFrame(frame.width, frame.height), options);
}

Result<std::vector<ProfilePoint>> lineProfile(const TemperatureFrame& frame, const LineRegion& line) {
  if (Error e = checkFrame(frame)) return e;
  Result<std::vector<measure::LinePixel>> pixels = measure::linePixels(line, frame.width, frame.height);
  if (!pixels) return pixels.error();
  std::vector<ProfilePoint> profile;
  profile.reserve(pixels->size());
  for (const measure::LinePixel& p : *pixels) {
    ProfilePoint q;
    q.index = static_cast<int>(profile.size());
    q.x = p.x;
    q.y = p.y;
    const double dx = p.x - line.x1;
    const double dy = p.y - line.y1;
    q.distance = std::sqrt(dx * dx + dy * dy);
    const size_t i = frame.index(p.x, p.y);
    q.temp = frame.temps[i];
    q.outcome = frame.outcomes[i];
    profile.push_back(q);
  }
  return profile;
}

Result<Isotherm> isotherm(const TemperatureFrame& frame, double low, double high) {
  if (Error e = checkFrame(frame)) return e;
  if (!std::isfinite(low) || !std::isfinite(high) || low > high) {
    return invalidArgument("isotherm " + numberText(low) + " to " + numberText(high) +
                           ": the band needs finite ends with LO at most HI");
  }
  Isotherm iso;
  iso.width = frame.width;
  iso.height = frame.height;
  iso.low = low;
  iso.high = high;
  iso.mask.assign(frame.temps.size(), 0);
  for (size_t i = 0; i < frame.temps.size(); ++i) {
    const double t = frame.temps[i];
    const bool in = frame.outcomes[i] == Outcome::Measured && t >= low && t <= high;
    iso.mask[i] = in ? 1 : 0;
    iso.count += in ? 1 : 0;
  }
  return iso;
}

}  // namespace irtemp
