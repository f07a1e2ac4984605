// Warning messages with one text argument, shown over the owner or the active window.
#include "services/message_boxes.h"

#include "platform/windows.h"

void FormatWarningMessageText(DriverContext *ctx, DWORD messageId, LPCWSTR text, LPWSTR out, DWORD capacity) {
  if (out == nullptr || capacity == 0) return;
  out[0] = 0;
  WCHAR pattern[KORV_MESSAGE_CHARS] = {};
  if (ctx != nullptr && ctx->languageResDll != nullptr)
    LoadStringW(ctx->languageResDll, messageId, pattern, KORV_MESSAGE_CHARS);
  DWORD n = 0;
  bool placed = false;
  for (DWORD i = 0; pattern[i] != 0 && n + 1 < capacity; ++i) {
    if (!placed && pattern[i] == u'%' && pattern[i + 1] == u's') {
      for (DWORD j = 0; text != nullptr && text[j] != 0 && n + 1 < capacity; ++j) out[n++] = text[j];
      placed = true;
      ++i;
      continue;
    }
    out[n++] = pattern[i];
  }
  out[n] = 0;
}

int ShowWarningMessageWithText(DriverContext *ctx, HWND owner, DWORD messageId, LPCWSTR text) {
  if (ctx == nullptr) return 0;
  WCHAR message[KORV_MESSAGE_CHARS];
  FormatWarningMessageText(ctx, messageId, text, message, KORV_MESSAGE_CHARS);
  LPCWSTR caption = ctx->work != nullptr ? ctx->work->modelName : u"";
  return MessageBoxW(owner != nullptr ? owner : GetActiveWindow(), message, caption, MB_ICONWARNING | MB_OK);
}
