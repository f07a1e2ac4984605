// The status records that reach beyond the settings block: loading a settings file into the
// printer's settings and previewing its preset name and comment; the job type with the user
// id, passwords and names it hands the job-code plug-in; the API's own watermark kept in the
// per-user store and the choice of a document's watermark; the user id alone.
#include <cstddef>
#include <cstring>

#include "api_frame.h"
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
#include "persistence/stamp_store.h"
#include "record_access.h"
#include "services/file_primitives.h"
#include "services/ini_access.h"
#include "services/printer_names.h"
#include "services/resource_libraries.h"
#include "services/store_paths.h"
#include "services/text_conversion.h"
#include "settings/generated/setting_ids.h"
#include "settings/snapshots.h"
#include "settings_item.h"
#include "shared_routines.h"
#include "static_tables.h"
#include "template_tables.h"
#include "status_engine.h"
#include "status_records.h"

namespace {

// The record is packed without gaps up to its last text: path at 4 to 263, preset name at 264 to
// 300, comment at 301 to 813. The bytes from 814 to 823 are neither read nor written here. The
// path is input, the other two are output, so one buffer serves both directions of the preview.
constexpr size_t kPathOffset = 4;
constexpr size_t kPathBytes = 260;
constexpr size_t kNameOffset = 264;
constexpr size_t kNameBytes = 37;
constexpr size_t kCommentOffset = 301;
constexpr size_t kCommentBytes = 513;
constexpr int32_t kFileRecordBytes = 824;
static_assert(kCommentOffset + kCommentBytes <= static_cast<size_t>(kFileRecordBytes), "settings-file record");
// Third argument of LoadSettingsFile for the preview; the real load passes 0 there.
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
  // The terminator is proved before the copy below, so the conversion meets a NUL inside the 260
  // bytes and does not depend on the initialiser of the local buffer.
  if (RecordTextLength(record, kPathOffset, kPathBytes) < 0) return false;
  char ansi[kPathBytes] = {};
  std::memcpy(ansi, static_cast<const uint8_t *>(record) + kPathOffset, kPathBytes);
  ConvertAnsiToWide(path, ansi, static_cast<int>(kPathBytes));
  if (path[0] == 0 || !IsAbsolutePath(path) || !FileExists(path)) {
    // An empty path, a relative one and a missing file share this code; an unterminated field has
    // already returned without one.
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
  // The copy stops at 259 characters so that the NUL still fits; a longer printer name is cut, and
  // a null name leaves the section empty.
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
    // Looking one character ahead stays inside the string, because from[i] is not the NUL and the
    // worst case reads the NUL itself. The two source characters become two output bytes, so the
    // expansion does not lengthen the text: the four characters a, backslash, n, b become a, CR,
    // LF, b.
    if (from[i] == '\\' && from[i + 1] == 'n') {
      // The pair goes in whole or not at all, and leaves a byte for the NUL. With a capacity of
      // 513 and 511 bytes written, CR and LF would take 511 and 512 and push the NUL out of the
      // buffer, so the text ends there without a lone CR.
      if (out + 2 >= capacity) break;
      to[out++] = '\r';
      to[out++] = '\n';
      // Skips the letter n; the loop's own step takes the backslash.
      ++i;
    } else {
      to[out++] = from[i];
    }
  }
  to[out] = 0;
}

}  // namespace

// Returns 1 when the file is loaded and saved, otherwise -1. The order is job type, path, locks,
// load, then the plug-in and the printer; a refusal in the first three steps leaves the settings
// unloaded. A path problem records 10 and a failed load 1001, while the other refusals record no
// code here.
int32_t StatusApplySettingsFile(DriverContext *ctx, uint32_t, void *record, uint8_t *, int32_t) {
  int32_t result = -1;
  WCHAR path[kPathBytes] = {};
  WCHAR section[kPathBytes] = {};
  // Read ahead of the null tests below, hence its own guard on the context; the 0 used for a null
  // context is not acted on, since the first branch then refuses.
  const ULONGLONG method = ctx != nullptr ? GetSettingRaw(ctx, kQdmPrnMethod, nullptr) : 0;
  if (ctx == nullptr || ctx->work == nullptr || record == nullptr) {
    result = -1;
  } else if (method == 3 || method == 5 || method == 7) {
    // Job types 3, 5 and 7 refuse a settings file before its path is examined, so a bad path
    // records nothing under them.
    result = -1;
  } else if (!SettingsFilePath(ctx, record, path)) {
    result = -1;
  } else {
    PrinterSection(ctx, section);
    // The file is compared with the locked settings only when some lock is set. If that comparison
    // fails the block is skipped, and the result keeps its initial -1.
    if (!HasAnyLockBit(ctx) || CheckLockedSettingsInFile(ctx, section, path)) {
      // The file's chapter device items stand: the once-per-context load must not run over them.
      ctx->work->chapterDeviceItemsLoaded = 1;
      LoadSettingsFile(ctx->printer, path, 0, ctx);
      // A margin function of 0 after the load means the shift settings have no use, so they are
      // reset before the outcome is looked at and before the settings are saved.
      if (GetSettingRaw(ctx, kQdmFuncSelectMargin, nullptr) == 0) ResetShiftSettings(ctx);
      // A file that did not load hands the plug-in nothing: its owner name, passwords and ids
      // stay as they were.
      if (GetContextLastError(ctx) == kStoreLoadFailed) {
        StatusRecordCode(ctx, kCodeLoadFailed);
      } else {
        // The user code item is fetched before the six items are written, and the save to the
        // printer comes last so that it takes in what the fetch and the writes leave in the
        // settings.
        FetchJobCodeItems(ctx, kJobCodeUserCode);
        for (DWORD item : kFileJobCodeWrites) WriteJobCodeItem(ctx, item);
        SaveDocumentSettingsToPrinter(ctx->printer, ctx);
        result = 1;
      }
    }
  }
  return result;
}

