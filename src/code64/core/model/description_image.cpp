// The model description as one block: sizing and flattening a parse into the header
// and the rule, feature and command areas, and the checked relocation of a block.
#include "model/description_image.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "driver_description.h"
#include "model/description_cache.h"
#include "model/rule_compiler.h"
#include "services/memory.h"
#include "platform/windows.h"
#include "services/text_conversion.h"
#include "services/wide_text.h"

// Records start at this offset, so no record lies at offset 0 and 0 can stand for "none" in the
// slots and in the return values of the writers.
#define HEADER_BYTES static_cast<DWORD>(sizeof(DescriptionHeader))
#define ROW_BYTES static_cast<DWORD>(sizeof(ExclusiveRow))

// Atomic, so that builds running on several threads do not lose a count.
static std::atomic<DWORD> g_parseCount{0};

DWORD GetDescriptionParseCount(void) { return g_parseCount.load(); }

// Rounds up to a multiple of 8: 13 becomes 20 and then 16, while 0 and 16 stay as they are. The
// relocation marks the block in 8-byte units, so two records must not share one.
static ULONGLONG Pad8(ULONGLONG bytes) { return (bytes + 7u) & ~static_cast<ULONGLONG>(7u); }

// ======================================================================================
// Flattening
// ======================================================================================

// Where the records go: a block to write into, or none while the size is measured.
struct ImageWriter {
  // Null in the measuring pass. Put and SetSlot then do nothing, and the cursor moves exactly as
  // it does when writing.
  BYTE *block;
  ULONGLONG size;
  // Kept in 64 bits although offsets are handed out as DWORDs, so a description that is too large
  // still shows its true size to SizeDescription.
  ULONGLONG at;
  bool failed;  // memory for a work array ran out
};

// Reserves room at the cursor and returns where it begins. The padding is not written, so it keeps
// whatever the block held before; BuildModelDescription supplies a zeroed block.
static DWORD Take(ImageWriter *w, ULONGLONG bytes) {
  const DWORD offset = static_cast<DWORD>(w->at);
  w->at += Pad8(bytes);
  return offset;
}

// A write that would pass the end of the block is dropped without a sign here. FlattenDescription
// notices it afterwards, because the cursor has then moved beyond the size. The sum is made in 64
// bits so that a high offset cannot wrap around.
static void Put(ImageWriter *w, DWORD offset, const void *data, SIZE_T bytes) {
  if (w->block != nullptr && data != nullptr && offset + static_cast<ULONGLONG>(bytes) <= w->size)
    std::memcpy(w->block + offset, data, bytes);
}

static void SetSlot(ImageWriter *w, DWORD offset, ULONGLONG value) { Put(w, offset, &value, sizeof(value)); }

// Gives 0 while measuring, when there is no block to read. What is read here may therefore decide
// what goes into a slot, but not how much room is taken, or the two passes would differ.
static ULONGLONG GetSlot(const ImageWriter *w, DWORD offset) {
  ULONGLONG value = 0;
  if (w->block != nullptr && offset + 8ull <= w->size) std::memcpy(&value, w->block + offset, sizeof(value));
  return value;
}

// Missing or empty data takes no room and gives 0, which the referring slot stores as "none".
static DWORD PutBytes(ImageWriter *w, const void *data, SIZE_T bytes) {
  if (data == nullptr || bytes == 0) return 0;
  const DWORD offset = Take(w, bytes);
  Put(w, offset, data, bytes);
  return offset;
}

// The terminator is copied too, so "abc" is 4 bytes and moves the cursor by 8. An empty but
// present text still gets a record, unlike a null one.
static DWORD PutString(ImageWriter *w, const BYTE *text) {
  return text != nullptr ? PutBytes(w, text, std::strlen(reinterpret_cast<const char *>(text)) + 1) : 0;
}

// Works as PutString does for UTF-16: the length is in characters, so the terminator is added
// before the multiplication into bytes.
static DWORD PutWide(ImageWriter *w, const WCHAR *text) {
  return text != nullptr ? PutBytes(w, text, (WideTextLength(text) + 1) * sizeof(WCHAR)) : 0;
}

// One rule statement list of the parse with the offset of each statement's first entry.
struct StatementTable {
  DWORD count;
  const RuleStatement **statements;
  // Filled by PutRuleArea; 0 for a statement that has no entries.
  DWORD *firstEntries;
};

// These numbers index the plan's lists, the heads in MakePlan and the size and kind tables. They
// are also the writing order: transacts refer to actions, alert actions to transacts and alerts to
// alert actions, so each reference goes to a lower number.
#define RULE_LIST_ITEMS 0
#define RULE_LIST_ACTIONS 1
#define RULE_LIST_TRANSACTS 2
#define RULE_LIST_ALERT_ACTIONS 3
#define RULE_LIST_ALERTS 4
#define RULE_LISTS 5

// A table from a key to a value, sized once for the keys it will hold (open addressing).
struct KeyIndexSlot {
  ULONGLONG key;
  DWORD value;
  // A flag of its own, since 0 is an ordinary key and an ordinary value here.
  bool used;
};
struct KeyIndex {
  KeyIndexSlot *slots;
  // The number of slots less one. It works as a mask because that number is a power of two.
  ULONGLONG mask;
};

// The parse laid out as arrays, with the offsets that flattening hands from one record
// to the records that refer to it.
struct FlattenPlan {
  DWORD nodeCount;
  // The pointers lead into the parse, which must outlive the plan; FreePlan releases the arrays
  // but not the records.
  const FeatureNode **nodes;  // in image order: variant and Identity nodes first
  DWORD *nodeOffsets;
  // The offset of each node's payload, set from the last node to the first so that a variant can
  // take over the one of its main node.
  DWORD *payloadOffsets;
  DWORD *pairOffsets;
  DWORD judgeCount;
  const JudgeProgram **judges;
  DWORD *judgeOffsets;
  StatementTable lists[RULE_LISTS];
  DWORD rowCount;
  const ExclusiveRow **rows;
  DWORD *rowOffsets;
  DWORD stringCount;
  const CommandString **strings;
  DWORD *stringOffsets;
  // The position of the first record of each key: Judges and statements by number, rows
  // by feature index, command strings by id.
  KeyIndex judgeIndex;
  KeyIndex listIndex[RULE_LISTS];
  KeyIndex rowIndex;
  KeyIndex stringIndex;
  // Cleared by any failed allocation, which lets MakePlan make a run of arrays and test once.
  bool ok;
};

// One element more than needed is allocated, so an empty list does not ask for zero bytes and a
// null result means that memory ran out.
static void *PlanArray(FlattenPlan *plan, DWORD count, SIZE_T each) {
  void *array = AllocZero((count + 1) * each);
  if (array == nullptr) plan->ok = false;
  return array;
}

// Takes the first power of two from 16 up that is at least twice the count: 20 keys pass 16 and 32
// and get 64 slots. Half the table or more stays free, which KeyIndexFind needs in order to stop.
static bool MakeKeyIndex(KeyIndex *index, DWORD count) {
  ULONGLONG slots = 16;
  while (slots < 2ull * count) slots *= 2;
  index->slots = static_cast<KeyIndexSlot *>(AllocZero(slots * sizeof(KeyIndexSlot)));
  index->mask = index->slots != nullptr ? slots - 1 : 0;
  return index->slots != nullptr;
}

// Returns the slot that holds the key, or the free slot where it would go; the caller tells them
// apart by `used`. Keys are not removed, so a free slot proves that the key is absent.
static KeyIndexSlot *KeyIndexFind(const KeyIndex *index, ULONGLONG key) {
  if (index->slots == nullptr) return nullptr;
  // The low bits of a product depend on nothing but the low bits of the key, and keys that are
  // addresses often agree in those. Shifting them out lets the higher, better mixed bits choose
  // the slot.
  ULONGLONG at = (key * 0x9E3779B97F4A7C15ull) >> 20;
  // Probing goes on to the neighbouring slot; the mask brings it back to the start of the table.
  for (;; ++at) {
    KeyIndexSlot *slot = &index->slots[at & index->mask];
    if (!slot->used || slot->key == key) return slot;
  }
}

// Sets the key's value; a key already there keeps its value unless `replace`. The table
// holds at most half its slots, so there is always a free one.
static void KeyIndexPut(KeyIndex *index, ULONGLONG key, DWORD value, bool replace) {
  KeyIndexSlot *slot = KeyIndexFind(index, key);
  if (slot != nullptr && (!slot->used || replace)) {
    slot->used = true;
    slot->key = key;
    slot->value = value;
  }
}

// The key's value, or `none`.
static DWORD KeyIndexGet(const KeyIndex *index, ULONGLONG key, DWORD none) {
  const KeyIndexSlot *slot = KeyIndexFind(index, key);
  return slot != nullptr && slot->used ? slot->value : none;
}

