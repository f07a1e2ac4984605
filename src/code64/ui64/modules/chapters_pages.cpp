// The chapters module's page half: the chapter dialog 1044 and the main page 1042 with
// their owner-drawn chapter lists, the dialog's add and delete requests and their boxes,
// the tray choices with the device's default trays marked and the tray status lines.
#include "modules/chapters_pages.h"

#include <devmode_private.h>

#include "controls/control_families.h"
#include "controls/control_types.h"
#include "model/description_records.h"
#include "model/feature_lookup.h"
#include "model/judge_eval.h"
#include "model/page_option_queries.h"
#include "model/paper_geometry.h"
#include "modules/chapter_pages.h"
#include "modules/modules.h"
#include "modules/tray_index.h"
#include "pages/tray_status.h"
#include "settings/generated/setting_ids.h"
#include "settings/message_boxes.h"
#include "settings/module_dispatch.h"
#include "settings/resource_strings.h"
#include "settings_item.h"

namespace {

// Dialog items of the two chapter pages and of the cover dialogs.
#define CHAPTER_PAGE_TEXT 2776u
// Besides being filled as a combo box, this control lends its item to DrawChapterRow for turning a
// stored tray value into an option id.
#define CHAPTER_TRAY_CHOICE 2771u
#define CHAPTER_SWITCH 2726u
// These four page ids are routed to OnCoverPagesCommand, which has its own item tables.
#define COVER_PAGE 1030u
#define MARK_PAGE 1031u
#define BACKCOVER_PAGE 1043u
#define REVERSECOVER_PAGE 4014u

// This text is not displayed. The lists are owner-drawn, and DrawChapterRow takes what it shows
// from the chapter entries by row number.
#define CHAPTER_ROW_PLACEHOLDER u"ABCDEFG"
#define CHAPTER_MSG_SOURCE_IS_CHAPTER_TRAY 10074u
// With this paper source CheckChapterSwitch gives no warning.
#define CHAPTER_DEFAULT_SOURCE_AUTO 7u
#define CHAPTER_TEXT_CHARS (CHAPTER_TEXT_LIMIT + 8)

// Row texts: kind names by kind, print names by print flag.
const UINT kKindNames[4] = {906, 907, 908, 13535};
// Indexed by a chapter's print value, which DrawChapterRow first checks to be below 3.
const UINT kPrintNames[3] = {915, 909, 910};

// The tray choices of the cover dialogs: item, default-tray setting, flag bit, marker.
struct CoverTrayChoice {
  WORD item;
  DWORD defaultSetting;
  // Tested against the byte from GetDmBidiFuncFlags; the default tray is marked when the bit is
  // set.
  DWORD flagBit;
  // String resource whose text AddTrayRow appends to the default tray's row.
  UINT marker;
};
// Items 2440 and 2752 share one setting, flag and marker, so both mark the same tray.
const CoverTrayChoice kCoverTrayChoices[] = {
    {2440, kQdmCoverDefTray, 0x01, 916},
    {2752, kQdmCoverDefTray, 0x01, 916},
    {2443, kQdmMPDefTray, 0x02, 911},
    {2846, kQdmReverseCoverDefTray, 0x40, 919},
};

// The tray status lines by item and the painter's variant.
struct StatusLine {
  WORD item;
  DWORD variant;
};
const StatusLine kCoverStatusLines[] = {
    {2458, PaintTrayStatusFull},    {2462, PaintTrayStatusFull},    {2518, PaintTrayStatusFull},
    {2754, PaintTrayStatusFull},    {2847, PaintTrayStatusFull},    {2459, PaintTrayStatusNoMedia},
    {2519, PaintTrayStatusNoMedia}, {2760, PaintTrayStatusNoMedia}, {2848, PaintTrayStatusNoMedia},
    {2463, PaintTrayStatusTextOnly},
};
// Items 2462 and 2463 are in the cover table too. The page decides which table is searched, so an
// item number alone does not identify its line.
const StatusLine kChapterStatusLines[] = {
    {2772, PaintTrayStatusFull},
    {2462, PaintTrayStatusFull},
    {2782, PaintTrayStatusNoMedia},
    {2463, PaintTrayStatusTextOnly},
};

WORD LowWord(WPARAM w) { return static_cast<WORD>(w & 0xFFFFu); }

// Narrows the setting to 32 signed bits, the form in which trays and counts are compared in this
// code.
LONG Raw(DriverContext *ctx, DWORD id) { return static_cast<LONG>(GetSettingRaw(ctx, id, nullptr)); }

// Accepts a null list or one without a window, so callers can pass the result of a lookup straight
// in.
void Repaint(const Control *list, BOOL erase) {
  if (list != nullptr && list->window != nullptr) InvalidateRect(list->window, nullptr, erase);
}

// The chapter list of the dialog page, when it is open.
Page *OpenDialogPage(DriverContext *ctx) {
  Page *page = FindPageById(ctx, CHAPTER_DIALOG_PAGE);
  return page != nullptr && page->window != nullptr ? page : nullptr;
}

void FocusPageText(DriverContext *ctx, Page *page) {
  Control *text = FindControlByDlgItem(ctx, page, CHAPTER_PAGE_TEXT);
  if (text != nullptr && text->window != nullptr) SetFocus(text->window);
}

// A chapter list is a list box or, in some templates, an owner-drawn combo box.
struct RowMessages {
  // Message numbers of one window class. StartChapterList, SelectRow and SelectedRow send these
  // and so work for both kinds of list.
  UINT reset, add, select, current;
};
constexpr RowMessages kListBox = {LB_RESETCONTENT, LB_ADDSTRING, LB_SETCURSEL, LB_GETCURSEL};
constexpr RowMessages kComboBox = {CB_RESETCONTENT, CB_ADDSTRING, CB_SETCURSEL, CB_GETCURSEL};

// Compares the class name exactly, including case. "ComboBoxEx32" matches eight characters but
// goes on with E, so it counts as a list box, as does a window whose name cannot be read.
const RowMessages &MessagesOf(HWND window) {
  WCHAR name[16] = {};
  GetClassNameW(window, name, 16);
  const WCHAR *combo = u"ComboBox";
  DWORD i = 0;
  while (combo[i] != 0 && name[i] == combo[i]) ++i;
  return combo[i] == 0 && name[i] == 0 ? kComboBox : kListBox;
}

void SelectRow(const Control *list, LONG row) {
  if (list != nullptr && list->window != nullptr)
    SendMessageW(list->window, MessagesOf(list->window).select, static_cast<WPARAM>(row), 0);
}

// Returns -1 both when there is no list and when no row is selected, since LB_ERR and CB_ERR are
// -1.
LONG SelectedRow(const Control *list) {
  if (list == nullptr || list->window == nullptr) return -1;
  return static_cast<LONG>(SendMessageW(list->window, MessagesOf(list->window).current, 0, 0));
}

// The painter's line for the tray of the control's value.
INT PaintStatusLine(DriverContext *ctx, Page *page, Control *control, UINT message, DWORD variant) {
  const DWORD tray = GetTrayIndex(static_cast<LONG>(GetControlValue(ctx, control)));
  return PaintTrayStatus(ctx, page, control, message, tray, variant);
}

// Returns null for an item outside the table, which callers turn into an unhandled result of 0.
const StatusLine *FindStatusLine(const StatusLine *lines, size_t count, WORD item) {
  for (size_t i = 0; i < count; ++i)
    if (lines[i].item == item) return &lines[i];
  return nullptr;
}

// A control with the dialog item id on any page of the context.
Control *FindControlOnAnyPage(DriverContext *ctx, WORD item) {
  if (ctx == nullptr || ctx->pages == nullptr || ctx->pages->pages == nullptr) return nullptr;
  // The first page holding the item wins. Its window need not exist, because DrawChapterRow needs
  // the control's item and not its window.
  for (SHORT p = 0; p < ctx->pages->count; ++p) {
    Control *control = FindControlByDlgItem(ctx, &ctx->pages->pages[p], item);
    if (control != nullptr) return control;
  }
  return nullptr;
}

void DrawCell(HDC dc, LONG left, const RECT &row, LONG y, const WCHAR *text) {
  UINT length = 0;
  while (text[length] != 0) ++length;
  // The cell reaches to the row's right edge and is filled opaquely, so it wipes whatever lies to
  // its right. Cells must therefore be drawn from left to right; each one also cuts off overlong
  // text from the cell before it. An empty text still clears its area.
  RECT cell{left, row.top, row.right, row.bottom};
  ExtTextOutW(dc, left, y, ETO_OPAQUE | ETO_CLIPPED, &cell, text, length, nullptr);
}

// Does not check the buffer size: a LONG needs up to 12 characters, as in -2147483648 with its
// terminator.
void PutNumber(WCHAR *out, LONG n) { wsprintfW(out, u"%d", static_cast<int>(n)); }

// ---- The chapter pages' controls ----

INT StartChapterList(DriverContext *ctx, Control *list) {
  if (list->window == nullptr) return 1;
  const RowMessages &m = MessagesOf(list->window);
  SendMessageW(list->window, m.reset, 0, 0);
  NotifySettingsReloaded(ctx);
  // Rows are made for the maximum number of chapters and not for those in use. Rows without a
  // chapter show their number and blank cells.
  const LONG rows = Raw(ctx, kWdmChapterMax);
  // A negative answer is LB_ERR or LB_ERRSPACE, or the combo box equivalent, and ends the filling
  // with the rows added so far.
  for (LONG r = 0; r < rows; ++r)
    if (SendMessageW(list->window, m.add, 0, reinterpret_cast<LPARAM>(CHAPTER_ROW_PLACEHOLDER)) < 0) break;
  SelectRow(list, 0);
  Repaint(list, TRUE);
  return 1;
}

// Ticking the chapter switch while the paper source is one of the chapters' trays warns.
void CheckChapterSwitch(DriverContext *ctx, Page *page, Control *control) {
  // The tick is read from the button itself and the setting separately below. The warning needs
  // the box ticked while the setting is still zero.
  if (control->window == nullptr || SendMessageW(control->window, BM_GETCHECK, 0, 0) != BST_CHECKED) return;
  if (GetSettingRaw(ctx, kQdmFuncSelectChapter, nullptr) != 0) return;
  const LONG source = Raw(ctx, kDmDefaultSource);
  if (source == CHAPTER_DEFAULT_SOURCE_AUTO) return;
  const LONG count = Raw(ctx, kWdmChapterNum);
  // Compares the source with each chapter's tray and stops at the first match, so one warning
  // appears however many chapters use it. A missing entry also ends the search. The tick itself is
  // left as it is.
  for (LONG n = 0; n < count; ++n) {
    const ChapterEntry *entry = GetChapterEntry(ctx, n);
    if (entry == nullptr) break;
    if (entry->tray == static_cast<SHORT>(source)) {
      ShowWarningMessage(ctx, page->window, CHAPTER_MSG_SOURCE_IS_CHAPTER_TRAY);
      return;
    }
  }
}

INT OnChapterPageCommand(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam, LPARAM lParam) {
  const WORD id = control->dlgItemId;
  if (id == CHAPTER_LIST || id == CHAPTER_MAIN_LIST) {
    if (message == WM_DRAWITEM) return DrawChapterRow(ctx, page, control, reinterpret_cast<const DRAWITEMSTRUCT *>(lParam));
    if (message == WM_INITDIALOG) return StartChapterList(ctx, control);
    // LBN_SELCHANGE and CBN_SELCHANGE have the same value, 1, so this test also serves the
    // templates that use a combo box.
    if (message == WM_COMMAND && HIWORD(wParam) == LBN_SELCHANGE) {
      const ModulePageServices *services = GetModulePageServices();
      if (services->refreshPage != nullptr) services->refreshPage(ctx, page, 1);
    }
    return 0;
  }
  if (id == CHAPTER_PAGE_TEXT) {
    // Both the stored string and the window text are cleared, because OnChapterDialogRequest reads
    // the window when there is one and the string otherwise.
    if (message == WM_INITDIALOG && page->pageId == CHAPTER_DIALOG_PAGE) {
      SetControlString(ctx, CHAPTER_PAGE_TEXT, u"");
      if (control->window != nullptr) SetWindowTextW(control->window, u"");
    }
    return 0;
  }
  if (id == CHAPTER_TRAY_CHOICE) return message == WM_INITDIALOG ? FillChapterTrayChoice(ctx, page, control) : 0;
  if (id == CHAPTER_SWITCH) {
    // The notification code is not examined, so any command from the switch leads to the check,
    // which reads the current tick for itself.
    if (message == WM_COMMAND) CheckChapterSwitch(ctx, page, control);
    return 0;
  }
  const StatusLine *line = FindStatusLine(kChapterStatusLines, sizeof(kChapterStatusLines) / sizeof(kChapterStatusLines[0]), id);
  return line != nullptr ? PaintStatusLine(ctx, page, control, message, line->variant) : 0;
}

INT OnCoverPagesCommand(DriverContext *ctx, Page *page, Control *control, UINT message) {
  const WORD id = control->dlgItemId;
  for (const CoverTrayChoice &choice : kCoverTrayChoices) {
    if (choice.item != id) continue;
    // A tray choice needs work just at start-up. Its item is in no status table, so returning at
    // once loses nothing.
    if (message != WM_INITDIALOG) return 0;
    return FillTrayChoiceWithDefaultMark(ctx, page, control, choice.defaultSetting, choice.flagBit, choice.marker);
  }
  const StatusLine *line = FindStatusLine(kCoverStatusLines, sizeof(kCoverStatusLines) / sizeof(kCoverStatusLines[0]), id);
  return line != nullptr ? PaintStatusLine(ctx, page, control, message, line->variant) : 0;
}

// The options of a tray choice's list feature, none for another kind.
const FeatureOption *FirstOption(const Control *control) {
  const FeatureNode *node = static_cast<const FeatureNode *>(control->ruleNode);
  if (node == nullptr || node->payload == nullptr) return nullptr;
  const WORD kind = static_cast<WORD>(GetFeatureNodeTypeWord(node) & 0xFFu);
  // The payload may be read as an option list for these two kinds alone. The low byte of the type
  // word holds the kind, so 0x0102 would give 2.
  if (kind != FEATURE_TYPE_PICK_ONE && kind != FEATURE_TYPE_PICK_MANY) return nullptr;
  return static_cast<const FeatureOption *>(node->payload);
}

// One row of a tray choice: the option's text with the marker appended.
void AddTrayRow(DriverContext *ctx, Control *control, WORD option, UINT marker) {
  WCHAR text[KORV_SCRATCH_CHARS + 4];
  LoadResString(ctx, option, text, KORV_SCRATCH_CHARS, TRUE);
  if (marker != 0) {
    DWORD at = 0;
    while (text[at] != 0) ++at;
    // Three spaces separate the name from the marker: "Tray 1" has 6 characters, so spaces go to 6
    // through 8 and the marker starts at 9. Near the end of the buffer the loop stops early,
    // leaving room for the terminator, and the marker is dropped if no space remains.
    for (int b = 0; b < 3 && at + 1 < KORV_SCRATCH_CHARS; ++b) text[at++] = u' ';
    text[at] = 0;
    if (at + 1 < KORV_SCRATCH_CHARS) LoadResString(ctx, marker, text + at, static_cast<int>(KORV_SCRATCH_CHARS - at), TRUE);
  }
  const LRESULT row = SendMessageW(control->window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  // Disabled options are left out of the list, so a row number does not tell which option it is.
  // The option id is kept as item data for that purpose.
  if (row >= 0) SendMessageW(control->window, CB_SETITEMDATA, static_cast<WPARAM>(row), option);
}

// Offered: no Item rule entry for the option, or not disabled by it.
bool Offered(DriverContext *ctx, const Control *control, const FeatureOption *o, WORD option) {
  const FeatureNode *node = static_cast<const FeatureNode *>(control->ruleNode);
  const RuleItemEntry *rule = nullptr;
  GetOptionValueAndRule(node, o, &rule);
  // The rule pointer is filled by the call above. Without an entry the option is offered and
  // IsOptionDisabled is not asked.
  return rule == nullptr || !IsOptionDisabled(node, option, ctx);
}

}  // namespace

// Returns 1 on every path, so WM_INITDIALOG counts as handled even when nothing could be filled.
// The list is emptied before the options are looked up, so a control without an option list ends
// up empty.
INT FillTrayChoiceWithDefaultMark(DriverContext *ctx, Page *page, Control *control, DWORD defaultSetting,
                                  DWORD flagBit, UINT markerId) {
  if (ctx == nullptr || control == nullptr || control->item == nullptr || control->window == nullptr) return 1;
  SendMessageW(control->window, CB_RESETCONTENT, 0, 0);
  const FeatureOption *o = FirstOption(control);
  if (o == nullptr) return 1;
  const LONG def = Raw(ctx, defaultSetting);
  const BYTE flags = GetDmBidiFuncFlags(ctx);
  for (; o != nullptr; o = o->next) {
    const WORD option = static_cast<WORD>(o->optionId & 0xFFFFu);
    // An option whose low word is zero ends the list, even if more nodes follow it.
    if (option == 0) break;
    if (!Offered(ctx, control, o, option)) continue;
    // The option id is a logical value while the default tray setting is raw, so the id is
    // converted before the two are compared.
    const LONG raw = static_cast<LONG>(ToRawValue(ctx, control->item, option));
    // With flags 0x41 and flag bit 0x40, for instance, the option whose raw value equals the
    // setting is added with the marker; the others get 0 and stay plain.
    AddTrayRow(ctx, control, option, (flags & flagBit) != 0 && raw == def ? markerId : 0);
  }
  // Emptying the combo box dropped its selection, so it is set again once the rows exist.
  RefreshComboSelection(ctx, page, control);
  return 1;
}

INT FillChapterTrayChoice(DriverContext *ctx, Page *page, Control *control) {
  if (ctx == nullptr || control == nullptr || control->item == nullptr || control->window == nullptr) return 1;
  SendMessageW(control->window, CB_RESETCONTENT, 0, 0);
  const FeatureOption *o = FirstOption(control);
  if (o == nullptr) return 1;
  const LONG n = Raw(ctx, kWdmChapterTrayMax);
  // Each mask holds one bit per tray index and belongs to the default tray, flag and marker at the
  // same position in the arrays below.
  const DWORD masks[3] = {static_cast<DWORD>(Raw(ctx, kQdmTrayChapterSep1)), static_cast<DWORD>(Raw(ctx, kQdmTrayChapterSep2)),
                          static_cast<DWORD>(Raw(ctx, kQdmTrayChapterSep3))};
  const DWORD defaultIds[3] = {kQdmChapterDefTray1, kQdmChapterDefTray2, kQdmChapterDefTray3};
  LONG defaults[3] = {0, 0, 0};
  // With a maximum of 2, the first two defaults are read and the third keeps its initial 0.
  for (LONG k = 0; k < 3; ++k)
    if (n >= k + 1) defaults[k] = Raw(ctx, defaultIds[k]);
  const BYTE flags = GetDmBidiFuncFlags(ctx);
  static const BYTE kFlags[3] = {0x04, 0x08, 0x10};
  static const UINT kMarkers[3] = {912, 913, 914};
  for (; o != nullptr; o = o->next) {
    const WORD option = static_cast<WORD>(o->optionId & 0xFFFFu);
    if (option == 0) break;
    if (!Offered(ctx, control, o, option)) continue;
    const LONG raw = static_cast<LONG>(ToRawValue(ctx, control->item, option));
    // An index of 32 or more is in no separator mask.
    const DWORD index = GetTrayIndex(option);
    // Shifting a 32-bit value by 32 or more is undefined, so such a tray gets no bit at all. Index
    // 3 gives 8.
    const DWORD bit = index < TRAY_SETTING_INDEXES ? 1u << index : 0u;
    UINT marker = 0;
    // A tray is marked as a default or as a member of a separator mask. The first match wins, so
    // one that fits positions 0 and 2 shows marker 912.
    for (int k = 0; k < 3 && marker == 0; ++k)
      if ((raw == defaults[k] && (flags & kFlags[k]) != 0) || (masks[k] & bit) != 0) marker = kMarkers[k];
    AddTrayRow(ctx, control, option, marker);
  }
  RefreshComboSelection(ctx, page, control);
  return 1;
}

INT DrawChapterRow(DriverContext *ctx, Page *page, Control *control, const DRAWITEMSTRUCT *draw) {
  if (ctx == nullptr || page == nullptr || control == nullptr || draw == nullptr || draw->hDC == nullptr) return 1;
  HDC dc = draw->hDC;
  const RECT &row = draw->rcItem;
  // Stands for a background colour that was not changed; the restore near the end is skipped while
  // it holds.
  COLORREF oldBack = CLR_INVALID;
  // A combo box's own field without a selection has no row: only its background.
  const bool noRow = draw->itemID == static_cast<UINT>(-1);
  if ((draw->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) != 0) {
    // The main page draws its rows greyed even when selected, whereas the dialog page uses the
    // highlight colours.
    const bool grey = page->pageId == CHAPTER_MAIN_PAGE;
    const bool selected = (draw->itemState & ODS_SELECTED) != 0;
    const int back = grey ? COLOR_BTNFACE : selected ? COLOR_HIGHLIGHT : COLOR_WINDOW;
    const int fore = grey ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
    oldBack = SetBkColor(dc, GetSysColor(back));
    SetTextColor(dc, GetSysColor(fore));
    // With no text, the opaque option simply fills the row rectangle with the background colour.
    ExtTextOutW(dc, row.left, row.top, ETO_OPAQUE, &row, nullptr, 0, nullptr);
  }
  if ((draw->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) != 0 && !noRow) {
    const LONG index = static_cast<LONG>(draw->itemID);
    const ChapterColumnStarts columns = ChapterColumns(row.right + row.left);
    const ChapterEntry *entry = GetChapterEntry(ctx, index);
    const ChapterEntry empty{};
    // A row beyond the chapters in use draws from a zeroed entry. Its page of 0 leaves the cells
    // after the row number blank.
    const ChapterEntry &e = entry != nullptr ? *entry : empty;
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    // Centres the text: a row 20 high with text 16 high starts 2 below the row's top.
    const LONG y = row.top + ((row.bottom - row.top) - metrics.tmHeight) / 2;
    WCHAR text[KORV_SCRATCH_CHARS];
    const LONG lefts[5] = {row.left, columns.x[0], columns.x[1], columns.x[2], columns.x[3]};
    PutNumber(text, index + 1);
    DrawCell(dc, lefts[0], row, y, text);
    text[0] = 0;
    // Kind 3 shows its page range as text, and the last character is overwritten with a terminator
    // in case the stored range fills its array. Other kinds show the page number, or nothing for
    // page 0.
    if (e.kind == 3) {
      for (int i = 0; i < CHAPTER_RANGE_CHARS; ++i) text[i] = e.pageRange[i];
      text[CHAPTER_RANGE_CHARS - 1] = 0;
    } else if (e.page != 0) {
      PutNumber(text, e.page);
    }
    DrawCell(dc, lefts[1], row, y, text);
    text[0] = 0;
    if (e.page != 0 && e.kind < 4) LoadResString(ctx, kKindNames[e.kind], text, KORV_SCRATCH_CHARS, TRUE);
    DrawCell(dc, lefts[2], row, y, text);
    text[0] = 0;
    // Tray and print columns are filled for kinds 0 and 3; for the others both cells stay empty.
    const bool withTray = e.page != 0 && (e.kind == 0 || e.kind == 3);
    if (withTray) {
      const Control *trays = FindControlOnAnyPage(ctx, CHAPTER_TRAY_CHOICE);
      // Going through WORD stops a negative tray from being sign-extended: -1 becomes 65535 and
      // not a 64-bit value with all bits set.
      const ULONGLONG raw = static_cast<WORD>(e.tray);
      // The stored tray is raw, while the text is loaded by logical option id. If no page has the
      // tray control, the raw value itself is used as the string id.
      const ULONGLONG logical = trays != nullptr && trays->item != nullptr ? ToLogicalValue(ctx, trays->item, raw) : raw;
      LoadResString(ctx, static_cast<UINT>(logical), text, KORV_SCRATCH_CHARS, TRUE);
    }
    DrawCell(dc, lefts[3], row, y, text);
    text[0] = 0;
    if (withTray && e.print < 3) LoadResString(ctx, kPrintNames[e.print], text, KORV_SCRATCH_CHARS, TRUE);
    DrawCell(dc, lefts[4], row, y, text);
  }
  // The column lines go over the opaque text cells, each of which reaches the row's right.
  if ((draw->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) != 0) {
    // Uses the same width as the text cells so that the lines fall on their column starts. Adding
    // left and right gives the full width for a row inset equally on both sides: 3 and 197 make
    // 200.
    const ChapterColumnStarts columns = ChapterColumns(row.right + row.left);
    for (LONG x : columns.x) {
      MoveToEx(dc, x - 1, row.top, nullptr);
      LineTo(dc, x - 1, row.bottom);
    }
    MoveToEx(dc, row.left, row.bottom - 1, nullptr);
    LineTo(dc, row.right, row.bottom - 1);
  }
  SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
  if (oldBack != CLR_INVALID) SetBkColor(dc, oldBack);
  // DrawFocusRect inverts pixels, so a second call on the same rectangle removes it. A focus
  // change by itself thus toggles the frame, and a repainted row that has the focus gets it back.
  // It has to come after the painting.
  if ((draw->itemAction & ODA_FOCUS) != 0 || (draw->itemState & ODS_FOCUS) != 0) DrawFocusRect(dc, &row);
  return 1;
}

int OnChaptersPageCommand(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam, LPARAM lParam,
                          void *) {
  if (ctx == nullptr || page == nullptr || control == nullptr) return 0;
  // A command that names another control is ignored; other messages are not filtered by id.
  if (message == WM_COMMAND && LowWord(wParam) != control->dlgItemId) return 0;
  switch (page->pageId) {
    case COVER_PAGE:
    case MARK_PAGE:
    case BACKCOVER_PAGE:
    case REVERSECOVER_PAGE:
      return OnCoverPagesCommand(ctx, page, control, message);
    case CHAPTER_MAIN_PAGE:
    case CHAPTER_DIALOG_PAGE:
      return OnChapterPageCommand(ctx, page, control, message, wParam, lParam);
    default:
      return 0;
  }
}

int OnChapterDialogRequest(DriverContext *ctx, WORD request, void *) {
  Page *page = OpenDialogPage(ctx);
  // With the dialog closed every request is answered with 1, so an unknown request gives 0 only
  // while the dialog is open.
  if (page == nullptr) return 1;
  Control *list = FindControlByDlgItem(ctx, page, CHAPTER_LIST);
  if (request == CHAPTER_REQUEST_ADD) {
    // The edit's text as shown (its setting takes it only when the edit is left).
    WCHAR text[CHAPTER_TEXT_CHARS] = {};
    Control *edit = FindControlByDlgItem(ctx, page, CHAPTER_PAGE_TEXT);
    if (edit != nullptr && edit->window != nullptr)
      GetWindowTextW(edit->window, text, CHAPTER_TEXT_LIMIT + 1);
    else
      GetControlString(ctx, CHAPTER_PAGE_TEXT, text);
    // The cut is made for both sources of the text, so at most CHAPTER_TEXT_LIMIT characters are
    // parsed.
    text[CHAPTER_TEXT_LIMIT] = 0;
    const DWORD refusal = AddChaptersFromText(ctx, text);
    // The result is 0 on success and otherwise the number of the message to show. After a refusal
    // the typed text stays and gets the focus, so that it can be corrected.
    if (refusal != 0) {
      ShowWarningMessage(ctx, page->window, refusal);
      FocusPageText(ctx, page);
      Repaint(list, FALSE);
    } else {
      // The count is read again after adding, so the last chapter's row is selected: 5 chapters
      // select row 4.
      const LONG count = Raw(ctx, kWdmChapterNum);
      if (count > 0) SelectRow(list, count - 1);
      Repaint(list, TRUE);
    }
    return 1;
  }
  if (request != CHAPTER_REQUEST_DELETE && request != CHAPTER_REQUEST_DELETE_ALL) return 0;
  const DWORD message = request == CHAPTER_REQUEST_DELETE ? CHAPTER_MSG_CONFIRM_DELETE : CHAPTER_MSG_CONFIRM_DELETE_ALL;
  // The question comes before the selected row is read, so it is asked even when no row is
  // selected, and any answer but OK changes nothing.
  if (ShowMessageWithStyle(ctx, page->window, message, 0, MB_OKCANCEL) != IDOK) return 1;
  if (request == CHAPTER_REQUEST_DELETE) {
    const LONG row = SelectedRow(list);
    if (row < 0) return 1;
    LONG selection = row;
    // The selection goes in as the deleted row and may be changed by the call; the list then
    // selects whatever comes back.
    DeleteChapterOfRow(ctx, row, &selection);
    SelectRow(list, selection);
  } else {
    DeleteAllChaptersOf(ctx);
    SelectRow(list, 0);
  }
  // The rows themselves are not removed from the list, so a repaint is what makes it show the
  // remaining chapters.
  Repaint(list, TRUE);
  return 1;
}
