// The cache file beside a model description's data file and the process-wide list of
// loaded descriptions.
#include "model/description_cache.h"

#include <cstring>
#include <mutex>

#include "model/description_reader.h"
#include "model/description_records.h"
#include "platform/windows.h"
#include "services/memory.h"
#include "services/text_conversion.h"
#include "services/wide_text.h"

// Keeps model descriptions from being worked out again, on disk as a cache file beside the data
// file and in memory as a linked list keyed by path. The file functions share no state and take no
// lock; the list functions each take g_listLock. It is recursive so that a thread can hold
// LockDescriptionList across a find, a load and an add, which take it again. A listed block
// belongs to the list until FreeDescriptionCache.
static std::recursive_mutex g_listLock;
// Head and tail are both null or both set, and the tail's next is null.
static DescriptionCacheEntry *g_head = nullptr;
static DescriptionCacheEntry *g_tail = nullptr;

void LockDescriptionList(void) { g_listLock.lock(); }
void UnlockDescriptionList(void) { g_listLock.unlock(); }

// ---- The cache file ----

BOOL MakeCacheFileName(LPWSTR out, LPCWSTR dataFile) {
  static const WCHAR kExtension[] = u"BCS";
  if (out == nullptr) return FALSE;
  // Emptied before dataFile is read, so the two must not share a buffer; the later failures leave
  // it empty.
  out[0] = 0;
  if (dataFile == nullptr) return FALSE;
  const size_t length = WideTextLength(dataFile);
  size_t component = 0;  // start of the last path component
  for (size_t i = 0; i < length; ++i)
    if (dataFile[i] == u'\\' || dataFile[i] == u'/') component = i + 1;
  size_t keep = length;  // characters kept, the "." included
  bool dot = false;
  // Stopping at the last component keeps a dot in a folder name out of it: "a.b\model" becomes
  // "a.b\model.BCS", and "model.dat" becomes "model.BCS".
  for (size_t i = length; i > component && !dot; --i) {
    if (dataFile[i - 1] == u'.') {
      keep = i;
      dot = true;
    }
  }
  // For "model.dat" 6 characters are kept, plus 3 for the extension, giving 9; the test below adds
  // the terminating zero.
  const size_t total = keep + (dot ? 0 : 1) + 3;
  if (total + 1 > DESC_CACHE_NAME_CHARS) return FALSE;
  std::memcpy(out, dataFile, keep * sizeof(WCHAR));
  size_t at = keep;
  if (!dot) out[at++] = u'.';
  // The size of kExtension includes its terminating zero, which ends the name.
  std::memcpy(out + at, kExtension, sizeof(kExtension));
  return TRUE;
}