// Also works on a half-made plan: MakePlan zeroes the structure first, so each pointer is either
// null or an array to free.
static void FreePlan(FlattenPlan *plan) {
  FreeIfNotNull(plan->judgeIndex.slots);
  for (KeyIndex &index : plan->listIndex) FreeIfNotNull(index.slots);
  FreeIfNotNull(plan->rowIndex.slots);
  FreeIfNotNull(plan->stringIndex.slots);
  FreeIfNotNull(plan->nodes);
  FreeIfNotNull(plan->nodeOffsets);
  FreeIfNotNull(plan->payloadOffsets);
  FreeIfNotNull(plan->pairOffsets);
  FreeIfNotNull(plan->judges);
  FreeIfNotNull(plan->judgeOffsets);
  for (StatementTable &list : plan->lists) {
    FreeIfNotNull(list.statements);
    FreeIfNotNull(list.firstEntries);
  }
  FreeIfNotNull(plan->rows);
  FreeIfNotNull(plan->rowOffsets);
  FreeIfNotNull(plan->strings);
  FreeIfNotNull(plan->stringOffsets);
}

// The node order of the image: each variant or Identity node met after the first main
// node goes to the head (the last met first); a leading run of them stays; main nodes
// keep their order.
static void PlanNodes(FlattenPlan *plan, const FeatureNode *head) {
  // For the list V1 M1 V2 V3 M2, with V for variant or Identity and M for main, the counts are
  // lead 1, late 2 and mains 2, and the image order becomes V3 V2 V1 M1 M2.
  DWORD lead = 0, late = 0, mains = 0;
  bool mainSeen = false;
  for (const FeatureNode *n = head; n != nullptr; n = n->next) {
    if (n->variant == 0) {
      mainSeen = true;
      ++mains;
    } else if (mainSeen) {
      ++late;
    } else {
      ++lead;
    }
  }
  plan->nodeCount = lead + late + mains;
  plan->nodes = static_cast<const FeatureNode **>(PlanArray(plan, plan->nodeCount, sizeof(FeatureNode *)));
  plan->nodeOffsets = static_cast<DWORD *>(PlanArray(plan, plan->nodeCount, sizeof(DWORD)));
  plan->payloadOffsets = static_cast<DWORD *>(PlanArray(plan, plan->nodeCount, sizeof(DWORD)));
  plan->pairOffsets = static_cast<DWORD *>(PlanArray(plan, plan->nodeCount, sizeof(DWORD)));
  // The second pass writes through the arrays, so it must not start when one of them is missing.
  if (!plan->ok) return;
  // In the example above late nodes fill downward from 2, leading ones upward from 2 and main ones
  // upward from 3, so the three ranges meet without a gap.
  DWORD lateAt = late, leadAt = late, mainAt = late + lead;
  // The second pass has to sort the nodes exactly as the first one counted them, so the flag
  // starts over.
  mainSeen = false;
  for (const FeatureNode *n = head; n != nullptr; n = n->next) {
    if (n->variant == 0) {
      mainSeen = true;
      plan->nodes[mainAt++] = n;
    } else if (mainSeen) {
      plan->nodes[--lateAt] = n;
    } else {
      plan->nodes[leadAt++] = n;
    }
  }
}

// The loop tests the array itself, so a failed allocation passes through quietly and is found by
// MakePlan in plan->ok.
static void PlanStatements(FlattenPlan *plan, StatementTable *table, const RuleStatement *head) {
  table->count = CountListNodes(head);
  table->statements = static_cast<const RuleStatement **>(PlanArray(plan, table->count, sizeof(RuleStatement *)));
  table->firstEntries = static_cast<DWORD *>(PlanArray(plan, table->count, sizeof(DWORD)));
  DWORD i = 0;
  for (const RuleStatement *s = head; s != nullptr && table->statements != nullptr; s = s->next) table->statements[i++] = s;
}

// Gives false when memory runs out. The caller must use FreePlan in either case, since what was
// made by then stays in the plan.
static bool MakePlan(FlattenPlan *plan, const DescriptionParseState *state) {
  std::memset(plan, 0, sizeof(*plan));
  plan->ok = true;
  PlanNodes(plan, state->header->firstNode);
  plan->judgeCount = CountListNodes(state->judges);
  plan->judges = static_cast<const JudgeProgram **>(PlanArray(plan, plan->judgeCount, sizeof(JudgeProgram *)));
  plan->judgeOffsets = static_cast<DWORD *>(PlanArray(plan, plan->judgeCount, sizeof(DWORD)));
  DWORD i = 0;
  for (const JudgeProgram *j = state->judges; j != nullptr && plan->judges != nullptr; j = j->next) plan->judges[i++] = j;
  // The order must be that of the RULE_LIST numbers, because the position here becomes the list
  // number.
  const RuleStatement *heads[RULE_LISTS] = {state->items, state->actions, state->transacts, state->alertActions,
                                            state->alerts};
  for (int l = 0; l < RULE_LISTS; ++l) PlanStatements(plan, &plan->lists[l], heads[l]);
  plan->rowCount = CountListNodes(state->exclusiveRows);
  plan->rows = static_cast<const ExclusiveRow **>(PlanArray(plan, plan->rowCount, sizeof(ExclusiveRow *)));
  plan->rowOffsets = static_cast<DWORD *>(PlanArray(plan, plan->rowCount, sizeof(DWORD)));
  i = 0;
  for (const ExclusiveRow *r = state->exclusiveRows; r != nullptr && plan->rows != nullptr; r = r->next) plan->rows[i++] = r;
  plan->stringCount = CountListNodes(state->commandStrings);
  plan->strings = static_cast<const CommandString **>(PlanArray(plan, plan->stringCount, sizeof(CommandString *)));
  plan->stringOffsets = static_cast<DWORD *>(PlanArray(plan, plan->stringCount, sizeof(DWORD)));
  i = 0;
  for (const CommandString *c = state->commandStrings; c != nullptr && plan->strings != nullptr; c = c->next)
    plan->strings[i++] = c;
  // The index building below reads the arrays, so any missing one has to end the work here.
  if (!plan->ok) return false;
  // A failure skips the remaining indexes, whose slots stay null for FreePlan.
  plan->ok = MakeKeyIndex(&plan->judgeIndex, plan->judgeCount) && MakeKeyIndex(&plan->rowIndex, plan->rowCount) &&
             MakeKeyIndex(&plan->stringIndex, plan->stringCount);
  for (int l = 0; l < RULE_LISTS && plan->ok; ++l) plan->ok = MakeKeyIndex(&plan->listIndex[l], plan->lists[l].count);
  if (!plan->ok) return false;
  // Without `replace` the first record keeps its number when numbers repeat. The same holds for
  // statements, rows and strings below.
  for (DWORD j = 0; j < plan->judgeCount; ++j) KeyIndexPut(&plan->judgeIndex, plan->judges[j]->number, j, false);
  for (int l = 0; l < RULE_LISTS; ++l)
    for (DWORD s = 0; s < plan->lists[l].count; ++s) KeyIndexPut(&plan->listIndex[l], plan->lists[l].statements[s]->number, s, false);
  for (DWORD r = 0; r < plan->rowCount; ++r) KeyIndexPut(&plan->rowIndex, plan->rows[r]->featureIndex, r, false);
  for (DWORD c = 0; c < plan->stringCount; ++c) KeyIndexPut(&plan->stringIndex, plan->strings[c]->id, c, false);
  return true;
}

// ---- Rule area ----

static ULONGLONG JudgeReference(const FlattenPlan *plan, DWORD number) {
  const DWORD i = number != 0 ? KeyIndexGet(&plan->judgeIndex, number, plan->judgeCount) : plan->judgeCount;
  return i < plan->judgeCount ? TAGGED_OFFSET(plan->judgeOffsets[i]) : 0;
}

// The reference word of a rule field (the statement number in its low 16 bits) as the
// TaggedOffset of the first statement of that number's first entry; 0 for none.
static ULONGLONG StatementReference(const FlattenPlan *plan, int list, ULONGLONG word) {
  // The upper bits are dropped: a word of 0x30007 names statement 7.
  const DWORD number = static_cast<DWORD>(word & 0xFFFFu);
  const StatementTable &table = plan->lists[list];
  const DWORD i = number != 0 ? KeyIndexGet(&plan->listIndex[list], number, table.count) : table.count;
  // A statement without entries has nothing to point at, so a reference to it becomes 0, as for an
  // unknown number.
  return i < table.count && table.firstEntries[i] != 0 ? TAGGED_OFFSET(table.firstEntries[i]) : 0;
}

static ULONGLONG JudgeWord(const FlattenPlan *plan, ULONGLONG word) {
  return JudgeReference(plan, static_cast<DWORD>(word & 0xFFFFu));
}

// Shared by the writer and the relocation, so both agree on how many bytes an entry takes.
static const SIZE_T kEntryBytes[RULE_LISTS] = {sizeof(RuleItemEntry), sizeof(RuleActionEntry), sizeof(RuleTransactEntry),
                                               sizeof(RuleAlertActionEntry), sizeof(RuleAlertEntry)};

