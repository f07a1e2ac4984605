// The cache file of a model description beside its data file (name, the freshness
// tests, read, write, delete) and the process-wide list of loaded descriptions.
#pragma once

#include <driver_context.h>

#include "platform/win_types.h"

// Longest cache-file name, its terminating zero included.
#define DESC_CACHE_NAME_CHARS 264

// The cache file's name into `out` (DESC_CACHE_NAME_CHARS characters): in the path's last
// component, everything after its last "." becomes "BCS"; a last component without a
// "." gets ".BCS". FALSE (out empty) when the name does not fit.
BOOL MakeCacheFileName(LPWSTR out, LPCWSTR dataFile);
// A new copy (free it with FreeIfNotNull) of the cache file's bytes when the file is not
// older than the data file and its length is above the header's and equal to the size
// in its header; none otherwise (a stale or wrong-sized file is left on disk).
ModelDescription *ReadDescriptionCache(LPCWSTR dataFile);
// Writes the unrelocated block as the cache file (created or replaced); TRUE when whole.
// A file that cannot be written is removed again.
BOOL WriteDescriptionCache(const ModelDescription *block, LPCWSTR dataFile);
BOOL DeleteDescriptionCache(LPCWSTR dataFile);

// One loaded description of the process, keyed by its data file's full path.
struct DescriptionCacheEntry {
  DescriptionCacheEntry *next;
  ModelDescription *description;
  void *defaultsTable;  // the settings' defaults worked out once, or none yet
  WCHAR key[1];  // the path, as long as it is, zero-terminated
};

// New entry (not yet listed) holding `block` under the path; none without memory.
DescriptionCacheEntry *NewDescriptionCacheEntry(ModelDescription *block, LPCWSTR dataFile);
// The listed description for the path (compared ignoring case), or none.
ModelDescription *FindCachedDescription(LPCWSTR dataFile);
// Appends `block` under the path; FALSE without memory (the block is then not listed).
BOOL AddCachedDescription(ModelDescription *block, LPCWSTR dataFile);
// The defaults table kept beside a listed description: made by `make` from a context of
// that description the first time it is asked for (under the list's lock), then the same
// until the description itself is freed. None when the description is not listed (a
// test's stand-in, a failed listing) or `make` gives none.
typedef void *(*DefaultsTableMaker)(DriverContext *ctx);
const void *GetDescriptionDefaultsTable(DriverContext *ctx, DefaultsTableMaker make);
// Frees every listed description and entry; the list is empty afterwards.
void FreeDescriptionCache(void);

// The process-local lock around the list and the loads that fill it.
void LockDescriptionList(void);
void UnlockDescriptionList(void);
