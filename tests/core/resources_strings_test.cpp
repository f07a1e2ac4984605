// Resource strings with their decorations, the escape text rows sent at the
// start of a document, and the bitmap-file check.
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "services_fixture.h"
#include "settings/free_size_limits.h"
#include "settings/length_units.h"
#include "settings/resource_strings.h"
#include "settings_fixture.h"
#include "settings_item.h"
#include "settings/generated/setting_ids.h"

using korvtest::ServicesTest;

namespace {

// The folder used by a context that has no printer; the tests built on SettingsContext put their
// libraries here. Tests that send rows for an added printer use the x64 folder below.
const char kFallbackDriverFolder[] = "C:\\Windows\\system32\\spool\\drivers\\w32x86\\2\\";
const char kDriverFolder[] = "C:\\Windows\\system32\\spool\\drivers\\x64\\3\\";

class ResourcesTest : public ServicesTest {
 protected:
  // A library is a text file: a header line, then one `STRING id text` line for each string.
  // Content without that header serves as a damaged library in a later test.
  void WriteLibrary(const std::string &windowsPath, const std::string &strings) {
    WriteHostFile(windowsPath, "KORVRES 1\n" + strings);
  }
  std::vector<korvsetup::RecordedEscape> Escapes122() {
    std::vector<korvsetup::RecordedEscape> found;
    // Other escapes may be recorded as well, so only the text escapes are kept and the tests can
    // count them exactly.
    for (const korvsetup::RecordedEscape &e : korvsetup::RecordedEscapes()) {
      if (e.escape == KORV_ESCAPE_TEXT) found.push_back(e);
    }
    return found;
  }
  // The row's key, string id and text as sent.
  static void ReadRow(const std::vector<uint8_t> &bytes, int row, WORD *key, WORD *id, std::u16string *text) {
    // Copied out rather than cast, since a byte vector promises no suitable alignment for the row
    // type. The caller must make sure that the vector really holds `row + 1` rows.
    EscapeTextRow copy;
    std::memcpy(&copy, bytes.data() + row * sizeof(EscapeTextRow), sizeof(copy));
    *key = copy.key;
    *id = copy.stringId;
    *text = std::u16string(copy.text);
  }
  HDC SendRows(const std::u16string &printer) {
    HANDLE handle = Open(printer);
    HDC dc = CreateDCW(nullptr, printer.c_str(), nullptr, nullptr);
    EXPECT_NE(dc, nullptr);
    // Cleared after the device context is created and just before the call, so the recorded
    // escapes are those of this one call.
    korvsetup::ClearRecordedEscapes();
    EXPECT_EQ(SendEscapeTextRows(handle, dc), 1);
    DeleteDC(dc);
    return dc;
  }
};

}  // namespace

TEST_F(ResourcesTest, EscapeRowsAreSentEvenWhenEveryTextIsEmpty) {
  AddPrinter(u"Laser");
  SendRows(u"Laser");
  std::vector<korvsetup::RecordedEscape> sent = Escapes122();
  ASSERT_EQ(sent.size(), 1u);
  // Four rows of 526 bytes: two 2-byte words and 261 two-byte characters, that is 260 and a
  // terminator. 4 x 526 = 2104.
  ASSERT_EQ(sent[0].input.size(), 2104u);
  // Three rows carry a key and a string id; the fourth is all zero.
  const WORD keys[] = {731, 733, 735, 0};
  const WORD ids[] = {15000, 15001, 15002, 0};
  for (int row = 0; row < 4; ++row) {
    // The start values match none of the expected ones, so a comparison cannot succeed on
    // something ReadRow failed to set.
    WORD key = 1, id = 1;
    std::u16string text = u"x";
    ReadRow(sent[0].input, row, &key, &id, &text);
    EXPECT_EQ(key, keys[row]);
    EXPECT_EQ(id, ids[row]);
    EXPECT_EQ(text, u"");
  }
}

