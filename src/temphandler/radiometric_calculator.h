#pragma once

#include <cstdint>
#include <memory>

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

  TempResult tempFromAD(uint16_t ad) const;
  // tempFromAD without its trace line, and how it ended, so that a cache of
  // results can print the line of an object temperature outside the
  // measuring range again on every later call (traceOutcome).
  TempResult tempFromADQuietly(uint16_t ad, ConversionOutcome& outcome) const;
  // The temperature alone (the temp field of tempFromAD), quietly.
  float objectTempQuietly(uint16_t ad, ConversionOutcome& outcome) const;
  void traceOutcome(ConversionOutcome outcome) const;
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
