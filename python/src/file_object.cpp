// irtemp.RadiometricFile, irtemp.open and irtemp.from_bytes.
//
// Threads: every call that works on the file releases the interpreter lock
// and then takes the object's own mutex, so that separate files convert on
// separate threads at once, while calls on one file from several threads
// take turns (the C++ object is used by one thread at a time). The mutex is
// never held while the interpreter lock is taken: Python objects are made
// before the lock is released or after the mutex is given back.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <climits>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <irtemp/irtemp.hpp>

#include "arrays.h"
#include "bindings.h"
#include "errors.h"
#include "measurement.h"
#include "picture_info.h"
#include "regions.h"

namespace irtemp_python {

namespace {

using irtemp::Outcome;
using irtemp::Parameter;
using irtemp::Parameters;
using irtemp::RadiometricFile;

constexpr float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();
constexpr int WIDTH = irtemp::FRAME_WIDTH;
constexpr int HEIGHT = irtemp::FRAME_HEIGHT;
constexpr size_t PIXELS = irtemp::FRAME_PIXELS;

using Overrides = irtemp::ParameterOverrides;

// The parameters given as keyword arguments of one call.
Overrides parseOverrides(const py::kwargs& kwargs, const char* function) {
  Overrides o;
  for (const auto& item : kwargs) {
    const std::string name = py::str(item.first).cast<std::string>();
    const std::optional<Parameter> p = parameterNamed(name);
    // An unknown name raises TypeError, as Python does for a function without **kwargs. A misspelt
    // parameter thus never passes unnoticed.
    if (!p) {
      throw py::type_error(std::string(function) + "() got an unexpected keyword argument '" + name +
                           "'; the parameters are " + parameterNames());
    }
    // Type and rounding are settled here, while the interpreter lock is held. The accepted range
    // is judged later by the library, when the overrides meet the file's parameters.
    o[*p] = floatArgument(item.second, name);
  }
  return o;
}

// mask holds one byte for each pixel, row by row, and must have width * height entries: the loop
// runs over the mask's size and writes into an array of that shape.
py::array_t<bool> boolMask(const std::vector<uint8_t>& mask, int width, int height) {
  py::array_t<bool> out({height, width});
  bool* o = out.mutable_data();
  for (size_t i = 0; i < mask.size(); ++i) o[i] = mask[i] != 0;
  return out;
}

// Masks every value without an object temperature as NaN.
void maskUnmeasured(float* temps, const Outcome* outcomes, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    // temperaturesOf leaves a placeholder or the curve temperature in such a place, which could
    // pass for a reading.
    if (outcomes[i] != Outcome::Measured) temps[i] = NOT_A_NUMBER;
  }
}

// to must have room for from.size() codes. It is a plain pointer, so that the copy can run while
// the interpreter lock is released.
void copyOutcomes(const std::vector<Outcome>& from, uint8_t* to) {
  for (size_t i = 0; i < from.size(); ++i) to[i] = static_cast<uint8_t>(from[i]);
}

// Copies the bytes into a new Python object and therefore needs the interpreter lock: call it
// after the Session has ended.
py::bytes asBytes(const std::vector<uint8_t>& v) {
  return py::bytes(reinterpret_cast<const char*>(v.data()), v.size());
}

// Keeps a missing block (None) apart from an empty one (b"").
py::object optionalBytes(const std::optional<std::vector<uint8_t>>& v) {
  if (!v) return py::none();
  return asBytes(*v);
}

}  // namespace

// The Python object: a RadiometricFile of the C++ API until close().
class FileObject {
 public:
  FileObject(RadiometricFile file, py::object path)
      : m_file(std::make_unique<RadiometricFile>(std::move(file))), m_path(std::move(path)) {}

  // The file, for one call: releases the interpreter lock, takes the
  // object's mutex, and refuses a closed file. Construct it after every
  // Python object the call needs is at hand.
  class Session {
   public:
    // A closed file is refused after both locks have been dealt with, since m_file may only be
    // read under the mutex. The throw destroys the members built so far, so the mutex is given
    // back and the interpreter lock is held again before the exception reaches Python.
    explicit Session(FileObject& owner) : m_owner(owner), m_lock(owner.m_mutex) {
      if (!owner.m_file) throw py::value_error("the radiometric file is closed");
    }
    // The reference is good only while the Session lives; afterwards another thread may close the
    // file and destroy the object behind it.
    RadiometricFile& file() { return *m_owner.m_file; }
    // The file with its parameters, or with these overrides applied.
    RadiometricFile& measuring(const Overrides& overrides) { return m_owner.measuring(overrides); }

   private:
    // The order of these members is the locking order. Taking the mutex before giving up the
    // interpreter lock could deadlock: one thread would wait for the mutex with the interpreter
    // lock in hand, while the mutex's holder waits for that lock. Destruction runs backwards, so
    // the mutex goes first.
    FileObject& m_owner;
    py::gil_scoped_release m_release;  // released first, taken back last
    std::unique_lock<std::mutex> m_lock;
  };

  const py::object& path() const { return m_path; }
  void setPath(py::object path) { m_path = std::move(path); }
  // Null until adProperty fills it. The caller gets a reference and assigns through it.
  py::object& adCache() { return m_ad; }

  // True for this moment only, as another thread may close the file right after. A call that works
  // on the file relies on the Session's own test instead.
  bool closed() {
    py::gil_scoped_release release;
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_file;
  }

  // Waits for a call in progress on another thread to finish. A second close resets null pointers,
  // which does nothing. m_ad must not be dropped here: releasing a Python object needs the
  // interpreter lock, which is given up for the whole body.
  void close() {
    py::gil_scoped_release release;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_file.reset();
    m_scratch.reset();
  }

