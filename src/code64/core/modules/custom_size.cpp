// Custom paper size: the module of the custom-size dialogs (the ten user sizes, the job's
// paper or print size and the display unit), the size limits their length fields show and
// the exact inch copy of the paper size typed in inches.
#include "modules/modules.h"

#include "model/builtin_func.h"
#include "model/description_records.h"
#include "model/feature_lookup.h"
#include "persistence/free_size_slots.h"
#include "platform/window.h"
#include "settings/control_events.h"
#include "settings/free_size_limits.h"
#include "settings/length_units.h"
#include "settings_item.h"
#include "static_tables.h"
#include "template_tables.h"
#include "settings/generated/setting_ids.h"

#define PAGE_UNIT 1013u
#define PAGE_CUSTOM_SIZE 1017u
#define PAGE_CUSTOM_SIZE_INPUT 1041u
#define DLG_PAPER_SIZE_CHOICE 2017u
#define DLG_PRINT_SIZE_CHOICE 2023u
#define DLG_PRINT_SIZE_CHOICE_2 2053u

// Takes the table by reference, so its length is part of the type and a decayed pointer does not
// compile. No table here holds 0, so the 0 that ControlItem gives for a missing control matches
// nothing.
template <size_t N>
static bool IsIn(DWORD id, const WORD (&ids)[N]) {
  for (size_t i = 0; i < N; ++i)
    if (ids[i] == id) return true;
  return false;
}

// Edits and spins stand together here because LimitsOnPage only has to know the dimension. An id
// belongs in one of these two lists, never both: the length list is tested first and would win.
static const WORD kLengthControls[] = {2220, 2221, 2392, 2393, 2400, 2401, 2682, 2683, 2684, 2685, 2686, 2687};
static const WORD kWidthControls[] = {2224, 2225, 2394, 2395, 2398, 2399, 2689, 2690, 2691, 2692, 2693, 2694};
// ShownInputEdit walks the two edit lists in order and stops at the first usable control, with a
// fixed count of three. Adding an id means changing that loop and the array types of KeepInchValue
// too.
static const WORD kInputLengthEdits[] = {2682, 2683, 2684};
static const WORD kInputWidthEdits[] = {2689, 2690, 2691};
// Kept apart from the edits because a spin position event is matched against these ids and a typed
// number against the edits.
static const WORD kInputLengthSpins[] = {2685, 2686, 2687};
static const WORD kInputWidthSpins[] = {2692, 2693, 2694};
static const WORD kInchCompareEdits[] = {2220, 2224, 2392, 2394, 2398, 2400, 2682, 2683, 2684, 2689, 2690, 2691};

// ---- Limits ----

static BOOL LimitsOnPage(DriverContext *ctx, DWORD pageId, const Control *control, LONG *maximum, LONG *minimum) {
  // Limits come back in the stored unit. FALSE means the page or the control is not a custom-size
  // one, which lets GetFreeSizeControlLimitsOnPage fall back to the control's own numeric record.
  if (ctx == nullptr || control == nullptr || ctx->settings == nullptr) return FALSE;
  DWORD trayId = 0, orientId = 0;
  if (pageId == PAGE_CUSTOM_SIZE) {
    trayId = kWdmFreeSizeTray;
    orientId = kWdmFreeSizeOrient;
  } else if (pageId == PAGE_CUSTOM_SIZE_INPUT) {
    // The input page serves two sizes; type 1 picks the paper settings and any other value the
    // print settings.
    const bool paper = GetSettingRaw(ctx, kWdmInputFreeSizeType, nullptr) == 1;
    trayId = paper ? kQdmPaperFreeSizeTray : kQdmPrintFreeSizeTray;
    orientId = paper ? kQdmPaperFreeSizeOrient : kQdmPrintFreeSizeOrient;
  } else {
    return FALSE;
  }
  // Tells GetFreeSizeLimits which dimension is wanted: 1 for length, 0 for width.
  DWORD lengthFlag;
  if (IsIn(control->dlgItemId, kLengthControls)) {
    lengthFlag = 1;
  } else if (IsIn(control->dlgItemId, kWidthControls)) {
    lengthFlag = 0;
  } else {
    return FALSE;
  }
  // Tray and orientation are read afresh on every call, so the limits follow a change of either
  // without any cached state.
  const DWORD tray = static_cast<DWORD>(GetSettingRaw(ctx, trayId, nullptr));
  const DWORD orientation = static_cast<DWORD>(GetSettingRaw(ctx, orientId, nullptr));
  return GetFreeSizeLimits(ctx, tray, orientation, maximum, minimum, lengthFlag);
}

