/*
 * Reads a measurement set from JSON, checks it against a frame's size and writes it back as text.
 * parseMeasurementSet lets the JSON library parse, then readSet, readEntry and readSpot walk the
 * values and stop at the first fault, which is named by its path in the document. Only then does
 * ValueLines scan the same text again to turn that path into a line number. The path strings built
 * by the readers and by ValueLines must therefore keep the same form, such as regions[2].shape.
 */
#include "common/measurement_set.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <charconv>
#include <tuple>
#include <map>
#include <variant>

#include "common/numbers.h"

namespace irtemp::common {

namespace {

using nlohmann::json;

// The line on which each value of a JSON text starts, by its path
// ("regions[2].shape"), for the messages: the JSON library reads values,
// not where they stand.
class ValueLines {
 public:
  explicit ValueLines(const std::string& text) { scan(text); }

  // The line of the value at path, or of the nearest value around it (a
  // field that is missing is found on the line of its object).
  int lineOf(std::string path) const {
    while (true) {
      const auto it = m_lines.find(path);
      if (it != m_lines.end()) return it->second;
      const size_t cut = path.find_last_of(".[");
      if (cut == std::string::npos || path.empty()) return 1;
      path.resize(cut);
    }
  }

 private:
  struct Level {
    bool array = false;
    int index = -1;
    std::string key;
    bool expectKey = false;
  };

  std::string path() const {
    std::string p;
    for (const Level& l : m_stack) {
      if (l.array) {
        p += "[" + std::to_string(l.index) + "]";
      } else if (!l.key.empty()) {
        p += (p.empty() ? "" : ".") + l.key;
      }
    }
    return p;
  }

  void valueStarts(int line) {
    // index starts at -1, so the first element becomes 0. This must come before path(), which
    // reads the index.
    if (!m_stack.empty() && m_stack.back().array) ++m_stack.back().index;
    m_lines.emplace(path(), line);
  }

  // Runs on text that the JSON library has already accepted, so it tracks only strings, brackets,
  // commas and line ends and checks no syntax.
  void scan(const std::string& text) {
    int line = 1;
    for (size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      if (c == '\n') {
        ++line;
      } else if (c == '"') {
        std::string s;
        for (++i; i < text.size() && text[i] != '"'; ++i) {
          // Steps over the character behind a backslash, so that an escaped quote does not end the
          // string.
          if (text[i] == '\\' && i + 1 < text.size()) ++i;
          if (text[i] == '\n') ++line;
          s += text[i];
        }
        if (!m_stack.empty() && !m_stack.back().array && m_stack.back().expectKey) {
          m_stack.back().key = s;
          m_stack.back().expectKey = false;
        } else {
          valueStarts(line);
        }
      } else if (c == '{' || c == '[') {
        valueStarts(line);
        // Pushed after valueStarts, which has to record the container under its parent's path.
        m_stack.push_back({c == '[', -1, "", c == '{'});
      } else if (c == '}' || c == ']') {
        if (!m_stack.empty()) m_stack.pop_back();
      } else if (c == ',') {
        if (!m_stack.empty() && !m_stack.back().array) m_stack.back().expectKey = true;
      } else if (c != ' ' && c != '\t' && c != '\r' && c != ':') {
        // A number, true, false or null: one value, up to its end.
        valueStarts(line);
        while (i + 1 < text.size() && std::string(",]}: \t\r\n").find(text[i + 1]) == std::string::npos) ++i;
      }
    }
  }

