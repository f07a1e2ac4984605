// The pages' own hover tip: a small pale-yellow window with a control's tip text, armed by
// mouse moves and shown by the page's timer one second later near the pointer, clear of the
// taskbar; one per context.
#pragma once

#include "driver_context.h"
#include "platform/windows.h"
#include "template_tables.h"

#define HOVER_TIP_TIMER 1u
#define HOVER_TIP_DELAY_MS 1000u
#define HOVER_TIP_BACK_COLOR RGB(255, 255, 216)

// Arms the tip of `control` at page-client point (x, y); `item` is the list item of a drop-down
// list (negative: none). Without a control it only removes the tip, and leaves a tip that is
// about to show alone.
void ShowHoverTip(DriverContext *ctx, Control *control, HWND pageWindow, LONG x, LONG y, INT item);
// ShowHoverTip without an item.
void HideHoverTip(DriverContext *ctx, Control *control, HWND pageWindow, LONG x, LONG y);
// The page's WM_TIMER while a tip is armed: shows it when the pointer is still over its control
// and the focus is on that page. FALSE when no tip timer was pending.
BOOL OnHoverTipTimer(DriverContext *ctx, Page *page, HWND pageWindow);
// Paints the tip window: its text on the pale-yellow face.
void PaintHoverTip(DriverContext *ctx);
// TRUE while a tip (armed or shown) belongs to the control.
BOOL IsHoverTipOf(const DriverContext *ctx, const Control *control);
