// A new calculator: its flags, parameters, default curve and buffers.

#include <memory>

#include "calculator_test_support.h"

namespace irtemp::test {
namespace {

TEST(NewCalculator, HoldsTheInitialParameters) {
  const TempHandler calc;
  EXPECT_TRUE(calc.isComplete());
  EXPECT_FALSE(calc.userFlagA());
  EXPECT_FALSE(calc.userFlagB());
  EXPECT_FALSE(calc.keepRawTemp());
  const ObjectPara p = calc.objectPara();
  // Single-precision values: 0.95 is 0.949999988..., 0.6 is 0.600000024...
  EXPECT_EQ(bitsOf(p.emissivity), 0x3F733333u);
  EXPECT_EQ(p.distance, 5.0f);
  EXPECT_EQ(bitsOf(p.tempOffset), 0u);
  EXPECT_EQ(calc.envTemp(), 25.0f);
  EXPECT_EQ(bitsOf(calc.humidity()), 0x3F19999Au);
  EXPECT_EQ(calc.reflectTemp(), 25.0f);
}

// Chosen so that a calculator converts soundly before any file is loaded.
TEST(NewCalculator, AlreadyHoldsTheTransmittanceOfItsParameters) {
  const TempHandler calc;
  EXPECT_EQ(calc.transmittance(), 0.998465121f);
}

TEST(NewCalculator, HoldsTheDefaultCurve) {
  const TempHandler calc;
  const CalibrationCurve c = calc.curve();
  EXPECT_EQ(c.temp0, 30.0f);
  EXPECT_EQ(c.temp1, 30.0f);
  EXPECT_EQ(c.temp2, 30.0f);
  EXPECT_EQ(c.maxAD, 65535);
  EXPECT_EQ(c.minAD, 0);
  EXPECT_EQ(c.reservedA, 1000);
  EXPECT_EQ(c.pointCount, 2);
  EXPECT_EQ(c.reservedB, 30);
  EXPECT_EQ(c.pointAD[0], 0);
  EXPECT_EQ(c.pointAD[1], 65535);
  EXPECT_EQ(c.pointTemp[0], 0);
  EXPECT_EQ(c.pointTemp[1], 1000);
  // The entries that no lookup reads are cleared, so the copy is defined.
  for (int k = 2; k < CURVE_MAX_POINTS; ++k) {
    EXPECT_EQ(c.pointAD[k], 0) << k;
    EXPECT_EQ(c.pointTemp[k], 0) << k;
  }
}

TEST(NewCalculator, StartsWithClearedRecordsAndBuffers) {
  const TempHandler calc;
  const IRParaSetup& para = calc.irPara();
  const float* fields = &para.emissivity;
  for (int i = 0; i < 8; ++i) EXPECT_EQ(bitsOf(fields[i]), 0u) << "field " << i;
  const uint8_t* block = calc.paramBlock();
  ASSERT_NE(block, nullptr);
  for (size_t i = 0; i < PARAM_BLOCK_SIZE; ++i) ASSERT_EQ(block[i], 0) << "byte " << i;
  EXPECT_EQ(calc.extraBlockLength(), 0);
  EXPECT_EQ(calc.extraBlockData(), nullptr);
}

TEST(NewCalculator, ConstructionPrintsNothing) {
  const std::string out = captureStdout([] { const TempHandler calc; });
  EXPECT_EQ(out, "");
}

TEST(NewCalculator, UserFlagsAreIndependent) {
  TempHandler calc;
  calc.setUserFlagA(true);
  EXPECT_TRUE(calc.userFlagA());
  EXPECT_FALSE(calc.userFlagB());
  calc.setUserFlagB(true);
  calc.setUserFlagA(false);
  EXPECT_FALSE(calc.userFlagA());
  EXPECT_TRUE(calc.userFlagB());
}

TEST(NewCalculator, ParameterWordsAreStoredAsGiven) {
  TempHandler calc;
  calc.setParamWord56(65535);
  calc.setParamByte58(255);
  EXPECT_EQ(calc.paramWord56(), 65535);
  EXPECT_EQ(calc.paramByte58(), 255);
}

// The leak checker of the sanitizer build sees whether destruction releases
// the extra block with the buffers.
TEST(NewCalculator, DestructionReleasesAnExtraBlock) {
  auto calc = std::make_unique<TempHandler>();
  calc->setExtraBlockLength(64);
  calc->setExtraBlockData(std::make_unique<uint8_t[]>(64));
  EXPECT_NE(calc->extraBlockData(), nullptr);
  calc.reset();
}

}  // namespace
}  // namespace irtemp::test
