// The status records of the device side: the authentication state (54), the credentials
// (59), the authentication mode with the network key (60), the driver information with its
// sub-requests (50: versions, user code, stored watermark, punch names, function values, the
// pass-through word, the tracking id) and the settings and custom-size limits of one tray (63).
#include <cstddef>
#include <cstring>

#include "api_handles.h"
#include "api_state.h"
#include "cap_behaviours.h"
#include "context/install_stamps.h"
#include "devicelink/job_code_client.h"
#include "model/api_rule_queries.h"
#include "model/api_value_limits.h"
#include "model/value_validation.h"
#include "persistence/device_store.h"
#include "persistence/stamp_store.h"
#include "platform/windows.h"
#include "record_access.h"
#include "services/admin_test.h"
#include "services/text_conversion.h"
#include "settings/generated/setting_ids.h"
#include "settings/length_units.h"
#include "settings/snapshots.h"
#include "settings_item.h"
#include "shared_routines.h"
#include "static_tables.h"
#include "status_engine.h"
#include "status_records.h"

using namespace korv_setting_ids;

namespace {

// The single answer of ValidateSettingValue that lets DEVICE_APPLY_RAW write its value; every
// other answer refuses the sub-request.
constexpr int kValid = 1;
constexpr int32_t kCodeRefused = 7;
constexpr int32_t kCodeCharacter = 11;
constexpr int32_t kCodeReadOnly = 12;
constexpr int32_t kCodeNoGet = 13;
constexpr int32_t kCodeAdmin = 14;
constexpr int32_t kCodeMemory = 100;
// Compared with ==, so an empty password in state 2 is refused at exactly level 12, whereas
// kLevelVerifyRaw below is a lower bound.
constexpr int32_t kLevelSecurePassword = 12;
constexpr int32_t kLevelVerifyRaw = 12;

// Capabilities the records ask.
constexpr uint32_t kCapAuthOffered = 82;  // 1 authentication, 2 secure mode too
constexpr uint32_t kCapAuthOn = 89;
constexpr uint32_t kCapNameChars = 90;
constexpr uint32_t kCapPasswordChars = 91;
constexpr uint32_t kCapPaperSources = 2;
constexpr uint32_t kCapStoredStamps = 32;

// Status 54, 59, 60.
constexpr size_t kStateOffset = 4;
// The GET functions return these sizes both for a filled record and for a null record, which is
// how a caller asks how much room to provide.
constexpr int32_t kAuthStateBytes = 32;
constexpr int32_t kCredentialsBytes = 524;
// The two text fields follow each other without a gap: 8 + 257 = 265 and 265 + 259 = 524. Each
// length includes the closing NUL, so a name has at most 256 bytes and a password at most 258
// before the capability limits apply.
constexpr size_t kUserOffset = 8;
constexpr size_t kUserBytes = 257;
constexpr size_t kPasswordOffset = 265;
constexpr size_t kPasswordBytes = 259;
static_assert(kPasswordOffset + kPasswordBytes == static_cast<size_t>(kCredentialsBytes), "credentials record");
constexpr int32_t kAuthModeBytes = 44;
// The key field ends at 8 + 33 = 41, and the record is padded to 44. With the NUL counted, a key
// has at most 32 bytes.
constexpr size_t kKeyOffset = 8;
constexpr size_t kKeyBytes = 33;
// One bit for each job code item, handed to WriteJobCodeItem after the matching setting holds its
// new text.
constexpr DWORD kItemUserName = 0x800;
constexpr DWORD kItemPassword = 0x1000;
constexpr DWORD kItemNetworkKey = 0x2000;
constexpr DWORD kCharKindName = 1;
constexpr DWORD kCharKindPassword = 2;

// Status 50.
constexpr int32_t kDriverInfoBytes = 300;
constexpr size_t kSubOffset = 4;
// The version text covers offsets 8 to 39 and so lies over the value at 24 and the buffer address
// at 28. This works because the versions sub-request uses neither number.
constexpr size_t kVersionOffset = 8;
constexpr size_t kVersionBytes = 32;
constexpr size_t kValueOffset = 24;
constexpr size_t kBufferOffset = 28;
constexpr size_t kTextOffset = 40;
constexpr size_t kTextChars = 20;  // the text at 40 is read up to 20 characters
constexpr size_t kUserCodeChars = 8;
constexpr char kCoreVersion[] = "6.654";
constexpr DWORD kUserCodePage = 1010;
constexpr DWORD kUserCodeControl = 2570;
constexpr DWORD kItemUserCode = 0x1;
constexpr DWORD kFinisherNames = 723;
// The value at 24 in a punch names request: 0 asks for the size needed, 1 asks for the names to be
// copied to the buffer whose address is at 28.
constexpr uint32_t kNamesSize = 0;
constexpr uint32_t kNamesCopy = 1;

// Status 63.
constexpr int32_t kTrayInfoBytes = 56;
constexpr size_t kSourceOffset = 4;
// Three groups of four 32-bit fields fill the rest of the record: 8 + 16 = 24, 24 + 16 = 40, 40 +
// 16 = 56.
constexpr size_t kTrayFieldsOffset = 8;
constexpr size_t kLimitsKey1Offset = 24;
constexpr size_t kLimitsKey2Offset = 40;
constexpr uint32_t kManualSource = 4;
// The index in kDeviceTraySources that alone supplies the manual source's settings when the
// multi-tray option rule answers 1.
constexpr int kManualIndex = 27;
constexpr WORD kMultiTrayOption = 8;
// The size of SourceListed's stack array. A longer list is refused as a whole instead of being
// cut.
constexpr int32_t kSourceListMax = 256;

constexpr size_t kTextMax = 1024;

// Shared by the whole process. While it is null, OptionRule asks TestSettingOptionRule.
DeviceOptionRuleFn g_optionRule = nullptr;

ULONGLONG Raw(DriverContext *ctx, DWORD id) { return GetSettingRaw(ctx, id, nullptr); }

// A capability's answer on the handle of the call in progress (directly outside a call).
int32_t CapabilityAnswer(DriverContext *ctx, uint32_t capabilityId) {
  const int32_t handle = StatusCallHandle();
  return handle != 0 ? GetStatusEngineHooks()->queryCapability(handle, static_cast<int32_t>(capabilityId), nullptr)
                     : CapRunDirect(ctx, capabilityId, nullptr);
}
// -1 (no answer) and 0 (nothing offered) both close the gate. It is also applied to the name and
// password limits, where 0 means that no text could fit.
bool GateOpen(int32_t answer) { return answer != -1 && answer != 0; }

// 0 with 10354 off, 1 with 10354 on and 10355 off, 2 with both on.
uint32_t AuthState(DriverContext *ctx) {
  // 10355 is not read while 10354 is off, so a secure-mode value left over from earlier still
  // gives state 0.
  if (Raw(ctx, kQdmPrnFuncAuthenticationMode) == 0) return 0;
  return Raw(ctx, kQdmPrnFuncAuthenticationSecureMode) == 0 ? 1u : 2u;
}

// The pointer leads into the caller's record and promises no NUL. Code that reads through it has
// to bound itself by a measured length or by strnlen.
const char *FieldAt(const void *record, size_t offset) {
  return reinterpret_cast<const char *>(static_cast<const uint8_t *>(record) + offset);
}

// Every byte passes the input class and none is a double-byte lead byte.
bool CharactersPass(const char *text, int32_t n, DWORD kind) {
  bool ok = true;
  // The count is in bytes, and a count of 0 passes, which is how an empty password gets through.
  // Lead bytes are judged by the system's ANSI code page.
  for (int32_t i = 0; ok && i < n; ++i) {
    const BYTE c = static_cast<BYTE>(text[i]);
    ok = IsDBCSLeadByte(c) == FALSE && IsValidInputChar(c, kind) != FALSE;
  }
  return ok;
}

// The setting's text (at most kTextMax bytes) and a text into a setting, as every record does.
void SettingText(DriverContext *ctx, DWORD id, char (&out)[kTextMax + 1]) { StatusSettingText(ctx, id, out, sizeof out); }
void PutSettingText(DriverContext *ctx, DWORD id, const char *text, size_t length) {
  StatusPutSettingText(ctx, id, text, length);
}

// ---- Status 60 ----

// The pair of a state written to the settings and at once to printer data, 10354 first; on
// a failed write both get their old values back (10354's printer data too when the failure
// was on 10355).
bool WriteAuthState(DriverContext *ctx, uint32_t state) {
  // Both old values are read before the first write, because the undo has to restore the pair even
  // when only one half failed.
  const ULONGLONG oldMode = Raw(ctx, kQdmPrnFuncAuthenticationMode);
  const ULONGLONG oldSecure = Raw(ctx, kQdmPrnFuncAuthenticationSecureMode);
  SettingItem *mode = FindItemById(ctx, kQdmPrnFuncAuthenticationMode);
  SettingItem *secure = FindItemById(ctx, kQdmPrnFuncAuthenticationSecureMode);
  // Both items are needed for the printer data writes, so this exit comes before a setting has
  // changed and has nothing to undo.
  if (mode == nullptr || secure == nullptr) return false;
  // State 0 becomes 0/0, state 1 becomes 1/0 and state 2 becomes 1/1, the exact inverse of
  // AuthState.
  SetSettingRaw(ctx, kQdmPrnFuncAuthenticationMode, state != 0 ? 1 : 0);
  SetSettingRaw(ctx, kQdmPrnFuncAuthenticationSecureMode, state == 2 ? 1 : 0);
  const bool modeWritten = WriteItemToPrinterData(ctx->printer, ctx, mode) != FALSE;
  // A failed write of 10354 skips 10355, so the printer data of 10355 is not touched in that case.
  const bool secureWritten = modeWritten && WriteItemToPrinterData(ctx->printer, ctx, secure) != FALSE;
  if (!secureWritten) {
    // The settings go back first: the printer data write below is given only the item and no
    // value, so the old mode has to be in place before it runs.
    SetSettingRaw(ctx, kQdmPrnFuncAuthenticationMode, oldMode);
    SetSettingRaw(ctx, kQdmPrnFuncAuthenticationSecureMode, oldSecure);
    if (modeWritten) WriteItemToPrinterData(ctx->printer, ctx, mode);
  }
  return secureWritten;
}

// ---- Status 50 ----

const DeviceSubRequestRow *FindSubRequest(uint32_t code) {
  const DeviceSubRequestRow *found = nullptr;
  for (const DeviceSubRequestRow &row : kDeviceSubRequestRows) {
    // The first row with the code wins; later rows with the same code are ignored.
    if (found == nullptr && row.code == code) found = &row;
  }
  return found;
}
// The sub-request of the record when it is known and the API level reaches it.
const DeviceSubRequestRow *ActiveSubRequest(const void *record) {
  // An unknown code and a too low API level both give null. The callers treat that as success with
  // nothing to do: GET returns the record size, APPLY and VERIFY return 1.
  const DeviceSubRequestRow *row = FindSubRequest(RecordU32(record, kSubOffset));
  return row != nullptr && ApiGetLevel() >= row->level ? row : nullptr;
}

// The text at 40: its length up to 20 characters, or up to `limit` to see a longer one.
size_t TextLength(const void *record, size_t limit) { return strnlen(FieldAt(record, kTextOffset), limit); }

// GET reports this answer at offset 24 and APPLY refuses without it, so both directions follow the
// same page control.
bool UserCodeOffered(DriverContext *ctx) {
  return IsPageControlAvailable(ctx, kUserCodePage, kUserCodeControl, AVAILABLE_NOT_HIDDEN) != FALSE;
}

// The punch names' list: setting 62's, else 723's. 1 with the bytes needed (0: no names),
// -1 when the list fails.
int PunchNamesSize(DriverContext *ctx, DWORD *setting, DWORD *needed) {
  *setting = kQdmFuncSelectPunch;
  *needed = 0;
  // A null buffer of size 0 only measures the list; the bytes needed come back in needed.
  int rc = ListSettingOptionNames(ctx, *setting, 0, nullptr, needed);
  // The second list is tried only when the first succeeds and is empty. A failure of the first
  // list is returned as it is.
  if (rc >= 0 && *needed == 0) {
    *setting = kFinisherNames;
    rc = ListSettingOptionNames(ctx, *setting, 0, nullptr, needed);
  }
  return rc < 0 ? -1 : 1;
}

// The caller's buffer at 28 (a 32-bit address): writable when `bytes` from there lie in
// committed read-write pages of one region.
bool CallerBufferHolds(uint32_t address, DWORD bytes) {
  if (address == 0) return false;
  // The record holds 32 bits for the address, which are widened with zeros to the pointer size of
  // this process.
  const uintptr_t at = static_cast<uintptr_t>(address);
  MEMORY_BASIC_INFORMATION info = {};
  // VirtualQuery returns the number of bytes it filled in, so anything but the full structure size
  // means there is no usable answer.
  if (VirtualQuery(reinterpret_cast<LPCVOID>(at), &info, sizeof(info)) != sizeof(info)) return false;
  // The protection is compared as a whole value, so guard pages, copy-on-write pages and
  // executable writable pages are refused too.
  if (info.State != MEM_COMMIT || info.Protect != PAGE_READWRITE) return false;
  const uintptr_t end = reinterpret_cast<uintptr_t>(info.BaseAddress) + info.RegionSize;
  // The room is measured by subtraction, since at + bytes could wrap. With a region from 0x10000
  // of size 0x2000 and an address of 0x11F00, 0x12000 - 0x11F00 leaves 256 bytes: 256 pass and 257
  // do not.
  return end > at && end - at >= bytes;
}

// The handle's record of the call in progress (none outside a call).
uint32_t *LastNamesSize(ApiHandleLock &lock) {
  // The pointer leads into the handle's record, so it may be used only while the lock passed in is
  // alive.
  ApiHandleRecord *record = lock.record();
  return record != nullptr ? &record->punchNamesBytes : nullptr;
}

int32_t GetPunchNames(DriverContext *ctx, void *record) {
  const uint32_t mode = RecordU32(record, kValueOffset);
  if (mode != kNamesSize && mode != kNamesCopy) {
    StatusRecordCode(ctx, kCodeRefused);
    return -1;
  }
  // Held until the function returns, because last points into the locked record and is read or
  // written in the branches below.
  ApiHandleLock lock(StatusCallHandle());
  uint32_t *last = LastNamesSize(lock);
  DWORD setting = 0;
  DWORD needed = 0;
  int32_t result = kDriverInfoBytes;
  // A copy without a buffer address is refused before the list is measured.
  if (mode == kNamesCopy && RecordU32(record, kBufferOffset) == 0) {
    StatusRecordCode(ctx, kCodeRefused);
    result = -1;
  } else if (PunchNamesSize(ctx, &setting, &needed) < 0) {
    result = -1;
  } else if (needed == 0) {
    // Without names the request succeeds, but offset 28 and the remembered size both keep their
    // old contents.
    result = kDriverInfoBytes;
  } else if (mode == kNamesSize) {
    // Offset 28 changes its role with the mode: here it returns the byte count, while in a copy
    // request it brings the buffer address in. The count is also remembered on the handle for the
    // copy that follows.
    PutRecordU32(record, kBufferOffset, needed);
    if (last != nullptr) *last = needed;
  } else {
    const uint32_t address = RecordU32(record, kBufferOffset);
    // The list may have grown since the size was asked. If 120 bytes were reported and 150 are
    // needed now, the copy is refused. Without a remembered size this test passes and only the
    // memory test below limits the copy.
    const bool withinAsked = last == nullptr || *last == 0 || needed <= *last;
    DWORD written = 0;
    // The order matters: the buffer is tested before ListSettingOptionNames writes into it. The
    // copy has to answer exactly 0, whereas the measuring call accepts any answer that is not
    // negative.
    if (!withinAsked || !CallerBufferHolds(address, needed) ||
        ListSettingOptionNames(ctx, setting, needed,
                               reinterpret_cast<char *>(static_cast<uintptr_t>(address)), &written) != 0) {
      StatusRecordCode(ctx, kCodeRefused);
      result = -1;
    }
  }
  return result;
}

int32_t GetSubRequest(DriverContext *ctx, const DeviceSubRequestRow &row, void *record) {
  int32_t result = kDriverInfoBytes;
  // Scratch space for the user code and text cases, each of which fills it before reading it.
  char text[kTextMax + 1];
  switch (row.get) {
    case DEVICE_GET_VERSIONS: {
      char version[kVersionBytes] = {};
      ConvertWideToAnsi(version, GetDriverVersionText(), static_cast<int>(kVersionBytes));
      // Ends the text even when the conversion used all 32 bytes.
      version[kVersionBytes - 1] = 0;
      PutRecordText(record, kVersionOffset, kVersionBytes, version);
      PutRecordText(record, kTextOffset, kTextChars + 1, kCoreVersion);
      break;
    }
    case DEVICE_GET_USER_CODE: {
      // The offer flag is written first and does not stop the rest: the code is fetched and
      // returned even when the flag is 0.
      PutRecordU32(record, kValueOffset, UserCodeOffered(ctx) ? 1u : 0u);
      // The fetch has to come before the setting is read, so that the text returned reflects it.
      FetchJobCodeItems(ctx, kItemUserCode);
      SettingText(ctx, row.setting, text);
      const size_t n = std::strlen(text);
      // An empty code or one of more than 8 characters leaves offset 40 as the caller passed it.
      if (n >= 1 && n <= kUserCodeChars) PutRecordText(record, kTextOffset, kUserCodeChars + 1, text);
      break;
    }
    case DEVICE_GET_REFUSED:
      StatusRecordCode(ctx, kCodeNoGet);
      result = -1;
      break;
    case DEVICE_GET_PUNCH_NAMES:
      result = GetPunchNames(ctx, record);
      break;
    case DEVICE_GET_SETTING: {
      // A disabled or hidden setting is reported as 0, so the caller cannot tell it from a stored
      // 0. DEVICE_GET_RAW reports the stored value without this question.
      const bool available =
          IsSettingAvailable(ctx, row.setting, 0, AVAILABLE_NOT_DISABLED | AVAILABLE_NOT_HIDDEN) != FALSE;
      PutRecordU32(record, kValueOffset, available ? static_cast<uint32_t>(Raw(ctx, row.setting)) : 0u);
      break;
    }
    case DEVICE_GET_RAW:
      PutRecordU32(record, kValueOffset, static_cast<uint32_t>(Raw(ctx, row.setting)));
      break;
    case DEVICE_GET_TEXT:
      SettingText(ctx, row.setting, text);
      // Cuts the text to 20 characters, which with the NUL fill the 21 bytes given to
      // PutRecordText.
      text[kTextChars] = 0;
      PutRecordText(record, kTextOffset, kTextChars + 1, text);
      break;
    default:
      break;
  }
  return result;
}

bool ApplyUserCode(DriverContext *ctx, const DeviceSubRequestRow &row, const void *record) {
  // The refusals for a code that is not offered or has a wrong length record no error code;
  // missing administrator access and a character other than a digit do.
  if (!UserCodeOffered(ctx)) return false;
  if (CheckAdminAccess() == FALSE) {
    StatusRecordCode(ctx, kCodeAdmin);
    return false;
  }
  // Looking at up to 20 characters lets a code that is too long show itself: nine digits give n =
  // 9 and are refused instead of being cut to eight.
  const size_t n = TextLength(record, kTextChars);
  if (n == 0 || n > kUserCodeChars) return false;
  const char *code = FieldAt(record, kTextOffset);
  for (size_t i = 0; i < n; ++i) {
    if (code[i] < '0' || code[i] > '9') {
      StatusRecordCode(ctx, kCodeCharacter);
      return false;
    }
  }
  // The setting is written first because WriteJobCodeItem below receives only the item bit and no
  // text.
  PutSettingText(ctx, row.setting, code, n);
  WCHAR read[kUserCodeChars + 1] = {};  // item 1 takes 18 bytes
  // The text read here is not used. Only the success of the read counts: it selects the direct
  // write of the printer data value, and a failure selects WriteJobCodeItem.
  if (ReadJobCodeItemOnce(ctx->printer, 1, JOBCODE_TYPE_TEXT, read) != FALSE) {
    WCHAR wide[kUserCodeChars + 1] = {};
    // Every byte is an ASCII digit by now, so widening it gives the right UTF-16 character. The
    // zeroed array supplies the NUL.
    for (size_t i = 0; i < n; ++i) wide[i] = static_cast<WCHAR>(code[i]);
    // The size of a REG_SZ value includes its NUL: four digits take (4 + 1) * 2 = 10 bytes.
    SetPrinterDataW(ctx->printer, u"JCUserCode", REG_SZ, reinterpret_cast<LPBYTE>(wide),
                    static_cast<DWORD>((n + 1) * sizeof(WCHAR)));
  } else {
    WriteJobCodeItem(ctx, kItemUserCode);
  }
  return true;
}

// The stored watermark the value at 24 names, kept again as watermark slot 256; the
// document's settings are put back.
bool ApplyStoredStamp(DriverContext *ctx, const void *record) {
  const uint32_t value = RecordU32(record, kValueOffset);
  // This value is the slot the copy is saved to below, so it cannot also be the source.
  if (value == STAMP_UNCOUNTED) return false;
  // The capability is asked twice, first with a null list for the count and then with a list of
  // that size.
  const int32_t count = CapRunDirect(ctx, kCapStoredStamps, nullptr);
  if (count <= 0) return false;
  uint32_t *list = static_cast<uint32_t *>(LocalAlloc(LPTR, sizeof(uint32_t) * static_cast<size_t>(count)));
  if (list == nullptr) {
    StatusRecordCode(ctx, kCodeMemory);
    return false;
  }
  const int32_t listed = CapRunDirect(ctx, kCapStoredStamps, list);
  bool found = false;
  // Both bounds are needed: the second answer may be smaller than the first or -1, and a larger
  // one must not lead past the allocation.
  for (int32_t i = 0; i < listed && i < count; ++i) found = found || list[i] == value;
  // Freed before the result is looked at, so both ways out release the list.
  LocalFree(list);
  if (!found) return false;
  const bool pushed = PushSettingsSnapshot(ctx) != FALSE;
  if (pushed) {
    // Both watermark texts are emptied before the load, so that the document's own text or image
    // cannot end up in the stored copy.
    PutSettingText(ctx, kWdmWmChar, "", 0);
    PutSettingText(ctx, kWdmWmImage, "", 0);
    // The record counts stored watermarks from 1 and the slots count from 0, so value 1 loads slot
    // 0.
    LoadStampSlot(ctx, value - 1);
    SaveStampSlot(ctx, STAMP_UNCOUNTED);
  }
  // Runs on both paths, with FALSE when the push failed. After a successful push the document gets
  // its settings back, while slot 256 keeps what was saved.
  PopSettingsSnapshot(ctx, pushed ? TRUE : FALSE);
  return pushed;
}

bool ApplySubRequest(DriverContext *ctx, const DeviceSubRequestRow &row, const void *record) {
  bool ok = true;
  switch (row.apply) {
    case DEVICE_APPLY_USER_CODE:
      ok = ApplyUserCode(ctx, row, record);
      break;
    case DEVICE_APPLY_STAMP:
      ok = ApplyStoredStamp(ctx, record);
      break;
    case DEVICE_APPLY_REFUSED:
      StatusRecordCode(ctx, kCodeReadOnly);
      ok = false;
      break;
    case DEVICE_APPLY_RAW: {
      const ULONGLONG value = RecordU32(record, kValueOffset);
      // The value is validated before it is written, so a refused one leaves the setting as it
      // was.
      ok = ValidateSettingValue(row.setting, value, ctx) == kValid;
      if (ok) SetSettingRaw(ctx, row.setting, value);
      break;
    }
    case DEVICE_APPLY_TEXT:
      // At most 20 characters are taken and a longer text is cut there, so the field needs no NUL
      // within that range.
      PutSettingText(ctx, row.setting, FieldAt(record, kTextOffset), TextLength(record, kTextChars));
      break;
    default:
      break;
  }
  return ok;
}

// ---- Status 63 ----

bool SourceListed(DriverContext *ctx, uint32_t code) {
  const int32_t count = CapRunDirect(ctx, kCapPaperSources, nullptr);
  // A failed, empty or oversized list counts as not containing the source, and StatusGetTrayInfo
  // then refuses the record.
  if (count <= 0 || count > kSourceListMax) return false;
  uint32_t list[kSourceListMax] = {};
  const int32_t listed = CapRunDirect(ctx, kCapPaperSources, list);
  bool found = false;
  for (int32_t i = 0; i < listed && i < count; ++i) found = found || list[i] == code;
  return found;
}

void PutLimits(DriverContext *ctx, void *record, size_t offset, const FreeSizeLimitRow &row) {
  // The order in the record is longest, shortest, widest, narrowest. From offset 24 the largest
  // width therefore lands at 24 + 4 * 2 = 32.
  const LONG limits[4] = {row.mmMaxLength, row.mmMinLength, row.mmMaxWidth, row.mmMinWidth};
  for (size_t i = 0; i < 4; ++i) {
    PutRecordU32(record, offset + 4 * i, static_cast<uint32_t>(GetLengthForDisplay(ctx, 0, limits[i])));
  }
}

int OptionRule(DWORD settingId, WORD option, DriverContext *ctx) {
  return g_optionRule != nullptr ? g_optionRule(settingId, option, ctx) : TestSettingOptionRule(settingId, option, ctx);
}

}  // namespace

