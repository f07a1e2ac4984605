// korvhost device-settings: the stored settings of a printer as a light context loads
// them from printer data and the per-user store (each setting with its store name and
// value, the lock groups, the font lists), and the change of one of them by key name.
#include <cstdlib>
#include <cstring>
#include <string>

#include "context/context_create.h"
#include "context/process_attach.h"
#include "devmode_private.h"
#include "host_command.h"
#include "host_context.h"
#include "host_text.h"
#include "host_values.h"
#include "persistence/device_store.h"
#include "platform/windows.h"
#include "services/data_folders.h"
#include "services/memory.h"
#include "settings/font_lists.h"
#include "settings_block.h"
#include "settings_item.h"

// Walks the context's setting table to print it, or finds one entry by key name, writes it and
// runs the save passes. RunDeviceSettings checks the arguments before WithLoadedLightContext
// supplies the context, then calls PrintSettings or SetSetting. Both rest on the same tests:
// IsStored picks the settings that persist, and GroupOf picks the id ranges shown as bit masks,
// this pair of bounds being one of them. A change lives only in the context until SavePrinterItems
// has run.
#define ACTION_FIRST_ID 211u
#define ACTION_LAST_ID 226u
#define TRAY7_NAME_ID 1459u

// An inclusive id range printed as one 32-bit mask, bit 0 for firstId. A range may span 32 ids at
// most: 10386 to 10417 uses them all.
struct GroupView {
  DWORD firstId;
  DWORD lastId;
  const char *name;
};
static const GroupView kGroups[] = {
    {10386, 10417, "qdmLockInfo"},
    {10418, 10425, "qdmLock000InfoBit"},
    {10426, 10433, "qdmLock001InfoBit"},
    {ACTION_FIRST_ID, ACTION_LAST_ID, "qdmAction"},
};

static const GroupView *GroupOf(ULONGLONG id) {
  for (const GroupView &g : kGroups)
    if (id >= g.firstId && id <= g.lastId) return &g;
  return nullptr;
}

// Relies on the text types lying side by side in the type numbering; a type added between the two
// ends would count as text here.
static bool IsTextItem(const SettingItem *item) {
  DWORD type = ITEM_TYPE(item);
  return type >= ITEM_TYPE_ANSI && type <= ITEM_TYPE_BLOCK2;
}

static const char16_t *KeyName(const SettingItem *item) {
  return item->extension != nullptr ? item->extension->keyName : nullptr;
}

// Stored by the passes: printer data for the printer configuration, the store for kind 2.
static bool IsStored(const SettingItem *item) {
  if (item->storeKey == nullptr) return false;
  // An INI key counts whatever its section, which is why SetSetting needs a second save pass; the
  // other kind accepted must belong to the printer configuration.
  if (item->storeKind == ITEM_STORE_INI_KEY) return true;
  return item->storeKind == ITEM_STORE_WITH_SECTION && ITEM_SECTION(item) == KORV_SECTION_PRINTER_CONFIG;
}

static std::string ValueText(DriverContext *ctx, const SettingItem *item) {
  // The cast to LONG comes first, so a value of 0xFFFFFFFF prints as -1.
  if (!IsTextItem(item)) return std::to_string(static_cast<long long>(static_cast<LONG>(ReadItemValue(ctx, item))));
  std::u16string text(ITEM_SIZE(item) + 1, u'\0');
  GetItemString(ctx, item, text.data());
  text.resize(std::char_traits<char16_t>::length(text.c_str()));
  std::string quoted(1, '"');
  quoted += HostUtf8(text);
  quoted += '"';
  return quoted;
}

static std::string StoreText(const SettingItem *item) {
  std::string text;
  if (item->storeKind == ITEM_STORE_INI_KEY) {
    text = "store ";
    if (item->storeSection != nullptr) {
      text += '[';
      text += HostUtf8(item->storeSection);
      text += "] ";
    }
    text += HostUtf8(item->storeKey);
    return text;
  }
  // The tray-7 name keeps a value of its own beside the tray-7 option.
  text = "printer data ";
  text += HostUtf8(item->id == TRAY7_NAME_ID && KeyName(item) != nullptr ? KeyName(item) : item->storeKey);
  return text;
}

static void PrintFonts(DriverContext *ctx) {
  DWORD devices = static_cast<DWORD>(GetSettingRaw(ctx, kQdmDeviceFontNum, nullptr) & 0xFFFFu);
  DWORD options = static_cast<DWORD>(GetSettingRaw(ctx, kQdmOptionFontNum, nullptr) & 0xFFFFu);
  std::printf("device fonts: %u\n", static_cast<unsigned>(devices));
  for (DWORD i = 0; i < devices; ++i) std::printf("  %s\n", HostUtf8(GetDeviceFontNameByIndex(ctx, i)).c_str());
  std::printf("font cartridges: %u\n", static_cast<unsigned>(options));
  // Cartridge fonts follow the device fonts under one index: with 3 device fonts and 2 options,
  // the cartridges are read at 3 and 4.
  for (DWORD i = 0; i < options; ++i)
    std::printf("  %s\n", HostUtf8(GetDeviceFontNameByIndex(ctx, devices + i)).c_str());
  DWORD pairs = static_cast<DWORD>(GetSettingRaw(ctx, kQdmFontTableNum, nullptr) & 0xFFFFu);
  // The value of this setting is itself the address of the record table; the loop below prints no
  // pairs when it is null, whatever the count says.
  auto *table = reinterpret_cast<const FontSubstitutionRecord *>(
      static_cast<UINT_PTR>(GetSettingRaw(ctx, kQdmFontTable, nullptr)));
  std::printf("font substitutions: %u\n", static_cast<unsigned>(pairs));
  for (DWORD i = 0; table != nullptr && i < pairs; ++i)
    std::printf("  %s -> %s\n", HostUtf8(table[i].trueTypeName).c_str(), HostUtf8(table[i].deviceFontName).c_str());
}

