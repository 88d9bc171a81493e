/*
 * Registers and reads the options that the measuring commands share, and checks pixel coordinates.
 * The work has two steps: the add functions bind CLI11 options to the caller's strings before
 * parsing, and afterwards frameChoice, unitOption and givenOverrides turn those strings into
 * values. A bad value leaves through failUsage as a CliError. applyMeasurementOptions then carries
 * the values over to an open file. The arrays of MeasurementOptions are indexed by position in
 * PARAMETER_ORDER throughout.
 */
#include "irtemp_cli/command_line.h"

#include <CLI/CLI.hpp>

#include <iostream>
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

// Takes long long so that a number too large for int is compared as typed; a caller narrows the
// coordinates only after this check has passed.
void requirePixelInFrame(long long x, long long y) {
  if (x < 0 || y < 0 || x >= FRAME_WIDTH || y >= FRAME_HEIGHT) {
    failUsage("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") lies outside the " + frameSize() +
              " frame (x 0 to " + std::to_string(FRAME_WIDTH - 1) + ", y 0 to " + std::to_string(FRAME_HEIGHT - 1) +
              ")");
  }
}

namespace {

constexpr size_t PARAMETER_COUNT = sizeof PARAMETER_ORDER / sizeof PARAMETER_ORDER[0];
// The loops below index text and option up to PARAMETER_COUNT, so a parameter added to
// PARAMETER_ORDER without widening the arrays stops the build here instead of running past their
// end.
static_assert(PARAMETER_COUNT == std::tuple_size<decltype(MeasurementOptions::text)>::value,
              "one option per parameter");

std::string optionName(Parameter p) { return std::string("--") + parameterName(p); }

const char* optionHelp(Parameter p) {
  switch (p) {
    case Parameter::Emissivity: return "emissivity of the object, a fraction (0.95) or per cent (95%)";
    case Parameter::Distance: return "distance to the object";
    case Parameter::Ambient: return "ambient (air) temperature";
    case Parameter::Humidity: return "relative humidity, a fraction (0.6) or per cent (60%)";
    case Parameter::Reflected: return "reflected temperature";
    case Parameter::Offset: return "added to every object temperature";
  }
  // Reached only by a value that matches none of the cases; without a default label, compilers can
  // warn when a new Parameter is missing from the switch.
  return "";
}

}  // namespace

bool objectValuesReplaced(const RadiometricFile& file) {
  const Parameters stored = file.storedParameters();
  const Parameters inUse = file.parameters();
  for (const Parameter parameter : PARAMETER_ORDER) {
    if (inObjectPara(parameter) && !sameBits(field(stored, parameter), field(inUse, parameter))) return true;
  }
  return false;
}

// A null entry is an option that was never registered on the command, and it counts as not given.
bool MeasurementOptions::given(size_t i) const { return option[i] != nullptr && option[i]->count() > 0; }

bool MeasurementOptions::anyGiven() const {
  for (size_t i = 0; i < PARAMETER_COUNT; ++i) {
    if (given(i)) return true;
  }
  return false;
}

void addMeasurementOptions(CLI::App& command, MeasurementOptions& options) {
  for (size_t i = 0; i < PARAMETER_COUNT; ++i) {
    const Parameter p = PARAMETER_ORDER[i];
    // CLI11 keeps a reference to options.text[i], so the options object must stay at one address
    // until parsing is over.
    options.option[i] = command
                            .add_option(optionName(p), options.text[i],
                                        std::string(optionHelp(p)) + " (" + acceptedRangeText(p) + ")")
            ->group("Measurement parameters (replace the file's own)")
            ->type_name("NUMBER");
  }
}

void addRefusedMeasurementOptions(CLI::App& command, MeasurementOptions& options) {
  for (size_t i = 0; i < PARAMETER_COUNT; ++i) {
    // An empty group name keeps the option out of CLI11's help while it is still parsed and
    // counted.
    options.option[i] = command.add_option(optionName(PARAMETER_ORDER[i]), options.text[i])->group("");
  }
}

void refuseMeasurementOptions(const std::string& command, const MeasurementOptions& options) {
  for (size_t i = 0; i < PARAMETER_COUNT; ++i) {
    if (!options.given(i)) continue;
    failUsage(command + " takes no measurement options (" + optionName(PARAMETER_ORDER[i]) +
              "): it shows the file's own parameters; spot, stats and export measure with other values");
  }
}

ParameterOverrides givenOverrides(const MeasurementOptions& options) {
  ParameterOverrides given;
  for (size_t i = 0; i < PARAMETER_COUNT; ++i) {
    if (!options.given(i)) continue;
    const Result<float> value = parseParameterValue(PARAMETER_ORDER[i], options.text[i]);
    if (!value) failUsage("--" + value.error().message);
    given[PARAMETER_ORDER[i]] = *value;
  }
  return given;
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
  // Leaves choice.frame empty, which differs from a typed --frame 0: that sets it to 0.
  if (options.option == nullptr || options.option->count() == 0) return choice;
  if (options.all) failUsage("--frame " + options.text + " and --all-frames: give one of them");
  long long n = 0;
  // The upper bound keeps n within a 32-bit int for the cast below: 1000000000 passes, 1000000001
  // is a usage error.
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

void applyMeasurementOptions(RadiometricFile& file, const MeasurementOptions& options, std::string& err) {
  const ParameterOverrides given = givenOverrides(options);
  // Both the stored values and the verdict on them are taken before applyOverrides. Afterwards the
  // parameters in use would differ from the stored ones merely because the user gave others, and
  // the warning would appear without a refusal by the calculator.
  const Parameters stored = file.storedParameters();
  const bool replaced = objectValuesReplaced(file);
  if (const Error e = file.applyOverrides(given)) failUsage(e.message);
  // Printed once the options have passed: a failing command prints its
  // error alone. Not when all three were given: none of the file's is used.
  if (!replaced || (given.emissivity && given.distance && given.offset)) return;
  // Read after the overrides, so the warning names the values that the measurement really uses,
  // those given on the command line among them.
  const Parameters inUse = file.parameters();
  err += "irtemp: warning: the calculator refused the file's emissivity " + formatFloat(stored.emissivity) +
         ", distance " + formatFloat(stored.distance) + " and offset " + formatFloat(stored.offset) +
         "; it measures with emissivity " + formatFloat(inUse.emissivity) + ", distance " +
         formatFloat(inUse.distance) + " and offset " + formatFloat(inUse.offset) + "\n";
}

}  // namespace irtemp::cli