// Passing null brings back the default rule.
void SetDeviceOptionRule(DeviceOptionRuleFn rule) { g_optionRule = rule; }

// ---- Status 54 ----

int32_t StatusGetAuthState(DriverContext *ctx, uint32_t, void *record, int32_t) {
  int32_t result = -1;
  // The capability gate comes before the test for a null record, so even asking for the size fails
  // where authentication is not offered.
  if (ctx != nullptr && GateOpen(CapabilityAnswer(ctx, kCapAuthOffered))) {
    if (record != nullptr) PutRecordU32(record, kStateOffset, AuthState(ctx));
    result = kAuthStateBytes;
  }
  return result;
}

// ---- Status 59 ----

int32_t StatusGetCredentials(DriverContext *ctx, uint32_t, void *record, int32_t) {
  if (ctx == nullptr) return -1;
  // Only the state is filled in; the name and password fields stay as the caller passed them.
  if (record != nullptr) PutRecordU32(record, kStateOffset, AuthState(ctx));
  return kCredentialsBytes;
}

int32_t StatusApplyCredentials(DriverContext *ctx, uint32_t, void *record, uint8_t *, int32_t) {
  if (ctx == nullptr || record == nullptr) return -1;
  // Credentials are accepted only while authentication is on (89); that it is offered (82) does
  // not suffice.
  if (!GateOpen(CapabilityAnswer(ctx, kCapAuthOn))) return -1;
  const int32_t nameMax = CapabilityAnswer(ctx, kCapNameChars);
  const int32_t passwordMax = CapabilityAnswer(ctx, kCapPasswordChars);
  if (!GateOpen(nameMax) || !GateOpen(passwordMax)) return -1;
  const int32_t name = RecordTextLength(record, kUserOffset, kUserBytes);
  // A name is required, and one above the model's limit is refused rather than cut. Neither case
  // records an error code.
  if (name < 1 || name > nameMax) return -1;
  if (!CharactersPass(FieldAt(record, kUserOffset), name, kCharKindName)) {
    StatusRecordCode(ctx, kCodeCharacter);
    return -1;
  }
  const int32_t password = RecordTextLength(record, kPasswordOffset, kPasswordBytes);
  // A negative length means that the field holds no NUL. It has to be caught here, before the
  // length is used as a count.
  if (password < 0) return -1;
  if (ApiGetLevel() == kLevelSecurePassword && AuthState(ctx) == 2 && password == 0) return -1;
  if (password > passwordMax) return -1;
  if (!CharactersPass(FieldAt(record, kPasswordOffset), password, kCharKindPassword)) {
    StatusRecordCode(ctx, kCodeCharacter);
    return -1;
  }
  // All checks on both texts are done at this point, so a bad password cannot leave a new name
  // behind.
  PutSettingText(ctx, kWdmAuthenticationUserName, FieldAt(record, kUserOffset), static_cast<size_t>(name));
  PutSettingText(ctx, kWdmAuthenticationPassword, FieldAt(record, kPasswordOffset), static_cast<size_t>(password));
  WriteJobCodeItem(ctx, kItemUserName);
  WriteJobCodeItem(ctx, kItemPassword);
  return 1;
}

