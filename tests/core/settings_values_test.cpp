// Setting values: typed raw access in the block, list slots, texts, the write
// bookkeeping, the raw/logical translation, change classes and behaviour flags.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "services/text_conversion.h"
#include "model/page_option_queries.h"
#include "model/option_availability.h"
#include "model/feature_lookup.h"
#include "devmode_private.h"
#include "driver_description.h"
#include "platform_test/kernel_controls.h"
#include "services_fixture.h"
#include "settings_block.h"
#include "settings_fixture.h"
#include "model_stand_in.h"
#include "settings_item.h"
#include "temp_machine.h"
#include "template_tables.h"
#include "settings/generated/setting_ids.h"

namespace {

// One write and what must come of it. The length of storedBytes is also the width of the field,
// from which the neighbouring bytes to check are worked out. The offset counts from the start of
// the block, so fields in later sections add their section start, as in 1236 + 320.
struct RawCase {
  DWORD id;
  ULONGLONG written;
  // Signed fields widen to 32 bits and not to 64: a stored byte 0xFF reads as 0xFFFFFFFF with the
  // upper half of the result zero. Callers who want -1 must cast to a 32-bit signed type.
  ULONGLONG read;
  DWORD blockOffset;             // where the value lies in the block
  std::vector<BYTE> storedBytes;  // little-endian bytes expected there
};

TEST(SettingValuesRaw, EachTypeStoresItsWidthAndReadsBackWidened) {
  const RawCase cases[] = {
      {37, 0xFF, 0xFFFFFFFFu, 370, {0xFF}},                                   // signed 8-bit -1
      {138, 0x7F, 0x7F, 568, {0x7F}},                                         // signed 8-bit positive
      {7, 0xFFFE, 0xFFFFFFFEu, 76, {0xFE, 0xFF}},                             // signed 16-bit -2
      {36, 0x1FF, 0xFF, 369, {0xFF}},                                         // unsigned 8-bit keeps 8 bits
      {92, 0x12345, 0x2345, 448, {0x45, 0x23}},                               // unsigned 16-bit keeps 16
      {6, 0x123456789ull, 0x23456789, 72, {0x89, 0x67, 0x45, 0x23}},          // 32-bit keeps 32
      {10289, 0xFFFFFFFFu, 0xFFFFFFFFu, 1236 + 320, {0xFF, 0xFF, 0xFF, 0xFF}},  // counter, section 2
      {1548, 0xBEEF, 0xBEEF, 6500 + 3522, {0xEF, 0xBE}},                     // section 3
  };
  for (const RawCase &c : cases) {
    // A new block for each case keeps the bytes around the field at zero, which the two neighbour
    // checks below depend on.
    SettingsContext sc;
    SetSettingRaw(sc.ctx(), c.id, c.written);
    EXPECT_EQ(GetSettingRaw(sc.ctx(), c.id, nullptr), c.read) << c.id;
    for (size_t k = 0; k < c.storedBytes.size(); ++k) {
      EXPECT_EQ(sc.bytes()[c.blockOffset + k], c.storedBytes[k]) << c.id << " byte " << k;
    }
    // Together with the check before the field, this shows that a write stays within its width:
    // 0x12345 into the 16-bit field at 448 must not spill its third byte into 450.
    EXPECT_EQ(sc.bytes()[c.blockOffset + c.storedBytes.size()], 0) << c.id << ": byte after the field";
    EXPECT_EQ(sc.bytes()[c.blockOffset - 1], 0) << c.id << ": byte before the field";
  }
}

// Bit items share a word with other settings, so a read has to mask out its own bit and a write
// has to keep the rest. The bytes are set directly here to control the neighbouring bits.
TEST(SettingValuesRaw, BitItemsAddressOneBitOfTheirWord) {
  SettingsContext sc;
  BYTE *config = sc.bytes() + KORV_SECTION2_START;
  // qdmLock001InfoBitColor: bit 0 of printer-configuration byte 341.
  config[341] = 0xFE;
  // With 0xFE all bits but the wanted one are set, so a read that forgot the mask would give a
  // nonzero value.
  EXPECT_EQ(GetSettingRaw(sc.ctx(), kQdmLock001InfoBitColor, nullptr), 0u);
  config[341] = 0x01;
  EXPECT_EQ(GetSettingRaw(sc.ctx(), kQdmLock001InfoBitColor, nullptr), 1u);
  // qdmLockInfoLockSmallPaperTray (type 47 at 336): bit 7 of byte 339.
  SetSettingRaw(sc.ctx(), kQdmLockInfoLockSmallPaperTray, 5);
  // The item's word starts at 336 and is little-endian, so bit 31 of the word is bit 7 of byte
  // 339. The value 5 ends up as that single bit and reads back as 1.
  EXPECT_EQ(config[339], 0x80);
  EXPECT_EQ(config[336] | config[337] | config[338], 0);
  EXPECT_EQ(GetSettingRaw(sc.ctx(), kQdmLockInfoLockSmallPaperTray, nullptr), 1u);
  config[339] = 0xFF;
  // Clearing starts from a full byte: 0xFF becomes 0x7F, with the seven other bits kept.
  SetSettingRaw(sc.ctx(), kQdmLockInfoLockSmallPaperTray, 0);
  EXPECT_EQ(config[339], 0x7F);
  EXPECT_EQ(GetSettingRaw(sc.ctx(), kQdmLockInfo30, nullptr), 1u);  // its neighbour bit is untouched
}

// These ids carry 64-bit values, which their own 32-bit fields could not hold. Reads and writes go
// to 8-byte slots from offset 1584 on, one for each id in the order 10005, 10007, 10009, 10011,
// and leave neither a changed mark nor a dirty context.
TEST(SettingValuesRaw, ListPseudoIdsUseTheListSlotsWithoutBookkeeping) {
  SettingsContext sc;
  const ULONGLONG pointers[] = {0x1122334455667788ull, 0x0102030405060708ull, 0xA0B0C0D0E0F00010ull, 42};
  const DWORD ids[] = {10005, 10007, 10009, 10011};
  // All four are written before the first is read back, so slots that overlapped would show up as
  // a damaged value.
  for (int k = 0; k < 4; ++k) SetSettingRaw(sc.ctx(), ids[k], pointers[k]);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(GetSettingRaw(sc.ctx(), ids[k], nullptr), pointers[k]) << ids[k];
    EXPECT_EQ(ReadLe64(sc.bytes() + 1584 + 8 * k), pointers[k]) << ids[k];
    EXPECT_EQ(sc.item(ids[k])->marks & ITEM_MARK_CHANGED_MASK, 0u) << ids[k];
  }
  EXPECT_EQ(sc.work()->dirty, 0u);
  // Their own 32-bit fields (printer-configuration offsets 16-43) stay zero.
  for (DWORD ofs = 16; ofs < 44; ++ofs) {
    if (ofs == 20 || ofs == 28 || ofs == 36) continue;  // the count words lie between
    EXPECT_EQ(sc.bytes()[KORV_SECTION2_START + ofs], 0) << ofs;
  }
}

