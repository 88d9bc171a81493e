#pragma once

#include "temphandler/object_para.h"

namespace irtemp {

// The ranges, bounds included, within which setObjectPara accepts the
// emissivity, the distance and the offset. Emissivity and offset are tested
// as the float widened exactly to double against double bounds, the
// distance as a float against float bounds; a value that is not a number
// fails every test. Programs that take these values from a user test them
// here, so they refuse exactly what the calculator would.
constexpr double EMISSIVITY_MIN = 0.001;
constexpr double EMISSIVITY_MAX = 1.001;
constexpr float DISTANCE_MIN = 0.0f;
constexpr float DISTANCE_MAX = 100000.0f;
constexpr double OFFSET_MIN = -100.001;
constexpr double OFFSET_MAX = 100.001;

inline bool emissivityInRange(float emissivity) {
  const double e = emissivity;
  return e >= EMISSIVITY_MIN && e <= EMISSIVITY_MAX;
}

inline bool distanceInRange(float distance) { return distance >= DISTANCE_MIN && distance <= DISTANCE_MAX; }

inline bool offsetInRange(float tempOffset) {
  const double o = tempOffset;
  return o >= OFFSET_MIN && o <= OFFSET_MAX;
}

// The three are accepted or refused together.
inline bool objectParaInRange(const ObjectPara& para) {
  return emissivityInRange(para.emissivity) && distanceInRange(para.distance) && offsetInRange(para.tempOffset);
}

}  // namespace irtemp
