// Font substitution: the module of the TrueType-to-device-font table.
#include "modules/modules.h"

#include "model/page_option_queries.h"
#include "persistence/font_store.h"
#include "platform/windows.h"
#include "services/memory.h"
#include "settings_item.h"
#include <devmode_private.h>

// Its length must match the gap between SUBSTITUTION_FACE_CHARS and SUBSTITUTION_DEVICE_START,
// because ParseSubstitutionLine finds the device name by column and never looks for this text.
static const WCHAR kSeparator[] = u" > ";

// Builds a line with a fixed-width face column, which is what allows it to be parsed again. A null
// face gives a blank column and a null device an empty tail. The result counts characters without
// the NUL.
DWORD FormatSubstitutionLine(const WCHAR *face, const WCHAR *device, WCHAR *out, DWORD capacity) {
  if (out == nullptr || capacity == 0) return 0;
  DWORD at = 0;
  auto put = [&](WCHAR c) {
    // One place is held back for the NUL, so a small buffer cuts the line but still ends it
    // properly.
    if (at + 1 < capacity) out[at++] = c;
  };
  DWORD faceChars = 0;
  // faceChars counts columns and not characters written, so the padding below stops at the right
  // column even when the buffer is full.
  for (; face != nullptr && faceChars < SUBSTITUTION_FACE_CHARS && face[faceChars] != 0; ++faceChars) put(face[faceChars]);
  for (; faceChars < SUBSTITUTION_FACE_CHARS; ++faceChars) put(u' ');
  for (const WCHAR *p = kSeparator; *p != 0; ++p) put(*p);
  for (DWORD i = 0; device != nullptr && i < 31 && device[i] != 0; ++i) put(device[i]);
  out[at] = 0;
  return at;
}

// Takes a formatted line apart by column. Either output may be null; those given need room for 32
// characters and are emptied first, so a null line yields empty names.
void ParseSubstitutionLine(const WCHAR *line, DWORD length, WCHAR face[32], WCHAR device[32]) {
  if (face != nullptr) face[0] = 0;
  if (device != nullptr) device[0] = 0;
  if (line == nullptr) return;
  // The line ends at `length` or its first NUL.
  DWORD end = 0;
  while (end < length && line[end] != 0) ++end;
  if (face != nullptr) {
    // The padding is dropped from the right: a three-letter face in a full column ends with n at
    // 3. Spaces inside a name survive. The column must stay narrower than 32 characters, or the
    // NUL would not fit.
    DWORD n = end < SUBSTITUTION_FACE_CHARS ? end : SUBSTITUTION_FACE_CHARS;
    while (n > 0 && line[n - 1] == u' ') --n;
    for (DWORD i = 0; i < n; ++i) face[i] = line[i];
    face[n] = 0;
  }
  if (device != nullptr) {
    DWORD n = 0;
    // A line that ends before the device column never enters the loop and gives an empty device
    // name.
    for (DWORD i = SUBSTITUTION_DEVICE_START; i < end && n < 31; ++i) device[n++] = line[i];
    device[n] = 0;
  }
}

// An exact comparison that respects case. Two null pointers count as equal, one null pointer as
// different.
static bool SameText(const WCHAR *a, const WCHAR *b) {
  if (a == nullptr || b == nullptr) return a == b;
  for (;; ++a, ++b) {
    if (*a != *b) return false;
    if (*a == 0) return true;
  }
}

// Meant to be called twice with the same input: a null `out` only counts, and the second call
// fills an array of that size.
DWORD CollectSubstitutionRecords(const WCHAR *const *lines, const DWORD *lengths, DWORD count, const WCHAR *noneFont,
                                 FontSubstitutionRecord *out) {
  if (lines == nullptr || lengths == nullptr) return 0;
  DWORD records = 0;
  WCHAR face[32];
  WCHAR device[32];
  for (DWORD i = 0; i < count; ++i) {
    ParseSubstitutionLine(lines[i], lengths[i], face, device);
    // Lines set to the "none" font are not substitutions and get no record. When no such name is
    // known, lines with an empty device name are skipped instead.
    if (SameText(device, noneFont != nullptr ? noneFont : u"")) continue;
    if (out != nullptr) {
      FontSubstitutionRecord &r = out[records];
      for (DWORD k = 0; k < 32; ++k) r.trueTypeName[k] = face[k];
      for (DWORD k = 0; k < 32; ++k) r.deviceFontName[k] = device[k];
    }
    ++records;
  }
  return records;
}

