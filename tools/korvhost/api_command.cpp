// korvhost api: the settings API as an outside program calls it (level negotiation, enable,
// last error, disable), with the levels it settles on, the statuses and capabilities that
// exist, the get of statuses by field name and a set of named fields with what it changed.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "api_fields.h"
#include "api_state.h"
#include "status_engine.h"
#include "host_command.h"
#include "korvexc.h"
#include "platform/kernel.h"
#include "services/core_build.h"

// api devmode (api_devmode_command.cpp).
int RunApiDevmode(int argc, char **argv);
// These are declared outside the unnamed namespace on purpose. Inside it they would name separate
// functions local to this file, and the calls in RunApi would not link.
int RunApiCaps(int argc, char **argv);
int RunApiPjl(int argc, char **argv);

namespace {

// Also used for status ids, modes and sub-requests, so all of them share the limits of -1000 to
// 1000. The text must be plain decimal: "0x10" stops at the x and is refused, leaving *level
// untouched.
bool ReadLevel(const char *text, int32_t *level) {
  char *end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != 0 || value < -1000 || value > 1000) return false;
  *level = static_cast<int32_t>(value);
  return true;
}

// The ids of 1 to 512 whose bit is set in one availability table, as ranges ("1-36 38-43").
std::string AvailableRanges(int32_t table, bool withKeyed) {
  std::string text;
  uint32_t first = 0;
  // Runs one id past the end. At 513 the bit counts as clear, which closes a range that reaches
  // 512; without that turn such a range would be lost.
  for (uint32_t id = 1; id <= 513; ++id) {
    const bool on = id <= 512 && IsStatusAvailable(table, id);
    if (on && first == 0) first = id;
    if (!on && first != 0) {
      if (!text.empty()) text += ' ';
      text += std::to_string(first);
      // A range of one id is written as a single number: with 5 set and 6 clear, id - 1 equals
      // first and no dash is added.
      if (id - 1 != first) {
        text += '-';
        text += std::to_string(id - 1);
      }
      first = 0;
    }
  }
  // The keyed id lies far beyond 512, so the loop can't reach it and it is tested separately.
  if (withKeyed && IsStatusAvailable(table, CAPABILITY_KEYED_ID)) text += text.empty() ? "0x30000" : " 0x30000";
  return text;
}

// The statuses a get of every available id answers: id -> result and record bytes.
struct StatusRead {
  int32_t id;
  // A result of -1 means the get failed, and code then holds the reason. PrintRead also takes a
  // positive result as the number of bytes filled.
  int32_t result;
  int32_t code;
  std::vector<uint8_t> record;
};
// The driver-information status and its sub-request of the punch names.
constexpr int32_t kDriverInfoStatus = 50;
constexpr size_t kSubRequestOffset = 4;
constexpr uint32_t kPunchNamesSub = 248;

void PutU32(std::vector<uint8_t> &record, size_t offset, uint32_t value) {
  // A write that would not fit in the record is dropped without notice, so a short record stays as
  // it was.
  if (record.size() >= offset + 4) std::memcpy(record.data() + offset, &value, 4);
}
// A record too short for the offset reads as 0, which a caller can't tell from a stored 0.
// PrintPunchNames takes either as "no names".
uint32_t GetU32(const std::vector<uint8_t> &record, size_t offset) {
  uint32_t value = 0;
  if (record.size() >= offset + 4) std::memcpy(&value, record.data() + offset, 4);
  return value;
}

