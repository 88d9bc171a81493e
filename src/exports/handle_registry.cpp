#include "exports/handle_registry.h"

#include <cstring>

namespace irtemp {

namespace {

// The head is a record of its own that never holds a file; constant
// initialisation links it to itself before any code of the library runs.
FileHandle openHandles = {&openHandles, &openHandles, -1, nullptr, nullptr};

}  // namespace

void initHandleLinks(FileHandle* record) {
  record->next = record;
  record->prev = record;
}

bool isOpenHandle(const FileHandle* record) {
  if (record == nullptr) return false;
  // Only addresses are compared: a stale or foreign pointer is never read.
  for (const FileHandle* p = openHandles.next; p != &openHandles; p = p->next) {
    if (p == record) return true;
  }
  return false;
}

FileHandle* findOpenHandle(const char* name) {
  if (name == nullptr) return nullptr;
  for (FileHandle* p = openHandles.next; p != &openHandles; p = p->next) {
    if (std::strcmp(p->filename, name) == 0) return p;
  }
  return nullptr;
}

void addOpenHandle(FileHandle* record) {
  record->prev = &openHandles;
  record->next = openHandles.next;
  openHandles.next->prev = record;
  openHandles.next = record;
}

void removeOpenHandle(FileHandle* record) {
  record->prev->next = record->next;
  record->next->prev = record->prev;
  record->next = nullptr;
  record->prev = nullptr;
}

}  // namespace irtemp
