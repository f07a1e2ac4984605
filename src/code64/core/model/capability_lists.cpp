// The device-capability lists over the model description filtered by the rules, and the
// small capability answers of the driver description and the stored DEVMODE.
#include "model/capability_lists.h"

#include <atomic>
#include <cstring>

#include <devmode_private.h>
#include <driver_description.h>
#include <extension_module.h>
#include <settings_item.h>

#include "settings/module_dispatch.h"
#include "model/description_records.h"
#include "model/feature_lookup.h"
#include "model/judge_eval.h"
#include "persistence/free_size_slots.h"
#include "services/text_conversion.h"
#include "settings/generated/setting_ids.h"
#include "settings/length_units.h"
#include "settings/resolution_modes.h"
#include "settings/resource_strings.h"

// Answers capability queries by finding a setting's list feature in the model description, walking
// its option chain and writing one entry per option that passes. Bins and papers each share one
// walk for their different outputs, so entries at the same index describe the same option as long
// as the rules' state is unchanged. In most walks an option id is turned into a value symbol and
// then tested against the disable rules, which modules can switch off for bins and for the plain
// resolution list. Buffers may be null, in which case the walks only count.
#define CAPS_MM_DPI 1200u
#define CAPS_DM_COLOR_MONOCHROME 1

// Null means the regular symbol look-up is in use; storing null through the setter brings it back.
static std::atomic<CapsSymbolLookupFn> g_symbolLookup{nullptr};

void SetCapsSymbolLookupOverride(CapsSymbolLookupFn lookup) { g_symbolLookup.store(lookup); }

// The value symbol of (setting, option id) when it exists and names a setting value.
static const Symbol *ValidSymbol(DWORD settingId, ULONGLONG optionId) {
  // The pointer is read once into a local, so the null test and the call see the same function
  // even if another thread changes it. Relaxed order is enough for the pointer value itself, but
  // it does not publish other data the override may use.
  const CapsSymbolLookupFn lookup = g_symbolLookup.load(std::memory_order_relaxed);
  // Only the low 16 bits of an option id take part in the look-up, the same part that OptionWord
  // passes to the disable test.
  const DWORD value = static_cast<DWORD>(optionId & 0xFFFFu);
  const Symbol *symbol = lookup != nullptr ? lookup(settingId, value) : FindSymbolByValue(settingId, value);
  return symbol != nullptr && symbol->isSettingValue != 0 ? symbol : nullptr;
}

static WORD OptionWord(const FeatureOption *option) { return static_cast<WORD>(option->optionId & 0xFFFFu); }

// The list feature of a setting: the node of the model description, of the given type,
// with options. None otherwise.
static const FeatureNode *ListFeature(DriverContext *ctx, DWORD settingId, WORD type, int *count) {
  const FeatureNode *node = FindFeatureNode(settingId, ctx);
  // The flag bits are ignored when the type is compared. The check matters because callers cast
  // the payload to an option chain.
  if (node == nullptr || node->settingId == 0 || (node->type & FEATURE_TYPE_FLAGS_OFF) != type) return nullptr;
  *count = GetFeatureOptionCount(settingId, ctx);
  // The count may have been written although null is returned, so callers must look at the node
  // first.
  if (*count <= 0 || node->payload == nullptr) return nullptr;
  return node;
}

// Event 30 / 33: nonzero from a module means every option is allowed.
static bool ModulesAllowEveryOption(DriverContext *ctx, DWORD event) {
  // Starting from 0 means that when no module answers, the disable rules stay in force.
  ULONGLONG answer = 0;
  NotifyModules(ctx, event, &answer);
  return answer != 0;
}

