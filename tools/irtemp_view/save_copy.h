#pragma once

// Save as: a copy of a picture, with a note as its user data and, when
// asked, the corrected parameters written into it, under a new name in the
// picture's own folder.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <irtemp/irtemp.hpp>

#include "irtemp_view/catalogue.h"

namespace irtemp::view {

struct SaveRequest {
  std::string name;                 // a file name, no folder
  std::optional<std::string> note;  // the copy's user data; nothing keeps the picture's own
  // Written into the copy when given: the parameter texts of the request
  // by name (parametersFrom), applied to every frame's own parameters as
  // the viewer measures each frame with them.
  std::optional<std::map<std::string, std::string>> parameters;
  bool overwrite = false;           // the page asked, and the person agreed to replace the file
};

struct SavedCopy {
  std::string path;  // where the copy was written (absolute)
  size_t bytes = 0;
};

// Checks the name of a copy: a plain file name (no '/' or '\', no control
// character, not hidden, at most MAX_NAME_BYTES) that ends in .jpg or
// .jpeg, so that the copy is a picture again. Throws HttpError (400).
void checkCopyName(const std::string& name);

// Writes the copy into the picture's folder; the picture's file is open and
// its mutex held. A copy of a sequence holds all its frames; parameters go
// into each frame's parameter block, each frame keeping its own values of
// those not given. Never writes outside that folder, never follows a
// symbolic link there, never replaces the picture itself, and never
// replaces any file unless overwrite is set. The copy is written whole into
// a new hidden file of the folder, created exclusively, then renamed onto
// the name (without replacing what appeared there meanwhile unless
// overwrite is set): the name is never opened, so a link put there after
// the check is replaced, never followed. A failure removes only that hidden
// file; saves to one name run in turn. Throws
// HttpError: 400 for a name refused, 409 for a name that exists (details
// {"exists": true, "replaceable": bool}), 422 for parameters that the file
// cannot store, 500 when writing fails.
SavedCopy saveCopy(const Picture& picture, const SaveRequest& request);

// Writes bytes under name (a plain file name) in the folder as saveCopy
// writes a copy: into a new hidden file created exclusively, then renamed
// onto the name, replacing a file or a link there (the link itself, never
// what it points to). HttpError 409 when the name is a folder or other
// non-file, 500 when writing fails. Returns the bytes written.
size_t writeBeside(const std::string& folder, const std::string& name, const std::vector<uint8_t>& bytes);

// The text of the file name in the folder, never following a link; nothing
// when there is none. HttpError 422 for a link, anything but an ordinary
// file, more than limit bytes or a failing read.
std::optional<std::string> readBeside(const std::string& folder, const std::string& name, size_t limit);

}  // namespace irtemp::view
