// Printer, driver and model names: the server form of a connection's name, the
// client-side-rendering name, the fallback model name and the name caches.
#include "services_fixture.h"
#include "services/memory.h"
#include "services/printer_names.h"
#include "services/spooler_info.h"

using korvtest::HandContext;
using korvtest::ServicesTest;

namespace {

// Creates a queue in the fixture, seeds the directory values kept under its DsSpooler key, and
// compares the names built from them with expected text. The same names are read two ways: through
// a context made from the queue's handle, and through functions that take the handle and a
// caller's buffer. Values written before a lookup shape its result, so the order of seeding,
// context creation and lookup matters. The negative cases start from a known buffer so that an
// unwanted write would show.
class NamesTest : public ServicesTest {
 protected:
  void SetDirectoryValues(const std::u16string &printer, const std::u16string &shortServer,
                          const std::u16string &name) {
    // An empty argument skips the write and does not clear a stored value, so two calls can build
    // up the pair step by step.
    if (!shortServer.empty()) SetKeyedText(printer, u"DsSpooler", u"shortServerName", shortServer);
    if (!name.empty()) SetKeyedText(printer, u"DsSpooler", u"printerName", name);
  }
};

}  // namespace

TEST_F(NamesTest, ServerFormOnVistaAndLater) {
  HANDLE connection = AddConnection(u"\\\\SRV01\\Laser");
  SetDirectoryValues(u"\\\\SRV01\\Laser", u"SRV01", u"Office Laser");
  HandContext hand(connection);
  EXPECT_EQ(std::u16string(GetPrinterName(hand.get())), u"\\\\SRV01\\Office Laser");
  EXPECT_EQ(std::u16string(GetRawPrinterName(hand.get())), u"\\\\SRV01\\Laser");

  WCHAR name[261];
  // The handle form needs no context and must give the same text as the context form above.
  EXPECT_EQ(std::u16string(GetPrinterNameForHandle(connection, name, 261)), u"\\\\SRV01\\Office Laser");
  // Before Vista the name stays as the spooler reports it.
  ASSERT_TRUE(KorvSetOsVersion(5, 1, 2600, VER_NT_WORKSTATION, 0));
  EXPECT_EQ(std::u16string(GetPrinterNameForHandle(connection, name, 261)), u"\\\\SRV01\\Laser");
}

TEST_F(NamesTest, ServerFormNeedsBothDirectoryValuesAndRoom) {
  HANDLE connection = AddConnection(u"\\\\SRV01\\Laser");
  SetDirectoryValues(u"\\\\SRV01\\Laser", u"", u"Office Laser");
  WCHAR name[261] = u"\\\\SRV01\\Laser";
  EXPECT_EQ(ConvertToServerShortForm(connection, name, 261), 0) << "no shortServerName";
  EXPECT_EQ(std::u16string(name), u"\\\\SRV01\\Laser");
  // This adds the server part only; "Office Laser" is still stored from the first call, so the
  // pair is now complete.
  SetDirectoryValues(u"\\\\SRV01\\Laser", u"SRV01", u"");
  // "\\SRV01\Office Laser" is 20 characters: 5 + 12 + 3 must be less than the capacity.
  EXPECT_EQ(ConvertToServerShortForm(connection, name, 20), 0);
  EXPECT_EQ(std::u16string(name), u"\\\\SRV01\\Laser");
  // A capacity of 21 holds the 20 characters and the terminator, the smallest size that succeeds.
  EXPECT_EQ(ConvertToServerShortForm(connection, name, 21), 1);
  EXPECT_EQ(std::u16string(name), u"\\\\SRV01\\Office Laser");
  // A local name never changes.
  WCHAR local[261] = u"Laser";
  EXPECT_EQ(ConvertToServerShortForm(connection, local, 261), 0);
}

TEST_F(NamesTest, OverlongDirectoryValueIsNotUsed) {
  HANDLE connection = AddConnection(u"\\\\SRV01\\Laser");
  // The full name would take 5 + 130 + 3 = 138 characters, well inside the 261 of the buffer, so
  // the refusal comes from the length of the value itself and not from lack of room.
  SetDirectoryValues(u"\\\\SRV01\\Laser", u"SRV01", std::u16string(130, u'p'));
  WCHAR name[261] = u"\\\\SRV01\\Laser";
  EXPECT_EQ(ConvertToServerShortForm(connection, name, 261), 0);
  EXPECT_EQ(std::u16string(name), u"\\\\SRV01\\Laser");
}

