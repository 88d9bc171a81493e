#pragma once

// The files the tool reads: the radiometric files named on the command line
// (files, and the pictures in directories), each opened through the
// library, and the picture or user data that saveas puts into a copy.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <irtemp/irtemp.hpp>

#include "common/file_names.h"
#include "common/open_error.h"
#include "irtemp_cli/reporting.h"

namespace irtemp::cli {

// One file to work on.
struct InputFile {
  // The path as given, or, for a file found in a directory, the directory
  // as given joined with the path below it.
  std::string path;
  // What an output made from it is called, without an extension: the file's
  // own name for a file given, the path below the directory for a file
  // found in one ("site/a" for DIR/site/a.JPG).
  std::string name;
  // Set when the input cannot be used before it is opened (a directory that
  // cannot be listed): the one line that says why.
  std::string error;
};

struct InputList {
  std::vector<InputFile> files;
  // More than one argument, or a directory: the reports come as a list
  // (a JSON array), however many files were found.
  bool several = false;
};

// The files of the arguments, in their order: a file as it is (whatever
// its name), a directory as the .jpg and .jpeg files in it (any letter
// case), sorted by name byte for byte; with recursive also those of its
// subdirectories, each where its name sorts among the files (symbolic links
// to directories are not followed). A directory without such a file adds a
// warning (one line, without "irtemp: ") to warnings.
InputList expandInputs(const std::vector<std::string>& arguments, bool recursive,
                       std::vector<std::string>& warnings);

// Opens path through RadiometricFile::open, with the library's trace lines
// going to trace (or nowhere). Throws CliError (file error) with one line
// that names the file and what is wrong with it: it cannot be read (and
// why), it is not a radiometric file, or it is damaged (and where).
RadiometricFile openRadiometricFile(const std::string& path, const TraceSink& trace);

// Frame `frame` of the file (--frame), as an object of its own; the file
// itself without one. Throws CliError (usage error) naming the file's frame
// count for a frame outside it.
RadiometricFile selectFrame(RadiometricFile file, const std::optional<int>& frame);

// The whole content of an ordinary file. Throws CliError (file error).
std::vector<uint8_t> readInputFile(const std::string& path);

}  // namespace irtemp::cli
