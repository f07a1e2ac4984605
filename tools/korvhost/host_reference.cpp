// Reference pages of korvhost play and print: the engine's rendering of each page as a PNG
// (through the page-stream tools' writer) or a BMP file.
#include "host_reference.h"

#include <cstdio>
#include <vector>

#include "pagestream/pagestream.h"
#include "platform_test/gdi_engine.h"

// Writes rendered pages to numbered files, one for each surface. HostWriteReferences picks PNG or
// BMP once from the ending of the name, then takes each page through HostPageFileName and the
// matching writer. The first page keeps the name as given, and later ones get their number before
// the extension, so out/page.png becomes out/page-2.png. A page that fails is reported and the
// rest are still written.
std::string HostPageFileName(const std::string &name, size_t page) {
  std::string path = name;
  if (page > 1) {
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    std::string suffix = "-";
    suffix.append(std::to_string(page));
    // A dot ahead of the last slash belongs to a folder, not to an extension: out.d/page becomes
    // out.d/page-2.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
      path.append(suffix);
    else
      path.insert(dot, suffix);
  }
  return path;
}

// Lowers only A to Z by hand, so the answer does not depend on the locale and "X.PNG" counts as
// PNG.
static bool EndsWithPng(const std::string &name) {
  if (name.size() < 4) return false;
  std::string tail = name.substr(name.size() - 4);
  for (char &c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return tail == ".png";
}

// A 24-bpp page as R, G, B rows top-down.
static bool WritePagePng(const SURFOBJ *page, const std::string &path, std::string *why) {
  // Three bytes go to each pixel with no padding between rows, so a 100 by 50 page takes 15000
  // bytes.
  const LONG w = page->sizlBitmap.cx, h = page->sizlBitmap.cy;
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
  uint8_t *p = pixels.data();
  for (LONG y = 0; y < h; ++y)
    for (LONG x = 0; x < w; ++x) {
      // The value holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; the casts keep
      // the low byte of each shift.
      const ULONG rgb = korvengine::ReadPixel(page, x, y);
      *p++ = static_cast<uint8_t>(rgb >> 16);
      *p++ = static_cast<uint8_t>(rgb >> 8);
      *p++ = static_cast<uint8_t>(rgb);
    }
  char reason[256] = "";
  const pagestream::Raster raster{w, h, pixels.data()};
  if (pagestream::WritePng(path.c_str(), raster, reason, sizeof reason)) return true;
  *why = reason;
  return false;
}

bool HostWriteReferences(const char *command, const std::vector<SURFOBJ *> &pages, const std::string &name) {
  bool ok = true;
  const bool png = EndsWithPng(name);
  for (size_t i = 0; i < pages.size(); ++i) {
    const std::string path = HostPageFileName(name, i + 1);
    // This text is what a failed BMP reports; a failed PNG replaces it with the writer's own
    // reason.
    std::string why = "cannot write ";
    why.append(path);
    const bool written = png ? WritePagePng(pages[i], path, &why) : korvengine::WriteBmp(pages[i], path);
    if (!written) {
      std::fprintf(stderr, "korvhost %s: %s\n", command, why.c_str());
      ok = false;
    } else {
      std::printf("page %zu reference: %s\n", i + 1, path.c_str());
    }
  }
  return ok;
}