 private:
  // With the mutex held. Without overrides the file itself; with them a
  // second calculator of the same frame, given the parameters the library
  // makes of the file's and the overrides, so that the file's own state is
  // never touched (a file may measure with values that no setter accepts,
  // such as a humidity of 2.55 from its parameter block, and those could not
  // be put back).
  RadiometricFile& measuring(const Overrides& overrides) {
    // Needs an open file: Session has tested m_file before it calls this. The returned reference
    // is the file or the scratch copy, and both are protected by the mutex that the Session holds.
    RadiometricFile& file = *m_file;
    if (overrides.empty()) return file;
    const irtemp::Result<Parameters> p = file.overriddenParameters(overrides);
    if (!p) throw LibraryError(p.error());
    // Overrides that repeat the values in use need no second calculator, so passing
    // emissivity=0.95 to a file that already measures with 0.95 makes no copy.
    if (p.value() == file.parameters()) return file;
    if (!m_scratch) {
      // Loads the frame that this object measures, not frame 0, so that the scratch has the same
      // curve and shutter values.
      irtemp::Result<RadiometricFile> copy = file.frame(file.frameIndex());
      if (!copy) throw LibraryError(copy.error());
      m_scratch = std::make_unique<RadiometricFile>(std::move(copy).value());
    }
    // The scratch still holds the parameters of the last call with overrides. Setting the complete
    // set each time, made from the file's parameters, keeps an earlier override from leaking into
    // this call.
    const std::vector<irtemp::Refusal> refused = m_scratch->setParameters(p.value());
    if (!refused.empty()) throw LibraryError(irtemp::refusalError(refused));
    return *m_scratch;
  }

  // Guards m_file and m_scratch. m_path and m_ad are Python objects and are guarded by the
  // interpreter lock instead, so they must not be touched inside a Session.
  std::mutex m_mutex;
  std::unique_ptr<RadiometricFile> m_file;     // null once closed
  std::unique_ptr<RadiometricFile> m_scratch;  // for overrides, made when first needed
  py::object m_path;                           // str as given, or None
  py::object m_ad;                             // the read-only AD array, made when first asked for
};

