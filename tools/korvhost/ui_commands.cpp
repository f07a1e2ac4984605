// korvhost entry and sheet: the user-interface library loaded as the spooler loads it (the
// printer's configuration file through LoadLibraryW, entry points through GetProcAddress),
// one export called (entry), or a sheet run with scripted steps at each idle window (sheet);
// the result, the host's callback reasons, the message boxes and the settings changed.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "context/context_create.h"
#include "context/process_attach.h"
#include "host_command.h"
#include "host_errors.h"
#include "host_files.h"
#include "host_text.h"
#include "host_values.h"
#include "model/devmode_merge.h"
#include "platform/driver_ui.h"
#include "platform/windows.h"
#include "platform_test/gdi_controls.h"
#include "platform_test/window_driver.h"
#include "settings/generated/setting_ids.h"
#include "settings_block.h"
#include "settings_item.h"
#include "ui_entry_calls.h"
#include "ui_library.h"

namespace {

// The options --in FILE, --out FILE and --png DIR, and the other words in order.
struct UiOptions {
  const char *in = nullptr;
  const char *out = nullptr;
  const char *png = nullptr;
  std::vector<const char *> words;
};

bool ParseOptions(const char *command, int first, int argc, char **argv, bool png, UiOptions *options) {
  for (int i = first; i < argc; ++i) {
    const char *arg = argv[i];
    const char **slot = std::strcmp(arg, "--in") == 0    ? &options->in
                        : std::strcmp(arg, "--out") == 0 ? &options->out
                        : png && std::strcmp(arg, "--png") == 0 ? &options->png
                                                                : nullptr;
    if (slot == nullptr) {
      if (arg[0] == '-' && arg[1] == '-') {
        HostUsageError(command, "unknown option \"%s\"", arg);
        return false;
      }
      options->words.push_back(arg);
      continue;
    }
    if (i + 1 >= argc) {
      HostUsageError(command, "%s needs a value", arg);
      return false;
    }
    *slot = argv[++i];
  }
  return true;
}

// The caller's DEVMODE of --in, padded so that its declared sizes are all there.
bool ReadInput(const char *command, const UiOptions &options, std::vector<BYTE> *in) {
  if (options.in == nullptr) return true;
  std::string why;
  if (!HostReadDevmodeFile(options.in, offsetof(DEVMODEW, dmFields), in, &why)) {
    HostUsageError(command, "--in: %s", why.c_str());
    return false;
  }
  in->resize(in->size() + sizeof(DEVMODEW), 0);
  return true;
}

bool IsTextItem(const SettingItem *item) {
  const DWORD type = ITEM_TYPE(item);
  return type == ITEM_TYPE_ANSI || type == ITEM_TYPE_WIDE || type == ITEM_TYPE_ANSI_TEXT || type == ITEM_TYPE_WIDE_TEXT;
}

// A setting's raw value as it stands in `block`: its text, or its number.
std::string RawText(DriverContext *ctx, SettingItem *item, SettingsBlock *block) {
  SettingsBlock *current = ctx->settings;
  ctx->settings = block;
  std::string text;
  if (IsTextItem(item)) {
    std::vector<WCHAR> buffer(ITEM_SIZE(item) + 2, 0);
    GetItemString(ctx, item, buffer.data());
    text.push_back('"');
    text += HostUtf8(buffer.data());
    text.push_back('"');
  } else {
    text = std::to_string(static_cast<unsigned long long>(ReadItemValue(ctx, item)));
  }
  ctx->settings = current;
  return text;
}

std::string KeyOf(DriverContext *ctx, DWORD id) {
  const WCHAR *key = GetItemKeyName(ctx, id);
  return key != nullptr ? HostUtf8(key) : std::string("-");
}

// Prints the settings (key name, raw value) in which `after` differs from `before`.
void PrintChanged(DriverContext *ctx, SettingsBlock *before, SettingsBlock *after) {
  int changed = 0;
  for (WORD i = 0; i < ctx->items->count; ++i) {
    SettingItem *item = &ctx->items->items[i];
    // The font lists' references are addresses of each context's own copies.
    const DWORD id = static_cast<DWORD>(item->id);
    if (id == kQdmFontTable || id == kQdmDeviceFont || id == kQdmOptionFont) continue;
    const std::string was = RawText(ctx, item, before);
    const std::string now = RawText(ctx, item, after);
    if (was == now) continue;
    std::printf("  %s %s\n", KeyOf(ctx, static_cast<DWORD>(item->id)).c_str(), now.c_str());
    ++changed;
  }
  std::printf("%d settings differ\n", changed);
}

// A fresh full context of the printer (kind 0: with the stored device settings) for a
// before-and-after comparison; none when the model does not load.
DriverContext *FreshContext(HANDLE printer) {
  DriverContext *ctx = CreateContextEx(printer, printer, nullptr, 0, CTX_MODE_UI, 0, nullptr, nullptr);
  if (ctx != nullptr && (ctx->settings == nullptr || ctx->model == nullptr)) {
    ReleaseContextEx(ctx, CTX_RELEASE_DESTROY);
    return nullptr;
  }
  return ctx;
}

// The written DEVMODE merged into a fresh full context against the printer's defaults.
void PrintDevmodeChanges(HANDLE printer, const std::vector<BYTE> &written) {
  CoreProcessAttach();
  DriverContext *ctx = FreshContext(printer);
  if (ctx == nullptr) {
    std::printf("settings: no full context (the model description does not load)\n");
  } else {
    std::vector<BYTE> saved(sizeof(SettingsBlock));
    SettingsBlock *before = reinterpret_cast<SettingsBlock *>(saved.data());
    std::memcpy(before->bytes, ctx->settings->bytes, sizeof(SettingsBlock));
    std::printf("settings against the printer's defaults:\n");
    if (MergeDevmode(ctx, written.data(), DM_MODIFY)) PrintChanged(ctx, before, ctx->settings);
    else std::printf("  the written DEVMODE does not merge\n");
    ReleaseContextEx(ctx, CTX_RELEASE_DESTROY);
  }
  CoreProcessDetach();
}

bool WriteOutput(const char *command, const char *path, const std::vector<BYTE> &written) {
  const DEVMODEW *dm = reinterpret_cast<const DEVMODEW *>(written.data());
  size_t size = static_cast<size_t>(dm->dmSize) + dm->dmDriverExtra;
  if (size == 0 || size > written.size()) size = written.size();
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char *>(written.data()), static_cast<std::streamsize>(size));
  if (!out) {
    std::fprintf(stderr, "korvhost %s: cannot write \"%s\"\n", command, path);
    return false;
  }
  std::printf("%zu bytes written to %s\n", size, path);
  return true;
}

