#pragma once

// The JSON of results, one vocabulary for the tool and the viewer.

#include <nlohmann/json.hpp>

namespace irtemp::common {

// A float for nlohmann::json, which holds numbers as doubles: the double of
// the float's shortest text, so that the JSON reads 0.95 (not
// 0.949999988079071) and parses back to the very same float. null for a
// value that is not finite.
nlohmann::json jsonFloat(float value);

}  // namespace irtemp::common
