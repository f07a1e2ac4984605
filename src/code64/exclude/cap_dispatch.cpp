// The capability table's lookups and dispatch, the status bitmap of capability 0, the
// all-capabilities block (reserved below 4 GB, since its address is the 32-bit result) with
// the set of live blocks its release checks, and the list functions of the query handlers.
#include "cap_dispatch.h"

#include <cstring>
#include <mutex>
#include <set>

#include "api_frame.h"
#include "api_handles.h"
#include "cap_behaviours.h"
#include "model/api_value_limits.h"
#include "model/description_records.h"
#include "model/feature_lookup.h"
#include "model/feature_types.h"
#include "model/judge_eval.h"
#include "model/option_availability.h"
#include "services/memory.h"
#include "services/text_conversion.h"
#include "settings/resource_strings.h"
#include "settings_item.h"
#include "template_tables.h"
#include "shared_routines.h"
#include "status_engine.h"

namespace {

// Routes a capability request to its answer and builds the lists behind many of them. CapDispatch
// serves three special ids itself and sends the rest to CapQuery, which finds the descriptor,
// locks the handle, opens the printer, applies the gates and runs the query. CapsAggregate asks
// many capabilities through the engine hooks, gathers the answers in one block and records its
// address, which CapFreeAll must find before it frees anything. The list functions answer a count
// for a null buffer and fill the buffer on a second call.
constexpr int32_t kLevelWideBitmap = 6;
constexpr uint32_t kSettingOutputTray = 53;
// Windows leaves the first 64 KB of the address space unmapped, so the search for a block starts
// just above it.
constexpr uintptr_t kLowestBlockAddress = 0x10000;
constexpr uintptr_t kBlockAddressLimit = uintptr_t(1) << 32;
constexpr UINT kStringNoName = 204;

CapDescriptorLookupFn g_lookup = nullptr;
// Kept per thread, so queries running at once on different handles do not see each other's value.
thread_local int32_t t_currentHandle = 0;
static_assert(CAP_BEHAVIOUR_ROWS <= API_CAPABILITY_COUNT_SLOTS, "a count slot per behaviour row");
AllowedValuesFn g_allowedValues = ListAllowedValues;
OptionCodesFn g_optionCodes = CollectEnabledOptionCodes;

std::mutex g_blocksMutex;
// Blocks given out and not freed (an object of the library, gone with it when it unloads).
std::set<uintptr_t> &LiveBlocks() {
  // Built on first use; the functions that touch the set hold g_blocksMutex while they do.
  static std::set<uintptr_t> blocks;
  return blocks;
}

bool InList(uint32_t id, const uint32_t *ids, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (ids[i] == id) return true;
  }
  return false;
}

int32_t ReadI32(const BYTE *block, size_t offset) {
  // Copying bytes, here and in the three helpers below, means an offset need not be aligned for
  // the type stored there.
  int32_t v = 0;
  std::memcpy(&v, block + offset, sizeof(v));
  return v;
}
void WriteI32(BYTE *block, size_t offset, int32_t v) { std::memcpy(block + offset, &v, sizeof(v)); }
void *ReadPointer(const BYTE *block, size_t offset) {
  void *p = nullptr;
  std::memcpy(&p, block + offset, sizeof(p));
  return p;
}
void WritePointer(BYTE *block, size_t offset, void *p) { std::memcpy(block + offset, &p, sizeof(p)); }
// A list's pointer follows its 4-byte count, rounded up to a multiple of 8: rows at offsets 8 and
// 12 both have it at 16.
size_t ListPointerOffset(const CapsBlockRow &row) { return (row.offset + 4u + 7u) & ~size_t(7); }

