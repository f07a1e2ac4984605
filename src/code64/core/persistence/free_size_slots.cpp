// Custom paper size slots: the paper-id table and the work area's copies of every slot
// (the store sections of the user slots are moved in free_size_sections.cpp).
#include "persistence/free_size_slots.h"

#include <cstring>

#include "persistence/free_size_rows.h"
#include "persistence/user_store.h"
#include "platform/windows.h"
#include "services/core_build.h"
#include "services/file_locations.h"
#include "services/ini_access.h"
#include "services/memory.h"
#include "services/store_paths.h"
#include "services/text_conversion.h"
#include "services/wide_text.h"
#include "settings/generated/setting_ids.h"
#include "settings/resource_strings.h"
#include "settings_block.h"
#include "settings_item.h"

// Keeps the custom paper sizes in step between three places: the slots in the work area, the edit
// or source settings that hold one slot at a time, and four settings for each user slot. Loading
// reads each store section through the edit settings, captures it into its work slot and then
// publishes the slots; saving goes the other way. Both borrow the context's settings block and put
// it back, so the work slots carry the values between steps. Slots are counted from 0, and a table
// ties each to its paper id.
#define FREE_SIZE_LABEL_FIRST 109u
#define FREE_SIZE_LABEL_FIXED_PAPER 752u
#define FREE_SIZE_LABEL_FIXED_PRINT 753u
#define SLOT_SETTINGS_PER_SLOT 4u

// Paper id of each slot: the ten user sizes, then the two fixed ones.
static const DWORD kSlotPaperIds[FREE_SIZE_ID_SLOTS] = {384, 385, 386, 387, 388, 389, 390, 391, 392, 393, 256, 448};

DWORD GetFreeSizeSlotCount(DriverContext *) { return FREE_SIZE_USER_SLOTS; }
DWORD GetFreeSizeIdCount(DriverContext *) { return FREE_SIZE_ID_SLOTS; }

BOOL IsUserFreeSizeId(DWORD id) { return id >= FREE_SIZE_FIRST_USER_ID && id <= FREE_SIZE_LAST_USER_ID; }

// With count 12, slot 12 passes the first two tests, and only the third keeps the index inside the
// table.
DWORD GetFreeSizeIdForSlot(DWORD slot, DWORD count, DriverContext *) {
  if (slot > count || count > FREE_SIZE_ID_SLOTS || slot >= FREE_SIZE_ID_SLOTS) return 0;
  return kSlotPaperIds[slot];
}

// Slot 0 is also the answer for an unknown id, so a caller that must tell it from id 384 has to
// check the id itself; id 256 gives 10.
DWORD GetFreeSizeSlotForId(DWORD id, DriverContext *) {
  for (DWORD slot = 0; slot < FREE_SIZE_ID_SLOTS; ++slot)
    if (kSlotPaperIds[slot] == id) return slot;
  return 0;
}

void FormatFreeSizeKey(LPWSTR buffer, DWORD capacity, DWORD n, DriverContext *ctx) {
  if (buffer == nullptr || capacity == 0) return;
  WCHAR key[SECTION_CHARS];
  wsprintfW(key, u"FreeSize%d%s", static_cast<int>(n), GetStoreLanguageCode(ctx));
  CopyWideBounded(buffer, capacity, key);
}

static void SetSlotSettings(DriverContext *ctx, DWORD n, ULONGLONG width, ULONGLONG length, ULONGLONG source,
                            ULONGLONG orientation) {
  // The four settings of a slot have consecutive ids, so slot 2 starts 8 ids after the first
  // slot's width. The callers keep n below ten; a larger one would reach settings beyond the
  // slots.
  DWORD first = kWdmFreeSize1Width + SLOT_SETTINGS_PER_SLOT * n;
  SetSettingRaw(ctx, first, width);
  SetSettingRaw(ctx, first + 1, length);
  SetSettingRaw(ctx, first + 2, source);
  SetSettingRaw(ctx, first + 3, orientation);
}

void PublishEditSettingsToSlot(DriverContext *ctx, LPCWSTR section) {
  if (!Usable(ctx) || section == nullptr) return;
  for (DWORD n = 0; n < FREE_SIZE_USER_SLOTS; ++n) {
    WCHAR name[SECTION_CHARS];
    FormatFreeSizeKey(name, SECTION_CHARS, n, ctx);
    // The slot is found by building each slot's own section name, so a name that fits none of the
    // ten changes nothing.
    if (lstrcmpW(name, section) != 0) continue;
    SetSlotSettings(ctx, n, GetSettingRaw(ctx, kWdmFreeSizeWidth, nullptr), GetSettingRaw(ctx, kWdmFreeSizeLength, nullptr),
                    GetSettingRaw(ctx, kWdmFreeSizeTray, nullptr), GetSettingRaw(ctx, kWdmFreeSizeOrient, nullptr));
    return;
  }
}

