// The option-availability seam of the settings core.
// Not built yet: the availability table and its condition lists come with the model and
// rule subsystem. Until then no value of any setting is offered: 0 with a count of 0.
#include "model/option_availability.h"

#include "model/model_seams.h"

int ListAllowedValues(DriverContext *ctx, DWORD id, DWORD capacity, LONGLONG *values, DWORD *count) {
  const ModelSeamTable *seams = GetModelSeamOverride();
  if (seams != nullptr && seams->listAllowedValues != nullptr) {
    return seams->listAllowedValues(ctx, id, capacity, values, count);
  }
  if (count != nullptr) *count = 0;
  return 0;
}
