// The graphic values and option pictures: a setting shown as the pictures of its options,
// stepped to the next allowed option by a click, and composed off-screen with the colour
// adjustment of its source settings, into its own window or a caller's rectangle.
#include "controls/graphics.h"

#include "controls/control_families.h"
#include "controls/control_types.h"
#include "drawing/pictures.h"
#include "model/description_records.h"
#include "model/feature_lookup.h"
#include "model/judge_eval.h"
#include "settings/module_dispatch.h"
#include "settings_item.h"
#include "static_tables.h"

namespace {

// Shows a list feature's options as pictures and steps the bound setting through them.
// OptionFeature admits a control to both jobs, and ShownValue decides whether one option or all
// enabled ones are drawn. RefreshOptionPicture draws icons straight to the window, while
// PaintGraphicValue composes pictures between BeginOffscreenPreview and EndOffscreenPreview.
// Painting passes its DC, background and colour adjustment through fields of the shared work area,
// so these must be put back before it returns.
constexpr WORD kTagColorSources = 1, kTagWhiteBackground = 8;
constexpr DWORD kNeutralAdjust = 50;
constexpr DWORD kAdjustColours = PICTURE_NATURAL_SIZE;  // flag 2: draw with the adjusted palette

// The options whose picture is a page in portrait, and in landscape, with their shape.
constexpr WORD kPortraitShapes[] = {6001, 6004, 6005, 6008, 6009, 6011, 6013, 6016, 6017, 6019, 6021,
                                    6023, 6025, 6027, 6029, 6031, 6033, 6037, 6040, 6043, 6046, 7414, 0};
constexpr WORD kLandscapeShapes[] = {6002, 6003, 6006, 6007, 6010, 6012, 6014, 6015, 6018, 6020, 6022, 6024,
                                     6026, 6028, 6030, 6032, 6034, 6035, 6036, 6038, 6039, 6041, 6042, 6044,
                                     6045, 7415, 0};
static_assert(sizeof(kPortraitShapes) / sizeof(kPortraitShapes[0]) == 23, "22 portrait shapes and the end");
static_assert(sizeof(kLandscapeShapes) / sizeof(kLandscapeShapes[0]) == 27, "26 landscape shapes and the end");

// The list must end in 0, so the value 0 itself is never found.
bool InList(const WORD *list, WORD value) {
  for (; *list != 0; ++list)
    if (*list == value) return true;
  return false;
}

// The control's list feature (one or several of its options), or none.
const FeatureNode *OptionFeature(const Control *control) {
  // The helpers below use node->payload without a test, so callers must stop when this returns
  // null.
  const FeatureNode *node = control != nullptr ? static_cast<const FeatureNode *>(control->ruleNode) : nullptr;
  if (node == nullptr || node->payload == nullptr) return nullptr;
  const WORD kind = static_cast<WORD>(GetFeatureNodeTypeWord(node) & 0xFFu);
  return kind == FEATURE_TYPE_PICK_ONE || kind == FEATURE_TYPE_PICK_MANY ? node : nullptr;
}

bool IsPickOne(const FeatureNode *node) { return (GetFeatureNodeTypeWord(node) & 0xFFu) == FEATURE_TYPE_PICK_ONE; }

const FeatureOption *FirstOption(const FeatureNode *node) { return static_cast<const FeatureOption *>(node->payload); }

// The low word identifies the option; a low word of 0 ends the option list, as a null pointer
// does.
WORD ValueOf(const FeatureOption *option) { return static_cast<WORD>(option->optionId & 0xFFFFu); }

bool Disabled(DriverContext *ctx, const FeatureNode *node, WORD option) {
  // Without a rule row no option counts as disabled.
  return node->ruleRow != nullptr && IsOptionDisabled(node, option, ctx) != FALSE;
}

// The option a graphic shows alone: the bound value of a PickOne feature without a link,
// else 0 (every enabled option).
WORD ShownValue(DriverContext *ctx, const Control *control, const FeatureNode *node) {
  // A result of 0 means no single option. A bound value of 0 therefore has the same effect as a
  // link: the first enabled option of a PickOne feature is drawn.
  if (!IsPickOne(node) || control->linkId != 0) return 0;
  return static_cast<WORD>(GetControlValue(ctx, control) & 0xFFFFu);
}

// The first option from `from` on (to the list's end) that is nonzero and not disabled.
const FeatureOption *NextAllowed(DriverContext *ctx, const FeatureNode *node, const FeatureOption *from) {
  for (const FeatureOption *o = from; o != nullptr && ValueOf(o) != 0; o = o->next)
    if (!Disabled(ctx, node, ValueOf(o))) return o;
  return nullptr;
}

ULONGLONG DescriptorIndexOf(WORD option) {
  ULONGLONG index = 0;
  for (const PictureDescriptor *d = GetControlDescriptorTable(); d != nullptr && d->bitmapId != 0; ++d, ++index)
    if (d->bitmapId == option) return index;
  return 0;
}

void SetNeutralAdjustment(WorkArea *w) {
  for (DWORD &value : w->colorAdjust) value = kNeutralAdjust;
}

}  // namespace

