// The spooler's printers: opening, the two-call information protocol with its one block,
// changes through SetPrinterW, access for users who are no administrators, the listing,
// and connections and client-side-rendering queues.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/windows.h"
#include "platform_test/machine_setup.h"
#include "printer_fixture.h"

namespace {

using korvtest::SamplePrinterTest;

// GetPrinterW the way its callers do it: ask for the size, then fill.
std::vector<BYTE> QueryPrinter(HANDLE h, DWORD level) {
  // The size query is expected to fail: ERROR_INSUFFICIENT_BUFFER is its normal answer, with the
  // size in bytes in needed. Pointers in the result lead into the returned vector, so callers must
  // keep it while they read them.
  DWORD needed = 0;
  EXPECT_FALSE(GetPrinterW(h, level, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  std::vector<BYTE> block(needed);
  EXPECT_TRUE(GetPrinterW(h, level, block.data(), needed, &needed)) << "level " << level;
  return block;
}

// Tells whether size bytes from p lie within the block, where ending exactly at its end still
// counts. For strings the callers pass the size of one WCHAR, so only the start of the text is
// checked.
bool Inside(const std::vector<BYTE> &block, const void *p, size_t size) {
  const BYTE *b = static_cast<const BYTE *>(p);
  return b >= block.data() && b + size <= block.data() + block.size();
}

class SpoolerPrinterTest : public SamplePrinterTest {};

// The caller's block has to hold everything: the structure, its texts and the stored DEVMODE with
// its 100 driver bytes. Nothing may point to memory of the spooler.
TEST_F(SpoolerPrinterTest, LevelTwoIsOneBlockWithTheStoredDevmode) {
  std::vector<uint8_t> devmode = korvtest::MakeForeignDevmode(100);
  ASSERT_TRUE(korvsetup::SetStoredDevmode(printer_, devmode.data(), devmode.size()));
  HANDLE h = Open(printer_);
  ASSERT_NE(h, nullptr);

  DWORD needed = 0;
  EXPECT_FALSE(GetPrinterW(h, 2, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  // Strictly greater, because the texts need room beside the structure and the DEVMODE.
  EXPECT_GT(needed, sizeof(PRINTER_INFO_2W) + devmode.size());
  std::vector<BYTE> shortBlock(needed - 1);
  // A second variable keeps the first answer, so the size reported for the short buffer can be
  // compared with it.
  DWORD again = 0;
  EXPECT_FALSE(GetPrinterW(h, 2, shortBlock.data(), needed - 1, &again)) << "one byte short";
  EXPECT_EQ(again, needed);

  std::vector<BYTE> block = QueryPrinter(h, 2);
  const PRINTER_INFO_2W *info = reinterpret_cast<const PRINTER_INFO_2W *>(block.data());
  EXPECT_EQ(std::u16string(info->pPrinterName), printer_);
  EXPECT_EQ(std::u16string(info->pDriverName), driver_);
  EXPECT_EQ(info->pServerName, nullptr) << "a local printer names no server";
  EXPECT_TRUE(info->Attributes & PRINTER_ATTRIBUTE_LOCAL);
  ASSERT_NE(info->pDevMode, nullptr);
  // The vector's memory already starts on an aligned address, so this checks the offset that the
  // spooler chose for the DEVMODE behind texts of varying length.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(info->pDevMode) % 8, 0u) << "the DEVMODE is aligned";
  ASSERT_TRUE(Inside(block, info->pDevMode, devmode.size()));
  EXPECT_EQ(info->pDevMode->dmDriverExtra, 100);
  EXPECT_EQ(std::memcmp(info->pDevMode, devmode.data(), devmode.size()), 0) << "stored bytes, unchanged";
  // Unlike pServerName, these fields may not be null: a printer without such a text has to give an
  // empty string.
  for (LPWSTR s : {info->pPrinterName, info->pShareName, info->pPortName, info->pDriverName, info->pComment,
                   info->pLocation, info->pPrintProcessor, info->pDatatype}) {
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(Inside(block, s, sizeof(WCHAR))) << "strings live in the caller's block";
  }
}

// Levels 2 and 8 both report the printer's default DEVMODE, so they must agree that there is none.
// Callers have to be ready for a null pDevMode.
TEST_F(SpoolerPrinterTest, PrinterWithoutStoredDevmodeHasNone) {
  HANDLE h = Open(printer_);
  std::vector<BYTE> two = QueryPrinter(h, 2);
  EXPECT_EQ(reinterpret_cast<const PRINTER_INFO_2W *>(two.data())->pDevMode, nullptr);
  std::vector<BYTE> eight = QueryPrinter(h, 8);
  EXPECT_EQ(reinterpret_cast<const PRINTER_INFO_8W *>(eight.data())->pDevMode, nullptr);
}

TEST_F(SpoolerPrinterTest, EveryLevelAnswersAndUnknownLevelsFail) {
  HANDLE h = Open(printer_);
  // The blocks are thrown away here: the checks inside QueryPrinter are the test, the size query
  // that fails and the filling call that succeeds.
  for (DWORD level : {1u, 2u, 4u, 5u, 7u, 8u, 9u}) QueryPrinter(h, level);
  std::vector<BYTE> one = QueryPrinter(h, 1);
  EXPECT_EQ(std::u16string(reinterpret_cast<const PRINTER_INFO_1W *>(one.data())->pName), printer_);
  std::vector<BYTE> five = QueryPrinter(h, 5);
  EXPECT_EQ(std::u16string(reinterpret_cast<const PRINTER_INFO_5W *>(five.data())->pPortName), u"LPT1:");
  // An unknown level must be told from a short buffer already on the size query, or a caller would
  // allocate and try again in vain.
  for (DWORD level : {0u, 3u, 6u, 10u}) {
    DWORD needed = 0;
    EXPECT_FALSE(GetPrinterW(h, level, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_LEVEL)) << level;
  }
}

TEST_F(SpoolerPrinterTest, OpenGivesDistinctHandlesAndRefusesUnknownNames) {
  HANDLE a = Open(printer_);
  HANDLE b = Open(u"korv sample LASER");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr) << "names match without regard to case";
  EXPECT_NE(a, b);
  // h starts as non-null, so finding it null afterwards proves that the failed call cleared it.
  HANDLE h = reinterpret_cast<HANDLE>(1);
  EXPECT_FALSE(OpenPrinterW(u"No Such Printer", &h, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME));
  EXPECT_EQ(h, nullptr);

  HANDLE c = nullptr;
  ASSERT_TRUE(OpenPrinterW(printer_.c_str(), &c, nullptr));
  EXPECT_TRUE(ClosePrinter(c));
  DWORD needed = 0;
  // c still holds the old value, so this asks whether the spooler has forgotten the handle, not
  // whether null is refused.
  EXPECT_FALSE(GetPrinterW(c, 2, nullptr, 0, &needed)) << "a closed handle is dead";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  // Closing twice must fail as well. It may not close some other handle.
  EXPECT_FALSE(ClosePrinter(c));
}

// Printer names fold by the same rule as file and registry names, past Latin-1 too.
TEST_F(SpoolerPrinterTest, NamesMatchWithoutRegardToCaseBeyondLatin1) {
  korvsetup::PrinterSpec spec;
  spec.name = u"\u041b\u0430\u0437\u0435\u0440 \u03b1";  // Cyrillic and Greek lower case
  spec.portName = u"LPT2:";
  spec.driverName = driver_;
  ASSERT_TRUE(korvsetup::AddPrinter(spec));
  // The same name in capitals, Cyrillic and Greek alike. A folding that stopped at U+00FF would
  // miss it.
  EXPECT_NE(Open(u"\u041b\u0410\u0417\u0415\u0420 \u0391"), nullptr);
  // Only the last letter differs, Beta for Alpha, so the folding must not treat different letters
  // as equal.
  EXPECT_EQ(Open(u"\u041b\u0410\u0417\u0415\u0420 \u0392"), nullptr) << "another letter";
  // The count is taken with the printer already added. The second AddPrinter must succeed and
  // leave it unchanged, so it acts on the existing entry and does not make a new one.
  size_t count = korvsetup::ListPrinters().size();
  spec.name = u"\u041b\u0410\u0417\u0415\u0420 \u0391";
  ASSERT_TRUE(korvsetup::AddPrinter(spec));
  EXPECT_EQ(korvsetup::ListPrinters().size(), count) << "the upper-case spelling names the same printer";
}

TEST_F(SpoolerPrinterTest, PublishingThroughLevelSeven) {
  HANDLE h = Open(printer_);
  // Returns a copy of the structure while its block ends with the lambda. pszObjectGUID of the
  // copy may therefore be compared with null but not read; the GUID's text is read from a block
  // kept in the test.
  auto published = [&]() {
    std::vector<BYTE> block = QueryPrinter(h, 7);
    return *reinterpret_cast<const PRINTER_INFO_7W *>(block.data());
  };
  // The caller gives no GUID. Publishing makes the spooler supply one, which the next query has to
  // return.
  PRINTER_INFO_7W seven{nullptr, DSPRINT_PUBLISH};
  ASSERT_TRUE(SetPrinterW(h, 7, reinterpret_cast<LPBYTE>(&seven), 0));
  std::vector<BYTE> block = QueryPrinter(h, 7);
  const PRINTER_INFO_7W *info = reinterpret_cast<const PRINTER_INFO_7W *>(block.data());
  EXPECT_EQ(info->dwAction, DSPRINT_PUBLISH);
  ASSERT_NE(info->pszObjectGUID, nullptr);
  // 32 hex digits, 4 hyphens and 2 braces make 38 characters.
  EXPECT_EQ(std::u16string(info->pszObjectGUID).size(), 38u) << "a braced GUID";
  // Publishing shows in two places: in the action of level 7 and as an attribute bit of level 2.
  std::vector<BYTE> two = QueryPrinter(h, 2);
  EXPECT_TRUE(reinterpret_cast<const PRINTER_INFO_2W *>(two.data())->Attributes & PRINTER_ATTRIBUTE_PUBLISHED);

  seven.dwAction = DSPRINT_UPDATE;
  EXPECT_TRUE(SetPrinterW(h, 7, reinterpret_cast<LPBYTE>(&seven), 0));
  // dwAction has two roles: the request when set and the state when read. DSPRINT_UPDATE is a
  // request only, so it never comes back as the state here.
  EXPECT_EQ(published().dwAction, DSPRINT_PUBLISH) << "an update keeps the printer published";
  seven.dwAction = DSPRINT_UNPUBLISH;
  ASSERT_TRUE(SetPrinterW(h, 7, reinterpret_cast<LPBYTE>(&seven), 0));
  EXPECT_EQ(published().dwAction, DSPRINT_UNPUBLISH);
  EXPECT_EQ(published().pszObjectGUID, nullptr);
  // DSPRINT_PENDING is no request that a caller may make, so it is refused as a bad parameter.
  seven.dwAction = DSPRINT_PENDING;
  EXPECT_FALSE(SetPrinterW(h, 7, reinterpret_cast<LPBYTE>(&seven), 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(SpoolerPrinterTest, DevmodeLevelsStoreWhatTheFieldsSay) {
  HANDLE h = Open(printer_);
  std::vector<uint8_t> foreign = korvtest::MakeForeignDevmode(40);
  foreign.resize(foreign.size() + 16, 0xEE);  // bytes past dmSize + dmDriverExtra are not the DEVMODE's
  PRINTER_INFO_8W eight{reinterpret_cast<LPDEVMODEW>(foreign.data())};
  ASSERT_TRUE(SetPrinterW(h, 8, reinterpret_cast<LPBYTE>(&eight), 0));
  std::vector<uint8_t> stored;
  ASSERT_TRUE(korvsetup::GetStoredDevmode(printer_, &stored));
  // The spooler takes the length from the DEVMODE's own fields: dmSize plus 40 driver bytes. The
  // 16 bytes of 0xEE are left behind.
  EXPECT_EQ(stored.size(), sizeof(DEVMODEW) + 40);

  // The user's own DEVMODE is apart from the printer's default and belongs to that user.
  std::vector<uint8_t> mine = korvtest::MakeForeignDevmode(8);
  PRINTER_INFO_9W nine{reinterpret_cast<LPDEVMODEW>(mine.data())};
  ASSERT_TRUE(SetPrinterW(h, 9, reinterpret_cast<LPBYTE>(&nine), 0));
  std::vector<BYTE> block = QueryPrinter(h, 9);
  const PRINTER_INFO_9W *got = reinterpret_cast<const PRINTER_INFO_9W *>(block.data());
  ASSERT_NE(got->pDevMode, nullptr);
  // 8 and not 40: level 9 gives back the user's DEVMODE, not the printer's default stored just
  // before.
  EXPECT_EQ(got->pDevMode->dmDriverExtra, 8);
  ASSERT_TRUE(korvsetup::AddUser("ann", false));
  ASSERT_TRUE(korvsetup::SwitchUser("ann"));
  // The handle is still the one opened before the switch. Level 9 thus goes by the user at the
  // time of the call, not by the one who opened the printer.
  block = QueryPrinter(h, 9);
  EXPECT_EQ(reinterpret_cast<const PRINTER_INFO_9W *>(block.data())->pDevMode, nullptr) << "ann has none";
  // With the first user back, the refusal below can be put down to the DEVMODE and not to the
  // user.
  ASSERT_TRUE(korvsetup::SwitchUser("korv"));

  DEVMODEW tiny{};
  // The device name alone takes 32 WCHARs, 64 bytes, so a structure of 40 bytes would end inside
  // it.
  tiny.dmSize = 40;  // does not even reach dmFields
  eight.pDevMode = &tiny;
  EXPECT_FALSE(SetPrinterW(h, 8, reinterpret_cast<LPBYTE>(&eight), 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  ASSERT_TRUE(korvsetup::GetStoredDevmode(printer_, &stored));
  EXPECT_EQ(stored.size(), sizeof(DEVMODEW) + 40) << "a refused change leaves the stored one";
}

TEST_F(SpoolerPrinterTest, LevelTwoChangesTextsButNotWhereThePrinterLives) {
  HANDLE h = Open(printer_);
  std::vector<BYTE> block = QueryPrinter(h, 2);
  // The structure is copied but its pointers still lead into block, so block has to live until the
  // last SetPrinterW below.
  PRINTER_INFO_2W info = *reinterpret_cast<const PRINTER_INFO_2W *>(block.data());
  std::u16string comment = u"Second floor";
  info.pComment = comment.data();
  // The request drops the local bit and sets the network bit. The checks below show that these two
  // stay as they were, while the bidirectional bit is taken over.
  info.Attributes = PRINTER_ATTRIBUTE_NETWORK | PRINTER_ATTRIBUTE_ENABLE_BIDI;
  ASSERT_TRUE(SetPrinterW(h, 2, reinterpret_cast<LPBYTE>(&info), 0));
  korvsetup::PrinterSpec spec;
  ASSERT_TRUE(korvsetup::GetPrinter(printer_, &spec));
  EXPECT_EQ(spec.comment, comment);
  EXPECT_TRUE(spec.attributes & PRINTER_ATTRIBUTE_ENABLE_BIDI);
  EXPECT_TRUE(spec.attributes & PRINTER_ATTRIBUTE_LOCAL);
  EXPECT_FALSE(spec.attributes & PRINTER_ATTRIBUTE_NETWORK);
  std::u16string unknown = u"No Such Driver";
  // An unknown driver name refuses the change, so the name is checked against the installed
  // drivers before it is accepted.
  info.pDriverName = unknown.data();
  EXPECT_FALSE(SetPrinterW(h, 2, reinterpret_cast<LPBYTE>(&info), 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_UNKNOWN_PRINTER_DRIVER));
}

TEST_F(SpoolerPrinterTest, UserWhoIsNoAdministratorMayUseButNotChange) {
  ASSERT_TRUE(korvsetup::AddUser("bob", false));
  // The switch comes before Open, so the handle is opened with bob's rights.
  ASSERT_TRUE(korvsetup::SwitchUser("bob"));
  HANDLE h = Open(printer_);
  ASSERT_NE(h, nullptr) << "default access is use";
  DWORD one = 1;
  EXPECT_EQ(SetPrinterDataW(h, u"Permission", REG_DWORD, reinterpret_cast<LPBYTE>(&one), 4),
            static_cast<DWORD>(ERROR_ACCESS_DENIED));
  PRINTER_INFO_7W seven{nullptr, DSPRINT_UPDATE};
  // SetPrinterW returns FALSE and leaves the code in GetLastError, whereas the printer data calls
  // return the code itself. That is why the two refusals are checked differently.
  EXPECT_FALSE(SetPrinterW(h, 7, reinterpret_cast<LPBYTE>(&seven), 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  DWORD type = 0, needed = 0;
  BYTE buffer[64];
  EXPECT_EQ(GetPrinterDataW(h, u"HelpFileName", &type, buffer, sizeof buffer, &needed),
            static_cast<DWORD>(ERROR_SUCCESS))
      << "reading is use";
  PRINTER_DEFAULTSW admin{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE refused = nullptr;
  // Asking for more access than the user has fails at once, when opening. A caller does not get a
  // lesser handle instead.
  EXPECT_FALSE(OpenPrinterW(printer_.c_str(), &refused, &admin));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));

  // Now the user has the right and the handle does not. Both count: writing needs a user who may
  // and a handle opened for it.
  ASSERT_TRUE(korvsetup::SwitchUser("korv"));
  HANDLE asked = nullptr;
  PRINTER_DEFAULTSW use{nullptr, nullptr, PRINTER_ACCESS_USE};
  ASSERT_TRUE(OpenPrinterW(printer_.c_str(), &asked, &use));
  EXPECT_EQ(SetPrinterDataW(asked, u"Permission", REG_DWORD, reinterpret_cast<LPBYTE>(&one), 4),
            static_cast<DWORD>(ERROR_ACCESS_DENIED))
      << "an administrator's handle opened for use only";
  ClosePrinter(asked);
}

TEST_F(SpoolerPrinterTest, ConnectionsNameTheirServer) {
  struct Case {
    const char16_t *name;
    const char16_t *server;
    const char16_t *share;
  };
  // One is a plain connection, the other a client-side-rendering queue. Their own names differ,
  // but both must lead to the same server and share.
  for (const Case &c : {Case{korvtest::kServerConnection, u"\\\\SRV01", u"Laser"},
                        Case{korvtest::kCsrQueue, u"\\\\SRV01", u"Laser"}}) {
    HANDLE h = Open(c.name);
    ASSERT_NE(h, nullptr);
    std::vector<BYTE> block = QueryPrinter(h, 2);
    const PRINTER_INFO_2W *info = reinterpret_cast<const PRINTER_INFO_2W *>(block.data());
    EXPECT_EQ(std::u16string(info->pPrinterName), c.name);
    ASSERT_NE(info->pServerName, nullptr);
    EXPECT_EQ(std::u16string(info->pServerName), c.server);
    // The share is given alone, without the server in front of it.
    EXPECT_EQ(std::u16string(info->pShareName), c.share);
    EXPECT_EQ(std::u16string(info->pDriverName), driver_);
    EXPECT_TRUE(info->Attributes & PRINTER_ATTRIBUTE_NETWORK);
  }
  std::string error;
  // The name stops after the server, so there is no printer to connect to.
  EXPECT_FALSE(korvsetup::InstallConnection(u"\\\\CSR|SRV01", driver_, &error)) << "no printer part";
  // This name is well formed, so the refusal comes from the driver, which has to be installed
  // before a connection can use it.
  EXPECT_FALSE(korvsetup::InstallConnection(u"\\\\SRV02\\Laser", u"No Such Driver", &error));
}

TEST_F(SpoolerPrinterTest, EnumPrintersSeparatesLocalAndConnections) {
  // Returns the names that level 4 lists for the given flags. The first call's return value is not
  // looked at, only the size it leaves; if the second call fails, the list stays empty and the
  // expectations below report it.
  auto names = [](DWORD flags) {
    DWORD needed = 0, count = 0;
    EnumPrintersW(flags, nullptr, 4, nullptr, 0, &needed, &count);
    std::vector<BYTE> block(needed);
    std::vector<std::u16string> out;
    if (!EnumPrintersW(flags, nullptr, 4, block.data(), needed, &needed, &count)) return out;
    const PRINTER_INFO_4W *rows = reinterpret_cast<const PRINTER_INFO_4W *>(block.data());
    for (DWORD i = 0; i < count; ++i) out.push_back(rows[i].pPrinterName);
    return out;
  };
  EXPECT_EQ(names(PRINTER_ENUM_LOCAL), std::vector<std::u16string>{printer_});
  // The two are the server connection and the client-side-rendering queue.
  EXPECT_EQ(names(PRINTER_ENUM_CONNECTIONS).size(), 2u);
  // Both flags together give the union, 1 + 2 = 3, so no printer is listed under both kinds.
  EXPECT_EQ(names(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS).size(), 3u);
}

}  // namespace
