// Watermarks: the module that keeps the user's watermark stamps.
#include <atomic>

#include "modules/modules.h"

#include "model/page_option_queries.h"
#include "persistence/stamp_store.h"
#include "platform/windows.h"
#include "settings/generated/setting_ids.h"
#include "settings/message_boxes.h"
#include "settings/snapshots.h"
#include "settings_item.h"
#include "services/printer_names.h"
#include "services/wide_text.h"

namespace {
// Connects the watermark list and font choices of the dialogs with the settings and the stored
// stamp slots. A line's position in the list is also its slot number, and kQdmWmID holds the
// selected one, so filling, deleting and storing all have to keep the three in step. Names are
// read from the current settings, which is why a slot is loaded before its line is written. The
// font functions share one pattern: find a face in the combo, select it and write it to a setting.
// Button states, preview drawing and page commands arrive through the event and command handlers.
constexpr DWORD kEventGraphicDrawn = 7;
// Atomic because it may be set while an event is being handled. Null means that no painter is set.
std::atomic<GraphicPreviewPainter> g_previewPainter{nullptr};

// Text fields that name a watermark of kinds 1 to 3 in their editors; the overlay editor of a
// page table without item 2584 names it in its name edit, bound to the image name.
constexpr DWORD kNameFields[3] = {WATERMARK_NAME_TEXT, WATERMARK_NAME_IMAGE, WATERMARK_NAME_OVERLAY};
constexpr DWORD kNameSettings[3] = {kWdmWmCharName, kWdmWmImageName, kWdmWmImageName};

const Control *FindPageControl(const Page *page, WORD dlgItemId) {
  if (page == nullptr || page->controls == nullptr) return nullptr;
  for (SHORT i = 0; i < page->controlCount; ++i)
    if (page->controls[i].dlgItemId == dlgItemId) return &page->controls[i];
  return nullptr;
}
}  // namespace

void SetGraphicPreviewPainter(GraphicPreviewPainter painter) { g_previewPainter.store(painter); }

// Describes whichever watermark is now in the settings, so the caller loads the wanted slot first.
// The output is emptied before anything else can fail, and a kind outside 1 to 3 yields a fixed
// text. Kind 2, for example, reads WATERMARK_NAME_IMAGE and falls back to kWdmWmImageName when the
// control gives no string.
void GetWatermarkLineName(DriverContext *ctx, WCHAR *out, DWORD capacity) {
  if (out == nullptr || capacity == 0) return;
  out[0] = 0;
  if (ctx == nullptr) return;
  const DWORD kind = static_cast<DWORD>(GetSettingRaw(ctx, kQdmWmKind, nullptr));
  if (kind < 1 || kind > 3) {
    CopyWideBounded(out, capacity, u"read error");
    return;
  }
  // A text field holds at most a page's scratch text.
  WCHAR name[KORV_SCRATCH_CHARS];
  name[0] = 0;
  if (GetControlString(ctx, kNameFields[kind - 1], name) == nullptr) {
    SettingItem *item = FindItemById(ctx, kNameSettings[kind - 1]);
    if (item != nullptr) GetItemString(ctx, item, name);
  }
  name[KORV_SCRATCH_CHARS - 1] = 0;
  CopyWideBounded(out, capacity, name);
}

// Returns 1 for disabled, 0 for enabled and -1 for a button it does not know. A selection of -1,
// meaning no line is selected, also disables Delete.
INT WatermarkButtonDisabled(WORD dlgItemId, INT selection, INT lines) {
  switch (dlgItemId) {
    case WATERMARK_BUTTON_DELETE: return selection <= static_cast<INT>(WATERMARK_FIXED_SLOTS) - 1 ? 1 : 0;
    case WATERMARK_BUTTON_NEW_TEXT:
    case WATERMARK_BUTTON_NEW_IMAGE:
    case WATERMARK_BUTTON_NEW_OVERLAY: return lines >= static_cast<INT>(WATERMARK_MAX_COUNT) ? 1 : 0;
    default: return -1;
  }
}

// Keeps a value that still names a line and otherwise goes to the first one: with 5 lines left, 4
// stays 4 and 5 becomes 0.
INT WatermarkSelectionAfterDelete(INT value, INT remaining) {
  if (remaining <= 0) return 0;
  return (value < 0 || value >= remaining) ? 0 : value;
}

// Returns 1 for a store request even when there is nothing to store, and 0 for any other code.
int OnWatermarkRequest(DriverContext *ctx, WORD code, void *) {
  if (code != WATERMARK_REQUEST_STORE) return 0;
  if (ctx == nullptr || ctx->settings == nullptr) return 1;
  if (GetSettingRaw(ctx, kQdmFuncSelectWaterMark, nullptr) == 0) return 1;
  const ULONGLONG slot = GetSettingRaw(ctx, kQdmWmID, nullptr);
  // The comparison uses the full 64-bit value, before the cast, so a large number cannot be cut
  // down to a valid slot.
  if (slot < GetStampCount(ctx)) SaveStampSlot(ctx, static_cast<DWORD>(slot));
  return 1;
}