// ---- Status 60 ----

int32_t StatusGetAuthMode(DriverContext *ctx, uint32_t, void *record, int32_t) {
  if (ctx == nullptr) return -1;
  if (record != nullptr) PutRecordU32(record, kStateOffset, AuthState(ctx));
  return kAuthModeBytes;
}

int32_t StatusApplyAuthMode(DriverContext *ctx, uint32_t, void *record, uint8_t *, int32_t) {
  if (ctx == nullptr || record == nullptr) return -1;
  // The answer itself is kept, not just whether the gate is open, because state 2 needs an answer
  // of exactly 2.
  const int32_t offered = CapabilityAnswer(ctx, kCapAuthOffered);
  if (!GateOpen(offered)) return -1;
  if (CheckAdminAccess() == FALSE) {
    StatusRecordCode(ctx, kCodeAdmin);
    return -1;
  }
  const uint32_t state = RecordU32(record, kStateOffset);
  if (state > 2 || (state == 2 && offered != 2)) return -1;
  int32_t key = 0;
  if (state == 2) {
    // The key is read only for state 2. An empty key passes and is stored as an empty text.
    key = RecordTextLength(record, kKeyOffset, kKeyBytes);
    if (key < 0) return -1;
    const char *text = FieldAt(record, kKeyOffset);
    for (int32_t i = 0; i < key; ++i) {
      const BYTE c = static_cast<BYTE>(text[i]);
      // Only printable ASCII, from the space to the tilde, is allowed in the key.
      if (c < 0x20 || c > 0x7E || IsDBCSLeadByte(c) != FALSE) {
        StatusRecordCode(ctx, kCodeCharacter);
        return -1;
      }
    }
  }
  // The mode is written after the key has been checked and before it is stored, so a failed mode
  // write leaves the old key in place.
  if (!WriteAuthState(ctx, state)) return -1;
  if (state == 2) {
    PutSettingText(ctx, kWdmAuthenticationNetworkKey, FieldAt(record, kKeyOffset), static_cast<size_t>(key));
    WriteJobCodeItem(ctx, kItemNetworkKey);
  }
  return 1;
}