// For text and block items the raw value is an address. A read returns a pointer into the block,
// and a write takes a pointer to the source and copies the full field size without looking for a
// terminator, so the source must have that many readable bytes.
TEST(SettingValuesRaw, TextAndBlockItemsCopyOrClearExactlyTheirSize) {
  SettingsContext sc;
  SettingItem *name = sc.item(202);  // qdmUserID: 9 bytes at 597
  BYTE *field = sc.bytes() + 597;
  EXPECT_EQ(GetSettingRaw(sc.ctx(), kQdmUserID, nullptr), reinterpret_cast<ULONGLONG>(field));
  std::vector<BYTE> source(16, 'x');
  SetSettingRaw(sc.ctx(), kQdmUserID, reinterpret_cast<ULONGLONG>(source.data()));
  for (int k = 0; k < 9; ++k) EXPECT_EQ(field[k], 'x') << k;
  EXPECT_EQ(field[9], 0) << "nothing copied beyond the field";
  // An address of 0 means clear: the nine bytes are zeroed and nothing is read from the source.
  WriteItemValue(sc.ctx(), name, 0);
  for (int k = 0; k < 9; ++k) EXPECT_EQ(field[k], 0) << k;
  // Writing a field onto itself leaves it as it is.
  memset(field, 'y', 9);
  // The source and the target are the same bytes here, so clearing the field before copying would
  // lose the text.
  SetSettingRaw(sc.ctx(), kQdmUserID, GetSettingRaw(sc.ctx(), kQdmUserID, nullptr));
  EXPECT_EQ(field[0], 'y');
  EXPECT_EQ(field[8], 'y');
}

TEST(SettingValuesRaw, UnknownIdsReadZeroAndWritesDoNothing) {
  SettingsContext sc;
  // The whole block is compared afterwards, because a write under a wrong id could land at any
  // offset.
  std::vector<BYTE> before(sc.bytes(), sc.bytes() + sizeof(SettingsBlock));
  // A non-null start value that is never dereferenced; it shows that a failed lookup sets the
  // caller's item pointer to null and does not leave it as it was.
  SettingItem *out = reinterpret_cast<SettingItem *>(1);
  for (DWORD id : {0u, 1559u, 9999u, 10000u, 10435u}) {
    EXPECT_EQ(GetSettingRaw(sc.ctx(), id, &out), 0u) << id;
    EXPECT_EQ(out, nullptr) << id;
    EXPECT_EQ(GetSettingValue(sc.ctx(), id, nullptr), 0u) << id;
    EXPECT_EQ(SetSettingRaw(sc.ctx(), id, 0xFFFFFFFF), 0u) << id;
    EXPECT_EQ(SetSettingValue(sc.ctx(), id, 7), 0u) << id;
  }
  EXPECT_EQ(std::vector<BYTE>(sc.bytes(), sc.bytes() + sizeof(SettingsBlock)), before);
  EXPECT_EQ(sc.work()->dirty, 0u);
}

// Without a block, reads give 0, address and text lookups give null, and a write returns 0. The
// item must not be marked as changed either, since nothing was stored.
TEST(SettingValuesRaw, ContextWithoutBlockReadsZero) {
  SettingsContext sc;
  sc.ctx()->settings = nullptr;
  WCHAR text[64] = {};
  EXPECT_EQ(GetSettingRaw(sc.ctx(), kDmOrientation, nullptr), 0u);
  EXPECT_EQ(GetSettingRaw(sc.ctx(), kQdmFontTable, nullptr), 0u);
  EXPECT_EQ(SetSettingRaw(sc.ctx(), kDmOrientation, 2), 0u);
  EXPECT_EQ(sc.item(7)->marks & ITEM_MARK_CHANGED_MASK, 0u);
  EXPECT_EQ(GetItemString(sc.ctx(), sc.item(202), text), nullptr);
  EXPECT_EQ(GetItemAddress(sc.ctx(), sc.item(7)), nullptr);
}

// The section starts are 16-bit words inside the block, so their values are data and not
// constants. An address is valid only if section start, item offset and item size together stay
// within the block; the accessors have to check this for each item.
TEST(SettingValuesRaw, SectionStartsFromOutsideNeverReachBeyondTheBlock) {
  SettingsContext sc;
  // A block whose section starts were overwritten (say by an adopted DEVMODE).
  WriteLe16(sc.bytes() + KORV_SECTION2_START_AT, 0xFFFF);
  WriteLe16(sc.bytes() + KORV_SECTION3_START_AT, 9000);
  EXPECT_EQ(GetItemAddress(sc.ctx(), sc.item(10434)), nullptr);
  EXPECT_EQ(GetSettingRaw(sc.ctx(), kQdmLockDstResolutionBoth, nullptr), 0u);
  SetSettingRaw(sc.ctx(), kQdmLockDstResolutionBoth, 3);                  // nothing happens
  // With section 3 at 9000 this field would end at 9000 + 1976 + 513 = 11489. The check has to
  // include the size, and it rejects the item alone: another item of the same section is still
  // reachable.
  EXPECT_EQ(GetItemAddress(sc.ctx(), sc.item(1001)), nullptr);  // 513 bytes at 1976 would pass the end
  EXPECT_NE(GetItemAddress(sc.ctx(), sc.item(723)), nullptr);   // offset 0 still fits
}

// The current, original and default values live in separate blocks that share one set of items.
// The three hold 0, 5 and 9, so reading from the wrong block gives a wrong number.
TEST(SettingValuesRaw, OriginalAndDefaultCopiesAreAddressedApart) {
  SettingsContext sc;
  SetOriginalSettingRaw(sc.ctx(), kDmCopies, 5);
  WriteItemValueInBlock(sc.defaults(), sc.item(12), 9);
  EXPECT_EQ(GetSettingRaw(sc.ctx(), kDmCopies, nullptr), 0u);
  EXPECT_EQ(GetOriginalSettingRaw(sc.ctx(), kDmCopies, nullptr), 5u);
  EXPECT_EQ(GetDefaultSettingRaw(sc.ctx(), kDmCopies, nullptr), 9u);
  // The marks and the dirty flag describe the current settings, so filling the other two copies
  // must not make the context look edited.
  EXPECT_EQ(sc.work()->dirty, 0u) << "writes to the original copy keep no books";
  EXPECT_EQ(sc.item(12)->marks & ITEM_MARK_CHANGED_MASK, 0u);
}

// ---- Bookkeeping ----

