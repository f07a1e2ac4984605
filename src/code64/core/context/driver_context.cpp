// Creation of a driver context as a copy of the template filled for one printer,
// its release into the cache or destruction, and the small queries on it.
#include "context/context_create.h"

#include <cstring>

#include "devmode_private.h"
#include "model/description_load.h"
#include "model/judge_eval.h"
#include "context/context_cache.h"
#include "context/extension_modules.h"
#include "settings/font_lists.h"
#include "services/core_build.h"
#include "services/memory.h"
#include "services/spooler_info.h"
#include "services/text_conversion.h"
#include "services/wide_text.h"
#include "platform/gdi.h"
#include "services/printer_names.h"
#include "settings/resource_strings.h"
#include "settings/snapshots.h"
#include "context/template_context.h"
#include "devicelink/device_link.h"
#include "persistence/batch_install.h"
#include "persistence/device_store.h"
#include "settings/generated/setting_ids.h"
#include "settings_block.h"
#include "settings_item.h"
#include "template_tables.h"

#define FULL_KIND_LAST 3u
#define DEFAULT_SETTINGS_FEATURE_KIND 2u

static bool IsFullKind(DWORD kind) { return kind <= FULL_KIND_LAST; }

// What a context gets by the library it is made in. The libraries without a user
// interface never set the busy flag, hand over no batch credentials, and take the language
// code from printer data "HelpFileName" whatever the kind; the rendering library's
// contexts share the template's read-only page table instead of copying it.
struct ContextBuildRules {
  bool busyBit;
  bool batchHandOver;
  bool ownPages;
  bool helpFileLanguage;
};
static const ContextBuildRules kContextRules[CORE_BUILD_COUNT] = {
    {true, true, true, false},    // user interface
    {false, false, true, true},   // settings API
    {false, false, false, true},  // rendering library
};
static const ContextBuildRules &ContextRules() { return kContextRules[GetCoreBuild()]; }

// A heap copy of a UTF-16 text, or none.
static LPWSTR CopyText(LPCWSTR text) {
  if (text == nullptr) return nullptr;
  SIZE_T length = 0;
  while (text[length] != 0) ++length;
  LPWSTR copy = static_cast<LPWSTR>(AllocZero((length + 1) * sizeof(WCHAR)));
  if (copy != nullptr) std::memcpy(copy, text, length * sizeof(WCHAR));
  return copy;
}

// The caller's DEVMODE in a block of the driver's full size: at most the bytes the
// DEVMODE says it has (dmSize + dmDriverExtra), the rest zero.
static DEVMODEW *CopyDevmode(const DEVMODEW *devmode) {
  if (devmode == nullptr) return nullptr;
  SIZE_T total = GetDevmodeTotalSize();
  DEVMODEW *copy = static_cast<DEVMODEW *>(AllocZero(total));
  if (copy == nullptr) return nullptr;
  SIZE_T given = static_cast<SIZE_T>(devmode->dmSize) + devmode->dmDriverExtra;
  std::memcpy(copy, devmode, given < total ? given : total);
  return copy;
}

static DRIVER_INFO_3W *CopyDriverInfo(const DRIVER_INFO_3W *info) {
  DRIVER_INFO_3W *copy = static_cast<DRIVER_INFO_3W *>(AllocZero(sizeof(DRIVER_INFO_3W)));
  if (copy == nullptr) return nullptr;
  // Only the numbers and the two texts the core reads are kept; the caller's other
  // texts are not ours to point at once the call returns.
  copy->cVersion = info->cVersion;
  copy->pDriverPath = CopyText(info->pDriverPath);
  copy->pHelpFile = CopyText(info->pHelpFile);
  return copy;
}

static PRINTER_INFO_2W *CopyPrinterInfo(const PRINTER_INFO_2W *info) {
  PRINTER_INFO_2W *copy = static_cast<PRINTER_INFO_2W *>(AllocZero(sizeof(PRINTER_INFO_2W)));
  if (copy == nullptr) return nullptr;
  copy->Attributes = info->Attributes;
  copy->Priority = info->Priority;
  copy->DefaultPriority = info->DefaultPriority;
  copy->StartTime = info->StartTime;
  copy->UntilTime = info->UntilTime;
  copy->Status = info->Status;
  copy->cJobs = info->cJobs;
  copy->AveragePPM = info->AveragePPM;
  copy->pServerName = CopyText(info->pServerName);
  copy->pPrinterName = CopyText(info->pPrinterName);
  copy->pShareName = CopyText(info->pShareName);
  copy->pDriverName = CopyText(info->pDriverName);
  copy->pDevMode = CopyDevmode(info->pDevMode);
  return copy;
}

