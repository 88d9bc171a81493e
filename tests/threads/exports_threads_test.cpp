// The exports called from two threads at once, as a desktop host with a
// worker thread calls them: each thread with a handle of its own, both with
// one handle, a close while the other thread still works with the handle,
// and two opens of one name. Results must be those of one thread alone, bit
// for bit, and every trace line must come out whole. The threads record
// what they see; the checks run after they have ended.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "capi_support.h"
#include "support/threads.h"

namespace irtemp::test {
namespace {

struct SampleFile {
  std::string path;
  std::vector<uint8_t> saved;  // what saveas writes for it, with the test's data
};

// The trace with what changes from run to run (descriptors, addresses) put
// in general form, line by line.
std::vector<std::string> generalLines(const std::string& text) {
  static const std::regex descriptor("fd:-?[0-9]+");
  static const std::regex address("ppp:[0-9a-f]+");
  std::vector<std::string> lines;
  for (const std::string& line : splitLines(text)) {
    lines.push_back(std::regex_replace(std::regex_replace(line, descriptor, "fd:#"), address, "ppp:#"));
  }
  return lines;
}

class ExportsThreadsTest : public testing::Test {
 protected:
  void SetUp() override {
    const uint8_t emissivities[] = {95, 60};
    for (uint8_t e : emissivities) {
      irtemp::ParamBlockValues values = soundValues();
      values.emissivity = e;
      values.envTemp = static_cast<uint16_t>(1000 + 5 * e);
      SampleFile file;
      file.path = dir.file("file" + std::to_string(e) + ".ir");
      // A large extra block behind the radiometric one: reads of the
      // blocks go to the file, not only to the tail that a source takes in
      // one read, so two saves of one handle read the descriptor at once.
      RadiometricFileBuilder builder = markedFile(values);
      builder.addBlock(3, irtemp::BLOCK_EXTRA, pictureBytes(150000, e));
      ASSERT_TRUE(builder.writeTo(file.path));
      files.push_back(file);
    }
    // Each file alone, on this thread: its results, its trace, its copy.
    const std::string target = dir.file("reference.ir");
    for (SampleFile& file : files) {
      StdoutCapture capture;
      FileHandle* h = FPGA_open(file.path.c_str());
      ASSERT_NE(h, nullptr);
      measurements.push_back(measure(h));
      setIRParaSetup(h, getIRParaSetup(h));
      ASSERT_EQ(FPGA_close(h), 0);
      for (const std::string& line : generalLines(capture.text())) knownLines.insert(line);
      h = FPGA_open(file.path.c_str());
      ASSERT_EQ(saveTo(h, target), 0);
      ASSERT_EQ(FPGA_close(h), 0);
      file.saved = readFileBytes(target);
      ASSERT_EQ(std::remove(target.c_str()), 0);
    }
    ASSERT_NE(measurements[0], measurements[1]) << "the two files must measure differently";
  }

  // The results of one handle in a form that compares bit for bit.
  std::vector<uint32_t> measure(FileHandle* h) const {
    std::vector<uint32_t> bits;
    for (uint16_t ad : {9000, 15000, 20000, 26000, 31000}) bits.push_back(bitsOf(getSpotTemp(h, ad)));
    for (float t : {-10.0f, 36.5f, 80.0f}) bits.push_back(getAD(h, t));
    const IRParaSetup p = getIRParaSetup(h);
    uint32_t b[8];
    std::memcpy(b, &p, sizeof b);
    bits.insert(bits.end(), b, b + 8);
    return bits;
  }

  int32_t saveTo(FileHandle* h, const std::string& target) const {
    return saveas(h, target.c_str(), jpeg.data(), static_cast<int32_t>(jpeg.size()), user.data(),
                  static_cast<int32_t>(user.size()));
  }

