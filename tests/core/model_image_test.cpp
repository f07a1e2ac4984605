// The loaded model description: the flattened block and its header slots, the cache
// file (name, freshness, round trip, the checks a read block must pass) and the
// process-wide list of loaded descriptions.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "model/description_cache.h"
#include "model/description_image.h"
#include "model/description_records.h"
#include "model_test_util.h"
#include "platform/windows.h"
#include "services/memory.h"
#include "temp_machine.h"

namespace {

// Reads in binary, which the comparisons of cache files byte by byte depend on. A missing file
// gives an empty string, so callers check the size or the content before they use it.
std::string ReadHost(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteHostFile(const std::string &path, const std::string &bytes) {
  // The directory may not exist yet in a new temporary machine, and opening the file would then
  // fail without a message.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // The stream is a temporary and closes at the end of this statement, so the bytes are on disk
  // before the caller lets anything read the file.
  std::ofstream(path, std::ios::binary) << bytes;
}

// Exclusive rows lie one directly behind the other in the block, so adding this to the offset of
// one row gives the offset of the next.
constexpr size_t kRowBytes = sizeof(ExclusiveRow);
const std::string kFixtureText = ReadHost(std::string(KORV_FIXTURES_DIR) + "/model_fixture.qpd");

// ---- A deep walk of a relocated block, as text ----

std::string Str(const BYTE *bytes) { return Bytes(bytes); }
// Each character is narrowed by a cast, which suits the ASCII file names and versions compared
// here. The pointer moves along the text, but it can be null at the end only if it was null at the
// start, so an absent string and an empty one stay apart in the output.
std::string Wide(const WCHAR *text) {
  std::string out;
  for (; text != nullptr && *text != 0; ++text) out += static_cast<char>(*text);
  return text == nullptr ? "<none>" : out;
}
// Prints the tokens, not the address of the code, so that two blocks at different places in memory
// give the same text.
std::string Code(const void *code) {
  const JudgeToken *tokens = static_cast<const JudgeToken *>(code);
  return tokens != nullptr ? JudgeText(tokens, GetJudgeCodeLength(tokens)) : "<none>";
}
template <typename T>
const T *As(ULONGLONG reference) {
  // Reference fields are 64-bit integers in the block. They are addresses only once
  // RelocateDescription has run; before that they hold offsets, and following one would read
  // arbitrary memory.
  return reinterpret_cast<const T *>(static_cast<uintptr_t>(reference));
}

void WalkActions(std::ostream &out, ULONGLONG first) {
  for (const RuleActionEntry *a = As<RuleActionEntry>(first); a != nullptr; a = a->next)
    out << " action(" << a->target << "," << a->targetKind << "," << a->value << ")";
}
void WalkTransacts(std::ostream &out, ULONGLONG first) {
  for (const RuleTransactEntry *t = As<RuleTransactEntry>(first); t != nullptr; t = t->next) {
    out << " transact[" << Code(As<void>(t->judge));
    // The action list hangs on its transact, so it is printed inside the brackets; an action moved
    // to another transact changes the text even if the overall order stays the same.
    WalkActions(out, t->action);
    out << "]";
  }
}
// Declared ahead because blocks and statements contain each other: a block holds two statement
// lists, and a Command statement holds a block.
void WalkBlock(std::ostream &out, const CommandBlock *block);
// kind decides which record a statement really is, so it has to be tested before the cast. Kinds
// without a branch of their own are printed by number alone, which still pins their place in the
// list.
void WalkStatements(std::ostream &out, const CommandStatement *s) {
  for (; s != nullptr; s = s->next) {
    out << " s" << s->kind;
    if (s->kind == STATEMENT_GROUP_TYPE) {
      const GroupTypeStatement *g = reinterpret_cast<const GroupTypeStatement *>(s);
      out << "(" << g->featureIndex << "," << g->number << ")";
    } else if (s->kind == STATEMENT_STRING_TYPE) {
      const StringTypeStatement *t = reinterpret_cast<const StringTypeStatement *>(s);
      out << "(" << t->stringIdOrLength << "," << Str(t->bytes) << ")";
    } else if (s->kind == STATEMENT_COMMAND) {
      WalkBlock(out, reinterpret_cast<const CommandTypeStatement *>(s)->block);
    }
  }
}
void WalkBlock(std::ostream &out, const CommandBlock *block) {
  // A missing block prints as empty braces, so it differs from a block that exists with no
  // statements, which prints its Judge, then and else.
  if (block == nullptr) {
    out << " {}";
    return;
  }
  out << " {" << Code(As<void>(block->judge)) << " then";
  WalkStatements(out, block->thenStatements);
  out << " else";
  WalkStatements(out, block->elseStatements);
  out << "}";
}

// Turns a relocated block into text that contains no addresses: links are followed, and nodes are
// named by feature index or by position. Two copies of one description therefore compare equal as
// strings wherever they are loaded, and a failure shows readable text. It must not be called
// before relocation.
std::string Walk(const ModelDescription *model) {
  std::ostringstream out;
  const DescriptionHeader &h = model->header;
  out << Wide(h.fileVersion) << " " << Wide(h.uiResDllName) << " " << Wide(h.excDepDllName) << "\n";
  // Kept in list order so that the setting slots further down can be printed as positions in this
  // list.
  std::vector<const FeatureNode *> nodes;
  for (const FeatureNode *n = h.firstNode; n != nullptr; n = n->next) nodes.push_back(n);
  for (const FeatureNode *n : nodes) {
    out << "node " << n->featureIndex << "/" << n->variant << " id " << n->settingId << " type " << n->type
        << " default " << n->defaultIndex;
    if (n->optionCommands != nullptr)
      out << " pair " << Str(n->optionCommands->first) << "|" << Str(n->optionCommands->second);
    if (n->ruleRow != nullptr) out << " row " << n->ruleRow->featureIndex;
    // The flag bits are removed for choosing the branch; the raw type with its flags has already
    // been printed above, so a change in them still shows.
    const WORD type = n->type & FEATURE_TYPE_FLAGS_OFF;
    // A set bit among the lowest two marks a payload that is a list of options; Boolean, numeric
    // and string features have a single record instead. Each option starts with the common
    // FeatureOption part, so id, command and next can be read before the type picks the larger
    // record.
    if (n->payload != nullptr && (type & 0x3u) != 0) {
      for (const FeatureOption *o = static_cast<const FeatureOption *>(n->payload); o != nullptr; o = o->next) {
        out << "\n  option " << o->optionId << " " << Str(o->command);
        if (type == FEATURE_TYPE_PICK_PAGE) {
          const PageOption *p = reinterpret_cast<const PageOption *>(o);
          out << " mm " << p->mmWidth << "x" << p->mmLength;
          // Of the numbers in a page value the first and the sixth are printed. The others are
          // covered by the test that pins the exact bytes of the cache files.
          for (const PageValueEntry *v = p->pageValues; v != nullptr; v = v->next)
            out << " pv(" << v->resolution << "," << v->orientation << "," << v->conditionFeature << ","
                << v->numbers[0] << "," << v->numbers[5] << ")";
        } else if (type == FEATURE_TYPE_PICK_SLOT) {
          const SlotOption *p = reinterpret_cast<const SlotOption *>(o);
          for (LONG i = 0; i < p->paperCount; ++i) out << " paper " << p->papers[i];
        } else if (type == FEATURE_TYPE_FONT_TABLE) {
          const FontTableOption *p = reinterpret_cast<const FontTableOption *>(o);
          // The two name arrays run in parallel: entry i of one belongs to entry i of the other,
          // and pairCount is the length of both.
          for (LONG i = 0; i < p->pairCount; ++i) out << " " << Str(p->trueTypeNames[i]) << "=" << Str(p->deviceNames[i]);
        }
      }
    } else if (n->payload != nullptr && type == FEATURE_TYPE_BOOLEAN) {
      const BooleanRecord *b = static_cast<const BooleanRecord *>(n->payload);
      out << " bool " << b->defaultValue << " " << Str(b->trueCommand) << "/" << Str(b->falseCommand);
    } else if (n->payload != nullptr && type == FEATURE_TYPE_NUMERIC) {
      const NumericRecord *v = static_cast<const NumericRecord *>(n->payload);
      out << " numeric " << v->lead << " " << v->defaultValue << " " << v->minimum << " " << v->maximum;
    } else if (n->payload != nullptr && type == FEATURE_TYPE_STRING) {
      const StringRecord *v = static_cast<const StringRecord *>(n->payload);
      out << " string " << v->number << " " << v->charClass << " " << v->displayFlags;
    }
    out << "\n";
  }
  // Every id is tried, and ids between the ranges simply have no slot. The cast drops const
  // because the lookup takes a changeable header; nothing is written through the result.
  for (DWORD id = 1; id <= DESC_HIGH_ID_LAST; ++id) {
    FeatureNode **slot = DescriptionSlotForSetting(const_cast<DescriptionHeader *>(&h), id);
    if (slot != nullptr && *slot != nullptr) {
      // If a slot names a node that is not in the list, the search ends at the size of the list, a
      // position no node has, so the error is visible in the text.
      size_t index = 0;
      while (index < nodes.size() && nodes[index] != *slot) ++index;
      out << "slot " << id << " -> node " << index << "\n";
    }
  }
  for (const ExclusiveRow *r = h.firstExclusiveRow; r != nullptr; r = r->next) {
    out << "row " << r->featureIndex << " " << Code(As<void>(r->disableJudge)) << " " << Code(As<void>(r->hideJudge))
        << " " << Code(As<void>(r->thirdJudge));
    for (const RuleItemEntry *i = As<RuleItemEntry>(r->item); i != nullptr; i = i->next)
      out << " item(" << i->option << " " << Code(As<void>(i->disableJudge)) << ")";
    // An alert holds its possible answers, and each answer holds the transacts that it sets off,
    // so the nesting of the loops follows the ownership in the block.
    for (const RuleAlertEntry *a = As<RuleAlertEntry>(r->alert); a != nullptr; a = a->next) {
      out << " alert(" << Code(As<void>(a->judge)) << " " << a->message << " " << a->icon << " " << a->buttons;
      for (const RuleAlertActionEntry *aa = As<RuleAlertActionEntry>(a->alertAction); aa != nullptr; aa = aa->next) {
        out << " answer " << aa->button << " page " << aa->page;
        WalkTransacts(out, aa->transact);
      }
      out << ")";
    }
    WalkTransacts(out, r->transact);
    WalkTransacts(out, r->secondTransact);
    out << "\n";
  }
  // The order is fixed here and not taken from the header layout; the groups carry no names in the
  // output and are told apart by their position.
  const CommandBlock *groups[] = {h.jobStart, h.jobEnd, h.docReset, h.pageStart, h.pageEnd};
  for (const CommandBlock *g : groups) {
    out << "group";
    WalkBlock(out, g);
    out << "\n";
  }
  for (DWORD i = 0; i < h.deviceFontCount; ++i) out << "font " << h.deviceFonts[i]->fontId << " " << Str(h.deviceFonts[i]->name) << "\n";
  for (DWORD i = 0; i < h.fontCartridgeCount; ++i)
    out << "cartridge " << h.fontCartridges[i]->fontId << " " << Str(h.fontCartridges[i]->name) << "\n";
  return out.str();
}

// ---- Fixture: description files in a machine of their own ----

class ModelImageTest : public MachineTest {
 protected:
  // The list of loaded descriptions belongs to the process, not to a test. It is emptied before
  // and after, so neither an earlier test of another suite nor this one leaves entries behind.
  void SetUp() override { FreeDescriptionCache(); }
  void TearDown() override {
    FreeDescriptionCache();
    // These blocks are owned by the fixture and released one by one. A block handed to
    // AddCachedDescription must not be in this vector as well, since FreeDescriptionCache frees
    // those and the memory would be freed twice.
    for (ModelDescription *m : built_) FreeIfNotNull(m);
  }
  // Writes the text as C:\models\<name> and answers its Windows path.
  std::u16string Place(const std::string &name, const std::string &text) {
    WriteHostFile(machine_.HostPath("drives/c/models/" + name), text);
    std::u16string path = u"C:\\models\\";
    for (char c : name) path += static_cast<char16_t>(c);
    return path;
  }
  std::string CacheHost(const std::string &name) { return machine_.HostPath("drives/c/models/" + name); }
  // With write set, the build also stores the cache file beside the description, under the same
  // name with the extension BCS. The result is recorded at once, so it is freed even when a later
  // assertion ends the test.
  ModelDescription *Build(const std::u16string &path, BOOL write = FALSE) {
    ModelDescription *m = BuildModelDescription(nullptr, path.c_str(), write);
    if (m != nullptr) built_.push_back(m);
    return m;
  }
  // The cache file `cacheName` a build of `path` wrote: its size field is its length, and it
  // reads back and relocates into a model that walks as `built` does. Gives the file's bytes
  // and the walk.
  void ReadBack(const std::u16string &path, const std::string &cacheName, const ModelDescription *built,
                std::string *file, std::string *walk) {
    *file = ReadHost(CacheHost(cacheName));
    ASSERT_GT(file->size(), sizeof(DescriptionHeader));
    DWORD declared = 0;
    // The total size is a four-byte field at byte 32 of the header. It is copied out because the
    // string's buffer need not be aligned for a direct read.
    std::memcpy(&declared, file->data() + 32, 4);
    EXPECT_EQ(file->size(), declared);
    EXPECT_EQ(built->header.totalSize, declared);
    // Reading gives the block as it is in the file, with offsets in its references. It is put on
    // the list for freeing before relocation is tried, so a refusal does not leak it, and it can
    // be walked only after relocation.
    ModelDescription *read = ReadDescriptionCache(path.c_str());
    ASSERT_NE(read, nullptr);
    built_.push_back(read);
    ASSERT_TRUE(RelocateDescription(read));
    *walk = Walk(built);
    EXPECT_EQ(Walk(read), *walk);
  }
  std::vector<ModelDescription *> built_;
};

}  // namespace

TEST(ModelImageSlots, SettingIdsMapToTheirHeaderOffsets) {
  // The expected offsets follow from 8-byte slots in three ranges: id 696 is at 48 + 8 * 695 =
  // 5608, id 10434 at 5616 + 8 * 433 = 9080, and id 1543 at 9088 + 8 * 846 = 15856. The ids from
  // 697 on lie behind those from 10001 on, so the order in the header is not the order of the ids.
  // Each range is tested at both ends and just outside them.
  struct Case {
    DWORD id;
    long offset;  // -1: no slot
  } cases[] = {{1, 48}, {696, 5608}, {10001, 5616}, {10434, 9080}, {697, 9088}, {1543, 15856},
               {0, -1}, {1544, -1}, {10000, -1}, {10435, -1}};
  DescriptionHeader header{};
  for (const Case &c : cases) {
    FeatureNode **slot = DescriptionSlotForSetting(&header, c.id);
    // The difference is taken between byte pointers; between slot pointers it would count in units
    // of eight bytes.
    const long offset = slot != nullptr ? reinterpret_cast<BYTE *>(slot) - reinterpret_cast<BYTE *>(&header) : -1;
    EXPECT_EQ(offset, c.offset) << c.id;
  }
}

// Variants and Identity nodes lead the node list, the last declared first; a main node
// keeps its slot whatever the order.
TEST_F(ModelImageTest, VariantsLeadTheNodeListAndNeverTakeTheMainSlot) {
  const std::string text =
      "*OpenUI *QPD_RADIOLIST_1: PickOne\n"
      "*QPD_RADIOLIST_1 IDC_PRESET_RADIO_PORTRAIT: \"P\"\n"
      "*CloseUI\n"
      "*OpenUI *QPD_OptionDuplex: Boolean\n"
      "*CloseUI\n"
      "*OpenUI *QPD_RADIOLIST_1 1: PickOne\n"
      "*CloseUI\n"
      "*OpenUI *QPD_RADIOLIST_1 2: PickOne\n"
      "*CloseUI\n"
      "*OpenUI *QPD_RADIOLIST_2: Identity *QPD_RADIOLIST_1\n"
      "*CloseUI\n";
  ModelDescription *m = Build(Place("V.KPD", text));
  ASSERT_NE(m, nullptr);
  std::vector<std::pair<WORD, WORD>> order;
  for (const FeatureNode *n = m->header.firstNode; n != nullptr; n = n->next) order.push_back({n->featureIndex, n->variant});
  // The Identity node 600 was declared last and comes first, then variants 2 and 1 in reverse
  // order of declaration. The main nodes follow in the order of the text, 547 before 32.
  const std::vector<std::pair<WORD, WORD>> expected = {{600, 547}, {547, 2}, {547, 1}, {547, 0}, {32, 0}};
  EXPECT_EQ(order, expected);
  // Setting 7 belongs to feature 547. Three other nodes that share its data stand before the main
  // node in the list, so a slot filled from the first match would hold a wrong node.
  const FeatureNode *slot7 = *DescriptionSlotForSetting(&m->header, 7);
  ASSERT_NE(slot7, nullptr);
  EXPECT_EQ(slot7->variant, 0);
  // The variants and the Identity node share the main node's options.
  const FeatureNode *main = slot7;
  // Addresses are compared, not contents: one option list is shared, so the walk must not treat
  // the payload as the property of a single node.
  for (const FeatureNode *n = m->header.firstNode; n != main; n = n->next) EXPECT_EQ(n->payload, main->payload);
  EXPECT_NE(main->payload, nullptr);
}

TEST_F(ModelImageTest, FixtureRoundTripsThroughTheCacheFile) {
  const std::u16string path = Place("QV7TEST1.KPD", kFixtureText);
  ModelDescription *built = Build(path, TRUE);
  ASSERT_NE(built, nullptr);
  std::string file, walk;
  ASSERT_NO_FATAL_FAILURE(ReadBack(path, "QV7TEST1.BCS", built, &file, &walk));
  // What the walk holds comes from the text.
  for (const char *part : {"9.00 QV7LWRus.dll QV7LW140.DLL", "pair PAPER=|\r\n", "SUBSTITUTE", "Courier New=Courier",
                           "font 2 CG Times", "cartridge 101 Barcode", "s2(11,PORTRAIT\r\n)", "action(10014,0,0)"})
    EXPECT_NE(walk.find(part), std::string::npos) << part;
  // Building again gives the same bytes.
  ModelDescription *again = Build(path, TRUE);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(ReadHost(CacheHost("QV7TEST1.BCS")), file);
}

// The large description the build writes from the template tables goes through its cache
// file unchanged, every paper's page values and every row included.
TEST_F(ModelImageTest, LargeDescriptionRoundTripsThroughTheCacheFile) {
  const std::string text = ReadHost(KORV_LARGE_MODEL);
  ASSERT_FALSE(text.empty()) << KORV_LARGE_MODEL;
  const std::u16string path = Place("QV7LARGE.KPD", text);
  ModelDescription *built = Build(path, TRUE);
  ASSERT_NE(built, nullptr);
  std::string file, walk;
  ASSERT_NO_FATAL_FAILURE(ReadBack(path, "QV7LARGE.BCS", built, &file, &walk));
  // Counts by searching on from one position behind the last match. The patterns start with a line
  // break on purpose: "\nnode " leaves out the slot lines, which contain "-> node", and "\nrow "
  // leaves out the row numbers printed within node lines.
  auto count = [&walk](const std::string &part) {
    size_t n = 0;
    for (size_t at = walk.find(part); at != std::string::npos; at = walk.find(part, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("\nnode "), 593u);
  EXPECT_EQ(count("\nrow "), 593u);
  EXPECT_EQ(count(" pv("), 120u);
  EXPECT_EQ(count(" alert("), 50u);
  EXPECT_EQ(count("\ngroup {"), 5u);
}

// The cache files of the test description, the sample printer and the large description
// keep their exact bytes: their sizes and a 64-bit FNV-1a of their contents are pinned.
TEST_F(ModelImageTest, CacheFilesKeepTheirExactBytes) {
  // Each byte is mixed in by exclusive or and then multiplied; the overflow is intended, as
  // unsigned arithmetic wraps at 2^64. The loop variable is unsigned because a signed char of 0x80
  // or more would be extended with ones and give a different hash.
  auto fnv = [](const std::string &bytes) {
    unsigned long long h = 14695981039346656037ull;
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    return h;
  };
  // A change to the record layout, to the order in which records are written or to one of the
  // three texts changes these figures. The size is kept beside the hash because it tells whether
  // the file grew or only its contents moved.
  struct Case {
    const char *name;
    std::string text;
    size_t size;
    unsigned long long hash;
  } cases[] = {
      {"QV7PINF", kFixtureText, 18256u, 10171615932990905260ull},
      {"QV7PINS", ReadHost(std::string(KORV_SOURCE_DIR) + "/samples/sample-printer/driver/QV7LWM93.QPD"), 27896u, 1905996725417604852ull},
      {"QV7PINL", ReadHost(KORV_LARGE_MODEL), 326024u, 12947377598516848717ull},
  };
  for (const Case &c : cases) {
    ASSERT_FALSE(c.text.empty()) << c.name;
    const std::string name = c.name;
    ASSERT_NE(Build(Place(name + ".KPD", c.text), TRUE), nullptr) << c.name;
    const std::string file = ReadHost(CacheHost(name + ".BCS"));
    EXPECT_EQ(file.size(), c.size) << c.name;
    EXPECT_EQ(fnv(file), c.hash) << c.name;
  }
}

// A variant without *OptionCommand of its own shares its main node's pair; the pair's
// two strings are relocated once and both nodes read the same bytes.
TEST_F(ModelImageTest, VariantSharingItsMainPairReadsTheSameCommands) {
  const std::string text =
      "*OpenUI *QPD_IDC_PRESET_CHOICE_PAPERSIZE: PickPage\n"
      "*OptionCommand: { \"PAPER=\" \"<0D0A>\" }\n"
      "*QPD_IDC_PRESET_CHOICE_PAPERSIZE IDS_PAPERSIZE_A4: \"A4\"\n"
      "*CloseUI\n"
      "*OpenUI *QPD_IDC_PRESET_CHOICE_PAPERSIZE 1: PickPage\n"
      "*CloseUI\n";
  const std::u16string path = Place("P.KPD", text);
  ASSERT_NE(Build(path, TRUE), nullptr);
  ModelDescription *read = ReadDescriptionCache(path.c_str());
  ASSERT_NE(read, nullptr);
  built_.push_back(read);
  ASSERT_TRUE(RelocateDescription(read));
  // The variant stands before its main node in the list, so the first two nodes are the pair under
  // test.
  const FeatureNode *variant = read->header.firstNode;
  ASSERT_NE(variant, nullptr);
  const FeatureNode *main = variant->next;
  ASSERT_NE(main, nullptr);
  ASSERT_EQ(variant->variant, 1);
  // Equal addresses show that there is one pair and not two copies. As both nodes lead to it,
  // relocating it once per node would add the base address twice and make its strings unreadable.
  EXPECT_EQ(variant->optionCommands, main->optionCommands);
  EXPECT_EQ(Str(variant->optionCommands->first), "PAPER=");
  EXPECT_EQ(Str(variant->optionCommands->second), "\r\n");
}

// A cache file whose references do not hold is refused as a whole.
TEST_F(ModelImageTest, RelocationRefusesBrokenReferences) {
  const std::u16string path = Place("R.KPD", kFixtureText);
  ASSERT_NE(Build(path, TRUE), nullptr);
  const std::string good = ReadHost(CacheHost("R.BCS"));
  ASSERT_GT(good.size(), sizeof(DescriptionHeader));
  // Reads one 8-byte field from the file image. These bytes are not relocated, so a plain link
  // such as firstNode is the offset of its target from the start of the block.
  auto slot = [&](const std::string &bytes, size_t at) {
    ULONGLONG v = 0;
    std::memcpy(&v, bytes.data() + at, 8);
    return v;
  };
  const ULONGLONG firstNode = slot(good, offsetof(DescriptionHeader, firstNode));
  const ULONGLONG firstRow = slot(good, offsetof(DescriptionHeader, firstExclusiveRow));
  ASSERT_NE(firstNode, 0u);
  ASSERT_NE(firstRow, 0u);
  // Takes the hideJudge reference of the second row, which lies one row size behind the first.
  // Rule references are not plain offsets: the lowest bit is a tag, and the offset of the target
  // is found by shifting right by four.
  const ULONGLONG disable = slot(good, firstRow + offsetof(ExclusiveRow, hideJudge) + kRowBytes);
  // Each case puts one wrong 8-byte value into an otherwise good file. An offset of size - 8 lies
  // inside the block but leaves no room for a whole node, 48 points at the setting slots within
  // the header, and firstNode written into its own next makes an endless list. The slot with index
  // 99 gets a row instead of a node: aligned and inside the block, but of the wrong kind.
  struct Case {
    const char *what;
    size_t at;
    ULONGLONG value;
  } cases[] = {
      {"node outside the block", offsetof(DescriptionHeader, firstNode), good.size() + 8},
      {"node without room", offsetof(DescriptionHeader, firstNode), good.size() - 8},
      {"node not 8-aligned", offsetof(DescriptionHeader, firstNode), firstNode + 4},
      {"node inside the header", offsetof(DescriptionHeader, firstNode), 48},
      {"node list that loops", firstNode + offsetof(FeatureNode, next), firstNode},
      {"row that is not the next 72 bytes", firstRow + offsetof(ExclusiveRow, next), firstNode},
      {"untagged rule reference", firstRow + kRowBytes + offsetof(ExclusiveRow, hideJudge), disable & ~1ull},
      {"setting slot naming no node", offsetof(DescriptionHeader, lowIds) + 8 * 99, firstRow},
  };
  for (const Case &c : cases) {
    // Every case starts again from the good bytes, so each refusal is caused by that one value.
    std::string bad = good;
    std::memcpy(&bad[c.at], &c.value, 8);
    // The block comes from the allocator that FreeIfNotNull releases. A refused block still
    // belongs to the caller, and it is thrown away here and not used further, as some of its
    // references may already have been changed.
    ModelDescription *block = static_cast<ModelDescription *>(AllocZero(bad.size()));
    ASSERT_NE(block, nullptr);
    std::memcpy(block, bad.data(), bad.size());
    EXPECT_FALSE(RelocateDescription(block)) << c.what;
    FreeIfNotNull(block);
  }
  // A Judge whose code no longer checks out.
  std::string bad = good;
  // The shift drops the tag and gives the byte offset of the Judge, whose first token is then
  // overwritten. All references stay correct, so only a check of the code itself can refuse this
  // block.
  const ULONGLONG judge = disable >> 4;
  const JudgeToken junk = {9, 9};
  std::memcpy(&bad[judge], &junk, sizeof(junk));
  ModelDescription *block = static_cast<ModelDescription *>(AllocZero(bad.size()));
  std::memcpy(block, bad.data(), bad.size());
  EXPECT_FALSE(RelocateDescription(block));
  FreeIfNotNull(block);
}

TEST(ModelCacheNames, TheLastComponentsDotTakesTheExtension) {
  // Only a dot behind the last backslash starts an extension: in "3.1\KORVDATA" the dot belongs to
  // the directory, so the extension is appended. With several dots the last one counts. The two
  // long paths give 3 + 256 + 4 = 263 characters, which still fit, and 264, which are refused and
  // not cut short.
  struct Case {
    std::u16string path;
    std::u16string name;  // empty: refused
  } cases[] = {
      {u"C:\\d\\QV7TEST1.KPD", u"C:\\d\\QV7TEST1.BCS"},
      {u"C:\\d\\NODOT", u"C:\\d\\NODOT.BCS"},
      {u"C:\\d\\3.1\\KORVDATA", u"C:\\d\\3.1\\KORVDATA.BCS"},
      {u"C:\\d\\a.b.KPD", u"C:\\d\\a.b.BCS"},
      {u"C:\\d\\TRAIL.", u"C:\\d\\TRAIL.BCS"},
      {u"C:\\" + std::u16string(256, u'x') + u".K", u"C:\\" + std::u16string(256, u'x') + u".BCS"},  // 263 characters
      {u"C:\\" + std::u16string(257, u'x') + u".K", u""},                                           // 264
  };
  for (const Case &c : cases) {
    WCHAR out[DESC_CACHE_NAME_CHARS];
    const BOOL made = MakeCacheFileName(out, c.path.c_str());
    EXPECT_EQ(made != FALSE, !c.name.empty()) << c.path.size();
    // After a refusal the buffer is not read, since its contents are not defined then; an empty
    // text stands in for it.
    EXPECT_EQ(std::u16string(made ? out : u""), c.name) << c.path.size();
  }
}

TEST_F(ModelImageTest, TheProcessListKeepsEachFullPathApartIgnoringCase) {
  // Zeroed blocks are enough because the list is asked only for identity. They are not entered in
  // built_: after a successful AddCachedDescription the list owns them.
  ModelDescription *a = static_cast<ModelDescription *>(AllocZero(sizeof(ModelDescription)));
  ModelDescription *b = static_cast<ModelDescription *>(AllocZero(sizeof(ModelDescription)));
  ModelDescription *shortPath = static_cast<ModelDescription *>(AllocZero(sizeof(ModelDescription)));
  ASSERT_TRUE(AddCachedDescription(a, u"C:\\drivers\\a\\QV7TEST1.KPD"));
  ASSERT_TRUE(AddCachedDescription(b, u"C:\\drivers\\b\\QV7TEST1.KPD"));
  ASSERT_TRUE(AddCachedDescription(shortPath, u"C:\\M.KPD"));
  EXPECT_EQ(FindCachedDescription(u"C:\\drivers\\a\\QV7TEST1.KPD"), a);
  // The file names are the same and only the directories differ, so a lookup by name alone would
  // return the first block. The changed case must still find the second.
  EXPECT_EQ(FindCachedDescription(u"c:\\DRIVERS\\B\\qv7test1.kpd"), b);
  EXPECT_EQ(FindCachedDescription(u"C:\\M.KPD"), shortPath);
  EXPECT_EQ(FindCachedDescription(u"C:\\drivers\\c\\QV7TEST1.KPD"), nullptr);
  FreeDescriptionCache();  // frees the three blocks
  EXPECT_EQ(FindCachedDescription(u"C:\\M.KPD"), nullptr);
}