int32_t StatusVerifyAuthMode(DriverContext *ctx, uint32_t, void *record, uint8_t *, int32_t) {
  if (ctx == nullptr || record == nullptr) return -1;
  // Only the state is compared; a difference in the network key is not reported.
  return AuthState(ctx) == RecordU32(record, kStateOffset) ? 1 : -1;
}

// ---- Status 50 ----

int32_t StatusGetDriverInfo(DriverContext *ctx, uint32_t, void *record, int32_t) {
  if (ctx == nullptr) return -1;
  if (record == nullptr) return kDriverInfoBytes;
  const DeviceSubRequestRow *row = ActiveSubRequest(record);
  return row != nullptr ? GetSubRequest(ctx, *row, record) : kDriverInfoBytes;
}

int32_t StatusApplyDriverInfo(DriverContext *ctx, uint32_t, void *record, uint8_t *, int32_t) {
  if (ctx == nullptr || record == nullptr) return -1;
  const DeviceSubRequestRow *row = ActiveSubRequest(record);
  return row == nullptr || ApplySubRequest(ctx, *row, record) ? 1 : -1;
}

int32_t StatusVerifyDriverInfo(DriverContext *ctx, uint32_t, void *record, uint8_t *, int32_t) {
  if (ctx == nullptr || record == nullptr) return -1;
  const DeviceSubRequestRow *row = ActiveSubRequest(record);
  int32_t result = 1;
  // Only rows marked DEVICE_VERIFY_RAW are compared, and only from level 12 on. In all other cases
  // the answer is 1.
  if (row != nullptr && row->verify == DEVICE_VERIFY_RAW && ApiGetLevel() >= kLevelVerifyRaw) {
    result = Raw(ctx, row->setting) == RecordU32(record, kValueOffset) ? 1 : -1;
  }
  return result;
}

