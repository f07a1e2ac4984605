// DrvDeviceCapabilities: the table of DC_ indexes and the answers behind each row.
#include "device_capabilities.h"

#include <cstring>

#include "context/context_create.h"
#include "context/template_context.h"
#include "devmode_private.h"
#include "driver_description.h"
#include "entry_frame.h"
#include "model/capability_lists.h"
#include "model/devmode_merge.h"
#include "model/option_availability.h"
#include "persistence/free_size_slots.h"
#include "persistence/lock_defaults.h"
#include "services/file_locations.h"
#include "services/ini_access.h"
#include "services/memory.h"
#include "services/printer_data.h"
#include "services/spooler_info.h"
#include "settings/stored_devmode.h"
#include "services/text_conversion.h"
#include "settings/generated/setting_ids.h"
#include "settings/resource_strings.h"
#include "settings_block.h"
#include "settings_item.h"
#include "static_tables.h"

// Answers a device-capabilities query by finding the row of its index and calling that row's
// function. The row's source decides what is prepared first: context rows go through a frame, a
// user check and a context made for the query, template rows get the template context, and the
// rest work from the printer handle or from constants. The value 0xFFFFFFFF marks a query as
// unanswered, whether the row has no answer or a step before it failed. The lists built here
// return the same count with and without an output, so a caller can ask for the size first.
#define CAPS_UNANSWERED 0xFFFFFFFFu
#define CAPS_MERGE_FLAGS 0x1000008u
#define CAPS_PERSONALITY_CHARS 32
#define CAPS_MEDIA_NAME_CHARS 64
#define CAPS_TRAYS 32
#define CAPS_DUPLEX_LOCK_BIT 0x20u
#define CAPS_NUP_LOCK_BIT 0x08u
#define CAPS_NUP_UNLOCK_BIT 0x10u
#define CAPS_LOCK_FEATURE_KIND 2u
#define CAPS_DESCRIPTION_DRIVER_NAME 49

static DriverContext *Template() { return const_cast<DriverContext *>(GetTemplateContext()); }
// A count of -1 turns into 0xFFFFFFFF here, the same value as CAPS_UNANSWERED.
static DWORD Answer(int n) { return static_cast<DWORD>(n); }

// ---- Answer functions ----

