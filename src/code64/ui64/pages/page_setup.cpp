// The page table's one-time binding per context: controls to settings and rule features,
// the behaviour bits, shared ids, aliases and extra-data copies, and the per-user pieces
// the pages show at once (free sizes, preset name, watermark, user quality).
#include "pages/page_setup.h"

#include <cstring>
#include <mutex>

#include "driver_description.h"
#include "model/feature_lookup.h"
#include "modules/modules.h"
#include "persistence/free_size_slots.h"
#include "persistence/stamp_store.h"
#include "persistence/user_presets.h"
#include "persistence/user_store.h"
#include "platform/windows.h"
#include "services/ini_access.h"
#include "services/memory.h"
#include "services/resource_libraries.h"
#include "services/store_paths.h"
#include "settings/generated/setting_ids.h"
#include "settings/module_dispatch.h"
#include "settings/snapshots.h"

namespace {

// ---- Tables ----

constexpr ValueTranslation kPresetTranslation[] = {
    {0xFFFFFFFFu, 118, 0}, {0, 119, 0},  {1, 120, 0},  {2, 121, 0},  {3, 122, 0},  {4, 123, 0},
    {5, 124, 0},           {6, 125, 0},  {7, 126, 0},  {8, 127, 0},  {9, 128, 0},  {10, 129, 0},
    {11, 130, 0},          {12, 131, 0}, {13, 132, 0}, {14, 133, 0}, {15, 134, 0}, {0, 0, 0},
};
// The 18 rows are raw -1, the sixteen slots raw 0 to 15 and the closing all-zero row. Apart from
// the first row, the shown value is the raw value plus 119, which LoadPresetText relies on.
static_assert(sizeof(kPresetTranslation) / sizeof(kPresetTranslation[0]) == 18, "no preset, 16 slots, end");

// How a control row changes the control's flags.
enum FlagChange : BYTE { kAssign, kAdd };

// Controls by dialog item id (any page unless one is named, any type unless a range is).
struct ControlFlagRow {
  WORD dlgItemId;
  WORD pageId;  // 0: every page
  // The range includes both ends: 42, 49 takes types 42 and 49 as well as those between.
  BYTE firstType, lastType;  // 0, 0: every type
  // kAssign replaces the control's whole flag word, while kAdd keeps what is already there.
  FlagChange change;
  DWORD flags;
};

// Every matching row is applied from top to bottom, so the assigning rows must stay ahead of the
// adding ones. Item 2100 of type 47 first gets 0x00010000 and later 0x08000000, which gives
// 0x08010000; in the other order the picture flag would be lost.
constexpr ControlFlagRow kControlFlags[] = {
    {2032, 0, 0, 0, kAssign, 0x00100000u},
    {2041, 0, 0, 0, kAssign, 0x00100000u},
    {2100, 0, 0, 0, kAssign, 0x00010000u},
    {2102, 0, 0, 0, kAssign, 0x00020000u},
    {2895, 0, 0, 0, kAssign, 0x01000000u},
    // Preset-save buttons beside the preset choices.
    {2038, 0, 0, 0, kAdd, 0x02000000u},
    {2080, 0, 0, 0, kAdd, 0x02000000u},
    {2097, 0, 0, 0, kAdd, 0x02000000u},
    {2115, 0, 0, 0, kAdd, 0x02000000u},
    {2715, 0, 0, 0, kAdd, 0x02000000u},
    {2923, 0, 0, 0, kAdd, 0x02000000u},
    {3115, 0, 0, 0, kAdd, 0x02000000u},
    // Numeric edits without arrow-key stepping.
    {2263, 0, 0, 0, kAdd, 0x00200000u},
    {2266, 0, 0, 0, kAdd, 0x00200000u},
    {2269, 0, 0, 0, kAdd, 0x00200000u},
    {2272, 0, 0, 0, kAdd, 0x00200000u},
    {2274, 0, 0, 0, kAdd, 0x00200000u},
    {2276, 0, 0, 0, kAdd, 0x00200000u},
    {2322, 0, 0, 0, kAdd, 0x00200000u},
    {2325, 0, 0, 0, kAdd, 0x00200000u},
    {2328, 0, 0, 0, kAdd, 0x00200000u},
    {2344, 0, 0, 0, kAdd, 0x00200000u},
    {2419, 0, 0, 0, kAdd, 0x00200000u},
    {2421, 0, 0, 0, kAdd, 0x00200000u},
    {2470, 0, 0, 0, kAdd, 0x00200000u},
    {2602, 0, 0, 0, kAdd, 0x00200000u},
    {2649, 0, 0, 0, kAdd, 0x00200000u},
    {2935, 0, 0, 0, kAdd, 0x00200000u},
    {2953, 0, 0, 0, kAdd, 0x00200000u},
    {2956, 0, 0, 0, kAdd, 0x00200000u},
    {2965, 0, 0, 0, kAdd, 0x00200000u},
    {3031, 0, 0, 0, kAdd, 0x00200000u},
    {3034, 0, 0, 0, kAdd, 0x00200000u},
    {3037, 0, 0, 0, kAdd, 0x00200000u},
    // File-path edits.
    {2341, 0, 0, 0, kAdd, 0x00400000u},
    {2586, 0, 0, 0, kAdd, 0x00400000u},
    // Text edits that keep their blanks.
    {2243, 0, 0, 0, kAdd, 0x00800000u},
    {2423, 0, 0, 0, kAdd, 0x00800000u},
    {2532, 0, 0, 0, kAdd, 0x00800000u},
    {2988, 0, 0, 0, kAdd, 0x00800000u},
    {2996, 0, 0, 0, kAdd, 0x00800000u},
    {2999, 0, 0, 0, kAdd, 0x00800000u},
    {3003, 0, 0, 0, kAdd, 0x00800000u},
    {3006, 0, 0, 0, kAdd, 0x00800000u},
    {3058, 0, 0, 0, kAdd, 0x00800000u},
    {3059, 0, 0, 0, kAdd, 0x00800000u},
    {3107, 0, 0, 0, kAdd, 0x00800000u},
    {2667, 1039, 0, 0, kAdd, 0x00800000u},
    // Image lists drawn as pictures only.
    {2085, 0, 47, 47, kAdd, 0x08000000u},
    {2087, 0, 47, 47, kAdd, 0x08000000u},
    {2100, 0, 47, 47, kAdd, 0x08000000u},
    {2102, 0, 47, 47, kAdd, 0x08000000u},
    {2895, 0, 47, 47, kAdd, 0x08000000u},
    {2941, 0, 47, 47, kAdd, 0x08000000u},
    {2457, 0, 47, 47, kAdd, 0x08000000u},
    // Lists a rule change does not refill.
    {2164, 0, 42, 49, kAdd, 0x04000000u},
    {2036, 0, 42, 49, kAdd, 0x04000000u},
    {2078, 0, 42, 49, kAdd, 0x04000000u},
    {2095, 0, 42, 49, kAdd, 0x04000000u},
    {2921, 0, 42, 49, kAdd, 0x04000000u},
    {3112, 0, 42, 49, kAdd, 0x04000000u},
    {2109, 0, 42, 49, kAdd, 0x04000000u},
    {2713, 0, 42, 49, kAdd, 0x04000000u},
    {2134, 0, 42, 49, kAdd, 0x04000000u},
    {2384, 0, 42, 49, kAdd, 0x04000000u},
};

// Service controls (no context help) while the pages were not opened from the device sheet.
struct PageControl {
  WORD pageId;
  WORD dlgItemId;
};
constexpr PageControl kServiceControls[] = {{1025, 2361}, {4027, 3085}};
constexpr DWORD kServiceFlag = 0x20000000u;
constexpr DWORD kOpenedFromDeviceSheet = 718;
constexpr WORD kAltInfoPage = 4031;
constexpr DWORD kAltInfoKind = 2;

// Controls that take the controlId of another: {page, item} := {from page, from item}.
struct SharedId {
  PageControl to;
  PageControl from;
};
// No row's source is also a target, so the result does not depend on the order of the rows. A row
// that broke this would copy whichever id was there at the time.
constexpr SharedId kSharedIds[] = {
    {{1003, 2078}, {1002, 2036}}, {{1004, 2095}, {1002, 2036}}, {{4016, 2921}, {1002, 2036}},
    {{4030, 3112}, {1002, 2036}}, {{1005, 2109}, {1002, 2036}}, {{1042, 2713}, {1002, 2036}},
    {{1001, 2408}, {1007, 2145}}, {{1032, 2452}, {1007, 2145}}, {{1032, 2453}, {1007, 2146}},
    {{1033, 2455}, {1021, 2281}}, {{4004, 2385}, {4004, 2289}}, {{4004, 2384}, {4004, 2290}},
    {{1009, 2385}, {1009, 2380}}, {{1009, 2384}, {1009, 2382}},
};

// Preset class 1 for the preset name and comment of the preset management page.
constexpr PageControl kPresetClassControls[] = {{1007, 2145}, {1007, 2146}};
// The preset-name edits of the pages share the storage of the name edit 2145 on 1007.
constexpr PageControl kPresetNameSource = {1007, 2145};
constexpr PageControl kPresetNameEdits[] = {{1002, 2388}, {1003, 2389}, {1004, 2390}, {4016, 2924},
                                            {4030, 3113}, {1005, 2391}, {1042, 2733}};
// On the free-size page the inch controls read the bytes of the millimetre ones.
constexpr SharedId kUnitAliases[] = {
    {{1017, 2392}, {1017, 2220}},
    {{1017, 2393}, {1017, 2221}},
    {{1017, 2394}, {1017, 2224}},
    {{1017, 2395}, {1017, 2225}},
};

// Item aliases: the second takes the layout word and storage offset of the first.
struct ItemAlias {
  WORD from;
  WORD to;
};
// One item may be the source of two aliases, as 343 is for 1163 and 1164. No alias is itself a
// source, so a single pass settles them all.
constexpr ItemAlias kItemAliases[] = {
    {92, 954},    {94, 955},    {120, 956},   {121, 957},   {511, 1097},  {522, 1110},
    {343, 1163},  {343, 1164},  {347, 1165},  {347, 1166},  {919, 1167},  {919, 1168},
};

// The extra data copies.
constexpr PageControl kQualitySample = {1038, 2249};
constexpr WORD kQualitySampleWords = 9;
constexpr WORD kQualitySampleTag = 1;
constexpr PageControl kPreview = {1002, 2039};
constexpr WORD kPreviewWords = 15;
constexpr WORD kPreviewTag = 8;
constexpr PageControl kPreviewSharers[] = {{1001, 2001}, {1007, 2139}};
// The status edits and the summary definition each lists.
struct SummaryEdit {
  PageControl at;
  DWORD definition;
};
constexpr SummaryEdit kSummaryEdits[] = {{{1020, 2248}, SUMMARY_STATUS},
                                         {{1007, 2148}, SUMMARY_MAINTENANCE},
                                         {{4032, 3164}, SUMMARY_LOCKED},
                                         {{4027, 3086}, SUMMARY_VERSION}};
constexpr WORD kPreviewItem = 2039;
constexpr PageControl kPresetList = {1007, 2139};

// Controls of every context point straight at these two arrays, so they have to live as long as
// the process and must not change after they are filled.
WORD g_sampleCopy[kQualitySampleWords];
WORD g_previewCopy[kPreviewWords];
std::once_flag g_sampleOnce, g_previewOnce;
// Set as the last step of each copy, so the getters answer null until a copy has been made.
bool g_sampleMade = false, g_previewMade = false;

// ---- Helpers ----

Page *PageOf(DriverContext *ctx, WORD pageId) { return FindPageById(ctx, pageId); }

// The page is checked first because a null page makes FindControlByDlgItem search all pages, as
// SettingOfDialogItem does on purpose. A missing page must give no control rather than a namesake
// from elsewhere.
Control *ControlOf(DriverContext *ctx, const PageControl &at) {
  Page *page = PageOf(ctx, at.pageId);
  return page != nullptr ? FindControlByDlgItem(ctx, page, at.dlgItemId) : nullptr;
}

// The item a control binds to (its rule feature's setting).
SettingItem *ItemOf(DriverContext *ctx, const Control *control) {
  // A controlId of 0 or below names no feature; the cast below would turn -1 into 0xFFFFFFFF.
  if (control == nullptr || control->controlId <= 0) return nullptr;
  return FindItemByFeature(ctx, static_cast<DWORD>(control->controlId));
}

// Walks the pages in table order and hands fn writable pointers, skipping pages without a control
// array. The page comes along because some flag rows apply to one page only.
template <typename Fn>
void ForEachControl(DriverContext *ctx, Fn fn) {
  if (ctx->pages == nullptr || ctx->pages->pages == nullptr) return;
  for (SHORT p = 0; p < ctx->pages->count; ++p) {
    Page *page = &ctx->pages->pages[p];
    if (page->controls == nullptr) continue;
    for (SHORT c = 0; c < page->controlCount; ++c) fn(page, &page->controls[c]);
  }
}

// The extra data of a template control, for copies that never start from a context's.
const WORD *TemplateExtra(const PageControl &at, WORD tag) {
  // The context's own control may already point at a finished copy, whose words are setting ids.
  // Reading the template makes sure that dialog item ids and feature indexes are translated
  // exactly once.
  const PageTable *table = GetTemplatePageTable();
  if (table == nullptr || table->pages == nullptr) return nullptr;
  for (SHORT p = 0; p < table->count; ++p) {
    const Page &page = table->pages[p];
    if (page.pageId != at.pageId || page.controls == nullptr) continue;
    for (SHORT c = 0; c < page.controlCount; ++c) {
      const Control &control = page.controls[c];
      // The first word must equal the expected tag, since the callers go on to read a fixed number
      // of words (9 or 15) that only data of that kind is known to have.
      if (control.dlgItemId == at.dlgItemId && control.extra != nullptr && control.extra[0] == tag)
        return control.extra;
    }
  }
  return nullptr;
}

void ApplyControlFlags(DriverContext *ctx) {
  // Both answers hold for the whole pass, so they are asked once instead of for each control.
  const bool fromDeviceSheet = GetSettingRaw(ctx, kOpenedFromDeviceSheet, nullptr) != 0;
  const bool altInfo = IsFeatureKindEnabled(ctx, kAltInfoKind, 0) != FALSE;
  ForEachControl(ctx, [&](Page *page, Control *control) {
    for (const ControlFlagRow &row : kControlFlags) {
      if (row.dlgItemId != control->dlgItemId) continue;
      if (row.pageId != 0 && row.pageId != page->pageId) continue;
      // A firstType of 0 switches the type test off, so such a row matches the item id whatever
      // the control's type.
      if (row.firstType != 0 && (control->typeCode < row.firstType || control->typeCode > row.lastType)) continue;
      if (row.change == kAssign)
        control->flags = row.flags;
      else
        control->flags |= row.flags;
    }
    // The service flag is only added here and never taken away, so a context opened from the
    // device sheet leaves these controls as the rows above made them.
    if (!fromDeviceSheet) {
      for (const PageControl &at : kServiceControls)
        if (at.pageId == page->pageId && at.dlgItemId == control->dlgItemId) control->flags |= kServiceFlag;
    }
    // Only controls that have an alternative label get the bit; the others on the page keep their
    // infoFlags.
    if (altInfo && page->pageId == kAltInfoPage && control->altLabelId != 0) control->infoFlags |= 1u;
  });
}

void GivePresetTranslation(DriverContext *ctx) {
  // The preset number and the item behind the preset list of page 1007 are looked up separately
  // and may be the same item or missing. An item without an extension has no place for a
  // translation and is skipped.
  SettingItem *items[2] = {FindItemById(ctx, kQdmPresetNo), ItemOf(ctx, ControlOf(ctx, kPresetList))};
  for (SettingItem *item : items)
    if (item != nullptr && item->extension != nullptr) item->extension->translation = kPresetTranslation;
}

void ShareControlIds(DriverContext *ctx) {
  for (const SharedId &row : kSharedIds) {
    Control *to = ControlOf(ctx, row.to);
    const Control *from = ControlOf(ctx, row.from);
    // Only the id is copied here. BindControls later turns it into the item and the rule feature,
    // so 2078 on page 1003 ends up bound to the setting of 2036 on page 1002.
    if (to != nullptr && from != nullptr) to->controlId = from->controlId;
  }
}

void ShareStorage(DriverContext *ctx) {
  for (const PageControl &at : kPresetClassControls) {
    SettingItem *item = ItemOf(ctx, ControlOf(ctx, at));
    // Bits 2 and 3 are cleared before the preset mark is set, so no earlier class remains beside
    // it. The 64-bit constant keeps the other marks, including those in the upper half.
    if (item != nullptr) item->marks = (item->marks & ~0xCull) | ITEM_MARK_PRESET;
  }
  const SettingItem *name = ItemOf(ctx, ControlOf(ctx, kPresetNameSource));
  if (name != nullptr) {
    for (const PageControl &at : kPresetNameEdits) {
      SettingItem *item = ItemOf(ctx, ControlOf(ctx, at));
      // Only the offset is shared and each edit keeps its own layout word, unlike the unit aliases
      // below, which take both. A name typed on one page is therefore seen by the edits of the
      // others.
      if (item != nullptr && item != name) item->offset = name->offset;
    }
  }
  for (const SharedId &row : kUnitAliases) {
    SettingItem *to = ItemOf(ctx, ControlOf(ctx, row.to));
    const SettingItem *from = ItemOf(ctx, ControlOf(ctx, row.from));
    // Two controls can resolve to one item; there is nothing to copy then.
    if (to != nullptr && from != nullptr && to != from) {
      to->layout = from->layout;
      to->offset = from->offset;
    }
  }
}

// The setting bound to a dialog item of any page, 0 when none.
WORD SettingOfDialogItem(DriverContext *ctx, WORD dlgItemId) {
  // The null page asks for the item on any page, because the sample data names a dialog item
  // without its page.
  const SettingItem *item = ItemOf(ctx, FindControlByDlgItem(ctx, nullptr, dlgItemId));
  return item != nullptr ? static_cast<WORD>(item->id) : 0;
}

WORD SettingOfFeature(DriverContext *ctx, WORD featureIndex) {
  // An empty word stays 0 in the copy instead of being looked up as feature 0.
  if (featureIndex == 0) return 0;
  const SettingItem *item = FindItemByFeature(ctx, featureIndex);
  return item != nullptr ? static_cast<WORD>(item->id) : 0;
}

// Gives controls extra data whose words are setting ids in place of the template's dialog item ids
// and feature indexes. The first context to come here fills the process-wide copies; later ones
// skip the filling and only point their controls at them.
void CopyExtraData(DriverContext *ctx) {
  const WORD *sample = TemplateExtra(kQualitySample, kQualitySampleTag);
  if (sample != nullptr) {
    std::call_once(g_sampleOnce, [&] {
      g_sampleCopy[0] = sample[0];
      for (WORD i = 1; i < kQualitySampleWords; ++i) {
        // Word 0 is the tag, and words 1 and 2 are taken over unchanged. From word 3 on, each word
        // is a dialog item id to be replaced by its setting id.
        if (i < 3) {
          g_sampleCopy[i] = sample[i];
        } else {
          // A zero word falls back on the setting ids that start at kQdmBrightness, by position:
          // word 3 gives kQdmBrightness itself and word 8 gives kQdmBrightness + 5.
          g_sampleCopy[i] = sample[i] != 0 ? SettingOfDialogItem(ctx, sample[i])
                                           : static_cast<WORD>(kQdmBrightness + (i - 3));
        }
      }
      g_sampleMade = true;
    });
    // This part runs for every context, since each has its own control that must be pointed at the
    // shared copy.
    Control *control = ControlOf(ctx, kQualitySample);
    if (control != nullptr && g_sampleMade) control->extra = g_sampleCopy;
  }
  const WORD *preview = TemplateExtra(kPreview, kPreviewTag);
  if (preview != nullptr) {
    std::call_once(g_previewOnce, [&] {
      g_previewCopy[0] = preview[0];
      for (WORD i = 1; i < kPreviewWords; ++i)
        g_previewCopy[i] = i == 2 ? static_cast<WORD>(kWdmWmFontName) : SettingOfFeature(ctx, preview[i]);
      g_previewMade = true;
    });
    if (g_previewMade) {
      for (const PageControl &at : kPreviewSharers) {
        Control *control = ControlOf(ctx, at);
        if (control != nullptr) control->extra = g_previewCopy;
      }
      // The preview item can appear on several pages, so it is matched by item id alone; the two
      // sharers above have other item ids and are named by page.
      ForEachControl(ctx, [](Page *, Control *control) {
        if (control->dlgItemId == kPreviewItem) control->extra = g_previewCopy;
      });
    }
  }
  for (const SummaryEdit &edit : kSummaryEdits) {
    Control *control = ControlOf(ctx, edit.at);
    const SummaryDefinition *definition = GetSummaryDefinition(edit.definition);
    // For these edits extra holds a SummaryDefinition behind the WORD pointer, not a tagged word
    // list. Code that reads extra must know from the control which of the two it has.
    if (control != nullptr && definition != nullptr) control->extra = reinterpret_cast<const WORD *>(definition);
  }
}

// After this an alias reads the same bytes in the same shape as its source, 954 those of 92 for
// instance. It runs after ShareStorage and so copies the offsets as that step left them. A pair
// with either item missing is skipped.
void AliasItems(DriverContext *ctx) {
  for (const ItemAlias &alias : kItemAliases) {
    const SettingItem *from = FindItemById(ctx, alias.from);
    SettingItem *to = FindItemById(ctx, alias.to);
    if (from == nullptr || to == nullptr) continue;
    to->layout = from->layout;
    to->offset = from->offset;
  }
}

bool PageIsBound(DriverContext *ctx, Page *page) {
  if (page == nullptr) page = ctx->pages != nullptr && ctx->pages->count > 0 ? &ctx->pages->pages[0] : nullptr;
  if (page == nullptr || page->controls == nullptr) return false;
  // One control with a rule feature is enough to call the whole table bound, because BindControls
  // handles all pages in one pass. Without a model it leaves every ruleNode null, so the table
  // then still counts as unbound.
  for (SHORT c = 0; c < page->controlCount; ++c)
    if (page->controls[c].ruleNode != nullptr) return true;
  return false;
}

void BindControls(DriverContext *ctx) {
  const bool model = ctx->model != nullptr;
  ForEachControl(ctx, [&](Page *page, Control *control) {
    control->item = ItemOf(ctx, control);
    // Cleared before the early returns below, so a control that finds no feature does not keep a
    // pointer from before.
    control->ruleNode = nullptr;
    if (!model) return;
    const Control *source = control;
    // A control of type 23 with a link takes its rule feature from the linked control on the same
    // page, while its item still comes from its own controlId. If the linked control is missing,
    // it gets no feature.
    if (control->typeCode == 23 && control->linkId != 0) {
      source = FindControlByDlgItem(ctx, page, static_cast<WORD>(control->linkId));
      if (source == nullptr) return;
    }
    if (source->controlId > 0) control->ruleNode = FindFeatureByIndex(static_cast<DWORD>(source->controlId), ctx);
  });
}

void AllocChapterEntries(DriverContext *ctx) {
  // The array doubles as the mark that this was done, so the modules are asked for their option
  // once per context and not on every page's setup.
  if (ctx->work->chapterArray != nullptr) return;
  EnsureChapterEntries(ctx);
  QueryModuleOption(ctx);
}

void LoadCursorsAndBrushes(DriverContext *ctx) {
  WorkArea *work = ctx->work;
  HMODULE language = GetLanguageResourceDll(ctx);
  // Cursors and brushes are made only where none is held yet, so a repeated call neither replaces
  // nor leaks the handles in the work area. The cursors are found by the integer resource ids 8000
  // and 8001.
  if (work->handCursor == nullptr)
    work->handCursor = LoadCursorW(language, reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(8000)));
  if (work->pressedCursor == nullptr)
    work->pressedCursor = LoadCursorW(language, reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(8001)));
  work->savedCursor = nullptr;
  work->faceColor = GetSysColor(COLOR_BTNFACE);
  if (work->faceBrush == nullptr) work->faceBrush = CreateSolidBrush(work->faceColor);
  if (work->whiteBrush == nullptr) work->whiteBrush = CreateSolidBrush(RGB(255, 255, 255));
}

