// Fuzz target: glyph data as the engine hands it to the text hook: glyph bitmaps of any size
// and origin with their bits, outlines, positions, the string's flags and fixed pitch, the
// font's transform, names and embedding bits, with glyph download, EUDC handling and a heap
// failure chosen by the input; DrvTextOut on a PDEV record of its own. No crash, no engine
// object left, and the page written passes the page-stream reader's strict check.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "clip.h"
#include "fuzz_gr_pdev.h"
#include "fuzz_support.h"
#include "glyph_cache.h"
#include "page_stream.h"
#include "pagestream/pagestream.h"
#include "platform/windows.h"
#include "platform_test/gdi_engine.h"
#include "platform_test/kernel_controls.h"
#include "records.h"
#include "text_out.h"

namespace {

using fuzzgr::Reader;

const char16_t *const kNames[] = {u"Other", u"\u660E\u671D", u"EUDC", u"a.tmp", u"12345", u"x___y", u"\u5916\u5B57"};

korvengine::FontSpec ReadFont(Reader &in, size_t glyphCount) {
  korvengine::FontSpec spec;
  const uint8_t names = in.Byte();
  spec.family = kNames[names % 7];
  spec.face = kNames[(names >> 4) % 7];
  spec.fsType = static_cast<USHORT>(in.Byte() & 0x0C);
  spec.unitsPerEm = static_cast<FWORD>(1 + (in.Byte() | (in.Byte() << 8)) % 16384);
  spec.ascender = in.Short();
  spec.descender = in.Short();
  spec.iUniq = in.Byte();
  spec.fontType |= (in.Byte() & 3) << 13;  // FO_SIM_BOLD, FO_SIM_ITALIC
  spec.xform = XFORML{static_cast<float>(in.Short()) / 4096.0f, static_cast<float>(in.Short()) / 4096.0f,
                      static_cast<float>(in.Short()) / 4096.0f, static_cast<float>(in.Short()) / 4096.0f, 0, 0};
  for (size_t g = 0; g < glyphCount; ++g) {
    korvengine::GlyphSpec glyph;
    glyph.hg = static_cast<HGLYPH>(g);
    glyph.origin = POINTL{in.Short() % 200, in.Short() % 200};
    glyph.cx = in.Byte() % 70;
    glyph.cy = in.Byte() % 70;
    glyph.bits.resize(static_cast<size_t>(glyph.cy) * static_cast<size_t>((glyph.cx + 7) / 8));
    const uint8_t fill = in.Byte();
    for (size_t i = 0; i < glyph.bits.size(); ++i) glyph.bits[i] = (fill & 0x80) != 0 ? in.Byte() : (i % 7 == 0 ? fill : 0);
    if ((fill & 0x40) != 0) {
      std::vector<POINTL> corners;
      for (int k = 0; k < 3 + in.Byte() % 3; ++k) corners.push_back(POINTL{in.Short() % 300, in.Short() % 300});
      glyph.outline = korvengine::PolygonPath(corners);
    }
    spec.glyphs.push_back(glyph);
  }
  if ((in.Byte() & 1) != 0) spec.failing = static_cast<HGLYPH>(in.Byte() % (glyphCount + 1));
  return spec;
}

// `vertical`: SO_VERTICAL for every string of the input, as the engine gives a vertical face a
// font of its own (the selection memory and the glyph cache key on the font, not the string).
korvengine::StringSpec ReadString(Reader &in, size_t glyphCount, bool vertical) {
  korvengine::StringSpec s;
  const size_t n = in.Byte() % 40;
  LONG x = in.Short(), y = in.Short();
  for (size_t i = 0; i < n; ++i) {
    const uint8_t pick = in.Byte();
    s.glyphs.push_back(static_cast<HGLYPH>(pick % glyphCount));
    s.text += (pick & 0x80) != 0 ? static_cast<char16_t>(0xE000 + pick) : static_cast<char16_t>(u'a' + pick % 26);
    s.positions.push_back(POINTL{x, y});
    const uint8_t step = in.Byte();
    x += (step & 0x80) != 0 ? 40000 : step % 40;
    y += (step & 0x40) != 0 ? step % 7 : 0;
  }
  const uint8_t flags = in.Byte();
  s.flAccel = flags & (SO_FLAG_DEFAULT_PLACEMENT | SO_HORIZONTAL | SO_REVERSED);
  if (vertical) s.flAccel = (s.flAccel & ~SO_HORIZONTAL) | SO_VERTICAL;
  if ((flags & 0x10) != 0) s.flAccel |= SO_GLYPHINDEX_TEXTOUT;
  static_assert(SO_VERTICAL == 0x04, "the flags byte's bit 2 is left out");
  s.ulCharInc = (flags & 0x20) != 0 ? in.Byte() : 0;
  s.withPgp = (flags & 0x40) != 0;
  s.batch = in.Byte() % 5;
  s.background = RECTL{in.Short(), in.Short(), in.Short(), in.Short()};
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 16384) return 0;
  HMODULE module = fuzzgr::SpoolModule();
  korvengine::ClearCapture();
  Reader in{data, size};
  const uint8_t mode = in.Byte();
  KorvSetAnsiCodePage((mode & 0x80) != 0 ? 932 : 1252);