namespace {

using Session = FileObject::Session;

std::unique_ptr<FileObject> openFile(py::handle path) {
  // The path becomes plain bytes first, because os.fsencode and a path object's __fspath__ are
  // Python code and cannot run once the lock is released.
  const std::string raw = fsPath(path);
  // Declared outside the block and filled inside it, so that the result outlives the release and
  // is examined with the interpreter lock held again. The other calls below use the same pattern.
  std::optional<irtemp::Result<RadiometricFile>> opened;
  {
    py::gil_scoped_release release;
    opened.emplace(RadiometricFile::open(raw));
  }
  // The path goes along, so that the OSError carries a filename and a FormatError starts with it.
  if (!*opened) throw LibraryError(opened->error(), raw, true);
  return std::make_unique<FileObject>(std::move(*opened).value(), shownPath(raw));
}

std::unique_ptr<FileObject> fileFromBytes(py::handle data) {
  // Read where they lie: bytes the library refuses are never copied.
  const ByteView bytes(data, "data");
  std::optional<irtemp::Result<RadiometricFile>> opened;
  {
    // This block must end before bytes goes out of scope: the view's destructor releases a Python
    // buffer and needs the interpreter lock back.
    py::gil_scoped_release release;
    opened.emplace(RadiometricFile::fromBytes(bytes.data(), bytes.size()));
  }
  if (!*opened) throw LibraryError(opened->error());
  return std::make_unique<FileObject>(std::move(*opened).value(), py::none());
}

py::object adProperty(FileObject& self) {
  // Every read gives the same array object, so f.ad is f.ad holds and the frame is copied once.
  if (self.adCache()) {
    // A closed file gives nothing, however often it was asked before.
    if (self.closed()) throw py::value_error("the radiometric file is closed");
    return self.adCache();
  }
  py::array_t<uint16_t> ad({HEIGHT, WIDTH});
  uint16_t* out = ad.mutable_data();
  {
    Session s(self);
    const std::vector<uint16_t>& frame = s.file().adFrame();
    // Copies into memory that numpy owns, so an array already handed out stays valid after
    // close().
    std::copy(frame.begin(), frame.end(), out);
  }
  // Made read-only only after it is filled. As later reads share the array, a write through one of
  // them would otherwise change what all others see.
  ad.attr("setflags")(py::arg("write") = false);
  // The interpreter lock was free during the copy, so two threads may both have found the cache
  // empty. Each then fills an array of its own with the same values, and the later assignment
  // stays in the cache.
  self.adCache() = ad;
  return std::move(ad);
}

py::array_t<float> temperatures(FileObject& self, const py::kwargs& kwargs) {
  const Overrides o = parseOverrides(kwargs, "temperatures");
  py::array_t<float> out({HEIGHT, WIDTH});
  // The pointer is fetched while the interpreter lock is held; the conversion then writes straight
  // into the array. No other thread can see the array before it is returned.
  float* temps = out.mutable_data();
  {
    Session s(self);
    std::vector<Outcome> outcomes(PIXELS);
    // The AD values come from the file itself even when the scratch copy converts them: both stand
    // for the same frame, and only the parameters differ.
    s.measuring(o).temperaturesOf(s.file().adFrame().data(), PIXELS, temps, outcomes.data());
    maskUnmeasured(temps, outcomes.data(), PIXELS);
  }
  return out;
}

py::array_t<uint8_t> outcomes(FileObject& self, const py::kwargs& kwargs) {
  const Overrides o = parseOverrides(kwargs, "outcomes");
  py::array_t<uint8_t> out({HEIGHT, WIDTH});
  uint8_t* codes = out.mutable_data();
  {
    Session s(self);
    std::vector<Outcome> outcomes(PIXELS);
    // A null pointer in place of the temperatures: only the outcomes are wanted here.
    s.measuring(o).temperaturesOf(s.file().adFrame().data(), PIXELS, nullptr, outcomes.data());
    copyOutcomes(outcomes, codes);
  }
  return out;
}

// values (float32) and outcomes (uint8) of the AD values; masked: NaN where
// there is no object temperature.
std::pair<py::array_t<float>, py::array_t<uint8_t>> convertValues(FileObject& self, const AdArray& ad,
                                                                 const Overrides& o, bool masked) {
  py::array_t<float> values(shapeOf(ad));
  // When masked is set the codes stay an empty array and out is never written, as NaN in the
  // values already marks what could not be measured.
  py::array_t<uint8_t> codes = masked ? py::array_t<uint8_t>() : py::array_t<uint8_t>(shapeOf(ad));
  float* temps = values.mutable_data();
  uint8_t* out = codes.mutable_data();
  const uint16_t* in = ad.data();
  // The count covers all dimensions, because the input is in C order and is converted as one flat
  // run. An empty array gives empty results, and a scalar counts as 1.
  const size_t count = static_cast<size_t>(ad.size());
  {
    Session s(self);
    // Needed in both cases: masking reads the outcomes to find the places for NaN, and otherwise
    // they are the second result.
    std::vector<Outcome> outcomes(count);
    s.measuring(o).temperaturesOf(in, count, temps, outcomes.data());
    if (masked) {
      maskUnmeasured(temps, outcomes.data(), count);
    } else {
      copyOutcomes(outcomes, out);
    }
  }
  return {values, codes};
}

py::object toTemperature(FileObject& self, py::handle values, const py::kwargs& kwargs) {
  const AdArray ad = adArray(values, "AD values");
  const Overrides o = parseOverrides(kwargs, "to_temperature");
  // The second array of the pair is the empty one of the masked case and is dropped. A scalar
  // argument comes back as a numpy.float32.
  return shapedLike(convertValues(self, ad, o, true).first, ad);
}

py::tuple convert(FileObject& self, py::handle values, const py::kwargs& kwargs) {
  const AdArray ad = adArray(values, "AD values");
  const Overrides o = parseOverrides(kwargs, "convert");
  // Unmasked, so the library's placeholders stay in the values and the outcomes beside them tell
  // which values those are.
  auto result = convertValues(self, ad, o, false);
  return py::make_tuple(shapedLike(result.first, ad), shapedLike(result.second, ad));
}

py::object toAd(FileObject& self, py::handle values, const py::kwargs& kwargs) {
  const FloatArray temps = temperatureArray(values, "temperatures");
  const Overrides o = parseOverrides(kwargs, "to_ad");
  py::array_t<uint16_t> ad(shapeOf(temps));
  uint16_t* out = ad.mutable_data();
  const float* in = temps.data();
  const size_t count = static_cast<size_t>(temps.size());
  {
    Session s(self);
    // No outcomes are asked for: a temperature without an AD value shows in the result itself as
    // one of the special AD values that the docstring lists.
    s.measuring(o).adsOf(in, count, out, nullptr);
  }
  return shapedLike(ad, temps);
}

// The pixel as the library measures it (RadiometricFile::pixel); a pixel
// outside the frame raises IndexError with the library's message.
irtemp::Pixel spot(FileObject& self, py::handle xArg, py::handle yArg, const py::kwargs& kwargs) {
  const py::int_ x = wholeArgument(xArg, "x must be a whole number");
  const py::int_ y = wholeArgument(yArg, "y must be a whole number");
  const Overrides o = parseOverrides(kwargs, "spot");
  // Beyond the ints a pixel lies outside the frame as surely as the nearest
  // int does.
  const int column = static_cast<int>(nearestInRange(x, INT_MIN, INT_MAX));
  // x and y keep the numbers as given for the message, while column and row are what the library
  // can take.
  const int row = static_cast<int>(nearestInRange(y, INT_MIN, INT_MAX));
  std::optional<irtemp::Result<irtemp::Pixel>> pixel;
  {
    Session s(self);
    pixel.emplace(s.measuring(o).pixel(column, row));
  }
  if (!*pixel) {
    const irtemp::Error& e = pixel->error();
    // Refused overrides have already left measuring() as a LibraryError, so an invalid argument
    // here concerns the position and becomes an IndexError, as Python expects of a bad index.
    if (e.kind != irtemp::ErrorKind::InvalidArgument) throw LibraryError(e);
    // With x = 2**40 and y = 5 the library was passed 2147483647 and names "(2147483647, 5)"; the
    // caller reads "(1099511627776, 5)". This depends on the library writing the pair in exactly
    // this form; otherwise its message goes out unchanged.
    throw py::index_error(asGiven(e.message, "(" + std::to_string(column) + ", " + std::to_string(row) + ")",
                                  "(" + wholeText(x) + ", " + wholeText(y) + ")"));
  }
  return std::move(*pixel).value();
}

template <typename T, typename F>
T read(FileObject& self, F&& f) {
  // f runs without the interpreter lock and must not touch Python. T has to be a plain value: it
  // is built before the Session ends, whereas a reference into the file would lose its protection
  // on return.
  Session s(self);
  return f(s.file());
}

// The region of stats: rect (a rectangle inside the frame, as (x, y,
// width, height)) or region (a region object), not both; the whole frame
// for neither.
irtemp::Region statsRegion(py::handle rect, py::handle region) {
  // None stands for "not given" in both arguments, so an explicit rect=None together with a region
  // is accepted.
  if (!rect.is_none() && !region.is_none()) throw py::type_error("stats() takes rect or region, not both");
  if (!region.is_none()) return regionArgument(region, "region");
  if (!rect.is_none()) {
    // A region object in first position would otherwise fail as a bad sequence; this message
    // points to the right keyword.
    if (isRegion(rect)) throw py::type_error("rect takes (x, y, width, height); give a region object as region=");
    return rectArgument(rect);
  }
  return irtemp::RectRegion{0, 0, WIDTH, HEIGHT};
}

StatsResult stats(FileObject& self, py::handle rect, py::handle region, py::handle percentiles, py::handle histogram,
                  py::handle histogramRange, py::handle above, py::handle below, const py::kwargs& kwargs) {
  StatsResult r;
  r.region = statsRegion(rect, region);
  // All arguments are read into C++ values before the Session starts, because reading them runs
  // Python code.
  const StatsRequest request = statsRequest(percentiles, histogram, histogramRange, above, below);
  r.form = request.form;
  const Overrides o = parseOverrides(kwargs, "stats");
  std::optional<irtemp::Result<irtemp::Statistics>> result;
  {
    Session s(self);
    // The whole frame is converted, whatever the region; statistics then picks the region's
    // pixels. Both steps run in one Session, so another thread cannot assign parameters in
    // between.
    const irtemp::TemperatureFrame frame = s.measuring(o).temperatures();
    result.emplace(irtemp::statistics(frame, r.region, request.options));
  }
  if (!*result) throw LibraryError(result->error());
  // Assigned last, so a result object is returned only when the library accepted the request.
  r.statistics = std::move(*result).value();
  return r;
}

ProfileResult profile(FileObject& self, py::handle line, const py::kwargs& kwargs) {
  // Tested by hand so that the message names the type given, where a failed cast would report
  // pybind11's own error.
  if (!py::isinstance<irtemp::LineRegion>(line)) {
    throw py::type_error("line must be an irtemp.Line, not " + typeName(line));
  }
  ProfileResult p;
  p.line = line.cast<irtemp::LineRegion>();
  const Overrides o = parseOverrides(kwargs, "profile");
  std::optional<irtemp::Result<std::vector<irtemp::ProfilePoint>>> result;
  {
    Session s(self);
    const irtemp::TemperatureFrame frame = s.measuring(o).temperatures();
    // p.line is a C++ copy of the argument, so the library can read it without the interpreter
    // lock.
    result.emplace(irtemp::lineProfile(frame, p.line));
  }
  if (!*result) throw LibraryError(result->error());
  p.points = std::move(*result).value();
  return p;
}

py::array_t<bool> isotherm(FileObject& self, py::handle lowArg, py::handle highArg, const py::kwargs& kwargs) {
  // Kept as doubles and not rounded to float. The rule that low must not exceed high is left to
  // the library, whose refusal becomes a ValueError below.
  const double low = realArgument(lowArg, "low must be a number");
  const double high = realArgument(highArg, "high must be a number");
  const Overrides o = parseOverrides(kwargs, "isotherm");
  std::optional<irtemp::Result<irtemp::Isotherm>> result;
  {
    Session s(self);
    const irtemp::TemperatureFrame frame = s.measuring(o).temperatures();
    result.emplace(irtemp::isotherm(frame, low, high));
  }
  if (!*result) throw LibraryError(result->error());
  return boolMask(result->value().mask, result->value().width, result->value().height);
}

py::array_t<bool> regionMask(FileObject& self, py::handle regionArg) {
  const irtemp::Region region = regionArgument(regionArg, "region");
  std::optional<irtemp::Result<irtemp::RegionPixels>> pixels;
  {
    Session s(self);
    // Needs no temperatures, and so takes no overrides, but it still goes through a Session for
    // the frame's size: a closed file raises here as well.
    pixels.emplace(irtemp::regionPixels(region, s.file().width(), s.file().height()));
  }
  if (!*pixels) throw LibraryError(pixels->error());
  return boolMask(pixels->value().mask(), pixels->value().width, pixels->value().height);
}

// ---- sequences

std::unique_ptr<FileObject> frameOf(FileObject& self, py::handle indexArg) {
  const py::int_ index = wholeArgument(indexArg, "a frame's index is a whole number");
  // Beyond the ints an index lies outside the sequence as surely as the
  // nearest int does.
  const long long i = nearestInRange(index, INT_MIN, INT_MAX);
  // Stays empty when the index names no frame, which keeps that case apart from a frame that the
  // library could not load.
  std::optional<irtemp::Result<RadiometricFile>> frame;
  int count = 0;
  {
    Session s(self);
    count = s.file().frameCount();
    // Negative indexes count from the end: with 5 frames -1 becomes 4 and -5 becomes 0, while -6
    // becomes -1 and is refused. The sum is made in long long, so even INT_MIN plus the count
    // stays in range.
    const long long k = i < 0 ? i + count : i;
    if (k >= 0 && k < count) frame.emplace(s.file().frame(static_cast<int>(k)));
  }
  if (!frame) {
    const std::string n = std::to_string(count);
    // For index 7 of 3 frames: "frame 7 does not exist: the file holds 3 frames (0 to 2, or -3 to
    // -1 from the end)". With one frame the ranges shrink to "(0, or -1 from the end)".
    throw py::index_error("frame " + wholeText(index) + " does not exist: the file holds " + n +
                          (count == 1 ? " frame (0" : " frames (0 to " + std::to_string(count - 1)) + ", or -" + n +
                          (count == 1 ? "" : " to -1") + " from the end)");
  }
  if (!*frame) throw LibraryError(frame->error());
  // The new object has its own mutex, so a frame and its parent can work on separate threads at
  // once. It starts with an empty AD cache and no scratch copy.
  return std::make_unique<FileObject>(std::move(*frame).value(), self.path());
}

py::array_t<float> temperatureFrames(FileObject& self, const py::kwargs& kwargs) {
  const Overrides o = parseOverrides(kwargs, "temperature_frames");
  // Asked in a Session of its own, because the array of that size must be made with the
  // interpreter lock held, before the long Session starts. If the file is closed in between, the
  // second Session refuses it.
  const int count = read<int>(self, [](RadiometricFile& f) { return f.frameCount(); });
  py::array_t<float> out({count, HEIGHT, WIDTH});
  float* temps = out.mutable_data();
  {
    Session s(self);
    RadiometricFile& file = s.file();
    std::vector<Outcome> outcomes(PIXELS);
    for (int i = 0; i < count; ++i) {
      // The offset is computed in size_t, so that a long sequence cannot overflow an int. Frame 2
      // starts 2 * PIXELS floats in.
      float* t = temps + static_cast<size_t>(i) * PIXELS;
      // This object's own frame goes through measuring(), so that parameters assigned to the
      // object count; loading it afresh would bring back those of its block.
      if (i == file.frameIndex()) {
        s.measuring(o).temperaturesOf(file.adFrame().data(), PIXELS, t, outcomes.data());
      } else {
        irtemp::Result<RadiometricFile> frame = file.frame(i);
        if (!frame) throw LibraryError(frame.error());
        RadiometricFile& g = frame.value();
        // g is a temporary that nobody else holds, so the overrides can be applied to it directly
        // and no scratch copy is needed. It is gone at the end of the turn, which keeps one loaded
        // frame in memory at a time.
        const irtemp::Error refused = g.applyOverrides(o);
        // The prefix tells which frame refused, since each applies the overrides to parameters of
        // its own.
        if (refused) throw LibraryError(refused.within("frame " + std::to_string(i) + ": "));
        g.temperaturesOf(g.adFrame().data(), PIXELS, t, outcomes.data());
      }
      maskUnmeasured(t, outcomes.data(), PIXELS);
    }
  }
  return out;
}

Parameters getParameters(FileObject& self) {
  Session s(self);
  return s.file().parameters();
}

void setParameters(FileObject& self, const Parameters& p) {
  std::vector<irtemp::Refusal> refused;
  {
    Session s(self);
    // The scratch copy needs no update here: measuring() gives it a full set of parameters before
    // each use.
    refused = s.file().setParameters(p);
  }
  if (!refused.empty()) throw LibraryError(irtemp::refusalError(refused));
}

using FrameParameters = std::optional<std::map<int, Parameters>>;

irtemp::SaveOptions saveOptions(py::handle jpeg, py::handle userData, const std::optional<Parameters>& parameters,
                                const FrameParameters& frameParameters) {
  irtemp::SaveOptions options;
  // Copied into a vector, so that saving can run without the interpreter lock. None leaves the
  // option unset, which keeps the file's picture, while b"" sets it to empty data; user_data
  // follows the same rule.
  if (!jpeg.is_none()) options.jpeg = byteVector(jpeg, "jpeg");
  if (!userData.is_none()) options.userData = byteVector(userData, "user_data");
  options.parameters = parameters;
  if (frameParameters) options.frameParameters = *frameParameters;
  return options;
}

void saveAs(FileObject& self, py::handle path, py::handle jpeg, py::handle userData,
            const std::optional<Parameters>& parameters, const FrameParameters& frameParameters) {
  const std::string target = fsPath(path);
  const irtemp::SaveOptions options = saveOptions(jpeg, userData, parameters, frameParameters);
  irtemp::Error e;
  {
    Session s(self);
    // Runs under this object's mutex, so other calls on the same file wait until the copy is
    // written.
    e = s.file().saveAs(target, options);
  }
  // The target path shows in an OSError; a refused parameter becomes a ValueError with the
  // library's message alone, because raise() adds no path there.
  if (e) throw LibraryError(e, target, true);
}

py::bytes toBytes(FileObject& self, py::handle jpeg, py::handle userData, const std::optional<Parameters>& parameters,
                  const FrameParameters& frameParameters) {
  const irtemp::SaveOptions options = saveOptions(jpeg, userData, parameters, frameParameters);
  std::optional<irtemp::Result<std::vector<uint8_t>>> copy;
  {
    Session s(self);
    copy.emplace(s.file().copyBytes(options));
  }
  if (!*copy) throw LibraryError(copy->error());
  // The bytes are copied once more into a Python object, which has to wait until the Session has
  // given the interpreter lock back.
  return asBytes(copy->value());
}

std::string fileRepr(FileObject& self) {
  const std::string where =
      self.path().is_none() ? std::string("from bytes") : py::repr(self.path()).cast<std::string>();
  // Has to come before the read below, whose Session raises for a closed file, where a repr should
  // still give text.
  if (self.closed()) return "<irtemp.RadiometricFile " + where + " (closed)>";
  // Index and count are fetched together in one Session. For frame 2 of a file with 5 frames the
  // text ends in ", frame 2 of 5>".
  const std::pair<int, int> frame = read<std::pair<int, int>>(
      self, [](RadiometricFile& f) { return std::make_pair(f.frameIndex(), f.frameCount()); });
  if (frame.second == 1) return "<irtemp.RadiometricFile " + where + ">";
  return "<irtemp.RadiometricFile " + where + ", frame " + std::to_string(frame.first) + " of " +
         std::to_string(frame.second) + ">";
}

// The file's bytes (all its frames), the parameters in use and the path;
// and which frame the object measures.
py::tuple fileState(FileObject& self) {
  std::vector<uint8_t> bytes;
  Parameters p;
  int frame = 0;
  {
    Session s(self);
    // Bytes, parameters and frame index are copied in one Session, so they belong together even
    // while another thread assigns parameters.
    bytes = s.file().bytes();
    p = s.file().parameters();
    frame = s.file().frameIndex();
  }
  // The order of these four values is the pickle's format: fileFromState reads them by position.
  return py::make_tuple(asBytes(bytes), py::cast(p), self.path(), frame);
}

std::unique_ptr<FileObject> fileFromState(const py::tuple& t) {
  if (t.size() != 4) throw py::value_error("a pickled RadiometricFile holds 4 values");
  std::unique_ptr<FileObject> f = fileFromBytes(t[0]);
  const int frame = t[3].cast<int>();
  // The frame is loaded from the reopened file before the assignment destroys that file's object.
  // A frame shares the bytes it needs, so it may outlive its parent.
  if (frame != 0) f = frameOf(*f, t[3]);
  const Parameters p = t[1].cast<Parameters>();
  // Set only when they differ from what opening gave. A block may hold values that no setter
  // accepts, such as a humidity of 2.55, and setting those again would make the unpickling fail.
  if (p != getParameters(*f)) setParameters(*f, p);
  // Comes last, because fileFromBytes leaves the path as None.
  f->setPath(t[2]);
  return f;
}

const char* const FILE_DOC = R"doc(A radiometric image file, opened for measuring (irtemp.open, irtemp.from_bytes).

The whole file is read when it is opened; no descriptor stays open. Use it
in a with statement, or call close() to release its memory:

