// The status records that reach beyond the settings block: loading a settings file into the
// printer's settings and previewing its preset name and comment.
#include <cstddef>
#include <cstring>

#include "api_state.h"
#include "driver_context.h"
#include "persistence/device_store.h"
#include "persistence/settings_files.h"
#include "record_access.h"
#include "services/file_primitives.h"
#include "services/ini_access.h"
#include "services/printer_names.h"
#include "services/text_conversion.h"
#include "settings/generated/setting_ids.h"
#include "settings/snapshots.h"
#include "settings_item.h"
#include "shared_routines.h"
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
