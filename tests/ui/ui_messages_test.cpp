// Message boxes of resource strings against the message-box recorder: the argument kinds,
// refused requests, prefix and suffix, the caption, the five wrappers, the system's error
// texts and the information window.
#include "context/context_create.h"
#include "services/printer_names.h"
#include "settings/message_boxes.h"
#include "ui_fixture.h"

namespace korvtest {
namespace {

// Checks the message functions by showing boxes and reading back what the recorder kept. Each test
// runs on a context whose language library is built from this text, so the string and dialog
// numbers used below resolve here. The table tests queue an answer, call a show function, then
// compare text, caption, style and returned answer with the newest record. The last test opens a
// real window from dialog 4006 and reads its caption and control 5005 instead.
const char kLibrary[] =
    "KORVRES 1\n"
    "STRING 100 Count %u of %u\n"
    "STRING 101 File %s missing\n"
    "STRING 102 Plain\n"
    "STRING 103 Caption text\n"
    "STRING 104 Two %s and %s\n"
    "STRING 105 Query running\n"
    "STRING 106 Only %u\n"
    "DIALOG 4006 10 10 120 40 0x80C80000\n"
    "CAPTION Status\n"
    "CONTROL 5005 Static 0x50000000 0 5 5 110 20\n"
    "END\n";

class MessageTest : public UiTest {
 protected:
  // The base set-up runs first because handle_ belongs to the base fixture. The context's language
  // library is then pointed at the test's own strings, and a failed assertion here keeps the test
  // body from running.
  void SetUp() override {
    UiTest::SetUp();
    WriteHostFile("C:\\drv\\messages.dll", kLibrary);
    ctx_ = CreateContextFromDriverInfo(handle_, handle_, nullptr, CTX_MODE_UI, nullptr, nullptr);
    ASSERT_NE(ctx_, nullptr);
    ctx_->languageResDll = LoadLibraryW(u"C:\\drv\\messages.dll");
    ASSERT_NE(ctx_->languageResDll, nullptr);
  }
  // The context goes before the base fixture is torn down, the reverse of the order in SetUp.
  void TearDown() override {
    ReleaseContextWithMode(ctx_, CTX_RELEASE_DESTROY);
    UiTest::TearDown();
  }
  // The last box shown, or none.
  bool LastBox(KorvMessageBoxRecord *box) {
    // Records are indexed from 0, so the newest is n - 1; with no record the function returns
    // false and leaves the box untouched.
    int n = KorvWinMessageBoxCount();
    return n > 0 && KorvWinGetMessageBox(n - 1, box);
  }
  DriverContext *ctx_ = nullptr;
};

// The request is filled by position: message id, caption id (0 for the printer name), icon,
// buttons, prefix, argument kind, integer count, arguments, suffix. In these rows kind 1 goes with
// a text, kind 2 with WORD integers and kind 0 with no arguments.
struct RequestCase {
  const char *label;
  MessageBoxRequest request;
  const char16_t *text;     // none: nothing is shown
  const char16_t *caption;  // none: the printer name
};

TEST_F(MessageTest, ShowMessageFormatsFramesAndCaptionsItsText) {
  // Nine entries, so the rows that give a count of 9 still point at that many real values.
  static const WORD kNumbers[9] = {3, 4, 5, 6, 7, 8, 9, 10, 11};
  const RequestCase cases[] = {
      {"two integers", {100, 0, MB_ICONWARNING, MB_OK, nullptr, 2, 2, kNumbers, nullptr}, u"Count 3 of 4", nullptr},
      {"a count above 8 passes the first only", {106, 0, MB_ICONWARNING, MB_OK, nullptr, 2, 9, kNumbers, nullptr},
       u"Only 3", nullptr},
      {"a count above 8 with a format for two is not formatted",
       {100, 0, MB_ICONWARNING, MB_OK, nullptr, 2, 9, kNumbers, nullptr}, u"Count %u of %u", nullptr},
      {"a text", {101, 103, MB_ICONINFORMATION, MB_OKCANCEL, nullptr, 1, 0, u"a.qst", nullptr}, u"File a.qst missing",
       u"Caption text"},
      {"a text argument missing: the raw message", {101, 0, MB_ICONWARNING, MB_OK, nullptr, 1, 0, nullptr, nullptr},
       u"File %s missing", nullptr},
      {"a format that takes two texts is not formatted",
       {104, 0, MB_ICONWARNING, MB_OK, nullptr, 1, 0, u"x", nullptr}, u"Two %s and %s", nullptr},
      {"more integers asked than given is not formatted",
       {100, 0, MB_ICONWARNING, MB_OK, nullptr, 2, 1, kNumbers, nullptr}, u"Count %u of %u", nullptr},
      {"prefix and suffix", {102, 0, MB_ICONWARNING, MB_OK, u"Before", 0, 0, nullptr, u"After"},
       u"Before\r\n\r\nPlain\r\n\r\nAfter\r\n\r\n", nullptr},
      {"arguments with kind 0 are refused", {102, 0, MB_ICONWARNING, MB_OK, nullptr, 0, 0, u"x", nullptr}, nullptr, nullptr},
      {"integers without a count are refused", {100, 0, MB_ICONWARNING, MB_OK, nullptr, 2, 0, kNumbers, nullptr}, nullptr,
       nullptr},
  };
  for (const RequestCase &c : cases) {
    SCOPED_TRACE(c.label);
    // Read afresh on each pass, because a refused row resets the recorder.
    int before = KorvWinMessageBoxCount();
    // IDCANCEL is queued even for boxes with only an OK button, so a matching result shows that
    // the box's answer is handed back unchanged.
    KorvWinAnswerMessageBox(IDCANCEL);
    int answer = ShowMessage(ctx_, &c.request, nullptr);
    if (c.text == nullptr) {
      EXPECT_EQ(answer, 0);
      EXPECT_EQ(KorvWinMessageBoxCount(), before);
      // A refused request shows no box and leaves the queued answer unused; the reset keeps it
      // from reaching a later box.
      KorvWinReset();
      continue;
    }
    EXPECT_EQ(answer, IDCANCEL);
    ASSERT_EQ(KorvWinMessageBoxCount(), before + 1);
    KorvMessageBoxRecord box{};
    ASSERT_TRUE(LastBox(&box));
    EXPECT_EQ(std::u16string(box.text), c.text);
    EXPECT_EQ(std::u16string(box.caption), c.caption != nullptr ? std::u16string(c.caption) : printer_);
    // Icon and buttons are joined into one style: MB_ICONINFORMATION with MB_OKCANCEL gives 0x40 |
    // 0x1 = 0x41.
    EXPECT_EQ(box.style, static_cast<UINT>(c.request.iconStyle | c.request.buttonStyle));
  }
  EXPECT_EQ(ShowMessage(ctx_, nullptr, nullptr), 0);
}

TEST_F(MessageTest, TheWrappersShowWarningsCaptionedWithThePrinterName) {
  const struct {
    const char *label;
    // The lambdas capture nothing, so they convert to plain function pointers and wrappers with
    // different parameters fit one table.
    int (*show)(DriverContext *);
    const char16_t *text;
    // MB_OK is 0, so a row with only an icon stands for a box with a single OK button.
    UINT style;
  } cases[] = {
      {"warning", [](DriverContext *c) { return ShowWarningMessage(c, nullptr, 102); }, u"Plain", MB_ICONWARNING},
      {"ok and cancel", [](DriverContext *c) { return ShowWarningMessageOkCancel(c, nullptr, 102); }, u"Plain",
       MB_ICONWARNING | MB_OKCANCEL},
      {"with buttons", [](DriverContext *c) { return ShowWarningMessageWithButtons(c, nullptr, 101, MB_YESNO); },
       u"File %s missing", MB_ICONWARNING | MB_YESNO},
      {"with a text", [](DriverContext *c) { return ShowWarningMessageWithText(c, nullptr, 101, u"C:\\a.qst"); },
       u"File C:\\a.qst missing", MB_ICONWARNING},
      {"with a style", [](DriverContext *c) { return ShowMessageWithStyle(c, nullptr, 102, MB_ICONINFORMATION, MB_OK); },
       u"Plain", MB_ICONINFORMATION},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    KorvWinAnswerMessageBox(IDOK);
    EXPECT_EQ(c.show(ctx_), IDOK);
    KorvMessageBoxRecord box{};
    ASSERT_TRUE(LastBox(&box));
    EXPECT_EQ(std::u16string(box.text), c.text);
    EXPECT_EQ(std::u16string(box.caption), printer_);
    EXPECT_EQ(box.style, c.style);
  }
  EXPECT_EQ(ShowWarningMessageWithText(nullptr, nullptr, 101, u"x"), 0) << "no context";
}

TEST_F(MessageTest, ContextErrorsShowTheSystemTextOnlyForKnownCodes) {
  int before = KorvWinMessageBoxCount();
  // The result is 1 whether or not a box appears, so only the record count tells the two cases
  // apart.
  EXPECT_EQ(ShowContextError(ctx_, 0x2BADF00Du, nullptr), 1);
  EXPECT_EQ(KorvWinMessageBoxCount(), before) << "no text, no box";
  EXPECT_EQ(ShowContextError(ctx_, ERROR_ACCESS_DENIED, nullptr), 1);
  KorvMessageBoxRecord box{};
  ASSERT_TRUE(LastBox(&box));
  // The wording comes from the system, so the test asks only that there is some.
  EXPECT_NE(std::u16string(box.text), u"");
  EXPECT_EQ(std::u16string(box.caption), printer_);
  EXPECT_EQ(box.style, static_cast<UINT>(MB_ICONWARNING));
}

TEST_F(MessageTest, TheInformationWindowShowsTheMessageUnderThePrinterName) {
  HWND dialog = OpenInfoDialog(ctx_, nullptr, 105);
  ASSERT_NE(dialog, nullptr);
  WCHAR text[64] = {};
  GetWindowTextW(dialog, text, 64);
  EXPECT_EQ(std::u16string(text), printer_);
  GetDlgItemTextW(dialog, 5005, text, 64);
  EXPECT_EQ(std::u16string(text), u"Query running");
  // The context argument may be null here; the window handle alone is enough to destroy the
  // dialog.
  CloseInfoDialog(nullptr, dialog);
  EXPECT_FALSE(IsWindow(dialog));
  // Without the template there is no window.
  FreeLibrary(ctx_->languageResDll);
  // String 105 is kept and only dialog 4006 is left out, so the null result below is due to the
  // template and not to the text.
  WriteHostFile("C:\\drv\\empty.dll", "KORVRES 1\nSTRING 105 Query running\n");
  ctx_->languageResDll = LoadLibraryW(u"C:\\drv\\empty.dll");
  EXPECT_EQ(OpenInfoDialog(ctx_, nullptr, 105), nullptr);
}

}  // namespace
}  // namespace korvtest