    with irtemp.open("picture.jpg") as f:
        t = f.temperatures()              # float32 (120, 160), NaN unmeasured
        print(f.stats().max, f.parameters.emissivity)

Temperatures are exactly what the C export getSpotTemp returns for each AD
value under the same parameters. The measuring methods accept the
parameters as keyword overrides for that one call (emissivity, ambient,
humidity, reflected, distance, offset), applied to the file's parameters
as setIRParaSetup applies them; a value outside its accepted range raises
ValueError naming the range (see irtemp.Parameters).

Regions (irtemp.Rect, Ellipse, Polygon, Line) are measured with stats,
profile and region_mask; isotherm marks a band of temperatures. A file
may hold a sequence of frames: frame_count, frame(i), temperature_frames().

Calls release the interpreter lock while they work: separate files can be
used from separate threads at once; calls on one file take turns. A file
pickles (as its bytes, parameters and frame index), so it can be sent to a
process pool. After close() everything but width, height, path and closed raises
ValueError.
)doc";

// Adds the same closing sentence to each docstring. The names come from parameterNames(), so the
// help text follows the library's list.
std::string withOverrides(const char* doc) {
  return std::string(doc) + "\n\nKeyword overrides (" + parameterNames() + ") apply to this\ncall only.";
}

const std::string TEMPERATURES_DOC = withOverrides(
    "temperatures(**overrides) -> numpy.ndarray\n\n"
    "The object temperatures of the frame in degrees C: float32, shape (height, width). Where a\n"
    "pixel has an object temperature the value is bit for bit getSpotTemp's for its AD value;\n"
    "elsewhere NaN (outcomes() says why).");
