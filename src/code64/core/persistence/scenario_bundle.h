// Scenario bundles: a folder in the shared data folder holding the current settings, the
// printer configuration, custom sizes, watermarks, presets and quality entries in the
// layout batch installation reads, with a list file beside the user's settings file.
#pragma once

#include <driver_context.h>

#include "platform/win_types.h"

#define SCENARIO_SECTION u"ScenarioInstallData"
#define SCENARIO_FOLDER_NAME u"korv"
// Characters of a bundle path buffer, with the terminator.
#define SCENARIO_PATH_CHARS 260u
// Digits of a bundle number.
#define SCENARIO_DIGITS 6u
// Characters of the work buffer for section copies.
#define SCENARIO_SECTION_CHARS 32767u
// Module events around the preset and quality files when a lock is set (path parameter).
#define MODULE_EVENT_BUNDLE_PRESETS 63u
#define MODULE_EVENT_BUNDLE_QUALITY 64u

// Seconds of the local time on a calendar of twelve 31-day months from 1970.
DWORD ScenarioSecondsCount(const SYSTEMTIME *localTime);
// Six base-36 digits ("0"-"9", "A"-"Z", the last least significant) of value modulo
// 36^6, written into buffer (at least 7 characters, terminated).
void EncodeBase36Digits(DWORD value, LPWSTR buffer);
// One up or down, with carry or borrow across the six digits.
void IncrementBase36Digits(LPWSTR digits);
void DecrementBase36Digits(LPWSTR digits);

// The bundle folder for the user's file made (shared data folder, "korv", time and base
// name) and the main file's path built into mainPath (SCENARIO_PATH_CHARS characters).
// TRUE when the folders exist.
BOOL MakeScenarioBundlePath(LPCWSTR userPath, LPWSTR mainPath, DriverContext *ctx);
// The user's file, main file, preset and quality files and list file written; TRUE when
// every step succeeded.
BOOL ExportScenarioBundle(LPCWSTR userPath, LPCWSTR mainPath, DriverContext *ctx);
// The four common keys of the install-data section.
BOOL WriteScenarioInstallData(LPCWSTR path, DriverContext *ctx);
// Every file of the folder holding path deleted and the folder removed; TRUE when removed.
BOOL DeleteScenarioFolder(LPCWSTR path);
// The bundle named by the user's list file deleted (only a bundle folder of the shared
// data folder) and the list file with it; TRUE unless memory ran out.
BOOL DeleteScenarioForFile(LPCWSTR userPath, DriverContext *ctx);
