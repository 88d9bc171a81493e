#include "common/json.h"

#include <cmath>
#include <cstdlib>

#include "common/numbers.h"

namespace irtemp::common {

nlohmann::json jsonFloat(float value) {
  if (!std::isfinite(value)) return nlohmann::json(nullptr);
  return nlohmann::json(std::strtod(formatFloat(value).c_str(), nullptr));
}

}  // namespace irtemp::common
