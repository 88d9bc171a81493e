// Trace lines of any length are formatted whole: those that fit the stack
// buffer and those formatted again into memory of their own, on standard
// output as in one delivery to any other output.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "platform/trace.h"
#include "support/capture.h"

namespace irtemp::test {
namespace {

// Lengths on either side of the stack buffer (512 bytes with its NUL).
const size_t LENGTHS[] = {0, 1, 100, 510, 511, 512, 513, 1000, 20000};

std::string lineOf(size_t length) {
  std::string line;
  for (size_t i = 0; i < length; ++i) line += static_cast<char>('a' + i % 26);
  return line;
}

bool formatted(std::vector<std::string>& deliveries, const char* format, ...) IRTEMP_PRINTF_FORMAT(2, 3);
bool formatted(std::vector<std::string>& deliveries, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const bool done = formatTraceLine(format, args, [&](const char* text, size_t length) {
    deliveries.emplace_back(text, length);
  });
  va_end(args);
  return done;
}

TEST(TraceLineTest, EveryLengthIsDeliveredWholeAndOnce) {
  for (size_t length : LENGTHS) {
    const std::string body = lineOf(length);
    std::vector<std::string> deliveries;
    EXPECT_TRUE(formatted(deliveries, "[%s] %d\n", body.c_str(), 42)) << length;
    EXPECT_EQ(deliveries, std::vector<std::string>{"[" + body + "] 42\n"}) << length;
  }
}

TEST(TraceLineTest, StandardOutputGetsEveryLengthWhole) {
  for (size_t length : LENGTHS) {
    const std::string body = lineOf(length);
    const std::string out = captureStdout([&] { trace(standardOutputTrace(), "%s|%u\n", body.c_str(), 7u); });
    EXPECT_EQ(out, body + "|7\n") << length;
  }
}

}  // namespace
}  // namespace irtemp::test