// Answers 824 for a null record, so a caller can ask for the size first. Otherwise it loads the
// file under a settings snapshot just to learn whether it loads, drops that state, and then reads
// the two preview texts straight from the file.
int32_t StatusGetSettingsFile(DriverContext *ctx, uint32_t, void *record, int32_t) {
  int32_t result = kFileRecordBytes;
  WCHAR path[kPathBytes] = {};
  if (ctx == nullptr) {
    result = -1;
  } else if (record == nullptr) {
    result = kFileRecordBytes;
  } else if (!SettingsFilePath(ctx, record, path)) {
    // The snapshot is the last test before the load: without one to go back to, the preview would
    // overwrite the live settings, so it is refused.
    result = -1;
  } else if (!TryPushSettingsSnapshot(ctx)) {
    result = -1;
  } else {
    LoadSettingsFile(ctx->printer, path, kPreviewLoad, ctx);
    // The outcome is kept in a local before the pop, so restoring the settings cannot influence
    // it. The pop then runs for success and failure alike, which keeps pushes and pops balanced.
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
      // The section is the printer's name, so a file written for a printer of another name yields
      // the empty defaults here, although it may have loaded.
      ReadIniString(section, u"wdmPresetName", u"", name, kNameBytes, path);
      ReadIniString(section, u"wdmPresetComment", u"", comment, kCommentBytes, path);
      char ansiName[kNameBytes] = {};
      char ansiComment[kCommentBytes + 1] = {};
      // At most 36 bytes are converted into the 37 of the zeroed buffer, so its last byte remains
      // the NUL. The comment's buffer has one byte more than the field for the same reason, and
      // ExpandLineBreaks then cuts the comment to 512 bytes plus NUL.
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
// The version numbers used below are one-based positions in the table above: version 2 is its
// second row, 408 bytes.
constexpr uint32_t kJobVersionCount = sizeof(kJobVersions) / sizeof(kJobVersions[0]);
constexpr uint32_t kCapPasswordDigits = 83;
constexpr WORD kStoredJobFreeSizeMessage = 10075;
constexpr int32_t kCodeJobText = 11;
constexpr int32_t kCodeVersion = 6;
constexpr int kValid = 1;
constexpr size_t kTextMax = 1024;

// The job record's fields: offset, width, flag.
struct JobField {
  // The width includes the NUL, so a field of 9 bytes holds at most 8 characters. The flag is the
  // bit in the record's word at offset 8 by which the caller says that the field is supplied.
  size_t offset, bytes;
  uint32_t flag;
};
// The text fields follow one another without gaps from 12 to 476, and the asserts below tie the
// version sizes to them. Changing one width moves the fields after it and breaks the layout
// callers rely on.
constexpr JobField kUserId{12, 9, 0x1};
constexpr JobField kJobPassword4{21, 5, 0x2};
constexpr JobField kStoredPassword4{26, 5, 0x4};
constexpr JobField kOwnerName{31, 17, 0x8};
constexpr JobField kDocumentName{48, 17, 0x10};
constexpr JobField kMergeFile{65, 65, 0x20};
constexpr JobField kOverlayPath{130, 260, 0x40};
// Starts at 390, two bytes before the end of a version 1 record of 392 bytes, so it must not be
// read for that version; the flag masks in StatusApplyJobType see to that.
constexpr JobField kJobPassword8{390, 9, 0x80};
constexpr JobField kStoredPassword8{399, 9, 0x100};
constexpr JobField kPauseDocument{408, 17, 0x200};
constexpr JobField kSaveDocument{425, 17, 0x400};
constexpr JobField kSavePassword{442, 9, 0x800};
constexpr JobField kPrintSaveDocument{451, 17, 0x1000};
constexpr JobField kPrintSavePassword{468, 9, 0x2000};
// The last text field ends at 476; three unused bytes bring this number to a multiple of four.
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
  // An empty text passes, so callers that need a value test the length themselves. The ranges are
  // plain ASCII and do not depend on the locale.
  for (int32_t i = 0; i < n; ++i) {
    const char c = text[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  }
  return true;
}
bool IsDigits(const char *text, int32_t n) {
  // As with the letters test, zero characters pass.
  for (int32_t i = 0; i < n; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}
// A double quote outside double-byte characters (a lead byte takes its trail byte along).
bool HasQuote(const char *text, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    if (IsDBCSLeadByte(static_cast<BYTE>(text[i]))) {
      // Together with the loop's step this passes over both bytes of the character, so the trail
      // byte is not compared with the quote.
      ++i;
    } else if (text[i] == '"') {
      return true;
    }
  }
  return false;
}

// The setting's text (at most kTextMax bytes) and a text into a setting, as every record does.
void SettingText(DriverContext *ctx, DWORD id, char (&out)[kTextMax + 1]) { StatusSettingText(ctx, id, out, sizeof out); }
void PutSettingText(DriverContext *ctx, DWORD id, const char *text, size_t length) {
  StatusPutSettingText(ctx, id, text, length);
}
void PutField(DriverContext *ctx, DWORD id, const void *record, const JobField &f) {
  const char *text = nullptr;
  int32_t n = 0;
  // A field without its NUL leaves the setting as it was.
  if (FieldText(record, f, &text, &n)) PutSettingText(ctx, id, text, static_cast<size_t>(n));
}

// The setting's text after the plug-in's item (0: no item).
size_t StoredText(DriverContext *ctx, DWORD item, DWORD id, char (&out)[kTextMax + 1]) {
  // The fetch has to come before the read, so that the text returned is the one the setting holds
  // after the plug-in has been asked.
  if (item != 0) FetchJobCodeItems(ctx, item);
  SettingText(ctx, id, out);
  return std::strlen(out);
}

// Capability 83: the digits of a password, 4 or 8 (-1 and 0 count as 4).
uint32_t PasswordDigits(DriverContext *ctx) {
  // The context's printer handle is put back after the capability has run, because later steps
  // store settings through ctx->printer and must use the handle they started with.
  HANDLE printer = ctx->printer;
  const int32_t answer = CapRunDirect(ctx, kCapPasswordDigits, nullptr);
  ctx->printer = printer;
  return answer == 8 ? 8 : 4;
}

bool IsFreeSizeOutput(DriverContext *ctx) {
  const DWORD out = static_cast<DWORD>(GetSettingRaw(ctx, kQdmOutPaperSize, nullptr));
  if (IsFreeSizePaperValue(out)) return true;
  // An output paper of 1024 defers to the document's own paper size, so that size is then the one
  // tested.
  return out == 1024 && IsFreeSizePaperValue(static_cast<DWORD>(GetSettingRaw(ctx, kDmPaperSize, nullptr)));
}

// With the job type at 3 the rules raise the stored-job free-size alert.
bool StoredJobAlert(DriverContext *ctx) {
  const FeatureNode *node = FindFeatureNode(kQdmPrnMethod, ctx);
  // Returns before the job type is touched, so there is nothing to put back on this path.
  if (node == nullptr) return false;
  const ULONGLONG before = GetSettingRaw(ctx, kQdmPrnMethod, nullptr);
  // The rules look at the current settings, so the job type is set to 3 for the length of one
  // question and restored straight afterwards, before anything can return. The caller's job type
  // is therefore the same before and after the call, whatever the answer.
  SetSettingRaw(ctx, kQdmPrnMethod, 3);
  const WORD alertId = GetFeatureAlert(node, ctx);
  SetSettingRaw(ctx, kQdmPrnMethod, before);
  const Alert *alert = alertId != 0 ? FindAlertById(ctx, alertId) : nullptr;
  // Other alerts raised for job type 3 do not count; the message number must be the one of the
  // free-size alert.
  return alert != nullptr && alert->messageId == kStoredJobFreeSizeMessage;
}

// The user id a job type needs: the record's (letters and digits) with its flag, else the
// stored one must be non-empty.
bool UserIdPresent(DriverContext *ctx, const void *record, uint32_t flags) {
  const char *text = nullptr;
  int32_t n = 0;
  // A supplied id that is empty or malformed fails outright; there is no falling back on the
  // stored one.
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
  // Emptiness is decided by emptyPasses alone, ahead of the length range, so a minimum of 4 does
  // not refuse an empty password where one is permitted.
  if (n == 0) return emptyPasses;
  return n >= least && n <= most && IsDigits(text, n);
}
bool NoQuote(const void *record, const JobField &f) {
  const char *text = nullptr;
  int32_t n = 0;
  // An unterminated field also counts as not acceptable.
  return FieldText(record, f, &text, &n) && !HasQuote(text, n);
}

// An overlay path: optional drive, none of / : ; , * ? < > | ", a backslash, a valid last
// part whose extension is "qpy" in any case.
bool IsOverlayPath(const char *text, int32_t n) {
  if (n <= 0) return false;
  const char *rest = text;
  int32_t restLength = n;
  // The drive is taken off first because its colon is among the characters the path test refuses.
  // C:\forms\a.QPY has 14 characters; the 12 that remain, \forms\a.QPY, are what the tests below
  // see.
  if (n >= 2 && ((text[0] >= 'a' && text[0] <= 'z') || (text[0] >= 'A' && text[0] <= 'Z')) && text[1] == ':') {
    rest += 2;
    restLength -= 2;
  }
  if (!IsValidPath(rest, static_cast<size_t>(restLength))) return false;
  // A bare file name is refused, with or without a drive: neither a.qpy nor C:a.qpy has a
  // backslash.
  if (std::memchr(rest, '\\', static_cast<size_t>(restLength)) == nullptr) return false;
  const char *last = PathLastComponent(rest, static_cast<size_t>(restLength));
  const size_t lastLength = static_cast<size_t>(rest + restLength - last);
  if (lastLength == 0 || !IsValidFileName(last, lastLength, FALSE)) return false;
  DWORD extLength = 0;
  const char *ext = PathExtension(rest, static_cast<size_t>(restLength), &extLength);
  // Setting bit 0x20 turns an ASCII capital into its small letter, so QPY, Qpy and qpy compare
  // alike. The length is tested first, which keeps the three reads within the extension.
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
    // The last backslash is sought in the wide text, where it cannot be mistaken for the second
    // byte of a double-byte character.
    if (folder[i] == u'\\') cut = i;
  }
  // Without a backslash, or with one only at the start, the cut is 0 and the folder is empty, so
  // the folder step is skipped. C:\forms\a.qpy leaves C:\forms.
  folder[cut] = 0;
  bool madeFolder = false;
  if (folder[0] != 0 && GetFileAttributesW(folder) == INVALID_FILE_ATTRIBUTES) {
    // CreateDirectoryW makes one level, so a path with two or more missing folders is refused.
    madeFolder = CreateDirectoryW(folder, nullptr) != FALSE;
    if (!madeFolder) return false;
  }
  bool ok = true;
  if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) {
    // The probe runs only when nothing exists at the path, and CREATE_NEW fails if a file has
    // appeared in the meantime, so an existing overlay is not truncated or deleted by the test. An
    // overlay that already exists passes without being opened.
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ok = file != INVALID_HANDLE_VALUE;
    if (ok) {
      CloseHandle(file);
      DeleteFileW(path);
    }
  }
  WCHAR wide[kPathBytes] = {};
  const DWORD got = ok ? GetFullPathNameW(path, static_cast<DWORD>(kPathBytes), wide, nullptr) : 0;
  // GetFullPathNameW returns the size it needs when the buffer is too small, so a result of 260 or
  // more is a failure and not a length.
  ok = ok && got != 0 && got < kPathBytes;
  // Comes after the probe file is deleted, because RemoveDirectoryW removes only an empty folder.
  if (madeFolder) RemoveDirectoryW(folder);
  std::memset(full, 0, sizeof full);
  // One byte is held back so that the cleared buffer still ends in a NUL.
  if (ok) ConvertWideToAnsi(full, wide, static_cast<int>(kPathBytes) - 1);
  return ok && full[0] != 0;
}

