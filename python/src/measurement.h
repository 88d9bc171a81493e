// The results of measuring a frame (irtemp.Stats, irtemp.Histogram,
// irtemp.Profile) and the options of RadiometricFile.stats, over the
// library's measurement functions (irtemp/measurement.hpp): the numbers are
// the library's; this layer only gives them their Python form.
#ifndef IRTEMP_PYTHON_MEASUREMENT_H
#define IRTEMP_PYTHON_MEASUREMENT_H

#include <pybind11/pybind11.h>

#include <vector>

#include <irtemp/measurement.hpp>

namespace irtemp_python {

namespace py = pybind11;

// How a list option of stats was given: not at all (its results are None),
// as one number (results are numbers) or as a sequence (results are arrays).
enum class Given { No, Scalar, Sequence };

// How percentiles, above and below were given to stats; their results
// follow.
struct StatsForm {
  Given percentiles = Given::No;
  Given above = Given::No;
  Given below = Given::No;
};

struct StatsRequest {
  irtemp::StatisticsOptions options;
  StatsForm form;
};

// The options of RadiometricFile.stats as the library takes them. TypeError
// for arguments of the wrong type; the library checks the values.
StatsRequest statsRequest(py::handle percentiles, py::handle histogram, py::handle histogramRange, py::handle above,
                          py::handle below);

// What RadiometricFile.stats gives (irtemp.Stats).
struct StatsResult {
  irtemp::Region region;  // the region measured; the whole frame as a RectRegion
  irtemp::Statistics statistics;
  StatsForm form;
};

// What RadiometricFile.profile gives (irtemp.Profile).
struct ProfileResult {
  irtemp::LineRegion line;
  std::vector<irtemp::ProfilePoint> points;
};

// irtemp.Stats, irtemp.Histogram, irtemp.Profile.
void bindMeasurement(py::module_& m);

}  // namespace irtemp_python

#endif  // IRTEMP_PYTHON_MEASUREMENT_H
