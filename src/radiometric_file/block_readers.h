#pragma once

#include <cstdint>

namespace irtemp {

class TempHandler;

// Reads the file's radiometric frame into the calculator: prints the block
// directory, reads the parameter block of the last radiometric entry, loads
// it (loadParamBlock) and reads the AD frame behind it. Returns what the last
// read returned, or -1 when the directory holds no radiometric block (no
// entry of type BLOCK_RADIOMETRIC with a non-zero length); nothing is loaded
// then.
int32_t readRadiometricFrame(int fd, TempHandler* calculator);

// Loads the file's extra block (the last entry of type BLOCK_EXTRA) into the
// calculator, releasing any block loaded before.
void readExtraBlock(int fd, TempHandler* calculator);

// Reads frame n (from 0) of a sequence of radiometric frames stored right
// behind the directory. Returns 0, or -1 when the directory reaches into the
// last 4 bytes of the file.
int32_t readSequenceFrame(int fd, int32_t n, TempHandler* calculator);

}  // namespace irtemp
