#pragma once

#include <string>
#include <vector>

#include <irtemp.h>

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace irtemp {
class TempHandler;
}

namespace irtemp::cli {

// --emissivity, --distance, --ambient, --humidity, --reflected, --offset of
// the commands that measure, as the text given.
struct MeasurementOptions {
  std::string emissivity, distance, ambient, humidity, reflected, offset;
  CLI::Option* emissivityOption = nullptr;
  CLI::Option* distanceOption = nullptr;
  CLI::Option* ambientOption = nullptr;
  CLI::Option* humidityOption = nullptr;
  CLI::Option* reflectedOption = nullptr;
  CLI::Option* offsetOption = nullptr;

  bool anyGiven() const;
};

void addMeasurementOptions(CLI::App& command, MeasurementOptions& options);

// Applies the options given the way the host program does: reads the
// file's parameters (getIRParaSetup), replaces the fields given and hands
// the record to setIRParaSetup. A value that is not a finite number, or that
// the calculator's range test refuses, ends the command with a usage error
// naming the accepted range; so does a given emissivity, distance or offset
// that could not take effect because the file's own value of one of the
// other two is refused (the calculator takes the three only together).
// Nothing is changed before every value has passed. Returns warnings
// (without "irtemp:" and line end) about values that are applied but are
// likely mistakes, such as a humidity given in per cent.
std::vector<std::string> applyMeasurementOptions(FileHandle* handle, const MeasurementOptions& options);

// A warning (without "irtemp:" and line end), or "" when the calculator
// measures with the emissivity, distance and offset that getIRParaSetup
// reports. They differ when the file holds values that the range test
// refused at loading: the calculator then keeps its previous ones.
std::string objectParaNotInForceWarning(FileHandle* handle);

}  // namespace irtemp::cli