TEST(SettingValuesBookkeeping, WritesMarkTheItemAndTheContext) {
  SettingsContext sc;
  SettingItem *copies = sc.item(12);
  // The result comes from the item's behaviour flags, which have not been assigned in this
  // context. The changed mark and the dirty flag do not depend on them.
  EXPECT_EQ(SetSettingRaw(sc.ctx(), kDmCopies, 3), 0u) << "no change-class bits: result 0";
  EXPECT_EQ(copies->marks & ITEM_MARK_CHANGED_MASK, ITEM_MARK_CHANGED);
  EXPECT_EQ(sc.work()->dirty, 1u);
  EXPECT_EQ(sc.work()->changeClass, 0u);
  // Preset and other marks stay as they were.
  SettingItem *source = sc.item(13);
  // The full mark word is saved and compared, so a write may add the changed bit but not rebuild
  // the word.
  ULONGLONG marks = source->marks;
  SetSettingRaw(sc.ctx(), kDmDefaultSource, 1);
  EXPECT_EQ(source->marks, marks | ITEM_MARK_CHANGED);
}

// AssignItemBehaviourFlags has to run first, since the change class of a write is taken from the
// item's flags. The context gathers the classes: 0x1030000 followed by 0x1130000 leaves 0x1130000,
// as the second contains the first.
TEST(SettingValuesBookkeeping, WritesAddTheItemsChangeClass) {
  SettingsContext sc;
  AssignItemBehaviourFlags(sc.ctx());
  EXPECT_EQ(SetSettingRaw(sc.ctx(), kDmPaperSize, 9), 0x1030000u);
  EXPECT_EQ(sc.work()->changeClass, 0x1030000u);
  EXPECT_EQ(SetSettingRaw(sc.ctx(), kQdmOutputOptionTypeHDD, 1), 0x1130000u);
  EXPECT_EQ(sc.work()->changeClass, 0x1130000u);
  EXPECT_EQ(SetSettingRaw(sc.ctx(), kQdmShiftMarginX, 5), 0u) << "a length flag is no change class";
}

// The copy into the vertical scale happens while the horizontal one is written, and depends on the
// scale type at that moment. The type therefore has to be set first: 150 written before it stays
// horizontal, 175 written after it reaches both.
TEST(SettingValuesBookkeeping, HorizontalScaleFollowsIntoVerticalOnlyWithScaleType1) {
  SettingsContext sc;
  SetSettingRaw(sc.ctx(), kQdmScaleH, 150);
  EXPECT_EQ(GetSettingRaw(sc.ctx(), kQdmScaleV, nullptr), 0u);
  SetSettingRaw(sc.ctx(), kQdmScaleType, 1);
  SetSettingRaw(sc.ctx(), kQdmScaleH, 175);
  EXPECT_EQ(GetSettingRaw(sc.ctx(), kQdmScaleV, nullptr), 175u);
  EXPECT_EQ(sc.item(90)->marks & ITEM_MARK_CHANGED_MASK, ITEM_MARK_CHANGED);
}

TEST(SettingValuesBookkeeping, ChangeClassWord) {
  SettingsContext sc;
  // The two halves of the word follow different rules. From 0x20005, adding 0x10003 joins the high
  // halves to 3 and replaces the low 5 by 3, giving 0x30003. Adding 0x40000 then has no low bits,
  // so the 3 stays and the result is 0x70003.
  AddChangeClass(sc.ctx(), 0x20005);
  EXPECT_EQ(AddChangeClass(sc.ctx(), 0x10003), 0x30003u) << "low bits replaced, high bits added";
  EXPECT_EQ(AddChangeClass(sc.ctx(), 0x40000), 0x70003u) << "no low bits: low half kept";
  EXPECT_EQ(AddChangeClass(sc.ctx(), 0), 0u);
  // The snapshots are filled by hand so that the two clear calls below start from a known value.
  for (DWORD &word : sc.work()->snapshotChangeClass) word = 0xF0000001;
  AddChangeClass(sc.ctx(), 0xF0000001);
  ClearChangeClass(sc.ctx(), 0x1);
  // Nothing of the earlier 0x70000 may be left here: the word has to be exactly 0xF0000000 after
  // the zero call, the addition and the removal of bit 0.
  EXPECT_EQ(GetChangeClass(sc.ctx()), 0xF0000000u);
  EXPECT_EQ(sc.work()->snapshotChangeClass[0], 0xF0000001u) << "no top bits: snapshots untouched";
  // A mask with one of the top bits also reaches the snapshots, and there it removes its low bit
  // too: 0xF0000001 becomes 0xE0000000 in each of them.
  ClearChangeClass(sc.ctx(), 0x10000001);
  EXPECT_EQ(GetChangeClass(sc.ctx()), 0xE0000000u);
  for (DWORD word : sc.work()->snapshotChangeClass) EXPECT_EQ(word, 0xE0000000u);
}

TEST(SettingValuesBookkeeping, StoreErrorCode) {
  SettingsContext sc;
  EXPECT_EQ(GetContextLastError(sc.ctx()), 0u);
  SetContextLastError(sc.ctx(), 3);
  EXPECT_EQ(GetContextLastError(sc.ctx()), 3u);
  // A null context reads as no error, so callers can ask even when they never got a context.
  EXPECT_EQ(GetContextLastError(nullptr), 0u);
}

TEST(SettingValuesBookkeeping, BehaviourFlagsByItem) {
  SettingsContext sc;
  // The junk value makes sure that items without behaviour get an explicit 0. Flags that were
  // merely added to the old word would keep 0xDEAD and fail.
  for (WORD i = 0; i < sc.ctx()->items->count; ++i) sc.ctx()->items->items[i].uiFlags = 0xDEAD;
  AssignItemBehaviourFlags(sc.ctx());
  const std::pair<DWORD, ULONGLONG> cases[] = {
      {7, 0x1030000}, {13, 0x1030000}, {57, 0}, {58, 0x1030000}, {96, 0x80000000}, {99, 0x80000000},
      {100, 0}, {692, 0x80000000}, {10013, 0x1030000}, {10022, 0}, {10062, 0x1130000}, {10070, 0x1130000},
      {10143, 0x1030000}, {10206, 0x1030000}, {10207, 0}, {10290, 0x1030000}, {1, 0}, {10434, 0},
  };
  for (const auto &[id, flags] : cases) EXPECT_EQ(sc.item(id)->uiFlags, flags) << id;
}

// ---- Translation ----

