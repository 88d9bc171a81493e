/*
 * Turns Python arguments into the library's four region shapes, registers their Python classes,
 * and converts in both directions between region objects and irtemp::Region. A constructor call,
 * an unpickled state and the text given to parse_region all end in checked, which runs the
 * library's own pixel computation and raises its error, so no rule about the frame is written
 * here. The new... functions convert the arguments first, with messages naming shape and argument.
 * The shape classes offer read-only properties, so the values that __eq__ and __hash__ use cannot
 * be set from Python after the check.
 */
#include "regions.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <climits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "arrays.h"
#include "errors.h"

namespace irtemp_python {

namespace {

using irtemp::EllipseRegion;
using irtemp::LineRegion;
using irtemp::PolygonRegion;
using irtemp::RectRegion;
using irtemp::Region;

// Python's repr gives the shortest digits that read back as the same double. std::to_string would
// keep six decimals, so 0.1234567 would show as 0.123457 and the printed constructor call would
// make another region.
std::string floatRepr(double v) { return py::repr(py::float_(v)).cast<std::string>(); }

// Refuses what the library refuses of the region on the radiometric frame.
template <typename Shape>
Shape checked(Shape shape) {
  // The pixels are computed for the verdict alone and then dropped. The shape goes back with its
  // own numbers, not cut to the frame, and each construction costs one full run of regionPixels.
  const irtemp::Result<irtemp::RegionPixels> pixels = irtemp::regionPixels(Region(shape));
  if (!pixels) throw LibraryError(pixels.error());
  return shape;
}

// The messages name the argument as "irtemp.Rect: x".
std::string argumentOf(const char* shape, const char* name) { return std::string("irtemp.") + shape + ": " + name; }

// Works in two steps because a Python int has no upper limit: wholeArgument settles whether the
// value is a whole number, then wholeInRange whether it fits an int. 2147483648 passes the first
// step and is refused by the second with ValueError.
int wholeNumber(py::handle value, const char* shape, const char* name) {
  const py::int_ v = wholeArgument(value, argumentOf(shape, name) + " must be a whole number");
  // The bounds are those of int itself, so the cast cannot change the value.
  if (const std::optional<long long> i = wholeInRange(v, INT_MIN, INT_MAX)) return static_cast<int>(*i);
  throw py::value_error(argumentOf(shape, name) + " " + wholeText(v) +
                        " is out of range (whole numbers from " + std::to_string(INT_MIN) + " to " +
                        std::to_string(INT_MAX) + ")");
}

// Sets no range of its own: which centres and radii are acceptable is left to checked, once all
// four values are converted.
double realNumber(py::handle value, const char* shape, const char* name) {
  return realArgument(value, argumentOf(shape, name) + " must be a real number");
}

// Inside braces the arguments are converted from left to right, so when several are bad the
// message names the first one. Unpickling calls this function too.
RectRegion newRect(py::handle x, py::handle y, py::handle width, py::handle height) {
  return checked(RectRegion{wholeNumber(x, "Rect", "x"), wholeNumber(y, "Rect", "y"),
                            wholeNumber(width, "Rect", "width"), wholeNumber(height, "Rect", "height")});
}

EllipseRegion newEllipse(py::handle cx, py::handle cy, py::handle rx, py::handle ry) {
  return checked(EllipseRegion{realNumber(cx, "Ellipse", "cx"), realNumber(cy, "Ellipse", "cy"),
                               realNumber(rx, "Ellipse", "rx"), realNumber(ry, "Ellipse", "ry")});
}

// Checks from the outside in: the kind of object, then the element type, then the shape, and last
// the geometry in checked. The order lets each refusal say precisely what was wrong before any
// number is converted.
PolygonRegion newPolygon(py::handle vertices) {
  // Strings and bytes count as sequences for PySequence_Check, so they are refused by name first.
  // Arrays are let through by their own test; a set or a generator is neither and ends in the
  // TypeError.
  if (py::isinstance<py::str>(vertices) || py::isinstance<py::bytes>(vertices) ||
      (!py::isinstance<py::array>(vertices) && !PySequence_Check(vertices.ptr()))) {
    throw py::type_error("irtemp.Polygon: vertices must be a sequence of (x, y) pairs or an array of shape (n, 2), "
                         "not " + typeName(vertices));
  }
  py::array a = numpyAsarray()(vertices);
  const char kind = a.dtype().kind();
  // Accepts floating, signed and unsigned integer arrays only. This must come before the forcecast
  // below, which would otherwise turn booleans into 0.0 and 1.0 without a word.
  if (kind != 'f' && kind != 'i' && kind != 'u') {
    throw py::type_error("irtemp.Polygon: vertices must be real numbers, not an array of " + dtypeName(a));
  }
  // An empty list becomes an array of shape (0,), which would fail the shape test with a
  // misleading message. As (0, 2) it passes, and checked refuses it for having too few vertices.
  if (a.ndim() == 1 && a.size() == 0) a = a.attr("reshape")(0, 2);
  if (a.ndim() != 2 || a.shape(1) != 2) {
    throw py::value_error("irtemp.Polygon: vertices must be (x, y) pairs, an array of shape (n, 2), not of shape " +
                          shapeText(a));
  }
  // c_style guarantees that the rows lie one after another in memory, which the plain indexing
  // below relies on; a transposed or strided array is copied into that layout. forcecast brings
  // integers and narrower floats to double.
  const auto xy = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(a);
  if (!xy) throw py::error_already_set();
  PolygonRegion p;
  p.vertices.resize(static_cast<size_t>(xy.shape(0)));
  for (size_t i = 0; i < p.vertices.size(); ++i) {
    // Row i occupies elements 2 * i and 2 * i + 1, so the vertex with index 1 is read from
    // elements 2 and 3.
    p.vertices[i] = irtemp::Vertex{xy.data()[2 * i], xy.data()[2 * i + 1]};
  }
  return checked(std::move(p));
}

// The order of the two points is kept, since it can decide which pixels the line takes.
LineRegion newLine(py::handle x1, py::handle y1, py::handle x2, py::handle y2) {
  return checked(LineRegion{wholeNumber(x1, "Line", "x1"), wholeNumber(y1, "Line", "y1"), wholeNumber(x2, "Line", "x2"),
                            wholeNumber(y2, "Line", "y2")});
}

// Builds a new array on each call, so a caller who writes into the result changes a copy and the
// polygon keeps its checked vertices.
py::array_t<double> verticesArray(const PolygonRegion& p) {
  py::array_t<double> a({static_cast<py::ssize_t>(p.vertices.size()), py::ssize_t{2}});
  double* out = a.mutable_data();
  for (size_t i = 0; i < p.vertices.size(); ++i) {
    out[2 * i] = p.vertices[i].x;
    out[2 * i + 1] = p.vertices[i].y;
  }
  return a;
}

// The form for hashing and pickling: nested tuples of floats can be hashed, which a NumPy array
// cannot, and they carry the doubles unchanged.
py::tuple verticesTuple(const PolygonRegion& p) {
  py::tuple t(p.vertices.size());
  for (size_t i = 0; i < p.vertices.size(); ++i) t[i] = py::make_tuple(p.vertices[i].x, p.vertices[i].y);
  return t;
}

// Compares vertex by vertex in the order given, exactly and without tolerance. The same triangle
// started at another vertex is therefore a different polygon, and its hash is built from a
// different tuple.
bool sameVertices(const PolygonRegion& a, const PolygonRegion& b) {
  if (a.vertices.size() != b.vertices.size()) return false;
  for (size_t i = 0; i < a.vertices.size(); ++i) {
    if (a.vertices[i].x != b.vertices[i].x || a.vertices[i].y != b.vertices[i].y) return false;
  }
  return true;
}

const char* const RECT_DOC = R"doc(A rectangle of pixels: columns x ... x + width - 1 of rows y ... y + height - 1.

