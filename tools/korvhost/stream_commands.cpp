// korvhost decode and view: lists and checks a printer data stream, and draws its
// pages as PNG files.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host_command.h"
#include "host_reference.h"
#include "pagestream/pagestream.h"

namespace {

// Loads a printer data stream into memory and passes it, with the raw ranges given on the command
// line, to pagestream, which either lists its blocks and records or draws its pages. RunDecode and
// RunView check their arguments first, then read the file, then make one pagestream call that
// reports back through the callbacks here. ListBlock and ListRecord print what they get, while
// WritePage saves a raster and notes the outcome in the ViewTarget that RunView reads afterwards.
// An unreadable file exits with 2, a stream fault or a view without output with 1.
bool ReadWholeFile(const char *path, std::vector<uint8_t> *data) {
  FILE *f = std::fopen(path, "rb");
  if (f == nullptr) {
    std::fprintf(stderr, "korvhost: cannot open \"%s\": %s\n", path, std::strerror(errno));
    return false;
  }
  bool ok = true;
  uint8_t chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) data->insert(data->end(), chunk, chunk + n);
  // fread returns 0 both at the end of the file and on an error, so only ferror tells a complete
  // read from a broken one. The bytes read so far stay in data, and the callers drop them on
  // false.
  if (std::ferror(f)) {
    std::fprintf(stderr, "korvhost: cannot read %s\n", path);
    ok = false;
  }
  std::fclose(f);
  return ok;
}

bool ParseUnsigned(const char *text, unsigned long long *value) {
  char *end = nullptr;
  // strtoull sets errno on overflow but does not clear it on success, so an older error would make
  // a good number fail.
  errno = 0;
  // Without this test strtoull would read an empty text as 0 and wrap "-1" to the largest value.
  // Base 0 below takes decimal, 0x hex and octal with a leading 0, so "010" is 8, and "12k" fails
  // because text is left over.
  if (text[0] == 0 || text[0] == '-') return false;
  *value = std::strtoull(text, &end, 0);
  return errno == 0 && *end == 0;
}

// OFFSET:LENGTH
bool ParseRange(const char *text, pagestream::RawRange *range) {
  std::string s(text);
  // The first colon splits the text: "0x10:32" gives offset 16 and length 32. A second colon falls
  // into the length part and fails there, and range is written only when both numbers are good.
  size_t colon = s.find(':');
  unsigned long long offset = 0, length = 0;
  if (colon == std::string::npos || !ParseUnsigned(s.substr(0, colon).c_str(), &offset) ||
      !ParseUnsigned(s.substr(colon + 1).c_str(), &length))
    return false;
  range->offset = offset;
  range->length = length;
  return true;
}

// The fault with where it is: in a page, after one, or before the first.
void PrintError(const pagestream::Error &e) {
  // Page numbers count from 1, so 0 means not set; page is tested before afterPage and wins when
  // both are set.
  std::string where = e.page != 0        ? "page " + std::to_string(e.page)
                      : e.afterPage != 0 ? "after page " + std::to_string(e.afterPage)
                                         : std::string("before the first page");
  std::printf("error %s offset %llu (0x%llx): %s\n", where.c_str(), static_cast<unsigned long long>(e.offset),
              static_cast<unsigned long long>(e.offset), e.reason);
}

void ListBlock(void *, const pagestream::BlockInfo &b) {
  static const char *const kHeaderKinds[] = {"JobStart", "JOBNAME", "NOTIFICATION"};
  std::printf("block %-15s page %u offset %llu length %u", pagestream::BlockName(b.type), b.page,
              static_cast<unsigned long long>(b.offset), b.length);
  // The remainder keeps the index within the three names; a kind of 4, for example, prints as
  // JOBNAME.
  if (b.type == pagestream::kBlockJobHeader) std::printf(" %s", kHeaderKinds[b.headerKind % 3]);
  std::printf("\n");
}

bool ListRecord(void *, const pagestream::Record &r) {
  char text[256];
  pagestream::FormatRecord(r, text, sizeof text);
  std::printf("  record page %u offset %llu length %u 0x%02x %s\n", r.page, static_cast<unsigned long long>(r.offset),
              r.length, r.opcode, text);
  return true;
}

