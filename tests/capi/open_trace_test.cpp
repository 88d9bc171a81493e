// The whole trace of opening a file, line by line and in order: the open
// itself, the directory, the loading of the parameter block, the handle.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capi_support.h"

namespace irtemp::test {
namespace {

// With secondRadiometricBlock set, values belong to the later block and the first one keeps the
// defaults, so the trace shows which of the two was loaded.
struct OpenCase {
  const char* name;
  irtemp::ParamBlockValues values;
  size_t jpegLength;
  bool secondRadiometricBlock;  // a later radiometric entry, which wins
};

// The word is the shift plus 10000: 9990 stands for -10 and 10000 for a stored shift of 0, while
// the word 0 means that no shift is stored.
irtemp::ParamBlockValues withShift(uint16_t word) {
  irtemp::ParamBlockValues v;
  v.shutterShift = word;
  return v;
}

irtemp::ParamBlockValues otherParameters() { return measurementFields(80, 120, 1305, 85, 1100, 1012, 1400); }

// gtest finds this by its name and prints the case name in failure messages instead of the raw
// bytes of the struct.
void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

class OpenTraceTest : public testing::TestWithParam<OpenCase> {};

TEST_P(OpenTraceTest, PrintsTheOpenSequenceInOrder) {
  const OpenCase& c = GetParam();
  ScratchDir dir;
  const std::string path = dir.file("trace.ir");
  RadiometricFileBuilder file = markedFile(irtemp::ParamBlockValues{}, pictureBytes(c.jpegLength));
  irtemp::ParamBlockValues loaded = irtemp::ParamBlockValues{};
  if (c.secondRadiometricBlock) {
    // The slots need not be adjacent: the later radiometric block goes into slot 5, behind an
    // unrelated block in slot 3.
    file.addBlock(3, irtemp::BLOCK_EXTRA, std::vector<uint8_t>(33, 3));
    file.addBlock(5, irtemp::BLOCK_RADIOMETRIC, encodeRadiometricFrame(c.values, rampFrame()));
    loaded = c.values;
  } else {
    file = markedFile(c.values, pictureBytes(c.jpegLength));
    loaded = c.values;
  }
  ASSERT_TRUE(file.writeTo(path));

  int fd;
  std::vector<std::string> lines;
  FileHandle* h;
  {
    StdoutCapture capture;
    // Asked after the capture has started, because the capture holds descriptors of its own, and
    // directly before the open that will take this number.
    fd = nextDescriptor();
    h = FPGA_open(path.c_str());
    lines = capture.lines();
  }
  ASSERT_NE(h, nullptr);
  // Must be read before the close; a closed handle yields an all-zero record.
  const IRParaSetup para = getIRParaSetup(h);
  {
    StdoutCapture quiet;
    FPGA_close(h);
  }

  const std::vector<std::string> expected = expectedOpenTrace(path, fd, file, loaded, h);
  // Stops here on a mismatch, since the loop and the fixed positions below index both lists
  // without further checks.
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t k = 0; k < lines.size(); ++k) EXPECT_EQ(lines[k], expected[k]) << "line " << k;

  // The loader's part, spelled out for the values of the block that was
  // loaded: the handle really got that block.
  const size_t loaderStart = 2 + 16 + 1;
  EXPECT_EQ(lines[loaderStart], "data success\n");
  EXPECT_EQ(lines[loaderStart + 1], "=========temp0:30.000000 temp1:30.000000 temp2:30.000000\n");
  // Temperatures are stored in tenths of a degree, raised by 100 degrees: 1400 gives 1400 / 10 -
  // 100 = 40.
  const double shutter = loaded.shutterTemp / 10.0 - 100;
  // Narrowing to float first keeps the rounding of a float in the printed digits: 116.7 prints as
  // 116.699997.
  EXPECT_EQ(lines[loaderStart + 3], format("setShutterTemp:%f\n", static_cast<double>(static_cast<float>(shutter))));
  const int shift = loaded.shutterShift == 0 ? 0 : loaded.shutterShift - 10000;
  // A stored 10000 still gets its line, with deltaAD 0; only the word 0 skips this check.
  if (loaded.shutterShift != 0) {
    EXPECT_EQ(lines[loaderStart + 5], format("=======set deltaAD:%d \n", shift));
  }
  EXPECT_EQ(lines[lines.size() - 2], format("===env:%f humid:%f reflec:%f shutterTemp:%f deltaAD%d\n",
                                            static_cast<double>(static_cast<float>(loaded.envTemp / 10.0 - 100)),
                                            static_cast<double>(static_cast<float>(loaded.humidity / 100.0)),
                                            static_cast<double>(static_cast<float>(loaded.reflectTemp / 10.0 - 100)),
                                            static_cast<double>(static_cast<float>(shutter)), shift));
  // Equality is exact, so the division is done in double and narrowed once. Distance is stored
  // unscaled.
  EXPECT_EQ(para.emissivity, static_cast<float>(loaded.emissivity / 100.0));
  EXPECT_EQ(para.distance, static_cast<float>(loaded.distance));
}

// The names become part of the test names, so they must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Files, OpenTraceTest,
                         testing::Values(OpenCase{"Default", {}, 4, false},
                                         OpenCase{"StoredShift", withShift(9990), 4, false},
                                         OpenCase{"ZeroShiftStored", withShift(10000), 4, false},
                                         OpenCase{"OtherParameters", otherParameters(), 1000, false},
                                         OpenCase{"LaterRadiometricEntryWins", otherParameters(), 300, true}),
                         [](const testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace irtemp::test
