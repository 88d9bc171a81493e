/*
 * Turns the measurement options of a command line into changes of a file's parameter record, and
 * words the refusals and warnings that go with them. addMeasurementOptions has to run before the
 * command line is parsed, because the option pointers it stores are how the rest tells a given
 * value from an absent one. After parsing, applyMeasurementOptions edits a copy of the record,
 * tests it as floats and hands it back in one call. One table of the three range-tested fields
 * drives both the test of the given values and the test of the file's own.
 * objectParaNotInForceWarning changes nothing and compares the record with what the handler holds.
 */
#include "irtemp_cli/measurement_options.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "exports/file_handle.h"
#include "irtemp_cli/cli_error.h"
#include "irtemp_cli/number_format.h"
#include "temphandler/object_para_range.h"
#include "temphandler/temp_handler.h"

namespace irtemp::cli {

namespace {

// Both values are kept because the range tests judge the float, while a refusal has to explain a
// float that differs from the text typed.
struct ParsedNumber {
  double decimal;  // the value of the text
  float held;      // the float the calculator holds
};

// A whole, finite number in the C locale's notation.
ParsedNumber parseNumber(const std::string& option, const std::string& text) {
  const char* begin = text.c_str();
  char* end = nullptr;
  // strtod sets errno on a range error but never clears it, so a stale ERANGE would refuse a good
  // number.
  errno = 0;
  const double d = std::strtod(begin, &end);
  // The end test refuses trailing text such as "0.95x", and the float limit refuses "1e39", which
  // is finite only as a double.
  if (text.empty() || end != begin + text.size() || errno == ERANGE || !std::isfinite(d) ||
      std::fabs(d) > std::numeric_limits<float>::max()) {
    failUsage(option + ": '" + text + "' is not a finite number");
  }
  // The limit tested above keeps this conversion within float. A tiny value can still become zero:
  // "1e-50" is held as 0, and a range test then sees that 0.
  return {d, static_cast<float>(d)};
}

// "--emissivity 1.001 (held as the float 1.00100005) is outside the
// accepted range 0.001 to 1.001": the note appears when the float differs
// from the decimal given, which is what decides at the bounds.
std::string refusal(const std::string& option, const std::string& text, const ParsedNumber& n,
                    const std::string& low, const std::string& high) {
  std::string message = option + " " + text;
  if (static_cast<double>(n.held) != n.decimal) message += " (held as the float " + formatFloatExactly(n.held) + ")";
  return message + " is outside the accepted range " + low + " to " + high;
}

// A null pointer, as before addMeasurementOptions has run, counts as not given. The count decides
// and not the text, so an option given with empty text still reaches parseNumber and is refused
// there.
bool given(const CLI::Option* option) { return option != nullptr && option->count() > 0; }

// One range-tested parameter: the member pointer lets the same loop read and write its field, and
// low and high are the bounds as messages show them.
struct ObjectField {
  const char* option;
  const char* what;
  float IRParaSetup::*member;
  bool (*inRange)(float);
  std::string low, high;
};

// The order emissivity, distance, offset is relied on by applyMeasurementOptions, which pairs
// these entries by index with its own list.
std::vector<ObjectField> objectFields() {
  return {
      {"--emissivity", "emissivity", &IRParaSetup::emissivity, emissivityInRange, formatDouble(EMISSIVITY_MIN),
       formatDouble(EMISSIVITY_MAX)},
      {"--distance", "distance", &IRParaSetup::distance, distanceInRange, formatFloat(DISTANCE_MIN),
       formatFloat(DISTANCE_MAX)},
      {"--offset", "offset", &IRParaSetup::tempOffset, offsetInRange, formatDouble(OFFSET_MIN),
       formatDouble(OFFSET_MAX)},
  };
}

}  // namespace

bool MeasurementOptions::anyGiven() const {
  return given(emissivityOption) || given(distanceOption) || given(ambientOption) || given(humidityOption) ||
         given(reflectedOption) || given(offsetOption);
}

// CLI11 keeps references to the strings in options and fills them while parsing, so options must
// outlive the parse and stay where it is.
void addMeasurementOptions(CLI::App& command, MeasurementOptions& options) {
  options.emissivityOption = command.add_option("--emissivity", options.emissivity,
                                                "emissivity of the object, a fraction (" +
                                                    formatDouble(EMISSIVITY_MIN) + " to " +
                                                    formatDouble(EMISSIVITY_MAX) + ")");
  options.distanceOption = command.add_option(
      "--distance", options.distance,
      "distance to the object in metres (" + formatFloat(DISTANCE_MIN) + " to " + formatFloat(DISTANCE_MAX) + ")");
  options.ambientOption = command.add_option("--ambient", options.ambient, "ambient temperature in degrees C");
  options.humidityOption =
      command.add_option("--humidity", options.humidity, "relative humidity, a fraction (0.6 is 60 %)");
  options.reflectedOption =
      command.add_option("--reflected", options.reflected, "reflected temperature in degrees C");
  options.offsetOption = command.add_option("--offset", options.offset,
                                            "degrees C added to every object temperature (" +
                                                formatDouble(OFFSET_MIN) + " to " + formatDouble(OFFSET_MAX) + ")");
  for (CLI::Option* o : {options.emissivityOption, options.distanceOption, options.ambientOption,
                         options.humidityOption, options.reflectedOption, options.offsetOption}) {
    o->group("Measurement parameters (replace the file's own)");
    o->type_name("NUMBER");
  }
}

std::vector<std::string> applyMeasurementOptions(FileHandle* handle, const MeasurementOptions& options) {
  std::vector<std::string> warnings;
  // Without any option the record is neither read nor set.
  if (!options.anyGiven()) return warnings;
  IRParaSetup para = getIRParaSetup(handle);

  struct Given {
    const CLI::Option* option;
    const std::string& text;
  };
  // Same order and length as objectFields(): a row out of place would test one option's text
  // against another's range and store it in the wrong field.
  const Given objectGiven[] = {{options.emissivityOption, options.emissivity},
                               {options.distanceOption, options.distance},
                               {options.offsetOption, options.offset}};
  const std::vector<ObjectField> fields = objectFields();
  bool objectParaGiven = false;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (!given(objectGiven[i].option)) continue;
    const ObjectField& f = fields[i];
    const ParsedNumber n = parseNumber(f.option, objectGiven[i].text);
    if (!f.inRange(n.held)) failUsage(refusal(f.option, objectGiven[i].text, n, f.low, f.high));
    para.*f.member = n.held;
    objectParaGiven = true;
  }
  // Ambient and reflected temperature need only be finite floats; no range is tested for them
  // here.
  if (given(options.ambientOption)) para.envTemp = parseNumber("--ambient", options.ambient).held;
  if (given(options.humidityOption)) {
    para.humidity = parseNumber("--humidity", options.humidity).held;
    // The calculator takes any humidity; outside 0 ... 1 it is almost
    // certainly a percentage.
    if (!(para.humidity >= 0.0f && para.humidity <= 1.0f)) {
      warnings.push_back("--humidity " + options.humidity + " is applied as a fraction (0.6 is 60 %)");
    }
  }
  if (given(options.reflectedOption)) para.reflectTemp = parseNumber("--reflected", options.reflected).held;