TEST_F(NamesTest, ClientSideRenderingName) {
  HANDLE queue = AddConnection(u"\\\\CSR|SRV01\\Laser");
  HandContext without(queue);
  EXPECT_EQ(std::u16string(GetClientPrinterName(without.get())), u"\\\\CSR|SRV01\\Laser")
      << "without the directory value the raw name";
  SetDirectoryValues(u"\\\\CSR|SRV01\\Laser", u"", u"Office Laser");
  // A new context is made after the value is written, so the answer cannot come from anything the
  // first context holds.
  HandContext with(queue);
  EXPECT_EQ(std::u16string(GetClientPrinterName(with.get())), u"\\\\SRV01\\Office Laser");
  WCHAR name[261];
  // With no printer information passed in, the handle is enough to reach the same name.
  EXPECT_EQ(std::u16string(GetServerFormPrinterName(queue, name, 261, nullptr)), u"\\\\SRV01\\Office Laser");
}

TEST_F(NamesTest, ClientSideRenderingNameWithoutBackslashBuildsNothing) {
  HANDLE queue = AddConnection(u"\\\\CSR|SRV01\\Laser");
  SetDirectoryValues(u"\\\\CSR|SRV01\\Laser", u"", u"Office Laser");
  PRINTER_INFO_2W *info = static_cast<PRINTER_INFO_2W *>(GetPrinterInfo(queue, 2));
  ASSERT_NE(info, nullptr);
  // This is a shallow copy: its other pointers still belong to info, which must stay allocated
  // until the last use of noSlash and is the one that is freed.
  PRINTER_INFO_2W noSlash = *info;
  noSlash.pPrinterName = const_cast<LPWSTR>(u"\\\\CSR|SRV01");
  WCHAR name[261] = u"";
  // There is no backslash after the server part, so the caller's buffer comes back untouched; the
  // caller must look at the text, not the pointer, to see that nothing was built.
  EXPECT_EQ(BuildCsrServerFormName(queue, name, 261, &noSlash), name);
  EXPECT_EQ(name[0], 0);
  // The wrapper falls back to the name in the information it was given when no server form could
  // be built.
  EXPECT_EQ(std::u16string(GetServerFormPrinterName(queue, name, 261, &noSlash)), u"\\\\CSR|SRV01");
  EXPECT_EQ(BuildCsrServerFormName(queue, nullptr, 261, info), nullptr);
  FreeIfNotNull(info);
}

TEST_F(NamesTest, ModelNameAndItsFallback) {
  HANDLE printer = AddPrinter(u"Laser");
  HandContext hand(printer);
  EXPECT_EQ(std::u16string(GetModelName(hand.get())), korvtest::kDriverName);
  PRINTER_INFO_2W info{};
  info.pPrinterName = const_cast<LPWSTR>(u"Laser");
  HandContext noDriver(printer);
  // The information lives on the stack and is declared before the context, so it outlives the
  // context that points to it.
  noDriver.work->printerInfo = &info;
  noDriver.work->attributesKnown = 1;
  // The stored information has no driver name: the description's fallback.
  EXPECT_EQ(std::u16string(GetModelName(noDriver.get())), u"JP");
  WCHAR buffer[65];
  EXPECT_EQ(std::u16string(GetModelNameForHandle(nullptr, buffer, 65)), u"JP");
}

TEST_F(NamesTest, PrinterNameCacheIsKeptForTheContext) {
  HANDLE printer = AddPrinter(u"Laser");
  HandContext hand(printer);
  EXPECT_EQ(std::u16string(GetPrinterName(hand.get())), u"Laser");
  korvsetup::PrinterSpec entry;
  ASSERT_TRUE(korvsetup::GetPrinter(u"Laser", &entry));
  entry.name = u"Laser 2";
  ASSERT_TRUE(korvsetup::AddPrinter(entry));
  // The same context is asked again after the printer set-up has changed, and must repeat its
  // first answer.
  EXPECT_EQ(std::u16string(GetPrinterName(hand.get())), u"Laser");
}

TEST_F(NamesTest, UiFontName) {
  HandContext hand(AddPrinter(u"Laser"));
  WCHAR font[32];
  GetUiFontName(hand.get(), font, 32);
  EXPECT_EQ(std::u16string(font), u"Arial");
}
