// The one-time binding of a context's pages: every control to its setting and rule feature,
// the behaviour bits the pages test, and the per-user pieces the pages show at once.
#pragma once

#include "driver_context.h"
#include "settings_item.h"
#include "template_tables.h"

// Binds the whole page table once (`page`, else the first page, tells whether it is bound:
// a control with a rule feature); later calls return at once. 1 when it bound the table.
INT SetupPageTable(DriverContext *ctx, Page *page);
// The behaviour bits of the items and controls, the shared control ids, the aliases and
// the extra-data copies; run by SetupPageTable.
void SetBehaviourFlags(DriverContext *ctx);
// The change mark of every item cleared.
void ClearChangeMarks(DriverContext *ctx);

// The translation qdmPresetNo is shown through: raw -1 as 118, raw 0 to 15 as 119 to 134.
const ValueTranslation *GetPresetTranslation(void);
// The process-wide copies of the quality sample's and the preview's extra data (none before
// a first binding).
const WORD *GetQualitySampleExtraCopy(void);
const WORD *GetPreviewExtraCopy(void);