// Event 3: Delete and the New buttons follow the list's selection and its number of lines.
static int AnswerButtonState(ControlStateQuery *query) {
  Control *control = query->control;
  if (control == nullptr) return 0;
  const WORD id = control->dlgItemId;
  // Called with dummy numbers, just to learn whether the id is one of the four buttons.
  if (WatermarkButtonDisabled(id, 0, 0) < 0) return 0;
  const Control *list = FindPageControl(query->page, WATERMARK_LIST);
  if (list == nullptr || list->window == nullptr) return 1;
  const INT selection = static_cast<INT>(SendMessageW(list->window, CB_GETCURSEL, 0, 0));
  const INT lines = static_cast<INT>(SendMessageW(list->window, CB_GETCOUNT, 0, 0));
  if (WatermarkButtonDisabled(id, selection, lines) == 1) {
    // Replaces only the hidden field and leaves the other state bits alone. The query is marked as
    // handled only when a button is disabled.
    control->state = static_cast<WORD>((control->state & ~CONTROL_STATE_HIDDEN_MASK) | (1u << CONTROL_STATE_HIDDEN_SHIFT));
    query->handled = 1;
  }
  return 1;
}

int OnWatermarkEvent(DriverContext *ctx, DWORD event, void *parameter, void *) {
  if (event == kEventGraphicDrawn && parameter != nullptr) {
    // Loaded once into a local, so the pointer that was tested is the one called even if another
    // thread changes it in between.
    const GraphicPreviewPainter painter = g_previewPainter.load();
    if (painter != nullptr) painter(ctx, parameter);
    return 1;
  }
  if (event == MODULE_EVENT_CONTROL_STATE && parameter != nullptr)
    return AnswerButtonState(static_cast<ControlStateQuery *>(parameter));
  return 0;
}

// Returns the number of slots, or 0 when the list already has lines or no snapshot could be taken.
DWORD FillWatermarkList(DriverContext *ctx, HWND list) {
  if (ctx == nullptr || ctx->settings == nullptr || list == nullptr) return 0;
  if (SendMessageW(list, CB_GETCOUNT, 0, 0) > 0) return 0;
  const DWORD count = GetStampCount(ctx);
  // The loop below overwrites the current settings with one slot after another, so it must not
  // start without a snapshot to return to.
  if (!TryPushSettingsSnapshot(ctx)) return 0;
  WCHAR name[KORV_SCRATCH_CHARS];
  for (DWORD i = 0; i < count; ++i) {
    LoadStampSlot(ctx, i);
    SetSettingRaw(ctx, kQdmWmID, i);
    GetWatermarkLineName(ctx, name, KORV_SCRATCH_CHARS);
    const LRESULT at = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    if (at >= 0) SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(at));
  }
  PopSettingsSnapshot(ctx, TRUE);
  // Read after the pop, because the loop wrote each slot number into this same setting. A number
  // beyond the list clears the selection.
  const ULONGLONG selected = GetSettingRaw(ctx, kQdmWmID, nullptr);
  SendMessageW(list, CB_SETCURSEL, selected < count ? static_cast<WPARAM>(selected) : static_cast<WPARAM>(-1), 0);
  return count;
}

// Item data 0 .. n-1 in line order.
static void RenumberLines(HWND list) {
  const INT lines = static_cast<INT>(SendMessageW(list, CB_GETCOUNT, 0, 0));
  for (INT i = 0; i < lines; ++i) SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(i), static_cast<LPARAM>(i));
}

// Returns the newly selected line, or -1 when nothing was deleted. Line and slot are removed under
// the same number, so they must match on entry.
INT DeleteWatermarkLine(DriverContext *ctx, Page *page, HWND list, BOOL overlayHidden) {
  if (ctx == nullptr || list == nullptr) return -1;
  HWND owner = page != nullptr ? page->window : nullptr;
  const INT selection = static_cast<INT>(SendMessageW(list, CB_GETCURSEL, 0, 0));
  // Also catches -1, the answer when no line is selected.
  if (selection <= static_cast<INT>(WATERMARK_FIXED_SLOTS) - 1) {
    ShowWarningMessage(ctx, owner, WATERMARK_MESSAGE_FIXED);
    return -1;
  }
  const DWORD ask = overlayHidden ? WATERMARK_MESSAGE_DELETE_NO_OVERLAY : WATERMARK_MESSAGE_DELETE;
  if (ShowWarningMessageOkCancel(ctx, owner, ask) != IDOK) return -1;
  SendMessageW(list, CB_DELETESTRING, static_cast<WPARAM>(selection), 0);
  DeleteStampSlot(ctx, static_cast<DWORD>(selection));
  RenumberLines(list);
  const INT remaining = static_cast<INT>(SendMessageW(list, CB_GETCOUNT, 0, 0));
  const INT value = static_cast<INT>(static_cast<SHORT>(static_cast<WORD>(GetSettingRaw(ctx, kQdmWmID, nullptr))));
  const INT next = WatermarkSelectionAfterDelete(value, remaining);
  if (remaining > 0) LoadStampSlot(ctx, static_cast<DWORD>(next));
  SetSettingRaw(ctx, kQdmWmID, static_cast<DWORD>(next));
  SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(next), 0);
  InvalidateRect(list, nullptr, TRUE);
  // While this is 0, OnWatermarkRequest saves nothing.
  SetSettingRaw(ctx, kQdmFuncSelectWaterMark, 0);
  return next;
}