static DWORD AnswerFields(const CapsQuery *q) {
  const BYTE *dm = GetContextDevmode(q->ctx);
  return dm == nullptr ? CAPS_UNANSWERED : reinterpret_cast<const DEVMODEW *>(dm)->dmFields;
}
static DWORD AnswerPapers(const CapsQuery *q) { return Answer(ListPapers(q->ctx, static_cast<WORD *>(q->output))); }
static DWORD AnswerPaperSizes(const CapsQuery *q) {
  return Answer(ListPaperDimensions(q->ctx, static_cast<LONG *>(q->output)));
}
static DWORD AnswerMinExtent(const CapsQuery *q) { return GetPaperExtent(q->ctx, nullptr, nullptr, CAPS_EXTENT_MINIMUM); }
static DWORD AnswerMaxExtent(const CapsQuery *q) { return GetPaperExtent(q->ctx, nullptr, nullptr, CAPS_EXTENT_MAXIMUM); }
static DWORD AnswerBins(const CapsQuery *q) { return Answer(ListBins(q->ctx, static_cast<WORD *>(q->output))); }
static DWORD AnswerDuplex(const CapsQuery *q) { return GetDuplexCapability(q->printer, DC_DUPLEX); }
static DWORD AnswerSize(const CapsQuery *) { return GetDevmodePublicSize(); }
// Public size plus this difference gives the full DEVMODE size, so DC_SIZE and DC_EXTRA add up to
// what a caller must allocate.
static DWORD AnswerExtra(const CapsQuery *) { return GetDevmodeTotalSize() - GetDevmodePublicSize(); }
static DWORD AnswerVersion(const CapsQuery *q) {
  return static_cast<DWORD>(GetDescriptionValue(GetContextDescription(q->ctx), DD_SPEC_VERSION));
}
static DWORD AnswerDriver(const CapsQuery *q) {
  return static_cast<DWORD>(GetDescriptionValue(GetContextDescription(q->ctx), DD_DRIVER_VERSION));
}
static DWORD AnswerBinNames(const CapsQuery *q) { return Answer(ListBinNames(q->ctx, static_cast<WCHAR *>(q->output))); }
static DWORD AnswerResolutions(const CapsQuery *q) {
  return Answer(ListResolutions(q->ctx, static_cast<LONG *>(q->output)));
}
static DWORD AnswerZero(const CapsQuery *) { return 0; }
static DWORD AnswerTrueType(const CapsQuery *q) {
  // Only bit 0 of the raw value counts: 3 adds DCTT_SUBDEV, 2 leaves DCTT_BITMAP alone.
  return (GetSettingRaw(q->ctx, kQdmFrontFunc, nullptr) & 1) != 0 ? DCTT_BITMAP | DCTT_SUBDEV : DCTT_BITMAP;
}
static DWORD AnswerPaperNames(const CapsQuery *q) {
  return Answer(ListPaperNames(q->ctx, static_cast<WCHAR *>(q->output)));
}
static DWORD AnswerRotation(const CapsQuery *q) { return static_cast<DWORD>(GetLandscapeRotation(q->ctx)); }
static DWORD AnswerCopies(const CapsQuery *q) {
  return static_cast<DWORD>(GetDescriptionValue(GetContextDescription(q->ctx), DD_MAX_COPIES));
}
static DWORD AnswerUnanswered(const CapsQuery *) { return CAPS_UNANSWERED; }
static DWORD AnswerCollate(const CapsQuery *q) { return HasAvailableSortTypes(q->ctx) ? 1 : 0; }
static DWORD AnswerPersonality(const CapsQuery *q) { return GetPersonality(q->output); }
static DWORD AnswerPrintRate(const CapsQuery *q) { return GetPrintRatePpm(q->printer); }
static DWORD AnswerRateUnit(const CapsQuery *) { return PRINTRATEUNIT_PPM; }
static DWORD AnswerMediaReady(const CapsQuery *q) { return GetMediaReadyNames(q->ctx, q->output); }
static DWORD AnswerStaple(const CapsQuery *q) {
  DWORD count = 0;
  const int r = AvailListValues(q->ctx, kQdmStapleType, 0, nullptr, &count, TRUE);
  return r >= 0 && count > 0 ? 1 : 0;
}
static DWORD AnswerColorDevice(const CapsQuery *q) { return GetStoredDevmodeCapability(q->printer, DC_COLORDEVICE); }
static DWORD AnswerNup(const CapsQuery *q) {
  BYTE lock = 0;
  if (!GetLockInfoBits(q->printer, &lock, kQdmLock000InfoBitDefault)) lock = 0;
  return GetNupCapability(q->printer, lock, q->output);
}

// ---- The table ----

static const CapsRow kCapsRows[] = {
    {DC_FIELDS, CAPS_CONTEXT, AnswerFields},
    {DC_PAPERS, CAPS_CONTEXT, AnswerPapers},
    {DC_PAPERSIZE, CAPS_CONTEXT, AnswerPaperSizes},
    {DC_MINEXTENT, CAPS_TEMPLATE, AnswerMinExtent},
    {DC_MAXEXTENT, CAPS_TEMPLATE, AnswerMaxExtent},
    {DC_BINS, CAPS_CONTEXT, AnswerBins},
    {DC_DUPLEX, CAPS_PRINTER, AnswerDuplex},
    {DC_SIZE, CAPS_FIXED, AnswerSize},
    {DC_EXTRA, CAPS_FIXED, AnswerExtra},
    {DC_VERSION, CAPS_TEMPLATE, AnswerVersion},
    {DC_DRIVER, CAPS_TEMPLATE, AnswerDriver},
    {DC_BINNAMES, CAPS_CONTEXT, AnswerBinNames},
    {DC_ENUMRESOLUTIONS, CAPS_CONTEXT, AnswerResolutions},
    {DC_FILEDEPENDENCIES, CAPS_FIXED, AnswerZero},
    {DC_TRUETYPE, CAPS_CONTEXT_NOMERGE, AnswerTrueType},
    {DC_PAPERNAMES, CAPS_CONTEXT, AnswerPaperNames},
    {DC_ORIENTATION, CAPS_TEMPLATE, AnswerRotation},
    {DC_COPIES, CAPS_TEMPLATE, AnswerCopies},
    {DC_BINADJUST, CAPS_CONTEXT, AnswerUnanswered},
    {DC_EMF_COMPLIANT, CAPS_CONTEXT, AnswerUnanswered},
    {DC_DATATYPE_PRODUCED, CAPS_CONTEXT_NOMERGE, AnswerUnanswered},
    {DC_COLLATE, CAPS_CONTEXT, AnswerCollate},
    {DC_MANUFACTURER, CAPS_NONE, AnswerUnanswered},
    {DC_MODEL, CAPS_NONE, AnswerUnanswered},
    {DC_PERSONALITY, CAPS_FIXED, AnswerPersonality},
    {DC_PRINTRATE, CAPS_PRINTER, AnswerPrintRate},
    {DC_PRINTRATEUNIT, CAPS_FIXED, AnswerRateUnit},
    {DC_PRINTERMEM, CAPS_NONE, AnswerUnanswered},
    {DC_MEDIAREADY, CAPS_CONTEXT, AnswerMediaReady},
    {DC_STAPLE, CAPS_CONTEXT, AnswerStaple},
    {DC_PRINTRATEPPM, CAPS_PRINTER, AnswerPrintRate},
    {DC_COLORDEVICE, CAPS_PRINTER, AnswerColorDevice},
    {DC_NUP, CAPS_PRINTER, AnswerNup},
};
// This checks the number of rows but not their order; a row in the wrong place is caught by the
// index comparison in GetCapsRow.
static_assert(sizeof(kCapsRows) / sizeof(kCapsRows[0]) == 33, "one row per index 1 to 33");

