// The built-in theme library "uxtheme.dll" of the stand-in Windows: the tab pane theme.
#pragma once

#include "platform/gdi.h"

typedef HANDLE HTHEME;

#define TABP_PANE 9
#ifndef S_OK
#define S_OK ((HRESULT)0)
#endif
#ifndef E_NOTIMPL
#define E_NOTIMPL ((HRESULT)0x80004001L)
#endif
#ifndef E_INVALIDARG
#define E_INVALIDARG ((HRESULT)0x80070057L)
#endif
#ifndef E_HANDLE
#define E_HANDLE ((HRESULT)0x80070006L)
#endif

// A theme for a class list such as "Tab" (case-insensitive, ';'-separated); NULL while the
// theme is off or for a class the system does not draw.
KORVAPI HTHEME WINAPI OpenThemeData(HWND window, LPCWSTR classList);
KORVAPI HRESULT WINAPI CloseThemeData(HTHEME theme);
KORVAPI BOOL WINAPI IsThemeActive(void);
// Part TABP_PANE, state 0: a vertical gradient from the top to the bottom colour over
// `rect`, drawn only inside `clip` (NULL for no clip).
KORVAPI HRESULT WINAPI DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT *rect,
                                           const RECT *clip);
// Recorded for the window; nothing else changes.
KORVAPI HRESULT WINAPI SetWindowTheme(HWND window, LPCWSTR subAppName, LPCWSTR subIdList);
