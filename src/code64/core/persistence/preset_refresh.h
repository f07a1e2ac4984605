// The default bundle's preset and quality lists: installed into the printer's lists,
// re-installed against the printer's options, applied once at the first opening of the
// pages; the stores refreshed after an upgrade and the store keys from the driver INI.
#pragma once

#include <driver_context.h>

#include "platform/win_types.h"

// Installation flags.
#define INSTALL_REGISTER 0x1u
#define INSTALL_COPY_MODE 0x2u
#define INSTALL_FILL_TARGET 0x10u
#define INSTALL_DELETE_TARGET 0x20u
#define INSTALL_CONDITIONS 0x40u
#define INSTALL_REINSTALL 0x80u
#define INSTALL_MARKER_MODE 0x100u
#define INSTALL_KEEP_CONTENT 0x1000u

#define BUNDLE_KEY_PRESET_COUNT u"NumDeficonfiles"
#define BUNDLE_KEY_PRESET_ENTRY u"Deficonfiles%u"
#define BUNDLE_KEY_QUALITY_COUNT u"NumDefqualityfiles"
#define BUNDLE_KEY_QUALITY_ENTRY u"Defqualityfiles%u"
#define BUNDLE_KEY_PRESET_DONE u"DrvInstPresetDone"
#define BUNDLE_KEY_QUALITY_DONE u"DrvInstQualityDone"
#define STORE_KEY_PRESET_REFRESH u"PresetRefresh"
#define STORE_KEY_PACK_INSTALL_DONE u"PackInstallDone"
#define STORE_KEY_DEFAULT_BUNDLE u"DefaultQst"

#define MESSAGE_PRESETS_DROPPED 10017u
#define MESSAGE_FIRST_USE_OPTIONS 7004u
#define PAGE_INSTALLED_OPTIONS 1011u
#define SUB_DIALOG_KIND_PAGE 4u

// Characters of a kept preset's texts, with the terminator.
#define KEPT_PRESET_CHARS 513u
struct KeptPreset {
  WCHAR file[KEPT_PRESET_CHARS];
  WCHAR name[KEPT_PRESET_CHARS];
  WCHAR comment[KEPT_PRESET_CHARS];
};

// The steps that other subsystems supply; a test may put its own in front.
struct PresetRefreshSteps {
  // The page's sub-dialog run modally; the work area's OK word says whether OK was pressed.
  void (*runSubDialog)(DriverContext *ctx, DWORD kind, DWORD pageId, LPARAM parameter);
  // The work area's default-settings copy read from / written to printer data "LockDefaultData".
  BOOL (*readLockDefaultData)(HANDLE printer, DriverContext *ctx);
  BOOL (*writeLockDefaultData)(HANDLE printer, DriverContext *ctx);
};
void SetPresetRefreshStepsOverride(const PresetRefreshSteps *steps);
// The built-in sub-dialog step: the runner the user-interface library registers (none
// removes it); without one the dialog counts as closed without OK.
typedef void (*PresetSubDialogRunner)(DriverContext *ctx, DWORD kind, DWORD pageId, LPARAM parameter);
void SetPresetSubDialogRunner(PresetSubDialogRunner runner);

// Modes 0 and 2 copy the driver INI's keys and "PresetRefresh", then save the document
// settings to the printer; modes 1, 3, 4 write `value` (none deletes) under that class.
BOOL WriteStoreKeysByClass(DriverContext *ctx, DWORD mode, LPCWSTR value);
BOOL RefreshUserStores(HANDLE printer, DriverContext *ctx);
BOOL CopyBundleSections(DriverContext *ctx);
BOOL RefreshDefaultSettingsStore(DriverContext *ctx);
BOOL InstallDefaultPresets(LPCWSTR bundle, LPCWSTR language, DWORD flags, DriverContext *ctx, DWORD keptCount,
                           const KeptPreset *kept);
BOOL InstallDefaultQualityFiles(LPCWSTR bundle, LPCWSTR language, DWORD flags, DriverContext *ctx);
BOOL ReinstallDefaultPresets(DriverContext *ctx, DWORD prompt);
// The settings API's reinstall: the presets that no longer apply are dropped without a
// question (`ask` is not used); the new preset count, or 0 when the reinstall failed.
int RefreshDefaultPresets(DriverContext *ctx, DWORD ask);
BOOL ApplyDefaultPresetsOnce(DriverContext *ctx, DWORD mode);
BOOL IsPresetFileValid(LPCWSTR path, DriverContext *ctx);
// Every custom-size slot of the store read and written again, the settings kept.
void RefreshFreeSizeSections(DriverContext *ctx);