// Returns 1 on each path, since 0 would end the enumeration. A substitution list gets a formatted
// line and needs the record's text buffer; any other control is treated as a combo and gets the
// bare face name.
int WINAPI TrueTypeFontEnumProc(const LOGFONTW *font, const TEXTMETRICW *, DWORD fontType, LPARAM data) {
  FontEnumRecord *record = reinterpret_cast<FontEnumRecord *>(data);
  if (font == nullptr || record == nullptr || record->control == nullptr || record->control->window == nullptr) return 1;
  // Faces that start with @ are the vertical variants of fonts listed under their plain names.
  if ((fontType & TRUETYPE_FONTTYPE) == 0 || font->lfFaceName[0] == u'@') return 1;
  WCHAR face[LF_FACESIZE];
  for (DWORD i = 0; i < LF_FACESIZE; ++i) face[i] = font->lfFaceName[i];
  face[LF_FACESIZE - 1] = 0;
  HWND window = record->control->window;
  if (record->control->dlgItemId == FONT_SUBSTITUTION_LIST) {
    if (record->text == nullptr) return 1;
    FormatSubstitutionLine(face, FindFontSubstitute(record->ctx, face), record->text, SUBSTITUTION_LINE_CHARS);
    SendMessageW(window, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(record->text));
    return 1;
  }
  const LRESULT at = SendMessageW(window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(face));
  if (at >= 0) SendMessageW(window, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(at));
  return 1;
}

// The combo's entry whose text is exactly `face`, -1 when none is.
static INT FindFaceEntry(HWND combo, const WCHAR *face) {
  if (face == nullptr || face[0] == 0) return -1;
  const INT count = static_cast<INT>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
  WCHAR text[KORV_SCRATCH_CHARS];
  for (INT i = 0; i < count; ++i) {
    const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
    // The length excludes the terminator, so it must be below the buffer size. A failed query
    // returns a negative number.
    if (length < 0 || length >= static_cast<LRESULT>(KORV_SCRATCH_CHARS)) continue;
    SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    const WCHAR *a = text;
    const WCHAR *b = face;
    while (*a != 0 && *a == *b) ++a, ++b;
    // Equal only if both texts ended together: "Arial" against "Arial Black" stops at the end of
    // one and a space in the other.
    if (*a == *b) return i;
  }
  return -1;
}

// Entry `at` selected, the control's value set to it and its face stored into the setting.
static void SelectAndStoreFace(DriverContext *ctx, Control *control, INT at, DWORD settingId) {
  HWND combo = control->window;
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
  if (control->item != nullptr) SetControlValue(ctx, control, static_cast<ULONGLONG>(at));
  WCHAR text[KORV_SCRATCH_CHARS] = {};
  const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(at), 0);
  // Leaves the setting as it was; the selection and the control value have already changed.
  if (length < 0 || length >= static_cast<LRESULT>(KORV_SCRATCH_CHARS)) return;
  SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
  SettingItem *item = FindItemById(ctx, settingId);
  if (item != nullptr) SetItemString(ctx, item, text);
}

// Rebuilds the list, then tries the stored face, the UI font and finally entry 0. Only the last
// two write to the setting. Returns the selected entry, or -1 when the list stays empty.
INT FillFontChoiceList(DriverContext *ctx, Page *, Control *control, DWORD settingId) {
  if (ctx == nullptr || control == nullptr || control->window == nullptr) return -1;
  HWND combo = control->window;
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  FontEnumRecord record{ctx, control, nullptr};
  HWND desktop = GetDesktopWindow();
  HDC dc = GetDC(desktop);
  if (dc != nullptr) {
    EnumFontFamiliesW(dc, nullptr, TrueTypeFontEnumProc, reinterpret_cast<LPARAM>(&record));
    ReleaseDC(desktop, dc);
  }
  const INT count = static_cast<INT>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
  if (count <= 0) return -1;
  WCHAR stored[KORV_SCRATCH_CHARS] = {};
  SettingItem *item = FindItemById(ctx, settingId);
  if (item != nullptr) GetItemString(ctx, item, stored);
  stored[KORV_SCRATCH_CHARS - 1] = 0;
  INT at = FindFaceEntry(combo, stored);
  if (at >= 0) {
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    if (control->item != nullptr) SetControlValue(ctx, control, static_cast<ULONGLONG>(at));
    return at;
  }
  WCHAR uiFace[LF_FACESIZE] = {};
  GetUiFontName(ctx, uiFace, LF_FACESIZE);
  at = FindFaceEntry(combo, uiFace);
  if (at < 0) at = 0;
  SelectAndStoreFace(ctx, control, at, settingId);
  return at;
}

