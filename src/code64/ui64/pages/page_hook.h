// The built-in first link of the page message-hook chain, and the fixed groups of controls
// that are refilled together when a setting they all show changed behind their back.
#pragma once

#include "driver_context.h"
#include "platform/windows.h"
#include "template_tables.h"

// One control of a group: its page and dialog item (a page id of 0 ends a list).
struct PageItemPair {
  WORD pageId;
  WORD dlgItemId;
};

// Device-dependent texts of pages 1003 and 1011 at WM_INITDIALOG; 0 always.
INT RunBuiltInPageHook(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam, LPARAM lParam);

// AttachControl on each pair's control whose page has a window.
void ReattachControls(DriverContext *ctx, const PageItemPair *pairs);
void RefreshPaperSourceControls(DriverContext *ctx);
void RefreshPaperSizeControls(DriverContext *ctx);
void RefreshOutputTrayControls(DriverContext *ctx);
void RefreshOrientationDependentControls(DriverContext *ctx);
// The sixteen preset controls; a preset list past the stored presets falls back to preset 0.
void RefreshPresetControls(DriverContext *ctx);
// The watermark-type choice emptied and refilled while a watermark is selected.
void RefreshStampTypeControl(DriverContext *ctx);
