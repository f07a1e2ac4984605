// Recorded user-interface calls: message boxes (answered as scripted or with their default
// button), beeps, help calls, the text clipboard, and FormatMessageW over a system table.
#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/kernel.h"
#include "platform/text.h"
#include "platform_test/window_driver.h"
#include "window/window_internal.h"
#include "window/window_state.h"

namespace korvplat {
namespace {

// One process-wide record behind both the Windows calls and the KorvWin test controls: the calls
// append to boxes, beeps and help, and the controls read them back by index. Entries stay in call
// order until ResetRecorders clears them.
struct Recorders {
  // Scripted replies, first in, first out: each MessageBoxW call uses up one and falls back to the
  // default button once the queue is empty.
  std::deque<int> answers;
  std::vector<KorvMessageBoxRecord> boxes;
  std::vector<UINT> beeps;  // each beep's sound type
  std::vector<KorvHelpRecord> help;
  // The single copy of the clipboard text; both clipboard formats are produced from it.
  std::u16string clipboard;
  // Kept apart from the text because an empty string can be valid clipboard content.
  bool hasClipboard = false;
  bool clipboardOpen = false;
  // Blocks built on demand by GetClipboardData and owned by the clipboard. Whatever changes the
  // text must drop them, or readers would get the old text.
  HGLOBAL clipUnicode = nullptr;
  HGLOBAL clipAnsi = nullptr;
};

Recorders &Rec() {
  // Allocated once and never deleted, so calls made during static destruction still find it.
  static Recorders *r = new Recorders;
  return *r;
}

// Copies at most size - 1 units and then terminates, so longer text is cut: with size 128, 127
// units are kept. A null text gives an empty string. size must be at least 1, because the
// terminator is always written.
void CopyText(WCHAR *out, size_t size, LPCWSTR text) {
  size_t n = 0;
  for (; text != nullptr && text[n] != 0 && n + 1 < size; ++n) out[n] = text[n];
  out[n] = 0;
}

// Picks the button that the style marks as default. MB_YESNOCANCEL | MB_DEFBUTTON2 gives row 3,
// column 1, which is IDNO.
int DefaultButton(UINT type) {
  static const int kButtons[6][3] = {
      {IDOK, 0, 0}, {IDOK, IDCANCEL, 0}, {IDABORT, IDRETRY, IDIGNORE}, {IDYES, IDNO, IDCANCEL}, {IDYES, IDNO, 0},
      {IDRETRY, IDCANCEL, 0}};
  UINT kind = type & MB_TYPEMASK;
  // Styles beyond the table are answered like MB_OK.
  if (kind > 5) kind = 0;
  UINT which = (type & MB_DEFMASK) >> 8;
  // A default button that the box does not have falls back to the first one: MB_OK | MB_DEFBUTTON2
  // finds 0 in column 1 and returns IDOK.
  if (which > 2 || kButtons[kind][which] == 0) which = 0;
  return kButtons[kind][which];
}

void DropClipboardBlocks() {
  Recorders &r = Rec();
  if (r.clipUnicode != nullptr) GlobalFree(r.clipUnicode);
  if (r.clipAnsi != nullptr) GlobalFree(r.clipAnsi);
  // Cleared so that the next GetClipboardData builds fresh blocks and nothing is freed twice.
  r.clipUnicode = r.clipAnsi = nullptr;
}

// The system's message texts (FORMAT_MESSAGE_FROM_SYSTEM).
const struct {
  // Each text ends in a line break, which counts towards the length FormatMessageW returns.
  DWORD id;
  const char16_t *text;
} kSystemMessages[] = {
    {ERROR_SUCCESS, u"The operation completed successfully.\r\n"},
    {ERROR_FILE_NOT_FOUND, u"The system cannot find the file specified.\r\n"},
    {ERROR_PATH_NOT_FOUND, u"The system cannot find the path specified.\r\n"},
    {ERROR_ACCESS_DENIED, u"Access is denied.\r\n"},
    {ERROR_INVALID_HANDLE, u"The handle is invalid.\r\n"},
    {ERROR_NOT_ENOUGH_MEMORY, u"Not enough memory resources are available to process this command.\r\n"},
    {ERROR_WRITE_FAULT, u"The system cannot write to the specified device.\r\n"},
    {ERROR_SHARING_VIOLATION, u"The process cannot access the file because it is being used by another process.\r\n"},
    {ERROR_INVALID_PARAMETER, u"The parameter is incorrect.\r\n"},
    {ERROR_INSUFFICIENT_BUFFER, u"The data area passed to a system call is too small.\r\n"},
    {ERROR_MOD_NOT_FOUND, u"The specified module could not be found.\r\n"},
    {ERROR_INVALID_PRINTER_NAME, u"The printer name is invalid.\r\n"},
};

}  // namespace

void ResetRecorders() {
  Recorders &r = Rec();
  r.answers.clear();
  r.boxes.clear();
  r.beeps.clear();
  r.help.clear();
  r.clipboard.clear();
  r.hasClipboard = false;
  r.clipboardOpen = false;
  // The blocks are heap memory held by bare handles, so they need freeing as well as forgetting.
  DropClipboardBlocks();
}

}  // namespace korvplat