void RebuildFontSubstitutionTable(DriverContext *ctx, HWND list) {
  if (ctx == nullptr || list == nullptr) return;
  const LRESULT lines = SendMessageW(list, LB_GETCOUNT, 0, 0);
  // A negative count is the list box's error answer; the present table then stays in force.
  if (lines < 0) return;
  const DWORD count = static_cast<DWORD>(lines);
  // Each line read into its own block of the line buffer (a longer line is left out cut).
  const DWORD stride = KORV_SCRATCH_CHARS;
  WCHAR *text = count > 0 ? static_cast<WCHAR *>(AllocZero(static_cast<SIZE_T>(count) * stride * sizeof(WCHAR))) : nullptr;
  const WCHAR **linePointers =
      count > 0 ? static_cast<const WCHAR **>(AllocZero(static_cast<SIZE_T>(count) * sizeof(WCHAR *))) : nullptr;
  DWORD *lengths = count > 0 ? static_cast<DWORD *>(AllocZero(static_cast<SIZE_T>(count) * sizeof(DWORD))) : nullptr;
  FontSubstitutionRecord *records = nullptr;
  DWORD recordCount = 0;
  // An empty list needs no buffers and still counts as success, so it goes on to install an empty
  // table.
  bool ok = count == 0 || (text != nullptr && linePointers != nullptr && lengths != nullptr);
  for (DWORD i = 0; ok && i < count; ++i) {
    WCHAR *line = text + static_cast<SIZE_T>(i) * stride;
    linePointers[i] = line;
    const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, i, 0);
    // LB_GETTEXTLEN leaves out the terminating NUL, so the length must be strictly below the block
    // size before LB_GETTEXT may write.
    if (length >= 0 && static_cast<DWORD>(length) < stride) {
      SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line));
      lengths[i] = static_cast<DWORD>(length);
    }
  }
  const WCHAR *noneFont = GetDeviceFontNameByIndex(ctx, 0);
  if (ok) recordCount = CollectSubstitutionRecords(linePointers, lengths, count, noneFont, nullptr);
  if (ok && recordCount > 0) {
    records = static_cast<FontSubstitutionRecord *>(AllocZero(recordCount * sizeof(FontSubstitutionRecord)));
    // If the records cannot be allocated, neither install call below runs and the old table
    // remains.
    ok = records != nullptr;
    if (ok) CollectSubstitutionRecords(linePointers, lengths, count, noneFont, records);
  }
  // The table is installed even when empty (no record given would mean the printer's
  // default table); the context owns the records afterwards.
  if (ok && recordCount > 0) SetFontSubstitutionTable(ctx, recordCount, records);
  if (ok && recordCount == 0) ReplaceFontSubstitutionTable(ctx, 0, nullptr);
  // The work buffers go on success and failure alike, but not the records, which now belong to the
  // context. The line pointers point into the text block, so it may be freed only once collecting
  // is done.
  FreeIfNotNull(text);
  FreeIfNotNull(linePointers);
  FreeIfNotNull(lengths);
}

// Gives the index to select: the stored face if the list has it, then the interface default, then
// the first entry. Only an empty or missing list gives -1. Empty names are skipped so that they
// cannot match a blank entry.
INT ChooseFontFace(const WCHAR *const *faces, DWORD count, const WCHAR *stored, const WCHAR *uiDefault) {
  if (faces == nullptr || count == 0) return -1;
  for (DWORD i = 0; stored != nullptr && stored[0] != 0 && i < count; ++i)
    if (SameText(faces[i], stored)) return static_cast<INT>(i);
  for (DWORD i = 0; uiDefault != nullptr && uiDefault[0] != 0 && i < count; ++i)
    if (SameText(faces[i], uiDefault)) return static_cast<INT>(i);
  return 0;
}

// The page half lives with the pages; without them no command is handled.
int OnFontSubstitutionCommand(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam,
                              LPARAM lParam, void *privateData) {
  ModuleCommandFn command = GetModulePageCommand(FONT_SUBSTITUTION_MODULE_RECORD);
  return command != nullptr ? command(ctx, page, control, message, wParam, lParam, privateData) : 0;
}

// Hides the device font list on the user page, and on other pages when the user default flag is 0.
// The result is 1 for this control even if it stays visible; `handled` is set only when the state
// was changed here.
int OnFontSubstitutionEvent(DriverContext *ctx, DWORD event, void *parameter, void *) {
  if (event != MODULE_EVENT_CONTROL_STATE || parameter == nullptr) return 0;
  ControlStateQuery *query = static_cast<ControlStateQuery *>(parameter);
  Control *control = query->control;
  if (control == nullptr || control->dlgItemId != FONT_DEVICE_LIST) return 0;
  const bool userPage = query->page != nullptr && query->page->pageId == FONT_SUBSTITUTION_USER_PAGE;
  if (userPage || GetDmUserDefaultFlag(ctx) == 0) {
    // Clears the hidden field before writing 1 into it, so an earlier value cannot mix in and the
    // other state bits survive.
    control->state = static_cast<WORD>((control->state & ~CONTROL_STATE_HIDDEN_MASK) | (1u << CONTROL_STATE_HIDDEN_SHIFT));
    query->handled = 1;
  }
  return 1;
}
