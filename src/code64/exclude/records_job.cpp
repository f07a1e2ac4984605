// The status records that reach beyond the settings block: loading a settings file into the
// printer's settings and previewing its preset name and comment; the job type with the user
// id, passwords and names it hands the job-code plug-in.
#include <cstddef>
#include <cstring>

#include "api_state.h"
#include "cap_behaviours.h"
#include "driver_context.h"
#include "model/feature_lookup.h"
#include "model/description_records.h"
#include "model/judge_eval.h"
#include "model/value_validation.h"
#include "platform/windows.h"
#include "persistence/device_store.h"
#include "persistence/settings_files.h"
#include "record_access.h"
#include "services/file_primitives.h"
#include "services/ini_access.h"
#include "services/printer_names.h"
#include "services/store_paths.h"
#include "services/text_conversion.h"
#include "settings/generated/setting_ids.h"
#include "settings/snapshots.h"
#include "settings_item.h"
#include "shared_routines.h"
#include "template_tables.h"
#include "status_engine.h"
#include "status_records.h"

namespace {

constexpr size_t kPathOffset = 4;
constexpr size_t kPathBytes = 260;
constexpr size_t kNameOffset = 264;
constexpr size_t kNameBytes = 37;
constexpr size_t kCommentOffset = 301;
constexpr size_t kCommentBytes = 513;
constexpr int32_t kFileRecordBytes = 824;
static_assert(kCommentOffset + kCommentBytes <= static_cast<size_t>(kFileRecordBytes), "settings-file record");
constexpr DWORD kPreviewLoad = 0x8000;
constexpr DWORD kStoreLoadFailed = 1;
constexpr int32_t kCodeFile = 10;
constexpr int32_t kCodeLoadFailed = 1001;

// The job-code items a loaded file hands to the plug-in, in the order they go.
const DWORD kFileJobCodeWrites[] = {0x2, 0x4, 0x8, 0x10, 0x80, 0x800};
constexpr DWORD kJobCodeUserCode = 0x1;


// The record's path as UTF-16 when its field is terminated, absolute and names a readable
// file; records 10 for a path that is not. False also for an unterminated field.
bool SettingsFilePath(DriverContext *ctx, const void *record, WCHAR (&path)[kPathBytes]) {
  if (RecordTextLength(record, kPathOffset, kPathBytes) < 0) return false;
  char ansi[kPathBytes] = {};
  std::memcpy(ansi, static_cast<const uint8_t *>(record) + kPathOffset, kPathBytes);
  ConvertAnsiToWide(path, ansi, static_cast<int>(kPathBytes));
  if (path[0] == 0 || !IsAbsolutePath(path) || !FileExists(path)) {
    StatusRecordCode(ctx, kCodeFile);
    return false;
  }
  return true;
}

// The printer's name as the file's section (empty when it cannot be had).
void PrinterSection(DriverContext *ctx, WCHAR (&section)[kPathBytes]) {
  section[0] = 0;
  LPCWSTR name = GetPrinterName(ctx);
  if (name == nullptr) return;
  size_t n = 0;
  while (n + 1 < kPathBytes && name[n] != 0) {
    section[n] = name[n];
    ++n;
  }
  section[n] = 0;
}

// A comment's "\n" pairs as CR LF, cut to the field; the result is NUL-terminated.
void ExpandLineBreaks(const char *from, char *to, size_t capacity) {
  size_t out = 0;
  for (size_t i = 0; from[i] != 0 && out + 1 < capacity; ++i) {
    if (from[i] == '\\' && from[i + 1] == 'n') {
      if (out + 2 >= capacity) break;
      to[out++] = '\r';
      to[out++] = '\n';
      ++i;
    } else {
      to[out++] = from[i];
    }
  }
  to[out] = 0;
}

}  // namespace

