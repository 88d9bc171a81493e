#include "radiometric_file/param_block.h"

#include <cstring>

#include "radiometric_file/byte_order.h"
#include "temphandler/calibration_curve.h"
#include "temphandler/object_para.h"
#include "temphandler/temp_handler.h"
#include "trace/trace.h"

namespace irtemp {

namespace {

// value / 10 - 100 and value / 100, computed in double from the unsigned
// field and rounded once to float.
float decodeTenthsMinus100(uint16_t value) { return static_cast<float>(static_cast<double>(value) / 10.0 - 100.0); }
float decodeHundredths(uint8_t value) { return static_cast<float>(static_cast<double>(value) / 100.0); }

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

int32_t loadParamBlock(TempHandler* calculator, int32_t length) {
  if (calculator == nullptr || length != static_cast<int32_t>(ParamBlock::SIZE) || calculator->paramBlock() == nullptr) {
    trace("data failure\n");
    return -1;
  }
  trace("data success\n");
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
    trace("=======set deltaAD:%d \n", shift);
    calculator->loadShutterDeltaAD(shift);
  }
  trace("===env:%f humid:%f reflec:%f shutterTemp:%f deltaAD%d\n", static_cast<double>(a), static_cast<double>(h),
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
