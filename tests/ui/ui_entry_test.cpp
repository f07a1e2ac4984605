// The entry frame (its closing clean-up by printer and system, a required fetch that fails),
// the document properties without a sheet (the size answers, the copy and the merge), the
// host call and the two host-process workarounds.
#include <sys/mman.h>

#include "context/context_create.h"
#include "settings_block.h"
#include "ui_fixture.h"

namespace korvtest {
namespace {

const char kBatchIni[] = "C:\\Windows\\system32\\KORV.ini";
// Unescaped, the header reads [\\CSR|SRV01\Other]. It follows the plain [A] section in the planted
// file, so a correct clean-up has to drop this part and leave the bytes before it alone.
const char kQueueSection[] = "[\\\\CSR|SRV01\\Other]\r\nb=2\r\n";
const char kKeptSection[] = "[A]\r\na=1\r\n";

// Fixture that plants two independent traces, an INI section and a registry value, and reads each
// back on its own. A test can therefore tell which of the two clean-ups ran, not just that one
// did.
class FrameTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    csr_ = Open(kCsrQueue);
    ASSERT_NE(csr_, nullptr);
  }
  // A queue section in the batch INI (the files clean-up drops it) and the queue's own
  // job-code value (the queue's clean-up deletes it).
  void Plant() {
    WriteHostFile(kBatchIni, std::string(kKeptSection) + kQueueSection);
    HKEY key = nullptr;
    // RegCreateKeyExW also opens a key that already exists, so Plant can be called again within
    // one test to put back whatever the previous call removed.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\TARVO\\JOBCODE\\JCUserName", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    DWORD one = 1;
    // The value is named after the queue, and its content is irrelevant because QueueValueCleaned
    // looks only for its presence.
    RegSetValueExW(key, kCsrQueue, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&one), sizeof one);
    RegCloseKey(key);
  }
  // Compares the whole file, so both an untouched INI and one that lost the [A] section count as
  // not cleaned.
  bool FilesCleaned() { return ReadHostFile(kBatchIni) == kKeptSection; }
  // A key that cannot be opened counts as cleaned, since the value is then out of reach too.
  bool QueueValueCleaned() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\TARVO\\JOBCODE\\JCUserName", 0, KEY_READ, &key) != ERROR_SUCCESS)
      return true;
    // With null type, data and size pointers the query transfers nothing and only reports whether
    // the value exists.
    bool found = RegQueryValueExW(key, kCsrQueue, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(key);
    return !found;
  }
  HANDLE csr_ = nullptr;
};

struct CleanupCase {
  const char *label;
  bool queue;           // the client-side-rendering queue, else the local printer
  bool directoryValue;  // "DsSpooler" "printerName" readable
  DWORD major;          // OS major version (minor 0, or 1 for 5)
  // Expected results: filesCleaned holds for both calls of a case, queueValueCleaned for the first
  // call only.
  bool filesCleaned, queueValueCleaned;
};

