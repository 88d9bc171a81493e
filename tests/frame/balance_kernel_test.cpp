// The vector code must give what the step-by-step conversion gives, bit for
// bit and outcome for outcome, on every processor it runs on: every AD value
// under a grid of parameter sets and curves, values placed next to each
// rounding boundary and threshold on purpose, and a randomised campaign that
// runs for a bounded time (IRTEMP_CAMPAIGN_SECONDS, 2 by default).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "support/numbers.h"
#include "temphandler/balance_kernels.h"
#include "temphandler/curve_scale.h"
#include "temphandler/temp_handler.h"

namespace irtemp::test {
namespace {

std::vector<BalanceKernel> vectorKernels() {
  std::vector<BalanceKernel> kernels;
  for (BalanceKernel k : {BalanceKernel::Sse2, BalanceKernel::Avx2, BalanceKernel::Avx512}) {
    if (kernelAvailable(k)) kernels.push_back(k);
  }
  return kernels;
}

CalibrationCurve curveThrough(const std::vector<std::pair<uint16_t, int16_t>>& points) {
  CalibrationCurve c{};
  c.pointCount = static_cast<uint16_t>(points.size());
  for (size_t k = 0; k < points.size(); ++k) {
    c.pointAD[k] = points[k].first;
    c.pointTemp[k] = points[k].second;
  }
  return c;
}

// A camera-like curve of 40 points, one over the whole AD range and point
// temperatures from -200 to 6000 C (so both ends of the measuring range are
// crossed), a steep one of few points, and the default curve.
std::vector<CalibrationCurve> curves() {
  std::vector<std::pair<uint16_t, int16_t>> rising;
  for (int k = 0; k < 40; ++k) {
    rising.emplace_back(static_cast<uint16_t>(4000 + k * k * 30 + k * 200), static_cast<int16_t>(-20 + k * 11));
  }
  return {curveThrough(rising), curveThrough({{0, -200}, {65535, 6000}}),
          curveThrough({{20000, -40}, {21000, 0}, {23000, 150}, {30000, 1500}}), defaultCalibrationCurve()};
}

struct ParameterSet {
  float emissivity, distance, humidity, ambient, reflected, offset;
  int32_t shift;
};

void apply(TempHandler& h, const ParameterSet& p) {
  h.setObjectPara(ObjectPara{p.emissivity, p.distance, p.offset, 0.0f});
  h.setEnvTemp(p.ambient);
  h.setHumidity(p.humidity);
  h.setReflectTemp(p.reflected);
  h.loadShutterDeltaAD(p.shift);
}

std::string describe(const ParameterSet& p) {
  return "emissivity " + std::to_string(p.emissivity) + ", distance " + std::to_string(p.distance) + ", humidity " +
         std::to_string(p.humidity) + ", ambient " + std::to_string(p.ambient) + ", reflected " +
         std::to_string(p.reflected) + ", offset " + std::to_string(p.offset) + ", shift " + std::to_string(p.shift);
}

// Sets that take every value of each parameter and many of their pairs: set
// i takes value (i * step + k) of parameter k's list.
std::vector<ParameterSet> parameterGrid(int count) {
  const float emissivities[] = {0.01f, 0.1f, 0.5f, 0.9f, 0.95f, 1.0f, 0.001f};
  const float distances[] = {0.0f, 1.0f, 30.0f, 1000.0f, 10000.0f};
  const float humidities[] = {0.0f, 0.3f, 0.6f, 1.0f};
  const float ambients[] = {-40.0f, 0.0f, 25.0f, 300.0f, 1000.0f};
  const float reflected[] = {-40.0f, 10.0f, 25.0f, 500.0f, 1000.0f, 36.6f};
  const float offsets[] = {0.0f, -7.25f, 3.5f, 100.0f, -100.0f};
  const int32_t shifts[] = {0, -500, 1234, 40000};
  const auto pick = [](const auto& list, int i, int step) {
    const int n = static_cast<int>(std::size(list));
    return list[(i * step + step / 2) % n];
  };
  std::vector<ParameterSet> sets;
  for (int i = 0; i < count; ++i) {
    sets.push_back(ParameterSet{pick(emissivities, i, 1), pick(distances, i, 3), pick(humidities, i, 5),
                                pick(ambients, i, 7), pick(reflected, i, 11), pick(offsets, i, 13),
                                pick(shifts, i, 17)});
  }
  return sets;
}

// Every AD value through the table with the kernel (as one frame, or as
// frames of close values), against the step-by-step conversion. Returns
// false after reporting the first difference.
bool tableMatchesEveryValue(TempHandler& h, BalanceKernel kernel, bool closeFrames, const std::string& what) {
  EXPECT_TRUE(h.conversionTable().useKernel(kernel));
  std::vector<uint16_t> all(65536);
  for (size_t v = 0; v < all.size(); ++v) all[v] = static_cast<uint16_t>(v);
  std::vector<float> temps(all.size());
  std::vector<ConversionOutcome> outcomes(all.size());
  const size_t frame = closeFrames ? 9000 : all.size();
  for (size_t first = 0; first < all.size(); first += frame) {
    const size_t n = std::min(frame, all.size() - first);
    h.conversionTable().convert(h, all.data() + first, n, temps.data() + first, outcomes.data() + first);
  }
  for (size_t v = 0; v < all.size(); ++v) {
    ConversionOutcome want = ConversionOutcome::Ok;
    const float temp = h.objectTempQuietly(static_cast<uint16_t>(v), want);
    if (bitsOf(temp) != bitsOf(temps[v]) || want != outcomes[v]) {
      ADD_FAILURE() << kernelName(kernel) << ", " << what << ", ad " << v << ": table " << temps[v] << " outcome "
                    << int(outcomes[v]) << ", conversion " << temp << " outcome " << int(want);
      return false;
    }
  }
  return true;
}

// A new calculator for each kernel, so that each fills its own table.
TEST(BalanceKernels, EveryAdValueUnderAGridOfParametersAndCurves) {
  const std::vector<BalanceKernel> kernels = vectorKernels();
  if (kernels.empty()) GTEST_SKIP() << "no vector code in this build or on this processor";
  const std::vector<ParameterSet> grid = parameterGrid(24);
  const std::vector<CalibrationCurve> all = curves();
  for (BalanceKernel kernel : kernels) {
    uint64_t given = 0, left = 0;
    for (size_t c = 0; c < all.size(); ++c) {
      TempHandler h;
      h.loadCurve(all[c]);
      for (size_t i = 0; i < grid.size(); ++i) {
        apply(h, grid[i]);
        if (!tableMatchesEveryValue(h, kernel, i % 2 == 1, "curve " + std::to_string(c) + ", " + describe(grid[i]))) {
          return;
        }
      }
      given += h.conversionTable().vectorValues();
      left += h.conversionTable().exactValues();
    }
    // The vector code took part and settled most values itself.
    EXPECT_GT(given, 0u) << kernelName(kernel);
    EXPECT_LT(left * 20, given) << kernelName(kernel) << ": " << left << " of " << given << " left to the chain";
  }
}

// The point temperatures of the vector code, segment by segment, against
// pointTempAt for every AD value on the curve: the curves above and one
// with segments from one AD value wide to half the range.
TEST(BalanceKernels, PointTemperaturesOfEachSegmentAreThoseOfTheCurve) {
  std::vector<CalibrationCurve> all = curves();
  all.push_back(curveThrough({{100, -200}, {101, -199}, {30000, 3000}, {65535, 6000}}));
  std::vector<BalanceKernel> kernels = vectorKernels();
  kernels.push_back(BalanceKernel::Exact);
  for (size_t c = 0; c < all.size(); ++c) {
    TempHandler h;
    h.loadCurve(all[c]);
    // The AD values of each segment, in order.
    std::vector<std::vector<uint16_t>> bySegment(CURVE_MAX_POINTS);
    for (uint32_t ad = 0; ad < 65536; ++ad) {
      CurveHit hit;
      if (h.curvePlace(static_cast<uint16_t>(ad), hit) == ConversionOutcome::Ok && hit.kind == CurveHit::Segment) {
        bySegment[static_cast<size_t>(hit.index)].push_back(static_cast<uint16_t>(ad));
      }
    }
    size_t checked = 0;
    for (size_t k = 0; k < bySegment.size(); ++k) {
      const std::vector<uint16_t>& ads = bySegment[k];
      if (ads.empty()) continue;
      const CurveHit hit{CurveHit::Segment, static_cast<int>(k)};
      for (BalanceKernel kernel : kernels) {
        std::vector<float> temps(ads.size());
        segmentPointTemps(kernel, h.segmentOf(hit), ads.data(), ads.size(), temps.data());
        for (size_t i = 0; i < ads.size(); ++i) {
          ASSERT_EQ(bitsOf(h.pointTempAt(ads[i], hit)), bitsOf(temps[i]))
              << kernelName(kernel) << ", curve " << c << ", segment " << k << ", ad " << ads[i];
        }
      }
      checked += ads.size();
    }
    EXPECT_GT(checked, 0u) << "curve " << c;
  }
}

// The span of shifted AD values by each kernel against a plain loop: values
// across the whole range, shifts that carry values past 65535, lengths
// that leave a part to the plain code.
TEST(BalanceKernels, SpansOfShiftedValuesAreThoseOfAPlainLoop) {
  std::vector<BalanceKernel> kernels = vectorKernels();
  kernels.push_back(BalanceKernel::Exact);
  std::mt19937 random(7);
  for (size_t count : {size_t{1}, size_t{7}, size_t{15}, size_t{16}, size_t{33}, size_t{19200}}) {
    for (uint16_t shift : {uint16_t{0}, uint16_t{1}, uint16_t{40000}, uint16_t{65535}}) {
      for (int round = 0; round < 20; ++round) {
        std::vector<uint16_t> ad(count);
        // Half the rounds over the whole range, half over a narrow band.
        const uint32_t base = random() % 65536, width = round % 2 == 0 ? 65536 : 300;
        for (uint16_t& v : ad) v = static_cast<uint16_t>(base + random() % width);
        uint16_t low = 0xFFFF, high = 0;
        for (uint16_t v : ad) {
          const uint16_t c = static_cast<uint16_t>(v + shift);
          low = std::min(low, c);
          high = std::max(high, c);
        }
        for (BalanceKernel kernel : kernels) {
          uint16_t gotLow = 1, gotHigh = 1;
          shiftedSpan(kernel, ad.data(), ad.size(), shift, gotLow, gotHigh);
          ASSERT_EQ(low, gotLow) << kernelName(kernel) << ", " << count << " values, shift " << shift;
          ASSERT_EQ(high, gotHigh) << kernelName(kernel) << ", " << count << " values, shift " << shift;
        }
      }
    }
  }
}

// ---------------------------------------------------------------- values placed at the boundaries

// The kernel's answer for each point temperature against the chain's, with
// the calculator's terms: from the point temperature, and from the chain's
// curve temperature of it. leftOut, when given, receives how many values
// the kernels left to the chain.
void expectKernelMatches(const RadiometricCalculator& c, const std::vector<float>& pointTemps, const char* what,
                         size_t* leftOut = nullptr) {
  std::vector<float> curveTemps;
  for (float t : pointTemps) curveTemps.push_back(pointToApparent(t));
  std::vector<float> temps(pointTemps.size());
  std::vector<ConversionOutcome> outcomes(pointTemps.size());
  size_t left = 0;
  for (BalanceKernel kernel : vectorKernels()) {
    for (bool fromCurve : {false, true}) {
      left += fromCurve ? settleCurveTemps(kernel, c.balanceTerms(), curveTemps.data(), curveTemps.size(), temps.data(),
                                           outcomes.data())
                        : settlePointTemps(kernel, c.balanceTerms(), pointTemps.data(), pointTemps.size(),
                                           temps.data(), outcomes.data());
      for (size_t i = 0; i < pointTemps.size(); ++i) {
        if (outcomes[i] == ConversionOutcome::NotYet) continue;
        ConversionOutcome want = ConversionOutcome::Ok;
        const float temp = c.objectTempFromPointTemp(pointTemps[i], want);
        ASSERT_TRUE(bitsOf(temp) == bitsOf(temps[i]) && want == outcomes[i])
            << kernelName(kernel) << (fromCurve ? " from the curve temperature" : "") << ", " << what
            << ", point temperature " << pointTemps[i] << " (bits " << bitsOf(pointTemps[i]) << "): vector "
            << temps[i] << " outcome " << int(outcomes[i]) << ", chain " << temp << " outcome " << int(want);
      }
    }
  }
  if (leftOut != nullptr) *leftOut = left;
}

// Floats in their order as whole numbers, and back.
int32_t orderOf(float f) {
  const uint32_t bits = bitsOf(f);
  return (bits & 0x80000000u) ? -static_cast<int32_t>(bits & 0x7FFFFFFFu) : static_cast<int32_t>(bits);
}

float floatOfOrder(int32_t order) {
  return order < 0 ? floatFromBits(0x80000000u | static_cast<uint32_t>(-order)) : floatFromBits(static_cast<uint32_t>(order));
}

// The count float point temperatures on each side of the place between lo
// and hi where the chain's outcome changes (found by bisection).
std::vector<float> aroundOutcomeChange(const RadiometricCalculator& c, float lo, float hi, int count) {
  const auto outcomeAt = [&](int32_t order) {
    ConversionOutcome o = ConversionOutcome::Ok;
    c.objectTempFromPointTemp(floatOfOrder(order), o);
    return o;
  };
  int32_t below = orderOf(lo), above = orderOf(hi);
  const ConversionOutcome first = outcomeAt(below);
  EXPECT_NE(first, outcomeAt(above)) << "no change of outcome between " << lo << " and " << hi;
  while (above - below > 1) {
    const int32_t middle = below + (above - below) / 2;
    (outcomeAt(middle) == first ? below : above) = middle;
  }
  std::vector<float> values;
  for (int32_t i = 0; i < count; ++i) {
    values.push_back(floatOfOrder(below - i));
    values.push_back(floatOfOrder(above + i));
  }
  return values;
}

struct Threshold {
  const char* what;
  ParameterSet parameters;
  float lo, hi;  // point temperatures on either side
};

TEST(BalanceKernels, ValuesNextToEachThresholdOfTheOutcome) {
  if (vectorKernels().empty()) GTEST_SKIP() << "no vector code in this build or on this processor";
  const Threshold thresholds[] = {
      {"object temperature -60 C", {1.0f, 0.0f, 0.5f, 25.0f, 25.0f, 0.0f, 0}, -70.0f, -50.0f},
      {"object temperature -60 C with an offset", {0.95f, 5.0f, 0.5f, 25.0f, 25.0f, -12.5f, 0}, -60.0f, -30.0f},
      {"object temperature 4000 C", {1.0f, 0.0f, 0.5f, 25.0f, 25.0f, 0.0f, 0}, 3900.0f, 4100.0f},
      {"object temperature 4000 C with an offset", {0.9f, 100.0f, 0.9f, 30.0f, 80.0f, 55.5f, 0}, 3000.0f, 4100.0f},
      // W = 0 where the object's term equals the reflected one; below it no
      // balance, above it an object temperature far below -60 C, or with
      // the offset near it.
      {"balance 0", {0.5f, 0.0f, 0.5f, 25.0f, 25.0f, 0.0f, 0}, -100.0f, 0.0f},
      {"balance 0, low emissivity", {0.02f, 10.0f, 0.5f, -40.0f, 300.0f, 100.0f, 0}, 100.0f, 400.0f},
  };
  for (const Threshold& t : thresholds) {
    TempHandler h;
    apply(h, t.parameters);
    expectKernelMatches(h, aroundOutcomeChange(h, t.lo, t.hi, 4000), t.what);
    if (HasFatalFailure()) return;
  }
}

// How far the chain's value z lies from the nearest midpoint between two
// floats, in units of the float's spacing.
double midpointDistance(double z) {
  const float f = static_cast<float>(z);
  const double lower = (static_cast<double>(f) + std::nextafter(f, -INFINITY)) / 2;
  const double upper = (static_cast<double>(f) + std::nextafter(f, INFINITY)) / 2;
  return std::min(std::fabs(z - lower), std::fabs(z - upper)) / (upper - lower);
}

// Of many consecutive point temperatures, those whose radiance or curve
// temperature (which depend on nothing else) lie nearest to a rounding
// boundary of float.
TEST(BalanceKernels, PointTemperaturesWhoseRadianceOrCurveTemperatureLieNextToARoundingBoundary) {
  if (vectorKernels().empty()) GTEST_SKIP() << "no vector code in this build or on this processor";
  struct Near {
    double distance;
    float pointTemp;
  };
  std::vector<Near> byRadiance, byCurveTemp;
  const double surrounding = surroundingRadiance();
  for (float start : {-30.0f, -1.6f, 29.0f, 900.0f}) {
    float t = start;
    for (int i = 0; i < (1 << 20); ++i, t = std::nextafter(t, INFINITY)) {
      const double radiance = surrounding + std::pow(t + 273.15, 4.0) * 0.95;
      byRadiance.push_back({midpointDistance(radiance), t});
      const double curveTemp = std::pow(static_cast<double>(static_cast<float>(radiance)), 0.25) - 273.15;
      byCurveTemp.push_back({midpointDistance(curveTemp), t});
    }
  }
  std::vector<float> nearest;
  for (std::vector<Near>* list : {&byRadiance, &byCurveTemp}) {
    std::partial_sort(list->begin(), list->begin() + 2000, list->end(),
                      [](const Near& a, const Near& b) { return a.distance < b.distance; });
    for (size_t i = 0; i < 2000; ++i) nearest.push_back((*list)[i].pointTemp);
  }
  TempHandler h;
  size_t left = 0;
  expectKernelMatches(h, nearest, "radiance or curve temperature next to a boundary", &left);
  // Some of them lie so near that the vector code cannot settle them.
  EXPECT_GT(left, 0u);
}

// The object temperature is (root - 273.15) + offset: an offset of the size
// of the distance to a boundary moves it onto the boundary, within the
// offset's own spacing, fine enough only for a tiny offset. So for each
// boundary, point temperatures whose object temperature already lies near
// it (about the thresholds -60 and 4000 C, and at ordinary temperatures the
// midpoint above their float) under many reflected temperatures (each moves
// all object temperatures a little), and the offsets that put them on it,
// with their neighbours on both sides.
TEST(BalanceKernels, ObjectTemperaturesPlacedOnEachBoundary) {
  if (vectorKernels().empty()) GTEST_SKIP() << "no vector code in this build or on this processor";
  struct Target {
    const char* what;
    float lo, hi;      // point temperatures on both sides of a threshold, or
    float ordinary;    // one point temperature to start from (when lo == hi)
    double threshold;  // 0: the midpoint above the object temperature's float
  };
  const Target targets[] = {
      {"-60 C", -70.0f, -40.0f, 0, -60.0}, {"4000 C", 3900.0f, 4200.0f, 0, 4000.0},
      {"a midpoint", 0, 0, -20.0f, 0},     {"a midpoint", 0, 0, 0.5f, 0},
      {"a midpoint", 0, 0, 29.75f, 0},     {"a midpoint", 0, 0, 1234.5f, 0},
  };
  size_t leftInAll = 0, placed = 0;
  for (const Target& target : targets) {
    for (int variant = 0; variant < 150; ++variant) {
      const float reflected = 25.0f + 0.013f * static_cast<float>(variant);
      TempHandler h;
      apply(h, ParameterSet{0.95f, 5.0f, 0.5f, 25.0f, reflected, 0.0f, 0});
      std::vector<float> pointTemps;
      if (target.lo != target.hi) {
        pointTemps = aroundOutcomeChange(h, target.lo, target.hi, 30);
      } else {
        for (int32_t i = 0; i < 60; ++i) pointTemps.push_back(floatOfOrder(orderOf(target.ordinary) + 64 * variant + i));
      }
      for (float pointTemp : pointTemps) {
        const float curveTemp = pointToApparent(pointTemp);
        const double z1 = std::pow(h.balanceRemainder(RadiometricCalculator::curveFourthPower(curveTemp)), 0.25) -
                          RadiometricCalculator::KELVIN;
        const float r = static_cast<float>(z1);
        const double goal =
            target.threshold != 0 ? target.threshold : (static_cast<double>(r) + std::nextafter(r, INFINITY)) / 2;
        const float offset = static_cast<float>(goal - z1);
        // Only an offset whose spacing is a few units in the last place of
        // the goal places finely enough.
        if (std::fabs(offset) > (std::nextafter(std::fabs(goal), INFINITY) - std::fabs(goal)) * 33554432.0) continue;
        ++placed;
        for (int32_t k = -8; k <= 8; ++k) {
          h.setObjectPara(ObjectPara{0.95f, 5.0f, floatOfOrder(orderOf(offset) + k), 0.0f});
          size_t left = 0;
          expectKernelMatches(h, {pointTemp}, target.what, &left);
          if (HasFatalFailure()) return;
          leftInAll += left;
        }
      }
    }
  }
  EXPECT_GT(placed, 200u);
  // Many lie so near that the vector code leaves them to the chain.
  EXPECT_GT(leftInAll, 0u);
  std::printf("object temperatures placed on a boundary: %zu, each with 17 offsets; %zu left to the chain\n", placed,
              leftInAll);
}

// ---------------------------------------------------------------- the bound itself

// The premise of each step of the bound, measured: from equal inputs (as
// the proof takes them, each step starting where the floats before agree),
// the vector code's operations ((x * x) * (x * x), sqrt(sqrt(x)), done here
// in scalar double, which rounds the same) stay within half the bound the
// vector code allows itself, the other half being its slack. A bound made
// smaller than the distances that occur fails here.
TEST(BalanceKernels, DistancesOfEachStepStayWithinHalfTheirBound) {
  constexpr double U = 1.0 / 9007199254740992.0;
  const double surrounding = surroundingRadiance();
  const auto fourth = [](double x) { return (x * x) * (x * x); };
  const auto root = [](double x) { return std::sqrt(std::sqrt(x)); };
  double worst[4] = {0, 0, 0, 0};  // radiance, curve temperature, balance, object temperature
  for (const ParameterSet& p : parameterGrid(24)) {
    TempHandler h;
    apply(h, p);
    const BalanceTerms terms = h.balanceTerms();
    for (float t = -150.0f; t < 3000.0f; t += 0.37f) {
      const double x1 = t + 273.15;
      const double radianceFast = surrounding + fourth(x1) * 0.95;
      const double radiance = surrounding + std::pow(x1, 4.0) * 0.95;
      worst[0] = std::max(worst[0], std::fabs(radianceFast - radiance) / (balance_bounds::RADIANCE * U * radianceFast));

      const double r = static_cast<float>(radiance);
      const double y = root(r);
      const double zFast = y - 273.15;
      const double z = std::pow(r, 0.25) - 273.15;
      const double zBound = (balance_bounds::CURVE_ROOT * y + balance_bounds::CURVE_KELVIN * 273.15) * U;
      worst[1] = std::max(worst[1], std::fabs(zFast - z) / zBound);

      const double x2 = static_cast<float>(z) + 273.15;
      const double aFast = fourth(x2) * (1.0 / terms.emissivityTimesTau);
      const double d1Fast = aFast - terms.reflectedShare;
      const double wFast = d1Fast - terms.atmosphereShare;
      const double w = std::pow(x2, 4.0) / terms.emissivityTimesTau - terms.reflectedShare - terms.atmosphereShare;
      const double wBound = (balance_bounds::SHARE * aFast + balance_bounds::REFLECTED * std::fabs(terms.reflectedShare) +
                             balance_bounds::ATMOSPHERE * std::fabs(terms.atmosphereShare)) *
                            U;
      worst[2] = std::max(worst[2], std::fabs(wFast - w) / wBound);

      if (!(wFast > 2 * wBound)) continue;
      const double rootFast = root(wFast);
      const double z1Fast = rootFast - 273.15;
      const double objectFast = z1Fast + terms.tempOffset;
      const double object = std::pow(w, 0.25) - 273.15 + terms.tempOffset;
      const double objectBound =
          rootFast * (balance_bounds::ROOT_FROM_BALANCE * wBound / wFast + balance_bounds::OBJECT_ROOT * U) +
          (balance_bounds::OBJECT_KELVIN * 273.15 + balance_bounds::OBJECT_OFFSET * std::fabs(terms.tempOffset)) * U;
      worst[3] = std::max(worst[3], std::fabs(objectFast - object) / objectBound);
    }
  }
  std::printf("largest distance in bounds: radiance %.3f, curve temperature %.3f, balance %.3f, object %.3f\n",
              worst[0], worst[1], worst[2], worst[3]);
  for (double w : worst) EXPECT_LE(w, 0.5);
}

// ---------------------------------------------------------------- randomised campaign

double campaignSeconds() {
  const char* text = std::getenv("IRTEMP_CAMPAIGN_SECONDS");
  const double seconds = text != nullptr ? std::atof(text) : 2.0;
  return seconds > 0 ? seconds : 2.0;
}

CalibrationCurve randomCurve(std::mt19937& rng) {
  std::uniform_int_distribution<int> pointCount(2, 60);
  const int n = pointCount(rng);
  std::uniform_int_distribution<int> firstAD(0, 30000), firstTemp(-250, 500);
  std::uniform_int_distribution<int> adStep(1, 1000), tempStep(1, 120);
  std::vector<std::pair<uint16_t, int16_t>> points;
  int ad = firstAD(rng), temp = firstTemp(rng);
  for (int k = 0; k < n && ad <= 65535 && temp <= 32767; ++k) {
    points.emplace_back(static_cast<uint16_t>(ad), static_cast<int16_t>(temp));
    ad += adStep(rng);
    temp += tempStep(rng);
  }
  if (points.size() < 2) return defaultCalibrationCurve();
  return curveThrough(points);
}

ParameterSet randomParameters(std::mt19937& rng) {
  const auto uniform = [&rng](double lo, double hi) {
    return static_cast<float>(std::uniform_real_distribution<double>(lo, hi)(rng));
  };
  ParameterSet p;
  p.emissivity = uniform(0.001, 1.0);
  p.distance = std::uniform_int_distribution<int>(0, 3)(rng) == 0 ? uniform(0, 100000) : uniform(0, 50);
  p.humidity = uniform(0, 1);
  p.ambient = uniform(-60, 1200);
  p.reflected = uniform(-60, 1200);
  p.offset = uniform(-100, 100);
  p.shift = std::uniform_int_distribution<int>(-3000, 3000)(rng);
  return p;
}

TEST(BalanceKernels, RandomisedCampaign) {
  const std::vector<BalanceKernel> kernels = vectorKernels();
  if (kernels.empty()) GTEST_SKIP() << "no vector code in this build or on this processor";
  const unsigned seed = std::random_device{}();
  std::mt19937 rng(seed);
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(campaignSeconds());
  int sets = 0;
  while (std::chrono::steady_clock::now() < end) {
    TempHandler h;
    h.loadCurve(randomCurve(rng));
    for (int i = 0; i < 4 && !HasFailure(); ++i, ++sets) {
      const ParameterSet p = randomParameters(rng);
      apply(h, p);
      const BalanceKernel kernel = kernels[static_cast<size_t>(sets) % kernels.size()];
      tableMatchesEveryValue(h, kernel, sets % 3 == 0, "seed " + std::to_string(seed) + ", " + describe(p));
    }
    if (HasFailure()) break;
  }
  std::printf("randomised campaign: seed %u, %d parameter sets of 65536 values\n", seed, sets);
  EXPECT_GT(sets, 0);
}

}  // namespace
}  // namespace irtemp::test