// Status 50's punch names: the size request, then the copy into a buffer below 4 GB (the
// record names it in 32 bits), printed one a line.
void PrintPunchNames(KORVDRV_HANDLE handle, std::vector<uint8_t> record) {
  // The field at offset 28 has two uses: the first get leaves the needed size there, and the
  // second takes the buffer's address from it. The size must be read before it is overwritten. The
  // record is a copy, so the caller's stays unchanged.
  const uint32_t needed = GetU32(record, 28);
  if (needed == 0) {
    std::printf("  punch names: none\n");
    return;
  }
  char *buffer = nullptr;
  // Tries one fixed address after another, since VirtualAlloc returns null when the range asked
  // for is taken. The walk starts one granularity step up, because address 0 would let the system
  // choose a place anywhere, possibly above 4 GB.
  for (uintptr_t at = VIRTUAL_ALLOC_GRANULARITY; buffer == nullptr && at < (uintptr_t(1) << 32);
       at += VIRTUAL_ALLOC_GRANULARITY) {
    buffer = static_cast<char *>(VirtualAlloc(reinterpret_cast<void *>(at), needed, MEM_RESERVE | MEM_COMMIT,
                                              PAGE_READWRITE));
  }
  if (buffer == nullptr) {
    std::printf("  punch names: no buffer below 4 GB\n");
    return;
  }
  PutU32(record, 24, 1);
  // The narrowing loses nothing, because the loop above tried no address of 4 GB or more.
  PutU32(record, 28, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(buffer)));
  const int32_t result = KORVDrvGetStatus(handle, kDriverInfoStatus, record.data(), 0);
  if (result == -1) {
    std::printf("  punch names: -1 (last error %d)\n", static_cast<int>(KORVDrvGetLastError(handle)));
  } else {
    // The names lie end to end, each with its terminator, and an empty one ends the list: "A",
    // "BC", "" moves on by 2 and then by 3 bytes. The bound on needed also stops a list that fills
    // the buffer without an empty name.
    for (const char *name = buffer; name < buffer + needed && *name != 0; name += std::strlen(name) + 1) {
      std::printf("  punch name \"%s\"\n", name);
    }
  }
  // MEM_RELEASE requires a size of 0 and frees the whole reservation.
  VirtualFree(buffer, 0, MEM_RELEASE);
}

// Asks twice for each id, first for the size and then for the contents. One entry comes back per
// id, in the same order, and RunApiSet relies on that when it compares two reads by index.
std::vector<StatusRead> ReadStatuses(KORVDRV_HANDLE handle, const std::vector<int32_t> &ids, int64_t sub = -1) {
  std::vector<StatusRead> reads;
  for (int32_t id : ids) {
    StatusRead read{id, 0, 0, {}};
    const int32_t size = KORVDrvGetStatus(handle, id, nullptr, 0);
    // At least 4 bytes are kept even when the size request fails with -1, so PrintRead can copy
    // the version without a check.
    read.record.assign(size > 4 ? static_cast<size_t>(size) : 4, 0);
    // The sub-request goes into status 50 alone; the other records go in as zeros.
    if (id == kDriverInfoStatus && sub >= 0) PutU32(read.record, kSubRequestOffset, static_cast<uint32_t>(sub));
    read.result = KORVDrvGetStatus(handle, id, read.record.data(), 0);
    // The last error belongs to the call just made, so it is fetched before the next status is
    // asked for.
    read.code = KORVDrvGetLastError(handle);
    reads.push_back(read);
  }
  return reads;
}

// Depends on the availability tables, so callers ask after enabling the printer. The ids come out
// in ascending order.
std::vector<int32_t> AvailableStatuses() {
  std::vector<int32_t> ids;
  for (uint32_t id = 1; id <= 512; ++id) {
    if (IsStatusAvailable(AVAILABILITY_STATUSES, id)) ids.push_back(static_cast<int32_t>(id));
  }
  return ids;
}

void PrintRead(const StatusRead &read) {
  std::printf("status %d: %d", static_cast<int>(read.id), static_cast<int>(read.result));
  if (read.result == -1) {
    std::printf(" (last error %d)\n", static_cast<int>(read.code));
    return;
  }
  uint32_t version = 0;
  std::memcpy(&version, read.record.data(), 4);
  const ApiRecordFields *fields = FindApiRecordFields(static_cast<uint32_t>(read.id));
  // A positive result smaller than the record marks how much of it was filled. Any other result, 0
  // included, counts the whole record as filled.
  const size_t filled = read.result > 0 && static_cast<size_t>(read.result) < read.record.size()
                            ? static_cast<size_t>(read.result)
                            : read.record.size();
  // Without a field table the raw bytes are shown, up to the first 64.
  if (fields == nullptr) {
    std::printf(", version %u, %zu bytes:", version, read.record.size());
    for (size_t i = 0; i < read.record.size() && i < 64; ++i) std::printf(" %02x", read.record[i]);
    std::printf("\n");
    return;
  }
  // The fields within the answered version's size, by name.
  std::printf(", version %u:\n", version);
  for (uint32_t i = 0; i < fields->count; ++i) {
    const ApiField &field = fields->fields[i];
    // Offset 0 is the version, already printed above. A field that is only partly filled is left
    // out: with 32 bytes filled, one at offset 30 of size 4 ends at 34 and is skipped.
    if (field.offset == 0 || field.offset + field.size > filled) continue;
    std::printf("  %s=%s\n", field.name, FormatApiField(field, read.record.data()).c_str());
  }
}

