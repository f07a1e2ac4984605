// Copies of the model's font lists.
// Not built yet: the loaded model description (model engine) supplies the lists; until
// then they come only from the stand-in a test sets.
#include "model/model_fonts.h"

#include <cstring>

#include "services/memory.h"

static const ModelFontLists *g_lists = nullptr;

void SetModelFontListsOverride(const ModelFontLists *lists) { g_lists = lists; }

// A heap copy of `count` records of `bytes` each; none (count 0) for an empty list or no memory.
static void *CopyRecords(const void *records, DWORD count, SIZE_T bytes, DWORD *outCount) {
  void *copy = nullptr;
  if (records != nullptr && count > 0) {
    copy = AllocZero(bytes * count);
    if (copy != nullptr) std::memcpy(copy, records, bytes * count);
  }
  if (outCount != nullptr) *outCount = copy != nullptr ? count : 0;
  return copy;
}

FontListRecord *CopyDeviceFontList(DriverContext *ctx, DWORD *count) {
  if (ctx == nullptr || g_lists == nullptr) return nullptr;
  return static_cast<FontListRecord *>(
      CopyRecords(g_lists->deviceFonts, g_lists->deviceFontCount, sizeof(FontListRecord), count));
}

FontListRecord *CopyFontCartridgeList(DriverContext *ctx, DWORD *count) {
  if (ctx == nullptr || g_lists == nullptr) return nullptr;
  return static_cast<FontListRecord *>(
      CopyRecords(g_lists->cartridges, g_lists->cartridgeCount, sizeof(FontListRecord), count));
}

FontSubstitutionRecord *CopyFontSubstitutionList(DriverContext *ctx, DWORD *count) {
  if (ctx == nullptr || g_lists == nullptr) return nullptr;
  return static_cast<FontSubstitutionRecord *>(
      CopyRecords(g_lists->substitutions, g_lists->substitutionCount, sizeof(FontSubstitutionRecord), count));
}
