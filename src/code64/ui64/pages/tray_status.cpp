// The tray status line: the table of the lines' dialog items and trays, and the painter that
// puts the source name, the paper name (cut with an ellipsis when it does not fit), the feed
// picture and the media name on the page's face.
#include "pages/tray_status.h"

#include "controls/control_types.h"
#include "drawing/pictures.h"
#include "settings/generated/setting_ids.h"
#include "settings/resource_strings.h"
#include "settings_item.h"

namespace {

// Paints the status line of a paper source on an owner-drawn control. PaintTrayStatusForControl
// turns the dialog item id into a tray index through this table, PaintTrayStatus sorts the
// messages, and Paint draws from left to right: source name, paper name, feed picture, media name.
// Each piece moves r.left forward, so the next one starts where the last ended. The source name is
// built in ctx->work->scratchText, which is overwritten by every paint. The zero row ends the
// searches, so new rows go before it.
constexpr TrayStatusRow kTrayStatusTable[] = {
    {2410, 0},  {2412, 1},  {2413, 2},  {2411, 28}, {2458, 0},  {2459, 1},  {2460, 2},  {2461, 28},
    {2462, 0},  {2463, 1},  {2464, 2},  {2465, 28}, {2518, 0},  {2519, 1},  {2520, 2},  {2521, 28},
    {2538, 3},  {2539, 25}, {2540, 27}, {2541, 3},  {2542, 25}, {2543, 27}, {2544, 3},  {2545, 25},
    {2546, 27}, {2547, 3},  {2548, 25}, {2549, 27}, {2566, 25}, {2567, 25}, {2568, 25}, {2569, 25},
    {2770, 4},  {2768, 4},  {2717, 4},  {2809, 29}, {2718, 4},  {2810, 29}, {2772, 0},  {2782, 1},
    {2783, 2},  {2786, 3},  {2787, 25}, {2784, 25}, {2788, 27}, {2785, 28}, {2720, 4},  {2812, 29},
    {2754, 0},  {2760, 1},  {2761, 2},  {2764, 3},  {2765, 25}, {2762, 25}, {2766, 27}, {2763, 28},
    {2719, 4},  {2811, 29}, {0, 0},
};
static_assert(sizeof(kTrayStatusTable) / sizeof(kTrayStatusTable[0]) == TRAY_STATUS_ROWS + 1,
              "58 rows and the end row");

constexpr WORD kSourceNamePage = 1010;  // its lines name the source by their own text
constexpr UINT kSourceSuffix = 854;     // the text after the source name
constexpr WORD kFeedPicture = 6193, kFeedPictureTurned = 6194;
// Either bit of a mask is enough: state 1, 2 or 3 hides the control, and 4, 8 or 12 greys it.
constexpr WORD kHiddenMask = 0x0003u, kGreyedMask = 0x000Cu;
constexpr DWORD kTrays = 32;

// Stops at the last place of a scratch-sized buffer even if no zero is found, so it suits only
// texts in buffers of that size.
int Length(LPCWSTR text) {
  int n = 0;
  while (n < KORV_SCRATCH_CHARS - 1 && text[n] != 0) ++n;
  return n;
}

// The name of the tray's value of setting `first + tray`, through the translation of the
// control's item (raw tray values to the string ids of the names); empty without the control.
void TrayValueName(DriverContext *ctx, DWORD controlId, DWORD first, DWORD tray, LPWSTR text, int size) {
  text[0] = 0;
  Control *control = FindControlByDlgItem(ctx, nullptr, controlId);
  if (control == nullptr || control->item == nullptr) return;
  // The trays' settings have consecutive ids, so tray 2 reads the id two after `first`.
  const ULONGLONG value = GetSettingValue(ctx, first + tray, nullptr);
  const ULONGLONG id = ToLogicalValue(ctx, control->item, value);
  // String ids are 16-bit; 0 or a larger value names no string, and the text stays empty.
  if (id != 0 && id <= 0xFFFFu) LoadResString(ctx, static_cast<UINT>(id), text, size, TRUE);
}

SIZE Extent(HDC dc, LPCWSTR text) {
  SIZE size{0, 0};
  const int n = Length(text);
  if (n > 0) GetTextExtentPoint32W(dc, text, n, &size);
  return size;
}

void Paint(DriverContext *ctx, Page *page, Control *control, DWORD tray, DWORD variant) {
  HWND hwnd = control->window;
  PAINTSTRUCT paint;
  // Must be paired with EndPaint on each way out, even when no drawing context is had, or the
  // control's update region handling is left open.
  BeginPaint(hwnd, &paint);
  HDC dc = GetPaintDc(ctx, hwnd);
  if (dc == nullptr) {
    EndPaint(hwnd, &paint);
    return;
  }
  const COLORREF oldText =
      SetTextColor(dc, GetSysColor((control->state & kGreyedMask) != 0 ? COLOR_GRAYTEXT : COLOR_MENUTEXT));
  // The font has to be selected before anything is measured, because the text height below sets
  // the centring and the size of the picture.
  HGDIOBJ font = page != nullptr && page->window != nullptr
                     ? reinterpret_cast<HGDIOBJ>(SendMessageW(page->window, WM_GETFONT, 0, 0))
                     : nullptr;
  HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
  RECT r{};
  GetClientRect(hwnd, &r);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  HBRUSH faceBrush = CreateSolidBrush(face);
  FillRect(dc, &r, faceBrush);
  DeleteObject(faceBrush);
  const COLORREF oldBack = SetBkColor(dc, face);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  const LONG textHeight = metrics.tmHeight;
  // Centres the text: a control 20 high with text 14 high starts it 3 down.
  const LONG offset = (r.bottom - r.top - textHeight) / 2;

  // The source name.
  WCHAR *text = ctx->work->scratchText;
  text[0] = 0;
  // On this page the control's window text already is the source name; elsewhere the control's
  // value is the string id of the name.
  if (page != nullptr && page->pageId == kSourceNamePage) {
    GetWindowTextW(hwnd, text, KORV_SCRATCH_CHARS);
  } else {
    const ULONGLONG id = GetControlValue(ctx, control);
    if (id != 0 && id <= 0xFFFFu) LoadResString(ctx, static_cast<UINT>(id), text, KORV_SCRATCH_CHARS, TRUE);
    if (variant != PaintTrayStatusTextOnly) {
      WCHAR suffix[KORV_SCRATCH_CHARS] = {};
      LoadResString(ctx, kSourceSuffix, suffix, KORV_SCRATCH_CHARS, TRUE);
      int at = Length(text);
      // Appends as much of the suffix as fits and keeps the last place for the zero.
      for (int i = 0; suffix[i] != 0 && at < KORV_SCRATCH_CHARS - 1; ++i) text[at++] = suffix[i];
      text[at] = 0;
    }
  }
  ExtTextOutW(dc, r.left, r.top + offset, ETO_CLIPPED, &r, text, static_cast<UINT>(Length(text)), nullptr);
  r.left += Extent(dc, text).cx;

  // Tray 29 and indexes from 32 up get neither picture nor media text, though the paper name is
  // still looked up.
  const bool withTray = tray != TRAY_STATUS_NO_TRAY && tray < kTrays;
  WCHAR media[KORV_SCRATCH_CHARS] = {};
  if (variant != PaintTrayStatusTextOnly && FindControlByDlgItem(ctx, nullptr, TRAY_STATUS_PAPER_CONTROL) != nullptr) {
    // Width to keep free on the right for what follows the paper name: a square as high as the
    // text, plus the media name if it is shown.
    LONG reserve = withTray ? textHeight : 0;
    if (variant == PaintTrayStatusFull && withTray &&
        FindControlByDlgItem(ctx, nullptr, TRAY_STATUS_MEDIA_CONTROL) != nullptr) {
      // The slash goes in first, so it is measured with the name; a non-zero media[0] later tells
      // that there is a media text to draw.
      media[0] = u'/';
      TrayValueName(ctx, TRAY_STATUS_MEDIA_CONTROL, kQdmTray1Media, tray, media + 1, KORV_SCRATCH_CHARS - 1);
      reserve += Extent(dc, media).cx;
    }
    WCHAR paper[KORV_SCRATCH_CHARS] = {};
    TrayValueName(ctx, TRAY_STATUS_PAPER_CONTROL, kQdmTray1Paper, tray, paper, KORV_SCRATCH_CHARS);
    const LONG width = Extent(dc, paper).cx;
    // A short name gives up its spare room so that the picture follows it directly. With 200 free
    // and 50 reserved, a name 100 wide raises the reserve to 100 and the band is exactly 100 wide;
    // a name 180 wide leaves the reserve at 50 and is cut to 150 with an ellipsis.
    if (width < r.right - r.left - reserve) reserve = r.right - r.left - width;
    RECT band{r.left, r.top + offset, r.right - reserve, r.bottom};
    DrawTextW(dc, paper, Length(paper), &band, DT_END_ELLIPSIS | DT_NOPREFIX);
    r.left = band.right;
  }
  if (variant != PaintTrayStatusTextOnly && withTray) {
    const WORD picture = GetTrayFeedPicture(ctx, tray);
    RECT square{r.left, r.top + offset, r.left + textHeight, r.top + offset + textHeight};
    DrawBitmapThemed(ctx, page, control, dc, &square, 0, 0, MAKEINTRESOURCEW(picture), PICTURE_OVER_DESTINATION, FALSE);
    r.left += textHeight;
    if (variant == PaintTrayStatusFull && media[0] != 0)
      ExtTextOutW(dc, r.left, r.top + offset, ETO_CLIPPED, &r, media, static_cast<UINT>(Length(media)), nullptr);
  }

  if (oldFont != nullptr) SelectObject(dc, oldFont);
  SetBkColor(dc, oldBack);
  SetTextColor(dc, oldText);  // before the context goes back
  ReleasePaintDc(ctx, hwnd, dc);
  EndPaint(hwnd, &paint);
}

}  // namespace