static void LoadSlotInto(DriverContext *ctx, DWORD n, const SlotSettings &s) {
  if (!Usable(ctx) || n >= FREE_SIZE_ID_SLOTS) return;
  const FreeSizeSlot &slot = ctx->work->freeSizes[n];
  WCHAR name[KORV_FREE_SIZE_TEXT_BYTES];
  char ansi[KORV_FREE_SIZE_TEXT_BYTES];
  std::memcpy(ansi, slot.name, sizeof(ansi));
  ansi[KORV_FREE_SIZE_TEXT_BYTES - 1] = 0;
  ConvertAnsiToWide(name, ansi, KORV_FREE_SIZE_TEXT_BYTES);
  SetItemString(ctx, FindItemById(ctx, s.name), name);
  // The cast to DWORD comes first so that a negative LONG is not sign-extended: -1 becomes
  // 0xFFFFFFFF, not a 64-bit value of all ones.
  SetSettingValue(ctx, s.width, static_cast<ULONGLONG>(static_cast<DWORD>(slot.width)));
  SetSettingValue(ctx, s.length, static_cast<ULONGLONG>(static_cast<DWORD>(slot.length)));
  SetSettingRaw(ctx, s.source, slot.source);
  SetSettingRaw(ctx, s.orientation, slot.orientation);
}

void LoadFreeSizeSlot(DriverContext *ctx, DWORD n) { LoadSlotInto(ctx, n, kEditSettings); }
void LoadSourceFreeSizeSlot(DriverContext *ctx, DWORD n) { LoadSlotInto(ctx, n, kSourceSettings); }

// The label with its size suffix, as ANSI text of at most 63 bytes.
static void SetSlotLabel(DriverContext *ctx, FreeSizeSlot *slot, UINT stringId) {
  WCHAR label[KORV_FREE_SIZE_TEXT_BYTES] = {};
  LoadResString(ctx, stringId, label, KORV_FREE_SIZE_TEXT_BYTES, TRUE);
  ConvertWideToAnsi(slot->label, label, KORV_FREE_SIZE_TEXT_BYTES);
  slot->label[KORV_FREE_SIZE_TEXT_BYTES - 1] = 0;
}

static void CaptureSlotFrom(DriverContext *ctx, DWORD n, const SlotSettings &s) {
  if (!Usable(ctx) || n >= FREE_SIZE_USER_SLOTS) return;
  FreeSizeSlot *slot = &ctx->work->freeSizes[n];
  WCHAR name[KORV_FREE_SIZE_TEXT_BYTES + 1] = {};
  SettingItem *nameItem = FindItemById(ctx, s.name);
  // GetItemString is given no capacity, so the item's size is checked first; a missing or larger
  // item leaves the zeroed name empty.
  if (nameItem != nullptr && ITEM_SIZE(nameItem) <= KORV_FREE_SIZE_TEXT_BYTES) {
    GetItemString(ctx, nameItem, name);
  }
  name[KORV_FREE_SIZE_TEXT_BYTES - 1] = 0;
  ConvertWideToAnsi(slot->name, name, KORV_FREE_SIZE_TEXT_BYTES);
  slot->name[KORV_FREE_SIZE_TEXT_BYTES - 1] = 0;
  slot->width = static_cast<LONG>(GetSettingValue(ctx, s.width, nullptr));
  slot->length = static_cast<LONG>(GetSettingValue(ctx, s.length, nullptr));
  slot->source = static_cast<WORD>(GetSettingRaw(ctx, s.source, nullptr));
  slot->orientation = static_cast<WORD>(GetSettingRaw(ctx, s.orientation, nullptr));
  // The rendering library shows the user's name in place of the slot's label too.
  if (GetCoreBuild() == CORE_BUILD_RENDERING)
    std::memcpy(slot->label, slot->name, sizeof slot->label);
  else
    SetSlotLabel(ctx, slot, FREE_SIZE_LABEL_FIRST + n);
}

void CaptureFreeSizeSlot(DriverContext *ctx, DWORD n) { CaptureSlotFrom(ctx, n, kEditSettings); }
void CaptureSourceFreeSizeSlot(DriverContext *ctx, DWORD n) { CaptureSlotFrom(ctx, n, kSourceSettings); }

void PublishFreeSizeSlot(DriverContext *ctx, DWORD n) {
  if (!Usable(ctx) || n >= FREE_SIZE_USER_SLOTS) return;
  const FreeSizeSlot &slot = ctx->work->freeSizes[n];
  SetSlotSettings(ctx, n, static_cast<DWORD>(slot.width), static_cast<DWORD>(slot.length), slot.source, slot.orientation);
}

