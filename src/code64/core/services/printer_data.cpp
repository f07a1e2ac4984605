// Thin accessors of printer data and of the driver's machine-wide registry keys.
#include "services/printer_data.h"

#include "platform/windows.h"

// Terminates a text of `got` bytes read into `size` bytes; false when no room is left.
static bool TerminateText(LPWSTR buffer, DWORD size, DWORD got) {
  // Sizes arrive in bytes and are rounded down to whole characters, so an odd last byte is
  // ignored.
  const DWORD chars = size / (DWORD)sizeof(WCHAR);
  if (chars == 0) return false;
  const DWORD units = got / (DWORD)sizeof(WCHAR);
  // With size 522 there are 261 characters: got 520 puts the NUL at index 260, while got 522
  // leaves no room and passes only if index 260 already holds a NUL.
  if (units < chars) {
    buffer[units] = 0;
    return true;
  }
  return buffer[chars - 1] == 0;  // filled the buffer and ends in its own terminator
}

BOOL GetPrinterDataValue(HANDLE printer, void *buffer, DWORD size, LPCWSTR name) {
  if (buffer == nullptr || size == 0 || name == nullptr) return FALSE;
  DWORD type = 0;
  DWORD got = 0;
  DWORD rc = GetPrinterDataW(printer, const_cast<LPWSTR>(name), &type, static_cast<LPBYTE>(buffer), size, &got);
  // The type is received because the call reports it, but it is not checked; the caller must know
  // what the value holds.
  return (rc == ERROR_SUCCESS && got <= size) ? TRUE : FALSE;
}

BOOL SetPrinterDataTyped(HANDLE printer, const void *data, DWORD size, DWORD type, LPCWSTR name) {
  if (data == nullptr || size == 0 || name == nullptr) return FALSE;
  // The spooler call takes non-const pointers, hence the casts.
  DWORD rc = SetPrinterDataW(printer, const_cast<LPWSTR>(name), type,
                             static_cast<LPBYTE>(const_cast<void *>(data)), size);
  return rc == ERROR_SUCCESS ? TRUE : FALSE;
}

BOOL SetPrinterDataBinary(HANDLE printer, const void *data, DWORD size, LPCWSTR name) {
  return SetPrinterDataTyped(printer, data, size, REG_BINARY, name);
}

BOOL SetPrinterDataString(HANDLE printer, LPCWSTR text, DWORD size, LPCWSTR name) {
  return SetPrinterDataTyped(printer, text, size, REG_SZ, name);
}

BOOL ReadMachineRegValue(LPCWSTR subKey, LPCWSTR name, void *buffer, DWORD size) {
  if (buffer == nullptr || size == 0 || name == nullptr || subKey == nullptr) return FALSE;
  HKEY key = nullptr;
  if (RegOpenKeyW(HKEY_LOCAL_MACHINE, subKey, &key) != ERROR_SUCCESS) return FALSE;
  DWORD type = 0;
  DWORD bytes = size;
  // `bytes` goes in as the room and comes back as the stored length. Neither it nor the type
  // reaches the caller, so a caller that may meet a shorter value has to preset its buffer.
  LSTATUS rc = RegQueryValueExW(key, name, nullptr, &type, static_cast<LPBYTE>(buffer), &bytes);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS ? TRUE : FALSE;
}

BOOL WriteMachineRegValue(LPCWSTR subKey, LPCWSTR name, const void *data, DWORD size, DWORD type) {
  if (data == nullptr || size == 0 || name == nullptr || subKey == nullptr) return FALSE;
  HKEY key = nullptr;
  if (RegCreateKeyW(HKEY_LOCAL_MACHINE, subKey, &key) != ERROR_SUCCESS) return FALSE;
  LSTATUS rc = RegSetValueExW(key, name, 0, type, static_cast<const BYTE *>(data), size);
  // Closed before the result is tested, so that success and failure both release the key.
  RegCloseKey(key);
  return rc == ERROR_SUCCESS ? TRUE : FALSE;
}

BOOL ReadDriverRegValue(LPCWSTR name, void *buffer, DWORD size) {
  return ReadMachineRegValue(KORV_DRIVER_REG_KEY, name, buffer, size);
}

BOOL WriteDriverRegValue(LPCWSTR name, LPCWSTR text, DWORD size) {
  return WriteMachineRegValue(KORV_DRIVER_REG_KEY, name, text, size, REG_SZ);
}

BOOL ReadPrinterHelpFileNameValue(LPWSTR buffer, DWORD size, HANDLE printer) {
  // Room for one character is the minimum, because the buffer is emptied before anything is read.
  if (buffer == nullptr || size < sizeof(WCHAR)) return FALSE;
  buffer[0] = 0;
  DWORD type = 0;
  DWORD got = 0;
  DWORD rc = GetPrinterDataW(printer, const_cast<LPWSTR>(u"HelpFileName"), &type, reinterpret_cast<LPBYTE>(buffer),
                             size, &got);
  // TerminateText comes last: it relies on `got` being a length the spooler reported for a
  // successful read.
  BOOL ok = (rc == ERROR_SUCCESS && got <= size && TerminateText(buffer, size, got)) ? TRUE : FALSE;
  // A failed read or a text without a terminator may have left characters behind; the caller sees
  // an empty text instead.
  if (!ok) buffer[0] = 0;
  return ok;
}

BOOL ReadPrinterNameValueByHandle(HANDLE printer, LPWSTR buffer) {
  if (buffer == nullptr) return FALSE;
  buffer[0] = 0;
  DWORD type = 0;
  DWORD got = 0;
  // The size is fixed and no capacity is passed in, so the caller's buffer must really have 522
  // bytes.
  const DWORD size = KORV_PRINTER_NAME_VALUE_BYTES;
  DWORD rc = GetPrinterDataW(printer, const_cast<LPWSTR>(u"KORVPrinterName"), &type,
                             reinterpret_cast<LPBYTE>(buffer), size, &got);
  BOOL ok = (rc == ERROR_SUCCESS && got <= size && TerminateText(buffer, size, got)) ? TRUE : FALSE;
  if (!ok) buffer[0] = 0;
  return ok;
}

BOOL WritePermissionProbe(HANDLE printer, const void *data, DWORD size) {
  // The answer comes from an actual write: the value is stored in the printer's data, and a
  // refusal by the spooler becomes FALSE.
  return SetPrinterDataTyped(printer, data, size, REG_DWORD, u"Permission");
}

BOOL IsAddOnInstalled(DWORD kind, DriverContext *) {
  LPCWSTR key = nullptr;
  LPCWSTR name = nullptr;
  // The kind picks a key and a value name; both kinds then share one test, a number other than 0.
  if (kind == ADDON_KIND_JOB_BINDER) {
    key = KORV_JOB_BINDER_KEY;
    name = u"INSTALL_COUNT";
  } else if (kind == ADDON_KIND_PREVIEW) {
    key = KORV_PREVIEW_KEY;
    name = u"VERSION";
  } else {
    return FALSE;
  }
  DWORD value = 0;  // a longer value fails the read
  // The zero preset matters for a value shorter than four bytes, since the bytes the read does not
  // fill stay 0. A missing key or value gives FALSE.
  return (ReadMachineRegValue(key, name, &value, sizeof value) && value != 0) ? TRUE : FALSE;
}