const std::string OUTCOMES_DOC = withOverrides(
    "outcomes(**overrides) -> numpy.ndarray\n\n"
    "How the conversion of each pixel ended: uint8, shape (height, width), holding irtemp.MEASURED,\n"
    "BELOW_CURVE, ABOVE_CURVE or NO_OBJECT_TEMPERATURE.");
const std::string TO_TEMPERATURE_DOC = withOverrides(
    "to_temperature(ad, **overrides) -> numpy.ndarray | numpy.float32\n\n"
    "Object temperatures of AD values (any integer array, list or scalar with values from 0 to\n"
    "65535; other dtypes raise TypeError, values outside ValueError): float32 of the same shape,\n"
    "bit for bit getSpotTemp's where there is an object temperature, NaN elsewhere.");
// The inner text is a temporary string whose c_str() lives until the whole initialiser is done,
// long enough for withOverrides to copy it. The placeholder numbers are taken from the library's
// constants and cannot drift from them.
const std::string CONVERT_DOC = withOverrides(
    ("convert(ad, **overrides) -> (numpy.ndarray, numpy.ndarray)\n\n"
     "The AD values converted as getSpotTemp converts them: (values, outcomes), float32 and uint8 of\n"
     "the input's shape. values hold exactly getSpotTemp's results, placeholders included (" +
     irtemp::shortestText(irtemp::TEMP_BELOW_CURVE) + "\nbelow the curve, " +
     irtemp::shortestText(irtemp::TEMP_ABOVE_CURVE) +
     " above it, the curve temperature without an object temperature).")
        .c_str());
