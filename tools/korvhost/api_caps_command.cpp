// korvhost api caps: every available capability of a printer as the settings API answers
// it (the answer, the list entries, the names, or the pair a value fills), or the fields of
// the all-capabilities block.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "api_state.h"
#include "cap_dispatch.h"
#include "cap_behaviours.h"
#include "exc_tables.h"
#include "host_command.h"
#include "korvexc.h"
#include "services/core_build.h"
#include "status_engine.h"

namespace {

// Base 0 takes decimal, 0x and leading-zero octal text. The range covers both signed and unsigned
// 32-bit values, which share bit patterns: 4294967295 and -1 both give -1. Empty text and trailing
// characters are refused, and *value is then left as it was.
bool ReadNumber(const char *text, int32_t *value) {
  char *end = nullptr;
  const long long v = std::strtoll(text, &end, 0);
  if (end == text || *end != 0 || v < -2147483648LL || v > 4294967295LL) return false;
  *value = static_cast<int32_t>(static_cast<uint32_t>(v));
  return true;
}

bool IsNameWidth(uint32_t bytes) { return bytes == 24 || bytes == 64 || bytes == 260; }

// The buffer a value capability fills: 4 or 8 bytes; 0 for none.
uint32_t FixedBytes(const CapBehaviourRow *row) {
  if (row == nullptr) return 0;
  if (row->kind == CAP_KIND_PAPER_EXTENT16 || row->kind == CAP_KIND_SCALE_LIMIT) return 4;
  if (row->kind == CAP_KIND_PAPER_EXTENT32) return 8;
  return 0;
}

// The entry width alone picks the form: a name, a pair of 32-bit numbers or a single one. Widths
// other than those of names must be at least 4, since that many bytes are read. A name that fills
// its whole width has no terminator, hence strnlen.
void PrintEntries(const uint8_t *data, int32_t count, uint32_t entryBytes) {
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t *entry = data + static_cast<size_t>(i) * entryBytes;
    if (IsNameWidth(entryBytes)) {
      std::string name(reinterpret_cast<const char *>(entry), strnlen(reinterpret_cast<const char *>(entry), entryBytes));
      std::printf("  [%d] \"%s\"\n", static_cast<int>(i), name.c_str());
    } else if (entryBytes == 8) {
      uint32_t pair[2];
      // Copied out and not cast, because the bytes carry no alignment promise.
      std::memcpy(pair, entry, sizeof(pair));
      std::printf("  [%d] %u %u\n", static_cast<int>(i), pair[0], pair[1]);
    } else {
      uint32_t v;
      std::memcpy(&v, entry, sizeof(v));
      std::printf("  [%d] %u\n", static_cast<int>(i), v);
    }
  }
}

void PrintCapability(KORVDRV_HANDLE handle, int32_t id) {
  const CapBehaviourRow *row = CapFindBehaviour(static_cast<uint32_t>(id));
  // Without a buffer the call gives just the answer. For a list that is the entry count, which
  // sizes the buffer of the second call.
  const int32_t answer = KORVDrvGetCaps(handle, id, nullptr);
  const uint32_t entry = row != nullptr ? row->entryBytes : 0;
  const uint32_t fixed = FixedBytes(row);
  if (id == static_cast<int32_t>(CAPABILITY_KEYED_ID)) {
    std::printf("capability 0x30000: %d\n", static_cast<int>(answer));
  } else {
    std::printf("capability %d: %d\n", static_cast<int>(id), static_cast<int>(answer));
  }
  // These capabilities fill a buffer of known size, so the answer isn't used as a count. Four
  // bytes are read as two signed 16-bit values and eight as two signed 32-bit ones.
  if (fixed != 0) {
    std::vector<uint8_t> buffer(fixed, 0);
    KORVDrvGetCaps(handle, id, buffer.data());
    if (fixed == 4) {
      int16_t pair[2];
      std::memcpy(pair, buffer.data(), sizeof(pair));
      std::printf("  buffer: %d %d\n", pair[0], pair[1]);
    } else {
      int32_t pair[2];
      std::memcpy(pair, buffer.data(), sizeof(pair));
      std::printf("  buffer: %d %d\n", pair[0], pair[1]);
    }
    return;
  }
  // A width of 0 means there is no list. The test for a positive answer also keeps a negative one
  // from turning into a huge size: 3 entries of 64 bytes ask for 192.
  if (entry == 0 || answer <= 0) return;
  std::vector<uint8_t> buffer(static_cast<size_t>(answer) * entry, 0);
  const int32_t filled = KORVDrvGetCaps(handle, id, buffer.data());
  if (filled != answer) std::printf("  filled: %d\n", static_cast<int>(filled));
  // Prints the smaller of the two counts, so a second answer larger than the first can't lead past
  // the end of the buffer.
  if (filled > 0) PrintEntries(buffer.data(), filled < answer ? filled : answer, entry);
}

