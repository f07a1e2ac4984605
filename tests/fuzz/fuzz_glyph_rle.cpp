// Fuzz target: glyph rows as a font hands them to the run-length compressor, with the
// capacity taken from the first two bytes. No write past the capacity; a result of -1 only
// when the whole output does not fit; what is written expands, through the page-stream
// reader, to the rows up to their zero tail.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "glyph_rle.h"
#include "pagestream/pagestream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2) return 0;
  const size_t capacity = static_cast<size_t>(data[0] | (data[1] << 8));
  const uint8_t *rows = data + 2;
  const size_t n = size - 2;
  // Exactly the capacity on the heap: a write past it is caught by the address checker.
  std::vector<uint8_t> out(capacity);
  const LONG result = GlyphDataCompress(rows, static_cast<DWORD>(n), out.data(), static_cast<DWORD>(capacity));
  if (result > static_cast<LONG>(capacity)) FuzzFail("more bytes reported than the capacity holds");
  if (result < 0) {
    std::vector<uint8_t> roomy(2 * n + 16);
    const LONG full = GlyphDataCompress(rows, static_cast<DWORD>(n), roomy.data(), static_cast<DWORD>(roomy.size()));
    if (full < 0 || static_cast<size_t>(full) <= capacity) FuzzFail("refused although the output fits");
    return 0;
  }
  std::vector<uint8_t> back(n);
  char reason[128] = "";
  if (pagestream::ExpandGlyphRuns(out.data(), static_cast<size_t>(result), back.data(), n, reason, sizeof reason) < 0)
    FuzzFail(reason);
  if (n != 0 && std::memcmp(back.data(), rows, n) != 0) FuzzFail("the rows do not come back");
  return 0;
}