  std::vector<Level> m_stack;
  std::map<std::string, int> m_lines;
};

const char* const SHAPES = "rect, ellipse, polygon, line or spot";

std::optional<RegionKind> regionKindNamed(const std::string& shape) {
  for (RegionKind k : {RegionKind::Rect, RegionKind::Ellipse, RegionKind::Polygon, RegionKind::Line}) {
    if (shape == regionKindName(k)) return k;
  }
  return std::nullopt;
}

// from_chars takes neither leading blanks nor a plus sign and reports overflow; comparing p with
// end refuses a rest, as in 12a.
bool parseWhole(const std::string& text, int& value) {
  const char* end = text.data() + text.size();
  const auto [p, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && p == end && !text.empty();
}

// "X,Y": a pixel of the frame; the message says what is wrong.
std::optional<std::string> readSpot(const std::string& text, int width, int height, SetEntry& entry) {
  // Splits at the first comma; in 1,2,3 the rest 2,3 is no whole number, so a third value is
  // refused.
  const size_t comma = text.find(',');
  if (comma == std::string::npos || !parseWhole(text.substr(0, comma), entry.x) ||
      !parseWhole(text.substr(comma + 1), entry.y)) {
    return "a spot takes \"X,Y\", two whole numbers";
  }
  if (entry.x < 0 || entry.x >= width || entry.y < 0 || entry.y >= height) {
    return "the pixel " + text + " lies outside the frame of " + std::to_string(width) + " x " +
           std::to_string(height) + " pixels (x 0 to " + std::to_string(width - 1) + ", y 0 to " +
           std::to_string(height - 1) + ")";
  }
  return std::nullopt;
}

struct Fault {
  std::string field;
  std::string message;
};

// Returns what is wrong, without the field's name, which the caller adds. Nothing means success,
// also for an optional field that is absent, and out then keeps its value.
std::optional<std::string> stringField(const json& object, const char* key, bool required, std::string& out) {
  const auto it = object.find(key);
  if (it == object.end()) {
    if (required) return std::string("is missing");
    return std::nullopt;
  }
  if (!it->is_string()) return std::string("must be a text");
  out = it->get<std::string>();
  return std::nullopt;
}

std::optional<Fault> readEntry(const json& value, const std::string& at, int width, int height, SetEntry& entry) {
  if (!value.is_object()) return Fault{at, "must be an object with \"shape\" and \"coordinates\""};
  // Unknown keys are refused, so a misspelt label is reported instead of being dropped.
  for (const auto& [key, unused] : value.items()) {
    if (key != "shape" && key != "coordinates" && key != "label") {
      return Fault{at + "." + key, "is not a field of a region (shape, coordinates, label)"};
    }
  }
  for (const auto& [key, out, required] :
       {std::tuple<const char*, std::string*, bool>{"shape", &entry.shape, true},
        {"coordinates", &entry.coordinates, true},
        {"label", &entry.label, false}}) {
    if (auto m = stringField(value, key, required, *out)) return Fault{at + "." + key, *m};
  }
  // A spot is no RegionKind, so it has to be handled before the lookup; its entry.region stays
  // empty.
  if (entry.shape == "spot") {
    if (auto m = readSpot(entry.coordinates, width, height, entry)) return Fault{at + ".coordinates", *m};
    return std::nullopt;
  }
  const std::optional<RegionKind> kind = regionKindNamed(entry.shape);
  if (!kind) return Fault{at + ".shape", "\"" + entry.shape + "\" is no shape: give " + SHAPES};
  Result<Region> region = parseRegion(*kind, entry.coordinates);
  if (!region) return Fault{at + ".coordinates", region.error().message};
  // Computed for its error alone: a region the library cannot turn into pixels of this frame is
  // refused here, and the pixels are dropped.
  const Result<RegionPixels> pixels = regionPixels(*region, width, height);
  if (!pixels) return Fault{at + ".coordinates", pixels.error().message};
  entry.region = std::move(region).value();
  return std::nullopt;
}

std::optional<Fault> readSet(const json& doc, int width, int height, MeasurementSet& set) {
  if (!doc.is_object()) return Fault{"", "a measurement set is an object with \"regions\" and \"comment\""};
  for (const auto& [key, unused] : doc.items()) {
    if (key != "regions" && key != "comment") return Fault{key, "is not a field of a set (regions, comment)"};
  }
  if (auto m = stringField(doc, "comment", false, set.comment)) return Fault{"comment", *m};
  const auto regions = doc.find("regions");
  // A set without regions is valid and yields an empty list.
  if (regions == doc.end()) return std::nullopt;
  if (!regions->is_array()) return Fault{"regions", "must be a list of regions"};
  for (size_t i = 0; i < regions->size(); ++i) {
    SetEntry entry;
    const std::string at = "regions[" + std::to_string(i) + "]";
    if (auto fault = readEntry((*regions)[i], at, width, height, entry)) return fault;
    set.regions.push_back(std::move(entry));
  }
  return std::nullopt;
}

int lineOfOffset(const std::string& text, size_t offset) {
  int line = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) line += text[i] == '\n';
  return line;
}

}  // namespace

std::string SetError::text() const {
  return "line " + std::to_string(line) + (field.empty() ? "" : ", " + field) + ": " + message;
}

SetReading parseMeasurementSet(const std::string& text, int width, int height) {
  SetReading reading;
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::parse_error& e) {
    // The library's text names the byte; the line is what an editor shows.
    std::string what = e.what();
    const size_t colon = what.rfind(": ");
    // e.byte counts from 1, hence the step back; 0 is kept as it is because the unsigned value
    // would wrap around.
    reading.error = SetError{lineOfOffset(text, e.byte > 0 ? e.byte - 1 : 0), "",
                             "not JSON: " + (colon == std::string::npos ? what : what.substr(colon + 2))};
    return reading;
  }
  MeasurementSet set;
  // set is filled entry by entry, but reaches the reading only when no fault is found, so a caller
  // never sees half a set.
  if (const std::optional<Fault> fault = readSet(doc, width, height, set)) {
    reading.error = SetError{ValueLines(text).lineOf(fault->field), fault->field, fault->message};
    return reading;
  }
  reading.set = std::move(set);
  return reading;
}

