// The old-style open and save dialogs: folder rows, file rows filtered by the chosen type,
// wildcard typing, folder navigation, the default extension, the hook procedure and the
// extended error.
#include <algorithm>
#include <cstring>

#include "platform/comdlg.h"
#include "platform/files.h"
#include "platform/kernel.h"
#include "window/window_internal.h"

using korvplat::FindWindowRecord;
using korvplat::Window;

namespace {

// Runs the modal open and save dialogs and keeps the error code that CommDlgExtendedError reports,
// one value shared by all dialogs and reset at each start. RunFileDialog checks the caller's
// record, prepares a FileDialogState and loops until it is done. FileDialogProc turns commands
// into a new folder or pattern, after which Fill rebuilds both lists, or hands the typed name to
// OnOk. Results go straight into the caller's OPENFILENAMEW, which must stay valid for the whole
// run, and Finish ends the loop.
DWORD gLastError = 0;

struct FileDialogState : korvplat::ControlState {
  // The caller's record, not owned and not copied; the dialog reads its flags and writes its
  // results here.
  OPENFILENAMEW *ofn = nullptr;
  bool save = false;
  std::u16string folder;  // "C:\dir\sub", no final backslash (but "C:\" for the root)
  std::vector<std::pair<std::u16string, std::u16string>> filters;  // text, patterns
  // Patterns in force, separated by semicolons; set by the chosen type or by wildcards typed in
  // the name field.
  std::u16string pattern;
  bool done = false;
  BOOL result = FALSE;
};

// Folds ASCII letters only, so names differing in the case of an accented letter do not match.
char16_t Upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

// Wildcards '*' and '?' without regard to case.
bool WildMatch(const char16_t *p, const char16_t *s) {
  if (*p == 0) return *s == 0;
  // A star first tries to stand for nothing, then takes one character and tries again. For "*.t?t"
  // and "a.txt" the dot fails against "a", the star takes it, and ".t?t" then matches ".txt".
  if (*p == u'*') return WildMatch(p + 1, s) || (*s != 0 && WildMatch(p, s + 1));
  // Tested after the star so that "a*" still matches "a"; a question mark needs a character.
  if (*s == 0) return false;
  return (*p == u'?' || Upper(*p) == Upper(*s)) && WildMatch(p + 1, s + 1);
}

// One matching pattern is enough. For "*.c; *.h" the pieces are "*.c" and " *.h", whose leading
// space is dropped; empty pieces match nothing. The last piece sets the position past the end,
// which stops the loop.
bool MatchesAny(const std::u16string &patterns, const std::u16string &name) {
  size_t at = 0;
  while (at <= patterns.size()) {
    size_t end = patterns.find(u';', at);
    if (end == std::u16string::npos) end = patterns.size();
    std::u16string one = patterns.substr(at, end - at);
    while (!one.empty() && one.front() == u' ') one.erase(0, 1);
    if (!one.empty() && WildMatch(one.c_str(), name.c_str())) return true;
    at = end + 1;
  }
  return false;
}

bool IsFolder(const std::u16string &path) {
  DWORD a = GetFileAttributesW(path.c_str());
  // The failure value has all bits set, directory bit included, so it must be ruled out first or a
  // missing path would count as a folder.
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::u16string Join(const std::u16string &folder, const std::u16string &name) {
  // Only a root ends in a backslash, so "C:\" and "a" give "C:\a" with no doubled separator.
  if (!folder.empty() && folder.back() == u'\\') return folder + name;
  std::u16string out = folder;
  out += u'\\';
  out += name;
  return out;
}

// The folder levels below the drive root: "C:\a\b" -> {"a", "b"}.
std::vector<std::u16string> Levels(const std::u16string &folder) {
  std::vector<std::u16string> out;
  size_t at = folder.find(u'\\');
  // A final backslash starts no level, so "C:\" gives an empty list. Doubled backslashes give an
  // empty level, which Normalise drops.
  while (at != std::u16string::npos && at + 1 < folder.size()) {
    size_t end = folder.find(u'\\', at + 1);
    out.push_back(folder.substr(at + 1, end == std::u16string::npos ? std::u16string::npos : end - at - 1));
    at = end;
  }
  return out;
}

// Expects a path that begins with a drive and rebuilds it from its levels. "C:/a/./b/../c" becomes
// "C:\a\c", and ".." at the root is dropped, so the result cannot climb above the drive. Only the
// root keeps a final backslash.
std::u16string Normalise(std::u16string path) {
  for (char16_t &c : path)
    if (c == u'/') c = u'\\';
  std::vector<std::u16string> parts;
  std::u16string drive = path.substr(0, 2);
  for (const std::u16string &p : Levels(path)) {
    if (p == u"." || p.empty()) continue;
    if (p == u"..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(p);
  }
  std::u16string out = drive + u"\\";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i != 0) out += u'\\';
    out += parts[i];
  }
  return out;
}

bool Absolute(const std::u16string &p) { return p.size() >= 3 && p[1] == u':' && (p[2] == u'\\' || p[2] == u'/'); }

// Reads the folder from disk and rebuilds both lists. The folder rows have a fixed order that the
// double-click code relies on: root, levels down to the current folder, then subfolders. For
// "C:\a\b" row 0 is "C:\", row 2 is "b" and subfolders start at row 3.
void Fill(HWND dialog, FileDialogState *s) {
  HWND folders = GetDlgItem(dialog, KORV_FILE_FOLDER_LIST);
  HWND files = GetDlgItem(dialog, KORV_FILE_FILE_LIST);
  std::vector<std::u16string> levels = Levels(s->folder);
  std::vector<std::u16string> subfolders, names;
  WIN32_FIND_DATAW fd;
  HANDLE find = FindFirstFileW(Join(s->folder, u"*").c_str(), &fd);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      std::u16string name = fd.cFileName;
      if (name == u"." || name == u"..") continue;
      // The pattern applies to files only, so narrowing the type does not hide folders.
      if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) subfolders.push_back(name);
      else if (MatchesAny(s->pattern, name)) names.push_back(name);
    } while (FindNextFileW(find, &fd));
    FindClose(find);
  }
  std::sort(subfolders.begin(), subfolders.end());
  std::sort(names.begin(), names.end());
  // A caller's template may leave out either list, so each is filled only if present.
  if (folders != nullptr) {
    SendMessageW(folders, LB_RESETCONTENT, 0, 0);
    std::u16string root = s->folder.substr(0, 2) + u"\\";
    SendMessageW(folders, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(root.c_str()));
    for (const std::u16string &l : levels) SendMessageW(folders, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(l.c_str()));
    // With the root at row 0, the number of levels is also the row of the current folder.
    SendMessageW(folders, LB_SETCURSEL, levels.size(), 0);
    for (const std::u16string &f : subfolders) SendMessageW(folders, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.c_str()));
  }
  if (files != nullptr) {
    SendMessageW(files, LB_RESETCONTENT, 0, 0);
    for (const std::u16string &n : names) SendMessageW(files, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n.c_str()));
  }
}