// The entry's references, made TaggedOffsets of the records they name.
static void PutEntryReferences(ImageWriter *w, const FlattenPlan *plan, int list, DWORD at, const void *entry) {
  switch (list) {
    case RULE_LIST_ITEMS: {
      const RuleItemEntry *e = static_cast<const RuleItemEntry *>(entry);
      SetSlot(w, at + offsetof(RuleItemEntry, disableJudge), JudgeWord(plan, e->disableJudge));
      SetSlot(w, at + offsetof(RuleItemEntry, hideJudge), JudgeWord(plan, e->hideJudge));
      SetSlot(w, at + offsetof(RuleItemEntry, thirdJudge), JudgeWord(plan, e->thirdJudge));
      break;
    }
    case RULE_LIST_TRANSACTS: {
      const RuleTransactEntry *e = static_cast<const RuleTransactEntry *>(entry);
      SetSlot(w, at + offsetof(RuleTransactEntry, judge), JudgeWord(plan, e->judge));
      SetSlot(w, at + offsetof(RuleTransactEntry, action), StatementReference(plan, RULE_LIST_ACTIONS, e->action));
      break;
    }
    case RULE_LIST_ALERT_ACTIONS: {
      const RuleAlertActionEntry *e = static_cast<const RuleAlertActionEntry *>(entry);
      SetSlot(w, at + offsetof(RuleAlertActionEntry, transact), StatementReference(plan, RULE_LIST_TRANSACTS, e->transact));
      break;
    }
    case RULE_LIST_ALERTS: {
      const RuleAlertEntry *e = static_cast<const RuleAlertEntry *>(entry);
      SetSlot(w, at + offsetof(RuleAlertEntry, judge), JudgeWord(plan, e->judge));
      SetSlot(w, at + offsetof(RuleAlertEntry, alertAction),
              StatementReference(plan, RULE_LIST_ALERT_ACTIONS, e->alertAction));
      break;
    }
    default:
      break;
  }
}

// Every entry record begins with its next link.
struct EntryHead {
  const EntryHead *next;
};

// Must run first of the three areas: feature nodes need the row offsets, and command blocks need
// the Judge offsets.
static void PutRuleArea(ImageWriter *w, FlattenPlan *plan) {
  for (DWORD i = 0; i < plan->judgeCount; ++i)
    plan->judgeOffsets[i] = PutBytes(w, plan->judges[i]->code, plan->judges[i]->codeLength);
  // Each list comes before the lists that refer to it.
  for (int list = 0; list < RULE_LISTS; ++list) {
    StatementTable &table = plan->lists[list];
    for (DWORD s = 0; s < table.count; ++s) {
      DWORD previous = 0;
      table.firstEntries[s] = 0;
      for (const EntryHead *e = static_cast<const EntryHead *>(table.statements[s]->firstEntry); e != nullptr; e = e->next) {
        const DWORD at = PutBytes(w, e, kEntryBytes[list]);
        // The copy still holds the parse's own link, an address that means nothing in the image.
        // The last entry of a list keeps this 0.
        SetSlot(w, at, 0);
        PutEntryReferences(w, plan, list, at, e);
        // A link can be filled in only once the next entry has its place, so it is patched one
        // step late. Links between entries are TaggedOffsets, while those of rows, nodes and
        // options are plain offsets.
        if (previous != 0) SetSlot(w, previous, TAGGED_OFFSET(at));
        else table.firstEntries[s] = at;
        previous = at;
      }
    }
  }
  for (DWORD r = 0; r < plan->rowCount; ++r) {
    const ExclusiveRow *row = plan->rows[r];
    const DWORD at = PutBytes(w, row, sizeof(ExclusiveRow));
    plan->rowOffsets[r] = at;
    // The next row's offset is known before it is written, since nothing is put between rows and
    // 72 bytes need no padding: a row at 4000 is followed by one at 4072. RelocateRows insists on
    // this spacing.
    SetSlot(w, at + offsetof(ExclusiveRow, next), r + 1 < plan->rowCount ? at + ROW_BYTES : 0);
    SetSlot(w, at + offsetof(ExclusiveRow, disableJudge), JudgeWord(plan, row->disableJudge));
    SetSlot(w, at + offsetof(ExclusiveRow, hideJudge), JudgeWord(plan, row->hideJudge));
    SetSlot(w, at + offsetof(ExclusiveRow, item), StatementReference(plan, RULE_LIST_ITEMS, row->item));
    SetSlot(w, at + offsetof(ExclusiveRow, alert), StatementReference(plan, RULE_LIST_ALERTS, row->alert));
    SetSlot(w, at + offsetof(ExclusiveRow, transact), StatementReference(plan, RULE_LIST_TRANSACTS, row->transact));
    SetSlot(w, at + offsetof(ExclusiveRow, secondTransact),
            StatementReference(plan, RULE_LIST_TRANSACTS, row->secondTransact));
    SetSlot(w, at + offsetof(ExclusiveRow, thirdJudge), JudgeWord(plan, row->thirdJudge));
  }
  // Without rows the slot is left alone and stays 0 in a zeroed block.
  if (plan->rowCount > 0) SetSlot(w, offsetof(DescriptionHeader, firstExclusiveRow), plan->rowOffsets[0]);
}

// ---- Feature area ----

// The payload writers by type word AND 0xCFFF.
#define PAYLOAD_NONE 0
#define PAYLOAD_OPTIONS 1
#define PAYLOAD_PAGE_OPTIONS 2
#define PAYLOAD_SLOT_OPTIONS 3
#define PAYLOAD_FONT_OPTIONS 4
#define PAYLOAD_BOOLEAN 5
#define PAYLOAD_NUMERIC 6
#define PAYLOAD_STRING 7

// Drops the flag bits before comparing, so a flagged type uses the same writer as the bare one.
// The relocation uses this function too, and a type added here needs a case in PutPayload and
// RelocatePayload as well.
static int PayloadKind(WORD type) {
  switch (type & FEATURE_TYPE_FLAGS_OFF) {
    case FEATURE_TYPE_PICK_ONE:
    case FEATURE_TYPE_PICK_MANY: return PAYLOAD_OPTIONS;
    case FEATURE_TYPE_PICK_PAGE: return PAYLOAD_PAGE_OPTIONS;
    case FEATURE_TYPE_PICK_SLOT: return PAYLOAD_SLOT_OPTIONS;
    case FEATURE_TYPE_FONT_TABLE: return PAYLOAD_FONT_OPTIONS;
    case FEATURE_TYPE_BOOLEAN: return PAYLOAD_BOOLEAN;
    case FEATURE_TYPE_NUMERIC: return PAYLOAD_NUMERIC;
    case FEATURE_TYPE_STRING: return PAYLOAD_STRING;
    default: return PAYLOAD_NONE;
  }
}

// The special options are larger records that can be read as a FeatureOption; copying them with
// the plain size would cut off their own fields.
static SIZE_T OptionBytes(int kind) {
  if (kind == PAYLOAD_PAGE_OPTIONS) return sizeof(PageOption);
  if (kind == PAYLOAD_SLOT_OPTIONS) return sizeof(SlotOption);
  if (kind == PAYLOAD_FONT_OPTIONS) return sizeof(FontTableOption);
  return sizeof(FeatureOption);
}

// Copies the chain and links it with plain offsets. The link is written at the start of the entry,
// so `next` must remain its first field. An empty chain gives 0.
static DWORD PutPageValues(ImageWriter *w, const PageValueEntry *entry) {
  DWORD first = 0, previous = 0;
  for (; entry != nullptr; entry = entry->next) {
    const DWORD at = PutBytes(w, entry, sizeof(PageValueEntry));
    SetSlot(w, at, 0);
    if (previous != 0) SetSlot(w, previous, at);
    else first = at;
    previous = at;
  }
  return first;
}

// Puts the texts first and then an array of 8-byte slots that point to them. A null name leaves 0
// in its slot, which NameArray refuses later.
static DWORD PutNameArray(ImageWriter *w, BYTE *const *names, LONG count) {
  if (names == nullptr || count <= 0) return 0;
  // The offsets have to be held outside the block, because the array that receives them is placed
  // after the texts. This is done while measuring too.
  DWORD *offsets = static_cast<DWORD *>(AllocZero(static_cast<SIZE_T>(count) * sizeof(DWORD)));
  DWORD array = 0;
  if (offsets != nullptr) {
    for (LONG i = 0; i < count; ++i) offsets[i] = PutString(w, names[i]);
    array = Take(w, static_cast<ULONGLONG>(count) * 8u);
    for (LONG i = 0; i < count; ++i) SetSlot(w, array + 8u * static_cast<DWORD>(i), offsets[i]);
    FreeIfNotNull(offsets);
  } else {
    // The flag makes RunFlatten report 0, so an image with a missing array is not taken for a
    // complete one.
    w->failed = true;
  }
  return array;
}

