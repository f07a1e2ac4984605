// The model description's font lists: device fonts, font cartridges and the font
// substitution table, copied for a caller in the record forms of the settings block.
#pragma once

#include <driver_context.h>

#include "platform/win_types.h"
#include "settings/font_lists.h"

// A new array (AllocZero; free it with FreeIfNotNull) of the model's list, or none. *count
// (when given) receives the number of records: untouched without a description (for the
// substitution list also without a table), 0 for an empty list or no memory.
FontListRecord *CopyDeviceFontList(DriverContext *ctx, DWORD *count);
FontListRecord *CopyFontCartridgeList(DriverContext *ctx, DWORD *count);
FontSubstitutionRecord *CopyFontSubstitutionList(DriverContext *ctx, DWORD *count);

// Lists that stand in for the model's of every context, also of contexts without a
// description (none: the model's lists again). For tests; the lists must outlive their use.
struct ModelFontLists {
  const FontListRecord *deviceFonts;
  DWORD deviceFontCount;
  const FontListRecord *cartridges;
  DWORD cartridgeCount;
  const FontSubstitutionRecord *substitutions;
  DWORD substitutionCount;
};
void SetModelFontListsOverride(const ModelFontLists *lists);