    irtemp.Rect(x, y, width, height)

Whole numbers, width and height at least 1. A region (as irtemp.Ellipse,
irtemp.Polygon, irtemp.Line): a value that compares, hashes and pickles,
checked when it is made; one with no pixel in the frame raises ValueError.
A rectangle that reaches outside the frame is cut to it where it is
measured (Stats.cut says so).
)doc";

const char* const ELLIPSE_DOC = R"doc(An ellipse: the pixels (x, y) with ((x - cx) / rx)**2 + ((y - cy) / ry)**2 <= 1.

    irtemp.Ellipse(cx, cy, rx, ry)

Real numbers, the radii greater than 0. Pixel (x, y) has its centre at the
point (x, y). ValueError for a radius that is not greater than 0, a value
that is not finite, and an ellipse with no pixel centre in the frame.
)doc";

const char* const POLYGON_DOC = R"doc(A polygon: the pixels whose centre lies inside by the even-odd rule; a
centre exactly on an edge belongs to it.

    irtemp.Polygon(vertices)

vertices: a sequence of (x, y) pairs or an array of shape (n, 2), in order
(the last is joined to the first): at least 3 and at most 1000, each
coordinate a finite number from -1000 to 1000. Coordinates are taken to the
nearest 1/1048576 of a pixel.
)doc";