INT StepToNextAllowedValue(DriverContext *ctx, Page *, Control *control, UINT, WPARAM, LPARAM) {
  const FeatureNode *node = OptionFeature(control);
  if (ctx == nullptr || node == nullptr || control->item == nullptr) return 0;
  const WORD current = static_cast<WORD>(GetControlValue(ctx, control) & 0xFFFFu);
  const FeatureOption *at = FirstOption(node);
  // Finds the bound option even when it is disabled, so stepping can still move away from it.
  for (; at != nullptr && ValueOf(at) != 0 && ValueOf(at) != current; at = at->next) {
  }
  // A value that is not among the options cannot be stepped, and the item stays unchanged.
  if (at == nullptr || ValueOf(at) == 0) return 0;
  const FeatureOption *next = NextAllowed(ctx, node, at->next);
  // Wraps to the start. With options 1, 2, 3, where 3 is disabled and 2 is bound, nothing follows
  // 2 and the step goes to 1. If the bound option is the only allowed one, the search returns to
  // it and it is set again.
  if (next == nullptr) next = NextAllowed(ctx, node, FirstOption(node));
  if (next == nullptr) return 0;
  SetItemValue(ctx, control->item, ValueOf(next));
  return 1;
}

void InvalidateGraphic(DriverContext *, Page *, Control *control) {
  if (control != nullptr && control->window != nullptr) InvalidateRect(control->window, nullptr, FALSE);
}

void RefreshOptionPicture(DriverContext *ctx, Page *, Control *control) {
  const FeatureNode *node = OptionFeature(control);
  if (ctx == nullptr || node == nullptr || control->window == nullptr) return;
  const WORD current = ShownValue(ctx, control, node);
  for (const FeatureOption *o = FirstOption(node); o != nullptr && ValueOf(o) != 0; o = o->next) {
    const WORD option = ValueOf(o);
    if ((current != 0 && option != current) || Disabled(ctx, node, option)) continue;
    DrawControlIcon(ctx, control->window, option);
    // A PickOne feature shows a single picture; a PickMany feature goes on and draws every enabled
    // option.
    if (IsPickOne(node)) break;
  }
}