int32_t StatusApplySettingsFile(DriverContext *ctx, uint32_t, void *record, uint8_t *, int32_t) {
  int32_t result = -1;
  WCHAR path[kPathBytes] = {};
  WCHAR section[kPathBytes] = {};
  const ULONGLONG method = ctx != nullptr ? GetSettingRaw(ctx, kQdmPrnMethod, nullptr) : 0;
  if (ctx == nullptr || ctx->work == nullptr || record == nullptr) {
    result = -1;
  } else if (method == 3 || method == 5 || method == 7) {
    result = -1;
  } else if (!SettingsFilePath(ctx, record, path)) {
    result = -1;
  } else {
    PrinterSection(ctx, section);
    if (!HasAnyLockBit(ctx) || CheckLockedSettingsInFile(ctx, section, path)) {
      // The file's chapter device items stand: the once-per-context load must not run over them.
      ctx->work->chapterDeviceItemsLoaded = 1;
      LoadSettingsFile(ctx->printer, path, 0, ctx);
      if (GetSettingRaw(ctx, kQdmFuncSelectMargin, nullptr) == 0) ResetShiftSettings(ctx);
      // A file that did not load hands the plug-in nothing: its owner name, passwords and ids
      // stay as they were.
      if (GetContextLastError(ctx) == kStoreLoadFailed) {
        StatusRecordCode(ctx, kCodeLoadFailed);
      } else {
        FetchJobCodeItems(ctx, kJobCodeUserCode);
        for (DWORD item : kFileJobCodeWrites) WriteJobCodeItem(ctx, item);
        SaveDocumentSettingsToPrinter(ctx->printer, ctx);
        result = 1;
      }
    }
  }
  return result;
}

int32_t StatusGetSettingsFile(DriverContext *ctx, uint32_t, void *record, int32_t) {
  int32_t result = kFileRecordBytes;
  WCHAR path[kPathBytes] = {};
  if (ctx == nullptr) {
    result = -1;
  } else if (record == nullptr) {
    result = kFileRecordBytes;
  } else if (!SettingsFilePath(ctx, record, path)) {
    result = -1;
  } else if (!PushSettingsSnapshot(ctx)) {
    result = -1;
  } else {
    LoadSettingsFile(ctx->printer, path, kPreviewLoad, ctx);
    const bool failed = GetContextLastError(ctx) == kStoreLoadFailed;
    PopSettingsSnapshot(ctx, TRUE);
    if (failed) {
      StatusRecordCode(ctx, kCodeLoadFailed);
      result = -1;
    } else {
      WCHAR section[kPathBytes] = {};
      PrinterSection(ctx, section);
      WCHAR name[kNameBytes] = {};
      WCHAR comment[kCommentBytes] = {};
      ReadIniString(section, u"wdmPresetName", u"", name, kNameBytes, path);
      ReadIniString(section, u"wdmPresetComment", u"", comment, kCommentBytes, path);
      char ansiName[kNameBytes] = {};
      char ansiComment[kCommentBytes + 1] = {};
      ConvertWideToAnsi(ansiName, name, static_cast<int>(kNameBytes) - 1);
      ConvertWideToAnsi(ansiComment, comment, static_cast<int>(kCommentBytes));
      char expanded[kCommentBytes] = {};
      ExpandLineBreaks(ansiComment, expanded, kCommentBytes);
      PutRecordText(record, kNameOffset, kNameBytes, ansiName);
      PutRecordText(record, kCommentOffset, kCommentBytes, expanded);
    }
  }
  return result;
}

