#include "temphandler/conversion_table.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <new>

#include "temphandler/curve_scale.h"

namespace irtemp {

namespace {

constexpr size_t AD_VALUES = 65536;
constexpr unsigned LAST_EPOCH = 31;  // five bits of a mark
constexpr unsigned LAST_CURVE_EPOCH = 255;

// The curve parts are kept for this many shifted AD values, at the slot of
// their lowest 14 bits.
constexpr size_t CURVE_SLOTS = 16384;
constexpr unsigned CURVE_SLOT_MASK = CURVE_SLOTS - 1;

// How many values a frame converts together, pass by pass.
constexpr size_t PASS_VALUES = 256;

// A frame after a parameter change first converts again the values that
// frames converted in the epoch before, when they are at most this many.
constexpr uint32_t REFILL_VALUES = 8192;

// A frame of fewer pixels is searched for its missing values, whatever the
// span of its values.
constexpr size_t SPAN_PIXELS = 1024;


void spinPause() {
#if defined(__GNUC__) && (defined(__i386__) || defined(__x86_64__))
  __builtin_ia32_pause();
#endif
}

int lowestBit(uint64_t bits) {
#if defined(__GNUC__)
  return __builtin_ctzll(bits);
#else
  int n = 0;
  while ((bits & 1) == 0) {
    bits >>= 1;
    ++n;
  }
  return n;
#endif
}

uint64_t bitsOf(double d) {
  uint64_t u;
  std::memcpy(&u, &d, sizeof u);
  return u;
}

double doubleOf(uint64_t u) {
  double d;
  std::memcpy(&d, &u, sizeof d);
  return d;
}

uint32_t bitsOf(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

float floatOf(uint32_t u) {
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}

// nearFourth(curveTemp) is close to pow(curveTemp + 273.15, 4): two
// roundings of products against pow()'s own, a few units in the last place.
double nearFourth(float curveTemp) {
  const double x = static_cast<double>(curveTemp) + RadiometricCalculator::KELVIN;
  const double square = x * x;
  return square * square;
}

}  // namespace

// Where a range of shifted AD values lies on the curve: curvePlace's answer,
// the same for every value from first up to the next place's first.
struct ConversionTable::Place {
  uint16_t first = 0;
  ConversionOutcome outcome = ConversionOutcome::BelowCurve;
  CurveHit hit;
};

// Made in memory that comes zeroed from the system (calloc), not cleared
// here: the marks and curve parts start at 0 (nothing kept), and a page the
// conversions never reach is never touched, so a file whose frame meets a
// few thousand AD values costs a few pages rather than the whole table.
//
// The store of a closed file is kept for the next table the process makes
// (one spare): its marks and curve parts carry the epochs they were made
// in, and the next table goes on from the last of them, so that none of
// them reads as its own and nothing needs clearing. Opening one file after
// another (the tool over many files, the viewer paging) then costs neither
// a new allocation nor its first touches.
struct ConversionTable::Store {
  std::atomic<float> temps[AD_VALUES];
  std::atomic<uint8_t> marks[AD_VALUES];
  std::atomic<uint64_t> curveParts[CURVE_SLOTS];
  Place places[DetectorCalibration::MAX_PLACE_BOUNDARIES];
  int placeCount = 0;
  // The AD values frames converted in this epoch and in the one before (a
  // hint: a lost update only costs speed), with their counts; an epoch of
  // more than REFILL_VALUES stops counting.
  std::atomic<uint64_t> epochSets[2][AD_VALUES / 64];
  std::atomic<uint32_t> epochSetCounts[2];
  // The last epoch and curve epoch that marks and curve parts were made in
  // (0: none), by whichever table used the store.
  unsigned lastEpoch = 0;
  unsigned lastCurveEpoch = 0;

  static std::atomic<Store*> spare;