// The lowest free 64 KB-aligned address from 0x10000 up; none when the injected failure or the
// system refuses, or nothing is free below 4 GB.
BYTE *ReserveLowBlock(void) {
  // The end of the block is tested, not its start, so no part of it reaches 4 GB.
  for (uintptr_t at = kLowestBlockAddress; at + CAPS_BLOCK_BYTES <= kBlockAddressLimit; at += VIRTUAL_ALLOC_GRANULARITY) {
    void *mem = VirtualAlloc(reinterpret_cast<void *>(at), CAPS_BLOCK_BYTES, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (mem != nullptr) return static_cast<BYTE *>(mem);
    // VirtualAlloc reports a range already in use as ERROR_INVALID_ADDRESS, so the search moves
    // on; another error, such as lack of memory, ends it.
    if (GetLastError() != ERROR_INVALID_ADDRESS) return nullptr;
  }
  return nullptr;
}

// Frees what a block points to and the block itself.
void ReleaseBlock(BYTE *block) {
  // Offset 0 holds the status bitmap. The block must have been zeroed before filling, so that a
  // field never reached has a null pointer here and a half-built block can be released too.
  FreeIfNotNull(ReadPointer(block, 0));
  for (const CapsBlockRow &row : kCapsBlockLayout) {
    if (row.form == CAPS_FORM_LIST) FreeIfNotNull(ReadPointer(block, ListPointerOffset(row)));
  }
  // MEM_RELEASE requires a size of 0 and the base address of the reservation.
  VirtualFree(block, 0, MEM_RELEASE);
}

// One field of the block; false aborts the block.
bool FillField(int32_t handle, BYTE *block, const CapsBlockRow &row) {
  StatusEngineHooks *hooks = GetStatusEngineHooks();
  if (row.form == CAPS_FORM_VALUE) {
    // The answer is stored as it comes, -1 included; a failing value does not abort the block.
    WriteI32(block, row.offset, hooks->queryCapability(handle, row.capability, nullptr));
    return true;
  }
  if (row.form == CAPS_FORM_PAIR16 || row.form == CAPS_FORM_PAIR32) {
    // The zeroed local gives the field zeros when the query writes nothing, and the copy below
    // takes 4 of its 8 bytes for a 16-bit pair.
    BYTE answer[8] = {};
    hooks->queryCapability(handle, row.capability, answer);
    std::memcpy(block + row.offset, answer, row.form == CAPS_FORM_PAIR16 ? 4u : 8u);
    return true;
  }
  const int32_t count = hooks->queryCapability(handle, row.capability, nullptr);
  // A row with a dependency gets here only after that capability answered nonzero, so an empty or
  // refused list fails the whole block. Without a dependency, a count of 0 leaves the field and
  // its pointer zero.
  if (row.dependsOn != 0 && count < 1) return false;
  if (count < 0) {
    // A list the model cannot give (its feature is missing) reads as the query answers it,
    // with no entries: one such list does not cost the caller the whole block.
    WriteI32(block, row.offset, count);
    return true;
  }
  if (count == 0) return true;
  void *array = AllocZero(static_cast<SIZE_T>(count) * row.elementSize);
  if (array == nullptr) return false;
  // For a row with entryBytes, the count asked above has become the handle's limit in
  // RunCountedQuery, so a list that grew in between still fits the array.
  const int32_t filled = hooks->queryCapability(handle, row.capability, array);
  if (filled < 1) {
    FreeIfNotNull(array);
    return false;
  }
  WriteI32(block, row.offset, filled);
  WritePointer(block, ListPointerOffset(row), array);
  return true;
}

// The answer already in the block of the capability a row depends on.
int32_t DependencyAnswer(const BYTE *block, uint32_t capability) {
  // The row depended on must stand earlier in kCapsBlockLayout than the rows that need it;
  // otherwise its field still reads 0 and they are skipped.
  for (const CapsBlockRow &row : kCapsBlockLayout) {
    if (row.capability == capability) return ReadI32(block, row.offset);
  }
  return 0;
}

// A list handler run so that a filling call writes no more entries than the count the
// handle last answered without a buffer: a list that grew since is filled aside and cut.
int32_t RunCountedQuery(ApiHandleRecord *record, const CapabilityDescriptor *row, DriverContext *ctx,
                        uint32_t capabilityId, void *buffer) {
  // An index exists only for rows run by CapRunBehaviour. Other queries, and rows whose entryBytes
  // is 0, are passed straight through with no count kept.
  const int32_t index = row->query == CapRunBehaviour ? CapBehaviourIndex(capabilityId) : -1;
  const uint32_t entry = index >= 0 ? kCapBehaviourTable[index].entryBytes : 0;
  if (entry == 0 || record == nullptr) return row->query(ctx, capabilityId, buffer);
  int32_t &slot = record->capabilityCounts[index];
  if (buffer == nullptr) {
    const int32_t count = row->query(ctx, capabilityId, nullptr);
    // Stored plus 1 so that 0 can mean no count: 5 entries are kept as 6 and an empty list as 1. A
    // failing count clears the slot.
    slot = count >= 0 ? count + 1 : 0;
    return count;
  }
  if (slot == 0) return row->query(ctx, capabilityId, buffer);
  const int32_t allowed = slot - 1;
  // Counted again because the list can change between the caller's count call and its filling
  // call.
  const int32_t now = row->query(ctx, capabilityId, nullptr);
  if (now <= allowed) return row->query(ctx, capabilityId, buffer);
  // With 5 entries promised and 7 now, all 7 are written here, then the first 5 are copied out and
  // 5 is answered.
  BYTE *aside = static_cast<BYTE *>(AllocZero(static_cast<SIZE_T>(now) * entry));
  if (aside == nullptr) return -1;
  int32_t written = row->query(ctx, capabilityId, aside);
  if (written > allowed) written = allowed;
  if (written > 0) std::memcpy(buffer, aside, static_cast<size_t>(written) * entry);
  FreeIfNotNull(aside);
  return written;
}

}  // namespace

