#include <irtemp/radiometric_file.hpp>

#include <irtemp/output_file.hpp>

#include <algorithm>
#include <cstdarg>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <utility>

#include "platform/file_buffer.h"
#include "platform/platform_file.h"
#include "platform/trace.h"
#include "radiometric_file/block_readers.h"
#include "radiometric_file/byte_order.h"
#include "radiometric_file/byte_source.h"
#include "radiometric_file/cut_short.h"
#include "radiometric_file/file_layout.h"
#include "radiometric_file/param_block.h"
#include "radiometric_file/layout_writer.h"
#include "radiometric_file/save_plan.h"
#include "api/stored_parameters.h"
#include "api/whole_file.h"
#include "temphandler/conversion_outcome.h"
#include "temphandler/object_para.h"
#include "temphandler/temp_handler.h"

namespace irtemp {

namespace {

// Hands each trace line, formatted, to the caller's sink.
class SinkTrace final : public TraceOutput {
 public:
  // Without a sink the line is dropped before any formatting is done. A false from formatTraceLine
  // is passed on as bad_alloc.
  void print(const char* format, va_list args) override {
    if (!sink) return;
    const bool formatted = formatTraceLine(format, args, [this](const char* text, size_t length) {
      sink(std::string(text, length));
    });
    if (!formatted) throw std::bad_alloc();
  }

