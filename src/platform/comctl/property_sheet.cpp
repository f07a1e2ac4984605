// Property sheets: pages made on first show, the page notifications of a switch, OK,
// Apply, Cancel and Help, the PSM_ messages, and the sheet's modal loop.
#include <algorithm>
#include <cstring>
#include <set>

#include "platform/comctl.h"
#include "platform/kernel.h"
#include "platform_test/window_driver.h"
#include "window/window_internal.h"
#include "window/window_state.h"

using korvplat::FindWindowRecord;
using korvplat::Window;

// Runs tabbed property sheets, modal or modeless, in a dialog window whose record owns a
// SheetState. PropertySheetW turns the header into pages, builds the tab strip and buttons, shows
// the start page and, unless modeless, loops until the state is done or the window is gone.
// Clicks, tab changes and PSM_ messages meet in SheetProc and pass through Press, ShowPage,
// ApplyAll and CancelAll, which question the page dialogs with Notify. Page procedures run caller
// code that may destroy the sheet, so these helpers fetch the state again with SheetOf before
// going on.
struct _PSP {
  std::vector<uint8_t> bytes;  // the caller's record, dwSize bytes, at least 96
  PROPSHEETPAGEW *page() { return reinterpret_cast<PROPSHEETPAGEW *>(bytes.data()); }
};

namespace {

// Handles of pages made and not yet destroyed; membership is tested before a caller's handle is
// dereferenced. The set is allocated once and not deleted, so it stays usable while other statics
// are torn down at exit.
std::set<_PSP *> &LivePages() {
  static std::set<_PSP *> *pages = new std::set<_PSP *>;
  return *pages;
}

// Takes the V1 size or anything from the full record up to 4096 bytes. The upper bound limits how
// much CreatePropertySheetPageW copies on the caller's word.
bool PageSizeOk(DWORD size) { return size == PROPSHEETPAGEW_V1_SIZE || (size >= sizeof(PROPSHEETPAGEW) && size <= 4096); }

// The window stays null until the page is first shown, and loops over the pages use that to pass
// over pages the user has not visited.
struct SheetPage {
  _PSP *psp = nullptr;
  bool own = false;  // made from the header's records: freed with the sheet
  HWND hwnd = nullptr;
};

// Once attached, the window record owns this, so destroying the sheet window runs the destructor.
// If PropertySheetW fails before that, its unique_ptr does the same: pages built from inline
// records are freed, while handles passed in by the caller stay alive.
struct SheetState : korvplat::ControlState {
  std::vector<SheetPage> pages;
  // Index of the shown page, or -1 until the first successful switch; code that indexes with it
  // tests for that first.
  int cur = -1;
  HWND ok = nullptr, cancel = nullptr, apply = nullptr, help = nullptr, tab = nullptr;
  // Page windows with unsaved edits. Being a set, it counts repeated PSM_CHANGED from one page
  // once, and a single PSM_UNCHANGED takes it back.
  std::set<HWND> changed;
  // Not reset once set: a sheet that was applied and then cancelled still makes PropertySheetW
  // return 1.
  bool applied = false;
  // Only asks the modal loop to stop; PropertySheetW destroys the window afterwards, when no
  // handler of this sheet is needed any more.
  bool done = false;
  DWORD flags = 0;
  ~SheetState() override {
    for (SheetPage &p : pages)
      if (p.own) DestroyPropertySheetPage(p.psp);
  }
};

// Gives null for an unknown window and, through the dynamic_cast, for a window carrying another
// kind of state, so callers also use it to ask whether the sheet still exists.
SheetState *SheetOf(HWND sheet) {
  Window *w = FindWindowRecord(sheet);
  return w != nullptr ? dynamic_cast<SheetState *>(w->state.get()) : nullptr;
}

// Sends one PSN_ code to a page and returns its answer. A page without a window answers 0, which
// callers read as no objection.
LRESULT Notify(HWND sheet, HWND page, UINT code, LPARAM lParam) {
  Window *p = FindWindowRecord(page);
  if (p == nullptr) return 0;
  // Clears any answer left by an earlier message, so it cannot pass for the reply to this one.
  p->msgResult = 0;
  PSHNOTIFY n{};
  n.hdr.hwndFrom = sheet;
  n.hdr.idFrom = 0;
  n.hdr.code = code;
  n.lParam = lParam;
  return SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
}

// Makes the page's dialog as a child of the sheet. On failure hwnd stays null, so a later switch
// to the page tries again from the start, callback included.
bool MakePage(HWND sheet, SheetPage &page) {
  PROPSHEETPAGEW *psp = page.psp->page();
  // A callback answering 0 to PSPCB_CREATE vetoes the page before a window exists.
  if ((psp->dwFlags & PSP_USECALLBACK) != 0 && psp->pfnCallback != nullptr &&
      psp->pfnCallback(nullptr, PSPCB_CREATE, psp) == 0)
    return false;
  if ((psp->dwFlags & PSP_DLGINDIRECT) != 0) return false;  // in-memory templates are not read here
  const korvplat::DialogTemplate *t = korvplat::FindDialogTemplate(psp->hInstance, psp->pszTemplate);
  if (t == nullptr) return false;
  // The changes go into a copy because the template found belongs to the registry and may serve
  // other dialogs.
  korvplat::DialogTemplate child = *t;
  // The page must sit inside the sheet without a frame, and it starts hidden so that ShowPage can
  // reveal it after PSN_SETACTIVE.
  child.style = (child.style | WS_CHILD) & ~static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_VISIBLE);
  child.x = 7;
  child.y = 30;
  page.hwnd = korvplat::MakeDialogFrom(psp->hInstance, &child, sheet, psp->pfnDlgProc, reinterpret_cast<LPARAM>(psp));
  return page.hwnd != nullptr;
}

