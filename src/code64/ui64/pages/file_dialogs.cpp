// The settings-file dialogs: the kind table, the dialog record's set-up and run, the hook
// procedure (names, extensions, questions, test loads, the spool folder), the remembered
// folders and the registered-preset test.
#include "pages/file_dialogs.h"

#include "modules/colour_profiles_pages.h"
#include "modules/modules.h"

#include <cwctype>
#include <initializer_list>

#include "entry_frame.h"
#include "pages/page_framework.h"
#include "persistence/settings_files.h"
#include "persistence/user_presets.h"
#include "persistence/user_store.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/security.h"
#include "platform/spooler.h"
#include "platform/text.h"
#include "services/ini_access.h"
#include "services/os_tests.h"
#include "services/printer_data.h"
#include "services/printer_names.h"
#include "services/resource_libraries.h"
#include "services/store_paths.h"
#include "services/wide_text.h"
#include "settings/generated/setting_ids.h"
#include "settings/message_boxes.h"
#include "settings/resource_strings.h"
#include "settings/snapshots.h"
#include "settings_item.h"

namespace {

// Runs the Windows common file dialogs for settings files, images, overlays, colour profiles and
// the spool folder. A bit in the page's flags picks a row of the kind table; PrepareFileDialog
// fills the caller's buffers from it, and RunFileDialog opens the dialog and stores the chosen
// path. While the dialog is open, FileDialogHookProc checks names before Windows acts on them: it
// returns 1 to keep a message from the common dialog and 0 to let it through. The hook reaches the
// driver context through the window's user data, set at WM_INITDIALOG, and leaves its outcome in
// okPressed and fileDialogResult of the work area.
constexpr WORD kOpenPage = 4001;
constexpr WORD kOpenSavePage = 4002;
constexpr WORD kOverlayListPage = 4007;
constexpr WORD kSpoolFolderPage = 4015;
constexpr WORD kOverlayDialogPage = 1037;
constexpr WORD kStampFileControl = 2341;
constexpr WORD kOverlayFileControl = 2586;
constexpr WORD kProfileFileControl = 2825;
constexpr WORD kSpoolAllPrintersBox = 2897;
constexpr WORD kSpoolDefaultButton = 2887;
constexpr DWORD kLoadTestFlags = 0x20004;
constexpr DWORD kMultiLoadFlags = 4;
constexpr DWORD kMaxPresets = 16;
constexpr size_t kLongestButtonPath = 258;
constexpr size_t kLongestExportPath = 258;
constexpr LPCWSTR kSpoolValue = u"SpoolDirectory";

// For every source but NAME_EMPTY the pattern is written into the name buffer first. A control or
// setting replaces it only when its text is not empty.
enum NameSource : BYTE { NAME_PATTERN, NAME_CONTROL, NAME_SETTING, NAME_EMPTY };

// One row holds what the set-up, the run and the hook need to know about a kind. The row is found
// by testing its bit against the page's flags.
struct FileDialogKind {
  DWORD bit;
  BOOL save;
  WORD titleId;            // 0: none
  WORD filterTextIds[2];   // 0: no pair
  LPCWSTR patterns[2];
  NameSource nameSource;
  WORD nameFrom;           // control item or setting id
  LPCWSTR folderKey;       // none: not remembered
  WORD storeControl;       // where the chosen file goes (control item), 0 none
};

// The first matching row wins if a page carries several bits. The overlay-save row has save FALSE,
// so it runs through the open dialog and OnOk asks the overwrite question itself. The profile row
// alone has two filter pairs; GetFileDialogPattern repeats its patterns and must agree with them.
constexpr FileDialogKind kKinds[] = {
    {FILE_KIND_OPEN, FALSE, 5002, {376, 0}, {u"*.qst", nullptr}, NAME_PATTERN, 0, u"OpenFilePath", 0},
    {FILE_KIND_OPEN_SAVE, TRUE, 5003, {376, 0}, {u"*.qst", nullptr}, NAME_PATTERN, 0, u"SaveFilePath", 0},
    {FILE_KIND_STAMP_IMAGE, FALSE, 5004, {377, 0}, {u"*.bmp", nullptr}, NAME_CONTROL, kStampFileControl, u"RefFilePath",
     kStampFileControl},
    {FILE_KIND_OVERLAY_SAVE, FALSE, 5008, {433, 0}, {u"*.qpy", nullptr}, NAME_SETTING, static_cast<WORD>(kWdmOvlPath),
     nullptr, 0},
    {FILE_KIND_OVERLAY_PICK, FALSE, 5009, {433, 0}, {u"*.qpy", nullptr}, NAME_CONTROL, kOverlayFileControl, u"QpyrefPath",
     kOverlayFileControl},
    {FILE_KIND_EXPORT, TRUE, 5010, {376, 0}, {u"*.qst", nullptr}, NAME_PATTERN, 0, u"QstSavePath", 0},
    {FILE_KIND_PROFILE, FALSE, 917, {918, 920}, {u"*.qcm", u"*.*"}, NAME_CONTROL, kProfileFileControl, u"RefFile2Path",
     kProfileFileControl},
    {FILE_KIND_SPOOL_FOLDER, FALSE, 0, {0, 0}, {nullptr, nullptr}, NAME_EMPTY, 0, nullptr, 0},
};
static_assert(sizeof(kKinds) / sizeof(kKinds[0]) == 8, "eight file-dialog kinds");

// Null for a missing page or one without a file-dialog bit; callers must test for it.
const FileDialogKind *KindOf(const Page *page) {
  if (page == nullptr) return nullptr;
  for (const FileDialogKind &kind : kKinds)
    if ((page->flags & kind.bit) != 0) return &kind;
  return nullptr;
}

DWORD KindBit(const Page *page) {
  const FileDialogKind *kind = KindOf(page);
  return kind != nullptr ? kind->bit : 0;
}

bool HasWildcard(LPCWSTR text) {
  for (; text != nullptr && *text != 0; ++text)
    if (*text == u'*' || *text == u'?') return true;
  return false;
}

// TRUE when the name's last dot comes after its last backslash.
bool HasExtension(LPCWSTR name) {
  // Only the last path part counts: C:\a.b\c has no extension, while c.qst has one. A name that
  // merely ends in a dot also counts as having one.
  size_t n = WideTextLength(name);
  while (n > 0) {
    --n;
    if (name[n] == u'.') return true;
    if (name[n] == u'\\') return false;
  }
  return false;
}

void AppendPatternExtension(const Page *page, HWND dialog, LPWSTR name) {
  LPCWSTR pattern = GetFileDialogPattern(page, dialog);
  // A third character of * means the pattern is *.*, which has no extension to add. For *.qst,
  // pattern + 1 is the text .qst. The name buffer must have room for FILE_DIALOG_CHARS characters.
  if (pattern[2] == u'*') return;
  JoinWideBounded(name, FILE_DIALOG_CHARS, name, pattern + 1);
}

// The name's extension replaced by (or, without one, completed with) the pattern's.
void ForceExtension(const Page *page, HWND dialog, LPWSTR name) {
  LPCWSTR pattern = GetFileDialogPattern(page, dialog);
  if (pattern[2] == u'*') return;
  size_t n = WideTextLength(name);
  // The search stops at the last backslash, so a dot in a folder name is not cut: with *.qst,
  // C:\a.b\pic.txt becomes C:\a.b\pic.qst and C:\a.b\pic becomes the same.
  for (size_t i = n; i > 0; --i) {
    if (name[i - 1] == u'\\') break;
    if (name[i - 1] == u'.') {
      name[i - 1] = 0;
      break;
    }
  }
  JoinWideBounded(name, FILE_DIALOG_CHARS, name, pattern + 1);
}

// The folder the list of folders shows: its rows from the root to the selected one, with a
// final backslash.
void FolderFromList(HWND dialog, LPWSTR out) {
  out[0] = 0;
  HWND list = GetDlgItem(dialog, KORV_FILE_FOLDER_LIST);
  if (list == nullptr) return;
  // With no selection this is -1, the loop does not run and the folder stays empty.
  const LRESULT selected = SendMessageW(list, LB_GETCURSEL, 0, 0);
  WCHAR row[FILE_DIALOG_CHARS];
  for (LRESULT r = 0; r <= selected; ++r) {
    // A row too long for the buffer ends the walk with the part gathered so far.
    if (SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(r), 0) >= static_cast<LRESULT>(FILE_DIALOG_FOLDER_CHARS)) return;
    row[0] = 0;
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(r), reinterpret_cast<LPARAM>(row));
    JoinWideBounded(out, FILE_DIALOG_CHARS, out, row);
    const size_t n = WideTextLength(out);
    // The root row may already end in a backslash, so one is added only where it is lacking: the
    // rows C:\, jobs and old give C:\jobs\old\.
    if (n > 0 && out[n - 1] != u'\\') JoinWideBounded(out, FILE_DIALOG_CHARS, out, u"\\");
  }
}

