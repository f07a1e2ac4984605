// The old-style file dialogs on the fixture template: folder and file rows, wildcard typing,
// folder navigation, the default extension, the hook's veto and the extended errors.
#include <filesystem>
#include <fstream>

#include "platform/comdlg.h"
#include "window_fixture.h"

namespace {

// Runs the open and save file dialogs modally and checks what they show and what they write back
// into the OPENFILENAMEW record. Steps queued with OnModal must come before the dialog call,
// because that call returns only after the dialog has ended; a queued step runs when the dialog's
// loop is idle. The hook is a plain callback without a context, so it shares its counters with the
// tests through the static record that Hook() returns.
struct HookScript {
  std::vector<UINT> seen;
  int vetoOk = 0;  // IDOK presses the hook swallows
  LPARAM initRecord = 0;
};

HookScript &Hook() {
  static HookScript h;
  return h;
}

// Answering 1 to the OK command keeps the press from the dialog, which then stays open. The veto
// count drops with each swallowed press, so a count of 1 blocks one OK and lets the next through.
UINT_PTR CALLBACK FileHook(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  HookScript &h = Hook();
  if (message == WM_INITDIALOG) {
    h.initRecord = lParam;
    h.seen.push_back(message);
  }
  if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
    h.seen.push_back(message);
    if (h.vetoOk > 0) {
      --h.vetoOk;
      return 1;
    }
  }
  return 0;
}

std::u16string ItemText(HWND list, int row) {
  WCHAR text[MAX_PATH];
  SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text));
  return text;
}

class FileDialogTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The record is static and would otherwise carry messages and vetoes over from an earlier
    // test.
    Hook() = HookScript{};
    namespace fs = std::filesystem;
    fs::create_directories(machine_.HostPath("drives/c/data/sub"));
    for (const char *f : {"a.qst", "b.txt", "c.qst"}) std::ofstream(machine_.HostPath(std::string("drives/c/data/") + f)) << "x";
    file_[0] = 0;
    ofn_.lStructSize = sizeof ofn_;
    ofn_.hInstance = bundle_;
    // Label and pattern alternate, each ended by a zero. The literal's own terminator adds the
    // second zero that closes the list.
    ofn_.lpstrFilter = u"Presets (*.qst)\0*.qst\0All files\0*.*\0";
    // Filters count from 1, so 2 is "All files" and the first listing holds all three files.
    ofn_.nFilterIndex = 2;
    ofn_.lpstrFile = file_;
    ofn_.nMaxFile = MAX_PATH;
    ofn_.lpstrInitialDir = u"C:\\data";
    ofn_.lpstrDefExt = u"qst";
    ofn_.Flags = OFN_ENABLETEMPLATE | OFN_ENABLEHOOK;
    ofn_.lpTemplateName = MAKEINTRESOURCEW(1536);
    ofn_.lpfnHook = FileHook;
  }
  // One OK press has several outcomes here: a wildcard refills the file list, a folder name moves
  // there, and another name ends the dialog.
  static void Type(HWND d, LPCWSTR text) {
    SetDlgItemTextW(d, KORV_FILE_NAME_EDIT, text);
    KorvWinClickCenter(GetDlgItem(d, IDOK));
  }
  WCHAR file_[MAX_PATH];
  OPENFILENAMEW ofn_{};
};

