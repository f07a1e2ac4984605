// The recorded calls: message boxes answered as scripted or by their default button,
// beeps, help calls with their id pairs, the text clipboard in both formats, and the
// system message table.
#include <cstring>

#include "window_fixture.h"

namespace {

// Makes ordinary system calls and reads back what the window system recorded of them, by index
// from 0 in call order. The fixture resets the window system before each test, so the counts start
// at zero. Message boxes need no modal step: they return at once with a scripted answer or the
// default button. The clipboard and message-table tests look at the returned text and error codes
// instead of records.
class RecorderTest : public WindowTest {};

TEST_F(RecorderTest, MessageBoxAnswersScriptedOrDefault) {
  const struct {
    UINT style;
    int expected;
  } kDefaults[] = {
      {MB_OK, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_YESNO | MB_ICONWARNING, IDYES},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_RETRYCANCEL | MB_DEFBUTTON3, IDRETRY},  // no third button: the first
  };
  for (const auto &c : kDefaults) EXPECT_EQ(MessageBoxW(nullptr, u"t", u"c", c.style), c.expected) << c.style;
  // The answer is queued for the next box, so the five boxes above have already taken their
  // defaults.
  KorvWinAnswerMessageBox(IDNO);
  // Not a real window; the test only checks that the same value comes back in the record.
  HWND owner = reinterpret_cast<HWND>(0x1234);
  EXPECT_EQ(MessageBoxW(owner, u"Replace the preset?", u"Korv Printer", MB_YESNO), IDNO);
  // Five default boxes and one scripted box make 6, so the scripted one has index 5 and index 6 is
  // past the end.
  ASSERT_EQ(KorvWinMessageBoxCount(), 6);
  KorvMessageBoxRecord r{};
  ASSERT_TRUE(KorvWinGetMessageBox(5, &r));
  EXPECT_EQ(r.owner, owner);
  EXPECT_EQ(std::u16string(r.text), u"Replace the preset?");
  EXPECT_EQ(std::u16string(r.caption), u"Korv Printer");
  EXPECT_EQ(r.style, static_cast<UINT>(MB_YESNO));
  EXPECT_TRUE(r.answered);
  ASSERT_TRUE(KorvWinGetMessageBox(0, &r));
  EXPECT_FALSE(r.answered);
  EXPECT_FALSE(KorvWinGetMessageBox(6, &r));
}

TEST_F(RecorderTest, HelpCallsKeepTheirIdPairs) {
  // Each control id is followed by its help id, and a pair of zeros ends the list.
  DWORD pairs[] = {1001, 5001, 1002, 5002, 0, 0};
  WinHelpW(nullptr, u"korv.hlp", HELP_WM_HELP, reinterpret_cast<ULONG_PTR>(pairs));
  WinHelpW(nullptr, u"korv.hlp", HELP_CONTEXT, 77);
  ASSERT_EQ(KorvWinHelpCount(), 2);
  KorvHelpRecord r{};
  ASSERT_TRUE(KorvWinGetHelp(0, &r));
  EXPECT_EQ(std::u16string(r.file), u"korv.hlp");
  EXPECT_EQ(r.command, static_cast<UINT>(HELP_WM_HELP));
  // The count is of single values, not of pairs: two pairs give 4, and index 3 holds the last help
  // id. The closing zeros are not counted.
  ASSERT_EQ(r.pairCount, 4);
  EXPECT_EQ(r.pairs[3], 5002u);
  ASSERT_TRUE(KorvWinGetHelp(1, &r));
  EXPECT_EQ(r.data, 77u);
  // For HELP_CONTEXT the data is a plain number, so it must not be followed as a pointer to pairs.
  EXPECT_EQ(r.pairCount, 0);
  MessageBeep(MB_ICONWARNING);
  MessageBeep(0xFFFFFFFFu);
  EXPECT_EQ(KorvWinBeepCount(), 2);
  UINT type = 0;
  ASSERT_TRUE(KorvWinGetBeep(0, &type));
  EXPECT_EQ(type, static_cast<UINT>(MB_ICONWARNING));
  ASSERT_TRUE(KorvWinGetBeep(1, &type));
  EXPECT_EQ(type, 0xFFFFFFFFu);
  EXPECT_FALSE(KorvWinGetBeep(2, &type));
  EXPECT_FALSE(KorvWinGetBeep(-1, &type));
}

TEST_F(RecorderTest, ClipboardTextInBothFormats) {
  // The text is set once as UTF-16; the CF_TEXT read below gets it converted, with U+00E9 becoming
  // the single byte E9.
  KorvWinSetClipboardText(u"Caf\u00e9");
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_FALSE(OpenClipboard(nullptr));  // already open
  const char *ansi = static_cast<const char *>(GetClipboardData(CF_TEXT));
  ASSERT_NE(ansi, nullptr);
  EXPECT_STREQ(ansi, "Caf\xe9");  // code page 1252
  const WCHAR *wide = static_cast<const WCHAR *>(GetClipboardData(CF_UNICODETEXT));
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(std::u16string(wide), u"Caf\u00e9");
  // Emptying gives up the clipboard's data, so the two pointers read above must not be used past
  // this call.
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  // A GMEM_FIXED handle is itself the memory's address, so it can be copied into directly. The 4
  // bytes are "abc" and its zero.
  HGLOBAL block = GlobalAlloc(GMEM_FIXED, 4);
  std::memcpy(block, "abc", 4);
  // After a successful call the clipboard owns the block, which is why the test does not free it.
  EXPECT_EQ(SetClipboardData(CF_TEXT, block), block);
  wide = static_cast<const WCHAR *>(GetClipboardData(CF_UNICODETEXT));
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(std::u16string(wide), u"abc");
  EXPECT_TRUE(CloseClipboard());
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);  // closed
}

TEST_F(RecorderTest, SystemMessagesComeFromTheTable) {
  LPWSTR text = nullptr;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the buffer argument is really the address of a pointer,
  // hence the cast. The caller owns the result and releases it with LocalFree.
  DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, ERROR_ACCESS_DENIED, 0x400, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
  ASSERT_GT(n, 0u);
  EXPECT_EQ(std::u16string(text), u"Access is denied.\r\n");
  LocalFree(text);
  WCHAR small[4];
  // The message has 19 characters with its line end, plus a zero, so 4 elements cannot hold it and
  // the call returns 0 instead of a cut text.
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, ERROR_ACCESS_DENIED, 0,
                           small, 4, nullptr),
            0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  // The table has no entry for this code. The call returns 0, and text is neither read nor freed
  // afterwards.
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, 0xE0001234u, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr),
            0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MR_MID_NOT_FOUND));
}

}  // namespace
