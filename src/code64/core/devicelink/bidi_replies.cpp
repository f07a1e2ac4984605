// The device's replies to the configuration query: what is asked over the
// bidirectional-communication table and how each reply becomes settings. The replies are
// outside input: every count is bounded by the bytes the reply really holds and by the
// lists it indexes, and every text reply is terminated inside its own buffer.
#include "devicelink/bidi_replies.h"

#include <devmode_private.h>
#include <driver_description.h>
#include <settings_block.h>
#include <settings_item.h>
#include <static_tables.h>

#include <cstring>

#include "devicelink/bidi_errors.h"
#include "persistence/batch_install.h"
#include "persistence/device_store.h"
#include "persistence/lock_defaults.h"
#include "services/code_tables.h"
#include "services/memory.h"
#include "settings/generated/setting_ids.h"
#include "settings/module_dispatch.h"

// Compared with GetLastError in BeginJobInformation, which clears the last error before the call
// so that an older 102 cannot pass for this one.
#define ERROR_BIDI_BEGUN 102u        // a begin that answers 0 with this error has begun
#define FEATURE_BIT_CUSTOM_MEDIA_A 11u
#define FEATURE_BIT_CUSTOM_MEDIA_B 12u
#define FEATURE_BIT_MEDIA_ZERO_KEPT 13u
#define FEATURE_KIND_CUSTOM_MEDIA 5u
#define CAPABILITY_CUSTOM_MEDIA 0x1u
#define TRAY_CODE_FIRST 3u           // tray 1: the default of every capable-tray choice
// The paper map can give these two values for a code. They are not paper values, so
// MapDevicePaperCode turns them into 0, as for an unknown code; MapDeviceMediaCode does the same
// with MEDIA_GROUP_MARK.
#define PAPER_GROUP_MARK_A 2048u
#define PAPER_GROUP_MARK_B 2049u
#define MEDIA_GROUP_MARK 2048u
// 256 characters and a terminator. It only sizes the names buffer: the names inside are packed one
// after another, not placed 257 bytes apart.
#define CUSTOM_NAME_BYTES 257u       // per custom medium in the names buffer
#define CUSTOM_NAME_CHARS 256u
#define EMULATION_MIN_BYTES 16u
#define OTHER_MIN_BYTES 33u
// A reply size no device needs; a claim above it is a block that cannot be had.
#define REPLY_SIZE_LIMIT (1u << 20)

// The 19 device tray codes in the order a default tray is chosen.
static const DWORD kTrayPriority[] = {3, 4, 5, 6, 7, 8, 9, 11, 2, 1, 10, 12, 51, 52, 53, 54, 60, 61, 101};
static_assert(sizeof(kTrayPriority) / sizeof(kTrayPriority[0]) == 19, "tray priority list");

// Reset groups: value-group rows 6, 7 and 8.
static const DWORD kResetGroupRows[] = {6, 7, 8};

namespace {

// One reply: its zero-filled buffer (one byte longer than `size`, so a text that fills
// it stays terminated), the buffer size and the call's result.
struct Reply {
  // The Reply owns this buffer and frees it when it goes out of scope. Pass a Reply by pointer,
  // because a copy would free the same buffer twice, and give Ask a fresh one, because it
  // overwrites the pointer without freeing.
  BYTE *bytes = nullptr;
  DWORD size = 0;
  LONG result = -1;
  ~Reply() {
    if (bytes != nullptr) FreeIfNotNull(bytes);
  }
  // Entry i of an array reply; 0 beyond the bytes held.
  DWORD Word(DWORD i) const {
    // The copy avoids an unaligned or type-punned read of the byte buffer. Only whole entries
    // count: a 10-byte reply has entries 0 and 1, and Word(2) is 0.
    DWORD value = 0;
    if (bytes != nullptr && i < size / 4) std::memcpy(&value, bytes + static_cast<size_t>(i) * 4, 4);
    return value;
  }
  // The number of entries a count really covers: min(count, bytes / 4), none for a negative count.
  DWORD Bounded(LONG count) const { return count <= 0 ? 0 : (static_cast<DWORD>(count) < size / 4 ? static_cast<DWORD>(count) : size / 4); }
};

// Callers treat ASK_NOTHING as success with nothing to write; only ASK_FAILED makes a step return
// FALSE. ASK_READ says that the second call was made, not that it succeeded, so the call's own
// result still has to be looked at.
enum AskOutcome { ASK_FAILED = 0, ASK_NOTHING = 1, ASK_READ = 2 };

}  // namespace

