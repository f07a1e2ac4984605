// korvhost preview: the watermark preview of the basic page's page picture and the two
// copy-guard previews of the anti-copy page, composed over their page pictures as the pages
// paint them, side by side and enlarged into one PNG, with what each preview drew.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "controls/graphics.h"
#include "drawing/pictures.h"
#include "drawing/previews.h"
#include "host_command.h"
#include "host_context.h"
#include "host_text.h"
#include "host_values.h"
#include "pages/page_setup.h"
#include "platform/windows.h"
#include "platform_test/gdi_controls.h"
#include "settings/generated/setting_ids.h"
#include "settings_item.h"
#include "template_tables.h"

namespace {

// Draws three page pictures into surfaces of their own, then stretches them side by side onto one
// sheet and writes it as a PNG. RunPreview checks the arguments, sets up the page table, applies
// the KEY=VALUE settings and fills in a missing paper size, since the previews are drawn from the
// context's settings. DrawOne then paints one picture through the context's shared work area,
// which holds the target DC and the offscreen composition, so pictures are drawn one after
// another. The surfaces it hands back belong to RunPreview, which frees them after the PNG is
// written.
constexpr WORD kPortraitPicture = 6001, kLandscapePicture = 6002;  // page pictures of the two shapes
// The same value as DMORIENT_LANDSCAPE in a DEVMODE; it is compared with the orientation setting
// to choose the page shape.
constexpr SHORT kLandscape = 2;
// The largest scale bounds both the parsed argument and the sheet, whose sides are multiplied by
// it.
constexpr int kDefaultScale = 4, kMaxScale = 16;

// Names a picture control by page id and dialog item, which DrawOne resolves to a Control in the
// context's page table. The text is used as the heading in the printed report.
struct Picture {
  const char *name;
  WORD pageId;
  WORD item;
};
// The order here is the order from left to right on the sheet.
const Picture kPictures[] = {
    {"watermark (page 1002, picture 2039)", 1002, 2039},
    {"printed sheet (page 4017, picture 2931)", PREVIEW_COPY_GUARD_PAGE, PREVIEW_PRINTED_SHEET_ITEM},
    {"copied sheet (page 4017, picture 2943)", PREVIEW_COPY_GUARD_PAGE, PREVIEW_COPIED_SHEET_ITEM},
};
constexpr int kCount = sizeof(kPictures) / sizeof(kPictures[0]);

// The id of the setting with that key name, 0 when none has it.
DWORD FindSettingByKey(DriverContext *ctx, const std::u16string &key) {
  // The scan takes the first exact match, case included, and yields 0 at once if the context has
  // no item table. As 0 means "none", callers must not look that id up.
  for (WORD i = 0; ctx->items != nullptr && i < ctx->items->count; ++i) {
    const DWORD id = static_cast<DWORD>(ctx->items->items[i].id);
    const WCHAR *name = GetItemKeyName(ctx, id);
    if (name != nullptr && key == name) return id;
  }
  return 0;
}

// KEY=VALUE: a text setting takes the text, any other its raw number. False with a sentence.
bool SetByKey(DriverContext *ctx, const char *argument, std::string *why) {
  // The split is at the first equals sign, so a text value may contain more of them: "A=b=c" sets
  // A to "b=c".
  const char *equals = std::strchr(argument, '=');
  if (equals == nullptr) {
    *why = std::string("\"") + argument + "\" is not KEY=VALUE";
    return false;
  }
  const std::string key(argument, static_cast<size_t>(equals - argument));
  const DWORD id = FindSettingByKey(ctx, HostWide(key));
  SettingItem *item = id != 0 ? FindItemById(ctx, id) : nullptr;
  if (item == nullptr) {
    *why = "no setting has the key name \"";
    *why += key;
    *why += "\"";
    return false;
  }
  // A text setting takes what follows the equals sign as it is, including nothing at all, so
  // "KEY=" stores an empty text.
  if (HostIsTextSetting(item)) {
    if (SetItemString(ctx, item, HostWide(equals + 1).c_str()) == nullptr) {
      *why = "the text of \"" + key;
      *why += "\" cannot be stored";
      return false;
    }
    return true;
  }
  ULONGLONG raw = 0;
  // HostSettingNumber fills in the sentence when the value does not suit the item, and the setting
  // is then left unchanged.
  if (!HostSettingNumber(item, key.c_str(), equals + 1, &raw, why)) return false;
  SetSettingRaw(ctx, id, raw);
  return true;
}

// Prints the parts of the report that were filled in: an image, a text box or a second text box
// appears only if its width or height is not zero. A preview that did not draw gets one line and
// none of the other fields are read.
void PrintReport(const char *what, const PreviewReport &r) {
  if (r.drawn == FALSE) {
    std::printf("  %s: not drawn\n", what);
    return;
  }
  std::printf("  %s: rectangle %ld, %ld, %ld x %ld; colour RGB(%u, %u, %u)%s\n", what, static_cast<long>(r.left),
              static_cast<long>(r.top), static_cast<long>(r.width), static_cast<long>(r.height), GetRValue(r.colour),
              GetGValue(r.colour), GetBValue(r.colour), r.merged ? ", merged from black" : "");
  if (r.imageWidth != 0 || r.imageHeight != 0)
    std::printf("    image %ld x %ld\n", static_cast<long>(r.imageWidth), static_cast<long>(r.imageHeight));
  if (r.box.width != 0 || r.box.height != 0)
    std::printf("    font height %ld, escapement %ld; text box %ld x %ld, text at (%ld, %ld)\n",
                static_cast<long>(r.font.lfHeight), static_cast<long>(r.font.lfEscapement),
                static_cast<long>(r.box.width), static_cast<long>(r.box.height), static_cast<long>(r.box.origin.x),
                static_cast<long>(r.box.origin.y));
  if (r.secondBox.width != 0 || r.secondBox.height != 0)
    std::printf("    reversed rows: text box %ld x %ld, text at (%ld, %ld)\n", static_cast<long>(r.secondBox.width),
                static_cast<long>(r.secondBox.height), static_cast<long>(r.secondBox.origin.x),
                static_cast<long>(r.secondBox.origin.y));
  std::printf("    %d place%s:", r.placeCount, r.placeCount == 1 ? "" : "s");
  // placeCount can be larger than the places array, so the loop stops at the array's end and the
  // line closes with " ...". An "r" after a position marks an entry of the second kind, the
  // reversed rows.
  for (INT i = 0; i < r.placeCount && i < PREVIEW_REPORT_PLACES; ++i)
    std::printf(" (%ld, %ld)%s", static_cast<long>(r.places[i].x), static_cast<long>(r.places[i].y),
                r.places[i].second ? "r" : "");
  std::printf("%s\n", r.placeCount > PREVIEW_REPORT_PLACES ? " ..." : "");
}

// One page picture composed as its page paints it: the shape's picture into the composition,
// then the two previews, then the composition shown into the picture's own surface.
bool DrawOne(DriverContext *ctx, const Picture &at, bool portrait, KorvSurface **out, RECT *rect) {
  Page *page = FindPageById(ctx, at.pageId);
  Control *control = page != nullptr ? FindControlByDlgItem(ctx, page, at.item) : nullptr;
  if (control == nullptr) {
    std::fprintf(stderr, "korvhost preview: the printer's pages have no picture %u on page %u\n",
                 static_cast<unsigned>(at.item), static_cast<unsigned>(at.pageId));
    return false;
  }
  const WORD shape = portrait ? kPortraitPicture : kLandscapePicture;
  // These sizes are the page area given to the previews, while the picture around it may be
  // larger.
  const int shapeWidth = portrait ? 50 : 68, shapeHeight = portrait ? 69 : 50;
  PictureFacts facts;
  // If the picture cannot be described, zeroed facts make the minimum size apply: the shape plus 4
  // each way, so 54 x 73 for portrait and 72 x 54 for landscape. The larger value is taken per
  // side; a portrait picture of 60 x 70 gives 60 x 73.
  if (!DescribePicture(ctx, MAKEINTRESOURCEW(shape), &facts)) facts = PictureFacts{};
  *rect = RECT{0, 0, std::max<LONG>(facts.width, shapeWidth + 4), std::max<LONG>(facts.height, shapeHeight + 4)};
  KorvSurface *surface = KorvCreateSurface(rect->right, rect->bottom, GetSysColor(COLOR_BTNFACE));
  HDC dc = surface != nullptr ? KorvCreateSurfaceDC(surface, 0, 0, nullptr) : nullptr;
  // Covers both a missing surface and a missing DC; in the second case the surface exists and has
  // to be released here, because *out has not been set.
  if (dc == nullptr) {
    KorvDestroySurface(surface);
    std::fprintf(stderr, "korvhost preview: no surface for the picture\n");
    return false;
  }
  WorkArea *w = ctx->work;
  // The drawing calls find their target through the work area. It must be set before the
  // composition begins and cleared before the DC is deleted, or the context would keep a dead
  // handle.
  w->paintDc = dc;
  BeginOffscreenPreview(ctx);
  DrawPreviewBitmap(ctx, page, control, nullptr, rect, MAKEINTRESOURCEW(shape), 0, TRUE);
  std::printf("%s: picture %u, %d x %d, shown %ld x %ld\n", at.name, static_cast<unsigned>(shape), shapeWidth,
              shapeHeight, static_cast<long>(rect->right), static_cast<long>(rect->bottom));
  // No offscreen DC means that DrawPreviewBitmap started no composition. This is reported but is
  // not a failure: the function still returns true and the surface joins the sheet.
  if (w->offscreenDc == nullptr) {
    std::printf("  no page picture was drawn: no composition to draw into\n");
  } else {
    // What the page-picture notice makes the watermark record draw.
    PreviewReport report;
    // Both previews are tried on each picture, and the report tells which of them drew. One report
    // object serves both, so it is printed before the second call refills it.
    PaintWatermarkPreview(ctx, control, static_cast<ULONGLONG>(shapeWidth), static_cast<ULONGLONG>(shapeHeight), rect,
                          &report);
    PrintReport("watermark", report);
    PaintCopyGuardPreview(ctx, control, static_cast<ULONGLONG>(shapeWidth), static_cast<ULONGLONG>(shapeHeight), rect,
                          &report);
    PrintReport("copy guard", report);
  }
  // Ends the composition while paintDc is still set, because this is the step that shows it on the
  // picture's surface. It also runs when nothing was composed.
  EndOffscreenPreview(ctx, nullptr, rect);
  w->paintDc = nullptr;
  // The DC goes, but the surface lives on and passes to the caller through *out.
  DeleteDC(dc);
  *out = surface;
  return true;
}

int RunPreview(int argc, char **argv) {
  int scale = kDefaultScale;
  std::vector<const char *> settings;
  // Options start after the printer and the output name. Scale and settings may be mixed in any
  // order, and a repeated --scale replaces the earlier one.
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--scale") == 0) {
      unsigned long long n = 0;
      // HostParseNumber is given only the upper limit, so 0 has to be rejected separately; it
      // would make an empty sheet.
      if (i + 1 >= argc || !HostParseNumber(argv[i + 1], kMaxScale, &n) || n == 0)
        return HostUsageError("preview", "--scale takes a whole number from 1 to %d", kMaxScale);
      scale = static_cast<int>(n);
      ++i;
    } else if (std::strchr(argv[i], '=') == nullptr || argv[i][0] == '=') {
      return HostUsageError("preview", "\"%s\" is not KEY=VALUE", argv[i]);
    } else {
      // Only the form is checked here, since key names need the context. The settings are applied
      // later in command-line order.
      settings.push_back(argv[i]);
    }
  }
  const char *out = argv[2];
  if (!HostNeedMachine()) return 1;
  return WithFullPrinterContext("preview", argv[1], 0, [&](DriverContext *ctx) {
    // DrawOne looks pages and controls up in this table, so it is set up before any drawing.
    SetupPageTable(ctx, nullptr);
    for (const char *s : settings) {
      std::string why;
      // An unusable setting ends the run before any surface exists, so there is nothing to free on
      // this path.
      if (!SetByKey(ctx, s, &why)) {
        std::fprintf(stderr, "korvhost preview: %s\n", why.c_str());
        return 1;
      }
    }
    // A context fresh from the defaults has not worked out the printed paper's size (it is
    // set while a job's paper is resolved): unless the command line gives it, the printed
    // paper is the document's.
    bool fromDocument = false;
    // Relies on the id after each paper length belonging to the matching other side in both the
    // source and the printed group. The sides are tested separately, and a 0 given on the command
    // line counts as not given. A printed length of 0 with a document length of 7016 becomes 7016.
    for (DWORD i = 0; i < 2; ++i)
      if (GetSettingRaw(ctx, kQdmDstPaperLengthDot + i, nullptr) == 0) {
        SetSettingRaw(ctx, kQdmDstPaperLengthDot + i, GetSettingRaw(ctx, kQdmSrcPaperLengthDot + i, nullptr));
        fromDocument = true;
      }
    std::printf("printed paper: %lu x %lu dots at %lu dots per inch%s\n",
                static_cast<unsigned long>(GetSettingRaw(ctx, kQdmDstPaperWidthDot, nullptr)),
                static_cast<unsigned long>(GetSettingRaw(ctx, kQdmDstPaperLengthDot, nullptr)),
                static_cast<unsigned long>(GetSettingRaw(ctx, kQdmDstResolutionW, nullptr)),
                fromDocument ? " (the document's paper)" : "");
    // Anything other than landscape, including an unset orientation, is drawn as portrait.
    const bool portrait = static_cast<SHORT>(GetSettingRaw(ctx, kDmOrientation, nullptr)) != kLandscape;
    // Null entries let the single cleanup at the end run over the whole array, even if a picture
    // failed and later ones were not drawn.
    KorvSurface *pictures[kCount] = {};
    RECT rects[kCount] = {};
    int rc = 0, width = 0, height = 0;
    // Stops at the first failure. Widths add up and the tallest picture sets the height: three
    // portrait pictures of 54 x 73 need 162 x 73, which is 648 x 292 at scale 4.
    for (int i = 0; i < kCount && rc == 0; ++i) {
      if (!DrawOne(ctx, kPictures[i], portrait, &pictures[i], &rects[i])) rc = 1;
      else width += rects[i].right, height = std::max<int>(height, rects[i].bottom);
    }
    KorvSurface *sheet = rc == 0 ? KorvCreateSurface(width * scale, height * scale, GetSysColor(COLOR_BTNFACE)) : nullptr;
    HDC into = sheet != nullptr ? KorvCreateSurfaceDC(sheet, 0, 0, nullptr) : nullptr;
    if (rc == 0 && into == nullptr) {
      std::fprintf(stderr, "korvhost preview: no surface of %d x %d\n", width * scale, height * scale);
      rc = 1;
    }
    // Counts in unscaled pixels and is multiplied when drawing. With pictures 54 wide at scale 4,
    // the second one starts at 54 * 4 = 216.
    int x = 0;
    for (int i = 0; i < kCount && rc == 0; ++i) {
      HDC from = KorvCreateSurfaceDC(pictures[i], 0, 0, nullptr);
      // The stretch enlarges by the same whole factor in both directions. A picture shorter than
      // the tallest leaves the sheet's background visible below it.
      StretchBlt(into, x * scale, 0, rects[i].right * scale, rects[i].bottom * scale, from, 0, 0, rects[i].right,
                 rects[i].bottom, SRCCOPY);
      DeleteDC(from);
      x += rects[i].right;
    }
    // The sheet's DC is deleted before the PNG is written and before its surface is destroyed.
    if (into != nullptr) DeleteDC(into);
    if (rc == 0 && !KorvWritePng(sheet, out)) {
      std::fprintf(stderr, "korvhost preview: cannot write \"%s\"\n", out);
      rc = 1;
    }
    if (rc == 0) std::printf("wrote\t%s (%d x %d)\n", out, width * scale, height * scale);
    // Reached from both success and failure in the drawing steps, so it may meet null surfaces; rc
    // carries the result past the cleanup.
    KorvDestroySurface(sheet);
    for (KorvSurface *p : pictures) KorvDestroySurface(p);
    return rc;
  });
}

}  // namespace

// RunPreview reads argv[1] and argv[2] unchecked, so the two required arguments must stay.
KORVHOST_COMMAND(preview, "preview", HOST_GROUP_DRAWING, "PRINTER OUT.png [KEY=VALUE ...] [--scale N]",
                 "sets the settings (by key name, raw values or texts), draws the basic page's page picture with "
                 "its watermark preview and the anti-copy page's two copy-guard previews, side by side and "
                 "enlarged N times (default 4), into a PNG, and prints where and how each preview was drawn",
                 2, HOST_ANY_COUNT, RunPreview);