// Step 6 of the job type's checks; `shared` is set when the shared print data is to be written.
bool JobFieldsHold(DriverContext *ctx, uint32_t type, const void *record, uint32_t flags, uint32_t digits,
                   bool *shared) {
  *shared = false;
  const char *text = nullptr;
  int32_t n = 0;
  // Upper length for the wide password fields: a 4-digit printer accepts exactly 4 digits in them,
  // an 8-digit printer 4 to 8.
  const int32_t most = digits == 4 ? 4 : 8;
  switch (type) {
    case 0:
      return UserIdValid(record, flags);
    case 1: {
      if (!UserIdPresent(ctx, record, flags)) return false;
      if ((flags & kJobPassword4.flag) != 0) return PasswordField(record, kJobPassword4, 4, 4, false);
      if ((flags & kJobPassword8.flag) != 0) return PasswordField(record, kJobPassword8, 4, most, false);
      char stored[kTextMax + 1];
      // With neither password flag the stored password has to serve, and it is tested for length
      // alone: four characters or more.
      return StoredText(ctx, kItemJobPassword, kQdmJOBPassword, stored) >= 4;
    }
    case 2:
      return UserIdPresent(ctx, record, flags);
    case 3:
      if (!UserIdValid(record, flags)) return false;
      if ((flags & kStoredPassword4.flag) != 0) {
        // Job type 3 may go without a password, so an empty field passes here, whereas job type 1
        // refuses one.
        if (!PasswordField(record, kStoredPassword4, 4, 4, true)) return false;
      } else if ((flags & kStoredPassword8.flag) != 0) {
        if (!PasswordField(record, kStoredPassword8, 4, most, true)) return false;
      }
      if ((flags & kOwnerName.flag) != 0 && !NoQuote(record, kOwnerName)) return false;
      return (flags & kDocumentName.flag) == 0 || NoQuote(record, kDocumentName);
    case 5:
      // Without the flag the stored file name stays in place and there is nothing in the record to
      // check.
      if ((flags & kMergeFile.flag) == 0) return true;
      return FieldText(record, kMergeFile, &text, &n) && IsValidFileName(text, static_cast<size_t>(n), FALSE);
    case 7:
      // The overlay job type and a selected watermark exclude each other; the watermark must be
      // switched off first.
      if (GetSettingRaw(ctx, kQdmFuncSelectWaterMark, nullptr) != 0) return false;
      if ((flags & kOverlayPath.flag) != 0) return FieldText(record, kOverlayPath, &text, &n) && IsOverlayPath(text, n);
      {
        char stored[kTextMax + 1];
        // The overlay path has no plug-in item, hence the 0; an already stored path is enough when
        // the record brings none.
        return StoredText(ctx, 0, kWdmOvlPath, stored) > 0;
      }
    case 8:
    case 9:
    case 10: {
      // The user id flag is masked out so that this call looks at the stored id even when the
      // record has one of its own. An empty stored id is acceptable only if the record supplies
      // the id, which is then examined below.
      if (!UserIdPresent(ctx, record, flags & ~kUserId.flag)) {
        if ((flags & kUserId.flag) == 0) return false;
      }
      if ((flags & kUserId.flag) != 0) {
        // An empty or unterminated id refuses without a code, while wrong characters record 11, so
        // the caller can tell bad text from a missing one.
        if (!FieldText(record, kUserId, &text, &n) || n == 0) return false;
        if (!IsLettersAndDigits(text, n)) {
          StatusRecordCode(ctx, kCodeJobText);
          return false;
        }
      }
      // The job type picks the flag, but the text tested is the one at kDocumentName for each of
      // the three types. The write step uses the same pairing, and the two places have to change
      // together.
      const uint32_t documentFlag = type == 8 ? 0x200u : type == 9 ? 0x400u : 0x1000u;
      if ((flags & documentFlag) != 0) {
        if (!FieldText(record, kDocumentName, &text, &n)) return false;
        if (HasQuote(text, n)) {
          StatusRecordCode(ctx, kCodeJobText);
          return false;
        }
      }
      // Job type 8 has neither a password nor shared data, so it is finished after the id and the
      // name.
      if (type == 8) return true;
      const uint32_t passwordFlag = type == 9 ? kSavePassword.flag : kPrintSavePassword.flag;
      if ((flags & passwordFlag) != 0) {
        // Empty or 4 to 8 characters. A text of 123 refuses silently for its length, whereas 12a4
        // has a fitting length and records 11 for its letter.
        if (!FieldText(record, kStoredPassword8, &text, &n) || (n != 0 && (n < 4 || n > 8))) return false;
        if (!IsDigits(text, n)) {
          StatusRecordCode(ctx, kCodeJobText);
          return false;
        }
      }
      // If the printer does not offer the setting at the moment, the flag is ignored and the
      // record is still accepted; shared stays false, so the value is not written either.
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
  // Writes the one item now instead of waiting for the settings to be saved as a whole. A setting
  // without an item is passed over.
  if (item != nullptr) WriteItemToPrinterOrStore(ctx->printer, ctx, item, GetUserStorePath(ctx));
}

// The user id of job types 0, 1, 2, 3 and 8 to 10, then its item.
void WriteUserId(DriverContext *ctx, const void *record, uint32_t flags) {
  if ((flags & kUserId.flag) == 0) return;
  // The setting is filled before the item is written, since the item call gets no text of its own.
  PutField(ctx, kQdmUserID, record, kUserId);
  WriteJobCodeItem(ctx, kItemUserId);
}
void WriteFieldAndItem(DriverContext *ctx, const void *record, uint32_t flags, const JobField &f, DWORD id,
                       DWORD item) {
  if ((flags & f.flag) == 0) return;
  PutField(ctx, id, record, f);
  // An item of 0 marks a setting without a plug-in counterpart, such as the merge file name.
  if (item != 0) WriteJobCodeItem(ctx, item);
}

}  // namespace

// The checks, including the trial creation of an overlay, are finished before the new job type is
// set, so a refused record leaves the job type as it was. Afterwards nothing can refuse any more
// and the result is 1.
int32_t StatusApplyJobType(DriverContext *ctx, uint32_t, void *record, uint8_t *, int32_t) {
  if (ctx == nullptr || record == nullptr) return -1;
  const uint32_t version = StatusApplyVersion(kJobVersions, kJobVersionCount, RecordU32(record, 0));
  if (version == 0) return -1;
  const uint32_t digits = PasswordDigits(ctx);
  // Version 1 has just the 4-digit password fields, so a printer with 8-digit passwords needs at
  // least version 2.
  if (digits == 8 && version == 1) return -1;
  const uint32_t type = RecordU32(record, 4);
  if (ValidateSettingValue(kQdmPrnMethod, type, ctx) != kValid) return -1;
  // The alert is asked for last because it has to switch the job type for a moment; job types
  // other than 3 and papers of fixed size do not get that far.
  if (type == 3 && IsFreeSizeOutput(ctx) && StoredJobAlert(ctx)) return -1;
  uint32_t flags = RecordU32(record, 8);
  // Clears the flags of fields a shorter record does not contain, so no later step reads past its
  // end. 0x7F80 covers 0x80 to 0x4000, the fields from 390 on; 0x7E00 covers 0x200 to 0x4000, the
  // fields from 408 on. A new field needs its flag in these masks.
  if (version == 1) flags &= ~0x7F80u;
  if (version == 2) flags &= ~0x7E00u;
  bool shared = false;
  if (!JobFieldsHold(ctx, type, record, flags, digits, &shared)) return -1;
  char overlay[kPathBytes] = {};
  if (type == 7 && (flags & kOverlayPath.flag) != 0) {
    const char *text = nullptr;
    int32_t n = 0;
    // The result can be ignored: JobFieldsHold has already refused an unterminated or malformed
    // path under the same flag.
    FieldText(record, kOverlayPath, &text, &n);
    // Run before the first lasting write, because it depends on the disk and may still refuse. It
    // also yields the full path that is stored in place of the record's text.
    if (!OverlayCreatable(text, overlay)) return -1;
  }
  SetSettingRaw(ctx, kQdmPrnMethod, type);
  // The job type goes to the printer or the user's store at once, and StatusGetJobType reads it
  // back from the store before it answers.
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
        // The stored path is the complete one. A record path without a drive, such as
        // \forms\a.qpy, has by now gained the current drive, so it no longer depends on the
        // process's current directory.
        PutSettingText(ctx, kWdmOvlPath, overlay, std::strlen(overlay));
        StoreAtOnce(ctx, kWdmOvlPath);
      }
      break;
    default: {  // 8, 9 and 10: the document name at 48, the password at 399
      WriteUserId(ctx, record, flags);
      const uint32_t documentFlag = type == 8 ? 0x200u : type == 9 ? 0x400u : 0x1000u;
      if ((flags & documentFlag) != 0) PutField(ctx, kQdmDocumentName, record, kDocumentName);
      // Job type 8 gets 0 here, which matches no flag, so its stored password is left alone.
      const uint32_t passwordFlag = type == 9 ? kSavePassword.flag : type == 10 ? kPrintSavePassword.flag : 0u;
      if ((flags & passwordFlag) != 0) PutField(ctx, kQdmStoredPassword, record, kStoredPassword8);
      if (shared) {
        // Reached only when the flag was set, the setting was available and the value was valid,
        // as JobFieldsHold found.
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
  // A text that is too long is left out and not cut: a 9-character user id leaves the 8-character
  // field blank, so the caller does not receive a shortened id or password. The field must have
  // been cleared beforehand, because an omitted text writes nothing.
  const size_t n = std::strlen(text);
  if (n != 0 && n <= most && n < f.bytes) PutRecordText(record, f.offset, f.bytes, text);
}

void ReadFromStore(DriverContext *ctx, DWORD id) {
  SettingItem *item = FindItemById(ctx, id);
  if (item != nullptr) ReadItemFromIni(ctx, item, GetUserStorePath(ctx), nullptr, nullptr);
}

}  // namespace

// With a null record the call returns the size of the requested version; with a record it fills
// that version from the settings, after refreshing them from the user store and the plug-in. It
// returns the size on success and -1 otherwise.
int32_t StatusGetJobType(DriverContext *ctx, uint32_t, void *record, int32_t requested) {
  if (ctx == nullptr) return -1;
  const uint32_t version = StatusGetVersion(kJobVersions, kJobVersionCount, requested);
  if (version == 0) {
    StatusRecordCode(ctx, kCodeVersion);
    return -1;
  }
  const int32_t size = static_cast<int32_t>(kJobVersions[version - 1].size);
  if (record == nullptr) return size;
  // Asked after the size answer, so a size query for version 1 succeeds even on an 8-digit
  // printer, and only filling the record is refused.
  if (version == 1 && PasswordDigits(ctx) == 8) {
    StatusRecordCode(ctx, kCodeVersion);
    return -1;
  }
  // The two settings that an apply stores at once are read back first, so that the record shows
  // the stored values.
  ReadFromStore(ctx, kQdmPrnMethod);
  ReadFromStore(ctx, kQdmSharedPrnData);
  PutRecordU32(record, 4, static_cast<uint32_t>(GetSettingRaw(ctx, kQdmPrnMethod, nullptr)));
  // The flags name the fields the version carries, not the ones that hold text, so a blank field
  // still has its flag. The totals are 0x7F for version 1, 0x1F9 for version 2 and 0x7FF9 for
  // version 3; from version 2 on, the 8-digit password fields replace the 4-digit ones.
  uint32_t flags = 0x79;
  if (version == 1) flags |= 0x6;
  if (version >= 2) flags |= 0x180;
  if (version == 3) flags |= 0x7E00;
  PutRecordU32(record, 8, flags);
  // Every text field of the version, cleared.
  std::memset(static_cast<uint8_t *>(record) + kUserId.offset, 0, kJobPassword8.offset - kUserId.offset);
  // The 18 bytes are the two 9-byte passwords at 390 and 399. They are cleared only from version 2
  // on, because a version 1 buffer ends at 392.
  if (version >= 2) std::memset(static_cast<uint8_t *>(record) + kJobPassword8.offset, 0, 18);
  // Clears 408 to 476, the five text fields of version 3, and stops short of the shared number at
  // 480.
  if (version == 3) std::memset(static_cast<uint8_t *>(record) + kPauseDocument.offset, 0, 477 - kPauseDocument.offset);
  char text[kTextMax + 1];
  StoredText(ctx, kItemUserId, kQdmUserID, text);
  FillField(record, kUserId, text, 8);
  StoredText(ctx, kItemJobPassword, kQdmJOBPassword, text);
  if ((flags & kJobPassword4.flag) != 0) FillField(record, kJobPassword4, text, 4);
  else if ((flags & kJobPassword8.flag) != 0) FillField(record, kJobPassword8, text, 8);
  // This text and the document name below get buffers of their own, because version 3 needs them
  // again after the shared buffer has been reused.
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
    // One stored document name and one stored password serve several fields: the name goes to the
    // three fields here besides the one at 48, the password to the two after them besides the one
    // at 399.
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
  // Just the job type is compared; the flags and texts of the record play no part in the answer.
  return RecordU32(record, 4) == static_cast<uint32_t>(GetSettingRaw(ctx, kQdmPrnMethod, nullptr)) ? 1 : -1;
}

namespace {

// Status 16: version 1 from level 1, 2 (the tile and hidden-pattern fields) from 3, 3 (the
// two-plane and order flags) from 10.
const RecordVersionRow kStampVersions[] = {{372, 1}, {412, 3}, {420, 10}};
constexpr uint32_t kStampVersionCount = sizeof(kStampVersions) / sizeof(kStampVersions[0]);

// The watermark record's fields.
constexpr size_t kStampKind = 4, kStampPosition = 8, kStampOpaque = 12, kStampPage = 16, kStampStyle = 20,
                 kStampEffect = 24, kStampColour = 28, kStampDensity = 32, kStampSize = 36, kStampAngle = 40;
// As in the job record, widths include the NUL: 32 characters of text, 31 of face name and 259 of
// path.
constexpr size_t kStampTextOffset = 44, kStampTextBytes = 33;
constexpr size_t kStampFaceOffset = 77, kStampFaceBytes = 32;
constexpr size_t kStampPathOffset = 109, kStampPathBytes = 260;
// The path ends at 368 and three unused bytes lead to 372, where version 1 stops. The last field
// of version 2 reserves 12 bytes from 400 to 411, of which the first four carry the value.
constexpr size_t kStampPitch = 372, kStampTextPattern = 376, kStampTilePattern = 380, kStampTileColour = 384,
                 kStampTileDensity = 388, kStampTileMask = 392, kStampRotate = 396, kStampSecret = 400;
constexpr size_t kStampTwoPlane = 412, kStampOrder = 416;
static_assert(kStampTextOffset + kStampTextBytes == kStampFaceOffset, "watermark text, then its face");
static_assert(kStampFaceOffset + kStampFaceBytes == kStampPathOffset, "the face, then the path");
static_assert(kStampPathOffset + kStampPathBytes + 3 == 372, "watermark record, version 1");
static_assert(kStampSecret + 12 == 412 && kStampOrder + 4 == 420, "watermark record, versions 2 and 3");

enum StampKind : uint32_t { STAMP_OFF = 0, STAMP_TEXT = 1, STAMP_BITMAP = 2, STAMP_OVERLAY = 3, STAMP_HIDDEN = 128 };
constexpr int32_t kLevelHiddenStamp = 3;
constexpr DWORD kFunctionHiddenStamp = 0x1;
constexpr uint32_t kCapStampKinds = 77;
constexpr uint32_t kCapStampOrder = 78;
constexpr uint32_t kCapStampNumbers = 32;
constexpr int32_t kCodeFace = 8;
constexpr int32_t kCodeNoApiStamp = 9;
// The record states rotation as bit 0, the setting as 0 or 2. Apply and get each translate, and
// the two must agree.
constexpr uint32_t kRotatedTiles = 2;
// The hidden kind carries its text in the path field, so the limit is enforced separately from
// that field's 260 bytes.
constexpr size_t kHiddenTextMost = 32;

// The colour of an index 0 to 6; another index leaves the three colour settings alone.
struct Rgb {
  uint8_t r, g, b;
};
const Rgb kStampColours[] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 255, 255}, {255, 0, 255}, {255, 255, 0}};
static_assert(sizeof(kStampColours) / sizeof(kStampColours[0]) == 7, "colour indexes 0 to 6");