// Enables the printer at driver level and current level `level` (16 when not given).
KORVDRV_HANDLE EnableAt(const char *printer, int32_t level) {
  // The build has to be chosen first and the level set before the enable. The result is 0 when the
  // enable fails; otherwise the caller must pass the handle to KORVDrvDisable.
  SelectCoreBuild(CORE_BUILD_SETTINGS_API);
  KORVDrvCheckAPIVer(printer);
  const KORVDRV_INIT_INFO info = {0, level};
  KORVDrvInit(1, &info);
  return KORVDrvEnable(printer);
}

int RunApiStatus(int argc, char **argv) {
  const char *printer = argv[2];
  int32_t level = API_LEVEL_MAX;
  // -1 stands for no sub-request, which leaves 0 free as a real one.
  int64_t sub = -1;
  std::vector<int32_t> ids;
  for (int i = 3; i < argc; ++i) {
    int32_t value = 0;
    if (std::strcmp(argv[i], "--level") == 0 && i + 1 < argc) {
      if (!ReadLevel(argv[++i], &level)) return HostUsageError("api", "\"%s\" is not a level", argv[i]);
    } else if (std::strcmp(argv[i], "--sub") == 0 && i + 1 < argc) {
      if (!ReadLevel(argv[++i], &value) || value < 0) return HostUsageError("api", "\"%s\" is not a sub-request", argv[i]);
      sub = value;
    } else if (ReadLevel(argv[i], &value)) {
      ids.push_back(value);
    } else {
      return HostUsageError("api", "\"%s\" is not a status id or --level N", argv[i]);
    }
  }
  if (!HostNeedMachine()) return 1;
  const KORVDRV_HANDLE handle = EnableAt(printer, level);
  if (handle == 0) {
    std::fprintf(stderr, "korvhost api: \"%s\" could not be enabled\n", printer);
    return 1;
  }
  // The default list is built here and not while parsing, because it needs the enabled printer.
  if (ids.empty()) ids = AvailableStatuses();
  for (const StatusRead &read : ReadStatuses(handle, ids, sub)) {
    PrintRead(read);
    // Needs both the handle and the record of the successful get, whose offset 28 holds the size
    // of the names. It therefore runs before the disable.
    if (read.id == kDriverInfoStatus && sub == kPunchNamesSub && read.result != -1) PrintPunchNames(handle, read.record);
  }
  KORVDrvDisable(handle);
  return 0;
}

// The record buffer of a set: larger than every status's record.
constexpr size_t kSetRecordBytes = 1024;

// One FIELD=VALUE of a set: the bytes it puts at its offset.
struct FieldEdit {
  // ReadEdit fills this and keeps it within kSetRecordBytes for the @OFFSET form. RunApiSet copies
  // the bytes without another check, so a new way of making an edit has to keep to the same bound.
  size_t offset = 0;
  std::vector<uint8_t> bytes;
};