// Gives the raw limits in the stored unit, maximum first. GetControlRange takes its outputs the
// other way round and gives display units, so the two calls cannot be exchanged.
BOOL GetFreeSizeControlLimits(DriverContext *ctx, const Control *control, LONG *maximum, LONG *minimum) {
  if (ctx == nullptr || maximum == nullptr || minimum == nullptr) return FALSE;
  return LimitsOnPage(ctx, ctx->activePageId, control, maximum, minimum);
}

// Finds the numeric record behind a control: through its rule node when it has one, otherwise by
// looking up a positive control id as a feature index. Gives nullptr for anything that is not
// numeric, so callers must test the result.
static const NumericRecord *NumericOf(DriverContext *ctx, const Control *control) {
  if (control == nullptr) return nullptr;
  const FeatureNode *node = static_cast<const FeatureNode *>(control->ruleNode);
  if (node == nullptr && control->controlId > 0) node = FindFeatureByIndex(static_cast<DWORD>(control->controlId), ctx);
  // Only the low byte of the type names the kind of feature. The payload may be cast to
  // NumericRecord only after this test has passed.
  if (node == nullptr || node->payload == nullptr || (node->type & 0xFFu) != FEATURE_TYPE_NUMERIC) return nullptr;
  return static_cast<const NumericRecord *>(node->payload);
}

// Gives limits in the display unit, narrowed where needed so that a number accepted at either end
// converts back to a stored size within the real limits. The page is a parameter because the unit
// change and the inch sync need the input page's limits while another page may be active.
BOOL GetFreeSizeControlLimitsOnPage(DriverContext *ctx, DWORD pageId, const Control *control, LONG *minimum,
                                    LONG *maximum) {
  if (ctx == nullptr || control == nullptr || minimum == nullptr || maximum == nullptr) return FALSE;
  LONG low = 0, high = 0;
  if (!LimitsOnPage(ctx, pageId, control, &high, &low)) {
    // Without tray limits the range of the numeric record serves, which is in the stored unit as
    // well, so both sources pass through the same conversion below.
    const NumericRecord *range = NumericOf(ctx, control);
    if (range == nullptr) return FALSE;
    low = range->minimum;
    high = range->maximum;
  }
  // Rounding may put the shown limit outside the real one, so it is converted back and moved one
  // step inward. With inches, one hundredth is 12 stored units: a low of 1205 shown as 100 would
  // return as 1200, so 101 is offered instead.
  LONG shownLow = GetLengthForDisplay(ctx, 0, low);
  if (SetLengthFromDisplay(ctx, 0, shownLow) < low) ++shownLow;
  LONG shownHigh = GetLengthForDisplay(ctx, 0, high);
  // The mirror case: a high of 1210 shown as 101 would return as 1212, so 100 is offered. The test
  // for a positive number keeps a zero limit from becoming -1.
  if (shownHigh > 0 && SetLengthFromDisplay(ctx, 0, shownHigh) > high) --shownHigh;
  *minimum = shownLow;
  *maximum = shownHigh;
  return TRUE;
}

// The same display-unit range for whatever page is active now; a null control or output is refused
// by the function it calls.
BOOL GetControlRange(DriverContext *ctx, const Control *control, LONG *minimum, LONG *maximum) {
  if (ctx == nullptr) return FALSE;
  return GetFreeSizeControlLimitsOnPage(ctx, ctx->activePageId, control, minimum, maximum);
}

// ---- The inch copy ----

