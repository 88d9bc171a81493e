/*
 * Maps a file part to a static string the caller must not free; the return after the switch
 * catches values outside the listed cases.
 */
#include <irtemp/error.hpp>

namespace irtemp {

const char* filePartName(FilePart part) {
  switch (part) {
    case FilePart::None: return "";
    case FilePart::Trailer: return "trailer";
    case FilePart::Header: return "header";
    case FilePart::Directory: return "block directory";
    case FilePart::RadiometricBlock: return "radiometric block";
    case FilePart::UserData: return "user data";
    case FilePart::ExtraBlock: return "extra block";
  }
  return "";
}

}  // namespace irtemp