// FIELD=VALUE: a field of the status's record by name, or "version" and "@OFFSET" (a u32 at
// offset 0 or that byte offset) for any status. False with the reason on stderr.
bool ReadEdit(uint32_t id, const char *text, FieldEdit *edit) {
  // The text must contain a '=', which the caller has tested. The first one splits it, so a value
  // may contain further '=' characters.
  const char *eq = std::strchr(text, '=');
  const std::string name(text, eq);
  const char *value = eq + 1;
  const ApiRecordFields *fields = FindApiRecordFields(id);
  bool ok = true;
  if (name == "version" || (name.size() > 1 && name[0] == '@')) {
    unsigned long offset = 0;
    if (name != "version") {
      char *offEnd = nullptr;
      offset = std::strtoul(name.c_str() + 1, &offEnd, 0);
      // The last offset that leaves room for 4 bytes is 1024 - 4 = 1020, so @1020 is accepted and
      // @1021 refused. Text that isn't a number leaves offEnd on a character and fails too.
      ok = *offEnd == 0 && offset <= kSetRecordBytes - 4;
    }
    char *end = nullptr;
    const unsigned long v = std::strtoul(value, &end, 0);
    ok = ok && end != value && *end == 0 && v <= 0xFFFFFFFFul;
    if (ok) {
      const uint32_t u = static_cast<uint32_t>(v);
      edit->offset = offset;
      edit->bytes.assign(reinterpret_cast<const uint8_t *>(&u), reinterpret_cast<const uint8_t *>(&u) + 4);
    } else {
      HostUsageError("api", "\"%s\" is not version=N or @OFFSET=N (a u32 within %zu bytes)", text, kSetRecordBytes);
    }
  } else if (fields == nullptr) {
    ok = false;
    HostUsageError("api", "status %u has no record fields: \"%s\" can only be @OFFSET=N", static_cast<unsigned>(id),
                   text);
  } else if (const ApiField *field = FindApiField(*fields, name.c_str())) {
    // PutApiField writes into a whole record, so it gets a scratch one, and just the field's own
    // bytes are cut out. The real record is not yet read at this point, and its other fields must
    // not be overwritten with zeros.
    std::vector<uint8_t> scratch(kSetRecordBytes, 0);
    std::string why;
    ok = PutApiField(*field, value, scratch.data(), &why);
    if (ok) {
      edit->offset = field->offset;
      edit->bytes.assign(scratch.begin() + field->offset, scratch.begin() + field->offset + field->size);
    } else {
      HostUsageError("api", "%s of status %u: \"%s\" %s", field->name, static_cast<unsigned>(id), value, why.c_str());
    }
  } else {
    // An unknown name is answered with the full list of names the status has.
    std::string names;
    for (uint32_t i = 0; i < fields->count; ++i) {
      if (!names.empty()) names += ' ';
      names += fields->fields[i].name;
    }
    ok = false;
    HostUsageError("api", "status %u has no field \"%s\" (its fields: %s)", static_cast<unsigned>(id), name.c_str(),
                   names.c_str());
  }
  return ok;
}