  ScratchDir dir;
  std::vector<SampleFile> files;
  std::vector<std::vector<uint32_t>> measurements;
  std::set<std::string> knownLines;
  std::vector<uint8_t> jpeg = pictureBytes(1500, 2);
  std::vector<uint8_t> user = pictureBytes(200, 3);
};

TEST_F(ExportsThreadsTest, EachThreadOpensMeasuresAndClosesItsOwnFile) {
  constexpr int ROUNDS = 150;
  std::vector<std::string> failures[2];
  auto work = [&](int k) {
    for (int round = 0; round < ROUNDS; ++round) {
      FileHandle* h = FPGA_open(files[k].path.c_str());
      if (h == nullptr) {
        failures[k].push_back("open failed in round " + std::to_string(round));
        continue;
      }
      if (measure(h) != measurements[k]) failures[k].push_back("other results in round " + std::to_string(round));
      setIRParaSetup(h, getIRParaSetup(h));
      if (FPGA_close(h) != 0) failures[k].push_back("close failed in round " + std::to_string(round));
    }
  };
  std::string text;
  {
    StdoutCapture capture;
    runTogether([&] { work(0); }, [&] { work(1); });
    text = capture.text();
  }
  EXPECT_EQ(failures[0], std::vector<std::string>{});
  EXPECT_EQ(failures[1], std::vector<std::string>{});

  // Every line is one that a single thread prints, whole: none cut, none
  // run into another thread's.
  const std::vector<std::string> lines = generalLines(text);
  EXPECT_GT(lines.size(), static_cast<size_t>(2 * ROUNDS * 20));
  size_t unknown = 0;
  for (const std::string& line : lines) {
    if (knownLines.count(line) == 0 && ++unknown <= 5) ADD_FAILURE() << "a line no single thread prints: " << line;
  }
  EXPECT_EQ(unknown, 0u);
}

// Saves on two threads: from one handle that both share, and from a handle
// of each thread's own. Every copy is the one that a single thread writes.
TEST_F(ExportsThreadsTest, TwoThreadsSaveAtOnce) {
  constexpr int ROUNDS = 30;
  FileHandle* shared;
  FileHandle* own[2];
  {
    StdoutCapture quiet;
    shared = FPGA_open(files[0].path.c_str());
    own[0] = FPGA_open(files[0].path.c_str());  // the same handle: one per name
    own[1] = FPGA_open(files[1].path.c_str());
  }
  ASSERT_NE(shared, nullptr);
  ASSERT_EQ(own[0], shared);
  ASSERT_NE(own[1], nullptr);
  std::vector<std::string> failures[2];
  auto work = [&](int k) {
    const std::string fromShared = dir.file("shared" + std::to_string(k) + ".ir");
    const std::string fromOwn = dir.file("own" + std::to_string(k) + ".ir");
    for (int round = 0; round < ROUNDS; ++round) {
      if (saveTo(shared, fromShared) != 0 || readFileBytes(fromShared) != files[0].saved) {
        failures[k].push_back("shared handle, round " + std::to_string(round));
      }
      if (saveTo(own[k], fromOwn) != 0 || readFileBytes(fromOwn) != files[k].saved) {
        failures[k].push_back("own handle, round " + std::to_string(round));
      }
    }
  };
  {
    StdoutCapture quiet;
    runTogether([&] { work(0); }, [&] { work(1); });
    EXPECT_EQ(FPGA_close(shared), 0);
    EXPECT_EQ(FPGA_close(own[1]), 0);
  }
  EXPECT_EQ(failures[0], std::vector<std::string>{});
  EXPECT_EQ(failures[1], std::vector<std::string>{});
}

// A close on one thread while the other measures and saves with the same
// handle: the other thread's calls finish with the file's results (the close
// waits for them), and once the handle is closed every call says so. Never
// anything in between.
TEST_F(ExportsThreadsTest, ACloseWaitsForTheCallsOfAnotherThread) {
  constexpr int ROUNDS = 40;
  const std::string target = dir.file("worker.ir");
  std::vector<std::string> failures;
  StdoutCapture quiet;
  for (int round = 0; round < ROUNDS; ++round) {
    FileHandle* h = FPGA_open(files[0].path.c_str());
    ASSERT_NE(h, nullptr);
    std::atomic<bool> working{false};
    std::thread worker([&] {
      bool closed = false;
      for (int call = 0; !closed || call < 50; ++call) {
        const float t = getSpotTemp(h, 20000);
        working = true;
        const uint32_t bits = bitsOf(t);
        if (t == -1.0f) {
          closed = true;
        } else if (closed || bits != measurements[0][2]) {
          failures.push_back("round " + std::to_string(round) + ": " + std::to_string(t));
        }
        if (call % 8 == 0) {
          const int32_t saved = saveTo(h, target);
          if (saved == 0 && readFileBytes(target) != files[0].saved) failures.push_back("a wrong copy");
          if (saved != 0 && saved != -1) failures.push_back("save gave " + std::to_string(saved));
        }
      }
    });
    while (!working) std::this_thread::yield();
    const int32_t closedResult = FPGA_close(h);
    worker.join();
    EXPECT_EQ(closedResult, 0);
  }
  quiet.text();
  EXPECT_EQ(failures, std::vector<std::string>{});
}

// Two threads opening one name at the same moment get the one handle that a
// name has, and one close ends it.
TEST_F(ExportsThreadsTest, TwoOpensOfOneNameGiveOneHandle) {
  constexpr int ROUNDS = 100;
  StdoutCapture quiet;
  for (int round = 0; round < ROUNDS; ++round) {
    FileHandle* got[2] = {nullptr, nullptr};
    runTogether([&] { got[0] = FPGA_open(files[1].path.c_str()); },
                [&] { got[1] = FPGA_open(files[1].path.c_str()); });
    ASSERT_NE(got[0], nullptr);
    ASSERT_EQ(got[0], got[1]) << "round " << round;
    ASSERT_EQ(FPGA_close(got[0]), 0);
    ASSERT_EQ(FPGA_close(got[1]), -1);
  }
}

}  // namespace
}  // namespace irtemp::test
