#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "temphandler/balance_kernels.h"
#include "temphandler/conversion_outcome.h"
#include "temphandler/radiometric_calculator.h"
#include "temphandler/temp_result.h"

namespace irtemp {

// The curve part of a shifted AD value in one 64-bit word, so that a thread
// always reads a whole one:
//   bits 63-56  the curve epoch (0: an empty slot)
//   bits 55-40  the shifted AD value
//   bits 39-32  how many units in the last place fourth lies from a product
//               made of curveTemp, a signed byte; -128: fourth not kept
//   bits 31-0   curveTemp
// fourth, the pow() result of RadiometricCalculator::curveFourthPower, is
// rebuilt bit for bit from that product and the stored distance; pow() is
// never replaced, the distance is taken from its result. A result the byte
// cannot reach (none that a pow() within a few units in the last place
// gives) is not encoded. The vector code keeps curve temperatures without
// their pow() result (encodeCurveTemp).
struct CurvePartWord {
  static bool encode(unsigned epoch, uint16_t corrected, float curveTemp, double fourth, uint64_t& word);
  static uint64_t encodeCurveTemp(unsigned epoch, uint16_t corrected, float curveTemp);
  static bool keepsFourth(uint64_t word) { return static_cast<uint8_t>(word >> 32) != FOURTH_NOT_KEPT; }
  static constexpr uint8_t FOURTH_NOT_KEPT = 0x80;
  static bool holds(uint64_t word, unsigned epoch, uint16_t corrected) { return (word >> 40) == key(epoch, corrected); }
  static float curveTemp(uint64_t word);
  static double fourth(uint64_t word);
  static uint64_t key(unsigned epoch, uint16_t corrected) { return (uint64_t{epoch & 0xFF} << 16) | corrected; }
};

// Results of tempFromAD for the AD values met so far, valid while the
// calculator's conversion inputs stay unchanged, and the part of each
// conversion that depends on the curve alone. A result read from the table is
// the very record tempFromAD gives, trace line included.
//
// What it keeps (about 465 KiB, allocated on first use):
// - the object temperature and outcome of every 16-bit AD value, marked with
//   the epoch of the inputs they were made with: a change of the curve, the
//   shift or a measurement parameter starts a new epoch, and each value is
//   converted again when it is next asked for;
// - the AD values frames converted in the current epoch and the one before,
//   so that a frame after a parameter change first converts again the
//   values of the frame before it (when they are few) and then finds its
//   pixels in one pass;
// - for 16384 shifted AD values (those of a band of that width never evict
//   one another) the curve temperature Tc and the pow(Tc + 273.15, 4) of the
//   radiation balance (CurvePartWord), which only a new curve changes: after
//   a change of a measurement parameter a value costs one pow() call instead
//   of four, and so does, after a change of the shift, a value whose shifted
//   value was met before.
// A frame collects its values that the table does not hold (with vector code,
// when its values lie close together, every value of their span) and converts
// them in passes: with the vector code of the processor (settlePointTemps), each
// value it cannot settle through the step-by-step chain; without vector code
// one step for all of them at a time, so that the pow() calls of different
// values overlap.
//
// An epoch is kept for the inputs the results depend on (curve, shift and
// the balance terms), not for the setter calls: a parameter set again with
// the values in use (a call with the same overrides, a form sent again)
// keeps the results.
//
// Threads: converting never changes a result, so several threads may convert
// with one table at the same time (getSpotTemp on one handle from two
// threads). Entries are published with release and read with acquire
// atomics; the one thread that sees a change of the inputs first starts the
// new epoch while the others wait for it. Changing the calculator's inputs
// while another thread converts is not allowed, as for any calculator.
class ConversionTable {
 public:
  ConversionTable();
  ~ConversionTable();
  ConversionTable(const ConversionTable&) = delete;
  ConversionTable& operator=(const ConversionTable&) = delete;

