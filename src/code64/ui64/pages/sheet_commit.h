// OK and Apply of a property sheet: the page rule check, the commit on the first page, the
// preset-editing sheet's save buttons and its preset-saving OK path.
#pragma once

#include "driver_context.h"
#include "platform/windows.h"
#include "template_tables.h"

// The messages of the preset-saving OK.
#define MESSAGE_PRESET_NOT_WRITABLE 10024u
#define MESSAGE_PRESET_NAME_EMPTY 10031u
#define MESSAGE_PRESET_EXISTS 10032u

// TRUE when the page's own rule feature refuses the settings as they are (or a handler
// cancelled the OK); a page without a feature never refuses.
BOOL CheckPageRules(DriverContext *ctx, Page *page);
