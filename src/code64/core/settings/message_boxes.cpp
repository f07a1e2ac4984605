// Message boxes of resource strings with their arguments, the system's error texts and the
// information window.
#include "settings/message_boxes.h"

#include "platform/windows.h"
#include "services/memory.h"
#include "services/printer_names.h"
#include "services/resource_libraries.h"
#include "settings/resource_strings.h"

// Characters of a caption and of a raw message.
#define CAPTION_CHARS 261
#define RAW_MESSAGE_CHARS 1024
// Characters set aside per integer argument.
#define CHARS_PER_INTEGER 16

static const WCHAR kLineBreaks[] = u"\r\n\r\n";

static DWORD Length(LPCWSTR text) {
  DWORD n = 0;
  while (text != nullptr && text[n] != 0) ++n;
  return n;
}

// Appends `text` to `out` (its length `*used`, capacity `size` with the NUL).
static void Append(LPWSTR out, DWORD *used, DWORD size, LPCWSTR text) {
  for (DWORD i = 0; text != nullptr && text[i] != 0 && *used + 1 < size; ++i) out[(*used)++] = text[i];
  out[*used] = 0;
}

// TRUE when every conversion of `format` takes an argument of the kind given and no more
// arguments than there are: at most one string for a text, at most `integers` numbers.
// A star width or precision, or a conversion the formatter does not know, does not fit.
static bool FormatFits(LPCWSTR format, SHORT kind, DWORD integers) {
  DWORD strings = 0;
  DWORD numbers = 0;
  for (LPCWSTR p = format; *p != 0; ++p) {
    if (*p != u'%') continue;
    ++p;
    if (*p == u'%') continue;
    while (*p == u'-' || *p == u'#' || *p == u'0' || *p == u'+' || *p == u' ') ++p;
    while (*p >= u'0' && *p <= u'9') ++p;
    if (*p == u'.') {
      ++p;
      while (*p >= u'0' && *p <= u'9') ++p;
    }
    if (*p == u'h' || *p == u'l') ++p;
    switch (*p) {
      case u's':
      case u'S': ++strings; break;
      case u'd':
      case u'i':
      case u'u':
      case u'x':
      case u'X':
      case u'c':
      case u'C': ++numbers; break;
      default: return false;  // a star, an unknown type or the end of the text
    }
  }
  if (kind == MESSAGE_ARGS_TEXT) return numbers == 0 && strings <= 1;
  return strings == 0 && numbers <= integers;
}