  static Store* take() {
    Store* kept = spare.exchange(nullptr, std::memory_order_acquire);
    if (kept != nullptr) {
      // The sets of the file before are not this file's.
      for (auto& count : kept->epochSetCounts) count.store(0, std::memory_order_relaxed);
      return kept;
    }
    void* memory = std::calloc(1, sizeof(Store));
    return memory != nullptr ? new (memory) Store : nullptr;
  }
  static void give(Store* store) {
    Store* none = nullptr;
    if (spare.compare_exchange_strong(none, store, std::memory_order_release, std::memory_order_relaxed)) return;
    store->~Store();
    std::free(store);
  }
};

std::atomic<ConversionTable::Store*> ConversionTable::Store::spare{nullptr};

// The place of a shifted AD value, starting the search from the place of the
// value before: values come in ascending order, once wrapped past 65535.
const ConversionTable::Place& ConversionTable::placeOf(const Place* places, int placeCount, uint16_t corrected,
                                                      int& place) {
  if (corrected < places[place].first) place = 0;
  while (place + 1 < placeCount && corrected >= places[place + 1].first) ++place;
  return places[place];
}

void ConversionTable::StoreRelease::operator()(Store* store) const {
  if (store != nullptr) Store::give(store);
}

// The table's arrays and epochs as one value on the stack: in a loop the
// compiler then keeps them in registers instead of reading the members again
// after every atomic store.
struct ConversionTable::View {
  std::atomic<float>* temps;
  std::atomic<uint8_t>* marks;
  std::atomic<uint64_t>* curveParts;
  unsigned epochMark;
  unsigned curveEpoch;