  TraceSink sink;
};

Error damaged(FilePart part, std::string detail) { return damagedError(part, std::move(detail)); }

Error notRadiometric(std::string detail) { return makeError(ErrorKind::NotRadiometric, std::move(detail)); }

Error invalidArgument(std::string detail) { return invalidArgumentError(std::move(detail)); }

std::string number(int64_t n) { return std::to_string(n); }

bool startsAsJpeg(const uint8_t* b, size_t size) { return size >= 2 && b[0] == 0xFF && b[1] == 0xD8; }
// At least four bytes, so that the end marker FF D9 cannot overlap the start marker FF D8.
bool endsAsJpeg(const uint8_t* b, size_t size) { return size >= 4 && b[size - 2] == 0xFF && b[size - 1] == 0xD9; }

// Whether the file holds sound measurement data, by the rule of the header:
// the same test as the reader's (readRadiometricFrame), each failure named.
Error findDamage(const DirectoryRead& d, const uint8_t* bytes, size_t byteCount) {
  const int64_t size = d.fileSize;
  if (size < static_cast<int64_t>(TRAILER_SIZE + DIRECTORY_END)) {
    if (startsAsJpeg(bytes, byteCount) && endsAsJpeg(bytes, byteCount)) {
      return notRadiometric("a JPEG picture without measurement data");
    }
    return notRadiometric("too short for a radiometric image file (" + number(size) + " bytes)");
  }
  const int64_t trailer = d.trailerOffset();
  const int64_t n = d.jpegLength;
  if (n < 0 || n > trailer) {
    if (!startsAsJpeg(bytes, byteCount)) {
      return notRadiometric("it does not begin with a JPEG picture");
    }
    if (endsAsJpeg(bytes, byteCount)) return notRadiometric("a JPEG picture without measurement data");
    return damaged(FilePart::Trailer, "it gives the picture a length of " + number(n) +
                                          " bytes, outside the file's " + number(size) + " bytes");
  }
  if (n + static_cast<int64_t>(FILE_HEADER_SIZE) > trailer) {
    return damaged(FilePart::Header, "the file header at " + number(n) + " reaches past the trailer at " +
                                         number(trailer));
  }
  if (!d.directoryInside()) {
    return damaged(FilePart::Directory, "it lies at " + number(n + FILE_HEADER_SIZE) +
                                            " and reaches past the trailer at " + number(trailer));
  }
  const int entry = d.radiometricEntry();
  if (entry == 0) return notRadiometric("the block directory holds no radiometric block");
  const int64_t pointer = d.directory.entries[entry - 1].pointer;
  if (!d.frameInside(pointer)) {
    return damaged(FilePart::RadiometricBlock,
                   "the radiometric block of entry " + number(entry) + " at " + number(pointer) + " (" +
                       number(RADIOMETRIC_FRAME_SIZE) + " bytes) does not lie between the end of the block directory (" +
                       number(n + DIRECTORY_END) + ") and the trailer (" + number(trailer) + ")");
  }
  // A sequence: every frame its entry promises must be there, or the file
  // would count frames that it does not hold.
  const int frames = d.promisedFrames();
  if (frames > 1 && !d.framesInside(frames)) {
    const int64_t first = n + static_cast<int64_t>(DIRECTORY_END);
    const int64_t held = (trailer - first) / static_cast<int64_t>(RADIOMETRIC_FRAME_SIZE);
    return damaged(FilePart::RadiometricBlock,
                   "the radiometric block of entry " + number(entry) + " promises a sequence of " +
                       number(frames) + " frames (" + number(d.directory.entries[entry - 1].length) +
                       " bytes from " + number(pointer) + "), but the file holds " + number(held) +
                       " whole frames in front of the trailer (" + number(trailer) + ")");
  }
  return Error{};
}

// What the block of a directory entry is, in words: "its radiometric block
// (entry 1)".
std::string blockWords(const CutShort& cut) {
  const std::string entry = " (entry " + number(cut.entry) + ")";
  switch (cut.type) {
    case BLOCK_RADIOMETRIC: return "its radiometric block" + entry;
    case BLOCK_USERDATA: return "its user data" + entry;
    case BLOCK_EXTRA: return "its extra block" + entry;
    default: return "the block of its entry " + number(cut.entry);
  }
}

// A damaged file whose bytes show that it lost its end says so first, in
// words a user knows what to do with, keeping what the check found.
Error checkMeasurementData(const DirectoryRead& d, const uint8_t* bytes, size_t byteCount) {
  Error e = findDamage(d, bytes, byteCount);
  if (e.kind != ErrorKind::Damaged) return e;
  const std::optional<CutShort> cut = findCutShort(bytes, byteCount);
  // A trailer that points at the header found is the file's own: its end is
  // there, and the damage is another.
  if (!cut || (cut->directoryFound && cut->jpegLength == d.jpegLength)) return e;
  const std::string size = number(static_cast<int64_t>(byteCount));
  std::string what;
  if (!cut->directoryFound) {
    what = "it is " + size + " bytes long and ends inside its JPEG picture, before any measurement data";
  } else if (cut->dataEnd > static_cast<int64_t>(byteCount)) {
    what = "it is " + size + " bytes long, but " + blockWords(*cut) + " runs to byte " + number(cut->blockEnd);
  } else {
    what = "it is " + size + " bytes long, but its blocks end at byte " + number(cut->dataEnd) +
           ", where its four-byte trailer should follow";
  }
  const std::string found = e.part == FilePart::Trailer ? "its last four bytes, read as the trailer, give the picture "
                                                           "a length of " + number(d.jpegLength) + " bytes"
                                                        : e.detail;
  return damaged(e.part, "the file ends early: " + what +
                             "; was it cut short by a copy or download that did not finish? (" + found + ")");
}

FileLayout layoutOf(const DirectoryRead& d) {
  FileLayout layout;
  layout.fileSize = d.fileSize;
  layout.jpegLength = d.jpegLength;
  layout.fileType = d.header.fileType();
  for (int i = 0; i < BLOCK_DIRECTORY_ENTRIES; ++i) layout.entries[static_cast<size_t>(i)] = d.directory.entries[i];
  layout.radiometricEntry = d.radiometricEntry();
  return layout;
}

}  // namespace

// The bytes of the whole file, shared by every frame made from it and never
// changed: the vector given to fromBytes, or the buffer that open read the
// file into (platform/file_buffer.h: a large file fills it far faster than
// a vector). The vector of bytes() is made from the buffer when first asked
// for.
class RadiometricFile::Content {
 public:
  explicit Content(std::vector<uint8_t> bytes) : m_vector(std::move(bytes)), m_fromBuffer(false) {}
  explicit Content(FileBuffer buffer) : m_buffer(std::move(buffer)), m_fromBuffer(true) {}

  const uint8_t* data() const { return m_fromBuffer ? m_buffer.data() : m_vector.data(); }
  size_t size() const { return m_fromBuffer ? m_buffer.size() : m_vector.size(); }
  const std::vector<uint8_t>& vector() const {
    // Frames of one file may ask on separate threads at the same time.
    if (m_fromBuffer) {
      // The first caller makes the copy while others wait for it. From then on the buffer and the
      // vector both take up memory until the Content is destroyed. If the allocation throws, the
      // flag stays unset and the next call tries again.
      std::call_once(m_copied, [this] { m_vector.assign(m_buffer.data(), m_buffer.data() + m_buffer.size()); });
    }
    return m_vector;
  }

