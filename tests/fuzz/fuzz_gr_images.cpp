// Fuzz target: source bitmaps, translations, rectangles, masks and ROPs as GDI hands them to
// the image builders and brush realization of the rendering library, with an engine or heap
// failure injected where the input says. No crash; every temporary bitmap is gone after
// each call; the page written passes the page-stream reader's strict check.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "draw_state.h"
#include "fuzz_gr_pdev.h"
#include "fuzz_support.h"
#include "images.h"
#include "pagestream/pagestream.h"
#include "page_stream.h"
#include "platform/windows.h"
#include "platform_test/gdi_engine.h"
#include "platform_test/kernel_controls.h"
#include "records.h"

namespace {

using fuzzgr::Reader;

// Indexed by the low seven bits of the shape byte, modulo 6; bit 7 goes to MakeBitmap separately.
const ULONG kFormats[6] = {BMF_1BPP, BMF_4BPP, BMF_8BPP, BMF_16BPP, BMF_24BPP, BMF_32BPP};
const char *const kServices[6] = {"EngCreateBitmap", "EngLockSurface", "EngStretchBlt",
                                  "EngStretchBltROP", "EngBitBlt", "EngEraseSurface"};
// In a ROP4 the low byte applies where the mask is 1 and the high byte where it is 0. 0xCCCC
// copies the source either way, 0xAACC copies under set mask bits and leaves the rest, 0xCCAA does
// the reverse, and 0x8888 ANDs source with destination.
const ROP4 kRops[4] = {0xCCCC, 0xAACC, 0xCCAA, 0x8888};

BOOL WINAPI Realize(BRUSHOBJ *b, SURFOBJ *t, SURFOBJ *p, SURFOBJ *m, XLATEOBJ *x, ULONG h) {
  return DrvRealizeBrush(b, t, p, m, x, h);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  HMODULE module = fuzzgr::SpoolModule();
  // EndPage decodes whatever has been captured, so the bytes of an earlier input must be dropped
  // first.
  korvengine::ClearCapture();
  Reader in{data, size};

  Pdev *pdev = fuzzgr::NewPdev(module, 600, 0);
  HDEV device = korvengine::MakeDevice(reinterpret_cast<DHPDEV>(pdev));
  pdev->engineDevice = device;
  SURFOBJ target{};
  target.dhpdev = reinterpret_cast<DHPDEV>(pdev);
  if (!StreamWriteJobHeader(&pdev->stream, nullptr) || !StreamWritePageHeader(&pdev->stream, nullptr) ||
      RecPageBegin(&pdev->stream, 4000, 6000, 600, 600) == nullptr)
    FuzzFail("page start");

  int calls = 0;
  // At most four calls per input. A call that starts with too few bytes still runs, its remaining
  // reads giving 0.
  while (in.n > 0 && calls++ < 4) {
    const uint8_t op = in.Byte();
    const uint8_t shape = in.Byte();
    const ULONG format = kFormats[(shape & 0x7F) % 6];
    const LONG cx = 1 + in.Byte() % 48, cy = 1 + in.Byte() % 48;
    SURFOBJ *source = korvengine::MakeBitmap(cx, cy, format, (shape & 0x80) == 0);
    if (source == nullptr) FuzzFail("source bitmap");
    uint8_t *bits = static_cast<uint8_t *>(source->pvBits);
    // Input goes into every seventh byte only, so a large bitmap does not use up the bytes that
    // choose the rest of the call.
    for (ULONG i = 0; i < source->cjBits && in.n > 0; i += 7) bits[i] = in.Byte();
    const uint8_t xkind = in.Byte();
    // Up to 299 entries: the table may be empty, shorter than the format's index range, or longer
    // than the 256 an 8-bit pixel can reach.
    std::vector<ULONG> table(in.Byte() % 300);
    // Either greys from the input or a ramp in steps of 15 per channel: entry 17 is 0xFFFFFF, and
    // entry 18 (0x10F0F0E) already carries into the top byte.
    for (size_t i = 0; i < table.size(); ++i) table[i] = (xkind & 0x10) != 0 ? in.Byte() * 0x010101u : i * 0x0F0F0Fu;
    XLATEOBJ *xlate = nullptr;
    // The remainder and the flag bits share one byte: 0x10 is 16 % 5 = 1, an indexed table of
    // input greys. A remainder of 0 leaves the translation null.
    switch (xkind % 5) {
      case 1: xlate = korvengine::MakeXlate(korvengine::XlateKind::kIndexed, table, (xkind & 0x20) != 0); break;
      case 2: xlate = korvengine::MakeXlate(korvengine::XlateKind::kRgb555, {}, (xkind & 0x20) != 0); break;
      case 3: xlate = korvengine::MakeXlate(korvengine::XlateKind::kRgb32, {}, (xkind & 0x20) != 0); break;
      case 4: xlate = korvengine::MakeXlate(korvengine::XlateKind::kTrivial, {}, false); break;
      default: break;
    }
    // The remainder keeps its sign, so edges run from -2999 to 2999 and a rectangle may be empty,
    // reversed or off the page. The source rectangle likewise can lie outside the bitmap, which is
    // at most 48 by 48.
    RECTL dest{in.Short() % 3000, in.Short() % 3000, in.Short() % 3000, in.Short() % 3000};
    RECTL src{in.Short() % 64, in.Short() % 64, in.Short() % 64, in.Short() % 64};
    POINTL origin{static_cast<int8_t>(in.Byte()) % 64, static_cast<int8_t>(in.Byte()) % 64};
    const uint8_t how = in.Byte();
    const ROP4 rop4 = kRops[how % 4];
    // Bit 2 is independent of the ROP choice in bits 0 and 1, so a ROP that needs a mask also
    // occurs without one.
    SURFOBJ *mask = (how & 0x04) != 0 ? korvengine::MakeBitmap(cx, cy, BMF_1BPP, true) : nullptr;
    if (mask != nullptr)
      for (ULONG i = 0; i < mask->cjBits; ++i) static_cast<uint8_t *>(mask->pvBits)[i] = static_cast<uint8_t>(i * 37);
    pdev->noEnlargement = (how & 0x08) != 0;
    pdev->colourMachine = (how & 0x10) != 0;
    if ((how & 0x20) != 0 && !StateSetRop(pdev, 0xCC)) FuzzFail("ROP state");
    const uint8_t fault = in.Byte();
    // Armed only after the bitmaps, translation and ROP state exist, so the set-up above is not
    // hit. For example 0x93 picks 19 % 6 = 1, EngLockSurface, with nth 1 + 9 % 3 = 1.
    if ((fault & 0x80) != 0) {
      korvengine::Override o;
      o.service = kServices[(fault & 0x7F) % 6];
      o.nth = 1 + (fault >> 4) % 3;
      korvengine::AddOverride(o);
    } else if ((fault & 0x40) != 0) {
      KorvFailAllocationAfter(1 + fault % 16);
    }
    POINTL zero{0, 0};
    switch (op % 5) {
      case 0: ImageFromStretchBlt(pdev, xlate, source, nullptr, &zero, &dest, &src, mask, &origin, rop4); break;
      case 1: ImageFromCopyBits(pdev, xlate, source, &origin, &dest); break;
      case 2: ImageFromBitBlt(pdev, xlate, source, nullptr, &dest, &origin, mask, &origin, rop4); break;
      case 3: {
        BRUSHOBJ *brush = korvengine::MakePatternBrush(source, xlate);
        if (brush == nullptr) FuzzFail("pattern brush");
        korvengine::SetBrushTarget(brush, &target, Realize);
        // Null is an accepted result, as a fault may be armed; a device brush is put to use before
        // the brush it came from is freed.
        const DeviceBrush *d = BrushGetDevice(pdev, &target, brush, nullptr);
        if (d != nullptr) StateSetBrush(pdev, d);
        korvengine::FreeBrush(brush);
        break;
      }
      default: {
        RECTL whole{0, 0, cx, cy};
        ImageFromSourceRows(pdev, source, &whole, &dest, xlate, nullptr, nullptr, IsGreyRamp(format, xlate));
        break;
      }
    }
    // Both kinds of fault are disarmed before the clean-up; one that never fired would otherwise
    // strike the next round's set-up or EndPage.
    korvengine::ClearOverrides();
    KorvFailAllocationAfter(0);
    korvengine::FreeBitmap(source);
    if (mask != nullptr) korvengine::FreeBitmap(mask);
    if (xlate != nullptr) korvengine::FreeXlate(xlate);
    fuzzgr::CheckNoEngineObjectsLeft();
  }
  fuzzgr::EndPage(pdev, device);
  return 0;
}