// Help follows the shown page: enabled only if that page has PSP_HASHELP. Whether the button is
// visible was settled at creation by PSH_HASHELP.
void UpdateHelp(SheetState *s) {
  if (s->help == nullptr || s->cur < 0) return;
  bool has = (s->pages[static_cast<size_t>(s->cur)].psp->page()->dwFlags & PSP_HASHELP) != 0;
  EnableWindow(s->help, has ? TRUE : FALSE);
}

// Switches to page `to`: the shown page may refuse (PSN_KILLACTIVE answering TRUE).
bool ShowPage(HWND sheet, int to) {
  SheetState *s = SheetOf(sheet);
  if (s == nullptr || to < 0 || static_cast<size_t>(to) >= s->pages.size()) return false;
  // Staying on the same page succeeds without any notification.
  if (to == s->cur) return true;
  if (s->cur >= 0) {
    HWND old = s->pages[static_cast<size_t>(s->cur)].hwnd;
    if (old != nullptr && Notify(sheet, old, PSN_KILLACTIVE, 0) != 0) return false;
    // The page's handler may have destroyed the sheet and its state with it, so the old pointer
    // must not be used after the call.
    s = SheetOf(sheet);
    if (s == nullptr) return false;
  }
  SheetPage &page = s->pages[static_cast<size_t>(to)];
  // The new page is made before the old one is hidden, so on failure the old page stays visible
  // and cur still names it.
  if (page.hwnd == nullptr && !MakePage(sheet, page)) return false;
  s = SheetOf(sheet);
  if (s == nullptr) return false;
  if (s->cur >= 0 && s->pages[static_cast<size_t>(s->cur)].hwnd != nullptr)
    ShowWindow(s->pages[static_cast<size_t>(s->cur)].hwnd, SW_HIDE);
  // Set before PSN_SETACTIVE so that a page querying the sheet from its handler finds itself
  // current.
  s->cur = to;
  HWND shown = s->pages[static_cast<size_t>(to)].hwnd;
  Notify(sheet, shown, PSN_SETACTIVE, 0);
  s = SheetOf(sheet);
  if (s == nullptr) return false;
  // Shown only after PSN_SETACTIVE, so what the handler fills in is there when the page appears.
  ShowWindow(shown, SW_SHOWNA);
  UpdateHelp(s);
  // Brings the tab strip into line when the switch came from PSM_SETCURSEL, the start page or a
  // failed apply and not from a tab click.
  if (s->tab != nullptr) SendMessageW(s->tab, TCM_SETCURSEL, static_cast<WPARAM>(to), 0);
  return true;
}

