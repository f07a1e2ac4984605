// Settings files: INI text files holding setting values under their key names, stamped
// with the writer's settings version, machine, language and OS class. One reader and one
// writer serve presets, quality lists, the settings-file dialog, the store's watermark,
// custom-size and default sections and the device-items file.
#pragma once

#include <driver_context.h>
#include <settings_item.h>

#include "platform/win_types.h"

// Transfer flags (the loader adds SETTINGS_FILE_READ, the saver SETTINGS_FILE_WRITE).
#define SETTINGS_FILE_READ 0x1u
#define SETTINGS_FILE_WRITE 0x2u
#define SETTINGS_FILE_PRESET 0x4u
#define SETTINGS_FILE_LANGUAGE 0x8u
#define SETTINGS_FILE_QUALITY 0x10u
#define SETTINGS_FILE_WATERMARK 0x20u
#define SETTINGS_FILE_FREE_SIZE 0x80u
#define SETTINGS_FILE_DEVICE 0x100u
#define SETTINGS_FILE_SOURCE_FREE_SIZE 0x200u
#define SETTINGS_FILE_QSD_SECTION 0x800u
#define SETTINGS_FILE_WORK_ONLY 0x1000u
#define SETTINGS_FILE_FROM_LANGUAGE 0x2000u
#define SETTINGS_FILE_NO_WARNING 0x8000u
#define SETTINGS_FILE_SAVE_LANGUAGE 0x10000u
#define SETTINGS_FILE_MODEL_SECTION 0x20000u

// The context's error code after a transfer.
#define SETTINGS_FILE_DONE 0u
#define SETTINGS_FILE_STAMP_REFUSED 1u
#define SETTINGS_FILE_UNREADABLE 2u
#define SETTINGS_FILE_LOCKED_DIFFERS 3u
// A plain load whose file lacked a setting's key (or held one it could not read): the
// other settings were read.
#define SETTINGS_FILE_SETTING_UNREAD 4u

// Messages.
#define MESSAGE_SETTINGS_FILE_STAMP 10023u
#define MESSAGE_SETTINGS_FILE_LOCKED 12041u

// Literal sections and the device-items file.
#define SETTINGS_FILE_QSD_SECTION_NAME u"KORVQsdSection"
#define SETTINGS_FILE_PRN_SECTION_NAME u"KORVPrnSection"
#define DEVICE_ITEMS_FILE u"QV0DV172.txt"

// Stamp keys.
#define STAMP_KEY_VERSION u"QstVersion"
#define STAMP_KEY_MACHINE u"QstMachine"
#define STAMP_KEY_LANGUAGE u"QstLanguage"
#define STAMP_KEY_OS_KIND u"QstOSKind"

// The first size of a section's text; it grows as a section needs.
#define SETTINGS_SECTION_BUFFER_BYTES 32768u
// Another first size (0: the usual one), so that a test can watch the growth with the
// sections this item table makes; tests only.
void SetSettingsSectionStartBytes(DWORD bytes);

// The 8-bit text of one section being written.
struct SettingsSectionText {
  char *bytes;
  DWORD length;
  DWORD capacity;
};

// Parameter of module event 24: the flag word and the file of a settings-file pass.
struct ModuleSettingsFileTransfer {
  ULONGLONG flags;
  const WCHAR *path;
};
#define MODULE_EVENT_SETTINGS_FILE 24u
#define MODULE_EVENT_SETTINGS_RELOADED 11u

// Loads the file: the document pass, the device pass and, for a plain load, the follow-up
// that brings the context into line. TRUE when every read succeeded; a refused stamp
// leaves the error code 1 with nothing of the document settings read, and a plain load
// that missed a setting leaves SETTINGS_FILE_SETTING_UNREAD.
BOOL LoadSettingsFile(HANDLE printer, LPCWSTR path, DWORD flags, DriverContext *ctx);
// TRUE when, for each locked setting, the file's section holds the key with the value in force
// (the N-up kind under the all-N-up lock: 1 to 4); FALSE at the first that does not.
BOOL CheckLockedSettingsInFile(DriverContext *ctx, LPCWSTR section, LPCWSTR path);
// A drive path ("C:\\...") or a UNC path ("\\\\..."); FALSE for none.
BOOL IsAbsolutePath(LPCWSTR path);
// Printer data "LogFileName" of the context's printer into `buffer` (`bytes`); TRUE when read.
BOOL ReadLogFileNameValue(LPWSTR buffer, DWORD bytes, DriverContext *ctx);
// Saves the settings into the file; TRUE when the writes succeeded.
BOOL SaveSettingsFile(HANDLE printer, LPCWSTR path, DWORD flags, DriverContext *ctx);
// The same save with the printer's name lent the model's name for the call.
BOOL SaveSettingsFileForModel(HANDLE printer, LPCWSTR path, DWORD flags, DriverContext *ctx);

// The document-settings pass (flags carry READ or WRITE); sets the context error code.
BOOL TransferDocumentItems(HANDLE printer, LPCWSTR path, DWORD flags, DriverContext *ctx);
// The device-settings pass over firstId to lastId (only bare READ and WRITE move values).
BOOL TransferDeviceItems(LPCWSTR path, DWORD flags, DriverContext *ctx, DWORD firstId, DWORD lastId);

// The stamp keys: appended to `text` when given, else written key by key into the file.
BOOL WriteSettingsFileStamp(LPCWSTR path, SettingsSectionText *text, DriverContext *ctx, LPCWSTR section,
                            BOOL versionOnly);
// The stamp step of a pass: checks on READ (sectionText the section's body, none for the
// profile API), writes on WRITE. TRUE to go on.
BOOL CheckSettingsFileStamp(LPCWSTR path, LPCWSTR section, DWORD flags, BOOL showWarning, DriverContext *ctx,
                            const char *sectionText, SettingsSectionText *text, BOOL sameHundred);
// a / 100 equals b / 100, both taken as unsigned 16-bit.
BOOL IsSameVersionHundred(DWORD a, DWORD b);

// Settings firstId to lastId moved one profile call per key; the font-list counts and
// references (and the fourth list's pair) never travel.
BOOL TransferItemRange(LPCWSTR path, DWORD flags, DriverContext *ctx, LPCWSTR section, DWORD firstId, DWORD lastId);
BOOL TransferPrnSectionItems(LPCWSTR path, DWORD flags, DriverContext *ctx);
// With SETTINGS_FILE_LANGUAGE the path is the device-items file of the data folder.
BOOL WritePrnSectionItems(LPCWSTR path, DWORD flags, DriverContext *ctx);
BOOL ReadDeviceItemsFromFile(LPCWSTR path, DWORD flags, DriverContext *ctx);

// Item filters: TRUE when the setting may be transferred (none: FALSE).
BOOL IsNotDevmodeHeaderItem(const SettingItem *item);
BOOL IsPresetDocumentItem(const SettingItem *item);
BOOL IsCustomMediaItem(DriverContext *ctx, const SettingItem *item);
BOOL IsNotAuthSecretItem(const SettingItem *item);
BOOL IsNotJobNoticeSupportItem(const SettingItem *item);
BOOL IsNotJobNoticeItem(const SettingItem *item);
BOOL IsNotLockInfoItem(const SettingItem *item);
BOOL IsNotStoredJobItem(const SettingItem *item);
BOOL IsLockStateItem(const SettingItem *item);