std::string measurementSetJson(const MeasurementSet& set) {
  json regions = json::array();
  for (const SetEntry& e : set.regions) {
    json entry = json::object();
    entry["shape"] = e.shape;
    entry["coordinates"] = e.coordinates;
    if (!e.label.empty()) entry["label"] = e.label;
    regions.push_back(std::move(entry));
  }
  // nlohmann's objects keep their keys sorted; the order of the form above
  // is written by hand.
  std::string out = "{\n  \"regions\": [";
  // dump() quotes and escapes each text. The separator goes before each entry, so that no comma
  // follows the last.
  for (size_t i = 0; i < regions.size(); ++i) {
    const json& r = regions[i];
    out += (i == 0 ? "\n    " : ",\n    ");
    out += "{\"shape\": " + r["shape"].dump() + ", \"coordinates\": " + r["coordinates"].dump();
    if (r.contains("label")) out += ", \"label\": " + r["label"].dump();
    out += "}";
  }
  out += regions.empty() ? "],\n" : "\n  ],\n";
  out += "  \"comment\": " + json(set.comment).dump() + "\n}\n";
  return out;
}

std::string measurementSetPath(const std::string& picturePath) {
  const size_t slash = picturePath.find_last_of('/');
  const size_t dot = picturePath.find_last_of('.');
  const size_t base = slash == std::string::npos ? 0 : slash + 1;
  // A dot counts only behind the first character of the file name: a.b/shot and .jpg have no
  // extension and just get the suffix, while a/shot.jpg becomes a/shot.irtemp.json.
  const bool hasExtension = dot != std::string::npos && dot > base;
  return (hasExtension ? picturePath.substr(0, dot) : picturePath) + ".irtemp.json";
}

// The number counts entries of every shape: a spot in second place without a label shows S2. An
// index past the end makes at() throw std::out_of_range.
std::string entryLabel(const MeasurementSet& set, size_t index) {
  const SetEntry& e = set.regions.at(index);
  if (!e.label.empty()) return e.label;
  const char letter = e.shape == "spot" ? 'S' : static_cast<char>(std::toupper(static_cast<unsigned char>(e.shape[0])));
  return std::string(1, letter) + std::to_string(index + 1);
}

std::string coordinatesText(const Region& region) {
  std::string text;
  // Whole numbers pass through formatDouble too, which writes 10 without a decimal point.
  const auto add = [&text](double v) { text += (text.empty() ? "" : ",") + formatDouble(v); };
  if (const auto* r = std::get_if<RectRegion>(&region)) {
    for (const int v : {r->x, r->y, r->width, r->height}) add(v);
  } else if (const auto* e = std::get_if<EllipseRegion>(&region)) {
    for (const double v : {e->cx, e->cy, e->rx, e->ry}) add(v);
  } else if (const auto* l = std::get_if<LineRegion>(&region)) {
    for (const int v : {l->x1, l->y1, l->x2, l->y2}) add(v);
  } else {
    // The last branch takes the variant to be a polygon; std::get throws for anything else.
    for (const Vertex& v : std::get<PolygonRegion>(region).vertices) {
      add(v.x);
      add(v.y);
    }
  }
  return text;
}

}  // namespace irtemp::common