const char* const LINE_DOC = R"doc(A line of pixels from (x1, y1) to (x2, y2), both included, in drawing order
(Bresenham's).

    irtemp.Line(x1, y1, x2, y2)

Whole numbers; both points lie inside the frame (ValueError otherwise). The
line from B to A may differ from the line from A to B where a step could
go either way. RadiometricFile.profile gives its temperatures.
)doc";

const char* const EQ_DOC = "The same shape with the same values.";
const char* const HASH_DOC = "A hash of the shape and its values (regions may key a dict).";

// The kinds parse_region can find, in the order in which its refusal lists them. A kind left out
// here would be reported as unknown.
const irtemp::RegionKind KINDS[] = {irtemp::RegionKind::Rect, irtemp::RegionKind::Ellipse, irtemp::RegionKind::Polygon,
                                    irtemp::RegionKind::Line};

// The shape structs are told apart by their C++ type, so the getter captures the kind at
// registration and ignores the object it is called on.
template <typename Shape>
void bindKind(py::class_<Shape>& c, irtemp::RegionKind kind) {
  c.def_property_readonly(
      "kind", [kind](const Shape&) { return irtemp::regionKindName(kind); },
      "The shape's name: \"rect\", \"ellipse\", \"polygon\" or \"line\".");
}

}  // namespace

// Tests the same four classes as regionArgument; a new shape has to be added to both, or one would
// accept what the other refuses.
bool isRegion(py::handle value) {
  return py::isinstance<RectRegion>(value) || py::isinstance<EllipseRegion>(value) ||
         py::isinstance<PolygonRegion>(value) || py::isinstance<LineRegion>(value);
}

// Copies the shape out of the Python object, so the result does not depend on that object's
// lifetime. The check is not repeated, as it ran when the object was made.
Region regionArgument(py::handle region, const char* what) {
  if (py::isinstance<RectRegion>(region)) return region.cast<RectRegion>();
  if (py::isinstance<EllipseRegion>(region)) return region.cast<EllipseRegion>();
  if (py::isinstance<PolygonRegion>(region)) return region.cast<PolygonRegion>();
  if (py::isinstance<LineRegion>(region)) return region.cast<LineRegion>();
  throw py::type_error(std::string(what) + " must be a region (irtemp.Rect, irtemp.Ellipse, irtemp.Polygon or "
                                           "irtemp.Line), not " + typeName(region));
}

// Picks the Python class from the alternative the variant holds and copies the shape into a new
// object. It does not call checked, so the region has to be a valid one already, and bindRegions
// must have registered the classes.
py::object regionObject(const Region& region) {
  return std::visit([](const auto& shape) { return py::cast(shape); }, region);
}

