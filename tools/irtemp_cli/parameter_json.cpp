/*
 * Builds two JSON objects, one from the parameters as recorded and one from those the calculator
 * works with, so that a reader can compare them under the same key names.
 */
#include "irtemp_cli/parameter_json.h"

#include "temphandler/temp_handler.h"

namespace irtemp::cli {

nlohmann::json parametersJson(const IRParaSetup& p) {
  return {{"emissivity", p.emissivity}, {"envTemp", p.envTemp},       {"humidity", p.humidity},
          {"reflectTemp", p.reflectTemp}, {"distance", p.distance},   {"tempOffset", p.tempOffset},
          {"reserved1", p.reserved1},   {"reserved2", p.reserved2}};
}

nlohmann::json inForceJson(const TempHandler& calculator) {
  // These three come from one snapshot of the calculator; transmittance is asked for separately
  // because it is no field of ObjectPara.
  const ObjectPara o = calculator.objectPara();
  return {{"emissivity", o.emissivity},
          {"distance", o.distance},
          {"tempOffset", o.tempOffset},
          {"transmittance", calculator.transmittance()}};
}

}  // namespace irtemp::cli
