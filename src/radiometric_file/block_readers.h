#pragma once

#include <cstdint>

namespace irtemp {

class ByteSource;
class TempHandler;

// Every reader stays inside its buffers whatever the file holds: a read at
// a position that the file does not have reads nothing, a short read leaves
// the rest of a cleared buffer zero, and nothing is allocated beyond what the
// file itself holds. Each reads through a descriptor (as the C exports do)
// or through any ByteSource, with the same results and trace lines; the
// trace lines go to the calculator's trace output.

// Reads the file's radiometric frame into the calculator: prints the block
// directory, reads the parameter block of the last radiometric entry, loads
// it (loadParamBlock) and reads the AD frame behind it. Returns what the AD
// read returned (38400).
//
// Returns -1 and loads nothing when the file has no sound radiometric
// frame: the directory holds no radiometric entry (type BLOCK_RADIOMETRIC,
// length not 0), or the 40192 bytes read from its pointer do not lie wholly
// between the end of the directory and the trailer (N + 416 <= pointer,
// pointer + 40192 <= size - 4; a trailer below 0 places nothing); also for a
// null or incomplete calculator. A file cut short thus never loads bytes
// of its picture or of nothing as a parameter block.
int32_t readRadiometricFrame(int fd, TempHandler* calculator);
int32_t readRadiometricFrame(ByteSource& source, TempHandler* calculator);

// Loads the file's extra block (the last entry of type BLOCK_EXTRA) into the
// calculator, releasing any block loaded before. A directory without such an
// entry changes nothing; an entry whose block is empty or does not lie
// inside the file before the trailer leaves no block and a length of 0.
void readExtraBlock(int fd, TempHandler* calculator);
void readExtraBlock(ByteSource& source, TempHandler* calculator);

// Reads frame n (from 0) of a sequence of radiometric frames stored right
// behind the directory. Returns 0, or -1 when the directory reaches into the
// last 4 bytes of the file, n is negative, or the calculator is null or
// incomplete (nothing is loaded then). A frame past the end reads as zeros.
int32_t readSequenceFrame(int fd, int32_t n, TempHandler* calculator);
int32_t readSequenceFrame(ByteSource& source, int32_t n, TempHandler* calculator);

}  // namespace irtemp
