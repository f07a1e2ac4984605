// The seam table in force, defined above the subsystems whose answers it holds.
// The built-in answers of the settings-file steps other subsystems supply (the DEVMODE
// merge, feature defaults, the locale defaults and the installed copies), and the test's
// table in front of them. They live apart from persistence_seams.h, which includes none
// of those subsystems, so that the settings files and the locks below them can use it.
#include "persistence/persistence_seams.h"

#include <atomic>

#include "devmode_private.h"
#include "model/devmode_merge.h"
#include "model/feature_lookup.h"
#include "persistence/first_run.h"
#include "persistence/lock_defaults.h"
#include "persistence/preset_install.h"
#include "persistence/stamp_store.h"
#include "persistence/user_presets.h"
#include "settings/message_boxes.h"

static std::atomic<const PersistenceSeamTable *> g_override{nullptr};

static void SaveQualityEntry(DriverContext *ctx, DWORD entry) { SaveQualitySlot(ctx, entry); }
static void LoadQualityEntry(DriverContext *ctx, DWORD entry) { ApplyQualitySlot(ctx, entry); }
// The context's own DEVMODE merged back into its settings.
static void MergeContextDevmode(DriverContext *ctx, DWORD mergeFlags) {
  MergeDevmode(ctx, GetContextDevmode(ctx), mergeFlags);
}
// The public fields of the context's DEVMODE checked into its settings.
static void TakePublicDevmodeFields(DriverContext *ctx) {
  BYTE *devmode = GetContextDevmode(ctx);
  MergePublicFields(devmode, devmode, ctx);
}
static ULONGLONG FeatureDefault(DriverContext *ctx, DWORD settingId) { return GetFeatureDefault(settingId, ctx); }
// The installed copy's conditions and settings copied into the file.
static BOOL CopyInstalledFile(DriverContext *ctx, LPCWSTR source, LPCWSTR target, DWORD flags) {
  return CopyPresetFile(target, source, flags, ctx);
}

static const PersistenceSeamTable kBuiltIn = {
    ShowWarningMessageWithText, GetResolutionFeatureForm, StoreSelectedStamp,     LoadSelectedStamp,
    SaveQualityEntry,           LoadQualityEntry,         ApplyLocaleCountryDefaults, MergeContextDevmode,
    TakePublicDevmodeFields,    FeatureDefault,           CopyInstalledFile,
};

void SetPersistenceSeamOverride(const PersistenceSeamTable *table) { g_override.store(table); }

#define TAKE(field) \
  if (o->field != nullptr) seams.field = o->field

PersistenceSeamTable GetPersistenceSeams(void) {
  PersistenceSeamTable seams = kBuiltIn;
  const PersistenceSeamTable *o = g_override.load(std::memory_order_relaxed);
  if (o == nullptr) return seams;
  TAKE(showWarningMessageWithText);
  TAKE(getResolutionFeatureForm);
  TAKE(storeSelectedWatermark);
  TAKE(loadSelectedWatermark);
  TAKE(saveQualityEntry);
  TAKE(loadQualityEntry);
  TAKE(applyLocaleDefaults);
  TAKE(mergeContextDevmode);
  TAKE(takePublicDevmodeFields);
  TAKE(getFeatureDefault);
  TAKE(copyPresetFile);
  return seams;
}
