// DrvDocumentEvent and the two driver-store values that gate its job-code prompt.
#include "document_events.h"

#include "context/template_context.h"
#include "devicelink/device_link.h"
#include "driver_description.h"
#include "entry_frame.h"
#include "persistence/lock_defaults.h"
#include "services/ini_access.h"
#include "services/memory.h"
#include "services/os_tests.h"
#include "services/printer_names.h"
#include "services/resource_libraries.h"
#include "services/spooler_info.h"
#include "services/store_paths.h"
#include "settings/generated/setting_ids.h"
#include "settings_item.h"

// Answers the spooler's document events and decides whether a job-code prompt is shown. Only the
// document and page start events do any work; both run inside an entry frame, and the document
// start also sends the escape text rows and then tests the conditions for the prompt. Two of those
// conditions are read from the printer's section of the driver store, through a helper pair that
// opens and closes a set of three text buffers owned by the caller.
#define STORE_TEXT_CHARS 260
#define JOB_CODE_FEATURE_KIND 0u

// The frame of the two page events: the per-user check runs, its result is not looked at.
static void RunDocumentFrame(HANDLE printer, HDC dc, BOOL startDoc) {
  EntryFrame frame;
  EnterFrame(&frame, FRAME_DOCUMENT_EVENT, printer, 0);
  if (startDoc) {
    SendEscapeTextRows(printer, dc);
    DWORD mode = 0;
    DriverContext *tmpl = const_cast<DriverContext *>(GetTemplateContext());
    // The tests run left to right and stop at the first failure, so the store is read only when
    // the build option and the feature allow a prompt. An unreadable mode, or mode 0, also means
    // no prompt.
    if ((BUILD_OPTION_WORD & BUILD_OPTION_JOB_CODE) != 0 && tmpl != nullptr &&
        IsFeatureKindEnabled(tmpl, JOB_CODE_FEATURE_KIND, 0) && !IsPrinterPrnMethodCode57(printer) &&
        GetApiUseFlag(printer) == 0 && ReadAuthenticationModeValue(printer, &mode) && mode != 0)
      RunJobCodePrompt(printer);
  }
  LeaveFrame(&frame);
}

INT DrvDocumentEventBody(HANDLE printer, HDC dc, INT event, ULONG inSize, PVOID in, ULONG outSize, PVOID out) {
  (void)inSize;
  (void)in;
  (void)outSize;
  (void)out;
  // Only the low word selects the event, so 0x00010001 is handled as 1.
  switch (static_cast<DWORD>(event) & 0xFFFFu) {
    case DOCUMENTEVENT_CREATEDCPRE:
    case DOCUMENTEVENT_CREATEDCPOST:
    case DOCUMENTEVENT_STARTDOCPOST:
      return DOCUMENTEVENT_SUCCESS;
    case DOCUMENTEVENT_STARTDOC:
      RunDocumentFrame(printer, dc, TRUE);
      return DOCUMENTEVENT_SUCCESS;
    case DOCUMENTEVENT_STARTPAGE:
      RunDocumentFrame(printer, dc, FALSE);
      return DOCUMENTEVENT_SUCCESS;
    default:
      return DOCUMENTEVENT_UNSUPPORTED;
  }
}

// The driver store's path and the printer's section in it: the server form of a
// connection's name from Vista on, else the printer name. FALSE when either is missing.
struct StoreSection {
  WCHAR *path;
  WCHAR *section;
  WCHAR *value;
};

// A FALSE return can leave some buffers allocated, so the caller must zero the structure first and
// call CloseStoreSection whatever the result.
static BOOL OpenStoreSection(HANDLE printer, StoreSection *s) {
  s->path = static_cast<WCHAR *>(AllocZero(STORE_TEXT_CHARS * sizeof(WCHAR)));
  s->section = static_cast<WCHAR *>(AllocZero(STORE_TEXT_CHARS * sizeof(WCHAR)));
  s->value = static_cast<WCHAR *>(AllocZero(STORE_TEXT_CHARS * sizeof(WCHAR)));
  PRINTER_INFO_2W *info = static_cast<PRINTER_INFO_2W *>(GetPrinterInfo(printer, 2));
  BOOL ok = s->path != nullptr && s->section != nullptr && s->value != nullptr && info != nullptr &&
            info->pPrinterName != nullptr && BuildStorePathForPrinter(s->path, 0, 0, printer);
  if (ok) {
    if (IsVistaOrLater() && IsRemotePrinterInfo(info))
      GetPrinterNameFromInfo(printer, s->section, STORE_TEXT_CHARS, info);
    // Covers both a local printer and a connection whose server form came back empty. The name is
    // copied, so it outlives the information block freed below; a name over 259 characters is cut.
    if (s->section[0] == 0) lstrcpynW(s->section, info->pPrinterName, STORE_TEXT_CHARS);
  }
  FreeIfNotNull(info);
  return ok;
}

static void CloseStoreSection(StoreSection *s) {
  FreeIfNotNull(s->path);
  FreeIfNotNull(s->section);
  FreeIfNotNull(s->value);
}

BOOL IsPrinterPrnMethodCode57(HANDLE printer) {
  StoreSection s = {};
  DriverContext *tmpl = const_cast<DriverContext *>(GetTemplateContext());
  SettingItem *item = tmpl == nullptr ? nullptr : FindItemById(tmpl, kQdmPrnMethod);
  BOOL result = FALSE;
  // When the item is missing the store is not opened, and closing the zeroed structure frees
  // nothing.
  if (item != nullptr && item->storeKey != nullptr && OpenStoreSection(printer, &s)) {
    ReadIniString(s.section, item->storeKey, u"", s.value, STORE_TEXT_CHARS, s.path);
    // Only the first character counts: "57" gives TRUE, "15" gives FALSE, and a missing key reads
    // as empty and gives FALSE.
    result = s.value[0] == u'5' || s.value[0] == u'7';
  }
  CloseStoreSection(&s);
  return result;
}

UINT GetApiUseFlag(HANDLE printer) {
  StoreSection s = {};
  UINT result = 0;
  if (OpenStoreSection(printer, &s)) result = ReadIniInt(s.section, u"APIUseFlag", 0, s.path);
  CloseStoreSection(&s);
  return result;
}