BOOL IsInchCopyInForce(DriverContext *ctx) {
  // Worked out from the settings each time, so a change of unit, paper size or input type switches
  // the inch copy on or off at once. All three conditions are needed; the print size has no inch
  // copy.
  return ctx != nullptr && ctx->settings != nullptr && !IsMetricUnit(ctx) &&
         GetSettingRaw(ctx, kDmPaperSize, nullptr) == FREE_SIZE_FIXED_PAPER_ID &&
         GetSettingRaw(ctx, kWdmInputFreeSizeType, nullptr) == 1;
}

// The length (or width) edit page 1041 shows: the first that exists and is not hidden.
static Control *ShownInputEdit(DriverContext *ctx, bool length) {
  // The page is looked up by id, not taken from the active page, since the unit dialog also ends
  // up here.
  Page *page = FindPageById(ctx, PAGE_CUSTOM_SIZE_INPUT);
  if (page == nullptr) return nullptr;
  const WORD *ids = length ? kInputLengthEdits : kInputWidthEdits;
  for (DWORD i = 0; i < 3; ++i) {
    Control *control = FindControlByDlgItem(ctx, page, ids[i]);
    if (control != nullptr && (control->state & 0x3u) == 0) return control;
  }
  return nullptr;
}

// Compares a size in the stored unit with the default of the edit now shown. The two carry
// functions use it to spare a default size the trip through rounded millimetres. No shown edit or
// no numeric record counts as not default.
BOOL IsShownLengthDefault(DriverContext *ctx, LONG value, BOOL isLength) {
  const NumericRecord *range = NumericOf(ctx, ShownInputEdit(ctx, isLength != FALSE));
  return range != nullptr && range->defaultValue == value ? TRUE : FALSE;
}

// Here `shown` is in the display unit and `stored` is the same size in 1/1200 inch. Each side is
// clamped only if the stored size respects the numeric record on that side: with a record maximum
// of 14400, a stored 14410 keeps its converted value even above the shown high.
static LONG ClampShown(DriverContext *ctx, const Control *edit, LONG shown, LONG stored) {
  LONG low = 0, high = 0;
  const NumericRecord *range = NumericOf(ctx, edit);
  if (range == nullptr || !GetFreeSizeControlLimitsOnPage(ctx, PAGE_CUSTOM_SIZE_INPUT, edit, &low, &high)) return shown;
  if (range->maximum >= stored && high < shown) shown = high;
  // Tested after the upper limit, so the lower one wins should the two ever cross.
  if (stored >= range->minimum && shown < low) shown = low;
  return shown;
}

// Rebuilds the inch copy from the stored size, the opposite direction to typing. It does not check
// whether the inch copy is in force; OnFreeSizeEvent does that before calling.
void SyncFreeSizeInchValues(DriverContext *ctx) {
  if (ctx == nullptr || ctx->settings == nullptr) return;
  Control *lengthEdit = ShownInputEdit(ctx, true);
  Control *widthEdit = ShownInputEdit(ctx, false);
  // Both edits are needed before anything is written, so the pair is never left half updated.
  if (lengthEdit == nullptr || widthEdit == nullptr) return;
  const LONG storedLength = static_cast<LONG>(GetSettingRaw(ctx, kQdmPaperFreeSizeLength, nullptr));
  const LONG storedWidth = static_cast<LONG>(GetSettingRaw(ctx, kQdmPaperFreeSizeWidth, nullptr));
  const LONG length = ClampShown(ctx, lengthEdit, GetLengthForDisplay(ctx, kQdmPaperFreeSizeLength, 0), storedLength);
  const LONG width = ClampShown(ctx, widthEdit, GetLengthForDisplay(ctx, kQdmPaperFreeSizeWidth, 0), storedWidth);
  // Written only on a difference, so a copy that already agrees causes no setting write.
  if (GetSettingRaw(ctx, kQdmPaperINCHLength, nullptr) != static_cast<ULONGLONG>(length))
    SetSettingRaw(ctx, kQdmPaperINCHLength, static_cast<ULONGLONG>(length));
  if (GetSettingRaw(ctx, kQdmPaperINCHWidth, nullptr) != static_cast<ULONGLONG>(width))
    SetSettingRaw(ctx, kQdmPaperINCHWidth, static_cast<ULONGLONG>(width));
}