// The walk of the source feature shared by the two bin lists: the DEVMODE values (names
// none) or the names (values none).
static int WalkBins(DriverContext *ctx, WORD *bins, WCHAR *names, bool wantValues) {
  if (ctx == nullptr) return -1;
  // The modules are asked before the feature is looked up, so they get the event even when the
  // model turns out to have no bin list.
  const bool everyOption = ModulesAllowEveryOption(ctx, MODULE_EVENT_LIST_BINS);
  int total = 0;
  const FeatureNode *node = ListFeature(ctx, kDmDefaultSource, FEATURE_TYPE_PICK_SLOT, &total);
  if (node == nullptr) return -1;
  int listed = 0;
  int seen = 0;
  for (const FeatureOption *o = static_cast<const FeatureOption *>(node->payload); o != nullptr && seen < total;
       o = o->next, ++seen) {
    const Symbol *symbol = nullptr;
    if (wantValues) {
      // Values need a symbol, names do not. One option without a valid symbol fails the value list
      // even if that option is disabled, while the name list can still succeed.
      symbol = ValidSymbol(kDmDefaultSource, o->optionId);
      if (symbol == nullptr) return -1;
    }
    if (!everyOption && IsOptionDisabled(node, OptionWord(o), ctx)) continue;
    // Entries are packed by `listed`, not by position in the chain: if the first of three bins is
    // disabled, the second one goes to index 0.
    if (wantValues && bins != nullptr) bins[listed] = static_cast<WORD>(symbol->rawValue);
    if (!wantValues && names != nullptr) {
      WCHAR *entry = names + static_cast<size_t>(listed) * CAPS_BIN_NAME_CHARS;
      // Each name occupies a fixed-width cell; clearing it first keeps old buffer contents out of
      // the part the string does not fill. The option id doubles as the string id.
      std::memset(entry, 0, CAPS_BIN_NAME_CHARS * sizeof(WCHAR));
      LoadResString(ctx, OptionWord(o), entry, CAPS_BIN_NAME_CHARS, TRUE);
    }
    ++listed;
  }
  return listed > 0 ? listed : -1;
}

int ListBins(DriverContext *ctx, WORD *bins) { return WalkBins(ctx, bins, nullptr, true); }

int ListBinNames(DriverContext *ctx, WCHAR *names) { return WalkBins(ctx, nullptr, names, false); }

// What a paper walk writes for each allowed option.
enum class PaperOut { kValues, kNames, kSizes };

// 1/1200 inch as tenths of a millimetre.
static LONG MmTenths(LONG length) {
  return static_cast<LONG>(DotsToDisplayUnits(DISPLAY_UNIT_TENTH_MM, static_cast<DWORD>(length), CAPS_MM_DPI));
}

// The work slot of a free-size paper id, filled (a fixed size from its settings); none
// without a work area.
static const FreeSizeSlot *FilledFreeSizeSlot(DriverContext *ctx, DWORD paperId) {
  if (ctx->work == nullptr) return nullptr;
  const DWORD slot = GetFreeSizeSlotForId(paperId, ctx);
  // The slot number is checked before it is used as an index. The returned pointer leads into the
  // context's work area, so it must not outlive that area.
  if (slot >= FREE_SIZE_ID_SLOTS) return nullptr;
  LoadFixedFreeSizeSlot(ctx, paperId, slot);
  return &ctx->work->freeSizes[slot];
}

static void WritePaperName(DriverContext *ctx, const FeatureOption *o, const Symbol *symbol, WCHAR *entry) {
  std::memset(entry, 0, CAPS_PAPER_NAME_CHARS * sizeof(WCHAR));
  const FreeSizeSlot *slot = nullptr;
  // Only user sizes carry a name of their own. The fixed free size takes its name from the string
  // resources, although WritePaperSize reads its dimensions from a slot.
  if (symbol != nullptr && IsUserFreeSizeId(static_cast<DWORD>(symbol->rawValue)))
    slot = FilledFreeSizeSlot(ctx, static_cast<DWORD>(symbol->rawValue));
  if (slot != nullptr) {
    char name[KORV_FREE_SIZE_TEXT_BYTES];
    std::memcpy(name, slot->name, sizeof(name));
    // The bytes are copied and the last one is forced to NUL, so a slot name that fills its whole
    // array still ends before the conversion reads it.
    name[sizeof(name) - 1] = 0;
    ConvertAnsiToWide(entry, name, CAPS_PAPER_NAME_CHARS);
  } else {
    LoadResString(ctx, OptionWord(o), entry, CAPS_PAPER_NAME_CHARS, TRUE);
  }
}