// A name beginning with a backslash or with a drive is kept; any other gets the listed folder.
void MakeAbsolute(HWND dialog, LPWSTR name, bool rootForBackslash) {
  // Any name with a colon in second place is kept, even one without a backslash after the drive.
  if (name[0] != 0 && name[1] == u':') return;
  WCHAR folder[FILE_DIALOG_CHARS];
  FolderFromList(dialog, folder);
  if (name[0] == u'\\') {
    if (!rootForBackslash || folder[0] == 0) return;
    folder[2] = 0;  // "C:"
  }
  WCHAR joined[FILE_DIALOG_CHARS];
  // Built in a second buffer because the name is itself one of the inputs. If the join does not
  // succeed, the name stays as it was.
  if (JoinWideBounded(joined, FILE_DIALOG_CHARS, folder, name)) CopyWideBounded(name, FILE_DIALOG_CHARS, joined);
}

// Judged by the attributes alone: the file is not opened, and a folder does not count.
bool FileOpens(LPCWSTR path) {
  const DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool SameTextIgnoringCase(LPCWSTR a, LPCWSTR b) {
  for (; *a != 0 && *b != 0; ++a, ++b)
    if (std::towupper(static_cast<wint_t>(*a)) != std::towupper(static_cast<wint_t>(*b))) return false;
  // True only when both texts ended together; abc against abcd stops with a NUL facing the d and
  // gives false.
  return *a == *b;
}

// With fallBack a missing temp folder is replaced by the Windows folder. Without it the path is
// returned even if it does not exist, which OnSpoolFolderOk needs for its comparison.
void WindowsTemp(LPWSTR out, bool fallBack) {
  WCHAR windows[FILE_DIALOG_FOLDER_CHARS] = {};
  GetWindowsDirectoryW(windows, FILE_DIALOG_FOLDER_CHARS);
  JoinWideBounded(out, FILE_DIALOG_CHARS, windows, u"\\temp");
  if (fallBack && GetFileAttributesW(out) == INVALID_FILE_ATTRIBUTES) CopyWideBounded(out, FILE_DIALOG_CHARS, windows);
}

// The personal folder is tried on Vista or later only; on older systems, or when it cannot be had,
// the system folder is used.
void DocumentsOrSystemFolder(LPWSTR out) {
  out[0] = 0;
  if (IsVistaOrLater() && SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, 0, out) == 0 && out[0] != 0) return;
  GetSystemDirectoryW(out, FILE_DIALOG_FOLDER_CHARS);
}

