// The block walk of a printer data stream: framing, block order, job-header lines,
// and each page's records joined from its F5 blocks and checked across records.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "record_check.h"

namespace pagestream {

namespace {

// Walks a printer data stream block by block and reports blocks, records and finished pages to the
// sink. Decode reads each 8-byte block header, steps over raw ranges, and lets Step check the
// block against the current State. Records blocks are only noted as segments; when the page
// trailer arrives, FinishPage joins them into one record stream, runs RecordLength and CheckRecord
// on each record, and adds the checks that need the page's history. All of this shares one Walk,
// and the first fault ends the walk. Records therefore reach the sink after their blocks and
// before the page trailer.
constexpr char kJobNamePrefix[] = "@PJL SET JOBNAME = \"";
constexpr char kJobNameSuffix[] = "\"\r\n";
constexpr char kNotifyPrefix[] = "@PJL COMMENT NOTIFICATION = \"0x0";
constexpr char kNotifySuffix[] = "\" \r\n";
constexpr size_t kJobNameMax = 232;
// Prefix of 32 bytes, one digit and a suffix of 4.
constexpr size_t kNotifyLength = 37;
constexpr uint32_t kDevmodeMinimum = 1236;

uint32_t U32(const uint8_t *p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t U16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// A page runs from kAfterPageHeader through kPage, or as kHeaderlessPage when records come without
// a page header, to kBetween after its trailer. A stream may not end in any of the three page
// states.
enum class State { kStart, kHeader, kAfterPageHeader, kPage, kHeaderlessPage, kBetween };

// One F5 payload of the page being gathered.
struct Segment {
  // streamPos counts within the page's joined records, fileOffset within the whole stream; the
  // segments' streamPos values follow on without gaps.
  uint64_t streamPos, fileOffset, length;
};

struct Walk {
  const uint8_t *data;
  size_t size;
  const Sink *sink;
  DecodeStats stats;
  Error *error;
  State state = State::kStart;
  uint32_t page = 0;
  int headerBlocks = 0;      // F3 blocks of the current header
  // The two saw flags cover the whole stream: StartHeader leaves them alone, so either line can
  // occur only once.
  bool headerHasSettings = false, headerAfterReset = false, sawJobName = false, sawNotify = false;
  bool rawSinceHeader = false;
  std::vector<Segment> segments;
  // A Record handed to the sink may point into joined, which the next split record overwrites.
  std::vector<uint8_t> joined, head;   // a record, or its head, split over F5 blocks
  uint64_t pageBytes = 0;
  std::vector<std::string> fonts;        // distinct download-font selections of the page
  std::unordered_set<uint64_t> glyphs;  // (font, kind, code) sent on the page
};

bool Fault(Walk &w, uint64_t offset, const char *format, const char *a = "", long long b = 0) {
  // Inside a page the fault carries that page's number; outside, page is 0 and afterPage names the
  // last page opened before it.
  bool inPage = w.state == State::kPage || w.state == State::kHeaderlessPage || w.state == State::kAfterPageHeader;
  w.error->page = inPage ? w.page : 0;
  w.error->afterPage = inPage ? 0 : w.page;
  w.error->offset = offset;
  // Arguments go in a fixed order, text then number, so a format that needs only the number starts
  // with %s for the empty text.
  std::snprintf(w.error->reason, sizeof w.error->reason, format, a, b);
  return false;
}

bool FaultAt(Walk &w, uint64_t offset, const char *why) { return Fault(w, offset, "%s", why); }

uint64_t FileOffset(const Walk &w, uint64_t streamPos, size_t *cursor) {
  // The cursor only moves forward, so calls must come with rising positions. With segments of 100
  // and 50 bytes, position 120 moves it to the second, 20 bytes in.
  while (*cursor + 1 < w.segments.size() &&
         streamPos >= w.segments[*cursor].streamPos + w.segments[*cursor].length)
    ++*cursor;
  if (w.segments.empty()) return 0;
  const Segment &s = w.segments[*cursor];
  return s.fileOffset + (streamPos - s.streamPos);
}

// The font index of the glyph keys: each distinct download-font selection of the page.
uint32_t FontIndex(Walk &w, const Record &r) {
  // The whole record is the key, so two selections that differ in any field count as different
  // fonts. The bytes are copied because r may point into a buffer that is reused. Numbers start at
  // 1; 0 stands for no download font chosen yet.
  std::string bytes(reinterpret_cast<const char *>(r.bytes), r.length);
  for (size_t i = 0; i < w.fonts.size(); ++i)
    if (w.fonts[i] == bytes) return static_cast<uint32_t>(i + 1);
  w.fonts.push_back(std::move(bytes));
  return static_cast<uint32_t>(w.fonts.size());
}

uint64_t GlyphKey(uint32_t font, uint8_t flags, uint16_t code) {
  // Font, kind and code occupy separate bits: font 2, flags 0x44 and code 65 give 0x200040041.
  // Masking with 0x0C drops 0x40, so a reference has the same key as the glyph it refers to.
  return (static_cast<uint64_t>(font) << 32) | (static_cast<uint64_t>(flags & 0x0C) << 16) | code;
}

// Each entry of a positions record places a glyph sent before on the page under the
// font; an entry that does not move is the writer's for a glyph it had no bits for.
bool PositionsKnown(const Walk &w, uint32_t font, const GlyphPositionsRecord &g, char *why, size_t whyN) {
  for (uint32_t i = 0; i < g.count; ++i) {
    const uint8_t *e = g.entries + 6 * i;
    const uint16_t code = U16(e + 4);
    if (U16(e) == 0 && U16(e + 2) == 0) continue;
    if (w.glyphs.find(GlyphKey(font, g.flags, code)) == w.glyphs.end()) {
      std::snprintf(why, whyN, "glyph position %u places code %u, not sent before on the page under this font", i + 1, code);
      return false;
    }
  }
  return true;
}

// Bytes [pos, pos + len) of the page's record stream: in place when one F5 payload
// holds them, else joined into scratch (a record split over blocks).
const uint8_t *PageBytes(Walk &w, uint64_t pos, uint64_t len, size_t *cursor, std::vector<uint8_t> *scratch) {
  while (*cursor + 1 < w.segments.size() &&
         (w.segments[*cursor].length == 0 || pos >= w.segments[*cursor].streamPos + w.segments[*cursor].length))
    ++*cursor;
  const Segment &s = w.segments[*cursor];
  // pos + len must lie within the page; RecordLength has seen to that for whole records.
  if (pos + len <= s.streamPos + s.length) return w.data + s.fileOffset + (pos - s.streamPos);
  scratch->resize(len);
  uint64_t done = 0;
  for (size_t i = *cursor; i < w.segments.size() && done < len; ++i) {
    const Segment &t = w.segments[i];
    uint64_t from = pos + done;
    if (from >= t.streamPos + t.length) continue;
    // A 40-byte record with 25 bytes left in the first segment takes 25 from it and 15 from the
    // next; empty payloads have been skipped above.
    uint64_t take = std::min<uint64_t>(len - done, t.streamPos + t.length - from);
    std::memcpy(scratch->data() + done, w.data + t.fileOffset + (from - t.streamPos), take);
    done += take;
  }
  return scratch->data();
}

// Checks the records of the finished page and hands them on.
bool FinishPage(Walk &w, uint64_t trailerOffset) {
  bool headerless = w.state == State::kHeaderlessPage;
  // A page without record bytes is reported at its first records block if it had one, else at the
  // trailer.
  uint64_t firstOffset = w.segments.empty() ? trailerOffset : w.segments.front().fileOffset;
  if (w.pageBytes == 0) return FaultAt(w, firstOffset, headerless ? "page without records" : "page does not open with record 0x60");
  // Glyphs and fonts do not carry over: each page has to send its own before referring to them.
  w.fonts.clear();
  w.glyphs.clear();
  uint32_t font = 0;
  bool spansOpen = false;
  size_t cursor = 0, bytesCursor = 0;
  char why[160];
  Record r;
  for (uint64_t pos = 0; pos < w.pageBytes;) {
    uint64_t offset = FileOffset(w, pos, &cursor);
    uint32_t len = 0;
    why[0] = 0;
    // RecordLength looks no further than 16 bytes. It is still given all that the page has left,
    // so that it can judge the full length.
    uint64_t headBytes = std::min<uint64_t>(16, w.pageBytes - pos);
    const uint8_t *head = PageBytes(w, pos, headBytes, &bytesCursor, &w.head);
    if (!RecordLength(head, w.pageBytes - pos, &len, why, sizeof why)) return FaultAt(w, offset, why);
    const uint8_t *bytes = PageBytes(w, pos, len, &bytesCursor, &w.joined);
    if (!CheckRecord(bytes, len, &r, why, sizeof why)) return FaultAt(w, offset, why);
    r.page = w.page;
    r.offset = offset;
    bool first = pos == 0, last = pos + len == w.pageBytes;
    if (headerless && (r.opcode != 0x61 || !last)) return FaultAt(w, offset, "a page without header holds only record 0x61");
    if (!headerless && first && r.opcode != 0x60) return FaultAt(w, offset, "page does not open with record 0x60");
    if (r.opcode == 0x60 && !first) return FaultAt(w, offset, "record 0x60 inside the page");
    // 0x61 must be the last record and stand only there, so a page cut short or continued past its
    // end is refused.
    if (last && r.opcode != 0x61) return FaultAt(w, offset, "page does not end with record 0x61");
    if (r.opcode == 0x61 && !last) return FaultAt(w, offset, "record 0x61 before the page's end");
    // Spans split over several records run 0x02, then any number of 0x04, then 0x0C, with nothing
    // between; 0x0A stands alone. Other opcodes give base13 = 0 and so fail while a run is open,
    // which includes the closing 0x61.
    if (spansOpen) {
      uint8_t base13 = r.opcode == 0x13 ? (r.u.spans.flags & ~0x10) : 0;
      if (base13 != 0x04 && base13 != 0x0C) return FaultAt(w, offset, "span records of several do not continue");
      spansOpen = base13 == 0x04;
    } else if (r.opcode == 0x13) {
      uint8_t base13 = r.u.spans.flags & ~0x10;
      if (base13 != 0x0A && base13 != 0x02) return FaultAt(w, offset, "span continuation without a first record");
      spansOpen = base13 == 0x02;
    }
    if (r.opcode == 0x56) font = FontIndex(w, r);
    // Glyph definitions and bitmaps with data become known here; a reference in 0x53 or a position
    // in 0x55 must find its key already in the set. Glyphs of 0x57 are not added.
    if (r.opcode == 0x54 || (r.opcode == 0x53 && (r.u.glyph.flags & 0x40) == 0)) {
      w.glyphs.insert(GlyphKey(font, r.u.glyph.flags, r.u.glyph.code));
    } else if (r.opcode == 0x53 && w.glyphs.find(GlyphKey(font, r.u.glyph.flags, r.u.glyph.code)) == w.glyphs.end()) {
      std::snprintf(why, sizeof why, "glyph reference to code %u sent before on the page under no such font", r.u.glyph.code);
      return FaultAt(w, offset, why);
    } else if (r.opcode == 0x55 && !PositionsKnown(w, font, r.u.positions, why, sizeof why)) {
      return FaultAt(w, offset, why);
    }
    ++w.stats.records;
    if (w.sink != nullptr && w.sink->record != nullptr && !w.sink->record(w.sink->user, r))
      return FaultAt(w, offset, "the reader stopped at this record");
    pos += len;
  }
  if (w.sink != nullptr && w.sink->pageDone != nullptr && !w.sink->pageDone(w.sink->user, w.page))
    return FaultAt(w, trailerOffset, "the reader stopped at this page");
  w.segments.clear();
  w.pageBytes = 0;
  return true;
}

// The F3 blocks after a header's first: the JOBNAME line or the NOTIFICATION line.
bool CheckHeaderLine(Walk &w, uint64_t offset, const uint8_t *p, uint32_t n, uint8_t *kind) {
  size_t pre = sizeof kJobNamePrefix - 1, suf = sizeof kJobNameSuffix - 1;
  if (n >= pre && std::memcmp(p, kJobNamePrefix, pre) == 0) {
    if (n < pre + suf || std::memcmp(p + n - suf, kJobNameSuffix, suf) != 0) return FaultAt(w, offset, "JOBNAME line does not end with a quote and CR LF");
    size_t name = n - pre - suf;
    if (name > kJobNameMax) return Fault(w, offset, "%sJOBNAME of %lld bytes (at most 232)", "", static_cast<long long>(name));
    if (std::memchr(p + pre, '"', name) != nullptr) return FaultAt(w, offset, "JOBNAME holds a double quote");
    // The JOBNAME line may come once, and not after a NOTIFICATION line.
    if (w.sawJobName || w.sawNotify) return FaultAt(w, offset, "JOBNAME line out of place");
    w.sawJobName = true;
    *kind = kHeaderJobName;
    return true;
  }
  size_t npre = sizeof kNotifyPrefix - 1;
  // The exact length is tested first, so the fixed offsets after it lie inside the payload.
  if (n == kNotifyLength && std::memcmp(p, kNotifyPrefix, npre) == 0 && p[npre] >= '0' && p[npre] <= '3' &&
      std::memcmp(p + npre + 1, kNotifySuffix, sizeof kNotifySuffix - 1) == 0) {
    if (w.sawNotify) return FaultAt(w, offset, "second NOTIFICATION line");
    w.sawNotify = true;
    *kind = kHeaderNotification;
    return true;
  }
  return FaultAt(w, offset, "job-header block after the first is neither the JOBNAME nor the NOTIFICATION line");
}

void StartHeader(Walk &w, bool afterReset) {
  w.state = State::kHeader;
  w.headerBlocks = 0;
  w.headerHasSettings = false;
  w.headerAfterReset = afterReset;
  w.rawSinceHeader = false;
}

bool OpenPage(Walk &w, State state) {
  ++w.page;
  ++w.stats.pages;
  w.state = state;
  w.segments.clear();
  w.pageBytes = 0;
  return true;
}

bool Step(Walk &w, uint64_t offset, uint8_t type, const uint8_t *payload, uint32_t length, uint8_t *kind) {
  switch (type) {
    case kBlockJobHeader:
      if (w.state == State::kStart) {
        StartHeader(w, false);
      } else if (w.state == State::kBetween || (w.state == State::kHeader && w.rawSinceHeader)) {
        // A new header starts between pages, or when raw bytes have interrupted a header; without
        // raw bytes the block continues the current header.
        StartHeader(w, true);
      } else if (w.state != State::kHeader || w.headerHasSettings) {
        return FaultAt(w, offset, "job-header block out of place");
      }
      if (w.headerBlocks > 0) {
        if (w.headerAfterReset) return FaultAt(w, offset, "a header after a reset holds only the JobStart block");
        if (w.headerBlocks == 3) return FaultAt(w, offset, "more than three job-header blocks");
        if (!CheckHeaderLine(w, offset, payload, length, kind)) return false;
      } else {
        *kind = kHeaderJobStart;
      }
      ++w.headerBlocks;
      return true;
    case kBlockSettings: {
      if (w.state != State::kHeader || w.headerHasSettings) return FaultAt(w, offset, "settings block out of place");
      // The sizes are read from bytes 68 to 71, so those must exist first. They add up to the
      // expected length but never less than 1236: 220 + 1000 = 1220 gives 1236, 220 + 1100 gives
      // 1320.
      if (length < 72) return Fault(w, offset, "%ssettings block of %lld bytes holds no DEVMODE sizes", "", length);
      uint32_t want = std::max<uint32_t>(kDevmodeMinimum, static_cast<uint32_t>(U16(payload + 68)) + U16(payload + 70));
      if (length != want) return Fault(w, offset, "%ssettings block length differs from the DEVMODE's %lld", "", want);
      w.headerHasSettings = true;
      return true;
    }
    case kBlockPageHeader:
      if (w.state != State::kHeader && w.state != State::kBetween) return FaultAt(w, offset, "page header out of place");
      return OpenPage(w, State::kAfterPageHeader);
    case kBlockPageHeaderEnd:
      if (w.state != State::kAfterPageHeader) return FaultAt(w, offset, "block F0 without a page header before it");
      if (length != 0) return Fault(w, offset, "%sblock F0 of length %lld", "", length);
      w.state = State::kPage;
      return true;
    case kBlockRecords:
      // Records without a page header open a page of their own, which FinishPage then holds to a
      // single 0x61 record.
      if (w.state == State::kHeader || w.state == State::kBetween) OpenPage(w, State::kHeaderlessPage);
      if (w.state != State::kPage && w.state != State::kHeaderlessPage) return FaultAt(w, offset, "records block out of place");
      w.segments.push_back(Segment{w.pageBytes, offset + 8, length});
      w.pageBytes += length;
      return true;
    case kBlockPageTrailer:
      if (w.state != State::kPage && w.state != State::kHeaderlessPage) return FaultAt(w, offset, "page trailer out of place");
      // The state changes only after FinishPage, which reads it to tell a headerless page and to
      // number its faults.
      if (!FinishPage(w, offset)) return false;
      w.state = State::kBetween;
      return true;
    default:
      return FaultAt(w, offset, "unknown block type");
  }
}

// A block header that can stand at `at`: a known type, zero padding, a length inside the stream.
bool SoundHeader(const uint8_t *data, size_t size, uint64_t at) {
  if (at > size || size - at < 8) return false;
  const uint8_t *h = data + at;
  bool known = h[0] == kBlockPageHeaderEnd || h[0] == kBlockPageTrailer || h[0] == kBlockJobHeader ||
               h[0] == kBlockPageHeader || h[0] == kBlockRecords || h[0] == kBlockSettings;
  return known && h[1] == 0 && h[2] == 0 && h[3] == 0 && U32(h + 4) <= size - at - 8;
}

// Where the block after the one at `offset` begins when that block's length swallowed the
// start of it: the first place inside the payload from which sound headers follow each other
// (or the stream ends); 0 when there is none.
uint64_t SwallowedHeader(const uint8_t *data, size_t size, uint64_t offset, uint32_t length) {
  for (uint64_t at = offset + 8; at < offset + 8 + length; ++at) {
    if (!SoundHeader(data, size, at)) continue;
    uint64_t next = at + 8 + U32(data + at + 4);
    // One match could be chance, so a second sound header or the exact end of the stream must
    // follow it. at is never less than 8, which leaves 0 free for no result.
    if (next == size || SoundHeader(data, size, next)) return at;
  }
  return 0;
}

}  // namespace

const char *BlockName(uint8_t type) {
  switch (type) {
    case kBlockPageHeaderEnd: return "page-header-end";
    case kBlockPageTrailer: return "page-trailer";
    case kBlockJobHeader: return "job-header";
    case kBlockPageHeader: return "page-header";
    case kBlockRecords: return "records";
    case kBlockSettings: return "settings";
    case 0: return "raw";
    default: return "unknown";
  }
}

bool Decode(const uint8_t *data, size_t size, const RawRange *raw, size_t rawCount, const Sink *sink,
            DecodeStats *stats, Error *error) {
  // Stands in when the caller wants no error, so that Fault can write without a test.
  Error spare;
  Walk w;
  w.data = data;
  w.size = size;
  w.sink = sink;
  w.stats = DecodeStats{0, 0, 0};
  w.error = error != nullptr ? error : &spare;
  std::memset(w.error, 0, sizeof *w.error);
  bool ok = true;
  std::vector<RawRange> ranges;
  if (data == nullptr && size != 0) ok = FaultAt(w, 0, "no stream");
  if (ok && rawCount != 0) {
    if (raw == nullptr) ok = FaultAt(w, 0, "no raw ranges");
    else ranges.assign(raw, raw + rawCount);
    // The ranges are sorted in a copy, so the caller may list them in any order.
    std::sort(ranges.begin(), ranges.end(), [](const RawRange &a, const RawRange &b) { return a.offset < b.offset; });
    for (size_t i = 0; ok && i < ranges.size(); ++i)
      if (ranges[i].offset > size || ranges[i].length > size - ranges[i].offset)
        ok = FaultAt(w, ranges[i].offset, "raw range past the end of the stream");
  }
  if (ok && size == 0) ok = FaultAt(w, 0, "empty stream");
  size_t nextRange = 0;
  uint64_t pos = 0;
  uint64_t lastOffset = 0, lastEnd = 0;  // the last block read, and where it ends
  uint32_t lastLength = 0;
  while (ok && pos < size) {
    if (nextRange < ranges.size() && ranges[nextRange].offset < pos) {
      ok = FaultAt(w, ranges[nextRange].offset, "raw range starts inside a block");
      break;
    }
    if (nextRange < ranges.size() && ranges[nextRange].offset == pos) {
      const RawRange &rr = ranges[nextRange++];
      if (w.state == State::kHeader) w.rawSinceHeader = true;
      if (sink != nullptr && sink->block != nullptr)
        sink->block(sink->user, BlockInfo{0, 0, w.page, rr.offset, static_cast<uint32_t>(rr.length), data + rr.offset});
      // nextRange has moved on, so even an empty range cannot hold the loop in place.
      pos += rr.length;
      continue;
    }
    // With fewer than 8 bytes left h must not be read, so each later test includes !cut.
    const bool cut = size - pos < 8;
    const uint8_t *h = data + pos;
    uint8_t type = cut ? 0 : h[0];
    uint32_t length = cut ? 0 : U32(h + 4);
    bool unknown = !cut && (std::strcmp(BlockName(type), "unknown") == 0 || type == 0);
    bool padded = !cut && (h[1] != 0 || h[2] != 0 || h[3] != 0);
    // A header that cannot stand here may be the inside of the next block, whose start the
    // block before swallowed with too long a length.
    uint64_t swallowed = (cut || unknown || padded) && lastEnd == pos && lastLength != 0
                             ? SwallowedHeader(data, size, lastOffset, lastLength)
                             : 0;
    if (swallowed != 0) {
      // The fault belongs to the block before, whose length does not fit; its text is written over
      // because Fault takes only one number. If a block at 100 claims 50 bytes and the next header
      // really starts at 148, the text says 10 bytes earlier, at offset 148.
      ok = FaultAt(w, lastOffset, "");
      std::snprintf(w.error->reason, sizeof w.error->reason,
                    "block length %u does not fit the next block, whose header starts %llu bytes earlier, at offset %llu",
                    lastLength, static_cast<unsigned long long>(pos - swallowed), static_cast<unsigned long long>(swallowed));
    } else if (cut) {
      ok = FaultAt(w, pos, "block header cut short");
    } else if (padded) {
      ok = FaultAt(w, pos, "block padding bytes not zero");
    } else if (unknown) {
      ok = Fault(w, pos, "%sunknown block type 0x%02llx", "", type);
    } else if (length > size - pos - 8) {
      ok = Fault(w, pos, "%sblock length %lld runs past the end of the stream", "", length);
    }
    if (!ok) break;
    uint8_t kind = 0;
    ok = Step(w, pos, type, h + 8, length, &kind);
    if (!ok) break;
    ++w.stats.blocks;
    if (sink != nullptr && sink->block != nullptr) {
      uint32_t page = (w.state == State::kHeader) ? 0 : w.page;
      sink->block(sink->user, BlockInfo{type, kind, page, pos, length, h + 8});
    }
    lastOffset = pos;
    lastLength = length;
    pos += 8 + static_cast<uint64_t>(length);
    lastEnd = pos;
  }
  if (ok && nextRange < ranges.size()) ok = FaultAt(w, ranges[nextRange].offset, "raw range starts inside a block");
  if (ok && (w.state == State::kAfterPageHeader || w.state == State::kPage || w.state == State::kHeaderlessPage))
    ok = FaultAt(w, size, "stream ends inside a page");
  // The counts reached so far are handed back on failure too.
  if (stats != nullptr) *stats = w.stats;
  return ok;
}

}  // namespace pagestream
