// Fuzz target: sequences of settings-API calls from the input, through the exports only:
// init at levels -3 to 20, disable and enable (also of a printer that does not open), handles
// live, disabled, 0 or random, capabilities 0, 1 to 282, 0x30000, the block and its release or
// random ids, gets and sets of any status with records in heap buffers of exactly the size
// the get reported (at least the version word), bitmaps of exactly 32 or 64 bytes, modes 0 to
// 3, and the DEVMODE calls with any flags, an output or none, and for the merge a caller's
// DEVMODE from the input in a heap buffer of exactly its bytes. Each input starts from a fresh
// enable of the sample printer. Checks: status answers only -1, 0, a size or a version; last
// errors only the codes the API has; records and bitmaps in heap buffers of their exact size
// (the address sanitizer watches), guard bytes behind the capability buffers and the DEVMODE
// output intact; a refused set leaves the DEVMODE and the work settings as they were; a DEVMODE
// call answers 1,236 or -1, writes no output when it fails and never writes the caller's DEVMODE.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "api_handles.h"
#include "api_state.h"
#include "cap_behaviours.h"
#include "context/process_attach.h"
#include "fuzz_support.h"
#include "korvexc.h"
#include "services/core_build.h"
#include "settings_block.h"

namespace {

std::string g_printer;
constexpr size_t kGuard = 16;
constexpr uint8_t kGuardByte = 0xC5;

struct Input {
  const uint8_t *data;
  size_t size;
  size_t at = 0;
  bool More() const { return at < size; }
  uint8_t Byte() { return at < size ? data[at++] : 0; }
  uint32_t Word() {
    uint32_t v = Byte();
    v |= uint32_t(Byte()) << 8;
    v |= uint32_t(Byte()) << 16;
    v |= uint32_t(Byte()) << 24;
    return v;
  }
};

bool KnownCode(int32_t code) {
  static const std::set<int32_t> codes = {-1, 0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 100, 1000, 1001, 1002};
  return codes.count(code) != 0;
}

// The DEVMODE and work settings behind a live handle.
std::vector<uint8_t> Settings(KORVDRV_HANDLE h) {
  ApiHandleLock lock(h);
  std::vector<uint8_t> bytes;
  if (lock.context() == nullptr || lock.context()->settings == nullptr) return bytes;
  const uint8_t *b = lock.context()->settings->bytes;
  bytes.assign(b, b + KORV_DEVMODE_TOTAL_SIZE);
  bytes.insert(bytes.end(), b + KORV_SECTION3_START, b + KORV_SECTION3_START + KORV_WORK_SETTINGS_SIZE);
  return bytes;
}

int32_t StatusId(Input *in) {
  switch (in->Byte() % 4) {
    case 0: return static_cast<int32_t>(1 + in->Byte() % 80);
    case 1: return static_cast<int32_t>(257 + in->Byte() % 14);
    case 2: return static_cast<int32_t>(in->Byte() % 140);
    default: return static_cast<int32_t>(in->Word());
  }
}

int32_t CapabilityId(Input *in) {
  switch (in->Byte() % 6) {
    case 0: return 0;
    case 1: return static_cast<int32_t>(1 + in->Byte() % 127);
    case 2: return static_cast<int32_t>(257 + in->Byte() % 26);
    case 3: return 0x30000;
    case 4: return static_cast<int32_t>(0x80000001u);
    default: return static_cast<int32_t>(in->Word());
  }
}

// A buffer of `size` bytes from the input, with guard bytes behind it.
std::vector<uint8_t> Record(Input *in, size_t size) {
  std::vector<uint8_t> record(size + kGuard, kGuardByte);
  for (size_t i = 0; i < size; ++i) record[i] = in->Byte();
  return record;
}

// A heap buffer of exactly `size` bytes from the input: the address sanitizer sees any
// access outside it.
std::vector<uint8_t> Exact(Input *in, size_t size) {
  std::vector<uint8_t> record(size);
  for (size_t i = 0; i < size; ++i) record[i] = in->Byte();
  return record;
}

void CheckGuard(const std::vector<uint8_t> &record, size_t size) {
  for (size_t i = size; i < record.size(); ++i) {
    if (record[i] != kGuardByte) FuzzFail("a record was written past its size");
  }
}

void CheckCode(KORVDRV_HANDLE h) {
  if (!KnownCode(KORVDrvGetLastError(h))) FuzzFail("a last error the API does not have");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  FuzzMachineRoot();
  const std::u16string &name = FuzzPrinterName();
  g_printer.assign(name.begin(), name.end());
  SelectCoreBuild(CORE_BUILD_SETTINGS_API);
  CoreProcessAttach();
  std::atexit(CoreProcessDetach);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  Input in{data, size};
  const KORVDRV_INIT_INFO top = {0, 16};
  KORVDrvInit(1, &top);
  KORVDRV_HANDLE live = KORVDrvEnable(g_printer.c_str());
  if (live == 0) FuzzFail("the sample printer did not enable");
  KORVDRV_HANDLE disabled = 0;
  std::set<int32_t> blocks;
  for (int call = 0; call < 48 && in.More(); ++call) {
    KORVDRV_HANDLE h = live;
    switch (in.Byte() % 8) {
      case 0: h = disabled; break;
      case 1: h = 0; break;
      case 2: h = static_cast<KORVDRV_HANDLE>(in.Word()); break;
      default: break;
    }
    switch (in.Byte() % 7) {
      case 0: {
        const KORVDRV_INIT_INFO info = {0, static_cast<int32_t>(in.Byte() % 24) - 3};
        KORVDrvInit(1, &info);
        break;
      }
      case 1:
        if (in.Byte() % 4 == 0) {
          if (KORVDrvEnable("No Such Printer") != 0) FuzzFail("an unopenable printer enabled");
        } else if (live != 0) {
          KORVDrvDisable(live);
          disabled = live;
          live = KORVDrvEnable(g_printer.c_str());
          if (live == 0) FuzzFail("the sample printer did not enable again");
        }
        break;
      case 2: {
        const int32_t id = CapabilityId(&in);
        if (static_cast<uint32_t>(id) == 0x80000001u) {
          const int32_t block = KORVDrvGetCaps(h, id, nullptr);
          if (block != 0 && block != -1) blocks.insert(block);
        } else if (static_cast<uint32_t>(id) == 0x80000002u || in.Byte() % 8 == 0) {
          const uint32_t address = blocks.empty() || in.Byte() % 2 ? in.Word() : static_cast<uint32_t>(*blocks.begin());
          const int32_t r = KORVDrvGetCaps(h, static_cast<int32_t>(0x80000002u),
                                           reinterpret_cast<void *>(static_cast<uintptr_t>(address)));
          if (r == 1 && address != 0 && blocks.erase(static_cast<int32_t>(address)) == 0) FuzzFail("freed a foreign block");
        } else if (id == 0) {
          const int32_t n = KORVDrvGetCaps(h, 0, nullptr);
          if (n != 32 && n != 64 && n != -1) FuzzFail("capability 0 answered neither 32 nor 64");
          if (n > 0) {
            std::vector<uint8_t> bitmap = Record(&in, static_cast<size_t>(n));
            if (KORVDrvGetCaps(h, 0, bitmap.data()) != n) FuzzFail("capability 0 changed its size");
            CheckGuard(bitmap, static_cast<size_t>(n));
          }
        } else {
          // A caller sizes a list's buffer from the count without one: entries of the
          // capability's width (a flag or value writes at most 8 bytes).
          const CapBehaviourRow *row = CapFindBehaviour(static_cast<uint32_t>(id));
          const int32_t count = row != nullptr && row->entryBytes != 0 ? KORVDrvGetCaps(h, id, nullptr) : 0;
          const size_t size = count > 0 && count <= 4096 ? static_cast<size_t>(count) * row->entryBytes : 8;
          std::vector<uint8_t> buffer = Record(&in, size);
          const int32_t filled = KORVDrvGetCaps(h, id, in.Byte() % 2 ? buffer.data() : nullptr);
          if (count > 0 && filled > count) FuzzFail("a list filled more entries than it counted");
          CheckGuard(buffer, size);
        }
        if (h == live) CheckCode(h);
        break;
      }
      case 3: {
        const int32_t id = StatusId(&in);
        const int32_t version = static_cast<int32_t>(in.Byte() % 5) - (in.Byte() % 8 == 0 ? 10 : 0);
        const int32_t reported = KORVDrvGetStatus(h, id, nullptr, version);
        const size_t bytes = reported > 4 ? static_cast<size_t>(reported) : 4;
        std::vector<uint8_t> record = Exact(&in, bytes);
        const int32_t r = KORVDrvGetStatus(h, id, record.data(), version);
        if (r != -1 && r != 0 && r != reported) FuzzFail("a get answered neither -1, 0 nor its size");
        if (h == live) CheckCode(h);
        break;
      }
      case 4: {
        // Flags: the known ones in any combination, or any word.
        const int32_t flags = in.Byte() % 4 == 0 ? static_cast<int32_t>(in.Word()) : static_cast<int32_t>(in.Byte() & 0x7F);
        const bool withOutput = in.Byte() % 4 != 0;
        std::vector<uint8_t> out(KORVDRV_DEVMODE_BYTES + kGuard, kGuardByte);
        void *output = withOutput ? out.data() : nullptr;
        int32_t r = 0;
        if (in.Byte() % 2 == 0) {
          r = KORVDrvGetDevmode(h, flags, output);
        } else {
          // The caller's DEVMODE: the current one with a few bytes changed, or input bytes;
          // in a heap block of exactly the size its header claims (zero-padded).
          std::vector<uint8_t> raw;
          if (in.Byte() % 2 == 0 && live != 0) {
            raw.resize(KORVDRV_DEVMODE_BYTES);
            if (KORVDrvGetDevmode(live, KORVDRV_DEVMODE_CURRENT, raw.data()) != KORVDRV_DEVMODE_BYTES) {
              FuzzFail("the current DEVMODE was not handed out");
            }
            for (size_t n = in.Byte() % 8; n > 0; --n) raw[in.Word() % raw.size()] = in.Byte();
          } else {
            raw = Exact(&in, 1 + in.Word() % (KORVDRV_DEVMODE_BYTES + 64));
          }
          uint8_t head[offsetof(DEVMODEW, dmFields)] = {};
          std::memcpy(head, raw.data(), raw.size() < sizeof head ? raw.size() : sizeof head);
          DEVMODEW fields;
          std::memcpy(&fields, head, sizeof head);
          size_t claim = size_t(fields.dmSize) + fields.dmDriverExtra;
          if (claim < raw.size()) claim = raw.size();
          if (claim < sizeof head) claim = sizeof head;
          std::vector<uint8_t> given(claim, 0);
          std::memcpy(given.data(), raw.data(), raw.size());
          const std::vector<uint8_t> copy = given;
          r = KORVDrvGetDevmodeEx(h, flags, output, in.Byte() % 8 == 0 ? nullptr : given.data());
          if (given != copy) FuzzFail("the caller's DEVMODE was written");
        }
        if (r != KORVDRV_DEVMODE_BYTES && r != -1) FuzzFail("a DEVMODE call answered neither 1,236 nor -1");
        if (withOutput) {
          CheckGuard(out, KORVDRV_DEVMODE_BYTES);
          if (r == -1) {
            for (size_t i = 0; i < KORVDRV_DEVMODE_BYTES; ++i) {
              if (out[i] != kGuardByte) FuzzFail("a failed DEVMODE call wrote its output");
            }
          }
        }
        if (h == live) CheckCode(h);
        break;
      }
      default: {
        const int32_t id = StatusId(&in);
        // A caller hands a whole record of the largest version the level lets it use: the
        // largest size a GET reports for versions 0 to 4 (a record's version word says how
        // much of it a handler reads, and the version check refuses the versions above the
        // level before anything is read). A record whose GET answers no size (a GET behind a
        // closed capability, a set-only record) is handed at the size of the header's largest
        // record, as a caller sizing it from the header would at most.
        int32_t reported = -1;
        for (int32_t v = 0; v <= 4; ++v) {
          const int32_t n = KORVDrvGetStatus(h, id, nullptr, v);
          if (n > reported) reported = n;
        }
        const size_t bytes = reported > 4 ? static_cast<size_t>(reported) : sizeof(KORVDRV_PRESET_RECORD);
        std::vector<uint8_t> record = Exact(&in, bytes);
        const size_t bitmapBytes = ApiGetLevel() < 6 ? 32 : 64;
        std::vector<uint8_t> bitmap = Exact(&in, bitmapBytes);
        const int32_t mode = static_cast<int32_t>(in.Byte() % 4);
        const std::vector<uint8_t> before = h == live ? Settings(live) : std::vector<uint8_t>();
        const int32_t r = KORVDrvSetStatus(h, id, record.data(), bitmap.data(), mode);
        if (r < -1 || r > 3) FuzzFail("a set answered neither -1, 0 nor a version");
        if (r == -1 && h == live && Settings(live) != before) FuzzFail("a refused set changed the settings");
        if (h == live) CheckCode(h);
        break;
      }
    }
  }
  for (int32_t block : blocks) {
    if (KORVDrvGetCaps(live, static_cast<int32_t>(0x80000002u), reinterpret_cast<void *>(static_cast<uintptr_t>(static_cast<uint32_t>(block)))) != 1) {
      FuzzFail("a block given out did not free");
    }
  }
  KORVDrvDisable(live);
  return 0;
}
