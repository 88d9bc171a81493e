// irtemp.Parameters, irtemp.parameter_range and PARAMETER_NAMES: the eight
// fields in the library's one order (irtemp::PARAMETER_ORDER, the C
// record's, then the two reserved fields), its defaults and its ranges.

#include <pybind11/operators.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <optional>
#include <string>
#include <vector>

#include <irtemp/parameters.hpp>

#include "arrays.h"
#include "bindings.h"

namespace irtemp_python {

namespace {

using irtemp::Parameter;
using irtemp::Parameters;

// An index below this count stands for a measured parameter in PARAMETER_ORDER; the reserved
// fields take the next two indices. Only the measured ones have a range and an entry in
// PARAMETER_NAMES.
constexpr size_t MEASURED_FIELDS = std::size(irtemp::PARAMETER_ORDER);
// A longer PARAMETER_ORDER raises this count by itself, but the texts that say "eight" and "8
// floats" are written out and need changing by hand.
constexpr size_t FIELD_COUNT = MEASURED_FIELDS + 2;  // and reserved1, reserved2

// Field i of the eight, in the order of the constructor, repr, as_dict and
// pickle.
float& fieldAt(Parameters& p, size_t i) {
  // The reference points into p, so one mapping serves both reading and writing. The index is not
  // checked: whatever lies past MEASURED_FIELDS ends up at reserved2, so callers keep i below
  // FIELD_COUNT.
  if (i < MEASURED_FIELDS) return irtemp::field(p, irtemp::PARAMETER_ORDER[i]);
  return i == MEASURED_FIELDS ? p.reserved1 : p.reserved2;
}
// The cast selects the overload above, which would otherwise not match a const object and leave
// this one calling itself. Nothing is written through it, as the float is returned by value.
float fieldAt(const Parameters& p, size_t i) { return fieldAt(const_cast<Parameters&>(p), i); }

// bindParametersClass keeps the returned pointer in its setters, so the text has to live as long
// as the module.
const char* fieldName(size_t i) {
  if (i < MEASURED_FIELDS) return irtemp::parameterName(irtemp::PARAMETER_ORDER[i]);
  return i == MEASURED_FIELDS ? "reserved1" : "reserved2";
}

const char* fieldDoc(size_t i) {
  if (i >= MEASURED_FIELDS) return "Kept and reported, used by no conversion.";
  switch (irtemp::PARAMETER_ORDER[i]) {
    case Parameter::Emissivity: return "Emissivity of the object, a fraction (0.95).";
    case Parameter::Ambient: return "Ambient (air) temperature in degrees C.";
    case Parameter::Humidity: return "Relative humidity of the air, a fraction (0.6 is 60 %).";
    case Parameter::Reflected: return "Reflected apparent temperature in degrees C.";
    case Parameter::Distance: return "Distance between camera and object in metres.";
    case Parameter::Offset: return "Degrees C added to every object temperature.";
  }
  // Reached only for a parameter the switch does not list. With no default label, a compiler that
  // warns about unhandled enumerators can point out the missing text.
  return "";
}

// The match is exact, including case. The result is an index for fieldAt: with eight fields,
// "reserved2" gives 7.
std::optional<size_t> fieldNamed(const std::string& name) {
  for (size_t i = 0; i < FIELD_COUNT; ++i) {
    if (name == fieldName(i)) return i;
  }
  return std::nullopt;
}

std::string fieldNames() {
  std::string names;
  for (size_t i = 0; i < FIELD_COUNT; ++i) names += (names.empty() ? "" : ", ") + std::string(fieldName(i));
  return names;
}

// The shortest text of the float, written as Python writes a float
// ("25.0", "-0.0", "0.95", "1e-07", "inf", "nan").
std::string floatText(float value) {
  std::string text = irtemp::shortestText(value);
  // A '.' marks a fraction, 'e' an exponent, and 'i' or 'n' the words inf and nan; such texts stay
  // as they are. Only a bare whole number gets the suffix: "25" becomes "25.0", while "1e-07" and
  // "-inf" do not change.
  if (text.find_first_of(".ein") == std::string::npos) text += ".0";
  return text;
}

// "emissivity=0.95, ambient=25.0, ...": the fields of p as keyword
// arguments.
std::string keywords(const Parameters& p) {
  std::string s;
  for (size_t i = 0; i < FIELD_COUNT; ++i) {
    s += (i == 0 ? "" : ", ") + std::string(fieldName(i)) + "=" + floatText(fieldAt(p, i));
  }
  return s;
}

std::string parametersRepr(const Parameters& p) { return "irtemp.Parameters(" + keywords(p) + ")"; }

py::dict parametersDict(const Parameters& p) {
  py::dict d;
  // A double holds every finite float exactly, so widening adds no rounding; 0.95 shows up as
  // 0.949999988079071.
  for (size_t i = 0; i < FIELD_COUNT; ++i) d[fieldName(i)] = static_cast<double>(fieldAt(p, i));
  return d;
}

// base with the fields given as keyword arguments changed.
Parameters withFields(Parameters base, const py::kwargs& changes, const char* function) {
  // base is the function's own copy, so an exception at a later keyword leaves the caller's object
  // untouched. Ranges are not checked here; refusals() reports them.
  for (const auto& item : changes) {
    const std::string name = py::str(item.first).cast<std::string>();
    const std::optional<size_t> i = fieldNamed(name);
    if (!i) {
      // A TypeError, as Python itself raises for an unknown keyword; function puts the name of the
      // called method in front.
      throw py::type_error(std::string(function) + "() got an unexpected keyword argument '" + name +
                           "'; the fields are " + fieldNames());
    }
    fieldAt(base, *i) = floatArgument(item.second, name);
  }
  return base;
}

// Every measurement parameter of p outside its range, as the library words
// a value given.
std::vector<std::string> refusals(const Parameters& p) {
  irtemp::ParameterOverrides all;
  // Every measured value is passed as if it were an override of itself, so the library's own check
  // and wording apply to values already stored in p.
  for (Parameter q : irtemp::PARAMETER_ORDER) all[q] = irtemp::field(p, q);
  std::vector<std::string> messages;
  for (const irtemp::Refusal& r : irtemp::refusedOverrides(p, all)) messages.push_back(r.message);
  return messages;
}

const std::string& constructorDoc() {
  // Built on the first call and kept. The signature has to stay alone on the first line, because
  // classDoc cuts it off at the first newline.
  static const std::string doc = "Parameters(*, " + keywords(irtemp::DEFAULT_PARAMETERS) +
                                 ")\n\nParameters with the given values; the defaults are those of a calculator "
                                 "before any file\nis loaded.";
  return doc;
}

const std::string& classDoc() {
  static const std::string doc = [] {
    std::string ranges;
    for (Parameter q : irtemp::PARAMETER_ORDER) {
      const std::string name = irtemp::parameterName(q);
      // Pads the names to a column of 13 characters: "emissivity" has 10 and gets 3 spaces. A name
      // may not exceed 13 characters, since the unsigned subtraction would wrap round to a huge
      // count.
      ranges += "    " + name + std::string(13 - name.size(), ' ') + irtemp::acceptedRangeText(q) + "\n";
    }
    const std::string signature = constructorDoc().substr(0, constructorDoc().find('\n'));
    return "The measurement parameters of a picture.\n\n    irtemp." + signature +
           R"doc(

Each field is a 32-bit float, as the library computes with it: assigning
0.95 stores the float nearest to 0.95, and reading it back gives that float
as a Python float (0.949999988079071). repr() shows each value in its
shortest form. Equality compares the floats bit for bit. The fields come in
the order of the C exports' record IRParaSetup.

A Parameters object only holds values. They are checked where they are
applied (RadiometricFile.parameters, the keyword overrides of the
measuring methods), against these ranges, bounds included
(irtemp.parameter_range):

)doc" + ranges +
           "\nreserved1 and reserved2 are carried along and used by no conversion.\n";
  }();
  return doc;
}

py::tuple parametersState(const Parameters& p) {
  py::tuple t(FIELD_COUNT);
  // The position is the only key in the pickled state, so changing the field order changes what
  // existing pickles mean.
  for (size_t i = 0; i < FIELD_COUNT; ++i) t[i] = static_cast<double>(fieldAt(p, i));
  return t;
}

Parameters parametersFromState(const py::tuple& t) {
  // Checked before any element is read, so the loop below can index all the fields.
  if (t.size() != FIELD_COUNT) throw py::value_error("a pickled Parameters holds 8 floats");
  Parameters p;
  for (size_t i = 0; i < FIELD_COUNT; ++i) fieldAt(p, i) = toFloat(t[i].cast<double>());
  return p;
}

void bindParametersClass(py::module_& m) {
  py::class_<Parameters> c(m, "Parameters", classDoc().c_str());
  // Taking only kwargs makes every argument keyword-only; fields not given keep the library's
  // defaults.
  c.def(py::init([](const py::kwargs& given) { return withFields(irtemp::DEFAULT_PARAMETERS, given, "Parameters"); }),
        constructorDoc().c_str());
  for (size_t i = 0; i < FIELD_COUNT; ++i) {
    const char* name = fieldName(i);
    // Both lambdas capture i by value because they run long after this loop has ended. The setter
    // assigns one field without a range check.
    c.def_property(
        name, [i](const Parameters& p) { return static_cast<double>(fieldAt(p, i)); },
        [i, name](Parameters& p, py::handle value) { fieldAt(p, i) = floatArgument(value, name); }, fieldDoc(i));
  }
  c.def(py::self == py::self, "Bit for bit, field by field.");
  c.def(py::self != py::self, "Not bit for bit equal.");
  c.def("__repr__", &parametersRepr, "The constructor call that makes these parameters.");
  // withFields takes its base by value, so p itself stays as it was.
  c.def(
      "replace", [](const Parameters& p, const py::kwargs& changes) { return withFields(p, changes, "replace"); },
      "replace(**changes) -> Parameters\n\nA copy with the given fields changed: p.replace(emissivity=0.9).");
  c.def("as_dict", &parametersDict,
        "as_dict() -> dict[str, float]\n\nThe eight fields as a dict of floats, in the order of the constructor.");
  c.def("refusals", &refusals,
        "refusals() -> list[str]\n\n"
        "The values that lie outside their accepted ranges, as messages (\"emissivity 1.5 is outside the\n"
        "accepted range 0.001 to below 1.001\"); an empty list when all are accepted.");
  c.def(py::pickle(&parametersState, &parametersFromState));
}

}  // namespace