TEST_F(ResourcesTest, EscapeRowsComeFromTheHelpStringLibrary) {
  AddPrinter(u"Laser");
  // The library's name comes from this help name: the part before the dot, with `dll` as the
  // extension, in the driver folder.
  SetText(u"Laser", u"HelpFileName", u"QV7LWus.hlp");
  WriteLibrary(std::string(kDriverFolder) + "QV7LWus.dll",
               "STRING 15000 First\nSTRING 15002 " + std::string(300, 'w') + "\n");
  SendRows(u"Laser");
  std::vector<korvsetup::RecordedEscape> sent = Escapes122();
  ASSERT_EQ(sent.size(), 1u);
  WORD key, id;
  std::u16string text;
  ReadRow(sent[0].input, 0, &key, &id, &text);
  EXPECT_EQ(text, u"First");
  ReadRow(sent[0].input, 1, &key, &id, &text);
  EXPECT_EQ(text, u"") << "a string the library lacks";
  ReadRow(sent[0].input, 2, &key, &id, &text);
  EXPECT_EQ(text, std::u16string(260, u'w')) << "cut to 260 characters and terminated";
}

TEST_F(ResourcesTest, ConcurrentDocumentsEachSendTheirOwnTexts) {
  // Two printers with different help string libraries, documents started at the
  // same time on two threads: every escape carries its own printer's texts.
  AddPrinter(u"Laser");
  AddPrinter(u"Color");
  SetText(u"Laser", u"HelpFileName", u"QV7LWus.hlp");
  SetText(u"Color", u"HelpFileName", u"QV7LWgm.hlp");
  // The texts differ greatly in length, 200 characters against one, so a row mixing both printers'
  // texts would fail the exact comparison below.
  WriteLibrary(std::string(kDriverFolder) + "QV7LWus.dll", "STRING 15000 " + std::string(200, 'L') + "\n");
  WriteLibrary(std::string(kDriverFolder) + "QV7LWgm.dll", "STRING 15000 C\n");
  korvsetup::ClearRecordedEscapes();
  // Each thread opens its own printer handle and device context. A thread that cannot open its
  // printer returns without sending, and the total count then exposes it.
  auto run = [](const char16_t *name) {
    HANDLE printer = nullptr;
    if (!OpenPrinterW(name, &printer, nullptr)) return;
    HDC dc = CreateDCW(nullptr, name, nullptr, nullptr);
    for (int i = 0; i < 25; ++i) SendEscapeTextRows(printer, dc);
    DeleteDC(dc);
    ClosePrinter(printer);
  };
  std::thread first(run, u"Laser");
  std::thread second(run, u"Color");
  first.join();
  second.join();
  std::vector<korvsetup::RecordedEscape> sent = Escapes122();
  // Two threads with 25 calls each, one escape per call.
  ASSERT_EQ(sent.size(), 50u);
  for (const korvsetup::RecordedEscape &escape : sent) {
    WORD key, id;
    std::u16string text;
    ReadRow(escape.input, 0, &key, &id, &text);
    // The order of the escapes depends on the threads, so the device recorded with each one
    // decides which text is expected.
    EXPECT_EQ(text, escape.device == u"Laser" ? std::u16string(200, u'L') : std::u16string(u"C"));
  }
}

TEST_F(ResourcesTest, HelpNameWithoutDotGivesTheLibraryDll) {
  AddPrinter(u"Laser");
  SetText(u"Laser", u"HelpFileName", u"HELPFILE");
  // The library path is the driver folder and "dll"; the loader adds ".dll" to a
  // name without extension.
  WriteLibrary(std::string(kDriverFolder) + "dll.dll", "STRING 15001 From dll\n");
  SendRows(u"Laser");
  WORD key, id;
  std::u16string text;
  ReadRow(Escapes122().at(0).input, 1, &key, &id, &text);
  EXPECT_EQ(text, u"From dll");
}

