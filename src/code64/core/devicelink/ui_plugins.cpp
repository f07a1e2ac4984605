// The UI plug-ins and the user-code store: the toolbox-UI plug-in's test, lookup, load
// and unload, the UI-control plug-ins' query, and "QCapability". The user-code store is
// switched off in this driver.
#include <cstdio>
#include <cstring>

#include <devmode_private.h>
#include <driver_description.h>
#include <settings_item.h>

#include "devicelink/device_link.h"
#include "devicelink/plugin_registry.h"
#include "services/file_locations.h"
#include "services/memory.h"
#include "services/printer_data.h"
#include "services/printer_names.h"
#include "platform/compstui.h"
#include "settings/generated/setting_ids.h"

// Finds plug-ins through the registry list and printer data, loads them, and talks to them through
// function tables they hand out. The toolbox plug-in stays loaded in the binding kept in the
// context's work area, because the property page it creates lives on after the load; unloading
// walks the same steps backwards. UI-control plug-ins are loaded, asked and released one at a
// time, and their combined answers become settings. The user-code functions at the end return
// fixed results.
#define PLUGIN_PATH_BYTES 260u
#define PLUGIN_ID_VALUE_BYTES 260u  // "PluginID%d" is read with at most this many bytes

// Null for a missing context or work area, so callers need only one test.
static ToolboxBinding *ToolboxOf(DriverContext *ctx) {
  return (ctx != nullptr && ctx->work != nullptr) ? &ctx->work->toolbox : nullptr;
}

// The driver folder as 8-bit text without its trailing backslash; empty when unknown.
static void DriverDirAnsi(DriverContext *ctx, char *out, int size) {
  out[0] = 0;
  LPCWSTR dir = GetDriverDir(ctx);
  if (dir == nullptr || dir[0] == 0) return;
  // `n` counts the terminator: "C:\drv\" gives 8, and clearing index 6 leaves "C:\drv". A result
  // of 1 is an empty text and 0 a failed conversion; neither has a character to remove.
  int n = WideCharToMultiByte(CP_ACP, 0, dir, -1, out, size, nullptr, nullptr);
  if (n <= 1) {
    out[0] = 0;
    return;
  }
  out[n - 2] = 0;  // the last character (the backslash) goes
}

// A printer-data name with a decimal number after its stem.
static void NumberedName(WCHAR *out, size_t size, const char *stem, DWORD number) {
  char text[48];
  std::snprintf(text, sizeof text, "%s%lu", stem, static_cast<unsigned long>(number));
  size_t i = 0;
  // Widening character by character is enough because the stem and digits are plain ASCII. The
  // bound keeps one place for the terminator, so a long name is cut.
  for (; text[i] != 0 && i + 1 < size; ++i) out[i] = static_cast<WCHAR>(text[i]);
  out[i] = 0;
}

BOOL HasToolboxPluginId(DriverContext *ctx) {
  if (ctx == nullptr) return FALSE;
  DWORD count = 0;
  if (!GetPrinterDataValue(ctx->printer, &count, sizeof count, u"PluginIDCount")) count = 0;
  // Twice the size that is read, so a value filling all 260 bytes is still followed by zeros and
  // the comparison below finds an end.
  BYTE *value = static_cast<BYTE *>(AllocZero(2 * PLUGIN_ID_VALUE_BYTES));
  if (value == nullptr) return FALSE;
  BOOL found = FALSE;
  for (DWORD i = 0; i < count && !found; ++i) {
    WCHAR name[32];
    NumberedName(name, 32, "PluginID", i);
    std::memset(value, 0, 2 * PLUGIN_ID_VALUE_BYTES);
    // The first number that cannot be read ends the search: with a count of 3 and no "PluginID1",
    // "PluginID2" is not looked at.
    if (!GetPrinterDataValue(ctx->printer, value, PLUGIN_ID_VALUE_BYTES, name)) break;
    const WCHAR *id = reinterpret_cast<const WCHAR *>(value);
    const WCHAR *want = TOOLBOX_PLUGIN_ID_W;
    size_t k = 0;
    while (want[k] != 0 && id[k] == want[k]) ++k;
    // Both texts must end at the same place, so a longer id that merely starts with the wanted one
    // does not match. Case matters here, unlike in the registry lookup below.
    found = want[k] == 0 && id[k] == 0;
  }
  FreeIfNotNull(value);
  return found;
}