using korvplat::Rec;

// Returns at once without waiting for a user. The record holds what was asked, the answer given,
// and whether that answer was scripted.
KORVAPI int WINAPI MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  korvplat::Recorders &r = Rec();
  KorvMessageBoxRecord record{};
  record.owner = owner;
  korvplat::CopyText(record.text, 512, text);
  korvplat::CopyText(record.caption, 128, caption != nullptr ? caption : u"Error");
  record.style = type;
  if (!r.answers.empty()) {
    // A scripted answer is passed on as it is, without checking that the box's style offers that
    // button.
    record.answer = r.answers.front();
    record.answered = TRUE;
    r.answers.pop_front();
  } else {
    record.answer = korvplat::DefaultButton(type);
    record.answered = FALSE;
  }
  r.boxes.push_back(record);
  return record.answer;
}

KORVAPI BOOL WINAPI MessageBeep(UINT type) {
  Rec().beeps.push_back(type);
  return TRUE;
}

KORVAPI BOOL WINAPI WinHelpW(HWND hwnd, LPCWSTR helpFile, UINT command, ULONG_PTR data) {
  KorvHelpRecord record{};
  record.hwnd = hwnd;
  korvplat::CopyText(record.file, 260, helpFile);
  record.command = command;
  record.data = data;
  // For these two commands data points to a list of control id and help id pairs ended by a zero
  // id. The pairs are copied now because the caller's array need not outlive the call.
  if ((command == HELP_WM_HELP || command == HELP_CONTEXTMENU) && data != 0) {
    const DWORD *pairs = reinterpret_cast<const DWORD *>(data);
    // pairCount counts single values, not pairs, and moves in steps of two. The list {100, 2000,
    // 0} leaves it at 2; the limit of 16 keeps at most eight pairs.
    while (record.pairCount + 2 <= 16 && pairs[record.pairCount] != 0) {
      record.pairs[record.pairCount] = pairs[record.pairCount];
      record.pairs[record.pairCount + 1] = pairs[record.pairCount + 1];
      record.pairCount += 2;
    }
  }
  Rec().help.push_back(record);
  return TRUE;
}

// ---- Clipboard ----

KORVAPI BOOL WINAPI OpenClipboard(HWND) {
  korvplat::Recorders &r = Rec();
  // Only one opener at a time: a second call fails until CloseClipboard, whichever window asks.
  if (r.clipboardOpen) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  r.clipboardOpen = true;
  return TRUE;
}

KORVAPI BOOL WINAPI CloseClipboard(void) {
  korvplat::Recorders &r = Rec();
  if (!r.clipboardOpen) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return FALSE;
  }
  // Text and blocks survive closing, so a handle from GetClipboardData lasts until the content is
  // replaced or emptied.
  r.clipboardOpen = false;
  return TRUE;
}

KORVAPI BOOL WINAPI EmptyClipboard(void) {
  korvplat::Recorders &r = Rec();
  if (!r.clipboardOpen) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return FALSE;
  }
  r.clipboard.clear();
  r.hasClipboard = false;
  korvplat::DropClipboardBlocks();
  return TRUE;
}