// The options of a list feature: each option's data, its command, then its record.
static DWORD PutOptions(ImageWriter *w, const FeatureOption *option, int kind) {
  DWORD first = 0, previous = 0;
  for (; option != nullptr; option = option->next) {
    // These stay 0 for kinds that do not have them. All data an option refers to is written before
    // the option, so its slots can be filled at once.
    DWORD pageValues = 0, papers = 0, trueTypeNames = 0, deviceNames = 0;
    if (kind == PAYLOAD_PAGE_OPTIONS) {
      pageValues = PutPageValues(w, reinterpret_cast<const PageOption *>(option)->pageValues);
    } else if (kind == PAYLOAD_SLOT_OPTIONS) {
      const SlotOption *slot = reinterpret_cast<const SlotOption *>(option);
      // A count that is not positive writes nothing and keeps the slot at 0; a negative one would
      // turn into a huge size in the conversion.
      if (slot->paperCount > 0) papers = PutBytes(w, slot->papers, static_cast<SIZE_T>(slot->paperCount) * sizeof(WORD));
    } else if (kind == PAYLOAD_FONT_OPTIONS) {
      const FontTableOption *font = reinterpret_cast<const FontTableOption *>(option);
      trueTypeNames = PutNameArray(w, font->trueTypeNames, font->pairCount);
      deviceNames = PutNameArray(w, font->deviceNames, font->pairCount);
    }
    const DWORD command = PutString(w, option->command);
    // The whole record is copied, so numbers and other plain fields come along, and then each
    // pointer in the copy is replaced by an offset.
    const DWORD at = PutBytes(w, option, OptionBytes(kind));
    SetSlot(w, at + offsetof(FeatureOption, next), 0);
    SetSlot(w, at + offsetof(FeatureOption, command), command);
    if (kind == PAYLOAD_PAGE_OPTIONS) SetSlot(w, at + offsetof(PageOption, pageValues), pageValues);
    if (kind == PAYLOAD_SLOT_OPTIONS) SetSlot(w, at + offsetof(SlotOption, papers), papers);
    if (kind == PAYLOAD_FONT_OPTIONS) {
      SetSlot(w, at + offsetof(FontTableOption, trueTypeNames), trueTypeNames);
      SetSlot(w, at + offsetof(FontTableOption, deviceNames), deviceNames);
    }
    // Links the option before this one, whose `next` was set to 0 until a follower had its place.
    if (previous != 0) SetSlot(w, previous + offsetof(FeatureOption, next), at);
    else first = at;
    previous = at;
  }
  return first;
}

// Returns the offset of the first record of the payload, or 0 when there is none or the type has
// no writer. PutFeatureArea calls it for main nodes only.
static DWORD PutPayload(ImageWriter *w, const FeatureNode *node) {
  const int kind = PayloadKind(node->type);
  DWORD at = 0;
  if (node->payload == nullptr) return 0;
  switch (kind) {
    case PAYLOAD_OPTIONS:
    case PAYLOAD_PAGE_OPTIONS:
    case PAYLOAD_SLOT_OPTIONS:
    case PAYLOAD_FONT_OPTIONS:
      at = PutOptions(w, static_cast<const FeatureOption *>(node->payload), kind);
      break;
    case PAYLOAD_BOOLEAN: {
      const BooleanRecord *record = static_cast<const BooleanRecord *>(node->payload);
      const DWORD trueCommand = PutString(w, record->trueCommand);
      const DWORD falseCommand = PutString(w, record->falseCommand);
      // Both command texts already have their places, so the copied record can have its two
      // pointers replaced right away.
      at = PutBytes(w, record, sizeof(BooleanRecord));
      SetSlot(w, at + offsetof(BooleanRecord, trueCommand), trueCommand);
      SetSlot(w, at + offsetof(BooleanRecord, falseCommand), falseCommand);
      break;
    }
    // Numeric and string records are copied as they stand, and no slot in them is rewritten here
    // or in the relocation.
    case PAYLOAD_NUMERIC: at = PutBytes(w, node->payload, sizeof(NumericRecord)); break;
    case PAYLOAD_STRING: at = PutBytes(w, node->payload, sizeof(StringRecord)); break;
    default: break;
  }
  return at;
}

// Header offset of the slot of a setting id, 0 outside the three ranges.
static DWORD SettingSlotOffset(DWORD id) {
  if (id >= DESC_LOW_ID_FIRST && id <= DESC_LOW_ID_LAST)
    return offsetof(DescriptionHeader, lowIds) + 8u * (id - DESC_LOW_ID_FIRST);
  if (id >= DESC_MID_ID_FIRST && id <= DESC_MID_ID_LAST)
    return offsetof(DescriptionHeader, midIds) + 8u * (id - DESC_MID_ID_FIRST);
  if (id >= DESC_HIGH_ID_FIRST && id <= DESC_HIGH_ID_LAST)
    return offsetof(DescriptionHeader, highIds) + 8u * (id - DESC_HIGH_ID_FIRST);
  return 0;
}

// Gives the first row with this feature index as a plain offset, 0 if no row has it. Depends on
// the row offsets that PutRuleArea stores.
static DWORD RuleRowOffset(const FlattenPlan *plan, WORD featureIndex) {
  const DWORD r = KeyIndexGet(&plan->rowIndex, featureIndex, plan->rowCount);
  return r < plan->rowCount ? plan->rowOffsets[r] : 0;
}

// Nodes from the last to the first: payload (main nodes), option commands, the node.
static void PutFeatureArea(ImageWriter *w, FlattenPlan *plan) {
  // Going down the nodes: the nearest main node after this one of each feature index, and
  // the pair written for each option command pair.
  KeyIndex nextMain = {nullptr, 0}, pairs = {nullptr, 0};
  if (!MakeKeyIndex(&nextMain, plan->nodeCount) || !MakeKeyIndex(&pairs, plan->nodeCount)) {
    w->failed = true;
    FreeIfNotNull(nextMain.slots);
    FreeIfNotNull(pairs.slots);
    return;
  }
  // Tests before it decrements, so a count of 0 does not enter the loop and k does not wrap around
  // inside it.
  for (DWORD k = plan->nodeCount; k-- > 0;) {
    const FeatureNode *node = plan->nodes[k];
    DWORD payload = 0;
    if (node->variant == 0) {
      payload = PutPayload(w, node);
    } else if (node->payload != nullptr) {
      // The shared key: the feature's own index for a variant, the referred index for Identity.
      const WORD key = (node->type & FEATURE_TYPE_IDENTITY) != 0 ? node->variant : node->featureIndex;
      const DWORD j = KeyIndexGet(&nextMain, key, plan->nodeCount);
      // The payload is shared only between types with the same record layout; otherwise a reader
      // would take one record for another. Without a fitting main node the variant is left with no
      // payload.
      if (j < plan->nodeCount && PayloadKind(plan->nodes[j]->type) == PayloadKind(node->type)) payload = plan->payloadOffsets[j];
    }
    plan->payloadOffsets[k] = payload;
    // Replacing makes the earliest main node win. With main nodes of the same feature at positions
    // 1 and 2, position 2 is entered first and then overwritten by 1, whose payload the variants
    // get.
    if (node->variant == 0) KeyIndexPut(&nextMain, node->featureIndex, k, true);
    DWORD pair = 0;
    if (node->optionCommands != nullptr) {
      // The address of the pair in the parse is the key, so nodes that point to the same pair get
      // one copy of it, and RelocateFeatures accepts such sharing. Equal texts in separate pairs
      // are written twice.
      const ULONGLONG pairKey = static_cast<ULONGLONG>(reinterpret_cast<uintptr_t>(node->optionCommands));
      pair = KeyIndexGet(&pairs, pairKey, 0);
      if (pair == 0) {
        const DWORD first = PutString(w, node->optionCommands->first);
        const DWORD second = PutString(w, node->optionCommands->second);
        // The room is only reserved, as both fields are set just below and nothing of the parse's
        // pair needs copying.
        pair = Take(w, sizeof(OptionCommandPair));
        SetSlot(w, pair + offsetof(OptionCommandPair, first), first);
        SetSlot(w, pair + offsetof(OptionCommandPair, second), second);
        KeyIndexPut(&pairs, pairKey, pair, false);
      }
    }
    plan->pairOffsets[k] = pair;
    const DWORD at = PutBytes(w, node, sizeof(FeatureNode));
    plan->nodeOffsets[k] = at;
    // Nodes written earlier lie lower in the block, so these links lead backward through it.
    SetSlot(w, at + offsetof(FeatureNode, next), k + 1 < plan->nodeCount ? plan->nodeOffsets[k + 1] : 0);
    SetSlot(w, at + offsetof(FeatureNode, optionCommands), pair);
    SetSlot(w, at + offsetof(FeatureNode, ruleRow), RuleRowOffset(plan, node->featureIndex));
    SetSlot(w, at + offsetof(FeatureNode, payload), payload);
    // Because of the backward order, the main node nearest the start writes last and keeps the
    // slot when several have one setting id. Among variants and Identity nodes, the one nearest
    // the end gets in first and stays unless a main node has taken the slot.
    const DWORD slot = SettingSlotOffset(node->settingId);
    // A main node always takes its slot; a variant or Identity node only an empty one.
    if (slot != 0 && (node->variant == 0 || GetSlot(w, slot) == 0)) SetSlot(w, slot, at);
  }
  if (plan->nodeCount > 0) SetSlot(w, offsetof(DescriptionHeader, firstNode), plan->nodeOffsets[0]);
  FreeIfNotNull(nextMain.slots);
  FreeIfNotNull(pairs.slots);
}

// ---- Command area ----

static DWORD PutBlock(ImageWriter *w, const FlattenPlan *plan, const CommandBlock *block);

// A kind not listed has the plain statement's size. The relocation checks the range of the kind
// before it relies on this.
static SIZE_T StatementBytes(ULONGLONG kind) {
  switch (kind) {
    case STATEMENT_GROUP_TYPE: return sizeof(GroupTypeStatement);
    case STATEMENT_STRING_TYPE: return sizeof(StringTypeStatement);
    case STATEMENT_COMMAND: return sizeof(CommandTypeStatement);
    default: return sizeof(CommandStatement);
  }
}