static void FreeDriverInfoCopy(DRIVER_INFO_3W *copy) {
  if (copy == nullptr) return;
  FreeIfNotNull(copy->pDriverPath);
  FreeIfNotNull(copy->pHelpFile);
  FreeIfNotNull(copy);
}

static void FreePrinterInfoCopy(PRINTER_INFO_2W *copy) {
  if (copy == nullptr) return;
  FreeIfNotNull(copy->pServerName);
  FreeIfNotNull(copy->pPrinterName);
  FreeIfNotNull(copy->pShareName);
  FreeIfNotNull(copy->pDriverName);
  FreeIfNotNull(copy->pDevMode);
  FreeIfNotNull(copy);
}

static SettingItemTable *CopyItems(const SettingItemTable *source) {
  if (source == nullptr || source->items == nullptr) return nullptr;
  SettingItemTable *table = static_cast<SettingItemTable *>(AllocZero(sizeof(SettingItemTable)));
  if (table == nullptr) return nullptr;
  // One block: the items, then their extensions.
  static_assert(sizeof(SettingItem) % alignof(ItemExtension) == 0, "the extensions follow the items aligned");
  // Every item and its extension are copied whole below, so the block is not cleared first.
  table->items =
      static_cast<SettingItem *>(AllocForCopy((sizeof(SettingItem) + sizeof(ItemExtension)) * source->count));
  if (table->items == nullptr) return table;  // an empty table: every lookup finds nothing
  table->count = source->count;
  ItemExtension *extensions = reinterpret_cast<ItemExtension *>(table->items + source->count);
  for (WORD i = 0; i < source->count; ++i) CopyTemplateItem(&table->items[i], &extensions[i], &source->items[i]);
  return table;
}

static void FreeItems(SettingItemTable *table) {
  if (table == nullptr) return;
  FreeIfNotNull(table->items);  // with the extensions that follow them
  FreeIfNotNull(table);
}

static PageTable *CopyPages(const PageTable *source) {
  if (source == nullptr || source->pages == nullptr || source->count <= 0) return nullptr;
  PageTable *table = static_cast<PageTable *>(AllocZero(sizeof(PageTable)));
  if (table == nullptr) return nullptr;
  const SIZE_T count = static_cast<SIZE_T>(source->count);
  SIZE_T controlCount = 0;
  for (SIZE_T i = 0; i < count; ++i) {
    const Page &page = source->pages[i];
    if (page.controls != nullptr && page.controlCount > 0) controlCount += static_cast<SIZE_T>(page.controlCount);
  }
  // One block: the pages, then every page's controls in page order; both copied whole below.
  static_assert(sizeof(Page) % alignof(Control) == 0, "the controls follow the pages aligned");
  table->pages = static_cast<Page *>(AllocForCopy(sizeof(Page) * count + sizeof(Control) * controlCount));
  if (table->pages == nullptr) return table;
  std::memcpy(table->pages, source->pages, sizeof(Page) * count);
  table->count = source->count;
  Control *next = reinterpret_cast<Control *>(table->pages + count);
  for (SIZE_T i = 0; i < count; ++i) {
    Page *page = &table->pages[i];
    const Control *controls = page->controls;
    page->controls = nullptr;
    if (controls == nullptr || page->controlCount <= 0) {
      page->controlCount = 0;
      continue;
    }
    std::memcpy(next, controls, sizeof(Control) * static_cast<SIZE_T>(page->controlCount));
    page->controls = next;
    next += page->controlCount;
  }
  return table;
}

static void FreePages(PageTable *table) {
  // A context that shares the template's table owns none of its own.
  if (table == nullptr || table == GetTemplateContext()->pages) return;
  FreeIfNotNull(table->pages);  // with the controls that follow them
  FreeIfNotNull(table);
}

// Credentials or a user code a batch installation took are handed to the job-code
// plug-in once, by the next kind-0 context of the printer: the plug-in's copies of the
// credentials are cleared, a stored user code is written, and the marker goes back to 0.
static void HandOverBatchCredentials(DriverContext *ctx) {
  LPCWSTR file = GetSystemBatchIniPath(ctx);
  LPCWSTR section = GetPrinterNameUsingInfo(ctx, ctx->work != nullptr ? ctx->work->printerInfo : nullptr);
  if (file == nullptr || file[0] == 0 || section == nullptr || section[0] == 0 || !IsDrvInstSet(file, section)) return;
  ClearJobCodeItemSettings(ctx, JOB_CODE_BATCH_CLEAR_MASK);
  SaveJobCodeItems(ctx, JOB_CODE_BATCH_CLEAR_MASK);
  SettingItem *userCode = FindItemById(ctx, kQdmUserCode);
  if (userCode != nullptr && ReadItemFromPrinterDataByIniKey(ctx->printer, ctx, userCode))
    SaveJobCodeItems(ctx, JOB_CODE_USER_CODE);
  SetDrvInstSet(file, section, 0);
}

