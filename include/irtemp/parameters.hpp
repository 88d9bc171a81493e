// irtemp/parameters.hpp: the six measurement parameters and the ranges in
// which the library accepts them.
#ifndef IRTEMP_PARAMETERS_HPP
#define IRTEMP_PARAMETERS_HPP

#include <string>
#include <vector>

namespace irtemp {

// The measurement parameters of a picture, in the units of the calculator.
// The defaults are those of a calculator before any file is loaded.
struct Parameters {
  float emissivity = 0.95f;  // fraction (0.95)
  float distance = 5.0f;     // metres between camera and object
  float ambient = 25.0f;     // ambient (air) temperature, degrees C
  float humidity = 0.6f;     // relative humidity, fraction (0.6 is 60 %)
  float reflected = 25.0f;   // reflected apparent temperature, degrees C
  float offset = 0.0f;       // degrees C added to every object temperature
  float reserved1 = 0.0f;    // kept and reported, used by nothing
  float reserved2 = 0.0f;    // kept and reported, used by nothing

  bool operator==(const Parameters& o) const;  // bit for bit, field by field
  bool operator!=(const Parameters& o) const { return !(*this == o); }  // not bit for bit equal
};

// One of the six measurement parameters.
enum class Parameter { Emissivity, Distance, Ambient, Humidity, Reflected, Offset };

// The six, in the order of the C record and the file.
constexpr Parameter ALL_PARAMETERS[] = {Parameter::Emissivity, Parameter::Distance, Parameter::Ambient,
                                        Parameter::Humidity,   Parameter::Reflected, Parameter::Offset};

// "emissivity", "distance", "ambient", "humidity", "reflected", "offset".
const char* parameterName(Parameter parameter);
// The unit as printed after a value: "", " m", " °C" (UTF-8).
const char* parameterUnit(Parameter parameter);

// The field of parameters that holds parameter.
float& field(Parameters& parameters, Parameter parameter);
float field(const Parameters& parameters, Parameter parameter);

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

// One refused value: which, the value, its range, and a message such as
// "emissivity 1.5 is outside the accepted range 0.001 to 1.0009999".
struct Refusal {
  Parameter parameter;  // which
  float value;  // the value refused
  ParameterRange range;  // the accepted range
  std::string message;  // for people, one line
};

// Every value of p outside its range, in the order of ALL_PARAMETERS.
std::vector<Refusal> refusedParameters(const Parameters& p);

// The shortest decimal text that reads back as exactly this float ("0.95",
// "1.0009999", "-0", "inf", "nan").
std::string shortestText(float value);

}  // namespace irtemp

#endif  // IRTEMP_PARAMETERS_HPP
