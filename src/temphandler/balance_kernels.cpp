// Vector code for the conversion of point temperatures to object
// temperatures, and the proof that a value it settles is the one of the
// step-by-step chain, bit for bit.
//
// The chain (RadiometricCalculator and curve_scale), all in double but
// where it says float, u = 2^-53 the unit roundoff of double:
//   x1 = t + 273.15                     (t the point temperature, a float)
//   p  = pow(x1, 4) * 0.95
//   r  = float(K0 + p)                  (K0 = pow(298.15, 4) * 0.05)
//   Tc = float(pow(r, 0.25) - 273.15)   the curve temperature
//   x2 = Tc + 273.15
//   A  = pow(x2, 4) / (e tau),  W = (A - B) - C
//   W < 0 or not a number: no balance (Tc is the result)
//   R  = (pow(W, 0.25) - 273.15) + offset
//   R < -60, R > 4000: out of range (Tc); otherwise float(R).
// The vector code performs the same operations with the same operands,
// except that pow(x, 4) becomes (x * x) * (x * x), pow(x, 0.25) becomes
// sqrt(sqrt(x)) and the division by e tau a product with its reciprocal
// (rounded once, computed once per parameter set). Operations on equal operands give equal results; so the
// two chains differ only through those replacements and what follows them.
//
// What the bound rests on:
// - pow(): glibc documents its pow() within 0.52 units in the last place
//   (ulp); we take 1 ulp, a relative error of at most 2u. (That is why the
//   vector code runs only with glibc: a C library without a known bound
//   keeps the step-by-step conversion.)
// - (x * x) * (x * x) makes three roundings: relative error at most
//   (1 + u)^3 - 1 < 3.01u of x^4. So the two fourth powers differ by at
//   most 5.01u (1 + 3.01u) q < 5.1u q, q the vector one.
// - sqrt is correctly rounded: sqrt(sqrt(x)) = x^(1/4) (1 + u)^(1/2) (1 + u),
//   within 1.51u; against pow(x, 0.25) (2u) the two roots differ by at
//   most 3.6u y (y the vector root).
// - a rounding of a sum, difference, product or quotient adds at most u of
//   each chain's result to their distance: |fl(a) - fl(b)| <= |a - b| +
//   u|fl(a)| + u|fl(b)|, and |fl(b)| <= |fl(a)| + distance, so at most
//   2.01u of the vector result once the distance is below 0.001u of it.
// - a test reads the two ends z - d and z + d of the vector value z and its
//   bound d, each rounded once: fl(z - d) <= z - d + u(|z| + d), so the
//   ends enclose every value within d - u(|z| + d) of z. Each bound below
//   therefore carries, besides the chain's distance, 2u of a bound of |z|
//   (and the doubling covers the u d).
// Step by step, each bound is the derived one at least doubled; the slack
// covers the roundings made in computing the bound itself (a few u of the
// bound) and the products of two small terms left out:
// - radiance K0 + p: 0.95 * 5.1u q + 2.01u p <= 7.2u p; then + 2.01u of
//   the sum: <= 9.3u of the radiance r (p and K0 are positive); the ends
//   2u r: RADIANCE = 24u r.
// - once the radiance floats agree (r is the same float in both chains):
//   z = y - 273.15 differs by at most 3.6u y + 2.01u |z|, and |z| <= y +
//   273.15 (y >= 0); with the ends 2u |z|: 7.61u y + 4.01u 273.15, doubled
//   CURVE_ROOT = 16u y plus CURVE_KELVIN = 9u 273.15.
// - once the curve temperatures agree: A = q2 / (e tau) against
//   q2 * fl(1 / (e tau)): the fourth powers' 5.1u, the reciprocal's rounding
//   (u), the product's and the quotient's (2.01u): at most 8.2u A; A - B
//   differs by that plus 2.01u |A - B|, W by that plus 2.01u |W|; with
//   |A - B| <= A + |B| and |W| <= A + |B| + |C|: 12.22u A + 4.02u |B| +
//   2.01u |C|, doubled SHARE = 25u A + REFLECTED = 9u |B| + ATMOSPHERE =
//   5u |C|: devW. This is where the cancellation shows: devW is measured
//   against A, not W. (The tests of W compare W + devW with 0 and W with
//   2 devW: a rounded sum below 0 is a sum below 0, and 2 devW is exact.)
// - W + devW < 0: the chain's W is negative (no balance). W > 2 devW: the
//   chain's W is positive and at least W / 2, so by the mean value theorem
//   the exact fourth roots differ by at most (1/4) (W/2)^(-3/4) devW' =
//   0.4205 W^(1/4) devW' / W (devW' <= devW / 2 the derived distance), and
//   the roots as computed by at most root (0.4205 devW' / W + 3.8u):
//   ROOT_FROM_BALANCE (0.85) devW 2^-E, 2^E the power of two at or below W
//   (so devW 2^-E >= devW / W; it saves a division). Anything between:
//   left to the chain.
// - R = (root - 273.15) + offset differs by that plus 2.01u |root - 273.15|
//   + 2.01u |R|, with |root - 273.15| <= root + 273.15 and |R| <= root +
//   273.15 + |offset|; with the ends 2u |R|: root (0.4205 devW' / W +
//   9.82u) + 6.02u 273.15 + 4.01u |offset|, doubled devR = root
//   (ROOT_FROM_BALANCE devW 2^-E + OBJECT_ROOT (20) u) + OBJECT_KELVIN (13)
//   u 273.15 + OBJECT_OFFSET (9) u |offset|.
// - A float rounding is settled when both ends round to the same float
//   (neither 0 nor infinite): rounding to nearest is monotonic, so the
//   chain's value between them rounds to it too, and so does the vector
//   value; a test against -60 or 4000 when the end on the far side lies
//   beyond it (the thresholds are doubles).
// All intermediate values are normal doubles where a value is settled:
// x1 and x2 are at least about 1e-6 (t and Tc are floats, 273.15 is not),
// the radiance at least K0, and W at least 2 devW.

