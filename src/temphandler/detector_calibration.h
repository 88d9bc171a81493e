#pragma once

#include <cstdint>

#include "temphandler/calibration_curve.h"
#include "temphandler/conversion_outcome.h"
#include "temphandler/temp_result.h"

namespace irtemp {

class TraceOutput;

// The detector's calibration: the curve that relates AD values to
// temperatures, and the shift of AD values with the shutter temperature.
class DetectorCalibration {
 public:
  DetectorCalibration();

  // Curve installation and lookups.
  bool setCurve(CalibrationCurve curve);
  CalibrationCurve curve() const { return m_curve; }
  bool setTemp0(float temp);
  TempResult lookupTemp(uint16_t ad) const;
  // lookupTemp's temperature and how it ended (Ok, BelowCurve, AboveCurve).
  ConversionOutcome curveTemperature(uint16_t ad, float& temp) const;
  TempResult lookupAD(float apparentTemp) const;
  // lookupAD's AD value and point temperature, and how it ended (Converted,
  // BelowCurve, AboveCurve).
  AdOutcome curveAD(float apparentTemp, uint16_t& ad, float& pointTemp) const;

  // Shutter compensation.
  bool setShutterTemp(float shutterTemp);
  bool updateShutterDeltaAD();
  float shutterDeltaAD() const { return m_shutterDeltaAD; }
  void setShutterDeltaAD(int32_t shift);
  double relativeAD(float apparentTemp) const;
  // The whole AD units that the conversions add to a raw reading.
  int32_t appliedShutterShift() const;

  // Reference difference.
  bool updateRefDeltaAD();
  float refDeltaAD() const { return m_refDeltaAD; }
  float refTemp() const { return m_refTemp; }
  bool setTemp2(float temp, bool makeReference);

  // Counts every change of what the conversions read (curve, shift,
  // measurement parameters), so that a cache of conversion results can tell
  // when it is stale.
  uint64_t conversionGeneration() const { return m_generation; }

  // Where this calculator's trace lines go; nowhere while it is null. The
  // output is not owned and must outlive the calculator's use of it.
  void setTraceOutput(TraceOutput* output) { m_trace = output; }
  TraceOutput* traceOutput() const { return m_trace; }

  void setUserFlagA(bool flag) { m_userFlagA = flag; }
  bool userFlagA() const { return m_userFlagA; }
  void setUserFlagB(bool flag) { m_userFlagB = flag; }
  bool userFlagB() const { return m_userFlagB; }

 protected:
  void markConversionInputsChanged() { ++m_generation; }

 private:
  TraceOutput* m_trace = nullptr;
  bool m_userFlagA = false;
  bool m_userFlagB = false;
  float m_shutterDeltaAD = 0.0f;
  CalibrationCurve m_curve;
  float m_refDeltaAD = 0.0f;
  float m_refTemp = 0.0f;
  // Derived from m_curve at every installation.
  int m_usablePoints = 0;
  bool m_curveUsable = false;
  uint64_t m_generation = 0;
};

}  // namespace irtemp