// Steps after the template copy: work area, printer facts, snapshots, names,
// the settings copies and the modules.
static void FillWorkArea(DriverContext *ctx, const DriverContext *tmpl, DWORD kindFlags, DWORD mode,
                         const PRINTER_INFO_2W *facts, const PRINTER_INFO_2W *givenPrinterInfo,
                         const DRIVER_INFO_3W *givenDriverInfo) {
  WorkArea *work = static_cast<WorkArea *>(AllocZero(sizeof(WorkArea)));
  ctx->work = work;
  if (work == nullptr) return;
  if (tmpl->work != nullptr) std::memcpy(work, tmpl->work, sizeof(WorkArea));
  std::memset(&work->jobCode, 0, sizeof(work->jobCode));
  work->serverPrinterState = 0;
  work->attributesKnown = 0;
  work->attributes = 0;
  std::memset(&work->languageLibraryMiss, 0, sizeof(work->languageLibraryMiss));
  work->paintDc = nullptr;
  work->offscreenActive = 0;
  work->offscreenDc = nullptr;
  work->offscreenOldBitmap = nullptr;
  work->offscreenSizeKnown = 0;
  work->pictureBackColor = GetSysColor(COLOR_BTNFACE);
  for (DWORD &v : work->colorAdjust) v = 50;
  work->colorAdjustOnce = 0;
  CachePrinterFacts(facts, ctx);
  if (givenDriverInfo != nullptr) work->driverInfo = CopyDriverInfo(givenDriverInfo);
  if (givenPrinterInfo != nullptr) work->printerInfo = CopyPrinterInfo(givenPrinterInfo);

  AllocSnapshotBlocks(ctx);
  work->mutexEnabled = (kindFlags & CTX_FLAG_NO_LOCK) != 0 ? 0 : 1;
  work->adminCheck = (kindFlags & CTX_FLAG_AS_ADMIN) != 0 ? 0 : 1;
  work->kind = static_cast<WORD>(kindFlags & CTX_KIND_MASK);
  work->mode = mode;

  DWORD kind = kindFlags & CTX_KIND_MASK;
  if (kind == 0 || kind == 1 || kind == 3) GetModelName(ctx);
  const ModelNameEntry *entry = FindModelEntryByName(ctx, work->modelName);
  work->capabilityBits = entry != nullptr ? entry->capabilityBits : 0;
  if (ContextRules().helpFileLanguage)
    CopyWideBounded(work->languageSuffix, KORV_LANGUAGE_SUFFIX_CHARS, GetHelpFileLanguageCode(ctx));
  else
    LoadLanguageSuffix(ctx);
  work->originalFontList = nullptr;
  work->originalFontCount = 0;
  work->originalSettings = static_cast<SettingsBlock *>(AllocZero(GetSettingsBlockSize()));
  if (IsFeatureKindEnabled(ctx, DEFAULT_SETTINGS_FEATURE_KIND, 0))
    work->defaultSettings = static_cast<SettingsBlock *>(AllocZero(GetSettingsBlockSize()));
  InitContextModules(ctx);
}

