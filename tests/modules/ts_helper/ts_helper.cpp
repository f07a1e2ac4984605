// Stand-in terminal-server test helper: answers the driver's question with the
// number in KORV_TS_HELPER_ANSWER (1 = terminal-server installation; default 1).
#include <cstdlib>

extern "C" __attribute__((visibility("default"))) int _IsTSE_WMICOM_KORV_Printer_Driver() {
  const char *answer = std::getenv("KORV_TS_HELPER_ANSWER");
  return answer != nullptr ? std::atoi(answer) : 1;
}