// The result is stored in the state because RunFileDialog takes it from there, and done makes
// FileDialogProc ignore commands that still arrive while closing.
void Finish(HWND dialog, FileDialogState *s, BOOL result, DWORD error) {
  s->done = true;
  s->result = result;
  gLastError = error;
  EndDialog(dialog, result);
}

// OK with the text of the name field.
void OnOk(HWND dialog, FileDialogState *s) {
  WCHAR buf[MAX_PATH];
  GetDlgItemTextW(dialog, KORV_FILE_NAME_EDIT, buf, MAX_PATH);
  std::u16string text = buf;
  while (!text.empty() && text.back() == u' ') text.pop_back();
  // An empty name does nothing and leaves the dialog open.
  if (text.empty()) return;
  // Wildcards are not a file name: they become the new pattern and the lists are filled again.
  if (text.find_first_of(u"*?") != std::u16string::npos) {
    s->pattern = text;
    Fill(dialog, s);
    return;
  }
  std::u16string path = Normalise(Absolute(text) ? text : Join(s->folder, text));
  // Naming a folder opens it instead of ending the dialog, and the name field goes back to showing
  // the pattern.
  if (IsFolder(path)) {
    s->folder = path;
    SetDlgItemTextW(dialog, KORV_FILE_NAME_EDIT, s->pattern.c_str());
    Fill(dialog, s);
    return;
  }
  size_t slash = path.find_last_of(u'\\');
  std::u16string name = path.substr(slash + 1);
  // The default extension is added only to a name without any dot: with "txt", "notes" becomes
  // "notes.txt" while "notes.old" stays as typed.
  if (name.find(u'.') == std::u16string::npos && s->ofn->lpstrDefExt != nullptr && s->ofn->lpstrDefExt[0] != 0) {
    path += u".";
    path += s->ofn->lpstrDefExt;
    name = path.substr(slash + 1);
  }
  // For a file in the root the last backslash is at 2, and three characters are kept so that "C:\"
  // is tested and not "C:".
  if (!IsFolder(path.substr(0, slash == 2 ? 3 : slash))) {
    MessageBoxW(dialog, u"The path does not exist.", nullptr, MB_OK | MB_ICONWARNING);
    return;
  }
  if (!s->save && (s->ofn->Flags & OFN_FILEMUSTEXIST) != 0 &&
      GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
    MessageBoxW(dialog, u"The file does not exist.", nullptr, MB_OK | MB_ICONWARNING);
    return;
  }
  if (s->save && (s->ofn->Flags & OFN_OVERWRITEPROMPT) != 0 && GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES &&
      MessageBoxW(dialog, u"The file already exists. Replace it?", nullptr, MB_YESNO | MB_ICONWARNING) != IDYES)
    return;
  OPENFILENAMEW *o = s->ofn;
  // The extra one is the terminator. If the buffer is too small, the needed length goes into its
  // first two characters, low half first: 70000 is stored as 4464 and 1. A buffer of one character
  // has no room for that and is left alone.
  if (path.size() + 1 > o->nMaxFile) {
    if (o->nMaxFile >= 2) {
      DWORD need = static_cast<DWORD>(path.size() + 1);
      o->lpstrFile[0] = static_cast<WCHAR>(need & 0xFFFF);
      o->lpstrFile[1] = static_cast<WCHAR>(need >> 16);
    }
    Finish(dialog, s, FALSE, FNERR_BUFFERTOOSMALL);
    return;
  }
  std::memcpy(o->lpstrFile, path.c_str(), (path.size() + 1) * sizeof(WCHAR));
  // Offsets count from the start of the path. In "C:\dir\a.txt" the last backslash is at 6, so the
  // name starts at 7 and the extension at 9. Without a dot the extension offset points at the
  // terminator.
  o->nFileOffset = static_cast<WORD>(slash + 1);
  size_t dot = name.find_last_of(u'.');
  o->nFileExtension = static_cast<WORD>(dot == std::u16string::npos ? path.size() : slash + 1 + dot + 1);
  if (o->lpstrFileTitle != nullptr && o->nMaxFileTitle > 0) {
    // A long title is cut to fit and still terminated; the test for a size above 0 keeps the
    // subtraction from wrapping.
    size_t n = std::min<size_t>(name.size(), o->nMaxFileTitle - 1);
    std::memcpy(o->lpstrFileTitle, name.data(), n * sizeof(WCHAR));
    o->lpstrFileTitle[n] = 0;
  }
  Finish(dialog, s, TRUE, 0);
}

