// The sample file of make_sample: its scene, its curve and its round trip
// through the C++ API.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include <irtemp/irtemp.hpp>

#include "sample_scene.h"
#include "support/file_builder.h"

namespace irtemp::test {
namespace {

using irtemp_sample::buildSampleFile;
using irtemp_sample::sampleScene;
using irtemp_sample::sampleSequence;
using irtemp_sample::surveyOptions;
using irtemp_sample::sampleFile;
using irtemp_sample::sampleFrame;
using irtemp_sample::SCENE_HEIGHT;
using irtemp_sample::SCENE_WIDTH;
using irtemp_sample::sceneTemperatures;

TEST(SampleScene, CurveIsWellFormedAndCoversMinus20To400) {
  const irtemp::CalibrationCurve c = sampleFrame().curve;
  ASSERT_GE(c.pointCount, 30);
  ASSERT_LE(c.pointCount, irtemp::CURVE_MAX_POINTS);
  EXPECT_TRUE(irtemp::isUsableCurve(c));
  EXPECT_EQ(c.pointTemp[0], -20);
  EXPECT_EQ(c.pointTemp[c.pointCount - 1], 400);
  for (int k = 0; k + 1 < c.pointCount; ++k) {
    EXPECT_LT(c.pointAD[k], c.pointAD[k + 1]) << k;
    EXPECT_LT(c.pointTemp[k], c.pointTemp[k + 1]) << k;
    if (k > 0) {
      // A response to radiance: the AD steps per degree grow with temperature.
      EXPECT_GT(c.pointAD[k + 1] - c.pointAD[k], c.pointAD[k] - c.pointAD[k - 1]) << k;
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
  const std::vector<uint8_t> bytes = buildSampleFile(minimalJpeg());
  ASSERT_FALSE(bytes.empty());
  irtemp::Result<irtemp::RadiometricFile> opened = irtemp::RadiometricFile::fromBytes(bytes);
  ASSERT_TRUE(opened.ok()) << opened.error().message;
  irtemp::RadiometricFile& file = *opened;
  EXPECT_EQ(file.jpeg(), minimalJpeg());
  EXPECT_EQ(file.layout().fileType, 1);
  const irtemp::Parameters p = file.storedParameters();
  EXPECT_EQ(p.emissivity, 0.95f);
  EXPECT_EQ(p.distance, 2.0f);
  EXPECT_EQ(p.ambient, 23.0f);
  EXPECT_EQ(p.humidity, 0.5f);
  EXPECT_EQ(p.reflected, 23.0f);
  EXPECT_EQ(p.offset, 0.0f);
  EXPECT_EQ(file.parameters(), p);  // the calculator took all of them
  EXPECT_EQ(file.shutterTemperature(), 28.0f);
  EXPECT_FALSE(file.storedShutterShift().has_value());

  const std::vector<float> scene = sceneTemperatures();
  const irtemp::TemperatureFrame frame = file.temperatures();
  size_t exact = 0;
  for (size_t i = 0; i < scene.size(); ++i) {
    const uint16_t ad = file.adFrame()[i];
    ASSERT_EQ(frame.outcomes[i], irtemp::Outcome::Measured) << "pixel " << i << " AD " << ad;
    const float measured = frame.temps[i];
    const float oneStep = file.temperatureOf(static_cast<uint16_t>(ad + 1)).temp - measured;
    ASSERT_GT(oneStep, 0.0f) << "pixel " << i;
    ASSERT_LE(std::fabs(measured - scene[i]), oneStep)
        << "pixel " << i << " AD " << ad << " scene " << scene[i] << " measured " << measured;
    if (std::fabs(measured - scene[i]) < 0.05f) ++exact;
  }
  // A camera of this kind resolves a few hundredths of a degree.
  EXPECT_EQ(exact, scene.size());
}

// The written file is the encoding of sampleFile: the frame's AD values are
// those of the scene, and the picture is the one given.
TEST(SampleFile, TheFileHoldsTheSceneFrameBehindThePicture) {
  const irtemp::Result<irtemp::NewRadiometricFile> made = sampleFile(minimalJpeg());
  ASSERT_TRUE(made.ok()) << made.error().message;
  ASSERT_EQ(made->frames.size(), 1u);
  ASSERT_EQ(made->frames[0].ad.size(), irtemp::FRAME_PIXELS);
  irtemp::Result<irtemp::RadiometricFile> opened = irtemp::RadiometricFile::fromBytes(buildSampleFile(minimalJpeg()));
  ASSERT_TRUE(opened.ok());
  EXPECT_EQ(opened->adFrame(), made->frames[0].ad);
  // No pixel is left at 0: every scene temperature lies on the curve.
  EXPECT_EQ(std::count(made->frames[0].ad.begin(), made->frames[0].ad.end(), 0), 0);
}

// A survey (make_sample --seed N): every picture keeps the options it was
// made with (stored parameters, shutter) and measures back to its own noisy
// scene, and the pictures differ from one another as a real survey's do.
TEST(SampleSurvey, EachPictureHoldsItsOptionsAndMeasuresBackToItsScene) {
  std::set<size_t> distinctCounts;
  std::set<float> shutters, emissivities;
  for (uint64_t seed : {0ull, 1ull, 2ull, 3ull, 17ull, 99ull, 1000ull, 123456789ull, ~0ull}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const irtemp_sample::SampleOptions o = surveyOptions(seed);
    EXPECT_TRUE(irtemp::refusedParameters(o.parameters).empty());
    irtemp::Result<irtemp::NewRadiometricFile> made = sampleSequence(minimalJpeg(), 1, o);
    ASSERT_TRUE(made.ok()) << made.error().message;
    irtemp::Result<std::vector<uint8_t>> bytes = irtemp::encodeRadiometricFile(*made);
    ASSERT_TRUE(bytes.ok()) << bytes.error().message;
    irtemp::Result<irtemp::RadiometricFile> opened = irtemp::RadiometricFile::fromBytes(std::move(bytes).value());
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    EXPECT_EQ(opened->storedParameters(), o.parameters);
    EXPECT_EQ(opened->parameters(), o.parameters);
    EXPECT_EQ(opened->shutterTemperature(), o.shutterTemperature);

    const std::vector<float> scene = sampleScene(o);
    const irtemp::TemperatureFrame frame = opened->temperatures();
    for (size_t i = 0; i < scene.size(); ++i) {
      ASSERT_EQ(frame.outcomes[i], irtemp::Outcome::Measured) << "pixel " << i;
      const uint16_t ad = opened->adFrame()[i];
      const float oneStep = opened->temperatureOf(static_cast<uint16_t>(ad + 1)).temp - frame.temps[i];
      ASSERT_LE(std::fabs(frame.temps[i] - scene[i]), oneStep) << "pixel " << i << " scene " << scene[i];
    }
    distinctCounts.insert(std::set<uint16_t>(opened->adFrame().begin(), opened->adFrame().end()).size());
    shutters.insert(o.shutterTemperature);
    emissivities.insert(o.parameters.emissivity);
  }
  EXPECT_GE(distinctCounts.size(), 8u);
  EXPECT_GE(shutters.size(), 6u);
  EXPECT_GE(emissivities.size(), 4u);
}

// The same seed is the same picture, noise included; the default options
// are the sample itself (noise-free, its parameters and shutter).
TEST(SampleSurvey, ASeedAlwaysGivesTheSamePictureAndNoSeedTheSample) {
  const auto encoded = [](const irtemp_sample::SampleOptions& o) {
    irtemp::Result<irtemp::NewRadiometricFile> made = sampleSequence(minimalJpeg(), 2, o);
    EXPECT_TRUE(made.ok());
    return made ? irtemp::encodeRadiometricFile(*made).value() : std::vector<uint8_t>();
  };
  EXPECT_EQ(encoded(surveyOptions(42)), encoded(surveyOptions(42)));
  EXPECT_NE(encoded(surveyOptions(42)), encoded(surveyOptions(43)));
  irtemp_sample::SampleOptions noisy;
  noisy.noise = 0.1;
  noisy.noiseSeed = 5;
  EXPECT_NE(sampleScene(noisy), sceneTemperatures());
  EXPECT_EQ(sampleScene(irtemp_sample::SampleOptions()), sceneTemperatures());
  irtemp::Result<irtemp::NewRadiometricFile> one = sampleSequence(minimalJpeg(), 1, irtemp_sample::SampleOptions());
  ASSERT_TRUE(one.ok());
  EXPECT_EQ(irtemp::encodeRadiometricFile(*one).value(), buildSampleFile(minimalJpeg()));
}

}  // namespace
}  // namespace irtemp::test
