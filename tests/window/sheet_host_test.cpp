// Property sheets and the property-sheet host: pages made on first show, the notifications
// of switches, OK and Cancel, the PSM_ messages, renumbered sheet buttons, and the host's
// reasons, services and result, with the built-in modules it lives in.
#include <string>

#include "platform/compstui.h"
#include "window_fixture.h"

namespace {

// Runs property sheets directly through PropertySheetW and through the host function
// CommonPropertySheetUIW, and compares the exact order of callbacks. PageProc and SheetCallback
// steer by, and write to, static script records, which SetUp resets before each test. Steps are
// queued with OnModal before the blocking call, and each acts on the sheet when its loop is idle.
// The log is then compared as a whole, so an extra, absent or swapped notification fails the test.
struct PageScript {
  std::vector<std::string> log;
  // Indexed by page number, 1 or 2, so slot 0 stays unused. An answer serves one apply and is then
  // set back to 0.
  LONG_PTR applyAnswer[3] = {0, 0, 0};
  bool pressOkInApply = false;
  bool refuseKill = false;
};

PageScript &Script() {
  static PageScript s;
  return s;
}

// Logs what a page is told, with the page's number. The number arrives in the page record at
// WM_INITDIALOG and is kept in DWLP_USER, because later messages do not carry the record.
// Notifications are answered in two parts: the real answer goes into DWLP_MSGRESULT, and the
// returned TRUE says that it is there.
INT_PTR CALLBACK PageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  PageScript &s = Script();
  if (message == WM_INITDIALOG) {
    const PROPSHEETPAGEW *psp = reinterpret_cast<const PROPSHEETPAGEW *>(lParam);
    SetWindowLongPtrW(hwnd, DWLP_USER, psp->lParam);
    s.log.push_back("init " + std::to_string(psp->lParam));
    return TRUE;
  }
  LONG_PTR n = GetWindowLongPtrW(hwnd, DWLP_USER);
  std::string page = std::to_string(n);
  if (message == WM_COMMAND && HIWORD(wParam) == 0) {  // clicks and menu commands, not focus notes
    s.log.push_back("command " + page + " " + std::to_string(LOWORD(wParam)));
    return TRUE;
  }
  if (message != WM_NOTIFY) return FALSE;
  const NMHDR *h = reinterpret_cast<const NMHDR *>(lParam);
  switch (h->code) {
    case PSN_SETACTIVE: s.log.push_back("setactive " + page); break;
    case PSN_KILLACTIVE:
      s.log.push_back("kill " + page);
      // TRUE refuses to give up the page, so the sheet stays on it.
      SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, s.refuseKill ? TRUE : FALSE);
      return TRUE;
    case PSN_RESET: s.log.push_back("reset " + page); break;
    case PSN_HELP: s.log.push_back("help " + page); break;
    case PSN_APPLY: {
      s.log.push_back("apply " + page);
      LONG_PTR answer = s.applyAnswer[n];
      // Cleared after one use, so a page that refused the first OK accepts the next.
      s.applyAnswer[n] = 0;
      if (s.pressOkInApply) {
        // Cleared before posting, or the apply that the posted press causes would post another one
        // without end.
        s.pressOkInApply = false;
        // Posted, not sent: the press waits in the queue until the present apply has finished,
        // instead of starting a second one inside it.
        PostMessageW(GetParent(hwnd), PSM_PRESSBUTTON, PSBTN_OK, 0);
        s.log.push_back("posted");
      }
      SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, answer);
      return TRUE;
    }
    default: return FALSE;
  }
  // Reached by the notifications that only log. Zero accepts the activation and leaves no older
  // answer behind in the slot.
  SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, 0);
  return TRUE;
}

// The number n travels in lParam and becomes the page's name in the log.
PROPSHEETPAGEW Page(HMODULE bundle, int templateId, LPARAM n) {
  PROPSHEETPAGEW p{};
  p.dwSize = sizeof p;
  p.dwFlags = PSP_HASHELP;
  p.hInstance = bundle;
  p.pszTemplate = MAKEINTRESOURCEW(templateId);
  p.pfnDlgProc = PageProc;
  p.lParam = n;
  return p;
}

class SheetTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Script() = PageScript{};
    psp_[0] = Page(bundle_, 200, 1);
    psp_[1] = Page(bundle_, 201, 2);
    // Creation copies the record, so later edits of psp_ do not reach a page that already exists.
    pages_[0] = CreatePropertySheetPageW(&psp_[0]);
    pages_[1] = CreatePropertySheetPageW(&psp_[1]);
    ASSERT_NE(pages_[0], nullptr);
    header_.dwSize = sizeof header_;
    header_.dwFlags = PSH_NOAPPLYNOW | PSH_HASHELP | PSH_NOCONTEXTHELP;
    header_.pszCaption = u"Sheet";
    header_.nPages = 2;
    // The header points at the array itself, so a test can replace a handle in pages_ without
    // touching the header.
    header_.phpage = pages_;
  }
  void TearDown() override {
    for (HPROPSHEETPAGE p : pages_) DestroyPropertySheetPage(p);
    WindowTest::TearDown();
  }
  std::vector<std::string> &Log() { return Script().log; }
  PROPSHEETPAGEW psp_[2]{};
  HPROPSHEETPAGE pages_[2]{};
  PROPSHEETHEADERW header_{};
};

TEST_F(SheetTest, SecondPageIsMadeOnlyWhenSelected) {
  OnModal("sheet", [&](HWND sheet) {
    EXPECT_EQ(Log(), (std::vector<std::string>{"init 1", "setactive 1"}));
    // An Edit searched for from the sheet is the current page's control 2001, so the page's
    // controls can be found through the sheet.
    EXPECT_EQ(KorvWinFindChild(sheet, u"Edit", nullptr), GetDlgItem(reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)), 2001));
    KorvWinSelectTab(sheet, 1);
  });
  OnModal("sheet", [&](HWND sheet) { KorvWinPressSheetButton(sheet, PSBTN_CANCEL); });
  EXPECT_EQ(PropertySheetW(&header_), 0);
  // "kill 1" comes before "init 2": the old page is asked first, and the new one is made only once
  // it agrees. Cancel then resets both pages, since both have been made by now.
  EXPECT_EQ(Log(), (std::vector<std::string>{"init 1", "setactive 1", "kill 1", "init 2", "setactive 2", "reset 1",
                                             "reset 2"}));
}

TEST_F(SheetTest, TabStripNamesThePagesAndARefusingPageKeepsIt) {
  psp_[0].dwFlags |= PSP_USETITLE;
  psp_[0].pszTitle = u"Paper";
  // The page holds a copy of its old record, so it must be made again for the title to take
  // effect.
  DestroyPropertySheetPage(pages_[0]);
  pages_[0] = CreatePropertySheetPageW(&psp_[0]);
  OnModal("sheet", [&](HWND sheet) {
    HWND tab = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0), 2);
    WCHAR text[16];
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 16;
    SendMessageW(tab, TCM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(std::u16string(text), u"Paper");
    Script().refuseKill = true;
    KorvWinSelectTab(sheet, 1);
    // The refused switch leaves the tab selection at 0 and makes no second page. That is why the
    // log below has "kill 1" twice but "init 2" once.
    EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 0);
    Script().refuseKill = false;
    KorvWinSelectTab(sheet, 1);
    EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 1);
    KorvWinPressSheetButton(sheet, PSBTN_CANCEL);
  });
  EXPECT_EQ(PropertySheetW(&header_), 0);
  EXPECT_EQ(Log(), (std::vector<std::string>{"init 1", "setactive 1", "kill 1", "kill 1", "init 2", "setactive 2",
                                             "reset 1", "reset 2"}));
}

TEST_F(SheetTest, OkAppliesMadePagesInOrderAndInvalidKeepsTheSheet) {
  // Page 2 turns down its first apply only, so the first OK keeps the sheet open and the second
  // closes it.
  Script().applyAnswer[2] = PSNRET_INVALID_NOCHANGEPAGE;
  OnModal("sheet", [](HWND sheet) { KorvWinSelectTab(sheet, 1); });
  OnModal("sheet", [](HWND sheet) { KorvWinPressSheetButton(sheet, PSBTN_OK); });
  OnModal("sheet", [&](HWND sheet) {
    EXPECT_TRUE(IsWindow(sheet));  // still open after the refused apply
    // A marker in the log that separates the two rounds of OK.
    Log().push_back("again");
    KorvWinPressSheetButton(sheet, PSBTN_OK);
  });
  EXPECT_EQ(PropertySheetW(&header_), 1);
  // OK asks just the current page, 2, to give way, then applies the made pages from the first on.
  // The second round applies page 1 again although it had already accepted.
  EXPECT_EQ(Log(), (std::vector<std::string>{"init 1", "setactive 1", "kill 1", "init 2", "setactive 2", "kill 2",
                                             "apply 1", "apply 2", "again", "kill 2", "apply 1", "apply 2"}));
}

