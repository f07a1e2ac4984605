// Whether the job-code plug-in reports card authentication.
#include "devicelink/device_link.h"

BOOL QueryCardAuthentication(DriverContext *ctx) {
  // Not built yet: the job-code plug-in binding asks the plug-in. Without it there is no
  // card authentication.
  (void)ctx;
  return FALSE;
}