// One side of the unit change to inches: the stored 1/1200-inch size into the inch copy.
static void CarryToInches(DriverContext *ctx, DWORD stored, DWORD inch, bool length) {
  const LONG v = static_cast<LONG>(GetSettingRaw(ctx, stored, nullptr));
  LONG x;
  // A default size is converted directly, which gives the same number the field shows for its
  // default. Other sizes pass through tenths of a millimetre: 13200 stored units are 11 inches,
  // 2794 tenths, and so 1100 hundredths.
  if (IsShownLengthDefault(ctx, v, length)) {
    x = GetLengthForDisplay(ctx, 0, v);
  } else {
    x = static_cast<LONG>(MmTenthsToInchHundredths(DotsToDisplayUnits(DISPLAY_UNIT_TENTH_MM, static_cast<DWORD>(v), 1200)));
    Control *edit = ShownInputEdit(ctx, length);
    LONG low = 0, high = 0;
    // The limits are in the display unit, hundredths of an inch at this point, so they can be
    // compared with x as they are. Without an edit or a range the converted value is stored
    // unclamped.
    if (edit != nullptr && GetFreeSizeControlLimitsOnPage(ctx, PAGE_CUSTOM_SIZE_INPUT, edit, &low, &high))
      x = x < low ? low : x > high ? high : x;
  }
  SetSettingRaw(ctx, inch, static_cast<ULONGLONG>(x));
}

// The other side: the inch copy back into the stored size, through tenths of a millimetre.
static void CarryToMillimetres(DriverContext *ctx, DWORD stored, DWORD inch, bool length) {
  // A stored size at its default stays exactly as it is and is not remade from the rounded inch
  // copy.
  if (IsShownLengthDefault(ctx, static_cast<LONG>(GetSettingRaw(ctx, stored, nullptr)), length)) return;
  const DWORD tenths = InchHundredthsToMmTenths(static_cast<DWORD>(GetSettingRaw(ctx, inch, nullptr)));
  // The display unit is metric by now, so tenths are what SetLengthFromDisplay expects: 1100
  // hundredths become 2794 tenths and then 13200 stored units.
  LONG x = SetLengthFromDisplay(ctx, 0, static_cast<LONG>(tenths));
  Control *edit = ShownInputEdit(ctx, length);
  LONG low = 0, high = 0;
  if (edit != nullptr && GetFreeSizeControlLimitsOnPage(ctx, PAGE_CUSTOM_SIZE_INPUT, edit, &low, &high)) {
    // x is already in the stored unit while the limits are shown tenths, so the limits are
    // converted before the comparison.
    const LONG lowLength = SetLengthFromDisplay(ctx, 0, low), highLength = SetLengthFromDisplay(ctx, 0, high);
    x = x < lowLength ? lowLength : x > highLength ? highLength : x;
  }
  SetSettingRaw(ctx, stored, static_cast<ULONGLONG>(x));
}

// Carries the custom paper size over after the unit setting has changed. Which direction applies
// is decided by the unit now in force.
void ApplyDisplayUnitChange(DriverContext *ctx) {
  if (ctx == nullptr || ctx->settings == nullptr) return;
  const ULONGLONG unit = GetSettingRaw(ctx, kQdmDspUnit, nullptr);
  // kWdmDspUnit remembers the last unit carried over, so a second OK with the same unit does
  // nothing. Without this test each OK would round the size again.
  if (GetSettingRaw(ctx, kWdmDspUnit, nullptr) == unit) return;
  SetSettingRaw(ctx, kWdmDspUnit, unit);
  // Outside the custom paper size with input type 1, neither branch runs and the new unit is
  // merely recorded.
  if (IsInchCopyInForce(ctx)) {
    CarryToInches(ctx, kQdmPaperFreeSizeLength, kQdmPaperINCHLength, true);
    CarryToInches(ctx, kQdmPaperFreeSizeWidth, kQdmPaperINCHWidth, false);
  } else if (IsMetricUnit(ctx) && GetSettingRaw(ctx, kDmPaperSize, nullptr) == FREE_SIZE_FIXED_PAPER_ID &&
             GetSettingRaw(ctx, kWdmInputFreeSizeType, nullptr) == 1) {
    CarryToMillimetres(ctx, kQdmPaperFreeSizeLength, kQdmPaperINCHLength, true);
    CarryToMillimetres(ctx, kQdmPaperFreeSizeWidth, kQdmPaperINCHWidth, false);
  }
}

