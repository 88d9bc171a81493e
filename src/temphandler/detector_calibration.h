#pragma once

#include <cstdint>

#include "temphandler/calibration_curve.h"
#include "temphandler/conversion_outcome.h"
#include "temphandler/curve_scale.h"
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
  // lookupTemp's temperature and how it ended (Ok, BelowCurve, AboveCurve):
  // curvePlace, then pointTempAt, then pointToApparent.
  ConversionOutcome curveTemperature(uint16_t ad, float& temp) const;
  // Where an AD value lies: Ok with the segment or point that gives its
  // point temperature, or BelowCurve or AboveCurve.
  ConversionOutcome curvePlace(uint16_t ad, CurveHit& hit) const;
  // The point temperature of an AD value that curvePlace put on hit.
  float pointTempAt(uint16_t ad, CurveHit hit) const {
    const int k = hit.index;
    if (hit.kind == CurveHit::Point) return m_curve.pointTemp[k];
    const int64_t n = int64_t{m_curve.pointTemp[k + 1] - m_curve.pointTemp[k]} * (ad - m_curve.pointAD[k]);
    return static_cast<float>(static_cast<double>(n) / (m_curve.pointAD[k + 1] - m_curve.pointAD[k]) +
                              m_curve.pointTemp[k]);
  }
  // The segment pointTempAt reads for a hit of kind Segment: pointTempAt(ad,
  // hit) is the CurveSegment's point temperature of ad, bit for bit.
  CurveSegment segmentOf(CurveHit hit) const {
    const int k = hit.index;
    return CurveSegment{static_cast<double>(m_curve.pointAD[k]),
                        static_cast<double>(int{m_curve.pointTemp[k + 1]} - m_curve.pointTemp[k]),
                        static_cast<double>(int{m_curve.pointAD[k + 1]} - m_curve.pointAD[k]),
                        static_cast<double>(m_curve.pointTemp[k])};
  }
  // The temperature that curveTemperature gives an AD value off the curve.
  static float offCurveTemp(ConversionOutcome outcome);
  // The AD values at which curvePlace may answer differently from the value
  // below: between two of them (and above the last) every AD value gets the
  // same outcome and the same hit. In no particular order, with repeats;
  // 0 is always one of them. Returns how many were written to out.
  static constexpr int MAX_PLACE_BOUNDARIES = 4 + 2 * CURVE_MAX_POINTS;
  int curvePlaceBoundaries(uint16_t out[MAX_PLACE_BOUNDARIES]) const;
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
  // Counts the installations of a curve alone: what curveTemperature gives
  // for an AD value changes with nothing else.
  uint64_t curveGeneration() const { return m_curveGeneration; }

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
  uint64_t m_curveGeneration = 0;
};

}  // namespace irtemp