// Calls itself through PutBlock for nested commands, so the call depth follows the nesting of the
// description. An inner block is written before the statement that holds it.
static DWORD PutStatements(ImageWriter *w, const FlattenPlan *plan, const CommandStatement *statement) {
  DWORD first = 0, previous = 0;
  for (; statement != nullptr; statement = statement->next) {
    DWORD nested = 0;
    if (statement->kind == STATEMENT_COMMAND)
      nested = PutBlock(w, plan, reinterpret_cast<const CommandTypeStatement *>(statement)->block);
    const DWORD at = PutBytes(w, statement, StatementBytes(statement->kind));
    SetSlot(w, at + offsetof(CommandStatement, next), 0);
    if (statement->kind == STATEMENT_COMMAND) {
      SetSlot(w, at + offsetof(CommandTypeStatement, block), nested);
    } else if (statement->kind == STATEMENT_STRING_TYPE) {
      // One field changes its meaning here: the parse keeps a string id in it, the image keeps the
      // length of the string.
      const ULONGLONG id = reinterpret_cast<const StringTypeStatement *>(statement)->stringIdOrLength;
      ULONGLONG length = 0, bytes = 0;
      // An id without a string ends up as length 0 with no bytes, a form that RelocateStatements
      // accepts.
      const DWORD i = KeyIndexGet(&plan->stringIndex, id, plan->stringCount);
      if (i < plan->stringCount) {
        length = plan->strings[i]->length;
        bytes = plan->stringOffsets[i];
      }
      SetSlot(w, at + offsetof(StringTypeStatement, stringIdOrLength), length);
      SetSlot(w, at + offsetof(StringTypeStatement, bytes), bytes);
    }
    if (previous != 0) SetSlot(w, previous, at);
    else first = at;
    previous = at;
  }
  return first;
}

// Both statement lists go first and the block itself last, so its offset is higher than those of
// all it contains. A missing block gives 0.
static DWORD PutBlock(ImageWriter *w, const FlattenPlan *plan, const CommandBlock *block) {
  if (block == nullptr) return 0;
  const DWORD thenList = PutStatements(w, plan, block->thenStatements);
  const DWORD elseList = PutStatements(w, plan, block->elseStatements);
  const DWORD at = Take(w, sizeof(CommandBlock));
  // The number is taken whole here, without the 16-bit mask that JudgeWord applies to rule fields.
  SetSlot(w, at + offsetof(CommandBlock, judge), JudgeReference(plan, static_cast<DWORD>(block->judge)));
  SetSlot(w, at + offsetof(CommandBlock, thenStatements), thenList);
  SetSlot(w, at + offsetof(CommandBlock, elseStatements), elseList);
  return at;
}

// Each entry follows its name, and the array of slots comes after all of them. Every element of
// the list must be a real entry, as they are read without a test.
static DWORD PutFontList(ImageWriter *w, DescriptionFontEntry *const *list, DWORD count) {
  if (list == nullptr || count == 0) return 0;
  DWORD *offsets = static_cast<DWORD *>(AllocZero(count * sizeof(DWORD)));
  DWORD array = 0;
  if (offsets == nullptr) {
    w->failed = true;
    return 0;
  }
  for (DWORD i = 0; i < count; ++i) {
    const DWORD name = PutString(w, list[i]->name);
    offsets[i] = PutBytes(w, list[i], sizeof(DescriptionFontEntry));
    // Replaces the pointer that came with the copy of the entry.
    SetSlot(w, offsets[i] + offsetof(DescriptionFontEntry, name), name);
  }
  array = Take(w, static_cast<ULONGLONG>(count) * 8u);
  for (DWORD i = 0; i < count; ++i) SetSlot(w, array + 8u * i, offsets[i]);
  FreeIfNotNull(offsets);
  return array;
}

static void PutCommandArea(ImageWriter *w, FlattenPlan *plan, const DescriptionHeader *parsed) {
  // Strings come before the blocks, since the statements in those take offsets and lengths from
  // this table.
  for (DWORD i = 0; i < plan->stringCount; ++i)
    plan->stringOffsets[i] = PutBytes(w, plan->strings[i]->bytes, plan->strings[i]->length);
  SetSlot(w, offsetof(DescriptionHeader, uiResDllName), PutWide(w, parsed->uiResDllName));
  SetSlot(w, offsetof(DescriptionHeader, excDepDllName), PutWide(w, parsed->excDepDllName));
  // A block the parse does not have stores 0 in its slot.
  SetSlot(w, offsetof(DescriptionHeader, jobStart), PutBlock(w, plan, parsed->jobStart));
  SetSlot(w, offsetof(DescriptionHeader, jobEnd), PutBlock(w, plan, parsed->jobEnd));
  SetSlot(w, offsetof(DescriptionHeader, docReset), PutBlock(w, plan, parsed->docReset));
  SetSlot(w, offsetof(DescriptionHeader, pageStart), PutBlock(w, plan, parsed->pageStart));
  SetSlot(w, offsetof(DescriptionHeader, pageEnd), PutBlock(w, plan, parsed->pageEnd));
  const DWORD fonts = PutFontList(w, parsed->deviceFonts, parsed->deviceFontCount);
  SetSlot(w, offsetof(DescriptionHeader, deviceFonts), fonts);
  const DWORD cartridges = PutFontList(w, parsed->fontCartridges, parsed->fontCartridgeCount);
  SetSlot(w, offsetof(DescriptionHeader, fontCartridges), cartridges);
  // A count goes in only together with its array, because RelocateFontList requires an empty slot
  // for 0 and an array for anything else.
  const DWORD counts[2] = {fonts != 0 ? parsed->deviceFontCount : 0u, cartridges != 0 ? parsed->fontCartridgeCount : 0u};
  // One copy fills both counts, so fontCartridgeCount has to follow deviceFontCount directly in
  // the header.
  Put(w, offsetof(DescriptionHeader, deviceFontCount), counts, sizeof(counts));
}

// One pass over the parse: measures (no block) or writes. The offset after the last record.
static ULONGLONG RunFlatten(BYTE *block, ULONGLONG size, const DescriptionParseState *state) {
  FlattenPlan plan;
  ULONGLONG end = 0;
  if (MakePlan(&plan, state)) {
    // The cursor starts behind the header. Header fields are set one by one, so totalSize, which
    // the caller stored beforehand, is not overwritten.
    ImageWriter w = {block, size, HEADER_BYTES, false};
    // The version text stays terminated: its last character is always zero.
    Put(&w, 0, state->header->fileVersion, sizeof(state->header->fileVersion) - sizeof(WCHAR));
    PutRuleArea(&w, &plan);
    PutFeatureArea(&w, &plan);
    PutCommandArea(&w, &plan, state->header);
    end = w.failed ? 0 : w.at;
  }
  // Reached after a failed MakePlan as well, to release the arrays made before the failure.
  FreePlan(&plan);
  return end;
}

DWORD SizeDescription(const DescriptionParseState *state) {
  if (state == nullptr || state->header == nullptr) return 0;
  const ULONGLONG size = RunFlatten(nullptr, 0, state);
  // 0 covers every refusal: failed memory, a parse that yields nothing beyond the header, and a
  // size that would not fit the DWORD in which sizes and offsets are kept.
  return size > HEADER_BYTES && size <= 0xFFFFFFF0ull ? static_cast<DWORD>(size) : 0;
}

// The block must be zeroed and must already carry its totalSize. On FALSE it may be partly written
// and is of no use.
BOOL FlattenDescription(ModelDescription *block, const DescriptionParseState *state) {
  if (block == nullptr || state == nullptr || state->header == nullptr) return FALSE;
  const DWORD size = block->header.totalSize;
  if (size <= HEADER_BYTES) return FALSE;
  const ULONGLONG end = RunFlatten(reinterpret_cast<BYTE *>(block), size, state);
  // An end past the size means that some records did not fit and were dropped by Put.
  return end > HEADER_BYTES && end <= size ? TRUE : FALSE;
}

// ======================================================================================
// Relocation
// ======================================================================================

// What starts at each 8-byte unit of the block: nothing yet, a record of a kind, or
// the continuation of the record before.
enum RecordKind : BYTE {
  // Has to be 0, since the map of units starts as zeroed memory.
  REC_FREE = 0,
  REC_NODE,
  REC_PAIR,
  REC_OPTION,
  REC_PAGE_OPTION,
  REC_SLOT_OPTION,
  REC_FONT_OPTION,
  REC_PAGE_VALUE,
  REC_BOOLEAN,
  REC_NUMERIC,
  REC_STRING_RECORD,
  REC_TEXT,
  REC_COMMAND_BYTES,
  REC_WIDE_TEXT,
  REC_PAPERS,
  REC_NAME_ARRAY,
  REC_BLOCK,
  REC_STATEMENT,
  REC_FONT_ENTRY,
  REC_FONT_ARRAY,
  REC_JUDGE,
  REC_ITEM,
  REC_ACTION,
  REC_TRANSACT,
  REC_ALERT_ACTION,
  REC_ALERT,
  REC_ROW,
  // Differs from every record kind, so a reference into the middle of a record cannot match the
  // kind it expects.
  REC_CONTINUED = 0xFF,
};

#define CLAIM_FAILED 0
#define CLAIM_NEW 1
#define CLAIM_SAME 2