const std::string TO_AD_DOC = withOverrides(
    ("to_ad(temperature, **overrides) -> numpy.ndarray | numpy.uint16\n\n"
     "AD values of object temperatures in degrees C (any float or integer array, list or scalar,\n"
     "each rounded once to float32): uint16 of the same shape, exactly getAD's results: " +
     std::to_string(irtemp::AD_OUT_OF_RANGE) + " below\n" + irtemp::shortestText(irtemp::LOWEST_OBJECT_TEMPERATURE) +
     " C, above " + irtemp::shortestText(irtemp::HIGHEST_OBJECT_TEMPERATURE) + " C or for NaN, " +
     std::to_string(irtemp::AD_BELOW_CURVE) + " or " + std::to_string(irtemp::AD_ABOVE_CURVE) +
     " when the apparent temperature lies below or\nabove the curve.")
        .c_str());
const std::string SPOT_DOC = withOverrides(
    "spot(x, y, **overrides) -> irtemp.Spot\n\n"
    "The pixel in column x, row y measured. IndexError outside the frame.");
const std::string STATS_DOC = withOverrides(
    "stats(rect=None, *, region=None, percentiles=None, histogram=None, histogram_range=None,\n"
    "      above=None, below=None, **overrides) -> irtemp.Stats\n\n"
    "Statistics of the object temperatures over a region: rect = (x, y, width, height), which\n"
    "must lie inside the frame (ValueError otherwise), or region, an irtemp.Rect, Ellipse, Polygon\n"
    "or Line, which is cut to the frame where it reaches outside (Stats.cut); the whole frame when\n"
    "neither is given. Besides min, max, mean, std, median:\n\n"
    "  percentiles      a percent (0 ... 100) or a sequence of them: Stats.percentiles\n"
    "  histogram        a number of bins (1 ... 10000): Stats.histogram\n"
    "  histogram_range  (low, high) of the bins; without it the range of the temperatures\n"
    "                   (10 bins when histogram is not given)\n"
    "  above, below     a threshold or a sequence of them: Stats.above, Stats.above_share, ...\n\n"
    "ValueError with the library's message for values it refuses.");
const std::string PROFILE_DOC = withOverrides(
    "profile(line, **overrides) -> irtemp.Profile\n\n"
    "The temperatures of the pixels of line (an irtemp.Line) in drawing order.");
const std::string ISOTHERM_DOC = withOverrides(
    "isotherm(low, high, **overrides) -> numpy.ndarray\n\n"
    "The pixels with an object temperature from low to high, both included: a bool array of shape\n"
    "(height, width). ValueError unless low <= high, both finite.");
const std::string TEMPERATURE_FRAMES_DOC = withOverrides(
    "temperature_frames(**overrides) -> numpy.ndarray\n\n"
    "The object temperatures of every frame of the file: float32, shape (frame_count, height,\n"
    "width), each frame as temperatures() converts one (NaN where a pixel has no object\n"
    "temperature). Each frame measures with its own parameter block's parameters, as frame(i)\n"
    "loads them; the frame of this object (frame_index) with this object's parameters, so that\n"
    "temperature_frames()[f.frame_index] is f.temperatures(). The overrides apply to every frame.");


const std::string FRAME_COUNT_DOC =
    "The frames of the file: n for a sequence of n frames, 1 for any other file.\n\n"
    "A file holds a sequence when its radiometric block starts right behind the block directory and\n"
    "its length is a whole multiple n >= 2 of a frame's " + std::to_string(irtemp::RADIOMETRIC_FRAME_SIZE) +
    " bytes (parameter block and AD\nframe); each frame then has a parameter block of its own.";