BOOL StoreFontChoice(DriverContext *ctx, Control *control, DWORD settingId) {
  if (ctx == nullptr || control == nullptr || control->window == nullptr) return FALSE;
  const INT at = static_cast<INT>(SendMessageW(control->window, CB_GETCURSEL, 0, 0));
  if (at < 0) return FALSE;
  SelectAndStoreFace(ctx, control, at, settingId);
  return TRUE;
}

INT ResetFontChoice(DriverContext *ctx, Page *page, Control *control, DWORD settingId) {
  if (ctx == nullptr || control == nullptr || control->window == nullptr) return -1;
  WCHAR face[LF_FACESIZE] = {};
  const WORD pageId = page != nullptr ? page->pageId : 0;
  // With locked defaults, these two pages return to the face held in their own setting; otherwise
  // the UI font is used. A missing page counts as id 0 and takes the UI font.
  if (IsDefaultLocked(ctx) && (pageId == 1024 || pageId == 4017)) {
    WCHAR held[KORV_SCRATCH_CHARS] = {};
    SettingItem *item = FindItemById(ctx, pageId == 1024 ? kQdmHFFontName : kQdmCopyProtectFontName);
    if (item != nullptr) GetItemString(ctx, item, held);
    // Stops one short of the end, so the zeroed last character remains as terminator.
    for (DWORD i = 0; i < LF_FACESIZE - 1 && held[i] != 0; ++i) face[i] = held[i];
  } else {
    GetUiFontName(ctx, face, LF_FACESIZE);
  }
  if (SendMessageW(control->window, CB_GETCOUNT, 0, 0) <= 0) return -1;
  INT at = FindFaceEntry(control->window, face);
  if (at < 0) at = 0;
  SelectAndStoreFace(ctx, control, at, settingId);
  return at;
}

// Only computes the moves, 23 in all, and returns their number; applying them is left to the
// caller. It writes nothing when the capacity is too small.
DWORD ComputeCompactMarginLayout(const CompactMarginRects *rects, LayoutMove *out, DWORD capacity) {
  if (rects == nullptr || out == nullptr || capacity < COMPACT_MARGIN_MOVES) return 0;
  DWORD n = 0;
  const RECT &anchor = rects->item3199;
  // These controls shrink to one by one at the anchor's corner instead of keeping a place of their
  // own.
  for (WORD id = 3181; id <= 3195; ++id) out[n++] = LayoutMove{id, anchor.left, anchor.top, 1, 1};
  out[n++] = LayoutMove{3198, anchor.left, anchor.top, 1, 1};
  out[n++] = LayoutMove{3209, anchor.left, anchor.top, 1, 1};
  const struct {
    WORD id;
    const RECT *rect;
  } buttons[] = {{1, &rects->ok}, {2, &rects->cancel}, {9, &rects->help}, {2357, &rects->defaultButton}};
  for (const auto &b : buttons)
    out[n++] = LayoutMove{b.id, b.rect->left, anchor.top, b.rect->right - b.rect->left, b.rect->bottom - b.rect->top};
  const RECT &unit = rects->unitButton;
  out[n++] = LayoutMove{2505, unit.left, rects->item2664.top, unit.right - unit.left, unit.bottom - unit.top};
  const LONG okHeight = rects->ok.bottom - rects->ok.top;
  const RECT &dialog = rects->dialog;
  // Id 0 stands for the dialog itself. With an anchor bottom of 300, a dialog top of 100 and an OK
  // button 23 high, the new height is 223.
  out[n++] = LayoutMove{0, rects->parent.left, rects->parent.top + okHeight, dialog.right - dialog.left,
                        (anchor.bottom - dialog.top) + okHeight};
  return n;
}

// The page half lives with the pages; without them no command is handled.
int OnWatermarkCommand(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam, LPARAM lParam,
                       void *privateData) {
  ModuleCommandFn command = GetModulePageCommand(WATERMARK_MODULE_RECORD);
  return command != nullptr ? command(ctx, page, control, message, wParam, lParam, privateData) : 0;
}