// Deepest nesting of command blocks relocated.
#define RELOCATE_MAX_BLOCK_DEPTH 64

// Shared by all relocation steps. Once `ok` is false the helpers stop writing pointers and the
// loops end, so many callers go on without testing.
struct Relocator {
  BYTE *start;
  ULONGLONG size;
  BYTE *units;  // one RecordKind per 8 bytes
  bool ok;
};

// Returns false so that a function with a bool result can fail in one statement.
static bool Fail(Relocator *r) {
  r->ok = false;
  return false;
}

// A slot holds an offset before relocation and an address after it, in the same 8 bytes. Copying
// the bytes reads it as a number, whatever its declared type. A slot that was already rewritten
// must not be read as an offset again.
static ULONGLONG ReadSlot(const BYTE *at) {
  ULONGLONG value = 0;
  std::memcpy(&value, at, sizeof(value));
  return value;
}

static void WritePointer(BYTE *at, const void *pointer) { std::memcpy(at, &pointer, sizeof(pointer)); }

// The size is compared before it is subtracted, so the difference cannot wrap. In a block of 5000
// bytes a record of 72 may start at 4928 at the latest. Offsets inside the header are refused, and
// 0 with them.
static bool PlaceOk(const Relocator *r, ULONGLONG offset, ULONGLONG bytes) {
  return offset >= HEADER_BYTES && offset % 8u == 0 && bytes > 0 && bytes <= r->size && offset <= r->size - bytes;
}

// Claims the bytes at `offset` for one record of `kind`: new, or the same record met again.
static int Claim(Relocator *r, ULONGLONG offset, ULONGLONG bytes, BYTE kind) {
  if (!PlaceOk(r, offset, bytes)) return CLAIM_FAILED;
  // A record of 20 bytes at offset 4096 covers units 512 to 514.
  const ULONGLONG first = offset / 8u, count = (bytes + 7u) / 8u;
  if (r->units[first] == REC_FREE) {
    // All units are looked at before any is marked, so a record that would run into another one is
    // refused and leaves the map unchanged.
    for (ULONGLONG u = first; u < first + count; ++u)
      if (r->units[u] != REC_FREE) return CLAIM_FAILED;
    r->units[first] = kind;
    for (ULONGLONG u = first + 1; u < first + count; ++u) r->units[u] = REC_CONTINUED;
    return CLAIM_NEW;
  }
  // The same bytes may not serve as two kinds of record.
  if (r->units[first] != kind) return CLAIM_FAILED;
  // A repeated claim has to stay within the units of the first; a longer one would meet the start
  // of the next record or a free unit.
  for (ULONGLONG u = first + 1; u < first + count; ++u)
    if (r->units[u] != REC_CONTINUED) return CLAIM_FAILED;
  return CLAIM_SAME;
}

// The plain reference in the slot as a pointer to a record of `kind`; none for 0.
// `shared`: the record may have been met before (*fresh then tells which).
static BYTE *PlainRecord(Relocator *r, BYTE *slot, ULONGLONG bytes, BYTE kind, bool shared, bool *fresh) {
  const ULONGLONG offset = ReadSlot(slot);
  if (fresh != nullptr) *fresh = false;
  if (offset == 0 || !r->ok) return nullptr;
  const int claim = Claim(r, offset, bytes, kind);
  if (claim == CLAIM_FAILED || (claim == CLAIM_SAME && !shared)) {
    Fail(r);
    return nullptr;
  }
  if (fresh != nullptr) *fresh = claim == CLAIM_NEW;
  BYTE *record = r->start + offset;
  WritePointer(slot, record);
  return record;
}

// A zero-terminated text (bytes or UTF-16) in the slot; it may be shared when `shared`.
static void PlainText(Relocator *r, BYTE *slot, bool wide, bool shared) {
  const ULONGLONG offset = ReadSlot(slot);
  if (offset == 0 || !r->ok) return;
  // The length is not known yet, so just the first byte is checked before the search for the
  // terminator.
  if (!PlaceOk(r, offset, 1)) {
    Fail(r);
    return;
  }
  // A wide text ends where both bytes of a character are zero; one zero byte is common inside it,
  // as in the letter A.
  const SIZE_T unit = wide ? sizeof(WCHAR) : 1;
  ULONGLONG end = offset;
  while (end + unit <= r->size && (wide ? (r->start[end] | r->start[end + 1]) != 0 : r->start[end] != 0)) end += unit;
  // The search reached the end of the block without finding a terminator.
  if (end + unit > r->size) {
    Fail(r);
    return;
  }
  // The terminator is part of the claim: "abc" at 4096 ends at 4099 and claims 4 bytes, which is
  // unit 512. A text that runs on into another record is caught here.
  const int claim = Claim(r, offset, end + unit - offset, wide ? REC_WIDE_TEXT : REC_TEXT);
  if (claim == CLAIM_FAILED || (claim == CLAIM_SAME && !shared)) {
    Fail(r);
    return;
  }
  WritePointer(slot, r->start + offset);
}

// A slot that must hold 0.
static void MustBeEmpty(Relocator *r, const BYTE *slot) {
  if (ReadSlot(slot) != 0) Fail(r);
}

// A reference checked later, when the records it may name are known: only bounds now.
static void DeferredSlot(Relocator *r, BYTE *slot, ULONGLONG bytes) {
  const ULONGLONG offset = ReadSlot(slot);
  if (offset == 0 || !r->ok) return;
  if (!PlaceOk(r, offset, bytes)) {
    Fail(r);
    return;
  }
  WritePointer(slot, r->start + offset);
}

// The kind of record a relocated pointer names, REC_FREE for none.
static BYTE KindAt(const Relocator *r, const void *pointer) {
  const BYTE *at = static_cast<const BYTE *>(pointer);
  return at != nullptr ? r->units[(at - r->start) / 8] : static_cast<BYTE>(REC_FREE);
}

// ---- Rules (TaggedOffsets, shared) ----

static bool TaggedOffset(Relocator *r, const BYTE *slot, ULONGLONG *offset) {
  const ULONGLONG value = ReadSlot(slot);
  *offset = 0;
  if (value == 0) return true;
  if ((value & 15u) != 1u) return Fail(r);
  *offset = value >> 4;
  return true;
}

static void TaggedJudge(Relocator *r, BYTE *slot) {
  ULONGLONG offset = 0;
  if (!r->ok || !TaggedOffset(r, slot, &offset) || offset == 0) return;
  if (!PlaceOk(r, offset, sizeof(JudgeToken))) {
    Fail(r);
    return;
  }
  const JudgeToken *code = reinterpret_cast<const JudgeToken *>(r->start + offset);
  // The slot does not say how long the program is, so it gets the tokens that remain in the block,
  // up to the maximum.
  ULONGLONG room = (r->size - offset) / sizeof(JudgeToken);
  if (room > JUDGE_MAX_TOKENS) room = JUDGE_MAX_TOKENS;
  // Checked before its length is asked for, since the claim below relies on that length.
  if (!CheckJudgeProgram(code, static_cast<DWORD>(room))) {
    Fail(r);
    return;
  }
  // A Judge met before is fine: many fields may name the same one, and its code holds no slots to
  // relocate again.
  if (Claim(r, offset, GetJudgeCodeLength(code), REC_JUDGE) == CLAIM_FAILED) {
    Fail(r);
    return;
  }
  WritePointer(slot, code);
}

static void TaggedEntries(Relocator *r, BYTE *slot, int list);

// The counterpart of PutEntryReferences: a reference field added there must be handled here too.
// It and TaggedEntries call each other, but each step goes to a lower list number, at most from
// alerts down to actions, so the depth is limited.
static void EntryReferences(Relocator *r, BYTE *entry, int list) {
  switch (list) {
    case RULE_LIST_ITEMS:
      TaggedJudge(r, entry + offsetof(RuleItemEntry, disableJudge));
      TaggedJudge(r, entry + offsetof(RuleItemEntry, hideJudge));
      TaggedJudge(r, entry + offsetof(RuleItemEntry, thirdJudge));
      break;
    case RULE_LIST_TRANSACTS:
      TaggedJudge(r, entry + offsetof(RuleTransactEntry, judge));
      TaggedEntries(r, entry + offsetof(RuleTransactEntry, action), RULE_LIST_ACTIONS);
      break;
    case RULE_LIST_ALERT_ACTIONS:
      TaggedEntries(r, entry + offsetof(RuleAlertActionEntry, transact), RULE_LIST_TRANSACTS);
      break;
    case RULE_LIST_ALERTS:
      TaggedJudge(r, entry + offsetof(RuleAlertEntry, judge));
      TaggedEntries(r, entry + offsetof(RuleAlertEntry, alertAction), RULE_LIST_ALERT_ACTIONS);
      break;
    default:
      break;
  }
}

// In the order of the RULE_LIST numbers, as in kEntryBytes.
static const BYTE kEntryKinds[RULE_LISTS] = {REC_ITEM, REC_ACTION, REC_TRANSACT, REC_ALERT_ACTION, REC_ALERT};