 private:
  FileBuffer m_buffer;
  mutable std::vector<uint8_t> m_vector;
  mutable std::once_flag m_copied;
  // Set at construction and never changed; it tells which member holds the file. It stays true
  // after the vector has been made, so data() keeps returning the buffer and pointers taken
  // earlier remain valid.
  bool m_fromBuffer;
};

// One frame with what belongs to it. The calculator is given a pointer to trace, so a State must
// stay at its address; RadiometricFile holds it by unique_ptr, and a move of the file moves just
// that pointer.
struct RadiometricFile::State {
  // The whole file, shared by every frame made from it and never changed.
  std::shared_ptr<const Content> bytes;
  DirectoryRead directory;
  FileLayout layout;
  int frameCount = 1;
  int frameIndex = 0;
  TempHandler calculator;
  std::vector<uint16_t> ad;
  // The parameters as the file gives them; setParameters changes the calculator and leaves these
  // alone.
  Parameters stored;
  SinkTrace trace;
};

RadiometricFile::RadiometricFile(std::unique_ptr<State> state) : m_state(std::move(state)) {}
// A moved-from object has no State, so methods that go through m_state must not be called on it
// until another file has been assigned to it.
RadiometricFile::RadiometricFile(RadiometricFile&&) noexcept = default;
RadiometricFile& RadiometricFile::operator=(RadiometricFile&&) noexcept = default;
// Defined here, where State is a complete type, because unique_ptr needs that to delete it.
RadiometricFile::~RadiometricFile() = default;

Result<RadiometricFile> RadiometricFile::open(const std::string& path, TraceSink trace) {
  FileBuffer buffer;
  int systemError = 0;
  const WholeFileRead result = readOrdinaryFile(path.c_str(), LARGEST_RADIOMETRIC_FILE, buffer, systemError);
  if (result == WholeFileRead::Done) return load(std::make_shared<const Content>(std::move(buffer)), std::move(trace));
  // Memory that cannot be had ends as it does for a vector.
  if (result == WholeFileRead::SystemError && systemError == ENOMEM) throw std::bad_alloc();
  return wholeFileReadError(path, result, systemError);
}

namespace {

// The size rule of open, for bytes in memory: no radiometric file is larger
// than its 32-bit offsets reach.
Error tooLargeBytes(size_t size) {
  if (size <= static_cast<uint64_t>(LARGEST_RADIOMETRIC_FILE)) return Error{};
  return notRadiometric(tooLargeToReadText());
}

}  // namespace

Result<RadiometricFile> RadiometricFile::fromBytes(const void* data, size_t size, TraceSink trace) {
  if (Error e = tooLargeBytes(size)) return e;  // before a copy of it all is made
  const uint8_t* begin = static_cast<const uint8_t*>(data);
  return fromBytes(std::vector<uint8_t>(begin, begin + size), std::move(trace));
}

Result<RadiometricFile> RadiometricFile::fromBytes(std::vector<uint8_t> bytes, TraceSink trace) {
  if (Error e = tooLargeBytes(bytes.size())) return e;
  return load(std::make_shared<const Content>(std::move(bytes)), std::move(trace));
}

Result<RadiometricFile> RadiometricFile::load(std::shared_ptr<const Content> content, TraceSink trace) {
  std::unique_ptr<State> state(new State);
  if (!state->calculator.isComplete()) throw std::bad_alloc();
  // Stored in the state first, because source reads from memory that the state keeps alive.
  state->bytes = std::move(content);
  const Content& file = *state->bytes;
  MemorySource source(file.data(), file.size());
  state->directory = readDirectory(source);
  // Must come before the reader: it names the damaged part, while a failure of the reader further
  // down is taken for a lack of memory.
  if (Error e = checkMeasurementData(state->directory, file.data(), file.size())) return e;

  // The sink is set before the frame is read, so that trace lines printed while loading reach the
  // caller.
  state->trace.sink = std::move(trace);
  state->calculator.setTraceOutput(&state->trace);
  if (readRadiometricFrame(source, &state->calculator) != static_cast<int32_t>(AD_FRAME_BYTES)) {
    // The check above is the reader's own; only a failed allocation ends here.
    throw std::bad_alloc();
  }
  state->layout = layoutOf(state->directory);
  state->frameCount = state->directory.promisedFrames();
  state->ad = state->calculator.adFrame();
  state->stored = storedParametersOf(state->calculator);
  return RadiometricFile(std::move(state));
}

int RadiometricFile::frameCount() const { return m_state->frameCount; }
int RadiometricFile::frameIndex() const { return m_state->frameIndex; }

// Makes a separate object for frame i, which starts with the parameters stored in that frame and
// not with those set on this object. The file is not read from disk again: both objects share the
// bytes, which live until the last of them is gone.
Result<RadiometricFile> RadiometricFile::frame(int i) const {
  const State& from = *m_state;
  if (i < 0 || i >= from.frameCount) {
    return invalidArgument("frame " + std::to_string(i) + " does not exist: the file holds " +
                           std::to_string(from.frameCount) + (from.frameCount == 1 ? " frame (0)" : " frames (0 to " +
                           std::to_string(from.frameCount - 1) + ")"));
  }
  std::unique_ptr<State> state(new State);
  if (!state->calculator.isComplete()) throw std::bad_alloc();
  state->bytes = from.bytes;
  state->directory = from.directory;
  state->layout = from.layout;
  state->frameCount = from.frameCount;
  state->frameIndex = i;
  state->trace.sink = from.trace.sink;
  state->calculator.setTraceOutput(&state->trace);
  MemorySource source(state->bytes->data(), state->bytes->size());
  // Opening has checked that every frame lies in front of the trailer, so
  // neither reader fails here but for want of memory.
  if (from.frameCount > 1) {
    // The two readers report success differently: this one by 0, the other by the number of AD
    // bytes.
    if (readSequenceFrame(source, i, &state->calculator) != 0) throw std::bad_alloc();
  } else if (readRadiometricFrame(source, &state->calculator) != static_cast<int32_t>(AD_FRAME_BYTES)) {
    throw std::bad_alloc();
  }
  state->ad = state->calculator.adFrame();
  state->stored = storedParametersOf(state->calculator);
  return RadiometricFile(std::move(state));
}

// The calculator keeps its pointer to the same SinkTrace; just the function inside is exchanged.
// An empty sink turns the output off.
void RadiometricFile::setTraceSink(TraceSink trace) { m_state->trace.sink = std::move(trace); }

int RadiometricFile::width() const { return FRAME_WIDTH; }
int RadiometricFile::height() const { return FRAME_HEIGHT; }
const std::vector<uint16_t>& RadiometricFile::adFrame() const { return m_state->ad; }

Conversion RadiometricFile::temperatureOf(uint16_t ad) {
  ConversionOutcome outcome = ConversionOutcome::Ok;
  const float temp = m_state->calculator.objectTempCached(ad, &outcome);
  return Conversion{temp, publicOutcome(outcome)};
}

// adConversion also fills in pointTemp, which is not passed on to the caller.
AdConversion RadiometricFile::adOf(float temp) const {
  AdConversion c;
  float pointTemp = 0.0f;
  c.outcome = m_state->calculator.adConversion(temp, c.ad, pointTemp);
  return c;
}

void RadiometricFile::temperaturesOf(const uint16_t* ad, size_t count, float* temps, Outcome* outcomes) {
  // In pieces, so that neither output needs to be given and the outcomes
  // are made public without a buffer of the whole count.
  constexpr size_t PIECE = 4096;
  float pieceTemps[PIECE];
  ConversionOutcome pieceOutcomes[PIECE];
  ConversionTable& table = m_state->calculator.conversionTable();
  for (size_t done = 0; done < count; done += PIECE) {
    // The last piece may be shorter: a count of 10000 is done as 4096, 4096 and 1808. A count of 0
    // does not enter the loop.
    const size_t n = std::min(PIECE, count - done);
    // Temperatures go straight into the caller's array if there is one, otherwise into pieceTemps,
    // which the next piece overwrites. The outcomes take the way through pieceOutcomes in either
    // case, since they still have to be translated.
    table.convert(m_state->calculator, ad + done, n, temps != nullptr ? temps + done : pieceTemps, pieceOutcomes);
    if (outcomes != nullptr) {
      for (size_t i = 0; i < n; ++i) outcomes[done + i] = publicOutcome(pieceOutcomes[i]);
    }
  }
}

// Either output may be null, as in temperaturesOf, but temps is read for each i and must hold
// count values.
void RadiometricFile::adsOf(const float* temps, size_t count, uint16_t* ad, AdOutcome* outcomes) const {
  for (size_t i = 0; i < count; ++i) {
    const AdConversion c = adOf(temps[i]);
    if (ad != nullptr) ad[i] = c.ad;
    if (outcomes != nullptr) outcomes[i] = c.outcome;
  }
}

TemperatureFrame RadiometricFile::temperatures() {
  TemperatureFrame frame;
  frame.width = FRAME_WIDTH;
  frame.height = FRAME_HEIGHT;
  frame.temps.resize(FRAME_PIXELS);
  frame.outcomes.resize(FRAME_PIXELS);
  // Both vectors must have their full size by now, because temperaturesOf writes through plain
  // pointers and cannot enlarge them.
  temperaturesOf(m_state->ad.data(), FRAME_PIXELS, frame.temps.data(), frame.outcomes.data());
  frame.ad = m_state->ad;
  return frame;
}

Result<Pixel> RadiometricFile::pixel(int x, int y) {
  if (x < 0 || x >= FRAME_WIDTH || y < 0 || y >= FRAME_HEIGHT) {
    return invalidArgument("pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                           ") lies outside the frame: x runs 0 to " + std::to_string(FRAME_WIDTH - 1) +
                           ", y 0 to " + std::to_string(FRAME_HEIGHT - 1));
  }
  Pixel p;
  p.x = x;
  p.y = y;
  // Rows lie one after another, so pixel (5, 2) is at index 2 * FRAME_WIDTH + 5. The range check
  // above has to come first, as this access is unchecked.
  p.ad = m_state->ad[static_cast<size_t>(y) * FRAME_WIDTH + static_cast<size_t>(x)];
  p.conversion = temperatureOf(p.ad);
  return p;
}

