// Converting changes nothing a caller can see, so two threads may measure
// with one handle, or one calculator, at the same time: every result is the
// one a single thread gets, and a ThreadSanitizer build (IRTEMP_SANITIZE_THREAD)
// finds no race in the table that both fill. Each round starts both threads
// together on a table that does not hold the round's results yet: a table
// not allocated, or one whose inputs have just changed.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <irtemp.h>

#include "support/capture.h"
#include "support/file_builder.h"
#include "support/numbers.h"
#include "support/scratch_dir.h"
#include "support/threads.h"
#include "temphandler/temp_handler.h"

namespace irtemp::test {
namespace {

// Every AD value, in order or backwards, so that the two threads meet in
// the middle and fill the same entries at about the same time.
std::vector<uint16_t> everyValue(bool backwards) {
  std::vector<uint16_t> values(65536);
  for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<uint16_t>(backwards ? 65535 - i : i);
  return values;
}

size_t countDifferences(const std::vector<float>& want, const std::vector<float>& got) {
  size_t n = 0;
  for (size_t i = 0; i < want.size(); ++i) n += bitsOf(want[i]) != bitsOf(got[i]);
  return n;
}

// A curve of 20 points over most of the AD range.
ParamBlockValues fileValues() {
  ParamBlockValues v;
  v.curvePointCount = 20;
  for (int k = 0; k < 20; ++k) {
    v.curveAD[k] = static_cast<uint16_t>(3000 + k * k * 140 + k * 200);
    v.curveTemp[k] = static_cast<int16_t>(-20 + k * 22);
  }
  return v;
}

// The parameter sets of the rounds: as the file has them, then changes.
IRParaSetup roundParameters(FileHandle* handle, int round) {
  IRParaSetup p = getIRParaSetup(handle);
  if (round == 1) p.emissivity = 0.7f;
  if (round == 2) {
    p.distance = 40.0f;
    p.humidity = 0.9f;
  }
  if (round == 3) {
    p.reflectTemp = 60.0f;
    p.envTemp = 5.0f;
    p.tempOffset = 2.5f;
  }
  return p;
}

// Values converted as one frame through the calculator's table.
struct Converted {
  std::vector<float> temps;
  std::vector<ConversionOutcome> outcomes;
};

Converted convertValues(TempHandler& calculator, const std::vector<uint16_t>& ad) {
  Converted c{std::vector<float>(ad.size()), std::vector<ConversionOutcome>(ad.size())};
  calculator.conversionTable().convert(calculator, ad.data(), ad.size(), c.temps.data(), c.outcomes.data());
  return c;
}

class OneHandleTwoThreads : public ::testing::Test {
 protected:
  void SetUp() override {
    m_path = m_dir.file("shared.irt");
    m_referencePath = m_dir.file("reference.irt");
    const std::vector<uint8_t> bytes = standardRadiometricFile(fileValues(), std::vector<uint16_t>(19200, 20000)).build();
    ASSERT_TRUE(writeFileBytes(m_path, bytes));
    ASSERT_TRUE(writeFileBytes(m_referencePath, bytes));
  }

