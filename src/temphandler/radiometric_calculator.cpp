/*
 * Converts AD values to object temperatures and back through a radiation balance in fourth powers
 * of kelvin temperatures. Toward temperature, the shutter shift comes first, then the curve
 * lookup, the balance and the range test; adConversion runs the same path backwards. Both
 * directions are const and read terms that the parameter setters refresh beforehand. A stored
 * parameter therefore takes effect only once updateTransmittance or refreshBalanceTerms has run.
 */
#include "temphandler/radiometric_calculator.h"

#include <cmath>
#include <new>

#include "temphandler/object_para_range.h"
#include "platform/trace.h"

namespace irtemp {

namespace {

// The path printed by the trace of an object temperature outside the
// measuring range: this file, relative to the project.
const char THIS_SOURCE[] = "src/temphandler/radiometric_calculator.cpp";
// The two trace lines of traceOutcome print their line numbers, 81 and 83.

// The measuring range as adFromTemp tests it, in float; the class holds it
// in double (LOWEST_OBJECT_TEMP, HIGHEST_OBJECT_TEMP) for the conversion.
const float LOWEST_OBJECT_TEMP_F = -60.0f;
const float HIGHEST_OBJECT_TEMP_F = 4000.0f;

double fourthPower(double kelvin) { return std::pow(kelvin, 4.0); }

// Truncation toward zero of a distance that setObjectPara keeps in range.
int32_t wholeMetres(float distance) {
  // The negated test also catches not-a-number, which fails both comparisons. Casting such a
  // value, or one beyond int32_t, would be undefined behaviour.
  if (!(distance > -2147483648.0f && distance < 2147483648.0f)) return 0;
  return static_cast<int32_t>(distance);
}

}  // namespace

// A failed allocation throws nothing: m_model stays null, the transmittance stays 0 and
// isComplete() returns false.
RadiometricCalculator::RadiometricCalculator()
    : m_emissivity(0.95f),
      m_distance(5.0f),
      m_tempOffset(0.0f),
      m_envTemp(25.0f),
      m_humidity(0.6f),
      m_reflectTemp(25.0f),
      m_model(new (std::nothrow) TransmissionModel) {
  // A new calculator already holds the transmittance of its initial
  // parameters, so it converts soundly before any file is loaded.
  if (m_model) updateTransmittance();
}

ObjectPara RadiometricCalculator::objectPara() const {
  ObjectPara p;
  p.emissivity = m_emissivity;
  p.distance = m_distance;
  p.tempOffset = m_tempOffset;
  return p;
}

// Needs a model, so isComplete() must hold before a setter calls this. The transmittance is stored
// first because the balance terms read it.
void RadiometricCalculator::updateTransmittance() {
  m_transmittance = m_model->compute(m_envTemp, m_humidity, wholeMetres(m_distance));
  refreshBalanceTerms();
}

// With e = 0.5 and tau = 0.8, the product is 0.4, the shares are 1.0 x reflected4 and 0.5 x
// ambient4, and the radiances are 0.4 x reflected4 and 0.2 x ambient4. The shares are the
// radiances divided by e x tau: AD conversion subtracts the former, adConversion adds the latter.
void RadiometricCalculator::refreshBalanceTerms() {
  const double e = m_emissivity;
  const double tau = m_transmittance;
  m_emissivityTimesTau = e * tau;
  const double reflected4 = fourthPower(m_reflectTemp + KELVIN);
  const double ambient4 = fourthPower(m_envTemp + KELVIN);
  m_reflectedShare = reflected4 * (1 - e) / e;
  m_atmosphereShare = ambient4 * (1 - tau) / m_emissivityTimesTau;
  m_reflectedRadiance = reflected4 * (1 - e) * tau;
  m_atmosphereRadiance = ambient4 * (1 - tau);
  markConversionInputsChanged();
}

TempResult RadiometricCalculator::tempFromAD(uint16_t ad) const {
  ConversionOutcome outcome = ConversionOutcome::Ok;
  TempResult r = tempFromADQuietly(ad, outcome);
  traceOutcome(outcome);
  return r;
}

// Each branch has its own call because __LINE__ is part of the printed text; merging or moving the
// calls changes the output.
void RadiometricCalculator::traceOutcome(ConversionOutcome outcome) const {
  if (outcome == ConversionOutcome::BelowRange) {
    trace(traceOutput(), "[%s, %d] \n", THIS_SOURCE, __LINE__);
  } else if (outcome == ConversionOutcome::AboveRange) {
    trace(traceOutput(), "[%s, %d] \n", THIS_SOURCE, __LINE__);
  }
}

TempResult RadiometricCalculator::tempFromADQuietly(uint16_t ad, ConversionOutcome& outcome) const {
  // The sum wraps modulo 2^16: AD 100 with a shift of -300 gives 65336, and adShift below turns
  // the difference back into -300.
  const uint16_t corrected = static_cast<uint16_t>(static_cast<uint32_t>(ad) +
                                                   static_cast<uint32_t>(appliedShutterShift()));
  TempResult r;
  r.temp = objectTempQuietly(ad, outcome);
  r.setStatus(outcomeStatus(outcome));
  r.ad = ad;
  r.correctedAD = corrected;
  r.adShift = static_cast<int16_t>(static_cast<uint16_t>(corrected - ad));
  // Reads the curve at the unshifted value, a second lookup made only on request; otherwise
  // rawTemp stays 0.
  if (m_keepRawTemp) r.rawTemp = lookupTemp(ad).temp;
  return r;
}

float RadiometricCalculator::objectTempQuietly(uint16_t ad, ConversionOutcome& outcome) const {
  const uint16_t corrected = static_cast<uint16_t>(static_cast<uint32_t>(ad) +
                                                   static_cast<uint32_t>(appliedShutterShift()));
  float curveTemp = 0.0f;
  outcome = curveTemperature(corrected, curveTemp);
  // Without a curve temperature there is nothing to balance, so the lookup's own outcome stands.
  if (outcome != ConversionOutcome::Ok) return curveTemp;
  return balanceTemp(curveTemp, curveFourthPower(curveTemp), outcome);
}

float RadiometricCalculator::objectTempFromPointTemp(float pointTemp, ConversionOutcome& outcome) const {
  const float curveTemp = pointToApparent(pointTemp);
  return balanceTemp(curveTemp, curveFourthPower(curveTemp), outcome);
}

float RadiometricCalculator::balanceTemp(float curveTemp, double fourth, ConversionOutcome& outcome) const {
  const double w = balanceRemainder(fourth);
  // The root of a negative remainder is not a number, which would pass both range comparisons and
  // end as Ok. The curve temperature is returned instead.
  if (!hasBalance(w)) {
    outcome = ConversionOutcome::NoBalance;
    return curveTemp;
  }
  return objectTempFromRoot(std::pow(w, 0.25), curveTemp, outcome);
}

TempResult RadiometricCalculator::adFromTemp(float temp) const {
  TempResult r;
  float pointTemp = 0.0f;
  const AdOutcome outcome = adConversion(temp, r.ad, pointTemp);
  r.setStatus(adOutcomeStatus(outcome));
  r.temp = temp;
  return r;
}

AdOutcome RadiometricCalculator::adConversion(float temp, uint16_t& ad, float& pointTemp) const {
  ad = 0;
  pointTemp = 0.0f;
  // Not-a-number needs its own test, since it compares false with both bounds. The bounds
  // themselves are accepted.
  if (temp < LOWEST_OBJECT_TEMP_F || std::isnan(temp)) return AdOutcome::BelowRange;
  if (temp > HIGHEST_OBJECT_TEMP_F) return AdOutcome::AboveRange;
  // The offset is taken off here because objectTempFromRoot adds it last.
  const float kelvin = static_cast<float>(temp + KELVIN - m_tempOffset);
  const double objectRadiance = fourthPower(kelvin) * static_cast<double>(m_transmittance) * m_emissivity;
  const double withReflected = m_reflectedRadiance + objectRadiance;
  const float seen = static_cast<float>(m_atmosphereRadiance + withReflected);
  const float apparent = static_cast<float>(std::pow(static_cast<double>(seen), 0.25) - KELVIN);

  const AdOutcome outcome = curveAD(apparent, ad, pointTemp);
  if (outcome == AdOutcome::Converted) {
    // Undoes the shift modulo 2^16: with a shift of 500, curve AD 20000 becomes 19500, which
    // tempFromAD shifts back to 20000. Other outcomes keep the value curveAD left.
    ad = static_cast<uint16_t>(static_cast<uint32_t>(ad) - static_cast<uint32_t>(appliedShutterShift()));
  }
  return outcome;
}

bool RadiometricCalculator::setObjectPara(ObjectPara para) {
  if (!objectParaInRange(para)) return false;
  // Unchanged values count as accepted but skip the recomputation and the change mark.
  if (para.emissivity == m_emissivity && para.distance == m_distance && para.tempOffset == m_tempOffset) {
    return true;
  }
  m_emissivity = para.emissivity;
  m_distance = para.distance;
  m_tempOffset = para.tempOffset;
  updateTransmittance();
  return true;
}

void RadiometricCalculator::setEnvTemp(float temp) {
  m_envTemp = temp;
  updateTransmittance();
}

void RadiometricCalculator::setHumidity(float humidity) {
  m_humidity = humidity;
  updateTransmittance();
}

void RadiometricCalculator::setReflectTemp(float temp) {
  // The transmittance does not depend on the reflected temperature; only the
  // balance terms that contain it are brought up to date.
  m_reflectTemp = temp;
  refreshBalanceTerms();
}

// Neither the transmittance nor the balance terms contain the shutter temperature, so nothing is
// refreshed here.
void RadiometricCalculator::applyShutterTemp(float temp) {
  m_shutterTemp = temp;
  setShutterTemp(temp);
}

}  // namespace irtemp
