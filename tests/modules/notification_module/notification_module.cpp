// Stand-in print-notification module, installed as "QMPNInf.dll" in the system folder.
// Its script "C:\KorvStandIn\QMPNInf.ini", section [Module]: "Capability" and "Value" (the
// words it answers, 0 unless told), "CapabilityResult" and "ValueResult" (0 unless told).
// Each call is logged to "QMPNInf.log"; the printer name as received, bytes above 0x7E as
// \xHH.
#include <cstdint>
#include <cstdio>
#include <string>

#include "standin_script.h"

namespace {

const char16_t kName[] = u"QMPNInf";
const char16_t kModule[] = u"Module";

std::string Shown(const char *name) {
  std::string out;
  for (const unsigned char *p = reinterpret_cast<const unsigned char *>(name); *p != 0; ++p) {
    if (*p >= 0x20 && *p < 0x7F) {
      out += static_cast<char>(*p);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", *p);
      out += escape;
    }
  }
  return out;
}

}  // namespace

STANDIN_EXPORT uint32_t QMGetPrintNotificationCapability(const char *printerName, uint32_t *capability) {
  standin::Script script(kName);
  script.Log("QMGetPrintNotificationCapability(" + (printerName != nullptr ? Shown(printerName) : "NULL") + ")");
  uint32_t result = script.Number(kModule, u"CapabilityResult", 0);
  if (result == 0 && capability != nullptr) *capability = script.Number(kModule, u"Capability", 0);
  return result;
}

#ifndef NOTIFICATION_WITHOUT_VALUE
STANDIN_EXPORT uint32_t QMGetPrintNotificationValue(uint32_t *value) {
  standin::Script script(kName);
  script.Log("QMGetPrintNotificationValue");
  uint32_t result = script.Number(kModule, u"ValueResult", 0);
  if (result == 0 && value != nullptr) *value = script.Number(kModule, u"Value", 0);
  return result;
}
#endif