namespace {

// Status 10: version 1 from level 1, 2 (the 8-digit passwords) from 10, 3 (the fields of job
// types 8 to 10 and the shared print data) from 14.
const RecordVersionRow kJobVersions[] = {{392, 1}, {408, 10}, {484, 14}};
constexpr uint32_t kJobVersionCount = sizeof(kJobVersions) / sizeof(kJobVersions[0]);
constexpr uint32_t kCapPasswordDigits = 83;
constexpr WORD kStoredJobFreeSizeMessage = 10075;
constexpr int32_t kCodeJobText = 11;
constexpr int32_t kCodeVersion = 6;
constexpr int kValid = 1;
constexpr size_t kTextMax = 1024;

// The job record's fields: offset, width, flag.
struct JobField {
  size_t offset, bytes;
  uint32_t flag;
};
constexpr JobField kUserId{12, 9, 0x1};
constexpr JobField kJobPassword4{21, 5, 0x2};
constexpr JobField kStoredPassword4{26, 5, 0x4};
constexpr JobField kOwnerName{31, 17, 0x8};
constexpr JobField kDocumentName{48, 17, 0x10};
constexpr JobField kMergeFile{65, 65, 0x20};
constexpr JobField kOverlayPath{130, 260, 0x40};
constexpr JobField kJobPassword8{390, 9, 0x80};
constexpr JobField kStoredPassword8{399, 9, 0x100};
constexpr JobField kPauseDocument{408, 17, 0x200};
constexpr JobField kSaveDocument{425, 17, 0x400};
constexpr JobField kSavePassword{442, 9, 0x800};
constexpr JobField kPrintSaveDocument{451, 17, 0x1000};
constexpr JobField kPrintSavePassword{468, 9, 0x2000};
constexpr size_t kSharedOffset = 480;
constexpr uint32_t kSharedFlag = 0x4000;
static_assert(kSharedOffset + 4 == 484, "job record, version 3");
static_assert(kStoredPassword8.offset + kStoredPassword8.bytes <= 408, "job record, version 2");
static_assert(kOverlayPath.offset + kOverlayPath.bytes == kJobPassword8.offset, "job record, version 1");

// Job-code items of the plug-in.
constexpr DWORD kItemOwner = 0x2, kItemJobPassword = 0x4, kItemUserId = 0x8, kItemDocument = 0x10,
                kItemStoredPassword = 0x80;

// A field's text: empty and false when its bytes hold no NUL.
bool FieldText(const void *record, const JobField &f, const char **text, int32_t *length) {
  *length = RecordTextLength(record, f.offset, f.bytes);
  *text = reinterpret_cast<const char *>(static_cast<const uint8_t *>(record) + f.offset);
  return *length >= 0;
}

bool IsLettersAndDigits(const char *text, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    const char c = text[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  }
  return true;
}
bool IsDigits(const char *text, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}
// A double quote outside double-byte characters (a lead byte takes its trail byte along).
bool HasQuote(const char *text, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    if (IsDBCSLeadByte(static_cast<BYTE>(text[i]))) {
      ++i;
    } else if (text[i] == '"') {
      return true;
    }
  }
  return false;
}

// The setting's text, cut to the buffer (empty without the item).
void SettingText(DriverContext *ctx, DWORD id, char (&out)[kTextMax + 1]) {
  std::memset(out, 0, sizeof out);
  SettingItem *item = nullptr;
  const ULONGLONG at = GetSettingRaw(ctx, id, &item);
  if (item == nullptr || at == 0) return;
  const size_t n = ITEM_SIZE(item) < kTextMax ? ITEM_SIZE(item) : kTextMax;
  std::memcpy(out, reinterpret_cast<const void *>(static_cast<UINT_PTR>(at)), n);
}

// The text into the setting, cut to its size less its NUL.
void PutSettingText(DriverContext *ctx, DWORD id, const char *text, size_t length) {
  SettingItem *item = FindItemById(ctx, id);
  if (item == nullptr || ITEM_SIZE(item) == 0 || ITEM_SIZE(item) > kTextMax) return;
  char buffer[kTextMax] = {};
  const size_t n = length < ITEM_SIZE(item) ? length : ITEM_SIZE(item) - 1;
  std::memcpy(buffer, text, n);
  WriteItemValue(ctx, item, static_cast<ULONGLONG>(reinterpret_cast<UINT_PTR>(buffer)));
}
void PutField(DriverContext *ctx, DWORD id, const void *record, const JobField &f) {
  const char *text = nullptr;
  int32_t n = 0;
  if (FieldText(record, f, &text, &n)) PutSettingText(ctx, id, text, static_cast<size_t>(n));
}

