// irtemp/radiometric_file.hpp: a radiometric image file, opened for
// measuring.
//
// Threads: a RadiometricFile holds no reference to any other and the library
// keeps no global state, so separate objects may be used on separate threads
// at the same time. One object is used by one thread at a time (its
// conversions fill a table of results as they go).
#ifndef IRTEMP_RADIOMETRIC_FILE_HPP
#define IRTEMP_RADIOMETRIC_FILE_HPP

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "irtemp/calibration_curve.hpp"
#include "irtemp/error.hpp"
#include "irtemp/format.hpp"
#include "irtemp/outcome.hpp"
#include "irtemp/parameters.hpp"

namespace irtemp {

// The temperatures of a whole frame, row by row from the top left:
// temps[y * width + x] is exactly getSpotTemp of that pixel's AD value under
// the same parameters, outcomes[...] how it ended, and ad[...] the AD value
// itself. ad may be left empty in a frame made by other means; the
// statistics of measurement.hpp rank a frame faster when it is there.
struct TemperatureFrame {
  int width = 0;
  int height = 0;
  std::vector<float> temps;
  std::vector<Outcome> outcomes;
  std::vector<uint16_t> ad;

  size_t index(int x, int y) const { return static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x); }
  float at(int x, int y) const { return temps[index(x, y)]; }
  Outcome outcomeAt(int x, int y) const { return outcomes[index(x, y)]; }
};

// One pixel of the frame.
struct Pixel {
  int x = 0;
  int y = 0;
  uint16_t ad = 0;
  Conversion conversion;
};

// Where the measurement data of a file lie, as its trailer and directory
// say.
struct FileLayout {
  int64_t fileSize = 0;
  int32_t jpegLength = 0;  // the trailer: length of the picture, offset of the header
  uint16_t fileType = 0;   // from the file header
  std::array<BlockEntry, BLOCK_DIRECTORY_ENTRIES> entries{};
  int radiometricEntry = 0;  // 1 ... 16: the entry the frame is read from (the last radiometric one)
};

// What a save changes; whatever is not given is kept from the file.
struct SaveOptions {
  std::optional<std::vector<uint8_t>> jpeg;      // the new picture
  std::optional<std::vector<uint8_t>> userData;  // the new user data (an empty vector is empty user data)
  // Written into the copy's parameter block, so that opening the copy loads
  // exactly these values. Refused (NotStorable) when the block cannot hold a
  // value exactly: it stores emissivity and humidity in whole hundredths,
  // the distance in whole metres (0 ... 65535), and ambient, reflected
  // temperature and offset in tenths of a degree from -100.0 to 6453.5.
  // reserved1 and reserved2 have no place in the file and are not written.
  std::optional<Parameters> parameters;
};

// Receives the library's trace lines, each a piece of text as printed,
// usually ending in a line feed.
using TraceSink = std::function<void(const std::string& text)>;

class RadiometricFile {
 public:
  // Opens the file at path and reads it whole. Errors: CannotRead (with the
  // system's reason; also for a directory or anything that is not an
  // ordinary file), NotRadiometric, Damaged (and the part).
  //
  // The rule by which a file is radiometric and sound, the same as
  // FPGA_open's: the trailer N (the last four bytes) is at least 0 and the
  // header and directory, N ... N + 416, lie in front of the trailer; the
  // directory holds an entry of type BLOCK_RADIOMETRIC with a length other
  // than 0 (the last such entry is the one read); and the 40192 bytes that
  // are read from its pointer (parameter block and AD frame) lie wholly
  // between the end of the directory and the trailer, N + 416 <= pointer and
  // pointer + 40192 <= file size - 4, whatever the entry's length says.
  //
  // Trace lines (of loading the parameter block, installing the curve,
  // setting the shutter temperature, conversions outside the measuring
  // range) go to trace, when one is given; none are printed otherwise.
  static Result<RadiometricFile> open(const std::string& path, TraceSink trace = nullptr);
  // The same for a file's bytes in memory.
  static Result<RadiometricFile> fromBytes(const void* data, size_t size, TraceSink trace = nullptr);
  static Result<RadiometricFile> fromBytes(std::vector<uint8_t> bytes, TraceSink trace = nullptr);

  RadiometricFile(RadiometricFile&&) noexcept;
  RadiometricFile& operator=(RadiometricFile&&) noexcept;
  ~RadiometricFile();

  // Replaces the sink of trace lines (nullptr: none).
  void setTraceSink(TraceSink trace);

  // The frame: FRAME_WIDTH x FRAME_HEIGHT AD values, row by row.
  int width() const;
  int height() const;
  const std::vector<uint16_t>& adFrame() const;

  // Conversions with the parameters in use. Each value is exactly what
  // getSpotTemp / getAD return for the same value under the same parameters.
  Conversion temperatureOf(uint16_t ad);
  AdConversion adOf(float temp) const;
  // count values from ad into temps and outcomes (either may be null).
  void temperaturesOf(const uint16_t* ad, size_t count, float* temps, Outcome* outcomes);
  void adsOf(const float* temps, size_t count, uint16_t* ad, AdOutcome* outcomes) const;
  // The whole frame.
  TemperatureFrame temperatures();
  // One pixel; InvalidArgument outside the frame.
  Result<Pixel> pixel(int x, int y);

  // The parameters as decoded from the file's parameter block (whether or
  // not the calculator accepted them when loading), reserved fields 0.
  Parameters storedParameters() const;
  // The parameters the conversions use. They differ from the stored ones
  // when the file's emissivity, distance or offset lie outside the
  // calculator's range: it then keeps its defaults for those three.
  Parameters parameters() const;
  // Applies all eight values as setIRParaSetup applies them and returns
  // nothing; or, when any of the six lies outside its range
  // (parameterRange), changes nothing and returns every refusal.
  std::vector<Refusal> setParameters(const Parameters& p);

  // The calibration curve as installed (minAD and maxAD derived, temp1 the
  // shutter temperature).
  CalibrationCurve curve() const;
  // The shutter temperature of the parameter block, and the shift of AD
  // values it gives (or that the block stores, which then replaces it).
  float shutterTemperature() const;
  float shutterShift() const;
  // The shift stored in the parameter block, when it stores one.
  std::optional<int32_t> storedShutterShift() const;

  const FileLayout& layout() const;
  // The whole file as read.
  const std::vector<uint8_t>& bytes() const;
  // The picture: the N bytes in front of the header.
  std::vector<uint8_t> jpeg() const;
  // The blocks of the last user-data and extra entry; nothing when the file
  // has none, or when the entry points outside the file.
  std::optional<std::vector<uint8_t>> userData() const;
  std::optional<std::vector<uint8_t>> extraBlock() const;

  // The bytes of a copy of this file with the changes of options: the new
  // picture, then the file header, the directory and the blocks in
  // directory order, each copied as long as its entry says; the user data
  // keep their slot or, when the file has none, take the first empty one
  // (NotStorable when there is none). Without any change the copy is the
  // file byte for byte.
  Result<std::vector<uint8_t>> copyBytes(const SaveOptions& options) const;
  // Writes that copy to path through writeFileAtomically (output_file.hpp).
  Error saveAs(const std::string& path, const SaveOptions& options) const;

 private:
  struct State;
  explicit RadiometricFile(std::unique_ptr<State> state);
  std::unique_ptr<State> m_state;
};

}  // namespace irtemp

#endif  // IRTEMP_RADIOMETRIC_FILE_HPP