// A statement reference: its first entry may be shared by several references; the
// links after it name entries met nowhere else, so every list ends.
static void TaggedEntries(Relocator *r, BYTE *slot, int list) {
  bool shared = true;
  while (r->ok) {
    ULONGLONG offset = 0;
    if (!TaggedOffset(r, slot, &offset) || offset == 0) return;
    const int claim = Claim(r, offset, kEntryBytes[list], kEntryKinds[list]);
    if (claim == CLAIM_FAILED || (claim == CLAIM_SAME && !shared)) {
      Fail(r);
      return;
    }
    BYTE *entry = r->start + offset;
    WritePointer(slot, entry);
    // The rest of this list was relocated when its first entry was met. Going on would read
    // addresses as offsets.
    if (claim == CLAIM_SAME) return;
    EntryReferences(r, entry, list);
    slot = entry;  // the next link
    shared = false;
  }
}

// Relocates the rows and everything they refer to in the rule lists. Entries that no row leads to
// are not visited.
static void RelocateRows(Relocator *r, DescriptionHeader *header) {
  BYTE *slot = reinterpret_cast<BYTE *>(&header->firstExclusiveRow);
  BYTE *row = PlainRecord(r, slot, ROW_BYTES, REC_ROW, false, nullptr);
  while (row != nullptr && r->ok) {
    TaggedJudge(r, row + offsetof(ExclusiveRow, disableJudge));
    TaggedJudge(r, row + offsetof(ExclusiveRow, hideJudge));
    TaggedEntries(r, row + offsetof(ExclusiveRow, item), RULE_LIST_ITEMS);
    TaggedEntries(r, row + offsetof(ExclusiveRow, alert), RULE_LIST_ALERTS);
    TaggedEntries(r, row + offsetof(ExclusiveRow, transact), RULE_LIST_TRANSACTS);
    TaggedEntries(r, row + offsetof(ExclusiveRow, secondTransact), RULE_LIST_TRANSACTS);
    TaggedJudge(r, row + offsetof(ExclusiveRow, thirdJudge));
    BYTE *next = row + offsetof(ExclusiveRow, next);
    // The link is compared while it is still an offset; PlainRecord replaces it just after. If the
    // comparison fails, PlainRecord returns null and the loop ends.
    const ULONGLONG offset = ReadSlot(next);
    // Rows are consecutive: the next one is the following 72 bytes.
    if (offset != 0 && offset != static_cast<ULONGLONG>(row - r->start) + ROW_BYTES) Fail(r);
    row = PlainRecord(r, next, ROW_BYTES, REC_ROW, false, nullptr);
  }
}

// ---- Features (plain offsets) ----

static BYTE OptionKind(int payload) {
  switch (payload) {
    case PAYLOAD_PAGE_OPTIONS: return REC_PAGE_OPTION;
    case PAYLOAD_SLOT_OPTIONS: return REC_SLOT_OPTION;
    case PAYLOAD_FONT_OPTIONS: return REC_FONT_OPTION;
    default: return REC_OPTION;
  }
}

// The record kind a payload of that writer starts with.
static BYTE PayloadRecordKind(int payload) {
  switch (payload) {
    case PAYLOAD_BOOLEAN: return REC_BOOLEAN;
    case PAYLOAD_NUMERIC: return REC_NUMERIC;
    case PAYLOAD_STRING: return REC_STRING_RECORD;
    case PAYLOAD_NONE: return REC_FREE;
    default: return OptionKind(payload);
  }
}

// The count and the slot have to agree: an array without a count fails, and so does a count
// without an array.
static void NameArray(Relocator *r, BYTE *slot, LONG count) {
  if (count < 0) {
    Fail(r);
    return;
  }
  if (count == 0) {
    MustBeEmpty(r, slot);
    return;
  }
  BYTE *array = PlainRecord(r, slot, static_cast<ULONGLONG>(count) * 8u, REC_NAME_ARRAY, false, nullptr);
  if (array == nullptr) {
    Fail(r);
    return;
  }
  for (LONG i = 0; i < count && r->ok; ++i) {
    BYTE *element = array + 8u * static_cast<DWORD>(i);
    // PlainText takes 0 as "no text" and would let it pass, but each element here needs a name.
    if (ReadSlot(element) == 0) Fail(r);
    PlainText(r, element, false, false);
  }
}

// Walks the chain of options and finishes each one before it moves to the next. Options belong to
// one list, so none may be met twice.
static void RelocateOptions(Relocator *r, BYTE *slot, int payload) {
  const BYTE kind = OptionKind(payload);
  BYTE *option = PlainRecord(r, slot, OptionBytes(payload), kind, false, nullptr);
  while (option != nullptr && r->ok) {
    PlainText(r, option + offsetof(FeatureOption, command), false, false);
    if (payload == PAYLOAD_PAGE_OPTIONS) {
      BYTE *value = PlainRecord(r, option + offsetof(PageOption, pageValues), sizeof(PageValueEntry), REC_PAGE_VALUE,
                                false, nullptr);
      while (value != nullptr && r->ok)
        value = PlainRecord(r, value + offsetof(PageValueEntry, next), sizeof(PageValueEntry), REC_PAGE_VALUE, false,
                            nullptr);
    } else if (payload == PAYLOAD_SLOT_OPTIONS) {
      // The count stands in the record itself and is tested before it sizes the array: a negative
      // one fails, and 0 demands an empty slot.
      const LONG count = reinterpret_cast<SlotOption *>(option)->paperCount;
      BYTE *papers = option + offsetof(SlotOption, papers);
      if (count < 0) Fail(r);
      else if (count == 0) MustBeEmpty(r, papers);
      else if (PlainRecord(r, papers, static_cast<ULONGLONG>(count) * sizeof(WORD), REC_PAPERS, false, nullptr) == nullptr)
        Fail(r);
    } else if (payload == PAYLOAD_FONT_OPTIONS) {
      const LONG count = reinterpret_cast<FontTableOption *>(option)->pairCount;
      NameArray(r, option + offsetof(FontTableOption, trueTypeNames), count);
      NameArray(r, option + offsetof(FontTableOption, deviceNames), count);
    }
    option = PlainRecord(r, option + offsetof(FeatureOption, next), OptionBytes(payload), kind, false, nullptr);
  }
}

static void RelocatePayload(Relocator *r, BYTE *slot, int payload) {
  switch (payload) {
    case PAYLOAD_OPTIONS:
    case PAYLOAD_PAGE_OPTIONS:
    case PAYLOAD_SLOT_OPTIONS:
    case PAYLOAD_FONT_OPTIONS:
      RelocateOptions(r, slot, payload);
      break;
    case PAYLOAD_BOOLEAN: {
      BYTE *record = PlainRecord(r, slot, sizeof(BooleanRecord), REC_BOOLEAN, false, nullptr);
      if (record != nullptr) {
        PlainText(r, record + offsetof(BooleanRecord, trueCommand), false, false);
        PlainText(r, record + offsetof(BooleanRecord, falseCommand), false, false);
      }
      break;
    }
    case PAYLOAD_NUMERIC: PlainRecord(r, slot, sizeof(NumericRecord), REC_NUMERIC, false, nullptr); break;
    case PAYLOAD_STRING: PlainRecord(r, slot, sizeof(StringRecord), REC_STRING_RECORD, false, nullptr); break;
    default: MustBeEmpty(r, slot); break;  // a type without payload writer keeps none
  }
}

static void RelocateFeatures(Relocator *r, DescriptionHeader *header) {
  BYTE *node = PlainRecord(r, reinterpret_cast<BYTE *>(&header->firstNode), sizeof(FeatureNode), REC_NODE, false, nullptr);
  while (node != nullptr && r->ok) {
    // Type and variant are read from the block directly, which works because relocation does not
    // rewrite those fields.
    const FeatureNode *view = reinterpret_cast<const FeatureNode *>(node);
    bool fresh = false;
    BYTE *pair = PlainRecord(r, node + offsetof(FeatureNode, optionCommands), sizeof(OptionCommandPair), REC_PAIR, true,
                             &fresh);
    // A pair that a variant shares with its main node is relocated once.
    if (pair != nullptr && fresh) {
      PlainText(r, pair + offsetof(OptionCommandPair, first), false, false);
      PlainText(r, pair + offsetof(OptionCommandPair, second), false, false);
    }
    // Left to CheckDeferredReferences, which tests whether a row starts there.
    DeferredSlot(r, node + offsetof(FeatureNode, ruleRow), ROW_BYTES);
    const int payload = PayloadKind(view->type);
    BYTE *payloadSlot = node + offsetof(FeatureNode, payload);
    // A main node owns its payload and claims it. A variant stands before the main nodes, so the
    // payload it shares is not claimed yet; its slot gets a bounds check now and a check of its
    // kind later.
    if (view->variant == 0) RelocatePayload(r, payloadSlot, payload);
    else if (payload == PAYLOAD_NONE) MustBeEmpty(r, payloadSlot);
    else DeferredSlot(r, payloadSlot, 8);
    node = PlainRecord(r, node + offsetof(FeatureNode, next), sizeof(FeatureNode), REC_NODE, false, nullptr);
  }
}

// After the rows and every main payload: a rule row names a row, a variant's payload a
// payload of its own kind that a main node relocated.
static void CheckDeferredReferences(Relocator *r, const DescriptionHeader *header) {
  // Follows `next` as a real pointer, so all nodes must have been relocated without a failure.
  for (const FeatureNode *node = header->firstNode; node != nullptr && r->ok; node = node->next) {
    if (node->ruleRow != nullptr && KindAt(r, node->ruleRow) != REC_ROW) Fail(r);
    if (node->variant != 0 && node->payload != nullptr &&
        KindAt(r, node->payload) != PayloadRecordKind(PayloadKind(node->type)))
      Fail(r);
  }
}