// The setting's text after the plug-in's item (0: no item).
size_t StoredText(DriverContext *ctx, DWORD item, DWORD id, char (&out)[kTextMax + 1]) {
  if (item != 0) FetchJobCodeItems(ctx, item);
  SettingText(ctx, id, out);
  return std::strlen(out);
}

// Capability 83: the digits of a password, 4 or 8 (-1 and 0 count as 4).
uint32_t PasswordDigits(DriverContext *ctx) {
  HANDLE printer = ctx->printer;
  const int32_t answer = CapRunDirect(ctx, kCapPasswordDigits, nullptr);
  ctx->printer = printer;
  return answer == 8 ? 8 : 4;
}

bool IsFreeSizeOutput(DriverContext *ctx) {
  const DWORD out = static_cast<DWORD>(GetSettingRaw(ctx, kQdmOutPaperSize, nullptr));
  if (IsFreeSizePaperValue(out)) return true;
  return out == 1024 && IsFreeSizePaperValue(static_cast<DWORD>(GetSettingRaw(ctx, kDmPaperSize, nullptr)));
}

// With the job type at 3 the rules raise the stored-job free-size alert.
bool StoredJobAlert(DriverContext *ctx) {
  const FeatureNode *node = FindFeatureNode(kQdmPrnMethod, ctx);
  if (node == nullptr) return false;
  const ULONGLONG before = GetSettingRaw(ctx, kQdmPrnMethod, nullptr);
  SetSettingRaw(ctx, kQdmPrnMethod, 3);
  const WORD alertId = GetFeatureAlert(node, ctx);
  SetSettingRaw(ctx, kQdmPrnMethod, before);
  const Alert *alert = alertId != 0 ? FindAlertById(ctx, alertId) : nullptr;
  return alert != nullptr && alert->messageId == kStoredJobFreeSizeMessage;
}

// The user id a job type needs: the record's (letters and digits) with its flag, else the
// stored one must be non-empty.
bool UserIdPresent(DriverContext *ctx, const void *record, uint32_t flags) {
  const char *text = nullptr;
  int32_t n = 0;
  if ((flags & kUserId.flag) != 0) return FieldText(record, kUserId, &text, &n) && n > 0 && IsLettersAndDigits(text, n);
  char stored[kTextMax + 1];
  return StoredText(ctx, kItemUserId, kQdmUserID, stored) > 0;
}
// Job types 0 and 3: a given user id, when not empty, is letters and digits.
bool UserIdValid(const void *record, uint32_t flags) {
  const char *text = nullptr;
  int32_t n = 0;
  if ((flags & kUserId.flag) == 0) return true;
  return FieldText(record, kUserId, &text, &n) && IsLettersAndDigits(text, n);
}
// Digits of `least` to `most` characters (0 least: empty also passes).
bool PasswordField(const void *record, const JobField &f, int32_t least, int32_t most, bool emptyPasses) {
  const char *text = nullptr;
  int32_t n = 0;
  if (!FieldText(record, f, &text, &n)) return false;
  if (n == 0) return emptyPasses;
  return n >= least && n <= most && IsDigits(text, n);
}
bool NoQuote(const void *record, const JobField &f) {
  const char *text = nullptr;
  int32_t n = 0;
  return FieldText(record, f, &text, &n) && !HasQuote(text, n);
}

