// Two file objects used on two threads at the same time: the library holds
// no state that they share, so each measures as it would alone. Built with
// -DIRTEMP_SANITIZE_THREAD=ON, ThreadSanitizer watches every access.

#include <gtest/gtest.h>

#include "api_fixture.h"
#include "support/threads.h"

namespace irtemp::test {
namespace {

// Opens its own copy of the file, then converts the frame under each
// parameter set, with a trace sink of its own.
std::vector<std::vector<float>> measureAll(const std::vector<uint8_t>& bytes, size_t& traced) {
  std::vector<std::vector<float>> frames;
  std::string lines;
  Result<RadiometricFile> f = RadiometricFile::fromBytes(bytes, [&](const std::string& text) { lines += text; });
  if (!f.ok()) return frames;
  for (int round = 0; round < 3; ++round) {
    for (const Parameters& p : parameterSets()) {
      if (!f->setParameters(p).empty()) return frames;
      frames.push_back(f->temperatures().temps);
      f->temperatureOf(65535);  // a conversion that ends in a trace line when out of range
    }
  }
  traced = lines.size();
  return frames;
}

TEST(ApiThreads, TwoFilesOnTwoThreadsMeasureAsAlone) {
  const std::vector<uint8_t> first = realisticFile().build();
  ParamBlockValues other = realisticValues();
  other.shutterTemp = 1350;
  other.emissivity = 80;
  const std::vector<uint8_t> second = realisticFile(other).build();

  size_t traced[4] = {};
  const std::vector<std::vector<float>> aloneFirst = measureAll(first, traced[0]);
  const std::vector<std::vector<float>> aloneSecond = measureAll(second, traced[1]);
  ASSERT_FALSE(aloneFirst.empty());
  ASSERT_NE(aloneFirst, aloneSecond);

  std::vector<std::vector<float>> togetherFirst, togetherSecond;
  runTogether([&] { togetherFirst = measureAll(first, traced[2]); },
              [&] { togetherSecond = measureAll(second, traced[3]); });
  EXPECT_EQ(togetherFirst, aloneFirst);
  EXPECT_EQ(togetherSecond, aloneSecond);
  EXPECT_EQ(traced[2], traced[0]);
  EXPECT_EQ(traced[3], traced[1]);
}

}  // namespace
}  // namespace irtemp::test
