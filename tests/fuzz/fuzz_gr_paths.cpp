// Fuzz target: paths, line attributes and clip regions as GDI hands them to the path hooks,
// the path writers, the line-attribute conversion and the clip span lists of the rendering
// library, with a heap failure injected where the input says. No crash; a dash pattern is
// solid or has a unit of 1 to 255; the page written passes the page-stream reader's strict
// check.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "clip.h"
#include "fuzz_gr_pdev.h"
#include "fuzz_support.h"
#include "page_stream.h"
#include "pagestream/pagestream.h"
#include "paths.h"
#include "platform/windows.h"
#include "platform_test/gdi_engine.h"
#include "platform_test/kernel_controls.h"
#include "records.h"

namespace {

using fuzzgr::Reader;

// The remainder keeps the sign, giving -3999 to 3999.
LONG Coordinate(Reader &in) { return static_cast<LONG>(in.Short()) % 4000; }

// One head byte serves several choices: its remainder by 5 gives 0 to 4 figures, so the path may
// be empty, while bits 5 and 6 switch on the batch and the curve count.
korvengine::PathSpec ReadPath(Reader &in) {
  korvengine::PathSpec spec;
  const uint8_t head = in.Byte();
  const int figures = head % 5;
  for (int f = 0; f < figures; ++f) {
    korvengine::PathFigure figure;
    // Path coordinates are 28.4 fixed point. A start lies on a whole pixel; the segment points
    // below add 0 to 15 sixteenths.
    figure.start = POINTFIX{Coordinate(in) << 4, Coordinate(in) << 4};
    const uint8_t kind = in.Byte();
    figure.closed = (kind & 0x80) != 0;
    // Bits 3 to 6 mark segments 0 to 3 as Bezier and bit 7 closes the figure. For example 0x8A
    // gives 1 + 138 % 4 = 3 segments, the first a Bezier, in a closed figure.
    for (int s = 0; s < 1 + kind % 4; ++s) {
      korvengine::PathSegment segment;
      segment.bezier = (kind & (0x08 << s)) != 0;
      // 0 to 9 points whatever the kind, so a segment may be empty and Bezier points need not come
      // in threes.
      const int points = in.Byte() % 10;
      for (int i = 0; i < points; ++i)
        segment.points.push_back(POINTFIX{Coordinate(in) * 16 + in.Byte() % 16, Coordinate(in) * 16 + in.Byte() % 16});
      figure.segments.push_back(segment);
    }
    spec.figures.push_back(figure);
  }
  spec.batch = (head & 0x20) != 0 ? 1 + in.Byte() % 6 : 0;
  if ((head & 0x40) != 0) spec.cCurves = in.Byte() % 8;  // a count that may promise too little
  return spec;
}

// Gives 0 to 4 rectangles, neither sorted nor normalized: left may exceed right, and they may
// overlap.
std::vector<RECTL> ReadRects(Reader &in) {
  std::vector<RECTL> rects(in.Byte() % 5);
  for (RECTL &r : rects) {
    r.left = Coordinate(in);
    r.top = Coordinate(in) % 600;
    r.right = Coordinate(in);
    r.bottom = Coordinate(in) % 600;
    // Puts the right edge at 36001 or more, past what a signed 16-bit coordinate holds.
    if ((in.Byte() & 1) != 0) r.right += 40000;
  }
  return rects;
}

// The result's pstyle points into *style, so the caller must keep that vector alive and unresized
// while the attributes are in use.
LINEATTRS ReadLine(Reader &in, std::vector<FLOAT_LONG> *style) {
  LINEATTRS la{};
  const uint8_t flags = in.Byte();
  la.fl = flags & (LA_GEOMETRIC | LA_ALTERNATE | LA_STARTGAP | LA_STYLED);
  // Joins and end caps are defined for 0 to 2, so 3 is a value outside both sets.
  la.iJoin = in.Byte() % 4;
  la.iEndCap = in.Byte() % 4;
  uint32_t bits = static_cast<uint32_t>(in.Byte()) | static_cast<uint32_t>(in.Byte()) << 8 |
                  static_cast<uint32_t>(in.Byte()) << 16 | static_cast<uint32_t>(in.Byte()) << 24;
  // elWidth is a union of float and long; copying raw bits reaches every value of either, NaN and
  // infinities included.
  std::memcpy(&la.elWidth, &bits, sizeof bits);
  la.eMiterLimit = static_cast<FLOATL>(in.Short()) / 16.0f;
  style->resize(in.Byte() % 12);
  for (FLOAT_LONG &v : *style) {
    // With bit 7 of the flags clear the top byte is 0, so an entry is 0 to 65535 as a long, the
    // reading for cosmetic lines. With it set, a top byte of 0x41 over zeros makes 8.0 as a float,
    // the reading for geometric ones.
    uint32_t raw = static_cast<uint32_t>(in.Byte()) | static_cast<uint32_t>(in.Byte()) << 8 |
                   static_cast<uint32_t>((flags & 0x80) != 0 ? in.Byte() : 0) << 24;
    std::memcpy(&v, &raw, sizeof raw);
  }
  la.cstyle = static_cast<ULONG>(style->size());
  la.pstyle = style->empty() ? nullptr : style->data();
  return la;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  HMODULE module = fuzzgr::SpoolModule();
  korvengine::ClearCapture();
  Reader in{data, size};

  // 150 to 1200 in steps of 150.
  const WORD resolution = static_cast<WORD>(150 * (1 + in.Byte() % 8));
  const DWORD pathSetting = in.Byte() & 1;
  Pdev *pdev = fuzzgr::NewPdev(module, resolution, pathSetting);
  PdevPool *pool = pdev->pool;
  // Half of the byte values leave the clip cache null, so clipping runs with and without one.
  pdev->clipCache = (in.Byte() & 1) != 0 ? ClipCacheCreate(pdev) : nullptr;
  HDEV device = korvengine::MakeDevice(reinterpret_cast<DHPDEV>(pdev));
  pdev->engineDevice = device;
  SURFOBJ target{};
  target.dhpdev = reinterpret_cast<DHPDEV>(pdev);
  target.iType = STYPE_DEVICE;
  if (!StreamWriteJobHeader(&pdev->stream, nullptr) || !StreamWritePageHeader(&pdev->stream, nullptr) ||
      RecPageBegin(&pdev->stream, 4000, 6000, 600, 600) == nullptr)
    FuzzFail("page start");

  int calls = 0;
  while (in.n > 0 && calls++ < 6) {
    const uint8_t op = in.Byte();
    const uint8_t fault = in.Byte();
    PATHOBJ *path = korvengine::MakePath(ReadPath(in));
    std::vector<FLOAT_LONG> style;
    LINEATTRS line = ReadLine(in, &style);
    const std::vector<RECTL> rects = ReadRects(in);
    // Without bit 4 the hook gets a null clip; with it, the region may still hold no rectangle at
    // all.
    CLIPOBJ *clip = (op & 0x10) != 0 ? korvengine::MakeClip(rects, in.Byte() % 3) : nullptr;
    // Scales run from 0 to 255 / 32, about 7.97, each axis on its own, so a transform that
    // flattens the path to nothing can occur.
    XFORMOBJ *xform = (op & 0x20) != 0 ? korvengine::MakeXform(GX_SCALE, XFORML{static_cast<FLOATL>(in.Byte()) / 32.0f, 0, 0,
                                                                                   static_cast<FLOATL>(in.Byte()) / 32.0f, 0, 0})
                                        : nullptr;
    BRUSHOBJ *stroke = korvengine::MakeSolidBrush(in.Byte() * 0x010203u);
    BRUSHOBJ *fill = korvengine::MakeSolidBrush(in.Byte() * 0x030201u);
    // Read early but armed here, once the path, line, clip, transform and brushes are built, so
    // the failure falls in the code under test.
    if ((fault & 0x80) != 0) KorvFailAllocationAfter(1 + fault % 24);
    // The low byte is the foreground mix, 0 to 16, where 0 is no valid R2 code; the high byte is
    // the background mix, R2_NOP (0x0B) or R2_COPYPEN (0x0D).
    const MIX mix = static_cast<MIX>((in.Byte() % 17) | ((in.Byte() & 1) != 0 ? 0x0B00 : 0x0D00));
    switch (op % 7) {
      case 0: DrvStrokePath(&target, path, clip, xform, stroke, nullptr, &line, mix); break;
      case 1: DrvFillPath(&target, path, clip, fill, nullptr, mix, (op & 0x40) != 0 ? FP_WINDINGMODE : FP_ALTERNATEMODE); break;
      case 2:
        DrvStrokeAndFillPath(&target, path, clip, xform, stroke, &line, fill, nullptr, mix,
                             (op & 0x40) != 0 ? FP_WINDINGMODE : FP_ALTERNATEMODE);
        break;
      // The last argument comes from the same byte as the operation: 0x73 is 115 % 7 = 3, which
      // lands here, and passes 7 % 6 = 1.
      case 3: RecPath(pdev, path, (op >> 4) % 6); break;
      case 4: {
        // The unit is checked only if the conversion succeeds and the pattern is not all ones, the
        // solid line.
        DeviceLineAttributes out{};
        if (LineAttrsToDevice(pdev, &line, 0, xform, &out, nullptr) && out.dashPattern != 0xFFFFFFFFu &&
            (out.dashUnit < 1 || out.dashUnit > 255))
          FuzzFail("a dash unit outside 1 to 255");
        break;
      }
      case 5: {
        DWORD room = 0;
        // The room follows from the path's curve count, which ReadPath may have set too low, so
        // the returned length is held against it. A null buffer is accepted because an allocation
        // may have been made to fail.
        BYTE *buffer = PathBufferAlloc(pdev, path->cCurves, &room);
        BOOL closed = FALSE;
        if (buffer != nullptr) {
          if (PathBodyToBuffer(pdev, path, &closed, buffer, room, in.Short(), in.Short()) > room)
            FuzzFail("a path body longer than its buffer");
          PoolFree(pool, buffer);
        }
        break;
      }
      default: {
        // Uses the same rectangles as the clip above, but calls the span builder directly with a
        // box that may be reversed or miss them all.
        CLIPOBJ *region = korvengine::MakeClip(rects, 1);
        RECTL box{Coordinate(in), Coordinate(in) % 600, Coordinate(in), Coordinate(in) % 600};
        ClipSpansFromRegion(&pdev->stream, region, &box);
        korvengine::FreeClip(region);
        break;
      }
    }
    // Disarmed before the clean-up, so a failure still pending cannot reach the next round's
    // set-up or the page end.
    KorvFailAllocationAfter(0);
    EngDeletePath(path);
    if (clip != nullptr) korvengine::FreeClip(clip);
    korvengine::FreeXform(xform);
    korvengine::FreeBrush(stroke);
    korvengine::FreeBrush(fill);
    fuzzgr::CheckNoEngineObjectsLeft();
  }
  fuzzgr::EndPage(pdev, device);
  return 0;
}