// An overlay path: optional drive, none of / : ; , * ? < > | ", a backslash, a valid last
// part whose extension is "qpy" in any case.
bool IsOverlayPath(const char *text, int32_t n) {
  if (n <= 0) return false;
  const char *rest = text;
  int32_t restLength = n;
  if (n >= 2 && ((text[0] >= 'a' && text[0] <= 'z') || (text[0] >= 'A' && text[0] <= 'Z')) && text[1] == ':') {
    rest += 2;
    restLength -= 2;
  }
  if (!IsValidPath(rest, static_cast<size_t>(restLength))) return false;
  if (std::memchr(rest, '\\', static_cast<size_t>(restLength)) == nullptr) return false;
  const char *last = PathLastComponent(rest, static_cast<size_t>(restLength));
  const size_t lastLength = static_cast<size_t>(rest + restLength - last);
  if (lastLength == 0 || !IsValidFileName(last, lastLength, FALSE)) return false;
  DWORD extLength = 0;
  const char *ext = PathExtension(rest, static_cast<size_t>(restLength), &extLength);
  return extLength == 3 && (ext[0] | 0x20) == 'q' && (ext[1] | 0x20) == 'p' && (ext[2] | 0x20) == 'y';
}

// The overlay file can be created: a missing folder and file are made for the test and
// removed again (only those made here). The file's full path in the ANSI code page.
bool OverlayCreatable(const char *text, char (&full)[kPathBytes]) {
  WCHAR path[kPathBytes] = {};
  ConvertAnsiToWide(path, text, static_cast<int>(kPathBytes));
  WCHAR folder[kPathBytes] = {};
  std::memcpy(folder, path, sizeof folder);
  size_t cut = 0;
  for (size_t i = 0; i < kPathBytes && folder[i] != 0; ++i) {
    if (folder[i] == u'\\') cut = i;
  }
  folder[cut] = 0;
  bool madeFolder = false;
  if (folder[0] != 0 && GetFileAttributesW(folder) == INVALID_FILE_ATTRIBUTES) {
    madeFolder = CreateDirectoryW(folder, nullptr) != FALSE;
    if (!madeFolder) return false;
  }
  bool ok = true;
  if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) {
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ok = file != INVALID_HANDLE_VALUE;
    if (ok) {
      CloseHandle(file);
      DeleteFileW(path);
    }
  }
  WCHAR wide[kPathBytes] = {};
  const DWORD got = ok ? GetFullPathNameW(path, static_cast<DWORD>(kPathBytes), wide, nullptr) : 0;
  ok = ok && got != 0 && got < kPathBytes;
  if (madeFolder) RemoveDirectoryW(folder);
  std::memset(full, 0, sizeof full);
  if (ok) ConvertWideToAnsi(full, wide, static_cast<int>(kPathBytes) - 1);
  return ok && full[0] != 0;
}

