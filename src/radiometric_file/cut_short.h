#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include <irtemp/format.hpp>

// The evidence that a file lost its end (a copy or download that did not
// finish): its trailer went with the end, so the last four bytes are some
// other bytes of the file. What is left may still show where the
// measurement data began and how far they reached.
namespace irtemp {

struct CutShort {
  // Whether a header and directory were found behind the picture; without
  // them the file ends inside its picture (a JPEG without its end marker).
  bool directoryFound = false;
  int64_t jpegLength = 0;  // where the header lies (the picture's length)
  int64_t dataEnd = 0;     // the end of the furthest block: the file needs dataEnd + 4 bytes
  // The block in which the file ends (or the furthest when it ends behind
  // them all): its entry 1 ... 16, type and end.
  int entry = 0;
  int32_t type = 0;
  int64_t blockEnd = 0;
};

// Looks for the header and directory behind each JPEG end marker (FF D9) of
// a file that begins with a JPEG picture: a directory whose entries point
// behind it, with a radiometric block, whose blocks (and the trailer behind
// them) reach past the file's end. Nothing when the file shows no such
// evidence: it is damaged some other way, or not cut. (A caller whose
// trailer points at the header found has its end: it is not cut.)
std::optional<CutShort> findCutShort(const uint8_t* bytes, size_t size);

}  // namespace irtemp