int32_t CapCurrentHandle(void) { return t_currentHandle; }

const CapabilityDescriptor *CapFindDescriptorByKey(uint32_t capabilityId) {
  // Starts after the low and high rows, which are reached by index; the remaining rows are found
  // by comparing ids.
  for (size_t i = CAPABILITY_LOW_ROWS + CAPABILITY_HIGH_ROWS; i < CAPABILITY_TABLE_ROWS; ++i) {
    if (kCapabilityTable[i].capabilityId == capabilityId) return &kCapabilityTable[i];
  }
  return nullptr;
}

const CapabilityDescriptor *CapFindDescriptorAt(uint32_t capabilityId, int32_t level) {
  if (capabilityId == 0) return nullptr;
  const StatusLimits limits = kCapabilityLimitsByLevel[ApiLevelIndex(level)];
  // Low ids start at 1 and are stored in order, so id 1 is row 0. Both bounds matter: the level's
  // limit and the number of rows present.
  if (capabilityId <= limits.low && capabilityId <= CAPABILITY_LOW_ROWS) return &kCapabilityTable[capabilityId - 1];
  // The lower bound must be tested first, as the unsigned subtraction would wrap for a smaller id.
  if (capabilityId >= CAPABILITY_HIGH_FIRST && capabilityId <= limits.high &&
      capabilityId - CAPABILITY_HIGH_FIRST < CAPABILITY_HIGH_ROWS) {
    return &kCapabilityTable[CAPABILITY_LOW_ROWS + (capabilityId - CAPABILITY_HIGH_FIRST)];
  }
  // An id outside the level's two ranges is not refused yet: the keyed rows are searched whatever
  // the level is.
  return CapFindDescriptorByKey(capabilityId);
}

const CapabilityDescriptor *CapFindDescriptor(uint32_t capabilityId) {
  return CapFindDescriptorAt(capabilityId, ApiGetLevel());
}

uint32_t CapGetIdLimit(int32_t block) {
  const StatusLimits limits = kCapabilityLimitsByLevel[ApiLevelIndex(ApiGetLevel())];
  return block == 0 ? limits.low : limits.high;
}

void SetCapDescriptorLookup(CapDescriptorLookupFn lookup) { g_lookup = lookup; }

int32_t ApiGetStatusBitmap(BYTE *buffer) {
  // 32 bytes hold the bits of ids 1 to 256 and 64 bytes reach id 512, which is why the high ids
  // are written only in the wide form.
  const int32_t bytes = ApiGetLevel() < kLevelWideBitmap ? 32 : 64;
  if (buffer == nullptr) return bytes;
  std::memset(buffer, 0, static_cast<size_t>(bytes));
  const StatusLimits limits = StatusLimitsAt(ApiGetLevel());
  for (uint32_t id = 1; id <= limits.low && id < STATUS_HIGH_FIRST; ++id) {
    if (IsStatusAvailable(AVAILABILITY_STATUSES, id)) SetAvailabilityBit(buffer, id);
  }
  if (bytes == 64) {
    for (uint32_t id = STATUS_HIGH_FIRST; id <= limits.high && id <= 512; ++id) {
      if (IsStatusAvailable(AVAILABILITY_STATUSES, id)) SetAvailabilityBit(buffer, id);
    }
  }
  return bytes;
}

