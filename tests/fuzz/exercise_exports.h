#pragma once

// One run of the seven exports over arbitrary bytes taken as a radiometric
// file, shared by the libFuzzer target and the corpus replayer. A broken
// promise of the library ends the process with abort(), after a line on
// standard error that says which.

#include <cstddef>
#include <cstdint>

namespace irtemp::test {

// Makes a scratch directory of this process (removed at exit) and sends
// standard output, where the library traces every call, to the null device.
// False when the directory cannot be made.
bool prepareRun();

// Writes the bytes to a file of the scratch directory and then: opens it;
// measures over a spread of AD values and temperatures; sets parameters
// carved from the bytes; saves a copy with a picture and user data carved
// from them; opens the copy and checks that it measures as a fresh open of
// the original does; closes everything and checks that stale handles are
// refused and nothing is left behind (descriptors, temporary files).
void exerciseFile(const uint8_t* data, size_t size);

}  // namespace irtemp::test