// Every argument is parsed before the printer is enabled, so a mistake in the last edit ends the
// command with nothing set.
int RunApiSet(int argc, char **argv) {
  if (argc < 4) return HostUsageError("api", "set needs a printer and a status id");
  const char *printer = argv[2];
  int32_t id = 0;
  if (!ReadLevel(argv[3], &id)) return HostUsageError("api", "\"%s\" is not a status id", argv[3]);
  int32_t level = API_LEVEL_MAX;
  int32_t mode = 0;
  std::vector<FieldEdit> edits;
  for (int i = 4; i < argc; ++i) {
    if (std::strcmp(argv[i], "--level") == 0 && i + 1 < argc) {
      if (!ReadLevel(argv[++i], &level)) return HostUsageError("api", "\"%s\" is not a level", argv[i]);
    } else if (std::strcmp(argv[i], "--mode") == 0 && i + 1 < argc) {
      if (!ReadLevel(argv[++i], &mode)) return HostUsageError("api", "\"%s\" is not a mode", argv[i]);
    } else if (std::strchr(argv[i], '=') != nullptr) {
      FieldEdit edit;
      // ReadEdit has already printed the reason, so nothing more is written here.
      if (!ReadEdit(static_cast<uint32_t>(id), argv[i], &edit)) return 2;
      edits.push_back(edit);
    } else {
      return HostUsageError("api", "\"%s\" is not FIELD=VALUE, --mode N or --level N", argv[i]);
    }
  }
  if (!HostNeedMachine()) return 1;
  const KORVDRV_HANDLE handle = EnableAt(printer, level);
  if (handle == 0) {
    std::fprintf(stderr, "korvhost api: \"%s\" could not be enabled\n", printer);
    return 1;
  }
  const std::vector<int32_t> all = AvailableStatuses();
  // Taken before the set, as the reference for the rollback check at the end. The same id list is
  // used for both reads, so their entries line up.
  const std::vector<StatusRead> before = ReadStatuses(handle, all);
  // Read separately, because the id asked for may not be among the available ones.
  std::vector<StatusRead> own = ReadStatuses(handle, {id});
  // The record as a get fills it, so the fields not named keep their values.
  std::vector<uint8_t> record = own[0].record;
  // Grown with zeros to the full 1024 bytes, so that an edit at any accepted offset fits. Edits go
  // on in command-line order, and where two overlap the later one wins.
  record.resize(kSetRecordBytes, 0);
  for (const FieldEdit &edit : edits) std::memcpy(record.data() + edit.offset, edit.bytes.data(), edit.bytes.size());
  // 64 bytes hold 512 bits, one for each of the ids 1 to 512 tested below.
  uint8_t bitmap[64] = {};
  const int32_t result = KORVDrvSetStatus(handle, id, record.data(), bitmap, mode);
  std::printf("KORVDrvSetStatus(%d): %d\n", static_cast<int>(id), static_cast<int>(result));
  std::printf("last error: %d\n", static_cast<int>(KORVDrvGetLastError(handle)));
  std::string changed;
  for (uint32_t n = 1; n <= 512; ++n) {
    if (!TestAvailabilityBit(bitmap, n)) continue;
    if (!changed.empty()) changed += ' ';
    changed += std::to_string(n);
  }
  std::printf("changed statuses: %s\n", changed.empty() ? "none" : changed.c_str());
  PrintRead(ReadStatuses(handle, {id})[0]);
  // Just a refused set is checked for rollback. A status counts as different when its result or
  // any byte of its record changed; its last error is not compared.
  if (result == -1) {
    const std::vector<StatusRead> after = ReadStatuses(handle, all);
    std::string differ;
    for (size_t i = 0; i < after.size(); ++i) {
      if (after[i].result != before[i].result || after[i].record != before[i].record) {
        if (!differ.empty()) differ += ' ';
        differ += std::to_string(after[i].id);
      }
    }
    if (differ.empty()) {
      std::printf("rolled back: every status reads as before\n");
    } else {
      std::printf("not rolled back: statuses %s differ\n", differ.c_str());
    }
  }
  KORVDrvDisable(handle);
  return 0;
}

int RunApiLevels(int argc, char **argv) {
  const char *printer = argv[2];
  bool init = false;
  int32_t callerLevel = 0;
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--init") == 0 && i + 1 < argc) {
      if (!ReadLevel(argv[++i], &callerLevel)) return HostUsageError("api", "\"%s\" is not a level", argv[i]);
      init = true;
    } else {
      return HostUsageError("api", "\"%s\" is not --init N", argv[i]);
    }
  }
  if (!HostNeedMachine()) return 1;
  // The settings API's build, chosen before any context exists.
  SelectCoreBuild(CORE_BUILD_SETTINGS_API);
  const int32_t declared = KORVDrvCheckAPIVer(printer);
  std::printf("KORVDrvCheckAPIVer: %d\n", static_cast<int>(declared));
  // Without --init the KORVDrvInit call is left out altogether, so the levels printed are those
  // reached by the version check and the enable alone.
  if (init) {
    const KORVDRV_INIT_INFO info = {0, callerLevel};
    std::printf("KORVDrvInit(1, %d): %d\n", static_cast<int>(callerLevel), static_cast<int>(KORVDrvInit(1, &info)));
  }
  const KORVDRV_HANDLE handle = KORVDrvEnable(printer);
  std::printf("driver level: %d\n", static_cast<int>(ApiGetDriverLevel()));
  std::printf("current level: %d\n", static_cast<int>(ApiGetLevel()));
  std::printf("handle: %d\n", static_cast<int>(handle));
  // Asked even when the handle is 0, since that is when the reason for a failed enable is of use.
  std::printf("last error: %d%s\n", static_cast<int>(KORVDrvGetLastError(handle)),
              ApiGetLevel() <= API_LEVEL_NO_ERRORS ? " (none recorded at level 8 or below)" : "");
  if (handle != 0) {
    std::printf("statuses: %s\n", AvailableRanges(AVAILABILITY_STATUSES, false).c_str());
    std::printf("capabilities: %s\n", AvailableRanges(AVAILABILITY_CAPABILITIES, true).c_str());
    uint8_t bitmap[64] = {};
    // Capability 0 answers with the size of its bitmap in bytes. The print loop stops at 64 as
    // well, so a larger answer doesn't read past the local array.
    const int32_t size = KORVDrvGetCaps(handle, 0, bitmap);
    std::printf("capability 0: %d bytes:", static_cast<int>(size));
    for (int32_t i = 0; i < size && i < 64; ++i) std::printf(" %02X", bitmap[i]);
    std::printf("\n");
  }
  KORVDrvDisable(handle);
  // The failure is reported last, so the levels and the last error are printed for a printer that
  // can't be enabled too.
  if (handle == 0) {
    std::fprintf(stderr, "korvhost api: \"%s\" could not be enabled\n", printer);
    return 1;
  }
  return 0;
}

