/*
 * Gives callers the library version as the string IRTEMP_VERSION_STRING.
 */
#include "irtemp/version.hpp"

namespace irtemp {

const char* version() { return IRTEMP_VERSION_STRING; }

}  // namespace irtemp
