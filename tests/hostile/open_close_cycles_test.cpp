// Many open/close cycles leave no descriptor open and no memory behind: the
// descriptors of the process and the bytes it has allocated are the same
// after 100 000 cycles as after the first thousand. Failed opens (a file
// without a radiometric block, a name that does not exist) are mixed in.
//
// Under the sanitizers every cycle costs several times as much, so the
// count is cut to 10 000 there; IRTEMP_HOSTILE_CYCLES sets it for slower
// hosts still (a run under valgrind). The sanitizers' own leak check runs at
// exit either way.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "capi_support.h"
#include "malformed_files.h"

#if defined(IRTEMP_TEST_ASAN)
// The sanitizer runtime's own count (of GCC's and clang's alike; GCC ships
// no header for it). The C library's counters do not see its allocator.
extern "C" size_t __sanitizer_get_current_allocated_bytes(void);
#endif

// Under valgrind the allocator is valgrind's, which the C library's counters
// do not see: memcheck's own leak check stands in for the count there.
// Valgrind is told by its preloaded library, so that a program built before
// valgrind was installed knows it too.
bool underValgrind() {
  const char* preload = std::getenv("LD_PRELOAD");
  return preload != nullptr && std::strstr(preload, "vgpreload") != nullptr;
}

namespace irtemp::test {
namespace {

int cycleCount() {
  if (const char* text = std::getenv("IRTEMP_HOSTILE_CYCLES")) return std::atoi(text);
#if defined(IRTEMP_TEST_ASAN)
  return 10000;
#else
  return 100000;
#endif
}

// The bytes the program has allocated and not released.
int64_t allocatedBytes() {
#if defined(IRTEMP_TEST_ASAN)
  return static_cast<int64_t>(__sanitizer_get_current_allocated_bytes());
#else
  // Blocks in the heap and blocks mapped on their own (the large tables).
  const struct mallinfo2 info = mallinfo2();
  return static_cast<int64_t>(info.uordblks) + static_cast<int64_t>(info.hblkhd);
#endif
}

// Resident memory, from /proc/self/statm.
int64_t residentBytes() {
  long pages = 0, resident = 0;
  FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return -1;
  const int read = std::fscanf(statm, "%ld %ld", &pages, &resident);
  std::fclose(statm);
  return read == 2 ? static_cast<int64_t>(resident) * sysconf(_SC_PAGESIZE) : -1;
}

// Sends standard output to the null device until restored (or the end of
// the scope, so that a failed assertion is still reported).
class SilencedStdout {
 public:
  SilencedStdout() {
    std::fflush(stdout);
    m_saved = dup(1);
    const int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) {
      dup2(devnull, 1);
      close(devnull);
    }
  }
  ~SilencedStdout() { restore(); }
  void restore() {
    if (m_saved < 0) return;
    std::fflush(stdout);
    dup2(m_saved, 1);
    close(m_saved);
    m_saved = -1;
  }

 private:
  int m_saved = -1;
};

TEST(OpenCloseCycles, LeaveNoDescriptorAndNoMemoryBehind) {
  ScratchDir dir;
  const std::string sound = dir.file("sound.ir");
  ASSERT_TRUE(soundFile().writeTo(sound));
  const std::string refused = dir.file("refused.ir");
  writeFile(refused, RadiometricFileBuilder().build());
  const std::string missing = dir.file("missing.ir");

  // The count must see what one open handle holds (its buffers and its
  // table of conversions, far more than 40 000 bytes), or it could not see
  // a leak either.
  const bool countsAllocations = !underValgrind();
  if (countsAllocations) {
    StdoutCapture quiet;
    const int64_t before = allocatedBytes();
    FileHandle* h = FPGA_open(sound.c_str());
    ASSERT_NE(h, nullptr);
    getSpotTemp(h, 20000);
    const int64_t held = allocatedBytes() - before;
    FPGA_close(h);
    EXPECT_GE(held, 40000) << "the allocation count does not see an open handle";
  }

  const int cycles = cycleCount();
  // Under AddressSanitizer freed blocks stay resident in its quarantine
  // (256 MiB by default) until it is full: the warm-up fills it, so that
  // what grows after it is the library's memory, not the quarantine's.
#if defined(IRTEMP_TEST_ASAN)
  const int warmUp = cycles * 6 / 10;
#else
  const int warmUp = cycles < 1000 ? cycles / 10 : 1000;
#endif
  // Trace lines of 100 000 opens are many megabytes: they go nowhere, and
  // through a pipe of our own that nobody reads they would block.
  SilencedStdout silenced;

  int descriptorsAfterWarmUp = 0;
  int64_t allocatedAfterWarmUp = 0, residentAfterWarmUp = 0;
  int opened = 0;
  // A failure inside the loop is kept and reported once standard output is
  // back: GoogleTest prints its messages there.
  std::string failure;
  for (int i = 0; i < cycles && failure.empty(); ++i) {
    if (i == warmUp) {
      descriptorsAfterWarmUp = openDescriptorCount();
      allocatedAfterWarmUp = allocatedBytes();
      residentAfterWarmUp = residentBytes();
    }
    const std::string& name = i % 10 == 3 ? refused : i % 10 == 7 ? missing : sound;
    FileHandle* h = FPGA_open(name.c_str());
    if (&name != &sound) {
      if (h != nullptr) failure = "cycle " + std::to_string(i) + ": " + name + " opened";
      continue;
    }
    if (h == nullptr) {
      failure = "cycle " + std::to_string(i) + ": the sound file did not open";
      break;
    }
    ++opened;
    // One measurement per cycle, so that the calculator is used, not only
    // built.
    if (getSpotTemp(h, 20000) != getSpotTemp(h, 20000)) failure = "cycle " + std::to_string(i) + ": measures twice";
    if (FPGA_close(h) != 0) failure = "cycle " + std::to_string(i) + ": FPGA_close failed";
  }
  const int descriptorsAfter = openDescriptorCount();
  const int64_t allocatedAfter = allocatedBytes();
  const int64_t residentAfter = residentBytes();

  silenced.restore();

  ASSERT_EQ(failure, "");
  EXPECT_GT(opened, cycles / 2);
  EXPECT_EQ(descriptorsAfter, descriptorsAfterWarmUp);
  // A leak of a file name per cycle would be megabytes here; a few
  // kilobytes of slack cover the allocator's own book-keeping.
  if (countsAllocations) {
    EXPECT_LE(allocatedAfter - allocatedAfterWarmUp, 64 * 1024) << "allocated bytes grew";
  }
  EXPECT_LE(residentAfter - residentAfterWarmUp, 8 * 1024 * 1024) << "resident memory grew";
}

}  // namespace
}  // namespace irtemp::test