// Runs every row twice, through the device sheet and through the document sheet's size query, and
// checks both traces after each call. The third row, for example, expects the INI untouched both
// times, and the registry value gone after the first call but still there after the second.
TEST_F(FrameTest, TheClosingStepFollowsTheDirectoryValueTheQueueNameAndTheSystem) {
  const CleanupCase cases[] = {
      {"local printer, no directory value", false, false, 6, true, false},
      {"queue without directory value: the files clean-up only", true, false, 6, true, false},
      {"queue with directory value: its own values only", true, true, 6, false, true},
      {"local printer with directory value: nothing", false, true, 6, false, false},
      {"queue before Vista: nothing", true, false, 5, false, false},
  };
  for (const CleanupCase &c : cases) {
    SCOPED_TRACE(c.label);
    SetOs(c.major, c.major == 5 ? 1 : 0, 0);
    const std::u16string name = c.queue ? kCsrQueue : printer_;
    korvsetup::PrinterValue value;
    if (c.directoryValue) {
      value.key = u"DsSpooler";
      value.name = u"printerName";
      value.type = REG_SZ;
      const uint8_t *p = reinterpret_cast<const uint8_t *>(u"Laser");
      // Twelve bytes are the five UTF-16 units of "Laser" plus the terminating null, two bytes
      // each.
      value.data.assign(p, p + 12);
      ASSERT_TRUE(korvsetup::SetPrinterValue(name, value));
    }
    for (int call = 0; call < 2; ++call) {
      // Planted anew for each call; otherwise a trace removed by the first call would make the
      // second look as if it had cleaned up as well.
      Plant();
      Sheet sheet;
      HANDLE printer = c.queue ? csr_ : handle_;
      if (call == 0) {
        // A reason with no context fails after the frame.
        StartDeviceSheet(&sheet, printer);
        EXPECT_EQ(Call(DrvDevicePropertySheetsBody, &sheet, PROPSHEETUI_REASON_GET_ICON), -1);
      } else {
        // The no-interface size query skips steps 2 to 5, not the closing step.
        DOCUMENTPROPERTYHEADER header{sizeof header, 0, printer, nullptr, nullptr, nullptr, 0, DM_COPY};
        // The null pdmOut turns this into a size query although DM_COPY is set. The size comes
        // back twice, as the return value and in cbOut.
        EXPECT_EQ(DrvDocumentPropertySheetsBody(nullptr, reinterpret_cast<LPARAM>(&header)), 1236);
        EXPECT_EQ(header.cbOut, 1236u);
      }
      EXPECT_EQ(FilesCleaned(), c.filesCleaned) << "call " << call;
      // Without the information the closing step sees the directory flag only.
      EXPECT_EQ(QueueValueCleaned(), call == 0 && c.queueValueCleaned) << "call " << call;
    }
  }
}

// Both calls return -1, so the return value cannot tell them apart; the INI does. It survives the
// call whose fetch fails and is cleaned by the one that gets past the fetch.
TEST_F(FrameTest, AFailedRequiredPrinterInfoReturnsAtOnceWithoutCleanUp) {
  Plant();
  Sheet sheet;
  StartDeviceSheet(&sheet, handle_);
  KorvFailAllocationAfter(1);  // the PRINTER_INFO_2 block
  EXPECT_EQ(Call(DrvDevicePropertySheetsBody, &sheet, PROPSHEETUI_REASON_INIT), -1);
  // Reset before the second call, which needs its printer information to arrive.
  KorvFailAllocationAfter(0);
  EXPECT_FALSE(FilesCleaned()) << "nothing was fetched, so nothing is cleaned";
  // The failed INIT must leave no context pointer behind in the sheet.
  EXPECT_EQ(sheet.info.UserData, 0u);
  // The same call with the information cleans up after its failure.
  EXPECT_EQ(Call(DrvDevicePropertySheetsBody, &sheet, PROPSHEETUI_REASON_GET_ICON), -1);
  EXPECT_TRUE(FilesCleaned());
}

TEST_F(FrameTest, SizeQueriesAnswerTheDevmodeSizeWithoutTheFrame) {
  Plant();
  std::vector<BYTE> out(KORV_DEVMODE_TOTAL_SIZE);
  PDEVMODEW dm = reinterpret_cast<PDEVMODEW>(out.data());
  // Mode 0 asks for the size even though an output buffer is supplied; the next call is the
  // reverse, DM_COPY without a buffer.
  EXPECT_EQ(DrvDocumentPropertiesBody(nullptr, handle_, nullptr, dm, nullptr, 0), 1236);
  EXPECT_EQ(DrvDocumentPropertiesBody(nullptr, handle_, nullptr, nullptr, nullptr, DM_COPY), 1236);
  EXPECT_EQ(DrvAdvancedDocumentPropertiesBody(nullptr, handle_, nullptr, nullptr, nullptr), 1236);
  EXPECT_EQ(DrvDocumentPropertiesBody(nullptr, nullptr, nullptr, nullptr, nullptr, DM_COPY), 1236) << "not even a handle";
  EXPECT_FALSE(FilesCleaned()) << "a size query runs no frame";
  // A fresh vector is zero-filled, so equality shows that the buffer passed with mode 0 kept all
  // its initial bytes.
  EXPECT_EQ(out, std::vector<BYTE>(KORV_DEVMODE_TOTAL_SIZE)) << "nothing written";
}

