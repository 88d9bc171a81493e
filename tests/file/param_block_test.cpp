/*
 * Checks how loadParamBlock turns a 1792-byte block into calculator state. Most tests go through
 * loadBlock, which encodes a set of values, places them in the calculator's buffer and returns the
 * result with the captured trace. The tests then compare three views of the same input: the
 * parameters in effect, the parameter record from irPara, and the loaded values kept as decoded.
 * These can differ, because refused object parameters reach the last two but not the first. The
 * trace is compared as exact text, so its wording and line order are part of what is tested.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "radiometric_file/param_block.h"
#include "support/capture.h"
#include "support/file_builder.h"
#include "platform/trace.h"
#include "temphandler/temp_handler.h"

namespace irtemp::test {
namespace {

// The outcome of one load: the return value and what was printed while it ran.
struct Load {
  int32_t result;
  std::string trace;
};

// Puts the encoded block into the calculator's buffer and loads it.
Load loadBlock(TempHandler& calculator, const ParamBlockValues& values, int32_t length = 1792) {
  const std::vector<uint8_t> block = encodeParamBlock(values);
  // The whole block is copied whatever length is passed on, so a wrong length is refused for its
  // number and not for missing data.
  std::memcpy(calculator.paramBlock(), block.data(), block.size());
  calculator.setTraceOutput(standardOutputTrace());
  StdoutCapture output;
  // The result is taken before the text is read, so the capture already holds the complete output
  // of the call.
  const int32_t result = loadParamBlock(&calculator, length);
  return {result, output.text()};
}

TEST(LoadParamBlock, DefaultBlockGivesTheInitialParametersAndTheFullTrace) {
  TempHandler calculator;
  // An untouched calculator supplies the expected transmittance, since the default block decodes
  // to the parameters a calculator starts with.
  const TempHandler fresh;
  const ParamBlockValues values;
  const Load load = loadBlock(calculator, values);

  EXPECT_EQ(load.result, 0);
  EXPECT_EQ(load.trace,
            "data success\n"
            "=========temp0:30.000000 temp1:30.000000 temp2:30.000000\n"
            "shutterTemp:30.000000 m_shutterDeltaAD:-12739.511719\n"
            "setShutterTemp:25.000000\n"
            "shutterTemp:25.000000 m_shutterDeltaAD:-13768.000000\n"
            "===env:25.000000 humid:0.600000 reflec:25.000000 shutterTemp:25.000000 deltaAD0\n");

  const ObjectPara p = calculator.objectPara();
  EXPECT_EQ(p.emissivity, 0.95f);
  EXPECT_EQ(p.distance, 5.0f);
  EXPECT_EQ(p.tempOffset, 0.0f);
  EXPECT_EQ(calculator.envTemp(), 25.0f);
  EXPECT_EQ(calculator.humidity(), 0.6f);
  EXPECT_EQ(calculator.reflectTemp(), 25.0f);
  EXPECT_EQ(calculator.transmittance(), fresh.transmittance());
  EXPECT_EQ(calculator.shutterTemp(), 25.0f);
  // The shift is the shutter temperature's AD value minus 32768; 25 degrees lies at 19000 on this
  // curve, so 19000 - 32768 = -13768.
  EXPECT_EQ(calculator.shutterDeltaAD(), -13768.0f);

  const IRParaSetup& ir = calculator.irPara();
  EXPECT_EQ(ir.emissivity, 0.95f);
  EXPECT_EQ(ir.envTemp, 25.0f);
  EXPECT_EQ(ir.humidity, 0.6f);
  EXPECT_EQ(ir.reflectTemp, 25.0f);
  EXPECT_EQ(ir.distance, 5.0f);
  EXPECT_EQ(ir.tempOffset, 0.0f);

  EXPECT_EQ(calculator.loadedEnvTemp(), 25.0f);
  EXPECT_EQ(calculator.loadedHumidity(), 0.6f);
  EXPECT_EQ(calculator.loadedReflectTemp(), 25.0f);
  EXPECT_EQ(calculator.loadedShutterTemp(), 25.0f);
  EXPECT_EQ(calculator.loadedObjectPara().emissivity, 0.95f);
}

TEST(LoadParamBlock, InstallsTheStoredCurveAndKeepsTheAssembledRecordRaw) {
  TempHandler calculator;
  ParamBlockValues values;
  values.curveReservedB = 0x5A5A;
  values.curveAD[59] = 4242;  // beyond the point count: travels with the record
  values.curveTemp[59] = -321;
  values.unreadFill = 0xAA;   // the four bytes between the arrays are skipped
  ASSERT_EQ(loadBlock(calculator, values).result, 0);

  // The loaded record holds only what the block stores, so the AD range and the three temperatures
  // are still zero here. The installed curve below has them filled in: the range from its first
  // and last points, and temp1 from the shutter temperature.
  const CalibrationCurve loaded = calculator.loadedCurve();
  EXPECT_EQ(loaded.pointCount, 3);
  EXPECT_EQ(loaded.reservedB, 0x5A5A);
  EXPECT_EQ(loaded.pointAD[0], 10000);
  EXPECT_EQ(loaded.pointAD[2], 30000);
  EXPECT_EQ(loaded.pointAD[59], 4242);
  EXPECT_EQ(loaded.pointTemp[0], -20);
  EXPECT_EQ(loaded.pointTemp[2], 120);
  EXPECT_EQ(loaded.pointTemp[59], -321);
  EXPECT_EQ(loaded.minAD, 0);
  EXPECT_EQ(loaded.maxAD, 0);
  EXPECT_EQ(loaded.reservedA, 0);
  EXPECT_EQ(loaded.temp0, 0.0f);
  EXPECT_EQ(loaded.temp1, 0.0f);
  EXPECT_EQ(loaded.temp2, 0.0f);

  const CalibrationCurve installed = calculator.curve();
  EXPECT_EQ(installed.minAD, 10000);
  EXPECT_EQ(installed.maxAD, 30000);
  EXPECT_EQ(installed.temp0, 30.0f);
  EXPECT_EQ(installed.temp2, 30.0f);
  EXPECT_EQ(installed.temp1, 25.0f);
  EXPECT_STREQ(calculator.lookupTemp(15000).status, "OK");
  EXPECT_EQ(calculator.lookupTemp(15000).temp, 6.106496f);
  // A raw reading of 32768 is looked up at the shutter temperature's AD value.
  EXPECT_EQ(calculator.tempFromAD(32768).correctedAD, 19000);
}

TEST(LoadParamBlock, LeavesTheBlockItselfUnchanged) {
  TempHandler calculator;
  ParamBlockValues values;
  values.unreadFill = 0x5C;
  const std::vector<uint8_t> block = encodeParamBlock(values);
  ASSERT_EQ(loadBlock(calculator, values).result, 0);
  // Loading must only read the buffer. The comparison uses a separately encoded copy and covers
  // the filler bytes too.
  EXPECT_EQ(0, std::memcmp(calculator.paramBlock(), block.data(), block.size()));
}

TEST(LoadParamBlock, ZeroParametersAreAppliedExceptTheRefusedObjectParameters) {
  TempHandler calculator;
  const Load load = loadBlock(calculator, zeroMeasurementFields());
  ASSERT_EQ(load.result, 0);
  const std::vector<std::string> lines = splitLines(load.trace);
  ASSERT_EQ(lines.size(), 6u);
  // Temperature words count tenths of a degree from -100, so a zero word is a valid -100 degrees
  // and not a missing value.
  EXPECT_EQ(lines[3], "setShutterTemp:-100.000000\n");
  EXPECT_EQ(lines[5], "===env:-100.000000 humid:0.000000 reflec:-100.000000 shutterTemp:-100.000000 deltaAD0\n");

  // Emissivity 0 is refused, and with it distance and offset.
  const ObjectPara p = calculator.objectPara();
  EXPECT_EQ(p.emissivity, 0.95f);
  EXPECT_EQ(p.distance, 5.0f);
  EXPECT_EQ(p.tempOffset, 0.0f);
  EXPECT_EQ(calculator.envTemp(), -100.0f);
  EXPECT_EQ(calculator.humidity(), 0.0f);
  EXPECT_EQ(calculator.reflectTemp(), -100.0f);
  EXPECT_EQ(calculator.shutterTemp(), -100.0f);
  EXPECT_EQ(calculator.loadedObjectPara().emissivity, 0.0f);

  const IRParaSetup& ir = calculator.irPara();
  EXPECT_EQ(ir.emissivity, 0.0f);
  EXPECT_EQ(ir.distance, 0.0f);
  EXPECT_EQ(ir.tempOffset, -100.0f);
  EXPECT_EQ(ir.envTemp, -100.0f);
  EXPECT_EQ(ir.humidity, 0.0f);
  EXPECT_EQ(ir.reflectTemp, -100.0f);
}

// Emissivity, distance and offset go through one range test together; the
// distance 7 shows whether the block's three values were taken.
struct ObjectParaCase {
  const char* name;
  // Hundredths: 95 decodes to 0.95.
  uint8_t emissivityByte;
  // Tenths of a degree with 1000 as zero: 2001 decodes to (2001 / 10) - 100 = 100.1.
  uint16_t offsetWord;
  bool accepted;
  float emissivity;  // as decoded
  float offset;      // as decoded
};

// GoogleTest finds this overload by argument lookup and shows the case name instead of the
// struct's raw bytes.
void PrintTo(const ObjectParaCase& c, std::ostream* os) { *os << c.name; }

class LoadParamBlockObjectPara : public testing::TestWithParam<ObjectParaCase> {};

TEST_P(LoadParamBlockObjectPara, AppliesOrRefusesTheThreeTogether) {
  const ObjectParaCase& c = GetParam();
  TempHandler calculator;
  ParamBlockValues values;
  values.emissivity = c.emissivityByte;
  values.distance = 7;
  values.tempOffset = c.offsetWord;
  ASSERT_EQ(loadBlock(calculator, values).result, 0);

  const ObjectPara p = calculator.objectPara();
  if (c.accepted) {
    EXPECT_EQ(p.emissivity, c.emissivity);
    EXPECT_EQ(p.distance, 7.0f);
    EXPECT_EQ(p.tempOffset, c.offset);
  } else {
    // On refusal the calculator keeps its starting values for all three, even when only one was
    // out of range; a distance of 7 here would mean a partial update.
    EXPECT_EQ(p.emissivity, 0.95f);
    EXPECT_EQ(p.distance, 5.0f);
    EXPECT_EQ(p.tempOffset, 0.0f);
  }
  // The parameter record shows the block's values either way.
  EXPECT_EQ(calculator.irPara().emissivity, c.emissivity);
  EXPECT_EQ(calculator.irPara().distance, 7.0f);
  EXPECT_EQ(calculator.irPara().tempOffset, c.offset);
  EXPECT_EQ(calculator.loadedObjectPara().tempOffset, c.offset);
}

// The cases sit on the edges of the accepted ranges: emissivity 1.00 passes and 1.01 fails, and
// offsets from -100 to 100 pass while 100.1 fails. Each name becomes part of the test's name, so
// it must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Ranges, LoadParamBlockObjectPara,
    testing::Values(ObjectParaCase{"Emissivity100", 100, 1000, true, 1.0f, 0.0f},
                    ObjectParaCase{"Emissivity101", 101, 1000, false, 1.01f, 0.0f},
                    ObjectParaCase{"Emissivity1", 1, 1000, true, 0.01f, 0.0f},
                    ObjectParaCase{"Offset2000", 95, 2000, true, 0.95f, 100.0f},
                    ObjectParaCase{"Offset2001", 95, 2001, false, 0.95f, 100.1f},
                    ObjectParaCase{"Offset0", 95, 0, true, 0.95f, -100.0f}),
    [](const testing::TestParamInfo<ObjectParaCase>& info) { return std::string(info.param.name); });

struct ShiftCase {
  const char* name;
  // Stored with 10000 added, so 9990 means a shift of -10. Zero means that no shift is stored.
  uint16_t word;
  float deltaAD;           // m_shutterDeltaAD after loading
  const char* setLine;     // nullptr: no line
  const char* summaryEnd;  // the end of the last line
};

void PrintTo(const ShiftCase& c, std::ostream* os) { *os << c.name; }

class LoadParamBlockShift : public testing::TestWithParam<ShiftCase> {};

TEST_P(LoadParamBlockShift, StoredShiftReplacesTheComputedOne) {
  const ShiftCase& c = GetParam();
  TempHandler calculator;
  ParamBlockValues values;
  values.shutterShift = c.word;
  const Load load = loadBlock(calculator, values);
  ASSERT_EQ(load.result, 0);
  EXPECT_EQ(calculator.shutterDeltaAD(), c.deltaAD);
  EXPECT_EQ(calculator.curve().temp1, 25.0f);  // the shutter temperature stays

  const std::vector<std::string> lines = splitLines(load.trace);
  // An assertion that stops the test, because the indexing below needs these lines to exist. A
  // stored shift adds one line before the summary.
  ASSERT_EQ(lines.size(), c.setLine ? 7u : 6u);
  // The shift is first computed from the shutter temperature in every case, and a stored one
  // replaces it afterwards.
  EXPECT_EQ(lines[4], "shutterTemp:25.000000 m_shutterDeltaAD:-13768.000000\n");
  if (c.setLine) {
    EXPECT_EQ(lines[5], c.setLine);
  }
  EXPECT_EQ(lines.back(), std::string("===env:25.000000 humid:0.600000 reflec:25.000000 shutterTemp:25.000000 ") +
                              c.summaryEnd);
}

// 10000 and 0 must not be confused: the first stores a real shift of 0 and replaces the computed
// value, the second leaves -13768 in effect although the summary still prints deltaAD0. 65535
// gives 55535, which would not fit a signed 16-bit value.
INSTANTIATE_TEST_SUITE_P(
    Words, LoadParamBlockShift,
    testing::Values(ShiftCase{"Word10000", 10000, 0.0f, "=======set deltaAD:0 \n", "deltaAD0\n"},
                    ShiftCase{"Word9990", 9990, -10.0f, "=======set deltaAD:-10 \n", "deltaAD-10\n"},
                    ShiftCase{"Word1", 1, -9999.0f, "=======set deltaAD:-9999 \n", "deltaAD-9999\n"},
                    ShiftCase{"Word65535", 65535, 55535.0f, "=======set deltaAD:55535 \n", "deltaAD55535\n"},
                    ShiftCase{"Word0", 0, -13768.0f, nullptr, "deltaAD0\n"}),
    [](const testing::TestParamInfo<ShiftCase>& info) { return std::string(info.param.name); });

TEST(LoadParamBlock, DecodesInDoubleAndRoundsOnce) {
  TempHandler calculator;
  ParamBlockValues values;
  values.envTemp = 642;        // -35.8: a float division would give -35.8000031
  values.reflectTemp = 65535;  // the top of the scale
  // Decodes to 2.55, above full humidity, and is applied without clamping.
  values.humidity = 255;
  values.shutterTemp = 1;
  values.distance = 65535;
  ASSERT_EQ(loadBlock(calculator, values).result, 0);
  EXPECT_EQ(calculator.envTemp(), -35.8f);
  EXPECT_EQ(calculator.reflectTemp(), 6453.5f);
  EXPECT_EQ(calculator.humidity(), 2.55f);
  EXPECT_EQ(calculator.shutterTemp(), -99.9f);
  EXPECT_EQ(calculator.irPara().distance, 65535.0f);
  // The range test puts no upper limit on distance below the largest word, so 65535 is accepted
  // along with the default emissivity and offset.
  EXPECT_EQ(calculator.objectPara().distance, 65535.0f);
}

TEST(LoadParamBlock, KeepsWord56AndByte58WidenedWithoutSign) {
  TempHandler calculator;
  ParamBlockValues values;
  values.word56 = 0xBEEF;
  values.byte58 = 0xC8;
  ASSERT_EQ(loadBlock(calculator, values).result, 0);
  // Both values have their top bit set: read as signed they would be -16657 and -56 instead of
  // 48879 and 200.
  EXPECT_EQ(calculator.paramWord56(), 0xBEEF);
  EXPECT_EQ(calculator.paramByte58(), 0xC8);
}

TEST(LoadParamBlock, NeverTouchesTheTwoReservedFields) {
  TempHandler calculator;
  calculator.irPara().reserved1 = 7.5f;
  calculator.irPara().reserved2 = -3.25f;
  // Two loads cover both paths, first with the object parameters refused and then with them
  // accepted.
  ASSERT_EQ(loadBlock(calculator, zeroMeasurementFields()).result, 0);
  ASSERT_EQ(loadBlock(calculator, ParamBlockValues{}).result, 0);
  EXPECT_EQ(calculator.irPara().reserved1, 7.5f);
  EXPECT_EQ(calculator.irPara().reserved2, -3.25f);
}

class LoadParamBlockLength : public testing::TestWithParam<int32_t> {};

TEST_P(LoadParamBlockLength, RefusesAnyOtherLengthAndChangesNothing) {
  TempHandler calculator;
  // A value that neither a new calculator nor the zero block has, so any write to the record would
  // show.
  calculator.irPara().emissivity = 0.5f;
  const Load load = loadBlock(calculator, zeroMeasurementFields(), GetParam());
  EXPECT_EQ(load.result, -1);
  EXPECT_EQ(load.trace, "data failure\n");
  EXPECT_EQ(calculator.irPara().emissivity, 0.5f);
  EXPECT_EQ(calculator.envTemp(), 25.0f);
  // A new calculator's curve has two points and the block's has three, so 2 shows that the stored
  // curve was not installed.
  EXPECT_EQ(calculator.curve().pointCount, 2);
  EXPECT_EQ(calculator.loadedCurve().pointCount, 0);
}

// One byte to either side of 1792, its negative, zero and a much larger length: only the exact
// size is accepted.
INSTANTIATE_TEST_SUITE_P(Lengths, LoadParamBlockLength, testing::Values(0, 1791, 1793, -1792, 40192));

// With no calculator there is no trace output to consult, yet the failure line still appears on
// standard output.
TEST(LoadParamBlock, RefusesANullCalculator) {
  StdoutCapture output;
  const int32_t result = loadParamBlock(nullptr, 1792);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(output.text(), "data failure\n");
}

}  // namespace
}  // namespace irtemp::test
