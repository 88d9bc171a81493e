#pragma once

// The options of a false-colour picture as the command line gives them:
// the palette's name and the range of its colour scale.

#include <string>

#include <irtemp/irtemp.hpp>

#include "common/false_colour.h"

namespace irtemp::cli {


// The library's palette of that name, in any letter case. Throws CliError
// (usage error) for any other name.
const Palette& paletteNamed(const std::string& name);

// "LO:HI" with finite numbers and LO < HI, in the unit named by unitWords.
// Throws CliError (usage error).
ColourRange parseColourRange(const std::string& text, const std::string& unitWords = "degrees C");

}  // namespace irtemp::cli