namespace {

void bindRect(py::module_& m) {
  py::class_<RectRegion> rect(m, "Rect", RECT_DOC);
  // The factory takes plain handles, so pybind11 passes any object through and the conversion and
  // its messages stay with newRect.
  rect.def(py::init(&newRect), py::arg("x"), py::arg("y"), py::arg("width"), py::arg("height"),
           "Rect(x, y, width, height)\n\nThe rectangle of these whole numbers.");
  rect.def_property_readonly(
      "x", [](const RectRegion& r) { return r.x; }, "The left column.");
  rect.def_property_readonly(
      "y", [](const RectRegion& r) { return r.y; }, "The top row.");
  rect.def_property_readonly(
      "width", [](const RectRegion& r) { return r.width; }, "The width in pixels.");
  rect.def_property_readonly(
      "height", [](const RectRegion& r) { return r.height; }, "The height in pixels.");
  bindKind(rect, irtemp::RegionKind::Rect);
  // With py::is_operator a comparison with another type yields NotImplemented instead of a
  // TypeError, so Python can answer Rect == Line with False.
  rect.def(
      "__eq__",
      [](const RectRegion& a, const RectRegion& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
      },
      py::is_operator(), EQ_DOC);
  // The leading name keeps shapes with equal numbers apart: Rect(1, 2, 3, 4) and Line(1, 2, 3, 4)
  // hash different tuples. Equal rectangles give equal tuples, as a dict key needs.
  rect.def(
      "__hash__", [](const RectRegion& r) { return py::hash(py::make_tuple("rect", r.x, r.y, r.width, r.height)); },
      HASH_DOC);
  rect.def(
      "__repr__",
      [](const RectRegion& r) {
        return "irtemp.Rect(x=" + std::to_string(r.x) + ", y=" + std::to_string(r.y) +
               ", width=" + std::to_string(r.width) + ", height=" + std::to_string(r.height) + ")";
      },
      "The constructor call that makes this rectangle.");
  // The state lists the values in the order of newRect's parameters; both lambdas must keep it.
  // Loading goes through newRect, so a pickled state meets the same conversion and check as a
  // constructor call.
  rect.def(py::pickle([](const RectRegion& r) { return py::make_tuple(r.x, r.y, r.width, r.height); },
                      [](const py::tuple& t) {
                        // The size is tested before t[0] to t[3] are read, so a state of the wrong
                        // length gets this message and not an index error.
                        if (t.size() != 4) throw py::value_error("a pickled Rect holds 4 values");
                        return newRect(t[0], t[1], t[2], t[3]);
                      }));
}

void bindEllipse(py::module_& m) {
  py::class_<EllipseRegion> ellipse(m, "Ellipse", ELLIPSE_DOC);
  ellipse.def(py::init(&newEllipse), py::arg("cx"), py::arg("cy"), py::arg("rx"), py::arg("ry"),
              "Ellipse(cx, cy, rx, ry)\n\nThe ellipse of centre (cx, cy) and radii rx, ry.");
  ellipse.def_property_readonly(
      "cx", [](const EllipseRegion& e) { return e.cx; }, "The centre's x.");
  ellipse.def_property_readonly(
      "cy", [](const EllipseRegion& e) { return e.cy; }, "The centre's y.");
  ellipse.def_property_readonly(
      "rx", [](const EllipseRegion& e) { return e.rx; }, "The radius along x.");
  ellipse.def_property_readonly(
      "ry", [](const EllipseRegion& e) { return e.ry; }, "The radius along y.");
  bindKind(ellipse, irtemp::RegionKind::Ellipse);
  ellipse.def(
      "__eq__",
      [](const EllipseRegion& a, const EllipseRegion& b) {
        return a.cx == b.cx && a.cy == b.cy && a.rx == b.rx && a.ry == b.ry;
      },
      py::is_operator(), EQ_DOC);
  // Values that compare equal also hash equal here: Python gives 0.0 and -0.0 the same hash, in
  // line with the == on doubles in __eq__.
  ellipse.def(
      "__hash__",
      [](const EllipseRegion& e) { return py::hash(py::make_tuple("ellipse", e.cx, e.cy, e.rx, e.ry)); }, HASH_DOC);
  ellipse.def(
      "__repr__",
      [](const EllipseRegion& e) {
        return "irtemp.Ellipse(cx=" + floatRepr(e.cx) + ", cy=" + floatRepr(e.cy) + ", rx=" + floatRepr(e.rx) +
               ", ry=" + floatRepr(e.ry) + ")";
      },
      "The constructor call that makes this ellipse.");
  ellipse.def(py::pickle([](const EllipseRegion& e) { return py::make_tuple(e.cx, e.cy, e.rx, e.ry); },
                         [](const py::tuple& t) {
                           if (t.size() != 4) throw py::value_error("a pickled Ellipse holds 4 values");
                           return newEllipse(t[0], t[1], t[2], t[3]);
                         }));
}

void bindPolygon(py::module_& m) {
  py::class_<PolygonRegion> polygon(m, "Polygon", POLYGON_DOC);
  polygon.def(py::init(&newPolygon), py::arg("vertices"),
              "Polygon(vertices)\n\nThe polygon of these vertices, (x, y) pairs in order.");
  // Each access to the property runs verticesArray again, so code that reads it in a loop does
  // better to keep the array.
  polygon.def_property_readonly("vertices", &verticesArray,
                                "The vertices: a float64 array of shape (n, 2), one (x, y) row per vertex.");
  bindKind(polygon, irtemp::RegionKind::Polygon);
  polygon.def("__eq__", &sameVertices, py::is_operator(), EQ_DOC);
  polygon.def(
      "__hash__", [](const PolygonRegion& p) { return py::hash(py::make_tuple("polygon", verticesTuple(p))); },
      HASH_DOC);
  polygon.def(
      "__repr__",
      [](const PolygonRegion& p) {
        // Builds for example irtemp.Polygon([(0.0, 0.0), (4.0, 0.0), (0.0, 3.0)]); the separator
        // goes before each vertex but the first.
        std::string s = "irtemp.Polygon([";
        for (size_t i = 0; i < p.vertices.size(); ++i) {
          s += (i > 0 ? ", (" : "(") + floatRepr(p.vertices[i].x) + ", " + floatRepr(p.vertices[i].y) + ")";
        }
        return s + "])";
      },
      "The constructor call that makes this polygon.");
  // The state is a tuple of one element, itself the tuple of pairs, hence the size of 1 whatever
  // the number of vertices. newPolygon takes that element like any other sequence.
  polygon.def(py::pickle([](const PolygonRegion& p) { return py::make_tuple(verticesTuple(p)); },
                         [](const py::tuple& t) {
                           if (t.size() != 1) throw py::value_error("a pickled Polygon holds its vertices");
                           return newPolygon(t[0]);
                         }));
}

void bindLine(py::module_& m) {
  py::class_<LineRegion> line(m, "Line", LINE_DOC);
  line.def(py::init(&newLine), py::arg("x1"), py::arg("y1"), py::arg("x2"), py::arg("y2"),
           "Line(x1, y1, x2, y2)\n\nThe line from pixel (x1, y1) to pixel (x2, y2).");
  line.def_property_readonly(
      "x1", [](const LineRegion& l) { return l.x1; }, "The first point's column.");
  line.def_property_readonly(
      "y1", [](const LineRegion& l) { return l.y1; }, "The first point's row.");
  line.def_property_readonly(
      "x2", [](const LineRegion& l) { return l.x2; }, "The second point's column.");
  line.def_property_readonly(
      "y2", [](const LineRegion& l) { return l.y2; }, "The second point's row.");
  bindKind(line, irtemp::RegionKind::Line);
  // Direction counts: a line and its reverse are unequal, which fits the fact that they may cover
  // different pixels.
  line.def(
      "__eq__",
      [](const LineRegion& a, const LineRegion& b) {
        return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
      },
      py::is_operator(), EQ_DOC);
  line.def(
      "__hash__", [](const LineRegion& l) { return py::hash(py::make_tuple("line", l.x1, l.y1, l.x2, l.y2)); },
      HASH_DOC);
  line.def(
      "__repr__",
      [](const LineRegion& l) {
        return "irtemp.Line(x1=" + std::to_string(l.x1) + ", y1=" + std::to_string(l.y1) +
               ", x2=" + std::to_string(l.x2) + ", y2=" + std::to_string(l.y2) + ")";
      },
      "The constructor call that makes this line.");
  line.def(py::pickle([](const LineRegion& l) { return py::make_tuple(l.x1, l.y1, l.x2, l.y2); },
                      [](const py::tuple& t) {
                        if (t.size() != 4) throw py::value_error("a pickled Line holds 4 values");
                        return newLine(t[0], t[1], t[2], t[3]);
                      }));
}

}  // namespace