void LoadPresetText(DriverContext *ctx) {
  const ULONGLONG shown = GetSettingValue(ctx, kQdmPresetNo, nullptr);
  // Shown values 119 to 134 stand for slots 0 to 15, so 121 gives n = 2. The lower bound is tested
  // first because the value is unsigned and 118 - 119 would wrap. With no preset chosen (118), the
  // name and comment are left as they are.
  if (shown < 119 || shown - 119 >= 16) return;
  const DWORD n = static_cast<DWORD>(shown - 119);
  LPCWSTR store = GetUserStorePath(ctx);
  LPCWSTR section = GetStoreSectionName(ctx);
  WCHAR *text = static_cast<WCHAR *>(AllocZero(PRESET_PATH_CHARS * sizeof(WCHAR)));
  if (text != nullptr) {
    const DWORD kinds[2] = {PRESET_KEY_NAME, PRESET_KEY_COMMENT};
    const DWORD ids[2] = {kWdmPresetName, kWdmPresetComment};
    for (int i = 0; i < 2; ++i) {
      WCHAR key[PRESET_KEY_CHARS];
      FormatPresetKey(key, PRESET_KEY_CHARS, n, kinds[i]);
      // Emptied for each key, so that without a store or section both items become empty and the
      // comment never inherits the name just read.
      text[0] = 0;
      if (store != nullptr && store[0] != 0 && section != nullptr && section[0] != 0)
        ReadIniString(section, key, u"", text, PRESET_PATH_CHARS, store);
      SetItemString(ctx, FindItemById(ctx, ids[i]), text);
    }
  }
  FreeIfNotNull(text);
}

