// The exports of korvui: each forwards its arguments unchanged to its body.
#include "entry_frame.h"
#include "property_sheets.h"

#define KORVUI_EXPORT extern "C" __attribute__((visibility("default")))

KORVUI_EXPORT BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
  return UiDllMain(module, reason, reserved);
}

KORVUI_EXPORT LONG WINAPI DrvDevicePropertySheets(PPROPSHEETUI_INFO info, LPARAM lParam) {
  return DrvDevicePropertySheetsBody(info, lParam);
}

KORVUI_EXPORT LONG WINAPI DrvDocumentPropertySheets(PPROPSHEETUI_INFO info, LPARAM lParam) {
  return DrvDocumentPropertySheetsBody(info, lParam);
}

KORVUI_EXPORT LONG WINAPI DrvDocumentProperties(HWND owner, HANDLE printer, LPWSTR deviceName, PDEVMODEW out,
                                                PDEVMODEW in, DWORD mode) {
  return DrvDocumentPropertiesBody(owner, printer, deviceName, out, in, mode);
}

KORVUI_EXPORT LONG WINAPI DrvAdvancedDocumentProperties(HWND owner, HANDLE printer, LPWSTR deviceName, PDEVMODEW out,
                                                        PDEVMODEW in) {
  return DrvAdvancedDocumentPropertiesBody(owner, printer, deviceName, out, in);
}

KORVUI_EXPORT BOOL WINAPI PrinterProperties(HWND owner, HANDLE printer) { return PrinterPropertiesBody(owner, printer); }
