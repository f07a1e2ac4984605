// Every message the driver shows the user: a message id's string of the language resource
// library, formatted with one text or up to eight small integers and framed by a prefix and
// a suffix, in a message box captioned with a resource string or the printer name; the
// system's text of a Windows error code; and the modeless information window shown while a
// long operation runs.
#pragma once

#include "driver_context.h"
#include "platform/win_types.h"

// Longest message text, in characters.
#define KORV_MESSAGE_CHARS 1025

// Argument kinds of a request.
#define MESSAGE_ARGS_NONE 0
#define MESSAGE_ARGS_TEXT 1
#define MESSAGE_ARGS_INTEGERS 2
#define MESSAGE_MAX_INTEGERS 8

// The information window: its dialog template and the static text that holds the message.
#define INFO_DIALOG_ID 4006
#define INFO_DIALOG_MESSAGE_ITEM 5005

// One message box, built on the caller's stack.
struct MessageBoxRequest {
  WORD messageId;    // string id of the text (a format when arguments are given)
  WORD captionId;    // string id of the caption; 0: the printer name
  WORD iconStyle;    // MB_ICON* bits
  WORD buttonStyle;  // MB_OK, MB_OKCANCEL, ...
  LPCWSTR prefixText;  // shown before the message, or none
  SHORT argumentKind;  // MESSAGE_ARGS_*
  WORD argumentCount;  // integers of MESSAGE_ARGS_INTEGERS (1 to 8)
  const void *arguments;  // the text (LPCWSTR) or an array of WORD, or none
  LPCWSTR suffixText;  // shown after the message, or none
};

// The MessageBox result, or 0 when nothing was shown (no request, arguments with kind 0,
// kind 2 with no count, or memory short). A format whose conversions do not fit the
// arguments given (a second string, a string for an integer, more integers than given) is
// shown as it stands, unformatted.
int ShowMessage(DriverContext *ctx, const MessageBoxRequest *request, HWND owner);
// The text ShowMessage shows for a request whose raw message (the format) is `raw`, in a
// zero-filled block the caller frees with FreeIfNotNull; none when the request is refused or
// memory is short.
LPWSTR ComposeMessageText(const MessageBoxRequest *request, LPCWSTR raw);
// Warning-icon messages captioned with the printer name, over the owner or, when none,
// the active window: with the given buttons, with OK, with OK and Cancel (IDOK or IDCANCEL).
int ShowWarningMessageWithButtons(DriverContext *ctx, HWND owner, DWORD messageId, DWORD buttonStyle);
int ShowWarningMessage(DriverContext *ctx, HWND owner, DWORD messageId);
int ShowWarningMessageOkCancel(DriverContext *ctx, HWND owner, DWORD messageId);
// The message id's string formatted with `text` as its one string argument, under the
// warning icon with an OK button. The button chosen, 0 without a context.
int ShowWarningMessageWithText(DriverContext *ctx, HWND owner, DWORD messageId, LPCWSTR text);
// The message id's string alone with the given icon and buttons.
int ShowMessageWithStyle(DriverContext *ctx, HWND owner, DWORD messageId, DWORD iconStyle, DWORD buttonStyle);
// The system's text of a Windows error code, captioned with the printer name (nothing shown
// for a code the system has no text for); always 1.
int ShowContextError(DriverContext *ctx, DWORD errorCode, HWND owner);
// The modeless information window (dialog 4006 of the language library, owned by the active
// window) titled with the printer name, its item 5005 holding the message; NULL when it
// cannot be made. CloseInfoDialog destroys it (the owner is not used).
HWND OpenInfoDialog(DriverContext *ctx, HWND owner, DWORD messageId);
void CloseInfoDialog(HWND owner, HWND dialog);
