// irtemp.Exif and irtemp.GpsPosition: what the picture in front of the
// measurement data tells about itself (irtemp/picture_info.hpp).
#ifndef IRTEMP_PYTHON_PICTURE_INFO_H
#define IRTEMP_PYTHON_PICTURE_INFO_H

#include <pybind11/pybind11.h>

#include <cstdint>
#include <vector>

namespace irtemp_python {

namespace py = pybind11;

// irtemp.Exif, irtemp.GpsPosition.
void bindPictureInfo(py::module_& m);

// RadiometricFile.exif of a picture: an irtemp.Exif, or None when it holds
// no EXIF; ValueError when its EXIF cannot be read.
py::object exifOf(const std::vector<uint8_t>& jpeg);

// RadiometricFile.picture_size: (width, height), or None.
py::object pictureSizeOf(const std::vector<uint8_t>& jpeg);

}  // namespace irtemp_python

#endif  // IRTEMP_PYTHON_PICTURE_INFO_H