KORVAPI BOOL WINAPI IsClipboardFormatAvailable(UINT format) {
  // Either format is offered whenever there is text, since GetClipboardData converts. The
  // clipboard need not be open for this question.
  return Rec().hasClipboard && (format == CF_TEXT || format == CF_UNICODETEXT) ? TRUE : FALSE;
}

// The returned handle belongs to the clipboard and callers must not free it. Asking again for the
// same format returns the same block until the text changes.
KORVAPI HANDLE WINAPI GetClipboardData(UINT format) {
  korvplat::Recorders &r = Rec();
  if (!r.clipboardOpen || !r.hasClipboard || (format != CF_TEXT && format != CF_UNICODETEXT)) {
    SetLastError(r.clipboardOpen ? ERROR_FILE_NOT_FOUND : ERROR_CLIPBOARD_NOT_OPEN);
    return nullptr;
  }
  if (format == CF_UNICODETEXT) {
    if (r.clipUnicode == nullptr) {
      // GMEM_FIXED makes the handle the memory's own address, which lets the copy below write
      // straight to it. The extra unit holds the terminator.
      r.clipUnicode = GlobalAlloc(GMEM_FIXED, (r.clipboard.size() + 1) * sizeof(WCHAR));
      if (r.clipUnicode == nullptr) return nullptr;
      std::memcpy(r.clipUnicode, r.clipboard.c_str(), (r.clipboard.size() + 1) * sizeof(WCHAR));
    }
    return r.clipUnicode;
  }
  if (r.clipAnsi == nullptr) {
    // First call measures, second converts. With length -1 the count already includes the
    // terminator, so n is the full block size.
    int n = WideCharToMultiByte(CP_ACP, 0, r.clipboard.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return nullptr;
    r.clipAnsi = GlobalAlloc(GMEM_FIXED, static_cast<SIZE_T>(n));
    if (r.clipAnsi == nullptr) return nullptr;
    WideCharToMultiByte(CP_ACP, 0, r.clipboard.c_str(), -1, static_cast<LPSTR>(r.clipAnsi), n, nullptr, nullptr);
  }
  return r.clipAnsi;
}

// Both formats end up in the one UTF-16 text, so a later call in either format replaces an earlier
// one. On failure the caller still owns data.
KORVAPI HANDLE WINAPI SetClipboardData(UINT format, HANDLE data) {
  korvplat::Recorders &r = Rec();
  if (!r.clipboardOpen || data == nullptr || (format != CF_TEXT && format != CF_UNICODETEXT)) {
    SetLastError(r.clipboardOpen ? ERROR_INVALID_PARAMETER : ERROR_CLIPBOARD_NOT_OPEN);
    return nullptr;
  }
  SIZE_T bytes = GlobalSize(data);
  std::u16string text;
  if (format == CF_UNICODETEXT) {
    const WCHAR *p = static_cast<const WCHAR *>(data);
    // Stops at a terminator or at the end of the block, so text without a terminator is not read
    // past its end.
    for (SIZE_T i = 0; i < bytes / sizeof(WCHAR) && p[i] != 0; ++i) text += p[i];
  } else {
    const char *p = static_cast<const char *>(data);
    size_t n = 0;
    while (n < bytes && p[n] != 0) ++n;
    // The copy guarantees a terminator, which the -1 length below relies on.
    std::string narrow(p, n);
    int w = MultiByteToWideChar(CP_ACP, 0, narrow.c_str(), -1, nullptr, 0);
    if (w > 0) {
      std::u16string wide(static_cast<size_t>(w), u'\0');
      MultiByteToWideChar(CP_ACP, 0, narrow.c_str(), -1, &wide[0], w);
      // w counts the terminator, so "abc" gives 4; assigning through c_str() brings the text back
      // to three units.
      text = wide.c_str();
    }
  }
  korvplat::DropClipboardBlocks();
  // Success hands data over to the clipboard. Its text is already copied out, so the block is
  // released here.
  GlobalFree(data);
  r.clipboard = text;
  r.hasClipboard = true;
  return data;
}

// ---- Messages from the system table ----

KORVAPI DWORD WINAPI FormatMessageW(DWORD flags, LPCVOID source, DWORD messageId, DWORD, LPWSTR buffer, DWORD size,
                                    va_list *) {
  const char16_t *text = nullptr;
  std::u16string own;
  // A caller's string wins over the system table when both flags are set.
  if ((flags & FORMAT_MESSAGE_FROM_STRING) != 0) {
    text = static_cast<const char16_t *>(source);
  } else if ((flags & FORMAT_MESSAGE_FROM_SYSTEM) != 0) {
    // An id that is not in the table leaves text null, which is reported as a missing message
    // below.
    for (const auto &m : korvplat::kSystemMessages)
      if (m.id == messageId) text = m.text;
  }
  if (text == nullptr || buffer == nullptr) {
    SetLastError(text == nullptr ? ERROR_MR_MID_NOT_FOUND : ERROR_INVALID_PARAMETER);
    return 0;
  }
  own = text;  // inserts are not expanded here: every caller passes FORMAT_MESSAGE_IGNORE_INSERTS
  DWORD n = static_cast<DWORD>(own.size());
  if ((flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) != 0) {
    // Here size is a minimum, not a limit: 19 units of text with size 0 allocate 20. In this mode
    // buffer is really the address of a pointer that receives the block, and the caller releases
    // it with LocalFree.
    HLOCAL block = LocalAlloc(LMEM_FIXED, (std::max<DWORD>(n, size) + 1) * sizeof(WCHAR));
    if (block == nullptr) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return 0;
    }
    std::memcpy(block, own.c_str(), (n + 1) * sizeof(WCHAR));
    *reinterpret_cast<LPWSTR *>(buffer) = static_cast<LPWSTR>(block);
    return n;
  }
  // The terminator needs room but is not in the returned length: "Access is denied." with its line
  // break is 19 units and needs size 20. Nothing is written when it does not fit.
  if (n + 1 > size) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(buffer, own.c_str(), (n + 1) * sizeof(WCHAR));
  return n;
}