static void WritePaperSize(DriverContext *ctx, const FeatureOption *o, const Symbol *symbol, LONG *pair) {
  const FreeSizeSlot *slot = nullptr;
  if (symbol != nullptr) {
    const DWORD paper = static_cast<DWORD>(symbol->rawValue);
    // Both kinds of free size have dimensions that can change at run time, so the slot replaces
    // the description's own figures when one is available.
    if (IsUserFreeSizeId(paper) || paper == FREE_SIZE_FIXED_PAPER_ID) slot = FilledFreeSizeSlot(ctx, paper);
  }
  if (slot != nullptr) {
    pair[0] = MmTenths(slot->width);
    pair[1] = MmTenths(slot->length);
  } else {
    // The cast holds because WalkPapers accepts PickPage features only, whose options are page
    // records. Their sizes are taken over without conversion, unlike slot sizes, which are in
    // 1/1200 inch.
    const PageOption *page = reinterpret_cast<const PageOption *>(o);
    pair[0] = page->mmWidth;
    pair[1] = page->mmLength;
  }
}

static int WalkPapers(DriverContext *ctx, PaperOut out, void *buffer) {
  if (ctx == nullptr) return -1;
  int total = 0;
  const FeatureNode *node = ListFeature(ctx, kDmPaperSize, FEATURE_TYPE_PICK_PAGE, &total);
  if (node == nullptr) return -1;
  // Names and sizes are read from the free-size slots, so these are loaded once before the walk.
  // Values come from the symbols alone and skip that work.
  if (out != PaperOut::kValues) LoadAllFreeSizes(ctx);
  int listed = 0;
  int seen = 0;
  for (const FeatureOption *o = static_cast<const FeatureOption *>(node->payload); o != nullptr && seen < total;
       o = o->next, ++seen) {
    const Symbol *symbol = ValidSymbol(kDmPaperSize, o->optionId);
    // A missing symbol is fatal for values only. The name and size writers accept a null symbol
    // and fall back on the string resource or the page record.
    if (out == PaperOut::kValues && symbol == nullptr) return -1;
    if (IsOptionDisabled(node, OptionWord(o), ctx)) continue;
    // The step from one entry to the next depends on the output: one WORD for a value,
    // CAPS_PAPER_NAME_CHARS wide characters for a name, two LONGs for a size. Callers must size
    // the buffer to match.
    if (buffer != nullptr) {
      if (out == PaperOut::kValues)
        static_cast<WORD *>(buffer)[listed] = static_cast<WORD>(symbol->rawValue);
      else if (out == PaperOut::kNames)
        WritePaperName(ctx, o, symbol, static_cast<WCHAR *>(buffer) + static_cast<size_t>(listed) * CAPS_PAPER_NAME_CHARS);
      else
        WritePaperSize(ctx, o, symbol, static_cast<LONG *>(buffer) + static_cast<size_t>(listed) * 2);
    }
    ++listed;
  }
  return listed > 0 ? listed : -1;
}

int ListPapers(DriverContext *ctx, WORD *papers) { return WalkPapers(ctx, PaperOut::kValues, papers); }

int ListPaperNames(DriverContext *ctx, WCHAR *names) { return WalkPapers(ctx, PaperOut::kNames, names); }

int ListPaperDimensions(DriverContext *ctx, LONG *sizes) { return WalkPapers(ctx, PaperOut::kSizes, sizes); }

// ---- Resolutions ----

static void WritePair(LONG *pairs, int index, LONG x, LONG y) {
  // The null test sits here so that callers can advance their index in the call itself and still
  // count correctly without a buffer.
  if (pairs == nullptr) return;
  pairs[static_cast<size_t>(index) * 2] = x;
  pairs[static_cast<size_t>(index) * 2 + 1] = y;
}

