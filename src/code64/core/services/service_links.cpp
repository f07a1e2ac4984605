// The table through which the platform services reach the folders above them.
#include "services/service_links.h"

#include <atomic>

// Forwards each Linked call through one shared atomic pointer to a table, answering 0, null or
// FALSE while the table or the entry is missing.
static std::atomic<const ServiceLinks *> g_links{nullptr};

// The release store pairs with the acquire load in Links(), so a thread that sees the pointer also
// sees the entries filled before this call.
void SetServiceLinks(const ServiceLinks *links) { g_links.store(links, std::memory_order_release); }

static const ServiceLinks *Links() { return g_links.load(std::memory_order_acquire); }

ULONGLONG LinkedSettingRaw(DriverContext *ctx, DWORD id) {
  // One load into a local keeps the null tests and the call on the same table, even if another is
  // set meanwhile.
  const ServiceLinks *links = Links();
  return links != nullptr && links->readSetting != nullptr ? links->readSetting(ctx, id) : 0;
}

const WCHAR *LinkedUiResDllName(DriverContext *ctx) {
  const ServiceLinks *links = Links();
  return links != nullptr && links->uiResDllName != nullptr ? links->uiResDllName(ctx) : nullptr;
}

BOOL LinkedBevlonLinkAvailable(DriverContext *ctx) {
  const ServiceLinks *links = Links();
  return links != nullptr && links->isBevlonLinkAvailable != nullptr ? links->isBevlonLinkAvailable(ctx) : FALSE;
}

BOOL LinkedBevlonBidiLinkAvailable(DriverContext *ctx) {
  const ServiceLinks *links = Links();
  return links != nullptr && links->isBevlonBidiLinkAvailable != nullptr ? links->isBevlonBidiLinkAvailable(ctx)
                                                                           : FALSE;
}

BOOL LinkedConfigLinkPrinterKind(HANDLE printer, LPCWSTR printerName, BYTE *kind) {
  const ServiceLinks *links = Links();
  // The FALSE fallback leaves *kind unwritten, so read it only after TRUE, as IsPrinterRenamed
  // does.
  return links != nullptr && links->getConfigLinkPrinterKind != nullptr
             ? links->getConfigLinkPrinterKind(printer, printerName, kind)
             : FALSE;
}