#include "temphandler/balance_kernels.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "temphandler/curve_scale.h"

#if defined(__GNUC__) && !defined(__clang__) && (defined(__x86_64__) || defined(__i386__))
#define IRTEMP_X86_KERNELS 1
// GCC 12's AVX-512 conversions start from a vector initialised with itself
// ("__Y = __Y"), which its own warning then reports.
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#endif

// The bound of the vector code assumes a pow() within 1 ulp: glibc's.
#if defined(IRTEMP_X86_KERNELS) && defined(__GLIBC__)
#define IRTEMP_POW_BOUND_KNOWN 1
#endif

namespace irtemp {

namespace {

// Used by the x86 kernels alone; other builds (clang, other processors)
// take the step-by-step chain for every value.
[[maybe_unused]] constexpr double U = 1.0 / 9007199254740992.0;  // 2^-53
[[maybe_unused]] constexpr double KELVIN = 273.15;
[[maybe_unused]] constexpr double RADIANCE_BOUND = balance_bounds::RADIANCE * U;
[[maybe_unused]] constexpr double CURVE_ROOT_BOUND = balance_bounds::CURVE_ROOT * U;
[[maybe_unused]] constexpr double CURVE_KELVIN_BOUND = balance_bounds::CURVE_KELVIN * U * KELVIN;
[[maybe_unused]] constexpr double SHARE_BOUND = balance_bounds::SHARE * U;
[[maybe_unused]] constexpr double ROOT_FROM_BALANCE = balance_bounds::ROOT_FROM_BALANCE;
[[maybe_unused]] constexpr double OBJECT_ROOT_BOUND = balance_bounds::OBJECT_ROOT * U;
[[maybe_unused]] constexpr double POINT_EMISSIVITY = 0.95;
[[maybe_unused]] constexpr double LOWEST_TEMP = -60.0;
[[maybe_unused]] constexpr double HIGHEST_TEMP = 4000.0;
[[maybe_unused]] constexpr double NOT_A_NUMBER = __builtin_nan("");
[[maybe_unused]] constexpr double INFINITE = __builtin_inf();
// The exponent field of a double, and the bits whose difference with it is
// 2^-E for a positive normal double of exponent E: (2046 - (E + 1023)) << 52.
[[maybe_unused]] constexpr long long EXPONENT_BITS = 0x7FF0000000000000LL;
[[maybe_unused]] constexpr long long RECIPROCAL_EXPONENTS = 0x7FE0000000000000LL;

// LANE_BYTES.of[m]: byte i is 1 where bit i of m is set (the kernels build the
// outcomes of up to eight lanes from their masks with it).
struct LaneBytes {
  uint64_t of[256];
  constexpr LaneBytes() : of() {
    for (unsigned m = 0; m < 256; ++m) {
      for (unsigned bit = 0; bit < 8; ++bit) {
        if (m & (1u << bit)) of[m] |= uint64_t{1} << (8 * bit);
      }
    }
  }
};
[[maybe_unused]] constexpr LaneBytes LANE_BYTES;
static_assert(static_cast<unsigned>(ConversionOutcome::Ok) == 0, "an outcome of 0 is Ok");

// The outcomes of LANES lanes, lane 0 first, from the masks of the tests,
// and how many lanes are left unsettled: not settled, NotYet; else no
// balance; else below the range; else above it; else Ok.
template <unsigned LANES>
unsigned laneOutcomes(unsigned settled, unsigned noBalance, unsigned below, unsigned above,
                      ConversionOutcome* outcomes) {
  constexpr unsigned ALL = (1u << LANES) - 1;
  const unsigned unsettled = ~settled & ALL;
  const unsigned none = settled & noBalance;
  const unsigned low = settled & below & ~none;
  const unsigned high = settled & above & ~none & ~low;
  const uint64_t word = LANE_BYTES.of[none] * static_cast<uint64_t>(ConversionOutcome::NoBalance) +
                        LANE_BYTES.of[low] * static_cast<uint64_t>(ConversionOutcome::BelowRange) +
                        LANE_BYTES.of[high] * static_cast<uint64_t>(ConversionOutcome::AboveRange) +
                        LANE_BYTES.of[unsettled] * static_cast<uint64_t>(ConversionOutcome::NotYet);
  std::memcpy(outcomes, &word, LANES);  // x86: lane 0 is the lowest byte
  return static_cast<unsigned>(__builtin_popcount(unsettled));
}

// pointTempAt's point temperature of ad on the segment.
inline float segmentPointTemp(const CurveSegment& s, uint16_t ad) {
  return static_cast<float>(s.tempRise * (static_cast<double>(ad) - s.firstAD) / s.adRise + s.firstTemp);
}

struct KernelConstants {
  double surrounding;
  double reciprocalEmissivityTimesTau;  // 1 / (e tau), rounded
  double reflectedShare;
  double atmosphereShare;
  double tempOffset;
  double termsBound;   // the part of devW the shares give
  double objectBound;  // the part of devR 273.15 and the offset give
};

KernelConstants constantsOf(const BalanceTerms& t) {
  using namespace balance_bounds;
  const double termsBound = U * (REFLECTED * std::fabs(t.reflectedShare) + ATMOSPHERE * std::fabs(t.atmosphereShare));
  const double objectBound = U * (OBJECT_KELVIN * KELVIN + OBJECT_OFFSET * std::fabs(t.tempOffset));
  return KernelConstants{surroundingRadiance(), 1.0 / t.emissivityTimesTau, t.reflectedShare, t.atmosphereShare,
                         t.tempOffset, termsBound, objectBound};
}

using KernelFunction = size_t (*)(const KernelConstants&, const float*, size_t, float*, ConversionOutcome*, float*);

using SegmentFunction = void (*)(const CurveSegment&, const uint16_t*, size_t, float*);
using SpanFunction = size_t (*)(const uint16_t*, size_t, uint16_t, uint16_t&, uint16_t&);

// The span of the shifted values from first on, one at a time: what the
// vector code leaves at the end.
inline void spanRest(const uint16_t* ad, size_t first, size_t count, uint16_t shift, uint16_t& lowest,
                     uint16_t& highest) {
  for (size_t i = first; i < count; ++i) {
    const uint16_t c = static_cast<uint16_t>(ad[i] + shift);
    lowest = c < lowest ? c : lowest;
    highest = c > highest ? c : highest;
  }
}

// Folds the lanes of a vector span into lowest and highest.
[[maybe_unused]] inline void foldSpan(const uint16_t* lows, const uint16_t* highs, int lanes, uint16_t& lowest,
                                      uint16_t& highest) {
  for (int k = 0; k < lanes; ++k) {
    lowest = lows[k] < lowest ? lows[k] : lowest;
    highest = highs[k] > highest ? highs[k] : highest;
  }
}

struct KernelFunctions {
  KernelFunction points = nullptr;
  KernelFunction curves = nullptr;
  SegmentFunction segments = nullptr;
  SpanFunction spans = nullptr;
};

}  // namespace

#if defined(IRTEMP_X86_KERNELS)

// ---------------------------------------------------------------- SSE2, two lanes

#pragma GCC push_options
#pragma GCC target("sse2")
namespace sse2_kernel {
namespace {
struct I {
  using D = __m128d;
  using M = __m128d;
  static constexpr unsigned LANES = 2;
  static D set1(double v) { return _mm_set1_pd(v); }
  static D loadAds(const uint16_t* p) { return _mm_set_pd(p[1], p[0]); }
  static D loadFloats(const float* p) {
    __m128i two = _mm_setzero_si128();
    std::memcpy(&two, p, 8);
    return _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(&two)));
  }
  static void storeFloats(float* p, D v) {
    const __m128 f = _mm_cvtpd_ps(v);
    std::memcpy(p, &f, 8);
  }
  static D add(D a, D b) { return _mm_add_pd(a, b); }
  static D sub(D a, D b) { return _mm_sub_pd(a, b); }
  static D mul(D a, D b) { return _mm_mul_pd(a, b); }
  static D div(D a, D b) { return _mm_div_pd(a, b); }
  static D sqrt(D a) { return _mm_sqrt_pd(a); }
  static D abs(D a) { return _mm_andnot_pd(_mm_set1_pd(-0.0), a); }
  static M lt(D a, D b) { return _mm_cmplt_pd(a, b); }
  static M gt(D a, D b) { return _mm_cmpgt_pd(a, b); }
  static M mand(M a, M b) { return _mm_and_pd(a, b); }
  static M mor(M a, M b) { return _mm_or_pd(a, b); }
  static D select(M m, D a, D b) { return _mm_or_pd(_mm_and_pd(m, a), _mm_andnot_pd(m, b)); }
  static unsigned bits(M m) { return static_cast<unsigned>(_mm_movemask_pd(m)); }
  static M eq(D a, D b) { return _mm_cmpeq_pd(a, b); }
  static D toFloat(D z) { return _mm_cvtps_pd(_mm_cvtpd_ps(z)); }
  static D reciprocalPowerOfTwoBelow(D w) {
    const __m128i exponent = _mm_and_si128(_mm_castpd_si128(w), _mm_set1_epi64x(EXPONENT_BITS));
    return _mm_castsi128_pd(_mm_sub_epi64(_mm_set1_epi64x(RECIPROCAL_EXPONENTS), exponent));
  }
  static unsigned storeOutcomes(M settled, M noBalance, M below, M above, ConversionOutcome* outcomes) {
    return laneOutcomes<LANES>(bits(settled), bits(noBalance), bits(below), bits(above), outcomes);
  }
};
#include "temphandler/balance_kernel.inc"
}  // namespace
// Eight values at a time; SSE2 compares signed 16-bit values, so each is
// taken with its top bit flipped, which orders them as unsigned ones.
size_t span(const uint16_t* ad, size_t n, uint16_t shift, uint16_t& lowest, uint16_t& highest) {
  const __m128i add = _mm_set1_epi16(static_cast<short>(shift));
  const __m128i flip = _mm_set1_epi16(static_cast<short>(0x8000));
  __m128i low = _mm_set1_epi16(0x7FFF), high = _mm_set1_epi16(static_cast<short>(0x8000));
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m128i c = _mm_xor_si128(_mm_add_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(ad + i)), add), flip);
    low = _mm_min_epi16(low, c);
    high = _mm_max_epi16(high, c);
  }
  uint16_t lows[8], highs[8];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(lows), _mm_xor_si128(low, flip));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(highs), _mm_xor_si128(high, flip));
  foldSpan(lows, highs, 8, lowest, highest);
  return i;
}
}  // namespace sse2_kernel
#pragma GCC pop_options

