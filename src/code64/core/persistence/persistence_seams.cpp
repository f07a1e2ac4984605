// The built-in answers of the settings-file steps that later subsystems supply, and the
// test's table in front of them.
#include "persistence/persistence_seams.h"

#include <atomic>

#include "persistence/stamp_store.h"
#include "persistence/user_presets.h"
#include "services/message_boxes.h"

static std::atomic<const PersistenceSeamTable *> g_override{nullptr};

// Not built yet: the model engine's resolution feature (administrator locks) answers
// the form; until then the feature counts as one that lists options.
static int ResolutionFormUnknown(DriverContext *) { return 0; }
static void SaveQualityEntry(DriverContext *ctx, DWORD entry) { SaveQualitySlot(ctx, entry); }
static void LoadQualityEntry(DriverContext *ctx, DWORD entry) { ApplyQualitySlot(ctx, entry); }
// Not built yet: the first-run defaults file supplies the locale-country defaults.
static void LocaleDefaultsNotBuilt(DriverContext *) {}
// Not built yet: the settings core's DEVMODE merge brings the context's DEVMODE in.
static void MergeNotBuilt(DriverContext *, DWORD) {}
// Not built yet: the settings core's DEVMODE merge takes the public fields.
static void PublicFieldsNotBuilt(DriverContext *) {}
// Not built yet: feature defaults come from the loaded model; until then 0.
static ULONGLONG FeatureDefaultNotBuilt(DriverContext *, DWORD) { return 0; }
// Not built yet: preset and quality file registration ("Persistence IV") copies files.
static BOOL CopyPresetFileNotBuilt(DriverContext *, LPCWSTR, LPCWSTR, DWORD) { return FALSE; }

static const PersistenceSeamTable kBuiltIn = {
    ShowWarningMessageWithText, ResolutionFormUnknown, StoreSelectedStamp,     LoadSelectedStamp,
    SaveQualityEntry,           LoadQualityEntry,      LocaleDefaultsNotBuilt, MergeNotBuilt,
    PublicFieldsNotBuilt,       FeatureDefaultNotBuilt, CopyPresetFileNotBuilt,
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