// The options of a PickOne resolution feature: on qdmDstResolutionW each DEVMODE value
// as x and y; on qdmDstResolutionBoth the square rows of the modes, one entry for a run
// of modes with the same resolution. -1 on a missing symbol or mode, or nothing allowed.
static int WalkResolutionOptions(DriverContext *ctx, const FeatureNode *node, DWORD settingId, bool everyOption,
                                 LONG *pairs) {
  const int total = GetFeatureOptionCount(settingId, ctx);
  int listed = 0;
  int seen = 0;
  LONG previousX = 0;
  for (const FeatureOption *o = static_cast<const FeatureOption *>(node->payload); o != nullptr && seen < total;
       o = o->next, ++seen) {
    const Symbol *symbol = ValidSymbol(settingId, o->optionId);
    if (symbol == nullptr) return -1;
    const ResolutionRow *row = nullptr;
    if (settingId == kQdmDstResolutionBoth) {
      // The mode is resolved before the disable test, so an unknown mode fails the list even when
      // its option is disabled.
      row = FindResolutionMode(static_cast<WORD>(symbol->rawValue));
      if (row == nullptr) return -1;
    }
    if (!everyOption && IsOptionDisabled(node, OptionWord(o), ctx)) continue;
    if (row == nullptr) {
      const LONG value = static_cast<LONG>(symbol->rawValue);
      WritePair(pairs, listed++, value, value);
    } else if (row->xDpi == row->yDpi) {
      const LONG x = row->xDpi;
      // Only neighbours are merged: square modes of 600, 600, 1200 and 600 dpi give three entries.
      // A non-square mode is skipped without touching previousX, so 600x600, 1200x600, 600x600
      // gives one entry.
      if (x != previousX) WritePair(pairs, listed++, x, row->yDpi);
      previousX = x;
    }
  }
  return listed > 0 ? listed : -1;
}

// The usable resolution feature for the list: 38 itself, or 152 when 38 is a Numeric with
// a value; none on any failure of the checks.
static const FeatureNode *ResolutionFeature(DriverContext *ctx, DWORD *settingId) {
  const ULONGLONG width = GetSettingRaw(ctx, kQdmDstResolutionW, nullptr);
  DWORD id = kQdmDstResolutionW;
  // The first round tries the width setting and the second the combined one. The second is reached
  // only when the first is Numeric and the current width is nonzero.
  for (int step = 0; step < 2; ++step) {
    const FeatureNode *node = FindFeatureNode(id, ctx);
    if (node == nullptr) return nullptr;
    const WORD type = static_cast<WORD>(node->type & FEATURE_TYPE_FLAGS_OFF);
    if (type == FEATURE_TYPE_PICK_ONE) {
      if (node->payload == nullptr || GetFeatureOptionCount(id, ctx) <= 0) return nullptr;
      *settingId = id;
      return node;
    }
    if (type != FEATURE_TYPE_NUMERIC || width == 0) return nullptr;
    // Both settings are Numeric here, so there are no options to walk; callers recognise the type
    // and report the current width as the single resolution.
    if (id == kQdmDstResolutionBoth) {
      *settingId = id;
      return node;
    }
    id = kQdmDstResolutionBoth;
  }
  return nullptr;
}

int ListResolutions(DriverContext *ctx, LONG *resolutions) {
  int listed = -1;
  if (ctx != nullptr) {
    const bool everyOption = ModulesAllowEveryOption(ctx, MODULE_EVENT_LIST_RESOLUTIONS);
    DWORD settingId = 0;
    const FeatureNode *node = ResolutionFeature(ctx, &settingId);
    if (node != nullptr && (node->type & FEATURE_TYPE_FLAGS_OFF) == FEATURE_TYPE_NUMERIC) {
      const LONG width = static_cast<LONG>(GetSettingRaw(ctx, kQdmDstResolutionW, nullptr));
      // A Numeric feature has no options, so neither the disable rules nor the modules' answer
      // affects this entry.
      WritePair(resolutions, 0, width, width);
      listed = 1;
    } else if (node != nullptr) {
      listed = WalkResolutionOptions(ctx, node, settingId, everyOption, resolutions);
    }
  }
  // Every failure above ends here, so this list has at least one entry and never returns -1. A
  // walk that failed halfway may have written pairs; the first is overwritten and the count of 1
  // makes the rest irrelevant.
  if (listed <= 0) {
    const LONG r = static_cast<LONG>(GetDescriptionValue(GetContextDescription(ctx), DD_DEFAULT_RESOLUTION));
    WritePair(resolutions, 0, r, r);
    listed = 1;
  }
  return listed;
}