// ---------------------------------------------------------------- AVX2, four lanes

#pragma GCC push_options
#pragma GCC target("avx2,fma")
namespace avx2_kernel {
namespace {
struct I {
  using D = __m256d;
  using M = __m256d;
  static constexpr unsigned LANES = 4;
  static D set1(double v) { return _mm256_set1_pd(v); }
  static D loadAds(const uint16_t* p) {
    return _mm256_cvtepi32_pd(_mm_cvtepu16_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
  }
  static D loadFloats(const float* p) { return _mm256_cvtps_pd(_mm_loadu_ps(p)); }
  static void storeFloats(float* p, D v) { _mm_storeu_ps(p, _mm256_cvtpd_ps(v)); }
  static D add(D a, D b) { return _mm256_add_pd(a, b); }
  static D sub(D a, D b) { return _mm256_sub_pd(a, b); }
  static D mul(D a, D b) { return _mm256_mul_pd(a, b); }
  static D div(D a, D b) { return _mm256_div_pd(a, b); }
  static D sqrt(D a) { return _mm256_sqrt_pd(a); }
  static D abs(D a) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), a); }
  static M lt(D a, D b) { return _mm256_cmp_pd(a, b, _CMP_LT_OQ); }
  static M gt(D a, D b) { return _mm256_cmp_pd(a, b, _CMP_GT_OQ); }
  static M mand(M a, M b) { return _mm256_and_pd(a, b); }
  static M mor(M a, M b) { return _mm256_or_pd(a, b); }
  static D select(M m, D a, D b) { return _mm256_blendv_pd(b, a, m); }
  static unsigned bits(M m) { return static_cast<unsigned>(_mm256_movemask_pd(m)); }
  static M eq(D a, D b) { return _mm256_cmp_pd(a, b, _CMP_EQ_OQ); }
  static D toFloat(D z) { return _mm256_cvtps_pd(_mm256_cvtpd_ps(z)); }
  static D reciprocalPowerOfTwoBelow(D w) {
    const __m256i exponent = _mm256_and_si256(_mm256_castpd_si256(w), _mm256_set1_epi64x(EXPONENT_BITS));
    return _mm256_castsi256_pd(_mm256_sub_epi64(_mm256_set1_epi64x(RECIPROCAL_EXPONENTS), exponent));
  }
  static unsigned storeOutcomes(M settled, M noBalance, M below, M above, ConversionOutcome* outcomes) {
    return laneOutcomes<LANES>(bits(settled), bits(noBalance), bits(below), bits(above), outcomes);
  }
};
#include "temphandler/balance_kernel.inc"
}  // namespace
size_t span(const uint16_t* ad, size_t n, uint16_t shift, uint16_t& lowest, uint16_t& highest) {
  const __m256i add = _mm256_set1_epi16(static_cast<short>(shift));
  __m256i low = _mm256_set1_epi16(-1), high = _mm256_setzero_si256();
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m256i c = _mm256_add_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(ad + i)), add);
    low = _mm256_min_epu16(low, c);
    high = _mm256_max_epu16(high, c);
  }
  uint16_t lows[16], highs[16];
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(lows), low);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(highs), high);
  foldSpan(lows, highs, 16, lowest, highest);
  return i;
}
}  // namespace avx2_kernel
#pragma GCC pop_options

