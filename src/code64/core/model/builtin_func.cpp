// The built-in function runner of rule actions and controls.
#include "model/builtin_func.h"

#include "settings/module_dispatch.h"
#include "model/paper_geometry.h"
#include "persistence/free_size_slots.h"
#include "settings/generated/setting_ids.h"
#include "settings/length_units.h"
#include "settings_item.h"

// The output size a reaction computes the geometry for: the fit paper for the fit codes.
static DWORD OutputSizeOf(DriverContext *ctx, bool *fit) {
  const DWORD out = static_cast<DWORD>(GetSettingRaw(ctx, kQdmOutPaperSize, nullptr));
  *fit = out >= OUT_PAPER_FIT_FIRST && out <= OUT_PAPER_FIT_LAST;
  // Fit codes are not paper sizes themselves, so the actual size is asked for separately. `fit`
  // tells the caller that the scale has to follow the paper.
  return *fit ? GetFitPaperSize(ctx) : out;
}

// The document geometry written into the context's own DEVMODE fields.
static void ResolveContextDocumentGeometry(DriverContext *ctx) {
  // The resolver works on a DEVMODE, so a temporary one is filled from the settings. Only the
  // field mask, length and width are copied back; the orientation and paper size settings keep
  // their values.
  DEVMODEW devmode = {};
  devmode.dmFields = static_cast<DWORD>(GetSettingRaw(ctx, kDmFields, nullptr));
  devmode.dmOrientation = static_cast<SHORT>(GetSettingRaw(ctx, kDmOrientation, nullptr));
  devmode.dmPaperSize = static_cast<SHORT>(GetSettingRaw(ctx, kDmPaperSize, nullptr));
  devmode.dmPaperLength = static_cast<SHORT>(GetSettingRaw(ctx, kDmPaperLength, nullptr));
  devmode.dmPaperWidth = static_cast<SHORT>(GetSettingRaw(ctx, kDmPaperWidth, nullptr));
  const DWORD paper = static_cast<DWORD>(GetSettingRaw(ctx, kDmPaperSize, nullptr));
  ResolveDocumentPaperGeometryOriented(paper, kDmPaperSize, ctx, &devmode);
  SetSettingRaw(ctx, kDmFields, devmode.dmFields);
  // Going through WORD stops sign extension. A length of 40000 sits in the SHORT as -25536 and is
  // stored as 40000 again, not as a huge 64-bit number.
  SetSettingRaw(ctx, kDmPaperLength, static_cast<ULONGLONG>(static_cast<WORD>(devmode.dmPaperLength)));
  SetSettingRaw(ctx, kDmPaperWidth, static_cast<ULONGLONG>(static_cast<WORD>(devmode.dmPaperWidth)));
}

static void ReactToPaperChange(DriverContext *ctx) {
  // The document and then the output geometry are resolved before the dot sizes are read for the
  // scale below.
  ResolveContextDocumentGeometry(ctx);
  bool fit = false;
  const DWORD out = OutputSizeOf(ctx, &fit);
  ResolveOutputPaperGeometryOriented(out, kQdmOutPaperSize, ctx, nullptr);
  const bool scaling = GetSettingRaw(ctx, kQdmFuncSelectScale, nullptr) == 1;
  const bool scaleToFit = GetSettingRaw(ctx, kQdmScaleType, nullptr) == 2;
  if (fit || (scaling && scaleToFit)) {
    const auto dot = [ctx](DWORD id) { return static_cast<LONG>(GetSettingRaw(ctx, id, nullptr)); };
    LONG byWidth = MulDivOrFail(dot(kQdmDstPaperWidthDot), 100, dot(kQdmSrcPaperWidthDot));
    LONG byLength = MulDivOrFail(dot(kQdmDstPaperLengthDot), 100, dot(kQdmSrcPaperLengthDot));
    // The smaller ratio wins so that the page fits in both directions. A source of 9600 x 13200
    // dots on a destination of 4800 x 7920 gives 50 and 60 percent, so both scales become 50.
    LONG scale = byWidth < byLength ? byWidth : byLength;
    SetSettingValue(ctx, kQdmScaleH, static_cast<ULONGLONG>(static_cast<DWORD>(scale)));
    SetSettingValue(ctx, kQdmScaleV, static_cast<ULONGLONG>(static_cast<DWORD>(scale)));
  } else if (GetSettingRaw(ctx, kQdmOutPaperSize, nullptr) == OUT_PAPER_SAME_AS_DOCUMENT &&
             (GetSettingRaw(ctx, kQdmFuncSelectScale, nullptr) == 0 || scaleToFit)) {
    // Output on the document's own size with no fitting in force goes back to 100 percent. A scale
    // chosen by hand (function selected, type other than 2) meets neither condition and stays as
    // stored.
    SetSettingRaw(ctx, kQdmScaleH, 100);
    SetSettingRaw(ctx, kQdmScaleV, 100);
  }
}

// A user custom-size paper's slot into the custom-size edit settings.
static void LoadSlotOfPaper(DriverContext *ctx, DWORD settingId) {
  const DWORD paper = static_cast<DWORD>(GetSettingRaw(ctx, settingId, nullptr));
  // The slot index is the distance from the first user id; the range test keeps other paper ids
  // from producing a wrapped index.
  if (IsUserFreeSizeId(paper)) LoadFreeSizeSlot(ctx, paper - FREE_SIZE_FIRST_USER_ID);
}

void ReactToSettingChange(DriverContext *ctx, DWORD number) {
  if (ctx == nullptr || ctx->settings == nullptr) return;
  switch (number) {
    case 1: ReactToPaperChange(ctx); break;
    case 3: LoadSlotOfPaper(ctx, kDmPaperSize); break;
    case 4: LoadSlotOfPaper(ctx, kQdmOutPaperSize); break;
    default: break;
  }
}

void RunBuiltInFunc(DriverContext *ctx, DWORD number) {
  if (ctx == nullptr) return;
  // Only the low 16 bits count, so 0x10001 runs function 1. The modules also receive the shortened
  // number.
  const WORD function = static_cast<WORD>(number);
  switch (function) {
    case 1:
    case 3:
    case 4: ReactToSettingChange(ctx, function); break;
    // Unlike the reactions above, this case does not depend on the context having settings.
    case 2: AddChangeClass(ctx, BUILTIN_CHANGE_CLASS); break;
    default: SendModuleRequest(ctx, function); break;
  }
}