TEST_F(ResourcesTest, HelpNameWithAPathLoadsNothing) {
  AddPrinter(u"Laser");
  WriteLibrary("C:\\Windows\\system32\\spool\\evil.dll", "STRING 15000 Evil\n");
  SetText(u"Laser", u"HelpFileName", u"..\\..\\evil.hlp");
  // A help name that yields no library does not stop the sending: SendRows still expects success,
  // and just the texts are empty.
  SendRows(u"Laser");
  WORD key, id;
  std::u16string text;
  ReadRow(Escapes122().at(0).input, 0, &key, &id, &text);
  EXPECT_EQ(text, u"");
}

TEST_F(ResourcesTest, ResourceStringsAndTheirDecorations) {
  // A context without a printer finds its driver folder under the system folder.
  WriteLibrary(std::string(kFallbackDriverFolder) + "ZT620dus.dll",
               "STRING 29 Output\nSTRING 153 mm\nSTRING 154 inch\nSTRING 752 Custom\nSTRING 400 Plain\n");
  SettingsContext settings;
  DriverContext *ctx = settings.ctx();
  SetSettingRaw(ctx, kQdmLanguageID, 1);  // English: the library ZT620dus.dll
  WCHAR text[64];
  // The result is the text's length, 5 for `Plain`. An id the library lacks gives 0 and an empty
  // buffer, as the next call shows.
  EXPECT_EQ(LoadResString(ctx, 400, text, 64, TRUE), 5);
  EXPECT_EQ(std::u16string(text), u"Plain");
  EXPECT_EQ(LoadResString(ctx, 401, text, 64, FALSE), 0);
  EXPECT_EQ(std::u16string(text), u"") << "a string the library lacks";

  // This item's text is what gets appended after a colon to strings 29 and 813.
  SetItemString(ctx, settings.item(1453), u"Upper Bin");
  LoadResString(ctx, 29, text, 64, TRUE);
  EXPECT_EQ(std::u16string(text), u"Output:Upper Bin");
  LoadResString(ctx, 813, text, 64, TRUE);
  EXPECT_EQ(std::u16string(text), u":Upper Bin") << "missing string, decorated all the same";

  SetSettingRaw(ctx, kQdmDspUnit, 0);  // millimetres
  // The display unit picks the text, whichever of the two unit strings is asked for: 154 gives
  // `mm` here, and 153 gives `inch` once the unit is 1.
  LoadResString(ctx, 154, text, 64, TRUE);
  EXPECT_EQ(std::u16string(text), u"mm");
  SetSettingRaw(ctx, kQdmDspUnit, 1);
  LoadResString(ctx, 153, text, 64, TRUE);
  EXPECT_EQ(std::u16string(text), u"inch");

  SetSettingRaw(ctx, kQdmDspUnit, 0);
  // 210 / 25.4 x 1200 is about 9921.3 and is stored as 9921. Converting back gives 209.99, which
  // is shown as 210.0; the length works the same way.
  SetSettingRaw(ctx, kQdmPaperFreeSizeWidth, 9921);   // 210 mm in 1/1200 inch
  SetSettingRaw(ctx, kQdmPaperFreeSizeLength, 14031);  // 297 mm
  LoadResString(ctx, 752, text, 64, TRUE);
  EXPECT_EQ(std::u16string(text), u"Custom(210.0 x 297.0mm)");
  SetSettingRaw(ctx, kQdmLanguageID, 4);  // a decimal-comma language (the library stays loaded)
  LoadResString(ctx, 752, text, 64, TRUE);
  EXPECT_EQ(std::u16string(text), u"Custom(210,0 x 297,0mm)");
  // Decorations are cut to the buffer.
  LoadResString(ctx, 752, text, 12, TRUE);
  // Twelve characters of buffer leave eleven for text and one for the terminator, and
  // `Custom(210,` is exactly eleven long.
  EXPECT_EQ(std::u16string(text), u"Custom(210,");
  FreeResourceDlls(ctx);
  EXPECT_EQ(ctx->languageResDll, nullptr);
}