void LoadSelectedWatermark(DriverContext *ctx) {
  const ULONGLONG s = GetSettingRaw(ctx, kQdmWmID, nullptr);
  // The selection holds only while it is switched on and its number is below the count of stored
  // stamps. Otherwise, as when a stamp was removed, both settings fall back to 0 at the end.
  if (GetSettingRaw(ctx, kQdmFuncSelectWaterMark, nullptr) != 0 && s < GetStampCount(ctx)) {
    const ULONGLONG kind = GetSettingRaw(ctx, kQdmWmKind, nullptr);
    // With a kind outside 1 to 3 nothing is loaded, but the selection is kept rather than reset.
    if (kind >= 1 && kind <= 3) {
      LoadStampSlot(ctx, static_cast<DWORD>(s));
      // Written again after the load, so the setting names slot s whatever the load did to it.
      SetSettingRaw(ctx, kQdmWmID, s);
    }
    return;
  }
  SetSettingRaw(ctx, kQdmFuncSelectWaterMark, 0);
  SetSettingRaw(ctx, kQdmWmID, 0);
}

}  // namespace

const ValueTranslation *GetPresetTranslation(void) { return kPresetTranslation; }
const WORD *GetQualitySampleExtraCopy(void) { return g_sampleMade ? g_sampleCopy : nullptr; }
const WORD *GetPreviewExtraCopy(void) { return g_previewMade ? g_previewCopy : nullptr; }