// Apply or OK: the shown page lets go, then every made page applies in order.
bool ApplyAll(HWND sheet, bool ok) {
  // True means that no page refused and the sheet still exists; Press closes the sheet on OK only
  // then.
  SheetState *s = SheetOf(sheet);
  if (s == nullptr || s->cur < 0) return false;
  HWND shown = s->pages[static_cast<size_t>(s->cur)].hwnd;
  if (Notify(sheet, shown, PSN_KILLACTIVE, 0) != 0) return false;
  // The state is fetched again each round, since any page may close the sheet while applying.
  for (size_t i = 0; (s = SheetOf(sheet)) != nullptr && i < s->pages.size(); ++i) {
    HWND page = s->pages[i].hwnd;
    if (page == nullptr) continue;
    LRESULT r = Notify(sheet, page, PSN_APPLY, ok ? TRUE : FALSE);
    if (r == PSNRET_INVALID_NOCHANGEPAGE) return false;
    // Pages asked earlier have already applied and are not rolled back. With pages 0, 1 and 2 made
    // and page 1 answering PSNRET_INVALID, page 0 has applied, page 1 is brought up and page 2 is
    // not asked.
    if (r == PSNRET_INVALID) {
      ShowPage(sheet, static_cast<int>(i));
      return false;
    }
  }
  s = SheetOf(sheet);
  if (s == nullptr) return false;
  s->applied = true;
  // Everything pending has been saved, so Apply is greyed until the next PSM_CHANGED.
  s->changed.clear();
  if (s->apply != nullptr) EnableWindow(s->apply, FALSE);
  return true;
}

// Only the shown page can refuse, by answering PSN_QUERYCANCEL with nonzero. After that each made
// page gets PSN_RESET, whose answer is ignored, and the sheet is marked done.
void CancelAll(HWND sheet) {
  SheetState *s = SheetOf(sheet);
  if (s == nullptr) return;
  if (s->cur >= 0 && Notify(sheet, s->pages[static_cast<size_t>(s->cur)].hwnd, PSN_QUERYCANCEL, 0) != 0) return;
  for (size_t i = 0; (s = SheetOf(sheet)) != nullptr && i < s->pages.size(); ++i)
    if (s->pages[i].hwnd != nullptr) Notify(sheet, s->pages[i].hwnd, PSN_RESET, 0);
  if ((s = SheetOf(sheet)) != nullptr) s->done = true;
}

// Shared by button clicks, commands without a control, WM_CLOSE and PSM_PRESSBUTTON, so pages see
// the same notifications whichever way the button was pressed.
void Press(HWND sheet, int button) {
  SheetState *s = SheetOf(sheet);
  if (s == nullptr) return;
  switch (button) {
    case PSBTN_OK:
      if (ApplyAll(sheet, true) && (s = SheetOf(sheet)) != nullptr) s->done = true;
      break;
    case PSBTN_APPLYNOW: ApplyAll(sheet, false); break;
    case PSBTN_CANCEL: CancelAll(sheet); break;
    case PSBTN_HELP:
      if (s->cur >= 0) Notify(sheet, s->pages[static_cast<size_t>(s->cur)].hwnd, PSN_HELP, 0);
      break;
    default: break;
  }
}