int Warn(DriverContext *ctx, HWND dialog, DWORD id) { return ShowWarningMessage(ctx, dialog, id); }
int Ask(DriverContext *ctx, HWND dialog, DWORD id) { return ShowWarningMessageOkCancel(ctx, dialog, id); }

// Posted, not sent, so the click is processed after the present handler has returned and any
// result it stored is already in place.
void PressButton(HWND dialog, WORD id) { PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

// The all-printers setting decides the place: 1 writes the driver's registry value, anything else
// writes this printer's own data. The size is in bytes and includes the final NUL, so the four
// characters of C:\x make 10 bytes.
void StoreSpoolFolder(DriverContext *ctx, LPCWSTR folder) {
  if (GetSettingRaw(ctx, kWdmSpoolDirectoryAll, nullptr) == 1) {
    WriteDriverRegValue(kSpoolValue, folder, static_cast<DWORD>((WideTextLength(folder) + 1) * sizeof(WCHAR)));
  } else {
    SetPrinterDataW(ctx->printer, kSpoolValue, REG_SZ, reinterpret_cast<LPBYTE>(const_cast<LPWSTR>(folder)),
                    static_cast<DWORD>((WideTextLength(folder) + 1) * sizeof(WCHAR)));
  }
}

// Loads the file under a snapshot and brings the settings back; TRUE when it loaded.
bool TestLoad(DriverContext *ctx, const Page *page, LPCWSTR file, DWORD flags, bool rewriteForPrinter) {
  // Without a snapshot the settings could not be brought back, so nothing is loaded and the test
  // counts as failed.
  if (!TryPushSettingsSnapshot(ctx)) return false;
  // The load is judged by the context's last error, so an error left from earlier must be cleared
  // first.
  SetContextLastError(ctx, 0);
  LoadSettingsFile(ctx->printer, file, flags, ctx);
  bool loaded = GetContextLastError(ctx) == 0;
  // The file is saved again while the loaded settings are still in force, and only when the
  // printer's name differs from the model's. The snapshot must therefore be taken back after this
  // step.
  if (loaded && rewriteForPrinter && page != nullptr) {
    LPCWSTR printer = GetPrinterName(ctx);
    LPCWSTR model = GetModelName(ctx);
    if (printer != nullptr && model != nullptr && !SameTextIgnoringCase(printer, model))
      SaveSettingsFile(ctx->printer, file, flags, ctx);
  }
  PopSettingsSnapshot(ctx, TRUE);
  return loaded;
}

// Null until StartFileDialogHook has stored the pointer at WM_INITDIALOG, so messages that come
// earlier find no context.
DriverContext *ContextOfDialog(HWND dialog) { return reinterpret_cast<DriverContext *>(GetWindowLongPtrW(dialog, GWLP_USERDATA)); }

Page *PageOfDialog(DriverContext *ctx) { return ctx != nullptr ? FindPageById(ctx, ctx->activePageId) : nullptr; }

// Several names on the open page: each loads, or the dialog stays.
UINT_PTR OnMultipleNames(DriverContext *ctx, Page *page, HWND dialog, LPWSTR text) {
  DWORD spaces = 0;
  // The number of spaces stands for the number of further names. With 12 presets, four names have
  // three spaces and pass at 15; five names reach 16 and are refused. Repeated spaces are counted
  // too.
  for (LPCWSTR c = text; *c != 0; ++c) spaces += *c == u' ' ? 1 : 0;
  if (spaces + GetPresetCount(ctx) >= kMaxPresets) {
    Warn(ctx, dialog, 10049);
    return 1;
  }
  LPWSTR at = text;
  while (*at != 0) {
    while (*at == u' ') ++at;
    if (*at == 0) break;
    WCHAR name[FILE_DIALOG_CHARS];
    // Leaves room for the final NUL. What does not fit is skipped below, so the rest of a long
    // name is not read as another one.
    size_t n = 0;
    while (at[n] != 0 && at[n] != u' ' && n + 1 < FILE_DIALOG_CHARS) ++n;
    CopyWideBounded(name, static_cast<DWORD>(n + 1), at);
    at += n;
    while (*at != 0 && *at != u' ') ++at;
    // A pattern among the names goes to the common dialog, which treats it as a filter.
    if (HasWildcard(name)) return 0;
    if (!HasExtension(name)) AppendPatternExtension(page, dialog, name);
    MakeAbsolute(dialog, name, false);
    // The first file that does not load keeps the dialog open. No page is passed, so these tests
    // do not write the files again.
    if (!TestLoad(ctx, nullptr, name, kMultiLoadFlags, false)) return 1;
  }
  ctx->work->okPressed = 1;
  return 0;
}

UINT_PTR OnSpoolFolderOk(DriverContext *ctx, HWND dialog, LPWSTR text) {
  // The bare pattern is treated like an empty field, meaning that the folder shown in the list is
  // the choice.
  if (SameTextIgnoringCase(text, u"*.*")) text[0] = 0;
  // Other text is left to the common dialog, which goes to a typed folder; the folder is stored on
  // a later OK with the field empty.
  if (text[0] != 0) return 0;
  WCHAR folder[FILE_DIALOG_CHARS];
  FolderFromList(dialog, folder);
  size_t n = WideTextLength(folder);
  if (n > 3 && folder[n - 1] == u'\\') folder[n - 1] = 0;
  WCHAR temp[FILE_DIALOG_CHARS];
  WindowsTemp(temp, false);
  // The standard temp folder is stored as an empty text, which PrepareFileDialog turns back into
  // that folder next time.
  if (SameTextIgnoringCase(folder, temp)) folder[0] = 0;
  StoreSpoolFolder(ctx, folder);
  // The folder is already stored and there is no file to return, so the dialog is closed through
  // Cancel.
  PressButton(dialog, IDCANCEL);
  return 1;
}

// Checks the typed name by kind before the common dialog sees the OK. Returning 0 lets Windows go
// on with it; returning 1 keeps the dialog open, after a warning, a refused question or a button
// press posted in its place.
UINT_PTR OnOk(DriverContext *ctx, Page *page, HWND dialog) {
  WorkArea *work = ctx->work;
  ClearPendingOnClose(ctx, WM_COMMAND, IDOK, 0, 1);
  LPWSTR text = work->scratchText;
  text[0] = 0;
  GetDlgItemTextW(dialog, KORV_FILE_NAME_EDIT, text, FILE_DIALOG_CHARS);
  const DWORD kind = KindBit(page);
  if (page->pageId == kOpenPage) {
    // On the open page a space separates names, so a single name that contains one also takes this
    // path.
    for (LPCWSTR c = text; *c != 0; ++c)
      if (*c == u' ') return OnMultipleNames(ctx, page, dialog, text);
  }
  if (page->pageId == kSpoolFolderPage) return OnSpoolFolderOk(ctx, dialog, text);
  // The common dialog uses a wildcard name to filter its list, so it is passed on unchecked.
  if (HasWildcard(text)) return 0;
  WCHAR name[FILE_DIALOG_CHARS];
  CopyWideBounded(name, FILE_DIALOG_CHARS, text);
  if (name[0] != 0 && !HasExtension(name)) {
    AppendPatternExtension(page, dialog, name);
    // The completed name goes back into the edit field because the common dialog reads the field
    // after this procedure returns.
    SetDlgItemTextW(dialog, KORV_FILE_NAME_EDIT, name);
  }
  switch (kind) {
    case FILE_KIND_STAMP_IMAGE: {
      WCHAR path[FILE_DIALOG_CHARS];
      CopyWideBounded(path, FILE_DIALOG_CHARS, name);
      MakeAbsolute(dialog, path, false);
      INT file = 0;
      if (OpenBmpFile(path, &file)) {
        work->okPressed = 1;
        return 0;
      }
      Warn(ctx, dialog, 10043);
      return 1;
    }
    case FILE_KIND_OVERLAY_SAVE: {
      if (name[0] == 0) {
        Warn(ctx, dialog, 10024);
        return 1;
      }
      // The extension is settled before the overwrite question, so the question concerns the file
      // that will really be used.
      if (!IsExtensionOfPattern(page, name, dialog)) {
        if (Ask(ctx, dialog, 10060) != IDOK) return 1;
        ForceExtension(page, dialog, name);
        SetDlgItemTextW(dialog, KORV_FILE_NAME_EDIT, name);
      }
      WCHAR path[FILE_DIALOG_CHARS];
      CopyWideBounded(path, FILE_DIALOG_CHARS, name);
      MakeAbsolute(dialog, path, false);
      // The question is asked only when the file exists; a refusal keeps the dialog open.
      if (FileOpens(path) && Ask(ctx, dialog, 10026) != IDOK) return 1;
      work->okPressed = 1;
      return 0;
    }
    case FILE_KIND_OVERLAY_PICK: {
      WCHAR path[FILE_DIALOG_CHARS];
      CopyWideBounded(path, FILE_DIALOG_CHARS, name);
      MakeAbsolute(dialog, path, false);
      if (!FileOpens(path)) {
        Warn(ctx, dialog, 10043);
        return 1;
      }
      // Here a file must already exist, so a wrong extension is refused, not replaced as in the
      // overlay-save case.
      if (!IsExtensionOfPattern(page, path, dialog)) {
        Warn(ctx, dialog, 10024);
        return 1;
      }
      work->okPressed = 1;
      return 0;
    }
    case FILE_KIND_EXPORT: {
      WCHAR path[FILE_DIALOG_CHARS];
      CopyWideBounded(path, FILE_DIALOG_CHARS, name);
      // Exporting is the one case that completes a name starting with a backslash by the listed
      // drive.
      MakeAbsolute(dialog, path, true);
      const bool rightExtension = IsExtensionOfPattern(page, path, dialog) != FALSE;
      if (WideTextLength(path) > kLongestExportPath) {
        Warn(ctx, dialog, 10024);
        return 1;
      }
      // An existing file needs only the overwrite question and keeps its name, whatever its
      // extension. A new a.txt brings the extension question and becomes a.qst in the field.
      if (FileOpens(path)) {
        if (Ask(ctx, dialog, 10026) != IDOK) return 1;
      } else if (!rightExtension) {
        if (Ask(ctx, dialog, 10025) != IDOK) return 1;
        ForceExtension(page, dialog, name);
        SetDlgItemTextW(dialog, KORV_FILE_NAME_EDIT, name);
      }
      // Export reports through fileDialogResult and does not set okPressed.
      work->fileDialogResult = FILE_RESULT_NEW;
      return 0;
    }
    default: {
      // A plain OK on this page means New. The New button is posted, OnFileButton checks the name,
      // sets the result again and posts OK, and the second pass goes on below.
      if (page->pageId == kOpenSavePage && work->fileDialogResult == 0) {
        work->fileDialogResult = FILE_RESULT_NEW;
        PressButton(dialog, FILE_RESULT_NEW);
        return 1;
      }
      // A file to be written need not be loadable, so New skips the test. The open page and the
      // other buttons, Delete included, must pass it; only the open kind may save the file again
      // during the test.
      if (work->fileDialogResult != FILE_RESULT_NEW) {
        WCHAR path[FILE_DIALOG_CHARS];
        CopyWideBounded(path, FILE_DIALOG_CHARS, name);
        MakeAbsolute(dialog, path, false);
        ForceExtension(page, dialog, path);
        if (!TestLoad(ctx, page, path, kLoadTestFlags, kind == FILE_KIND_OPEN)) return 1;
      }
      work->okPressed = 1;
      return 0;
    }
  }
}

// The New, Read and Delete buttons of the open-and-save page (Delete also of page 4007).
UINT_PTR OnFileButton(DriverContext *ctx, Page *page, HWND dialog, WORD button) {
  WorkArea *work = ctx->work;
  WCHAR name[FILE_DIALOG_CHARS] = {};
  GetDlgItemTextW(dialog, KORV_FILE_NAME_EDIT, name, FILE_DIALOG_CHARS);
  if (HasWildcard(name)) {
    // The OK handler passes the pattern on to the common dialog, so the button acts as a filter
    // here.
    PressButton(dialog, IDOK);
    return 0;
  }
  bool wellFormed = name[0] != 0;
  for (size_t n = WideTextLength(name); wellFormed && n > 0; --n) {
    if (name[n - 1] == u'\\') {
      wellFormed = false;
      break;
    }
    if (name[n - 1] == u'.') {
      wellFormed = n > 1 && name[n - 2] != u'\\';
      break;
    }
  }
  if (!wellFormed) {
    // Only New explains itself with a warning; Read and Delete just leave the dialog as it is.
    if (button == FILE_RESULT_NEW) Warn(ctx, dialog, 10024);
    return 1;
  }
  // Worked out before the name is completed. A name without an extension counts as right because
  // it is given the pattern's one below.
  const bool rightExtension = IsExtensionOfPattern(page, name, dialog) != FALSE || !HasExtension(name);
  MakeAbsolute(dialog, name, false);
  if (!HasExtension(name)) AppendPatternExtension(page, dialog, name);
  // Measured after the folder and extension were added, since that is the length that will be
  // used.
  if (WideTextLength(name) > kLongestButtonPath) {
    Warn(ctx, dialog, 10024);
    return 1;
  }
  const bool opens = FileOpens(name);
  // Read and Delete need an existing file; New may go on without one.
  if (!opens) {
    if (button == FILE_RESULT_READ) {
      Warn(ctx, dialog, 10023);
      return 1;
    }
    if (button == FILE_RESULT_DELETE) {
      Warn(ctx, dialog, 10027);
      return 1;
    }
  }
  if (!rightExtension) {
    if (Ask(ctx, dialog, 10025) != IDOK) return 1;
    ForceExtension(page, dialog, name);
  }
  // On the open-and-save page an existing file must be writable for all three buttons, Read
  // included. A file still listed as a preset may not be deleted.
  if (opens && page->pageId == kOpenSavePage) {
    if (!IsPresetFileWritable(ctx, name)) {
      Warn(ctx, dialog, 374);
      return 1;
    }
    if (button == FILE_RESULT_NEW && Ask(ctx, dialog, 10026) != IDOK) return 1;
    if (button == FILE_RESULT_DELETE && IsRegisteredPresetFile(ctx, name)) {
      Warn(ctx, dialog, 375);
      return 1;
    }
  }
  if (button == FILE_RESULT_DELETE) {
    if (Ask(ctx, dialog, 10028) != IDOK) return 1;
    // The overlay list page deletes at once. The pattern is then put into the field and OK posted,
    // so that the list is read again and the dialog stays open. On the open-and-save page the
    // deletion is only recorded as the result below.
    if (page->pageId == kOverlayListPage) {
      DeleteFileW(name);
      SetDlgItemTextW(dialog, KORV_FILE_NAME_EDIT, GetFileDialogPattern(page, dialog));
      PressButton(dialog, IDOK);
      return 1;
    }
  }
  SetDlgItemTextW(dialog, KORV_FILE_NAME_EDIT, name);
  // Must be set before the posted OK is processed; with a result of 0, OnOk would take the press
  // for New on the open-and-save page.
  work->fileDialogResult = button;
  PressButton(dialog, IDOK);
  return 1;
}

}  // namespace