static void PrintSettings(DriverContext *ctx) {
  std::printf("stored settings:\n");
  for (WORD i = 0; i < ctx->items->count; ++i) {
    const SettingItem *item = &ctx->items->items[i];
    if (!IsStored(item) || GroupOf(item->id) != nullptr) continue;
    std::printf("  %-28s %-34s %s\n", HostUtf8(KeyName(item)).c_str(), StoreText(item).c_str(),
                ValueText(ctx, item).c_str());
  }
  std::printf("groups:\n");
  for (const GroupView &g : kGroups) {
    DWORD value = 0;
    std::string bits;
    for (DWORD id = g.firstId; id <= g.lastId; ++id) {
      const SettingItem *item = FindItemById(ctx, id);
      if (item == nullptr || ReadItemValue(ctx, item) == 0) continue;
      // Any nonzero value sets the bit: with 10418 and 10420 on, the second group shows
      // 0x00000005. A setting the context lacks looks the same as one at 0.
      value |= 1u << (id - g.firstId);
      bits += ' ';
      bits += KeyName(item) != nullptr ? HostUtf8(KeyName(item)) : std::to_string(id);
    }
    std::printf("  %-18s 0x%08X%s\n", g.name, static_cast<unsigned>(value), bits.c_str());
  }
  PrintFonts(ctx);
}

static SettingItem *FindByKeyName(DriverContext *ctx, const std::u16string &key) {
  for (WORD i = 0; i < ctx->items->count; ++i) {
    SettingItem *item = &ctx->items->items[i];
    const char16_t *name = KeyName(item);
    if (name != nullptr && key == name) return item;
  }
  return nullptr;
}

// Sets the value of the setting named `key`; 0 on success, else a message was printed.
static int SetSetting(HANDLE printer, DriverContext *ctx, const char *key, const char *value) {
  SettingItem *item = FindByKeyName(ctx, HostWide(key));
  // Null is tested first, since the other two tests read the item. A group member is accepted even
  // when IsStored says no.
  if (item == nullptr || (!IsStored(item) && GroupOf(item->id) == nullptr))
    return HostUsageError("device-settings", "\"%s\" is not a stored setting (device-settings show lists them)", key);
  if (IsTextItem(item)) {
    SetItemString(ctx, item, HostWide(value).c_str());
  } else {
    ULONGLONG number = 0;
    std::string why;
    if (!HostSettingNumber(item, key, value, &number, &why)) return HostUsageError("device-settings", "%s", why.c_str());
    WriteItemValue(ctx, item, number);
  }
  // The shared data folder that holds the per-user store is made by the printer's
  // installation; a machine that has not run it gets it here.
  CreateSharedDataDirForPrinter(printer);
  // The value has to be in the context before this pass, which saves from there; the folder call
  // has to come first as well, since the per-user store sits in that folder.
  SavePrinterItems(printer, ctx, STORE_CLASS_PRINTER, STORE_SAVE_FORCED);
  // A store setting of the document or work settings is not in that pass.
  if (ITEM_SECTION(item) != KORV_SECTION_PRINTER_CONFIG)
    SavePrinterItems(printer, ctx, static_cast<int>(ITEM_SECTION(item)), 0);
  // Reads the setting back from the context, so the line shows the value held there, not the
  // argument as typed.
  std::printf("%s = %s\n", key, ValueText(ctx, item).c_str());
  return 0;
}

static int RunDeviceSettings(int argc, char **argv) {
  bool show = std::strcmp(argv[1], "show") == 0;
  bool set = std::strcmp(argv[1], "set") == 0;
  if (!show && !set) return HostUsageError("device-settings", "\"%s\" is neither show nor set", argv[1]);
  // The registration lets 2 to 4 arguments through, so argc is 3 to 5; these tests reject 4 for
  // both verbs and tie show to 3 and set to 5.
  if (show && argc != 3) return HostUsageError("device-settings", "show takes the printer alone");
  if (set && argc != 5) return HostUsageError("device-settings", "set takes the printer, a key name and a value");
  if (!HostNeedMachine()) return 1;
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  return WithLoadedLightContext("device-settings", argv[2], set ? &defaults : nullptr,
                                [&](HANDLE printer, DriverContext *ctx) {
                                  // The comma gives show the result 0, since PrintSettings returns
                                  // nothing and the callback must return a code.
                                  return show ? (PrintSettings(ctx), 0) : SetSetting(printer, ctx, argv[3], argv[4]);
                                });
}

KORVHOST_COMMAND(device_settings, "device-settings", HOST_GROUP_PRINTER, "show PRINTER | set PRINTER KEY VALUE",
                 "show the printer's stored settings, or set one by key name and save them", 2, 4, RunDeviceSettings);
