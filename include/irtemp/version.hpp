// irtemp/version.hpp: the version of the library a program runs with.
#ifndef IRTEMP_VERSION_HPP
#define IRTEMP_VERSION_HPP

#include <irtemp_version.h>

namespace irtemp {

/// The version of the irtemp library linked into the program, such as
/// "0.2.0": the same text as IRTEMP_VERSION_STRING of the headers it was
/// built with (irtemp_version.h), so a host can tell the two apart when it
/// was built against other headers.
const char* version();

}  // namespace irtemp

#endif  // IRTEMP_VERSION_HPP