// Null if the window is gone or holds another kind of state, which tells callers that their
// earlier pointer is no longer usable.
FileDialogState *StateOf(HWND dialog) {
  Window *w = FindWindowRecord(dialog);
  return w != nullptr ? dynamic_cast<FileDialogState *>(w->state.get()) : nullptr;
}

INT_PTR CALLBACK FileDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  FileDialogState *s = StateOf(dialog);
  if (s == nullptr) return FALSE;
  LPOFNHOOKPROC hook = (s->ofn->Flags & OFN_ENABLEHOOK) != 0 ? s->ofn->lpfnHook : nullptr;
  switch (message) {
    case WM_INITDIALOG: {
      HWND types = GetDlgItem(dialog, KORV_FILE_TYPE_COMBO);
      for (const auto &f : s->filters)
        if (types != nullptr) SendMessageW(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.first.c_str()));
      // The caller's filter index counts from 1, so 0 or a number past the end selects the first
      // filter, which is entry 0 here.
      DWORD index = s->ofn->nFilterIndex == 0 ? 1 : s->ofn->nFilterIndex;
      if (index > s->filters.size()) index = 1;
      if (!s->filters.empty()) {
        s->pattern = s->filters[index - 1].second;
        if (types != nullptr) SendMessageW(types, CB_SETCURSEL, index - 1, 0);
      }
      std::u16string name = s->ofn->lpstrFile != nullptr ? s->ofn->lpstrFile : u"";
      // The name field starts with the bare file name, as the folder is held in the state; without
      // a name it shows the pattern.
      size_t slash = name.find_last_of(u'\\');
      if (slash != std::u16string::npos) name = name.substr(slash + 1);
      SetDlgItemTextW(dialog, KORV_FILE_NAME_EDIT, name.empty() ? s->pattern.c_str() : name.c_str());
      Fill(dialog, s);
      if (s->ofn->lpstrTitle != nullptr) SetWindowTextW(dialog, s->ofn->lpstrTitle);
      // Called after the controls are filled, so the hook can change what it finds there. It gets
      // the caller's record as lParam.
      if (hook != nullptr) hook(dialog, WM_INITDIALOG, wParam, reinterpret_cast<LPARAM>(s->ofn));
      return TRUE;
    }
    case WM_COMMAND: {
      // The hook sees each command first and a nonzero answer swallows it. It may also close the
      // dialog, hence the fresh lookup that follows.
      if (hook != nullptr && hook(dialog, message, wParam, lParam) != 0) return TRUE;
      if ((s = StateOf(dialog)) == nullptr || s->done) return TRUE;
      WORD id = LOWORD(wParam), code = HIWORD(wParam);
      if (id == IDOK) OnOk(dialog, s);
      else if (id == IDCANCEL) Finish(dialog, s, FALSE, 0);
      else if (id == KORV_FILE_FOLDER_LIST && code == LBN_DBLCLK) {
        int row = static_cast<int>(SendDlgItemMessageW(dialog, id, LB_GETCURSEL, 0, 0));
        std::vector<std::u16string> levels = Levels(s->folder);
        if (row < 0) return TRUE;
        std::u16string to = s->folder.substr(0, 2) + u"\\";
        // Rows up to the number of levels are the root and the folders leading to the current one,
        // rebuilt from their names: in "C:\a\b" row 1 gives "C:\a". Later rows are subfolders,
        // whose text is read from the list.
        if (static_cast<size_t>(row) <= levels.size()) {
          for (int i = 0; i < row; ++i) to = Join(to, levels[static_cast<size_t>(i)]);
        } else {
          WCHAR sub[MAX_PATH];
          // The length leaves out the terminator, so it must stay below MAX_PATH for the text to
          // fit the buffer.
          if (SendDlgItemMessageW(dialog, id, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0) >= MAX_PATH) return TRUE;
          SendDlgItemMessageW(dialog, id, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(sub));
          to = Join(s->folder, sub);
        }
        s->folder = Normalise(to);
        Fill(dialog, s);
      } else if (id == KORV_FILE_TYPE_COMBO && code == CBN_SELCHANGE) {
        int k = static_cast<int>(SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0));
        if (k >= 0 && static_cast<size_t>(k) < s->filters.size()) {
          s->pattern = s->filters[static_cast<size_t>(k)].second;
          // Written to the caller's record at once, so the choice remains there even if the dialog
          // is cancelled.
          s->ofn->nFilterIndex = static_cast<DWORD>(k + 1);
          SetDlgItemTextW(dialog, KORV_FILE_NAME_EDIT, s->pattern.c_str());
          Fill(dialog, s);
        }
      } else if (id == KORV_FILE_FILE_LIST && code == LBN_SELCHANGE) {
        int row = static_cast<int>(SendDlgItemMessageW(dialog, id, LB_GETCURSEL, 0, 0));
        WCHAR name[MAX_PATH];
        // Also guards against no selection, which gives a negative row.
        if (row >= 0 && SendDlgItemMessageW(dialog, id, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0) < MAX_PATH) {
          SendDlgItemMessageW(dialog, id, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(name));
          SetDlgItemTextW(dialog, KORV_FILE_NAME_EDIT, name);
        }
      }
      return TRUE;
    }
    default:
      // Messages not handled here go to the hook, and its answer is returned as the dialog's own.
      if (hook != nullptr) return static_cast<INT_PTR>(hook(dialog, message, wParam, lParam));
      return FALSE;
  }
}