int32_t CapQuery(int32_t handle, uint32_t capabilityId, void *buffer) {
  static const uint32_t kOfferedGate[] = {8, 55, 61, 64, 65, 70, 72, 75, 126};
  static const uint32_t kTerminalGate[] = {49, 50, 51, 52, 53, 121, 122, 123};
  // An injected lookup replaces the search by level entirely.
  const CapabilityDescriptor *row = g_lookup != nullptr ? g_lookup(capabilityId) : CapFindDescriptor(capabilityId);
  // Answered before the handle is looked at, so an unsupported capability gives 0 even for a
  // handle that is not open.
  if (row == nullptr || row->supported == 0 || row->query == nullptr) return 0;
  // Held until the return, so closing the handle from another thread has to wait until ctx is no
  // longer used. A nested query on the same thread can take it again.
  ApiHandleLock lock(handle);
  DriverContext *ctx = lock.context();
  if (ctx == nullptr) return -1;
  HANDLE printer = nullptr;
  // Saved before OpenContextPrinter, which may replace both fields, and put back on the failing
  // path as well as at the end.
  HANDLE outerPrinter = ctx->printer;
  auto outerOwner = ctx->owner;
  if (!OpenContextPrinter(ctx, &printer, nullptr)) {
    ctx->printer = outerPrinter;
    ctx->owner = outerOwner;
    ApiSetLastError(handle, API_ERROR_FAILED);
    return -1;
  }
  int32_t result = 0;
  const bool offeredGate = InList(capabilityId, kOfferedGate, sizeof(kOfferedGate) / sizeof(kOfferedGate[0])) ||
                           (capabilityId >= 262 && capabilityId <= 269);
  // A closed gate answers 0, not -1, and leaves lastError as it was, so the caller sees a missing
  // capability and not an error.
  if (offeredGate && !GetStatusEngineHooks()->isSettingOffered(ctx, row->settingId)) {
    result = 0;
  } else if (InList(capabilityId, kTerminalGate, sizeof(kTerminalGate) / sizeof(kTerminalGate[0])) &&
             IsTerminalServerContext(ctx)) {
    result = 0;
  } else {
    // The general failure is recorded before the run, so a handler can put a more exact code over
    // it. If the result is not -1 the earlier error is put back, and a successful query leaves no
    // trace in lastError.
    const int32_t remembered = lock.record()->lastError;
    ApiSetLastError(handle, API_ERROR_FAILED);
    // Saved and not simply reset to 0 afterwards, so an outer query on this thread finds its own
    // handle again.
    const int32_t outerHandle = t_currentHandle;
    t_currentHandle = handle;
    result = RunCountedQuery(lock.record(), row, ctx, capabilityId, buffer);
    t_currentHandle = outerHandle;
    if (result != -1) lock.record()->lastError = remembered;
  }
  CloseContextPrinter(printer);
  // A query asked inside another gives the outer one its printer back.
  ctx->printer = outerPrinter;
  ctx->owner = outerOwner;
  return result;
}