void PaintGraphicValue(DriverContext *ctx, Page *page, Control *control, HDC hdc, const RECT *rect) {
  const FeatureNode *node = OptionFeature(control);
  if (ctx == nullptr || ctx->work == nullptr || node == nullptr) return;
  // A caller's DC needs a rectangle; without a DC the control's own window is painted and must
  // exist.
  if (hdc != nullptr ? rect == nullptr : control->window == nullptr) return;
  WorkArea *w = ctx->work;
  const WORD current = ShownValue(ctx, control, node);
  const DWORD savedBack = w->pictureBackColor;
  DWORD flags = 0;
  if (const WORD *sources = GetControlExtraData(control, kTagColorSources)) {
    for (int i = 0; i < 6; ++i) {
      // Six setting ids start at the record's fourth word. An id of 0 or an item that is not found
      // counts as 0, which is neutral; a setting of -10 becomes 40.
      const SettingItem *item = sources[3 + i] != 0 ? FindItemById(ctx, sources[3 + i]) : nullptr;
      const LONG value = item != nullptr ? static_cast<LONG>(GetItemValue(ctx, item)) : 0;
      w->colorAdjust[i] = static_cast<DWORD>(value + static_cast<LONG>(kNeutralAdjust));
    }
    flags = kAdjustColours;
  }
  // The white background applies to the control's own window only; a caller with a DC keeps the
  // background it has set.
  if (hdc != nullptr) w->paintDc = hdc;
  else if (GetControlExtraData(control, kTagWhiteBackground) != nullptr) w->pictureBackColor = RGB(255, 255, 255);
  HWND window = hdc != nullptr ? nullptr : control->window;
  const RECT *into = hdc != nullptr ? rect : nullptr;
  BeginOffscreenPreview(ctx);
  bool noticed = false;
  for (const FeatureOption *o = FirstOption(node); o != nullptr && ValueOf(o) != 0; o = o->next) {
    const WORD option = ValueOf(o);
    if (current != 0 && option != current) continue;
    GraphicAdjustQuery query{control, option, GRAPHIC_ADJUST_NONE};
    NotifyModules(ctx, MODULE_EVENT_GRAPHIC_ADJUST, &query);
    if (query.adjustment != GRAPHIC_ADJUST_NONE) {
      // A module's adjustment replaces the one from the source settings: all entries go back to
      // neutral before the first is set.
      SetNeutralAdjustment(w);
      w->colorAdjust[0] = static_cast<DWORD>(query.adjustment + kNeutralAdjust);
      flags |= kAdjustColours;
      w->colorAdjustOnce = 1;
    }
    // Tested after the modules were asked, so they also receive the query for disabled options.
    if (Disabled(ctx, node, option)) continue;
    DrawPreviewBitmap(ctx, page, control, window, into, MAKEINTRESOURCEW(option), flags, hdc != nullptr ? TRUE : FALSE);
    const bool portrait = InList(kPortraitShapes, option);
    if (!noticed && (portrait || InList(kLandscapeShapes, option))) {
      noticed = true;
      RECT picture{0, 0, 0, 0};
      // The notice carries the size at the origin, so a caller's rectangle from 10,20 to 110,170
      // is reported as 0,0 to 100,150.
      if (into != nullptr) picture = RECT{0, 0, into->right - into->left, into->bottom - into->top};
      else GetClientRect(window, &picture);
      // Width and height are 50 by 69 for a portrait shape and 68 by 50 for a landscape one. The
      // notice goes out once per paint, for the first drawn option in either list.
      GraphicDrawnNotice notice{control, portrait ? 50u : 68u, portrait ? 69u : 50u, hdc, &picture,
                                DescriptorIndexOf(option)};
      NotifyModules(ctx, MODULE_EVENT_GRAPHIC_DRAWN, &notice);
    }
    if (IsPickOne(node)) break;
    // Later options of a PickMany feature are laid over the first picture. This also drops the
    // colour flag, so they are drawn adjusted only if a module asks for it again.
    flags = PICTURE_OVER_DESTINATION;
  }
  EndOffscreenPreview(ctx, window, into);
  // Cleared only after the composed picture has been finished, because the work area must not keep
  // a DC that belongs to the caller.
  if (hdc != nullptr) w->paintDc = nullptr;
  SetNeutralAdjustment(w);
  // A request left by an option that was then skipped must not colour the next picture.
  w->colorAdjustOnce = 0;
  w->pictureBackColor = savedBack;
}