using FileClass = py::class_<FileObject, std::unique_ptr<FileObject>>;

// The measuring methods: temperatures, outcomes, conversions, spot, stats, regions.
void bindMeasuring(FileClass& c) {
  // The functions that take py::kwargs receive each keyword that no py::arg names, and
  // parseOverrides sorts those out. A new py::arg must therefore not have the name of a parameter,
  // or it would swallow that override.
  c.def("temperatures", &temperatures, TEMPERATURES_DOC.c_str());
  c.def("outcomes", &outcomes, OUTCOMES_DOC.c_str());
  c.def("to_temperature", &toTemperature, py::arg("ad"), TO_TEMPERATURE_DOC.c_str());
  c.def("convert", &convert, py::arg("ad"), CONVERT_DOC.c_str());
  c.def("to_ad", &toAd, py::arg("temperature"), TO_AD_DOC.c_str());
  c.def("spot", &spot, py::arg("x"), py::arg("y"), SPOT_DOC.c_str());
  // Only rect may be given by position; what follows kw_only must be named. Each default is None,
  // which the functions read as "not given".
  c.def("stats", &stats, py::arg("rect") = py::none(), py::kw_only(), py::arg("region") = py::none(),
        py::arg("percentiles") = py::none(), py::arg("histogram") = py::none(),
        py::arg("histogram_range") = py::none(), py::arg("above") = py::none(), py::arg("below") = py::none(),
        STATS_DOC.c_str());
  c.def("profile", &profile, py::arg("line"), PROFILE_DOC.c_str());
  c.def("isotherm", &isotherm, py::arg("low"), py::arg("high"), ISOTHERM_DOC.c_str());
  c.def("region_mask", &regionMask, py::arg("region"),
        "region_mask(region) -> numpy.ndarray\n\n"
        "The pixels of region (irtemp.Rect, Ellipse, Polygon or Line) in the frame: a bool array of\n"
        "shape (height, width), the part outside the frame cut off.");
}

// The frames of a sequence.
void bindFrames(FileClass& c) {
  c.def_property_readonly(
      "frame_count", [](FileObject& f) { return read<int>(f, [](RadiometricFile& r) { return r.frameCount(); }); },
      FRAME_COUNT_DOC.c_str());
  c.def_property_readonly(
      "frame_index", [](FileObject& f) { return read<int>(f, [](RadiometricFile& r) { return r.frameIndex(); }); },
      "The frame this object measures: 0 for a file as opened, i for frame(i).");
  c.def("frame", &frameOf, py::arg("i"),
        "frame(i) -> irtemp.RadiometricFile\n\n"
        "Frame i of the file (0 ... frame_count - 1; negative i count from the end) as a file object of\n"
        "its own, loaded from that frame's parameter block as opening loads frame 0: its curve, shutter\n"
        "temperature and parameters, and its AD values (ad). Frame 0 measures exactly as the file as\n"
        "opened. It starts from the frame's own parameters: parameters assigned to this object are not\n"
        "carried over. It shares the file's bytes with this object, and either may be closed first;\n"
        "save_as of a frame writes the whole sequence, its parameters into that frame's block.\n"
        "IndexError naming the count for any other i.");
  c.def("temperature_frames", &temperatureFrames, TEMPERATURE_FRAMES_DOC.c_str());
}

// What the file holds: parameters, curve, shutter, picture, user data.
void bindContents(FileClass& c) {
  // The getter returns a copy, so changing a field of f.parameters leaves the file as it is; the
  // changed object has to be assigned back.
  c.def_property("parameters", &getParameters, &setParameters,
                 "The measurement parameters the conversions use (irtemp.Parameters, a copy).\n\n"
                 "Assigning sets all eight for later calls, as setIRParaSetup does; when any of the six lies\n"
                 "outside its accepted range nothing changes and ValueError names each refused value. Right\n"
                 "after opening they are the file's, except that emissivity, distance and offset outside the\n"
                 "calculator's range leave it at its defaults for those three (stored_parameters has the\n"
                 "file's).");
  c.def_property_readonly(
      "stored_parameters",
      [](FileObject& f) { return read<Parameters>(f, [](RadiometricFile& r) { return r.storedParameters(); }); },
      "The parameters as the file's parameter block records them (reserved fields 0), whether or not\n"
      "the calculator accepted them: what getIRParaSetup reports right after FPGA_open.");
  // Returned by value from the Session, so the curve that Python holds does not depend on the file
  // and survives close().
  c.def_property_readonly(
      "curve",
      [](FileObject& f) { return read<irtemp::CalibrationCurve>(f, [](RadiometricFile& r) { return r.curve(); }); },
      "The calibration curve as installed (irtemp.Curve).");
  c.def_property_readonly(
      "shutter_temperature",
      [](FileObject& f) {
        return static_cast<double>(read<float>(f, [](RadiometricFile& r) { return r.shutterTemperature(); }));
      },
      "The shutter temperature of the parameter block, degrees C.");
  c.def_property_readonly(
      "shutter_shift",
      [](FileObject& f) {
        return static_cast<double>(read<float>(f, [](RadiometricFile& r) { return r.shutterShift(); }));
      },
      "The shift of AD values that the shutter temperature gives, or that the block stores.");
  c.def_property_readonly(
      "stored_shutter_shift",
      [](FileObject& f) {
        return read<std::optional<int32_t>>(f, [](RadiometricFile& r) { return r.storedShutterShift(); });
      },
      "The shift the parameter block stores (int), or None when it stores none.");
  // Each read copies the picture out of the file anew, so keep the result instead of asking in a
  // loop.
  c.def_property_readonly(
      "jpeg",
      [](FileObject& f) { return asBytes(read<std::vector<uint8_t>>(f, [](RadiometricFile& r) { return r.jpeg(); })); },
      "The picture in front of the measurement data (bytes).");
  // The picture is copied out first and parsed after the Session has ended, with the interpreter
  // lock held again, so a Python error can be raised from there.
  c.def_property_readonly(
      "exif",
      [](FileObject& f) { return exifOf(read<std::vector<uint8_t>>(f, [](RadiometricFile& r) { return r.jpeg(); })); },
      "The picture's EXIF (irtemp.Exif: capture_time, camera, gps, ...), or None when the picture\n"
      "holds none. ValueError when it holds EXIF that cannot be read, saying why.");
  c.def_property_readonly(
      "picture_size",
      [](FileObject& f) {
        return pictureSizeOf(read<std::vector<uint8_t>>(f, [](RadiometricFile& r) { return r.jpeg(); }));
      },
      "The size of the picture in front as (width, height) in pixels, or None when it is no JPEG\n"
      "with a frame header.");
  c.def_property_readonly(
      "user_data",
      [](FileObject& f) {
        return optionalBytes(
            read<std::optional<std::vector<uint8_t>>>(f, [](RadiometricFile& r) { return r.userData(); }));
      },
      "The user-data block (bytes), or None when the file has none (or its entry points outside the\n"
      "file).");
  // Like user_data, a missing block gives None and an empty one b"".
  c.def_property_readonly(
      "extra_block",
      [](FileObject& f) {
        return optionalBytes(
            read<std::optional<std::vector<uint8_t>>>(f, [](RadiometricFile& r) { return r.extraBlock(); }));
      },
      "The extra block (bytes), or None when the file has none.");
}

