// The device-settings store: every stored setting of a context loaded from and saved to
// printer data and the printer's section of the per-user store, item by item, with the
// three lock groups and the action bits stored as one value each.
#pragma once

#include <driver_context.h>
#include <settings_item.h>

#include "platform/win_types.h"

// Classes of a pass (the section of the items; -1 all of them).
#define STORE_CLASS_ALL (-1)
#define STORE_CLASS_DOCUMENT 1
#define STORE_CLASS_PRINTER 2
#define STORE_CLASS_WORK 3

// Load modes.
#define STORE_MODE_PLAIN 0u
#define STORE_MODE_MODULES 2u       // the feature modules pick the items, kept under their key names
#define STORE_MODE_FROM_SERVER 16u  // printer data fetched from the configuration server

// Save flags (the rest is the mode).
#define STORE_SAVE_DEVICE_ONLY 0x1u
#define STORE_SAVE_MODULES 0x2u  // exactly 2: mode 2
#define STORE_SAVE_CUSTOM_FUNCS 0x4u
#define STORE_SAVE_FORCED 0x80000000u

// Sources of a grouped value.
#define STORE_SOURCE_INI 1u
#define STORE_SOURCE_PRINTER_DATA 2u
#define STORE_SOURCE_INI_WORK 3u

// Load scopes of LoadPrinterSettings.
#define STORE_SCOPE_ALL (-1)
#define STORE_SCOPE_DOCUMENT 1
#define STORE_SCOPE_PRINTER 2

// scope -1: every section, then the font lists; 1: work then document settings; 2: the
// printer configuration, then the font lists; any other scope nothing. TRUE.
BOOL LoadPrinterSettings(HANDLE printer, int scope, DriverContext *ctx);
// One load pass over the items of `itemClass` (-1, 1, 2, 3) in `mode` (0, 2 or 16);
// `link` is the bound configuration-server link mode 16 reads through (none: nothing is read). TRUE.
BOOL LoadPrinterItems(HANDLE printer, DriverContext *ctx, int itemClass, DWORD mode);
BOOL LoadPrinterItemsEx(HANDLE printer, DriverContext *ctx, int itemClass, DWORD mode, ConfigServerLink *link);
// One save pass over the items of `itemClass` (1, 2, 3) with STORE_SAVE_* flags. A
// work-settings save in mode 0 is followed by one in mode 2. TRUE.
BOOL SavePrinterItems(HANDLE printer, DriverContext *ctx, int itemClass, DWORD flags);
// The settings API's save of the work settings: the context's printer, the modules' pick.
BOOL SaveSettingsToPrinterData(DriverContext *ctx);
// Work then document settings, flags 0; TRUE.
BOOL SaveDocumentSettingsToPrinter(HANDLE printer, DriverContext *ctx);
// The printer configuration, then the font lists that changed (outside the mutex).
BOOL SaveDeviceSettingsToPrinter(HANDLE printer, DriverContext *ctx);
// The printer configuration, then the model's font lists.
BOOL SaveDeviceSettingsWithDescriptionFonts(HANDLE printer, DriverContext *ctx);
// Every store of the settings after a conversion: the device settings to printer data
// (not for a connection, whose device settings are the server's), then the feature
// modules' own keys in the printer's section of the store (the work-settings pass the
// modules pick the items of). TRUE.
BOOL SaveAllSettingsStores(HANDLE printer, DriverContext *ctx);

// A grouped value through its first item, whose store name and type stand in for the
// group for the call. A load that finds no group value reads the group's single values
// (a printer set up before the groups) and writes the group value once. TRUE.
BOOL LoadLockInfoGroup(HANDLE printer, DriverContext *ctx, SettingItem *first, DWORD source, DWORD type,
                       LPCWSTR groupName, DWORD firstId, DWORD lastId);
BOOL SaveLockInfoGroup(HANDLE printer, DriverContext *ctx, SettingItem *first, DWORD source, DWORD type,
                       LPCWSTR groupName);

// One item in printer data (TRUE also for an item without a store name).
BOOL ReadItemFromPrinterData(HANDLE printer, DriverContext *ctx, SettingItem *item, DWORD mode,
                             ConfigServerLink *link);
BOOL WriteItemToPrinterData(HANDLE printer, DriverContext *ctx, SettingItem *item);
// One item in an INI file, or in INI text (`text` with `position`, in place of the file).
// TRUE when read or when there is nothing to read.
BOOL ReadItemFromIni(DriverContext *ctx, SettingItem *item, LPCWSTR path, const char *text, DWORD *position);
// Written to the file, or appended as a line to `text` (its length at *position, room for
// `capacity` bytes). TRUE when written.
BOOL WriteItemToIni(HANDLE printer, DriverContext *ctx, SettingItem *item, LPCWSTR path, char *text,
                    DWORD *position, DWORD capacity);
// Printer data or the store (none: the context's store path) as the item's store kind says.
BOOL WriteItemToPrinterOrStore(HANDLE printer, DriverContext *ctx, SettingItem *item, LPCWSTR storePath);

// The item in printer data under its key name; FALSE without one. The credential
// secrets (207, 208, 1113, 1114) are kept protected for the local machine.
BOOL ReadItemFromPrinterDataByIniKey(HANDLE printer, DriverContext *ctx, SettingItem *item);
BOOL WriteItemToPrinterDataByIniKey(HANDLE printer, DriverContext *ctx, SettingItem *item);

// A printer-configuration item that describes the device: ids 10001 to 10434 except
// 10001 to 10011, 10354 and 10355.
BOOL IsDeviceItem(const SettingItem *item);
BOOL IsDeviceItemRef(const SettingItem *item);

// The stored device settings of a new context's block: loaded for kind 0 or with
// CTX_FLAG_LOAD_DEVICE (then the device-query cache applied); TRUE when loaded.
BOOL LoadStoredSettingsForNewContext(DriverContext *ctx, DWORD kindFlags);