// ---- Requests ----

// Request 200 binds the input page's controls to the paper size, 201 to the print size.
struct FreeSizeInputBinding {
  // The ids in the two setting columns are item ids handed to FindItemById, one for each request.
  WORD dlgItemId;
  WORD paperSetting;
  WORD printSetting;
};
// Controls of one dimension share a setting, since the page shows one of several alternatives: the
// length ids go to 341 or 345, the width ids to 340 or 344. A new control needs a row here and a
// new count in the assertion below.
static const FreeSizeInputBinding kFreeSizeInputBindings[] = {
    {2682, 341, 345}, {2683, 341, 345}, {2684, 341, 345}, {2685, 341, 345}, {2686, 341, 345},
    {2687, 341, 345}, {2689, 340, 344}, {2690, 340, 344}, {2691, 340, 344}, {2692, 340, 344},
    {2693, 340, 344}, {2694, 340, 344}, {2697, 342, 346}, {2701, 343, 347}, {2702, 343, 347},
    {3073, 1163, 1165}, {3074, 1163, 1165},
};
static_assert(sizeof(kFreeSizeInputBindings) / sizeof(kFreeSizeInputBindings[0]) == 17,
              "six length and six width controls, the tray and two orientation pairs");

// Switches the page between the two sizes by pointing each control at another setting item; no
// value is copied. A control or item that cannot be found keeps its present binding, and the other
// rows are still handled.
static void BindInputControls(DriverContext *ctx, bool paper) {
  for (const FreeSizeInputBinding &row : kFreeSizeInputBindings) {
    Control *control = FindControlByDlgItem(ctx, nullptr, row.dlgItemId);
    SettingItem *item = FindItemById(ctx, paper ? row.paperSetting : row.printSetting);
    if (control != nullptr && item != nullptr) control->item = item;
  }
}

// Falls back to slot 0 when there is no work block or the number is negative or too large, so the
// result is below FREE_SIZE_USER_SLOTS and fit to hand to CaptureFreeSizeSlot.
static DWORD CurrentSlot(DriverContext *ctx) {
  const LONG slot = ctx->work != nullptr ? ctx->work->freeSizeCurrentSlot : 0;
  return slot >= 0 && static_cast<DWORD>(slot) < FREE_SIZE_USER_SLOTS ? static_cast<DWORD>(slot) : 0;
}

// The length of a pair below its width (unsigned): the two exchanged. TRUE when swapped.
static bool SwapWhenLengthBelowWidth(DriverContext *ctx, DWORD length, DWORD width) {
  // Only the low 32 bits are compared, unsigned, so a stored -1 counts as 4294967295. Length 2000
  // and width 3000 become 3000 and 2000; calling again changes nothing, because equal or ordered
  // pairs are left alone.
  const ULONGLONG l = GetSettingRaw(ctx, length, nullptr) & 0xFFFFFFFFull;
  const ULONGLONG w = GetSettingRaw(ctx, width, nullptr) & 0xFFFFFFFFull;
  if (l >= w) return false;
  SetSettingRaw(ctx, length, w);
  SetSettingRaw(ctx, width, l);
  return true;
}

// Loads the size that belongs to a paper id and, with flag 1, takes over that slot's tray as the
// paper source. Ids other than the user sizes and the two fixed ones leave everything untouched.
void ApplyFreeSizeSlotTray(DriverContext *ctx, DWORD paper, DWORD flag) {
  if (ctx == nullptr || ctx->work == nullptr || ctx->settings == nullptr) return;
  if (!IsUserFreeSizeId(paper) && paper != FREE_SIZE_FIXED_PAPER_ID && paper != FREE_SIZE_FIXED_PRINT_ID) return;
  // The slots are loaded first because the source read at the end comes from ctx->work->freeSizes.
  LoadAllFreeSizes(ctx);
  const DWORD slot = GetFreeSizeSlotForId(paper, ctx);
  LoadFixedFreeSizeSlot(ctx, paper, slot);
  // The bound protects the array index, in case the slot found for the id is not a real entry.
  if (flag == 1 && slot < KORV_FREE_SIZE_SLOTS) SetSettingRaw(ctx, kDmDefaultSource, ctx->work->freeSizes[slot].source);
}

