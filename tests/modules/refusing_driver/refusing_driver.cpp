// A graphics driver that loads and enables but refuses every PDEV: DrvEnablePDEV answers
// NULL, so a caller's refusal path can be seen without breaking the real driver.
#include "platform/ddi.h"

#define REFUSING_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

DHPDEV WINAPI EnablePDEV(DEVMODEW *, LPWSTR, ULONG, HSURF *, ULONG, ULONG *, ULONG, DEVINFO *, HDEV, LPWSTR, HANDLE) {
  return nullptr;
}
void WINAPI CompletePDEV(DHPDEV, HDEV) {}
void WINAPI DisablePDEV(DHPDEV) {}

DRVFN g_hooks[] = {
    {INDEX_DrvEnablePDEV, reinterpret_cast<PFN>(reinterpret_cast<void *>(EnablePDEV))},
    {INDEX_DrvCompletePDEV, reinterpret_cast<PFN>(reinterpret_cast<void *>(CompletePDEV))},
    {INDEX_DrvDisablePDEV, reinterpret_cast<PFN>(reinterpret_cast<void *>(DisablePDEV))},
};

}  // namespace

REFUSING_EXPORT BOOL WINAPI DrvEnableDriver(ULONG, ULONG size, DRVENABLEDATA *data) {
  if (data == nullptr || size < sizeof(DRVENABLEDATA)) return FALSE;
  data->iDriverVersion = DDI_DRIVER_VERSION_NT5_01_SP1;
  data->c = sizeof g_hooks / sizeof g_hooks[0];
  data->pdrvfn = g_hooks;
  return TRUE;
}