  void keep(uint16_t ad, float temp, ConversionOutcome outcome) const {
    temps[ad].store(temp, std::memory_order_relaxed);
    marks[ad].store(static_cast<uint8_t>(epochMark | static_cast<unsigned>(outcome)), std::memory_order_release);
  }
  bool findCurvePart(uint16_t corrected, float& curveTemp, double& fourth) const {
    const uint64_t word = curveParts[corrected & CURVE_SLOT_MASK].load(std::memory_order_relaxed);
    if (!CurvePartWord::holds(word, curveEpoch, corrected)) return false;
    curveTemp = CurvePartWord::curveTemp(word);
    fourth = CurvePartWord::keepsFourth(word) ? CurvePartWord::fourth(word)
                                              : RadiometricCalculator::curveFourthPower(curveTemp);
    return true;
  }
  // The curve temperature alone, for the vector code.
  bool findCurveTemp(uint16_t corrected, float& curveTemp) const {
    const uint64_t word = curveParts[corrected & CURVE_SLOT_MASK].load(std::memory_order_relaxed);
    if (!CurvePartWord::holds(word, curveEpoch, corrected)) return false;
    curveTemp = CurvePartWord::curveTemp(word);
    return true;
  }
  void keepCurveTemp(uint16_t corrected, float curveTemp) const {
    curveParts[corrected & CURVE_SLOT_MASK].store(CurvePartWord::encodeCurveTemp(curveEpoch, corrected, curveTemp),
                                                  std::memory_order_relaxed);
  }
  void keepCurvePart(uint16_t corrected, float curveTemp, double fourth) const {
    uint64_t word = 0;
    if (!CurvePartWord::encode(curveEpoch, corrected, curveTemp, fourth, word)) return;
    curveParts[corrected & CURVE_SLOT_MASK].store(word, std::memory_order_relaxed);
  }
};

ConversionTable::View ConversionTable::view() const {
  return View{m_temps, m_marks, m_store->curveParts, m_epochMark, m_curveEpoch};
}

ConversionTable::ConversionTable() = default;
ConversionTable::~ConversionTable() = default;

size_t ConversionTable::allocatedBytes() { return sizeof(Store); }

bool ConversionTable::ensureServing(const RadiometricCalculator& calculator) {
  if (calculator.keepRawTemp()) return false;
  for (;;) {
    if (m_served.load(std::memory_order_acquire) == calculator.conversionGeneration()) return true;
    bool idle = false;
    if (m_preparing.compare_exchange_weak(idle, true, std::memory_order_acquire, std::memory_order_relaxed)) {
      bool ok = true;
      if (m_served.load(std::memory_order_relaxed) != calculator.conversionGeneration()) ok = prepare(calculator);
      m_preparing.store(false, std::memory_order_release);
      return ok;
    }
    // Another thread is starting the epoch: wait for it, then look again.
    while (m_preparing.load(std::memory_order_acquire)) spinPause();
  }
}

bool ConversionTable::prepare(const RadiometricCalculator& calculator) {
  if (!m_store) {
    m_store.reset(Store::take());
    if (!m_store) return false;
    m_temps = m_store->temps;
    m_marks = m_store->marks;
    m_epoch = 0;
    m_curveEpoch = 0;
  }
  if (sameInputs(calculator)) {
    // Nothing the results depend on has changed: the epoch goes on.
    m_served.store(calculator.conversionGeneration(), std::memory_order_release);
    return true;
  }
  if (m_curveGeneration != calculator.curveGeneration()) {
    m_curveEpoch = m_store->lastCurveEpoch + 1;
    if (m_curveEpoch > LAST_CURVE_EPOCH) {
      for (auto& part : m_store->curveParts) part.store(0, std::memory_order_relaxed);
      m_curveEpoch = 1;
    }
    m_store->lastCurveEpoch = m_curveEpoch;
    m_curvePartsKept.store(false, std::memory_order_relaxed);
    buildPlaces(calculator);
    m_curveGeneration = calculator.curveGeneration();
  }
  m_epoch = m_store->lastEpoch + 1;
  if (m_epoch > LAST_EPOCH) {
    // Marks of 31 epochs ago would read as valid again.
    for (auto& mark : m_store->marks) mark.store(0, std::memory_order_relaxed);
    m_epoch = 1;
  }
  m_store->lastEpoch = m_epoch;
  m_epochMark = m_epoch << 3;
  m_fresh.store(true, std::memory_order_relaxed);
  m_shift = calculator.appliedShutterShift();
  m_terms = calculator.balanceTerms();
  startEpochSet();
  m_served.store(calculator.conversionGeneration(), std::memory_order_release);
  return true;
}

void ConversionTable::startEpochSet() {
  const unsigned previous = m_epochSet;
  m_epochSet ^= 1;
  for (auto& word : m_store->epochSets[m_epochSet]) word.store(0, std::memory_order_relaxed);
  m_store->epochSetCounts[m_epochSet].store(0, std::memory_order_relaxed);
  const uint32_t before = m_store->epochSetCounts[previous].load(std::memory_order_relaxed);
  m_refillDue.store(before > 0 && before <= REFILL_VALUES, std::memory_order_relaxed);
}

bool ConversionTable::sameInputs(const RadiometricCalculator& calculator) const {
  if (m_epoch == 0 || m_curveGeneration != calculator.curveGeneration() ||
      m_shift != calculator.appliedShutterShift()) {
    return false;
  }
  // Bit for bit: a different zero or not-a-number is a new epoch too.
  const BalanceTerms terms = calculator.balanceTerms();
  return std::memcmp(&terms.emissivityTimesTau, &m_terms.emissivityTimesTau, sizeof(double)) == 0 &&
         std::memcmp(&terms.reflectedShare, &m_terms.reflectedShare, sizeof(double)) == 0 &&
         std::memcmp(&terms.atmosphereShare, &m_terms.atmosphereShare, sizeof(double)) == 0 &&
         std::memcmp(&terms.tempOffset, &m_terms.tempOffset, sizeof(double)) == 0;
}

bool ConversionTable::useKernel(BalanceKernel kernel) {
  if (!kernelAvailable(kernel)) return false;
  m_kernel = kernel;
  return true;
}

void ConversionTable::buildPlaces(const RadiometricCalculator& calculator) {
  uint16_t bounds[DetectorCalibration::MAX_PLACE_BOUNDARIES];
  const int n = calculator.curvePlaceBoundaries(bounds);
  std::sort(bounds, bounds + n);
  const int distinct = static_cast<int>(std::unique(bounds, bounds + n) - bounds);
  for (int i = 0; i < distinct; ++i) {
    Place& p = m_store->places[i];
    p.first = bounds[i];
    p.outcome = calculator.curvePlace(bounds[i], p.hit);
  }
  m_store->placeCount = distinct;
}

bool CurvePartWord::encode(unsigned epoch, uint16_t corrected, float curveTemp, double fourth, uint64_t& word) {
  const double near = nearFourth(curveTemp);
  // Both must be non-negative and finite, so that their bits order as the
  // numbers do; anything else is not kept.
  if (!(std::isfinite(fourth) && std::isfinite(near)) || std::signbit(fourth) || std::signbit(near)) return false;
  const int64_t distance = static_cast<int64_t>(bitsOf(fourth)) - static_cast<int64_t>(bitsOf(near));
  if (distance < -127 || distance > 127) return false;
  word = (key(epoch, corrected) << 40) | (uint64_t{static_cast<uint8_t>(static_cast<int8_t>(distance))} << 32) |
         bitsOf(curveTemp);
  return true;
}

uint64_t CurvePartWord::encodeCurveTemp(unsigned epoch, uint16_t corrected, float curveTemp) {
  return (key(epoch, corrected) << 40) | (uint64_t{FOURTH_NOT_KEPT} << 32) | bitsOf(curveTemp);
}

float CurvePartWord::curveTemp(uint64_t word) { return floatOf(static_cast<uint32_t>(word)); }

double CurvePartWord::fourth(uint64_t word) {
  const int64_t distance = static_cast<int8_t>(static_cast<uint8_t>(word >> 32));
  return doubleOf(static_cast<uint64_t>(static_cast<int64_t>(bitsOf(nearFourth(curveTemp(word)))) + distance));
}

float ConversionTable::fill(const RadiometricCalculator& calculator, uint16_t ad, ConversionOutcome& outcome) {
  m_filledValues.fetch_add(1, std::memory_order_relaxed);
  keptResults();
  const View table = view();
  const uint16_t corrected = static_cast<uint16_t>(static_cast<uint32_t>(ad) + static_cast<uint32_t>(m_shift));
  float curveTemp = 0.0f;
  double fourth = 0.0;
  if (!table.findCurvePart(corrected, curveTemp, fourth)) {
    outcome = calculator.curveTemperature(corrected, curveTemp);
    if (outcome != ConversionOutcome::Ok) {
      table.keep(ad, curveTemp, outcome);
      return curveTemp;
    }
    fourth = RadiometricCalculator::curveFourthPower(curveTemp);
    table.keepCurvePart(corrected, curveTemp, fourth);
    keptCurveParts();
  }
  const float temp = calculator.balanceTemp(curveTemp, fourth, outcome);
  table.keep(ad, temp, outcome);
  return temp;
}

float ConversionTable::convertOne(const RadiometricCalculator& calculator, uint16_t ad, ConversionOutcome& outcome) {
  if (!ensureServing(calculator)) return calculator.objectTempQuietly(ad, outcome);
  float temp = 0.0f;
  if (find(calculator, ad, temp, outcome)) return temp;
  return fill(calculator, ad, outcome);
}

TempResult ConversionTable::tempFromAD(const RadiometricCalculator& calculator, uint16_t ad) {
  if (!ensureServing(calculator)) return calculator.tempFromAD(ad);
  ConversionOutcome outcome = ConversionOutcome::Ok;
  float temp = 0.0f;
  if (!find(calculator, ad, temp, outcome)) temp = fill(calculator, ad, outcome);
  TempResult r;
  r.setStatus(outcomeStatus(outcome));
  r.ad = ad;
  r.temp = temp;
  r.correctedAD = static_cast<uint16_t>(static_cast<uint32_t>(ad) + static_cast<uint32_t>(m_shift));
  r.adShift = static_cast<int16_t>(static_cast<uint16_t>(r.correctedAD - ad));
  calculator.traceOutcome(outcome);
  return r;
}

size_t ConversionTable::gather(const uint16_t* ad, size_t count, float* temps, ConversionOutcome* outcomes) const {
  const std::atomic<float>* table = m_temps;
  const std::atomic<uint8_t>* marks = m_marks;
  const unsigned epochMark = m_epochMark;
  for (size_t i = 0; i < count; ++i) {
    const uint16_t v = ad[i];
    const unsigned mark = marks[v].load(std::memory_order_acquire) ^ epochMark;
    if (mark > MAX_OUTCOME) return i;
    outcomes[i] = static_cast<ConversionOutcome>(mark);
    temps[i] = table[v].load(std::memory_order_relaxed);
  }
  return count;
}

void ConversionTable::convert(const RadiometricCalculator& calculator, const uint16_t* ad, size_t count, float* temps,
                              ConversionOutcome* outcomes) {
  if (!ensureServing(calculator)) {
    for (size_t i = 0; i < count; ++i) temps[i] = calculator.objectTempQuietly(ad[i], outcomes[i]);
    return;
  }
  // A frame whose values the table holds is copied in one pass; at the first
  // value it lacks, the rest of the frame is converted first.
  size_t done = gather(ad, count, temps, outcomes);
  if (done == count) return;
  if (m_refillDue.load(std::memory_order_relaxed) && m_refillDue.exchange(false, std::memory_order_relaxed)) {
    refillPrevious(calculator);
    done += gather(ad + done, count - done, temps + done, outcomes + done);
    if (done == count) return;
  }
  fillFrameValues(calculator, ad + done, count - done);
  while (done < count) {
    done += gather(ad + done, count - done, temps + done, outcomes + done);
    // Every value was converted above; this only keeps the promise.
    if (done < count) {
      temps[done] = convertOne(calculator, ad[done], outcomes[done]);
      ++done;
    }
  }
}

void ConversionTable::fillFrameValues(const RadiometricCalculator& calculator, const uint16_t* ad, size_t count) {
  // With vector code, a frame whose values lie close together has every
  // value between its lowest and highest converted, without a pass over
  // its pixels to find which (the span costs a pass of vector code): when
  // the span is at most half the pixels, converting the values the frame
  // lacks in it costs less than finding them.
  if (m_kernel != BalanceKernel::Exact && count >= SPAN_PIXELS) {
    uint16_t lowest = 0, highest = 0;
    shiftedSpan(m_kernel, ad, count, static_cast<uint16_t>(m_shift), lowest, highest);
    if (size_t{highest} - lowest + 1 <= count / 2) {
      fillSpan(calculator, lowest, highest);
      return;
    }
  }
  fillMissing(calculator, ad, count);
}

void ConversionTable::fillSpan(const RadiometricCalculator& calculator, uint16_t lowest, uint16_t highest) {
  // The shifted values between lowest and highest that the table lacks, as
  // a set: all of them while this epoch has no result yet.
  uint64_t missing[AD_VALUES / 64];
  const unsigned firstWord = lowest >> 6, lastWord = highest >> 6;
  for (unsigned w = firstWord; w <= lastWord; ++w) missing[w] = ~uint64_t{0};
  missing[firstWord] &= ~uint64_t{0} << (lowest & 63);
  missing[lastWord] &= ~uint64_t{0} >> (63 - (highest & 63));
  if (!m_fresh.load(std::memory_order_relaxed)) {
    const uint32_t unshift = 0u - static_cast<uint32_t>(m_shift);
    const std::atomic<uint8_t>* marks = m_marks;
    const unsigned epochMark = m_epochMark;
    for (unsigned w = firstWord; w <= lastWord; ++w) {
      uint64_t held = 0;
      for (unsigned bit = 0; bit < 64; ++bit) {
        const uint16_t v = static_cast<uint16_t>(w * 64 + bit + unshift);
        const bool current = (marks[v].load(std::memory_order_relaxed) ^ epochMark) <= MAX_OUTCOME;
        held |= uint64_t{current} << bit;
      }
      missing[w] &= ~held;
    }
  }
  fillSet(calculator, missing, firstWord, lastWord);
}

void ConversionTable::fillMissing(const RadiometricCalculator& calculator, const uint16_t* ad, size_t count) {
  // The missing values, each once, as a set of shifted AD values: read in
  // order they come sorted along the curve. A value found missing is marked
  // pending at once, so that its later pixels cost a load and a test, not a
  // store (another thread that finds it pending converts it in convert's
  // last loop).
  uint64_t missing[AD_VALUES / 64];
  std::memset(missing, 0, sizeof missing);
  const uint32_t shift = static_cast<uint32_t>(m_shift);
  std::atomic<uint8_t>* marks = m_marks;
  const unsigned epochMark = m_epochMark;
  const uint8_t pending = static_cast<uint8_t>(epochMark | PENDING);
  unsigned lowest = AD_VALUES, highest = 0;
  for (size_t i = 0; i < count; ++i) {
    const uint16_t v = ad[i];
    if ((marks[v].load(std::memory_order_relaxed) ^ epochMark) <= PENDING) continue;
    marks[v].store(pending, std::memory_order_relaxed);
    const uint16_t c = static_cast<uint16_t>(v + shift);
    missing[c >> 6] |= uint64_t{1} << (c & 63);
    lowest = std::min<unsigned>(lowest, c >> 6);
    highest = std::max<unsigned>(highest, c >> 6);
  }
  fillSet(calculator, missing, lowest, highest);
}

void ConversionTable::fillSet(const RadiometricCalculator& calculator, const uint64_t* missing, unsigned firstWord,
                              unsigned lastWord) {
  // Curve parts are looked up only when the curve had some kept before this
  // set: the set's own values are each met once.
  const bool lookUp = m_curvePartsKept.load(std::memory_order_relaxed);
  uint16_t corrected[PASS_VALUES];
  size_t n = 0;
  uint32_t values = 0;
  int place = 0;
  for (size_t word = firstWord; word <= lastWord && word < AD_VALUES / 64; ++word) {
    for (uint64_t bits = missing[word]; bits != 0; bits &= bits - 1) {
      corrected[n++] = static_cast<uint16_t>(word * 64 + static_cast<size_t>(lowestBit(bits)));
      if (n == PASS_VALUES) {
        fillSorted(calculator, corrected, n, place, lookUp);
        values += static_cast<uint32_t>(n);
        n = 0;
      }
    }
  }
  if (n > 0) fillSorted(calculator, corrected, n, place, lookUp);
  values += static_cast<uint32_t>(n);
  m_filledValues.fetch_add(values, std::memory_order_relaxed);
  recordConverted(missing, firstWord, lastWord, values);
}

void ConversionTable::recordConverted(const uint64_t* missing, unsigned firstWord, unsigned lastWord,
                                      uint32_t values) {
  // The set of shifted values turned back by the shift, word by word: bit c
  // goes to bit c - shift (mod 65536). An epoch of more than REFILL_VALUES
  // stops counting.
  std::atomic<uint32_t>& count = m_store->epochSetCounts[m_epochSet];
  if (count.fetch_add(values, std::memory_order_relaxed) + values > REFILL_VALUES) return;
  std::atomic<uint64_t>* set = m_store->epochSets[m_epochSet];
  const uint32_t turn = (0u - static_cast<uint32_t>(m_shift)) & 0xFFFFu;
  const size_t words = turn >> 6;
  const unsigned bit = turn & 63;
  const auto join = [set](size_t word, uint64_t bits) {
    if (bits != 0) set[word].store(set[word].load(std::memory_order_relaxed) | bits, std::memory_order_relaxed);
  };
  for (size_t word = firstWord; word <= lastWord && word < AD_VALUES / 64; ++word) {
    const uint64_t bits = missing[word];
    if (bits == 0) continue;
    const size_t to = (word + words) % (AD_VALUES / 64);
    join(to, bits << bit);
    if (bit != 0) join((to + 1) % (AD_VALUES / 64), bits >> (64 - bit));
  }
}

void ConversionTable::refillPrevious(const RadiometricCalculator& calculator) {
  // The values frames converted in the epoch before: a frame converted again
  // after a parameter change most often shows the same values, and reading
  // them from the set costs far less than finding them among the frame's
  // pixels. In the order of their AD values, which their shifted values
  // keep (but for one wrap past 65535). They become this epoch's set as
  // they are. Marks are not read: a value another thread converted or is
  // converting in this epoch gets the same result again.
  const std::atomic<uint64_t>* previous = m_store->epochSets[m_epochSet ^ 1];
  std::atomic<uint64_t>* current = m_store->epochSets[m_epochSet];
  const uint32_t shift = static_cast<uint32_t>(m_shift);
  // With the vector code, values whose curve temperature the table keeps
  // (after a change of a measurement parameter, all) go straight to the
  // balance; the others, and every value without vector code, through
  // fillSorted.
  const bool vectors = m_kernel != BalanceKernel::Exact && balanceTermsSuitVectors(m_terms);
  const View table = view();
  uint16_t kept[PASS_VALUES];
  float keptTemps[PASS_VALUES];
  size_t nKept = 0;
  uint16_t others[PASS_VALUES];
  size_t nOthers = 0;
  uint32_t values = 0;
  int place = 0;
  for (size_t w = 0; w < AD_VALUES / 64; ++w) {
    const uint64_t word = previous[w].load(std::memory_order_relaxed);
    if (word == 0) continue;
    current[w].store(current[w].load(std::memory_order_relaxed) | word, std::memory_order_relaxed);
    const uint32_t base = static_cast<uint32_t>(w * 64) + shift;
    for (uint64_t bits = word; bits != 0; bits &= bits - 1) {
      const uint16_t c = static_cast<uint16_t>(base + static_cast<uint32_t>(lowestBit(bits)));
      ++values;
      if (vectors && table.findCurveTemp(c, keptTemps[nKept])) {
        kept[nKept++] = c;
        if (nKept == PASS_VALUES) {
          fillFromCurveTemps(calculator, kept, keptTemps, nKept);
          nKept = 0;
        }
      } else {
        others[nOthers++] = c;
        if (nOthers == PASS_VALUES) {
          fillSorted(calculator, others, nOthers, place, !vectors);
          nOthers = 0;
        }
      }
    }
  }
  if (nKept > 0) fillFromCurveTemps(calculator, kept, keptTemps, nKept);
  if (nOthers > 0) fillSorted(calculator, others, nOthers, place, !vectors);
  m_filledValues.fetch_add(values, std::memory_order_relaxed);
  m_store->epochSetCounts[m_epochSet].fetch_add(values, std::memory_order_relaxed);
}

void ConversionTable::fillSorted(const RadiometricCalculator& calculator, const uint16_t* corrected, size_t count,
                                 int& place, bool lookUp) {
  keptResults();
  if (m_kernel != BalanceKernel::Exact && balanceTermsSuitVectors(m_terms)) {
    fillByVectors(calculator, corrected, count, place, lookUp);
    return;
  }
  // The conversion of objectTempQuietly, step by step for all values at
  // once: the curve parts the table does not hold (three pow() calls), then
  // the balance (one).
  const View table = view();
  const uint32_t unshift = 0u - static_cast<uint32_t>(m_shift);
  const Place* places = m_store->places;
  const int placeCount = m_store->placeCount;

  float curveTemp[PASS_VALUES];
  double fourth[PASS_VALUES];
  uint16_t onCurve[PASS_VALUES];  // values whose curve part is computed here
  float pointTemp[PASS_VALUES] = {};  // (cleared only to tell the compiler it is read after it is written)
  size_t fresh = 0;
  uint16_t balanced[PASS_VALUES];  // values that reach the balance
  size_t nBalanced = 0;

  for (size_t i = 0; i < count; ++i) {
    const uint16_t c = corrected[i];
    const Place& p = placeOf(places, placeCount, c, place);
    if (p.outcome != ConversionOutcome::Ok) {
      table.keep(static_cast<uint16_t>(c + unshift), DetectorCalibration::offCurveTemp(p.outcome), p.outcome);
      continue;
    }
    if (lookUp && table.findCurvePart(c, curveTemp[i], fourth[i])) {
      balanced[nBalanced++] = static_cast<uint16_t>(i);
    } else {
      pointTemp[fresh] = calculator.pointTempAt(c, p.hit);
      onCurve[fresh++] = static_cast<uint16_t>(i);
    }
  }

  float radiance[PASS_VALUES];
  float freshTemp[PASS_VALUES];
  double freshFourth[PASS_VALUES];
  pointRadiances(pointTemp, fresh, radiance);
  apparentsFromRadiances(radiance, fresh, freshTemp);
  for (size_t j = 0; j < fresh; ++j) freshFourth[j] = RadiometricCalculator::curveFourthPower(freshTemp[j]);
  for (size_t j = 0; j < fresh; ++j) {
    const size_t i = onCurve[j];
    curveTemp[i] = freshTemp[j];
    fourth[i] = freshFourth[j];
    table.keepCurvePart(corrected[i], freshTemp[j], freshFourth[j]);
    balanced[nBalanced++] = static_cast<uint16_t>(i);
  }
  if (fresh > 0) keptCurveParts();

  double remainder[PASS_VALUES];
  uint16_t rooted[PASS_VALUES];
  size_t nRooted = 0;
  for (size_t k = 0; k < nBalanced; ++k) {
    const size_t i = balanced[k];
    const double w = calculator.balanceRemainder(fourth[i]);
    if (RadiometricCalculator::hasBalance(w)) {
      remainder[nRooted] = w;
      rooted[nRooted++] = static_cast<uint16_t>(i);
    } else {
      table.keep(static_cast<uint16_t>(corrected[i] + unshift), curveTemp[i], ConversionOutcome::NoBalance);
    }
  }
  double root[PASS_VALUES];
  for (size_t r = 0; r < nRooted; ++r) root[r] = std::pow(remainder[r], 0.25);
  for (size_t r = 0; r < nRooted; ++r) {
    const size_t i = rooted[r];
    ConversionOutcome outcome = ConversionOutcome::Ok;
    const float temp = calculator.objectTempFromRoot(root[r], curveTemp[i], outcome);
    table.keep(static_cast<uint16_t>(corrected[i] + unshift), temp, outcome);
  }
}

void ConversionTable::fillByVectors(const RadiometricCalculator& calculator, const uint16_t* corrected, size_t count,
                                    int& place, bool lookUp) {
  // Values whose curve temperature the table keeps go straight to the
  // balance; the others from their point temperature through the whole
  // conversion, keeping the curve temperatures the vector code settled.
  // Values the vector code leaves go the step-by-step way.
  const View table = view();
  const uint32_t unshift = 0u - static_cast<uint32_t>(m_shift);
  const Place* places = m_store->places;
  const int placeCount = m_store->placeCount;

  // First without a branch: each value goes onto the list of kept curve
  // temperatures or the list of values without one (all of them while the
  // curve has none kept, right after opening).
  float curveTemp[PASS_VALUES];
  uint16_t fromCurve[PASS_VALUES];
  size_t nCurve = 0;
  uint16_t withoutCurve[PASS_VALUES];
  const uint16_t* without = corrected;
  size_t nWithout = count;
  if (lookUp) {
    nWithout = 0;
    without = withoutCurve;
    for (size_t i = 0; i < count; ++i) {
      const uint16_t c = corrected[i];
      float t = 0.0f;
      const bool kept = table.findCurveTemp(c, t);
      curveTemp[nCurve] = t;
      fromCurve[nCurve] = c;
      withoutCurve[nWithout] = c;
      nCurve += kept ? 1 : 0;
      nWithout += kept ? 0 : 1;
    }
  }
  // The others run by run of values at one place of the curve, the point
  // temperatures of a segment's run by the vector code. They ascend but for
  // one wrap past 65535: a run ends at the next place's first value or at
  // the wrap.
  size_t wrap = 1;
  while (wrap < nWithout && without[wrap] > without[wrap - 1]) ++wrap;
  float pointTemp[PASS_VALUES] = {};  // (cleared only to tell the compiler it is read after it is written)
  uint16_t fromPoint[PASS_VALUES];
  size_t nPoint = 0;
  for (size_t k = 0; k < nWithout;) {
    const uint16_t c = without[k];
    const Place& p = placeOf(places, placeCount, c, place);
    if (p.outcome != ConversionOutcome::Ok) {
      table.keep(static_cast<uint16_t>(c + unshift), DetectorCalibration::offCurveTemp(p.outcome), p.outcome);
      ++k;
      continue;
    }
    const uint32_t end = place + 1 < placeCount ? places[place + 1].first : AD_VALUES;
    const uint16_t* last = without + (k < wrap ? wrap : nWithout);
    const uint16_t* runEnd = end >= AD_VALUES ? last : std::lower_bound(without + k, last, static_cast<uint16_t>(end));
    const size_t n = static_cast<size_t>(runEnd - (without + k));
    std::copy(without + k, runEnd, fromPoint + nPoint);
    if (p.hit.kind == CurveHit::Segment) {
      segmentPointTemps(m_kernel, calculator.segmentOf(p.hit), fromPoint + nPoint, n, pointTemp + nPoint);
    } else {
      for (size_t j = 0; j < n; ++j) pointTemp[nPoint + j] = calculator.pointTempAt(fromPoint[nPoint + j], p.hit);
    }
    nPoint += n;
    k += n;
  }
  float temps[PASS_VALUES];
  ConversionOutcome outcomes[PASS_VALUES];
  float settledCurveTemps[PASS_VALUES];
  size_t unsettled = settlePointTemps(m_kernel, m_terms, pointTemp, nPoint, temps, outcomes, settledCurveTemps);
  for (size_t j = 0; j < nPoint; ++j) {
    if (settledCurveTemps[j] == settledCurveTemps[j]) table.keepCurveTemp(fromPoint[j], settledCurveTemps[j]);
    if (outcomes[j] == ConversionOutcome::NotYet) temps[j] = calculator.objectTempFromPointTemp(pointTemp[j], outcomes[j]);
    table.keep(static_cast<uint16_t>(fromPoint[j] + unshift), temps[j], outcomes[j]);
  }
  if (nPoint > 0) keptCurveParts();
  m_vectorValues.fetch_add(nPoint, std::memory_order_relaxed);
  m_exactValues.fetch_add(unsettled, std::memory_order_relaxed);
  fillFromCurveTemps(calculator, fromCurve, curveTemp, nCurve);
}

void ConversionTable::fillFromCurveTemps(const RadiometricCalculator& calculator, const uint16_t* corrected,
                                         const float* curveTemps, size_t count) {
  keptResults();
  // The balance of values whose curve temperature the table keeps, by the
  // vector code; a value it leaves goes the step-by-step way.
  const View table = view();
  const uint32_t unshift = 0u - static_cast<uint32_t>(m_shift);
  float temps[PASS_VALUES];
  ConversionOutcome outcomes[PASS_VALUES];
  const size_t left = settleCurveTemps(m_kernel, m_terms, curveTemps, count, temps, outcomes);
  for (size_t j = 0; j < count; ++j) {
    if (outcomes[j] == ConversionOutcome::NotYet) {
      temps[j] = calculator.balanceTemp(curveTemps[j], RadiometricCalculator::curveFourthPower(curveTemps[j]),
                                        outcomes[j]);
    }
    table.keep(static_cast<uint16_t>(corrected[j] + unshift), temps[j], outcomes[j]);
  }
  m_vectorValues.fetch_add(count, std::memory_order_relaxed);
  m_exactValues.fetch_add(left, std::memory_order_relaxed);
}

}  // namespace irtemp
