// The plug-in registry: the maker's separately installed plug-ins of one category, as the
// machine's registry and the "KORVPLUG.ini" beside the driver list them.
#pragma once

#include "platform/windows.h"

#define PLUGIN_CATEGORY_TOOLBOX "SelvoUI"
#define PLUGIN_CATEGORY_UI_CONTROL "UIControl"
#define PLUGIN_CATEGORY_FILTER "iKORVFilter"
#define PLUGIN_REGISTRY_KEY "Software\\TARVO\\KorvPlugins"
#define PLUGIN_INI_FILE "KORVPLUG.ini"
#define PLUGIN_ID_MAX_CHARS 250u
#define PLUGIN_STRING_BYTES 252u  // a string of this many bytes or more counts as absent

// One plug-in; every string in its own zero-filled block.
struct PluginEntry {
  LPSTR id;
  LPSTR name;         // none when absent
  LPSTR installPath;  // none when absent
  DWORD forceRaw;
  DWORD perPrinter;
};

struct PluginList {
  DWORD count;
  PluginEntry **entries;
};

struct PluginIdList {
  DWORD count;
  LPSTR *ids;
};

// The plug-ins of `category`: the registry's first (enumeration order), then those only the
// INI of `driverDir` (8-bit, no trailing backslash) lists, in its order. None when neither
// lists one or memory runs out.
PluginList *ReadPluginList(LPCSTR category, LPCSTR driverDir);
// The same reader under the name the rendering library uses.
PluginList *FindPluginsOfCategory(LPCSTR category, LPCSTR driverDir);
// Free a list and all it owns; none is accepted.
void FreePluginList(PluginList *list);
void FreePluginIdList(PluginIdList *list);