INT_PTR CALLBACK SheetProc(HWND sheet, UINT message, WPARAM wParam, LPARAM lParam) {
  SheetState *s = SheetOf(sheet);
  if (s == nullptr) return FALSE;
  Window *w = FindWindowRecord(sheet);
  // A dialog procedure's return value only says whether the message was handled; the result meant
  // for the sender goes through msgResult.
  auto answer = [w](LONG_PTR value) {
    w->msgResult = value;
    return TRUE;
  };
  switch (message) {
    case WM_COMMAND: {
      HWND from = reinterpret_cast<HWND>(lParam);
      WORD id = LOWORD(wParam);
      // A command counts as a sheet button only if both window and id match, so a page control
      // that reuses IDOK is not mistaken for it. Commands with no control handle are taken by id,
      // and the rest go to the shown page.
      if (from != nullptr && from == s->ok && id == IDOK) Press(sheet, PSBTN_OK);
      else if (from != nullptr && from == s->cancel && id == IDCANCEL) Press(sheet, PSBTN_CANCEL);
      else if (from != nullptr && from == s->apply && id == ID_APPLY_NOW) Press(sheet, PSBTN_APPLYNOW);
      else if (from != nullptr && from == s->help && id == IDHELP) Press(sheet, PSBTN_HELP);
      else if (from == nullptr && id == IDCANCEL) Press(sheet, PSBTN_CANCEL);
      else if (from == nullptr && id == IDOK) Press(sheet, PSBTN_OK);
      else if (s->cur >= 0 && s->pages[static_cast<size_t>(s->cur)].hwnd != nullptr)
        SendMessageW(s->pages[static_cast<size_t>(s->cur)].hwnd, WM_COMMAND, wParam, lParam);
      return TRUE;
    }
    case WM_NOTIFY: {
      const NMHDR *h = reinterpret_cast<const NMHDR *>(lParam);
      if (h == nullptr || h->hwndFrom != s->tab || s->tab == nullptr) return FALSE;
      if (h->code == TCN_SELCHANGE) {
        // The strip has already moved its selection when this arrives, so a refused switch has to
        // put it back.
        int to = static_cast<int>(SendMessageW(s->tab, TCM_GETCURSEL, 0, 0));
        if (!ShowPage(sheet, to) && (s = SheetOf(sheet)) != nullptr)
          SendMessageW(s->tab, TCM_SETCURSEL, static_cast<WPARAM>(s->cur), 0);  // the shown page refused
      }
      return answer(0);
    }
    case PSM_PRESSBUTTON: Press(sheet, static_cast<int>(wParam)); return answer(TRUE);
    case PSM_CHANGED:
      s->changed.insert(reinterpret_cast<HWND>(wParam));
      if (s->apply != nullptr) EnableWindow(s->apply, TRUE);
      return answer(0);
    case PSM_UNCHANGED:
      s->changed.erase(reinterpret_cast<HWND>(wParam));
      // Apply is greyed only when the last changed page takes its change back: with two pages
      // changed, the first PSM_UNCHANGED leaves it enabled.
      if (s->changed.empty() && s->apply != nullptr) EnableWindow(s->apply, FALSE);
      return answer(0);
    case PSM_GETCURRENTPAGEHWND:
      return answer(reinterpret_cast<LONG_PTR>(s->cur >= 0 ? s->pages[static_cast<size_t>(s->cur)].hwnd : nullptr));
    case PSM_SETCURSEL: {
      int to = static_cast<int>(wParam);
      // A page handle in lParam takes precedence over the index in wParam; if no page has that
      // handle, the index is used.
      if (lParam != 0)
        for (size_t i = 0; i < s->pages.size(); ++i)
          if (s->pages[i].psp == reinterpret_cast<_PSP *>(lParam)) to = static_cast<int>(i);
      return answer(ShowPage(sheet, to) ? TRUE : FALSE);
    }
    case PSM_APPLY: return answer(ApplyAll(sheet, false) ? TRUE : FALSE);
    case PSM_QUERYSIBLINGS:
      // Made pages are asked in order, and the first nonzero answer ends the query and becomes the
      // result.
      for (size_t i = 0; (s = SheetOf(sheet)) != nullptr && i < s->pages.size(); ++i) {
        HWND page = s->pages[i].hwnd;
        if (page == nullptr) continue;
        LRESULT r = SendMessageW(page, PSM_QUERYSIBLINGS, wParam, lParam);
        if (r != 0) return answer(r);
      }
      return answer(0);
    case PSM_SETTITLEW:
      SetWindowTextW(sheet, reinterpret_cast<LPCWSTR>(lParam));
      return answer(0);
    case PSM_CANCELTOCLOSE:
      if (s->cancel != nullptr) EnableWindow(s->cancel, FALSE);
      return answer(0);
    case PSM_ISDIALOGMESSAGE:
      return answer(IsDialogMessageW(sheet, reinterpret_cast<LPMSG>(lParam)));
    case PSM_GETTABCONTROL: return answer(reinterpret_cast<LONG_PTR>(s->tab));
    case PSM_RESTARTWINDOWS:
    case PSM_REBOOTSYSTEM: return answer(0);
    case WM_CLOSE: Press(sheet, PSBTN_CANCEL); return TRUE;
    default: return FALSE;
  }
}

