#pragma once

// The names of pictures: which files are radiometric pictures by their
// name, and the stem that an output made from one is named after.

#include <string>

namespace irtemp::common {

// True for a name whose extension is jpg or jpeg in any letter case (not
// a name that is all extension, ".jpg").
bool isPictureName(const std::string& name);

// The path without the extension of its last part ("site/a" for
// "site/a.JPG"); a name that starts with its only dot keeps it.
std::string withoutExtension(const std::string& name);

}  // namespace irtemp::common