Parameters RadiometricFile::storedParameters() const { return m_state->stored; }

// Read back from the calculator, so these are the values in force: those of the file after
// loading, the new ones after a successful setParameters.
Parameters RadiometricFile::parameters() const {
  const TempHandler& c = m_state->calculator;
  Parameters p;
  const ObjectPara object = c.objectPara();
  p.emissivity = object.emissivity;
  p.distance = object.distance;
  p.offset = object.tempOffset;
  p.ambient = c.envTemp();
  p.humidity = c.humidity();
  p.reflected = c.reflectTemp();
  p.reserved1 = c.irPara().reserved1;
  p.reserved2 = c.irPara().reserved2;
  return p;
}

std::vector<Refusal> RadiometricFile::setParameters(const Parameters& p) {
  std::vector<Refusal> refused = refusedParameters(p);
  if (!refused.empty()) return refused;
  // The same steps as setIRParaSetup, so that the conversions give the
  // same bits as the C exports after the same values.
  m_state->calculator.applyIRParaSetup(toIRParaSetup(p));
  return refused;
}

Result<Parameters> RadiometricFile::overriddenParameters(const ParameterOverrides& given) const {
  const Parameters inUse = parameters();
  if (Error e = refusalError(refusedOverrides(inUse, given))) return e;
  return withOverrides(inUse, given);
}