void PutColour(DriverContext *ctx, DWORD index, DWORD first, uint32_t value) {
  // The index is stored even when it lies outside the table. The red, green and blue settings are
  // addressed as first, first + 1 and first + 2, which relies on their ids being consecutive;
  // index 4 gives 0, 255, 255.
  SetSettingRaw(ctx, index, value);
  if (value >= sizeof(kStampColours) / sizeof(kStampColours[0])) return;
  SetSettingRaw(ctx, first, kStampColours[value].r);
  SetSettingRaw(ctx, first + 1, kStampColours[value].g);
  SetSettingRaw(ctx, first + 2, kStampColours[value].b);
}

bool Allowed(DWORD id, uint32_t value) { return IsSettingValueAllowed(id, value) != FALSE; }
bool ZeroOrOne(const void *record, size_t offset) { return RecordU32(record, offset) <= 1; }

// What the printer offers beside the record: the kinds of capability 77 that carry the
// two-plane flag (version 3 only) and whether capability 78 lets the order flag through.
struct StampOffers {
  bool twoPlaneText, twoPlaneBitmap, order;
};
StampOffers AskStampOffers(DriverContext *ctx, uint32_t version, uint32_t kind) {
  StampOffers offers = {false, false, false};
  if (version == 3 && (kind == STAMP_TEXT || kind == STAMP_BITMAP)) {
    uint32_t kinds[4] = {};
    const int32_t n = CapRunDirect(ctx, kCapStampKinds, kinds);
    // Bounded by the answer and by the buffer of four; a negative answer runs no pass and leaves
    // both flags false.
    for (int32_t i = 0; i < n && i < 4; ++i) {
      if (kinds[i] == STAMP_TEXT) offers.twoPlaneText = true;
      if (kinds[i] == STAMP_BITMAP) offers.twoPlaneBitmap = true;
    }
  }
  if (version == 3) {
    const int32_t order = CapRunDirect(ctx, kCapStampOrder, nullptr);
    // Both -1 and 0 mean that the order field is not taken from the record.
    offers.order = order != -1 && order != 0;
  }
  return offers;
}
bool TwoPlaneApplies(const StampOffers &offers, uint32_t kind) {
  // Tests the flag belonging to the watermark's own kind, so a printer offering two planes for
  // bitmaps alone does not enable the field for a text. Overlays and the hidden kind get false.
  return (kind == STAMP_TEXT && offers.twoPlaneText) || (kind == STAMP_BITMAP && offers.twoPlaneBitmap);
}