// ---- entry ----

int RunEntry(int argc, char **argv) {
  const char *call = argv[2];
  if (IsUiEntryCall(call)) return RunUiEntryCall(argc, argv);
  if (std::strcmp(call, "docprops") != 0)
    return HostUsageError("entry", "unknown call \"%s\" (docprops)", call);
  UiOptions options;
  if (!ParseOptions("entry", 3, argc, argv, false, &options)) return 2;
  DWORD mode = 0;
  if (options.words.size() != 1) return HostUsageError("entry", "docprops takes one MODE");
  if (!HostParseDword(options.words[0], &mode))
    return HostUsageError("entry", "MODE \"%s\" is not a number (DM_ flags, 0x... for hex)", options.words[0]);
  std::vector<BYTE> in;
  if (!ReadInput("entry", options, &in)) return 2;
  if (!HostNeedMachine()) return 1;
  UiLibrary ui;
  if (!ui.Open("entry", argv[1])) return 1;
  auto properties = ui.Entry<PFN_DrvDocumentProperties>("entry", "DrvDocumentProperties");
  if (properties == nullptr) return 1;
  LONG size = properties(nullptr, ui.printer, ui.name.data(), nullptr, nullptr, 0);
  std::vector<BYTE> out(size > 0 ? static_cast<size_t>(size) : sizeof(DEVMODEW), 0);
  LONG result = properties(nullptr, ui.printer, ui.name.data(), reinterpret_cast<PDEVMODEW>(out.data()),
                           in.empty() ? nullptr : reinterpret_cast<PDEVMODEW>(in.data()), mode);
  std::printf("DrvDocumentProperties: %ld\n", static_cast<long>(result));
  if (options.out != nullptr && result > 0 && mode != 0) {
    if (!WriteOutput("entry", options.out, out)) return 1;
    PrintDevmodeChanges(ui.printer, out);
  }
  return 0;
}

// ---- sheet ----

enum StepKind { STEP_OK, STEP_CANCEL, STEP_APPLY, STEP_ANSWER };

struct Step {
  StepKind kind;
  int answer;        // STEP_ANSWER: the message box answer
  std::string text;  // as given, for the report
  bool taken = false;
};

struct Script {
  std::vector<Step> steps;
  size_t next = 0;  // the first step not yet queued or taken
  const char *png = nullptr;
  int shots = 0;
};

