#pragma once

// IRParaSetup crosses the C boundary by value; the public header defines it
// so that host and library share one definition.
#include <irtemp.h>

#include <cstddef>

static_assert(sizeof(IRParaSetup) == 32, "IRParaSetup is eight packed floats");
static_assert(offsetof(IRParaSetup, distance) == 16, "IRParaSetup field order");
static_assert(offsetof(IRParaSetup, reserved2) == 28, "IRParaSetup field order");
