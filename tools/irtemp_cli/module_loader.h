#pragma once

#include <string>

namespace irtemp::cli {

// A module of the tool (the media module, the view module): a shared library
// loaded when a command first needs it, from the tool's own directory or,
// when installed, from the directory below it that installedDir names
// (relative to the tool's directory).
struct LoadedModule {
  void* entry = nullptr;  // the module's entry point, or null
  std::string path;       // where it was found
  std::string error;      // why it was not, when entry is null
};

// Loads fileName from the tool's directory, or from installedDir below it,
// and looks up entrySymbol. what names the module in the error ("media").
LoadedModule loadModule(const char* what, const char* fileName, const char* installedDir, const char* entrySymbol);

}  // namespace irtemp::cli