uintptr_t CapsAggregate(int32_t handle) {
  if (handle == 0) return 0;
  BYTE *block = ReserveLowBlock();
  if (block == nullptr) {
    ApiSetLastError(handle, API_ERROR_FAILED);
    return 0;
  }
  std::memset(block, 0, CAPS_BLOCK_BYTES);
  StatusEngineHooks *hooks = GetStatusEngineHooks();
  bool ok = true;
  const int32_t bitmapBytes = hooks->queryCapability(handle, CAPABILITY_STATUS_BITMAP, nullptr);
  // The full 64 bytes are allocated even when the answer is 32; a size outside 1 to 64 leaves
  // bitmap null and fails the block.
  BYTE *bitmap = bitmapBytes > 0 && bitmapBytes <= 64 ? static_cast<BYTE *>(AllocZero(64)) : nullptr;
  if (bitmap == nullptr) {
    ok = false;
  } else {
    // Stored before the bitmap is filled, so ReleaseBlock frees it if the next query fails.
    WritePointer(block, 0, bitmap);
    ok = hooks->queryCapability(handle, CAPABILITY_STATUS_BITMAP, bitmap) == bitmapBytes;
  }
  const int32_t level = ApiGetLevel();
  for (const CapsBlockRow &row : kCapsBlockLayout) {
    // Must come before the tests below: when no bitmap could be made, bitmap is null and
    // TestAvailabilityBit would be handed it.
    if (!ok) break;
    // The range is checked before the bit: with a 32-byte bitmap, a row gated by status 300 is
    // skipped because 300 is above 256.
    if (row.gatingStatus > static_cast<uint32_t>(bitmapBytes) * 8u || !TestAvailabilityBit(bitmap, row.gatingStatus)) continue;
    if (row.lowestLevel != 0 && level < row.lowestLevel) continue;
    if (row.dependsOn != 0 && DependencyAnswer(block, row.dependsOn) == 0) continue;
    ok = FillField(handle, block, row);
  }
  if (!ok) {
    ReleaseBlock(block);
    ApiSetLastError(handle, API_ERROR_FAILED);
    return 0;
  }
  const uintptr_t address = reinterpret_cast<uintptr_t>(block);
  std::lock_guard<std::mutex> guard(g_blocksMutex);
  // Registered only once it is complete, so CapFreeAll cannot be given a block that is still being
  // filled.
  LiveBlocks().insert(address);
  return address;
}

int32_t CapFreeAll(uintptr_t block) {
  if (block == 0) return 1;
  {
    // Only a block given out and not yet freed: any other address is left alone.
    std::lock_guard<std::mutex> guard(g_blocksMutex);
    // Look-up and removal are one step under the mutex, so when two threads free the same block
    // one goes on and the other gets -1.
    if (LiveBlocks().erase(block) == 0) return -1;
  }
  // Needs no lock, since the address has left the set and no other call can claim it.
  ReleaseBlock(reinterpret_cast<BYTE *>(block));
  return 1;
}

uint32_t CapLiveBlockCount(void) {
  std::lock_guard<std::mutex> guard(g_blocksMutex);
  return static_cast<uint32_t>(LiveBlocks().size());
}

int32_t CapDispatch(int32_t handle, int32_t capabilityId, void *buffer) {
  if (handle == 0) return -1;
  const uint32_t id = static_cast<uint32_t>(capabilityId);
  if (id == CAPABILITY_STATUS_BITMAP) return ApiGetStatusBitmap(static_cast<BYTE *>(buffer));
  // The block lies below 4 GB, so the casts lose nothing, but an address from 2 GB up comes back
  // negative: 0x80000000 reads as -2147483648, and the caller must take the result as unsigned. 0
  // means failure.
  if (id == CAPABILITY_ALL_BLOCK) return static_cast<int32_t>(static_cast<uint32_t>(CapsAggregate(handle)));
  // For this id buffer is the block's address itself, not memory to write to.
  if (id == CAPABILITY_FREE_BLOCK) return CapFreeAll(reinterpret_cast<uintptr_t>(buffer));
  if (IsStatusAvailable(AVAILABILITY_CAPABILITIES, id)) return CapQuery(handle, id, buffer);
  return 0;
}

// ---- List functions ----

namespace {

// The wide text converted into one 8-bit slot of `width` bytes, always terminated in it.
void ConvertIntoSlot(char *slot, const WCHAR *wide, uint32_t width) {
  ConvertWideToAnsi(slot, wide, static_cast<int>(width));
  // A width of 0 would wrap the index, so the functions that call this refuse it first.
  slot[width - 1] = 0;
}

}  // namespace

void SetCapAllowedValuesSource(AllowedValuesFn source) {
  // Null brings back the default, so the pointer is never null and is called unchecked.
  g_allowedValues = source != nullptr ? source : ListAllowedValues;
}