TEST_F(FileDialogTest, WildcardRefreshesThenNameCompletesThePath) {
  OnModal("filedialog", [](HWND d) {
    HWND folders = GetDlgItem(d, KORV_FILE_FOLDER_LIST);
    ASSERT_EQ(SendMessageW(folders, LB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(ItemText(folders, 0), u"C:\\");
    EXPECT_EQ(ItemText(folders, 1), u"data");
    EXPECT_EQ(ItemText(folders, 2), u"sub");
    // The rows are the path from the root down, then the subfolders; the selection marks the
    // current folder, here row 1.
    EXPECT_EQ(SendMessageW(folders, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(SendDlgItemMessageW(d, KORV_FILE_FILE_LIST, LB_GETCOUNT, 0, 0), 3);  // "*.*" first
    Type(d, u"*.qst");
    EXPECT_TRUE(IsWindowVisible(d));
    HWND files = GetDlgItem(d, KORV_FILE_FILE_LIST);
    ASSERT_EQ(SendMessageW(files, LB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(ItemText(files, 1), u"c.qst");
  });
  // The wildcard left the dialog open, so its loop goes idle again and takes this second step.
  OnModal("filedialog", [](HWND d) { Type(d, u"abc"); });
  ASSERT_TRUE(GetOpenFileNameW(&ofn_));
  EXPECT_EQ(std::u16string(file_), u"C:\\data\\abc.qst");
  // "C:\data\" is 8 characters, so the name starts at 8; "abc." takes 8 to 11, which puts the
  // extension at 12.
  EXPECT_EQ(ofn_.nFileOffset, 8);
  EXPECT_EQ(ofn_.nFileExtension, 12);
  EXPECT_EQ(Hook().initRecord, reinterpret_cast<LPARAM>(&ofn_));
  EXPECT_EQ(Hook().seen.front(), static_cast<UINT>(WM_INITDIALOG));
}

TEST_F(FileDialogTest, FolderNavigationAndTypeChoice) {
  OnModal("filedialog", [](HWND d) {
    Type(d, u"sub");
    HWND folders = GetDlgItem(d, KORV_FILE_FOLDER_LIST);
    ASSERT_EQ(SendMessageW(folders, LB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(ItemText(folders, 2), u"sub");
    // The row count is 3 as before, since sub has no subfolders; the moved selection shows that
    // the folder changed.
    EXPECT_EQ(SendMessageW(folders, LB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(SendDlgItemMessageW(d, KORV_FILE_FILE_LIST, LB_GETCOUNT, 0, 0), 0);
    Type(d, u"..");
    // Combo rows count from 0, so row 0 comes back as nFilterIndex 1.
    KorvWinPick(GetDlgItem(d, KORV_FILE_TYPE_COMBO), 0);
    EXPECT_EQ(SendDlgItemMessageW(d, KORV_FILE_FILE_LIST, LB_GETCOUNT, 0, 0), 2);
    // Picking a row copies its name into the edit field, which is what OK then reads.
    KorvWinPick(GetDlgItem(d, KORV_FILE_FILE_LIST), 0);
    WCHAR name[32];
    GetDlgItemTextW(d, KORV_FILE_NAME_EDIT, name, 32);
    EXPECT_EQ(std::u16string(name), u"a.qst");
    KorvWinClickCenter(GetDlgItem(d, IDOK));
  });
  ASSERT_TRUE(GetOpenFileNameW(&ofn_));
  EXPECT_EQ(std::u16string(file_), u"C:\\data\\a.qst");
  EXPECT_EQ(ofn_.nFilterIndex, 1u);
}

TEST_F(FileDialogTest, HookVetoKeepsTheDialogAndCancelGivesNoError) {
  Hook().vetoOk = 1;
  OnModal("filedialog", [](HWND d) {
    Type(d, u"abc");
    EXPECT_TRUE(IsWindowVisible(d));  // the hook answered 1
    KorvWinClickCenter(GetDlgItem(d, IDCANCEL));
  });
  EXPECT_FALSE(GetOpenFileNameW(&ofn_));
  // Cancel and failure both return FALSE; an extended error of 0 tells a cancel apart.
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_EQ(file_[0], 0);
}

TEST_F(FileDialogTest, ErrorsOfTheRecord) {
  OPENFILENAMEW bad = ofn_;
  bad.lStructSize = 100;
  EXPECT_FALSE(GetOpenFileNameW(&bad));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_STRUCTSIZE));
  bad = ofn_;
  bad.lpTemplateName = MAKEINTRESOURCEW(4321);
  // No step is queued, so the call has to fail before a dialog opens.
  EXPECT_FALSE(GetSaveFileNameW(&bad));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_FINDRESFAILURE));
  bad = ofn_;
  WCHAR tiny[8];
  bad.lpstrFile = tiny;
  bad.nMaxFile = 8;
  tiny[0] = 0;
  OnModal("filedialog", [](HWND d) { Type(d, u"abc"); });
  EXPECT_FALSE(GetSaveFileNameW(&bad));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
  // "C:\data\abc.qst" is 15 characters and its zero makes 16, twice what the buffer holds. The
  // needed size comes back in the buffer's first element.
  EXPECT_EQ(tiny[0], 16);  // the size it needs
}

}  // namespace