// The built-in template when the caller gives none.
korvplat::DialogTemplate BuiltinTemplate() {
  korvplat::DialogTemplate t;
  t.id = 1536;
  t.w = 420;
  t.h = 280;
  t.style = static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME);
  t.caption = u"Open";
  auto add = [&](int id, LPCWSTR cls, DWORD style, int x, int y, int w, int h, LPCWSTR text) {
    korvplat::ControlTemplate c;
    c.id = id;
    c.cls = cls;
    c.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | style;
    c.x = x;
    c.y = y;
    c.w = w;
    c.h = h;
    c.text = text;
    t.controls.push_back(c);
  };
  add(KORV_FILE_NAME_EDIT, u"Edit", ES_AUTOHSCROLL, 10, 10, 190, 20, u"");
  add(KORV_FILE_FILE_LIST, u"ListBox", LBS_NOTIFY | LBS_SORT, 10, 40, 190, 160, u"");
  // Not sorted by the control, unlike the file list, because the position of a row tells whether
  // it is a parent folder or a subfolder.
  add(KORV_FILE_FOLDER_LIST, u"ListBox", LBS_NOTIFY, 210, 10, 190, 190, u"");
  add(KORV_FILE_TYPE_COMBO, u"ComboBox", CBS_DROPDOWNLIST, 10, 210, 190, 100, u"");
  add(IDOK, u"Button", BS_DEFPUSHBUTTON, 250, 240, 70, 22, u"OK");
  add(IDCANCEL, u"Button", BS_PUSHBUTTON, 330, 240, 70, 22, u"Cancel");
  return t;
}