TEST(SettingValuesTranslation, ListValuesTranslateBothWays) {
  // The raw functions see the stored number, the value functions the logical one from the item's
  // table. A number without a matching row passes through unchanged in both directions, so a
  // caller cannot tell from the result alone whether a translation took place.
  SettingsContext sc;
  SetSettingRaw(sc.ctx(), kDmOrientation, 1);
  EXPECT_EQ(GetSettingValue(sc.ctx(), kDmOrientation, nullptr), 2026u);
  SetSettingValue(sc.ctx(), kDmOrientation, 2027);
  EXPECT_EQ(GetSettingRaw(sc.ctx(), kDmOrientation, nullptr), 2u);
  // A raw value missing from the table, and an item without table, come back unchanged.
  SetSettingRaw(sc.ctx(), kDmOrientation, 5);
  EXPECT_EQ(GetSettingValue(sc.ctx(), kDmOrientation, nullptr), 5u);
  SetSettingValue(sc.ctx(), kDmCopies, 3);
  EXPECT_EQ(GetSettingValue(sc.ctx(), kDmCopies, nullptr), 3u);
  // A logical value without a row is stored as it is.
  SetSettingValue(sc.ctx(), kDmOrientation, 4);
  EXPECT_EQ(GetSettingRaw(sc.ctx(), kDmOrientation, nullptr), 4u);
}

// The N-up table has one half for portrait and one for landscape, and dmOrientation picks the half
// at the time of the call. The same raw 33 is 6249 in portrait and 6292 in landscape, so the
// orientation must be stored before an N-up value is translated.
TEST(SettingValuesTranslation, SecondHalfFollowsTheOrientation) {
  SettingsContext sc;
  SettingItem *nup = sc.item(92);
  SetSettingRaw(sc.ctx(), kQdmNUPType, 33);
  EXPECT_EQ(GetSettingValue(sc.ctx(), kQdmNUPType, nullptr), 6249u);
  SetSettingRaw(sc.ctx(), kDmOrientation, 2);
  EXPECT_EQ(GetSettingValue(sc.ctx(), kQdmNUPType, nullptr), 6292u);
  SetSettingValue(sc.ctx(), kQdmNUPType, 6295);
  EXPECT_EQ(GetSettingRaw(sc.ctx(), kQdmNUPType, nullptr), 38u);
  // A logical value of the other half is not an error. It comes back as it is, and storing it
  // would put 6249 where a small raw number belongs.
  EXPECT_EQ(ToRawValue(sc.ctx(), nup, 6249), 6249u) << "portrait logical values are not in the landscape half";
  SetSettingRaw(sc.ctx(), kDmOrientation, 1);
  EXPECT_EQ(ToRawValue(sc.ctx(), nup, 6249), 33u);
  // Rows shared by both halves and the duplex table's own halves.
  EXPECT_EQ(ToLogicalValue(sc.ctx(), nup, 1), 6245u);
  EXPECT_EQ(ToLogicalValue(sc.ctx(), sc.item(94), 1), 6329u);
  SetSettingRaw(sc.ctx(), kDmOrientation, 2);
  // Raw 1 is 6329 in portrait and 6343 in landscape, so the duplex item depends on the orientation
  // in the same way.
  EXPECT_EQ(ToLogicalValue(sc.ctx(), sc.item(94), 1), 6343u);
  EXPECT_EQ(ToLogicalValue(sc.ctx(), sc.item(94), 17), 6345u);
}

TEST(SettingValuesTranslation, PunchAndStapleHalvesFollowTheSheetAfterLayout) {
  // Their second half belongs to a landscape sheet after layout: dmOrientation 2 alone,
  // or a portrait page that 2-up turns. A portrait page, or a landscape page that 2-up
  // turns back, reads the first half.
  struct Case {
    DWORD id;
    DWORD raw;
    WORD firstHalf, secondHalf;
  } cases[] = {{120, 1, 6396, 6403}, {120, 65, 7502, 7503}, {121, 33, 6360, 6378}, {121, 68, 6382, 6364}};
  // The sheet is landscape when exactly one of the two holds: orientation 2, or 2-up switched on.
  // With both, the turns cancel out and the first half applies again.
  struct Sheet {
    DWORD orientation, nup;
    bool landscape;
  } sheets[] = {{1, 0, false}, {2, 0, true}, {1, 1, true}, {2, 1, false}};
  for (const Sheet &sheet : sheets) {
    SettingsContext sc;
    SetSettingRaw(sc.ctx(), kDmOrientation, sheet.orientation);
    SetSettingRaw(sc.ctx(), kQdmFuncSelectNup, sheet.nup);
    // The layout type is 2 for all four sheets, so the N-up switch alone decides whether the page
    // is turned.
    SetSettingRaw(sc.ctx(), kQdmNUPType, 2);
    for (const Case &c : cases) {
      const WORD want = sheet.landscape ? c.secondHalf : c.firstHalf;
      EXPECT_EQ(ToLogicalValue(sc.ctx(), sc.item(c.id), c.raw), want) << c.id << " " << sheet.orientation << sheet.nup;
      // The reverse direction has to use the same half, or a value shown to the user would be
      // stored as a different raw number.
      EXPECT_EQ(ToRawValue(sc.ctx(), sc.item(c.id), want), c.raw) << c.id << " " << sheet.orientation << sheet.nup;
    }
  }
}

// A row with the logical value 0xFFFF exists but may not be chosen. Raw 2 therefore comes back as
// 2, just like a number without a row, and HasLogicalValue is the way to tell a real translation
// from such a pass-through.
TEST(SettingValuesTranslation, RowsThatMayNotBeChosenAreNeverChosen) {
  SettingsContext sc;
  SettingItem *paper = sc.item(8);  // raw 2 is listed as not choosable
  EXPECT_EQ(ToLogicalValue(sc.ctx(), paper, 2), 2u);
  EXPECT_FALSE(HasLogicalValue(sc.ctx(), paper, 2));
  EXPECT_TRUE(HasLogicalValue(sc.ctx(), paper, 1));
  EXPECT_EQ(ToRawValue(sc.ctx(), paper, 0xFFFF), 0xFFFFu) << "no row answers to 0xFFFF";
  EXPECT_EQ(ToLogicalValue(sc.ctx(), paper, 9), 41u);
  EXPECT_EQ(ToRawValue(sc.ctx(), paper, 41), 9u);
  // The first matching row wins: every row of wdmUserSetType reads raw 0 as 6137.
  EXPECT_EQ(ToLogicalValue(sc.ctx(), sc.item(928), 0), 6137u);
  EXPECT_EQ(ToRawValue(sc.ctx(), sc.item(928), 6137), 0u);
  // No item, or an item without table.
  EXPECT_EQ(ToLogicalValue(sc.ctx(), nullptr, 77), 77u);
  EXPECT_FALSE(HasLogicalValue(sc.ctx(), sc.item(12), 1));
}

// The translation by definition: the first choosable row of the half.
ULONGLONG ScanRaw(const ValueTranslation *half, ULONGLONG raw) {
  // A logical value of 0 ends a half. The comparison uses the low 32 bits of the input, but a miss
  // returns the input whole: 0x100000001 matches a row with raw 1, and without such a row comes
  // back uncut.
  for (; half->logicalValue != 0; ++half) {
    if (half->rawValue == (DWORD)raw && half->logicalValue != 0xFFFF) return half->logicalValue;
  }
  return raw;
}

