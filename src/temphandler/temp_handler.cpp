#include "temphandler/temp_handler.h"

#include <cstring>
#include <new>

namespace irtemp {

TempHandler::TempHandler()
    // Both buffers start cleared: a short read of a damaged file then leaves
    // zeros behind, never bytes of an earlier allocation.
    : m_paramBlock(new (std::nothrow) uint8_t[PARAM_BLOCK_SIZE]()),
      m_adFrame(new (std::nothrow) uint8_t[AD_FRAME_BYTES]()) {}

bool TempHandler::isComplete() const {
  return RadiometricCalculator::isComplete() && m_paramBlock && m_adFrame;
}

bool TempHandler::loadCurve(CalibrationCurve curve) {
  curve.minAD = curve.pointAD[0];
  // A curve without points has no last point; its AD range is then the
  // first entry alone, and the curve is unusable anyway.
  const int count = usablePointCount(curve);
  curve.maxAD = curve.pointAD[count > 0 ? count - 1 : 0];
  return setCurve(curve);
}

bool TempHandler::loadObjectPara(ObjectPara para) {
  m_loadedObjectPara = para;
  return setObjectPara(para);
}

void TempHandler::loadEnvTemp(float temp) {
  m_loadedEnvTemp = temp;
  setEnvTemp(temp);
}

void TempHandler::loadHumidity(float humidity) {
  m_loadedHumidity = humidity;
  setHumidity(humidity);
}

void TempHandler::loadReflectTemp(float temp) {
  m_loadedReflectTemp = temp;
  setReflectTemp(temp);
}

void TempHandler::loadShutterTemp(float temp) {
  m_loadedShutterTemp = temp;
  applyShutterTemp(temp);
}

void TempHandler::loadShutterDeltaAD(int32_t shift) { setShutterDeltaAD(shift); }

void TempHandler::applyIRParaSetup(const IRParaSetup& para) {
  m_irPara = para;
  ObjectPara object;
  object.emissivity = para.emissivity;
  object.distance = para.distance;
  object.tempOffset = para.tempOffset;
  setObjectPara(object);
  setEnvTemp(para.envTemp);
  setReflectTemp(para.reflectTemp);
  setHumidity(para.humidity);
}

uint16_t TempHandler::adValue(size_t i) const {
  const uint8_t* p = m_adFrame.get() + 2 * i;
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

std::vector<uint16_t> TempHandler::adFrame() const {
  std::vector<uint16_t> values(FRAME_PIXELS);
#if defined(__BYTE_ORDER__) && defined(__ORDER_LITTLE_ENDIAN__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  // The file's order is the host's: the values are the bytes, copied at
  // memory speed (a sequence copies one frame of them per frame).
  std::memcpy(values.data(), m_adFrame.get(), AD_FRAME_BYTES);
#else
  for (size_t i = 0; i < FRAME_PIXELS; ++i) values[i] = adValue(i);
#endif
  return values;
}

}  // namespace irtemp
