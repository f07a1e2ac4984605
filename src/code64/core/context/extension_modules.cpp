// The static feature-module table and each context's copy of it with the modules'
// private data; the dispatch over that copy lives with the settings block.
#include "context/extension_modules.h"

#include <cstring>

#include "modules/modules.h"
#include "settings/module_dispatch.h"
#include "persistence/user_presets.h"
#include "services/core_build.h"
#include "services/memory.h"

// Gives each context its own array of module records, copied from one of three static tables
// chosen by core build, or from an override set beforehand. Initialisation first drops what the
// context took over from the template, then attaches the copy with fresh private blocks and sends
// the init event. Freeing runs the other way: the terminate event goes out while the private
// blocks still exist, and the memory goes after it. The static tables are read and never changed,
// so contexts share no private data through them.
static const ExtensionModule kModuleTable[KORV_MODULE_COUNT] = {
    {0, nullptr, IgnoreModuleRequest, OnPresetsCommand, OnPresetsEvent},
    {0, nullptr, OnWatermarkRequest, OnWatermarkCommand, OnWatermarkEvent},
    {0, nullptr, OnColorMatchingRequest, OnColorMatchingCommand, OnColorMatchingEvent},
    {0, nullptr, OnFreeSizeRequest, OnFreeSizeCommand, OnFreeSizeEvent},
    {CHAPTERS_PRIVATE_SIZE, nullptr, OnChaptersRequest, OnChaptersCommand, OnChaptersEvent},
    {0, nullptr, IgnoreModuleRequest, OnTrayOptionsCommand, IgnoreModuleEvent},
    {0, nullptr, IgnoreModuleRequest, OnFontSubstitutionCommand, OnFontSubstitutionEvent},
    {0, nullptr, IgnoreModuleRequest, OnSettingsSummaryCommand, IgnoreModuleEvent},
    {0, nullptr, OnSettingsLockRequest, OnSettingsLockCommand, OnSettingsLockEvent},
    {0, nullptr, OnJobOptionsRequest, OnJobOptionsCommand, OnJobOptionsEvent},
};
static_assert(sizeof(kModuleTable) / sizeof(kModuleTable[0]) == KORV_MODULE_COUNT,
              "the module table has ten records");

// The libraries without pages: every command slot ignored, the page-serving requests and
// events replaced by their page-free builds.
static const ExtensionModule kSettingsApiModuleTable[KORV_MODULE_COUNT] = {
    {0, nullptr, IgnoreModuleRequest, IgnoreModuleCommand, IgnoreModuleEvent},
    {0, nullptr, OnWatermarkRequest, IgnoreModuleCommand, IgnoreModuleEvent},
    {0, nullptr, OnColorMatchingRequestNoUi, IgnoreModuleCommand, OnColorMatchingEvent},
    {0, nullptr, IgnoreModuleRequest, IgnoreModuleCommand, OnFreeSizeEvent},
    {CHAPTERS_PRIVATE_SIZE, nullptr, OnChaptersRequestNoUi, IgnoreModuleCommand, OnChaptersEventSettingsApi},
    {0, nullptr, IgnoreModuleRequest, IgnoreModuleCommand, IgnoreModuleEvent},
    {0, nullptr, IgnoreModuleRequest, IgnoreModuleCommand, OnFontSubstitutionEvent},
    {0, nullptr, IgnoreModuleRequest, IgnoreModuleCommand, IgnoreModuleEvent},
    {0, nullptr, OnSettingsLockRequestNoUi, IgnoreModuleCommand, OnSettingsLockEventNoUi},
    {0, nullptr, OnJobOptionsRequestNoUi, IgnoreModuleCommand, OnJobOptionsEventSettingsApi},
};
// Differs from the settings table above in just three event slots: free size, chapters and job
// options. A change to any other row usually has to be made in both.
static const ExtensionModule kRenderingModuleTable[KORV_MODULE_COUNT] = {
    {0, nullptr, IgnoreModuleRequest, IgnoreModuleCommand, IgnoreModuleEvent},
    {0, nullptr, OnWatermarkRequest, IgnoreModuleCommand, IgnoreModuleEvent},
    {0, nullptr, OnColorMatchingRequestNoUi, IgnoreModuleCommand, OnColorMatchingEvent},
    {0, nullptr, IgnoreModuleRequest, IgnoreModuleCommand, OnFreeSizeEventRendering},
    {CHAPTERS_PRIVATE_SIZE, nullptr, OnChaptersRequestNoUi, IgnoreModuleCommand, OnChaptersEventRendering},
    {0, nullptr, IgnoreModuleRequest, IgnoreModuleCommand, IgnoreModuleEvent},
    {0, nullptr, IgnoreModuleRequest, IgnoreModuleCommand, OnFontSubstitutionEvent},
    {0, nullptr, IgnoreModuleRequest, IgnoreModuleCommand, IgnoreModuleEvent},
    {0, nullptr, OnSettingsLockRequestNoUi, IgnoreModuleCommand, OnSettingsLockEventNoUi},
    {0, nullptr, OnJobOptionsRequestNoUi, IgnoreModuleCommand, OnJobOptionsEventRendering},
};
// Indexed directly by GetCoreBuild(), so the order here must follow the numeric values of the
// build constants.
static const ExtensionModule *const kModuleTables[CORE_BUILD_COUNT] = {kModuleTable, kSettingsApiModuleTable,
                                                                       kRenderingModuleTable};