// Kept apart from ScanRaw because a pass-through there can equal a genuine logical value, so its
// result does not say whether a row was found.
bool ScanHas(const ValueTranslation *half, ULONGLONG raw) {
  for (; half->logicalValue != 0; ++half) {
    if (half->rawValue == (DWORD)raw && half->logicalValue != 0xFFFF) return true;
  }
  return false;
}

// Matches on the low 16 bits, so 0x10000 + 2026 finds the row of 2026. The input 0xFFFF never
// matches, although rows with that value exist.
ULONGLONG ScanLogical(const ValueTranslation *half, ULONGLONG logical) {
  for (; half->logicalValue != 0; ++half) {
    if (half->logicalValue == (WORD)logical && half->logicalValue != 0xFFFF) return half->rawValue;
  }
  return logical;
}

// Compares the translation functions with the plain scans above for each table that one
// orientation setting can select. The private copy has the same rows at another address, so the
// answer must come from the rows and not from knowing the table.
TEST(SettingValuesTranslation, EveryTableTranslatesAsItsRowsSay) {
  // Each item's table, through the context's item and through an item whose table is
  // a private copy of the rows, in each half it has.
  SettingsContext sc;
  int tables = 0;
  for (WORD i = 0; i < sc.ctx()->items->count; ++i) {
    SettingItem *item = &sc.ctx()->items->items[i];
    const ValueTranslation *rows = item->extension->translation;
    if (rows == nullptr) continue;
    // Counted before the two sheet-dependent items are skipped, so the total at the end includes
    // them.
    ++tables;
    if (item->id == 120 || item->id == 121) continue;  // their half follows the sheet after layout
    bool twoHalves = item->id == 92 || item->id == 94;  // halves chosen by dmOrientation
    size_t length = 0;
    // Measures the table with the end row of each half, because the copy needs those zero rows:
    // without them a lookup in the copy would run past its last row.
    for (int half = 0; half < (twoHalves ? 2 : 1); ++half) {
      while (rows[length].logicalValue != 0) ++length;
      ++length;
    }
    std::vector<ValueTranslation> copy(rows, rows + length);
    // The copied item points to this local extension, which in turn points into the vector, so
    // both have to live until the last lookup of this item.
    ItemExtension copyExt{copy.data(), item->extension->keyName};
    SettingItem copied = *item;
    copied.extension = &copyExt;
    for (int half = 0; half < (twoHalves ? 2 : 1); ++half) {
      SetSettingRaw(sc.ctx(), kDmOrientation, half == 1 ? 2 : 1);
      const ValueTranslation *start = rows;
      if (half == 1) {
        while (start->logicalValue != 0) ++start;
        // Steps over the end row of the first half, so that the scan starts on the first row of
        // the second.
        ++start;
      }
      // Edge inputs: zero, the largest 32-bit number, and one beyond 32 bits that must act like
      // raw 1 when such a row exists.
      std::vector<ULONGLONG> raws = {0, 0xFFFFFFFFu, 0x100000001ull};
      // These cover the end marker, the value that may not be chosen, and a number whose low 16
      // bits match the first row.
      std::vector<ULONGLONG> logicals = {0, 0xFFFF, 0x10000u + start->logicalValue};
      for (const ValueTranslation *row = start; row->logicalValue != 0; ++row) {
        raws.push_back(row->rawValue);
        // The number after each row is tried as well; it may hit another row or none, and the scan
        // decides which answer is right.
        raws.push_back(row->rawValue + 1);
        logicals.push_back(row->logicalValue);
        logicals.push_back(row->logicalValue + 1u);
      }
      for (ULONGLONG raw : raws) {
        ULONGLONG want = ScanRaw(start, raw);
        ASSERT_EQ(ToLogicalValue(sc.ctx(), item, raw), want) << item->id << " raw " << raw;
        ASSERT_EQ(ToLogicalValue(sc.ctx(), &copied, raw), want) << item->id << " raw " << raw << " (copy)";
        ASSERT_EQ(HasLogicalValue(sc.ctx(), item, raw) != FALSE, ScanHas(start, raw)) << item->id << " raw " << raw;
      }
      for (ULONGLONG logical : logicals) {
        ULONGLONG want = ScanLogical(start, logical);
        ASSERT_EQ(ToRawValue(sc.ctx(), item, logical), want) << item->id << " logical " << logical;
        ASSERT_EQ(ToRawValue(sc.ctx(), &copied, logical), want) << item->id << " logical " << logical << " (copy)";
      }
    }
  }
  EXPECT_EQ(tables, 113);
}

// The list is not one range: 1120 and 1124 belong to it while 1121 does not, and 10281 and 10287
// lie outside between 10280 and 10288. New ids have to be checked one by one.
TEST(SettingValuesTranslation, ValueSubstitutionIdList) {
  for (DWORD id : {13u, 123u, 346u, 918u, 1005u, 1009u, 1120u, 1124u, 1156u, 10276u, 10280u, 10288u}) {
    EXPECT_TRUE(HasValueSubstitution(id)) << id;
  }
  for (DWORD id : {12u, 1004u, 1010u, 1121u, 1160u, 10281u, 10287u}) EXPECT_FALSE(HasValueSubstitution(id)) << id;
}

// ---- Texts ----

TEST(SettingValuesText, AnsiTextIsCutToTheFieldAndTerminated) {
  // Nine bytes leave room for eight characters and the terminator, so the twenty given are cut
  // after H. The setter returns the address of the field in the block, and the getter returns the
  // same address besides filling the caller's buffer.
  SettingsContext sc;
  SettingItem *user = sc.item(202);  // 9 bytes
  BYTE *field = SetItemString(sc.ctx(), user, u"ABCDEFGHIJKLMNOPQRST");
  ASSERT_EQ(field, sc.bytes() + 597);
  EXPECT_EQ(field[8], 0);
  EXPECT_EQ(sc.bytes()[606], 0) << "the next field is untouched";
  WCHAR text[16] = {};
  EXPECT_EQ(GetItemString(sc.ctx(), user, text), field);
  EXPECT_EQ(std::u16string(text), u"ABCDEFGH");
  EXPECT_EQ(user->marks & ITEM_MARK_CHANGED_MASK, ITEM_MARK_CHANGED);
  // A shorter text replaces all of the old one.
  SetItemString(sc.ctx(), user, u"xy");
  GetItemString(sc.ctx(), user, text);
  EXPECT_EQ(std::u16string(text), u"xy");
  // The old text had a D here. A zero behind the terminator shows that the rest of the field is
  // cleared, so no remains of a longer text stay in the block.
  EXPECT_EQ(field[3], 0);
}

