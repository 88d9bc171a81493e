#include "irtemp_cli/command_line.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <vector>

#include "irtemp_cli/reporting.h"

namespace irtemp::cli {

bool Command::chosen() const { return m_app != nullptr && m_app->parsed(); }

TraceSink traceInto(const RunContext& context, std::string& err) {
  if (!context.trace) return nullptr;
  return [&err](const std::string& text) { err += text; };
}


namespace {

std::string frameSize() { return std::to_string(FRAME_WIDTH) + " x " + std::to_string(FRAME_HEIGHT); }

}  // namespace

void requirePixelInFrame(long long x, long long y) {
  if (x < 0 || y < 0 || x >= FRAME_WIDTH || y >= FRAME_HEIGHT) {
    failUsage("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") lies outside the " + frameSize() +
              " frame (x 0 to " + std::to_string(FRAME_WIDTH - 1) + ", y 0 to " + std::to_string(FRAME_HEIGHT - 1) +
              ")");
  }
}

namespace {

constexpr size_t PARAMETER_COUNT = sizeof ALL_PARAMETERS / sizeof ALL_PARAMETERS[0];
static_assert(PARAMETER_COUNT == std::tuple_size<decltype(MeasurementOptions::text)>::value,
              "one option per parameter");

// The calculator takes these three only together.
bool isObjectParameter(Parameter p) {
  return p == Parameter::Emissivity || p == Parameter::Distance || p == Parameter::Offset;
}

std::string optionName(Parameter p) { return std::string("--") + parameterName(p); }

std::string rangeText(Parameter p) {
  const ParameterRange r = parameterRange(p);
  return formatFloat(r.low) + " to " + formatFloat(r.high);
}

const char* optionHelp(Parameter p) {
  switch (p) {
    case Parameter::Emissivity: return "emissivity of the object, a fraction (0.95) or per cent (95%)";
    case Parameter::Distance: return "distance to the object in metres";
    case Parameter::Ambient: return "ambient temperature in degrees C";
    case Parameter::Humidity: return "relative humidity, a fraction (0.6) or per cent (60%)";
    case Parameter::Reflected: return "reflected temperature in degrees C";
    case Parameter::Offset: return "degrees C added to every object temperature";
  }
  return "";
}

// "--emissivity 1.001 (held as the float 1.00100005) is outside the
// accepted range 0.001 to 1.0009999": the note appears when the float
// differs from the decimal given, which is what decides at the bounds.
std::string refusal(Parameter p, const std::string& text, double decimal, float held) {
  std::string message = optionName(p) + " " + text;
  if (static_cast<double>(held) != decimal) message += " (held as the float " + formatFloatExactly(held) + ")";
  message += " is outside the accepted range " + rangeText(p);
  return message;
}

// Emissivity and humidity are fractions, given as such (0.6) or in per
// cent (60%).
bool isFraction(Parameter p) { return p == Parameter::Emissivity || p == Parameter::Humidity; }

// A fraction's text: the per-cent form is divided in double and then held
// as a float, so that "60%" is the float 0.6.
std::optional<double> parseFraction(const std::string& text, bool& perCent) {
  perCent = !text.empty() && text.back() == '%';
  if (!perCent) return parseFiniteNumber(text);
  const std::optional<double> number = parseFiniteNumber(text.substr(0, text.size() - 1));
  if (!number) return std::nullopt;
  return *number / 100.0;
}

// One option's value, checked: a usage error naming the option, the value
// and what is accepted.
float givenValue(Parameter parameter, const std::string& text) {
  bool perCent = false;
  const bool fraction = isFraction(parameter);
  const std::optional<double> decimal = fraction ? parseFraction(text, perCent) : parseFiniteNumber(text);
  if (!decimal) {
    failUsage(optionName(parameter) + ": '" + text + "' is not a finite number" +
              (fraction ? std::string(" (give a fraction, ") + (parameter == Parameter::Humidity ? "0.6" : "0.95") +
                              ", or per cent, " + (parameter == Parameter::Humidity ? "60%" : "95%") + ")"
                        : std::string()));
  }
  const float held = static_cast<float>(*decimal);
  const ParameterRange range = parameterRange(parameter);
  // A bare number above the range that reads as per cent gets the hint: a
  // humidity above 1, an emissivity from 2 (1.5 is no per cent of one).
  const double perCentFrom = parameter == Parameter::Humidity ? 1.0 : 2.0;
  if (fraction && !perCent && held > range.high && *decimal >= perCentFrom && *decimal <= 100.0) {
    failUsage(optionName(parameter) + " " + text + " is outside the accepted range " + rangeText(parameter) +
              ": give a fraction (" + formatFloat(static_cast<float>(*decimal / 100.0)) + ") or per cent (" + text +
              "%)");
  }
  if (!range.contains(held)) {
    failUsage(perCent ? optionName(parameter) + " " + text + " (" + formatFloat(held) +
                            ") is outside the accepted range " + rangeText(parameter)
                      : refusal(parameter, text, *decimal, held));
  }
  return held;
}

}  // namespace

bool sameObjectParameters(const Parameters& a, const Parameters& b) {
  return a.emissivity == b.emissivity && a.distance == b.distance && a.offset == b.offset;
}

bool MeasurementOptions::given(size_t i) const { return option[i] != nullptr && option[i]->count() > 0; }