// The raw message formatted with the request's arguments into `out` (at least 1024 + the
// arguments' room); the raw message itself when there are none or they do not fit.
static void FormatMessageText(const MessageBoxRequest *request, LPCWSTR raw, LPWSTR out, DWORD size) {
  DWORD used = 0;
  out[0] = 0;
  if (request->argumentKind == MESSAGE_ARGS_TEXT && request->arguments != nullptr &&
      FormatFits(raw, MESSAGE_ARGS_TEXT, 0)) {
    wsprintfW(out, raw, static_cast<LPCWSTR>(request->arguments));
    return;
  }
  if (request->argumentKind == MESSAGE_ARGS_INTEGERS && request->arguments != nullptr) {
    const WORD *values = static_cast<const WORD *>(request->arguments);
    DWORD count = request->argumentCount > MESSAGE_MAX_INTEGERS ? 1u : request->argumentCount;
    if (FormatFits(raw, MESSAGE_ARGS_INTEGERS, count)) {
      unsigned v[MESSAGE_MAX_INTEGERS] = {};
      for (DWORD i = 0; i < count; ++i) v[i] = values[i];
      wsprintfW(out, raw, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
      return;
    }
  }
  Append(out, &used, size, raw);
}

// Refused requests: none, arguments with kind 0, integers without a count.
static bool Refused(const MessageBoxRequest *request) {
  return request == nullptr || (request->argumentKind == MESSAGE_ARGS_NONE && request->arguments != nullptr) ||
         (request->argumentKind == MESSAGE_ARGS_INTEGERS && request->argumentCount == 0);
}

// Characters that hold the whole composed text of a request with its terminator.
static DWORD RoomFor(const MessageBoxRequest *request) {
  DWORD room = RAW_MESSAGE_CHARS + 1;
  if (request->prefixText != nullptr) room += Length(request->prefixText) + 4;
  if (request->suffixText != nullptr) room += Length(request->suffixText) + 8;
  if (request->argumentKind == MESSAGE_ARGS_TEXT) room += Length(static_cast<LPCWSTR>(request->arguments));
  if (request->argumentKind == MESSAGE_ARGS_INTEGERS) room += CHARS_PER_INTEGER * request->argumentCount;
  return room;
}

LPWSTR ComposeMessageText(const MessageBoxRequest *request, LPCWSTR raw) {
  if (Refused(request)) return nullptr;
  const DWORD room = RoomFor(request);
  WCHAR *composed = static_cast<WCHAR *>(AllocZero(room * sizeof(WCHAR)));
  WCHAR *formatted = static_cast<WCHAR *>(AllocZero(room * sizeof(WCHAR)));
  // The raw message as loaded: at most 1023 characters.
  WCHAR *message = static_cast<WCHAR *>(AllocZero(RAW_MESSAGE_CHARS * sizeof(WCHAR)));
  if (composed != nullptr && formatted != nullptr && message != nullptr) {
    DWORD used = 0;
    Append(message, &used, RAW_MESSAGE_CHARS, raw);
    used = 0;
    if (request->prefixText != nullptr) {
      Append(composed, &used, room, request->prefixText);
      Append(composed, &used, room, kLineBreaks);
    }
    FormatMessageText(request, message, formatted, room);
    Append(composed, &used, room, formatted);
    if (request->suffixText != nullptr) {
      Append(composed, &used, room, kLineBreaks);
      Append(composed, &used, room, request->suffixText);
      Append(composed, &used, room, kLineBreaks);
    }
  } else {
    FreeIfNotNull(composed);
    composed = nullptr;
  }
  FreeIfNotNull(formatted);
  FreeIfNotNull(message);
  return composed;
}

int ShowMessage(DriverContext *ctx, const MessageBoxRequest *request, HWND owner) {
  if (Refused(request)) return 0;
  WCHAR *raw = static_cast<WCHAR *>(AllocZero(RAW_MESSAGE_CHARS * sizeof(WCHAR)));
  int result = 0;
  if (raw != nullptr) {
    WCHAR caption[CAPTION_CHARS] = {};
    if (request->captionId != 0) {
      LoadResString(ctx, request->captionId, caption, CAPTION_CHARS, TRUE);
    } else {
      LPCWSTR name = ctx != nullptr ? GetPrinterName(ctx) : nullptr;
      DWORD used = 0;
      Append(caption, &used, CAPTION_CHARS, name);
    }
    LoadResString(ctx, request->messageId, raw, RAW_MESSAGE_CHARS, TRUE);
    WCHAR *composed = ComposeMessageText(request, raw);
    if (composed != nullptr)
      result = MessageBoxW(owner, composed, caption, static_cast<UINT>(request->iconStyle | request->buttonStyle));
    FreeIfNotNull(composed);
  }
  FreeIfNotNull(raw);
  return result;
}

// A request of the convenience functions: caption the printer name, no prefix or suffix.
static int ShowSimple(DriverContext *ctx, HWND owner, DWORD messageId, DWORD iconStyle, DWORD buttonStyle,
                      SHORT kind, const void *arguments) {
  MessageBoxRequest request = {};
  request.messageId = static_cast<WORD>(messageId);
  request.iconStyle = static_cast<WORD>(iconStyle);
  request.buttonStyle = static_cast<WORD>(buttonStyle);
  request.argumentKind = kind;
  request.arguments = arguments;
  return ShowMessage(ctx, &request, owner != nullptr ? owner : GetActiveWindow());
}

int ShowWarningMessageWithButtons(DriverContext *ctx, HWND owner, DWORD messageId, DWORD buttonStyle) {
  return ShowSimple(ctx, owner, messageId, MB_ICONWARNING, buttonStyle, MESSAGE_ARGS_TEXT, nullptr);
}

int ShowWarningMessage(DriverContext *ctx, HWND owner, DWORD messageId) {
  return ShowWarningMessageWithButtons(ctx, owner, messageId, MB_OK);
}

int ShowWarningMessageOkCancel(DriverContext *ctx, HWND owner, DWORD messageId) {
  return ShowWarningMessageWithButtons(ctx, owner, messageId, MB_OKCANCEL);
}

int ShowWarningMessageWithText(DriverContext *ctx, HWND owner, DWORD messageId, LPCWSTR text) {
  if (ctx == nullptr) return 0;
  return ShowSimple(ctx, owner, messageId, MB_ICONWARNING, MB_OK, MESSAGE_ARGS_TEXT, text);
}

int ShowMessageWithStyle(DriverContext *ctx, HWND owner, DWORD messageId, DWORD iconStyle, DWORD buttonStyle) {
  return ShowSimple(ctx, owner, messageId, iconStyle, buttonStyle, MESSAGE_ARGS_NONE, nullptr);
}

int ShowContextError(DriverContext *ctx, DWORD errorCode, HWND owner) {
  LPWSTR text = nullptr;
  DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, errorCode, 0x400, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
  if (n != 0 && text != nullptr) {
    LPCWSTR caption = ctx != nullptr ? GetPrinterName(ctx) : nullptr;
    MessageBoxW(owner, text, caption != nullptr ? caption : u"", MB_ICONWARNING);
  }
  if (text != nullptr) LocalFree(text);
  return 1;
}

HWND OpenInfoDialog(DriverContext *ctx, HWND owner, DWORD messageId) {
  (void)owner;
  if (ctx == nullptr || ctx->work == nullptr) return nullptr;
  HWND dialog = CreateDialogParamW(GetLanguageResourceDll(ctx), MAKEINTRESOURCEW(INFO_DIALOG_ID), GetActiveWindow(),
                                   nullptr, 0);
  LoadResString(ctx, messageId, ctx->work->scratchText, KORV_SCRATCH_CHARS, TRUE);
  if (dialog != nullptr) {
    LPCWSTR name = GetPrinterName(ctx);
    SetWindowTextW(dialog, name != nullptr ? name : u"");
    SetDlgItemTextW(dialog, INFO_DIALOG_MESSAGE_ITEM, ctx->work->scratchText);
  }
  return dialog;
}

void CloseInfoDialog(HWND owner, HWND dialog) {
  (void)owner;
  if (dialog != nullptr) DestroyWindow(dialog);
}