static HANDLE OpenForReading(LPCWSTR path) {
  // Sharing for reading only makes the open fail while another handle is writing the file, so a
  // cache file still being written counts as stale.
  return CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// True when the cache file's last-write time is not earlier than the data file's; a time
// that cannot be read counts as stale.
static bool CacheIsFresh(LPCWSTR dataFile, LPCWSTR cacheFile, bool *bothExist) {
  HANDLE data = OpenForReading(dataFile);
  HANDLE cache = OpenForReading(cacheFile);
  bool fresh = false;
  *bothExist = data != INVALID_HANDLE_VALUE && cache != INVALID_HANDLE_VALUE;
  if (*bothExist) {
    FILETIME dataTime = {0, 0}, cacheTime = {0, 0};
    fresh = GetFileTime(data, nullptr, nullptr, &dataTime) && GetFileTime(cache, nullptr, nullptr, &cacheTime) &&
            CompareFileTime(&cacheTime, &dataTime) >= 0;
  }
  if (data != INVALID_HANDLE_VALUE) CloseHandle(data);
  if (cache != INVALID_HANDLE_VALUE) CloseHandle(cache);
  return fresh;
}

ModelDescription *ReadDescriptionCache(LPCWSTR dataFile) {
  WCHAR name[DESC_CACHE_NAME_CHARS];
  ModelDescription *copy = nullptr;
  bool bothExist = false;
  if (!MakeCacheFileName(name, dataFile) || !CacheIsFresh(dataFile, name, &bothExist)) return nullptr;
  const BYTE *view = nullptr;
  SIZE_T size = 0;
  if (DescMapFileReadOnly(name, &view, &size)) {
    DWORD declared = 0;
    // The length is tested first because the size field can only be read from a file longer than
    // the header.
    if (size > sizeof(DescriptionHeader)) std::memcpy(&declared, view + offsetof(DescriptionHeader, totalSize), sizeof(declared));
    if (size > sizeof(DescriptionHeader) && size == declared) {
      // The block is copied because the view is unmapped before returning.
      copy = static_cast<ModelDescription *>(AllocZero(size));
      if (copy != nullptr) std::memcpy(copy, view, size);
    }
    UnmapViewOfFile(view);
  }
  return copy;
}

BOOL WriteDescriptionCache(const ModelDescription *block, LPCWSTR dataFile) {
  WCHAR name[DESC_CACHE_NAME_CHARS];
  if (block == nullptr || !MakeCacheFileName(name, dataFile)) return FALSE;
  HANDLE file = CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FALSE;
  DWORD written = 0;
  const DWORD size = block->header.totalSize;
  // A successful WriteFile may still report fewer bytes, so the count is compared as well.
  const BOOL whole = WriteFile(file, block, size, &written, nullptr) && written == size;
  // The handle shares nothing, so it must be closed before DeleteFileW can remove the file.
  CloseHandle(file);
  // A part-written file would only be refused later; it goes at once.
  if (!whole) DeleteFileW(name);
  return whole;
}

BOOL DeleteDescriptionCache(LPCWSTR dataFile) {
  WCHAR name[DESC_CACHE_NAME_CHARS];
  return MakeCacheFileName(name, dataFile) && DeleteFileW(name) ? TRUE : FALSE;
}

// ---- The process-wide list ----

DescriptionCacheEntry *NewDescriptionCacheEntry(ModelDescription *block, LPCWSTR dataFile) {
  if (block == nullptr || dataFile == nullptr) return nullptr;
  const size_t chars = WideTextLength(dataFile) + 1;
  // The key's first character is already inside the structure, so this leaves one to spare. The
  // next and defaultsTable fields are not set here; the list relies on AllocZero clearing them.
  DescriptionCacheEntry *entry =
      static_cast<DescriptionCacheEntry *>(AllocZero(sizeof(DescriptionCacheEntry) + chars * sizeof(WCHAR)));
  if (entry != nullptr) {
    entry->description = block;
    std::memcpy(entry->key, dataFile, chars * sizeof(WCHAR));
  }
  return entry;
}

// The pointer is borrowed and is valid until FreeDescriptionCache. If a path was added twice, the
// block added first is found.
ModelDescription *FindCachedDescription(LPCWSTR dataFile) {
  ModelDescription *found = nullptr;
  if (dataFile == nullptr) return nullptr;
  std::lock_guard<std::recursive_mutex> guard(g_listLock);
  for (const DescriptionCacheEntry *e = g_head; e != nullptr && found == nullptr; e = e->next)
    if (lstrcmpiW(e->key, dataFile) == 0) found = e->description;
  return found;
}

// Duplicates are not looked for, so find, load and add belong under one LockDescriptionList. On
// FALSE the block stays with the caller.
BOOL AddCachedDescription(ModelDescription *block, LPCWSTR dataFile) {
  DescriptionCacheEntry *entry = NewDescriptionCacheEntry(block, dataFile);
  if (entry == nullptr) return FALSE;
  std::lock_guard<std::recursive_mutex> guard(g_listLock);
  if (g_tail == nullptr) g_head = entry;
  else g_tail->next = entry;
  g_tail = entry;
  return TRUE;
}

const void *GetDescriptionDefaultsTable(DriverContext *ctx, DefaultsTableMaker make) {
  if (ctx == nullptr || ctx->model == nullptr || make == nullptr) return nullptr;
  std::lock_guard<std::recursive_mutex> guard(g_listLock);
  DescriptionCacheEntry *entry = g_head;
  while (entry != nullptr && entry->description != ctx->model) entry = entry->next;
  if (entry == nullptr) return nullptr;
  // Entries are matched by description pointer, not by path. A null result is not remembered, so
  // the next call runs the maker again. The table must be something FreeIfNotNull can free.
  if (entry->defaultsTable == nullptr) entry->defaultsTable = make(ctx);
  return entry->defaultsTable;
}

// No context may still use a listed description or its defaults table when this runs.
void FreeDescriptionCache(void) {
  std::lock_guard<std::recursive_mutex> guard(g_listLock);
  DescriptionCacheEntry *entry = g_head;
  while (entry != nullptr) {
    DescriptionCacheEntry *next = entry->next;
    FreeIfNotNull(entry->description);
    FreeIfNotNull(entry->defaultsTable);
    FreeIfNotNull(entry);
    entry = next;
  }
  g_head = nullptr;
  g_tail = nullptr;
}