// Queues the answers that come next in the script, up to its next window step.
void QueueAnswers(Script *script) {
  while (script->next < script->steps.size() && script->steps[script->next].kind == STEP_ANSWER) {
    KorvWinAnswerMessageBox(script->steps[script->next].answer);
    script->steps[script->next++].taken = true;
  }
}

void Shoot(Script *script, HWND window) {
  if (script->png == nullptr || window == nullptr) return;
  RECT r{};
  GetWindowRect(window, &r);
  int width = r.right - r.left > 0 ? r.right - r.left : 1;
  int height = r.bottom - r.top > 0 ? r.bottom - r.top : 1;
  KorvSurface *surface = KorvCreateSurface(width, height, RGB(255, 255, 255));
  std::string path = std::string(script->png) + "/step-" + std::to_string(++script->shots) + ".png";
  if (surface != nullptr && KorvComposeWindow(window, surface) && KorvWritePng(surface, path.c_str()))
    std::printf("picture: %s\n", path.c_str());
  if (surface != nullptr) KorvDestroySurface(surface);
}

// One window step at an idle window: its picture, then the button.
void RunWindowStep(void *context, HWND window) {
  Script *script = static_cast<Script *>(context);
  if (script->next >= script->steps.size()) return;
  Step &step = script->steps[script->next++];
  Shoot(script, window);
  static const int kSheetButtons[] = {PSBTN_OK, PSBTN_CANCEL, PSBTN_APPLYNOW};
  static const int kDialogButtons[] = {IDOK, IDCANCEL, 0x3021};
  bool pressed = KorvWinPressSheetButton(window, kSheetButtons[step.kind]) != FALSE;
  if (!pressed) {
    HWND button = GetDlgItem(window, kDialogButtons[step.kind]);
    if (button != nullptr) KorvWinClickCenter(button);
  }
  step.taken = true;
  QueueAnswers(script);
}

bool ParseSteps(const std::vector<const char *> &words, Script *script) {
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string word = words[i];
    if (word == "ok" || word == "cancel" || word == "apply") {
      script->steps.push_back(Step{word == "ok" ? STEP_OK : word == "cancel" ? STEP_CANCEL : STEP_APPLY, 0, word});
    } else if (word == "answer") {
      if (i + 1 >= words.size()) {
        HostUsageError("sheet", "answer needs ok, cancel, yes or no");
        return false;
      }
      const std::string what = words[++i];
      int answer = what == "ok" ? IDOK : what == "cancel" ? IDCANCEL : what == "yes" ? IDYES : what == "no" ? IDNO : 0;
      if (answer == 0) {
        HostUsageError("sheet", "answer \"%s\" is not ok, cancel, yes or no", what.c_str());
        return false;
      }
      script->steps.push_back(Step{STEP_ANSWER, answer, "answer " + what});
    } else {
      HostUsageError("sheet", "unknown step \"%s\" (ok, cancel, apply, answer ANSWER)", word.c_str());
      return false;
    }
  }
  return true;
}

const char *ReasonName(WORD reason) {
  switch (reason) {
    case PROPSHEETUI_REASON_INIT: return "INIT";
    case PROPSHEETUI_REASON_GET_INFO_HEADER: return "GET_INFO_HEADER";
    case PROPSHEETUI_REASON_DESTROY: return "DESTROY";
    case PROPSHEETUI_REASON_SET_RESULT: return "SET_RESULT";
    case PROPSHEETUI_REASON_GET_ICON: return "GET_ICON";
    default: return "other";
  }
}

void PrintHostAndBoxes() {
  for (int i = 0; i < KorvHostReasonCount(); ++i) {
    KorvHostReasonRecord record{};
    KorvGetHostReason(i, &record);
    std::printf("host: %s -> %ld\n", ReasonName(record.reason), static_cast<long>(record.result));
  }
  for (int i = 0; i < KorvWinMessageBoxCount(); ++i) {
    KorvMessageBoxRecord box{};
    KorvWinGetMessageBox(i, &box);
    std::printf("message box: caption \"%s\", text \"%s\", style 0x%x, ", HostUtf8(box.caption).c_str(),
                HostUtf8(box.text).c_str(), box.style);
    if (box.answered) std::printf("answer %d\n", box.answer);
    else std::printf("unanswered\n");
  }
}

