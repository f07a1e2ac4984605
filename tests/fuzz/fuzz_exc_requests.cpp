// Fuzz target: what a caller of the settings API hands it, from the input: printer names for
// the level check, the init record, 32-bit handle values on every export, and chapter list
// requests (operation, six words, the two arrays to compare, the profile-name buffer) over a
// chapter list whose entries and chapter settings (room, count, tray maximum, the new entry's
// kind, tray and print side, the cover) the input also gives. A value that is not the open
// handle must be refused with each export's failure value; the chapter operations answer 0 or
// 1, their words 0 or 1 where they report a refusal, and never touch memory outside the arrays
// (the sanitizers watch).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "api_handles.h"
#include "api_state.h"
#include "chapter_lists.h"
#include "context/process_attach.h"
#include "fuzz_support.h"
#include "korvexc.h"
#include "services/core_build.h"
#include "services/memory.h"
#include "settings/generated/setting_ids.h"
#include "settings_block.h"
#include "settings_item.h"

using namespace korv_setting_ids;

namespace {

KORVDRV_HANDLE g_handle = 0;
DriverContext *g_ctx = nullptr;
ApiHandleRecord *g_record = nullptr;
SettingsBlock *g_pristine = nullptr;
std::string g_printer;

struct Input {
  const uint8_t *data;
  size_t size;
  size_t at = 0;
  uint8_t Byte() { return at < size ? data[at++] : 0; }
  uint32_t Word() {
    uint32_t v = Byte();
    v |= uint32_t(Byte()) << 8;
    v |= uint32_t(Byte()) << 16;
    v |= uint32_t(Byte()) << 24;
    return v;
  }
  void Bytes(void *to, size_t n) {
    for (size_t i = 0; i < n; ++i) static_cast<uint8_t *>(to)[i] = Byte();
  }
};

void ReleaseAll() {
  if (g_handle != 0) KORVDrvDisable(g_handle);
  FreeIfNotNull(g_pristine);
  CoreProcessDetach();
}

void CheckRefused(KORVDRV_HANDLE h) {
  if (h == g_handle) return;
  uint8_t buffer[64] = {};
  uint8_t bitmap[64] = {};
  if (KORVDrvGetCaps(h, 0, buffer) != -1) FuzzFail("GetCaps answered a handle that is not open");
  if (KORVDrvGetStatus(h, 1, buffer, 1) != -1) FuzzFail("GetStatus answered a handle that is not open");
  if (KORVDrvSetStatus(h, 1, buffer, bitmap, 0) != -1) FuzzFail("SetStatus answered a handle that is not open");
  if (KORVDrvGetDevmode(h, 4, nullptr) != -1) FuzzFail("GetDevmode answered a handle that is not open");
  if (KORVDrvGetDevmodeEx(h, 4, nullptr, nullptr) != -1) FuzzFail("GetDevmodeEx answered a handle not open");
  if (KORVDrvSaveQualityData(h) != 0 || KORVDrvRestoreQualityData(h) != 0) FuzzFail("quality data of a stale handle");
  if (KORVDrvGetLastError(h) != -1) FuzzFail("a last error for a handle that is not open");
  if (KORVDrvDisable(h) != 1) FuzzFail("Disable did not answer 1");
  for (uint8_t b : bitmap) {
    if (b != 0) FuzzFail("a bitmap written for a handle that is not open");
  }
}

void RunChapterOp(Input *in) {
  const DWORD room = g_ctx->work->chapterCount;
  ChapterEntry *entries = static_cast<ChapterEntry *>(g_ctx->work->chapterArray);
  // Chapter settings as the input says, whatever the array's room.
  SetSettingRaw(g_ctx, kWdmChapterMax, in->Word() & 0xFFFF);
  SetSettingRaw(g_ctx, kWdmChapterNum, in->Word() & 0xFFFF);
  SetSettingRaw(g_ctx, kWdmChapterTrayMax, in->Byte());
  SetSettingRaw(g_ctx, kWdmChapterKind, in->Byte() & 7);
  SetSettingRaw(g_ctx, kWdmChapterTray, in->Byte());
  SetSettingRaw(g_ctx, kWdmChapterPrint, in->Byte() % 3);
  SetSettingRaw(g_ctx, kQdmFuncSelectCover, in->Byte() & 1);
  SetSettingRaw(g_ctx, kQdmCoverType, in->Byte() & 3);
  in->Bytes(entries, sizeof(ChapterEntry) * room);
  std::vector<ChapterEntry> a(room), b(room);
  in->Bytes(a.data(), sizeof(ChapterEntry) * room);
  in->Bytes(b.data(), sizeof(ChapterEntry) * room);
  ChapterListRequest request{};
  const uint32_t op = in->Byte() % 9;
  for (int32_t &w : request.word) w = static_cast<int32_t>(in->Word());
  const uint8_t lists = in->Byte();
  request.listA = (lists & 1) ? a.data() : nullptr;
  request.listB = (lists & 2) ? b.data() : nullptr;
  WCHAR text[KORV_PATH_CHARS];
  request.text = (lists & 4) ? text : nullptr;  // operation 1's profile name
  const int answer = ChapterListOp(g_ctx, g_record, op, &request);
  if (answer != 0 && answer != 1) FuzzFail("ChapterListOp answered neither 0 nor 1");
  if (op > 6 && answer != 0) FuzzFail("an unknown operation was carried out");
  if (answer == 1 && op == 2 && request.word[3] != 0 && request.word[3] != 1) FuzzFail("add reported neither");
  if (answer == 1 && op == 3 && request.word[1] != 0 && request.word[1] != 1) FuzzFail("delete reported neither");
  if (answer == 1 && op == 6 && request.word[2] != 0 && request.word[2] != 1) FuzzFail("compare reported neither");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  FuzzMachineRoot();
  const std::u16string &name = FuzzPrinterName();
  g_printer.assign(name.begin(), name.end());
  SelectCoreBuild(CORE_BUILD_SETTINGS_API);
  CoreProcessAttach();
  g_handle = KORVDrvEnable(g_printer.c_str());
  if (g_handle == 0) FuzzFail("the fixture printer did not enable");
  ApiHandleLock lock(g_handle);
  g_ctx = lock.context();
  g_record = lock.record();
  g_pristine = static_cast<SettingsBlock *>(AllocZero(sizeof(SettingsBlock)));
  if (g_ctx == nullptr || g_pristine == nullptr) FuzzFail("no context behind the handle");
  std::memcpy(g_pristine, g_ctx->settings, sizeof(SettingsBlock));
  std::atexit(ReleaseAll);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  Input in{data, size};
  std::memcpy(g_ctx->settings, g_pristine, sizeof(SettingsBlock));
  switch (in.Byte() % 4) {
    case 0: {
      // A printer name of up to 300 bytes, NUL-ended by us.
      std::string name;
      for (size_t n = in.Byte() + in.Byte(); n > 0 && in.at < in.size; --n) name.push_back(static_cast<char>(in.Byte()));
      const int32_t level = KORVDrvCheckAPIVer(name.c_str());
      if (level < 0 && name.empty() == false) FuzzFail("a negative declared level");
      if (name.empty() && level != 0) FuzzFail("an empty name answered a level");
      KORVDrvCheckAPIVer(g_printer.c_str());
      break;
    }
    case 1: {
      KORVDRV_INIT_INFO info;
      in.Bytes(&info, sizeof info);
      const int32_t enable = static_cast<int32_t>(in.Word());
      const int32_t before = ApiGetLevel();
      const int32_t answer = KORVDrvInit(enable, &info);
      if (enable == 0 && (answer != 0 || ApiGetLevel() != before)) FuzzFail("a refused init changed the level");
      if (enable != 0 && ApiGetLevel() > ApiGetDriverLevel()) FuzzFail("the level rose above the driver's");
      break;
    }
    case 2:
      for (int i = 0; i < 4; ++i) CheckRefused(static_cast<KORVDRV_HANDLE>(in.Word()));
      break;
    default:
      RunChapterOp(&in);
      break;
  }
  return 0;
}