// Returns 1 for a request it knows, even if nothing had to change, and 0 for the rest.
int OnFreeSizeRequest(DriverContext *ctx, WORD request, void *) {
  if (ctx == nullptr || ctx->settings == nullptr) return 0;
  switch (request) {
    case 200:
    case 201:
      BindInputControls(ctx, request == 200);
      return 1;
    case 202:
      // The slot is captured again only after a swap, since the user size held in it would
      // otherwise keep the old order. The paper and print pairs below have no slot to refresh
      // here, and each is judged on its own values.
      if (SwapWhenLengthBelowWidth(ctx, kWdmFreeSizeLength, kWdmFreeSizeWidth)) CaptureFreeSizeSlot(ctx, CurrentSlot(ctx));
      SwapWhenLengthBelowWidth(ctx, kQdmPaperFreeSizeLength, kQdmPaperFreeSizeWidth);
      SwapWhenLengthBelowWidth(ctx, kQdmPrintFreeSizeLength, kQdmPrintFreeSizeWidth);
      // The inch copy must turn together with the paper size: while it is in force, the fields and
      // the paper geometry are fed from it and would still show the old order.
      if (IsInchCopyInForce(ctx)) SwapWhenLengthBelowWidth(ctx, kQdmPaperINCHLength, kQdmPaperINCHWidth);
      return 1;
    case 203:
      ApplyFreeSizeSlotTray(ctx, static_cast<DWORD>(GetSettingRaw(ctx, kDmPaperSize, nullptr)), 1);
      return 1;
    case 204:
      ApplyFreeSizeSlotTray(ctx, static_cast<DWORD>(GetSettingRaw(ctx, kQdmOutPaperSize, nullptr)), 1);
      return 1;
    case 205:
      CaptureFreeSizeSlot(ctx, CurrentSlot(ctx));
      return 1;
    default:
      return 0;
  }
}

// ---- Commands ----

// The unit dialog's OK carries the size over to the new unit here; the two custom-size
// dialogs live with the pages.
int OnFreeSizeCommand(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam, LPARAM lParam,
                      void *privateData) {
  // On the unit page the result is 0 even after the size has been carried over, so the OK press is
  // not claimed here. Other pages go to the registered page command, or get 0 if none is
  // registered.
  if (ctx == nullptr || page == nullptr) return 0;
  if (page->pageId == PAGE_UNIT) {
    if (control == nullptr && message == WM_COMMAND && LOWORD(wParam) == IDOK) ApplyDisplayUnitChange(ctx);
    return 0;
  }
  ModuleCommandFn command = GetModulePageCommand(CUSTOM_SIZE_MODULE_RECORD);
  return command != nullptr ? command(ctx, page, control, message, wParam, lParam, privateData) : 0;
}

// ---- Events ----

static WORD ControlItem(const void *parameter) {
  // Reads the control pointer from the very start of the event, whatever its type. Each event
  // structure passed here must therefore keep its control as the first member.
  const Control *control = parameter != nullptr ? *static_cast<Control *const *>(parameter) : nullptr;
  return control != nullptr ? control->dlgItemId : 0;
}

// Replaces the number about to be shown with the inch copy, for the input page's edits only; other
// controls keep the value the event came with.
static void ShowInchValue(DriverContext *ctx, NumberValueEvent *event) {
  const WORD id = ControlItem(event);
  if (IsIn(id, kInputLengthEdits)) event->value = static_cast<LONGLONG>(GetSettingRaw(ctx, kQdmPaperINCHLength, nullptr));
  if (IsIn(id, kInputWidthEdits)) event->value = static_cast<LONGLONG>(GetSettingRaw(ctx, kQdmPaperINCHWidth, nullptr));
}

