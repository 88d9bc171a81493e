#pragma once

namespace irtemp {

// Emissivity, distance and offset: tested and applied together.
struct ObjectPara {
  float emissivity = 0.0f;  // fraction
  float distance = 0.0f;    // metres
  float tempOffset = 0.0f;  // degrees C
  float reserved = 0.0f;    // carries no value
};

static_assert(sizeof(ObjectPara) == 16, "ObjectPara is four floats");

}  // namespace irtemp