  TempResult tempFromAD(const RadiometricCalculator& calculator, uint16_t ad);

  // The temp field of tempFromAD, with its trace line when the object
  // temperature lies outside the measuring range: what getSpotTemp returns.
  // outcome, when not null, receives how the conversion ended.
  float objectTemp(const RadiometricCalculator& calculator, uint16_t ad, ConversionOutcome* outcome = nullptr) {
    ConversionOutcome o = ConversionOutcome::Ok;
    float temp = 0.0f;
    if (!find(calculator, ad, temp, o)) temp = convertOne(calculator, ad, o);
    if (RadiometricCalculator::tracesOutcome(o)) calculator.traceOutcome(o);
    if (outcome != nullptr) *outcome = o;
    return temp;
  }

  // The object temperatures and outcomes of count AD values, without any
  // trace line.
  void convert(const RadiometricCalculator& calculator, const uint16_t* ad, size_t count, float* temps,
               ConversionOutcome* outcomes);

  // The vector code this table converts frames with (bestKernel() unless
  // told otherwise); a kernel the processor cannot run is not taken.
  BalanceKernel kernel() const { return m_kernel; }
  bool useKernel(BalanceKernel kernel);
  // How many values frames have given the vector code, and how many of those
  // it left to the step-by-step chain, since the table was made.
  uint64_t vectorValues() const { return m_vectorValues.load(std::memory_order_relaxed); }
  uint64_t exactValues() const { return m_exactValues.load(std::memory_order_relaxed); }
  // How many values the table has converted (and kept), by any path.
  uint64_t filledValues() const { return m_filledValues.load(std::memory_order_relaxed); }

  // Whether the table's memory has been allocated (read it from the thread
  // that converts).
  bool isAllocated() const { return m_store != nullptr; }
  // The memory a table takes once allocated.
  static size_t allocatedBytes();

 private:
  struct Store;
  struct Place;
  struct View;
  View view() const;

  // The result for ad when the table holds it for the calculator's inputs.
  bool find(const RadiometricCalculator& calculator, uint16_t ad, float& temp, ConversionOutcome& outcome) const {
    if (!serves(calculator)) return false;
    const unsigned mark = markOf(ad) ^ m_epochMark;
    if (mark > MAX_OUTCOME) return false;
    temp = tempOf(ad);
    outcome = static_cast<ConversionOutcome>(mark);
    return true;
  }
  bool serves(const RadiometricCalculator& calculator) const {
    return m_served.load(std::memory_order_acquire) == calculator.conversionGeneration() &&
           !calculator.keepRawTemp();
  }
  unsigned markOf(uint16_t ad) const { return m_marks[ad].load(std::memory_order_acquire); }
  float tempOf(uint16_t ad) const { return m_temps[ad].load(std::memory_order_relaxed); }

  // True when the table serves the calculator's inputs, after starting a new
  // epoch for them if need be. False when it cannot: no memory, or the
  // calculator keeps raw temperatures, which the table does not hold.
  bool ensureServing(const RadiometricCalculator& calculator);
  bool prepare(const RadiometricCalculator& calculator);
  void buildPlaces(const RadiometricCalculator& calculator);