// A page with only the colour-profile bit gives FALSE although the kind table has a row for it.
BOOL IsFileDialogPage(const Page *page) {
  return page != nullptr && (page->flags & (FILE_KIND_ALL & ~FILE_KIND_PROFILE)) != 0 ? TRUE : FALSE;
}

// The exact opposite of the test above, so a null page gives TRUE.
BOOL IsNotFileDialogPage(const Page *page) { return IsFileDialogPage(page) ? FALSE : TRUE; }

// For profiles the type combo decides: index 0, or no selection, gives *.qcm and a higher index
// gives *.*. The overlay editor page is recognised by its id even without a kind bit. A null page
// gets the settings pattern.
LPCWSTR GetFileDialogPattern(const Page *page, HWND dialog) {
  if (page == nullptr) return u"*.qst";
  if ((page->flags & FILE_KIND_PROFILE) != 0) {
    const LRESULT selected = dialog != nullptr ? SendDlgItemMessageW(dialog, KORV_FILE_TYPE_COMBO, CB_GETCURSEL, 0, 0) : 0;
    return selected > 0 ? u"*.*" : u"*.qcm";
  }
  if ((page->flags & FILE_KIND_STAMP_IMAGE) != 0) return u"*.bmp";
  if ((page->flags & (FILE_KIND_OVERLAY_SAVE | FILE_KIND_OVERLAY_PICK)) != 0 || page->pageId == kOverlayDialogPage)
    return u"*.qpy";
  return u"*.qst";
}

