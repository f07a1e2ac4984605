// The exports of korvui: each forwards its arguments unchanged to its body.
#include "entry_frame.h"
#include "property_sheets.h"
#include "device_capabilities.h"
#include "query_print.h"
#include "document_events.h"
#include "printer_events.h"
#include "devmode_conversion.h"

// Gives the library its public entry points, each a thin wrapper that passes its arguments on and
// returns the body's result. The macro combines C linkage, which keeps the names unmangled for
// lookup by name, with default visibility, which keeps them exported even when the build hides
// symbols.
#define KORVUI_EXPORT extern "C" __attribute__((visibility("default")))

// UiDllMain returns TRUE for every reason, so this entry point does not refuse a load.
KORVUI_EXPORT BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
  return UiDllMain(module, reason, reserved);
}

KORVUI_EXPORT LONG WINAPI DrvDevicePropertySheets(PPROPSHEETUI_INFO info, LPARAM lParam) {
  return DrvDevicePropertySheetsBody(info, lParam);
}

KORVUI_EXPORT LONG WINAPI DrvDocumentPropertySheets(PPROPSHEETUI_INFO info, LPARAM lParam) {
  return DrvDocumentPropertySheetsBody(info, lParam);
}

// The output DEVMODE comes before the input one here, while DrvConvertDevMode takes the input
// first. Both have the same pointer type, so a swap would compile without complaint.
KORVUI_EXPORT LONG WINAPI DrvDocumentProperties(HWND owner, HANDLE printer, LPWSTR deviceName, PDEVMODEW out,
                                                PDEVMODEW in, DWORD mode) {
  return DrvDocumentPropertiesBody(owner, printer, deviceName, out, in, mode);
}

// Has the same output-before-input order as DrvDocumentProperties but no mode argument, so the
// body gets none.
KORVUI_EXPORT LONG WINAPI DrvAdvancedDocumentProperties(HWND owner, HANDLE printer, LPWSTR deviceName, PDEVMODEW out,
                                                        PDEVMODEW in) {
  return DrvAdvancedDocumentPropertiesBody(owner, printer, deviceName, out, in);
}

KORVUI_EXPORT BOOL WINAPI PrinterProperties(HWND owner, HANDLE printer) { return PrinterPropertiesBody(owner, printer); }

KORVUI_EXPORT DWORD WINAPI DrvDeviceCapabilities(HANDLE printer, PWSTR deviceName, DWORD index, PVOID output,
                                                 PDEVMODEW devmode) {
  return DrvDeviceCapabilitiesBody(printer, deviceName, index, output, devmode);
}

KORVUI_EXPORT BOOL WINAPI DevQueryPrintEx(PDEVQUERYPRINT_INFO info) { return DevQueryPrintExBody(info); }

KORVUI_EXPORT INT WINAPI DrvDocumentEvent(HANDLE printer, HDC dc, INT event, ULONG inSize, PVOID in, ULONG outSize,
                                          PVOID out) {
  return DrvDocumentEventBody(printer, dc, event, inSize, in, outSize, out);
}

KORVUI_EXPORT BOOL WINAPI DrvPrinterEvent(LPWSTR printerName, INT event, DWORD flags, LPARAM lParam) {
  return DrvPrinterEventBody(printerName, event, flags, lParam);
}

// The size travels by pointer, so the body can both read it and write it back for the caller.
KORVUI_EXPORT BOOL WINAPI DrvConvertDevMode(LPWSTR printerName, PDEVMODEW in, PDEVMODEW out, PLONG size, DWORD mode) {
  return DrvConvertDevModeBody(printerName, in, out, size, mode);
}

KORVUI_EXPORT BOOL WINAPI DrvUpgradePrinter(DWORD level, LPBYTE info) { return DrvUpgradePrinterBody(level, info); }