int RunDecode(int argc, char **argv) {
  const char *file = nullptr;
  std::vector<pagestream::RawRange> ranges;
  for (int i = 1; i < argc; ++i) {
    pagestream::RawRange range;
    if (std::strcmp(argv[i], "--raw") == 0) {
      if (i + 1 >= argc || !ParseRange(argv[i + 1], &range))
        return HostUsageError("decode", "--raw takes OFFSET:LENGTH, two numbers");
      ranges.push_back(range);
      // Steps over the value, which would otherwise be taken for FILE on the next turn.
      ++i;
    } else if (argv[i][0] == '-') {
      // This test comes before the one for FILE, so a file whose name starts with a dash has to be
      // given with a path, such as ./-name.
      return HostUsageError("decode", "\"%s\" is not an option of decode", argv[i]);
    } else if (file == nullptr) {
      file = argv[i];
    } else {
      return HostUsageError("decode", "\"%s\" is a second FILE", argv[i]);
    }
  }
  if (file == nullptr) return HostUsageError("decode", "FILE is missing");
  std::vector<uint8_t> data;
  if (!ReadWholeFile(file, &data)) return 2;
  pagestream::Sink sink{nullptr, ListBlock, ListRecord, nullptr};
  // Zeroed because the closing line prints the counts after a failed decode too.
  pagestream::DecodeStats stats{};
  pagestream::Error error;
  bool ok = pagestream::Decode(data.data(), data.size(), ranges.data(), ranges.size(), &sink, &stats, &error);
  if (!ok) PrintError(error);
  std::printf("%s: %u blocks, %u pages, %u records%s\n", file, stats.blocks, stats.pages, stats.records,
              ok ? ", no errors" : ", 1 error");
  return ok ? 0 : 1;
}

// What RunView and WritePage share through the user pointer: the output name goes in, and the
// count and the failure mark come out.
struct ViewTarget {
  std::string out;
  bool single;   // --page: the one page goes to OUT itself
  int written;
  bool failed;
};

bool WritePage(void *user, uint32_t page, const pagestream::Raster &raster) {
  ViewTarget &t = *static_cast<ViewTarget *>(user);
  const std::string path = t.single ? t.out : HostPageFileName(t.out, page);
  char reason[256];
  if (!pagestream::WritePng(path.c_str(), raster, reason, sizeof reason)) {
    std::fprintf(stderr, "korvhost: %s\n", reason);
    t.failed = true;
    return false;
  }
  std::printf("page %u: %s (%d x %d)\n", page, path.c_str(), raster.width, raster.height);
  ++t.written;
  return true;
}

int RunView(int argc, char **argv) {
  const char *positional[2] = {nullptr, nullptr};
  int count = 0;
  // These defaults mean "not given". Neither can be typed as an option value, since --scale
  // refuses 1 and --page refuses 0.
  unsigned long long scale = 1, page = 0;
  std::vector<pagestream::RawRange> ranges;
  for (int i = 1; i < argc; ++i) {
    pagestream::RawRange range;
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(argv[i], "--scale") == 0) {
      if (!hasValue || !ParseUnsigned(argv[i + 1], &scale) || (scale != 2 && scale != 4 && scale != 8))
        return HostUsageError("view", "--scale takes 2, 4 or 8");
      ++i;
    } else if (std::strcmp(argv[i], "--page") == 0) {
      // The upper limit guards the later cast to uint32_t: 0x100000000 would become 0, the mark
      // for no chosen page.
      if (!hasValue || !ParseUnsigned(argv[i + 1], &page) || page < 1 || page > 0xFFFFFFFFull)
        return HostUsageError("view", "--page takes a page number from 1");
      ++i;
    } else if (std::strcmp(argv[i], "--raw") == 0) {
      if (!hasValue || !ParseRange(argv[i + 1], &range)) return HostUsageError("view", "--raw takes OFFSET:LENGTH, two numbers");
      ranges.push_back(range);
      ++i;
    } else if (argv[i][0] == '-') {
      return HostUsageError("view", "\"%s\" is not an option of view", argv[i]);
    } else if (count < 2) {
      positional[count++] = argv[i];
    } else {
      return HostUsageError("view", "\"%s\" is one more than FILE and OUT.png", argv[i]);
    }
  }
  // Still needed after the argument count is met, as an option and its value are two words without
  // naming a file.
  if (count != 2) return HostUsageError("view", "%s is missing", count == 0 ? "FILE" : "OUT.png");
  std::vector<uint8_t> data;
  if (!ReadWholeFile(positional[0], &data)) return 2;
  ViewTarget target{positional[1], page != 0, 0, false};
  pagestream::Error error;
  bool ok = pagestream::Render(data.data(), data.size(), ranges.data(), ranges.size(), static_cast<int>(scale),
                               static_cast<uint32_t>(page), WritePage, &target, &error);
  // After a failed PNG write WritePage has already printed the reason, and error need not describe
  // a stream fault.
  if (!ok && !target.failed) PrintError(error);
  // A stream that renders without fault but yields no picture still exits with 1, so a script does
  // not go on to look for a missing PNG.
  if (ok && target.written == 0) {
    std::printf("no page drawn%s\n", page != 0 ? " (no such page, or it has no page-begin record)" : "");
    return 1;
  }
  return ok ? 0 : 1;
}

}  // namespace

KORVHOST_COMMAND(decode, "decode", HOST_GROUP_STREAMS, "FILE [--raw OFFSET:LENGTH]...",
                 "list and check a printer data stream's blocks and records (exit 1 on any error)", 1, HOST_ANY_COUNT, RunDecode);
KORVHOST_COMMAND(view, "view", HOST_GROUP_STREAMS, "FILE OUT.png [--scale 2|4|8] [--page K] [--raw OFFSET:LENGTH]...",
                 "draw the stream's pages as PNG files (page k > 1 to OUT-k.png)", 2, HOST_ANY_COUNT, RunView);