// `buffer` may be null to ask only whether the plug-in is registered; otherwise it must hold 260
// bytes. It is left untouched when the answer is FALSE.
BOOL GetToolboxPluginPath(DriverContext *ctx, LPSTR buffer) {
  if (ctx == nullptr) return FALSE;
  char dir[PLUGIN_PATH_BYTES];
  DriverDirAnsi(ctx, dir, sizeof dir);
  PluginList *list = ReadPluginList(PLUGIN_CATEGORY_TOOLBOX, dir);
  BOOL result = FALSE;
  for (DWORD i = 0; list != nullptr && i < list->count; ++i) {
    const PluginEntry *entry = list->entries[i];
    if (lstrcmpiA(entry->id, TOOLBOX_PLUGIN_ID_A) != 0) continue;
    // A path that does not fit the caller's 260 bytes cannot be loaded: not registered.
    const size_t length = entry->installPath != nullptr ? std::strlen(entry->installPath) : 0;
    if (entry->installPath != nullptr && length < PLUGIN_PATH_BYTES) {
      if (buffer != nullptr) std::memcpy(buffer, entry->installPath, length + 1);
      result = TRUE;
    }
    // The first entry with this id decides, even when its path is absent or too long; a later
    // duplicate is not tried.
    break;
  }
  FreePluginList(list);
  return result;
}

// The description's model entry named as the context's model, or none.
static const ModelNameEntry *ModelEntry(DriverContext *ctx) {
  const WCHAR *name = GetModelName(ctx);
  const ModelNameList *models = GetDescriptionModelList(GetContextDescription(ctx));
  if (name == nullptr || models == nullptr || models->entries == nullptr) return nullptr;
  for (WORD i = 0; i < models->count; ++i) {
    const WCHAR *candidate = models->entries[i].name;
    if (candidate == nullptr) continue;
    size_t k = 0;
    while (candidate[k] != 0 && candidate[k] == name[k]) ++k;
    // The loop stops at the first difference or at the candidate's end, so equality here means
    // that both names ended together.
    if (candidate[k] == name[k]) return &models->entries[i];
  }
  return nullptr;
}

// Releases in reverse order of loading: the instance through the table, the table through the
// plug-in's own dispose function, then the library that holds the code of both. Each pointer is
// cleared, so a second call does nothing and a half-finished load can be undone here too.
// `idListed` and `registered` keep their values.
void UnloadToolboxUiPlugin(DriverContext *ctx) {
  ToolboxBinding *binding = ToolboxOf(ctx);
  // Whenever a module is held: the merge may have rewritten the two answers meanwhile.
  if (binding == nullptr || binding->module == nullptr) return;
  if (binding->table != nullptr) {
    if (binding->instance != nullptr && binding->table->destroy != nullptr) binding->table->destroy(binding->instance);
    binding->instance = nullptr;
    if (binding->disposeInterface != nullptr) binding->disposeInterface(binding->table);
    binding->table = nullptr;
  }
  FreeLibrary(binding->module);
  binding->module = nullptr;
  binding->getInterface = nullptr;
  binding->disposeInterface = nullptr;
}