void bindRegions(py::module_& m) {
  bindRect(m);
  bindEllipse(m);
  bindPolygon(m);
  bindLine(m);
  m.def(
      "parse_region",
      [](const std::string& kind, const std::string& text) {
        // The names are gathered during the search, so that the refusal after the loop can list
        // all of them. When a kind matches, the partial list is simply dropped.
        std::string kinds;
        for (irtemp::RegionKind k : KINDS) {
          kinds += (kinds.empty() ? "" : ", ") + std::string(irtemp::regionKindName(k));
          if (kind != irtemp::regionKindName(k)) continue;
          irtemp::Result<Region> region = irtemp::parseRegion(k, text);
          if (!region) throw LibraryError(region.error());
          // The parsed shape passes through checked like a constructed one. Each alternative is
          // cast to a py::object, giving std::visit the single return type it requires.
          return std::visit([](const auto& shape) { return py::cast(checked(shape)); }, region.value());
        }
        throw py::value_error("no region kind '" + kind + "'; the kinds are " + kinds);
      },
      py::arg("kind"), py::arg("text"),
      "parse_region(kind, text) -> irtemp.Rect | irtemp.Ellipse | irtemp.Polygon | irtemp.Line\n\n"
      "A region from the text the irtemp tool takes: kind \"rect\" with \"X,Y,W,H\", \"ellipse\" with\n"
      "\"CX,CY,RX,RY\", \"polygon\" with \"X1,Y1,X2,Y2,X3,Y3[,...]\", \"line\" with \"X1,Y1 X2,Y2\" (or\n"
      "\"X1,Y1,X2,Y2\"). Numbers are separated by commas without spaces; rectangles and lines take\n"
      "whole numbers. ValueError saying what is wrong and what is accepted.");
}

}  // namespace irtemp_python
