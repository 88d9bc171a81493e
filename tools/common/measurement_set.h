#pragma once

// Measurement sets: what was placed on a picture, kept beside it as
// PICTURE.irtemp.json so that the viewer shows it again and the tool
// measures, marks and reports it:
//
//   {"regions": [{"shape": "rect", "coordinates": "10,10,30,20", "label": "R1"},
//                {"shape": "spot", "coordinates": "100,50", "label": "S1"}],
//    "comment": "text"}
//
// The shapes and their coordinate texts are those of the tool's options:
// rect, ellipse, polygon and line as the library's parseRegion reads them,
// spot as "X,Y", a pixel of the frame. Labels and the comment are optional.

#include <optional>
#include <string>
#include <vector>

#include <irtemp/measurement.hpp>

namespace irtemp::common {

struct SetEntry {
  std::string shape;        // "rect", "ellipse", "polygon", "line" or "spot"
  std::string coordinates;  // as the option of that shape takes them
  std::string label;        // "" when the set gives none
  // Read from the coordinates: the region (not for a spot), or the spot's
  // pixel.
  std::optional<Region> region;
  int x = 0;
  int y = 0;
};

struct MeasurementSet {
  std::vector<SetEntry> regions;
  std::string comment;
};

// Where a set is at fault: its line (1 for the first) and the field
// ("regions[2].coordinates"; "" for the text as a whole), with what is
// wrong. text() is the one line the faces show: "line 4, regions[2].shape:
// ...".
struct SetError {
  int line = 1;
  std::string field;
  std::string message;
  std::string text() const;
};

struct SetReading {
  std::optional<MeasurementSet> set;
  std::optional<SetError> error;
};

// Reads a set from its JSON text, checking every shape and its coordinates
// against the frame of width x height pixels; the first fault ends it.
SetReading parseMeasurementSet(const std::string& text, int width = FRAME_WIDTH, int height = FRAME_HEIGHT);

// The set as JSON text in the form above (two-space indents, keys in that
// order), which parseMeasurementSet reads back to the same set.
std::string measurementSetJson(const MeasurementSet& set);

// PICTURE.irtemp.json beside PICTURE.jpg (the picture's extension replaced).
std::string measurementSetPath(const std::string& picturePath);

// A region's coordinates as the option of its shape takes them
// ("10,10,30,20"; the shortest text of each number), which parseRegion
// reads back to the same region.
std::string coordinatesText(const Region& region);

// The label a set entry shows: its own, or the shape's letter and its
// number among the entries ("R1", "E2", "P3", "L4", "S5").
std::string entryLabel(const MeasurementSet& set, size_t index);

}  // namespace irtemp::common