void ClearChangeMarks(DriverContext *ctx) {
  if (ctx == nullptr || ctx->items == nullptr || ctx->items->items == nullptr) return;
  // The mask is widened before it is inverted; inverting a 32-bit mask would give zeros in the
  // upper half and wipe the marks there.
  for (WORD i = 0; i < ctx->items->count; ++i) ctx->items->items[i].marks &= ~static_cast<ULONGLONG>(ITEM_MARK_CHANGED_MASK);
}

// The order matters. ShareControlIds changes the ids through which the later steps find their
// items, and AliasItems comes last to pick up the final offsets. BindControls has to follow all of
// it, because it reads the shared ids.
void SetBehaviourFlags(DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr || ctx->items == nullptr) return;
  AssignItemBehaviourFlags(ctx);
  ApplyControlFlags(ctx);
  GivePresetTranslation(ctx);
  ShareControlIds(ctx);
  ShareStorage(ctx);
  CopyExtraData(ctx);
  AliasItems(ctx);
}

INT SetupPageTable(DriverContext *ctx, Page *page) {
  if (ctx == nullptr || ctx->work == nullptr || ctx->items == nullptr || ctx->settings == nullptr) return 0;
  SettingItem *start = nullptr;
  // Done on every call, even for a bound table. The mark is cleared at once, so that this switch
  // from 0 to 1 does not count as a change made by the user.
  if (GetSettingRaw(ctx, kWdmUIStart, &start) == 0 && start != nullptr) {
    SetItemValue(ctx, start, 1);
    start->marks &= ~static_cast<ULONGLONG>(ITEM_MARK_CHANGED_MASK);
  }
  AllocChapterEntries(ctx);
  // Everything below happens only while the table is unbound; opening further pages must not
  // reload presets or watermark over what the user has changed meanwhile.
  if (PageIsBound(ctx, page)) return 0;
  SetBehaviourFlags(ctx);
  BindControls(ctx);
  AddChangeClass(ctx, 0);
  LoadAllFreeSizes(ctx);
  LoadCursorsAndBrushes(ctx);
  // Needs the translation given in SetBehaviourFlags: only through it does raw preset 2 read as
  // 121, the form LoadPresetText expects.
  LoadPresetText(ctx);
  LoadSelectedWatermark(ctx);
  // The shown macro value is 32 above the slot number, so 35 applies quality slot 3. This happens
  // only when user macros are switched on with exactly 1.
  if (GetSettingRaw(ctx, kQdmUseUserMacro, nullptr) == 1)
    ApplyQualitySlot(ctx, static_cast<DWORD>(GetSettingValue(ctx, kQdmUserPrintMacro, nullptr) - 32));
  // The loads above wrote settings, so the dirty flag and the marks are reset for the pages to
  // open as unchanged. The snapshot is taken after that and holds this clean state.
  ctx->work->dirty = 0;
  ClearChangeMarks(ctx);
  PushSettingsSnapshot(ctx);
  return 1;
}
