#pragma once

#include <cmath>
#include <cstdint>
#include <memory>

#include "temphandler/balance_kernels.h"
#include "temphandler/conversion_outcome.h"
#include "temphandler/detector_calibration.h"
#include "temphandler/object_para.h"
#include "temphandler/temp_result.h"
#include "temphandler/transmission_model.h"

namespace irtemp {

// The measurement parameters, the atmospheric transmission and the
// conversions between AD values and object temperatures.
class RadiometricCalculator : public DetectorCalibration {
 public:
  RadiometricCalculator();

  static constexpr double KELVIN = 273.15;
  // The measuring range of the object temperature.
  static constexpr double LOWEST_OBJECT_TEMP = -60.0;
  static constexpr double HIGHEST_OBJECT_TEMP = 4000.0;

  TempResult tempFromAD(uint16_t ad) const;
  // tempFromAD without its trace line, and how it ended, so that a cache of
  // results can print the line of an object temperature outside the
  // measuring range again on every later call (traceOutcome).
  TempResult tempFromADQuietly(uint16_t ad, ConversionOutcome& outcome) const;
  // The temperature alone (the temp field of tempFromAD), quietly.
  float objectTempQuietly(uint16_t ad, ConversionOutcome& outcome) const;

  // objectTempQuietly in its steps, for a table that keeps the part that
  // depends on the curve alone and converts many values in passes. For an
  // AD value whose shifted value has the curve temperature curveTemp (Ok):
  //   fourth    = curveFourthPower(curveTemp)
  //   remainder = balanceRemainder(fourth)
  //   temp      = hasBalance(remainder)
  //             ? objectTempFromRoot(std::pow(remainder, 0.25), curveTemp, outcome)
  //             : curveTemp, outcome NoBalance
  // which is what balanceTemp(curveTemp, fourth, outcome) does in one call.
  static double curveFourthPower(float curveTemp) { return std::pow(static_cast<double>(curveTemp) + KELVIN, 4.0); }
  double balanceRemainder(double fourth) const {
    const double a = fourth / m_emissivityTimesTau;
    return a - m_reflectedShare - m_atmosphereShare;
  }
  // Not a number when tau is 0: both shares are then infinite.
  static bool hasBalance(double remainder) { return !(remainder < 0 || std::isnan(remainder)); }
  float objectTempFromRoot(double root, float curveTemp, ConversionOutcome& outcome) const {
    const double objectTemp = root - KELVIN + m_tempOffset;
    if (objectTemp < LOWEST_OBJECT_TEMP) {
      outcome = ConversionOutcome::BelowRange;
      return curveTemp;
    }
    if (objectTemp > HIGHEST_OBJECT_TEMP) {
      outcome = ConversionOutcome::AboveRange;
      return curveTemp;
    }
    outcome = ConversionOutcome::Ok;
    return static_cast<float>(objectTemp);
  }
  float balanceTemp(float curveTemp, double fourth, ConversionOutcome& outcome) const;
  // The same from the point temperature of the curve (pointTempAt): its
  // curve temperature, then the balance.
  float objectTempFromPointTemp(float pointTemp, ConversionOutcome& outcome) const;
  // What the balance reads besides the curve temperature, for the vector
  // code that converts many values at once (settlePointTemps).
  BalanceTerms balanceTerms() const {
    return BalanceTerms{m_emissivityTimesTau, m_reflectedShare, m_atmosphereShare, static_cast<double>(m_tempOffset)};
  }
  void traceOutcome(ConversionOutcome outcome) const;
  // Whether traceOutcome prints a line for the outcome: only an object
  // temperature outside the measuring range does.
  static bool tracesOutcome(ConversionOutcome outcome) {
    return outcome == ConversionOutcome::BelowRange || outcome == ConversionOutcome::AboveRange;
  }
  TempResult adFromTemp(float temp) const;
  // adFromTemp's AD value and how it ended; pointTemp is the curve's point
  // temperature where the lookup reached the curve.
  AdOutcome adConversion(float temp, uint16_t& ad, float& pointTemp) const;

  bool setObjectPara(ObjectPara para);
  void setEnvTemp(float temp);
  void setHumidity(float humidity);
  void setReflectTemp(float temp);
  void applyShutterTemp(float temp);
  void updateTransmittance();

  float transmittance() const { return m_transmittance; }
  float shutterTemp() const { return m_shutterTemp; }
  ObjectPara objectPara() const;
  float envTemp() const { return m_envTemp; }
  float humidity() const { return m_humidity; }
  float reflectTemp() const { return m_reflectTemp; }
  bool keepRawTemp() const { return m_keepRawTemp; }
  void setKeepRawTemp(bool keep) { m_keepRawTemp = keep; }

  // False when memory for the transmission model could not be had.
  bool isComplete() const { return m_model != nullptr; }

  // Pass-throughs to the curve's temperatures.
  bool setCurveTemp0(float temp) { return setTemp0(temp); }
  bool setCurveTemp2(float temp, bool makeReference) { return setTemp2(temp, makeReference); }

 private:
  // The parts of the radiation balance that depend only on the parameters;
  // computed once per parameter change with the same operations, in the same
  // order, as a conversion would, so the results keep every bit.
  void refreshBalanceTerms();

  bool m_keepRawTemp = false;
  float m_emissivity;
  float m_distance;
  float m_tempOffset;
  float m_envTemp;
  float m_humidity;
  float m_reflectTemp;
  float m_shutterTemp = 0.0f;
  std::unique_ptr<TransmissionModel> m_model;
  float m_transmittance = 0.0f;

  double m_emissivityTimesTau = 0.0;  // e x tau
  double m_reflectedShare = 0.0;      // (Tr + 273.15)^4 (1 - e) / e
  double m_atmosphereShare = 0.0;     // (Ta + 273.15)^4 (1 - tau) / (e tau)
  double m_reflectedRadiance = 0.0;   // (Tr + 273.15)^4 (1 - e) tau
  double m_atmosphereRadiance = 0.0;  // (Ta + 273.15)^4 (1 - tau)
};

}  // namespace irtemp