// Borrowed, neither copied nor freed here. A null pointer means the static table is used, whatever
// the count says.
static const ExtensionModule *g_overrideTable = nullptr;
static INT g_overrideCount = 0;


// Ignores any override: the caller gets the static table of the build even while one is set.
// InitContextModules makes that substitution itself.
const ExtensionModule *GetUiModuleTable(INT *count) {
  if (count != nullptr) *count = KORV_MODULE_COUNT;
  return kModuleTables[GetCoreBuild()];
}

void InitContextModules(DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr) return;
  WorkArea *work = ctx->work;
  // Cleared without freeing, because these values came over with the template's work area. Keeping
  // them would make FreeContextModules free memory that this context does not own.
  work->chapterArray = nullptr;
  work->chapterCount = 0;
  work->savedDeviceValues = nullptr;  // the template's list is not ours either
  SyncPresetCache(ctx, nullptr, PRESET_CACHE_FORGET);  // the slots copied from the template are not ours

  ModuleTable *table = static_cast<ModuleTable *>(AllocZero(sizeof(ModuleTable)));
  if (table == nullptr) return;
  work->modules = table;
  INT count = 0;
  const ExtensionModule *records = GetUiModuleTable(&count);
  // Records and count are replaced together; the copy below reads exactly `count` records from
  // whichever table was chosen.
  if (g_overrideTable != nullptr) {
    records = g_overrideTable;
    count = g_overrideCount;
  }
  ExtensionModule *copy =
      static_cast<ExtensionModule *>(AllocZero(sizeof(ExtensionModule) * static_cast<SIZE_T>(count)));
  // If this allocation failed, the context keeps a zeroed table with no records and a count of 0,
  // so the free loop later has nothing to walk.
  if (copy != nullptr) {
    std::memcpy(copy, records, sizeof(ExtensionModule) * static_cast<SIZE_T>(count));
    for (INT i = 0; i < count; ++i) {
      // Cleared before the size test, so a record with size 0 ends up null even if an override
      // table carried a pointer. With the static tables, only the chapters record gets a block.
      copy[i].privateData = nullptr;
      if (copy[i].privateSize > 0) copy[i].privateData = AllocZero(static_cast<SIZE_T>(copy[i].privateSize));
    }
    table->modules = copy;
    table->count = count;
  }
  // Sent last, so that a module handling it finds the records and private blocks already attached.
  NotifyModules(ctx, MODULE_EVENT_INIT, nullptr);
}

void FreeContextModules(DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr) return;
  WorkArea *work = ctx->work;
  // The chapter list goes before the terminate event, so modules handling that event see a null
  // array and a count of 0.
  FreeIfNotNull(work->chapterArray);
  work->chapterArray = nullptr;
  work->chapterCount = 0;
  FreeSavedDeviceValues(ctx);
  SyncPresetCache(ctx, nullptr, PRESET_CACHE_FREE);
  ModuleTable *table = work->modules;
  if (table == nullptr) return;
  // Must come before the loop below, which frees the private blocks the modules may still use in
  // their handlers.
  NotifyModules(ctx, MODULE_EVENT_TERMINATE, nullptr);
  if (table->modules != nullptr) {
    for (INT i = 0; i < table->count; ++i) FreeIfNotNull(table->modules[i].privateData);
    FreeIfNotNull(table->modules);
  }
  FreeIfNotNull(table);
  // Clearing the pointer makes a second call stop at the null test above instead of freeing the
  // table again.
  work->modules = nullptr;
}


void SetModuleTableOverride(const ExtensionModule *records, INT count) {
  // A count of 0 or less drops the override even when records are given. Null records with a count
  // of 3 also leave the static table in use, since InitContextModules tests the pointer.
  g_overrideTable = count > 0 ? records : nullptr;
  g_overrideCount = count > 0 ? count : 0;
}