// ---------------------------------------------------------------- AVX-512, eight lanes

#pragma GCC push_options
#pragma GCC target("avx512f,avx2,fma")
namespace avx512_kernel {
namespace {
struct I {
  using D = __m512d;
  using M = __mmask8;
  static constexpr unsigned LANES = 8;
  static D set1(double v) { return _mm512_set1_pd(v); }
  static D loadAds(const uint16_t* p) {
    return _mm512_cvtepi32_pd(_mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))));
  }
  static D loadFloats(const float* p) { return _mm512_cvtps_pd(_mm256_loadu_ps(p)); }
  static void storeFloats(float* p, D v) { _mm256_storeu_ps(p, _mm512_cvtpd_ps(v)); }
  static D add(D a, D b) { return _mm512_add_pd(a, b); }
  static D sub(D a, D b) { return _mm512_sub_pd(a, b); }
  static D mul(D a, D b) { return _mm512_mul_pd(a, b); }
  static D div(D a, D b) { return _mm512_div_pd(a, b); }
  static D sqrt(D a) { return _mm512_sqrt_pd(a); }
  static D abs(D a) { return _mm512_abs_pd(a); }
  static M lt(D a, D b) { return _mm512_cmp_pd_mask(a, b, _CMP_LT_OQ); }
  static M gt(D a, D b) { return _mm512_cmp_pd_mask(a, b, _CMP_GT_OQ); }
  static M mand(M a, M b) { return static_cast<M>(a & b); }
  static M mor(M a, M b) { return static_cast<M>(a | b); }
  static D select(M m, D a, D b) { return _mm512_mask_blend_pd(m, b, a); }
  static unsigned bits(M m) { return m; }
  static M eq(D a, D b) { return _mm512_cmp_pd_mask(a, b, _CMP_EQ_OQ); }
  static D toFloat(D z) { return _mm512_cvtps_pd(_mm512_cvtpd_ps(z)); }
  static D reciprocalPowerOfTwoBelow(D w) {
    const __m512i exponent = _mm512_and_si512(_mm512_castpd_si512(w), _mm512_set1_epi64(EXPONENT_BITS));
    return _mm512_castsi512_pd(_mm512_sub_epi64(_mm512_set1_epi64(RECIPROCAL_EXPONENTS), exponent));
  }  static __m512i code(ConversionOutcome o) { return _mm512_set1_epi64(static_cast<long long>(o)); }
  // The outcome of each lane set by masks, the last set winning.
  static unsigned storeOutcomes(M settled, M noBalance, M below, M above, ConversionOutcome* outcomes) {
    __m512i o = code(ConversionOutcome::NotYet);
    o = _mm512_mask_mov_epi64(o, settled, code(ConversionOutcome::Ok));
    o = _mm512_mask_mov_epi64(o, settled & above, code(ConversionOutcome::AboveRange));
    o = _mm512_mask_mov_epi64(o, settled & below, code(ConversionOutcome::BelowRange));
    o = _mm512_mask_mov_epi64(o, settled & noBalance, code(ConversionOutcome::NoBalance));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(outcomes), _mm512_cvtepi64_epi8(o));
    return static_cast<unsigned>(__builtin_popcount(~static_cast<unsigned>(settled) & 0xFFu));
  }
};
#include "temphandler/balance_kernel.inc"
}  // namespace
}  // namespace avx512_kernel
#pragma GCC pop_options

