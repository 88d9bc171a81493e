#pragma once

#include <nlohmann/json.hpp>

#include <irtemp.h>

namespace irtemp {
class TempHandler;
}

namespace irtemp::cli {

// The eight fields of the record, under their own names.
nlohmann::json parametersJson(const IRParaSetup& para);

// What the calculator measures with: emissivity, distance and offset (which
// differ from the record when the range test refused the record's values),
// and the transmittance of the air.
nlohmann::json inForceJson(const TempHandler& calculator);

}  // namespace irtemp::cli
