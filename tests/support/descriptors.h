#pragma once

// The descriptors of this process, for tests that check that the code
// under test leaves none open.

#include <set>
#include <string>

namespace irtemp::test {

// The descriptor that the next open of this process will get.
int nextDescriptor();

#if !defined(_WIN32)
// The number of descriptors this process holds open (from /proc/self/fd).
int openDescriptorCount();
// The descriptors this process holds open, by number.
std::set<std::string> openDescriptors();
#endif

}  // namespace irtemp::test
