// Copies of the model's font lists: the device fonts and font cartridges of the header
// and the pairs of the first font table, names converted to UTF-16 records.
#include "model/model_fonts.h"

#include <cstring>

#include "model/description_records.h"
#include "services/memory.h"
#include "services/text_conversion.h"

// Hands callers heap arrays of font records from one of two sources. Each public copy function
// first looks at the file-wide override list and, when one is set, duplicates its records byte for
// byte. Otherwise it reads the context's model description and converts the names record by
// record. A null context is turned away before either source is looked at, and the returned array
// belongs to the caller.
#define FONT_NAME_CHARS 32

static const ModelFontLists *g_lists = nullptr;

void SetModelFontListsOverride(const ModelFontLists *lists) { g_lists = lists; }

// A heap copy of `count` records of `bytes` each; none (count 0) for an empty list or no memory.
static void *CopyRecords(const void *records, DWORD count, SIZE_T bytes, DWORD *outCount) {
  void *copy = nullptr;
  if (records != nullptr && count > 0) {
    copy = AllocZero(bytes * count);
    if (copy != nullptr) std::memcpy(copy, records, bytes * count);
  }
  // The count follows the copy, not the request, so a failed allocation reports 0 and a caller
  // never walks a missing array.
  if (outCount != nullptr) *outCount = copy != nullptr ? count : 0;
  return copy;
}

// Records of one of the header's font-id lists; none (count 0) when empty or out of memory.
static FontListRecord *CopyFontIdList(DescriptionFontEntry *const *entries, DWORD entryCount, DWORD *count) {
  FontListRecord *records = nullptr;
  if (entries != nullptr && entryCount > 0)
    records = static_cast<FontListRecord *>(AllocZero(sizeof(FontListRecord) * entryCount));
  if (records != nullptr) {
    for (DWORD i = 0; i < entryCount; ++i) {
      const DescriptionFontEntry *entry = entries[i];
      // A null entry keeps its slot as a zeroed record, with id 0 and an empty name, so the count
      // still equals entryCount and positions match the header's list.
      if (entry == nullptr) continue;
      records[i].id = static_cast<DWORD>(entry->fontId);
      ConvertAnsiToWide(records[i].name, reinterpret_cast<LPCSTR>(entry->name), FONT_NAME_CHARS);
    }
  }
  if (count != nullptr) *count = records != nullptr ? entryCount : 0;
  return records;
}

FontListRecord *CopyDeviceFontList(DriverContext *ctx, DWORD *count) {
  // This return leaves *count unwritten, so a caller that loops on it should set it to 0
  // beforehand.
  if (ctx == nullptr) return nullptr;
  if (g_lists != nullptr) {
    // An override whose device list is empty gives none with count 0; it does not fall back to the
    // model's list.
    return static_cast<FontListRecord *>(
        CopyRecords(g_lists->deviceFonts, g_lists->deviceFontCount, sizeof(FontListRecord), count));
  }
  if (ctx->model == nullptr) return nullptr;
  return CopyFontIdList(ctx->model->header.deviceFonts, ctx->model->header.deviceFontCount, count);
}

FontListRecord *CopyFontCartridgeList(DriverContext *ctx, DWORD *count) {
  if (ctx == nullptr) return nullptr;
  if (g_lists != nullptr) {
    return static_cast<FontListRecord *>(
        CopyRecords(g_lists->cartridges, g_lists->cartridgeCount, sizeof(FontListRecord), count));
  }
  if (ctx->model == nullptr) return nullptr;
  return CopyFontIdList(ctx->model->header.fontCartridges, ctx->model->header.fontCartridgeCount, count);
}

// The first option with pairs of the first node whose type word is exactly FontTbl.
static const FontTableOption *FirstFontTable(const DescriptionHeader *header) {
  for (const FeatureNode *node = header->firstNode; node != nullptr; node = node->next) {
    if (node->type != FEATURE_TYPE_FONT_TABLE) continue;
    for (const FeatureOption *o = static_cast<const FeatureOption *>(node->payload); o != nullptr; o = o->next) {
      // The options are linked through FeatureOption's next but read as FontTableOption, so both
      // types must keep that link at the same offset.
      const FontTableOption *table = reinterpret_cast<const FontTableOption *>(o);
      if (table->pairCount > 0) return table;
    }
    // Only the first font table node is searched: if none of its options has pairs, later nodes of
    // that type are not tried.
    return nullptr;
  }
  return nullptr;
}

FontSubstitutionRecord *CopyFontSubstitutionList(DriverContext *ctx, DWORD *count) {
  if (ctx == nullptr) return nullptr;
  if (g_lists != nullptr) {
    return static_cast<FontSubstitutionRecord *>(
        CopyRecords(g_lists->substitutions, g_lists->substitutionCount, sizeof(FontSubstitutionRecord), count));
  }
  const FontTableOption *table = ctx->model != nullptr ? FirstFontTable(&ctx->model->header) : nullptr;
  if (table == nullptr) return nullptr;
  // FirstFontTable returns only options with a pairCount above 0, so the cast keeps the value and
  // the allocation is never for zero records.
  const DWORD pairs = static_cast<DWORD>(table->pairCount);
  FontSubstitutionRecord *records = static_cast<FontSubstitutionRecord *>(AllocZero(sizeof(FontSubstitutionRecord) * pairs));
  if (records == nullptr) return nullptr;
  for (DWORD i = 0; i < pairs; ++i) {
    // The same index in both arrays makes one pair. Either array may be missing; its name is then
    // passed on as null while the other half is still converted.
    const BYTE *trueType = table->trueTypeNames != nullptr ? table->trueTypeNames[i] : nullptr;
    const BYTE *device = table->deviceNames != nullptr ? table->deviceNames[i] : nullptr;
    ConvertAnsiToWide(records[i].trueTypeName, reinterpret_cast<LPCSTR>(trueType), FONT_NAME_CHARS);
    ConvertAnsiToWide(records[i].deviceFontName, reinterpret_cast<LPCSTR>(device), FONT_NAME_CHARS);
  }
  if (count != nullptr) *count = pairs;
  return records;
}
