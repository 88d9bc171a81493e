#include "temphandler/detector_calibration.h"

#include <cmath>

#include <irtemp.h>

#include "temphandler/curve_scale.h"
#include "platform/trace.h"

namespace irtemp {

namespace {

// The shutter line outside the curve runs through this point: point
// temperature 30 C at the middle of the AD range.
const int SHUTTER_LINE_TEMP = 30;
const float AD_MIDDLE = 32768.0f;

const float BELOW_CURVE_TEMP = IRTEMP_TEMP_BELOW_CURVE;
const float ABOVE_CURVE_TEMP = IRTEMP_TEMP_ABOVE_CURVE;
const uint16_t BELOW_CURVE_AD = IRTEMP_AD_BELOW_CURVE;  // -4001 in 16 bits
const uint16_t ABOVE_CURVE_AD = IRTEMP_AD_ABOVE_CURVE;

}  // namespace

DetectorCalibration::DetectorCalibration() : m_curve(defaultCalibrationCurve()) {
  m_usablePoints = usablePointCount(m_curve);
  m_curveUsable = isUsableCurve(m_curve);
}

bool DetectorCalibration::setCurve(CalibrationCurve curve) {
  curve.temp0 = m_curve.temp0;
  curve.temp1 = m_curve.temp1;
  curve.temp2 = m_curve.temp2;
  m_curve = curve;
  m_usablePoints = usablePointCount(m_curve);
  m_curveUsable = isUsableCurve(m_curve);
  m_refTemp = m_curve.temp2;
  ++m_curveGeneration;
  markConversionInputsChanged();
  trace(m_trace, "=========temp0:%f temp1:%f temp2:%f\n", traceFloat(m_curve.temp0), traceFloat(m_curve.temp1),
        traceFloat(m_curve.temp2));
  updateShutterDeltaAD();
  updateRefDeltaAD();
  return true;
}

bool DetectorCalibration::setTemp0(float temp) {
  m_curve.temp0 = temp;
  return true;
}

TempResult DetectorCalibration::lookupTemp(uint16_t ad) const {
  TempResult r;
  r.ad = ad;
  const ConversionOutcome outcome = curveTemperature(ad, r.temp);
  r.setStatus(outcomeStatus(outcome));
  return r;
}

ConversionOutcome DetectorCalibration::curveTemperature(uint16_t ad, float& temp) const {
  CurveHit hit;
  const ConversionOutcome outcome = curvePlace(ad, hit);
  if (outcome != ConversionOutcome::Ok) {
    temp = offCurveTemp(outcome);
    return outcome;
  }
  temp = pointToApparent(pointTempAt(ad, hit));
  return ConversionOutcome::Ok;
}

ConversionOutcome DetectorCalibration::curvePlace(uint16_t ad, CurveHit& hit) const {
  hit = CurveHit{};
  if (ad < m_curve.minAD) return ConversionOutcome::BelowCurve;
  if (ad > m_curve.maxAD) return ConversionOutcome::AboveCurve;
  if (m_curveUsable) hit = findCurveSegment(m_curve.pointAD, m_usablePoints, ad);
  if (hit.kind != CurveHit::None) return ConversionOutcome::Ok;
  // Inside the stored AD range but on no point of the curve (an unusable
  // curve, or a range that does not match the points): out of range.
  return ad < m_curve.pointAD[0] ? ConversionOutcome::BelowCurve : ConversionOutcome::AboveCurve;
}

float DetectorCalibration::offCurveTemp(ConversionOutcome outcome) {
  return outcome == ConversionOutcome::BelowCurve ? BELOW_CURVE_TEMP : ABOVE_CURVE_TEMP;
}

int DetectorCalibration::curvePlaceBoundaries(uint16_t out[MAX_PLACE_BOUNDARIES]) const {
  // curvePlace compares ad with minAD, maxAD, pointAD[0] and, through the
  // segment search, with the AD value of every usable point (ad == v, v <= ad
  // and ad <= v): its answer can change only at such a value or one above.
  int n = 0;
  const auto add = [&](uint32_t v) {
    if (v <= 0xFFFF) out[n++] = static_cast<uint16_t>(v);
  };
  add(0);
  add(m_curve.minAD);
  add(uint32_t{m_curve.maxAD} + 1);
  add(uint32_t{m_curve.pointAD[0]});
  for (int k = 0; k < m_usablePoints; ++k) {
    add(m_curve.pointAD[k]);
    add(uint32_t{m_curve.pointAD[k]} + 1);
  }
  return n;
}

TempResult DetectorCalibration::lookupAD(float apparentTemp) const {
  TempResult r;
  const AdOutcome outcome = curveAD(apparentTemp, r.ad, r.temp);
  r.setStatus(adOutcomeStatus(outcome));
  return r;
}

AdOutcome DetectorCalibration::curveAD(float apparentTemp, uint16_t& ad, float& pointTemp) const {
  const float t = apparentToPoint(apparentTemp);
  pointTemp = t;
  const int last = m_usablePoints > 0 ? m_usablePoints - 1 : 0;
  if (t < m_curve.pointTemp[0]) {
    ad = BELOW_CURVE_AD;
    return AdOutcome::BelowCurve;
  }
  const CurveHit hit = (m_curveUsable && !(t > m_curve.pointTemp[last]) && !std::isnan(t))
                           ? findCurveSegment(m_curve.pointTemp, m_usablePoints, t)
                           : CurveHit{};
  if (hit.kind == CurveHit::None) {
    ad = ABOVE_CURVE_AD;
    return AdOutcome::AboveCurve;
  }
  if (hit.kind == CurveHit::Point) {
    ad = m_curve.pointAD[hit.index];
    return AdOutcome::Converted;
  }
  const int k = hit.index;
  const double v = static_cast<double>(m_curve.pointAD[k + 1] - m_curve.pointAD[k]) *
                       (static_cast<double>(t) - m_curve.pointTemp[k]) /
                       (m_curve.pointTemp[k + 1] - m_curve.pointTemp[k]) +
                   m_curve.pointAD[k];
  // v lies between the segment's two AD values, so the truncation fits.
  ad = static_cast<uint16_t>(static_cast<int32_t>(v));
  return AdOutcome::Converted;
}

double DetectorCalibration::relativeAD(float apparentTemp) const {
  const float t = apparentToPoint(apparentTemp);
  const int last = m_usablePoints > 0 ? m_usablePoints - 1 : 0;
  CurveHit hit;
  if (m_curveUsable && !(t < m_curve.pointTemp[0]) && !(t > m_curve.pointTemp[last]) && !std::isnan(t)) {
    hit = findCurveSegment(m_curve.pointTemp, m_usablePoints, t);
  }
  if (hit.kind == CurveHit::Point) return m_curve.pointAD[hit.index] - static_cast<double>(AD_MIDDLE);

  int t1, t2, a2;
  double a1;
  if (hit.kind == CurveHit::Segment) {
    t1 = m_curve.pointTemp[hit.index];
    a1 = m_curve.pointAD[hit.index];
    t2 = m_curve.pointTemp[hit.index + 1];
    a2 = m_curve.pointAD[hit.index + 1];
  } else {
    // Outside the curve the shift follows the line through (30 C, 32768) and
    // the first point, above the last point as well as below the first.
    t1 = SHUTTER_LINE_TEMP;
    a1 = AD_MIDDLE;
    t2 = m_curve.pointTemp[0];
    a2 = m_curve.pointAD[0];
  }
  const int adDiff = a2 - static_cast<int>(a1);
  const int tempDiff = t2 - t1;
  // tempDiff is 0 when the first point lies at 30 C: the shift is then an
  // infinity or not a number, which the conversions apply as 0.
  const double a = static_cast<double>(adDiff) * (static_cast<double>(t) - t1) / static_cast<double>(tempDiff) + a1;
  return a - static_cast<double>(AD_MIDDLE);
}

bool DetectorCalibration::updateShutterDeltaAD() {
  m_shutterDeltaAD = static_cast<float>(relativeAD(m_curve.temp1));
  markConversionInputsChanged();
  trace(m_trace, "shutterTemp:%f m_shutterDeltaAD:%f\n", traceFloat(m_curve.temp1), traceFloat(m_shutterDeltaAD));
  return true;
}

bool DetectorCalibration::setShutterTemp(float shutterTemp) {
  trace(m_trace, "setShutterTemp:%f\n", traceFloat(shutterTemp));
  m_curve.temp1 = shutterTemp;
  updateShutterDeltaAD();
  return true;
}

void DetectorCalibration::setShutterDeltaAD(int32_t shift) {
  m_shutterDeltaAD = static_cast<float>(shift);
  markConversionInputsChanged();
}

int32_t DetectorCalibration::appliedShutterShift() const {
  // A shift that is not finite, or too large for a 32-bit integer, cannot be
  // truncated (the conversion would be undefined); it is applied as 0.
  const float s = m_shutterDeltaAD;
  if (!(s > -2147483648.0f && s < 2147483648.0f)) return 0;
  return static_cast<int32_t>(s);
}

bool DetectorCalibration::updateRefDeltaAD() {
  if (m_refTemp == m_curve.temp2 || std::isnan(m_refTemp) || std::isnan(m_curve.temp2)) {
    m_refDeltaAD = 0.0f;
    return true;
  }
  const float r = static_cast<float>(relativeAD(m_refTemp));
  m_refDeltaAD = static_cast<float>(relativeAD(m_curve.temp2) - r);
  return true;
}

bool DetectorCalibration::setTemp2(float temp, bool makeReference) {
  if (makeReference) {
    m_refTemp = temp;
    m_curve.temp2 = temp;
    m_refDeltaAD = 0.0f;
    return true;
  }
  m_curve.temp2 = temp;
  updateRefDeltaAD();
  return true;
}

}  // namespace irtemp
