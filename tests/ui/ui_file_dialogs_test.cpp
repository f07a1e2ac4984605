// The settings-file dialogs on the sample printer's full context: the record each kind gets,
// the extension test, the save dialog writing its file, the hook's refusals and questions
// through the stand-in dialog, the registered-preset marks and the spool folder.
#include <algorithm>
#include <string>
#include <vector>

#include "context/context_create.h"
#include "modules/modules.h"
#include "pages/file_dialogs.h"
#include "pages/page_seams.h"
#include "pages/page_setup.h"
#include "pages/sub_dialogs.h"
#include "persistence/settings_files.h"
#include "persistence/user_store.h"
#include "services/data_folders.h"
#include "services/file_locations.h"
#include "services/ini_access.h"
#include "services/printer_data.h"
#include "services/printer_names.h"
#include "services/resource_libraries.h"
#include "services/store_paths.h"
#include "settings/generated/setting_ids.h"
#include "settings/resource_strings.h"
#include "settings_item.h"
#include "ui_fixture.h"

namespace korvtest {
namespace {

// Runs the settings-file, picture, overlay and spool-folder dialogs end to end on a live context.
// SetUp swaps in an edited copy of the sample's resource library, whose message texts and page
// layouts are known, and puts up an opener window for page 1003. Run then queues what the user
// does, launches the page, and reads back which messages came up and whether the dialog stayed
// open. The tests compare that with the context's work fields and with the files, store and
// registry values left behind. Run clears the window recorder and forgets the opener, so a loop
// that needs an opener builds a new one before the next Run.
const char kFileItems[] =
    "CONTROL 1152 Edit 0x50810080 0 6 6 180 14 \n"
    "CONTROL 1120 ListBox 0x50A00001 0 6 24 90 120 \n"
    "CONTROL 1121 ListBox 0x50A00001 0 100 24 90 120 \n"
    "CONTROL 1136 ComboBox 0x50200003 0 6 150 180 60 \n"
    "CONTROL 1 Button 0x50010001 0 200 6 60 20 OK\n"
    "CONTROL 2 Button 0x50010000 0 200 30 60 20 Cancel\n";
// Page 4002 alone gets these buttons. The tests press them by posting a FILE_RESULT_ value as the
// command id.
const char kFileButtons[] =
    "CONTROL 5001 Button 0x50010000 0 200 60 60 20 New\n"
    "CONTROL 5002 Button 0x50010000 0 200 84 60 20 Read\n"
    "CONTROL 5003 Button 0x50010000 0 200 108 60 20 Delete\n";
// SetUp gives these ids a text of their own, and Shown recognises no others. A message that a test
// is to expect has to be listed here first, or it is reported as 0.
constexpr UINT kMessages[] = {374, 375, 10023, 10024, 10025, 10026, 10027, 10028, 10043, 10049, 10060};

// Handles nothing itself, so the opener behaves as a bare dialog window with the default treatment
// of its messages.
INT_PTR CALLBACK PlainDialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// A file-dialog step: the name typed, then the button pressed.
struct Typing {
  std::u16string text;
  // Posted as the WM_COMMAND id: IDOK or one of the FILE_RESULT_ values.
  WORD button;
};
// A modal step: `context` is the Typing given to Run and must stay alive until the launcher
// returns. The name goes in first, so the button's handler already finds it in the edit box. The
// press is posted, not sent, so it is handled by the dialog's own message loop after this step has
// returned.
void TypeAndPress(void *context, HWND dialog) {
  const Typing *t = static_cast<const Typing *>(context);
  SetDlgItemTextW(dialog, KORV_FILE_NAME_EDIT, t->text.c_str());
  PostMessageW(dialog, WM_COMMAND, t->button, 0);
}
void Cancel(void *, HWND dialog) { PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0); }

// Adds to UiTest's open printer a full context, a resource library with known texts, an opener
// dialog and a store whose remembered folders all point to C:\kept.
class SettingsFileDialogTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ctx_ = CreateContextFromDriverInfo(handle_, handle_, nullptr, CTX_MODE_UI, nullptr, nullptr);
    ASSERT_NE(ctx_, nullptr);
    // The sample's library with a text for each message the hook may show.
    std::u16string sample = GetLanguageResourcePath(ctx_);
    // The library is edited as text, which works because its resources are plain STRING, DIALOG
    // and CONTROL lines. The path is narrowed character by character, so it has to be ASCII.
    std::string library = ReadHostFile(std::string(sample.begin(), sample.end()));
    ASSERT_FALSE(library.empty());
    for (UINT id : kMessages) {
      // The sample's own text of a message is replaced by one the test can tell apart.
      const std::string head = "STRING " + std::to_string(id) + " ";
      // The newline in front ties the match to the start of a line, and the space that ends `head`
      // keeps id 374 from matching a longer number such as 3740.
      const size_t own = library.find("\n" + head);
      // Erases the line together with its own newline but keeps the one before it. With `own` at
      // 10 and the next newline at 30, the 20 characters from 11 to 30 go.
      if (own != std::string::npos) library.erase(own + 1, library.find('\n', own + 1) - own);
      library += head + "message " + std::to_string(id) + "\n";
    }
    // The file pages with the old-style dialog's working items in place of the sample's labels.
    for (int id : {4001, 4002, 4009, 4015}) {
      const std::string head = "DIALOG " + std::to_string(id) + " ";
      const size_t at = library.find(head);
      ASSERT_NE(at, std::string::npos) << id;
      // The 4 is the length of "END\n", so the old dialog goes with its closing line and the new
      // one can be appended under the same id.
      library.erase(at, library.find("END\n", at) + 4 - at);
      library += head + "0 0 300 260 0x80C80080\nCAPTION file\n" + kFileItems;
      if (id == 4002) library += kFileButtons;
      // The spool-folder page also needs its check box 2897, which the last test ticks and clears.
      if (id == 4015) library += "CONTROL 2897 Button 0x50010003 0 6 190 120 14 All\nCONTROL 2887 Button 0x50010000 0 140 190 80 14 Default\n";
      library += "END\n";
    }
    // The edited library is written beside the sample under another name, so the sample file
    // itself stays as it was.
    const std::u16string copy = sample.substr(0, sample.rfind(u'\\')) + u"\\messages.dll";
    WriteHostFile(std::string(copy.begin(), copy.end()), library);
    // The context's first library is released before the field takes the edited copy. The page
    // table and the opener below are made after this swap, so they come from the new library.
    FreeLibrary(GetLanguageResourceDll(ctx_));
    ctx_->languageResDll = LoadLibraryW(copy.c_str());
    ASSERT_NE(ctx_->languageResDll, nullptr);
    SetupPageTable(ctx_, nullptr);
    sheet_ = CreateWindowExW(0, u"Static", u"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    opener_ = CreateDialogParamW(GetLanguageResourceDll(ctx_), MAKEINTRESOURCEW(1003), sheet_, PlainDialog, 0);
    ASSERT_NE(opener_, nullptr);
    // Page 1003 is entered as the active page with a live window, as if the user had opened the
    // file dialog from it.
    FindPageById(ctx_, 1003)->window = opener_;
    ctx_->activePageId = 1003;
    store_ = GetUserStorePath(ctx_);
    printer_name_ = GetPrinterName(ctx_);
    // The store's folder has to exist before the values below can be written to a file in it.
    CreateDirectoryW(store_.substr(0, store_.rfind(u'\\')).c_str(), nullptr);
    WriteIniString(printer_name_.c_str(), u"SaveFilePath", u"C:\\kept", store_.c_str());
    WriteIniString(printer_name_.c_str(), u"OpenFilePath", u"C:\\kept", store_.c_str());
    WriteIniString(printer_name_.c_str(), u"QstSavePath", u"C:\\kept", store_.c_str());
    // A bare name typed in a test is completed with this folder: "abc" becomes C:\kept\abc.qst, so
    // the folder must be real for the file to be written.
    CreateDirectoryW(u"C:\\kept", nullptr);
  }
  void TearDown() override {
    SetPageSeamsOverride(nullptr);
    KorvWinReset();  // the pages' windows go before the context they point to
    // TearDown also runs when an assertion stopped SetUp early, so the context may still be null
    // here.
    if (ctx_ != nullptr) ReleaseContextWithMode(ctx_, CTX_RELEASE_DESTROY);
    UiTest::TearDown();
  }
  // The buffer starts zeroed, so a load that writes nothing gives an empty string.
  std::u16string String(UINT id) {
    WCHAR text[KORV_SCRATCH_CHARS] = {};
    LoadResString(ctx_, id, text, KORV_SCRATCH_CHARS, TRUE);
    return text;
  }
  // The message ids shown since the last call, found by their texts.
  std::vector<UINT> Shown() {
    std::vector<UINT> ids;
    for (int i = seen_; i < KorvWinMessageBoxCount(); ++i) {
      KorvMessageBoxRecord r{};
      KorvWinGetMessageBox(i, &r);
      // Stays 0 when the text belongs to none of the known ids. An unexpected message therefore
      // still appears in the list and fails the comparison, instead of being dropped.
      UINT id = 0;
      for (UINT candidate : kMessages)
        if (String(candidate) == r.text) id = candidate;
      ids.push_back(id);
    }
    seen_ = KorvWinMessageBoxCount();
    return ids;
  }
  // Runs the page's dialog with `typing` as the user's first act; a dialog still open after
  // it is cancelled. Returns the launcher's result; `stayed` tells whether it stayed open.
  INT Run(WORD page, const Typing &typing, bool *stayed) {
    // Both steps wait under the same dialog name and are used up in order. An accepted name closes
    // the dialog after the first, leaving one pending, so `stayed` is false. A refusal leaves it
    // open for Cancel, nothing is pending, and `stayed` is true.
    KorvWinOnModal("filedialog", TypeAndPress, const_cast<Typing *>(&typing));
    KorvWinOnModal("filedialog", Cancel, nullptr);
    const INT result = RunSubDialog(ctx_, SUB_DIALOG_MODAL, page, opener_);
    *stayed = KorvWinPendingSteps() == 0;
    // The messages and the pending steps have to be read before the reset, which clears the
    // recorder. `seen_` goes back to 0 with it, or the next Run would skip its first messages.
    shown_ = Shown();
    KorvWinReset();
    seen_ = 0;
    // The reset takes the windows away, so the handles kept here and in the page table are dropped
    // too.
    opener_ = nullptr;
    FindPageById(ctx_, 1003)->window = nullptr;
    return result;
  }
  // The main files of the scenario bundles in the shared data folder.
  std::vector<std::u16string> BundleFiles() {
    WCHAR shared[MAX_PATH] = {};
    GetSharedDataDir(ctx_, shared, MAX_PATH);
    std::u16string root = shared;
    // The folder may come with or without a closing backslash; taking it off avoids a double one
    // in the joined path.
    if (!root.empty() && root.back() == u'\\') root.pop_back();
    root += u"\\korv\\";
    std::vector<std::u16string> files;
    WIN32_FIND_DATAW folder;
    HANDLE folders = FindFirstFileW((root + u"*").c_str(), &folder);
    // `more` starts false when the search found nothing, so FindNextFileW is not called on an
    // invalid handle. The inner loop works the same way.
    for (BOOL more = folders != INVALID_HANDLE_VALUE; more; more = FindNextFileW(folders, &folder)) {
      const std::u16string name = folder.cFileName;
      // The "*" pattern also returns the two dot entries and plain files, and bundles are folders.
      if (name == u"." || name == u".." || (folder.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) continue;
      WIN32_FIND_DATAW file;
      HANDLE inside = FindFirstFileW((root + name + u"\\*.qsb").c_str(), &file);
      for (BOOL any = inside != INVALID_HANDLE_VALUE; any; any = FindNextFileW(inside, &file))
        files.push_back(root + name + u"\\" + file.cFileName);
      if (inside != INVALID_HANDLE_VALUE) FindClose(inside);
    }
    if (folders != INVALID_HANDLE_VALUE) FindClose(folders);
    return files;
  }
  // The assertion leaves only this helper when the save fails; the failure is recorded, but the
  // calling test goes on.
  void WriteSettingsFile(LPCWSTR path) { ASSERT_TRUE(SaveSettingsFile(ctx_->printer, path, 0, ctx_)); }

  DriverContext *ctx_ = nullptr;
  HWND sheet_ = nullptr, opener_ = nullptr;
  std::u16string store_, printer_name_;
  // Index of the first recorded message box that Shown has not yet returned.
  int seen_ = 0;
  std::vector<UINT> shown_;  // the messages of the last Run
};

TEST_F(SettingsFileDialogTest, EachKindGetsItsFlagsFilterNameAndFolder) {
  WCHAR documents[MAX_PATH] = {};
  // The expected fallback folder depends on the system: the user's documents from Vista on, and
  // the system directory before that or when the documents folder cannot be found.
  if (!IsVistaOrLater() || SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, 0, documents) != 0)
    GetSystemDirectoryW(documents, MAX_PATH);
  // This is the only picture of the table that exists on disk, and so the only one whose own
  // folder is expected.
  WriteHostFile("C:\\pics\\a.bmp", "BM");
  struct Case {
    const char *label;
    WORD page;
    LPCWSTR control2341;
    DWORD flags;
    UINT filterText;
    std::u16string name;
    std::u16string folder;
  };
  // Page 4001 has 0x40200 on top of the 0x64 the others share. C:\a.bmp is not written, so its
  // case expects the documents folder; how a drive root is kept is checked through FolderOfPath at
  // the end.
  const Case cases[] = {
      {"open: multi-select, remembered folder", 4001, nullptr, 0x40264, 376, u"*.qst", u"C:\\kept"},
      {"open and save", 4002, nullptr, 0x64, 376, u"*.qst", u"C:\\kept"},
      {"stamp picture that opens: its folder", 4003, u"C:\\pics\\a.bmp", 0x64, 377, u"C:\\pics\\a.bmp", u"C:\\pics"},
      {"stamp picture at a drive root keeps the root", 4003, u"C:\\a.bmp", 0x64, 377, u"C:\\a.bmp", documents},
      {"stamp picture missing: documents", 4003, u"C:\\gone\\b.bmp", 0x64, 377, u"C:\\gone\\b.bmp", documents},
      {"export", 4009, nullptr, 0x64, 376, u"*.qst", u"C:\\kept"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    if (c.control2341 != nullptr) SetControlString(ctx_, 2341, c.control2341);
    // One block cut into four equal parts for name, folder, title and filter. The vector zeroes
    // it, so all four start as empty strings.
    std::vector<WCHAR> buffers(4 * FILE_DIALOG_CHARS);
    OPENFILENAMEW ofn{};
    ofn.lpstrFile = buffers.data();
    ofn.lpstrInitialDir = buffers.data() + FILE_DIALOG_CHARS;
    ofn.lpstrTitle = buffers.data() + 2 * FILE_DIALOG_CHARS;
    ofn.lpstrFilter = buffers.data() + 3 * FILE_DIALOG_CHARS;
    PrepareFileDialog(ctx_, FindPageById(ctx_, c.page), &ofn);
    EXPECT_EQ(ofn.Flags, c.flags);
    // A filter is a pair of strings, description then pattern, each closed by a NUL. This read
    // stops at the first NUL, and the pattern starts one character after it.
    const std::u16string description = ofn.lpstrFilter;
    EXPECT_EQ(description, String(c.filterText));
    EXPECT_EQ(std::u16string(ofn.lpstrFilter + description.size() + 1), c.page == 4003 ? u"*.bmp" : (c.page == 4008 ? u"*.qpy" : u"*.qst"));
    EXPECT_EQ(std::u16string(ofn.lpstrFile), c.name);
    EXPECT_EQ(std::u16string(ofn.lpstrInitialDir), c.folder);
  }
  WCHAR folder[FILE_DIALOG_CHARS];
  // A file in a drive's root must keep the backslash, because "C:" alone means the current folder
  // of that drive.
  FolderOfPath(u"C:\\x.qst", folder);
  EXPECT_EQ(std::u16string(folder), u"C:\\");
}

TEST_F(SettingsFileDialogTest, TheExtensionTestFollowsThePagesPattern) {
  struct Case {
    WORD page;
    LPCWSTR text;
    BOOL matches;
  };
  // Case does not matter, but the dot does: "qst" and "xqst" end in the right letters and still
  // fail.
  const Case cases[] = {{4002, u"x.qst", TRUE}, {4002, u"x.QST", TRUE}, {4002, u"x.qsx", FALSE}, {4002, u"qst", FALSE},
                        {4002, u"xqst", FALSE}, {4003, u"p.BMP", TRUE}, {4003, u"p.qst", FALSE}, {4008, u"o.qpy", TRUE},
                        {1037, u"o.Qpy", TRUE}};
  for (const Case &c : cases) EXPECT_EQ(IsExtensionOfPattern(FindPageById(ctx_, c.page), c.text, nullptr), c.matches) << c.page;
  Page anything{};
  anything.flags = FILE_KIND_PROFILE;
  EXPECT_FALSE(IsExtensionOfPattern(&anything, u"p.bmp", nullptr)) << "*.qcm without a dialog";
  EXPECT_TRUE(IsFileDialogPage(FindPageById(ctx_, 4015)));
  EXPECT_FALSE(IsFileDialogPage(&anything)) << "the colour-profile kind is not one";
}

TEST_F(SettingsFileDialogTest, OkOnTheSavePageActsAsNewAndWritesTheFile) {
  // A user's store holds the ten custom-size sections the bundle copies.
  for (int n = 0; n < 10; ++n) {
    const std::u16string section = u"FreeSize" + std::u16string(1, static_cast<char16_t>(u'0' + n)) + GetStoreLanguageCode(ctx_);
    WriteIniString(section.c_str(), u"Width", u"9921", store_.c_str());
  }
  // Starts as the opposite of what is expected, so the check below passes only if Run has set it.
  bool stayed = true;
  EXPECT_EQ(Run(4002, Typing{u"abc", IDOK}, &stayed), 1);
  EXPECT_FALSE(stayed);
  EXPECT_EQ(ctx_->work->fileDialogResult, FILE_RESULT_NEW);
  EXPECT_EQ(std::u16string(ctx_->work->chosenFile), u"C:\\kept\\abc.qst");
  // The offset counts the characters before the name: "C:\kept\" is 8 long.
  EXPECT_EQ(GetChosenFileNameOffset(ctx_), 8);
  EXPECT_NE(GetFileAttributesW(u"C:\\kept\\abc.qst"), INVALID_FILE_ATTRIBUTES);
  const std::u16string model = GetModelName(ctx_);
  EXPECT_NE(ReadHostFile("C:\\kept\\abc.qst").find("[" + std::string(model.begin(), model.end()) + "]"), std::string::npos);
  EXPECT_TRUE(shown_.empty());
  // The bundle: a folder named by the time and the file's base name, holding its main file.
  const std::vector<std::u16string> bundles = BundleFiles();
  ASSERT_EQ(bundles.size(), 1u);
  EXPECT_NE(bundles[0].find(u"abc\\Q"), std::u16string::npos);
  EXPECT_EQ(bundles[0].substr(bundles[0].size() - 5), u"1.qsb");
  // The bundle's main file records the full path of the settings file it was made from.
  EXPECT_NE(ReadHostFile(std::string(bundles[0].begin(), bundles[0].end())).find("DefaultQstName=C:\\kept\\abc.qst"),
            std::string::npos);
  EXPECT_NE(ReadHostFile("C:\\kept\\abc.lst").find("TARVOKORVDriverFileList=1"), std::string::npos);
}

// A store without one of the custom-size sections fails the bundle's export: the file is
// saved and the half-made bundle folder removed.
TEST_F(SettingsFileDialogTest, WithoutTheCustomSizeSectionsTheFileIsSavedWithoutABundle) {
  for (int n = 0; n < 10; ++n) {
    const std::u16string section = u"FreeSize" + std::u16string(1, static_cast<char16_t>(u'0' + n)) + GetStoreLanguageCode(ctx_);
    // Nine of the ten sections are present, so the missing number 3 alone decides the outcome.
    if (n != 3) WriteIniString(section.c_str(), u"Width", u"9921", store_.c_str());
  }
  bool stayed = true;
  EXPECT_EQ(Run(4002, Typing{u"xyz", IDOK}, &stayed), 1);
  EXPECT_NE(GetFileAttributesW(u"C:\\kept\\xyz.qst"), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(BundleFiles().empty());
  WCHAR shared[MAX_PATH] = {};
  GetSharedDataDir(ctx_, shared, MAX_PATH);
  std::u16string root = shared;
  if (!root.empty() && root.back() == u'\\') root.pop_back();
  WIN32_FIND_DATAW found;
  // BundleFiles lists only folders that hold a main file, so an empty leftover would escape it.
  // This looks for the folder itself, whose name ends in the file's base name.
  HANDLE folders = FindFirstFileW((root + u"\\korv\\*xyz").c_str(), &found);
  EXPECT_EQ(folders, INVALID_HANDLE_VALUE) << "the bundle folder is removed";
  if (folders != INVALID_HANDLE_VALUE) FindClose(folders);
}

// Read loads the chosen file over the settings; Delete removes the file and the bundle
// its save left.
TEST_F(SettingsFileDialogTest, ReadLoadsTheFileAndDeleteTakesItsBundleWithIt) {
  // With all ten sections in place the save also makes a bundle, which the Delete case needs to
  // have something to remove.
  for (int n = 0; n < 10; ++n) {
    const std::u16string section = u"FreeSize" + std::u16string(1, static_cast<char16_t>(u'0' + n)) + GetStoreLanguageCode(ctx_);
    WriteIniString(section.c_str(), u"Width", u"9921", store_.c_str());
  }
  SettingItem *copies = FindItemById(ctx_, kDmCopies);
  ASSERT_NE(copies, nullptr);
  // The file is saved with 5 copies and the setting is put back to 1 before each case. A Read
  // therefore shows as 5, while a Delete leaves 1.
  SetItemValue(ctx_, copies, 5);
  bool stayed = true;
  ASSERT_EQ(Run(4002, Typing{u"five", FILE_RESULT_NEW}, &stayed), 1);
  ASSERT_EQ(BundleFiles().size(), 1u);
  struct Case {
    WORD button;
    ULONGLONG copiesAfter;
    bool fileLeft;
    size_t bundlesLeft;
    std::vector<UINT> shown;
  };
  // The order counts, since Read leaves the file and its bundle for Delete to remove. Message
  // 10028 gets no queued answer, and the deletion still goes through.
  const Case cases[] = {{FILE_RESULT_READ, 5, true, 1, {}}, {FILE_RESULT_DELETE, 1, false, 0, {10028}}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.button);
    SetItemValue(ctx_, copies, 1);
    sheet_ = CreateWindowExW(0, u"Static", u"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    opener_ = CreateDialogParamW(GetLanguageResourceDll(ctx_), MAKEINTRESOURCEW(1003), sheet_, PlainDialog, 0);
    FindPageById(ctx_, 1003)->window = opener_;
    Run(4002, Typing{u"five.qst", c.button}, &stayed);
    EXPECT_FALSE(stayed);
    EXPECT_EQ(shown_, c.shown);
    EXPECT_EQ(ctx_->work->fileDialogResult, c.button);
    EXPECT_EQ(GetItemValue(ctx_, copies), c.copiesAfter);
    EXPECT_EQ(GetFileAttributesW(u"C:\\kept\\five.qst") != INVALID_FILE_ATTRIBUTES, c.fileLeft);
    EXPECT_EQ(BundleFiles().size(), c.bundlesLeft);
  }
  EXPECT_EQ(GetFileAttributesW(u"C:\\kept\\five.lst"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(SettingsFileDialogTest, TheHookRefusesOrAsksAndKeepsTheDialogOpen) {
  WriteSettingsFile(u"C:\\kept\\have.qst");
  WriteSettingsFile(u"C:\\kept\\locked.qst");
  // The read-only state is a key inside the settings file, not a file attribute.
  WriteIniString(GetStoreSectionName(ctx_), u"Readonly", u"1", u"C:\\kept\\locked.qst");
  WriteSettingsFile(u"C:\\kept\\listed.qst");
  AppendPresetEntry(ctx_, u"C:\\kept\\listed.qst", u"Listed", u"");
  WriteHostFile("C:\\kept\\junk.qst", "not a settings file");
  struct Case {
    const char *label;
    WORD page;
    Typing typing;
    // Queued before the dialog runs and given to the message boxes in turn.
    std::vector<int> answers;
    std::vector<UINT> shown;
  };
  const Case cases[] = {
      {"Read of a missing file", 4002, {u"gone.qst", FILE_RESULT_READ}, {}, {10023}},
      {"Delete of a missing file", 4002, {u"gone.qst", FILE_RESULT_DELETE}, {}, {10027}},
      {"Delete of a registered preset", 4002, {u"listed.qst", FILE_RESULT_DELETE}, {}, {375}},
      {"a read-only file", 4002, {u"locked.qst", FILE_RESULT_NEW}, {}, {374}},
      {"New over a file, not confirmed", 4002, {u"have.qst", FILE_RESULT_NEW}, {IDCANCEL}, {10026}},
      {"a name that is no settings file (the load reports it)", 4001, {u"junk.qst", IDOK}, {}, {10023}},
      {"export over an existing file, not confirmed", 4009, {u"have.qst", IDOK}, {IDCANCEL}, {10026}},
      {"export under another extension, not confirmed", 4009, {u"new.txt", IDOK}, {IDCANCEL}, {10025}},
      {"a bad name for New", 4002, {u".qst", FILE_RESULT_NEW}, {}, {10024}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    // A known value, checked again after the dialog: a refused or unconfirmed file must not change
    // the settings.
    SetSettingRaw(ctx_, kDmScale, 100);
    for (int answer : c.answers) KorvWinAnswerMessageBox(answer);
    bool stayed = false;
    // Run drops the opener, so from the second case on the page is launched with a null one.
    Run(c.page, c.typing, &stayed);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(shown_, c.shown);
    EXPECT_EQ(GetSettingRaw(ctx_, kDmScale, nullptr), 100u);
  }
  EXPECT_NE(GetFileAttributesW(u"C:\\kept\\listed.qst"), INVALID_FILE_ATTRIBUTES);
}

// The picture and overlay pages: what each accepts, refuses or asks about.
TEST_F(SettingsFileDialogTest, ThePictureAndOverlayPagesCheckTheFileTheyAreGiven) {
  // The smallest useful bitmap: a 14-byte file header whose pixel offset is 0x36, or 54, a 40-byte
  // info header for 1 by 1 pixel at 24 bits, and one row of 3 bytes padded to 4. The lengths are
  // passed explicitly because the literals contain NUL bytes, which would otherwise end them.
  std::string bmp = std::string("BM") + std::string(4, '\0') + std::string(4, '\0') + std::string("\x36\0\0\0", 4);
  bmp += std::string("\x28\0\0\0\x01\0\0\0\x01\0\0\0\x01\0\x18\0", 16) + std::string(24, '\0') + std::string(4, '\0');
  WriteHostFile("C:\\kept\\pic.bmp", bmp);
  // Begins with the same two letters as a real bitmap, so the signature alone must not be enough.
  WriteHostFile("C:\\kept\\bad.bmp", "BM not a picture");
  WriteHostFile("C:\\kept\\have.qpy", "overlay");
  struct Case {
    const char *label;
    WORD page;
    std::u16string name;
    bool staysOpen;
    std::vector<UINT> shown;
  };
  // Messages 10043 and 10024 keep the dialog open. 10060 and 10026 have no queued answer here, and
  // the dialog closes as accepted. "C:\kept\have" is taken for the existing have.qpy.
  const Case cases[] = {
      {"a picture", 4003, u"C:\\kept\\pic.bmp", false, {}},
      {"a file that is no picture", 4003, u"C:\\kept\\bad.bmp", true, {10043}},
      {"overlay save without a name", 4007, u"", true, {10024}},
      {"overlay save of a new file", 4007, u"C:\\kept\\new", false, {}},
      {"overlay save with another extension", 4007, u"C:\\kept\\ov.txt", false, {10060}},
      {"overlay save over a file", 4007, u"C:\\kept\\have.qpy", false, {10026}},
      {"overlay pick of a missing file", 4008, u"C:\\kept\\gone.qpy", true, {10043}},
      {"overlay pick of another kind of file", 4008, u"C:\\kept\\pic.bmp", true, {10024}},
      {"overlay pick", 4008, u"C:\\kept\\have", false, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    sheet_ = CreateWindowExW(0, u"Static", u"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    opener_ = CreateDialogParamW(GetLanguageResourceDll(ctx_), MAKEINTRESOURCEW(1003), sheet_, PlainDialog, 0);
    FindPageById(ctx_, 1003)->window = opener_;
    bool stayed = false;
    Run(c.page, Typing{c.name, IDOK}, &stayed);
    EXPECT_EQ(stayed, c.staysOpen);
    EXPECT_EQ(shown_, c.shown);
    // Refused cases follow accepted ones, so a 0 here also shows that the flag does not carry over
    // from the dialog before.
    EXPECT_EQ(ctx_->work->okPressed, c.staysOpen ? 0u : 1u);
  }
}

TEST_F(SettingsFileDialogTest, SeveralNamesOnTheOpenPageCountAgainstTheSixteenPresets) {
  while (GetPresetCount(ctx_) < 10) AppendPresetEntry(ctx_, u"", u"Filler", u"");
  bool stayed = false;
  // The list was filled up to ten presets. Seven more names would make 17 and are refused; the six
  // below make 16 and fit.
  Run(4001, Typing{u"a b c d e f g", IDOK}, &stayed);
  EXPECT_TRUE(stayed);
  EXPECT_EQ(shown_, std::vector<UINT>{10049});
  SetSettingRaw(ctx_, kDmScale, 100);
  Run(4001, Typing{u"a b c d e f", IDOK}, &stayed);
  // None of the names exists, so other messages may come up; only the count's message is ruled
  // out.
  EXPECT_EQ(std::count(shown_.begin(), shown_.end(), 10049u), 0) << "five spaces pass the count";
  EXPECT_EQ(GetSettingRaw(ctx_, kDmScale, nullptr), 100u) << "the names are only test-loaded";
}

TEST_F(SettingsFileDialogTest, RegisteredFilesAreFoundUnderAnySpellingAndTheirMarksCleared) {
  WriteSettingsFile(u"C:\\kept\\one.qst");
  WriteSettingsFile(u"C:\\kept\\two.qst");
  AppendPresetEntry(ctx_, u"C:\\kept\\one.qst", u"One", u"");
  WriteHostFile("C:\\kept\\other.qst", "[x]\r\n");
  EXPECT_TRUE(IsRegisteredPresetFile(ctx_, u"c:\\KEPT\\One.qst"));
  EXPECT_FALSE(IsRegisteredPresetFile(ctx_, u"C:\\kept\\two.qst"));
  EXPECT_FALSE(IsRegisteredPresetFile(ctx_, u"C:\\kept\\other.qst"));
  // The default of 7 tells a missing key from a stored 0: reading 0 shows that the mark was
  // written and cleared, while the 7 read from the locked file below shows that none was written.
  EXPECT_EQ(ReadIniInt(u"KORV", u"USED", 7, u"C:\\kept\\one.qst"), 0u);
  // A registered file that cannot be written takes no mark: it is simply not found.
  WriteSettingsFile(u"C:\\kept\\locked.qst");
  AppendPresetEntry(ctx_, u"C:\\kept\\locked.qst", u"Locked", u"");
  ASSERT_TRUE(SetFileAttributesW(u"C:\\kept\\locked.qst", FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(IsRegisteredPresetFile(ctx_, u"C:\\kept\\locked.qst"));
  // An entry whose file cannot be marked must not keep the others from being found.
  EXPECT_TRUE(IsRegisteredPresetFile(ctx_, u"C:\\kept\\one.qst"));
  EXPECT_EQ(ReadIniInt(u"KORV", u"USED", 7, u"C:\\kept\\locked.qst"), 7u);
  SetFileAttributesW(u"C:\\kept\\locked.qst", FILE_ATTRIBUTE_NORMAL);
}

// The spool-folder page starts in the folder stored for all printers, else the printer's, else
// the Windows temp folder; a value that cannot be read is written back empty.
TEST_F(SettingsFileDialogTest, TheSpoolFolderPageStartsInTheStoredFolderAndEmptiesAnUnreadableValue) {
  WCHAR windows[MAX_PATH] = {};
  GetWindowsDirectoryW(windows, MAX_PATH);
  CreateDirectoryW(u"C:\\spool-all", nullptr);
  CreateDirectoryW(u"C:\\spool-one", nullptr);
  // 1,103 characters and the closing NUL take 2,208 bytes.
  const std::u16string tooLong = u"C:\\" + std::u16string(1100, u'x');  // more than the 2,050 bytes read
  struct Case {
    const char *label;
    std::u16string driverValue;
    LPCWSTR printerValue;  // nullptr: none stored
    std::u16string folder;
    ULONGLONG all;
    std::u16string driverAfter;
    std::u16string printerAfter;
  };
  // Only a value that cannot be read, or is absent, ends up empty. C:\gone can be read though the
  // folder does not exist, so it stays stored and the dialog merely starts elsewhere.
  const Case cases[] = {
      {"for all printers", u"C:\\spool-all", u"C:\\spool-one", u"C:\\spool-all", 1, u"C:\\spool-all", u"C:\\spool-one"},
      {"unreadable: emptied, the printer's", tooLong, u"C:\\spool-one", u"C:\\spool-one", 0, u"", u"C:\\spool-one"},
      {"neither: both emptied, the temp folder", tooLong, nullptr, std::u16string(windows) + u"\\temp", 0, u"", u""},
      {"a folder that is gone: Windows", u"", u"C:\\gone", windows, 0, u"", u"C:\\gone"},
  };
  CreateDirectoryW((std::u16string(windows) + u"\\temp").c_str(), nullptr);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    // The size is in bytes and includes the NUL: the 12 characters of C:\spool-all give 26.
    WriteDriverRegValue(u"SpoolDirectory", c.driverValue.c_str(), static_cast<DWORD>((c.driverValue.size() + 1) * 2));
    // Removes what the case before left, so a null printer value really means that none is stored.
    DeletePrinterDataW(ctx_->printer, u"SpoolDirectory");
    if (c.printerValue != nullptr) {
      const std::u16string value = c.printerValue;
      SetPrinterDataW(ctx_->printer, u"SpoolDirectory", REG_SZ, reinterpret_cast<LPBYTE>(const_cast<char16_t *>(value.c_str())),
                      static_cast<DWORD>((value.size() + 1) * 2));
    }
    std::vector<WCHAR> buffers(4 * FILE_DIALOG_CHARS);
    OPENFILENAMEW ofn{};
    ofn.lpstrFile = buffers.data();
    ofn.lpstrInitialDir = buffers.data() + FILE_DIALOG_CHARS;
    ofn.lpstrTitle = buffers.data() + 2 * FILE_DIALOG_CHARS;
    ofn.lpstrFilter = buffers.data() + 3 * FILE_DIALOG_CHARS;
    // A leftover character in the name buffer; the check below sees that preparing the dialog
    // clears it.
    buffers[0] = u'x';
    PrepareFileDialog(ctx_, FindPageById(ctx_, 4015), &ofn);
    EXPECT_EQ(std::u16string(ofn.lpstrInitialDir), c.folder);
    EXPECT_EQ(ofn.lpstrFile[0], 0);
    EXPECT_EQ(GetSettingRaw(ctx_, kWdmSpoolDirectoryAll, nullptr), c.all);
    // Filled with question marks so that an empty result must have been written by the read. At
    // 2,400 bytes it would also hold the overlong value, had that been left in place.
    std::vector<WCHAR> stored(1200, u'?');
    ASSERT_TRUE(ReadDriverRegValue(u"SpoolDirectory", stored.data(), static_cast<DWORD>(stored.size() * 2)));
    EXPECT_EQ(std::u16string(stored.data()), c.driverAfter);
    DWORD type = 0, needed = 0;
    // The read must succeed even where the case stored no printer value, because an empty one is
    // expected to have been created.
    ASSERT_EQ(GetPrinterDataW(ctx_->printer, u"SpoolDirectory", &type, reinterpret_cast<LPBYTE>(stored.data()),
                              static_cast<DWORD>(stored.size() * 2), &needed),
              static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(std::u16string(stored.data()), c.printerAfter);
  }
}

TEST_F(SettingsFileDialogTest, TheSpoolFolderIsStoredWhereTheBoxSays) {
  WCHAR windows[MAX_PATH] = {};
  GetWindowsDirectoryW(windows, MAX_PATH);
  const std::u16string temp = std::u16string(windows) + u"\\temp";
  CreateDirectoryW(temp.c_str(), nullptr);
  for (ULONGLONG all : {0ull, 1ull}) {
    SCOPED_TRACE(all);
    // Run can only type a name and press a button, so this test queues its own step to set the
    // box. The lambda captures nothing, as it has to convert to a plain function pointer; `all`
    // reaches it through the context and lives until the launcher returns.
    KorvWinOnModal(
        "filedialog",
        [](void *context, HWND dialog) {
          const ULONGLONG *all = static_cast<const ULONGLONG *>(context);
          CheckDlgButton(dialog, 2897, *all == 1 ? BST_CHECKED : BST_UNCHECKED);
          // CheckDlgButton changes the box without notifying the dialog, so the click is sent by
          // hand. It is sent, not posted, so it is handled before the OK below.
          SendMessageW(dialog, WM_COMMAND, 2897, 0);
          // With no name typed, OK takes the folder being shown.
          SetDlgItemTextW(dialog, KORV_FILE_NAME_EDIT, u"");
          PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        },
        const_cast<ULONGLONG *>(&all));
    // The folder shown is the stored one when it exists, else the Windows directory; the
    // user goes to the temp folder first.
    WriteDriverRegValue(u"SpoolDirectory", temp.c_str(), static_cast<DWORD>((temp.size() + 1) * 2));
    RunSubDialog(ctx_, SUB_DIALOG_MODAL, 4015, opener_);
    // The question mark makes sure that an empty string found afterwards came from the registry or
    // printer data and not from the buffer's start value.
    WCHAR stored[MAX_PATH] = {u'?'};
    if (all == 1) {
      ASSERT_TRUE(ReadDriverRegValue(u"SpoolDirectory", stored, sizeof(stored)));
      EXPECT_EQ(std::u16string(stored), u"") << "the temp folder is stored as empty";
    } else {
      DWORD type = 0, needed = 0;
      // With the box cleared the folder belongs to this printer alone, so it is looked for in the
      // printer's data and not in the driver's registry value.
      ASSERT_EQ(GetPrinterDataW(ctx_->printer, u"SpoolDirectory", &type, reinterpret_cast<LPBYTE>(stored), sizeof(stored), &needed),
                static_cast<DWORD>(ERROR_SUCCESS));
      EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
      EXPECT_EQ(std::u16string(stored), u"");
    }
  }
}

}  // namespace
}  // namespace korvtest