// Runs the load as a chain of steps that jump to `done` on failure, where whatever was already
// bound is unloaded. TRUE leaves the module, table and instance in the binding until
// UnloadToolboxUiPlugin is called.
BOOL LoadToolboxUiPlugin(DriverContext *ctx) {
  ToolboxBinding *binding = ToolboxOf(ctx);
  if (binding == nullptr) return FALSE;
  BOOL result = FALSE;
  char *path = static_cast<char *>(AllocZero(PLUGIN_PATH_BYTES));
  WCHAR *widePath = static_cast<WCHAR *>(AllocZero(2 * PLUGIN_PATH_BYTES));
  // Declared before the first `goto`, since C++ does not allow a jump past an initialised variable
  // in the same scope.
  const ModelNameEntry *model = nullptr;
  void *page = nullptr;
  ToolboxPageParams params = {};
  if (path == nullptr || widePath == nullptr) goto done;
  // Must run before the binding's fields are cleared below, or the module held from an earlier
  // load could no longer be freed. It also removes that module when the plug-in is no longer
  // listed.
  UnloadToolboxUiPlugin(ctx);  // a second load lets go of the first
  binding->idListed = HasToolboxPluginId(ctx);
  binding->registered = GetToolboxPluginPath(ctx, path);
  if (!binding->idListed || !binding->registered) goto done;
  binding->module = nullptr;
  binding->getInterface = nullptr;
  binding->disposeInterface = nullptr;
  binding->table = nullptr;
  binding->instance = nullptr;
  if (MultiByteToWideChar(CP_ACP, 0, path, -1, widePath, PLUGIN_PATH_BYTES) <= 0) goto done;
  binding->module = LoadLibraryW(widePath);
  if (binding->module == nullptr) goto done;
  model = ModelEntry(ctx);
  if (model == nullptr) goto done;
  binding->getInterface = reinterpret_cast<ToolboxGetInterfaceFn>(GetProcAddress(binding->module, "TBUIGetInterface"));
  binding->disposeInterface =
      reinterpret_cast<ToolboxDisposeInterfaceFn>(GetProcAddress(binding->module, "TBUIDisposeInterface"));
  if (binding->getInterface == nullptr || binding->disposeInterface == nullptr) goto done;
  // Zero means success for this interface, whereas the UI-control interface further down reports
  // success with a nonzero value.
  if (binding->getInterface(TOOLBOX_INTERFACE_VERSION, &binding->table) != 0 || binding->table == nullptr) {
    binding->table = nullptr;
    goto done;
  }
  if (binding->table->create == nullptr || binding->table->createPage == nullptr) goto done;
  // The return value is not used; an instance that is still null is what counts as failure.
  binding->table->create(&binding->instance);
  if (binding->instance == nullptr) goto done;
  // Without a property-sheet host the page could go nowhere.
  if (ctx->work->sheetHostCallback == nullptr) goto done;
  params.size = sizeof params;
  params.printerName = GetPrinterName(ctx);
  // The flag is inverted: a "no permission" flag of 0 becomes 1, meaning that settings may be
  // changed.
  params.mayChangeSettings = GetDmNoPermissionFlag(ctx) == 0 ? 1u : 0u;
  params.colourMachine = (GetMachineTypeBitsInDevmode(GetContextDevmode(ctx)) & 1u) != 0 ? 1u : 0u;
  params.authenticationMode = static_cast<uint32_t>(GetSettingRaw(ctx, kQdmPrnFuncAuthenticationMode, nullptr));
  params.model1 = model->modelNumbers[0];
  params.model2 = model->modelNumbers[1];
  params.model3 = model->modelNumbers[2];
  params.constant17 = 17;
  params.constant1 = 1;
  if (binding->table->createPage(&params, &page, binding->instance) != 0) goto done;
  // The host receives the page while its code is still in the loaded module, so the module must
  // stay loaded for as long as the page is in use. The host's answer is not examined: TRUE means
  // that the page was created and passed on.
  ctx->work->sheetHostCallback(ctx->work->sheetHandle, CPSFUNC_ADD_HPROPSHEETPAGE, reinterpret_cast<LPARAM>(page), 0);
  result = TRUE;
done:
  if (!result) UnloadToolboxUiPlugin(ctx);
  FreeIfNotNull(path);
  FreeIfNotNull(widePath);
  return result;
}