// The word in argv[1] is read without a check, so the command needs at least one argument.
// RunApiLevels and RunApiStatus use argv[2] at once, which is why the count is tested here for
// them; set and caps test it themselves.
int RunApi(int argc, char **argv) {
  if (std::strcmp(argv[1], "levels") == 0) {
    if (argc < 3) return HostUsageError("api", "levels needs a printer");
    return RunApiLevels(argc, argv);
  }
  if (std::strcmp(argv[1], "status") == 0) {
    if (argc < 3) return HostUsageError("api", "status needs a printer");
    return RunApiStatus(argc, argv);
  }
  if (std::strcmp(argv[1], "set") == 0) return RunApiSet(argc, argv);
  if (std::strcmp(argv[1], "devmode") == 0) return RunApiDevmode(argc, argv);
  if (std::strcmp(argv[1], "caps") == 0) return RunApiCaps(argc, argv);
  if (std::strcmp(argv[1], "pjl") == 0) return RunApiPjl(argc, argv);
  return HostUsageError("api", "\"%s\" is not levels, status, set, caps, devmode or pjl", argv[1]);
}

}  // namespace

// The subcommands are spelled out in this usage text, in RunApi's comparisons and in its error
// message, so a new one has to be added to all three.
KORVHOST_COMMAND(api, "api", HOST_GROUP_PRINTER,
                 "levels|status|set|caps|devmode|pjl PRINTER [ARG ...] [OPTIONS]",
                 "the settings API: levels PRINTER [--init N]: the driver's declared level, KORVDrvInit with "
                 "N, an enable, both levels, the handle, its last error, the available status and capability "
                 "ids and capability 0; status PRINTER [ID ...] [--level N] [--sub N]: each status's get, its "
                 "record's fields by name (with --sub, status 50 asks that sub-request; 248 also prints the punch "
                 "names copied into a buffer below 4 GB); set PRINTER ID FIELD=VALUE ... [--mode N] [--level N]: a get of the record, "
                 "the named fields (the header's names, or those of the 32-byte records such as type, "
                 "margin_odd, switch; case and underscores not significant; @OFFSET=N a u32) put over it, the "
                 "set, its code, the changed statuses, the record read back by field name and whether a "
                 "refused set left every status as before; caps PRINTER [ID ...] [--level N] [--block]: each available capability's "
                 "answer with its list entries and names, or the all-capabilities block's fields; devmode "
                 "PRINTER FLAGS OUT [IN]: the 1,236 DEVMODE bytes of a flag word written to OUT (with IN, that "
                 "DEVMODE file merged first with flag 8); pjl PRINTER [BASE-FILE] [--update LINE ...] [--values NAME] "
                 "[--printer-option NAME] [--printer-value NAME] [--watermarks 0|1] [--ini] [--devmode OUT]: the "
                 "PJL-command calls: the base set (samples/exc/base.pjl without a file) with its change text, the "
                 "commands for the current settings, each update (NAME=VALUE) with its change text, the lists asked "
                 "for one item a line, the store path, and the default DEVMODE in ANSI form written to OUT",
                 1, HOST_ANY_COUNT, RunApi);
