// Shared set-up of the rendering-library fuzz targets that drive the drawing hooks: the input
// reader, the capture spool module loaded once per process, a device block in a fresh pool
// wired to that module's spool write, the leak check after each call, and the page ended and
// read back by the page-stream reader's strict check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "page_stream.h"
#include "pagestream/pagestream.h"
#include "pdev.h"
#include "records.h"
#include "platform/windows.h"
#include "platform_test/gdi_engine.h"

namespace fuzzgr {

// The input read a byte at a time; once it runs out every read gives 0.
struct Reader {
  const uint8_t *p;
  size_t n;
  uint8_t Byte() {
    if (n == 0) return 0;
    --n;
    return *p++;
  }
  int16_t Short() { return static_cast<int16_t>(Byte() | (Byte() << 8)); }
};

inline const char16_t kSpool[] = u"C:\\Windows\\system32\\spool\\drivers\\x64\\3\\QV7RS124.DLL";

// The capture spool module, installed and loaded on first use with call logging off.
inline HMODULE SpoolModule() {
  static HMODULE module = [] {
    FuzzMachineRoot();
    if (!korvengine::InstallSpoolCapture(kSpool)) FuzzFail("install the capture spool module");
    HMODULE m = LoadLibraryW(kSpool);
    if (m == nullptr) FuzzFail("load the capture spool module");
    korvengine::SetCallLogging(false);
    return m;
  }();
  return module;
}

// A zeroed device block in a new pool, guarded, at the given resolution and path setting,
// its page stream reset and writing through the module's DrvSplWritePrinter.
inline Pdev *NewPdev(HMODULE module, WORD resolution, DWORD pathSetting) {
  PdevPool *pool = PoolCreate();
  if (pool == nullptr) FuzzFail("pool");
  Pdev *pdev = static_cast<Pdev *>(PoolAlloc(pool, sizeof(Pdev)));
  if (pdev == nullptr) FuzzFail("pdev");
  memset(pdev, 0, sizeof *pdev);
  pdev->headGuard = pdev->tailGuard = PDEV_GUARD;
  pdev->pool = pool;
  pdev->resolution = resolution;
  pdev->pathSetting = pathSetting;
  pdev->stream.pool = pool;
  pdev->stream.jobFlags = &pdev->jobFlags;
  pdev->stream.pdev = pdev;
  StreamReset(&pdev->stream);
  pdev->stream.channel.module = module;
  pdev->stream.channel.splWrite = reinterpret_cast<PFN_DrvSplWritePrinter>(
      reinterpret_cast<void *>(GetProcAddress(module, "DrvSplWritePrinter")));
  return pdev;
}

// True when the bytes pass the page-stream reader's strict check; else its reason.
inline bool Decodes(const std::vector<uint8_t> &bytes, std::string *reason) {
  pagestream::Sink sink{};
  pagestream::Error error{};
  pagestream::DecodeStats stats{};
  const bool ok = pagestream::Decode(bytes.data(), bytes.size(), nullptr, 0, &sink, &stats, &error);
  if (!ok) *reason = error.reason;
  return ok;
}

// Fails when the last call left engine objects behind.
inline void CheckNoEngineObjectsLeft() {
  const std::string leaks = korvengine::LeakReport();
  if (!leaks.empty()) {
    fprintf(stderr, "%s", leaks.c_str());
    FuzzFail("engine objects left after a call");
  }
}

// The page ended and flushed; unless writing failed or the job was aborted, the bytes
// captured must pass the strict check. The device, the stream's blocks and the pool freed.
inline void EndPage(Pdev *pdev, HDEV device) {
  PdevPool *pool = pdev->pool;
  const bool aborted = (pdev->jobFlags & PDEV_JOB_ABORTED) != 0;
  bool written = RecPageEnd(&pdev->stream) != nullptr;
  written = StreamFlush(&pdev->stream) && written;
  written = StreamWritePageTrailer(&pdev->stream, nullptr) && written;
  if (written && !aborted) {
    std::string reason;
    if (!Decodes(korvengine::CapturedBytes(), &reason)) {
      fprintf(stderr, "%s\n", reason.c_str());
      FuzzFail("the page does not decode");
    }
  }
  StreamFreeBlocks(&pdev->stream);
  korvengine::FreeDevice(device);
  PoolDestroy(pool);
}

}  // namespace fuzzgr