// ---- Status 63 ----

int32_t StatusGetTrayInfo(DriverContext *ctx, uint32_t, void *record, int32_t) {
  if (ctx == nullptr) return -1;
  if (record == nullptr) return kTrayInfoBytes;
  const uint32_t code = RecordU32(record, kSourceOffset);
  if (!SourceListed(ctx, code)) {
    StatusRecordCode(ctx, kCodeRefused);
    return -1;
  }
  // Clears offsets 8 to 55 so that a field without a setting or limit row reads 0; the source code
  // at 4 stays.
  std::memset(static_cast<uint8_t *>(record) + kTrayFieldsOffset, 0,
              static_cast<size_t>(kTrayInfoBytes) - kTrayFieldsOffset);
  // The rule is asked only for source 4. For other codes each index with that source is used.
  const bool onlyManual = code == kManualSource && OptionRule(kDmDefaultSource, kMultiTrayOption, ctx) == 1;
  // Every matching index writes the same four fields, so the last one in the table decides.
  for (int i = 0; i < DEVICE_TRAY_INDEXES; ++i) {
    if (kDeviceTraySources[i] != code || (onlyManual && i != kManualIndex)) continue;
    const DWORD index = static_cast<DWORD>(i);
    // The four settings of a tray are found by adding its index to a base id, so the ids of each
    // kind have to be consecutive and in the order of kDeviceTraySources.
    const DWORD settings[4] = {kQdmTray1Paper + index, kQdmTrayOrient0 + index, kQdmTray1Media + index,
                               kQdmTrayLock0 + index};
    for (size_t k = 0; k < 4; ++k) {
      PutRecordU32(record, kTrayFieldsOffset + 4 * k, static_cast<uint32_t>(Raw(ctx, settings[k])));
    }
  }
  bool key1 = false;
  bool key2 = false;
  const FreeSizeLimitRow *rows = GetDefaultFreeSizeLimitTable();
  // The table ends at a row with source 0, and a null table gives no limits. The search stops once
  // both groups are filled; until then a later row for the same group replaces an earlier one.
  for (const FreeSizeLimitRow *row = rows; row != nullptr && row->source != 0 && !(key1 && key2); ++row) {
    if ((row->osClass != 2 && row->osClass != 3) || row->source != code) continue;
    // Orientation 1 fills the group at 24 and any other orientation the group at 40.
    const bool first = row->orientation == 1;
    PutLimits(ctx, record, first ? kLimitsKey1Offset : kLimitsKey2Offset, *row);
    (first ? key1 : key2) = true;
  }
  return kTrayInfoBytes;
}
