// Capture of the driver's output through the built-in spool module and filter plug-in,
// called as the rendering library calls them, and the module switches they rest on.
#include <gtest/gtest.h>

#include "output_channel.h"
#include "platform/windows.h"
#include "platform_test/gdi_engine.h"
#include "platform_test/kernel_controls.h"
#include "temp_machine.h"

using namespace korvengine;

namespace {

// SetUp installs the filter under this path, and the filter test loads it by the same constant, so
// the two can't drift apart.
const char16_t kFilterPath[] = u"C:\\Program Files\\Korv\\Filter\\KFILT.DLL";

// The capture state lies outside the fixture and is reached through free functions, so it is
// cleared before and after each test to keep recorded calls from carrying over.
class CaptureTest : public MachineTest {
 protected:
  void SetUp() override {
    ClearCapture();
    ASSERT_TRUE(InstallSpoolCapture());
    ASSERT_TRUE(InstallFilterCapture(kFilterPath));
  }
  void TearDown() override {
    ClearCapture();
    // TearDown also runs after a fatal assertion, so a test that stops while a load failure is
    // switched on still passes through here.
    KorvFailModuleLoad(nullptr, FALSE);
  }
  template <class F>
  static F Proc(HMODULE m, const char *name) {
    // The caller must name the pointer type that fits the export, as the cast checks nothing. It
    // goes by way of void * because the two function types are unrelated.
    return reinterpret_cast<F>(reinterpret_cast<void *>(GetProcAddress(m, name)));
  }
};

// Keeps only the names, so that the whole call order can be compared in one expectation.
std::vector<std::string> Names(const std::vector<CaptureCall> &calls) {
  std::vector<std::string> out;
  for (const CaptureCall &c : calls) out.push_back(c.name);
  return out;
}

TEST_F(CaptureTest, SpoolModuleRecordsCallsWithOffsets) {
  // A file at the same path does not hide the built-in module.
  for (const char16_t *dir : {u"C:\\Windows", u"C:\\Windows\\system32", u"C:\\Windows\\system32\\spool",
                               u"C:\\Windows\\system32\\spool\\drivers", u"C:\\Windows\\system32\\spool\\drivers\\x64",
                               u"C:\\Windows\\system32\\spool\\drivers\\x64\\3"})
    CreateDirectoryW(dir, nullptr);
  // The folders were made parent first because CreateDirectoryW adds one level at a time. Their
  // results are ignored, as some may exist already.
  std::u16string file = std::u16string(KORV_DRIVER_VERSION_DIRECTORY) + u"QV7RS124.DLL";
  HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  // The planted file holds plain text, so the load below can succeed only if the built-in module
  // is used.
  WriteFile(h, "not a library", 13, &n, nullptr);
  CloseHandle(h);
  HMODULE m = LoadLibraryW(u"c:\\windows\\SYSTEM32\\spool\\drivers\\x64\\3\\qv7rs124.dll");
  ASSERT_NE(m, nullptr) << "any case, no file needed";
  auto start = Proc<PFN_DrvSplStartDocEx>(m, "DrvSplStartDocEx");
  auto page = Proc<PFN_DrvSplStartPage>(m, "DrvSplStartPage");
  auto write = Proc<PFN_DrvSplWritePrinter>(m, "DrvSplWritePrinter");
  auto endPage = Proc<PFN_DrvSplEndPage>(m, "DrvSplEndPage");
  auto endDoc = Proc<PFN_DrvSplEndDoc>(m, "DrvSplEndDoc");
  auto close = Proc<PFN_DrvSplClose>(m, "DrvSplClose");
  ASSERT_TRUE(start && page && write && endPage && endDoc && close);
  // An arbitrary value that is easy to recognise in the recorded arguments; the test itself never
  // uses it as a real handle.
  HANDLE printer = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x55));
  HANDLE ch = start(printer, 7);
  ASSERT_NE(ch, nullptr);
  page(ch);
  BYTE data[100];
  // Each byte differs from the others, so a lost, repeated or swapped piece would show in the
  // captured data.
  for (int i = 0; i < 100; ++i) data[i] = static_cast<BYTE>(i);
  DWORD written = 0;
  ASSERT_TRUE(write(ch, data, 60, &written));
  EXPECT_EQ(written, 60u);
  endPage(ch);
  // The 100 bytes are split 60 and 40 around EndPage, which gives that call an offset that is
  // neither the start nor the end.
  ASSERT_TRUE(write(ch, data + 60, 40, &written));
  endDoc(ch);
  close(ch);
  std::vector<CaptureCall> calls = CapturedCalls();
  EXPECT_EQ(Names(calls), (std::vector<std::string>{"StartDocEx", "StartPage", "Write", "EndPage", "Write", "EndDoc", "Close"}));
  EXPECT_EQ(calls[0].args, (std::vector<int64_t>{0x55, 7}));
  // A call's offset is the number of bytes captured before it: 0 at StartPage, 60 at EndPage and
  // 100 at Close.
  EXPECT_EQ(calls[1].offset, 0u);
  EXPECT_EQ(calls[3].offset, 60u);
  EXPECT_EQ(calls[6].offset, 100u);
  EXPECT_EQ(CapturedBytes(), std::vector<BYTE>(data, data + 100));
  FreeLibrary(m);
}