// Differs from ListResolutions: the modules are not asked, non-square modes are kept, equal
// neighbours are not merged, and failure gives -1 instead of the default resolution.
int ListResolutionEntries(DriverContext *ctx, DWORD *out, DWORD form) {
  if (ctx == nullptr || form > RESOLUTION_ENTRY_MODES) return -1;
  DWORD settingId = 0;
  const FeatureNode *node = ResolutionFeature(ctx, &settingId);
  if (node == nullptr) return -1;
  if ((node->type & FEATURE_TYPE_FLAGS_OFF) == FEATURE_TYPE_NUMERIC) {
    const DWORD width = static_cast<DWORD>(GetSettingRaw(ctx, kQdmDstResolutionW, nullptr));
    if (out != nullptr && form == RESOLUTION_ENTRY_PAIRS) {
      out[0] = width;
      out[1] = width;
    } else if (out != nullptr) {
      out[0] = FindResolutionModeByDpiPair(static_cast<WORD>(width), static_cast<WORD>(width));
    }
    return 1;
  }
  const int total = GetFeatureOptionCount(settingId, ctx);
  int listed = 0;
  int seen = 0;
  for (const FeatureOption *o = static_cast<const FeatureOption *>(node->payload); o != nullptr && seen < total;
       o = o->next, ++seen) {
    const Symbol *symbol = ValidSymbol(settingId, o->optionId);
    if (symbol == nullptr) return -1;
    if (IsOptionDisabled(node, OptionWord(o), ctx)) continue;
    DWORD x = static_cast<DWORD>(symbol->rawValue);
    DWORD y = x;
    DWORD mode = FindResolutionModeByDpiPair(static_cast<WORD>(x), static_cast<WORD>(y));
    // On the combined setting the raw value is a mode code, not a dpi figure, so the pair is taken
    // from the mode's row and the code itself replaces the one looked up above.
    if (settingId == kQdmDstResolutionBoth) {
      const ResolutionRow *row = FindResolutionMode(static_cast<WORD>(symbol->rawValue));
      if (row == nullptr) return -1;
      x = row->xDpi;
      y = row->yDpi;
      mode = static_cast<DWORD>(symbol->rawValue);
    }
    if (out != nullptr && form == RESOLUTION_ENTRY_PAIRS) {
      // The pair form takes two DWORDs per entry and the mode form one, so the buffer size depends
      // on `form` as well as on the count.
      out[static_cast<size_t>(listed) * 2] = x;
      out[static_cast<size_t>(listed) * 2 + 1] = y;
    } else if (out != nullptr) {
      out[listed] = mode;
    }
    ++listed;
  }
  return listed > 0 ? listed : -1;
}

int ListBinValues(DriverContext *ctx, WORD *bins) { return ListBins(ctx, bins); }

int ListPaperValues(DriverContext *ctx, WORD *papers, DWORD settingId) {
  // Setting 0 stands for the document paper size. That path applies the disable rules, whereas the
  // walk below lists every option whether or not it can be chosen now.
  if (settingId == kDmPaperSize || settingId == 0) return ListPapers(ctx, papers);
  int total = 0;
  const FeatureNode *node = ctx != nullptr ? FindFeatureNode(settingId, ctx) : nullptr;
  // This is a bit test, not a comparison of the whole type, so one shared bit with either list
  // type is enough to pass.
  if (node == nullptr || node->payload == nullptr ||
      (node->type & (FEATURE_TYPE_PICK_ONE | FEATURE_TYPE_PICK_MANY)) == 0)
    return -1;
  total = GetFeatureOptionCount(settingId, ctx);
  int listed = 0;
  // No option is skipped, so `listed` serves both as the write index and as the bound against the
  // declared count.
  for (const FeatureOption *o = static_cast<const FeatureOption *>(node->payload); o != nullptr && listed < total;
       o = o->next) {
    const Symbol *symbol = ValidSymbol(settingId, o->optionId);
    if (symbol == nullptr) return -1;
    if (papers != nullptr) papers[listed] = static_cast<WORD>(symbol->rawValue);
    ++listed;
  }
  return listed > 0 ? listed : -1;
}