// Needs every node claimed already, as it tests the kind right after making the pointer.
static void RelocateSettingSlots(Relocator *r, DescriptionHeader *header) {
  FeatureNode **ranges[3] = {header->lowIds, header->highIds, header->midIds};
  // Both ends of a range count, hence the added one. The order must match the array of ranges
  // above.
  const DWORD counts[3] = {DESC_LOW_ID_LAST - DESC_LOW_ID_FIRST + 1, DESC_HIGH_ID_LAST - DESC_HIGH_ID_FIRST + 1,
                           DESC_MID_ID_LAST - DESC_MID_ID_FIRST + 1};
  for (int range = 0; range < 3 && r->ok; ++range) {
    for (DWORD i = 0; i < counts[range] && r->ok; ++i) {
      BYTE *slot = reinterpret_cast<BYTE *>(&ranges[range][i]);
      DeferredSlot(r, slot, sizeof(FeatureNode));
      if (r->ok && ranges[range][i] != nullptr && KindAt(r, ranges[range][i]) != REC_NODE) Fail(r);
    }
  }
}

// ---- Commands and fonts ----

static void RelocateBlock(Relocator *r, BYTE *slot, int depth);

static void RelocateStatements(Relocator *r, BYTE *slot, int depth) {
  while (r->ok) {
    const ULONGLONG offset = ReadSlot(slot);
    if (offset == 0) return;
    // The kind decides how large the statement is, so the smallest form has to lie within the
    // block before the kind can be read.
    if (!PlaceOk(r, offset, sizeof(CommandStatement))) {
      Fail(r);
      return;
    }
    const ULONGLONG kind = ReadSlot(r->start + offset + offsetof(CommandStatement, kind));
    // StatementBytes accepts any number, so unknown kinds must be stopped here.
    if (kind < STATEMENT_GROUP_TYPE || kind > STATEMENT_FONT_TYPE) {
      Fail(r);
      return;
    }
    // Claimed again with its full size, which may be larger than what was checked above.
    BYTE *statement = PlainRecord(r, slot, StatementBytes(kind), REC_STATEMENT, false, nullptr);
    if (statement == nullptr) return;
    if (kind == STATEMENT_COMMAND) {
      RelocateBlock(r, statement + offsetof(CommandTypeStatement, block), depth + 1);
    } else if (kind == STATEMENT_STRING_TYPE) {
      const ULONGLONG length = ReadSlot(statement + offsetof(StringTypeStatement, stringIdOrLength));
      BYTE *bytes = statement + offsetof(StringTypeStatement, bytes);
      // An empty string has no bytes record. Otherwise the bytes may be shared, since several
      // statements can name the same string.
      if (length == 0) MustBeEmpty(r, bytes);
      else if (PlainRecord(r, bytes, length, REC_COMMAND_BYTES, true, nullptr) == nullptr) Fail(r);
    }
    slot = statement + offsetof(CommandStatement, next);
  }
}

static void RelocateBlock(Relocator *r, BYTE *slot, int depth) {
  // Limits the recursion, so a deeply nested block cannot use up the stack. The header's groups
  // are at depth 0 and depth 64 is still relocated; a slot at depth 65 must be empty. PutBlock has
  // no such limit, so a deeper description is flattened but then refused here.
  if (depth > RELOCATE_MAX_BLOCK_DEPTH) {
    if (ReadSlot(slot) != 0) Fail(r);
    return;
  }
  BYTE *block = PlainRecord(r, slot, sizeof(CommandBlock), REC_BLOCK, false, nullptr);
  if (block == nullptr) return;
  TaggedJudge(r, block + offsetof(CommandBlock, judge));
  RelocateStatements(r, block + offsetof(CommandBlock, thenStatements), depth);
  RelocateStatements(r, block + offsetof(CommandBlock, elseStatements), depth);
}

static void RelocateFontList(Relocator *r, BYTE *slot, DWORD count) {
  if (count == 0) {
    MustBeEmpty(r, slot);
    return;
  }
  BYTE *array = PlainRecord(r, slot, static_cast<ULONGLONG>(count) * 8u, REC_FONT_ARRAY, false, nullptr);
  if (array == nullptr) {
    Fail(r);
    return;
  }
  for (DWORD i = 0; i < count && r->ok; ++i) {
    BYTE *entry = PlainRecord(r, array + 8u * i, sizeof(DescriptionFontEntry), REC_FONT_ENTRY, false, nullptr);
    // Every font entry needs a name, and PlainText alone would accept an empty slot.
    if (entry == nullptr || ReadSlot(entry + offsetof(DescriptionFontEntry, name)) == 0) Fail(r);
    else PlainText(r, entry + offsetof(DescriptionFontEntry, name), false, false);
  }
}

// Works once per block: afterwards the slots hold addresses, so the block can neither be relocated
// again nor be moved or copied elsewhere. On FALSE some slots may already be rewritten, and the
// block has to be discarded.
BOOL RelocateDescription(ModelDescription *block) {
  if (block == nullptr) return FALSE;
  DescriptionHeader *header = &block->header;
  // The size comes from the header, so the caller must make sure that the memory really is that
  // large.
  Relocator r = {reinterpret_cast<BYTE *>(block), header->totalSize, nullptr, true};
  bool terminated = false;
  // A zero anywhere in the array is enough to end the text within it.
  for (WCHAR c : header->fileVersion) terminated = terminated || c == 0;
  if (r.size <= HEADER_BYTES || !terminated) return FALSE;
  // The extra unit covers a size that is no multiple of 8: 4100 bytes need 513 units, and 4100 / 8
  // gives 512.
  r.units = static_cast<BYTE *>(AllocZero(static_cast<SIZE_T>(r.size / 8u + 1)));
  if (r.units == nullptr) return FALSE;
  // The header itself is no record: no reference may name it.
  RelocateRows(&r, header);
  // Runs without a test of `ok`, since PlainRecord gives null after a failure. The setting slots
  // and deferred references below read relocated pointers and do need the test.
  RelocateFeatures(&r, header);
  if (r.ok) RelocateSettingSlots(&r, header);
  if (r.ok) CheckDeferredReferences(&r, header);
  if (r.ok) PlainText(&r, reinterpret_cast<BYTE *>(&header->uiResDllName), true, false);
  if (r.ok) PlainText(&r, reinterpret_cast<BYTE *>(&header->excDepDllName), true, false);
  CommandBlock **groups[] = {&header->jobStart, &header->jobEnd, &header->docReset, &header->pageStart, &header->pageEnd};
  for (CommandBlock **group : groups)
    if (r.ok) RelocateBlock(&r, reinterpret_cast<BYTE *>(group), 0);
  if (r.ok) RelocateFontList(&r, reinterpret_cast<BYTE *>(&header->deviceFonts), header->deviceFontCount);
  if (r.ok) RelocateFontList(&r, reinterpret_cast<BYTE *>(&header->fontCartridges), header->fontCartridgeCount);
  // The map serves the checks alone and is released on success and failure alike.
  FreeIfNotNull(r.units);
  return r.ok ? TRUE : FALSE;
}

// ======================================================================================
// Building
// ======================================================================================

ModelDescription *BuildModelDescription(DriverContext *ctx, LPCWSTR dataFile, BOOL mayWriteCache) {
  ModelDescription *block = nullptr;
  if (dataFile == nullptr) return nullptr;
  // Counts attempts, so a file that cannot be parsed is included.
  g_parseCount.fetch_add(1);
  DescriptionParseState *state = DescParseFile(dataFile, ctx);
  // A parse that failed gives 0 here, and no block is allocated.
  const DWORD size = SizeDescription(state);
  if (size != 0) block = static_cast<ModelDescription *>(AllocZero(size));
  if (block != nullptr) {
    // Must come before the flattening, which takes its limit from this field.
    block->header.totalSize = size;
    if (!FlattenDescription(block, state)) block = static_cast<ModelDescription *>(FreeIfNotNull(block));
  }
  // The image has its own copy of everything it needs, so the parse can go before the block is
  // used.
  FreeDescriptionParseState(state);
  // The cache has to be written before the relocation: the block still holds offsets, while
  // afterwards it would hold addresses that mean nothing to another process.
  if (block != nullptr && mayWriteCache) {
    LPCWSTR driverVersion = ctx != nullptr ? GetDescriptionText(ctx->description, DD_VERSION_TEXT) : nullptr;
    // With a context, the block is cached only if its version text equals the driver's, ignoring
    // case; a context without a version text prevents caching. Without a context nothing is
    // compared. The block is returned either way.
    if (ctx == nullptr || (driverVersion != nullptr && lstrcmpiW(block->header.fileVersion, driverVersion) == 0))
      WriteDescriptionCache(block, dataFile);
  }
  // A block that fails its own relocation is freed and the caller gets null. The cache may have
  // been written by then.
  if (block != nullptr && !RelocateDescription(block)) block = static_cast<ModelDescription *>(FreeIfNotNull(block));
  return block;
}
