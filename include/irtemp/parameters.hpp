// irtemp/parameters.hpp: the six measurement parameters and the ranges in
// which the library accepts them.
#ifndef IRTEMP_PARAMETERS_HPP
#define IRTEMP_PARAMETERS_HPP

#include <optional>
#include <string>
#include <vector>

#include "irtemp/error.hpp"
#include "irtemp/numbers.hpp"

// The C record of the seven exports (irtemp.h).
struct IRParaSetup;

namespace irtemp {

// The measurement parameters of a picture, in the units of the calculator,
// in the order of the C record IRParaSetup (and of the parameter block).
// The defaults are those of a calculator before any file is loaded
// (DEFAULT_PARAMETERS).
struct Parameters {
  float emissivity = 0.95f;  // fraction (0.95)
  float ambient = 25.0f;     // ambient (air) temperature, degrees C
  float humidity = 0.6f;     // relative humidity, fraction (0.6 is 60 %)
  float reflected = 25.0f;   // reflected apparent temperature, degrees C
  float distance = 5.0f;     // metres between camera and object
  float offset = 0.0f;       // degrees C added to every object temperature
  float reserved1 = 0.0f;    // kept and reported, used by nothing
  float reserved2 = 0.0f;    // kept and reported, used by nothing

  bool operator==(const Parameters& o) const;  // bit for bit, field by field
  bool operator!=(const Parameters& o) const { return !(*this == o); }  // not bit for bit equal
};

// The values of a calculator before any file is loaded.
inline const Parameters DEFAULT_PARAMETERS{};

// The same values as the C record carries them, and back: field by field,
// all eight, bit for bit.
::IRParaSetup toIRParaSetup(const Parameters& p);
Parameters fromIRParaSetup(const ::IRParaSetup& record);

// The six parameters. The numbers of the enumerators are names, not an
// order: list the parameters with PARAMETER_ORDER.
enum class Parameter { Emissivity, Distance, Ambient, Humidity, Reflected, Offset };

// The one order of the six, that of the C record and of Parameters.
constexpr Parameter PARAMETER_ORDER[] = {Parameter::Emissivity, Parameter::Ambient,  Parameter::Humidity,
                                         Parameter::Reflected,  Parameter::Distance, Parameter::Offset};

// Deprecated: the order the faces list today (emissivity, distance,
// ambient, humidity, reflected, offset); kept until each has moved to
// PARAMETER_ORDER.
constexpr Parameter ALL_PARAMETERS[] = {Parameter::Emissivity, Parameter::Distance, Parameter::Ambient,
                                        Parameter::Humidity,   Parameter::Reflected, Parameter::Offset};

// "emissivity", "distance", "ambient", "humidity", "reflected", "offset".
const char* parameterName(Parameter parameter);
// The parameter of that name (as parameterName gives it), or nothing.
std::optional<Parameter> parameterNamed(const std::string& name);
// The unit as printed after a value: "", " m", " °C" (UTF-8).
const char* parameterUnit(Parameter parameter);

// The field of parameters that holds parameter.
float& field(Parameters& parameters, Parameter parameter);
float field(const Parameters& parameters, Parameter parameter);
// The value of DEFAULT_PARAMETERS.
float defaultValue(Parameter parameter);
// The calculator takes emissivity, distance and offset only together: true
// for those three.
bool inObjectPara(Parameter parameter);

// The floats accepted, bounds included: every float from low to high is
// accepted, and nothing else (not-a-number never). The bounds are floats, so
// a bound printed in its shortest form reads back as itself and is accepted:
// the emissivity ends at 1.0009999 because the float nearest to 1.001 lies
// above the calculator's limit.
//   emissivity   0.001 ... 1.0009999   (the calculator's range)
//   distance     0 ... 100000 m        (the calculator's range)
//   offset       -100.001 ... 100.001  (the calculator's range)
//   ambient      -273.15 ... 4000 C    (not below absolute zero)
//   reflected    -273.15 ... 4000 C
//   humidity     0 ... 1               (a fraction: 60 % is 0.6)
// The calculator itself refuses only emissivity, distance and offset, and
// those three only together; the C exports keep that. The C++ API refuses
// any of the six outside its range.
struct ParameterRange {
  float low;  // lowest accepted
  float high;  // highest accepted
  bool contains(float value) const { return value >= low && value <= high; }  // value is accepted
};
// The range the library accepts for parameter.
ParameterRange parameterRange(Parameter parameter);

// The accepted range as text, with the unit: "-273.15 to 4000 °C" (UTF-8).
// Each bound is given by its shortest text, or, where the first float
// beyond it has a shorter one, by that text marked as refused itself:
// "0.001 to below 1.001" (the float nearest to 1.001 is refused, every
// float below it accepted); "above" likewise for a lower bound.
std::string acceptedRangeText(Parameter parameter);

// One refused value: which, the value, its range, whether it is the file's
// own value (not one the caller gave), and a message such as
// "emissivity 1.5 is outside the accepted range 0.001 to below 1.001".
struct Refusal {
  Parameter parameter;      // the refused parameter
  float value;              // the refused value, in the parameter's unit
  ParameterRange range;     // the range it lies outside (parameterRange)
  std::string message;      // one line, UTF-8, naming parameter, value and range
  bool filesValue = false;  // true: the file's own value, which the caller did not give
};

// Every value of p outside its range, in the order of ALL_PARAMETERS
// (deprecated: faces move to refusedOverrides and refusalError).
std::vector<Refusal> refusedParameters(const Parameters& p);

// Values a user gives for some of the parameters; the others are not given.
struct ParameterOverrides {
  std::optional<float> emissivity;  // fraction, as Parameters::emissivity
  std::optional<float> ambient;     // degrees C
  std::optional<float> humidity;    // fraction (0.6 is 60 %)
  std::optional<float> reflected;   // degrees C
  std::optional<float> distance;    // metres
  std::optional<float> offset;      // degrees C