// The two calls of one query: the size, then the reply into a buffer of at least `least` bytes.
// A needed size below `fewest` (1 unless told) means the device has nothing to report; a
// size request that itself fails (-1: the device did not answer) fails the step, so a
// device lost halfway is not taken for one with nothing to report.
static int Ask(const BidiApiTable *table, uint64_t job, DWORD id, DWORD least, Reply *reply, DWORD fewest = 1) {
  uint32_t needed = 0;
  // With no buffer and size 0 the call only reports the size it needs. Other results than -1 are
  // not judged here; the size decides.
  if (table->query(job, id, nullptr, 0, &needed) == -1) return ASK_FAILED;
  if (needed < fewest) return ASK_NOTHING;
  if (needed > REPLY_SIZE_LIMIT) return ASK_FAILED;
  // The buffer may be larger than the reply, up to `least`. The surplus stays zero unless the
  // device writes it, and it counts in reply->size, so size is what may be read and not how much
  // the device sent.
  const DWORD size = needed > least ? needed : least;
  reply->bytes = static_cast<BYTE *>(AllocZero(size + 1));
  if (reply->bytes == nullptr) return ASK_FAILED;
  reply->size = size;
  uint32_t again = 0;
  // A failure here is kept in reply->result. With -1, Bounded gives 0 entries, so the loops over
  // trays and options do nothing.
  reply->result = table->query(job, id, reply->bytes, size, &again);
  reply->bytes[size] = 0;
  return ASK_READ;
}

static DWORD SettingSize(DriverContext *ctx, DWORD id) {
  // An unknown setting has size 0, which as a minimum buffer size asks for nothing extra.
  SettingItem *item = FindItemById(ctx, id);
  return item != nullptr ? ITEM_SIZE(item) : 0;
}

// An 8-bit text into a text setting, cut to the setting.
static void WriteText(DriverContext *ctx, DWORD id, const BYTE *text, DWORD limit) {
  SettingItem *item = FindItemById(ctx, id);
  if (item == nullptr || text == nullptr) return;
  WCHAR wide[CUSTOM_NAME_CHARS + 1] = {};
  DWORD n = 0;
  // Stops at the limit, at 256 characters or at a zero byte, whichever comes first, so the
  // 257-character array keeps room for its terminator. Each byte is widened as it is, without a
  // code page: 0xE9 becomes U+00E9.
  while (n < limit && n < CUSTOM_NAME_CHARS && text[n] != 0) {
    wide[n] = static_cast<WCHAR>(text[n]);
    ++n;
  }
  wide[n] = 0;
  SetItemString(ctx, item, wide);
}

// ---- Code maps ----

static const DeviceCodeRow *Map(DWORD kind, BOOL fallback) { return GetDeviceCodeMap(kind, fallback); }

DWORD MapDeviceTrayCode(DWORD code) {
  return LookupCodeTable(GetOptionCodeMap(), GetFallbackOptionCodeMap(), code);
}
// This map and the four tray maps below give the id of a setting, not a value. An id of 0 means
// that the tray has no such setting, and the callers then skip the write.
DWORD GetTrayPresenceSetting(DWORD code) {
  return LookupCodeTable(Map(DEVICE_MAP_TRAY_PRESENCE, FALSE), Map(DEVICE_MAP_TRAY_PRESENCE, TRUE), code);
}
DWORD GetTrayOrientationSetting(DWORD code) {
  return LookupCodeTable(Map(DEVICE_MAP_TRAY_ORIENTATION, FALSE), Map(DEVICE_MAP_TRAY_ORIENTATION, TRUE), code);
}
DWORD GetTrayPaperSetting(DWORD code) {
  return LookupCodeTable(Map(DEVICE_MAP_TRAY_PAPER, FALSE), Map(DEVICE_MAP_TRAY_PAPER, TRUE), code);
}
DWORD GetTrayMediaSetting(DWORD code) {
  return LookupCodeTable(Map(DEVICE_MAP_TRAY_MEDIA, FALSE), Map(DEVICE_MAP_TRAY_MEDIA, TRUE), code);
}
DWORD GetTrayLockSetting(DWORD code) {
  return LookupCodeTable(Map(DEVICE_MAP_TRAY_LOCK, FALSE), Map(DEVICE_MAP_TRAY_LOCK, TRUE), code);
}

