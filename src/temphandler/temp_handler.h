#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <irtemp/format.hpp>

#include "temphandler/calibration_curve.h"
#include "temphandler/conversion_table.h"
#include "temphandler/ir_para_setup.h"
#include "temphandler/object_para.h"
#include "temphandler/radiometric_calculator.h"

namespace irtemp {

// The calculator of one open file: its parameter block and AD frame as read
// from the file, the values as loaded from the block, and the parameter
// record that the host reads and replaces.
class TempHandler : public RadiometricCalculator {
 public:
  TempHandler();

  // False when memory for one of the buffers could not be had; such an
  // object must not be used and is only destroyed.
  bool isComplete() const;

  bool loadCurve(CalibrationCurve curve);
  bool loadObjectPara(ObjectPara para);
  void loadEnvTemp(float temp);
  void loadHumidity(float humidity);
  void loadReflectTemp(float temp);
  void loadShutterTemp(float temp);
  void loadShutterDeltaAD(int32_t shift);

  uint8_t* paramBlock() { return m_paramBlock.get(); }
  const uint8_t* paramBlock() const { return m_paramBlock.get(); }
  uint8_t* adFrameBytes() { return m_adFrame.get(); }
  // AD value i of the frame (little-endian in the file).
  uint16_t adValue(size_t i) const;
  std::vector<uint16_t> adFrame() const;

  // tempFromAD through this file's table of results: the same record and
  // the same trace line, computed once per AD value and parameter set.
  TempResult tempFromADCached(uint16_t ad) { return m_conversionTable.tempFromAD(*this, ad); }
  // Its temp field alone, the value getSpotTemp hands to the host.
  float objectTempCached(uint16_t ad, ConversionOutcome* outcome = nullptr) {
    return m_conversionTable.objectTemp(*this, ad, outcome);
  }
  ConversionTable& conversionTable() { return m_conversionTable; }
  const ConversionTable& conversionTable() const { return m_conversionTable; }

  void setLoadedCurve(const CalibrationCurve& curve) { m_loadedCurve = curve; }
  CalibrationCurve loadedCurve() const { return m_loadedCurve; }
  ObjectPara loadedObjectPara() const { return m_loadedObjectPara; }
  float loadedShutterTemp() const { return m_loadedShutterTemp; }
  float loadedEnvTemp() const { return m_loadedEnvTemp; }
  float loadedHumidity() const { return m_loadedHumidity; }
  float loadedReflectTemp() const { return m_loadedReflectTemp; }

  void setParamWord56(int32_t value) { m_paramWord56 = value; }
  int32_t paramWord56() const { return m_paramWord56; }
  void setParamByte58(int32_t value) { m_paramByte58 = value; }
  int32_t paramByte58() const { return m_paramByte58; }

  const IRParaSetup& irPara() const { return m_irPara; }
  IRParaSetup& irPara() { return m_irPara; }
  // Takes the host's eight values: the record keeps all of them as given,
  // also those that a setter refuses (getIRParaSetup reports what the host
  // set); the calculator then takes the object values together (a refusal
  // keeps the previous emissivity, distance and offset together), then the
  // ambient, reflected and humidity values, in this order.
  void applyIRParaSetup(const IRParaSetup& para);

  int32_t extraBlockLength() const { return m_extraBlockLength; }
  void setExtraBlockLength(int32_t length) { m_extraBlockLength = length; }
  const uint8_t* extraBlockData() const { return m_extraBlockData.get(); }
  // Takes ownership of a block of extraBlockLength() bytes, releasing any
  // block loaded before.
  void setExtraBlockData(std::unique_ptr<uint8_t[]> data) { m_extraBlockData = std::move(data); }

 private:
  std::unique_ptr<uint8_t[]> m_paramBlock;
  std::unique_ptr<uint8_t[]> m_adFrame;
  CalibrationCurve m_loadedCurve{};
  ObjectPara m_loadedObjectPara{};
  int32_t m_paramWord56 = 0;
  int32_t m_paramByte58 = 0;
  float m_loadedShutterTemp = 0.0f;
  float m_loadedEnvTemp = 0.0f;
  float m_loadedHumidity = 0.0f;
  float m_loadedReflectTemp = 0.0f;
  IRParaSetup m_irPara{};
  int32_t m_extraBlockLength = 0;
  std::unique_ptr<uint8_t[]> m_extraBlockData;
  ConversionTable m_conversionTable;
};

}  // namespace irtemp
