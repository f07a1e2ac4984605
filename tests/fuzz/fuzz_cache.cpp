// Fuzz target: bytes as the cache file of the fixture printer's model description, its
// time and version made to pass the freshness and version tests. When the first byte
// (not written) is odd, the file is padded past the header and its length written into
// the size field, so that the size test holds too. Each input loads from an empty
// process list: the load must rebuild from the data file or give a model whose walk
// stays inside its block.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "context/context_create.h"
#include "driver_context.h"
#include "fuzz_support.h"
#include "model/description_cache.h"
#include "model/description_image.h"
#include "model/description_load.h"
#include "model/description_reader.h"
#include "model/description_records.h"
#include "platform/windows.h"
#include "services/memory.h"

namespace {

HANDLE g_printer = nullptr;
DriverContext *g_ctx = nullptr;
WCHAR g_cacheFile[DESC_CACHE_NAME_CHARS];
FILETIME g_dataTime;

void ReleaseAll() {
  FreeDescriptionCache();
  if (g_ctx != nullptr) ReleaseContextEx(g_ctx, CTX_RELEASE_DESTROY);
  if (g_printer != nullptr) ClosePrinter(g_printer);
  g_ctx = nullptr;
  g_printer = nullptr;
}

void WriteCacheFile(const std::vector<uint8_t> &bytes) {
  HANDLE file = CreateFileW(g_cacheFile, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) FuzzFail("cannot create the cache file");
  DWORD written = 0;
  const bool whole = bytes.empty() || (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                                       written == bytes.size());
  const bool timed = SetFileTime(file, nullptr, nullptr, &g_dataTime);
  CloseHandle(file);
  if (!whole || !timed) FuzzFail("cannot write the cache file");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  const std::u16string &name = FuzzPrinterName();
  if (!OpenPrinterW(name.c_str(), &g_printer, nullptr)) FuzzFail("cannot open the fixture printer");
  g_ctx = CreateContextEx(g_printer, nullptr, nullptr, 4, CTX_MODE_UI, 0, nullptr, nullptr);
  if (g_ctx == nullptr) FuzzFail("cannot make a context of the fixture printer");
  LPWSTR dataFile = DescGetDataFilePath(g_printer);
  if (dataFile == nullptr || !MakeCacheFileName(g_cacheFile, dataFile)) FuzzFail("no data file");
  HANDLE data = CreateFileW(dataFile, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (data == INVALID_HANDLE_VALUE || !GetFileTime(data, nullptr, nullptr, &g_dataTime)) FuzzFail("no data file time");
  CloseHandle(data);
  FreeIfNotNull(dataFile);
  std::atexit(ReleaseAll);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  std::vector<uint8_t> file(data + 1, data + size);
  // The version the data file carries, in place of the file's own.
  static const char16_t kVersion[DESC_VERSION_CHARS] = u"9.00";
  if (!file.empty()) std::memcpy(file.data(), kVersion, std::min(file.size(), sizeof kVersion));
  if ((data[0] & 1u) != 0) {
    if (file.size() <= sizeof(DescriptionHeader)) file.resize(sizeof(DescriptionHeader) + 8, 0);
    const DWORD length = static_cast<DWORD>(file.size());
    std::memcpy(file.data() + offsetof(DescriptionHeader, totalSize), &length, sizeof length);
  }
  WriteCacheFile(file);

  FreeDescriptionCache();
  const ModelDescription *model = LoadModelDescription(g_ctx);
  if (model == nullptr) FuzzFail("no model: neither the cache file nor the data file was used");
  FuzzWalkDescription(model, model->header.totalSize);
  FreeDescriptionCache();
  return 0;
}