// The record's file for a bitmap (absolute, opens with a bitmap header) or an overlay
// (absolute, exists, extension "qpy" in any case).
bool StampFileHolds(const char *text, int32_t n, uint32_t kind) {
  if (n <= 0) return false;
  WCHAR path[kStampPathBytes] = {};
  ConvertAnsiToWide(path, text, static_cast<int>(kStampPathBytes));
  if (!IsAbsolutePath(path)) return false;
  if (kind == STAMP_BITMAP) {
    INT file = 0;
    if (!OpenBmpFile(path, &file)) return false;
    // The file is opened only to prove that it has a bitmap header, so the handle is closed again
    // at once.
    _lclose(static_cast<HFILE>(file));
    return true;
  }
  if (!FileExists(path)) return false;
  DWORD extLength = 0;
  const char *ext = PathExtension(text, static_cast<size_t>(n), &extLength);
  return extLength == 3 && (ext[0] | 0x20) == 'q' && (ext[1] | 0x20) == 'p' && (ext[2] | 0x20) == 'y';
}

// The checks of steps 4 to 11 that need no file; the texts are those of the record (each
// within its field).
struct StampTexts {
  // Pointers into the caller's record; a text the kind does not use stays an empty literal of
  // length 0.
  const char *text, *face, *path;
  int32_t textLength, faceLength, pathLength;
};
bool StampFieldsHold(DriverContext *ctx, const void *record, uint32_t version, uint32_t kind, bool textLike,
                     const StampTexts &t, const StampOffers &offers) {
  // The hidden kind with a visible text beside it passes the same checks as an ordinary text
  // watermark, and the tile checks further down as well. Without that text the font, size and
  // angle fields are not examined.
  const bool text = kind == STAMP_TEXT || textLike;
  if ((text || kind == STAMP_BITMAP) && !Allowed(kWdmWmPosi, RecordU32(record, kStampPosition))) return false;
  if ((text || kind == STAMP_BITMAP || kind == STAMP_OVERLAY) && !ZeroOrOne(record, kStampOpaque)) return false;
  if (!ZeroOrOne(record, kStampPage)) return false;
  if (text) {
    if (!Allowed(kWdmWmFontStyle, RecordU32(record, kStampStyle)) || !Allowed(kWdmWmEffect, RecordU32(record, kStampEffect)))
      return false;
    const uint32_t colour = RecordU32(record, kStampColour);
    if (kind == STAMP_HIDDEN) {
      // The hidden kind is limited to indexes 0, 4 and 5, which the colour table gives as black,
      // cyan and magenta.
      if (colour != 0 && colour != 4 && colour != 5) return false;
    } else if (!(version == 3 && offers.twoPlaneText) && !Allowed(kWdmWmColor, colour)) {
      return false;
    }
    if (RecordU32(record, kStampDensity) > 100) return false;
  }
  // The one size field has two meanings: a font size of 6 to 999 for text, a scale of 30 to 999
  // for a bitmap. For an overlay it is not examined.
  const uint32_t size = RecordU32(record, kStampSize);
  if (text && (size < 6 || size > 999)) return false;
  if (kind == STAMP_BITMAP && (size < 30 || size > 999)) return false;
  if (text) {
    if (RecordU32(record, kStampAngle) >= 360) return false;
    // For the hidden kind an empty text is no error; it simply does not count as text here.
    if (kind == STAMP_TEXT && t.textLength == 0) return false;
    if (t.faceLength == 0 || !IsFontInstalled(ctx, t.face)) {
      StatusRecordCode(ctx, kCodeFace);
      return false;
    }
  }
  if (kind == STAMP_BITMAP || kind == STAMP_OVERLAY) {
    if (!StampFileHolds(t.path, t.pathLength, kind)) {
      StatusRecordCode(ctx, kCodeFile);
      return false;
    }
  }
  if (kind == STAMP_HIDDEN && static_cast<size_t>(t.pathLength) > kHiddenTextMost) return false;
  const uint32_t position = RecordU32(record, kStampPosition);
  // A slanted text is accepted at positions 0 and 64 only. An angle of 45 passes there and is
  // refused at other positions, where the angle must be 0.
  if (text && position != 0 && position != 64 && RecordU32(record, kStampAngle) != 0) return false;
  if (textLike) {
    if (RecordU32(record, kStampPitch) >= 1000) return false;
    if (!Allowed(kWdmWmTextPattern, RecordU32(record, kStampTextPattern)) ||
        !Allowed(kWdmWmTilePattern, RecordU32(record, kStampTilePattern)) ||
        !Allowed(kWdmWmTileColor, RecordU32(record, kStampTileColour)))
      return false;
    if (RecordU32(record, kStampTileDensity) > 100) return false;
    if (!Allowed(kWdmWmTileMask, RecordU32(record, kStampTileMask))) return false;
  }
  if (kind == STAMP_HIDDEN && !Allowed(kWdmWmSecretPattern, RecordU32(record, kStampSecret))) return false;
  // When the printer does not offer the feature the field is neither checked nor written, so an
  // odd value in it does not refuse the record. The order flag is treated the same way.
  if (version == 3 && TwoPlaneApplies(offers, kind) && !ZeroOrOne(record, kStampTwoPlane)) return false;
  if (version == 3 && offers.order && !ZeroOrOne(record, kStampOrder)) return false;
  return true;
}

