#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "file_fixture.h"
#include "radiometric_file/block_readers.h"
#include "radiometric_file/radiometric_file_builder.h"
#include "sample_scene.h"
#include "temphandler/temp_handler.h"
#include "platform/trace.h"

namespace irtemp_sample {
namespace {

TEST(SampleScene, CurveIsWellFormedAndCoversMinus20To400) {
  const irtemp::ParamBlockValues v = sampleParamBlockValues();
  ASSERT_GE(v.curvePointCount, 30);
  ASSERT_LE(v.curvePointCount, 60);
  EXPECT_EQ(v.curveTemp[0], -20);
  EXPECT_EQ(v.curveTemp[v.curvePointCount - 1], 400);
  for (int k = 0; k + 1 < v.curvePointCount; ++k) {
    EXPECT_LT(v.curveAD[k], v.curveAD[k + 1]) << k;
    EXPECT_LT(v.curveTemp[k], v.curveTemp[k + 1]) << k;
    if (k > 0) {
      // A response to radiance: the AD steps per degree grow with temperature.
      EXPECT_GT(v.curveAD[k + 1] - v.curveAD[k], v.curveAD[k] - v.curveAD[k - 1]) << k;
    }
  }
}

TEST(SampleScene, HoldsTheRoomThePersonTheHotSpotAndTheDrink) {
  const std::vector<float> scene = sceneTemperatures();
  ASSERT_EQ(scene.size(), static_cast<size_t>(SCENE_WIDTH) * SCENE_HEIGHT);
  auto at = [&](int x, int y) { return scene[static_cast<size_t>(y) * SCENE_WIDTH + x]; };
  EXPECT_NEAR(at(5, 60), 22.0f, 1.0f);     // wall
  EXPECT_NEAR(at(62, 30), 35.5f, 0.6f);    // face
  EXPECT_NEAR(at(62, 80), 34.5f, 0.6f);    // clothing
  EXPECT_NEAR(at(127, 80), 5.0f, 1.0f);    // can
  const float hottest = *std::max_element(scene.begin(), scene.end());
  const float coldest = *std::min_element(scene.begin(), scene.end());
  EXPECT_GE(hottest, 90.0f);
  EXPECT_LE(hottest, 120.0f);
  EXPECT_GE(coldest, 4.0f);
  EXPECT_LE(coldest, 6.0f);
}

// Opening the sample file and measuring every pixel gives the scene back, to
// within what one AD unit is worth at that pixel.
TEST(SampleFile, MeasuringTheFileGivesTheSceneBack) {
  irtemp_test::TempDir dir;
  const std::vector<uint8_t> jpeg = irtemp::minimalJpeg();
  irtemp_test::ReadDescriptor fd(dir.write("sample.irt", buildSampleFile(jpeg)));

  irtemp::TempHandler calculator;
  const int32_t ret = irtemp::readRadiometricFrame(fd.fd(), &calculator);
  ASSERT_EQ(ret, 38400);
  EXPECT_EQ(calculator.irPara().emissivity, 0.95f);
  EXPECT_EQ(calculator.irPara().distance, 2.0f);
  EXPECT_EQ(calculator.irPara().envTemp, 23.0f);
  EXPECT_EQ(calculator.irPara().humidity, 0.5f);
  EXPECT_EQ(calculator.shutterTemp(), 28.0f);

  const std::vector<float> scene = sceneTemperatures();
  size_t exact = 0;
  for (size_t i = 0; i < scene.size(); ++i) {
    const uint16_t ad = calculator.adValue(i);
    const irtemp::TempResult measured = calculator.tempFromAD(ad);
    ASSERT_TRUE(measured.isOk()) << "pixel " << i << " AD " << ad;
    const float oneStep = calculator.tempFromAD(static_cast<uint16_t>(ad + 1)).temp - measured.temp;
    ASSERT_GT(oneStep, 0.0f) << "pixel " << i;
    ASSERT_LE(std::fabs(measured.temp - scene[i]), oneStep)
        << "pixel " << i << " AD " << ad << " scene " << scene[i] << " measured " << measured.temp;
    if (std::fabs(measured.temp - scene[i]) < 0.05f) ++exact;
  }
  // A camera of this kind resolves a few hundredths of a degree.
  EXPECT_EQ(exact, scene.size());
}

}  // namespace
}  // namespace irtemp_sample
