// The labels, check boxes, radio buttons and push buttons: formatted label texts, check and
// radio marks kept to the bound setting, button captions and the owner-drawn button faces, a
// push button's rule, and the spin buttons' step of their target fields.
#include <cstring>

#include "controls/control_families.h"
#include "controls/control_types.h"
#include "drawing/pictures.h"
#include "model/description_records.h"
#include "model/feature_lookup.h"
#include "model/judge_eval.h"
#include "pages/option_tables.h"
#include "pages/page_seams.h"
#include "pages/value_change.h"
#include "services/memory.h"
#include "settings/resource_strings.h"
#include "settings_item.h"

namespace {

// Keeps labels, check boxes, radio buttons and push buttons in step with the settings bound to
// them. Refresh functions read the setting and update the window, while click handlers compare the
// window's mark with the setting and write a change only when they disagree. Owner-drawn buttons
// go through DrawButton, which paints either a title and body or a small label, each with pictures
// of the feature's options. The label functions share one id in the context's work area, so a
// selection must be read before it is cleared.
constexpr WORD kCaptionTag = 9;

const FeatureNode *FeatureOf(const Control *c) { return static_cast<const FeatureNode *>(c->ruleNode); }

// Only the low byte of the type word holds the kind compared here. Callers walk the payload as an
// option list, which is valid only after this returns true.
bool HasOptions(const FeatureNode *node) {
  if (node == nullptr || node->payload == nullptr) return false;
  const WORD kind = static_cast<WORD>(GetFeatureNodeTypeWord(node) & 0xFFu);
  return kind == FEATURE_TYPE_PICK_ONE || kind == FEATURE_TYPE_PICK_MANY;
}

// Returns the limits of a numeric feature, or null for any other kind, so the payload is not read
// as the wrong record type.
const NumericRecord *NumericOf(const Control *c) {
  const FeatureNode *node = FeatureOf(c);
  if (node == nullptr || node->payload == nullptr) return nullptr;
  if ((GetFeatureNodeTypeWord(node) & FEATURE_TYPE_FLAGS_OFF) != FEATURE_TYPE_NUMERIC) return nullptr;
  return static_cast<const NumericRecord *>(node->payload);
}

// A control without a window counts as unchecked, as does the indeterminate state.
bool IsChecked(const Control *c) {
  return c->window != nullptr && SendMessageW(c->window, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

constexpr WORD kButtonLabelNone = 0xFFFF;
constexpr DWORD kFaceFlat = 2;
constexpr LONG kCaptionInset = 8, kCaptionGap = 7, kSeparatorRise = 4;
constexpr DWORD kCaptionPictureFlags = PICTURE_OVER_DESTINATION | PICTURE_CENTRE_X | PICTURE_CENTRE_Y;

// Draws the image of every option of the button's feature that is not disabled, each anchored
// at (x, y) of the item rectangle.
void DrawOptionImages(DriverContext *ctx, Page *page, Control *control, HDC dc, const RECT &item, int x, int y,
                      DWORD flags) {
  const FeatureNode *node = FeatureOf(control);
  if (!HasOptions(node)) return;
  for (const FeatureOption *o = static_cast<const FeatureOption *>(node->payload); o != nullptr; o = o->next) {
    const WORD option = static_cast<WORD>(o->optionId & 0xFFFFu);
    // An option id of 0 ends the list early, even if more entries are linked after it.
    if (option == 0) break;
    // Without a rule row there is nothing that could disable the option, so it is drawn unasked.
    if (node->ruleRow != nullptr && IsOptionDisabled(node, option, ctx)) continue;
    // The option id doubles as the resource id of its picture.
    DrawBitmapThemed(ctx, page, control, dc, &item, x, y, MAKEINTRESOURCEW(option), flags, FALSE);
  }
}

// One text of a caption: embossed (white one pixel down and right, grey in place) when the
// button is disabled; the height drawn.
int DrawCaptionText(HDC dc, const WCHAR *text, RECT rect, bool disabled) {
  if (!disabled) return DrawTextW(dc, text, -1, &rect, DT_WORDBREAK);
  const COLORREF old = SetTextColor(dc, RGB(255, 255, 255));
  // The white copy goes down first so that the grey text covers it and leaves just a light edge.
  // The rectangle is a copy, so the caller's stays unchanged.
  RECT shifted = rect;
  OffsetRect(&shifted, 1, 1);
  DrawTextW(dc, text, -1, &shifted, DT_WORDBREAK);
  SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  const int height = DrawTextW(dc, text, -1, &rect, DT_WORDBREAK);
  // The device context belongs to the caller, so its text colour is put back.
  SetTextColor(dc, old);
  return height;
}

// The face of a button with a title and a body: the picture's room at the left, the two texts
// with an optional line between them, and the options' pictures in that room.
void DrawCaptionFace(DriverContext *ctx, Page *page, Control *control, const WORD *caption, HDC dc,
                     const RECT &item, BOOL pressed, BOOL focused) {
  Draw3dArrowButton(ctx, page, control, nullptr, dc, &item, kFaceFlat, pressed, focused);
  const LONG height = item.bottom - item.top;
  // The picture gets a square as wide as the button is high. A button 200 by 40 at the origin has
  // its text from x 40 to 192 and from y 8 to 32.
  RECT text{item.left + height, item.top + kCaptionInset, item.right - kCaptionInset, item.bottom - kCaptionInset};
  DWORD separator = 0;
  // The separator flag is a DWORD starting at the fifth WORD of the caption data; copying it
  // avoids a read through a pointer that may not be aligned for it. Words 1 and 2 are the string
  // ids of title and body.
  std::memcpy(&separator, caption + 4, sizeof separator);
  const bool disabled = control->window != nullptr && !IsWindowEnabled(control->window);
  HGDIOBJ font = control->window != nullptr ? reinterpret_cast<HGDIOBJ>(SendMessageW(control->window, WM_GETFONT, 0, 0))
                                            : nullptr;
  HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  WCHAR *buffer = static_cast<WCHAR *>(AllocZero(KORV_SCRATCH_CHARS * sizeof(WCHAR)));
  if (buffer != nullptr) {
    LoadResString(ctx, caption[1], buffer, KORV_SCRATCH_CHARS, TRUE);
    const int titleHeight = DrawCaptionText(dc, buffer, text, disabled);
    RECT body = text;
    // The body moves down by the title's drawn height, so a wrapped title pushes it further. With
    // the title at y 8 and 16 high, the body starts at 31 and the line runs at 27.
    OffsetRect(&body, 0, titleHeight + kCaptionGap);
    if (separator != 0) {
      // Only a disabled button needs a pen of its own; otherwise the line uses the pen already in
      // the device context.
      HPEN grey = disabled ? CreatePen(PS_SOLID, 1, GetSysColor(COLOR_GRAYTEXT)) : nullptr;
      HGDIOBJ oldPen = grey != nullptr ? SelectObject(dc, grey) : nullptr;
      MoveToEx(dc, body.left, body.top - kSeparatorRise, nullptr);
      LineTo(dc, body.right, body.top - kSeparatorRise);
      if (grey != nullptr) {
        // The pen must leave the device context before deletion, as GDI does not delete a selected
        // pen.
        SelectObject(dc, oldPen);
        DeleteObject(grey);
      }
    }
    // The title is already painted, so its buffer can be reused for the body.
    LoadResString(ctx, caption[2], buffer, KORV_SCRATCH_CHARS, TRUE);
    DrawCaptionText(dc, buffer, body, disabled);
    FreeIfNotNull(buffer);
  }
  SetBkMode(dc, oldMode);
  if (oldFont != nullptr) SelectObject(dc, oldFont);
  // Drawn even when the text buffer could not be allocated. The anchor is the middle of the square
  // at the left: (20, 20) for a height of 40.
  DrawOptionImages(ctx, page, control, dc, item, height / 2, height / 2, kCaptionPictureFlags);
}

// Whether the label the painter shows for the id has text ("..." for 0, none for 0xFFFF).
bool HasLabelText(DriverContext *ctx, WORD id) {
  if (id == 0) return true;
  if (id == kButtonLabelNone) return false;
  WCHAR text[KORV_SCRATCH_CHARS];
  LoadResString(ctx, id, text, KORV_SCRATCH_CHARS, TRUE);
  return text[0] != 0;
}

// The face of a small button with its label, and the options' pictures beside the label (or
// centred without one).
void DrawLabelFace(DriverContext *ctx, Page *page, Control *control, HDC dc, const RECT &item, BOOL pressed,
                   BOOL focused) {
  SelectButtonLabel(ctx, control);
  // Copied before ClearButtonLabel, because the picture position below still depends on it.
  const WORD label = ctx->work->buttonLabelId;
  const INT labelWidth = Draw3dArrowButton(ctx, page, control, control->window, dc, &item, kFaceFlat, pressed, focused);
  ClearButtonLabel(ctx);
  const LONG width = item.right - item.left, height = item.bottom - item.top;
  // With a label, the picture sits one button height left of the centred text: width 100, height
  // 20 and label width 40 give 50 - 20 - 20 = 10. Without one, it is centred at 50 - 10 = 40.
  const int x = HasLabelText(ctx, label) ? width / 2 - labelWidth / 2 - height : width / 2 - height / 2;
  DrawOptionImages(ctx, page, control, dc, item, x, 2, PICTURE_OVER_DESTINATION);
}

}  // namespace

// Each enabled option's string serves as a format for the bound value. With several such options
// the later text replaces the earlier one, so the last non-empty format is what stays in the
// window.
void RefreshFormattedText(DriverContext *ctx, Page *, Control *control) {
  if (ctx == nullptr || control == nullptr || control->window == nullptr) return;
  const FeatureNode *node = FeatureOf(control);
  if (!HasOptions(node)) return;
  WCHAR *format = static_cast<WCHAR *>(AllocZero(KORV_SCRATCH_CHARS * sizeof(WCHAR)));
  WCHAR *text = static_cast<WCHAR *>(AllocZero(KORV_SCRATCH_CHARS * sizeof(WCHAR)));
  if (format != nullptr && text != nullptr) {
    // A control without a bound item formats 0.
    const LONG value = static_cast<LONG>(control->item != nullptr ? GetItemValue(ctx, control->item) : 0);
    for (const FeatureOption *o = static_cast<const FeatureOption *>(node->payload); o != nullptr; o = o->next) {
      const WORD option = static_cast<WORD>(o->optionId & 0xFFFFu);
      if (option == 0) break;
      if (node->ruleRow != nullptr && IsOptionDisabled(node, option, ctx)) continue;
      LoadResString(ctx, option, format, KORV_SCRATCH_CHARS, TRUE);
      if (format[0] == 0) continue;
      // the format holds one number; its text is bounded by the buffer
      if (wsprintfW(text, format, value) > 0) SetWindowTextW(control->window, text);
    }
  }
  // Either allocation may have failed alone, so both pointers are released whatever happened
  // above.
  FreeIfNotNull(format);
  FreeIfNotNull(text);
}

// Ids 0 and 0xFFFF leave the window text as it is. The shared label id is cleared on both paths,
// so it does not linger for the next button.
LONG_PTR AttachButtonLabel(DriverContext *ctx, Page *, Control *control) {
  if (ctx == nullptr || control == nullptr) return 0;
  SelectButtonLabel(ctx, control);
  const WORD id = ctx->work->buttonLabelId;
  if (id != 0 && id != 0xFFFF && control->window != nullptr) {
    WCHAR text[KORV_SCRATCH_CHARS];
    LoadResString(ctx, id, text, KORV_SCRATCH_CHARS, TRUE);
    SetWindowTextW(control->window, text);
  }
  ClearButtonLabel(ctx);
  return 1;
}

// Gives the window the title and body joined by a space, while DrawCaptionFace paints the two
// parts separately from the same string ids.
LONG_PTR AttachTwoPartCaption(DriverContext *ctx, Page *, Control *control) {
  if (ctx == nullptr || control == nullptr) return 0;
  const WORD *caption = GetControlExtraData(control, kCaptionTag);
  if (caption != nullptr && control->window != nullptr) {
    WCHAR title[KORV_SCRATCH_CHARS], body[KORV_SCRATCH_CHARS];
    LoadResString(ctx, caption[1], title, KORV_SCRATCH_CHARS, TRUE);
    LoadResString(ctx, caption[2], body, KORV_SCRATCH_CHARS, TRUE);
    // Room for two full texts plus the space and the closing zero.
    WCHAR text[2 * KORV_SCRATCH_CHARS + 2];
    int n = 0;
    for (const WCHAR *p = title; *p != 0; ++p) text[n++] = *p;
    text[n++] = u' ';
    for (const WCHAR *p = body; *p != 0; ++p) text[n++] = *p;
    text[n] = 0;
    SetWindowTextW(control->window, text);
  }
  return 1;
}

// Answers the two owner-draw messages and returns 0 for anything it does not handle. The measured
// size is the window's present client area, so drawing does not resize the button.
INT DrawButton(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM, LPARAM lParam) {
  if (ctx == nullptr || ctx->work == nullptr || control == nullptr || lParam == 0) return 0;
  if (message == WM_MEASUREITEM) {
    RECT client{};
    if (control->window == nullptr || !GetClientRect(control->window, &client)) return 0;
    MEASUREITEMSTRUCT *measure = reinterpret_cast<MEASUREITEMSTRUCT *>(lParam);
    measure->itemWidth = static_cast<UINT>(client.right - client.left);
    measure->itemHeight = static_cast<UINT>(client.bottom - client.top);
    return 1;
  }
  if (message != WM_DRAWITEM) return 0;
  const DRAWITEMSTRUCT *draw = reinterpret_cast<const DRAWITEMSTRUCT *>(lParam);
  // A draw request for another window is refused; a control that has no window yet accepts any.
  if (draw->hDC == nullptr || (control->window != nullptr && draw->hwndItem != control->window)) return 0;
  // Nothing to repaint, but the message still counts as handled.
  if ((draw->itemAction & (ODA_DRAWENTIRE | ODA_SELECT | ODA_FOCUS)) == 0) return 1;
  const BOOL focused = (draw->itemAction & ODA_FOCUS) != 0 || (draw->itemState & ODS_FOCUS) != 0;
  const BOOL pressed = (draw->itemState & ODS_SELECTED) != 0;
  const WORD *caption = GetControlExtraData(control, kCaptionTag);
  if (caption != nullptr) DrawCaptionFace(ctx, page, control, caption, draw->hDC, draw->rcItem, pressed, focused);
  else DrawLabelFace(ctx, page, control, draw->hDC, draw->rcItem, pressed, focused);
  return 1;
}

// The rule is applied only when ShowRuleAlert returns 0; any other answer leaves the settings
// alone. The click counts as handled in every case.
INT OnButtonClicked(DriverContext *ctx, Page *page, Control *control, WPARAM, LPARAM) {
  if (ctx == nullptr || control == nullptr) return 1;
  if (control->ruleNode != nullptr && ShowRuleAlert(ctx, page, control->ruleNode) == 0)
    GetPageSeams().applyRuleTransact(ctx, page, control->ruleNode, control->builtInFunc);
  return 1;
}

void RefreshCheckBox(DriverContext *ctx, Page *, Control *control) {
  if (ctx == nullptr || control == nullptr || control->window == nullptr) return;
  const ULONGLONG value = GetControlValue(ctx, control);
  SendMessageW(control->window, BM_SETCHECK, value != 0 ? BST_CHECKED : BST_UNCHECKED, 0);
}

// Writes only when the mark and the setting disagree: a checked box over 0 writes 1, an unchecked
// box over 1 writes 0. If they already agree it returns 0 and changes nothing.
INT OnCheckBoxClicked(DriverContext *ctx, Page *page, Control *control, WPARAM, LPARAM) {
  if (ctx == nullptr || control == nullptr) return 0;
  const ULONGLONG value = GetControlValue(ctx, control);
  const bool checked = IsChecked(control);
  if ((checked && value == 0) || (!checked && value == 1)) {
    ChangeControlValue(ctx, page, control, value == 0 ? 1 : 0);
    return 1;
  }
  return 0;
}

// Flips the setting without looking at the mark; any nonzero value becomes 0.
INT ToggleControlValue(DriverContext *ctx, Page *page, Control *control, UINT, WPARAM, LPARAM) {
  if (ctx == nullptr || control == nullptr) return 0;
  ChangeControlValue(ctx, page, control, GetControlValue(ctx, control) == 0 ? 1 : 0);
  return 1;
}

// A radio button's dialog item id is also the value it stands for, so renumbering the dialog items
// changes the stored settings. Only the low 16 bits of the setting are compared.
void RefreshRadioButton(DriverContext *ctx, Page *, Control *control) {
  if (ctx == nullptr || control == nullptr || control->window == nullptr) return;
  const bool selected = (GetControlValue(ctx, control) & 0xFFFFu) == control->dlgItemId;
  SendMessageW(control->window, BM_SETCHECK, selected ? BST_CHECKED : BST_UNCHECKED, 0);
}

INT OnRadioButtonClicked(DriverContext *ctx, Page *page, Control *control, WPARAM, LPARAM) {
  if (ctx == nullptr || control == nullptr) return 0;
  const bool own = (GetControlValue(ctx, control) & 0xFFFFu) == control->dlgItemId;
  const bool checked = IsChecked(control);
  // A button checked over another value takes the setting over. One found unchecked although the
  // setting names it writes the same id again, so a click cannot leave the setting without a
  // choice.
  if ((checked && !own) || (!checked && own)) {
    ChangeControlValue(ctx, page, control, control->dlgItemId);
    return 1;
  }
  return 0;
}

// Takes the setting over without consulting the mark or the present value.
INT SelectRadioValue(DriverContext *ctx, Page *page, Control *control, UINT, WPARAM, LPARAM) {
  if (ctx == nullptr || control == nullptr) return 0;
  ChangeControlValue(ctx, page, control, control->dlgItemId);
  return 1;
}

// One spin button can move several fields, each by its own signed delta. Targets that are not
// found, not numeric or not bound to an item are skipped, and the rest are still stepped.
INT StepSpinTargets(DriverContext *ctx, Page *page, Control *control) {
  const SpinTargetList *list =
      reinterpret_cast<const SpinTargetList *>(GetControlExtraData(control, CONTROL_EXTRA_SPIN_TARGETS));
  if (ctx == nullptr || page == nullptr || list == nullptr) return 1;
  const SpinTarget *targets = list->targets;
  for (WORD i = 0; targets != nullptr && i < list->count; ++i) {
    Control *target = FindControlByDlgItem(ctx, page, targets[i].dlgItemId);
    const NumericRecord *range = target != nullptr ? NumericOf(target) : nullptr;
    if (range == nullptr || target->item == nullptr) continue;
    // The value is narrowed to a signed LONG to keep negatives, then added in 64 bits so that a
    // step from 2147483647 cannot overflow before the limits apply. With a maximum of 100, 98 plus
    // 5 is stored as 100.
    LONGLONG next = static_cast<LONGLONG>(static_cast<LONG>(GetItemValue(ctx, target->item))) + targets[i].delta;
    if (next > range->maximum) next = range->maximum;
    if (next < range->minimum) next = range->minimum;
    SetControlValue(ctx, target, static_cast<ULONGLONG>(next));
  }
  return 1;
}