const CapsRow *GetCapsRow(DWORD index) {
  // Index 0 must be refused before the subtraction, which would wrap. Index 7 reads kCapsRows[6],
  // the DC_DUPLEX row.
  if (index < 1 || index > sizeof(kCapsRows) / sizeof(kCapsRows[0])) return nullptr;
  const CapsRow *row = &kCapsRows[index - 1];
  return row->index == index ? row : nullptr;
}

DWORD GetCapsRowCount(void) { return sizeof(kCapsRows) / sizeof(kCapsRows[0]); }

// ---- The export ----

DWORD DrvDeviceCapabilitiesBody(HANDLE printer, PWSTR deviceName, DWORD index, PVOID output, PDEVMODEW devmode) {
  (void)deviceName;
  // An index of 0x10007 is answered as 7, and the reduced value is what goes on to the context
  // path.
  const DWORD low = index & 0xFFFFu;
  const CapsRow *row = GetCapsRow(low);
  if (row == nullptr) return CAPS_UNANSWERED;
  if (row->source == CAPS_CONTEXT || row->source == CAPS_CONTEXT_NOMERGE)
    return DeviceCapabilitiesWithContext(printer, low, output, devmode);
  CapsQuery query = {printer, row->source == CAPS_TEMPLATE ? Template() : nullptr, output};
  // The template rows' functions pass ctx on without testing it, so a missing template ends here.
  if (row->source == CAPS_TEMPLATE && query.ctx == nullptr) return CAPS_UNANSWERED;
  return row->answer(&query);
}

DWORD DeviceCapabilitiesWithContext(HANDLE printer, DWORD index, void *output, const DEVMODEW *devmode) {
  const CapsRow *row = GetCapsRow(index);
  DWORD result = CAPS_UNANSWERED;
  DriverContext *ctx = nullptr;
  EntryFrame frame;
  const BOOL entered = EnterFrame(&frame, FRAME_DEVICE_CAPABILITIES, printer, FRAME_POSTPONE_CHECK);
  // A per-user check that did not run lets the query go on; one that ran and failed stops it.
  const BOOL checked = entered && (!frame.userCheckRun || frame.userCheckOk);
  if (row != nullptr && checked)
    ctx = CreateContextFromDriverInfo(printer, printer, nullptr, CTX_MODE_DEVICE_CAPS, frame.printerInfo,
                                      frame.driverInfo);
  if (ctx != nullptr) {
    const BOOL merge = row->source != CAPS_CONTEXT_NOMERGE;
    // Rows without the merge ignore the caller's DEVMODE; for the others a failed merge leaves the
    // result unanswered.
    if (!merge || MergeDevmode(ctx, reinterpret_cast<const BYTE *>(devmode), CAPS_MERGE_FLAGS)) {
      CapsQuery query = {printer, ctx, output};
      result = row->answer(&query);
    }
  }
  // The frame is left on every path, after a failed entry too, and only once the context creation
  // has used its printer and driver information.
  LeaveFrame(&frame);
  if (ctx != nullptr) ReleaseContextWithMode(ctx, CTX_RELEASE_PARK_DEVCAPS);
  return result;
}