// A page that may not be read: a DEVMODE there proves it is never looked at.
class UnreadablePage {
 public:
  // PROT_NONE makes any access fault, so a stray read ends the test process instead of slipping
  // past an expectation.
  UnreadablePage() : page_(mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)) {}
  ~UnreadablePage() { munmap(page_, 4096); }
  PDEVMODEW devmode() const { return static_cast<PDEVMODEW>(page_); }

 private:
  void *page_;
};

TEST_F(FrameTest, WithoutASheetCopyWritesTheStoredDefaultAndModifyMergesTheCallersDevmode) {
  // The printer's stored default with 7 copies.
  std::vector<BYTE> base(KORV_DEVMODE_TOTAL_SIZE);
  PDEVMODEW dm = reinterpret_cast<PDEVMODEW>(base.data());
  // The driver's own output serves as the starting point, so the DEVMODE stored below differs from
  // a valid one only in its copies.
  ASSERT_EQ(DrvDocumentPropertiesBody(nullptr, handle_, nullptr, dm, nullptr, DM_COPY), IDOK);
  ASSERT_EQ(dm->dmSize + dm->dmDriverExtra, 1236u);
  dm->dmCopies = 7;
  // dmCopies counts only when its bit in dmFields is set.
  dm->dmFields |= DM_COPIES;
  ASSERT_TRUE(korvsetup::SetStoredDevmode(printer_, base.data(), base.size()));
  // Drops contexts cached by the call above, so that the next call has to pick up the newly stored
  // default.
  PurgeContextCache(TRUE);

  UnreadablePage unreadable;
  std::vector<BYTE> out(KORV_DEVMODE_TOTAL_SIZE);
  PDEVMODEW copy = reinterpret_cast<PDEVMODEW>(out.data());
  // pdmIn is passed without DM_MODIFY, so it must be ignored; touching the page would fault.
  EXPECT_EQ(DrvDocumentPropertiesBody(nullptr, handle_, nullptr, copy, unreadable.devmode(), DM_COPY), IDOK);
  EXPECT_EQ(copy->dmCopies, 7) << "the stored default, pdmIn not read";

  // DM_MODIFY merges the caller's DEVMODE (3 copies) over it.
  std::vector<BYTE> in = base;
  // The input is the stored default except for 3 copies instead of 7, so a result of 3 can only
  // come from the merge.
  reinterpret_cast<PDEVMODEW>(in.data())->dmCopies = 3;
  std::vector<BYTE> merged(KORV_DEVMODE_TOTAL_SIZE);
  PDEVMODEW result = reinterpret_cast<PDEVMODEW>(merged.data());
  DOCUMENTPROPERTYHEADER header{sizeof header, 0, handle_, nullptr, reinterpret_cast<PDEVMODEW>(in.data()), result, 0,
                                DM_MODIFY | DM_COPY};
  EXPECT_EQ(DrvDocumentPropertySheetsBody(nullptr, reinterpret_cast<LPARAM>(&header)), 1);
  EXPECT_EQ(header.cbOut, 1236u);
  EXPECT_EQ(result->dmCopies, 3);
  // The context the path parked was made for the caller's mode and merged under its flags.
  DriverContext *ctx = CreateContextWithKey(handle_, handle_, nullptr, CTX_MODE_DOC_PROPS, DM_MODIFY | DM_COPY,
                                            nullptr, nullptr);
  ASSERT_NE(ctx, nullptr);
  EXPECT_EQ(ctx->work->lastDocPropsMode, static_cast<DWORD>(DM_MODIFY | DM_COPY));
  // DM_MODIFY is 8 and DM_COPY is 2, so the expected value is 0x0A | 0x22000008 = 0x2200000A; bit
  // 8 is in both operands.
  EXPECT_EQ(ctx->work->mergeFlags, static_cast<DWORD>(DM_MODIFY | DM_COPY) | 0x22000008u);
  ReleaseContextWithMode(ctx, CTX_RELEASE_DESTROY);
}

