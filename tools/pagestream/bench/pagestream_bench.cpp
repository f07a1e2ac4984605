// Speed of the page-stream reader: checks a generated banded A4 colour page of about
// 104 MB (4960 x 7016 pixels, 24-bit image bands) and draws it at scale 4.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "pagestream/pagestream.h"

namespace {

// Builds a page stream in memory and times two passes over it: Decode without a sink, which only
// checks, and Render at scale 4, which draws. BandedPage joins the stream from blocks, each a type
// byte, three zero bytes, a little-endian payload length and the payload. The exit code is 0 when
// both passes succeed.
void Put32(std::vector<uint8_t> &b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void Block(std::vector<uint8_t> &out, uint8_t type, const std::vector<uint8_t> &payload) {
  out.push_back(type);
  out.insert(out.end(), 3, 0);
  Put32(out, static_cast<uint32_t>(payload.size()));
  out.insert(out.end(), payload.begin(), payload.end());
}

std::vector<uint8_t> BandedPage(int32_t w, int32_t h, int32_t band) {
  std::vector<uint8_t> out, rec;
  Block(out, 0xF3, {});
  Block(out, 0xF4, {});
  Block(out, 0xF0, {});
  rec = {0x60, 0, 0, 0};
  Put32(rec, w); Put32(rec, h); rec.push_back(600 & 0xFF); rec.push_back(600 >> 8); rec.push_back(600 & 0xFF); rec.push_back(600 >> 8);
  Block(out, 0xF5, rec);
  // Rows are padded to whole 32-bit words: 4960 pixels make 119040 bits, which is 3720 words or
  // 14880 bytes.
  uint32_t rowBytes = (w * 24 + 31) / 32 * 4;
  for (int32_t y = 0; y < h; y += band) {
    // The last band takes the rows left over: 7016 rows in bands of 64 give 109 full bands and one
    // of 40.
    int32_t bh = y + band <= h ? band : h - y;
    rec.clear();
    rec = {0x20, 0, 0x04, 0x04};
    // The 56 bytes are the 4 opening bytes, this length and the 12 numbers that follow; the sum is
    // rounded up to a multiple of 4.
    Put32(rec, (56 + bh * rowBytes + 3) & ~3u);
    int32_t f[12] = {0, y, w, y + bh, 0, 0, w, bh, 0, y, w, bh};
    for (int32_t v : f) Put32(rec, static_cast<uint32_t>(v));
    size_t at = rec.size();
    rec.resize(at + static_cast<size_t>(bh) * rowBytes);
    for (int32_t r = 0; r < bh; ++r)
      for (int32_t x = 0; x < w; ++x) {
        uint8_t *p = &rec[at + static_cast<size_t>(r) * rowBytes + x * 3];
        p[0] = static_cast<uint8_t>(x); p[1] = static_cast<uint8_t>(y + r); p[2] = static_cast<uint8_t>(x + y);
      }
    Block(out, 0xF5, rec);
  }
  Block(out, 0xF5, {0x61, 0, 0, 0});
  Block(out, 0xF1, {});
  return out;
}

bool CountPage(void *user, uint32_t, const pagestream::Raster &) {
  ++*static_cast<int *>(user);
  return true;
}

}  // namespace

int main() {
  std::vector<uint8_t> page = BandedPage(4960, 7016, 64);
  using Clock = std::chrono::steady_clock;
  pagestream::Error error;
  auto t0 = Clock::now();
  bool ok = pagestream::Decode(page.data(), page.size(), nullptr, 0, nullptr, nullptr, &error);
  double check = std::chrono::duration<double>(Clock::now() - t0).count();
  int pages = 0;
  auto t1 = Clock::now();
  bool drawn = pagestream::Render(page.data(), page.size(), nullptr, 0, 4, 0, CountPage, &pages, &error);
  double view = std::chrono::duration<double>(Clock::now() - t1).count();
  std::printf("stream %.1f MB: check %s in %.3f s (%.2f GB/s); scale-4 view %s in %.3f s\n", page.size() / 1e6,
              ok ? "passed" : error.reason, check, page.size() / check / 1e9, drawn ? "done" : error.reason, view);
  return ok && drawn ? 0 : 1;
}
