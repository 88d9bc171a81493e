#include "radiometric_file/param_block.h"

#include <cmath>
#include <cstring>

#include "radiometric_file/byte_order.h"
#include "temphandler/calibration_curve.h"
#include "temphandler/object_para.h"
#include "temphandler/temp_handler.h"
#include "platform/trace.h"

namespace irtemp {

namespace {

// The curve as stored from byte 1536 on: point count and the field after it,
// 60 AD values, four skipped bytes, 60 signed point temperatures. Every
// other field of the record is 0.
CalibrationCurve decodeCurve(const uint8_t* b) {
  CalibrationCurve curve;
  std::memset(&curve, 0, sizeof curve);
  curve.pointCount = readLE16(b + ParamBlock::CURVE_POINT_COUNT);
  curve.reservedB = readLE16(b + ParamBlock::CURVE_RESERVED_B);
  for (int k = 0; k < CURVE_MAX_POINTS; ++k) {
    curve.pointAD[k] = readLE16(b + ParamBlock::CURVE_POINT_AD + 2 * k);
    curve.pointTemp[k] = static_cast<int16_t>(readLE16(b + ParamBlock::CURVE_POINT_TEMP + 2 * k));
  }
  return curve;
}

}  // namespace

float decodeTenthsMinus100(uint16_t value) { return static_cast<float>(static_cast<double>(value) / 10.0 - 100.0); }
float decodeHundredths(uint8_t value) { return static_cast<float>(static_cast<double>(value) / 100.0); }

namespace {

// The field value nearest to the scaled number, if it lies in 0 ... limit.
bool nearestField(double scaled, double limit, long& value) {
  if (!(scaled >= -0.5 && scaled <= limit + 0.5)) return false;
  value = std::lround(scaled);
  return value >= 0 && value <= static_cast<long>(limit);
}

}  // namespace

bool encodeTenthsMinus100(float temp, uint16_t& value) {
  long v = 0;
  if (!nearestField((static_cast<double>(temp) + 100.0) * 10.0, 65535.0, v)) return false;
  if (decodeTenthsMinus100(static_cast<uint16_t>(v)) != temp) return false;
  value = static_cast<uint16_t>(v);
  return true;
}

bool encodeHundredths(float fraction, uint8_t& value) {
  long v = 0;
  if (!nearestField(static_cast<double>(fraction) * 100.0, 255.0, v)) return false;
  if (decodeHundredths(static_cast<uint8_t>(v)) != fraction) return false;
  value = static_cast<uint8_t>(v);
  return true;
}

bool encodeWholeNumber(float number, uint16_t& value) {
  long v = 0;
  if (!nearestField(static_cast<double>(number), 65535.0, v)) return false;
  if (static_cast<float>(v) != number) return false;
  value = static_cast<uint16_t>(v);
  return true;
}

std::vector<uint8_t> encodeParamBlock(const ParamBlockValues& v) {
  std::vector<uint8_t> block(ParamBlock::SIZE, v.unreadFill);
  uint8_t* b = block.data();
  b[ParamBlock::EMISSIVITY] = v.emissivity;
  writeLE16(b + ParamBlock::DISTANCE, v.distance);
  writeLE16(b + ParamBlock::ENV_TEMP, v.envTemp);
  b[ParamBlock::HUMIDITY] = v.humidity;
  writeLE16(b + ParamBlock::REFLECT_TEMP, v.reflectTemp);
  writeLE16(b + ParamBlock::TEMP_OFFSET, v.tempOffset);
  writeLE16(b + ParamBlock::WORD_56, v.word56);
  b[ParamBlock::BYTE_58] = v.byte58;
  writeLE16(b + ParamBlock::SHUTTER_TEMP, v.shutterTemp);
  writeLE16(b + ParamBlock::SHUTTER_SHIFT, v.shutterShift);
  writeLE16(b + ParamBlock::CURVE_POINT_COUNT, v.curvePointCount);
  writeLE16(b + ParamBlock::CURVE_RESERVED_B, v.curveReservedB);
  for (size_t k = 0; k < v.curveAD.size(); ++k) {
    writeLE16(b + ParamBlock::CURVE_POINT_AD + 2 * k, v.curveAD[k]);
    writeLE16(b + ParamBlock::CURVE_POINT_TEMP + 2 * k, static_cast<uint16_t>(v.curveTemp[k]));
  }
  return block;
}

int32_t loadParamBlock(TempHandler* calculator, int32_t length) {
  if (calculator == nullptr || length != static_cast<int32_t>(ParamBlock::SIZE) || calculator->paramBlock() == nullptr) {
    // Without a calculator there is no output of its own: the line goes to
    // standard output, where the C exports print.
    trace(calculator != nullptr ? calculator->traceOutput() : standardOutputTrace(), "data failure\n");
    return -1;
  }
  TraceOutput* output = calculator->traceOutput();
  trace(output, "data success\n");
  const uint8_t* b = calculator->paramBlock();

  calculator->setLoadedCurve(decodeCurve(b));
  calculator->loadCurve(calculator->loadedCurve());

  // The range test may refuse emissivity, distance and offset together; the
  // calculator then keeps its previous three, while the parameter record
  // below still reports what the file holds.
  const float e = decodeHundredths(b[ParamBlock::EMISSIVITY]);
  const float d = static_cast<float>(readLE16(b + ParamBlock::DISTANCE));
  const float o = decodeTenthsMinus100(readLE16(b + ParamBlock::TEMP_OFFSET));
  ObjectPara para;
  para.emissivity = e;
  para.distance = d;
  para.tempOffset = o;
  calculator->loadObjectPara(para);

  const float a = decodeTenthsMinus100(readLE16(b + ParamBlock::ENV_TEMP));
  calculator->loadEnvTemp(a);
  const float h = decodeHundredths(b[ParamBlock::HUMIDITY]);
  calculator->loadHumidity(h);
  const float r = decodeTenthsMinus100(readLE16(b + ParamBlock::REFLECT_TEMP));
  calculator->loadReflectTemp(r);
  const float s = decodeTenthsMinus100(readLE16(b + ParamBlock::SHUTTER_TEMP));
  calculator->loadShutterTemp(s);

  // A stored shift replaces the one just computed from the shutter
  // temperature; the word 0 means the file stores none.
  const uint16_t shiftWord = readLE16(b + ParamBlock::SHUTTER_SHIFT);
  int32_t shift = 0;
  if (shiftWord != 0) {
    shift = static_cast<int32_t>(shiftWord) - 10000;
    trace(output, "=======set deltaAD:%d \n", shift);
    calculator->loadShutterDeltaAD(shift);
  }
  trace(output, "===env:%f humid:%f reflec:%f shutterTemp:%f deltaAD%d\n", static_cast<double>(a), static_cast<double>(h),
        static_cast<double>(r), static_cast<double>(s), shift);

  calculator->setParamWord56(static_cast<int32_t>(readLE16(b + ParamBlock::WORD_56)));
  calculator->setParamByte58(static_cast<int32_t>(b[ParamBlock::BYTE_58]));

  IRParaSetup& ir = calculator->irPara();
  ir.emissivity = e;
  ir.envTemp = a;
  ir.humidity = h;
  ir.reflectTemp = r;
  ir.distance = d;
  ir.tempOffset = o;
  return 0;
}

}  // namespace irtemp