// Steps 12 to 14: the record into the watermark settings (under the caller's snapshot).
void WriteStamp(DriverContext *ctx, const void *record, uint32_t version, uint32_t kind, bool textLike,
                const StampTexts &t, const StampOffers &offers) {
  const bool text = kind == STAMP_TEXT || textLike;
  // Both texts are emptied first, so a bitmap watermark does not take along the document's text
  // and a text watermark does not take along its image path.
  PutSettingText(ctx, kWdmWmChar, "", 0);
  PutSettingText(ctx, kWdmWmImage, "", 0);
  SetSettingRaw(ctx, kQdmWmKind, kind);
  if (text) SetSettingRaw(ctx, kWdmWmUnit, 0);
  if (text || kind == STAMP_BITMAP) SetSettingRaw(ctx, kWdmWmPosi, RecordU32(record, kStampPosition));
  SetSettingRaw(ctx, kWdmWmOpaque, RecordU32(record, kStampOpaque));
  SetSettingRaw(ctx, kWdmWmPage, RecordU32(record, kStampPage));
  // The record has no page range, so the range is set to page 1 rather than inherited from the
  // document.
  SetSettingRaw(ctx, kWdmWmStartPage, 1);
  SetSettingRaw(ctx, kWdmWmEndPage, 1);
  if (text) {
    SetSettingRaw(ctx, kWdmWmFontStyle, RecordU32(record, kStampStyle));
    SetSettingRaw(ctx, kWdmWmEffect, RecordU32(record, kStampEffect));
    PutColour(ctx, kWdmWmColor, kWdmWmColorR, RecordU32(record, kStampColour));
    SetSettingRaw(ctx, kWdmWmDensity, RecordU32(record, kStampDensity));
    SetSettingRaw(ctx, kWdmWmFontPoint, RecordU32(record, kStampSize));
    SetSettingRaw(ctx, kWdmWmAngle, RecordU32(record, kStampAngle));
    PutSettingText(ctx, kWdmWmChar, t.text, static_cast<size_t>(t.textLength));
    PutSettingText(ctx, kWdmWmFontName, t.face, static_cast<size_t>(t.faceLength));
  }
  if (kind == STAMP_BITMAP) SetSettingRaw(ctx, kWdmWmFontScale, RecordU32(record, kStampSize));
  if (kind == STAMP_BITMAP || kind == STAMP_OVERLAY || kind == STAMP_HIDDEN) {
    // For the hidden kind this setting receives the hidden text instead of a file path;
    // StatusGetStamp reads it back from the same place.
    PutSettingText(ctx, kWdmWmImage, t.path, static_cast<size_t>(t.pathLength));
  }
  if (textLike) {
    SetSettingRaw(ctx, kWdmWmLinePitch, RecordU32(record, kStampPitch));
    SetSettingRaw(ctx, kWdmWmTextPattern, RecordU32(record, kStampTextPattern));
    SetSettingRaw(ctx, kWdmWmTilePattern, RecordU32(record, kStampTilePattern));
    PutColour(ctx, kWdmWmTileColor, kWdmWmTileColorR, RecordU32(record, kStampTileColour));
    SetSettingRaw(ctx, kWdmWmTileDensity, RecordU32(record, kStampTileDensity));
    SetSettingRaw(ctx, kWdmWmTileMask, RecordU32(record, kStampTileMask));
    // Only bit 0 of the field counts: a value of 3 rotates like 1, and 2 does not rotate.
    SetSettingRaw(ctx, kWdmWmTileRotate, (RecordU32(record, kStampRotate) & 1u) != 0 ? kRotatedTiles : 0);
  }
  if (kind == STAMP_HIDDEN) SetSettingRaw(ctx, kWdmWmSecretPattern, RecordU32(record, kStampSecret));
  if (version == 3 && TwoPlaneApplies(offers, kind)) {
    SetSettingRaw(ctx, kWdmWMPrinterStamp2PlanePrint, RecordU32(record, kStampTwoPlane));
  }
  if (version == 3 && offers.order) SetSettingRaw(ctx, kWdmWMFuncSelectOrder, RecordU32(record, kStampOrder));
}

}  // namespace