void SetCapOptionCodesSource(OptionCodesFn source) {
  g_optionCodes = source != nullptr ? source : CollectEnabledOptionCodes;
}

int32_t CapGetOptionIds(DriverContext *ctx, uint32_t, uint32_t *ids, uint32_t settingId) {
  if (ctx == nullptr) return -1;
  DWORD count = 0;
  // A size request answers 1 when there are values to fetch, while the filling call below answers
  // 0 on success.
  const int r = g_allowedValues(ctx, settingId, 0, nullptr, &count);
  const DWORD allowed = count;
  if (settingId == kSettingOutputTray) count += 1;
  if (r != 1 || count == 0) return r == -1 ? -1 : 0;
  // The output tray cannot answer its count yet: it depends on how many of the values are 0, so
  // they are fetched even without a buffer.
  if (settingId != kSettingOutputTray && ids == nullptr) return static_cast<int32_t>(count);
  LONGLONG *values = static_cast<LONGLONG *>(AllocZero(sizeof(LONGLONG) * (allowed + 1)));
  if (values == nullptr) return -1;
  DWORD fetched = allowed;
  int32_t result = -1;
  if (g_allowedValues(ctx, settingId, allowed, values, &fetched) == 0 && fetched <= allowed) {
    if (settingId == kSettingOutputTray) {
      // The output tray list always opens with 0; the allowed 0s fold into it.
      if (ids != nullptr) ids[0] = 0;
      // Allowed values 0, 3 and 5 begin with a count of 4, the leading 0 included; the allowed 0
      // brings it to 3, and the ids are 0, 3, 5.
      for (DWORD i = 0; i < fetched; ++i) {
        if (values[i] == 0) --count;
      }
      // One nonzero tray is not enough for a list: allowed 0 and 3 come to a count of 2, and just
      // the leading 0 is answered.
      if (count <= 2) {
        count = 1;
      } else if (ids != nullptr) {
        DWORD n = 1;
        for (DWORD i = 0; i < fetched && n < count; ++i) {
          if (values[i] != 0) ids[n++] = static_cast<uint32_t>(values[i]);
        }
      }
    } else {
      // ids is not null here, as a null buffer for these settings has already returned the count.
      for (DWORD i = 0; i < fetched; ++i) ids[i] = static_cast<uint32_t>(values[i]);
      count = fetched;
    }
    result = static_cast<int32_t>(count);
  }
  FreeIfNotNull(values);
  return result;
}

int32_t CapGetSettingValues(DriverContext *ctx, uint32_t, uint32_t *values, uint32_t settingId) {
  if (ctx == nullptr) return -1;
  return g_optionCodes(ctx, values, settingId);
}

uint32_t FindDisplayTextString(uint32_t displayValue) {
  for (const DisplayTextRow &row : kDisplayTextTable) {
    if (row.displayValue == displayValue) return row.stringId;
  }
  return 0;
}

int32_t CapGetSettingValueNames(DriverContext *ctx, uint32_t capabilityId, char *slots, uint32_t settingId,
                                uint32_t slotWidth, int32_t mode) {
  const int32_t n = CapGetSettingValues(ctx, capabilityId, nullptr, settingId);
  if (n <= 0) return -1;
  if (slots == nullptr) return n;
  if (mode != 0 && mode != 1) return -1;
  if (slotWidth == 0) return -1;
  SettingItem *item = FindItemById(ctx, settingId);
  const ValueTranslation *rows =
      item != nullptr && item->extension != nullptr ? item->extension->translation : nullptr;
  uint32_t *codes = static_cast<uint32_t *>(AllocZero(sizeof(uint32_t) * static_cast<size_t>(n)));
  WCHAR *text = static_cast<WCHAR *>(AllocZero(sizeof(WCHAR) * slotWidth));
  int32_t result = -1;
  // The caller's slots were sized for n names, so a list whose length differs on the second call
  // is refused.
  if (codes != nullptr && text != nullptr && CapGetSettingValues(ctx, capabilityId, codes, settingId) == n) {
    result = n;
    for (int32_t i = 0; i < n && rows != nullptr; ++i) {
      char *slot = slots + static_cast<size_t>(i) * slotWidth;
      // The translation rows end at a logicalValue of 0, so that value cannot be translated.
      for (const ValueTranslation *row = rows; row->logicalValue != 0; ++row) {
        if (row->rawValue != codes[i]) continue;
        // Mode 0 finds the string through kDisplayTextTable; mode 1 uses the logical value as the
        // string id.
        const uint32_t stringId = mode == 0 ? FindDisplayTextString(row->logicalValue) : row->logicalValue;
        if (stringId == 0) continue;
        LoadResString(ctx, stringId, text, static_cast<int>(slotWidth), TRUE);
        ConvertIntoSlot(slot, text, slotWidth);
        // Mode 1 keeps the first matching row, while mode 0 goes on, so its last matching row with
        // a display text wins.
        if (mode == 1) break;
      }
    }
  }
  FreeIfNotNull(codes);
  FreeIfNotNull(text);
  return result;
}