DWORD MapDevicePaperCode(DWORD code, DWORD *rotated) {
  DWORD paper = LookupCodeTable(GetPaperCodeMap(), nullptr, code);
  DWORD turned = 0;
  // The rotated map is asked only when the first map has no paper for the code. The rotated flag
  // records that this second lookup took place, so it is 1 for a code found in neither map too.
  if (paper == 0) {
    paper = LookupCodeTable(GetRotatedPaperCodeMap(), nullptr, code);
    turned = 1;
  }
  if (paper == PAPER_GROUP_MARK_A || paper == PAPER_GROUP_MARK_B) paper = 0;
  if (rotated != nullptr) *rotated = turned;
  return paper;
}

DWORD MapDeviceMediaCode(DWORD code) {
  const DWORD media = LookupCodeTable(GetMediaTypeCodeMap(), nullptr, code);
  return media == MEDIA_GROUP_MARK ? 0 : media;
}

DWORD MapInstalledOptionCode(DWORD code, DriverContext *) {
  return LookupCodeTable(GetInstalledOptionCodeMap(), nullptr, code);
}

DWORD PickTrayByPriority(const DWORD *codes, DWORD count) {
  DWORD best = 0;
  // Starts at 19, one past the last rank. Each match lowers it and the inner loop searches only
  // below it, so a later code wins only with a better rank. For {11, 0, 5}, 11 is taken at rank 7,
  // 0 is skipped and 5 replaces it at rank 2. A code outside the priority list is never picked.
  DWORD bestRank = sizeof(kTrayPriority) / sizeof(kTrayPriority[0]);
  for (DWORD i = 0; codes != nullptr && i < count; ++i) {
    if (codes[i] == 0) continue;
    for (DWORD rank = 0; rank < bestRank; ++rank) {
      if (kTrayPriority[rank] == codes[i]) {
        best = codes[i];
        bestRank = rank;
        break;
      }
    }
  }
  return best;
}

BOOL IsCustomMediaQueryOn(DriverContext *ctx) {
  // All the conditions must hold, and the pointer tests come first because capabilityBits is read
  // through ctx->work.
  return ctx != nullptr && ctx->work != nullptr && IsFeatureKindEnabled(ctx, FEATURE_KIND_CUSTOM_MEDIA, 0) &&
                 IsFeatureBitSet(FEATURE_BIT_CUSTOM_MEDIA_B) &&
                 (ctx->work->capabilityBits & CAPABILITY_CUSTOM_MEDIA) != 0 &&
                 IsFeatureBitSet(FEATURE_BIT_CUSTOM_MEDIA_A)
             ? TRUE
             : FALSE;
}

// ---- Trays ----

static void WriteIfPresent(DriverContext *ctx, DWORD id, ULONGLONG raw) {
  if (id != 0) SetSettingRaw(ctx, id, raw);
}

static BOOL AskChapterTray(DriverContext *ctx, DWORD attributes, DWORD kind) {
  // The answer starts at 0, so it stays "no" when no module writes it. Only its low 16 bits are
  // tested: 0x10000 would count as "no".
  ChapterTrayTest record = {attributes, kind, 0};
  NotifyModules(ctx, MODULE_EVENT_CHAPTER_TRAY_TEST, &record);
  return (record.answer & 0xFFFFu) != 0 ? TRUE : FALSE;
}