TEST_F(ResourcesTest, CustomSizeSlotTextsNameTheSlotAndItsSizeInsideItsLimits) {
  WriteLibrary(std::string(kFallbackDriverFolder) + "ZT620dus.dll", "STRING 112 User size 4\nSTRING 153 mm\n");
  SettingsContext settings;
  DriverContext *ctx = settings.ctx();
  SetSettingRaw(ctx, kQdmLanguageID, 1);
  SetSettingRaw(ctx, kQdmDspUnit, 0);
  // The slots count from 0, so index 3 belongs to string 112, `User size 4`. The slot's own name
  // replaces that library text.
  FreeSizeSlot &slot = ctx->work->freeSizes[3];
  std::strcpy(slot.name, "Banner");
  slot.width = 9921;      // 210 mm
  slot.length = 2000000;  // far past any length limit
  slot.source = 1;
  slot.orientation = 1;
  LONG maximum = 0, minimum = 0;
  // Asked with the slot's own source and orientation, both 1, because the limits depend on them.
  // The length above exceeds the maximum, so the text should show the maximum instead.
  ASSERT_TRUE(GetFreeSizeLimits(ctx, 1, 1, &maximum, &minimum, 1));
  WCHAR text[80];
  LoadResString(ctx, 112, text, 80, TRUE);
  LONG shown = GetLengthForDisplay(ctx, 0, maximum);
  // The display value is in tenths of a millimetre: 2100 splits into 210 and 0 and reads `210.0`.
  // Computing the expected text from the limit keeps the test valid if the limit changes.
  std::string expected = "Banner(210.0 x " + std::to_string(shown / 10) + "." + std::to_string(shown % 10) + "mm)";
  EXPECT_EQ(std::u16string(text), std::u16string(expected.begin(), expected.end()));
}

TEST_F(ResourcesTest, CustomSizeRangeTexts) {
  WriteLibrary(std::string(kFallbackDriverFolder) + "ZT620dus.dll",
               "STRING 13273 Length %s to %s mm\nSTRING 13276 Width %s-%s in (%d%n%%)\n");
  SettingsContext settings;
  DriverContext *ctx = settings.ctx();
  SetSettingRaw(ctx, kQdmLanguageID, 1);
  WCHAR text[64];
  // Outside the custom-size pages the placeholders show zero.
  LoadResString(ctx, 13273, text, 64, TRUE);
  EXPECT_EQ(std::u16string(text), u"Length 0 to 0 mm");
  SetSettingRaw(ctx, kQdmDspUnit, 1);
  LoadResString(ctx, 13276, text, 64, TRUE);
  // In `(%d%n%%)` the first two sequences stay as they are and the last becomes a single percent
  // sign. With inches as the unit, zero has two decimals.
  EXPECT_EQ(std::u16string(text), u"Width 0.00-0.00 in (%d%n%)") << "nothing but %s and %% is interpreted";
  // On the custom paper size page the limits of its tray and orientation.
  SetSettingRaw(ctx, kQdmDspUnit, 0);
  // The active page decides whether real limits are looked up; any page other than the custom-size
  // ones gives zeros as above.
  ctx->activePageId = 1017;
  SetSettingRaw(ctx, kWdmFreeSizeTray, 1);
  SetSettingRaw(ctx, kWdmFreeSizeOrient, 1);
  LoadResString(ctx, 13273, text, 64, TRUE);
  std::string shown(text, text + std::u16string(text).size());
  int low = 0, high = 0;
  // The exact limits are not fixed here: the test parses both numbers and requires only a positive
  // lower one below the upper. The pattern also requires the rest of the sentence to match as far
  // as the second number.
  ASSERT_EQ(std::sscanf(shown.c_str(), "Length %d to %d mm", &low, &high), 2) << shown;
  EXPECT_GT(low, 0) << shown;
  EXPECT_LT(low, high) << shown;
  EXPECT_EQ(shown.find(".0 "), std::string::npos) << "whole millimetres lose their \".0\"";
}

