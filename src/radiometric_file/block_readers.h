#pragma once

#include <cstdint>

namespace irtemp {

class TempHandler;

// Every reader stays inside its buffers whatever the file holds: a read at
// a position that the file does not have reads nothing, a short read leaves
// the rest of a cleared buffer zero, and nothing is allocated beyond what the
// file itself holds.

// Reads the file's radiometric frame into the calculator: prints the block
// directory, reads the parameter block of the last radiometric entry, loads
// it (loadParamBlock) and reads the AD frame behind it. Returns what the last
// read returned (-1 when the AD values could not be read at all), or -1 when
// the directory holds no radiometric block (no entry of type
// BLOCK_RADIOMETRIC with a non-zero length) or the calculator is null or
// incomplete; nothing is loaded then.
int32_t readRadiometricFrame(int fd, TempHandler* calculator);

// Loads the file's extra block (the last entry of type BLOCK_EXTRA) into the
// calculator, releasing any block loaded before. A directory without such an
// entry changes nothing; an entry whose block is empty or does not lie
// inside the file before the trailer leaves no block and a length of 0.
void readExtraBlock(int fd, TempHandler* calculator);

// Reads frame n (from 0) of a sequence of radiometric frames stored right
// behind the directory. Returns 0, or -1 when the directory reaches into the
// last 4 bytes of the file, n is negative, or the calculator is null or
// incomplete (nothing is loaded then). A frame past the end reads as zeros.
int32_t readSequenceFrame(int fd, int32_t n, TempHandler* calculator);

}  // namespace irtemp
