#pragma once

// Two threads started together, for the tests that call the library from
// several threads at once (and run under ThreadSanitizer). Header only: the
// support library itself builds without threads (the mingw build of the
// Windows module has none).

#include <atomic>
#include <thread>

namespace irtemp::test {

// Runs the two functions on two threads let go at the same moment, as far
// as threads allow, and waits for both to end.
template <typename First, typename Second>
void runTogether(First first, Second second) {
  std::atomic<int> waiting{2};
  auto arriveAndWait = [&waiting] {
    waiting.fetch_sub(1, std::memory_order_acq_rel);
    while (waiting.load(std::memory_order_acquire) > 0) std::this_thread::yield();
  };
  std::thread a([&] {
    arriveAndWait();
    first();
  });
  std::thread b([&] {
    arriveAndWait();
    second();
  });
  a.join();
  b.join();
}

}  // namespace irtemp::test