TEST_F(ResourcesTest, MissingLibraryGivesEmptyUndecoratedText) {
  SettingsContext settings;
  WCHAR text[16] = u"stale";
  // The TRUE asks for decorations, yet without a library the length is 0 and the old text is
  // overwritten. A string absent from a loaded library, such as 813 above, is still decorated.
  EXPECT_EQ(LoadResString(settings.ctx(), 29, text, 16, TRUE), 0);
  EXPECT_EQ(text[0], 0);
}

// A context whose language library failed to load takes the library at its next resource
// text once the file is installed or changed, or once the language names another library.
TEST_F(ResourcesTest, LanguageLibraryThatFailedLoadsOnceItsFileChanges) {
  const std::string english = std::string(kFallbackDriverFolder) + "ZT620dus.dll";
  const std::string german = std::string(kFallbackDriverFolder) + "ZT620dgm.dll";
  // Each row changes one thing between the failed load and the next call: the file appears, its
  // content is replaced, or the language selects the other file.
  struct Case {
    const char *what;
    const char *before;  // the English library's bytes at the failed load, or none
    std::string after;   // the library written after it
    DWORD language;      // the language at the next call
  };
  const Case cases[] = {
      {"installed after the failed load", nullptr, english, 1},
      {"a damaged library replaced", "not a library\n", english, 1},
      {"the language names another library", nullptr, german, 4},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Both libraries are removed first, since the case before has written one of them and the
    // first load has to fail.
    std::filesystem::remove(Host(english));
    std::filesystem::remove(Host(german));
    if (c.before != nullptr) WriteHostFile(english, c.before);
    SettingsContext settings;
    DriverContext *ctx = settings.ctx();
    SetSettingRaw(ctx, kQdmLanguageID, 1);
    WCHAR text[32];
    EXPECT_EQ(LoadResString(ctx, 400, text, 32, FALSE), 0);
    // The second call shows that a failed load is not mistaken for a loaded library while nothing
    // has changed.
    EXPECT_EQ(LoadResString(ctx, 400, text, 32, FALSE), 0) << "still no library";
    WriteLibrary(c.after, "STRING 400 Plain\n");
    // For the first two cases this sets the same language again, so there it must be the changed
    // file that brings the load about.
    SetSettingRaw(ctx, kQdmLanguageID, c.language);
    EXPECT_EQ(LoadResString(ctx, 400, text, 32, FALSE), 5);
    EXPECT_EQ(std::u16string(text), u"Plain");
    EXPECT_NE(ctx->languageResDll, nullptr);
    FreeResourceDlls(ctx);
  }
}

