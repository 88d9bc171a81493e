#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "temphandler/radiometric_calculator.h"
#include "temphandler/temp_result.h"

namespace irtemp {

// How tempFromAD ended for one AD value, in one byte.
enum class ConversionOutcome : uint8_t {
  NotYet = 0,   // not converted since the inputs last changed
  Ok,           // "OK"
  BelowCurve,   // "L": the shifted AD value lies below the curve
  AboveCurve,   // "H": above the curve
  NoBalance,    // "E": the radiation balance left nothing for the object
  BelowRange,   // "L": the object temperature lies below -60 C (traced)
  AboveRange,   // "H": above 4000 C (traced)
};

const char* outcomeStatus(ConversionOutcome outcome);

// Results of tempFromAD for the AD values met so far, valid while the
// calculator's conversion inputs stay unchanged. The two arrays cover every
// 16-bit AD value (320 KiB) and are allocated on first use; a change of the
// curve, the shift or a measurement parameter clears them, and each value
// is converted again when it is next asked for. A result read from the table
// is the very record tempFromAD gives, trace line included.
class ConversionTable {
 public:
  TempResult tempFromAD(const RadiometricCalculator& calculator, uint16_t ad);

  // The temp field of tempFromAD, with its trace line when the object
  // temperature lies outside the measuring range: what getSpotTemp returns.
  float objectTemp(const RadiometricCalculator& calculator, uint16_t ad) {
    if (!serves(calculator) && !prepare(calculator)) return calculator.tempFromAD(ad).temp;
    const ConversionOutcome outcome = outcomeFor(calculator, ad);
    if (outcome == ConversionOutcome::BelowRange || outcome == ConversionOutcome::AboveRange) traceOutcome(calculator, outcome);
    return m_temps[ad];
  }

  // The object temperatures and outcomes of count AD values, without any
  // trace line.
  void convert(const RadiometricCalculator& calculator, const uint16_t* ad, size_t count, float* temps,
               ConversionOutcome* outcomes);

  bool isAllocated() const { return m_temps != nullptr; }

 private:
  // True when the table holds results for the calculator's current inputs.
  bool serves(const RadiometricCalculator& calculator) const {
    return m_temps != nullptr && m_generation == calculator.conversionGeneration() && !calculator.keepRawTemp();
  }
  // Allocates or clears the table for the current inputs. False when it
  // cannot serve: no memory, or the calculator keeps raw temperatures,
  // which the table does not hold.
  bool prepare(const RadiometricCalculator& calculator);
  ConversionOutcome outcomeFor(const RadiometricCalculator& calculator, uint16_t ad) {
    const ConversionOutcome outcome = m_outcomes[ad];
    return outcome != ConversionOutcome::NotYet ? outcome : fill(calculator, ad);
  }
  ConversionOutcome fill(const RadiometricCalculator& calculator, uint16_t ad);
  static void traceOutcome(const RadiometricCalculator& calculator, ConversionOutcome outcome);

  std::unique_ptr<float[]> m_temps;
  std::unique_ptr<ConversionOutcome[]> m_outcomes;
  uint64_t m_generation = 0;
};

}  // namespace irtemp