TEST_F(FrameTest, AMissingHostFailsThePromptAndPrinterProperties) {
  std::vector<BYTE> out(KORV_DEVMODE_TOTAL_SIZE);
  PDEVMODEW dm = reinterpret_cast<PDEVMODEW>(out.data());
  KorvHideBuiltinModule("compstui.dll", TRUE);
  // Starts at a value the call has no reason to produce, which shows that a failed call leaves the
  // caller's result alone.
  DWORD result = 7;
  EXPECT_EQ(CallCommonPropertySheetUI(nullptr, DrvDocumentPropertySheetsBody, 0, &result), -1);
  EXPECT_EQ(result, 7u);
  EXPECT_EQ(DrvDocumentPropertiesBody(nullptr, handle_, nullptr, dm, nullptr, DM_PROMPT | DM_COPY), -1);
  EXPECT_FALSE(PrinterPropertiesBody(nullptr, handle_)) << "a missing host is no success";
  KorvHideBuiltinModule("compstui.dll", FALSE);
  // With the host (and no page yet) the device sheet ends without OK.
  KorvClearSetPrinterCalls();
  EXPECT_FALSE(PrinterPropertiesBody(nullptr, handle_));
  EXPECT_GE(KorvSetPrinterCallCount(), 3) << "INIT, GET_INFO_HEADER and DESTROY each update the publication";
}

TEST_F(FrameTest, PrinterPropertiesPassesNoPermissionWhenThePermissionWriteFails) {
  struct Watch {
    // Called for printer data operations: a nonzero return refuses the operation with that error,
    // zero lets it go ahead. Only writes of "Permission" are refused and counted, everything else
    // passes.
    static DWORD Refuse(void *seen, DWORD op, LPCWSTR, LPCWSTR name, DWORD, const BYTE *, DWORD) {
      if (op == KORV_PRINTER_DATA_SET && std::u16string(name) == u"Permission") {
        *static_cast<int *>(seen) += 1;
        return ERROR_ACCESS_DENIED;
      }
      return 0;
    }
  };
  // Static because Record is a plain function in a local struct and cannot reach the test's
  // automatic variables. 0xFFFF is neither expected result, so a Record that never ran fails the
  // checks.
  static WORD flags = 0xFFFF;
  struct Pages {
    static LONG Record(DriverContext *ctx, DWORD) {
      // Translates the context's permission state into the flag pages would be given: 0 when
      // settings may change, DPS_NOPERMISSION otherwise.
      flags = ctx->work->mayChangeDeviceSettings != 0 ? 0 : DPS_NOPERMISSION;
      return 0;
    }
  };
  SheetLinks links = {};
  links.addPropertyPages = Pages::Record;
  SetSheetLinksOverride(&links);
  int refused = 0;
  KorvWatchPrinterData(Watch::Refuse, &refused);
  PrinterPropertiesBody(nullptr, handle_);
  // Lifting the watch lets the second run's write succeed, with everything else unchanged.
  KorvWatchPrinterData(nullptr, nullptr);
  EXPECT_EQ(refused, 1);
  EXPECT_EQ(flags, DPS_NOPERMISSION);
  // Back to the marker value, so the second check cannot pass on a leftover from the first run.
  flags = 0xFFFF;
  PrinterPropertiesBody(nullptr, handle_);
  EXPECT_EQ(flags, 0) << "with the write the pages may change the settings";
}