int32_t ListOptionValues(DriverContext *ctx, WORD *values, uint32_t settingId, BOOL) {
  if (ctx == nullptr || FindFeatureForSetting(settingId, ctx) == nullptr) return -1;
  const int total = GetFeatureOptionCount(settingId, ctx);
  const FeatureOption *option = static_cast<const FeatureOption *>(GetFeatureOptions(settingId, ctx, nullptr));
  if (GetFeatureType(settingId, ctx) != FEATURE_TYPE_PICK_ONE || total <= 0 || option == nullptr) return -1;
  int32_t written = 0;
  for (int seen = 0; option != nullptr && seen < total; option = option->next, ++seen) {
    const Symbol *symbol = FindSymbolByValue(settingId, static_cast<WORD>(option->optionId & 0xFFFFu));
    // One option without a setting value fails the whole list. Leaving it out would shift later
    // values against ListOptionNames, and CapGetOptionNames pairs the two by position.
    if (symbol == nullptr || symbol->isSettingValue == 0) return -1;
    if (values != nullptr) values[written] = static_cast<WORD>(symbol->rawValue);
    ++written;
  }
  return written > 0 ? written : -1;
}

int32_t ListOptionNames(DriverContext *ctx, WCHAR *slots, uint32_t slotWidth, uint32_t settingId, BOOL) {
  if (ctx == nullptr || slotWidth == 0 || FindFeatureForSetting(settingId, ctx) == nullptr) return -1;
  const int total = GetFeatureOptionCount(settingId, ctx);
  const FeatureOption *option = static_cast<const FeatureOption *>(GetFeatureOptions(settingId, ctx, nullptr));
  // The same conditions as in ListOptionValues, so that names and values cover the same options in
  // the same order.
  if (GetFeatureType(settingId, ctx) != FEATURE_TYPE_PICK_ONE || total <= 0 || option == nullptr) return -1;
  int32_t written = 0;
  for (int seen = 0; option != nullptr && seen < total; option = option->next, ++seen) {
    if (slots != nullptr) {
      // The option's text id is its symbol value.
      WCHAR *slot = slots + static_cast<size_t>(written) * slotWidth;
      std::memset(slot, 0, sizeof(WCHAR) * slotWidth);
      LoadResString(ctx, static_cast<UINT>(option->optionId & 0xFFFFu), slot, static_cast<int>(slotWidth), TRUE);
      slot[slotWidth - 1] = 0;
    }
    ++written;
  }
  return written > 0 ? written : -1;
}

int32_t CapGetWordList(DriverContext *ctx, uint32_t, uint32_t *out, uint32_t settingId, WordListFn list) {
  if (list == nullptr) return -1;
  const int32_t n = list(ctx, nullptr, settingId, FALSE);
  if (n < 0) return -1;
  if (out == nullptr || n == 0) return n;
  WORD *words = static_cast<WORD *>(AllocZero(sizeof(WORD) * static_cast<size_t>(n)));
  if (words == nullptr) return -1;
  int32_t result = list(ctx, words, settingId, FALSE);
  if (result > n) result = -1;
  // Widens 16-bit values to 32 bits without sign, so 0xFFFF becomes 65535; a result of -1 copies
  // nothing.
  for (int32_t i = 0; i < result; ++i) out[i] = words[i];
  FreeIfNotNull(words);
  return result;
}