Error RadiometricFile::applyOverrides(const ParameterOverrides& given) {
  if (given.empty()) return Error{};
  Result<Parameters> p = overriddenParameters(given);
  if (!p) return p.error();
  m_state->calculator.applyIRParaSetup(toIRParaSetup(*p));
  return Error{};
}

float RadiometricFile::transmittance() const { return m_state->calculator.transmittance(); }

CalibrationCurve RadiometricFile::curve() const { return m_state->calculator.curve(); }

// Any outcome other than Ok gives nullopt, so a temperature is not handed out without a valid
// conversion behind it.
std::optional<float> RadiometricFile::apparentTemperatureOf(uint16_t ad) const {
  float temp = 0.0f;
  if (m_state->calculator.curveTemperature(ad, temp) != ConversionOutcome::Ok) return std::nullopt;
  return temp;
}

int32_t RadiometricFile::appliedShutterShift() const { return m_state->calculator.appliedShutterShift(); }
float RadiometricFile::shutterTemperature() const { return m_state->calculator.loadedShutterTemp(); }
float RadiometricFile::shutterShift() const { return m_state->calculator.shutterDeltaAD(); }

std::optional<int32_t> RadiometricFile::storedShutterShift() const {
  const uint16_t word = readLE16(m_state->calculator.paramBlock() + ParamBlock::SHUTTER_SHIFT);
  // 0 means that no shift is stored. Other words hold the shift plus 10000, so that negative
  // shifts fit an unsigned word: 10025 gives 25 and 9990 gives -10.
  if (word == 0) return std::nullopt;
  return static_cast<int32_t>(word) - 10000;
}