#endif  // IRTEMP_X86_KERNELS

namespace {

bool processorRuns(BalanceKernel kernel) {
#if defined(IRTEMP_POW_BOUND_KNOWN)
  __builtin_cpu_init();
  switch (kernel) {
    case BalanceKernel::Exact:
      return true;
    case BalanceKernel::Sse2:
      return __builtin_cpu_supports("sse2");
    case BalanceKernel::Avx2:
      return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    case BalanceKernel::Avx512:
      return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx2");
  }
  return false;
#else
  return kernel == BalanceKernel::Exact;
#endif
}

KernelFunctions functionsOf(BalanceKernel kernel) {
#if defined(IRTEMP_X86_KERNELS)
  switch (kernel) {
    case BalanceKernel::Sse2:
      return {sse2_kernel::settlePoints, sse2_kernel::settleCurves, sse2_kernel::segments, sse2_kernel::span};
    case BalanceKernel::Avx2:
      return {avx2_kernel::settlePoints, avx2_kernel::settleCurves, avx2_kernel::segments, avx2_kernel::span};
    case BalanceKernel::Avx512:
      return {avx512_kernel::settlePoints, avx512_kernel::settleCurves, avx512_kernel::segments, avx2_kernel::span};
    case BalanceKernel::Exact:
      break;
  }
#else
  (void)kernel;
#endif
  return {};
}

size_t leaveAll(size_t count, ConversionOutcome* outcomes, float* curveTemps) {
  for (size_t i = 0; i < count; ++i) {
    outcomes[i] = ConversionOutcome::NotYet;
    if (curveTemps != nullptr) curveTemps[i] = NOT_A_NUMBER;
  }
  return count;
}

BalanceKernel widestKernel() {
  for (BalanceKernel k : {BalanceKernel::Avx512, BalanceKernel::Avx2, BalanceKernel::Sse2}) {
    if (kernelAvailable(k)) return k;
  }
  return BalanceKernel::Exact;
}

}  // namespace

