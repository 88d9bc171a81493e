// The regions of the frame as Python values: irtemp.Rect, irtemp.Ellipse,
// irtemp.Polygon and irtemp.Line, and irtemp.parse_region.
//
// A region is checked when it is made, against the frame that every
// radiometric file has (FRAME_WIDTH x FRAME_HEIGHT): what the library's
// regionPixels refuses (a rectangle narrower than 1, a radius that is not
// greater than 0, a polygon of fewer than 3 vertices, a line point outside
// the frame, a region with no pixel in the frame, ...) raises ValueError
// with its message, so a region object can always be measured. One that
// reaches outside the frame is kept as given; measuring cuts it.
#ifndef IRTEMP_PYTHON_REGIONS_H
#define IRTEMP_PYTHON_REGIONS_H

#include <pybind11/pybind11.h>

#include <irtemp/measurement.hpp>

namespace irtemp_python {

namespace py = pybind11;

// irtemp.Rect, irtemp.Ellipse, irtemp.Polygon, irtemp.Line, irtemp.parse_region.
void bindRegions(py::module_& m);

// The region of a region object; TypeError for anything else, the message
// beginning with what.
irtemp::Region regionArgument(py::handle region, const char* what);

// True for a region object.
bool isRegion(py::handle value);

// The region object of a region.
py::object regionObject(const irtemp::Region& region);

}  // namespace irtemp_python

#endif  // IRTEMP_PYTHON_REGIONS_H
