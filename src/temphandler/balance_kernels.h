#pragma once

#include <cstddef>
#include <cstdint>

#include "temphandler/conversion_outcome.h"
#include "temphandler/curve_scale.h"

namespace irtemp {

// The parts of the radiation balance that the parameters fix, as the
// calculator holds them (RadiometricCalculator::balanceTerms).
struct BalanceTerms {
  double emissivityTimesTau = 0.0;
  double reflectedShare = 0.0;
  double atmosphereShare = 0.0;
  double tempOffset = 0.0;
};

// The vector code that converts point temperatures of the curve to object
// temperatures, by processor. Exact runs no vector code: every value goes
// the step-by-step way.
enum class BalanceKernel { Exact, Sse2, Avx2, Avx512 };

const char* kernelName(BalanceKernel kernel);
// Whether this build and this processor can run the kernel. Exact always
// can; the others need an x86 processor with the instructions, a compiler
// that builds them, and a C library whose pow() is known to lie within one
// unit in the last place of the exact power (the error bound of the vector
// code rests on it: glibc's).
bool kernelAvailable(BalanceKernel kernel);
// The widest kernel available, chosen once per process.
BalanceKernel bestKernel();

// The object temperature and outcome of each point temperature, as
//   curveTemp = pointToApparent(pointTemp)
//   temp      = balanceTemp(curveTemp, curveFourthPower(curveTemp), outcome)
// would give them, for terms whose shares are finite and whose
// emissivityTimesTau is positive and finite (balanceTermsSuitVectors).
//
// The vector code evaluates the fourth powers as (x * x) * (x * x), the
// fourth roots as sqrt(sqrt(x)) and the division by e tau as a product with
// its reciprocal, carries a bound of its distance from the
// step-by-step chain through every operation (the cancellation in the
// balance included), and settles a value only where that bound proves the
// same float at each rounding (radiance, curve temperature, object
// temperature) and the same side of each test (balance below 0, object
// temperature below -60 or above 4000 C). A value it cannot settle gets the
// outcome NotYet; its temperature is then undefined. Returns how many
// values were left unsettled. With BalanceKernel::Exact every value is left
// unsettled. curveTemps, when not null, receives each value's curve
// temperature where the vector code settled it, and a not-a-number value
// where it did not.
size_t settlePointTemps(BalanceKernel kernel, const BalanceTerms& terms, const float* pointTemps, size_t count,
                        float* temps, ConversionOutcome* outcomes, float* curveTemps = nullptr);
// The same from curve temperatures (the chain's), as
//   temp = balanceTemp(curveTemp, curveFourthPower(curveTemp), outcome).
size_t settleCurveTemps(BalanceKernel kernel, const BalanceTerms& terms, const float* curveTemps, size_t count,
                        float* temps, ConversionOutcome* outcomes);

// The point temperatures of count AD values on one segment of the curve,
// as DetectorCalibration::pointTempAt gives them (the same operations in
// the same order, each correctly rounded: bit for bit).
void segmentPointTemps(BalanceKernel kernel, const CurveSegment& segment, const uint16_t* ads, size_t count,
                       float* pointTemps);

// The lowest and the highest of the shifted values (ad[i] + shift) mod
// 65536 of count AD values (count > 0).
void shiftedSpan(BalanceKernel kernel, const uint16_t* ad, size_t count, uint16_t shift, uint16_t& lowest,
                 uint16_t& highest);

// The bounds of the vector code (balance_kernels.cpp derives them), in
// units of the unit roundoff of double, u = 2^-53, but ROOT_FROM_BALANCE, a
// plain factor: how far the step-by-step chain's value may lie from the
// vector code's, widened for the roundings of the two ends z - d and z + d
// that the tests read:
//   radiance             RADIANCE u r            (r the radiance)
//   curve temperature    CURVE_ROOT u y + CURVE_KELVIN u 273.15
//                        (y the fourth root of the radiance)
//   balance W            SHARE u A + REFLECTED u |B| + ATMOSPHERE u |C|
//                        (A = x^4 / (e tau), B and C the reflected and the
//                        atmospheric shares: the cancellation in A - B - C
//                        shows in the bound, which is measured against A)
//   object temperature   root (ROOT_FROM_BALANCE dW / W + OBJECT_ROOT u) +
//                        OBJECT_KELVIN u 273.15 + OBJECT_OFFSET u |offset|
//                        (root the fourth root of W, dW its bound)
// Each is at least twice what the derivation gives.
namespace balance_bounds {
constexpr double RADIANCE = 24;
constexpr double CURVE_ROOT = 16;
constexpr double CURVE_KELVIN = 9;
constexpr double SHARE = 25;
constexpr double REFLECTED = 9;
constexpr double ATMOSPHERE = 5;
constexpr double ROOT_FROM_BALANCE = 0.85;
constexpr double OBJECT_ROOT = 20;
constexpr double OBJECT_KELVIN = 13;
constexpr double OBJECT_OFFSET = 9;
}  // namespace balance_bounds

// Whether the vector code can take the terms at all.
bool balanceTermsSuitVectors(const BalanceTerms& terms);

}  // namespace irtemp