const char* kernelName(BalanceKernel kernel) {
  switch (kernel) {
    case BalanceKernel::Exact:
      return "exact";
    case BalanceKernel::Sse2:
      return "sse2";
    case BalanceKernel::Avx2:
      return "avx2";
    case BalanceKernel::Avx512:
      return "avx512";
  }
  return "?";
}

bool kernelAvailable(BalanceKernel kernel) {
  return kernel == BalanceKernel::Exact || (functionsOf(kernel).points != nullptr && processorRuns(kernel));
}

BalanceKernel bestKernel() {
  static const BalanceKernel best = widestKernel();
  return best;
}

bool balanceTermsSuitVectors(const BalanceTerms& t) {
  return t.emissivityTimesTau > 0 && std::isfinite(t.emissivityTimesTau) && std::isfinite(t.reflectedShare) &&
         std::isfinite(t.atmosphereShare) && std::isfinite(t.tempOffset);
}

size_t settlePointTemps(BalanceKernel kernel, const BalanceTerms& terms, const float* pointTemps, size_t count,
                        float* temps, ConversionOutcome* outcomes, float* curveTemps) {
  const bool usable = kernelAvailable(kernel) && balanceTermsSuitVectors(terms);
  const KernelFunction f = usable ? functionsOf(kernel).points : nullptr;
  if (f == nullptr) return leaveAll(count, outcomes, curveTemps);
  return f(constantsOf(terms), pointTemps, count, temps, outcomes, curveTemps);
}