TEST(SettingValuesText, AnsiFieldWithoutTerminatorReadsWithinItsSize) {
  SettingsContext sc;
  // The run of Q goes on through the next field, so a read that looked for a terminator would
  // leave the item. The reader stops after eight characters and treats the ninth byte as the place
  // of the terminator.
  memset(sc.bytes() + 597, 'Q', 9 + 9);  // qdmUserID and the next field, no NUL
  WCHAR text[16] = {};
  GetItemString(sc.ctx(), sc.item(202), text);
  EXPECT_EQ(std::u16string(text), u"QQQQQQQQ");
}

// Used for the tests that change the ANSI code page, on which the stored bytes of narrow text
// fields depend.
class SettingValuesMachine : public MachineTest {};

TEST_F(SettingValuesMachine, DoubleByteTextIsCutBeforeACharacterThatDoesNotFit) {
  // Has to come before the text calls: in code page 932 each of these kana takes two bytes, which
  // is what makes the cut fall inside a character.
  ASSERT_TRUE(KorvSetAnsiCodePage(932));
  SettingsContext sc;
  SettingItem *user = sc.item(202);  // 9 bytes: 8 for the text and its terminator
  // "A" and four two-byte characters need 9 bytes: the fourth does not fit whole.
  const WCHAR text[] = {u'A', 0x3042, 0x3044, 0x3046, 0x3048, 0};
  BYTE *field = SetItemString(sc.ctx(), user, text);
  ASSERT_NE(field, nullptr);
  // A and three kana use 1 + 6 = 7 bytes. The one byte left before the terminator cannot hold half
  // of the next character, so it stays zero.
  EXPECT_EQ(field[7], 0) << "no lead byte is left without its trail byte";
  EXPECT_EQ(field[8], 0);
  WCHAR back[16] = {};
  GetItemString(sc.ctx(), user, back);
  EXPECT_EQ(std::u16string(back), std::u16string(text, 4));
  // Characters that fill the field exactly are all kept.
  const WCHAR even[] = {0x3042, 0x3044, 0x3046, 0x3048, 0x304A, 0};
  SetItemString(sc.ctx(), user, even);
  GetItemString(sc.ctx(), user, back);
  EXPECT_EQ(std::u16string(back), std::u16string(even, 4));
}

// The field size is in bytes: 64 bytes are 32 wide characters, of which the last is kept for the
// terminator, leaving 31. The terminator lies in the last two bytes, at 102 + 62.
TEST(SettingValuesText, WideTextIsCutToHalfTheSizeLessOne) {
  SettingsContext sc;
  SettingItem *form = sc.item(20);  // dmFormName: 64 bytes at 102
  std::u16string longName(40, u'n');
  SetItemString(sc.ctx(), form, longName.c_str());
  WCHAR text[40] = {};
  GetItemString(sc.ctx(), form, text);
  EXPECT_EQ(std::u16string(text), std::u16string(31, u'n'));
  EXPECT_EQ(ReadLe16(sc.bytes() + 102 + 62), 0);
  SetItemString(sc.ctx(), form, u"Letter");
  GetItemString(sc.ctx(), form, text);
  EXPECT_EQ(std::u16string(text), u"Letter");
}

TEST(SettingValuesText, NonTextItemsAndMissingArguments) {
  SettingsContext sc;
  // "wrong" is kept to the item's size in characters, all the buffer is known to hold.
  struct Case {
    DWORD id;
    DWORD size;
    const char16_t *text;
  } cases[] = {{35, 1, u""}, {12, 2, u"w"}, {6, 4, u"wro"}, {55, 4, u"wro"}};
  for (const Case &c : cases) {
    // The size is both the limit for the text and the index where the guard characters start, so
    // the loop below is meaningless if it does not match.
    ASSERT_EQ(ITEM_SIZE(sc.item(c.id)), c.size) << c.id;
    WCHAR guarded[16];
    // The buffer is filled with a marker to show how far the call writes. An item of 4 bytes may
    // fill four characters: three of the message and the terminator.
    for (WCHAR &ch : guarded) ch = u'#';
    EXPECT_NE(GetItemString(sc.ctx(), sc.item(c.id), guarded), nullptr);
    EXPECT_EQ(std::u16string(guarded), c.text) << c.id;
    for (DWORD i = c.size; i < 16; ++i) EXPECT_EQ(guarded[i], u'#') << c.id << " written past its size at " << i;
  }
  WCHAR text[16] = {};
  SetSettingRaw(sc.ctx(), kDmCopies, 7);
  // Setting a text on a number item still returns the field's address, so a non-null result does
  // not mean that the text was stored: the 7 is gone and the 5 was not parsed.
  EXPECT_NE(SetItemString(sc.ctx(), sc.item(12), u"5"), nullptr);
  EXPECT_EQ(GetSettingRaw(sc.ctx(), kDmCopies, nullptr), 0u) << "a number item is cleared, nothing else";
  EXPECT_EQ(GetItemString(sc.ctx(), nullptr, text), nullptr);
  EXPECT_EQ(GetItemString(sc.ctx(), sc.item(202), nullptr), nullptr);
  EXPECT_EQ(SetItemString(sc.ctx(), sc.item(202), nullptr), nullptr);
}

// ---- Lock tests ----

TEST(SettingValuesLocks, LockBitsAndTheirTests) {
  SettingsContext sc;
  EXPECT_FALSE(HasAnyLockBit(sc.ctx()));
  // A single bit at the end of the group is enough for the general test, while the colour test
  // looks at its own bit and stays false.
  SetSettingRaw(sc.ctx(), kQdmLock001InfoBit7, 1);  // the last of the sixteen
  EXPECT_TRUE(HasAnyLockBit(sc.ctx()));
  EXPECT_FALSE(IsColorLocked(sc.ctx()));
  SetSettingRaw(sc.ctx(), kQdmLock001InfoBitColor, 1);
  EXPECT_TRUE(IsColorLocked(sc.ctx()));
  SetSettingRaw(sc.ctx(), kQdmLock000InfoBitTray, 1);
  EXPECT_TRUE(IsTrayLocked(sc.ctx()));
  EXPECT_FALSE(IsMediaLocked(sc.ctx()));
  // Exactly one bit of this byte is set. The colour bit written before lies in byte 341, so the
  // two lock groups do not mix.
  EXPECT_EQ(sc.bytes()[KORV_SECTION2_START + 340], 0x02);
  EXPECT_EQ(GetCustomFuncSetting(sc.ctx(), kWdmPrintPostTray9Name), 0u);
  SetSettingRaw(sc.ctx(), kWdmCustomFunc0, 1);
  EXPECT_EQ(GetCustomFuncSetting(sc.ctx(), kWdmCustomFunc0), 1u);
}


