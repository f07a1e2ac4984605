// The page refresh and the information icons beside greyed controls with an explanation.
#pragma once

#include "driver_context.h"
#include "platform/windows.h"
#include "template_tables.h"

// Whether the window is the information icon of one of the page's controls.
bool IsInfoIconOf(const Page *page, HWND window);
// The control's information icon, none when it has none.
HWND FindInfoIcon(const Page *page, const Control *control);
// The icon made 20 pixels left of the control's window (at its bottom edge when the
// control is that high or less), unless it has one; the icon's window is removed again.
void CreateInfoIcon(DriverContext *ctx, Page *page, Control *control, HWND window);
void DestroyInfoIcon(Page *page, Control *control);
// The window procedure of the information icons.
LRESULT CALLBACK InfoIconWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
