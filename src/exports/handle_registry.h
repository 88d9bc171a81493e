#pragma once

#include "exports/file_handle.h"

// The registry of open handles: a circular doubly linked list threaded
// through FileHandle::next/prev behind a head that lives for the whole
// process. New records go in right behind the head and every walk starts at
// the head's next, so the file opened last is met first. No lock: the host
// calls the library from one thread at a time.
namespace irtemp {

// Links the record to itself.
void initHandleLinks(FileHandle* record);

// True when the record is in the registry (compared by address, never
// dereferenced unless found); NULL never is.
bool isOpenHandle(const FileHandle* record);

// The first record whose filename equals name byte for byte, or NULL.
FileHandle* findOpenHandle(const char* name);

// Inserts the record right behind the head.
void addOpenHandle(FileHandle* record);

// Unlinks the record and sets its next and prev to NULL.
void removeOpenHandle(FileHandle* record);

}  // namespace irtemp