const FileLayout& RadiometricFile::layout() const { return m_state->layout; }
// For a file read by open, the first call copies the whole content. The reference stays valid as
// long as an object that shares these bytes exists.
const std::vector<uint8_t>& RadiometricFile::bytes() const { return m_state->bytes->vector(); }

std::vector<uint8_t> RadiometricFile::jpeg() const {
  const uint8_t* begin = m_state->bytes->data();
  // Loading has checked that jpegLength lies between 0 and the trailer's offset, so this range
  // stays inside the bytes.
  return std::vector<uint8_t>(begin, begin + m_state->directory.jpegLength);
}

namespace {

// Gives nullopt when the directory has no entry of the type, and also when the entry's block does
// not lie inside the file. That test must come before the entry's pointer and length are used.
// With several entries of one type, the last counts.
std::optional<std::vector<uint8_t>> blockOf(const DirectoryRead& d, const uint8_t* bytes, int32_t type) {
  const int i = d.lastEntryOfType(type);
  if (i == 0) return std::nullopt;
  const BlockEntry& e = d.directory.entries[i - 1];
  if (!d.blockInside(e)) return std::nullopt;
  const uint8_t* begin = bytes + e.pointer;
  return std::vector<uint8_t>(begin, begin + e.length);
}

}  // namespace

std::optional<std::vector<uint8_t>> RadiometricFile::userData() const {
  return blockOf(m_state->directory, m_state->bytes->data(), BLOCK_USERDATA);
}

std::optional<std::vector<uint8_t>> RadiometricFile::extraBlock() const {
  // The calculator's own reader loads it (and prints the directory to the
  // trace sink, as it always does).
  TempHandler& c = m_state->calculator;
  // Although the method is const, the calculator is changed here and holds the block afterwards:
  // m_state is a pointer, and the constness of the object does not extend to the State behind it.
  // Calls on the same object from several threads therefore need a lock around them.
  MemorySource source(m_state->bytes->data(), m_state->bytes->size());
  readExtraBlock(source, &c);
  if (c.extraBlockData() == nullptr) return std::nullopt;
  return std::vector<uint8_t>(c.extraBlockData(), c.extraBlockData() + c.extraBlockLength());
}

namespace {

// What a copy reads of a file: its bytes and directory, and the parameter
// block of the object's own frame as it was loaded.
struct CopySource {
  const DirectoryRead& directory;
  const uint8_t* bytes;
  size_t size;
  const uint8_t* ownBlock;
  int frameIndex;
  int frameCount;