// For a child window the menu argument carries the control id, hence the cast. OK alone gets the
// default button style.
HWND AddButton(HWND sheet, int id, LPCWSTR text, int x, bool visible) {
  return CreateWindowExW(0, u"Button", text, WS_CHILD | WS_TABSTOP | (visible ? WS_VISIBLE : 0) |
                             (id == IDOK ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
                         x, 420, 75, 23, sheet, reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
}

}  // namespace

// The record is copied, so the caller may drop its own. Strings and templates it points to are not
// copied and must outlive the page.
KORVAPI HPROPSHEETPAGE WINAPI CreatePropertySheetPageW(LPCPROPSHEETPAGEW page) {
  if (page == nullptr || !PageSizeOk(page->dwSize)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  _PSP *psp = new _PSP;
  // The buffer is at least a full record and zeroed, so a V1 record can be read through the full
  // type with its later fields as 0.
  psp->bytes.assign(std::max<size_t>(page->dwSize, sizeof(PROPSHEETPAGEW)), 0);
  std::memcpy(psp->bytes.data(), page, page->dwSize);
  LivePages().insert(psp);
  return psp;
}

// Copies only the known part of the record; extra bytes the caller appended are left out.
KORVAPI BOOL KorvGetSheetPageRecord(HPROPSHEETPAGE page, PROPSHEETPAGEW *record) {
  if (record == nullptr || LivePages().count(page) == 0) return FALSE;
  std::memcpy(record, page->page(), sizeof(PROPSHEETPAGEW));
  return TRUE;
}

KORVAPI BOOL WINAPI DestroyPropertySheetPage(HPROPSHEETPAGE page) {
  // Leaving the registry first makes a second destroy fail with ERROR_INVALID_HANDLE, even one
  // made from inside the release callback.
  if (LivePages().erase(page) == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  PROPSHEETPAGEW *p = page->page();
  if ((p->dwFlags & PSP_USECALLBACK) != 0 && p->pfnCallback != nullptr) p->pfnCallback(nullptr, PSPCB_RELEASE, p);
  delete page;
  return TRUE;
}

// Returns -1 on failure, the window handle for a modeless sheet, otherwise 1 if anything was
// applied and 0 if not.
KORVAPI INT_PTR WINAPI PropertySheetW(LPCPROPSHEETHEADERW header) {
  if (header == nullptr || (header->dwSize != sizeof(PROPSHEETHEADERW) && header->dwSize != PROPSHEETHEADERW_V1_SIZE) ||
      header->nPages == 0 || header->nPages > 100 || (header->dwFlags & PSH_WIZARD) != 0 ||
      (header->hwndParent != nullptr && FindWindowRecord(header->hwndParent) == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  auto state = std::make_unique<SheetState>();
  state->flags = header->dwFlags;
  bool bad = false;
  if ((header->dwFlags & PSH_PROPSHEETPAGE) != 0) {
    const uint8_t *at = reinterpret_cast<const uint8_t *>(header->ppsp);
    for (UINT i = 0; at != nullptr && i < header->nPages && !bad; ++i) {
      const PROPSHEETPAGEW *p = reinterpret_cast<const PROPSHEETPAGEW *>(at);
      HPROPSHEETPAGE h = CreatePropertySheetPageW(p);
      if (h == nullptr) bad = true;
      else state->pages.push_back(SheetPage{h, true, nullptr});
      // Records lie end to end and callers may append data, so the step is the record's own
      // dwSize: after a first record of 120 bytes the second is read at offset 120.
      if (h != nullptr) at += p->dwSize;
    }
    bad = bad || header->ppsp == nullptr;
  } else {
    for (UINT i = 0; header->phpage != nullptr && i < header->nPages && !bad; ++i) {
      HPROPSHEETPAGE h = header->phpage[i];
      // One stale handle refuses the whole sheet before anything reads through it.
      if (LivePages().count(h) == 0) bad = true;
      else state->pages.push_back(SheetPage{h, false, nullptr});
    }
    bad = bad || header->phpage == nullptr;
  }
  if (bad) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  std::u16string caption;
  if (header->pszCaption != nullptr && !IS_INTRESOURCE(header->pszCaption)) caption = header->pszCaption;
  if ((header->dwFlags & PSH_PROPTITLE) != 0) caption += u" Properties";
  // Climbs from a child to its top-level window, the one to own the sheet and be disabled while it
  // runs.
  Window *owner = FindWindowRecord(header->hwndParent);
  while (owner != nullptr && owner->parent != nullptr) owner = owner->parent;
  HWND ownerHwnd = owner != nullptr ? owner->handle : nullptr;
  HWND sheet = CreateWindowExW((header->dwFlags & PSH_NOCONTEXTHELP) != 0 ? 0 : WS_EX_CONTEXTHELP, u"#32770",
                               caption.c_str(), WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 100, 100, 420, 460,
                               ownerHwnd, nullptr, header->hInstance, nullptr);
  Window *w = FindWindowRecord(sheet);
  if (w == nullptr) return -1;
  // The window was created plain; these steps turn it into the sheet. The state must be attached
  // before the controls are made, since SheetProc ignores everything until SheetOf finds it.
  w->dialog = true;
  w->dlgProc = SheetProc;
  w->state = std::move(state);
  SheetState *s = SheetOf(sheet);
  s->tab = CreateWindowExW(0, WC_TABCONTROLW, nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 7, 7, 406, 20, sheet,
                           reinterpret_cast<HMENU>(static_cast<uintptr_t>(ID_PSHEET_TAB)), nullptr, nullptr);
  for (size_t i = 0; s->tab != nullptr && i < s->pages.size(); ++i) {
    // The tab's text: the page's own title, else its template's caption.
    const PROPSHEETPAGEW *p = s->pages[i].psp->page();
    std::u16string title;
    if ((p->dwFlags & PSP_USETITLE) != 0 && p->pszTitle != nullptr && !IS_INTRESOURCE(p->pszTitle)) {
      title = p->pszTitle;
    } else if ((p->dwFlags & PSP_DLGINDIRECT) == 0) {
      const korvplat::DialogTemplate *t = korvplat::FindDialogTemplate(p->hInstance, p->pszTemplate);
      if (t != nullptr) title = t->caption;
    }
    TCITEMW item{};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = &title[0];
    item.lParam = static_cast<LPARAM>(i);
    SendMessageW(s->tab, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
  }
  s->ok = AddButton(sheet, IDOK, u"OK", 100, true);
  s->cancel = AddButton(sheet, IDCANCEL, u"Cancel", 180, true);
  if ((header->dwFlags & PSH_NOAPPLYNOW) == 0) {
    s->apply = AddButton(sheet, ID_APPLY_NOW, u"&Apply", 260, true);
    EnableWindow(s->apply, FALSE);
  }
  // Made even when not wanted, but hidden, which is why KorvWinPressSheetButton tests visibility.
  s->help = AddButton(sheet, IDHELP, u"Help", 340, (header->dwFlags & PSH_HASHELP) != 0);
  if ((header->dwFlags & PSH_USECALLBACK) != 0 && header->pfnCallback != nullptr)
    header->pfnCallback(sheet, PSCB_INITIALIZED, 0);
  // A start index out of range falls back to the first page: 5 in a sheet of 3 pages gives 0.
  int start = (header->dwFlags & PSH_USEPSTARTPAGE) == 0 && header->nStartPage < header->nPages
                  ? static_cast<int>(header->nStartPage)
                  : 0;
  if (!ShowPage(sheet, start)) {
    // The first page could not be made: try the others in order.
    bool any = false;
    for (size_t i = 0; !any && SheetOf(sheet) != nullptr && i < SheetOf(sheet)->pages.size(); ++i)
      any = ShowPage(sheet, static_cast<int>(i));
    if (!any) {
      DestroyWindow(sheet);
      SetLastError(ERROR_INVALID_PARAMETER);
      return -1;
    }
  }
  ShowWindow(sheet, SW_SHOW);
  if ((header->dwFlags & PSH_MODELESS) != 0) return reinterpret_cast<INT_PTR>(sheet);
  // Remembered so that an owner disabled beforehand is not enabled by closing the sheet.
  bool ownerWasEnabled = ownerHwnd != nullptr && IsWindowEnabled(ownerHwnd);
  if (ownerWasEnabled) EnableWindow(ownerHwnd, FALSE);
  bool ended = korvplat::RunModalLoop("sheet", 0, sheet, [sheet]() {
    SheetState *at = SheetOf(sheet);
    return at == nullptr || at->done;
  });
  // The loop stopped without the sheet being done, so pages get PSN_RESET but no PSN_QUERYCANCEL,
  // as refusing is no longer possible.
  if (!ended) {
    SheetState *at = SheetOf(sheet);
    for (size_t i = 0; at != nullptr && i < at->pages.size(); ++i, at = SheetOf(sheet))
      if (at->pages[i].hwnd != nullptr) Notify(sheet, at->pages[i].hwnd, PSN_RESET, 0);
  }
  s = SheetOf(sheet);
  // Read before DestroyWindow, which frees the state.
  INT_PTR result = s != nullptr && s->applied ? 1 : 0;
  // The owner is enabled before the sheet goes away, because a disabled window could not take the
  // activation back.
  if (ownerWasEnabled && FindWindowRecord(ownerHwnd) != nullptr) EnableWindow(ownerHwnd, TRUE);
  if (FindWindowRecord(sheet) != nullptr) DestroyWindow(sheet);
  return result;
}

KORVAPI BOOL KorvWinPressSheetButton(HWND sheet, int button) {
  SheetState *s = SheetOf(sheet);
  if (s == nullptr) return FALSE;
  HWND target = button == PSBTN_OK ? s->ok
                : button == PSBTN_CANCEL ? s->cancel
                : button == PSBTN_APPLYNOW ? s->apply
                : button == PSBTN_HELP ? s->help
                                       : nullptr;
  // A button that was not made or is hidden cannot be clicked by a user, so it reports FALSE.
  if (target == nullptr || !IsWindowVisible(target)) return FALSE;
  KorvWinClickCenter(target);
  return TRUE;
}

KORVAPI BOOL KorvWinSelectTab(HWND control, int index) {
  // Takes either the sheet, whose tab strip is then used, or a tab control itself.
  SheetState *s = SheetOf(control);
  if (s != nullptr) {
    if (index < 0 || static_cast<size_t>(index) >= s->pages.size() || s->tab == nullptr) return FALSE;
    control = s->tab;  // a click on the sheet's tab strip
  }
  RECT r{};
  if (!IsWindow(control) || SendMessageW(control, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)) == 0)
    return FALSE;
  KorvWinClick(control, (r.left + r.right) / 2, (r.top + r.bottom) / 2, 0);
  return TRUE;
}
