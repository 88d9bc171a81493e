#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "temphandler/conversion_outcome.h"
#include "temphandler/radiometric_calculator.h"
#include "temphandler/temp_result.h"

namespace irtemp {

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
  // outcome, when not null, receives how the conversion ended.
  float objectTemp(const RadiometricCalculator& calculator, uint16_t ad, ConversionOutcome* outcome = nullptr) {
    if (!serves(calculator) && !prepare(calculator)) {
      ConversionOutcome fresh = ConversionOutcome::Ok;
      const float temp = calculator.objectTempQuietly(ad, fresh);
      calculator.traceOutcome(fresh);
      if (outcome != nullptr) *outcome = fresh;
      return temp;
    }
    const ConversionOutcome o = outcomeFor(calculator, ad);
    calculator.traceOutcome(o);
    if (outcome != nullptr) *outcome = o;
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

  std::unique_ptr<float[]> m_temps;
  std::unique_ptr<ConversionOutcome[]> m_outcomes;
  uint64_t m_generation = 0;
};

}  // namespace irtemp