  // The calculator refuses the three together: a value given on the command
  // line would be dropped silently because of a file value nobody gave.
  if (objectParaGiven) {
    // The given values have passed already, so a field refused here comes from the file. With only
    // --distance given and a file emissivity out of range, the command ends asking for
    // --emissivity too. With only --ambient given this test is skipped.
    for (size_t i = 0; i < fields.size(); ++i) {
      const ObjectField& f = fields[i];
      if (f.inRange(para.*f.member)) continue;
      failUsage(std::string("the file's ") + f.what + " " + formatFloat(para.*f.member) +
                " is outside the accepted range " + f.low + " to " + f.high +
                ", and emissivity, distance and offset take effect only together: give " + f.option + " as well");
    }
  }
  setIRParaSetup(handle, para);
  return warnings;
}

std::string objectParaNotInForceWarning(FileHandle* handle) {
  const IRParaSetup recorded = getIRParaSetup(handle);
  const ObjectPara inForce = handle->handler->objectPara();
  // The floats are compared exactly. A NaN in the record equals nothing, so it leads to the
  // warning as well.
  if (recorded.emissivity == inForce.emissivity && recorded.distance == inForce.distance &&
      recorded.tempOffset == inForce.tempOffset) {
    return "";
  }
  return "the calculator refused the file's emissivity " + formatFloat(recorded.emissivity) + ", distance " +
         formatFloat(recorded.distance) + " and offset " + formatFloat(recorded.tempOffset) +
         "; it measures with emissivity " + formatFloat(inForce.emissivity) + ", distance " +
         formatFloat(inForce.distance) + " and offset " + formatFloat(inForce.tempOffset);
}

}  // namespace irtemp::cli