TEST_F(SheetTest, PressButtonPostedDuringApplyRunsAfterIt) {
  // The refusal keeps the sheet open long enough for the posted press to arrive; that press, not a
  // second step, ends the sheet.
  Script().applyAnswer[1] = PSNRET_INVALID_NOCHANGEPAGE;
  Script().pressOkInApply = true;
  OnModal("sheet", [](HWND sheet) { KorvWinPressSheetButton(sheet, PSBTN_OK); });
  EXPECT_EQ(PropertySheetW(&header_), 1);
  // "posted" stands before the second "kill 1", which shows that the press ran after the first
  // apply. Page 2 was never selected, so it is not made and gets no apply.
  EXPECT_EQ(Log(), (std::vector<std::string>{"init 1", "setactive 1", "kill 1", "apply 1", "posted", "kill 1",
                                             "apply 1"}));
}

TEST_F(SheetTest, RenumberedSheetButtonCommandGoesToThePage) {
  OnModal("sheet", [](HWND sheet) {
    HWND ok = GetDlgItem(sheet, IDOK);
    // With a new id the click no longer means OK to the sheet and goes to the current page as an
    // ordinary command.
    SetWindowLongPtrW(ok, GWLP_ID, 11111);
    KorvWinClickCenter(ok);
  });
  // The message names the button by its PSBTN_ value, so it still works after the id has changed.
  OnModal("sheet", [](HWND sheet) { SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0); });
  EXPECT_EQ(PropertySheetW(&header_), 1);
  EXPECT_EQ(Log(), (std::vector<std::string>{"init 1", "setactive 1", "command 1 11111", "kill 1", "apply 1"}));
}

