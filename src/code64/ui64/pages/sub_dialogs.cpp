// The sub-dialog launcher: a snapshot level per sub-dialog, the file dialog with what its
// hook chose acted on afterwards, nested sheets of the pages of a kind, modal page dialogs,
// and the keep-or-undo at the end with the modules told which.
#include "pages/sub_dialogs.h"

#include <cstring>

#include "model/page_option_queries.h"
#include "pages/file_dialogs.h"
#include "pages/page_framework.h"
#include "pages/page_hook.h"
#include "pages/page_seams.h"
#include "pages/page_setup.h"
#include "persistence/scenario_bundle.h"
#include "persistence/settings_files.h"
#include "platform/comctl.h"
#include "platform/files.h"
#include "services/memory.h"
#include "services/os_tests.h"
#include "services/printer_names.h"
#include "services/resource_libraries.h"
#include "services/wide_text.h"
#include "settings/generated/setting_ids.h"
#include "settings/message_boxes.h"
#include "settings/module_dispatch.h"
#include "settings/resource_strings.h"
#include "settings/snapshots.h"
#include "settings_item.h"
#include "static_tables.h"

namespace {

// Runs whatever a page opens on top of itself, on a snapshot level of its own. RunSubDialog pushes
// the level, picks the file dialog, a nested sheet or a modal dialog, and pops the level again.
// Keeping or undoing hangs on work->okPressed, not on the dialog's return value. ctx->activePageId
// is shared with the dialogs: it names the sub-dialog's page while that runs and goes back to the
// opener before modules and opener are told. Each path that has pushed a level must pop it and put
// activePageId back.
constexpr WORD kExportPage = 4009;
constexpr DWORD kUserSheetPageFlag = 0x0020;
constexpr DWORD kBundleSaveFlags = 0x10000;
constexpr UINT kUserSheetCaption = 5001;
constexpr DWORD kSheetFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW | PSH_HASHELP;

// One allocation: the record and its four buffers.
struct FileDialogBlock {
  OPENFILENAMEW ofn;
  WCHAR file[FILE_DIALOG_CHARS];
  WCHAR folder[FILE_DIALOG_CHARS];
  WCHAR title[FILE_DIALOG_CHARS];
  WCHAR filter[FILE_DIALOG_CHARS];
};
// On 64-bit Windows OPENFILENAMEW takes 152 bytes, which leaves 8200 for the four buffers: 2050
// bytes, or 1025 characters, each.
static_assert(sizeof(FileDialogBlock) == 8352, "file-dialog block size");

// What both end events point to; modules read the page from here.
struct SubDialogEnd {
  Page *page;
};

// Writes the scenario bundle first and the plain settings file second. A bundle that fails
// half-way has its folder deleted and does not touch *result, which tells only whether the plain
// file was saved.
void SaveWithBundle(DriverContext *ctx, LPCWSTR file, WORD pageId, INT *result) {
  WCHAR bundle[SCENARIO_PATH_CHARS] = {};
  if (MakeScenarioBundlePath(file, bundle, ctx)) {
    if (!SaveSettingsFile(ctx->printer, bundle, kBundleSaveFlags, ctx) || !ExportScenarioBundle(file, bundle, ctx))
      DeleteScenarioFolder(bundle);
  }
  *result = SaveSettingsFile(ctx->printer, file, 0, ctx) ? 1 : 0;
  ClearChangeMarks(ctx);
  if (*result == 1) {
    SaveSettingsFileForModel(ctx->printer, file, 0, ctx);
    ClearChangeMarks(ctx);
  } else if (pageId == kExportPage) {
    // Only the export page reports a failed save here; for the others the 0 in *result is the sole
    // sign.
    ShowContextError(ctx, GetContextLastError(ctx), nullptr);
  }
}

// -1 when the block cannot be had; else the dialog's or the file operation's result.
INT RunFileSubDialog(DriverContext *ctx, Page *page, HWND parent, HMODULE language) {
  FileDialogBlock *block = static_cast<FileDialogBlock *>(AllocZero(sizeof(FileDialogBlock)));
  if (block == nullptr) return -1;
  OPENFILENAMEW &ofn = block->ofn;
  ofn.lStructSize = sizeof(OPENFILENAMEW);
  ofn.hwndOwner = parent;
  ofn.hInstance = language;
  ofn.lpTemplateName = reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(page->pageId));
  ofn.lpstrFile = block->file;
  ofn.nMaxFile = FILE_DIALOG_CHARS;
  ofn.lpstrInitialDir = block->folder;
  ofn.lpstrTitle = block->title;
  ofn.lpstrFilter = block->filter;
  // lpstrDefExt wants the extension without its period, so the first two characters of the pattern
  // are skipped: "*.abc" would give "abc".
  ofn.lpstrDefExt = GetFileDialogPattern(page, nullptr) + 2;
  ofn.nFilterIndex = 1;
  ofn.lCustData = reinterpret_cast<LPARAM>(ctx);
  ofn.lpfnHook = FileDialogHookProc;
  PrepareFileDialog(ctx, page, &ofn);
  // Cleared before the dialog runs, so that a choice left by an earlier dialog is not acted on
  // below.
  ctx->work->fileDialogResult = 0;
  INT result = RunFileDialog(ctx, page, &ofn, block->file) ? 1 : 0;
  if (result != 0) {
    switch (ctx->work->fileDialogResult) {
      case FILE_RESULT_NEW: SaveWithBundle(ctx, block->file, page->pageId, &result); break;
      case FILE_RESULT_READ:
        // Loading changes settings behind the open page's back, so the dependent controls are
        // refreshed one group after another.
        LoadSettingsFile(ctx->printer, block->file, 0, ctx);
        RefreshStampTypeControl(ctx);
        RefreshOrientationDependentControls(ctx);
        RefreshPaperSourceControls(ctx);
        RefreshPresetControls(ctx);
        RefreshOutputTrayControls(ctx);
        RefreshPaperSizeControls(ctx);
        GetChapterCount(ctx);
        break;
      case FILE_RESULT_DELETE:
        // The scenario goes only after the file itself is gone; a failed delete leaves both in
        // place.
        if (DeleteFileW(block->file)) DeleteScenarioForFile(block->file, ctx);
        break;
      default: break;
    }
  }
  // Freed only now because the file operations above still read block->file.
  FreeIfNotNull(block);
  return result;
}