// Step 6 of the job type's checks; `shared` is set when the shared print data is to be written.
bool JobFieldsHold(DriverContext *ctx, uint32_t type, const void *record, uint32_t flags, uint32_t digits,
                   bool *shared) {
  *shared = false;
  const char *text = nullptr;
  int32_t n = 0;
  const int32_t most = digits == 4 ? 4 : 8;
  switch (type) {
    case 0:
      return UserIdValid(record, flags);
    case 1: {
      if (!UserIdPresent(ctx, record, flags)) return false;
      if ((flags & kJobPassword4.flag) != 0) return PasswordField(record, kJobPassword4, 4, 4, false);
      if ((flags & kJobPassword8.flag) != 0) return PasswordField(record, kJobPassword8, 4, most, false);
      char stored[kTextMax + 1];
      return StoredText(ctx, kItemJobPassword, kQdmJOBPassword, stored) >= 4;
    }
    case 2:
      return UserIdPresent(ctx, record, flags);
    case 3:
      if (!UserIdValid(record, flags)) return false;
      if ((flags & kStoredPassword4.flag) != 0) {
        if (!PasswordField(record, kStoredPassword4, 4, 4, true)) return false;
      } else if ((flags & kStoredPassword8.flag) != 0) {
        if (!PasswordField(record, kStoredPassword8, 4, most, true)) return false;
      }
      if ((flags & kOwnerName.flag) != 0 && !NoQuote(record, kOwnerName)) return false;
      return (flags & kDocumentName.flag) == 0 || NoQuote(record, kDocumentName);
    case 5:
      if ((flags & kMergeFile.flag) == 0) return true;
      return FieldText(record, kMergeFile, &text, &n) && IsValidFileName(text, static_cast<size_t>(n), FALSE);
    case 7:
      if (GetSettingRaw(ctx, kQdmFuncSelectWaterMark, nullptr) != 0) return false;
      if ((flags & kOverlayPath.flag) != 0) return FieldText(record, kOverlayPath, &text, &n) && IsOverlayPath(text, n);
      {
        char stored[kTextMax + 1];
        return StoredText(ctx, 0, kWdmOvlPath, stored) > 0;
      }
    case 8:
    case 9:
    case 10: {
      if (!UserIdPresent(ctx, record, flags & ~kUserId.flag)) {
        if ((flags & kUserId.flag) == 0) return false;
      }
      if ((flags & kUserId.flag) != 0) {
        if (!FieldText(record, kUserId, &text, &n) || n == 0) return false;
        if (!IsLettersAndDigits(text, n)) {
          StatusRecordCode(ctx, kCodeJobText);
          return false;
        }
      }
      const uint32_t documentFlag = type == 8 ? 0x200u : type == 9 ? 0x400u : 0x1000u;
      if ((flags & documentFlag) != 0) {
        if (!FieldText(record, kDocumentName, &text, &n)) return false;
        if (HasQuote(text, n)) {
          StatusRecordCode(ctx, kCodeJobText);
          return false;
        }
      }
      if (type == 8) return true;
      const uint32_t passwordFlag = type == 9 ? kSavePassword.flag : kPrintSavePassword.flag;
      if ((flags & passwordFlag) != 0) {
        if (!FieldText(record, kStoredPassword8, &text, &n) || (n != 0 && (n < 4 || n > 8))) return false;
        if (!IsDigits(text, n)) {
          StatusRecordCode(ctx, kCodeJobText);
          return false;
        }
      }
      if ((flags & kSharedFlag) != 0 &&
          IsSettingAvailable(ctx, kQdmSharedPrnData, 0, AVAILABLE_NOT_DISABLED | AVAILABLE_NOT_HIDDEN)) {
        if (ValidateSettingValue(kQdmSharedPrnData, RecordU32(record, kSharedOffset), ctx) != kValid) return false;
        *shared = true;
      }
      return true;
    }
    default:
      return false;  // 4, 6 and any value above 10
  }
}

void StoreAtOnce(DriverContext *ctx, DWORD id) {
  SettingItem *item = FindItemById(ctx, id);
  if (item != nullptr) WriteItemToPrinterOrStore(ctx->printer, ctx, item, GetUserStorePath(ctx));
}

// The user id of job types 0, 1, 2, 3 and 8 to 10, then its item.
void WriteUserId(DriverContext *ctx, const void *record, uint32_t flags) {
  if ((flags & kUserId.flag) == 0) return;
  PutField(ctx, kQdmUserID, record, kUserId);
  WriteJobCodeItem(ctx, kItemUserId);
}
void WriteFieldAndItem(DriverContext *ctx, const void *record, uint32_t flags, const JobField &f, DWORD id,
                       DWORD item) {
  if ((flags & f.flag) == 0) return;
  PutField(ctx, id, record, f);
  if (item != 0) WriteJobCodeItem(ctx, item);
}

}  // namespace

