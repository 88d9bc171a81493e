// The names that the viewer's exports of a sequence's frames take: the
// tool's (NAME-0003.csv), with more digits from 10001 frames on, as the
// server names the CSV and TIFF and tells the page for the PNG. A sequence
// that long is some hundreds of megabytes: the rule is checked here, the
// browser tests check the names of a short sequence.

#include <gtest/gtest.h>

#include <climits>

#include "common/frame_names.h"

namespace irtemp::test {
namespace {

using common::frameNumberDigits;
using common::framePath;

TEST(ViewFrameNames, FourDigitsUpToTenThousandFrames) {
  EXPECT_EQ(frameNumberDigits(1), 4);
  EXPECT_EQ(frameNumberDigits(12), 4);
  EXPECT_EQ(frameNumberDigits(10000), 4);
  EXPECT_EQ(framePath("a-heating", 4, 12, "csv"), "a-heating-0004.csv");
  EXPECT_EQ(framePath("a-heating", 9999, 10000, "tiff"), "a-heating-9999.tiff");
}

TEST(ViewFrameNames, MoreDigitsAsTheLastFrameNeedsThem) {
  EXPECT_EQ(frameNumberDigits(10001), 5);
  EXPECT_EQ(frameNumberDigits(100000), 5);
  EXPECT_EQ(frameNumberDigits(100001), 6);
  EXPECT_EQ(frameNumberDigits(INT_MAX), 10);
  EXPECT_EQ(framePath("clip", 7, 10001, "csv"), "clip-00007.csv");
  EXPECT_EQ(framePath("clip", 10000, 10001, "tiff"), "clip-10000.tiff");
  EXPECT_EQ(framePath("clip", 42, 123456, "csv"), "clip-000042.csv");
}

}  // namespace
}  // namespace irtemp::test
