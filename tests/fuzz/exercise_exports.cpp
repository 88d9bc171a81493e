/*
 * Runs the exported functions over one input and aborts with a message on the first result that
 * contradicts what is expected of them. prepareRun has to come first: it fills g_scratch with the
 * paths that exerciseFile writes to and silences standard output. exerciseFile then draws its
 * choices from the input through one Carver, so the same bytes give the same run, and the order of
 * the draws is part of what an input means. Handles are compared through Readings, snapshots taken
 * with one shared Probe at different stages: as opened, after new parameters, after a save, and
 * after reopening.
 */
#include "exercise_exports.h"

#include <fcntl.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <system_error>
#include <vector>
#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#include <irtemp.h>

#include "support/descriptors.h"
#include "support/numbers.h"
#include "support/scratch_dir.h"

namespace irtemp::test {

namespace {

namespace fs = std::filesystem;

#if defined(_WIN32)
int openNullDevice() { return _open("NUL", _O_WRONLY); }
// Makes the number to refer to what from has open, closing what to had before. Both numbers stay
// open afterwards, so the caller still has to close from.
void moveDescriptor(int from, int to) { _dup2(from, to); }
void closeDescriptor(int fd) { _close(fd); }
#else
int openNullDevice() { return open("/dev/null", O_WRONLY); }
void moveDescriptor(int from, int to) { dup2(from, to); }
void closeDescriptor(int fd) { close(fd); }
#endif

// Bare names, because they are also compared with the directory listing, which is expected to give
// the input before the copy.
const char INPUT_NAME[] = "input.ir";
const char COPY_NAME[] = "saved.ir";

struct Scratch {
  std::unique_ptr<ScratchDir> dir;  // removed at exit
  std::string input;
  std::string copy;
};

// Its destructor removes the directory at a normal exit. std::abort runs no destructors, so after
// a broken promise the directory stays behind with the input in it.
Scratch g_scratch;
size_t g_size = 0;  // the size of the input under test, for the messages

// Writes to standard error because prepareRun has sent standard output to the null device. The
// flush comes first since abort need not write out buffered text.
[[noreturn]] void broken(const char* promise, size_t size) {
  std::fprintf(stderr, "irtemp fuzz: broken promise: %s (input of %zu bytes)\n", promise, size);
  std::fflush(stderr);
  std::abort();
}

// Unlike assert, this is active in every build. It has to be, because many conditions do work
// themselves, such as opening, closing or writing a file. The condition is evaluated once, and the
// do-while makes the macro a single statement under an if.
#define PROMISE(condition, text)            \
  do {                                      \
    if (!(condition)) broken(text, g_size); \
  } while (0)

// Values for the parameters: the edges of every range that the setters
// test, values far outside them, and the special floats.
const float EDGE_VALUES[] = {0.0f,
                             -0.0f,
                             1.0f,
                             -1.0f,
                             0.95f,
                             0.6f,
                             0.001f,
                             std::nextafter(0.001f, 0.0f),
                             1.001f,
                             std::nextafter(1.001f, 2.0f),
                             2.55f,
                             5.0f,
                             100000.0f,
                             std::nextafter(100000.0f, FLT_MAX),
                             -100.001f,
                             std::nextafter(-100.001f, -FLT_MAX),
                             100.001f,
                             std::nextafter(100.001f, FLT_MAX),
                             25.0f,
                             -100.0f,
                             -273.15f,
                             -300.0f,
                             4000.0f,
                             6453.5f,
                             1e30f,
                             -1e30f,
                             FLT_MAX,
                             -FLT_MAX,
                             FLT_MIN,
                             FLT_TRUE_MIN,
                             std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::quiet_NaN()};

// Takes the values of one run from the input itself, from its first byte
// on, starting over at the end (a short input repeats itself).
class Carver {
 public:
  // Keeps the pointer without copying, so the bytes must outlive the Carver.
  Carver(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  // With 3 bytes, the fourth call reads m_data[0] again. An empty input gives zeros, and the test
  // for it also avoids a remainder by zero.
  uint8_t byte() { return m_size == 0 ? 0 : m_data[m_next++ % m_size]; }
  uint16_t word16() {
    // The low byte is taken in a statement of its own because the operands of | have no fixed
    // order of evaluation. Bytes 0x34, 0x12 give 0x1234.
    const uint16_t low = byte();
    return static_cast<uint16_t>(low | byte() << 8);
  }
  uint32_t word32() {
    const uint32_t low = word16();
    // The cast comes before the shift: a uint16_t would be promoted to int, and a high half of
    // 0x8000 or more does not fit there once shifted by 16.
    return low | static_cast<uint32_t>(word16()) << 16;
  }
  // An edge value most of the time, any bit pattern otherwise.
  float value() {
    const uint8_t pick = byte();
    // One pick in four takes four more bytes as a bit pattern, so a value uses up either one byte
    // or five.
    if (pick % 4 == 0) {
      return floatFromBits(word32());
    }
    // pick / 4 runs from 0 to 63, which reaches all 33 entries; a table of more than 64 would have
    // entries that are not picked. Pick 5 gives index 1 (-0.0f), and pick 135 gives 33, which
    // wraps to index 0.
    return EDGE_VALUES[(pick / 4) % (sizeof EDGE_VALUES / sizeof EDGE_VALUES[0])];
  }
  std::vector<uint8_t> bytes(size_t count) {
    std::vector<uint8_t> out(count);
    for (uint8_t& b : out) b = byte();
    return out;
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_next = 0;
};

// The AD values and temperatures that every handle of a run is asked about.
struct Probe {
  std::vector<uint16_t> ads;
  std::vector<float> temps;
};

// Draws from the carver, so it must run once, before the other draws. The order of the values
// matters too, since readings are compared position by position.
Probe makeProbe(Carver& carve) {
  Probe p;
  // The counter is 32 bits wide because a uint16_t is at most 65535 and the loop would not end. It
  // adds 65 values, from 0 to 64 * 1021 = 65344.
  for (uint32_t ad = 0; ad <= 65535; ad += 1021) p.ads.push_back(static_cast<uint16_t>(ad));
  for (uint16_t ad : {1, 32767, 32768, 65534, 65535}) p.ads.push_back(ad);
  for (int k = 0; k < 4; ++k) p.ads.push_back(carve.word16());

  const float inf = std::numeric_limits<float>::infinity();
  p.temps = {std::numeric_limits<float>::quiet_NaN(),
             -std::numeric_limits<float>::quiet_NaN(),
             inf,
             -inf,
             -0.0f,
             0.0f,
             FLT_MIN,
             FLT_TRUE_MIN,
             FLT_MAX,
             -FLT_MAX,
             -273.15f,
             -132.16f,
             std::nextafter(-60.0f, -inf),
             -60.0f,
             4000.0f,
             std::nextafter(4000.0f, inf),
             5000.0f};
  // Adds 13 temperatures, from -50 to 1114.
  for (float t = -50.0f; t < 1200.0f; t += 97.0f) p.temps.push_back(t);
  for (int k = 0; k < 2; ++k) p.temps.push_back(carve.value());
  return p;
}

// Holds floats as raw bits so that == means identical results: NaN would differ from itself as a
// float, and -0.0f would equal 0.0f.
struct Readings {
  uint8_t para[sizeof(IRParaSetup)];
  std::vector<uint32_t> spots;  // float bits
  std::vector<uint16_t> ads;

  bool operator==(const Readings& o) const {
    return std::memcmp(para, o.para, sizeof para) == 0 && spots == o.spots && ads == o.ads;
  }
};

// Uses getters alone, so it can be repeated on a handle between other steps. Two results are
// comparable only if they come from the same probe.
Readings measure(FileHandle* h, const Probe& probe) {
  Readings r;
  const IRParaSetup para = getIRParaSetup(h);
  std::memcpy(r.para, &para, sizeof para);
  r.spots.reserve(probe.ads.size());
  for (uint16_t ad : probe.ads) r.spots.push_back(bitsOf(getSpotTemp(h, ad)));
  r.ads.reserve(probe.temps.size());
  for (float t : probe.temps) r.ads.push_back(getAD(h, t));
  return r;
}

IRParaSetup carvePara(Carver& carve) {
  // One statement per field fixes which input bytes go to which field. The reserved fields are
  // filled as well, so the bit for bit check of the stored record covers them.
  IRParaSetup p;
  p.emissivity = carve.value();
  p.envTemp = carve.value();
  p.humidity = carve.value();
  p.reflectTemp = carve.value();
  p.distance = carve.value();
  p.tempOffset = carve.value();
  p.reserved1 = carve.value();
  p.reserved2 = carve.value();
  return p;
}

// A length for the picture or the user data: empty, tiny, or up to limit.
size_t carveLength(Carver& carve, size_t limit) {
  switch (carve.byte() % 4) {
    case 0:
      return 0;
    case 1:
      return 2;
    default:
      // Two of the four cases end here. The remainder stays below limit, so 4096 gives at most
      // 4095; limit must not be zero.
      return carve.word16() % limit;
  }
}

uint32_t readLE32(const uint8_t* p) {
  // Each byte is widened before its shift, so a top byte of 0x80 or more does not overflow an int.
  // Bytes 00 10 00 00 give 4096. The caller must provide four bytes.
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// Calls that saveas refuses before it writes anything.
void checkBadSaveArguments(FileHandle* h, const std::vector<uint8_t>& jpeg, const std::vector<uint8_t>& user,
                           uint8_t which) {
  const uint8_t one = 0;
  const void* jpegData = jpeg.empty() ? &one : jpeg.data();
  const void* userData = user.empty() ? &one : user.data();
  const int32_t jl = static_cast<int32_t>(jpeg.size());
  const int32_t ul = static_cast<int32_t>(user.size());
  int32_t r = 0;
  switch (which % 5) {
    case 0:
      // The user data pointer is null even when ul is 0, so a null pointer is expected to be
      // refused with a zero length too.
      r = saveas(h, g_scratch.copy.c_str(), jpegData, jl, nullptr, ul);
      break;
    case 1:
      r = saveas(h, g_scratch.copy.c_str(), nullptr, jl, userData, ul);
      break;
    case 2:
      r = saveas(h, nullptr, jpegData, jl, userData, ul);
      break;
    case 3:
      // Negative for every length: 0 becomes -1 and 4095 becomes -4096.
      r = saveas(h, g_scratch.copy.c_str(), jpegData, -1 - jl, userData, ul);
      break;
    default:
      // ul is not negative, so the sum cannot overflow, and it is below 1024, so the sum stays far
      // below zero.
      r = saveas(h, g_scratch.copy.c_str(), jpegData, jl, userData, INT32_MIN + ul);
      break;
  }
  PROMISE(r == -1, "saveas with a bad argument gives -1");
}

}  // namespace

bool prepareRun() {
  try {
    g_scratch.dir = std::make_unique<ScratchDir>();
  } catch (const std::exception&) {
    return false;
  }
  g_scratch.input = g_scratch.dir->file(INPUT_NAME);
  g_scratch.copy = g_scratch.dir->file(COPY_NAME);

  // Text already buffered goes to the old standard output; without the flush it would end up in
  // the null device.
  std::fflush(stdout);
  const int devnull = openNullDevice();
  if (devnull < 0) return false;
  moveDescriptor(devnull, 1);
  // Descriptor 1 now holds the null device by itself, so the extra number can be given back.
  closeDescriptor(devnull);
  return true;
}

void exerciseFile(const uint8_t* data, size_t size) {
  g_size = size;
  // Taken afresh for every input: the fuzzer itself opens descriptors
  // between runs (the symbolizer's pipes, corpus files).
  const int freeDescriptor = nextDescriptor();
  PROMISE(writeFileBytes(g_scratch.input, std::vector<uint8_t>(data, data + size)),
          "the input can be written to the scratch directory");
  Carver carve(data, size);
  const Probe probe = makeProbe(carve);

  FileHandle* h = FPGA_open(g_scratch.input.c_str());
  if (h == nullptr) {
    // Nothing is open in this branch, so control goes straight to the cleanup and the descriptor
    // check.
    PROMISE(FPGA_open(g_scratch.input.c_str()) == nullptr, "a refused file is refused again");
  } else {
    // The second open adds no reference that needs its own close: further down, one FPGA_close(h)
    // is enough and the handle is stale after it.
    PROMISE(FPGA_open(g_scratch.input.c_str()) == h, "an open name gives its handle again");
    // Taken before any parameter is set, as the reference for what the file itself says.
    const Readings original = measure(h, probe);

    // Parameters from the input: every field is stored as given, whatever
    // the setters accept, and every AD value and temperature still converts
    // without a fault.
    const IRParaSetup para = carvePara(carve);
    setIRParaSetup(h, para);
    PROMISE(sameBits(getIRParaSetup(h), para), "getIRParaSetup returns the record set, bit for bit");
    // Contains the new parameters along with the results under them, and is the reference for
    // every later handle that gets para.
    const Readings changed = measure(h, probe);

    // One byte steers three choices. 72 is a multiple of 8, so the bad save runs; 72 / 8 = 9
    // selects case 9 % 5 = 4, the default; and 72 / 64 = 1 makes the target exist beforehand.
    const uint8_t mode = carve.byte();
    const std::vector<uint8_t> jpeg = carve.bytes(carveLength(carve, 4096));
    const std::vector<uint8_t> user = carve.bytes(carveLength(carve, 1024));
    if (mode % 8 == 0) checkBadSaveArguments(h, jpeg, user, mode / 8);
    // Checked even when no bad save was made, so it also shows that the previous run left no copy.
    PROMISE(!fileExists(g_scratch.copy), "a refused save writes nothing");

    // Sometimes the target exists: a failed save must leave it as it was.
    const bool existing = (mode / 64) == 1;
    const std::vector<uint8_t> marker = {'o', 'l', 'd', static_cast<uint8_t>(size)};
    if (existing) PROMISE(writeFileBytes(g_scratch.copy, marker), "the target can be made");

    const uint8_t none = 0;
    const int32_t saved =
        saveas(h, g_scratch.copy.c_str(), jpeg.empty() ? &none : jpeg.data(), static_cast<int32_t>(jpeg.size()),
               user.empty() ? &none : user.data(), static_cast<int32_t>(user.size()));
    PROMISE(saved == 0 || saved == -1 || saved == 3, "saveas gives 0, -1 or 3");
    PROMISE(measure(h, probe) == changed, "saveas changes nothing in the handle");

    if (saved == 0) {
      // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so
      // the comma in the list would split the macro's argument.
      PROMISE(g_scratch.dir->names() == (std::vector<std::string>{INPUT_NAME, COPY_NAME}),
              "a save leaves the copy and no temporary file");
      const std::vector<uint8_t> copyBytes = readFileBytes(g_scratch.copy);
      // Must come before the next two checks, which read jpeg.size() bytes from the start and four
      // from the end without testing the length again.
      PROMISE(copyBytes.size() >= jpeg.size() + 420, "the copy holds picture, header, directory and trailer");
      PROMISE(std::equal(jpeg.begin(), jpeg.end(), copyBytes.begin()), "the copy starts with the new picture");
      PROMISE(readLE32(copyBytes.data() + copyBytes.size() - 4) == jpeg.size(),
              "the copy's trailer is the picture's length");

      // The copy carries the measurement data of the file, not the
      // parameters set in memory: it must measure as the original does
      // when opened afresh.
      FileHandle* copy = FPGA_open(g_scratch.copy.c_str());
      PROMISE(copy != nullptr, "the saved copy of an open file opens");
      PROMISE(copy != h, "the copy has a handle of its own");
      const Readings copied = measure(copy, probe);
      // h has to be closed before the input is opened again. While it is open, FPGA_open would
      // return h itself, with the changed parameters, and nothing would be read afresh.
      PROMISE(FPGA_close(h) == 0, "an open handle closes");
      FileHandle* fresh = FPGA_open(g_scratch.input.c_str());
      PROMISE(fresh != nullptr, "a file that opened opens again");
      const Readings reopened = measure(fresh, probe);
      // Also shows that setting parameters and saving a copy did not alter what the input file
      // measures.
      PROMISE(reopened == original, "opening the same file twice gives the same measurements");
      PROMISE(copied == reopened, "the saved copy measures as the original");
      // Given the same parameters, the fresh handles answer as the first
      // one did after its change, whatever each had computed before.
      setIRParaSetup(fresh, para);
      PROMISE(measure(fresh, probe) == changed, "handles of one file with the same parameters measure alike");
      setIRParaSetup(copy, para);
      PROMISE(measure(copy, probe) == changed, "the copy with the same parameters measures as the original");
      PROMISE(FPGA_close(fresh) == 0, "an open handle closes");
      PROMISE(FPGA_close(copy) == 0, "an open handle closes");
      // All three are closed now, so none of the addresses can belong to a
      // live handle.
      for (FileHandle* stale : {h, fresh, copy}) {
        // The checks wait until this point because fresh was opened after h was closed and may
        // have been given the same address.
        PROMISE(FPGA_close(stale) == -1, "a closed handle is not closed again");
        PROMISE(getSpotTemp(stale, 20000) == -1.0f, "a closed handle measures -1");
        PROMISE(getAD(stale, 25.0f) == 0xFFFF, "a closed handle gives AD 65535");
        PROMISE(getIRParaSetup(stale).emissivity == 0.0f, "a closed handle reports emissivity 0");
        PROMISE(saveas(stale, g_scratch.copy.c_str(), &none, 0, &none, 0) == -1, "a closed handle does not save");
      }
    } else {
      if (existing) {
        // The size and content of the marker are compared, so a target that was truncated or
        // partly overwritten is noticed.
        PROMISE(readFileBytes(g_scratch.copy) == marker, "a failed save leaves the target as it was");
        PROMISE(g_scratch.dir->names() == (std::vector<std::string>{INPUT_NAME, COPY_NAME}),
                "a failed save leaves no temporary file");
      } else {
        PROMISE(g_scratch.dir->names() == std::vector<std::string>{INPUT_NAME}, "a failed save leaves no file");
      }
      PROMISE(FPGA_close(h) == 0, "an open handle closes");
      PROMISE(FPGA_close(h) == -1, "a closed handle is not closed again");
    }
  }

  std::error_code ignored;
  // The error_code form does not throw, and a copy that does not exist is no error. A copy left
  // here would break the check for refused saves in the next run.
  fs::remove(g_scratch.copy, ignored);
  // Every path above has closed its handles by now, so the value must match the one taken at the
  // start.
  PROMISE(nextDescriptor() == freeDescriptor, "no descriptor is left open");
}

}  // namespace irtemp::test