DriverContext *CreateContextEx(HANDLE printer, HANDLE owner, void *reserved, DWORD kindFlags,
                               DWORD mode, DWORD cacheKey, const PRINTER_INFO_2W *printerInfo,
                               const DRIVER_INFO_3W *driverInfo) {
  DriverContext *ctx = nullptr;
  void *fetched = nullptr;
  const PRINTER_INFO_2W *facts = printerInfo;
  const DriverContext *tmpl = GetTemplateContext();
  DWORD kind = kindFlags & CTX_KIND_MASK;

  BeginContextMaking(printer);  // the printer's and driver's records fetched once for the whole making
  if (ContextRules().busyBit && GetContextBusyFlag() != 0) mode += CTX_MODE_BUSY;
  if (facts == nullptr) facts = ReadPrinterInfo(printer, &fetched);
  if (mode == CTX_MODE_RENDER_REQUEST) mode = CTX_MODE_RENDER;

  ctx = FindCachedContext(printer, owner, reserved, kindFlags, mode, cacheKey, facts);
  if (ctx == nullptr) {
    ctx = static_cast<DriverContext *>(AllocZero(sizeof(DriverContext)));
    if (ctx != nullptr) {
      NoteContextMade();
      std::memcpy(ctx, tmpl, sizeof(DriverContext));
      ctx->printer = printer;
      ctx->owner = owner;
      ctx->work = nullptr;
      ctx->items = CopyItems(tmpl->items);
      ctx->pages = ContextRules().ownPages ? CopyPages(tmpl->pages) : tmpl->pages;
      ctx->description = nullptr;
      if (tmpl->description != nullptr) {
        ctx->description = static_cast<DriverDescription *>(AllocZero(sizeof(DriverDescription)));
        if (ctx->description != nullptr) std::memcpy(ctx->description, tmpl->description, sizeof(DriverDescription));
      }
      FillWorkArea(ctx, tmpl, kindFlags, mode, facts, printerInfo, driverInfo);

      if (IsFullKind(kind)) {
        ctx->model = LoadModelDescription(ctx);
        if (ctx->model == nullptr) {
          ReleaseContextEx(ctx, CTX_RELEASE_DESTROY);
          ctx = nullptr;
        } else {
          AllocRuleStack(ctx);  // without one every Judge gives 0; the context still stands
          ctx->settings = BuildFullContextSettings(ctx, kindFlags, printerInfo);
          // Kind 0, or the load flag: the stored device settings and the device-query cache.
          LoadStoredSettingsForNewContext(ctx, kindFlags);
          if (kind == 0 && ContextRules().batchHandOver) HandOverBatchCredentials(ctx);
          SaveOriginalSettings(ctx);
        }
      } else {
        ctx->model = nullptr;
        ctx->settings = nullptr;
      }
    }
  }
  FreeIfNotNull(fetched);
  EndContextMaking();
  return ctx;
}

DriverContext *CreateContext(HANDLE printer, HANDLE owner, void *reserved, DWORD mode) {
  return CreateContextEx(printer, owner, reserved, 0, mode, 0, nullptr, nullptr);
}

DriverContext *CreateContextFromPrinterInfo(HANDLE printer, HANDLE owner, void *reserved, DWORD mode,
                                            const PRINTER_INFO_2W *printerInfo) {
  return CreateContextEx(printer, owner, reserved, 0, mode, 0, printerInfo, nullptr);
}

DriverContext *CreateContextFromDriverInfo(HANDLE printer, HANDLE owner, void *reserved, DWORD mode,
                                           const PRINTER_INFO_2W *printerInfo,
                                           const DRIVER_INFO_3W *driverInfo) {
  return CreateContextEx(printer, owner, reserved, 0, mode, 0, printerInfo, driverInfo);
}

DriverContext *CreateContextOfKind(HANDLE printer, HANDLE owner, void *reserved, DWORD kindFlags,
                                   DWORD mode, const PRINTER_INFO_2W *printerInfo,
                                   const DRIVER_INFO_3W *driverInfo) {
  return CreateContextEx(printer, owner, reserved, kindFlags, mode, 0, printerInfo, driverInfo);
}

DriverContext *CreateContextWithKey(HANDLE printer, HANDLE owner, void *reserved, DWORD mode,
                                    DWORD cacheKey, const PRINTER_INFO_2W *printerInfo,
                                    const DRIVER_INFO_3W *driverInfo) {
  return CreateContextEx(printer, owner, reserved, 0, mode, cacheKey, printerInfo, driverInfo);
}

DriverContext *CreateContextWithInfo(HANDLE printer, HANDLE owner, void *reserved, DWORD kindFlags,
                                     DWORD mode, DWORD cacheKey, const PRINTER_INFO_2W *printerInfo) {
  return CreateContextEx(printer, owner, reserved, kindFlags, mode, cacheKey, printerInfo, nullptr);
}