// The value must already be in hundredths of an inch; callers holding a stored size convert it
// first. An id found in neither list is ignored, so events of unrelated controls do no harm to the
// copy.
static void KeepInchValue(DriverContext *ctx, DWORD id, const WORD (&lengths)[3], const WORD (&widths)[3],
                          LONGLONG value) {
  if (IsIn(id, lengths)) SetSettingRaw(ctx, kQdmPaperINCHLength, static_cast<ULONGLONG>(value));
  if (IsIn(id, widths)) SetSettingRaw(ctx, kQdmPaperINCHWidth, static_cast<ULONGLONG>(value));
}

static void TakeDevmodeSize(DriverContext *ctx, const DEVMODEW *devmode) {
  if (devmode == nullptr) return;
  // DEVMODE sizes are signed shorts in tenths of a millimetre. The cast to WORD stops sign
  // extension, so a field holding -1 is read as 65535 and not as a huge 32-bit number.
  SetSettingRaw(ctx, kQdmPaperINCHLength, MmTenthsToInchHundredths(static_cast<WORD>(devmode->dmPaperLength)));
  SetSettingRaw(ctx, kQdmPaperINCHWidth, MmTenthsToInchHundredths(static_cast<WORD>(devmode->dmPaperWidth)));
}

// Event 45: an inch custom size gives the paper fields from the inch copy, so the size typed
// is not rounded through 1/1200 inch.
static void FillPaperFields(DriverContext *ctx, ModulePaperGeometry *geometry) {
  if (geometry == nullptr || geometry->devmode == nullptr) return;
  const DWORD length = InchHundredthsToMmTenths(static_cast<DWORD>(GetSettingRaw(ctx, kQdmPaperINCHLength, nullptr)));
  const DWORD width = InchHundredthsToMmTenths(static_cast<DWORD>(GetSettingRaw(ctx, kQdmPaperINCHWidth, nullptr)));
  // dmPaperLength and dmPaperWidth are signed 16-bit fields, so anything above 32767 is capped
  // instead of turning negative. For a typical size, 850 by 1100 hundredths gives 2159 by 2794
  // tenths.
  geometry->devmode->dmPaperLength = static_cast<SHORT>(length > 0x7FFFu ? 0x7FFFu : length);
  geometry->devmode->dmPaperWidth = static_cast<SHORT>(width > 0x7FFFu ? 0x7FFFu : width);
  // Set only after both fields are filled; the early return above leaves it as it came.
  geometry->veto = 1;
}

// Hands out the limits in the stored unit. When the control has no custom-size limits the event
// stays unchanged, with `supplied` not set.
static void SupplySpinRange(DriverContext *ctx, SpinRangeEvent *event) {
  if (event == nullptr) return;
  LONG maximum = 0, minimum = 0;
  if (!GetFreeSizeControlLimits(ctx, event->control, &maximum, &minimum)) return;
  event->maximum = maximum;
  event->minimum = minimum;
  event->supplied = 1;
}

static void BeforeTransact(DriverContext *ctx, const PageFeatureEvent *event) {
  if (event == nullptr) return;
  // Publishing the user sizes comes before the feature test, so it happens even for an event that
  // carries no feature. It needs the custom-size page and a pressed OK.
  if (event->page != nullptr && event->page->pageId == PAGE_CUSTOM_SIZE && ctx->work != nullptr &&
      ctx->work->okPressed != 0)
    for (DWORD n = 0; n < FREE_SIZE_USER_SLOTS; ++n) PublishFreeSizeSlot(ctx, n);
  const FeatureNode *feature = static_cast<const FeatureNode *>(event->feature);
  if (feature == nullptr) return;
  // The feature's index doubles as the control id in this lookup, matching the way NumericOf goes
  // from control to feature.
  const Control *control = FindControlById(ctx, nullptr, feature->featureIndex);
  if (control == nullptr) return;
  if (control->dlgItemId == DLG_PAPER_SIZE_CHOICE) ReactToSettingChange(ctx, 3);
  if (control->dlgItemId == DLG_PRINT_SIZE_CHOICE || control->dlgItemId == DLG_PRINT_SIZE_CHOICE_2)
    ReactToSettingChange(ctx, 4);
}

