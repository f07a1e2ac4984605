// Loading the spooler's stored DEVMODE of a printer into a context.
#include "persistence/spooler_devmode.h"

#include <cstring>

#include "devmode_private.h"
#include "services/memory.h"
#include "services/spooler_info.h"
#include "settings_block.h"
#include "settings/devmode_convert.h"

// Fetches the printer's level 2 record, copies its DEVMODE into the context when both size fields
// match this driver's, and frees the record on either path. LoadSpoolerDevmode checks the model
// after the copy, so its FALSE can leave the context's block overwritten. HasSpoolerDevmode tests
// presence without copying.
BOOL CopySpoolerDevmode(DriverContext *ctx) {
  BOOL copied = FALSE;
  BYTE *target = GetContextDevmode(ctx);
  PRINTER_INFO_2W *info = target != nullptr ? (PRINTER_INFO_2W *)GetPrinterInfo(ctx->printer, 2) : nullptr;
  const BYTE *stored = info != nullptr ? (const BYTE *)info->pDevMode : nullptr;
  if (stored != nullptr && GetSpecVersionForSize(stored) != 0 && info->pDevMode->dmSize == GetDevmodePublicSize() &&
      info->pDevMode->dmDriverExtra == GetDevmodePrivateSize()) {
    memcpy(target, stored, GetDevmodeTotalSize());
    copied = TRUE;
  }
  // pDevMode points into this record, so the copy must come first.
  FreeIfNotNull(info);
  return copied;
}

BOOL LoadSpoolerDevmode(DriverContext *ctx) {
  return CopySpoolerDevmode(ctx) && IsPrivateAreaCompatible(GetContextDevmode(ctx)) ? TRUE : FALSE;
}

BOOL HasSpoolerDevmode(HANDLE printer) {
  PRINTER_INFO_2W *info = (PRINTER_INFO_2W *)GetPrinterInfo(printer, 2);
  BOOL present = info != nullptr && info->pDevMode != nullptr ? TRUE : FALSE;
  FreeIfNotNull(info);
  return present;
}
