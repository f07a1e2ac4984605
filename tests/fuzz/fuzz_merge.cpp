// Fuzz target: bytes as a caller's DEVMODE, in a buffer of exactly its dmSize plus
// dmDriverExtra bytes, merged into a full context of the fixture printer under several
// flag words (its quick-settings block included), and converted between layouts.
// After each merge the context's DEVMODE must still be this model's, with its
// terminal-server and administrator status bytes as before, and its four settings summaries
// within their 10,240 characters, ending in a line break only after an empty last line.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "context/context_create.h"
#include "context/process_attach.h"
#include "devmode_private.h"
#include "driver_context.h"
#include "fuzz_support.h"
#include "model/devmode_merge.h"
#include "modules/modules.h"
#include "platform/windows.h"
#include "services/memory.h"
#include "settings/devmode_convert.h"
#include "settings_block.h"
#include "settings_item.h"

namespace {

FuzzFixtureContext g_fixture;
DWORD g_pristineMergeFlags = 0;

// The flag words a DEVMODE is merged under: DocumentProperties, its prompt, the start of
// a document, device capabilities, a settings file, a call without user interface and
// the settings interface keeping disabled values.
const DWORD kFlagWords[] = {
    DM_MODIFY,
    DM_MODIFY | DM_PROMPT | DM_UPDATE,
    DM_MODIFY | MERGE_START_DOC | MERGE_PDEV,
    DM_MODIFY | MERGE_DEVICE_CAPS,
    DM_MODIFY | MERGE_SETTINGS_FILE,
    MERGE_NO_UI | MERGE_NO_UI_PATH,
    DM_MODIFY | MERGE_SETTINGS_API | MERGE_KEEP_DISABLED | MERGE_KEEP_NOTICE_BITS,
};

void ReleaseAll() { FuzzReleaseFixtureContext(&g_fixture); }

// The settings as the context began, with font lists of their own again (a merge may
// have loaded new ones).
void Restore() {
  FuzzRestoreFixtureSettings(&g_fixture);
  g_fixture.ctx->work->mergeFlags = g_pristineMergeFlags;
}

void Convert(const std::vector<uint8_t> &source) {
  // Into the context's own layout, into the caller's layout (the same bytes as target)
  // and into the 3.51 layout; a result said to be written must fit its buffer.
  std::vector<uint8_t> own(GetContextDevmode(g_fixture.ctx), GetContextDevmode(g_fixture.ctx) + KORV_DEVMODE_TOTAL_SIZE);
  std::vector<uint8_t> same = source;
  std::vector<uint8_t> old(DM_CONVERT351_TOTAL_SIZE, 0);
  struct Target {
    std::vector<uint8_t> *buffer;
    DWORD mode;
  } targets[] = {{&own, CDM_CONVERT}, {&same, CDM_CONVERT}, {&old, CDM_CONVERT351}, {&old, CDM_DRIVER_DEFAULT}};
  for (const Target &t : targets) {
    LONG size = static_cast<LONG>(t.buffer->size());
    const int result = ConvertDevModeCore(u"Fuzz", source.data(), t.buffer->data(), &size, t.mode);
    if (result == 1 && (size <= 0 || static_cast<size_t>(size) > t.buffer->size()))
      FuzzFail("a conversion wrote more than its buffer holds");
  }
  LONG none = 0;
  if (ConvertDevModeCore(u"Fuzz", source.data(), nullptr, &none, CDM_CONVERT351) != 0 || none != DM_CONVERT351_TOTAL_SIZE)
    FuzzFail("a conversion without a buffer does not ask for one");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  g_fixture = FuzzOpenFixtureContext(1);
  if (g_fixture.ctx->model == nullptr) FuzzFail("no full context of the fixture printer");
  FuzzOwnFixtureFontLists(&g_fixture);
  g_pristineMergeFlags = g_fixture.ctx->work->mergeFlags;
  std::atexit(ReleaseAll);
  return 0;
}

namespace {

// The summaries of the merged settings: the status and locked-defaults lists end on a line
// without conditions, the version list on the user code, empty or not.
void CheckSummaries(DriverContext *ctx) {
  static std::vector<char16_t> *text = new std::vector<char16_t>(SUMMARY_TEXT_CHARS + 1);
  for (DWORD which = 0; which < SUMMARY_DEFINITION_COUNT; ++which) {
    (*text)[SUMMARY_TEXT_CHARS] = 0x5A5A;
    const DWORD n = BuildSummaryText(ctx, GetSummaryDefinition(which), text->data(), SUMMARY_TEXT_CHARS);
    if (n >= SUMMARY_TEXT_CHARS || (*text)[n] != 0 || (*text)[SUMMARY_TEXT_CHARS] != 0x5A5A)
      FuzzFail("a summary left its 10,240 characters");
    const bool breakAtEnd = n >= 2 && (*text)[n - 2] == u'\r' && (*text)[n - 1] == u'\n';
    if (!breakAtEnd || which == SUMMARY_MAINTENANCE) continue;  // its last line may be dropped
    WCHAR code[1025] = {};
    GetItemString(ctx, FindItemById(ctx, 203), code);
    if (which != SUMMARY_VERSION || code[0] != 0) FuzzFail("a summary ends in a line break after a written line");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // A DEVMODE's size fields lie inside it: shorter declared sizes describe no buffer.
  const size_t header = offsetof(DEVMODEW, dmFields);
  if (size < header) return 0;
  const size_t declared = size_t(data[offsetof(DEVMODEW, dmSize)] | data[offsetof(DEVMODEW, dmSize) + 1] << 8) +
                          size_t(data[offsetof(DEVMODEW, dmDriverExtra)] | data[offsetof(DEVMODEW, dmDriverExtra) + 1] << 8);
  if (declared < header) return 0;
  std::vector<uint8_t> incoming(declared, 0);
  std::memcpy(incoming.data(), data, std::min(size, declared));

  BYTE *own = GetContextDevmode(g_fixture.ctx);
  // dmSpecVersion, dmDriverVersion, dmSize and dmDriverExtra: the context's own.
  BYTE layout[8];
  std::memcpy(layout, own + offsetof(DEVMODEW, dmSpecVersion), sizeof layout);
  for (DWORD flags : kFlagWords) {
    const BYTE terminal = own[DM_STATUS_TERMINAL_SERVER];
    const BYTE admin = own[DM_STATUS_ADMIN_USER];
    std::vector<uint8_t> sent = incoming;
    if (!MergeDevmode(g_fixture.ctx, sent.data(), flags)) FuzzFail("a merge failed");
    if (sent != incoming) FuzzFail("a merge changed the caller's DEVMODE");
    if (!IsPrivateAreaSameModel(own)) FuzzFail("after a merge the context's DEVMODE is not this model's");
    if (std::memcmp(own + offsetof(DEVMODEW, dmSpecVersion), layout, sizeof layout) != 0)
      FuzzFail("a merge changed the context's DEVMODE layout");
    if (own[DM_STATUS_TERMINAL_SERVER] != terminal || own[DM_STATUS_ADMIN_USER] != admin)
      FuzzFail("a merge changed status bytes 1233 or 1234");
    CheckSummaries(g_fixture.ctx);
    Restore();
  }
  Convert(incoming);
  return 0;
}
