// irtemp/radiometric_file.hpp: a radiometric image file, opened for
// measuring.
//
// Sequences. A file may hold a run of frames (a burst, or a slow recording
// of a process): it holds a sequence when its radiometric entry (the last
// entry of type BLOCK_RADIOMETRIC with a length other than 0, the one the
// file is measured from) starts right behind the block directory, at
// N + 416, and its length is a whole multiple n >= 2 of a frame's 40192
// bytes. Frames 0 ... n-1 then follow one another from N + 416, each a
// parameter block of its own (its own shutter temperature, stored shift,
// parameters and curve) followed by its AD values. Any other file holds one
// frame, whatever its entry's length: an entry of one frame's length, of a
// length that is no whole multiple of 40192, or one that starts anywhere
// else. The n frames must lie in front of the trailer: an entry that
// promises more frames than the file holds makes the file Damaged
// (RadiometricBlock), so a frame that the file does not hold is never
// counted and never read. The C exports know nothing of sequences: they
// measure frame 0, which is the frame this object measures when opened.
//
// Threads: the library keeps no global state, and the frames of one file
// (frame()) share nothing but the file's bytes, which no call changes, so
// separate objects (frames of one file included) may be used on separate
// threads at the same time. One object is used by one thread at a time
// (its conversions fill a table of results as they go).
#ifndef IRTEMP_RADIOMETRIC_FILE_HPP
#define IRTEMP_RADIOMETRIC_FILE_HPP

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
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
  // For a sequence: parameters written, by the same rule, into the parameter
  // blocks of the frames named (frame index -> parameters); the frames not
  // named keep theirs, and a copy changes only what is given. A frame that
  // the file does not hold, or this object's own frame when parameters is
  // given as well, is refused (InvalidArgument); a value that a block cannot
  // hold is refused (NotStorable) with a message that begins with
  // "frame I: ".
  std::map<int, Parameters> frameParameters;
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
  // One more for a sequence (see the top of this header): its n frames lie
  // in front of the trailer, N + 416 + n x 40192 <= file size - 4, or the
  // file is Damaged (RadiometricBlock); FPGA_open, which reads frame 0 only,
  // opens such a file.
  //
  // Trace lines (of loading the parameter block, installing the curve,
  // setting the shutter temperature, conversions outside the measuring
  // range) go to trace, when one is given; none are printed otherwise.
  static Result<RadiometricFile> open(const std::string& path, TraceSink trace = nullptr);
  // The same for a file's bytes in memory, by the same rule: more bytes
  // than the largest file open reads (2 GB less one byte, as far as the
  // format's 32-bit offsets reach) are refused, NotRadiometric, with the
  // reason open gives ("it is larger than 2 GB, ...").
  static Result<RadiometricFile> fromBytes(const void* data, size_t size, TraceSink trace = nullptr);
  static Result<RadiometricFile> fromBytes(std::vector<uint8_t> bytes, TraceSink trace = nullptr);

  // The frames of the file: n for a sequence, 1 for any other file. The
  // same for every frame of the file.
  int frameCount() const;
  // The frame this object measures: 0 for the file as opened, i for the
  // object that frame(i) made.
  int frameIndex() const;
  // Frame i (0 ... frameCount() - 1) of the file as an object of its own,
  // loaded from that frame's parameter block as opening loads frame 0: its
  // curve, shutter temperature and shift, stored and applied parameters, and
  // its AD values. Frame 0 measures bit for bit as the file as opened. The
  // new object starts from the frame's stored parameters: parameters given
  // to this object with setParameters are not carried over (give them to
  // each frame). It shares the file's bytes with this object (nothing of
  // the file is copied but the frame's AD values), takes over this object's
  // trace sink, and lives on its own: either may end first. Its trace lines
  // are those of reading the frame: for a sequence the sequence reader's
  // sixteen "type:..." lines, for a file of one frame those of opening; then
  // the loading lines. InvalidArgument, naming the count ("frame 7 does not
  // exist: the file holds 3 frames (0 to 2)"), for any other i.
  //
  // Every frame in turn, each converted into one buffer for all of them:
  //   for (int i = 0; i < file.frameCount(); ++i) {
  //     RadiometricFile f = std::move(file.frame(i)).value();
  //     f.temperaturesOf(f.adFrame().data(), FRAME_PIXELS, temps, outcomes);
  //   }
  Result<RadiometricFile> frame(int i) const;

  RadiometricFile(RadiometricFile&&) noexcept;
  RadiometricFile& operator=(RadiometricFile&&) noexcept;
  ~RadiometricFile();

  // Replaces the sink of trace lines (nullptr: none).
  void setTraceSink(TraceSink trace);

  // The frame (frameIndex()): FRAME_WIDTH x FRAME_HEIGHT AD values, row by
  // row.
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

  // The parameters as decoded from the frame's parameter block (whether or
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
  // The user's values over the file's, by the one rule of withOverrides
  // (parameters.hpp): the values given replace those in use (parameters()),
  // the others stay, and the result is applied as setParameters applies
  // it. When any resulting value lies outside its range nothing changes and
  // the error (ParameterRefused) names each refused value with its range,
  // saying which are the file's own. No values given changes nothing.
  Error applyOverrides(const ParameterOverrides& given);
  // What applyOverrides would apply, or its refusal, changing nothing: for a
  // copy that stores the values a user measured with.
  Result<Parameters> overriddenParameters(const ParameterOverrides& given) const;

  // The transmittance of the air between camera and object that the
  // conversions use, from distance, ambient temperature and humidity.
  float transmittance() const;

  // The calibration curve as installed (minAD and maxAD derived, temp1 the
  // shutter temperature).
  CalibrationCurve curve() const;
  // The apparent temperature that the curve gives for an AD value as it
  // stands (no shutter shift, no radiation balance), the scale on which the
  // curve's ends are read; nothing when the value lies below or above the
  // curve, or the curve is unusable.
  std::optional<float> apparentTemperatureOf(uint16_t ad) const;
  // The shutter temperature of the parameter block, and the shift of AD
  // values it gives (or that the block stores, which then replaces it).
  float shutterTemperature() const;
  float shutterShift() const;
  // The shift stored in the parameter block, when it stores one.
  std::optional<int32_t> storedShutterShift() const;
  // The whole AD units that the conversions add to every AD value before the
  // curve lookup (modulo 65536): shutterShift() truncated toward zero, or 0
  // when that is not finite or does not fit 32 bits.
  int32_t appliedShutterShift() const;

  const FileLayout& layout() const;
  // The whole file as read (all its frames; shared by the frames of one
  // file). A file opened from a path is held in memory of its own, which a
  // large file fills faster than a vector; its vector is made from that
  // memory on the first call, a second copy of the file for as long as the
  // file's objects live. Nothing else of the API needs it.
  const std::vector<uint8_t>& bytes() const;
  // The picture: the N bytes in front of the header.
  std::vector<uint8_t> jpeg() const;
  // The blocks of the last user-data and extra entry; nothing when the file
  // has none, or when the entry points outside the file. Reading the extra
  // block prints the block directory to the trace sink.
  std::optional<std::vector<uint8_t>> userData() const;
  std::optional<std::vector<uint8_t>> extraBlock() const;

  // The bytes of a copy of this file with the changes of options: the new
  // picture, then the file header, the directory and the blocks in
  // directory order, each copied as long as its entry says; the user data
  // keep their slot or, when the file has none, take the first empty one
  // (NotStorable when there is none). Without any change the copy is the
  // file byte for byte.
  //
  // The copy of a sequence is a sequence of the same frames: its
  // radiometric block is copied whole and goes first, right behind the
  // directory, whatever its slot (the other blocks follow in directory
  // order, and every entry keeps its slot), so that the frames start at the
  // copy's N + 416 again. options.parameters go into the parameter block of
  // this object's frame (frameIndex()), options.frameParameters into those
  // of the frames they name; the other frames keep theirs.
  Result<std::vector<uint8_t>> copyBytes(const SaveOptions& options) const;
  // Writes that copy to path through writeFileAtomically (output_file.hpp).
  Error saveAs(const std::string& path, const SaveOptions& options) const;

 private:
  struct State;
  class Content;  // the file's bytes, shared by its frames
  explicit RadiometricFile(std::unique_ptr<State> state);
  static Result<RadiometricFile> load(std::shared_ptr<const Content> content, TraceSink trace);
  std::unique_ptr<State> m_state;
};

}  // namespace irtemp

#endif  // IRTEMP_RADIOMETRIC_FILE_HPP