// Compares the last four characters with the pattern's dot and three letters. Each letter may be
// as in the pattern or in upper case, so a.qst, a.QST and a.Qst all pass. The pattern *.* accepts
// any text.
BOOL IsExtensionOfPattern(const Page *page, LPCWSTR text, HWND dialog) {
  LPCWSTR pattern = GetFileDialogPattern(page, dialog);
  if (pattern[2] == u'*') return TRUE;
  const size_t n = WideTextLength(text);
  if (n < 4) return FALSE;
  LPCWSTR tail = text + n - 4;
  if (tail[0] != u'.') return FALSE;
  for (int i = 0; i < 3; ++i) {
    const WCHAR want = pattern[2 + i];
    if (tail[1 + i] != want && tail[1 + i] != static_cast<WCHAR>(std::towupper(static_cast<wint_t>(want)))) return FALSE;
  }
  return TRUE;
}

// Null for kinds whose folder is not remembered, such as the overlay save; the two functions below
// then do nothing with the store.
LPCWSTR GetFolderKeyForPage(const Page *page) {
  const FileDialogKind *kind = KindOf(page);
  return kind != nullptr ? kind->folderKey : nullptr;
}

void FolderOfPath(LPCWSTR path, LPWSTR out) {
  CopyWideBounded(out, FILE_DIALOG_CHARS, path);
  size_t cut = WideTextLength(out);
  while (cut > 0 && out[cut - 1] != u'\\') --cut;
  if (cut == 0) {
    out[0] = 0;
    return;
  }
  // For C:\jobs\a.qst the cut is 8 and the result C:\jobs; for C:\a.qst the cut is 3 and the
  // backslash stays, since C: alone would not mean the root. A text without a backslash gave an
  // empty folder above.
  out[cut == 3 ? 3 : cut - 1] = 0;  // "C:\" keeps its backslash
}