  Pdev *pdev = fuzzgr::NewPdev(module, 600, 0);
  pdev->colourMachine = 1;
  pdev->glyphDownload = mode & 1;
  pdev->eudcHandling = (mode >> 1) & 1;
  pdev->version.dwMajorVersion = (mode & 4) != 0 ? 6 : 5;
  pdev->printMethod = (mode & 8) != 0 ? 5 : 0;
  HDEV device = korvengine::MakeDevice(reinterpret_cast<DHPDEV>(pdev));
  pdev->engineDevice = device;
  SURFOBJ target{};
  target.dhpdev = reinterpret_cast<DHPDEV>(pdev);
  target.iType = STYPE_DEVICE;
  if (!StreamWriteJobHeader(&pdev->stream, nullptr) || !StreamWritePageHeader(&pdev->stream, nullptr) ||
      RecPageBegin(&pdev->stream, 4000, 6000, 600, 600) == nullptr)
    FuzzFail("page start");

  const size_t glyphCount = 1 + in.Byte() % 6;
  FONTOBJ *font = korvengine::MakeFont(ReadFont(in, glyphCount));
  BRUSHOBJ *fore = korvengine::MakeSolidBrush(in.Byte() * 0x010203u);
  BRUSHOBJ *opaqueBrush = korvengine::MakeSolidBrush(in.Byte() * 0x030201u);
  int calls = 0;
  while (in.n > 0 && calls++ < 4) {
    STROBJ *text = korvengine::MakeString(ReadString(in, glyphCount, (mode & 0x40) != 0));
    RECTL opaque{in.Short(), in.Short(), in.Short(), in.Short()};
    RECTL extra[3] = {{in.Short(), in.Short(), in.Short(), in.Short()}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    const uint8_t fault = in.Byte();
    if ((fault & 0x80) != 0) KorvFailAllocationAfter(1 + fault % 24);
    DrvTextOut(&target, text, font, nullptr, (fault & 0x20) != 0 ? extra : nullptr, (fault & 0x40) != 0 ? &opaque : nullptr,
               fore, opaqueBrush, nullptr, R2_COPYPEN);
    KorvFailAllocationAfter(0);
    korvengine::FreeString(text);
    if ((fault & 0x10) != 0) GlyphCacheClear(pdev);
  }
  korvengine::FreeFont(font);
  korvengine::FreeBrush(fore);
  korvengine::FreeBrush(opaqueBrush);
  fuzzgr::CheckNoEngineObjectsLeft();
  // The cache's entries go back to the pool before the page ends and the pool is destroyed.
  GlyphCacheClear(pdev);
  fuzzgr::EndPage(pdev, device);
  return 0;
}
