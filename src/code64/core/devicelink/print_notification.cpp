// The print-notification probe: asks the maker's notification module which notifications
// it supports for the printer (and, unless told not to, which are on) and mirrors the
// answers into the four notification settings.
#include <cstring>

#include <settings_item.h>

#include "devicelink/device_link.h"
#include "platform/windows.h"
#include "services/memory.h"
#include "services/printer_names.h"
#include "services/text_conversion.h"
#include "settings/generated/setting_ids.h"

// Loads a helper library from the system directory, passes it the printer name as 8-bit text, and
// turns the answered bits into settings. One zero-filled buffer holds first the library path and
// then the printer name. With a context given, both support settings are written on every run, as
// 0 when a step failed. The two state settings are written only after a successful value call and
// otherwise keep what they held.
#define NOTIFICATION_MODULE_FILE u"QMPNInf.dll"
#define NOTIFICATION_BUFFER_BYTES 520u
#define NOTIFICATION_NAME_BYTES 260
#define NOTIFICATION_MODE_CAPABILITIES_ONLY 0x1u

extern "C" {
typedef uint32_t (*NotificationCapabilityFn)(const char *printerName, uint32_t *capability);
typedef uint32_t (*NotificationValueFn)(uint32_t *value);
}

void ProbePrintNotification(DriverContext *ctx, DWORD mode) {
  if (ctx == nullptr) return;
  BYTE *buffer = static_cast<BYTE *>(AllocZero(NOTIFICATION_BUFFER_BYTES));
  HMODULE module = nullptr;
  NotificationCapabilityFn capabilityFn = nullptr;
  NotificationValueFn valueFn = nullptr;
  bool supported = false;
  uint32_t capability = 0;
  if (buffer != nullptr) {
    WCHAR *path = reinterpret_cast<WCHAR *>(buffer);
    const UINT chars = GetSystemDirectoryW(path, MAX_PATH);
    const size_t name = sizeof(NOTIFICATION_MODULE_FILE) / sizeof(WCHAR);  // with its NUL
    // A result of MAX_PATH or more means the directory did not fit. The name takes 12 characters
    // with its NUL, so a directory of 19 characters needs 19 + 1 + 12 = 32 of the 260 available.
    if (chars > 0 && chars < MAX_PATH && chars + 1 + name <= NOTIFICATION_BUFFER_BYTES / sizeof(WCHAR)) {
      path[chars] = u'\\';
      std::memcpy(path + chars + 1, NOTIFICATION_MODULE_FILE, sizeof(NOTIFICATION_MODULE_FILE));
      module = LoadLibraryW(path);
    }
  }
  if (module != nullptr) {
    capabilityFn = reinterpret_cast<NotificationCapabilityFn>(GetProcAddress(module, "QMGetPrintNotificationCapability"));
    valueFn = reinterpret_cast<NotificationValueFn>(GetProcAddress(module, "QMGetPrintNotificationValue"));
  }
  if (capabilityFn != nullptr && valueFn != nullptr) {
    // Both functions being found implies a loaded module and so a valid buffer; the path in it is
    // no longer needed.
    std::memset(buffer, 0, NOTIFICATION_BUFFER_BYTES);
    LPCWSTR printer = GetPrinterName(ctx);
    ConvertWideToAnsi(reinterpret_cast<char *>(buffer), printer != nullptr ? printer : u"", NOTIFICATION_NAME_BYTES);
    buffer[NOTIFICATION_NAME_BYTES - 1] = 0;
    supported = capabilityFn(reinterpret_cast<const char *>(buffer), &capability) == 0;
  }
  // Bit 0 and bit 1 are separate answers: a capability of 2 stores 0 here and 1 in the next
  // setting.
  SetSettingRaw(ctx, kQdmSupportFunc2SelectJobComplete, supported ? (capability & 1u) : 0);
  SetSettingRaw(ctx, kQdmSupportFunc2SelectJobErr, supported ? ((capability >> 1) & 1u) : 0);
  if (supported && (mode & NOTIFICATION_MODE_CAPABILITIES_ONLY) == 0) {
    uint32_t value = 0;
    if (valueFn(&value) == 0) {
      SetSettingRaw(ctx, kQdmFunc2SelectJobComplete, value & 1u);
      SetSettingRaw(ctx, kQdmFunc2SelectJobErr, (value >> 1) & 1u);
    }
  }
  // Both function pointers point into this module, so it is released only after the last call
  // through them.
  if (module != nullptr) FreeLibrary(module);
  FreeIfNotNull(buffer);
}