// Paper, orientation, media and lock of one tray.
static void DecodeTrayDetails(DriverContext *ctx, DWORD code, DWORD paperCode, DWORD mediaCode, DWORD attributes) {
  DWORD rotated = 0;
  DWORD paper = MapDevicePaperCode(paperCode, &rotated);
  const DWORD paperId = GetTrayPaperSetting(code);
  if (paperId != 0) {
    SettingItem *item = FindItemById(ctx, paperId);
    // A paper that this tray's own setting does not allow is stored as 0. The orientation below is
    // still written from the map's result.
    if (item != nullptr && !HasLogicalValue(ctx, item, paper)) paper = 0;
    SetSettingRaw(ctx, paperId, paper);
  }
  WriteIfPresent(ctx, GetTrayOrientationSetting(code), rotated);
  DWORD media = MapDeviceMediaCode(mediaCode);
  SettingItem *mediaType = FindItemById(ctx, kQdmMediaType);
  // Media is checked against the general media type setting, not the tray's own. An unknown or
  // disallowed media becomes 0, and then 1 unless feature bit 13 lets the 0 stand.
  if (mediaType == nullptr || !HasLogicalValue(ctx, mediaType, media)) media = 0;
  if (media == 0 && !IsFeatureBitSet(FEATURE_BIT_MEDIA_ZERO_KEPT)) media = 1;
  WriteIfPresent(ctx, GetTrayMediaSetting(code), media);
  WriteIfPresent(ctx, GetTrayLockSetting(code), (attributes & BIDI_TRAY_LOCKED) != 0 ? 1 : 0);
}

