// The table of settings-API handles with its mutex and the per-handle recursive locks.
#include "api_handles.h"

#include <mutex>

namespace {

// A value is the slot in its low 8 bits and the slot's generation above them; generations
// start at 1 and only grow, so no value repeats and none is 0. A slot whose generation
// would leave 23 bits is spent (the value stays positive).
constexpr uint32_t kSlotBits = 8;
constexpr uint32_t kGenerationLimit = 1u << 23;
static_assert((1u << kSlotBits) == API_HANDLE_SLOTS, "slot bits");

struct HandleSlot {
  std::recursive_mutex callLock;  // held by each call on the handle
  uint32_t generation = 0;       // of the value now or last issued
  bool open = false;
  DriverContext *ctx = nullptr;
  ApiHandleRecord *record = nullptr;
};

std::mutex g_tableLock;
HandleSlot g_slots[API_HANDLE_SLOTS];

bool Decode(int32_t handle, uint32_t *slot, uint32_t *generation) {
  if (handle <= 0) return false;
  const uint32_t value = static_cast<uint32_t>(handle);
  *slot = value & (API_HANDLE_SLOTS - 1);
  *generation = value >> kSlotBits;
  return *generation != 0;
}

bool IsIssued(uint32_t slot, uint32_t generation) {
  std::lock_guard<std::mutex> guard(g_tableLock);
  const HandleSlot &s = g_slots[slot];
  return s.open && s.generation == generation;
}

}  // namespace

ApiHandleLock::ApiHandleLock(int32_t handle) {
  uint32_t generation = 0;
  if (!Decode(handle, &slot_, &generation)) return;
  if (!IsIssued(slot_, generation)) return;
  HandleSlot &s = g_slots[slot_];
  s.callLock.lock();
  held_ = true;
  // The handle may have been disabled while this call waited.
  std::lock_guard<std::mutex> guard(g_tableLock);
  if (s.open && s.generation == generation) {
    ctx_ = s.ctx;
    record_ = s.record;
  }
}

ApiHandleLock::~ApiHandleLock() {
  if (held_) g_slots[slot_].callLock.unlock();
}

void ApiHandleLock::Close() {
  if (ctx_ == nullptr) return;
  std::lock_guard<std::mutex> guard(g_tableLock);
  HandleSlot &s = g_slots[slot_];
  s.open = false;
  s.ctx = nullptr;
  s.record = nullptr;
}

int32_t ApiIssueHandle(DriverContext *ctx, ApiHandleRecord *record) {
  if (ctx == nullptr) return 0;
  std::lock_guard<std::mutex> guard(g_tableLock);
  for (uint32_t i = 0; i < API_HANDLE_SLOTS; ++i) {
    HandleSlot &s = g_slots[i];
    if (s.open || s.generation + 1 >= kGenerationLimit) continue;
    s.generation += 1;
    s.open = true;
    s.ctx = ctx;
    s.record = record;
    return static_cast<int32_t>((s.generation << kSlotBits) | i);
  }
  return 0;
}

uint32_t ApiOpenHandleCount(void) {
  std::lock_guard<std::mutex> guard(g_tableLock);
  uint32_t n = 0;
  for (const HandleSlot &s : g_slots) n += s.open ? 1u : 0u;
  return n;
}