void bindSaving(FileClass& c) {
  // All arguments are keywords here, while save_as also accepts them by position after the path.
  // Both build their options with saveOptions, which keeps their results alike.
  c.def("to_bytes", &toBytes, py::kw_only(), py::arg("jpeg") = py::none(), py::arg("user_data") = py::none(),
        py::arg("parameters") = py::none(), py::arg("frame_parameters") = py::none(),
        "to_bytes(*, jpeg=None, user_data=None, parameters=None, frame_parameters=None) -> bytes\n\n"
        "The bytes of the copy that save_as writes with these arguments.");
  c.def("save_as", &saveAs, py::arg("path"), py::arg("jpeg") = py::none(), py::arg("user_data") = py::none(),
        py::arg("parameters") = py::none(), py::arg("frame_parameters") = py::none(),
        "save_as(path, jpeg=None, user_data=None, parameters=None, frame_parameters=None) -> None\n\n"
        "Writes a copy of the file to path, replacing it whole or leaving it as it was.\n\n"
        "  jpeg        a new picture (bytes-like); None keeps the file's\n"
        "  user_data   new user data (bytes-like; b\"\" is empty user data); None keeps the file's\n"
        "  parameters  irtemp.Parameters written into the copy's parameter block, so that opening\n"
        "              the copy loads exactly these values; ValueError when the block cannot hold\n"
        "              one exactly (see irtemp.encode). None keeps the block as it is.\n"
        "  frame_parameters  for a sequence, {frame index: irtemp.Parameters} written the same way\n"
        "              into the blocks of the frames named (this file's own frame only when\n"
        "              parameters is None); the others keep theirs. ValueError for an index that\n"
        "              is no frame of the file, or a value a block cannot hold (\"frame I: ...\").\n\n"
        "Without any change the copy is the file byte for byte. OSError (FileNotFoundError,\n"
        "PermissionError, IsADirectoryError, ...) when path cannot be written; the path may be the\n"
        "file's own.");
}

}  // namespace

void bindFile(py::module_& m) {
  // The holder is a unique_ptr, matching what openFile, fileFromBytes and frameOf return: Python
  // takes over the one owner. FileObject contains a mutex and so can be neither copied nor moved.
  FileClass c(m, "RadiometricFile", FILE_DOC);
  // Width, height and path open no Session, so they keep working after close().
  c.def_property_readonly(
      "width", [](const FileObject&) { return WIDTH; }, "The frame's width in pixels (160).");
  c.def_property_readonly(
      "height", [](const FileObject&) { return HEIGHT; }, "The frame's height in pixels (120).");
  c.def_property_readonly(
      "path", [](const FileObject& f) { return f.path(); },
      "The path the file was opened from (str), or None for irtemp.from_bytes.");
  c.def_property_readonly("closed", &FileObject::closed, "True once close() has been called.");
  c.def_property_readonly("ad", &adProperty,
                          "The AD frame: a read-only uint16 array of shape (height, width), row 0 at the top.");
  bindMeasuring(c);
  bindFrames(c);
  bindContents(c);
  bindSaving(c);
  c.def("close", &FileObject::close,
        "close() -> None\n\nReleases the file's memory. Closing again does nothing.");
  // Takes and returns the Python object itself, so the name bound by "as" is the same object and
  // not a second wrapper.
  c.def(
      "__enter__", [](py::object self) { return self; }, "__enter__() -> RadiometricFile\n\nThe file itself.");
  // Returns None, so an exception raised inside the with block goes on to the caller after the
  // file is closed.
  c.def(
      "__exit__", [](FileObject& f, py::args) { f.close(); }, "__exit__(*exc_info) -> None\n\nCloses the file.");
  c.def("__repr__", &fileRepr, "__repr__() -> str");
  // Unpickling goes through fileFromBytes and thus through the same checks as from_bytes: damaged
  // bytes in a pickle raise FormatError.
  c.def(py::pickle(&fileState, &fileFromState));

  m.def("open", &openFile, py::arg("path"),
        "open(path) -> irtemp.RadiometricFile\n\n"
        "Opens the radiometric image file at path (str, bytes or os.PathLike) and reads it whole.\n\n"
        "Raises FileNotFoundError, PermissionError, IsADirectoryError (and other OSErrors) with the\n"
        "path when the file cannot be read; OSError for a pipe or a device; irtemp.FormatError (a\n"
        "ValueError) when it is no radiometric image file or its measurement data are damaged,\n"
        "saying what is wrong. Nothing is printed.");
  m.def("from_bytes", &fileFromBytes, py::arg("data"),
        "from_bytes(data) -> irtemp.RadiometricFile\n\n"
        "A radiometric image file from its bytes (bytes, bytearray, memoryview, a uint8 array), as\n"
        "irtemp.open reads it from a file; irtemp.FormatError when they are no sound radiometric file.");
}

}  // namespace irtemp_python
