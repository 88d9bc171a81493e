// irtemp/irtemp.hpp: the C++ API of irtemp, all of it.
//
//   irtemp::RadiometricFile   open a file, convert its frame (or each frame
//                             of a sequence), change the parameters, save a
//                             copy                      (radiometric_file.hpp)
//   irtemp::Parameters        the measurement parameters and their ranges
//   irtemp::writeRadiometricFile  write a new file     (writer.hpp)
//   irtemp::writeFileAtomically   safe output files     (output_file.hpp)
//   irtemp::findPalette       false-colour palettes     (palette.hpp)
//   irtemp::readExif          the picture's size and EXIF (picture_info.hpp)
//   irtemp::statistics        regions, line profiles, statistics,
//                             histograms, isotherms     (measurement.hpp)
//   irtemp::version           the library's version     (version.hpp)
//
// Link the CMake target irtemp::cpp (pkg-config: irtemp-cpp). The C exports
// of irtemp.h are a separate library, irtemp::irtemp.
#ifndef IRTEMP_IRTEMP_HPP
#define IRTEMP_IRTEMP_HPP

#include "irtemp/calibration_curve.hpp"
#include "irtemp/error.hpp"
#include "irtemp/format.hpp"
#include "irtemp/measurement.hpp"
#include "irtemp/output_file.hpp"
#include "irtemp/palette.hpp"
#include "irtemp/parameters.hpp"
#include "irtemp/picture_info.hpp"
#include "irtemp/radiometric_file.hpp"
#include "irtemp/version.hpp"
#include "irtemp/writer.hpp"

#endif  // IRTEMP_IRTEMP_HPP
