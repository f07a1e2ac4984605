// The handle table: live handles of every kind with their objects and close functions.
#include "kernel/handles.h"

#include <mutex>
#include <unordered_map>

#include "platform/kernel.h"

namespace korvplat {
namespace {

// Maps handle values to objects in one table under one mutex. Registering stores an object with
// its kind and close function, lookups check the kind before giving the object out, and closing
// removes the entry before running the close function. CloseHandle is the public way in and
// accepts every kind.
struct Entry {
  int kind;
  void *object;
  HandleCloseFn close;
};

struct Table {
  std::mutex lock;
  std::unordered_map<uintptr_t, Entry> entries;
  uintptr_t next = 0x1000;  // multiples of 4, like the system's handles
};

// Function-local, so areas may register handles from static initialisers.
Table &TheTable() {
  static Table *table = new Table;  // lives to the end of the process
  return *table;
}

}  // namespace

HANDLE RegisterHandle(int kind, void *object, HandleCloseFn close) {
  if (kind == kHandleNone || object == nullptr) return nullptr;
  Table &t = TheTable();
  std::lock_guard<std::mutex> guard(t.lock);
  uintptr_t value = t.next;
  // The counter only moves forward, so a closed handle's value does not come to mean a newer
  // object.
  t.next += 4;
  t.entries[value] = Entry{kind, object, close};
  return reinterpret_cast<HANDLE>(value);
}

void *LookupHandle(HANDLE handle, int kind) {
  Table &t = TheTable();
  // The lock covers only the search; the caller must keep the handle from being closed while it
  // uses the object.
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.entries.find(reinterpret_cast<uintptr_t>(handle));
  if (it == t.entries.end() || it->second.kind != kind) return nullptr;
  return it->second.object;
}

int HandleKind(HANDLE handle) {
  Table &t = TheTable();
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.entries.find(reinterpret_cast<uintptr_t>(handle));
  return it == t.entries.end() ? kHandleNone : it->second.kind;
}

bool CloseRegisteredHandle(HANDLE handle, int kind) {
  Entry entry{};
  {
    Table &t = TheTable();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.entries.find(reinterpret_cast<uintptr_t>(handle));
    if (it == t.entries.end() || (kind != kHandleNone && it->second.kind != kind)) return false;
    // Copied out and erased under the lock, so of two threads closing one handle only one runs the
    // close function, which may itself use the table.
    entry = it->second;
    t.entries.erase(it);
  }
  if (entry.close != nullptr) entry.close(entry.object);
  return true;
}

}  // namespace korvplat

KORVAPI BOOL WINAPI CloseHandle(HANDLE object) {
  if (object == GetCurrentProcess() || object == GetCurrentThread()) return TRUE;  // pseudo-handles
  if (!korvplat::CloseRegisteredHandle(object, korvplat::kHandleNone)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
