#include "temphandler/conversion_table.h"

#include <algorithm>
#include <new>

namespace irtemp {

namespace {

const size_t AD_VALUES = 65536;

}  // namespace

bool ConversionTable::prepare(const RadiometricCalculator& calculator) {
  if (calculator.keepRawTemp()) return false;
  if (!m_temps) {
    m_temps.reset(new (std::nothrow) float[AD_VALUES]);
    m_outcomes.reset(new (std::nothrow) ConversionOutcome[AD_VALUES]);
    if (!m_temps || !m_outcomes) {
      m_temps.reset();
      m_outcomes.reset();
      return false;
    }
  } else if (m_generation == calculator.conversionGeneration()) {
    return true;
  }
  std::fill_n(m_outcomes.get(), AD_VALUES, ConversionOutcome::NotYet);
  m_generation = calculator.conversionGeneration();
  return true;
}

ConversionOutcome ConversionTable::fill(const RadiometricCalculator& calculator, uint16_t ad) {
  ConversionOutcome outcome = ConversionOutcome::Ok;
  m_temps[ad] = calculator.objectTempQuietly(ad, outcome);
  return m_outcomes[ad] = outcome;
}

TempResult ConversionTable::tempFromAD(const RadiometricCalculator& calculator, uint16_t ad) {
  if (!serves(calculator) && !prepare(calculator)) return calculator.tempFromAD(ad);
  const ConversionOutcome outcome = outcomeFor(calculator, ad);
  TempResult r;
  r.setStatus(outcomeStatus(outcome));
  r.ad = ad;
  r.temp = m_temps[ad];
  r.correctedAD = static_cast<uint16_t>(static_cast<uint32_t>(ad) +
                                        static_cast<uint32_t>(calculator.appliedShutterShift()));
  r.adShift = static_cast<int16_t>(static_cast<uint16_t>(r.correctedAD - ad));
  calculator.traceOutcome(outcome);
  return r;
}

void ConversionTable::convert(const RadiometricCalculator& calculator, const uint16_t* ad, size_t count, float* temps,
                              ConversionOutcome* outcomes) {
  if (!serves(calculator) && !prepare(calculator)) {
    for (size_t i = 0; i < count; ++i) temps[i] = calculator.objectTempQuietly(ad[i], outcomes[i]);
    return;
  }
  const float* table = m_temps.get();
  for (size_t i = 0; i < count; ++i) {
    const uint16_t v = ad[i];
    outcomes[i] = outcomeFor(calculator, v);
    temps[i] = table[v];
  }
}

}  // namespace irtemp
