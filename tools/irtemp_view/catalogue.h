#pragma once

// The pictures that the viewer may show: the files named on the command
// line, and the pictures inside the folders named there. Nothing else is
// ever opened or written: the page names a picture by its index in this
// list, never by a path.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <irtemp/irtemp.hpp>

namespace irtemp::view {

// Ends the viewer before it serves: one line for the person who started it.
class ViewError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Picture {
  std::string folder;  // absolute, symbolic links resolved; copies are saved here
  std::string name;    // the file's name inside folder
  std::string shown;   // as the command line named it: the file, or the folder named and the name
  // Found in a folder (or saved there): at each open, what is opened must
  // lie inside folder, so a link planted later does not lead out of it. A
  // file named on the command line is the user's choice, links and all.
  bool insideFolder = true;
  std::string path() const { return folder + "/" + name; }

  // Guards file: one request at a time measures with it.
  std::mutex mutex;
  // Opened on first use, then kept: frame 0 of a sequence.
  std::optional<RadiometricFile> file;
  // The parameters that the file measures with as opened.
  Parameters initial;
  // The frame of a sequence measured last when it is not frame 0, made from
  // file (frame(i)) and kept while the page shows it; the parameters it
  // measures with as made.
  std::optional<RadiometricFile> frame;
  Parameters frameInitial;

  // The temperatures measured last: of frame index under parameters, the
  // frame's own parameters being own. The page asks for a frame and for its
  // measurement at once, both under the same parameters.
  struct Measured {
    int index = 0;
    Parameters own;
    Parameters parameters;
    std::shared_ptr<const TemperatureFrame> temperatures;
    float shutterTemperature = 0.0f;
  };
  std::optional<Measured> measured;

  // Forgets the file, its frame and what was measured: the next use opens
  // it anew.
  void forget() {
    file.reset();
    frame.reset();
    measured.reset();
  }
};

class Catalogue {
 public:
  // inputs: files and folders. A file named is opened at once and must be a
  // radiometric file; a folder contributes its .jpg and .jpeg files (any
  // letter case, not hidden ones, sorted by name) whose real path lies
  // inside it: a symbolic link that leads out of the folder is left out.
  // Throws ViewError for a file that cannot be used, a folder that cannot
  // be read, or when no picture is left.
  // With recursive, the subfolders of a folder too (not hidden ones, not
  // those reached through a link), each picture in its own subfolder.
  explicit Catalogue(const std::vector<std::string>& inputs, bool recursive = false);

  size_t size() const;
  // Subfolders of the folders named that were not searched (without
  // recursive).
  size_t unsearchedFolders() const { return m_unsearched; }
  // nullptr for an index beyond the list.
  std::shared_ptr<Picture> at(size_t index) const;
  // The index of folder/name, appended when it is not listed yet (a copy
  // saved by the page); shown is how the page names it.
  size_t add(const std::string& folder, const std::string& name, const std::string& shown, bool insideFolder = true);

 private:
  void addFolder(const std::string& named, const std::string& folder, bool recursive);

  size_t m_unsearched = 0;
  mutable std::mutex m_mutex;
  std::vector<std::shared_ptr<Picture>> m_pictures;
  std::map<std::string, size_t> m_byPath;  // path() to index
};

// The picture's file, opened when it is not yet: holds picture.mutex while
// it is used. A picture insideFolder is read through the descriptor whose
// real path was found inside its folder (a link out is refused: "NAME leads
// out of its folder"). Returns the library's error when the file cannot be opened,
// its message the tool's line for the file (common::openErrorText) with the
// picture named by its name.
Error openPicture(Picture& picture);

}  // namespace irtemp::view