TEST_F(CaptureTest, KnobsShortWriteFailuresAndMissingExports) {
  HMODULE m = LoadLibraryW((std::u16string(KORV_DRIVER_VERSION_DIRECTORY) + u"QV7RS124.DLL").c_str());
  ASSERT_NE(m, nullptr);
  auto write = Proc<PFN_DrvSplWritePrinter>(m, "DrvSplWritePrinter");
  CaptureKnobs k;
  // The limit falls inside the second piece: the first 4,096 bytes fit, which leaves 5,000 - 4,096
  // = 904 for the next write. The call still returns TRUE, so a caller has to compare `written`
  // with what it asked for.
  k.shortWriteAt = 5000;
  k.countOnly = true;
  SetCaptureKnobs(k);
  std::vector<BYTE> piece(4096, 0xAB);
  DWORD written = 0;
  ASSERT_TRUE(write(nullptr, piece.data(), 4096, &written));
  EXPECT_EQ(written, 4096u);
  ASSERT_TRUE(write(nullptr, piece.data(), 4096, &written));
  EXPECT_EQ(written, 904u) << "the piece at 4,096 stops at byte 5,000";
  EXPECT_EQ(CapturedCount(), 5000u);
  EXPECT_TRUE(CapturedBytes().empty()) << "count only";
  for (const CaptureCall &c : CapturedCalls()) EXPECT_NE(c.name, "Write") << "writes are not listed";

  // Starting from fresh knobs drops the short write and count-only settings, since SetCaptureKnobs
  // is given the whole set.
  k = CaptureKnobs();
  k.failCall = "StartDocEx";
  k.missingExport = "DrvSplStartPage";
  SetCaptureKnobs(k);
  EXPECT_EQ(Proc<PFN_DrvSplStartDocEx>(m, "DrvSplStartDocEx")(nullptr, 1), nullptr);
  // The module was loaded before the knob was set, so a missing export takes effect when the
  // address is looked up and not at load time.
  EXPECT_EQ(GetProcAddress(m, "DrvSplStartPage"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  FreeLibrary(m);

  // The switch takes the bare file name and matches it without case: it is set and cleared here in
  // two spellings, while the load uses a full path in a third.
  KorvFailModuleLoad(u"QV7RS124.dll", TRUE);
  EXPECT_EQ(LoadLibraryW((std::u16string(KORV_DRIVER_VERSION_DIRECTORY) + u"QV7RS124.DLL").c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  KorvFailModuleLoad(u"qv7rs124.DLL", FALSE);
  HMODULE again = LoadLibraryW((std::u16string(KORV_DRIVER_VERSION_DIRECTORY) + u"QV7RS124.DLL").c_str());
  EXPECT_NE(again, nullptr);
  FreeLibrary(again);
}

TEST_F(CaptureTest, FilterInterfaceTable) {
  HMODULE m = LoadLibraryW(kFilterPath);
  ASSERT_NE(m, nullptr);
  auto get = Proc<PFN_IKORVGetInterface>(m, "IKORVGetInterface");
  auto dispose = Proc<PFN_IKORVDisposeInterface>(m, "IKORVDisposeInterface");
  ASSERT_TRUE(get && dispose);
  FilterInterface *fi = nullptr;
  // The refused request is recorded too, which is why the expected list below starts with two
  // GetInterface entries.
  EXPECT_FALSE(get(0x200, &fi)) << "only version 0x100";
  ASSERT_TRUE(get(FILTER_INTERFACE_VERSION, &fi));
  HANDLE ch = nullptr;
  char a[] = "A.DLL";
  char spool[] = "QV7RS124.DLL";
  // The list ends with a null pointer. Open records the number of names before it, 2 here, as its
  // argument.
  char *names[] = {a, spool, nullptr};
  ASSERT_TRUE(fi->open(&ch, names));
  fi->startDoc(ch, nullptr, 3);
  fi->startPage(ch);
  DWORD written = 0;
  ASSERT_TRUE(fi->write(ch, "abc", 3, &written));
  EXPECT_TRUE(fi->endPage(ch));
  fi->endDoc(ch);
  fi->close(ch);
  dispose(fi);
  std::vector<CaptureCall> calls = CapturedCalls();
  EXPECT_EQ(Names(calls), (std::vector<std::string>{"GetInterface", "GetInterface", "Open", "StartDoc", "StartPage", "Write",
                                                    "EndPage", "EndDoc", "Close", "DisposeInterface"}));
  EXPECT_EQ(calls[2].args, std::vector<int64_t>{2});
  // EndPage comes after the 3 bytes of "abc", so its offset is 3.
  EXPECT_EQ(calls[6].offset, 3u);

  CaptureKnobs k;
  k.endPageFalse = true;
  SetCaptureKnobs(k);
  EXPECT_FALSE(fi->endPage(ch));
  k = CaptureKnobs();
  k.getInterfaceFails = true;
  SetCaptureKnobs(k);
  // The same version was accepted earlier in this test, so the refusal comes from the knob and not
  // from the version check.
  EXPECT_FALSE(get(FILTER_INTERFACE_VERSION, &fi));
  FreeLibrary(m);
}

}  // namespace