// ---- Extents and small answers ----

static LONG Clamp(LONG value, LONG minimum, LONG maximum) {
  if (value < minimum) return minimum;
  if (value > maximum) return maximum;
  return value;
}

DWORD GetPaperExtent(DriverContext *ctx, WORD *width, WORD *length, DWORD which) {
  // An unknown selector gives 0 and leaves both outs unwritten.
  if (which != CAPS_EXTENT_MINIMUM && which != CAPS_EXTENT_MAXIMUM) return 0;
  const DriverDescription *description = GetContextDescription(ctx);
  const bool minimum = which == CAPS_EXTENT_MINIMUM;
  LONG w = MmTenths(static_cast<LONG>(GetDescriptionValue(description, minimum ? DD_FREE_MIN_WIDTH : DD_FREE_MAX_WIDTH)));
  LONG l = MmTenths(static_cast<LONG>(GetDescriptionValue(description, minimum ? DD_FREE_MIN_LENGTH : DD_FREE_MAX_LENGTH)));
  LONG low = 0, high = 0;
  // The limits are applied after the conversion to tenths of a millimetre, and a side without
  // reported limits keeps its converted value.
  if (GetCustomSizeDisplayLimits(ctx, kWdmFreeSizeWidth, &low, &high)) w = Clamp(w, low, high);
  if (GetCustomSizeDisplayLimits(ctx, kWdmFreeSizeLength, &low, &high)) l = Clamp(l, low, high);
  if (width != nullptr) *width = static_cast<WORD>(w);
  if (length != nullptr) *length = static_cast<WORD>(l);
  // The length goes in the high word and the width in the low word: 2100 by 2970 gives 0x0B9A0834.
  // The masks keep a wide value from spilling into the other half.
  return (static_cast<DWORD>(w) & 0xFFFFu) | (static_cast<DWORD>(l) & 0xFFFFu) << 16;
}

LONG GetLandscapeRotation(DriverContext *ctx) {
  return static_cast<LONG>(GetDescriptionValue(GetContextDescription(ctx), DD_LANDSCAPE_ROTATION));
}

// The remainder keeps the shift below the width of a DWORD, beyond which it would be undefined.
// Bits 8 to 31 read as 0, and bit 32 reads bit 0 again.
DWORD IsByteBitSet(BYTE byte, DWORD bit) { return (static_cast<DWORD>(byte) >> (bit % 32u)) & 1u; }

DWORD IsColorDeviceForDevmode(BYTE colorLock, const BYTE *devmode) {
  if (devmode == nullptr || IsByteBitSet(GetMachineTypeBitsInDevmode(devmode), 0) == 0) return 0;
  // A monochrome setting in the DEVMODE counts only while bit 0 of the lock is set; with that bit
  // clear, a colour machine is reported as colour whatever dmColor says.
  if (IsByteBitSet(colorLock, 0) != 0 && GetDmColorInDevmode(devmode) == CAPS_DM_COLOR_MONOCHROME) return 0;
  return 1;
}

DWORD HasDuplexUnit(DriverContext *ctx) {
  if (ctx == nullptr || ctx->settings == nullptr) return 0;
  // Any nonzero setting value is reduced to 1, so callers can compare the answer directly.
  return GetSettingRaw(ctx, kQdmSourceOptionTypeDuplex, nullptr) != 0 ? 1 : 0;
}