// Asks one UI-control plug-in; a plug-in that fails a step is skipped.
static void AskUiControlPlugin(DriverContext *ctx, const char *installPath, DWORD *copyGuard, DWORD *watermark) {
  WCHAR widePath[PLUGIN_PATH_BYTES] = {};
  if (MultiByteToWideChar(CP_ACP, 0, installPath, -1, widePath, PLUGIN_PATH_BYTES) <= 0) return;
  HMODULE module = LoadLibraryW(widePath);
  if (module == nullptr) return;
  auto getInterface = reinterpret_cast<UiControlGetInterfaceFn>(GetProcAddress(module, "UICTRLGetInterface"));
  auto disposeInterface = reinterpret_cast<UiControlDisposeInterfaceFn>(GetProcAddress(module, "UICTRLDisposeInterface"));
  UiControlInterface *table = nullptr;
  // Both exports are required before an interface is requested, so a table that was obtained can
  // also be given back.
  if (getInterface != nullptr && disposeInterface != nullptr &&
      getInterface(UICONTROL_INTERFACE_VERSION, &table) != 0 && table != nullptr) {
    void *handle = nullptr;
    const uint32_t opened = table->open != nullptr ? table->open(ctx->printer, &handle) : 0;
    if (opened != 0 && handle != nullptr && table->query != nullptr) {
      uint32_t answer = 0;
      // An answer already at 1 is not asked for again, so one agreeing plug-in is enough and a
      // later one cannot withdraw it. Any nonzero answer is stored as 1.
      if (*copyGuard != 1 && table->query(handle, UICONTROL_FUNCTION_COPY_GUARD, &answer) != 0 && answer != 0)
        *copyGuard = 1;
      answer = 0;
      if (*watermark != 1 && table->query(handle, UICONTROL_FUNCTION_WATERMARK, &answer) != 0 && answer != 0)
        *watermark = 1;
    }
    // Closing depends on the open call's result, not on the handle, so it also happens when the
    // queries were skipped.
    if (opened != 0 && table->close != nullptr) table->close(handle);
    disposeInterface(table);
  }
  FreeLibrary(module);
}

// Starts both answers at 0 and lets each plug-in with an install path raise them. With no plug-in
// found, both settings are still written as 0, which clears a result left from an earlier query.
void QueryUiControlPlugins(DriverContext *ctx) {
  if (ctx == nullptr) return;
  DWORD copyGuard = 0, watermark = 0;
  char dir[PLUGIN_PATH_BYTES];
  DriverDirAnsi(ctx, dir, sizeof dir);
  PluginList *list = ReadPluginList(PLUGIN_CATEGORY_UI_CONTROL, dir);
  for (DWORD i = 0; list != nullptr && i < list->count; ++i)
    if (list->entries[i]->installPath != nullptr) AskUiControlPlugin(ctx, list->entries[i]->installPath, &copyGuard, &watermark);
  FreePluginList(list);
  if (ctx->settings == nullptr) return;
  SetSettingRaw(ctx, kQdmFunc2SelectUICtrlCopyGuard, copyGuard);
  // A positive answer also switches off the matching selection setting; a negative one leaves that
  // selection as it was.
  if (copyGuard == 1) SetSettingRaw(ctx, kQdmFuncSelectCopyProtect, 0);
  SetSettingRaw(ctx, kQdmFunc2SelectUICtrlWaterMark, watermark);
  if (watermark == 1) SetSettingRaw(ctx, kQdmFuncSelectWaterMark, 0);
}

void ApplyUserCodeProvider(DriverContext *) {}

// Reports success without touching the context, so callers carry on as after a completed refresh.
BOOL RefreshUserCodeIfEnabled(DriverContext *) { return TRUE; }

int SaveUserCodeStore(DriverContext *) { return 0; }