bool MeasurementOptions::anyGiven() const {
  for (size_t i = 0; i < PARAMETER_COUNT; ++i) {
    if (given(i)) return true;
  }
  return false;
}

void addMeasurementOptions(CLI::App& command, MeasurementOptions& options) {
  for (size_t i = 0; i < PARAMETER_COUNT; ++i) {
    const Parameter p = ALL_PARAMETERS[i];
    options.option[i] =
        command.add_option(optionName(p), options.text[i], std::string(optionHelp(p)) + " (" + rangeText(p) + ")")
            ->group("Measurement parameters (replace the file's own)")
            ->type_name("NUMBER");
  }
}

void addRefusedMeasurementOptions(CLI::App& command, MeasurementOptions& options) {
  for (size_t i = 0; i < PARAMETER_COUNT; ++i) {
    options.option[i] = command.add_option(optionName(ALL_PARAMETERS[i]), options.text[i])->group("");
  }
}

void refuseMeasurementOptions(const std::string& command, const MeasurementOptions& options) {
  for (size_t i = 0; i < PARAMETER_COUNT; ++i) {
    if (!options.given(i)) continue;
    failUsage(command + " takes no measurement options (" + optionName(ALL_PARAMETERS[i]) +
              "): it shows the file's own parameters; spot, stats and export measure with other values");
  }
}

std::array<std::optional<float>, 6> givenMeasurementValues(const MeasurementOptions& options) {
  std::array<std::optional<float>, 6> values;
  for (size_t i = 0; i < PARAMETER_COUNT; ++i) {
    if (options.given(i)) values[i] = givenValue(ALL_PARAMETERS[i], options.text[i]);
  }
  return values;
}

void addFrameOptions(CLI::App& command, FrameOptions& options, bool withAll) {
  options.option =
      command.add_option("--frame", options.text, "the frame of a sequence to measure, 0 for the first (default 0)")
          ->type_name("I");
  if (withAll) {
    command.add_flag("--all-frames", options.all,
                     "measure every frame of a sequence in turn, each with the measurement options given (a "
                     "file of one frame has one)");
  }
}

FrameChoice frameChoice(const FrameOptions& options) {
  FrameChoice choice;
  choice.all = options.all;
  if (options.option == nullptr || options.option->count() == 0) return choice;
  if (options.all) failUsage("--frame " + options.text + " and --all-frames: give one of them");
  long long n = 0;
  if (!parseWholeNumber(options.text, n) || n < 0 || n > 1000000000) {
    failUsage("--frame " + options.text + ": give a whole number from 0");
  }
  choice.frame = static_cast<int>(n);
  return choice;
}

void addUnitOption(CLI::App& command, std::string& unit) {
  command.add_option("--unit", unit, "C, F or K: the unit of the temperatures printed and exported (default C); "
                                     "the measurement parameters stay in degrees C")
      ->type_name("C|F|K");
}

Unit unitOption(const std::string& text) {
  if (text.empty()) return Unit::Celsius;
  const std::optional<Unit> unit = parseUnit(text);
  if (!unit) failUsage("--unit '" + text + "': give C, F or K");
  return *unit;
}

void prepareMeasurement(RadiometricFile& file, const MeasurementOptions& options, std::string& err) {
  const Parameters stored = file.storedParameters();
  const Parameters inUse = file.parameters();
  const bool fileValuesRefused = !sameObjectParameters(stored, inUse);
  bool objectGiven = false;
  for (size_t i = 0; i < PARAMETER_COUNT; ++i) {
    if (options.given(i) && isObjectParameter(ALL_PARAMETERS[i])) objectGiven = true;
  }

  // Printed once the options have passed: a failing command prints its
  // error alone.
  const auto warnOfRefusedValues = [&] {
    if (!fileValuesRefused || objectGiven) return;
    err += "irtemp: warning: the calculator refused the file's emissivity " + formatFloat(stored.emissivity) +
           ", distance " + formatFloat(stored.distance) + " and offset " + formatFloat(stored.offset) +
           "; it measures with emissivity " + formatFloat(inUse.emissivity) + ", distance " +
           formatFloat(inUse.distance) + " and offset " + formatFloat(inUse.offset) + "\n";
  };
  if (!options.anyGiven()) {
    warnOfRefusedValues();
    return;
  }

  const std::array<std::optional<float>, 6> given = givenMeasurementValues(options);
  Parameters p = inUse;
  for (size_t i = 0; i < PARAMETER_COUNT; ++i) {
    const Parameter parameter = ALL_PARAMETERS[i];
    if (given[i]) {
      field(p, parameter) = *given[i];
      continue;
    }
    // A given emissivity, distance or offset goes with the file's own values
    // of the other two, as the file records them.
    const bool fromFile = objectGiven && isObjectParameter(parameter);
    const float value = fromFile ? field(stored, parameter) : field(inUse, parameter);
    if (!parameterRange(parameter).contains(value)) {
      failUsage("the file's " + std::string(parameterName(parameter)) + " " + formatFloat(value) +
                " is outside the accepted range " + rangeText(parameter) +
                (fromFile ? ", and emissivity, distance and offset take effect only together: give "
                          : ": give ") +
                optionName(parameter) + " as well");
    }
    field(p, parameter) = value;
  }
  const std::vector<Refusal> refused = file.setParameters(p);
  if (!refused.empty()) failUsage(refused.front().message);
  warnOfRefusedValues();
}

}  // namespace irtemp::cli
