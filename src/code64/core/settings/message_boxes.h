// The driver's warning messages: a message id's string of the language resource library,
// with one text argument, in a message box.
#pragma once

#include "driver_context.h"
#include "platform/win_types.h"

// Longest message text, in characters.
#define KORV_MESSAGE_CHARS 1025

// The message id's string with `text` in place of its first "%s" (the string alone when
// it has none), under the warning icon with an OK button; the owner is the given window
// or, when none, the active window. The button chosen, 0 without a context.
int ShowWarningMessageWithText(DriverContext *ctx, HWND owner, DWORD messageId, LPCWSTR text);
// The same text as it would be shown, into `out` of `capacity` characters (cut to fit).
void FormatWarningMessageText(DriverContext *ctx, DWORD messageId, LPCWSTR text, LPWSTR out, DWORD capacity);
