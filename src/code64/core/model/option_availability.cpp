// The option-availability seam of the settings core. The availability table and its
// condition lists arrive with the model and rule subsystem; until then no value of any
// setting is offered: the answer is 0 with a count of 0.
#include "model/option_availability.h"

int ListAllowedValues(DriverContext *ctx, DWORD id, DWORD capacity, LONGLONG *values, DWORD *count) {
  (void)ctx;
  (void)id;
  (void)capacity;
  (void)values;
  if (count != nullptr) *count = 0;
  return 0;
}