// ---- Answers of their own ----

DWORD GetDuplexCapability(HANDLE printer, DWORD index) {
  (void)index;
  DriverContext *tmpl = Template();
  // The template only supplies the name under which the duplex value is stored; the value itself
  // is read from the printer's data.
  SettingItem *item = tmpl == nullptr ? nullptr : FindItemById(tmpl, kQdmSourceOptionTypeDuplex);
  DWORD value = 0;
  if (item == nullptr || item->storeKey == nullptr || !GetPrinterDataValue(printer, &value, sizeof value, item->storeKey))
    return CAPS_UNANSWERED;
  if (value != 0) return 1;
  BYTE lock = 0;
  // A stored 0 can still give 1: with the lock feature enabled, a lock byte of 0x28 has bit 0x20
  // set.
  if (IsFeatureKindEnabled(tmpl, CAPS_LOCK_FEATURE_KIND, 0) && GetLockInfoBits(printer, &lock, kQdmLock000InfoBitDefault) &&
      (lock & CAPS_DUPLEX_LOCK_BIT) != 0)
    return 1;
  return 0;
}

DWORD GetStoredDevmodeCapability(HANDLE printer, DWORD index) {
  (void)index;
  BYTE *stored = CopyStoredDevmode(printer);
  if (stored == nullptr) return CAPS_UNANSWERED;
  BYTE lock = 0;
  if (!GetLockInfoBits(printer, &lock, kQdmLock001InfoBitColor)) lock = 0;
  // The answer starts at 1 and is lowered when bit 0 of the machine type bits is clear, or when
  // the lock feature is on, lock bit 0 is set and the stored color is 1. With machine bits 1 and
  // lock 1 under that feature, a stored color of 1 gives 0 and one of 2 gives 1.
  DWORD result = 1;
  if ((GetMachineTypeBitsInDevmode(stored) & 1) == 0) result = 0;
  else if (IsFeatureKindEnabled(Template(), CAPS_LOCK_FEATURE_KIND, 0) && (lock & 1) != 0 &&
           GetDmColorInDevmode(stored) == 1)
    result = 0;
  FreeIfNotNull(stored);
  return result;
}

DWORD GetPersonality(void *output) {
  if (output != nullptr) {
    WCHAR *out = static_cast<WCHAR *>(output);
    // The entry has a fixed width of 32 characters, so all of it is cleared and nothing the caller
    // had there remains behind the text.
    std::memset(out, 0, CAPS_PERSONALITY_CHARS * sizeof(WCHAR));
    ConvertAnsiToWide(out, "KORV", CAPS_PERSONALITY_CHARS);
  }
  return 1;
}