// ---- Test controls ----

KORVAPI void KorvWinAnswerMessageBox(int answer) { Rec().answers.push_back(answer); }

KORVAPI int KorvWinMessageBoxCount(void) { return static_cast<int>(Rec().boxes.size()); }

KORVAPI BOOL KorvWinGetMessageBox(int index, KorvMessageBoxRecord *record) {
  // Indexes run from 0 in call order; on failure the caller's record is left untouched.
  const auto &boxes = Rec().boxes;
  if (record == nullptr || index < 0 || static_cast<size_t>(index) >= boxes.size()) return FALSE;
  *record = boxes[static_cast<size_t>(index)];
  return TRUE;
}

KORVAPI int KorvWinBeepCount(void) { return static_cast<int>(Rec().beeps.size()); }

KORVAPI BOOL KorvWinGetBeep(int index, UINT *type) {
  const std::vector<UINT> &beeps = Rec().beeps;
  if (index < 0 || static_cast<size_t>(index) >= beeps.size() || type == nullptr) return FALSE;
  *type = beeps[static_cast<size_t>(index)];
  return TRUE;
}

KORVAPI int KorvWinHelpCount(void) { return static_cast<int>(Rec().help.size()); }

KORVAPI BOOL KorvWinGetHelp(int index, KorvHelpRecord *record) {
  const auto &help = Rec().help;
  if (record == nullptr || index < 0 || static_cast<size_t>(index) >= help.size()) return FALSE;
  *record = help[static_cast<size_t>(index)];
  return TRUE;
}

KORVAPI void KorvWinSetClipboardText(LPCWSTR text) {
  korvplat::Recorders &r = Rec();
  // Works without opening the clipboard. Dropping the blocks makes the next GetClipboardData use
  // the new text; a null text leaves the clipboard with no content, unlike an empty string.
  korvplat::DropClipboardBlocks();
  r.hasClipboard = text != nullptr;
  r.clipboard = text != nullptr ? text : u"";
}
