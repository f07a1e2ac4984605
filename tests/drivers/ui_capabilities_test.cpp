// DrvDeviceCapabilities as applications meet it: korvui loaded through the printer's
// configuration file, the export called with the index, output buffer and DEVMODE a
// DeviceCapabilities call hands it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "devmode_private.h"
#include "ui_library_fixture.h"

namespace korvtest {
namespace {

using UiCapabilitiesTest = UiLibraryTest;

TEST_F(UiCapabilitiesTest, FixedAndTemplateAnswersNeedNoPrinter) {
  struct Row {
    DWORD index;
    DWORD answer;
  };
  const Row rows[] = {{DC_SIZE, 220},         {DC_EXTRA, 1016},          {DC_VERSION, 0x401},
                      {DC_DRIVER, 0x400},     {DC_COPIES, 999},          {DC_ORIENTATION, 90},
                      {DC_PRINTRATEUNIT, 1},  {DC_FILEDEPENDENCIES, 0},  {DC_MANUFACTURER, kNone},
                      {DC_MODEL, kNone},      {DC_PRINTERMEM, kNone},    {0, kNone},
                      {34, kNone},            {DC_PERSONALITY, 1},       {0x10000 | DC_SIZE, 220}};
  // No printer handle at all: none of these makes a context or asks the spooler.
  for (const Row &row : rows) EXPECT_EQ(caps_(nullptr, nullptr, row.index, nullptr, nullptr), row.answer) << row.index;
  WCHAR personality[33];
  std::memset(personality, 0xAB, sizeof personality);
  EXPECT_EQ(caps_(nullptr, nullptr, DC_PERSONALITY, personality, nullptr), 1u);
  EXPECT_EQ(std::u16string(personality), u"KORV");
  for (int i = 4; i < 32; ++i) EXPECT_EQ(personality[i], 0) << i;
  EXPECT_EQ(personality[32], 0xABABu);
  EXPECT_NE(caps_(nullptr, nullptr, DC_MINEXTENT, nullptr, nullptr), kNone);
  EXPECT_NE(caps_(nullptr, nullptr, DC_MAXEXTENT, nullptr, nullptr), 0u);
}

TEST_F(UiCapabilitiesTest, ContextListsCountThenFill) {
  const DWORD count = Caps(DC_PAPERS);
  ASSERT_NE(count, kNone);
  ASSERT_GT(count, 0u);
  std::vector<WORD> papers(count + 1, 0xBEEF);
  EXPECT_EQ(Caps(DC_PAPERS, papers.data()), count);
  EXPECT_EQ(papers[count], 0xBEEF);

  const DWORD fields = Caps(0x10000 | DC_FIELDS);
  EXPECT_NE(fields, kNone);
  EXPECT_EQ(Caps(DC_FIELDS), fields);
  EXPECT_EQ(Caps(DC_BINADJUST), kNone);
  EXPECT_EQ(Caps(DC_DATATYPE_PRODUCED), kNone);
  const DWORD truetype = Caps(DC_TRUETYPE);
  EXPECT_TRUE(truetype == DCTT_BITMAP || truetype == (DCTT_BITMAP | DCTT_SUBDEV)) << truetype;

  // Another driver's DEVMODE is merged (its private part ignored) and the list answered.
  std::vector<BYTE> foreign = MakeForeignDevmode();
  EXPECT_EQ(Caps(DC_PAPERS, nullptr, reinterpret_cast<DEVMODEW *>(foreign.data())), count);
}

TEST_F(UiCapabilitiesTest, DuplexFollowsThePrinterDataAndTheLock) {
  DeletePrinterDataW(printer_handle_, u"Duplex");
  SetByte(u"qdmLock000InfoBit", 0x20);
  EXPECT_EQ(Caps(DC_DUPLEX), kNone);
  SetDword(u"Duplex", 0);
  SetByte(u"qdmLock000InfoBit", 0);
  EXPECT_EQ(Caps(DC_DUPLEX), 0u);
  SetByte(u"qdmLock000InfoBit", 0x20);
  EXPECT_EQ(Caps(DC_DUPLEX), 1u);
  SetByte(u"qdmLock000InfoBit", 0);
  SetDword(u"Duplex", 1);
  EXPECT_EQ(Caps(DC_DUPLEX), 1u);
}

TEST_F(UiCapabilitiesTest, NupListsEveryLayoutUnlessLockedToTheStoredKind) {
  DWORD pages[6];
  std::memset(pages, 0xAB, sizeof pages);
  EXPECT_EQ(Caps(DC_NUP), 5u);
  EXPECT_EQ(Caps(DC_NUP, pages), 5u);
  const DWORD all[] = {1, 2, 4, 9, 16};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(pages[i], all[i]) << i;
  EXPECT_EQ(pages[5], 0xABABABABu);

  // Locked (bit 3 without bit 4): the off row and the stored DEVMODE's kind, the count being
  // what is written, for the size query as for the data.
  struct Locked {
    BYTE lock;
    BYTE kind;
    std::vector<DWORD> pages;
  };
  const Locked cases[] = {{0x08, 2, {1, 4}}, {0x08, 4, {1, 16}}, {0x08, 0, {1}}, {0x08, 9, {1}},
                          {0x18, 2, {1, 2, 4, 9, 16}}};
  for (const Locked &c : cases) {
    std::vector<BYTE> dm = DriverDevmode();
    dm[DM_OFS_NUP_POST_KIND] = c.kind;
    StoreDevmode(dm);
    SetByte(u"qdmLock000InfoBit", c.lock);
    std::memset(pages, 0xAB, sizeof pages);
    EXPECT_EQ(Caps(DC_NUP), c.pages.size()) << int(c.kind);
    EXPECT_EQ(Caps(DC_NUP, pages), c.pages.size()) << int(c.kind);
    EXPECT_EQ(std::vector<DWORD>(pages, pages + c.pages.size()), c.pages) << int(c.kind);
    EXPECT_EQ(pages[c.pages.size()], 0xABABABABu) << int(c.kind);
  }
}

}  // namespace
}  // namespace korvtest
