// Regions from the text the faces take: "X,Y,W,H", "CX,CY,RX,RY",
// "X1,Y1,X2,Y2,X3,Y3[,...]", "X1,Y1 X2,Y2".

#include <charconv>
#include <cmath>
#include <system_error>

#include <irtemp/measurement.hpp>

#include "measure/measure_text.h"
#include "measure/region_shapes.h"

namespace irtemp {

namespace {

const char* expectedForm(RegionKind kind) {
  switch (kind) {
    case RegionKind::Rect: return "X,Y,W,H: four whole numbers, W and H at least 1";
    case RegionKind::Ellipse: return "CX,CY,RX,RY: four real numbers, the radii greater than 0";
    case RegionKind::Polygon: return "X1,Y1,X2,Y2,X3,Y3[,...]: at least three vertices of two real numbers each";
    case RegionKind::Line: return "X1,Y1 X2,Y2 (or X1,Y1,X2,Y2): two points of two whole numbers each";
  }
  return "";
}

// Yields one part more than there are separators, empty ones included: "1,,2" gives "1", "" and
// "2", and an empty text gives one empty part. parseRegion relies on this to report which number
// is missing.
std::vector<std::string> splitAt(const std::string& text, char separator) {
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == separator) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

enum class Read { Ok, NotANumber, OutOfRange };

// from_chars ignores the locale and takes neither leading spaces nor a plus sign, so " 5" and "+5"
// are NotANumber.
template <typename T>
Read readNumber(const std::string& s, T& value) {
  const char* end = s.data() + s.size();
  const std::from_chars_result r = std::from_chars(s.data(), end, value);
  // Tested before the range, so that trailing characters win: "99999999999x" is NotANumber, not
  // OutOfRange. Read as an int, "12.5" stops at the point and ends here too.
  if (r.ptr != end) return Read::NotANumber;
  if (r.ec == std::errc::result_out_of_range) return Read::OutOfRange;
  return r.ec == std::errc() ? Read::Ok : Read::NotANumber;
}

}  // namespace

// Checks run from the form inwards: the count of numbers, then each number, then the shape as a
// whole. The first failure is returned, with the region's text quoted.
Result<Region> parseRegion(RegionKind kind, const std::string& text) {
  const std::string quoted = std::string(regionKindName(kind)) + " '" + text + "'";
  auto refuse = [&](const std::string& what) {
    return measure::invalidArgument(quoted + ": " + what + "; expected " + expectedForm(kind));
  };

  std::vector<std::string> parts;
  // Only the first space separates the points; a second one stays in front of X2 and makes that
  // number unreadable. Without a space, a line goes through the plain split into four.
  if (kind == RegionKind::Line && text.find(' ') != std::string::npos) {
    const size_t space = text.find(' ');
    const std::vector<std::string> first = splitAt(text.substr(0, space), ',');
    const std::vector<std::string> second = splitAt(text.substr(space + 1), ',');
    // Checked for each point, since "1 2,3,4" would also add up to four numbers.
    if (first.size() != 2 || second.size() != 2) return refuse("each point is X,Y");
    parts = {first[0], first[1], second[0], second[1]};
  } else {
    parts = splitAt(text, ',');
  }

  const bool whole = kind == RegionKind::Rect || kind == RegionKind::Line;
  if (kind == RegionKind::Polygon) {
    if (parts.size() % 2 != 0) {
      return refuse(std::to_string(parts.size()) + " numbers, which is not a whole number of vertices");
    }
    if (parts.size() < 6) return refuse(std::to_string(parts.size() / 2) + " vertices");
  } else if (parts.size() != 4) {
    return refuse(std::to_string(parts.size()) + (parts.size() == 1 ? " number" : " numbers"));
  }

  // Only the vector that matches the kind is filled; the other keeps its zeros and is not read.
  std::vector<double> reals(parts.size());
  std::vector<int> wholes(parts.size());
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& p = parts[i];
    if (p.empty()) return refuse("number " + std::to_string(i + 1) + " is missing");
    if (whole) {
      const Read r = readNumber(p, wholes[i]);
      if (r == Read::OutOfRange) return refuse("'" + p + "' is out of range");
      if (r != Read::Ok) return refuse("'" + p + "' is not a whole number");
      continue;
    }
    const Read r = readNumber(p, reals[i]);
    if (r == Read::NotANumber) return refuse("'" + p + "' is not a number");
    if (r == Read::OutOfRange) {
      // Too small for a double ("1e-999") reads as 0, too large ("1e999")
      // is not finite.
      const bool tiny = p.find("e-") != std::string::npos || p.find("E-") != std::string::npos;
      if (!tiny) return refuse("'" + p + "' is not a finite number");
      // from_chars leaves the value untouched when out of range, so the zero is set here, with its
      // sign kept: "-1e-999" gives -0.0.
      reals[i] = p[0] == '-' ? -0.0 : 0.0;
    }
    // from_chars accepts "inf" and "nan" as numbers, so they get this far.
    if (!std::isfinite(reals[i])) return refuse("'" + p + "' is not a finite number");
  }

  Region region;
  switch (kind) {
    case RegionKind::Rect: region = RectRegion{wholes[0], wholes[1], wholes[2], wholes[3]}; break;
    case RegionKind::Ellipse: region = EllipseRegion{reals[0], reals[1], reals[2], reals[3]}; break;
    case RegionKind::Polygon: {
      PolygonRegion polygon;
      // Reading i + 1 stays in bounds because an odd count was refused above.
      for (size_t i = 0; i < reals.size(); i += 2) polygon.vertices.push_back(Vertex{reals[i], reals[i + 1]});
      region = std::move(polygon);
      break;
    }
    case RegionKind::Line: region = LineRegion{wholes[0], wholes[1], wholes[2], wholes[3]}; break;
  }
  // Rules on the values themselves are left to this call: "10,20,0,5" parses as four whole
  // numbers, and its width of 0 is refused only here.
  if (Error e = measure::checkShape(region)) return e.within(quoted + ": ");
  return region;
}

}  // namespace irtemp