void segmentPointTemps(BalanceKernel kernel, const CurveSegment& segment, const uint16_t* ads, size_t count,
                       float* pointTemps) {
  const SegmentFunction f = kernelAvailable(kernel) ? functionsOf(kernel).segments : nullptr;
  if (f != nullptr) {
    f(segment, ads, count, pointTemps);
    return;
  }
  for (size_t i = 0; i < count; ++i) pointTemps[i] = segmentPointTemp(segment, ads[i]);
}

void shiftedSpan(BalanceKernel kernel, const uint16_t* ad, size_t count, uint16_t shift, uint16_t& lowest,
                 uint16_t& highest) {
  lowest = 0xFFFF;
  highest = 0;
  const SpanFunction f = kernelAvailable(kernel) ? functionsOf(kernel).spans : nullptr;
  const size_t first = f != nullptr ? f(ad, count, shift, lowest, highest) : 0;
  spanRest(ad, first, count, shift, lowest, highest);
}

size_t settleCurveTemps(BalanceKernel kernel, const BalanceTerms& terms, const float* curveTemps, size_t count,
                        float* temps, ConversionOutcome* outcomes) {
  const bool usable = kernelAvailable(kernel) && balanceTermsSuitVectors(terms);
  const KernelFunction f = usable ? functionsOf(kernel).curves : nullptr;
  if (f == nullptr) return leaveAll(count, outcomes, nullptr);
  return f(constantsOf(terms), curveTemps, count, temps, outcomes, nullptr);
}

}  // namespace irtemp