// Known events answer 1 even when the inch copy is not in force and nothing was done. Spin ranges,
// transactions and the inch text comparison are handled in either unit; the other cases act only
// while the copy is in force.
int OnFreeSizeEvent(DriverContext *ctx, DWORD event, void *parameter, void *) {
  if (ctx == nullptr || ctx->settings == nullptr) return 0;
  const bool inch = IsInchCopyInForce(ctx) != FALSE;
  switch (event) {
    case MODULE_EVENT_NUMBER_SHOWN:
    case MODULE_EVENT_NUMBER_CURRENT:
      if (inch && parameter != nullptr) ShowInchValue(ctx, static_cast<NumberValueEvent *>(parameter));
      return 1;
    case MODULE_EVENT_NUMBER_TYPED:
    case MODULE_EVENT_SPIN_POSITION:
      if (inch && parameter != nullptr) {
        const NumberValueEvent *value = static_cast<const NumberValueEvent *>(parameter);
        // Typed numbers and spin positions arrive in hundredths of an inch and are kept unchanged;
        // only the id lists differ, because the one comes from an edit and the other from its
        // spin.
        if (event == MODULE_EVENT_NUMBER_TYPED) {
          KeepInchValue(ctx, ControlItem(value), kInputLengthEdits, kInputWidthEdits, value->value);
        } else {
          KeepInchValue(ctx, ControlItem(value), kInputLengthSpins, kInputWidthSpins, value->value);
        }
      }
      return 1;
    case MODULE_EVENT_NUMBER_COMMITTED:
      if (inch && parameter != nullptr) {
        const NumberValueEvent *value = static_cast<const NumberValueEvent *>(parameter);
        // A committed value is a stored size in 64 bits, so it is checked before being narrowed:
        // 2147483648 becomes 0 and not a negative length. A valid 13200 is then kept as 1100.
        const LONG stored = value->value < 0 || value->value > 0x7FFFFFFF ? 0 : static_cast<LONG>(value->value);
        KeepInchValue(ctx, ControlItem(value), kInputLengthEdits, kInputWidthEdits, GetLengthForDisplay(ctx, 0, stored));
      }
      return 1;
    case MODULE_EVENT_NUMBER_KEY_STEP:
      if (inch && parameter != nullptr) {
        const NumberKeyStepEvent *step = static_cast<const NumberKeyStepEvent *>(parameter);
        // The step's value is a stored size too, so it is converted before it enters the inch
        // copy.
        KeepInchValue(ctx, ControlItem(step), kInputLengthEdits, kInputWidthEdits,
                      GetLengthForDisplay(ctx, 0, step->value));
      }
      return 1;
    case PAGE_EVENT_CHANGE_REFUSED:
      // After a refused change the copy may still hold the rejected number, so it is made again
      // from the stored size.
      if (inch) SyncFreeSizeInchValues(ctx);
      return 1;
    case MODULE_EVENT_DEVMODE_SIZE:
      if (inch) TakeDevmodeSize(ctx, static_cast<const DEVMODEW *>(parameter));
      return 1;
    case MODULE_EVENT_PAPER_GEOMETRY:
      if (inch) FillPaperFields(ctx, static_cast<ModulePaperGeometry *>(parameter));
      return 1;
    case MODULE_EVENT_SPIN_RANGE:
      SupplySpinRange(ctx, static_cast<SpinRangeEvent *>(parameter));
      return 1;
    case PAGE_EVENT_TRANSACT:
      BeforeTransact(ctx, static_cast<const PageFeatureEvent *>(parameter));
      return 1;
    case MODULE_EVENT_INCH_TEXT_COMPARE:
      // Setting the value to 1 marks the listed edits for the caller; for any other control the
      // event is left as it came.
      if (parameter != nullptr && IsIn(ControlItem(parameter), kInchCompareEdits))
        static_cast<NumberValueEvent *>(parameter)->value = 1;
      return 1;
    default:
      return 0;
  }
}

// Event 47 comes only from the user interface's rule actions; the rendering library
// answers it 0 and the others as shared.
int OnFreeSizeEventRendering(DriverContext *ctx, DWORD event, void *parameter, void *privateData) {
  if (event == PAGE_EVENT_TRANSACT) return 0;
  return OnFreeSizeEvent(ctx, event, parameter, privateData);
}
