// Resource strings of a context with their live decorations.
#pragma once

#include "driver_context.h"
#include "services/resource_libraries.h"
#include "platform/win_types.h"

// Parameter of module event 16: a module may decorate the text in place.
struct ResStringDecoration {
  DWORD stringId;
  LPWSTR buffer;
  int size;  // characters of the buffer
};

#define KORV_DECORATION_ROWS 79

// Loads string `id` into `buffer` (size characters, emptied first) and decorates it when asked.
int LoadResString(DriverContext *ctx, UINT id, LPWSTR buffer, int size, BOOL decorate);
void DecorateResString(DriverContext *ctx, UINT id, LPWSTR buffer, int size);