int32_t StatusApplyJobType(DriverContext *ctx, uint32_t, void *record, uint8_t *, int32_t) {
  if (ctx == nullptr || record == nullptr) return -1;
  const uint32_t version = StatusApplyVersion(kJobVersions, kJobVersionCount, RecordU32(record, 0));
  if (version == 0) return -1;
  const uint32_t digits = PasswordDigits(ctx);
  if (digits == 8 && version == 1) return -1;
  const uint32_t type = RecordU32(record, 4);
  if (ValidateSettingValue(kQdmPrnMethod, type, ctx) != kValid) return -1;
  if (type == 3 && IsFreeSizeOutput(ctx) && StoredJobAlert(ctx)) return -1;
  uint32_t flags = RecordU32(record, 8);
  if (version == 1) flags &= ~0x7F80u;
  if (version == 2) flags &= ~0x7E00u;
  bool shared = false;
  if (!JobFieldsHold(ctx, type, record, flags, digits, &shared)) return -1;
  char overlay[kPathBytes] = {};
  if (type == 7 && (flags & kOverlayPath.flag) != 0) {
    const char *text = nullptr;
    int32_t n = 0;
    FieldText(record, kOverlayPath, &text, &n);
    if (!OverlayCreatable(text, overlay)) return -1;
  }
  SetSettingRaw(ctx, kQdmPrnMethod, type);
  StoreAtOnce(ctx, kQdmPrnMethod);
  switch (type) {
    case 0:
    case 2:
      WriteUserId(ctx, record, flags);
      break;
    case 1:
      WriteUserId(ctx, record, flags);
      WriteFieldAndItem(ctx, record, flags, kJobPassword4, kQdmJOBPassword, kItemJobPassword);
      WriteFieldAndItem(ctx, record, flags, kJobPassword8, kQdmJOBPassword, kItemJobPassword);
      break;
    case 3:
      WriteUserId(ctx, record, flags);
      WriteFieldAndItem(ctx, record, flags, kStoredPassword4, kQdmStoredPassword, kItemStoredPassword);
      WriteFieldAndItem(ctx, record, flags, kOwnerName, kQdmOwnerName, kItemOwner);
      WriteFieldAndItem(ctx, record, flags, kDocumentName, kQdmDocumentName, kItemDocument);
      WriteFieldAndItem(ctx, record, flags, kStoredPassword8, kQdmStoredPassword, kItemStoredPassword);
      break;
    case 5:
      WriteFieldAndItem(ctx, record, flags, kMergeFile, kQdmMergeFileName, 0);
      break;
    case 7:
      if ((flags & kOverlayPath.flag) != 0) {
        PutSettingText(ctx, kWdmOvlPath, overlay, std::strlen(overlay));
        StoreAtOnce(ctx, kWdmOvlPath);
      }
      break;
    default: {  // 8, 9 and 10: the document name at 48, the password at 399
      WriteUserId(ctx, record, flags);
      const uint32_t documentFlag = type == 8 ? 0x200u : type == 9 ? 0x400u : 0x1000u;
      if ((flags & documentFlag) != 0) PutField(ctx, kQdmDocumentName, record, kDocumentName);
      const uint32_t passwordFlag = type == 9 ? kSavePassword.flag : type == 10 ? kPrintSavePassword.flag : 0u;
      if ((flags & passwordFlag) != 0) PutField(ctx, kQdmStoredPassword, record, kStoredPassword8);
      if (shared) {
        SetSettingRaw(ctx, kQdmSharedPrnData, RecordU32(record, kSharedOffset));
        StoreAtOnce(ctx, kQdmSharedPrnData);
      }
      break;
    }
  }
  return 1;
}

namespace {

// A stored text into its field when it is not empty and fits `most` characters.
void FillField(void *record, const JobField &f, const char *text, size_t most) {
  const size_t n = std::strlen(text);
  if (n != 0 && n <= most && n < f.bytes) PutRecordText(record, f.offset, f.bytes, text);
}

void ReadFromStore(DriverContext *ctx, DWORD id) {
  SettingItem *item = FindItemById(ctx, id);
  if (item != nullptr) ReadItemFromIni(ctx, item, GetUserStorePath(ctx), nullptr, nullptr);
}

}  // namespace