int32_t StatusApplyStamp(DriverContext *ctx, uint32_t, void *record, uint8_t *, int32_t) {
  if (ctx == nullptr || record == nullptr) return -1;
  const uint32_t version = StatusApplyVersion(kStampVersions, kStampVersionCount, RecordU32(record, 0));
  if (version == 0) return -1;
  const uint32_t kind = RecordU32(record, kStampKind);
  if (!Allowed(kQdmWmKind, kind)) return -1;
  // The hidden kind needs API level 3, a record with the tile fields, which version 1 lacks, and
  // the function enabled for this context.
  if (kind == STAMP_HIDDEN &&
      (ApiGetLevel() < kLevelHiddenStamp || version < 2 || !IsApiFunctionEnabled(ctx, kFunctionHiddenStamp))) {
    return -1;
  }
  // Only the texts the kind reads are taken, each within its field; one without its NUL refuses.
  StampTexts t = {"", "", "", 0, 0, 0};
  const uint8_t *bytes = static_cast<const uint8_t *>(record);
  if (kind == STAMP_TEXT || kind == STAMP_HIDDEN) {
    t.textLength = RecordTextLength(record, kStampTextOffset, kStampTextBytes);
    t.text = reinterpret_cast<const char *>(bytes + kStampTextOffset);
    if (t.textLength < 0) return -1;
  }
  // From here on, a hidden watermark with a visible text is treated as text and needs a face name;
  // one without it skips both.
  const bool textLike = kind == STAMP_HIDDEN && t.textLength > 0;
  if (kind == STAMP_TEXT || textLike) {
    t.faceLength = RecordTextLength(record, kStampFaceOffset, kStampFaceBytes);
    t.face = reinterpret_cast<const char *>(bytes + kStampFaceOffset);
    if (t.faceLength < 0) return -1;
  }
  if (kind == STAMP_BITMAP || kind == STAMP_OVERLAY || kind == STAMP_HIDDEN) {
    t.pathLength = RecordTextLength(record, kStampPathOffset, kStampPathBytes);
    t.path = reinterpret_cast<const char *>(bytes + kStampPathOffset);
    if (t.pathLength < 0) return -1;
  }
  const StampOffers offers = AskStampOffers(ctx, version, kind);
  // A text watermark whose printer stamps in two planes takes colour 0; the caller sees it.
  if (kind == STAMP_TEXT && version == 3 && offers.twoPlaneText) PutRecordU32(record, kStampColour, 0);
  // Runs after the colour has been set to 0 above and before the snapshot is pushed, so a refusal
  // at this point has nothing to undo.
  if (!StampFieldsHold(ctx, record, version, kind, textLike, t, offers)) return -1;
  // The watermark is built on a snapshot and stored as the API's slot: the document keeps its
  // own watermark settings, the texts and image included.
  if (!TryPushSettingsSnapshot(ctx)) return -1;
  WriteStamp(ctx, record, version, kind, textLike, t, offers);
  // The slot is saved from the settings as WriteStamp left them, so this must happen before the
  // pop. The pop follows whether or not the save worked.
  const BOOL saved = SaveStampSlot(ctx, STAMP_UNCOUNTED);
  PopSettingsSnapshot(ctx, TRUE);
  return saved ? 1 : -1;
}

int32_t StatusGetStamp(DriverContext *ctx, uint32_t, void *record, int32_t requested) {
  if (ctx == nullptr) return -1;
  const uint32_t version = StatusGetVersion(kStampVersions, kStampVersionCount, requested);
  if (version == 0) {
    StatusRecordCode(ctx, kCodeVersion);
    return -1;
  }
  const int32_t size = static_cast<int32_t>(kStampVersions[version - 1].size);
  if (record == nullptr) return size;
  if (!HasStoredApiWatermark(ctx)) {
    StatusRecordCode(ctx, kCodeNoApiStamp);
    return -1;
  }
  if (!TryPushSettingsSnapshot(ctx)) return -1;
  // Cleared before the slot is loaded, so a text the load does not supply reads as empty and not
  // as the document's own.
  PutSettingText(ctx, kWdmWmChar, "", 0);
  PutSettingText(ctx, kWdmWmImage, "", 0);
  LoadStampSlot(ctx, STAMP_UNCOUNTED);
  const uint32_t kind = static_cast<uint32_t>(GetSettingRaw(ctx, kQdmWmKind, nullptr));
  // A version 1 record has no room for the hidden kind's fields. This exit lies after the push, so
  // it has to pop before returning.
  if (kind == STAMP_HIDDEN && version == 1) {
    StatusRecordCode(ctx, kCodeVersion);
    PopSettingsSnapshot(ctx, TRUE);
    return -1;
  }
  char text[kTextMax + 1];
  SettingText(ctx, kWdmWmChar, text);
  const bool textLike = kind == STAMP_HIDDEN && text[0] != 0;
  const bool isText = kind == STAMP_TEXT || textLike;
  const bool isFile = kind == STAMP_BITMAP || kind == STAMP_OVERLAY;
  auto raw = [ctx](DWORD id) { return static_cast<uint32_t>(GetSettingRaw(ctx, id, nullptr)); };
  PutRecordU32(record, kStampKind, kind);
  // Fields without meaning for the kind are returned as 0, so values left in the settings from
  // another kind do not reach the caller.
  PutRecordU32(record, kStampPosition, isText || kind == STAMP_BITMAP ? raw(kWdmWmPosi) : 0);
  PutRecordU32(record, kStampOpaque, isText || isFile ? raw(kWdmWmOpaque) : 0);
  PutRecordU32(record, kStampPage, raw(kWdmWmPage));
  PutRecordU32(record, kStampStyle, isText ? raw(kWdmWmFontStyle) : 0);
  PutRecordU32(record, kStampEffect, isText ? raw(kWdmWmEffect) : 0);
  PutRecordU32(record, kStampColour, isText ? raw(kWdmWmColor) : 0);
  PutRecordU32(record, kStampDensity, isText ? raw(kWdmWmDensity) : 0);
  PutRecordU32(record, kStampSize, isText ? raw(kWdmWmFontPoint) : kind == STAMP_BITMAP ? raw(kWdmWmFontScale) : 0);
  PutRecordU32(record, kStampAngle, isText ? raw(kWdmWmAngle) : 0);
  PutRecordText(record, kStampTextOffset, kStampTextBytes, isText ? text : "");
  // The buffer is reused from here on; whether the watermark counts as text was settled above,
  // while it still held the visible text.
  SettingText(ctx, kWdmWmFontName, text);
  PutRecordText(record, kStampFaceOffset, kStampFaceBytes, isText ? text : "");
  SettingText(ctx, kWdmWmImage, text);
  PutRecordText(record, kStampPathOffset, kStampPathBytes, isFile ? text : "");
  if (version >= 2) {
    const bool tiles = textLike;
    PutRecordU32(record, kStampPitch, tiles ? raw(kWdmWmLinePitch) : 0);
    PutRecordU32(record, kStampTextPattern, tiles ? raw(kWdmWmTextPattern) : 0);
    PutRecordU32(record, kStampTilePattern, tiles ? raw(kWdmWmTilePattern) : 0);
    PutRecordU32(record, kStampTileColour, tiles ? raw(kWdmWmTileColor) : 0);
    PutRecordU32(record, kStampTileDensity, tiles ? raw(kWdmWmTileDensity) : 0);
    PutRecordU32(record, kStampTileMask, tiles ? raw(kWdmWmTileMask) : 0);
    PutRecordU32(record, kStampRotate, tiles && raw(kWdmWmTileRotate) == kRotatedTiles ? 1u : 0u);
    std::memset(static_cast<uint8_t *>(record) + kStampSecret, 0, kStampTwoPlane - kStampSecret);
    if (kind == STAMP_HIDDEN) {
      // The buffer still holds the image setting read above, which for this kind is the hidden
      // text. The path field was written blank a few lines earlier and now receives it, so no
      // other read may come between.
      PutRecordText(record, kStampPathOffset, kStampPathBytes, text);
      PutRecordU32(record, kStampSecret, raw(kWdmWmSecretPattern));
    }
  }
  if (version == 3) {
    const StampOffers offers = AskStampOffers(ctx, version, kind);
    PutRecordU32(record, kStampTwoPlane, TwoPlaneApplies(offers, kind) ? raw(kWdmWMPrinterStamp2PlanePrint) : 0);
    PutRecordU32(record, kStampOrder, offers.order ? raw(kWdmWMFuncSelectOrder) : 0);
  }
  // Popped only now, because each value above was read from the loaded slot through the current
  // settings.
  PopSettingsSnapshot(ctx, TRUE);
  return size;
}