// The folder is kept in the user store under the printer's name, with the kind's key, so each
// printer and kind has its own.
void RememberFileDialogFolder(DriverContext *ctx, const Page *page, LPCWSTR path) {
  LPCWSTR key = GetFolderKeyForPage(page);
  if (ctx == nullptr || key == nullptr || path == nullptr) return;
  WCHAR folder[FILE_DIALOG_CHARS];
  FolderOfPath(path, folder);
  WriteIniString(GetPrinterName(ctx), key, folder, GetUserStorePath(ctx));
}

// The buffer is emptied first, so it is valid even when 0 is returned for a kind that is not
// remembered.
DWORD ReadFileDialogFolder(DriverContext *ctx, const Page *page, LPWSTR out) {
  LPCWSTR key = GetFolderKeyForPage(page);
  if (out != nullptr) out[0] = 0;
  if (ctx == nullptr || key == nullptr || out == nullptr) return 0;
  return ReadIniString(GetPrinterName(ctx), key, u"", out, FILE_DIALOG_CHARS, GetUserStorePath(ctx));
}

// Really opens the file for reading, unlike FileOpens. A path too long for the byte buffer fails
// in the conversion and gives FALSE.
BOOL CanOpenFileByAnsiPath(LPCWSTR path) {
  if (path == nullptr) return FALSE;
  char bytes[FILE_DIALOG_CHARS] = {};
  if (WideCharToMultiByte(CP_ACP, 0, path, -1, bytes, static_cast<int>(sizeof(bytes)), nullptr, nullptr) == 0) return FALSE;
  HFILE file = _lopen(bytes, OF_READ);
  if (file == HFILE_ERROR) return FALSE;
  _lclose(file);
  return TRUE;
}

// Finds out by a mark inside the files, not by comparing paths, so a different spelling of the
// same path is still recognised. Every file in the preset and quality lists gets USED=1, the file
// in question is read, and then all marks are set to 0. The listed files are therefore written to,
// and USED=0 remains in them.
BOOL IsRegisteredPresetFile(DriverContext *ctx, LPCWSTR file) {
  if (ctx == nullptr || file == nullptr) return FALSE;
  LPCWSTR store = GetUserStorePath(ctx);
  LPCWSTR section = GetStoreSectionName(ctx);
  if (store == nullptr || section == nullptr) return FALSE;
  struct List {
    LPCWSTR format;
    DWORD count;
  };
  const List lists[] = {{u"PresetList%u", GetPresetCount(ctx)}, {u"QualityList%u", GetQualityCount(ctx)}};
  auto mark = [&](LPCWSTR value) {
    for (const List &list : lists) {
      for (DWORD n = 0; n < list.count && n < 0xFFFF; ++n) {
        WCHAR key[PRESET_KEY_CHARS];
        WCHAR path[PRESET_PATH_CHARS] = {};
        wsprintfW(key, list.format, n);
        if (ReadIniString(section, key, u"", path, PRESET_PATH_CHARS, store) > 0) WriteIniString(u"KORV", u"USED", value, path);
      }
    }
  };
  mark(u"1");
  // Must be read between the two marking passes; after the second one every listed file would
  // answer 0.
  const BOOL registered = ReadIniInt(u"KORV", u"USED", 0, file) == 1 ? TRUE : FALSE;
  mark(u"0");
  return registered;
}

