/*
 * Finds a shared library by its place relative to the running executable, not the working
 * directory, tries two paths in order and looks up one symbol in the first that loads. Failures
 * come back as text in LoadedModule. The library is never closed, so the entry pointer stays valid
 * until the process ends.
 */
#include "irtemp_cli/module_loader.h"

#include <dlfcn.h>
#include <unistd.h>

namespace irtemp::cli {

namespace {

std::string directoryOfThisProgram() {
  std::string path(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (n <= 0) return ".";
  // readlink writes no terminating NUL, so its count alone tells where the path ends.
  path.resize(static_cast<size_t>(n));
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace

LoadedModule loadModule(const char* what, const char* fileName, const char* installedDir, const char* entrySymbol) {
  LoadedModule loaded;
  const std::string dir = directoryOfThisProgram();
  std::string tried;
  for (const std::string& path :
       {dir + "/" + fileName, dir + "/" + installedDir + "/" + fileName}) {
    // RTLD_NOW makes unresolved symbols fail here, not in the middle of a command.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* reason = dlerror();
      if (tried.empty()) tried = reason != nullptr ? reason : path;
      continue;
    }
    loaded.path = path;
    loaded.entry = dlsym(handle, entrySymbol);
    if (loaded.entry == nullptr) {
      loaded.error = std::string("the ") + what + " module " + path + " is not the one of this irtemp";
    }
    return loaded;
  }
  loaded.error = std::string("cannot load the ") + what + " module " + fileName + " (" + tried + ")";
  return loaded;
}

}  // namespace irtemp::cli