void DestroyContext(DriverContext *ctx, DWORD releaseKind) {
  (void)releaseKind;  // every kind frees the same members (see the font lists below)
  if (ctx == nullptr) return;
  WorkArea *work = ctx->work;
  // The modules are told first, while everything they may read is still there.
  FreeContextModules(ctx);
  if (work != nullptr) {
    FreeOriginalSettingsLists(ctx);
    work->originalSettings = static_cast<SettingsBlock *>(FreeIfNotNull(work->originalSettings));
    work->defaultSettings = static_cast<SettingsBlock *>(FreeIfNotNull(work->defaultSettings));
  }
  // The font lists of the settings block belong to it whatever the release kind;
  // each snapshot owns copies of its own.
  FreeBlockFontLists(ctx, ctx->settings);
  FreeSnapshotBlocks(ctx);
  FreeResourceDlls(ctx);
  FreeRuleStack(ctx);
  FreeItems(ctx->items);
  ctx->items = nullptr;
  FreePages(ctx->pages);
  ctx->pages = nullptr;
  FreeIfNotNull(ctx->description);
  ctx->description = nullptr;
  FreeIfNotNull(ctx->settings);
  ctx->settings = nullptr;
  if (work != nullptr) {
    FreeIfNotNull(work->originalFontList);
    work->originalFontList = nullptr;
    // The two GDI objects are made by the property pages, which delete them with
    // the stand-in GDI's object calls; no core path creates one.
    work->gdiObjects[0] = nullptr;
    work->gdiObjects[1] = nullptr;
    // The page set-up's brushes; its cursors are the language library's shared ones.
    if (work->faceBrush != nullptr) DeleteObject(static_cast<HGDIOBJ>(work->faceBrush));
    if (work->whiteBrush != nullptr) DeleteObject(static_cast<HGDIOBJ>(work->whiteBrush));
    work->faceBrush = work->whiteBrush = nullptr;
    work->handCursor = work->pressedCursor = work->savedCursor = nullptr;
    FreeDriverInfoCopy(work->driverInfo);
    FreePrinterInfoCopy(work->printerInfo);
    FreeIfNotNull(work);
  }
  FreeIfNotNull(ctx);
  NoteContextGone();
}

void ReleaseContextEx(DriverContext *ctx, DWORD releaseKind) {
  if (ctx == nullptr) return;
  DriverContext *doomed = ctx;
  if (releaseKind == CTX_RELEASE_PARK || releaseKind == CTX_RELEASE_PARK_DEVCAPS) {
    doomed = ParkContext(ctx, releaseKind);
    // An evicted context was parked by a plain release; the context itself is refused only on pass-through.
    if (doomed != nullptr && doomed != ctx) releaseKind = CTX_RELEASE_DESTROY;
  }
  DestroyContext(doomed, releaseKind);
}

void ReleaseContext(DriverContext *ctx) { ReleaseContextEx(ctx, CTX_RELEASE_PARK); }

void ReleaseContextWithMode(DriverContext *ctx, DWORD releaseKind) { ReleaseContextEx(ctx, releaseKind); }

void SaveOriginalSettings(DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr || ctx->work->originalSettings == nullptr || ctx->settings == nullptr)
    return;
  FreeOriginalSettingsLists(ctx);
  std::memcpy(ctx->work->originalSettings, ctx->settings, sizeof(SettingsBlock));
  DuplicateBlockFontLists(ctx, ctx->work->originalSettings);
}

void FreeOriginalSettingsLists(DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr) return;
  FreeBlockFontLists(ctx, ctx->work->originalSettings);
}

const ModelNameEntry *FindModelEntryByName(DriverContext *ctx, const WCHAR *name) {
  if (ctx == nullptr || name == nullptr) return nullptr;
  const ModelNameList *list = GetDescriptionModelList(ctx->description);
  if (list == nullptr || list->entries == nullptr) return nullptr;
  for (WORD i = 0; i < list->count; ++i) {
    const WCHAR *candidate = list->entries[i].name;
    if (candidate == nullptr) continue;
    SIZE_T k = 0;
    while (candidate[k] != 0 && candidate[k] == name[k]) ++k;
    if (candidate[k] == name[k]) return &list->entries[i];
  }
  return nullptr;
}

BOOL HasCapabilityBit(DriverContext *ctx, DWORD mask) {
  if (ctx == nullptr || ctx->work == nullptr) return FALSE;
  return (ctx->work->capabilityBits & mask) != 0 ? TRUE : FALSE;
}

LPWSTR GetLanguageSuffix(DriverContext *ctx) { return LoadLanguageSuffix(ctx); }

LPWSTR GetLanguageSuffixRef(DriverContext *ctx) { return LoadLanguageSuffix(ctx); }

LPWSTR GetPrinterNameRef(DriverContext *ctx) { return GetPrinterName(ctx); }

LPWSTR GetPrinterNameFromContextInfo(void *ignored, DriverContext *ctx) {
  (void)ignored;
  if (ctx == nullptr) return nullptr;
  return GetPrinterNameUsingInfo(ctx, ctx->work != nullptr ? ctx->work->printerInfo : nullptr);
}

LPWSTR GetPrinterNameUsingInfoRef(DriverContext *ctx, const PRINTER_INFO_2W *printerInfo) {
  return GetPrinterNameUsingInfo(ctx, printerInfo);
}

LPWSTR GetPrinterNameForHandleRef(HANDLE printer, LPWSTR buffer, DWORD size) {
  return GetPrinterNameForHandle(printer, buffer, size);
}