BOOL QueryDeviceTrays(const BidiApiTable *table, uint64_t job, DriverContext *ctx) {
  if (table == nullptr || table->query == nullptr || ctx == nullptr) return FALSE;
  // The record of this event is one 8-byte slot, hence the 64-bit variable, though only its low 32
  // bits are tested. A yes adds the paper, media and attribute queries.
  ULONGLONG detailsAnswer = 0;
  NotifyModules(ctx, MODULE_EVENT_TRAY_DETAILS, &detailsAnswer);
  const BOOL details = static_cast<DWORD>(detailsAnswer) != 0 ? TRUE : FALSE;
  const BOOL batch = HasBatchInstQst(ctx);

  BOOL result = TRUE;
  // The four replies run in parallel: entry i of each describes the same tray.
  Reply trays, papers, media, attributes;
  DWORD *covers = nullptr, *inserts = nullptr, *reverses = nullptr;
  DWORD listEntries = 0;
  int asked = Ask(table, job, BIDI_QUERY_TRAYS, 0, &trays);
  bool decode = asked == ASK_READ;
  if (asked == ASK_FAILED) result = FALSE;
  if (decode && details) {
    const DWORD ids[] = {BIDI_QUERY_TRAY_PAPER, BIDI_QUERY_TRAY_MEDIA, BIDI_QUERY_TRAY_ATTRIBUTES};
    Reply *replies[] = {&papers, &media, &attributes};
    // The details are all or nothing. If one of the three replies is missing, no tray is decoded
    // at all, not even its presence; the step still succeeds when the device merely had nothing to
    // report.
    for (int k = 0; k < 3 && decode; ++k) {
      asked = Ask(table, job, ids[k], 0, replies[k]);
      if (asked != ASK_READ) decode = false;
      if (asked == ASK_FAILED) result = FALSE;
    }
    if (decode) {
      listEntries = attributes.size / 4;
      // The lists have one slot for each attribute entry, since a tray beyond them reads as
      // attributes 0 and can't enter a list. The extra slot keeps the request above zero bytes
      // when the reply holds less than one entry.
      const SIZE_T bytes = (static_cast<SIZE_T>(listEntries) + 1) * sizeof(DWORD);
      covers = static_cast<DWORD *>(AllocZero(bytes));
      inserts = static_cast<DWORD *>(AllocZero(bytes));
      reverses = static_cast<DWORD *>(AllocZero(bytes));
      if (covers == nullptr || inserts == nullptr || reverses == nullptr) {
        decode = false;
        result = FALSE;
      } else if (!batch) {
        // Sent before the tray loop, so that the reset comes ahead of the chapter default trays
        // which the loop announces.
        NotifyModules(ctx, MODULE_EVENT_CHAPTER_RESET, nullptr);
      }
    }
  }

  if (decode) {
    BYTE flags = 0;
    DWORD chapterMask[3] = {};
    const DWORD count = trays.Bounded(trays.result);
    for (DWORD i = 0; i < count; ++i) {
      const DWORD code = trays.Word(i);
      WriteIfPresent(ctx, GetTrayPresenceSetting(code), 1);
      if (!details) continue;
      const DWORD attr = attributes.Word(i);
      DecodeTrayDetails(ctx, code, papers.Word(i), media.Word(i), attr);
      // In a batch installation the paper, orientation, media and lock are still taken from the
      // device, but the default trays and chapter masks are left alone.
      if (batch) continue;
      const DWORD lockId = GetTrayLockSetting(code);
      for (DWORD kind = 1; kind <= 3; ++kind) {
        // Kinds 1 to 3 fill masks 0 to 2. The tray's bit comes from its lock setting id, with the
        // remainder keeping the shift below 32: an id of 100 would give 101 % 32 = 5, so mask
        // 0x20. A tray without a lock setting has no bit.
        if (lockId != 0 && AskChapterTray(ctx, attr, kind)) chapterMask[kind - 1] |= 1u << ((lockId + 1) % 32);
      }
      const bool inList = i < listEntries;
      if ((attr & BIDI_TRAY_COVER) != 0) {
        // This value lasts only until the defaults after the loop write the same setting again.
        // What counts in the end is the code kept in the list; the insert and reverse cover
        // branches work alike.
        SetSettingRaw(ctx, kQdmCoverDefTray, MapDeviceTrayCode(code));
        if (inList) covers[i] = code;
      }
      if ((attr & BIDI_TRAY_INSERT) != 0) {
        SetSettingRaw(ctx, kQdmMPDefTray, MapDeviceTrayCode(code));
        if (inList) inserts[i] = code;
      }
      if ((attr & BIDI_TRAY_REVERSE_COVER) != 0) {
        SetSettingRaw(ctx, kQdmReverseCoverDefTray, MapDeviceTrayCode(code));
        if (inList) reverses[i] = code;
      }
      // Kind 0 asks about the default chapter tray, unlike kinds 1 to 3 above. The module gets the
      // address of the flags byte, and bits it sets there survive because the code below only adds
      // bits.
      if (AskChapterTray(ctx, attr, 0)) {
        ChapterDefaultTray record = {attr, MapDeviceTrayCode(code), &flags};
        NotifyModules(ctx, MODULE_EVENT_CHAPTER_DEFAULT_TRAY, &record);
      }
    }
    if (details) {
      if (!batch) {
        struct {
          DWORD *list;
          DWORD setting;
          BYTE bit;
        } const defaults[] = {{covers, kQdmCoverDefTray, BIDI_FUNC_COVER},
                              {inserts, kQdmMPDefTray, BIDI_FUNC_INSERT},
                              {reverses, kQdmReverseCoverDefTray, BIDI_FUNC_REVERSE_COVER}};
        for (const auto &d : defaults) {
          const DWORD picked = PickTrayByPriority(d.list, listEntries);
          // With no ranked tray in the list, the default falls back to device code 3. The function
          // bit follows the list and not the default: with no cover tray the setting still gets
          // the tray for code 3, while BIDI_FUNC_COVER stays clear.
          SetSettingRaw(ctx, d.setting, MapDeviceTrayCode(picked != 0 ? picked : TRAY_CODE_FIRST));
          for (DWORD i = 0; i < listEntries; ++i) {
            if (d.list[i] != 0) {
              flags |= d.bit;
              break;
            }
          }
        }
        const DWORD masks[] = {kQdmTrayChapterSep1, kQdmTrayChapterSep2, kQdmTrayChapterSep3};
        const BYTE bits[] = {BIDI_FUNC_CHAPTER1, BIDI_FUNC_CHAPTER2, BIDI_FUNC_CHAPTER3};
        for (int k = 0; k < 3; ++k) {
          if (chapterMask[k] != 0) flags |= bits[k];
          // Written even when it is 0, so that a mask from an earlier query does not remain.
          SetSettingRaw(ctx, masks[k], chapterMask[k]);
        }
      } else {
        flags = 0;
      }
      // Reached only with details, so a query without them leaves the flags byte as it was; a
      // batch installation sets it to 0.
      SetDmBidiFuncFlags(ctx, flags);
    }
  }
  // Failures after the argument check are noted in `result` and not returned at once, so each path
  // comes through here and frees the lists.
  FreeIfNotNull(covers);
  FreeIfNotNull(inserts);
  FreeIfNotNull(reverses);
  return result;
}