  // The member that holds parameter's value.
  std::optional<float>& operator[](Parameter parameter);
  const std::optional<float>& operator[](Parameter parameter) const;
  // True when no value is given.
  bool empty() const;
};

// The rule of the user's values over the file's, the same in every face:
// each value given replaces base's, every value not given stays base's, and
// base is what the file is measured with (RadiometricFile::parameters()).
// So a given emissivity goes with the distance and offset in use, which the
// calculator then takes together with it; the reserved fields stay base's.
Parameters withOverrides(const Parameters& base, const ParameterOverrides& given);

// Every value of withOverrides(base, given) outside its range, in
// PARAMETER_ORDER. A value given reads "emissivity 1.5 is outside the
// accepted range 0.001 to below 1.001"; one not given (the file's own,
// filesValue) "the file's ambient 5000 °C is outside the accepted range
// -273.15 to 4000 °C; give ambient as well".
std::vector<Refusal> refusedOverrides(const Parameters& base, const ParameterOverrides& given);

// One ParameterRefused error naming every refusal, in order, joined by
// "; ". None when refused is empty.
Error refusalError(const std::vector<Refusal>& refused);

// A value a user typed for a parameter, read the same way by every face: a
// decimal number ("0.95", "-20.5", "+3", "1e-3"; no spaces, no hexadecimal,
// no inf or nan, whatever the locale), held as the float nearest to it; for
// the two fractions, emissivity and humidity, also per cent ("95%", divided
// by 100 in double, then held as a float). Errors name the parameter and
// the text as typed (at most 40 characters of it):
//   InvalidArgument   "emissivity: '9x' is not a number (accepted: 0.001 to
//                     below 1.001, or per cent)"
//   ParameterRefused  "emissivity 1.5 is outside the accepted range 0.001 to
//                     below 1.001"; "emissivity 120% (1.2) is outside ..."; "humidity 60 is outside the accepted
//                     range 0 to 1 (a fraction: 60 % is 0.6)" (an emissivity
//                     from 2 to 100 gets the same hint); and a number
//                     beyond the float range ("1e40") is outside the range
//                     like any other.
Result<float> parseParameterValue(Parameter parameter, const std::string& text);

// The shortest decimal text that reads back as exactly this float ("0.95",
// "1.0009999", "-0", "inf", "nan").
std::string shortestText(float value);

}  // namespace irtemp

#endif  // IRTEMP_PARAMETERS_HPP