// Unlike fieldNamed, this knows only the measured parameters: "reserved1" gives nullopt, because
// the reserved fields have no range.
std::optional<Parameter> parameterNamed(const std::string& name) {
  for (Parameter p : irtemp::PARAMETER_ORDER) {
    if (name == irtemp::parameterName(p)) return p;
  }
  return std::nullopt;
}

std::string parameterNames() {
  std::string names;
  for (Parameter p : irtemp::PARAMETER_ORDER) {
    names += (names.empty() ? "" : ", ") + std::string(irtemp::parameterName(p));
  }
  return names;
}

void bindParameters(py::module_& m) {
  bindParametersClass(m);
  py::tuple names(MEASURED_FIELDS);
  // These are the same names parameterNamed searches, so each entry of PARAMETER_NAMES is accepted
  // by parameter_range.
  for (size_t i = 0; i < MEASURED_FIELDS; ++i) names[i] = irtemp::parameterName(irtemp::PARAMETER_ORDER[i]);
  m.attr("PARAMETER_NAMES") = names;
  m.def(
      "parameter_range",
      [](const std::string& name) {
        const std::optional<Parameter> p = parameterNamed(name);
        // A ValueError rather than the TypeError of withFields: here the name is an argument's
        // value, not a keyword.
        if (!p) throw py::value_error("no parameter named '" + name + "'; the parameters are " + parameterNames());
        const irtemp::ParameterRange r = irtemp::parameterRange(*p);
        return py::make_tuple(static_cast<double>(r.low), static_cast<double>(r.high));
      },
      py::arg("name"),
      "parameter_range(name) -> (low, high)\n\n"
      "The floats accepted for a measurement parameter, bounds included: every float from low to\n"
      "high is accepted, nothing else (NaN never). name is one of PARAMETER_NAMES.");
}

}  // namespace irtemp_python