void PrintBlock(KORVDRV_HANDLE handle) {
  const int32_t address = KORVDrvGetCaps(handle, static_cast<int32_t>(CAPABILITY_ALL_BLOCK), nullptr);
  if (address == 0) {
    std::printf("block: none (last error %d)\n", static_cast<int>(KORVDrvGetLastError(handle)));
    return;
  }
  // The address comes back in a signed 32-bit value. Going through uint32_t first stops sign
  // extension: 0x90000000 would otherwise widen to 0xFFFFFFFF90000000.
  const uint8_t *block = reinterpret_cast<const uint8_t *>(static_cast<uintptr_t>(static_cast<uint32_t>(address)));
  std::printf("block: 0x%08X\n", static_cast<unsigned>(address));
  for (const CapsBlockRow &row : kCapsBlockLayout) {
    int32_t value = 0;
    std::memcpy(&value, block + row.offset, sizeof(value));
    if (row.form == CAPS_FORM_VALUE) {
      std::printf("@%u cap %u: %d\n", row.offset, row.capability, static_cast<int>(value));
    } else if (row.form == CAPS_FORM_PAIR16) {
      uint16_t pair[2];
      std::memcpy(pair, block + row.offset, sizeof(pair));
      std::printf("@%u cap %u: %u %u\n", row.offset, row.capability, pair[0], pair[1]);
    } else if (row.form == CAPS_FORM_PAIR32) {
      int32_t pair[2];
      std::memcpy(pair, block + row.offset, sizeof(pair));
      std::printf("@%u cap %u: %d %d\n", row.offset, row.capability, pair[0], pair[1]);
    } else {
      const uint8_t *list = nullptr;
      // A list is a 4-byte count followed by a pointer at the next multiple of 8 from the block's
      // start. For a count at offset 12 that is (12 + 11) & ~7 = 16, and for one at 16 it is 24.
      std::memcpy(&list, block + ((row.offset + 4u + 7u) & ~7u), sizeof(list));
      std::printf("@%u cap %u: %d entries\n", row.offset, row.capability, static_cast<int>(value));
      if (list != nullptr && value > 0) PrintEntries(list, value, row.elementSize);
    }
  }
  // The block is given back through a capability call of its own, which takes the address as its
  // buffer. It comes last, because the loop above reads from the block.
  KORVDrvGetCaps(handle, static_cast<int32_t>(CAPABILITY_FREE_BLOCK),
                 reinterpret_cast<void *>(static_cast<uintptr_t>(static_cast<uint32_t>(address))));
}

}  // namespace

int RunApiCaps(int argc, char **argv) {
  if (argc < 3) return HostUsageError("api", "caps needs a printer");
  const char *printer = argv[2];
  int32_t level = API_LEVEL_MAX;
  bool block = false;
  std::vector<int32_t> ids;
  for (int i = 3; i < argc; ++i) {
    int32_t value = 0;
    // A --level without a value falls through to the number test and ends as a usage error.
    if (std::strcmp(argv[i], "--level") == 0 && i + 1 < argc) {
      if (!ReadNumber(argv[++i], &level) || level < -1000 || level > 1000)
        return HostUsageError("api", "\"%s\" is not a level", argv[i]);
    } else if (std::strcmp(argv[i], "--block") == 0) {
      block = true;
    } else if (ReadNumber(argv[i], &value)) {
      ids.push_back(value);
    } else {
      return HostUsageError("api", "\"%s\" is not a capability id, --level N or --block", argv[i]);
    }
  }
  if (!HostNeedMachine()) return 1;
  // The order matters: the build is selected before any API call, and the level is passed to
  // KORVDrvInit before the enable.
  SelectCoreBuild(CORE_BUILD_SETTINGS_API);
  KORVDrvCheckAPIVer(printer);
  const KORVDRV_INIT_INFO info = {0, level};
  KORVDrvInit(1, &info);
  const KORVDRV_HANDLE handle = KORVDrvEnable(printer);
  if (handle == 0) {
    std::fprintf(stderr, "korvhost api: \"%s\" could not be enabled\n", printer);
    return 1;
  }
  // With --block, any ids given are parsed but not printed.
  if (block) {
    PrintBlock(handle);
  } else {
    // Ids from the command line skip this filter, so an unavailable one still shows what the API
    // answers for it.
    if (ids.empty()) {
      for (const CapBehaviourRow &row : kCapBehaviourTable) {
        // Available to the driver and within the current level's limits.
        if (IsStatusAvailable(AVAILABILITY_CAPABILITIES, row.capabilityId) && CapFindDescriptor(row.capabilityId) != nullptr)
          ids.push_back(static_cast<int32_t>(row.capabilityId));
      }
    }
    for (int32_t id : ids) PrintCapability(handle, id);
  }
  KORVDrvDisable(handle);
  return 0;
}