int32_t CapGetStringList(DriverContext *ctx, uint32_t, char *slots, uint32_t slotWidth, uint32_t settingId,
                         StringListFn list) {
  if (list == nullptr || slotWidth == 0) return -1;
  const int32_t n = list(ctx, nullptr, slotWidth, settingId, FALSE);
  if (n < 0) return -1;
  if (slots == nullptr || n == 0) return n;
  // slotWidth counts wide characters here and bytes in the caller's slots: 3 names of 64 take 384
  // bytes here and 192 there.
  WCHAR *wide = static_cast<WCHAR *>(AllocZero(sizeof(WCHAR) * static_cast<size_t>(n) * slotWidth));
  if (wide == nullptr) return -1;
  int32_t result = list(ctx, wide, slotWidth, settingId, FALSE);
  if (result > n) result = -1;
  for (int32_t i = 0; i < result; ++i) {
    WCHAR *source = wide + static_cast<size_t>(i) * slotWidth;
    // Ended before the conversion, so reading one name cannot run on into the next.
    source[slotWidth - 1] = 0;
    ConvertIntoSlot(slots + static_cast<size_t>(i) * slotWidth, source, slotWidth);
  }
  FreeIfNotNull(wide);
  return result;
}

int32_t CapGetOptionNames(DriverContext *ctx, uint32_t capabilityId, char *slots, uint32_t settingId,
                          uint32_t slotWidth, WordListFn values, StringListFn names) {
  const int32_t n = CapGetOptionIds(ctx, capabilityId, nullptr, settingId);
  if (n <= 0 || slotWidth == 0) return -1;
  // The count promises names only when the option values and names can be listed.
  const int32_t options = CapGetWordList(ctx, capabilityId, nullptr, settingId, values);
  const int32_t named = CapGetStringList(ctx, capabilityId, nullptr, slotWidth, settingId, names);
  // Names are matched to values by index, so two lists of different length cannot be used.
  if (options < 0 || options != named) return -1;
  if (slots == nullptr) return n;
  const size_t optionCount = static_cast<size_t>(options);
  uint32_t *ids = static_cast<uint32_t *>(AllocZero(sizeof(uint32_t) * static_cast<size_t>(n)));
  // The extra entry keeps the request above 0 bytes when there are no options, so a null result
  // means lack of memory.
  uint32_t *optionValues = static_cast<uint32_t *>(AllocZero(sizeof(uint32_t) * (optionCount + 1)));
  char *optionNames = static_cast<char *>(AllocZero((optionCount + 1) * slotWidth));
  WCHAR *scratch = static_cast<WCHAR *>(AllocZero(sizeof(WCHAR) * KORV_SCRATCH_CHARS));
  int32_t result = -1;
  // All three lists are read again and must repeat their counts, as the buffers above were sized
  // from them.
  if (ids != nullptr && optionValues != nullptr && optionNames != nullptr && scratch != nullptr &&
      CapGetOptionIds(ctx, capabilityId, ids, settingId) == n &&
      CapGetWordList(ctx, capabilityId, optionValues, settingId, values) == options &&
      CapGetStringList(ctx, capabilityId, optionNames, slotWidth, settingId, names) == options) {
    result = n;
    for (int32_t i = 0; i < n; ++i) {
      char *slot = slots + static_cast<size_t>(i) * slotWidth;
      // optionCount stands for no match, being one past the last index.
      size_t match = optionCount;
      for (size_t k = 0; k < optionCount; ++k) {
        if (optionValues[k] == ids[i]) {
          match = k;
          break;
        }
      }
      if (match < optionCount) {
        std::memcpy(slot, optionNames + match * slotWidth, slotWidth);
      } else {
        // An id without a listed option still gets a text, so each of the n slots is filled.
        LoadResString(ctx, kStringNoName, scratch, KORV_SCRATCH_CHARS, TRUE);
        ConvertIntoSlot(slot, scratch, slotWidth);
      }
    }
  }
  FreeIfNotNull(ids);
  FreeIfNotNull(optionValues);
  FreeIfNotNull(optionNames);
  FreeIfNotNull(scratch);
  return result;
}