// The rows require the full path to match regardless of case: another folder, a longer file name
// or another program in the Windows tree is not the shell.
TEST_F(FrameTest, TheShellIsTheWindowsFoldersExplorerOnly) {
  const struct {
    const char16_t *image;
    BOOL shell;
  } cases[] = {
      {u"C:\\Windows\\explorer.exe", TRUE},
      {u"c:\\WINDOWS\\Explorer.EXE", TRUE},
      {u"C:\\Tools\\explorer.exe", FALSE},
      {u"C:\\Windows\\explorer.exe.bak", FALSE},
      {u"C:\\Windows\\system32\\spoolsv.exe", FALSE},
  };
  for (const auto &c : cases) {
    KorvSetProcessImagePath(c.image);
    // Narrowing unit by unit is enough for the message because the paths are plain ASCII.
    EXPECT_EQ(IsExplorerProcess(), c.shell) << std::string(c.image, c.image + std::char_traits<char16_t>::length(c.image));
  }
}

// Behaves like DefWindowProcW but has its own address, so the test can see by pointer comparison
// whether a window still carries it.
LRESULT CALLBACK Replaced(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Calls the restore twice on the same parent, before and after a Vektorix window exists, so the
// window's presence is the only difference between the two outcomes.
TEST_F(FrameTest, ClassProceduresComeBackOnlyWhileAVektorixWindowExists) {
  WNDCLASSW own{};
  own.lpfnWndProc = DefWindowProcW;
  own.lpszClassName = u"KorvTestParent";
  ASSERT_NE(RegisterClassW(&own), 0);
  HWND parent = CreateWindowExW(0, u"KorvTestParent", u"", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  HWND edit = CreateWindowExW(0, u"Edit", u"", WS_CHILD, 0, 0, 10, 10, parent, nullptr, nullptr, nullptr);
  // A class whose name is longer than the 48 characters read cannot be looked up.
  const char16_t kLong[] = u"KorvTestChildWithAClassNameFarLongerThanFortyEightCharacters";
  WNDCLASSW longClass{};
  longClass.lpfnWndProc = DefWindowProcW;
  // This name has 60 characters, so reading 48 yields a truncated name that matches no registered
  // class.
  longClass.lpszClassName = kLong;
  ASSERT_NE(RegisterClassW(&longClass), 0);
  HWND odd = CreateWindowExW(0, kLong, u"", WS_CHILD, 0, 0, 10, 10, parent, nullptr, nullptr, nullptr);
  ASSERT_NE(odd, nullptr);
  ASSERT_NE(edit, nullptr);
  WNDCLASSW editClass{};
  // Fetches the procedure registered for Edit, the value the restored child is compared with
  // later.
  ASSERT_TRUE(GetClassInfoW(nullptr, u"Edit", &editClass));
  SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Replaced));
  SetWindowLongPtrW(odd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Replaced));
  auto proc = [](HWND w) { return GetWindowLongPtrW(w, GWLP_WNDPROC); };

  RestoreClassWindowProcs(nullptr, parent);
  EXPECT_EQ(proc(edit), reinterpret_cast<LONG_PTR>(Replaced)) << "no Vektorix window: nothing changes";

  WNDCLASSW host{};
  host.lpfnWndProc = DefWindowProcW;
  host.lpszClassName = u"Vektorix 9.0";
  ASSERT_NE(RegisterClassW(&host), 0);
  HWND vektorix = CreateWindowExW(0, u"Vektorix 9.0", nullptr, WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(vektorix, nullptr);
  RestoreClassWindowProcs(nullptr, parent);
  EXPECT_EQ(proc(edit), reinterpret_cast<LONG_PTR>(editClass.lpfnWndProc)) << "the class's procedure back";
  EXPECT_EQ(proc(odd), reinterpret_cast<LONG_PTR>(Replaced)) << "a class that cannot be looked up is left alone";
  DestroyWindow(vektorix);
  // Destroying the parent also destroys its two children, so they need no calls of their own.
  DestroyWindow(parent);
}

}  // namespace
}  // namespace korvtest