int32_t StatusGetJobType(DriverContext *ctx, uint32_t, void *record, int32_t requested) {
  if (ctx == nullptr) return -1;
  const uint32_t version = StatusGetVersion(kJobVersions, kJobVersionCount, requested);
  if (version == 0) {
    StatusRecordCode(ctx, kCodeVersion);
    return -1;
  }
  const int32_t size = static_cast<int32_t>(kJobVersions[version - 1].size);
  if (record == nullptr) return size;
  if (version == 1 && PasswordDigits(ctx) == 8) {
    StatusRecordCode(ctx, kCodeVersion);
    return -1;
  }
  ReadFromStore(ctx, kQdmPrnMethod);
  ReadFromStore(ctx, kQdmSharedPrnData);
  PutRecordU32(record, 4, static_cast<uint32_t>(GetSettingRaw(ctx, kQdmPrnMethod, nullptr)));
  uint32_t flags = 0x79;
  if (version == 1) flags |= 0x6;
  if (version >= 2) flags |= 0x180;
  if (version == 3) flags |= 0x7E00;
  PutRecordU32(record, 8, flags);
  // Every text field of the version, cleared.
  std::memset(static_cast<uint8_t *>(record) + kUserId.offset, 0, kJobPassword8.offset - kUserId.offset);
  if (version >= 2) std::memset(static_cast<uint8_t *>(record) + kJobPassword8.offset, 0, 18);
  if (version == 3) std::memset(static_cast<uint8_t *>(record) + kPauseDocument.offset, 0, 477 - kPauseDocument.offset);
  char text[kTextMax + 1];
  StoredText(ctx, kItemUserId, kQdmUserID, text);
  FillField(record, kUserId, text, 8);
  StoredText(ctx, kItemJobPassword, kQdmJOBPassword, text);
  if ((flags & kJobPassword4.flag) != 0) FillField(record, kJobPassword4, text, 4);
  else if ((flags & kJobPassword8.flag) != 0) FillField(record, kJobPassword8, text, 8);
  char stored[kTextMax + 1];
  StoredText(ctx, kItemStoredPassword, kQdmStoredPassword, stored);
  if ((flags & kStoredPassword4.flag) != 0) FillField(record, kStoredPassword4, stored, 4);
  else if ((flags & kStoredPassword8.flag) != 0) FillField(record, kStoredPassword8, stored, 8);
  StoredText(ctx, kItemOwner, kQdmOwnerName, text);
  FillField(record, kOwnerName, text, 16);
  char document[kTextMax + 1];
  StoredText(ctx, kItemDocument, kQdmDocumentName, document);
  FillField(record, kDocumentName, document, 16);
  StoredText(ctx, 0, kQdmMergeFileName, text);
  FillField(record, kMergeFile, text, 64);
  StoredText(ctx, 0, kWdmOvlPath, text);
  FillField(record, kOverlayPath, text, 259);
  if (version == 3) {
    FillField(record, kPauseDocument, document, 16);
    FillField(record, kSaveDocument, document, 16);
    FillField(record, kPrintSaveDocument, document, 16);
    FillField(record, kSavePassword, stored, 8);
    FillField(record, kPrintSavePassword, stored, 8);
    PutRecordU32(record, kSharedOffset, static_cast<uint32_t>(GetSettingRaw(ctx, kQdmSharedPrnData, nullptr)));
  }
  return size;
}

int32_t StatusVerifyJobType(DriverContext *ctx, uint32_t, void *record, uint8_t *, int32_t) {
  if (ctx == nullptr || record == nullptr) return -1;
  return RecordU32(record, 4) == static_cast<uint32_t>(GetSettingRaw(ctx, kQdmPrnMethod, nullptr)) ? 1 : -1;
}