namespace {
constexpr size_t kChoiceNumber = 4;
constexpr uint32_t kApiStampNumber = 256;
// Capability 32's list: the entry for the API's watermark and one per stored watermark.
constexpr size_t kStampNumbersMost = STAMP_UNCOUNTED + 1;
}  // namespace

int32_t StatusApplyStampChoice(DriverContext *ctx, uint32_t, void *record, uint8_t *, int32_t) {
  if (ctx == nullptr || record == nullptr) return -1;
  const uint32_t on = RecordU32(record, STATUS_SWITCH_OFFSET);
  // Switching off leaves the chosen number in place, so the choice is remembered.
  if (on == 0) {
    SetSettingRaw(ctx, kQdmFuncSelectWaterMark, 0);
    return 1;
  }
  const uint32_t number = RecordU32(record, kChoiceNumber);
  bool known = false;
  if (number == kApiStampNumber) {
    known = HasStoredApiWatermark(ctx);
  } else {
    // The first run asks for the number of entries and the second fills the list. A count beyond
    // the buffer is not filled at all, which leaves the number unknown and refuses the record.
    const int32_t count = CapRunDirect(ctx, kCapStampNumbers, nullptr);
    if (count > 0 && static_cast<size_t>(count) <= kStampNumbersMost) {
      uint32_t numbers[kStampNumbersMost] = {};
      const int32_t filled = CapRunDirect(ctx, kCapStampNumbers, numbers);
      for (int32_t i = 0; i < filled && i < count; ++i) known = known || numbers[i] == number;
    }
  }
  if (!known) return -1;
  // The record counts stored watermarks from 1 and the setting from 0, so choice 3 is stored as 2,
  // while 256 stands for the API's own watermark in both.
  SetSettingRaw(ctx, kQdmWmID, number == kApiStampNumber ? kApiStampNumber : number - 1);
  // The switch is stored as given, so a non-zero value other than 1 is kept and returned by
  // StatusGetStampChoice.
  SetSettingRaw(ctx, kQdmFuncSelectWaterMark, on);
  return 1;
}

int32_t StatusGetStampChoice(DriverContext *ctx, uint32_t, void *record, int32_t) {
  if (ctx == nullptr) return -1;
  if (record != nullptr) {
    const uint32_t id = static_cast<uint32_t>(GetSettingRaw(ctx, kQdmWmID, nullptr));
    // Reverses the step of StatusApplyStampChoice: a stored 2 is reported as 3, and 256 stays 256.
    PutRecordU32(record, kChoiceNumber, id == kApiStampNumber ? kApiStampNumber : id + 1);
    PutRecordU32(record, STATUS_SWITCH_OFFSET, static_cast<uint32_t>(GetSettingRaw(ctx, kQdmFuncSelectWaterMark, nullptr)));
  }
  return STATUS_SINGLE_RECORD_BYTES;
}

namespace {
// The same size as version 1 of the job record, with the user id at the same offset 12, so the
// field description of that record is shared.
constexpr int32_t kUserIdRecordBytes = 392;
constexpr size_t kUserIdFlags = 8;
constexpr uint32_t kUserIdPresent = 0x1;
}  // namespace

int32_t StatusApplyUserId(DriverContext *ctx, uint32_t, void *record, uint8_t *, int32_t) {
  if (ctx == nullptr || record == nullptr) return -1;
  const char *text = nullptr;
  int32_t n = 0;
  if (!FieldText(record, kUserId, &text, &n) || !IsLettersAndDigits(text, n)) return -1;
  const ULONGLONG method = GetSettingRaw(ctx, kQdmPrnMethod, nullptr);
  // Job types 1 and 2 cannot run without a user id, so it may not be emptied while one of them is
  // set; under the others an empty text clears it. The record's flags are not consulted.
  if ((method == 1 || method == 2) && n == 0) return -1;
  PutSettingText(ctx, kQdmUserID, text, static_cast<size_t>(n));
  WriteJobCodeItem(ctx, kItemUserId);
  return 1;
}

int32_t StatusGetUserId(DriverContext *ctx, uint32_t, void *record, int32_t) {
  if (ctx == nullptr) return -1;
  if (record != nullptr) {
    // Flag and field are cleared first and filled only for an id of 1 to 8 characters. An empty or
    // longer one is thus reported as absent, without stale bytes from the caller's buffer.
    PutRecordU32(record, kUserIdFlags, 0);
    std::memset(static_cast<uint8_t *>(record) + kUserId.offset, 0, kUserId.bytes);
    char text[kTextMax + 1];
    const size_t n = StoredText(ctx, kItemUserId, kQdmUserID, text);
    if (n >= 1 && n <= 8) {
      PutRecordText(record, kUserId.offset, kUserId.bytes, text);
      PutRecordU32(record, kUserIdFlags, kUserIdPresent);
    }
  }
  return kUserIdRecordBytes;
}