// Inside a defaults pass a failed language library is looked at once; once the pass ends, a
// library installed meanwhile is taken at the next resource text, and a language that names
// another library inside the pass still tries that library.
TEST_F(ResourcesTest, LanguageLibraryPassLooksOnceAndTheNextCallAfterItLoads) {
  const std::string english = std::string(kFallbackDriverFolder) + "ZT620dus.dll";
  const std::string german = std::string(kFallbackDriverFolder) + "ZT620dgm.dll";
  std::filesystem::remove(Host(english));
  std::filesystem::remove(Host(german));
  SettingsContext settings;
  DriverContext *ctx = settings.ctx();
  SetSettingRaw(ctx, kQdmLanguageID, 1);
  WCHAR text[32];
  {
    // The pass lasts as long as this object, so the braces around it mark where the pass begins
    // and ends.
    const LanguageLibraryPass pass(ctx);
    EXPECT_EQ(LoadResString(ctx, 400, text, 32, FALSE), 0);
    {
      // Passes on one context may be nested; the inner one ends here while the outer one goes on.
      const LanguageLibraryPass inner(ctx);
      EXPECT_EQ(LoadResString(ctx, 400, text, 32, FALSE), 0);
    }
    WriteLibrary(german, "STRING 400 Schlicht\n");
    SetSettingRaw(ctx, kQdmLanguageID, 4);
    // Eight is the length of `Schlicht`. The failure remembered for the English library must not
    // block a different one.
    EXPECT_EQ(LoadResString(ctx, 400, text, 32, FALSE), 8) << "another library inside the pass";
    EXPECT_EQ(std::u16string(text), u"Schlicht");
    // The loaded library is released before its file is removed; otherwise the context could still
    // answer from it and the next call would not have to look.
    FreeResourceDlls(ctx);
    std::filesystem::remove(Host(german));
    EXPECT_EQ(LoadResString(ctx, 400, text, 32, FALSE), 0) << "the German library is gone again";
    SetSettingRaw(ctx, kQdmLanguageID, 1);
    EXPECT_EQ(LoadResString(ctx, 400, text, 32, FALSE), 0);
    EXPECT_EQ(LoadResString(ctx, 400, text, 32, FALSE), 0) << "looked at once in the pass";
  }
  // Written only after the closing brace, so the pass is over and the English library may be
  // looked for again.
  WriteLibrary(english, "STRING 400 Plain\n");
  EXPECT_EQ(LoadResString(ctx, 400, text, 32, FALSE), 5) << "the next call after the pass looks again";
  EXPECT_EQ(std::u16string(text), u"Plain");
  EXPECT_NE(ctx->languageResDll, nullptr);
  // Released and removed to return to the state without a library, which the next two passes start
  // from.
  FreeResourceDlls(ctx);
  std::filesystem::remove(Host(english));
  {
    const LanguageLibraryPass pass(ctx);
    // This pass ends with a failed lookup. The following one must not inherit that result, so the
    // library written inside it is found at its first text.
    EXPECT_EQ(LoadResString(ctx, 400, text, 32, FALSE), 0);
  }
  {
    const LanguageLibraryPass pass(ctx);
    WriteLibrary(english, "STRING 400 Plain\n");
    EXPECT_EQ(LoadResString(ctx, 400, text, 32, FALSE), 5) << "a new pass looks again";
  }
  FreeResourceDlls(ctx);
}

TEST_F(ResourcesTest, BitmapFileNeedsTheFortyByteInfoHeader) {
  // A bitmap starts with a 14-byte file header, and the info header's size follows at offset 14.
  // This file is 14 + 40 = 54 bytes, while the older core form below is 14 + 12 = 26.
  std::string info(54, '\0');
  info[0] = 'B';
  info[1] = 'M';
  info[14] = 40;
  WriteHostFile("C:\\t\\info.bmp", info);
  std::string core(26, '\0');
  core[0] = 'B';
  core[1] = 'M';
  core[14] = 12;
  WriteHostFile("C:\\t\\core.bmp", core);
  // A value that is neither a usable handle nor the -1 of a failed open, so the checks can see
  // whether the function wrote to it.
  INT file = -5;
  ASSERT_TRUE(OpenBmpFile(u"C:\\t\\info.bmp", &file));
  EXPECT_NE(file, -1);
  // On success the open file belongs to the caller, who has to close it.
  _lclose(file);
  file = -5;
  EXPECT_FALSE(OpenBmpFile(u"C:\\t\\core.bmp", &file));
  EXPECT_EQ(file, -5) << "nothing handed out";
  EXPECT_FALSE(OpenBmpFile(u"C:\\t\\missing.bmp", &file));
  // A path of more than 300 characters exceeds the usual 260-character limit and has to be refused
  // like an absent file.
  EXPECT_FALSE(OpenBmpFile((u"C:\\" + std::u16string(300, u'p')).c_str(), &file));
}