DWORD GetMediaReadyNames(DriverContext *ctx, void *output) {
  DWORD papers[CAPS_TRAYS];
  DWORD names[CAPS_TRAYS];
  DWORD count = 0;
  if (ctx == nullptr) return 0;
  // The setting ids of the 32 trays are used as two unbroken runs, one for the field and one for
  // the paper, so tray j is reached by adding j to the first id.
  for (DWORD j = 0; j < CAPS_TRAYS; ++j) {
    if (GetSettingRaw(ctx, kQdmTrayField0 + j, nullptr) == 0) continue;
    const DWORD paper = static_cast<DWORD>(GetSettingRaw(ctx, kQdmTray1Paper + j, nullptr));
    if (paper == 0) continue;
    BOOL listed = FALSE;
    // Trays holding papers 9, 8 and 9 give two entries in tray order; the third tray finds its
    // paper already listed.
    for (DWORD k = 0; k < count && !listed; ++k) listed = papers[k] == paper;
    if (listed) continue;
    papers[count] = paper;
    // The raw value identifies the paper for the comparison; this other value is kept as the
    // string id for LoadResString.
    names[count] = static_cast<DWORD>(GetSettingValue(ctx, kQdmTray1Paper + j, nullptr));
    ++count;
  }
  if (output != nullptr) {
    BOOL freeSizesLoaded = FALSE;
    for (DWORD k = 0; k < count; ++k) {
      WCHAR *entry = static_cast<WCHAR *>(output) + static_cast<size_t>(k) * CAPS_MEDIA_NAME_CHARS;
      std::memset(entry, 0, CAPS_MEDIA_NAME_CHARS * sizeof(WCHAR));
      if (IsUserFreeSizeId(papers[k]) && ctx->work != nullptr) {
        // Loaded at the first user free size and once per call, so a list without such sizes skips
        // the load.
        if (!freeSizesLoaded) LoadAllFreeSizes(ctx);
        freeSizesLoaded = TRUE;
        const DWORD slot = GetFreeSizeSlotForId(papers[k], ctx);
        // Without a slot the entry stays blank but is still counted, so the entries match the
        // count returned.
        if (slot < FREE_SIZE_ID_SLOTS) {
          // The stored name may fill its array without a terminator; the extra zeroed byte ends it
          // for the conversion.
          char name[sizeof(ctx->work->freeSizes[slot].name) + 1] = {};
          std::memcpy(name, ctx->work->freeSizes[slot].name, sizeof(ctx->work->freeSizes[slot].name));
          ConvertAnsiToWide(entry, name, CAPS_MEDIA_NAME_CHARS);
        }
      } else {
        LoadResString(ctx, names[k], entry, CAPS_MEDIA_NAME_CHARS, TRUE);
      }
      entry[CAPS_MEDIA_NAME_CHARS - 1] = 0;
    }
  }
  return count;
}

DWORD GetPrintRatePpm(HANDLE printer) {
  WCHAR *path = static_cast<WCHAR *>(AllocZero(MAX_PATH * sizeof(WCHAR)));
  PRINTER_INFO_2W *info = static_cast<PRINTER_INFO_2W *>(GetPrinterInfo(printer, 2));
  DWORD result = 0;
  if (path != nullptr && GetDriverIniPathForHandle(printer, path, 0) != nullptr && path[0] != 0) {
    // The driver name of the printer selects the INI section; when the printer information or the
    // name is missing, the template's description supplies it.
    LPCWSTR section = info != nullptr && info->pDriverName != nullptr && info->pDriverName[0] != 0
                          ? info->pDriverName
                          : GetDescriptionText(GetTemplateDriverDescription(), CAPS_DESCRIPTION_DRIVER_NAME);
    if (section != nullptr) result = ReadIniInt(section, u"PPM", 0, path);
  }
  FreeIfNotNull(info);
  FreeIfNotNull(path);
  return result;
}

DWORD GetNupCapability(HANDLE printer, BYTE lockByte, void *output) {
  DWORD rows = 0;
  const NupPagesRow *table = GetNupPagesTable(&rows);
  DWORD *out = static_cast<DWORD *>(output);
  // The unlock bit wins over the lock bit: with the feature enabled, 0x08 locks the list and 0x18
  // does not.
  const BOOL locked = IsFeatureKindEnabled(Template(), CAPS_LOCK_FEATURE_KIND, 0) && (lockByte & CAPS_NUP_LOCK_BIT) != 0 &&
                      (lockByte & CAPS_NUP_UNLOCK_BIT) == 0;
  if (!locked) {
    for (DWORD i = 0; out != nullptr && i < rows; ++i) out[i] = table[i].pagesPerSheet;
    return rows;
  }
  // Under the lock the entries are those of the off row and the stored kind; the count is
  // the number written, for the size query as for the data.
  BYTE *stored = CopyStoredDevmode(printer);
  if (stored == nullptr) return 0;
  const DWORD kind = GetNupPostKindInDevmode(stored);
  DWORD written = 0;
  for (DWORD i = 0; i < rows; ++i) {
    // The row of index 0 is kept whatever the stored kind. With one row of index 0 and one of
    // index 3, kind 3 fills out[0] and out[1] and returns 2, while kind 0 returns 1.
    if (table[i].index != 0 && table[i].index != kind) continue;
    if (out != nullptr) out[written] = table[i].pagesPerSheet;
    ++written;
  }
  FreeIfNotNull(stored);
  return written;
}
