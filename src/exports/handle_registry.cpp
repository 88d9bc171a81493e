#include "exports/handle_registry.h"

#include <cstring>

#include "platform/lock.h"

namespace irtemp {

namespace {

// The head is a record of its own that never holds a file; constant
// initialisation links it to itself before any code of the library runs.
FileHandle openHandles = {&openHandles, &openHandles, -1, nullptr, nullptr, 0};

// Constant-initialised as well: usable from the first call on, whatever
// thread makes it.
Mutex registryMutex;
ConditionVariable usesEnded;  // a withdrawn record lost its last user
Mutex openMutex;

// The records most recently closed, oldest at nextClosed once the ring is
// full. Guarded by registryMutex.
FileHandle* closedRecords[CLOSED_RECORDS_KEPT] = {};
int nextClosed = 0;

// When the library is unloaded (or the process ends) the records kept out of
// reuse are released: no handle of this library can be met any more.
struct ClosedRecordsRelease {
  ~ClosedRecordsRelease() {
    RegistryLock lock;
    for (FileHandle*& record : closedRecords) {
      delete record;
      record = nullptr;
    }
  }
};
ClosedRecordsRelease releaseAtUnload;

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

RegistryLock::RegistryLock() { registryMutex.lock(); }
RegistryLock::~RegistryLock() { registryMutex.unlock(); }

// A use begins under the lock (the record is in the registry, so no close
// has begun) and ends without it: the last use of a record that a close
// waits for (the count falls to CLOSING) wakes the close, under the lock,
// so that the wake-up cannot come between the close's test and its wait.
HandleUse::HandleUse(FileHandle* handle) {
  RegistryLock lock;
  if (isOpenHandle(handle)) {
    m_record = handle;
    m_record->users.fetch_add(1);
  }
}

HandleUse HandleUse::ofName(const char* name) {
  RegistryLock lock;
  FileHandle* found = findOpenHandle(name);
  if (found != nullptr) found->users.fetch_add(1);
  return HandleUse(Found{}, found);
}

HandleUse::~HandleUse() {
  if (m_record == nullptr) return;
  if (m_record->users.fetch_sub(1) == CLOSING + 1) {
    RegistryLock lock;
    usesEnded.notifyAll();
  }
}

OpenSerializer::OpenSerializer() { openMutex.lock(); }
OpenSerializer::~OpenSerializer() { openMutex.unlock(); }

bool withdrawOpenHandle(FileHandle* record) {
  RegistryLock lock;
  if (!isOpenHandle(record)) return false;
  removeOpenHandle(record);
  record->users.fetch_add(CLOSING);
  while (record->users.load() != CLOSING) usesEnded.wait(registryMutex);
  return true;
}

void releaseClosedRecord(FileHandle* record) {
  FileHandle* oldest = nullptr;
  {
    RegistryLock lock;
    oldest = closedRecords[nextClosed];
    closedRecords[nextClosed] = record;
    nextClosed = (nextClosed + 1) % CLOSED_RECORDS_KEPT;
  }
  delete oldest;
}

}  // namespace irtemp