// Writes through the const pointers of the record, so the folder, title, filter and file buffers
// must be writable and hold FILE_DIALOG_CHARS characters. Folder, title and filter may be null and
// are then skipped; a null file buffer ends the call with nothing prepared.
void PrepareFileDialog(DriverContext *ctx, const Page *page, OPENFILENAMEW *ofn) {
  const FileDialogKind *kind = KindOf(page);
  if (ctx == nullptr || ctx->work == nullptr || kind == nullptr || ofn == nullptr || ofn->lpstrFile == nullptr) return;
  LPWSTR file = ofn->lpstrFile;
  LPWSTR folder = const_cast<LPWSTR>(ofn->lpstrInitialDir);
  LPWSTR title = const_cast<LPWSTR>(ofn->lpstrTitle);
  LPWSTR filter = const_cast<LPWSTR>(ofn->lpstrFilter);
  ofn->Flags = page->pageId == kOpenPage ? 0x40264u : 0x64u;
  if (title != nullptr) title[0] = 0;
  // Profiles have their own hook procedure; the other kinds keep the one the caller put into the
  // record.
  if (kind->bit == FILE_KIND_PROFILE) ofn->lpfnHook = ProfileOpenHookProc;
  if (kind->bit == FILE_KIND_SPOOL_FOLDER) {
    // Starts as this printer only and becomes 1 below when the driver's registry value names a
    // folder, so the check box shows where the folder came from.
    SetSettingRaw(ctx, kWdmSpoolDirectoryAll, 0);
    if (folder != nullptr) {
      folder[0] = 0;
      if (!ReadDriverRegValue(kSpoolValue, folder, 2050)) {
        folder[0] = 0;
        // A value that cannot be read is created empty, as is the printer's own below.
        WriteDriverRegValue(kSpoolValue, u"", sizeof(WCHAR));
      }
      // Text read from the registry need not end in a NUL, so the last place is forced to one.
      folder[FILE_DIALOG_CHARS - 1] = 0;
      if (folder[0] != 0) {
        SetSettingRaw(ctx, kWdmSpoolDirectoryAll, 1);
      } else {
        DWORD type = 0, needed = 0;
        if (GetPrinterDataW(ctx->printer, kSpoolValue, &type, reinterpret_cast<LPBYTE>(folder), 2050, &needed) != ERROR_SUCCESS) {
          folder[0] = 0;
          SetPrinterDataW(ctx->printer, kSpoolValue, REG_SZ, reinterpret_cast<LPBYTE>(folder), sizeof(WCHAR));
        }
        folder[FILE_DIALOG_CHARS - 1] = 0;
      }
      // An empty stored folder means the Windows temp folder; a folder that does not exist is then
      // replaced by the Windows folder.
      if (folder[0] == 0) WindowsTemp(folder, false);
      if (GetFileAttributesW(folder) == INVALID_FILE_ATTRIBUTES) GetWindowsDirectoryW(folder, FILE_DIALOG_FOLDER_CHARS);
    }
    file[0] = 0;
    ofn->lpstrDefExt = nullptr;
    ofn->lpstrCustomFilter = nullptr;
    ofn->nFilterIndex = 0;
    return;
  }
  // Filter: description and pattern pairs, each text ended by a NUL, the list by another.
  if (filter != nullptr) {
    size_t at = 0;
    for (int pair = 0; pair < 2 && kind->filterTextIds[pair] != 0; ++pair) {
      WCHAR text[FILE_DIALOG_CHARS] = {};
      LoadResString(ctx, kind->filterTextIds[pair], text, FILE_DIALOG_CHARS, TRUE);
      for (LPCWSTR part : {static_cast<LPCWSTR>(text), kind->patterns[pair]}) {
        const size_t n = WideTextLength(part);
        // The 2 covers this text's NUL and the one that ends the list: *.qst has five characters
        // and needs seven free places.
        if (at + n + 2 > FILE_DIALOG_CHARS) break;
        for (size_t i = 0; i < n; ++i) filter[at++] = part[i];
        filter[at++] = 0;
      }
    }
    filter[at] = 0;
  }
  if (title != nullptr && kind->titleId != 0) LoadResString(ctx, kind->titleId, title, FILE_DIALOG_CHARS, TRUE);
  // The pattern is the starting name; a control's or setting's text replaces it below when there
  // is one.
  CopyWideBounded(file, FILE_DIALOG_CHARS, kind->patterns[0]);
  bool fromSetting = false, fromControl = false;
  if (kind->nameSource == NAME_CONTROL) {
    WCHAR text[FILE_DIALOG_CHARS] = {};
    if (GetControlString(ctx, kind->nameFrom, text) != nullptr && text[0] != 0) {
      CopyWideBounded(file, FILE_DIALOG_CHARS, text);
      fromControl = true;
    }
  } else if (kind->nameSource == NAME_SETTING) {
    SettingItem *item = FindItemById(ctx, kind->nameFrom);
    WCHAR text[FILE_DIALOG_CHARS] = {};
    if (item != nullptr && GetItemString(ctx, item, text) != nullptr && text[0] != 0) {
      CopyWideBounded(file, FILE_DIALOG_CHARS, text);
      fromSetting = true;
    }
  }
  if (folder == nullptr) return;
  // A path from the setting gives the folder without a test, while one from a control must open. A
  // control path that does not open leads straight to the documents folder; the remembered folder
  // is used only when the control gave no name.
  if (fromSetting || (fromControl && CanOpenFileByAnsiPath(file))) {
    FolderOfPath(file, folder);
  } else if (!fromControl && ReadFileDialogFolder(ctx, page, folder) > 0) {
    // the remembered folder
  } else {
    DocumentsOrSystemFolder(folder);
  }
}

