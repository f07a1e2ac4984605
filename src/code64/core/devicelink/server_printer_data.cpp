// A printer-data value fetched from the configuration server and stored locally.
#include "devicelink/server_printer_data.h"

#include <cstring>

#include "services/memory.h"

// Asks the server for the value's size, then for its bytes, and hands them on only when both calls
// succeed. The link's two text fields serve as scratch space and are overwritten by each call, so
// calls sharing a link must not overlap.
BOOL FetchServerPrinterData(HANDLE printer, LPCWSTR valueName, DWORD *type, BYTE *buffer, DWORD expected,
                            DWORD *outSize, DWORD registryType, ConfigServerLink *link) {
  if (valueName == nullptr || buffer == nullptr || link == nullptr || link->getPrinterData == nullptr ||
      link->getPrinterDataSize == nullptr)
    return FALSE;
  static const char kKey[] = "PrinterDriverData";
  std::memcpy(link->sourceAnsi, kKey, sizeof kKey);
  // The length of -1 converts the terminator too; a name too long for the field gives 0 and ends
  // here.
  if (WideCharToMultiByte(CP_ACP, 0, valueName, -1, link->targetAnsi, sizeof link->targetAnsi, nullptr, nullptr) <= 0)
    return FALSE;
  uint32_t size = 0;
  if (link->getPrinterDataSize(link->connection, link->serverType, link->serverPrinterAnsi, link->sourceAnsi,
                               link->targetAnsi, &size) != 0 ||
      size == 0 || size != expected)  // the server's size is refused before anything is allocated
    return FALSE;
  BYTE *data = static_cast<BYTE *>(AllocZero(size));
  if (data == nullptr) return FALSE;
  BOOL result = FALSE;
  if (link->getPrinterData(link->connection, link->serverType, link->serverPrinterAnsi, link->sourceAnsi,
                           link->targetAnsi, size, data) == 0) {
    SetPrinterDataW(printer, valueName, registryType, data, size);  // kept locally; its result does not count
    if (type != nullptr) *type = registryType;
    // `size` equals `expected` by now, so the caller's buffer needs room for exactly that many
    // bytes.
    std::memcpy(buffer, data, size);
    if (outSize != nullptr) *outSize = size;
    result = TRUE;
  }
  FreeIfNotNull(data);
  return result;
}