TEST_F(SheetTest, ChangedUnchangedHelpAndBadHeaders) {
  // Leaves out PSH_NOAPPLYNOW, because this test needs the Apply button.
  header_.dwFlags = PSH_HASHELP;
  OnModal("sheet", [](HWND sheet) {
    HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    HWND apply = GetDlgItem(sheet, ID_APPLY_NOW);
    EXPECT_FALSE(IsWindowEnabled(apply));
    // The message carries the page's window, and PSM_UNCHANGED with the same window takes the mark
    // back, which disables Apply again.
    SendMessageW(sheet, PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
    EXPECT_TRUE(IsWindowEnabled(apply));
    SendMessageW(sheet, PSM_UNCHANGED, reinterpret_cast<WPARAM>(page), 0);
    EXPECT_FALSE(IsWindowEnabled(apply));
    KorvWinPressSheetButton(sheet, PSBTN_HELP);
    KorvWinPressSheetButton(sheet, PSBTN_CANCEL);
  });
  EXPECT_EQ(PropertySheetW(&header_), 0);
  EXPECT_NE(std::find(Log().begin(), Log().end(), "help 1"), Log().end());
  PROPSHEETHEADERW bad = header_;
  bad.dwSize = 90;
  // A wrong size gives -1, which differs from the 0 of a cancelled sheet. No step is queued, so no
  // sheet may open here.
  EXPECT_EQ(PropertySheetW(&bad), -1);
  bad = header_;
  // The address of a header, not a page handle; the sheet has to refuse it instead of reading it
  // as a page.
  HPROPSHEETPAGE stale[1] = {reinterpret_cast<HPROPSHEETPAGE>(&bad)};
  bad.phpage = stale;
  bad.nPages = 1;
  EXPECT_EQ(PropertySheetW(&bad), -1);
  PROPSHEETPAGEW small = psp_[0];
  small.dwSize = 50;
  EXPECT_EQ(CreatePropertySheetPageW(&small), nullptr);
}

TEST_F(SheetTest, APageKeepsTheRecordItWasMadeFromUntilDestroyed) {
  psp_[0].dwFlags = 0;  // changed after the page was made: the page keeps its copy
  PROPSHEETPAGEW seen{};
  ASSERT_TRUE(KorvGetSheetPageRecord(pages_[0], &seen));
  EXPECT_EQ(seen.dwSize, sizeof(PROPSHEETPAGEW));
  EXPECT_EQ(seen.dwFlags, static_cast<DWORD>(PSP_HASHELP));
  EXPECT_EQ(seen.pszTemplate, MAKEINTRESOURCEW(200));
  EXPECT_EQ(seen.lParam, 1);
  ASSERT_TRUE(DestroyPropertySheetPage(pages_[1]));
  EXPECT_FALSE(KorvGetSheetPageRecord(pages_[1], &seen));
  // Cleared so that TearDown does not pass the destroyed handle a second time.
  pages_[1] = nullptr;
  EXPECT_FALSE(KorvGetSheetPageRecord(pages_[0], nullptr));
}

// ---- The host ----

struct HostScript {
  std::vector<std::string> reasons;
  PROPSHEETUI_INFO_HEADER header{};
  HMODULE bundle = nullptr;
  LONG_PTR added[2] = {0, 0};
  LONG_PTR setResultAnswer = 0;
  // Starts at -1, a value that neither OK (1) nor Cancel (0) gives.
  LRESULT seenResult = -1;
  // Zero or less makes the callback fail its first call before it adds pages.
  LONG initAnswer = 1;
};

HostScript &Host() {
  static HostScript h;
  return h;
}

// The host calls this once for each reason, and the answers steer it: a positive value goes on,
// zero or less at the first call stops the run. Reasons are logged as numbers: 0 first call, 1
// header, 2 destroy, 3 result.
LONG CALLBACK SheetCallback(PROPSHEETUI_INFO *info, LPARAM lParam) {
  HostScript &h = Host();
  h.reasons.push_back(std::to_string(info->Reason));
  switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT: {
      if (h.initAnswer <= 0) return h.initAnswer;
      for (int i = 0; i < 2; ++i) {
        PROPSHEETPAGEW p = Page(h.bundle, 200 + i, i + 1);
        // The host answers with a handle for the added page, or 0 when it refuses it. The record p
        // may go out of scope because the page keeps its own copy.
        h.added[i] = info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_HPROPSHEETPAGE,
                                           reinterpret_cast<LPARAM>(CreatePropertySheetPageW(&p)), 0);
      }
      return 1;
    }
    case PROPSHEETUI_REASON_GET_INFO_HEADER: {
      PROPSHEETUI_INFO_HEADER *hdr = reinterpret_cast<PROPSHEETUI_INFO_HEADER *>(lParam);
      EXPECT_EQ(hdr->cbSize, sizeof(PROPSHEETUI_INFO_HEADER));
      hdr->Flags = PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE;
      hdr->pTitle = u"Korv Printer";
      return 1;
    }
    case PROPSHEETUI_REASON_SET_RESULT: {
      const SETRESULT_INFO *r = reinterpret_cast<const SETRESULT_INFO *>(lParam);
      EXPECT_EQ(r->cbSize, sizeof(SETRESULT_INFO));
      h.seenResult = r->Result;
      // The value stored here is the one the caller of run_ finds in its result argument.
      info->Result = static_cast<ULONG_PTR>(r->Result);
      return 1;
    }
    case PROPSHEETUI_REASON_DESTROY:
      // Setting the result calls this function again, inside this call, with reason 3. The log
      // therefore shows 2 before 3.
      if (lParam != 0) h.setResultAnswer = info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_SET_RESULT, 0, 1);
      return 1;
    default: return -1;
  }
}

// Builds on SheetTest because the hosted pages use the same PageProc and log; its SetUp clears
// that log before the host's own record is reset.
class HostTest : public SheetTest {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    Host() = HostScript{};
    Host().bundle = bundle_;
    module_ = LoadLibraryA("compstui.dll");
    ASSERT_NE(module_, nullptr);
    // The function is looked up by name at run time, so the test also covers the built-in module's
    // export table.
    run_ = reinterpret_cast<PFNCOMMONPROPERTYSHEETUIW>(GetProcAddress(module_, "CommonPropertySheetUIW"));
    ASSERT_NE(run_, nullptr);
  }
  void TearDown() override {
    FreeLibrary(module_);
    SheetTest::TearDown();
  }
  HMODULE module_ = nullptr;
  PFNCOMMONPROPERTYSHEETUIW run_ = nullptr;
};