// A page belongs when it carries the kind's flag. User-sheet pages that name a feature drop out
// while that feature is disabled; index 0 means no feature to ask about.
bool IsSheetMember(DriverContext *ctx, const Page &page, DWORD pageKind) {
  if ((page.flags & pageKind) == 0) return false;
  return (page.flags & kUserSheetPageFlag) == 0 || page.featureIndex == 0 ||
         !IsFeatureDisabledByIndex(ctx, page.featureIndex);
}

// Walks the page table twice with the same membership test: once to count, once to fill an array
// of exactly that size. Returns -1 when the array cannot be had, otherwise what PropertySheetW
// answers.
INT RunNestedSheet(DriverContext *ctx, DWORD kind, Page *page, HWND parent, HMODULE language) {
  // The page's own flag wins over the caller's kind: kind 16 with a page flagged 0x20 still opens
  // the user sheet.
  const DWORD pageKind = (page->flags & kUserSheetPageFlag) != 0 ? kUserSheetPageFlag : kind;
  UINT count = 0, start = 0;
  for (SHORT p = 0; p < ctx->pages->count; ++p) {
    Page &member = ctx->pages->pages[p];
    if (!IsSheetMember(ctx, member, pageKind)) continue;
    // The sheet creates a page's window only when its tab is first shown, so a handle from an
    // earlier showing must not linger.
    member.window = nullptr;
    // Taken before the increment, so it is zero-based: the third member gives 2. It stays 0 when
    // the requested page is not a member.
    if (member.pageId == page->pageId) start = count;
    ++count;
  }
  PROPSHEETPAGEW *members = count > 0 ? static_cast<PROPSHEETPAGEW *>(AllocZero(sizeof(PROPSHEETPAGEW) * count)) : nullptr;
  if (count > 0 && members == nullptr) return -1;
  UINT at = 0;
  for (SHORT p = 0; p < ctx->pages->count && at < count; ++p) {
    const Page &member = ctx->pages->pages[p];
    if (!IsSheetMember(ctx, member, pageKind)) continue;
    PROPSHEETPAGEW &sheetPage = members[at++];
    sheetPage.dwSize = sizeof(PROPSHEETPAGEW);
    sheetPage.dwFlags = PSP_HASHELP;
    sheetPage.hInstance = language;
    sheetPage.pszTemplate = reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(member.pageId));
    // A sheet page receives a pointer to its PROPSHEETPAGEW at WM_INITDIALOG and finds ctx in its
    // lParam, while the dialog of RunModalPage receives ctx directly; hence the two different
    // procedures.
    sheetPage.pfnDlgProc = PageDialogProcEntry;
    sheetPage.lParam = reinterpret_cast<LPARAM>(ctx);
  }
  WCHAR caption[KORV_SCRATCH_CHARS] = {};
  if (pageKind == kUserSheetPageFlag) {
    LoadResString(ctx, kUserSheetCaption, caption, KORV_SCRATCH_CHARS, TRUE);
  } else {
    LPCWSTR printer = GetPrinterName(ctx);
    if (printer != nullptr) CopyWideBounded(caption, KORV_SCRATCH_CHARS, printer);
  }
  PROPSHEETHEADERW header{};
  header.dwSize = sizeof(PROPSHEETHEADERW);
  header.dwFlags = kSheetFlags | (IsVistaOrLater() ? PSH_NOCONTEXTHELP : 0u);
  header.hwndParent = parent;
  header.hInstance = language;
  header.pszCaption = caption;
  header.nPages = count;
  header.nStartPage = start;
  header.ppsp = members;
  // Without PSH_MODELESS this returns only after the sheet has closed, so the array and the
  // caption on the stack live long enough.
  const INT result = static_cast<INT>(PropertySheetW(&header));
  FreeIfNotNull(members);
  return result;
}

