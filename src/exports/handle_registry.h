#pragma once

#include "exports/file_handle.h"

// The registry of open handles: a circular doubly linked list threaded
// through FileHandle::next/prev behind a head that lives for the whole
// process. New records go in right behind the head and every walk starts at
// the head's next, so the file opened last is met first.
//
// Threads: one lock guards the list. It is held only to look a handle up
// (and count the use) and to link or unlink a record, never while a file is
// read or written or a trace line printed; a use ends without it. An
// export that works with a handle holds a HandleUse for the whole call, so
// that FPGA_close of the same handle on another thread waits for it instead
// of destroying the record under it. FPGA_open calls run one at a time
// (OpenSerializer), so that two threads opening one name get one handle.
namespace irtemp {

// The list operations. The caller holds the registry's lock (RegistryLock).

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

class RegistryLock {
 public:
  RegistryLock();
  ~RegistryLock();
  RegistryLock(const RegistryLock&) = delete;
  RegistryLock& operator=(const RegistryLock&) = delete;
};

// One export's use of a handle: open() tells whether the handle was open
// when the use began; while the object lives the record stays in one piece
// (FPGA_close waits for the use to end).
class HandleUse {
 public:
  // A use of handle, if it is open.
  explicit HandleUse(FileHandle* handle);
  // A use of the open handle of that name (findOpenHandle), if any.
  static HandleUse ofName(const char* name);
  ~HandleUse();
  HandleUse(const HandleUse&) = delete;
  HandleUse& operator=(const HandleUse&) = delete;

  bool open() const { return m_record != nullptr; }
  FileHandle* record() const { return m_record; }

 private:
  struct Found {};
  HandleUse(Found, FileHandle* record) : m_record(record) {}
  FileHandle* m_record = nullptr;
};

// Runs FPGA_open calls one after the other.
class OpenSerializer {
 public:
  OpenSerializer();
  ~OpenSerializer();
  OpenSerializer(const OpenSerializer&) = delete;
  OpenSerializer& operator=(const OpenSerializer&) = delete;
};

// Takes an open record out of the registry, then waits until no export uses
// it any more; afterwards only the caller holds it. False (nothing done)
// when the record is not open, also when another thread closed it first.
bool withdrawOpenHandle(FileHandle* record);

// Added to a record's use count by the close that waits for the uses to end.
constexpr int32_t CLOSING = 1 << 30;

// How many closed records are kept out of reuse.
constexpr int CLOSED_RECORDS_KEPT = 256;

// Releases the memory of a withdrawn record whose contents are destroyed.
// The memory of the last CLOSED_RECORDS_KEPT records released is held back,
// so that the allocator cannot hand the address of a handle closed a short
// while ago to a new one: a host that uses a handle after closing it gets
// "not open" rather than another file.
void releaseClosedRecord(FileHandle* record);

}  // namespace irtemp