  ScratchDir m_dir;
  std::string m_path;
  std::string m_referencePath;
};

// getSpotTemp from two threads on one handle, against one thread on a
// handle of its own. Round 0 starts on a table not allocated yet; each later
// round changes the parameters first (setIRParaSetup), so both threads meet
// a table whose results are out of date.
TEST_F(OneHandleTwoThreads, GetSpotTempGivesTheSingleThreadedResults) {
  StdoutCapture quiet;
  FileHandle* reference = FPGA_open(m_referencePath.c_str());
  FileHandle* shared = FPGA_open(m_path.c_str());
  ASSERT_NE(reference, nullptr);
  ASSERT_NE(shared, nullptr);
  ASSERT_NE(reference, shared);
  const std::vector<uint16_t> up = everyValue(false);
  const std::vector<uint16_t> down = everyValue(true);
  size_t differences = 0;
  for (int round = 0; round < 4; ++round) {
    setIRParaSetup(reference, roundParameters(reference, round));
    if (round > 0) setIRParaSetup(shared, roundParameters(shared, round));
    std::vector<float> want(65536);
    for (uint16_t v : up) want[v] = getSpotTemp(reference, v);

    std::vector<float> ascending(65536), descending(65536);
    runTogether([&] { for (uint16_t v : up) ascending[v] = getSpotTemp(shared, v); },
                [&] { for (uint16_t v : down) descending[v] = getSpotTemp(shared, v); });
    differences += countDifferences(want, ascending) + countDifferences(want, descending);
    // And once more now that the table holds every value.
    runTogether([&] { for (uint16_t v : down) ascending[v] = getSpotTemp(shared, v); },
                [&] { for (uint16_t v : up) descending[v] = getSpotTemp(shared, v); });
    differences += countDifferences(want, ascending) + countDifferences(want, descending);
  }
  FPGA_close(shared);
  FPGA_close(reference);
  quiet.text();
  EXPECT_EQ(differences, 0u);
}

// Frames and single values on one calculator from two threads, as the C++
// API converts (temperaturesOf, temperatureOf): a frame of every AD value on
// one thread, single conversions of every value on the other.
TEST(OneCalculatorTwoThreads, FramesAndSinglesGiveTheSingleThreadedResults) {
  TempHandler calculator;
  CalibrationCurve curve{};
  curve.pointCount = 30;
  for (int k = 0; k < 30; ++k) {
    curve.pointAD[k] = static_cast<uint16_t>(2000 + k * 2000);
    curve.pointTemp[k] = static_cast<int16_t>(-25 + k * 15);
  }
  calculator.loadCurve(curve);
  calculator.loadShutterDeltaAD(-300);

  const std::vector<uint16_t> up = everyValue(false);
  const std::vector<uint16_t> down = everyValue(true);
  const ObjectPara objects[] = {{0.95f, 2.0f, 0.0f, 0.0f}, {0.5f, 2.0f, 0.0f, 0.0f}, {0.5f, 30.0f, -3.0f, 0.0f}};
  size_t differences = 0;
  size_t outcomeDifferences = 0;
  for (const ObjectPara& object : objects) {
    ASSERT_TRUE(calculator.setObjectPara(object));
    std::vector<float> want(65536);
    std::vector<ConversionOutcome> wantOutcomes(65536);
    for (uint16_t v : up) want[v] = calculator.objectTempQuietly(v, wantOutcomes[v]);

    Converted frame;
    std::vector<float> singles(65536);
    std::vector<ConversionOutcome> singleOutcomes(65536);
    runTogether([&] { frame = convertValues(calculator, up); },
                [&] { for (uint16_t v : down) singles[v] = calculator.objectTempCached(v, &singleOutcomes[v]); });
    ASSERT_EQ(frame.temps.size(), want.size());
    differences += countDifferences(want, frame.temps) + countDifferences(want, singles);
    for (size_t v = 0; v < want.size(); ++v) {
      outcomeDifferences += (frame.outcomes[v] != wantOutcomes[v]) + (singleOutcomes[v] != wantOutcomes[v]);
    }
    // Two frames at once, backwards and forwards, after one more change of
    // the inputs.
    calculator.setReflectTemp(calculator.reflectTemp() + 5.0f);
    for (uint16_t v : up) want[v] = calculator.objectTempQuietly(v, wantOutcomes[v]);
    Converted backwards;
    runTogether([&] { frame = convertValues(calculator, up); }, [&] { backwards = convertValues(calculator, down); });
    std::vector<float> backwardsByValue(65536);
    for (size_t i = 0; i < down.size(); ++i) backwardsByValue[down[i]] = backwards.temps[i];
    differences += countDifferences(want, frame.temps) + countDifferences(want, backwardsByValue);
    calculator.setReflectTemp(calculator.reflectTemp() - 5.0f);
  }
  EXPECT_EQ(differences, 0u);
  EXPECT_EQ(outcomeDifferences, 0u);
}

}  // namespace
}  // namespace irtemp::test
