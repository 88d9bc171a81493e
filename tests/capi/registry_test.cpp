// The registry of open handles as the host meets it: FPGA_open, FPGA_close,
// and the handle test of every other export.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "capi_support.h"

namespace irtemp::test {
namespace {

class RegistryTest : public testing::Test {
 protected:
  void SetUp() override {
    path = dir.file("sample.ir");
    ASSERT_TRUE(markedFile().writeTo(path));
  }
  void TearDown() override {
    for (FileHandle* h : opened) FPGA_close(h);
  }
  FileHandle* openQuietly(const std::string& name) {
    StdoutCapture capture;
    lastFd = nextDescriptor();
    FileHandle* h = FPGA_open(name.c_str());
    if (h != nullptr) opened.push_back(h);
    return h;
  }
  int32_t closeQuietly(FileHandle* h) {
    StdoutCapture capture;
    const int32_t result = FPGA_close(h);
    if (result == 0) opened.erase(std::remove(opened.begin(), opened.end(), h), opened.end());
    return result;
  }

  ScratchDir dir;
  std::string path;
  std::vector<FileHandle*> opened;
  int lastFd = -1;  // the descriptor of the last openQuietly
};

TEST_F(RegistryTest, OpeningAnOpenNameReturnsTheSameHandleAndReadsNothing) {
  FileHandle* first = openQuietly(path);
  ASSERT_NE(first, nullptr);
  const int descriptors = openDescriptorCount();

  StdoutCapture capture;
  FileHandle* second = FPGA_open(path.c_str());
  const std::vector<std::string> lines = capture.lines();

  EXPECT_EQ(second, first);
  const std::vector<std::string> expected = {
      format("fpga_open:%s \n", path.c_str()),
      format("have opened filename:%s newFileName:%s ppp:%s\n", path.c_str(), path.c_str(), hexAddress(first).c_str())};
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(openDescriptorCount(), descriptors);
}

TEST_F(RegistryTest, TwoSpellingsOfOnePathGiveTwoHandles) {
  const std::string other = dir.path() + "/./sample.ir";
  FileHandle* a = openQuietly(path);
  FileHandle* b = openQuietly(other);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);

  // Each has a calculator of its own: a change to one leaves the other.
  IRParaSetup changed = getIRParaSetup(a);
  changed.envTemp = 40.0f;
  {
    StdoutCapture quiet;
    setIRParaSetup(a, changed);
  }
  EXPECT_EQ(getIRParaSetup(a).envTemp, 40.0f);
  EXPECT_EQ(getIRParaSetup(b).envTemp, 25.0f);
  EXPECT_NE(getSpotTemp(a, 20000), getSpotTemp(b, 20000));

  // Closing one leaves the other open under its own name.
  const float before = getSpotTemp(b, 20000);
  EXPECT_EQ(closeQuietly(a), 0);
  EXPECT_EQ(getSpotTemp(b, 20000), before);
  EXPECT_EQ(openQuietly(other), b);
}

TEST_F(RegistryTest, CloseEndsTheHandleOnceAndReleasesItsDescriptor) {
  const int descriptors = openDescriptorCount();
  FileHandle* h = openQuietly(path);
  ASSERT_NE(h, nullptr);
  const int fd = lastFd;
  EXPECT_EQ(openDescriptorCount(), descriptors + 1);

  StdoutCapture capture;
  const int32_t first = FPGA_close(h);
  const int32_t second = FPGA_close(h);
  const std::vector<std::string> lines = capture.lines();
  opened.clear();

  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, -1);
  const std::vector<std::string> expected = {format("ready for close fd:%d\n", fd), " find in handle\n",
                                             "donot find in handle\n"};
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(openDescriptorCount(), descriptors);
}

TEST_F(RegistryTest, ANameThatCannotBeOpenedGivesNullAndLeavesNothing) {
  const std::string missing = dir.file("missing.ir");
  const int descriptors = openDescriptorCount();
  for (int attempt = 0; attempt < 2; ++attempt) {
    StdoutCapture capture;
    EXPECT_EQ(FPGA_open(missing.c_str()), nullptr);
    const std::vector<std::string> lines = capture.lines();
    // The second attempt opens again: the failed one was not registered.
    const std::vector<std::string> expected = {format("fpga_open:%s \n", missing.c_str()),
                                               format("open filename:%s fd:-1\n", missing.c_str())};
    EXPECT_EQ(lines, expected) << "attempt " << attempt;
  }
  EXPECT_EQ(openDescriptorCount(), descriptors);
}