BOOL RunFileDialog(DriverContext *ctx, const Page *page, OPENFILENAMEW *ofn, LPCWSTR file) {
  const FileDialogKind *kind = KindOf(page);
  if (ctx == nullptr || ctx->work == nullptr || kind == nullptr || ofn == nullptr || file == nullptr) return FALSE;
  const BOOL chosen = kind->save ? GetSaveFileNameW(ofn) : GetOpenFileNameW(ofn);
  // Asked for straight after the dialog, before another common dialog could change it. Zero
  // together with no choice means the user cancelled.
  const DWORD error = CommDlgExtendedError();
  // The hook has already stored the spool folder, so there is no path to keep here.
  if (kind->bit == FILE_KIND_SPOOL_FOLDER) return chosen;
  if (chosen) {
    if (kind->storeControl != 0) {
      SetControlString(ctx, kind->storeControl, file);
    } else if (kind->bit == FILE_KIND_OVERLAY_SAVE) {
      SettingItem *item = FindItemById(ctx, kWdmOvlPath);
      if (item != nullptr) SetItemString(ctx, item, file);
    }
    RememberFileDialogFolder(ctx, page, file);
    CopyWideBounded(GetChosenFilePathBuffer(ctx), KORV_SCRATCH_CHARS, file);
    // The offset is the index of the file name within the path, 8 for C:\jobs\a.qst.
    SetChosenFileNameOffset(ctx, ofn->nFileOffset);
  } else if (error != 0) {
    // A dialog that failed may never have passed a Cancel click to the hook, so the pending entry
    // is cleared here.
    ClearPendingOnClose(ctx, WM_COMMAND, IDCANCEL, 0, 1);
  }
  return chosen;
}

// At WM_INITDIALOG lParam points to the dialog record, whose lCustData carries the driver context.
// It is saved in the window's user data because later messages do not bring the record with them.
// A null context is stored and returned as it is.
DriverContext *StartFileDialogHook(HWND dialog, LPARAM lParam) {
  const OPENFILENAMEW *ofn = reinterpret_cast<const OPENFILENAMEW *>(lParam);
  DriverContext *ctx = ofn != nullptr ? reinterpret_cast<DriverContext *>(ofn->lCustData) : nullptr;
  SetWindowLongPtrW(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(ctx));
  if (IsVistaOrLater())
    SetWindowLongPtrW(dialog, GWL_EXSTYLE, GetWindowLongPtrW(dialog, GWL_EXSTYLE) & ~static_cast<LONG_PTR>(WS_EX_CONTEXTHELP));
  if (ctx != nullptr) RestoreClassWindowProcs(ctx, dialog);
  return ctx;
}

UINT_PTR CALLBACK FileDialogHookProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    DriverContext *ctx = StartFileDialogHook(dialog, lParam);
    if (ctx != nullptr && ctx->activePageId == kSpoolFolderPage)
      CheckDlgButton(dialog, kSpoolAllPrintersBox, GetSettingRaw(ctx, kWdmSpoolDirectoryAll, nullptr) == 1 ? BST_CHECKED : BST_UNCHECKED);
    return 1;
  }
  // Help messages are swallowed, so the common dialog shows no help of its own.
  if (message == WM_HELP || message == WM_CONTEXTMENU) return 1;
  if (message != WM_COMMAND) return 0;
  DriverContext *ctx = ContextOfDialog(dialog);
  Page *page = PageOfDialog(ctx);
  if (ctx == nullptr || ctx->work == nullptr || page == nullptr) return 0;
  const WORD id = LOWORD(wParam);
  switch (id) {
    case IDCANCEL:
      ClearPendingOnClose(ctx, WM_COMMAND, IDCANCEL, 0, 1);
      ctx->work->okPressed = 0;
      return 0;
    case KORV_FILE_TYPE_COMBO:
      if (HIWORD(wParam) != CBN_SELCHANGE) return 0;
      // Putting the new pattern into the field and pressing OK makes the common dialog filter its
      // list by the chosen type.
      SetDlgItemTextW(dialog, KORV_FILE_NAME_EDIT, GetFileDialogPattern(page, dialog));
      PressButton(dialog, IDOK);
      return 1;
    case kSpoolDefaultButton: {
      WCHAR temp[FILE_DIALOG_CHARS];
      WindowsTemp(temp, true);
      // As the field is not empty, OnSpoolFolderOk leaves this OK to the common dialog, which
      // moves to the folder without storing it.
      SetDlgItemTextW(dialog, KORV_FILE_NAME_EDIT, temp);
      ctx->work->okPressed = 0;
      PressButton(dialog, IDOK);
      return 1;
    }
    case kSpoolAllPrintersBox:
      // Takes effect at once as a setting, and StoreSpoolFolder reads it at OK to choose where the
      // folder goes.
      SetSettingRaw(ctx, kWdmSpoolDirectoryAll, IsDlgButtonChecked(dialog, kSpoolAllPrintersBox) == BST_CHECKED ? 1 : 0);
      return 0;
    case IDOK: return OnOk(ctx, page, dialog);
    case FILE_RESULT_NEW:
    case FILE_RESULT_READ:
    case FILE_RESULT_DELETE:
      // The three buttons belong to the open-and-save page; on the overlay list page only Delete
      // is accepted.
      if (page->pageId != kOpenSavePage && !(page->pageId == kOverlayListPage && id == FILE_RESULT_DELETE)) return 0;
      return OnFileButton(ctx, page, dialog, id);
    default: return 0;
  }
}
