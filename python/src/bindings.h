// The pieces of the module irtemp._irtemp, each adding its classes and
// functions to the module (module.cpp calls them in this order).
#ifndef IRTEMP_PYTHON_BINDINGS_H
#define IRTEMP_PYTHON_BINDINGS_H

#include <pybind11/pybind11.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <irtemp/outcome.hpp>
#include <irtemp/parameters.hpp>

namespace irtemp_python {

namespace py = pybind11;

// irtemp.Outcome, MEASURED ... NO_OBJECT_TEMPERATURE, FRAME_WIDTH, ...
void bindConstants(py::module_& m);
// irtemp.Parameters, irtemp.parameter_range, PARAMETER_NAMES (parameters.cpp).
void bindParameters(py::module_& m);
// irtemp.Curve, irtemp.Stats, irtemp.Spot (an irtemp::Pixel, what RadiometricFile.spot gives).
void bindResults(py::module_& m);
// irtemp.RadiometricFile, irtemp.open, irtemp.from_bytes.
void bindFile(py::module_& m);
// irtemp.encode, irtemp.write.
void bindWriter(py::module_& m);

// The member of irtemp.Outcome for an outcome (after bindConstants).
py::object outcomeObject(irtemp::Outcome outcome);

// The outcome of a number in a pickled result; ValueError for one that is
// no outcome.
irtemp::Outcome outcomeFromState(py::handle value);

// The measurement parameter named name (irtemp::parameterName), if any.
std::optional<irtemp::Parameter> parameterNamed(const std::string& name);

// The names of the measurement parameters, in the order of
// irtemp::PARAMETER_ORDER (and of PARAMETER_NAMES): "emissivity, ambient, ...".
std::string parameterNames();

// Makes every class and function of the module report "irtemp" as its
// module, the package that users import them from (and that pickle finds
// them in).
void presentAsPackage(py::module_& m);

}  // namespace irtemp_python

#endif  // IRTEMP_PYTHON_BINDINGS_H