// The argument is a mask of the texts asked for: 1 for the user name, 2 for the password, 4 for
// the network key. The result keeps the bits whose text is not empty and whose mode is on, judged
// at each call, so texts stored before the modes were switched on count later.
TEST(SettingValuesHelpers, CredentialsCountOnlyWhileAuthenticationIsOn) {
  SettingsContext sc;
  SetItemString(sc.ctx(), sc.item(1112), u"user");
  SetItemString(sc.ctx(), sc.item(1113), u"secret");
  SetItemString(sc.ctx(), sc.item(1114), u"key");
  EXPECT_EQ(GetAuthStringsPresent(sc.ctx(), 7), 0u) << "authentication off";
  SetSettingRaw(sc.ctx(), kQdmPrnFuncAuthenticationMode, 1);
  EXPECT_EQ(GetAuthStringsPresent(sc.ctx(), 7), 3u) << "the network key needs the secure mode";
  EXPECT_EQ(GetAuthStringsPresent(sc.ctx(), 2), 2u);
  SetSettingRaw(sc.ctx(), kQdmPrnFuncAuthenticationSecureMode, 1);
  EXPECT_EQ(GetAuthStringsPresent(sc.ctx(), 7), 7u);
  SetItemString(sc.ctx(), sc.item(1113), u"");
  // Emptying the password removes its bit: 7 without 2 is 5.
  EXPECT_EQ(GetAuthStringsPresent(sc.ctx(), 7), 5u);
}

// Kind 1 refuses the quotation mark and the colon, which kind 2 accepts; the other kinds tried, 0
// and 3, accept nothing. Backspace, code 8, is allowed in both although it is below the space.
// Input is cut to 16 bits, so 0x10041 counts as the letter A.
TEST(SettingValuesHelpers, InputCharacters) {
  struct Case {
    DWORD ch, kind;
    BOOL valid;
  };
  const Case cases[] = {
      {8, 1, TRUE},   {31, 1, FALSE}, {32, 1, TRUE},  {34, 1, FALSE}, {58, 1, FALSE}, {126, 1, TRUE},
      {127, 1, FALSE}, {200, 1, FALSE}, {0x10041, 1, TRUE},  // the character is 16-bit
      {8, 2, TRUE},   {34, 2, TRUE},  {58, 2, TRUE},  {127, 2, FALSE}, {65, 3, FALSE}, {8, 0, FALSE},
  };
  for (const Case &c : cases) EXPECT_EQ(IsValidInputChar(c.ch, c.kind), c.valid) << c.ch << " kind " << c.kind;
}


// The code is worked out from the code page in force at the time of the call. A code page that
// gives no known character set yields 0.
TEST_F(SettingValuesMachine, CharsetCodesFollowTheAnsiCodePage) {
  const std::pair<UINT, DWORD> cases[] = {
      {932, 1},  {1252, 2}, {1250, 3}, {1253, 4}, {1251, 5},  {1254, 6}, {1257, 7},
      {936, 8},  {950, 9},  {1255, 10}, {1256, 11}, {874, 12}, {949, 13},
      {1258, 0},  // a character set the driver has no code for
      {437, 0},   // a code page without a character set
  };
  for (const auto &[codePage, code] : cases) {
    ASSERT_TRUE(KorvSetAnsiCodePage(codePage)) << codePage;
    EXPECT_EQ(GetAnsiCharsetCode(), code) << codePage;
  }
  ASSERT_TRUE(KorvSetAnsiCodePage(1251));
  SettingsContext sc;
  // The mask selects which of the two settings is written: bit 0 the user name, bit 1 the
  // password. Code page 1251 gives code 5, and the setting that was not asked for keeps its 0.
  SetAuthCharsets(sc.ctx(), 2);
  EXPECT_EQ(GetSettingRaw(sc.ctx(), kQdmAuthUserNameCharSet, nullptr), 0u) << "bit 0 not asked";
  EXPECT_EQ(GetSettingRaw(sc.ctx(), kQdmAuthPasswordCharSet, nullptr), 5u);
  SetAuthCharsets(sc.ctx(), 3);
  EXPECT_EQ(GetSettingRaw(sc.ctx(), kQdmAuthUserNameCharSet, nullptr), 5u);
}

TEST(SettingValuesHelpers, DecimalCommaLanguages) {
  SettingsContext sc;
  // Values on both sides of the change are tried: 1 is still without the comma and 2 has it, 15
  // has it and 16 does not.
  for (const auto &[language, comma] : {std::pair<DWORD, bool>{0, false}, {1, false}, {2, true}, {15, true}, {16, false}}) {
    SetSettingRaw(sc.ctx(), kQdmLanguageID, language);
    EXPECT_EQ(UsesDecimalComma(sc.ctx()) != FALSE, comma) << language;
  }
}

// Value 0 means off and does not count as a sort type. An answer of 1 means that more values exist
// than the buffer holds, which is enough for a yes, while a failed query counts as none.
TEST(SettingValuesHelpers, SortTypesNeedAnAvailableValueOtherThanOff) {
  SettingsContext sc;
  EXPECT_FALSE(HasAvailableSortTypes(sc.ctx())) << "no model: no sort value is offered";
  EXPECT_FALSE(HasAvailableSortTypes(nullptr));
  struct Case {
    std::vector<LONGLONG> values;  // the allowed sort values
    int answer;                    // nonzero: the query answers this with `count`
    DWORD count;
    bool available;
  } cases[] = {
      {{}, 0, 0, false},         // nothing offered
      {{0}, 0, 0, false},        // only "off"
      {{2}, 0, 0, true},         // one value other than off
      {{0, 1}, 0, 0, true},      // off and another
      {{}, 1, 9, true},          // more values than the buffer holds
      {{}, -1, 0, false},        // out of memory
  };
  for (const Case &c : cases) {
    korvtest::ModelStandIn model;
    model.allowed[kQdmSortType] = c.values;
    model.allowedAnswer = c.answer;
    model.allowedCount = c.count;
    EXPECT_EQ(HasAvailableSortTypes(sc.ctx()) != FALSE, c.available) << c.values.size() << " " << c.answer;
  }
}

TEST(SettingValuesHelpers, AlternateLabelFollowsTheFlagSettingWithoutARule) {
  SettingsContext sc;
  // The cases below assume this precondition; if it failed, their results would say nothing about
  // the label rules.
  ASSERT_TRUE(IsFeatureKindEnabled(sc.ctx(), 2, 0));
  struct Case {
    SHORT altLabelId;
    SHORT flagSettingId;
    DWORD flagValue;
    bool alternate;
  } cases[] = {
      {0, 61, 1, false},     // no alternate label
      {1500, 0, 1, false},   // no flag setting
      {1500, 61, 0, false},  // flag setting off
      {1500, 61, 1, true},   {1500, 10058, 1, true},
  };
  for (const Case &c : cases) {
    if (c.flagSettingId != 0) SetSettingRaw(sc.ctx(), (DWORD)c.flagSettingId, c.flagValue);
    // Zero initialisation leaves the rule node null, so no Judge is asked and the flag setting
    // decides.
    Control control{};
    control.dlgItemId = 2001;
    control.altLabelId = c.altLabelId;
    control.flagSettingId = c.flagSettingId;
    EXPECT_EQ(UsesAlternateLabel(sc.ctx(), &control) != FALSE, c.alternate)
        << c.altLabelId << " " << c.flagSettingId << " " << c.flagValue;
    // The context is shared by all cases, so the flag is put back to 0 before the next one.
    if (c.flagSettingId != 0) SetSettingRaw(sc.ctx(), (DWORD)c.flagSettingId, 0);
  }
  EXPECT_FALSE(UsesAlternateLabel(sc.ctx(), nullptr));
}

