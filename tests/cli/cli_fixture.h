#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <irtemp.h>

#include "support/file_builder.h"
#include "support/numbers.h"
#include "support/scratch_dir.h"
#include "tool_runner.h"

namespace irtemp::test {

constexpr int COLUMNS = 160;
constexpr int ROWS = 120;

// The test scene: a gradient of AD values across the calibration curve
// (AD 10000 ... 30000) with pixels of every kind at known places. Its file
// stores a shutter shift of 0, so each pixel's AD value meets the curve
// unshifted.
struct ScenePixels {
  static constexpr int BELOW_CURVE_X0 = 0, BELOW_CURVE_X1 = 9;   // row 0: AD 5000, below the curve
  static constexpr int ABOVE_CURVE_X0 = 10, ABOVE_CURVE_X1 = 14;  // row 0: AD 40000, above the curve
  static constexpr int MIN_X = 37, MIN_Y = 90;                    // AD 10001, the coldest pixel
  static constexpr int MAX_X = 123, MAX_Y = 45;                   // AD 29999, the hottest pixel
};
std::vector<uint16_t> sceneFrame();
ParamBlockValues sceneValues();
// The AD value of one pixel of sceneFrame(), which is made once.
uint16_t sceneAD(int x, int y);

// A picture that viewers take for a JPEG (start and end markers around a
// comment), length bytes long.
std::vector<uint8_t> fakeJpeg(size_t length);

// A file opened in this process through the exports, for the values that
// the tool must reproduce. Traces are off.
class ReferenceFile {
 public:
  explicit ReferenceFile(const std::string& path);
  ~ReferenceFile();
  ReferenceFile(const ReferenceFile&) = delete;
  ReferenceFile& operator=(const ReferenceFile&) = delete;

  FileHandle* handle() const { return m_handle; }
  float spotTemp(uint16_t ad) const;
  // spotTemp of each value, in their order.
  std::vector<float> spotTemps(const std::vector<uint16_t>& ads) const;
  // How the calculator behind the handle converts the value: "measured",
  // "below the curve", "above the curve" or "no object temperature".
  std::string outcome(uint16_t ad) const;
  // Replaces fields of the file's parameters as the tool's options do.
  void setParameters(const IRParaSetup& para) { setIRParaSetup(m_handle, para); }
  // Sets the field of each measurement option among the tool's arguments
  // ("--emissivity", "0.5", ...) to its value, as the tool does; the other
  // arguments are passed over. A value must be a plain number.
  void applyOptions(const std::vector<std::string>& args);
  IRParaSetup parameters() const { return getIRParaSetup(m_handle); }
  // The AD frame as the library read it from the file.
  std::vector<uint16_t> adFrame() const;

 private:
  FileHandle* m_handle = nullptr;
};

// The files of the tests, written once per test program into a directory
// of its own.
class CliTest : public ::testing::Test {
 public:
  static void SetUpTestSuite();
  static void TearDownTestSuite();

 protected:
  static const std::string& dir() { return s_dir->path(); }
  static std::string path(const std::string& name) { return s_dir->file(name); }
  // The test scene behind a fake JPEG of SCENE_JPEG_LENGTH bytes.
  static std::string scene() { return path("scene.irt"); }
  // The test scene with an extra block in slot 2, user data in slot 4 and a
  // block of a type the library ignores in slot 5.
  static std::string sceneWithBlocks() { return path("blocks.irt"); }
  // The test scene with an offset word of 2001 (100.1 C), which the range
  // test refuses together with the emissivity and the distance.
  static std::string sceneWithRefusedOffset() { return path("refused.irt"); }
  // The test scene with its radiometric entry pointing 100 bytes too far:
  // the frame reaches into the trailer.
  static std::string damagedScene() { return path("damaged.irt"); }
  // The measurement data of the sample file (the room scene).
  static std::string sample() { return path("sample.irt"); }
  // A JPEG without any measurement data.
  static std::string plainJpeg() { return path("plain.jpg"); }
  // A directory without any file.
  static std::string emptyDir() { return path("empty-dir"); }
  // A named pipe without a writer, and a sparse file of 3 GB (more than the
  // format can hold).
  static std::string pipe() { return path("pipe"); }
  static std::string hugeFile() { return path("huge.bin"); }
  // The sample as make_sample --exif writes it: its picture holds EXIF.
  static std::string sampleWithExif() { return path("exif-sample.jpg"); }

  static constexpr size_t SCENE_JPEG_LENGTH = 1000;
  static RadiometricFileBuilder sceneWithBlocksBuilder();

 private:
  static std::unique_ptr<ScratchDir> s_dir;
};

// Parses the program's standard output as JSON; fails the test otherwise.
nlohmann::json parseJson(const std::string& text);
// The lines of text without their line ends; a last line without one is
// kept, and text that ends with a line end has no empty line after it.
std::vector<std::string> linesOf(const std::string& text);
// The cells of one CSV line: a cell in double quotes may hold commas, and
// two double quotes in it stand for one. A line that ends with a comma ends
// with an empty cell.
std::vector<std::string> csvCells(const std::string& line);
std::vector<uint8_t> readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace irtemp::test