int RunSheet(int argc, char **argv) {
  const std::string kind = argv[1];
  if (kind != "document" && kind != "device")
    return HostUsageError("sheet", "\"%s\" is not document or device", argv[1]);
  UiOptions options;
  if (!ParseOptions("sheet", 3, argc, argv, true, &options)) return 2;
  Script script;
  if (!ParseSteps(options.words, &script)) return 2;
  std::vector<BYTE> in;
  if (!ReadInput("sheet", options, &in)) return 2;
  if (options.png != nullptr && !std::filesystem::is_directory(options.png))
    return HostUsageError("sheet", "--png \"%s\" is not a folder", options.png);
  if (!HostNeedMachine()) return 1;
  UiLibrary ui;
  if (!ui.Open("sheet", argv[2])) return 1;
  KorvWinReset();
  script.png = options.png;
  QueueAnswers(&script);
  for (size_t i = script.next; i < script.steps.size(); ++i)
    if (script.steps[i].kind != STEP_ANSWER) KorvWinOnModal("*", RunWindowStep, &script);

  int status = 0;
  std::vector<BYTE> out;
  if (kind == "document") {
    auto properties = ui.Entry<PFN_DrvDocumentProperties>("sheet", "DrvDocumentProperties");
    if (properties == nullptr) return 1;
    LONG size = properties(nullptr, ui.printer, ui.name.data(), nullptr, nullptr, 0);
    out.assign(size > 0 ? static_cast<size_t>(size) : sizeof(DEVMODEW), 0);
    DWORD mode = DM_PROMPT | DM_COPY | (in.empty() ? 0 : DM_MODIFY);
    LONG result = properties(nullptr, ui.printer, ui.name.data(), reinterpret_cast<PDEVMODEW>(out.data()),
                             in.empty() ? nullptr : reinterpret_cast<PDEVMODEW>(in.data()), mode);
    std::printf("DrvDocumentProperties: %ld\n", static_cast<long>(result));
    PrintHostAndBoxes();
    if (result > 0 && reinterpret_cast<DEVMODEW *>(out.data())->dmSize != 0) {
      if (options.out != nullptr && !WriteOutput("sheet", options.out, out)) status = 1;
      PrintDevmodeChanges(ui.printer, out);
    }
  } else {
    auto properties = ui.Entry<PFN_PrinterProperties>("sheet", "PrinterProperties");
    if (properties == nullptr) return 1;
    CoreProcessAttach();
    DriverContext *before = FreshContext(ui.printer);
    std::vector<BYTE> saved(sizeof(SettingsBlock));
    if (before != nullptr) std::memcpy(saved.data(), before->settings->bytes, sizeof(SettingsBlock));
    if (before != nullptr) ReleaseContextEx(before, CTX_RELEASE_DESTROY);
    CoreProcessDetach();
    BOOL result = properties(nullptr, ui.printer);
    std::printf("PrinterProperties: %s\n", result ? "TRUE" : "FALSE");
    PrintHostAndBoxes();
    CoreProcessAttach();
    DriverContext *after = FreshContext(ui.printer);
    if (after != nullptr) {
      std::printf("settings against the ones before:\n");
      PrintChanged(after, reinterpret_cast<SettingsBlock *>(saved.data()), after->settings);
      ReleaseContextEx(after, CTX_RELEASE_DESTROY);
    }
    CoreProcessDetach();
  }
  for (const Step &step : script.steps) {
    if (step.taken) continue;
    std::printf("step not taken: %s\n", step.text.c_str());
    status = 1;
  }
  KorvWinReset();
  return status;
}

}  // namespace

KORVHOST_COMMAND(entry, "entry", HOST_GROUP_PRINTER, "PRINTER CALL [ARGS]",
                 "call one export of the printer's user-interface library (CALL docprops MODE [--in FILE] [--out FILE], "
                 "caps INDEX [DEVMODE-FILE], query-print DEVMODE-FILE, document-event CODE, printer-event CODE, "
                 "convert MODE IN|- OUT [SIZE], upgrade [LEVEL]): docprops runs DrvDocumentProperties with "
                 "fMode MODE; --out writes the DEVMODE and prints the settings it holds apart from the defaults",
                 2, HOST_ANY_COUNT, RunEntry);
KORVHOST_COMMAND(sheet, "sheet", HOST_GROUP_PRINTER,
                 "document|device PRINTER [STEP ...] [--in FILE] [--out FILE] [--png DIR]",
                 "run the document or device sheet; steps (ok, cancel, apply, answer ok|cancel|yes|no) at each idle "
                 "window; prints the result, host reasons, message boxes and changed settings",
                 2, HOST_ANY_COUNT, RunSheet);