// FALSE with error 0 means the user cancelled; the refusals below set a code before returning.
BOOL RunFileDialog(LPOPENFILENAMEW ofn, bool save) {
  gLastError = 0;
  if (ofn == nullptr || (ofn->lStructSize != sizeof(OPENFILENAMEW) && ofn->lStructSize != OPENFILENAME_SIZE_VERSION_400W)) {
    gLastError = CDERR_STRUCTSIZE;
    return FALSE;
  }
  // The buffer is both the initial name and the place for the result, so the dialog cannot run
  // without it.
  if (ofn->lpstrFile == nullptr || ofn->nMaxFile == 0) {
    gLastError = CDERR_INITIALIZATION;
    return FALSE;
  }
  korvplat::DialogTemplate t = BuiltinTemplate();
  if (save) t.caption = u"Save As";
  if ((ofn->Flags & OFN_ENABLETEMPLATE) != 0) {
    const korvplat::DialogTemplate *own = korvplat::FindDialogTemplate(ofn->hInstance, ofn->lpTemplateName);
    if (own == nullptr) {
      gLastError = ofn->hInstance == nullptr ? CDERR_NOHINSTANCE : CDERR_FINDRESFAILURE;
      return FALSE;
    }
    t = *own;
  } else if ((ofn->Flags & OFN_ENABLETEMPLATEHANDLE) != 0) {
    gLastError = CDERR_NOTEMPLATE;  // in-memory templates are not read here
    return FALSE;
  }
  t.style = (t.style | WS_VISIBLE) & ~static_cast<DWORD>(WS_CHILD);
  auto state = std::make_unique<FileDialogState>();
  state->ofn = ofn;
  state->save = save;
  // Filters: pairs of texts up to an empty one; bounded.
  const WCHAR *f = ofn->lpstrFilter;
  // The texts lie back to back, each with its own terminator, so the pointer moves by length plus
  // one. "Text", "*.txt", "All", "*.*" and an empty text give two pairs. A text with no pattern
  // after it is dropped.
  for (int n = 0; f != nullptr && *f != 0 && n < 64; ++n) {
    std::u16string text = f;
    f += text.size() + 1;
    if (*f == 0) break;
    std::u16string patterns = f;
    f += patterns.size() + 1;
    state->filters.emplace_back(text, patterns);
  }
  // Holds when the caller gives no filters; otherwise WM_INITDIALOG replaces it with the chosen
  // one.
  state->pattern = u"*.*";
  std::u16string start = ofn->lpstrInitialDir != nullptr ? ofn->lpstrInitialDir : u"";
  std::u16string file = ofn->lpstrFile;
  if (start.empty() && Absolute(file) && file.find_last_of(u'\\') != std::u16string::npos)
    start = file.substr(0, file.find_last_of(u'\\'));
  // A start folder that is relative, missing or not a folder is replaced by the root of C:.
  if (!Absolute(start) || !IsFolder(Normalise(start))) start = u"C:\\";
  state->folder = Normalise(start);

  // The dialog is made by hand so that its state exists before WM_INITDIALOG.
  HWND owner = ofn->hwndOwner;
  Window *ow = FindWindowRecord(owner);
  while (ow != nullptr && ow->parent != nullptr) ow = ow->parent;
  owner = ow != nullptr ? ow->handle : nullptr;
  korvplat::DialogTemplate hidden = t;
  // Made hidden so that the lists are filled before the user sees the window.
  hidden.style &= ~static_cast<DWORD>(WS_VISIBLE);
  // Kept as a plain pointer because ownership moves on the next line; it is read later only if
  // StateOf still finds the state.
  FileDialogState *s = state.get();
  korvplat::PendingDialogState(std::move(state));
  HWND dialog = korvplat::MakeDialogFrom(ofn->hInstance, &hidden, owner, FileDialogProc, reinterpret_cast<LPARAM>(ofn));
  if (dialog == nullptr) {
    // Takes back the state left waiting, so that it cannot end up on the next dialog that is made.
    korvplat::PendingDialogState(nullptr);
    gLastError = CDERR_DIALOGFAILURE;
    return FALSE;
  }
  ShowWindow(dialog, SW_SHOW);
  // An owner that was already disabled is left so at the end.
  bool ownerEnabled = owner != nullptr && IsWindowEnabled(owner);
  if (ownerEnabled) EnableWindow(owner, FALSE);
  bool ended = korvplat::RunModalLoop("filedialog", 0, dialog, [dialog]() {
    FileDialogState *at = StateOf(dialog);
    return at == nullptr || at->done;
  });
  // The result counts only if the loop ended normally and the dialog still holds its state;
  // otherwise the pointer could refer to freed memory.
  BOOL result = ended && StateOf(dialog) != nullptr ? s->result : FALSE;
  // As the owner may have been destroyed while the loop ran, it is looked up again, and it is
  // enabled before the dialog closes so that it can take activation.
  if (ownerEnabled && FindWindowRecord(owner) != nullptr) EnableWindow(owner, TRUE);
  if (FindWindowRecord(dialog) != nullptr) DestroyWindow(dialog);
  return result;
}

}  // namespace

KORVAPI BOOL WINAPI GetOpenFileNameW(LPOPENFILENAMEW ofn) { return RunFileDialog(ofn, false); }

KORVAPI BOOL WINAPI GetSaveFileNameW(LPOPENFILENAMEW ofn) { return RunFileDialog(ofn, true); }

KORVAPI DWORD WINAPI CommDlgExtendedError(void) { return gLastError; }