// ---- Options, memory, versions ----

BOOL QueryInstalledOptions(const BidiApiTable *table, uint64_t job, DriverContext *ctx) {
  if (table == nullptr || table->query == nullptr || ctx == nullptr) return FALSE;
  Reply options;
  const int asked = Ask(table, job, BIDI_QUERY_OPTIONS, 0, &options);
  if (asked == ASK_READ) {
    // The hooked option codes (IsHookedOptionCode) need nothing more on this model.
    const DWORD count = options.Bounded(options.result);
    // Only options the device names are written, as 1. Nothing here writes 0 for a missing one, so
    // clearing old values has to happen before this call.
    for (DWORD i = 0; i < count; ++i) {
      const DWORD setting = MapInstalledOptionCode(options.Word(i), ctx);
      if (setting != 0) SetSettingRaw(ctx, setting, 1);
    }
  }
  return asked != ASK_FAILED ? TRUE : FALSE;
}

BOOL QueryDeviceMemory(const BidiApiTable *table, uint64_t job, DriverContext *ctx) {
  if (table == nullptr || table->query == nullptr || ctx == nullptr) return FALSE;
  Reply memory;
  // A needed size under 4 bytes cannot hold the number and counts as nothing to report.
  const int asked = Ask(table, job, BIDI_QUERY_MEMORY, 0, &memory, 4);
  // The reply is divided by 1024, so 2097152 is stored as 2048. A failed second call leaves the
  // setting alone, yet the step succeeds.
  if (asked == ASK_READ && memory.result != -1) SetSettingRaw(ctx, kQdmPrinterMemory, memory.Word(0) / 1024u);
  return asked != ASK_FAILED ? TRUE : FALSE;
}

BOOL QuerySystemVersion(const BidiApiTable *table, uint64_t job, DriverContext *ctx) {
  if (table == nullptr || table->query == nullptr || ctx == nullptr) return FALSE;
  Reply version;
  const DWORD size = SettingSize(ctx, kQdmSystemVersion);
  const int asked = Ask(table, job, BIDI_QUERY_SYSTEM_VERSION, size, &version);
  // A result of 0 or -1 leaves the stored version unchanged without failing the step.
  if (asked == ASK_READ && version.result != 0 && version.result != -1)
    WriteText(ctx, kQdmSystemVersion, version.bytes, version.size);
  return asked != ASK_FAILED ? TRUE : FALSE;
}

// beginQueryEx on the device; FALSE when it failed with anything but 102.
static BOOL BeginJobInformation(const BidiApiTable *table, uint64_t device, uint64_t *info, DriverContext *ctx) {
  // A table without these two entries gives FALSE with no error recorded, since no call was made.
  if (table->beginQueryEx == nullptr || table->queryJob == nullptr) return FALSE;
  SetLastError(0);
  if (table->beginQueryEx(device, info, BIDI_JOB_KIND, 1) != 0) return TRUE;
  if (GetLastError() == ERROR_BIDI_BEGUN) return TRUE;
  RecordBidiError(ctx);
  return FALSE;
}

enum ItemOutcome { ITEM_STOP = 0, ITEM_NEXT = 1 };

// A text item: the size, then the text, cut to the setting. ITEM_STOP ends the step.
static int ReadTextItem(const BidiApiTable *table, uint64_t info, DWORD item, DWORD least, DriverContext *ctx,
                        DWORD setting) {
  uint32_t needed = 0;
  // Cleared so that the test below sees only this call's error. A size call that answers 0 with
  // access denied may still go on, provided that it gave a usable size.
  SetLastError(0);
  const uint32_t sized = table->queryJob(info, BIDI_JOB_KIND, item, nullptr, 0, &needed);
  if ((sized == 0 && GetLastError() != ERROR_ACCESS_DENIED) || needed == 0 || needed > REPLY_SIZE_LIMIT)
    return ITEM_STOP;
  // The largest of three sizes is used: with 5 bytes needed, a minimum of 16 and a setting of 32
  // bytes, the buffer gets 32, plus one byte for the terminator.
  DWORD size = needed > least ? needed : least;
  const DWORD field = SettingSize(ctx, setting);
  if (size < field) size = field;
  BYTE *buffer = static_cast<BYTE *>(AllocZero(size + 1));
  if (buffer == nullptr) return ITEM_STOP;
  uint32_t again = 0;
  // If this second call fails the setting keeps its value, but the result is still ITEM_NEXT, so
  // the caller goes on to the next item.
  if (table->queryJob(info, BIDI_JOB_KIND, item, buffer, size, &again) != 0) {
    buffer[size] = 0;
    WriteText(ctx, setting, buffer, size);
  }
  FreeIfNotNull(buffer);
  return ITEM_NEXT;
}

