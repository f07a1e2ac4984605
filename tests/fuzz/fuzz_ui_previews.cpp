// Fuzz target: the watermark and copy-guard settings as a DEVMODE or settings file may bring
// them, drawn as the two previews over a page picture. The input gives, two bytes each, the
// shape's size and the raw values of the numeric settings the previews read, then the
// watermark text and the copy-guard text (one byte a character, a zero byte between them).
// Each preview draws only inside the rectangle it reports and leaves the picture untouched
// when it reports nothing drawn.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "drawing/previews.h"
#include "fuzz_support.h"
#include "pages/page_setup.h"
#include "platform/windows.h"
#include "settings/generated/setting_ids.h"
#include "settings_item.h"
#include "template_tables.h"

namespace {

constexpr int kSide = 64;  // the page picture's composition
// Characters past the 24th are dropped, not carried into the other text.
constexpr size_t kMaxText = 24;
// Entry i takes its value from input bytes 4 + 2i and 5 + 2i, so reordering or inserting entries
// changes what saved inputs mean. With these 27 entries the texts start at byte 58.
const DWORD kNumbers[] = {
    kQdmFuncSelectWaterMark, kQdmWmKind, kQdmDstPaperLengthDot, kQdmDstPaperWidthDot, kQdmDstResolutionW,
    kWdmWmFontStyle, kWdmWmEffect, kWdmWmColor, kWdmWmDensity, kWdmWmAngle, kWdmWmFontPoint, kWdmWmFontScale,
    kWdmWmPosi, kWdmWmPosiTile, kWdmWmOpaque, kQdmFuncSelectCopyProtect, kQdmCopyProtectColor,
    kQdmCopyProtectDensity, kQdmCopyProtectFuncSelectCopyGuard, kQdmCopyProtectFuncSelectOutline,
    kQdmCopyProtectFuncSelectRepeat, kQdmCopyProtectFuncSelectReverse, kQdmCopyProtectPosi,
    kQdmCopyProtectFontStyle, kQdmCopyProtectFontPoint, kQdmCopyProtectAngle, kQdmCopyProtectLinePitch,
};
constexpr size_t kNumberCount = sizeof(kNumbers) / sizeof(kNumbers[0]);

// Made once in LLVMFuzzerInitialize and shared by all inputs; only the settings and the pixels are
// renewed between runs.
FuzzFixtureContext g_fixture;
Control *g_watermark = nullptr, *g_printed = nullptr, *g_copied = nullptr;
HDC g_dc = nullptr;
HBITMAP g_bitmap = nullptr;
HGDIOBJ g_old = nullptr;

Control *ControlOf(WORD pageId, WORD item) {
  Page *page = FindPageById(g_fixture.ctx, pageId);
  Control *control = page != nullptr ? FindControlByDlgItem(g_fixture.ctx, page, item) : nullptr;
  if (control == nullptr) FuzzFail("the fixture's pages lack a preview picture");
  return control;
}

// The order matters: the context drops its pointer to the DC while it still exists, and the bitmap
// is selected out first because GDI does not delete one that a DC holds.
void ReleaseAll() {
  g_fixture.ctx->work->offscreenDc = nullptr;
  SelectObject(g_dc, g_old);
  DeleteObject(g_bitmap);
  DeleteDC(g_dc);
  FuzzReleaseFixtureContext(&g_fixture);
}

// A 3 x 2 24-bit picture for the image watermark.
void WriteImage() {
  // 54 header bytes, then two rows of 12: three pixels take 9 bytes, padded to a multiple of four.
  std::vector<uint8_t> s(54 + 2 * 12, 0);
  // Little-endian, as BMP fields are: the size 78 becomes 4E 00 00 00.
  auto put32 = [&s](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<uint8_t>((v >> (8 * i)) & 0xFF);
  };
  s[0] = 'B';
  s[1] = 'M';
  put32(2, static_cast<uint32_t>(s.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, 3);
  put32(22, 2);
  s[26] = 1;
  s[28] = 24;
  for (size_t i = 54; i < s.size(); ++i) s[i] = static_cast<uint8_t>(i * 37);
  // Must stay the host side of C:\wm\image.bmp, the path the watermark image setting is given.
  FuzzWriteHostFile(FuzzHostPath("drives/c/wm/image.bmp"), s.data(), s.size());
}

void SetText(DWORD id, const std::u16string &text) {
  SettingItem *item = FindItemById(g_fixture.ctx, id);
  if (item == nullptr || SetItemString(g_fixture.ctx, item, text.c_str()) == nullptr) FuzzFail("a text setting");
}

// The right and bottom edges are exclusive: left 10 and width 5 cover x 10 to 14. With nothing
// drawn, every pixel has to match.
void Check(const PreviewReport &r, const std::vector<COLORREF> &before, const char *what) {
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const bool inside =
          r.drawn != FALSE && x >= r.left && x < r.left + r.width && y >= r.top && y < r.top + r.height;
      if (!inside && GetPixel(g_dc, x, y) != before[static_cast<size_t>(y) * kSide + x]) FuzzFail(what);
    }
}

// Row by row, the order Check indexes: x 3, y 2 is element 131.
std::vector<COLORREF> Pixels() {
  std::vector<COLORREF> p;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) p.push_back(GetPixel(g_dc, x, y));
  return p;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  g_fixture = FuzzOpenFixtureContext(1);
  if (g_fixture.ctx->model == nullptr) FuzzFail("no full context of the fixture printer");
  SetupPageTable(g_fixture.ctx, nullptr);
  g_watermark = ControlOf(1002, 2039);
  g_printed = ControlOf(PREVIEW_COPY_GUARD_PAGE, PREVIEW_PRINTED_SHEET_ITEM);
  g_copied = ControlOf(PREVIEW_COPY_GUARD_PAGE, PREVIEW_COPIED_SHEET_ITEM);
  WriteImage();
  g_dc = CreateCompatibleDC(nullptr);
  g_bitmap = CreateCompatibleBitmap(g_dc, kSide, kSide);
  if (g_bitmap == nullptr) FuzzFail("the composition's bitmap");
  g_old = SelectObject(g_dc, g_bitmap);
  // The paint calls take no DC, so the context is handed the one whose pixels Check reads.
  g_fixture.ctx->work->offscreenDc = g_dc;
  std::atexit(ReleaseAll);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // Shorter inputs leave before any setting changes; past this, each word() read below is within
  // the input.
  if (size < 4 + 2 * kNumberCount) return 0;
  auto word = [data](size_t at) { return static_cast<ULONGLONG>(data[at] | data[at + 1] << 8); };
  // Sizes run from 0 to 159, so empty shapes and ones larger than the 64-pixel picture both occur.
  const ULONGLONG width = word(0) % 160, height = word(2) % 160;
  for (size_t i = 0; i < kNumberCount; ++i) SetSettingRaw(g_fixture.ctx, kNumbers[i], word(4 + 2 * i));
  std::u16string texts[2];
  int which = 0;
  // The second zero byte ends the loop, and whatever follows it is ignored.
  for (size_t i = 4 + 2 * kNumberCount; i < size && which < 2; ++i) {
    if (data[i] == 0) ++which;
    else if (texts[which].size() < kMaxText) texts[which].push_back(static_cast<char16_t>(data[i]));
  }
  SetText(kWdmWmChar, texts[0]);
  SetText(kQdmCopyProtectChar, texts[1]);
  // This bit is also the lowest of the width, and 160 is even, so the image goes with odd widths.
  SetText(kWdmWmImage, (data[0] & 1) != 0 ? u"C:\\wm\\image.bmp" : u"");

  const RECT rect{0, 0, kSide, kSide};
  // Wipes what the previous input drew, so each run starts from the same stripes.
  PatBlt(g_dc, 0, 0, kSide, kSide, WHITENESS);
  for (int x = 0; x < kSide; x += 3) PatBlt(g_dc, x, 0, 1, kSide, BLACKNESS);  // a page picture to keep
  PreviewReport report;
  std::vector<COLORREF> before = Pixels();
  PaintWatermarkPreview(g_fixture.ctx, g_watermark, width, height, &rect, &report);
  Check(report, before, "the watermark drew outside its preview");
  for (Control *control : {g_printed, g_copied}) {
    // Taken afresh for each sheet, since earlier previews stay in the picture and would otherwise
    // count as stray drawing.
    before = Pixels();
    PaintCopyGuardPreview(g_fixture.ctx, control, width, height, &rect, &report);
    Check(report, before, "the copy guard drew outside its preview");
  }
  FuzzRestoreFixtureSettings(&g_fixture);
  return 0;
}