void LoadAllFreeSizes(DriverContext *ctx) {
  // The mark is set only at the end, so a failed allocation leaves the context unmarked and a
  // later call tries again.
  if (!Usable(ctx) || (GetChangeClass(ctx) & CHANGE_CLASS_FREE_SIZES_LOADED) != 0) return;
  // The reads go through the edit settings; the settings are put back afterwards and only
  // the work slots keep what was read.
  SettingsBlock *saved = static_cast<SettingsBlock *>(AllocZero(sizeof(SettingsBlock)));
  if (saved == nullptr) return;
  std::memcpy(saved, ctx->settings, sizeof(SettingsBlock));
  for (DWORD n = 0; n < FREE_SIZE_USER_SLOTS; ++n) {
    // The read empties the edit settings first, so a slot whose section lacks keys does not take
    // over values from the slot before it.
    ReadFreeSizeSection(ctx, n);
    CaptureFreeSizeSlot(ctx, n);
  }
  // Restoring also undoes the per-slot settings that each read published, which is why they are
  // published once more from the work slots below.
  std::memcpy(ctx->settings, saved, sizeof(SettingsBlock));
  FreeIfNotNull(saved);
  for (DWORD n = 0; n < FREE_SIZE_USER_SLOTS; ++n) PublishFreeSizeSlot(ctx, n);
  AddChangeClass(ctx, CHANGE_CLASS_FREE_SIZES_LOADED);
}

void SaveAllFreeSizes(DriverContext *ctx) {
  if (!Usable(ctx)) return;
  SettingsBlock *saved = static_cast<SettingsBlock *>(AllocZero(sizeof(SettingsBlock)));
  if (saved == nullptr) return;
  std::memcpy(saved, ctx->settings, sizeof(SettingsBlock));
  for (DWORD n = 0; n < FREE_SIZE_USER_SLOTS; ++n) {
    LoadFreeSizeSlot(ctx, n);
    WriteFreeSizeSection(ctx, n);
  }
  // This takes back the edit settings and the per-slot settings changed by the writes, so a save
  // leaves the settings block as it was.
  std::memcpy(ctx->settings, saved, sizeof(SettingsBlock));
  FreeIfNotNull(saved);
}

void LoadFixedFreeSizeSlot(DriverContext *ctx, DWORD paperId, DWORD slot) {
  if (!Usable(ctx) || slot >= FREE_SIZE_ID_SLOTS) return;
  DWORD first = 0;
  UINT label = 0;
  if (paperId == FREE_SIZE_FIXED_PAPER_ID) {
    first = kQdmPaperFreeSizeWidth;
    label = FREE_SIZE_LABEL_FIXED_PAPER;
  } else if (paperId == FREE_SIZE_FIXED_PRINT_ID) {
    first = kQdmPrintFreeSizeWidth;
    label = FREE_SIZE_LABEL_FIXED_PRINT;
  } else {
    return;
  }
  FreeSizeSlot *s = &ctx->work->freeSizes[slot];
  SetSlotLabel(ctx, s, label);
  // Width, length, source and orientation follow each other by id from the chosen width; the
  // slot's name is not set.
  s->width = static_cast<LONG>(GetSettingValue(ctx, first, nullptr));
  s->length = static_cast<LONG>(GetSettingValue(ctx, first + 1, nullptr));
  s->source = static_cast<WORD>(GetSettingRaw(ctx, first + 2, nullptr));
  s->orientation = static_cast<WORD>(GetSettingRaw(ctx, first + 3, nullptr));
}

void SetFreeSizeCount(DriverContext *ctx, DWORD count) {
  if (ctx == nullptr || ctx->work == nullptr) return;
  WCHAR number[16];
  wsprintfW(number, u"%u", static_cast<unsigned>(count));
  WriteIniString(GetStoreLanguageCode(ctx), u"FreeSizeCount", number, GetUserStorePath(ctx));
}

// Rounding down alone would lose size on the way back, so the result is raised until it converts
// to at least x: 1 first gives 2, which converts back to 0, and is raised to 3, which gives 1.
DWORD InchHundredthsToMmTenths(DWORD x) {
  // In 64 bits a step or two reaches the value; a result past 32 bits stays at the top.
  ULONGLONG r = static_cast<ULONGLONG>(x) * 254u / 100u;
  while (r * 100u / 254u < x) ++r;
  return r > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(r);
}

// The product is formed in 64 bits so that a large x cannot wrap; the division rounds down, so 253
// gives 99 and 254 gives 100.
DWORD MmTenthsToInchHundredths(DWORD x) { return static_cast<DWORD>(static_cast<ULONGLONG>(x) * 100u / 254u); }