const TrayStatusRow *GetTrayStatusTable(void) { return kTrayStatusTable; }

// The two conditions cancel each other out: feed 1 with an unturned tray gives 6193, feed 1 with a
// turned tray 6194, any other feed with a turned tray 6193 again. A tray index from 32 up counts
// as unturned, so no setting beyond the range is read.
WORD GetTrayFeedPicture(DriverContext *ctx, DWORD tray) {
  const bool lengthwise = GetSettingRaw(ctx, kQdmMachineTypeFeed, nullptr) == 1;
  const bool turned = tray < kTrays && GetSettingRaw(ctx, kQdmTrayOrient0 + tray, nullptr) != 0;
  return lengthwise != turned ? kFeedPicture : kFeedPictureTurned;
}

INT PaintTrayStatus(DriverContext *ctx, Page *page, Control *control, UINT message, DWORD tray, DWORD variant) {
  if (ctx == nullptr || ctx->work == nullptr || control == nullptr || control->window == nullptr) return 0;
  // Answering 1 tells Windows that the background is dealt with; Paint fills it with the face
  // colour itself. This comes before the variant check, so it holds for any variant.
  if (message == WM_ERASEBKGND) {
    PostMessageW(control->window, WM_PAINT, 0, 0);
    return 1;
  }
  if (message != WM_PAINT || variant > PaintTrayStatusTextOnly) return 0;
  Paint(ctx, page, control, tray, variant);
  return 1;
}

INT PaintTrayStatusForControl(DriverContext *ctx, Page *page, Control *control, UINT message) {
  if (ctx == nullptr || page == nullptr) return 0;
  if (control == nullptr) {
    if (message != WM_ERASEBKGND) return 0;
    // Takes the first match in table order, not screen order, skipping controls that are absent,
    // without a window or hidden. WM_PAINT is passed on directly, so the line is painted at once
    // instead of through a posted message.
    for (const TrayStatusRow *row = kTrayStatusTable; row->dlgItemId != 0; ++row) {
      Control *found = FindControlByDlgItem(ctx, page, row->dlgItemId);
      if (found == nullptr || found->window == nullptr || (found->state & kHiddenMask) != 0) continue;
      return PaintTrayStatus(ctx, page, found, WM_PAINT, row->trayIndex, PaintTrayStatusFull);
    }
    return 0;
  }
  if ((control->state & kHiddenMask) != 0) return 0;
  for (const TrayStatusRow *row = kTrayStatusTable; row->dlgItemId != 0; ++row)
    if (row->dlgItemId == control->dlgItemId)
      return PaintTrayStatus(ctx, page, control, message, row->trayIndex, PaintTrayStatusFull);
  return 0;
}