  // One value through the table: converted and kept when the table does not
  // hold it, or directly when the table cannot serve.
  float convertOne(const RadiometricCalculator& calculator, uint16_t ad, ConversionOutcome& outcome);
  float fill(const RadiometricCalculator& calculator, uint16_t ad, ConversionOutcome& outcome);
  // Copies the results of count values up to the first the table lacks;
  // returns how many it copied.
  size_t gather(const uint16_t* ad, size_t count, float* temps, ConversionOutcome* outcomes) const;
  // Converts in passes every value of ad that the table does not hold: those
  // of its span of shifted values (fillSpan) when that is narrow, else
  // those it finds among them (fillMissing).
  void fillFrameValues(const RadiometricCalculator& calculator, const uint16_t* ad, size_t count);
  void fillSpan(const RadiometricCalculator& calculator, uint16_t lowest, uint16_t highest);
  void fillMissing(const RadiometricCalculator& calculator, const uint16_t* ad, size_t count);
  void startEpochSet();
  void refillPrevious(const RadiometricCalculator& calculator);
  // Converts the shifted AD values of the set between two of its words.
  void fillSet(const RadiometricCalculator& calculator, const uint64_t* missing, unsigned firstWord,
               unsigned lastWord);
  // Adds the values of a set of shifted AD values to this epoch's set.
  void recordConverted(const uint64_t* missing, unsigned firstWord, unsigned lastWord, uint32_t values);
  // Converts count shifted values in ascending order (but for one wrap);
  // lookUp: whether the table may keep curve parts for some of them.
  void fillSorted(const RadiometricCalculator& calculator, const uint16_t* corrected, size_t count, int& place,
                  bool lookUp);
  void fillByVectors(const RadiometricCalculator& calculator, const uint16_t* corrected, size_t count, int& place,
                     bool lookUp);
  // The values of corrected (count at most a pass) from the curve
  // temperatures the table keeps for them, by the vector code.
  void fillFromCurveTemps(const RadiometricCalculator& calculator, const uint16_t* corrected, const float* curveTemps,
                          size_t count);
  bool sameInputs(const RadiometricCalculator& calculator) const;
  // The hints m_fresh and m_curvePartsKept, written only when they change
  // (threads converting at once then do not write one line in turn).
  void keptResults() {
    if (m_fresh.load(std::memory_order_relaxed)) m_fresh.store(false, std::memory_order_relaxed);
  }
  void keptCurveParts() {
    if (!m_curvePartsKept.load(std::memory_order_relaxed)) m_curvePartsKept.store(true, std::memory_order_relaxed);
  }
  static const Place& placeOf(const Place* places, int placeCount, uint16_t corrected, int& place);

  // A mark holds (epoch << 3) | outcome, or (epoch << 3) | PENDING for a
  // value a frame has found missing and is converting; 0 is no result.
  static constexpr unsigned MAX_OUTCOME = 5;
  static constexpr unsigned PENDING = 6;
  static constexpr uint64_t NOT_SERVING = ~uint64_t{0};

  struct StoreRelease {
    void operator()(Store* store) const;
  };
  std::unique_ptr<Store, StoreRelease> m_store;
  // The two arrays of results inside the store.
  std::atomic<float>* m_temps = nullptr;
  std::atomic<uint8_t>* m_marks = nullptr;
  // The conversion generation the table serves; written last when a new
  // epoch starts (release), read first by every lookup (acquire).
  std::atomic<uint64_t> m_served{NOT_SERVING};
  // Held by the thread that starts a new epoch.
  std::atomic<bool> m_preparing{false};
  // Written only while m_preparing is held and m_served is stale.
  unsigned m_epoch = 0;      // 1 ... 31
  unsigned m_epochMark = 0;  // m_epoch << 3
  int32_t m_shift = 0;       // the shutter shift of the epoch
  uint64_t m_curveGeneration = ~uint64_t{0};
  unsigned m_curveEpoch = 0;  // 1 ... 255
  BalanceTerms m_terms;       // the balance terms of the epoch
  unsigned m_epochSet = 0;    // which of the store's two sets is this epoch's
  std::atomic<bool> m_refillDue{false};
  // No result kept in this epoch yet (a hint: clear once any is).
  std::atomic<bool> m_fresh{false};
  // Whether curve parts may be kept in this curve epoch: false until the
  // first is (no lookups are needed before).
  std::atomic<bool> m_curvePartsKept{false};

  BalanceKernel m_kernel = bestKernel();
  std::atomic<uint64_t> m_vectorValues{0};
  std::atomic<uint64_t> m_exactValues{0};
  std::atomic<uint64_t> m_filledValues{0};
};

}  // namespace irtemp