// The order is the option's own Judge, then the feature's, then the flag setting. In the four
// cases with a Judge the flag says the opposite of the expected answer, so falling through to it
// would be noticed.
TEST(SettingValuesHelpers, AlternateLabelFollowsTheRuleJudgeBeforeTheFlag) {
  SettingsContext sc;
  const DWORD feature = 686;
  korvtest::FakeJudge yes{1}, no{0};
  struct Case {
    const korvtest::FakeJudge *optionJudge;   // the Judge of the control's own option
    const korvtest::FakeJudge *featureJudge;  // the feature's Judge
    DWORD flagValue;
    bool alternate;
  } cases[] = {
      {&yes, &no, 0, true},       // the option's Judge first
      {&no, &yes, 1, false},      // ... and it wins over the feature's and the flag
      {nullptr, &yes, 0, true},   // else the feature's
      {nullptr, &no, 1, false},   // a Judge answers even against the flag
      {nullptr, nullptr, 1, true},  // no Judge: the flag setting
      {nullptr, nullptr, 0, false},
  };
  for (const Case &c : cases) {
    korvtest::ModelStandIn model;
    korvtest::FakeNode &node = model.nodes[feature];
    // The key is the dialog item id of the control built below; with another number the option's
    // Judge would not be found and the feature's would answer.
    if (c.optionJudge != nullptr) node.optionJudges[2001] = c.optionJudge;
    node.featureJudge = c.featureJudge;
    SetSettingRaw(sc.ctx(), kQdmMediaType, c.flagValue);
    Control control{};
    control.dlgItemId = 2001;
    control.altLabelId = 1500;
    control.flagSettingId = (SHORT)kQdmMediaType;
    control.ruleNode = FindFeatureByIndex(feature, sc.ctx());
    EXPECT_EQ(UsesAlternateLabel(sc.ctx(), &control) != FALSE, c.alternate)
        << (c.optionJudge ? c.optionJudge->value : -1) << " " << (c.featureJudge ? c.featureJudge->value : -1)
        << " " << c.flagValue;
    // The id of the alternate label is checked first, so even a Judge that says yes cannot select
    // a label that is not there.
    control.altLabelId = 0;
    EXPECT_FALSE(UsesAlternateLabel(sc.ctx(), &control)) << "no alternate label, no question";
  }
}

// Here the model states the sheet orientation and the settings are left alone, while the earlier
// punch and staple test derives it from orientation and N-up.
TEST(SettingValuesTranslation, PunchAndStapleUseTheirSecondHalfOnALandscapeSheet) {
  struct Case {
    DWORD id;
    DWORD raw;
    WORD firstHalf;
    WORD secondHalf;
  } cases[] = {{kQdmPunchType, 1, 6396, 6403},
               {kQdmPunchType, 65, 7502, 7503},
               {kQdmStapleType, 33, 6360, 6378},
               {kQdmStapleType, 68, 6382, 6364}};
  SettingsContext sc;
  korvtest::ModelStandIn model;
  for (DWORD landscape : {0u, 1u}) {
    model.sheetLandscape = landscape;
    for (const Case &c : cases) {
      WORD want = landscape ? c.secondHalf : c.firstHalf;
      EXPECT_EQ(ToLogicalValue(sc.ctx(), sc.item(c.id), c.raw), want) << c.id << " " << landscape;
      // Translating back with the same sheet must return the original raw number, so that reading
      // and storing a value does not change it.
      EXPECT_EQ(ToRawValue(sc.ctx(), sc.item(c.id), want), c.raw) << c.id << " " << landscape;
    }
  }
}

class DriverIdTest : public korvtest::ServicesTest {};

TEST_F(DriverIdTest, DriverIdComesFromTheModelSectionOfTheDriverIni) {
  SettingsContext sc;
  sc.ctx()->printer = AddPrinter(u"Laser");
  const std::string ini = machine_.HostPath("drives/c/Windows/system32/spool/drivers/x64/3/QV7LW172.ini");
  // A value from before the load, so the 0 expected next shows that a missing INI resets the
  // setting and does not leave the old number in place.
  SetSettingRaw(sc.ctx(), kQdmDriverID, 5);
  LoadDriverIdSetting(sc.ctx());
  EXPECT_EQ(GetSettingRaw(sc.ctx(), kQdmDriverID, nullptr), 0u) << "no driver INI";
  // The other section comes first and has its own DriverID, so taking the first match in the file
  // would give 12. The temporary stream is closed at the end of this statement, which puts the
  // text on disk before the load reads it.
  std::ofstream(ini) << "[Other Model]\r\nDriverID=12\r\n[KORV Model 93]\r\nDriverID=77\r\n";
  LoadDriverIdSetting(sc.ctx());
  EXPECT_EQ(GetSettingRaw(sc.ctx(), kQdmDriverID, nullptr), 77u);
  EXPECT_EQ(sc.item(684)->marks & ITEM_MARK_CHANGED_MASK, ITEM_MARK_CHANGED);
}

// Controls start out pointing at the shared template's items. Setting the behaviour flags also
// redirects them to the items of this context, so it has to run after the pages are attached and
// before a control is read or written.
TEST(SettingValuesBookkeeping, PageSetUpBindsControlsToTheContextsItems) {
  SettingsContext sc;
  const SettingItemTable *tmpl = GetTemplateItemTable();
  Control controls[2] = {};
  // Index 6 holds id 7, as the template's ids start at 1.
  controls[0].item = &tmpl->items[6];  // dmOrientation of the template
  controls[1].item = nullptr;
  Page page{};
  page.controls = controls;
  page.controlCount = 2;
  PageTable pages{1, &page};
  sc.ctx()->pages = &pages;
  AssignItemBehaviourFlags(sc.ctx());
  EXPECT_EQ(controls[0].item, sc.item(7));
  // A control without an item is left alone and must not be bound to one.
  EXPECT_EQ(controls[1].item, nullptr);
  // Controls work with logical values: 2027 goes through the orientation table and is stored as
  // raw 2.
  SetControlValue(sc.ctx(), &controls[0], 2027);
  EXPECT_EQ(GetSettingRaw(sc.ctx(), kDmOrientation, nullptr), 2u);
  EXPECT_EQ(GetControlValue(sc.ctx(), &controls[0]), 2027u);
}

}  // namespace
