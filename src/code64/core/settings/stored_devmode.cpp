// The DEVMODE a printer stores with its level-2 information.
#include "settings/stored_devmode.h"

#include <cstring>

#include "services/memory.h"
#include "services/spooler_info.h"
#include "settings_block.h"

// Accepts null, so CopyStoredDevmode can test a query's result without a check of its own.
BOOL HasStoredDevmode(const PRINTER_INFO_2W *info) { return info != nullptr && info->pDevMode != nullptr; }

BYTE *CopyStoredDevmode(HANDLE printer) {
  PRINTER_INFO_2W *info = static_cast<PRINTER_INFO_2W *>(GetPrinterInfo(printer, 2));
  BYTE *copy = nullptr;
  if (HasStoredDevmode(info)) {
    const DWORD total = GetDevmodeTotalSize();
    const DEVMODEW *stored = info->pDevMode;
    DWORD length = DWORD(stored->dmSize) + stored->dmDriverExtra;
    // A stored DEVMODE longer than the driver's own is cut to fit the block; a shorter one leaves
    // zeros behind it.
    if (length > total) length = total;
    copy = static_cast<BYTE *>(AllocZero(total));
    if (copy != nullptr) std::memcpy(copy, stored, length);
  }
  // Freed after the copy, because stored is reached through info.
  FreeIfNotNull(info);
  return copy;
}
