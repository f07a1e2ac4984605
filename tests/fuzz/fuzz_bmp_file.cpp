// Fuzz target: the input is a BMP file a user picked (an image watermark). It is loaded,
// then drawn by its path into a 64 x 64 surface. Nothing may crash or read outside the
// file's bytes; a bitmap loaded has the header's width and |height|; every block taken is
// given back.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "drawing/pictures.h"
#include "fuzz_support.h"
#include "platform/windows.h"
#include "platform_test/gdi_controls.h"
#include "platform_test/kernel_controls.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const std::string kHostPath = (FuzzMachineRoot(), FuzzHostPath("drives/c/fuzz/picture.bmp"));
  FuzzWriteHostFile(kHostPath, data, size);
  static WorkArea work;
  static DriverContext ctx;
  std::memset(&work, 0, sizeof work);
  std::memset(&ctx, 0, sizeof ctx);
  ctx.work = &work;
  work.pictureBackColor = RGB(10, 20, 30);
  for (DWORD &v : work.colorAdjust) v = 50;
  const LONG blocksBefore = KorvLiveBlockCount();

  LONG width = -1, height = -1;
  HBITMAP bitmap = LoadBmpFile(u"C:\\fuzz\\picture.bmp", &width, &height);
  if (bitmap == nullptr) {
    if (width != 0 || height != 0) FuzzFail("no bitmap but a size");
  } else {
    int32_t headerWidth = 0, headerHeight = 0;
    if (size < 26) FuzzFail("a bitmap from a file shorter than its header");
    std::memcpy(&headerWidth, data + 18, 4);
    std::memcpy(&headerHeight, data + 22, 4);
    const long long rows = headerHeight < 0 ? -static_cast<long long>(headerHeight) : headerHeight;
    BITMAP info{};
    if (GetObjectW(bitmap, sizeof info, &info) != static_cast<int>(sizeof info)) FuzzFail("no bitmap record");
    if (info.bmWidth != headerWidth || info.bmHeight != rows || width != headerWidth || height != rows)
      FuzzFail("the bitmap's size is not the header's");
    DeleteObject(bitmap);
  }

  KorvSurface *surface = KorvCreateSurface(64, 64, RGB(1, 2, 3));
  HDC dc = KorvCreateSurfaceDC(surface, 0, 0, nullptr);
  RECT r = {0, 0, 64, 64};
  const DWORD flags = size > 0 ? data[size - 1] & 0xF7u : 0;  // any placement, natural size or opaque
  DrawBitmapThemed(&ctx, nullptr, nullptr, dc, &r, 0, 0, u"C:\\fuzz\\picture.bmp", flags, TRUE);
  DeleteDC(dc);
  KorvDestroySurface(surface);
  if (KorvLiveBlockCount() != blocksBefore) FuzzFail("a block was not given back");
  return 0;
}