// FPGA_open traces a NULL name as "(null)" (printf must never be handed a
// NULL string) and gives no handle.
TEST_F(RegistryTest, ANullNameGivesNull) {
  StdoutCapture capture;
  EXPECT_EQ(FPGA_open(nullptr), nullptr);
  EXPECT_EQ(capture.lines(), std::vector<std::string>{"fpga_open:(null) \n"});
}

// Files that hold no radiometric block have nothing to measure with: no
// handle, nothing registered, no descriptor left open.
TEST_F(RegistryTest, AFileWithoutRadiometricBlockIsRefused) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
  };
  const Case cases[] = {
      {"empty directory", [](const std::string& p) { ASSERT_TRUE(RadiometricFileBuilder().writeTo(p)); }},
      {"only an extra and a user data block",
       [](const std::string& p) {
         RadiometricFileBuilder file;
         file.addBlock(1, irtemp::BLOCK_EXTRA, std::vector<uint8_t>(100, 1));
         file.addBlock(2, irtemp::BLOCK_USERDATA, std::vector<uint8_t>(50, 2));
         ASSERT_TRUE(file.writeTo(p));
       }},
      {"radiometric entry of length 0",
       [](const std::string& p) {
         RadiometricFileBuilder file;
         irtemp::BlockEntry e;
         e.type = irtemp::BLOCK_RADIOMETRIC;
         e.pointer = file.bodyOffset();
         file.setEntry(1, e);
         file.appendBytes(encodeRadiometricFrame({}, rampFrame()));
         ASSERT_TRUE(file.writeTo(p));
       }},
      {"empty file", [](const std::string& p) { writeFile(p, {}); }},
      {"a directory", [](const std::string& p) { ASSERT_EQ(mkdir(p.c_str(), 0755), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = dir.file(std::string("refused-") + std::to_string(&c - cases));
    c.make(name);
    const int descriptors = openDescriptorCount();
    for (int attempt = 0; attempt < 2; ++attempt) {
      StdoutCapture capture;
      EXPECT_EQ(FPGA_open(name.c_str()), nullptr);
      const std::vector<std::string> lines = capture.lines();
      // Opened afresh the second time, and never handed out.
      ASSERT_GE(lines.size(), 2u);
      EXPECT_EQ(lines[1].rfind(format("open filename:%s fd:", name.c_str()), 0), 0u) << lines[1];
      for (const std::string& line : lines) EXPECT_EQ(line.find("return ppp:"), std::string::npos);
    }
    EXPECT_EQ(openDescriptorCount(), descriptors);
  }
}

// A host that closed its standard input still opens files, but never on
// descriptor 0: the file goes above the standard streams, and 0 stays free
// for the host.
TEST_F(RegistryTest, AClosedStandardInputIsNotTaken) {
  const int savedInput = dup(0);
  ASSERT_GE(savedInput, 0);
  std::vector<std::string> lines;
  FileHandle* h;
  bool inputStillClosed;
  {
    StdoutCapture capture;  // holds descriptors of its own: close 0 after it
    close(0);
    h = FPGA_open(path.c_str());
    inputStillClosed = fcntl(0, F_GETFD) == -1;
    lines = capture.lines();
  }
  const float temp = getSpotTemp(h, 20000);
  StdoutCapture capture;
  const int32_t closed = FPGA_close(h);
  const std::vector<std::string> closeLines = capture.lines();
  dup2(savedInput, 0);
  close(savedInput);

  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(inputStillClosed);
  ASSERT_GE(lines.size(), 2u);
  int fd = -1;
  ASSERT_EQ(std::sscanf(lines[1].c_str(), ("open filename:" + path + " fd:%d").c_str(), &fd), 1) << lines[1];
  EXPECT_GE(fd, 3);
  EXPECT_NE(temp, -1.0f);
  EXPECT_EQ(closed, 0);
  EXPECT_EQ(closeLines.front(), format("ready for close fd:%d\n", fd));
}

// A handle kept after FPGA_close is not open, even when new handles were
// opened since: the address of a record closed a short while ago is not
// handed out again, so the stale pointer cannot pass for another file.
// This holds for the last 256 records closed.
TEST_F(RegistryTest, AClosedHandleIsNotReusedForAWhile) {
  const std::string otherPath = dir.file("other.ir");
  irtemp::ParamBlockValues otherValues;
  otherValues.emissivity = 50;
  ASSERT_TRUE(markedFile(otherValues).writeTo(otherPath));

  FileHandle* stale = openQuietly(path);
  ASSERT_NE(stale, nullptr);
  ASSERT_EQ(closeQuietly(stale), 0);
  FileHandle* other = openQuietly(otherPath);
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other, stale);
  {
    StdoutCapture quiet;
    EXPECT_EQ(getSpotTemp(stale, 20000), -1.0f);
    EXPECT_EQ(getIRParaSetup(stale).emissivity, 0.0f);
    EXPECT_EQ(FPGA_close(stale), -1);
  }
  EXPECT_EQ(getIRParaSetup(other).emissivity, 0.5f);
  ASSERT_EQ(closeQuietly(other), 0);

  // Open and close one after the other: no handle takes the address of any
  // of the 256 closed before it.
  std::vector<FileHandle*> closedOnes;
  for (int k = 0; k < 300; ++k) {
    FileHandle* h = openQuietly(k % 2 == 0 ? path : otherPath);
    ASSERT_NE(h, nullptr);
    const size_t from = closedOnes.size() > 256 ? closedOnes.size() - 256 : 0;
    ASSERT_EQ(std::find(closedOnes.begin() + static_cast<std::ptrdiff_t>(from), closedOnes.end(), h),
              closedOnes.end())
        << "handle " << k << " took the address of a handle closed " << closedOnes.size() - from << " closes ago";
    ASSERT_EQ(closeQuietly(h), 0);
    closedOnes.push_back(h);
  }
}

TEST_F(RegistryTest, WithThreeOpenClosingTheMiddleOneKeepsTheOthers) {
  const uint8_t emissivities[] = {90, 80, 70};
  std::vector<std::string> names;
  std::vector<FileHandle*> handles;
  for (uint8_t e : emissivities) {
    irtemp::ParamBlockValues values;
    values.emissivity = e;
    names.push_back(dir.file("file" + std::to_string(e)));
    ASSERT_TRUE(markedFile(values).writeTo(names.back()));
    handles.push_back(openQuietly(names.back()));
    ASSERT_NE(handles.back(), nullptr);
  }
  EXPECT_EQ(closeQuietly(handles[1]), 0);

  EXPECT_EQ(getIRParaSetup(handles[0]).emissivity, 0.9f);
  EXPECT_EQ(getIRParaSetup(handles[2]).emissivity, 0.7f);
  EXPECT_EQ(openQuietly(names[0]), handles[0]);
  EXPECT_EQ(openQuietly(names[2]), handles[2]);
  {
    StdoutCapture capture;
    EXPECT_EQ(getIRParaSetup(handles[1]).emissivity, 0.0f);
    EXPECT_EQ(capture.lines(), std::vector<std::string>{"donot found file handle\n"});
  }
  EXPECT_EQ(closeQuietly(handles[0]), 0);
  EXPECT_EQ(closeQuietly(handles[2]), 0);
  EXPECT_EQ(closeQuietly(handles[2]), -1);
}

TEST_F(RegistryTest, ReopeningAfterCloseLoadsTheFileAfresh) {
  FileHandle* h = openQuietly(path);
  ASSERT_NE(h, nullptr);
  const IRParaSetup fromFile = getIRParaSetup(h);
  const float measured = getSpotTemp(h, 20000);
  IRParaSetup changed = fromFile;
  changed.emissivity = 0.5f;
  changed.reserved1 = 7.0f;
  {
    StdoutCapture quiet;
    setIRParaSetup(h, changed);
  }
  ASSERT_EQ(closeQuietly(h), 0);

  int fd;
  std::vector<std::string> lines;
  FileHandle* again;
  {
    StdoutCapture capture;
    fd = nextDescriptor();
    again = FPGA_open(path.c_str());
    lines = capture.lines();
  }
  ASSERT_NE(again, nullptr);
  opened.push_back(again);
  EXPECT_EQ(lines, expectedOpenTrace(path, fd, markedFile(), soundValues(), again));
  EXPECT_TRUE(sameBits(getIRParaSetup(again), fromFile));
  EXPECT_TRUE(sameBits(getSpotTemp(again, 20000), measured));
}

// Every export but FPGA_open tests its handle first: NULL, a pointer that
// was never handed out, and a handle already closed are refused with the
// export's own trace line and error value, and nothing is touched.
TEST_F(RegistryTest, EveryExportRefusesHandlesThatAreNotOpen) {
  struct Export {
    const char* name;
    std::function<bool(FileHandle*)> callFails;  // true when the error value came back
    const char* nullLine;
    const char* unknownLine;
  };
  const std::vector<uint8_t> bytes(16, 0);
  const std::string target = dir.file("never-written.ir");
  const Export exports[] = {
      {"FPGA_close", [](FileHandle* h) { return FPGA_close(h) == -1; }, "donot find in handle\n",
       "donot find in handle\n"},
      {"getSpotTemp", [](FileHandle* h) { return getSpotTemp(h, 20000) == -1.0f; }, "file handle is null\n",
       "not found file handle\n"},
      {"getAD", [](FileHandle* h) { return getAD(h, 30.0f) == IRTEMP_AD_NO_HANDLE; }, "file handle is null\n",
       "not found file handle\n"},
      {"getIRParaSetup", [](FileHandle* h) { return sameBits(getIRParaSetup(h), IRParaSetup{}); },
       "filehandle is null\n", "donot found file handle\n"},
      {"setIRParaSetup",
       [](FileHandle* h) {
         setIRParaSetup(h, IRParaSetup{0.5f, 1, 0.5f, 1, 1, 1, 1, 1});
         return true;
       },
       "file handle is null\n", "not found file handle\n"},
  };

  // The live handle is opened first: no record is made after the closed
  // one is released, so its address cannot come back as a live handle.
  FileHandle* live = openQuietly(path);
  ASSERT_NE(live, nullptr);
  const std::string otherPath = dir.file("other.ir");
  ASSERT_TRUE(markedFile().writeTo(otherPath));
  FileHandle* closed = openQuietly(otherPath);
  ASSERT_NE(closed, nullptr);
  ASSERT_EQ(closeQuietly(closed), 0);
  // A foreign record that looks like a lone handle (linked to itself): the
  // registry must not take it for one because of what it holds.
  void* foreignRecord[16];
  foreignRecord[0] = foreignRecord;
  foreignRecord[1] = foreignRecord;
  for (int k = 2; k < 16; ++k) foreignRecord[k] = live;
  FileHandle* foreign = reinterpret_cast<FileHandle*>(foreignRecord);
  const float liveTemp = getSpotTemp(live, 20000);

  struct Handle {
    const char* name;
    FileHandle* pointer;
    bool isNull;
  };
  const Handle handles[] = {{"NULL", nullptr, true}, {"closed", closed, false}, {"foreign", foreign, false}};
  for (const Export& e : exports) {
    for (const Handle& h : handles) {
      SCOPED_TRACE(std::string(e.name) + " with a " + h.name + " handle");
      StdoutCapture capture;
      const bool failed = e.callFails(h.pointer);
      const std::vector<std::string> lines = capture.lines();
      EXPECT_TRUE(failed);
      EXPECT_EQ(lines, std::vector<std::string>{h.isNull ? e.nullLine : e.unknownLine});
    }
  }
  EXPECT_TRUE(sameBits(getSpotTemp(live, 20000), liveTemp));
  EXPECT_EQ(getIRParaSetup(live).emissivity, 0.95f);
}

}  // namespace
}  // namespace irtemp::test