  // The parameter block a frame was loaded from: the object's own from its
  // calculator, another frame's from its place in the sequence (a frame
  // other than the object's exists only in a sequence, whose frames follow
  // one another from its radiometric entry's pointer).
  const uint8_t* blockOf(int frame) const {
    if (frame == frameIndex) return ownBlock;
    const int entry = directory.radiometricEntry();
    const size_t start = static_cast<size_t>(directory.directory.entries[entry - 1].pointer);
    return bytes + start + static_cast<size_t>(frame) * RADIOMETRIC_FRAME_SIZE;
  }
};

using NewBlocks = std::map<int, std::vector<uint8_t>>;

// The parameter block of frame with p stored, into blocks when it changes.
Error changeBlock(const CopySource& c, int frame, const Parameters& p, bool named, NewBlocks& blocks) {
  const uint8_t* old = c.blockOf(frame);
  if (sameStoredParameters(p, storedParametersOfBlock(old))) return Error{};
  std::vector<uint8_t> block(old, old + PARAM_BLOCK_SIZE);
  if (Error e = storeParameters(p, block.data())) {
    return named && c.frameCount > 1 ? e.within("frame " + std::to_string(frame) + ": ") : e;
  }
  blocks[frame] = std::move(block);
  return Error{};
}

// The parameter blocks that change, by frame, each as the copy will hold
// it, checked before anything is laid out.
Error changedBlocks(const CopySource& c, const SaveOptions& options, NewBlocks& blocks) {
  if (options.parameters) {
    if (Error e = changeBlock(c, c.frameIndex, *options.parameters, false, blocks)) return e;
  }
  for (const auto& [frame, p] : options.frameParameters) {
    if (frame < 0 || frame >= c.frameCount) {
      return invalidArgument("parameters for frame " + std::to_string(frame) + ": the file holds " +
                             std::to_string(c.frameCount) + (c.frameCount == 1 ? " frame" : " frames") + ", 0 to " +
                             std::to_string(c.frameCount - 1));
    }
    if (frame == c.frameIndex && options.parameters) {
      return invalidArgument("parameters for frame " + std::to_string(frame) +
                             " given twice: as this frame's and among the frames'");
    }
    if (Error e = changeBlock(c, frame, p, true, blocks)) return e;
  }
  return Error{};
}

Error planCopy(const CopySource& c, const SaveRequest& request, SavePlan& plan) {
  MemorySource source(c.bytes, c.size);
  switch (planSave(source, request, &plan)) {
    case PlanResult::Ok: return Error{};
    case PlanResult::Damaged:
    case PlanResult::Changed:  // not asked for: the bytes in memory are those the file was loaded from
      return damaged(FilePart::Directory, "a block it names does not lie inside the file");
    case PlanResult::NoUserDataSlot:
      return makeError(ErrorKind::NotStorable, "the block directory has no empty entry for user data");
    case PlanResult::TooLarge:
      return invalidArgument("the copy would be larger than the 2 GB that a radiometric file can hold");
  }
  return Error{};
}

// The copy laid out by the one layout writer, a sequence's radiometric
// block first, the changed parameter blocks written over their frames.
Result<std::vector<uint8_t>> layOutCopy(const CopySource& c, const std::vector<uint8_t>& picture,
                                        const std::vector<uint8_t>* user, const NewBlocks& blocks) {
  if (picture.size() > static_cast<size_t>(INT32_MAX) || (user && user->size() > static_cast<size_t>(INT32_MAX))) {
    return invalidArgument("a picture or user data of more than 2 GB do not fit a radiometric file");
  }
  SaveRequest request;
  request.jpegLength = static_cast<int32_t>(picture.size());
  request.newUserData = user != nullptr;
  request.userLength = user ? static_cast<int32_t>(user->size()) : 0;
  request.slotRule = UserDataSlot::OldUserData;
  SavePlan plan;
  if (Error e = planCopy(c, request, plan)) return e;

  MemorySource source(c.bytes, c.size);
  CopyLayout copy(plan, source, picture.data(), request.jpegLength, user ? user->data() : nullptr,
                  request.userLength, c.frameCount > 1);
  if (LayoutSlot* frames = copy.slot(c.directory.radiometricEntry())) {
    for (const auto& [frame, block] : blocks) {
      frames->overwrites.push_back(
          {static_cast<int64_t>(frame) * static_cast<int64_t>(RADIOMETRIC_FRAME_SIZE), block.data(), block.size()});
    }
  }
  std::vector<uint8_t> out;
  out.reserve(static_cast<size_t>(plan.newFileSize));
  VectorSink sink(out);
  // Memory comes from the vector (which throws when there is none); the
  // source is memory: nothing else can fail.
  if (writeLayout(copy.layout(), sink) != LayoutResult::Written) throw std::bad_alloc();
  return out;
}

}  // namespace

Result<std::vector<uint8_t>> RadiometricFile::copyBytes(const SaveOptions& options) const {
  const State& s = *m_state;
  const CopySource c{s.directory, s.bytes->data(), s.bytes->size(), s.calculator.paramBlock(), s.frameIndex,
                     s.frameCount};
  NewBlocks blocks;
  if (Error e = changedBlocks(c, options, blocks)) return e;
  const std::vector<uint8_t> oldJpeg = jpeg();
  const bool newJpeg = options.jpeg && *options.jpeg != oldJpeg;
  const bool newUserData = options.userData && options.userData != userData();
  if (!newJpeg && !newUserData && blocks.empty()) return std::vector<uint8_t>(c.bytes, c.bytes + c.size);
  return layOutCopy(c, newJpeg ? *options.jpeg : oldJpeg, newUserData ? &*options.userData : nullptr, blocks);
}

// The copy is complete in memory before the path is touched, so refused options leave the target
// alone, and the path may be that of the file loaded.
Error RadiometricFile::saveAs(const std::string& path, const SaveOptions& options) const {
  Result<std::vector<uint8_t>> copy = copyBytes(options);
  if (!copy) return copy.error();
  return writeFileAtomically(path, copy->data(), copy->size());
}

}  // namespace irtemp
