// The model description's font lists: device fonts, font cartridges and the font
// substitution table, copied for a caller. The description reader arrives with the model
// subsystem; until then only lists a test puts in place are found.
#pragma once

#include <driver_context.h>

#include "platform/win_types.h"
#include "settings/font_lists.h"

// A new array (AllocZero; free it with FreeIfNotNull) of the model's list, or none; *count
// (when given) receives the number of records, 0 when there are none.
FontListRecord *CopyDeviceFontList(DriverContext *ctx, DWORD *count);
FontListRecord *CopyFontCartridgeList(DriverContext *ctx, DWORD *count);
FontSubstitutionRecord *CopyFontSubstitutionList(DriverContext *ctx, DWORD *count);

// Lists that stand in for the model's of every context (none: no lists). For tests; the
// lists must outlive their use.
struct ModelFontLists {
  const FontListRecord *deviceFonts;
  DWORD deviceFontCount;
  const FontListRecord *cartridges;
  DWORD cartridgeCount;
  const FontSubstitutionRecord *substitutions;
  DWORD substitutionCount;
};
void SetModelFontListsOverride(const ModelFontLists *lists);