BOOL QueryJobInformation(const BidiApiTable *table, uint64_t device, uint64_t, DriverContext *ctx) {
  // Job information is optional: this function returns TRUE on every path, so it can't undo a
  // finished option query.
  if (table == nullptr || ctx == nullptr) return TRUE;
  uint64_t info = 0;
  if (!BeginJobInformation(table, device, &info, ctx)) return TRUE;
  uint32_t type = 0, needed = 0;
  if (table->queryJob(info, BIDI_JOB_KIND, BIDI_ITEM_MEMORY_TYPE, &type, sizeof(type), &needed) != 0) {
    // A successful call that needs no bytes has no type to give. The memory type becomes 1 and
    // both text items are skipped. If the call itself fails, the setting is left alone and the
    // text items are still tried.
    if (needed == 0) {
      SetSettingRaw(ctx, kQdmMemoryType, 1);
      return TRUE;
    }
    SetSettingRaw(ctx, kQdmMemoryType, type == 2 ? 0 : 1);
  }
  if (ReadTextItem(table, info, BIDI_ITEM_EMULATION_VERSION, EMULATION_MIN_BYTES, ctx, kQdmEmulationVersion) ==
      ITEM_NEXT)
    ReadTextItem(table, info, BIDI_ITEM_OTHER, OTHER_MIN_BYTES, ctx, kQdmOther);
  return TRUE;
}

void QueryEmulationVersion(const BidiApiTable *table, uint64_t device, uint64_t, DriverContext *ctx) {
  if (table == nullptr || ctx == nullptr) return;
  uint64_t info = 0;
  if (BeginJobInformation(table, device, &info, ctx))
    ReadTextItem(table, info, BIDI_ITEM_EMULATION_VERSION, EMULATION_MIN_BYTES, ctx, kQdmEmulationVersion);
}

// ---- Custom media ----

BOOL QueryCustomMedia(const BidiApiTable *table, uint64_t job, DriverContext *ctx) {
  if (table == nullptr || table->query == nullptr || ctx == nullptr) return FALSE;
  // Done before the first question, so the settings stay reset when the device reports no custom
  // media.
  ResetCustomMediaSettings(ctx);
  Reply number, codes, names, charsets;
  int asked = Ask(table, job, BIDI_QUERY_CUSTOM_COUNT, 0, &number);
  if (asked != ASK_READ) return asked == ASK_NOTHING ? TRUE : FALSE;
  // The count as far as the table of custom media reaches.
  const CustomMediaIdRow *rows = GetCustomMediaIdTable();
  DWORD count = 0;
  // Stops at the device's count or at the table's end row, whose slot is 0, so rows[k] below stays
  // inside the table. A count of 0 or less gives 0.
  while (rows != nullptr && number.result > 0 && count < static_cast<DWORD>(number.result) && rows[count].slot != 0)
    ++count;
  asked = Ask(table, job, BIDI_QUERY_CUSTOM_CODES, 0, &codes);
  if (asked != ASK_READ) return asked == ASK_NOTHING ? TRUE : FALSE;
  const DWORD nameBytes = count * CUSTOM_NAME_BYTES;
  asked = Ask(table, job, BIDI_QUERY_CUSTOM_NAMES, nameBytes, &names);
  if (asked != ASK_READ) return asked == ASK_NOTHING ? TRUE : FALSE;
  asked = Ask(table, job, BIDI_QUERY_CUSTOM_CHARSETS, 0, &charsets);
  if (asked != ASK_READ) return asked == ASK_NOTHING ? TRUE : FALSE;

  // Written only after all four replies have been read, so the loop never works from a partial
  // set.
  SetSettingValue(ctx, kWdmCustomMediaDataNum, count);
  SettingItem *mediaType = FindItemById(ctx, kQdmMediaType);
  DWORD at = 0;  // where the next name starts in the names buffer
  for (DWORD k = 0; k < count; ++k) {
    // A code that is absent, unmapped or not allowed by the media type setting ends as media 1.
    // Feature bit 13, which can keep a 0 for trays, is not consulted here.
    DWORD media = k < codes.size / 4 ? MapDeviceMediaCode(codes.Word(k)) : 0;
    if (mediaType == nullptr || !HasLogicalValue(ctx, mediaType, media)) media = 0;
    if (media == 0) media = 1;
    SetSettingRaw(ctx, rows[k].quoteSettingId, media);
    // Once the buffer is used up, the remaining media get an empty name.
    const BYTE *name = at < names.size ? names.bytes + at : reinterpret_cast<const BYTE *>("");
    const DWORD left = at < names.size ? names.size - at : 0;
    WriteText(ctx, rows[k].nameSettingId, name, left < CUSTOM_NAME_CHARS ? left : CUSTOM_NAME_CHARS);
    DWORD length = 0;
    while (length < left && name[length] != 0) ++length;
    // Moves past the whole name and its terminator, even where WriteText cut it at 256 characters.
    // With "Matte" and "Gloss" packed together, the first has length 5 and the second starts at 6.
    // An unterminated last name moves to the end of the buffer.
    at += length < left ? length + 1 : left;
    SetSettingRaw(ctx, rows[k].charSetSettingId, charsets.Word(k));
  }
  return TRUE;
}

