// The control window procedure: hook chain first, then the driver's own handling of the
// mouse, keyboard, painting and hit tests of page controls, then the control's old procedure.
#include "controls/control_window.h"

#include "controls/control_families.h"
#include "controls/control_types.h"
#include "driver_description.h"
#include "model/description_records.h"
#include "model/feature_lookup.h"
#include "model/judge_eval.h"
#include "modules/modules.h"
#include "pages/page_framework.h"
#include "pages/page_seams.h"
#include "platform/comctl.h"
#include "services/memory.h"
#include "services/text_conversion.h"
#include "settings/generated/setting_ids.h"
#include "settings/length_units.h"
#include "settings/module_dispatch.h"
#include "settings_item.h"

namespace {

constexpr WORD kHiddenMask = 0x0003u;
constexpr WORD kDisabledMask = 0x000Cu;
constexpr WORD kTypeLabel = 1, kTypeGraphic = 2, kTypePicture = 3, kTypeLabel4 = 4;
constexpr WORD kTypeButton = 21, kTypeCheckList = 49, kTypeOwnerList = 47, kTypePresetList = 50;
constexpr WORD kTypeTextEdit = 61, kTypeNumberEdit = 63, kTypeSlider = 84, kTypeTab = 104;
constexpr WORD kSourcePicture = 2067, kOutputPicture = 3203, kPreviewPicture = 2039, kNoHotList = 2164;
constexpr WORD kSourceList = 2007, kOutputList = 2066;
constexpr DWORD kNoKeyStepFlag = 0x200000u;
constexpr DWORD kLengthFlag = 0x80000000u;
constexpr UINT_PTR kSpinTimer = 2;
constexpr UINT kSpinTick = 100;
constexpr int kSpinDelayTicks = 3;
constexpr DWORD kTrayLockKind = 2;

bool IsHidden(const Control *c) { return (c->state & kHiddenMask) != 0; }
bool IsDisabled(const Control *c) { return (c->state & kDisabledMask) != 0; }
bool IsUsable(const Control *c) { return !IsHidden(c) && !IsDisabled(c); }

bool IsSpinButton(const Control *c) {
  return c->typeCode == kTypeButton && GetControlExtraData(c, 5) != nullptr;
}

const FeatureNode *FeatureOf(const Control *c) { return static_cast<const FeatureNode *>(c->ruleNode); }

const NumericRecord *NumericOf(const Control *c) { return GetControlNumericRecord(c); }
const StringRecord *StringOf(const Control *c) { return GetControlStringRecord(c); }

bool IsCursor(DriverContext *ctx, bool pressed) {
  HCURSOR now = GetCursor();
  if (now == nullptr) return false;
  if (now == static_cast<HCURSOR>(ctx->work->handCursor)) return !pressed;
  return now == static_cast<HCURSOR>(ctx->work->pressedCursor) && pressed;
}
bool IsHandShown(DriverContext *ctx) { return IsCursor(ctx, false) || IsCursor(ctx, true); }

Page *PageOfControl(DriverContext *ctx, const Control *control) {
  if (ctx->pages == nullptr) return nullptr;
  for (SHORT p = 0; p < ctx->pages->count; ++p) {
    Page *page = &ctx->pages->pages[p];
    if (page->controls != nullptr && control >= page->controls && control < page->controls + page->controlCount)
      return page;
  }
  return nullptr;
}

// The window point relative to the control (to its right edge for the output-tray picture).
POINT RelativePoint(const Control *control, POINT screen) {
  RECT r{};
  GetWindowRect(control->window, &r);
  POINT p{screen.x - (control->dlgItemId == kOutputPicture ? r.right : r.left), screen.y - r.top};
  return p;
}

POINT ScreenPoint(HWND hwnd, LPARAM lParam) {
  POINT p{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
  ClientToScreen(hwnd, &p);
  return p;
}

// The slider's value as the bar shows it: mirrored when a module asks, kept in the range.
LONG SliderValue(DriverContext *ctx, Control *control, const NumericRecord *range) {
  LONG value = static_cast<LONG>(GetControlValue(ctx, control));
  SliderMirrorEvent event{control, 0};
  NotifyModules(ctx, MODULE_EVENT_SLIDER_MIRROR, &event);
  if (event.mirrored != 0) value = range->minimum + range->maximum - value;
  if (value < range->minimum) value = range->minimum;
  if (value > range->maximum) value = range->maximum;
  return value;
}

// Whether the point lies on a slider arrow that cannot move the value further.
bool IsSliderArrowAtEnd(DriverContext *ctx, Control *control, POINT screen) {
  const NumericRecord *range = NumericOf(control);
  if (range == nullptr || control->window == nullptr) return false;
  RECT r{};
  GetWindowRect(control->window, &r);
  const LONG arrow = GetSystemMetrics(SM_CXHSCROLL);
  const LONG value = SliderValue(ctx, control, range);
  if (screen.x <= r.left + arrow && value <= range->minimum) return true;
  return screen.x >= r.right - arrow && value >= range->maximum;
}

// Whether one option of the feature may be shown and picked.
bool IsOptionUsable(DriverContext *ctx, const FeatureNode *node, WORD option) {
  if (node->ruleRow == nullptr) return true;
  return !IsOptionHidden(node, option, ctx) && !IsOptionDisabled(node, option, ctx);
}

// An option picture's image rectangle under the relative point.
bool IsOverOptionImage(DriverContext *ctx, const Control *control, POINT rel) {
  const FeatureNode *node = FeatureOf(control);
  const WORD kind = static_cast<WORD>(GetFeatureNodeTypeWord(node) & 0xFFu);
  if (kind != FEATURE_TYPE_PICK_ONE && kind != FEATURE_TYPE_PICK_MANY) return false;
  for (const FeatureOption *o = static_cast<const FeatureOption *>(node->payload); o != nullptr; o = o->next) {
    const WORD option = static_cast<WORD>(o->optionId & 0xFFFFu);
    if (!IsOptionUsable(ctx, node, option)) continue;
    for (const PictureDescriptor *d = GetControlDescriptorTable(); d->bitmapId != 0; ++d) {
      if (d->bitmapId != option) continue;
      if (rel.x >= d->x && rel.x < d->x + d->width && rel.y >= d->y && rel.y < d->y + d->height) return true;
      break;
    }
  }
  return false;
}

DWORD MachineId(DriverContext *ctx) {
  return static_cast<DWORD>(GetDescriptionValue(GetContextDescription(ctx), 36));
}

bool IsListUsable(DriverContext *ctx, Page *page, WORD dlgItemId) {
  Control *list = FindControlByDlgItem(ctx, page, dlgItemId);
  return list != nullptr && !IsDisabled(list);
}

// Steps 1 and 2 of the hit test: a pop-up or a later shown control at the point wins.
bool IsCoveredAt(DriverContext *ctx, Page *page, Control *control, POINT screen) {
  for (HWND child = GetWindow(page->window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (FindControlByHwnd(ctx, page, child) != nullptr) continue;
    RECT r{};
    if (!IsWindowVisible(child) || !GetWindowRect(child, &r)) continue;
    if (screen.x >= r.left && screen.x < r.right && screen.y >= r.top && screen.y < r.bottom) return true;
  }
  for (Control *later = control + 1; later < page->controls + page->controlCount; ++later) {
    if (later->typeCode == kTypeTab || IsHidden(later) || later->window == nullptr) continue;
    RECT r{};
    if (!GetWindowRect(later->window, &r)) continue;
    if (screen.x >= r.left && screen.x <= r.right && screen.y >= r.top && screen.y <= r.bottom) return true;
  }
  return false;
}

LRESULT OnHitTest(DriverContext *ctx, Page *page, Control *control, HWND hwnd, LPARAM lParam, bool *handled) {
  *handled = false;
  const POINT screen{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
  if (IsCoveredAt(ctx, page, control, screen)) return 0;
  bool hot = false;
  bool tipSet = false;
  POINT tip{};
  RECT win{};
  GetWindowRect(hwnd, &win);
  const WORD type = control->typeCode;
  const bool candidate = type == kTypeGraphic || type == kTypePicture || type == kTypePresetList ||
                         (type == kTypeOwnerList && control->dlgItemId != kNoHotList);
  if (IsUsable(control) && candidate) {
    const POINT rel = RelativePoint(control, screen);
    if (type == kTypeOwnerList || type == kTypePresetList) {
      hot = true;
    } else if (type == kTypeGraphic && (control->dlgItemId == kSourcePicture || control->dlgItemId == kOutputPicture)) {
      control->tipId = 0;
      const WORD lists[2] = {kSourceList, kOutputList};
      for (int i = 0; i < 2 && !hot; ++i) {
        if (!IsListUsable(ctx, page, lists[i])) continue;
        const DWORD machine = MachineId(ctx);
        RECT spot{};
        const HotspotEntry *row = FindHotspotAtPoint(
            ctx, &spot, rel, i == 0 ? GetSourceHotspotTable(machine) : GetOutputTrayHotspotTable(machine));
        if (row == nullptr) continue;
        control->tipId = row->value;
        tip.x = control->dlgItemId == kOutputPicture ? spot.left + win.right : spot.right + win.left;
        tip.y = spot.top + win.top;
        tipSet = true;
        hot = true;
      }
    } else if (FeatureOf(control) != nullptr && FeatureOf(control)->payload != nullptr && control->linkId != 0 &&
               control->dlgItemId != kPreviewPicture) {
      hot = IsOverOptionImage(ctx, control, rel);
    }
    if (hot && type == kTypeGraphic && control->linkId != 0) {
      Control *linked = FindLinkedControl(ctx, control->linkId, FALSE);
      if (linked == nullptr || !IsUsable(linked)) hot = false;
    }
  }
  if (hot) {
    if (!IsHandShown(ctx)) ctx->work->savedCursor = SetCursor(static_cast<HCURSOR>(ctx->work->handCursor));
  } else if (ctx->work->savedCursor != nullptr) {
    SetCursor(static_cast<HCURSOR>(ctx->work->savedCursor));
    ctx->work->savedCursor = nullptr;
  }
  if (!tipSet) {
    tip = POINT{win.left, win.bottom + 4};
    const ListItemMetric *metric = type == kTypePresetList ? FindMeasureItemEntry(control->dlgItemId) : nullptr;
    if (metric != nullptr && metric->itemHeight > 0 && screen.y < win.top + static_cast<LONG>(metric->itemHeight)) {
      const LONG width = metric->secondMetric > 0 ? static_cast<LONG>(metric->secondMetric) : 1;
      const LONG column = (screen.x - win.left) / width;
      tip = POINT{win.left + column * width + width / 2, win.top + static_cast<LONG>(metric->itemHeight) / 2};
    } else if (type == kTypePresetList) {
      tip = screen;
    }
  }
  ScreenToClient(page->window, &tip);
  GetPageSeams().hideHoverTip(ctx, control, page->window, tip.x, tip.y);
  if (type == kTypeLabel || type == kTypeGraphic || type == kTypePicture || type == kTypeLabel4) {
    *handled = true;
    return HTCLIENT;
  }
  if (type == kTypeSlider && IsSliderArrowAtEnd(ctx, control, screen)) {
    *handled = true;
    return HTERROR;
  }
  return 0;
}

// The tray pictures' click: select the spot's tray unless the administrator locked another
// (false: the click is left to the old procedure).
bool OnTrayPictureClick(DriverContext *ctx, Page *page, POINT rel) {
  const DWORD machine = MachineId(ctx);
  RECT spot{};
  if (IsListUsable(ctx, page, kSourceList)) {
    const HotspotEntry *row = FindHotspotAtPoint(ctx, &spot, rel, GetSourceHotspotTable(machine));
    if (row != nullptr) {
      if (IsFeatureKindEnabled(ctx, kTrayLockKind, 0) && GetSettingValue(ctx, kQdmLock000InfoBitTray, nullptr) != 0) {
        const ULONGLONG raw = GetSettingRaw(ctx, kWdmLock001Info, nullptr);
        SettingItem *source = FindItemById(ctx, kDmDefaultSource);
        if (source != nullptr && row->value != ToLogicalValue(ctx, source, raw)) return false;
      }
      SelectComboItemByValue(ctx, page, kSourceList, row->value);
      PostMessageW(page->window, WM_PAINT, 0, 0);
      SendMessageW(GetParent(page->window), PSM_CHANGED, reinterpret_cast<WPARAM>(page->window), 0);
    }
  }
  if (IsListUsable(ctx, page, kOutputList)) {
    const HotspotEntry *row = FindHotspotAtPoint(ctx, &spot, rel, GetOutputTrayHotspotTable(machine));
    if (row != nullptr) {
      SelectComboItemByValue(ctx, page, kOutputList, row->value);
      PostMessageW(page->window, WM_PAINT, 0, 0);
      SendMessageW(GetParent(page->window), PSM_CHANGED, reinterpret_cast<WPARAM>(page->window), 0);
    }
  }
  return true;
}

// The click on a picture or label: the linked control (or the control) steps its value.
bool OnPictureClick(DriverContext *ctx, Page *page, Control *control) {
  Control *target = control;
  if (control->linkId != 0) {
    target = FindLinkedControl(ctx, control->linkId, TRUE);
    if (target == nullptr || !IsUsable(target)) return false;
  }
  const ControlTypeEntry *row = FindControlType(target->typeCode);
  if (row == nullptr || row->stepValue == nullptr) return false;
  Page *targetPage = PageOfControl(ctx, target);
  if (row->stepValue(ctx, targetPage != nullptr ? targetPage : page, target, WM_LBUTTONUP, 0, 0) == 0) return false;
  if (target->window != nullptr) SetFocus(target->window);
  PostMessageW(page->window, WM_PAINT, 0, 0);
  return true;
}

LRESULT OnButtonUp(DriverContext *ctx, Page *page, Control *control, HWND hwnd, UINT message, WPARAM wParam,
                   LPARAM lParam, bool *handled) {
  *handled = false;
  if (control->typeCode == kTypeCheckList) {
    DispatchControlMessage(ctx, page, control, message, wParam, lParam);
    return 0;
  }
  if (control->typeCode == kTypeSlider && !IsUsable(control)) {
    *handled = true;
    return 0;
  }
  const bool picture = control->typeCode == kTypeGraphic || control->typeCode == kTypePicture;
  if (message != WM_LBUTTONUP || (!picture && ctx->work->savedCursor == nullptr)) return 0;
  const POINT screen = ScreenPoint(hwnd, lParam);
  RECT r{};
  GetWindowRect(hwnd, &r);
  if (screen.x < r.left || screen.x > r.right || screen.y < r.top || screen.y > r.bottom) return 0;
  if (control->typeCode == kTypeGraphic &&
      (control->dlgItemId == kSourcePicture || control->dlgItemId == kOutputPicture)) {
    *handled = OnTrayPictureClick(ctx, page, RelativePoint(control, screen));
    return 0;
  }
  if (!OnPictureClick(ctx, page, control)) return 0;
  *handled = true;
  return 0;
}

// The repeat of a held spin button, ended by its release, a lost capture, its window's end
// or the application's quit (passed on to the loop outside).
struct SpinRepeat {
  HWND button;
  bool ended;
};
SpinRepeat *g_spinRepeat = nullptr;

void EndRepeatOf(HWND hwnd) {
  if (g_spinRepeat != nullptr && g_spinRepeat->button == hwnd) g_spinRepeat->ended = true;
}

void SpinStep(DriverContext *ctx, Page *page, Control *control) {
  StepSpinTargets(ctx, page, control);
  PostMessageW(page->window, WM_PAINT, 0, 0);
}

void RunSpinRepeat(DriverContext *ctx, Page *page, Control *control, HWND hwnd, WPARAM trigger) {
  SpinStep(ctx, page, control);
  SpinRepeat repeat{hwnd, false};
  SpinRepeat *outer = g_spinRepeat;
  g_spinRepeat = &repeat;
  const bool byKeyboard = trigger == WM_KEYDOWN;
  const UINT_PTR timer = SetTimer(hwnd, kSpinTimer, kSpinTick, nullptr);
  bool over = true;
  int delay = kSpinDelayTicks;
  while (timer != 0 && !repeat.ended && IsWindow(hwnd)) {
    MSG msg;
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (!WaitMessage()) break;
      continue;
    }
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (msg.message == SPIN_REPEAT_MESSAGE && msg.hwnd == hwnd) break;
    if (msg.message == WM_TIMER && msg.hwnd == hwnd && msg.wParam == kSpinTimer) {
      if (delay > 0) --delay;
      else if (over) SpinStep(ctx, page, control);
      continue;
    }
    if (msg.message == WM_MOUSEMOVE && !byKeyboard && msg.hwnd != nullptr) {
      const POINT screen = ScreenPoint(msg.hwnd, msg.lParam);
      over = FindControlAtPoint(page, screen.x, screen.y) == control;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  if (timer != 0 && IsWindow(hwnd)) KillTimer(hwnd, kSpinTimer);
  g_spinRepeat = outer;
}

LRESULT OnNumberKey(DriverContext *ctx, Page *page, Control *control, HWND hwnd, WPARAM key, bool *handled) {
  *handled = false;
  if (control->typeCode != kTypeNumberEdit || (key != VK_UP && key != VK_DOWN) || (control->flags & kNoKeyStepFlag))
    return 0;
  const NumericRecord *range = NumericOf(control);
  if (control->item == nullptr || range == nullptr) return 0;
  *handled = true;
  const LONG value = static_cast<LONG>(GetItemValue(ctx, control->item));
  LONG minimum = range->minimum, maximum = range->maximum, step = 1;
  if (control->flags & kLengthFlag) {
    step = SetLengthFromDisplay(ctx, static_cast<DWORD>(control->item->id), 1);
    LONG mx = 0, mn = 0;
    if (GetFreeSizeControlLimits(ctx, control, &mx, &mn)) {
      maximum = mx;
      minimum = mn;
    }
  }
  LONG next = key == VK_UP ? value + step : value - step;
  if (key == VK_UP && next > maximum) {
    if (value == maximum) return 0;
    next = maximum;
  }
  if (key == VK_DOWN && next < minimum) {
    if (value == minimum) return 0;
    next = minimum;
  }
  NumberKeyStepEvent event{control, next};
  NotifyModules(ctx, MODULE_EVENT_NUMBER_KEY_STEP, &event);
  SetItemValue(ctx, control->item, static_cast<ULONGLONG>(static_cast<LONGLONG>(next)));
  PostMessageW(hwnd, WM_PAINT, 0, 0);
  PostMessageW(page->window, WM_PAINT, 0, 0);
  return 0;
}

// The ANSI byte count of the edit's text with the selection left out; -1 when it cannot be told.
int AnsiLengthWithoutSelection(HWND hwnd, bool dropSelection) {
  const int length = GetWindowTextLengthW(hwnd);
  WCHAR *text = static_cast<WCHAR *>(AllocZero((static_cast<SIZE_T>(length) + 1) * sizeof(WCHAR)));
  if (text == nullptr) return -1;
  GetWindowTextW(hwnd, text, length + 1);
  if (dropSelection) {
    DWORD start = 0, end = 0;
    SendMessageW(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    if (end > static_cast<DWORD>(length)) end = static_cast<DWORD>(length);
    if (start < end) {
      for (DWORD i = end; i <= static_cast<DWORD>(length); ++i) text[start + i - end] = text[i];
    }
  }
  const int bytes = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  FreeIfNotNull(text);
  return bytes > 0 ? bytes - 1 : 0;
}

bool IsTextLimited(const Control *control) {
  return control->typeCode == kTypeTextEdit && control->item != nullptr && StringOf(control) != nullptr;
}

// Whether a typed character must be refused by the text field.
bool RefuseTextChar(const Control *control, HWND hwnd, WPARAM character) {
  const WCHAR ch = static_cast<WCHAR>(character);
  if (StringOf(control)->charClass & 2) {
    const bool allowed = (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == 8;
    if (!allowed) return true;
  }
  if (ch == 8) return false;
  const int length = AnsiLengthWithoutSelection(hwnd, true);
  if (length < 0) return false;
  WCHAR one[2] = {ch, 0};
  const int bytes = WideCharToMultiByte(CP_ACP, 0, one, 1, nullptr, 0, nullptr, nullptr);
  const LONG limit = static_cast<LONG>(ITEM_SIZE(control->item)) - 1;
  return length + (bytes >= 2 ? 2 : 1) > limit;
}

bool RefusePaste(const Control *control, HWND hwnd) {
  DWORD start = 0, end = 0;
  SendMessageW(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  if (start != end) return false;
  const int length = AnsiLengthWithoutSelection(hwnd, false);
  return length >= 0 && length >= static_cast<LONG>(ITEM_SIZE(control->item)) - 1;
}

void OnPaint(DriverContext *ctx, Page *page, Control *control, HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  ExcludeWindowsAbove(hwnd, dc);
  ctx->work->paintDc = dc;
  if (control->typeCode == kTypeGraphic) {
    PaintGraphicValue(ctx, page, control, nullptr, nullptr);
  } else {
    ctx->work->paintDc = nullptr;
    SliderMirrorEvent event{control, 0};
    NotifyModules(ctx, MODULE_EVENT_SLIDER_MIRROR, &event);
    ctx->work->paintDc = dc;
    if (event.mirrored != 0) PaintScrollBarMirrored(ctx, page, control);
    else PaintScrollBarNormal(ctx, page, control);
  }
  ctx->work->paintDc = nullptr;
  EndPaint(hwnd, &ps);
}

LRESULT PassOn(const Control *control, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

LRESULT Dispatch(DriverContext *ctx, Page *page, Control *control, HWND hwnd, UINT message, WPARAM wParam,
                 LPARAM lParam, bool *handled) {
  *handled = true;
  const WORD type = control->typeCode;
  switch (message) {
    case WM_KILLFOCUS:
      EndRepeatOf(hwnd);
      if (type == kTypeNumberEdit) DispatchControlMessage(ctx, page, control, message, wParam, lParam);
      if (type == kTypeSlider) InvalidateRect(hwnd, nullptr, FALSE);
      break;
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE:
    case WM_DESTROY:
      EndRepeatOf(hwnd);
      break;
    case WM_PAINT:
      if (type != kTypeGraphic && type != kTypeSlider) break;
      OnPaint(ctx, page, control, hwnd);
      return 0;
    case WM_ERASEBKGND: {
      if (type != kTypeOwnerList && type != kTypePresetList && !(type == kTypeGraphic && control->dlgItemId == kPreviewPicture))
        break;
      RECT r{};
      GetClientRect(hwnd, &r);
      HANDLE brush = IsDisabled(control) ? ctx->work->faceBrush
                     : type == kTypeOwnerList ? static_cast<HANDLE>(GetStockObject(WHITE_BRUSH))
                                              : ctx->work->whiteBrush;
      FillRect(reinterpret_cast<HDC>(wParam), &r, static_cast<HBRUSH>(brush));
      return 1;
    }
    case WM_SETCURSOR:
      if (IsHandShown(ctx)) return 1;
      break;
    case WM_NCHITTEST: {
      bool answered = false;
      LRESULT r = OnHitTest(ctx, page, control, hwnd, lParam, &answered);
      if (answered) return r;
      break;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_KEYDOWN: {
      if (message == WM_KEYDOWN && wParam != VK_SPACE) {
        bool stepped = false;
        LRESULT r = OnNumberKey(ctx, page, control, hwnd, wParam, &stepped);
        if (stepped) return r;
        break;
      }
      if (message != WM_LBUTTONDBLCLK && IsCursor(ctx, false)) SetCursor(static_cast<HCURSOR>(ctx->work->pressedCursor));
      if (IsSpinButton(control)) PostMessageW(hwnd, SPIN_REPEAT_MESSAGE, message, 0);
      if (type == kTypeSlider) {
        if (!IsUsable(control)) return 0;
        if (message != WM_KEYDOWN && NumericOf(control) != nullptr) {
          const POINT screen = ScreenPoint(hwnd, lParam);
          if (IsSliderArrowAtEnd(ctx, control, screen)) return 0;
          GetPageSeams().hideHoverTip(ctx, nullptr, page->window, 0, 0);
          HWND overlay = nullptr;
          OnHorizontalScroll(ctx, page, control, WM_LBUTTONDOWN, reinterpret_cast<WPARAM>(&overlay), lParam);
          if (overlay != nullptr) {  // the pressed face stays while the bar tracks the press
            const LRESULT tracked = PassOn(control, hwnd, message, wParam, lParam);
            DestroyWindow(overlay);
            return tracked;
          }
        }
      }
      break;
    }
    case SPIN_REPEAT_MESSAGE:
      if (!IsSpinButton(control)) break;
      if (wParam != 0) RunSpinRepeat(ctx, page, control, hwnd, wParam);
      return 0;
    case WM_LBUTTONUP:
    case WM_KEYUP: {
      if (message == WM_KEYUP && wParam != VK_SPACE) break;
      if (IsSpinButton(control)) {
        PostMessageW(hwnd, SPIN_REPEAT_MESSAGE, 0, 0);
        if (IsCursor(ctx, true)) SetCursor(static_cast<HCURSOR>(ctx->work->handCursor));
      }
      bool done = false;
      LRESULT r = OnButtonUp(ctx, page, control, hwnd, message, wParam, lParam, &done);
      if (done) return r;
      break;
    }
    case WM_MOUSEMOVE:
      if ((wParam & MK_LBUTTON) && IsCursor(ctx, false)) SetCursor(static_cast<HCURSOR>(ctx->work->pressedCursor));
      break;
    case WM_RBUTTONDOWN:
      if (wParam & MK_LBUTTON) PostMessageW(hwnd, WM_LBUTTONUP, wParam, lParam);
      break;
    case WM_CHAR:
      if (type == kTypeCheckList) DispatchControlMessage(ctx, page, control, message, wParam, lParam);
      if (type == kTypeNumberEdit && !IsNumericEditChar(ctx, wParam)) return 0;
      if (IsTextLimited(control) && RefuseTextChar(control, hwnd, wParam)) return 0;
      break;
    case WM_PASTE:
      if (IsTextLimited(control) && RefusePaste(control, hwnd)) return 0;
      break;
    default:
      break;
  }
  *handled = false;
  return 0;
}

LRESULT PassOn(const Control *control, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (control->oldWndProc == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
  return CallWindowProcW(reinterpret_cast<WNDPROC>(control->oldWndProc), hwnd, message, wParam, lParam);
}

}  // namespace

const HotspotEntry *FindHotspotAtPoint(DriverContext *ctx, RECT *rect, POINT point, const HotspotEntry *table) {
  if (ctx == nullptr || table == nullptr) return nullptr;
  for (const HotspotEntry *row = table; row->value != 0; ++row) {
    if (row->conditionSettingId != 0 && GetSettingValue(ctx, row->conditionSettingId, nullptr) != 1) continue;
    if (row->secondSettingId != 0 &&
        static_cast<LONG>(GetSettingValue(ctx, row->secondSettingId, nullptr)) != row->secondValue)
      continue;
    RECT r = row->rect;
    for (const HotspotShift *s = row->shifts; s != nullptr && s->settingId != 0; ++s)
      if (GetSettingValue(ctx, s->settingId, nullptr) == 1) OffsetRect(&r, s->dx, s->dy);
    const bool inX = point.x < 0 ? (r.right <= point.x && point.x < r.left) : (r.left <= point.x && point.x < r.right);
    if (!inX || point.y < r.top || point.y >= r.bottom) continue;
    if (rect != nullptr) *rect = r;
    return row;
  }
  return nullptr;
}

void ExcludeWindowsAbove(HWND hwnd, HDC dc) {
  RECT own{};
  if (dc == nullptr || !GetWindowRect(hwnd, &own)) return;
  for (HWND above = GetWindow(hwnd, GW_HWNDPREV); above != nullptr; above = GetWindow(above, GW_HWNDPREV)) {
    RECT r{};
    if (!IsWindowVisible(above) || !GetWindowRect(above, &r)) continue;
    if (r.left <= own.left && r.top <= own.top && r.right >= own.right && r.bottom >= own.bottom) continue;
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    ScreenToClient(hwnd, &a);
    ScreenToClient(hwnd, &b);
    ExcludeClipRect(dc, a.x, a.y, b.x, b.y);
  }
}

BOOL IsNumericEditChar(DriverContext *ctx, WPARAM character) {
  const BYTE ch = static_cast<BYTE>(character & 0xFFu);
  if ((ch >= '0' && ch <= '9') || ch == 8) return TRUE;
  return ch == (UsesDecimalComma(ctx) ? ',' : '.') ? TRUE : FALSE;
}

Control *FindLinkedControl(DriverContext *ctx, SHORT linkId, BOOL forClick) {
  if (ctx == nullptr || linkId == 0) return nullptr;
  Control *item = FindControlByDlgItem(ctx, nullptr, static_cast<DWORD>(static_cast<WORD>(linkId)));
  if (item != nullptr) return item;
  if (ctx->pages == nullptr) return nullptr;
  for (SHORT p = 0; p < ctx->pages->count; ++p) {
    Page *page = &ctx->pages->pages[p];
    Control *first = nullptr;
    Control *selected = nullptr;
    Control *next = nullptr;
    for (SHORT c = 0; c < page->controlCount && page->controls != nullptr; ++c) {
      Control *member = &page->controls[c];
      if (member->controlId != linkId) continue;
      if (!forClick) {
        if (IsUsable(member)) return member;
        continue;
      }
      const bool isSelected = member->dlgItemId == GetControlValue(ctx, member);
      if (selected != nullptr && next == nullptr && IsUsable(member)) next = member;
      if (isSelected && selected == nullptr) selected = member;
      if (first == nullptr && !isSelected && IsUsable(member)) first = member;
    }
    if (next != nullptr) return next;
    if (first != nullptr) return first;
  }
  return nullptr;
}

LRESULT CALLBACK ControlWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Control *control = reinterpret_cast<Control *>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (control == nullptr) return 0;
  HWND parent = GetParent(hwnd);
  DriverContext *ctx = parent != nullptr ? reinterpret_cast<DriverContext *>(GetWindowLongPtrW(parent, DWLP_USER)) : nullptr;
  Page *page = ctx != nullptr ? FindPageByHwnd(ctx, parent) : nullptr;
  if (page != nullptr) {
    if (RouteCommandToModules(ctx, page, control, message, wParam, lParam) == 1) return 0;
    bool handled = false;
    LRESULT r = Dispatch(ctx, page, control, hwnd, message, wParam, lParam, &handled);
    if (handled) return r;
  }
  return PassOn(control, hwnd, message, wParam, lParam);
}

LRESULT CALLBACK ButtonWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (GetWindowLongPtrW(hwnd, GWLP_USERDATA) == 0) return 0;
  return ControlWindowProc(hwnd, message, wParam, lParam);
}
