// Installed preset and quality files: the path macros of the installation data, the
// model and option conditions an installed preset carries, its user copy and its entry
// in the store's preset and quality lists.
#pragma once

#include <driver_context.h>

#include "platform/win_types.h"

// Longest option expression and macro form, in characters, with the terminator.
#define PRESET_EXPRESSION_CHARS 260u
// Characters of a "condition" or "disable" section copied between files.
#define PRESET_SECTION_CHARS 30720u
// Installation flag: register only presets whose conditions hold.
#define INSTALL_FLAG_CONDITIONS 0x40u

#define PRESET_SECTION_CONDITION u"condition"
#define PRESET_SECTION_DISABLE u"disable"
#define CONDITION_RULE_FEATURE "QPD_ConditionOption"

// The path macros expanded in place (preset mode, or the other mode). Failure leaves the
// path empty. ExpandPresetPath also asks for an extension of 1 to 3 characters.
BOOL ExpandPresetPath(LPWSTR path, DWORD size, DriverContext *ctx);
BOOL ExpandInstallPath(LPWSTR path, DWORD size, DriverContext *ctx);

// The user data folder, a backslash and source's file name with the extension "qsr".
BOOL BuildUserPresetCopyPath(LPWSTR destination, LPCWSTR source, DWORD size, DriverContext *ctx);
// The shared data folder, a backslash and source's file name with the extension "qsq".
BOOL BuildUserQualityPath(LPWSTR destination, LPCWSTR source, DWORD size, DriverContext *ctx);
// The same with "qsd" for kind SETTINGS_FILE_PRESET, "qsq" for SETTINGS_FILE_QUALITY, the
// file's own extension for any other kind.
BOOL BuildSharedDataPathWithExtension(LPWSTR destination, LPCWSTR source, DWORD size, DWORD kind, DriverContext *ctx);
// source with its extension replaced by "qsd".
BOOL SetPresetDataExtension(LPWSTR destination, LPCWSTR source, DWORD size);
// A path without a drive becomes the driver folder + path (unchanged when that fails).
void MakeAbsoluteInDriverDir(LPWSTR path, DWORD size, DriverContext *ctx);
void MakeAbsoluteInDriverDirForInfo(LPWSTR path, DWORD size, DriverContext *ctx, const DRIVER_INFO_3W *driverInfo);

// The file's "disable" section has no nonzero key of the context's model name.
BOOL IsPresetEnabledForModel(LPCWSTR path, DriverContext *ctx);
// Every condition group of the file is met (TRUE without conditions or without the
// condition feature).
BOOL EvaluatePresetCondition(LPCWSTR path, DriverContext *ctx);
// One option expression from the running value `value`.
BOOL EvaluateOptionExpression(const char *expression, BOOL value, DriverContext *ctx);
// TRUE when the file asks for no watermark (or the watermark page is not in use).
BOOL IsPresetFileWithoutWatermark(LPCWSTR path, DriverContext *ctx);
BOOL AcceptInstallFile(LPCWSTR path, DriverContext *ctx);
// The printer section of the file carries "QstVersion" (65535 counts as none).
BOOL HasPrinterSectionStamp(LPCWSTR path, DriverContext *ctx);
// The key is present and neither 0 nor 32767.
BOOL IsIniSwitchOn(LPCWSTR path, LPCWSTR section, LPCWSTR key);

// The preset appended to the list (with INSTALL_FLAG_CONDITIONS only when it applies);
// an empty name becomes "NoName". Always TRUE.
BOOL RegisterInstalledPreset(LPCWSTR store, LPCWSTR copyPath, LPCWSTR name, LPCWSTR comment, DWORD flags,
                             DriverContext *ctx);
// "qualityname" of that section (buffer of PRESET_EXPRESSION_CHARS characters).
DWORD ReadQualityName(LPCWSTR path, LPCWSTR section, LPWSTR buffer);
// The quality entry appended: "QualityList%d", its "Name" and "QualityCount" + 1.
BOOL RegisterInstalledQuality(LPCWSTR store, LPCWSTR copyPath, LPCWSTR name, DWORD index, DriverContext *ctx);
BOOL AppendQualityEntry(DriverContext *ctx, LPCWSTR copyPath, LPCWSTR name);
// "QualityList%d", with "Name" for kind 1.
void FormatQualityNameKey(LPWSTR buffer, DWORD n, DWORD kind);
void ResetQualityCount(DriverContext *ctx);

// The source's conditions and settings copied into destination's printer section
// (kind SETTINGS_FILE_PRESET or SETTINGS_FILE_QUALITY); FALSE when the source is missing.
BOOL CopyPresetFile(LPCWSTR destination, LPCWSTR source, DWORD kind, DriverContext *ctx);
// The source's section copied whole into destination under `toSection` (deleted first;
// left deleted when the source has none). FALSE without memory.
BOOL CopyIniSection(LPCWSTR destination, LPCWSTR toSection, LPCWSTR source, LPCWSTR fromSection);