TEST_F(HostTest, ReasonsServicesAndResultAfterOk) {
  std::u16string title;
  OnModal("sheet", [&](HWND sheet) {
    WCHAR text[64];
    GetWindowTextW(sheet, text, 64);
    title = text;
    EXPECT_EQ(GetDlgItem(sheet, ID_APPLY_NOW), nullptr);  // no Apply button
    KorvWinPressSheetButton(sheet, PSBTN_OK);
  });
  // An arbitrary start value that the host has to overwrite.
  DWORD result = 77;
  EXPECT_EQ(run_(nullptr, SheetCallback, 0x1234, &result), CPSUI_OK);
  // The callback gave only "Korv Printer"; the PSUIHDRF_PROPTITLE flag adds the last word.
  EXPECT_EQ(title, u"Korv Printer Properties");
  EXPECT_EQ(Host().reasons, (std::vector<std::string>{"0", "1", "2", "3"}));
  EXPECT_NE(Host().added[0], 0);
  EXPECT_EQ(Host().seenResult, 1);
  EXPECT_EQ(Host().setResultAnswer, 1);
  EXPECT_EQ(result, 1u);
}

TEST_F(HostTest, RefusedPageIsNotShownAndCancelGivesZero) {
  // The first page offered is refused: added[0] stays 0, and page 2 becomes the sheet's only and
  // first page.
  KorvHostRefusePage(1);
  OnModal("sheet", [](HWND sheet) {
    EXPECT_FALSE(KorvWinSelectTab(sheet, 1));  // only one page made it
    KorvWinPressSheetButton(sheet, PSBTN_CANCEL);
  });
  DWORD result = 77;
  EXPECT_EQ(run_(nullptr, SheetCallback, 0, &result), CPSUI_OK);
  EXPECT_EQ(Host().added[0], 0);
  EXPECT_NE(Host().added[1], 0);
  EXPECT_EQ(Log(), (std::vector<std::string>{"init 2", "setactive 2", "reset 2"}));
  // There is no reason 3, because the callback sets a result only when the destroy call has a
  // nonzero lParam, and after Cancel it has not.
  EXPECT_EQ(Host().reasons, (std::vector<std::string>{"0", "1", "2"}));
  EXPECT_EQ(result, 0u);
}

TEST_F(HostTest, FailedInitCancels) {
  Host().initAnswer = -1;
  DWORD result = 77;
  EXPECT_EQ(run_(nullptr, SheetCallback, 0, &result), CPSUI_CANCEL);
  // The destroy call still follows a failed first call, but no header is asked for and no sheet
  // opens.
  EXPECT_EQ(Host().reasons, (std::vector<std::string>{"0", "2"}));
}

TEST_F(HostTest, BuiltInModulesCanBeHiddenAndReportTheirVersion) {
  KorvHideBuiltinModule("compstui.dll", TRUE);
  SetLastError(0);
  // SetUp already holds this module loaded, yet a new load fails while it is hidden.
  EXPECT_EQ(LoadLibraryA("compstui.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  KorvHideBuiltinModule("compstui.dll", FALSE);
  HMODULE again = LoadLibraryA("compstui.dll");
  EXPECT_NE(again, nullptr);
  FreeLibrary(again);

  HMODULE comctl = LoadLibraryA("comctl32.dll");
  ASSERT_NE(comctl, nullptr);
  auto version = reinterpret_cast<DLLGETVERSIONPROC>(GetProcAddress(comctl, "DllGetVersion"));
  ASSERT_NE(version, nullptr);
  DLLVERSIONINFO info{};
  info.cbSize = sizeof info;
  EXPECT_EQ(version(&info), 0);
  EXPECT_EQ(info.dwMajorVersion, 6u);
  EXPECT_EQ(info.dwMinorVersion, 0u);
  // The module stays loaded and the same function pointer then reports the new numbers, so the
  // version is read at each call.
  KorvSetCommonControlsVersion(5, 82);
  version(&info);
  EXPECT_EQ(info.dwMajorVersion, 5u);
  EXPECT_EQ(info.dwMinorVersion, 82u);
  // Too small for the structure, so the function answers with an error code, not zero.
  info.cbSize = 8;
  EXPECT_NE(version(&info), 0);
  FreeLibrary(comctl);
}

}  // namespace