INT RunModalPage(DriverContext *ctx, Page *page, HWND parent, HMODULE language) {
  ctx->activePageId = page->pageId;
  page->shownAsDialog = 1;
  const INT result = static_cast<INT>(DialogBoxParamW(language, reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(page->pageId)),
                                                      parent, PageDialogProc, reinterpret_cast<LPARAM>(ctx)));
  page->shownAsDialog = 0;
  // Forgets the page as first page if it became that while open, since its window is gone now.
  if (ctx->work->firstPageId == page->pageId) ctx->work->firstPageId = 0;
  return result;
}

}  // namespace

DWORD GetChapterCount(DriverContext *ctx) {
  return static_cast<DWORD>(GetSettingRaw(ctx, kWdmChapterNum, nullptr));
}

INT RunSubDialog(DriverContext *ctx, DWORD kind, WORD pageId, HWND parent) {
  if (ctx == nullptr || ctx->work == nullptr) return -1;
  HMODULE language = GetLanguageResourceDll(ctx);
  if (language == nullptr) return -1;
  WorkArea *work = ctx->work;
  const DWORD saved = ctx->activePageId;
  // A sub-dialog without a level of its own could not undo what its user did.
  if (!PushSettingsSnapshot(ctx)) {
    PopSettingsSnapshot(ctx, FALSE);  // takes the refusal back
    return -1;
  }
  ctx->activePageId = pageId;
  Page *page = FindPageById(ctx, pageId);
  if (page == nullptr) {
    PopSettingsSnapshot(ctx, TRUE);
    ctx->activePageId = saved;
    return 0;
  }
  INT result = 0;
  work->okPressed = 0;  // a dialog that ends without saying counts as cancelled
  // The file dialog test comes first, whatever the kind. Kinds 16 and 32 have a bit in 0xF0 and
  // open a sheet; 4 has none and opens a modal dialog, unless the page is flagged for the user
  // sheet.
  if (IsFileDialogPage(page)) {
    result = RunFileSubDialog(ctx, page, parent, language);
    if (result == -1) {
      PopSettingsSnapshot(ctx, TRUE);
      ctx->activePageId = saved;
      return -1;
    }
  } else if ((kind & 0xF0) != 0 || (page->flags & kUserSheetPageFlag) != 0) {
    result = RunNestedSheet(ctx, kind, page, parent, language);
  } else {
    result = RunModalPage(ctx, page, parent, language);
  }
  // Looked up before the saved id returns, so it is the page current at the end, which need not be
  // the one asked for.
  Page *ended = FindPageById(ctx, ctx->activePageId);
  ctx->activePageId = saved;
  SubDialogEnd end{ended};
  if (work->okPressed != 0) {
    // The level is settled before the modules hear of the end, so they see the settings that stay.
    PopSettingsSnapshot(ctx, FALSE);
    if (ended != nullptr) NotifyModules(ctx, MODULE_EVENT_SUB_DIALOG_OK, &end);
    if (parent != nullptr) {
      Page *opener = FindPageById(ctx, saved);
      if (opener != nullptr) {
        // The property sheet is the parent of the page's window, and PSM_CHANGED tells it that
        // this page has changes. The refresh below happens with or without that mark.
        if (CanMarkSheetChanged(pageId) && opener->window != nullptr)
          SendMessageW(GetParent(opener->window), PSM_CHANGED, reinterpret_cast<WPARAM>(opener->window), 0);
        GetPageSeams().refreshPage(ctx, opener, 1);
      }
    }
  } else {
    PopSettingsSnapshot(ctx, TRUE);
    if (ended != nullptr) NotifyModules(ctx, MODULE_EVENT_SUB_DIALOG_CANCELLED, &end);
  }
  return result;
}