// ---- The two queries ----

BOOL DecodeOptionReplies(const BidiApiTable *table, uint64_t device, uint64_t job, DriverContext *ctx) {
  if (table == nullptr || table->query == nullptr || ctx == nullptr || ctx->settings == nullptr) return FALSE;
  BYTE *section = GetPrinterConfigBlock(ctx);
  const DWORD sectionSize = GetPrinterConfigSize();
  if (section == nullptr) return FALSE;
  // Taken before anything is reset, because the steps below write straight into the settings and a
  // failure halfway has to be undone.
  BYTE *saved = static_cast<BYTE *>(AllocForCopy(sectionSize));
  if (saved == nullptr) return FALSE;
  std::memcpy(saved, section, sectionSize);

  for (DWORD row : kResetGroupRows) {
    // The decoders write 1 for trays and options that the device reports and nothing for those it
    // leaves out. Zeroing these groups first keeps removed equipment from staying marked as
    // installed.
    const AllowedValuesRow *group = GetAllowedValuesRowByIndex(row);
    for (DWORD i = 0; group != nullptr && i < group->count; ++i) SetSettingRaw(ctx, group->values[i], 0);
  }
  // The chain stops at the first step that fails, so later questions are not sent to a device that
  // no longer answers.
  BOOL ok = QueryDeviceTrays(table, job, ctx) && QueryInstalledOptions(table, job, ctx) &&
            QueryDeviceMemory(table, job, ctx) && QuerySystemVersion(table, job, ctx);
  if (ok && IsCustomMediaQueryOn(ctx)) ok = QueryCustomMedia(table, job, ctx);
  if (ok) {
    // Raised only on success, after the replies are in the settings and before job information is
    // read and the items are saved.
    NotifyModules(ctx, MODULE_EVENT_OPTIONS_QUERIED, nullptr);
    QueryJobInformation(table, device, job, ctx);
    // Saving comes last so that it takes in what the modules and the job information changed. A
    // failed query saves nothing.
    SavePrinterItems(ctx->printer, ctx, 2, 1);
  } else {
    // Puts back the whole configuration block, including the groups zeroed above.
    std::memcpy(GetPrinterConfigBlock(ctx), saved, sectionSize);
  }
  FreeIfNotNull(saved);
  return ok;
}

BOOL DecodeVersionReplies(const BidiApiTable *table, uint64_t device, uint64_t job, DriverContext *ctx) {
  const BOOL result = QuerySystemVersion(table, job, ctx);
  // Asked only when the first step succeeded; its own failure does not change the result.
  if (result) QueryEmulationVersion(table, device, job, ctx);
  return result;
}
