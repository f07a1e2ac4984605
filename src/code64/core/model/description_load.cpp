// Loading the printer model's description for a full context: from the process-wide
// list, from the cache file beside the data file when it is trusted, or by parsing the
// data file; and the settings block a full context starts from.
#include "model/description_load.h"

#include <cstring>

#include "devmode_private.h"
#include "driver_description.h"
#include "model/description_cache.h"
#include "model/description_image.h"
#include "model/description_reader.h"
#include "model/devmode_defaults.h"
#include "model/model_seams.h"
#include "platform/windows.h"
#include "services/driver_mutex.h"
#include "services/memory.h"
#include "settings_block.h"

static bool SameText(LPCWSTR a, LPCWSTR b) { return a != nullptr && b != nullptr && lstrcmpiW(a, b) == 0; }

// The description from a trusted cache file, listed; none when there is no usable file
// (a file of another version, or one whose references fail their checks, is deleted).
// *mayWriteCache tells whether a parse may write the file again.
static ModelDescription *LoadFromCacheFile(DriverContext *ctx, LPCWSTR dataFile, BOOL *mayWriteCache) {
  ModelDescription *block = ReadDescriptionCache(dataFile);
  ModelDescription *listed = nullptr;
  *mayWriteCache = TRUE;
  if (block != nullptr) {
    WCHAR dataVersion[DESC_VERSION_CHARS] = {0};
    WCHAR cacheVersion[DESC_VERSION_CHARS] = {0};
    ReadDescriptionFileVersion(dataFile, dataVersion);
    std::memcpy(cacheVersion, block->header.fileVersion, sizeof(cacheVersion) - sizeof(WCHAR));
    const bool driverVersion = SameText(dataVersion, GetDescriptionText(ctx->description, DD_VERSION_TEXT));
    *mayWriteCache = driverVersion ? TRUE : FALSE;
    if (driverVersion && SameText(cacheVersion, dataVersion) && RelocateDescription(block)) {
      if (AddCachedDescription(block, dataFile)) listed = block;
      else FreeIfNotNull(block);
      block = nullptr;
    } else {
      FreeIfNotNull(block);
      block = nullptr;
      DeleteDescriptionCache(dataFile);
    }
  }
  return listed;
}

const ModelDescription *LoadModelDescription(DriverContext *ctx) {
  const ModelSeamTable *seams = GetModelSeamOverride();
  if (seams != nullptr && seams->loadModelDescription != nullptr) return seams->loadModelDescription(ctx);
  if (ctx == nullptr) return nullptr;
  const ModelDescription *result = nullptr;
  LockDriverMutex(ctx);
  LPWSTR dataFile = DescGetDataFilePath(ctx->printer);
  if (dataFile != nullptr) {
    // The named mutex is skipped by contexts made without locking; the list and the
    // loads that fill it are guarded within the process as well.
    LockDescriptionList();
    result = FindCachedDescription(dataFile);
    BOOL mayWriteCache = TRUE;
    if (result == nullptr) result = LoadFromCacheFile(ctx, dataFile, &mayWriteCache);
    if (result == nullptr) {
      ModelDescription *built = BuildModelDescription(ctx, dataFile, mayWriteCache);
      if (built != nullptr && AddCachedDescription(built, dataFile)) result = built;
      else FreeIfNotNull(built);
    }
    UnlockDescriptionList();
  }
  FreeIfNotNull(dataFile);
  UnlockDriverMutex(ctx);
  return result;
}

SettingsBlock *BuildFullContextSettings(DriverContext *ctx, DWORD kindFlags, const PRINTER_INFO_2W *printerInfo) {
  const ModelSeamTable *seams = GetModelSeamOverride();
  if (seams != nullptr && seams->buildFullContextSettings != nullptr) {
    return seams->buildFullContextSettings(ctx, kindFlags, printerInfo);
  }
  return BuildDefaultSettingsBlock(ctx, kindFlags & CTX_KIND_MASK);
}
