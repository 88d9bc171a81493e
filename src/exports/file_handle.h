#pragma once

#include <atomic>
#include <cstdint>

#include <irtemp.h>

namespace irtemp {
class TempHandler;
}

// The record behind the opaque handle of the public header: one per open
// file, linked into the registry of open handles from FPGA_open to
// FPGA_close. Global (not in a namespace) because the public header declares
// it as the C struct FileHandle.
struct FileHandle {
  FileHandle* next;              // next record in the registry
  FileHandle* prev;              // previous record in the registry
  int32_t fd;                    // the file, open for reading
  char* filename;                // owned copy of the name given to FPGA_open: the registry's key
  irtemp::TempHandler* handler;  // owned: the file's calculator
  // Exports working with the record right now, plus CLOSING once FPGA_close
  // has taken it out of the registry and waits for them (handle_registry.h).
  std::atomic<int32_t> users;
};
