#include "temphandler/conversion_table.h"

#include <algorithm>
#include <new>

namespace irtemp {

namespace {

const size_t AD_VALUES = 65536;

using Range = RadiometricCalculator::ObjectTempRange;

ConversionOutcome outcomeOf(const TempResult& r, Range range) {
  if (range == Range::Below) return ConversionOutcome::BelowRange;
  if (range == Range::Above) return ConversionOutcome::AboveRange;
  if (r.isOk()) return ConversionOutcome::Ok;
  if (r.status[0] == 'E') return ConversionOutcome::NoBalance;
  return r.status[0] == 'L' ? ConversionOutcome::BelowCurve : ConversionOutcome::AboveCurve;
}

}  // namespace

const char* outcomeStatus(ConversionOutcome outcome) {
  switch (outcome) {
    case ConversionOutcome::Ok: return "OK";
    case ConversionOutcome::BelowCurve:
    case ConversionOutcome::BelowRange: return "L";
    case ConversionOutcome::AboveCurve:
    case ConversionOutcome::AboveRange: return "H";
    case ConversionOutcome::NoBalance: return "E";
    case ConversionOutcome::NotYet: break;
  }
  return "";
}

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
  Range range;
  const TempResult r = calculator.tempFromADQuietly(ad, range);
  m_temps[ad] = r.temp;
  return m_outcomes[ad] = outcomeOf(r, range);
}

void ConversionTable::traceOutcome(const RadiometricCalculator& calculator, ConversionOutcome outcome) {
  if (outcome == ConversionOutcome::BelowRange) calculator.traceObjectTempOutOfRange(Range::Below);
  if (outcome == ConversionOutcome::AboveRange) calculator.traceObjectTempOutOfRange(Range::Above);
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
  traceOutcome(calculator, outcome);
  return r;
}

void ConversionTable::convert(const RadiometricCalculator& calculator, const uint16_t* ad, size_t count, float* temps,
                              ConversionOutcome* outcomes) {
  if (!serves(calculator) && !prepare(calculator)) {
    for (size_t i = 0; i < count; ++i) {
      Range range;
      const TempResult r = calculator.tempFromADQuietly(ad[i], range);
      temps[i] = r.temp;
      outcomes[i] = outcomeOf(r, range);
    }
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
