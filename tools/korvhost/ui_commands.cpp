// korvhost entry and sheet: the user-interface library loaded as the spooler loads it (the
// printer's configuration file through LoadLibraryW, entry points through GetProcAddress),
// one export called (entry), or a sheet run with scripted steps at each idle window (sheet);
// the result, the host's callback reasons, the message boxes and the settings changed.
#include <cctype>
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
#include "platform_test/kernel_controls.h"
#include "platform_test/window_driver.h"
#include "settings/generated/setting_ids.h"
#include "settings_block.h"
#include "settings_item.h"
#include "template_tables.h"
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

enum StepKind { STEP_OK, STEP_CANCEL, STEP_APPLY, STEP_ANSWER, STEP_PAGE, STEP_PICK, STEP_CHECK, STEP_CLICK,
                STEP_TYPE, STEP_DRAG, STEP_SCROLL, STEP_SHOT, STEP_WAIT, STEP_HOLD, STEP_KEY,
                STEP_HOVER, STEP_RCLICK, STEP_CURSOR };

// A held press: the clock moves in 100 ms ticks at the idle turns of the loop the press starts,
// then the release; what no loop took is done once the press returns.
struct Hold {
  HWND item = nullptr;
  DWORD left = 0;  // milliseconds still to run
  bool released = false;
};

struct Step {
  StepKind kind = STEP_OK;
  int answer = 0;    // STEP_ANSWER: the message box answer
  std::string text;  // as given, for the report
  bool taken = false;
  long number = 0;    // STEP_PAGE the page id; the other page steps the dialog item id
  long row = 0;       // STEP_PICK the row, STEP_DRAG the position, STEP_SCROLL the bar's part,
                      // STEP_HOVER the dropped list's row (-1 none), STEP_WAIT and STEP_HOLD the milliseconds
  std::string value;  // STEP_TYPE the text, STEP_SHOT the file, STEP_KEY the key
  Hold hold;          // STEP_HOLD
};

struct Script {
  std::vector<Step> steps;
  size_t next = 0;  // the first step not yet queued or taken
  const char *png = nullptr;
  bool failed = false;  // a page step found no item: the sheet was cancelled
  std::string lastLoop;  // the window the last step ran at, as printed
};

void RunWindowStep(void *context, HWND window);

// Queues the window step that comes next, if any: one at a time, so that a step queued
// while another runs is the next one, in whatever loop that step starts.
void QueueNextStep(Script *script) {
  for (size_t i = script->next; i < script->steps.size(); ++i) {
    if (script->steps[i].kind == STEP_ANSWER) continue;
    KorvWinOnModal("*", RunWindowStep, script);
    return;
  }
}

// Queues the answers that come next in the script, up to its next window step.
void QueueAnswers(Script *script) {
  while (script->next < script->steps.size() && script->steps[script->next].kind == STEP_ANSWER) {
    KorvWinAnswerMessageBox(script->steps[script->next].answer);
    script->steps[script->next++].taken = true;
  }
}

bool WritePicture(HWND window, const std::string &path) {
  RECT r{};
  GetWindowRect(window, &r);
  int width = r.right - r.left > 0 ? r.right - r.left : 1;
  int height = r.bottom - r.top > 0 ? r.bottom - r.top : 1;
  KorvSurface *surface = KorvCreateSurface(width, height, RGB(255, 255, 255));
  bool written = surface != nullptr && KorvComposeWindow(window, surface) && KorvWritePng(surface, path.c_str());
  if (written) std::printf("picture: %s\n", path.c_str());
  if (surface != nullptr) KorvDestroySurface(surface);
  return written;
}

// The page a window shows: the sheet's current page, or the dialog itself.
HWND ShownPage(HWND window) {
  HWND page = reinterpret_cast<HWND>(SendMessageW(window, PSM_GETCURRENTPAGEHWND, 0, 0));
  return page != nullptr ? page : window;
}

// The page id of a page window, by its caption (the page's name in the page table); 0 unknown.
long PageIdOf(HWND page) {
  WCHAR caption[128] = {};
  GetWindowTextW(page, caption, 128);
  const std::string name = HostUtf8(caption);
  const PageTable *table = GetTemplatePageTable();
  for (SHORT p = 0; table != nullptr && p < table->count; ++p)
    if (table->pages[p].name != nullptr && name == table->pages[p].name) return table->pages[p].pageId;
  return 0;
}

// Selects the sheet's page with that id; FALSE when the sheet has none.
bool SelectPage(HWND sheet, long pageId) {
  for (int i = 0; i < 64; ++i) {
    if (SendMessageW(sheet, PSM_SETCURSEL, static_cast<WPARAM>(i), 0) == 0) return false;
    if (PageIdOf(ShownPage(sheet)) == pageId) return true;
  }
  return false;
}

// At the sheet's first idle turn: each page selected in turn and drawn, then the first again.
// A page the driver's page table does not name is one a plug-in added (the toolbox page):
// page-plugin-K.png, K counting those pages from 1.
void ShootPages(void *context, HWND sheet) {
  Script *script = static_cast<Script *>(context);
  int count = 0;
  int added = 0;
  for (int i = 0; i < 64; ++i, ++count) {
    if (SendMessageW(sheet, PSM_SETCURSEL, static_cast<WPARAM>(i), 0) == 0) break;
    KorvWinPump();
    const long id = PageIdOf(ShownPage(sheet));
    std::string name = id != 0 ? "" : "plugin-";
    name += std::to_string(id != 0 ? id : ++added);
    WritePicture(sheet, std::string(script->png) + "/page-" + name + ".png");
  }
  if (count > 0) SendMessageW(sheet, PSM_SETCURSEL, 0, 0);
}

void CancelWindow(HWND window) {
  if (KorvWinPressSheetButton(window, PSBTN_CANCEL)) return;
  HWND button = GetDlgItem(window, IDCANCEL);
  if (button != nullptr) KorvWinClickCenter(button);
}

// The pointer comes to rest on the item's middle, or with a row on that row of its dropped
// list (one of the rows it shows); the focus is put on the item unless a control of the page
// has it. FALSE for a row the item's list lacks or does not show.
bool RestPointer(HWND page, HWND item, long row) {
  if (GetParent(GetFocus()) != page) SetFocus(item);
  if (row < 0) {
    RECT r{};
    GetClientRect(item, &r);
    KorvWinHover(item, r.right / 2, r.bottom / 2, 0);
    return true;
  }
  if (row >= SendMessageW(item, CB_GETCOUNT, 0, 0)) return false;
  if (SendMessageW(item, CB_GETDROPPEDSTATE, 0, 0) == 0) SendMessageW(item, CB_SHOWDROPDOWN, TRUE, 0);
  KorvWinPump();
  RECT field{}, drop{};
  GetWindowRect(item, &field);
  SendMessageW(item, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&drop));
  const LRESULT height = SendMessageW(item, CB_GETITEMHEIGHT, 0, 0);
  if (height <= 0) return false;
  const long y = field.bottom + row * static_cast<long>(height) + static_cast<long>(height) / 2;
  if (y >= drop.bottom) return false;  // a row the dropped list does not show
  KorvWinHover(nullptr, (drop.left + drop.right) / 2, static_cast<int>(y), 0);
  return true;
}

POINT CenterOf(HWND item) {
  RECT r{};
  GetClientRect(item, &r);
  return POINT{r.right / 2, r.bottom / 2};
}

void HoldTick(void *context, HWND) {
  Hold *hold = static_cast<Hold *>(context);
  if (hold->released || hold->left < 100) return;
  hold->left -= 100;
  KorvAdvanceTickCount(100);
}

void HoldRelease(void *context, HWND) {
  Hold *hold = static_cast<Hold *>(context);
  if (hold->released) return;
  hold->released = true;
  KorvAdvanceTickCount(hold->left);
  hold->left = 0;
  // Posted, not pumped: a repeat loop running sees the release in its own queue.
  if (IsWindow(hold->item)) {
    const POINT at = CenterOf(hold->item);
    PostMessageW(hold->item, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  }
}

// The cursor shown now, named by the driver's hand cursors of the page's library.
const char *CursorName(HWND page) {
  HCURSOR now = GetCursor();
  HINSTANCE library = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(page, GWLP_HINSTANCE));
  HCURSOR hand = library != nullptr ? LoadCursorW(library, MAKEINTRESOURCEW(8000)) : nullptr;
  HCURSOR pressed = library != nullptr ? LoadCursorW(library, MAKEINTRESOURCEW(8001)) : nullptr;
  if (now != nullptr && now == pressed) return "pressed hand";
  if (now != nullptr && now == hand) return "hand";
  if (now == nullptr || now == LoadCursorW(nullptr, IDC_ARROW)) return "arrow";
  return "other";
}

// A page step on the page the idle window shows (a dialog or a file dialog is its own
// page); FALSE when the page lacks its item.
bool RunPageStep(Script *script, Step &step, HWND window, bool isSheet, size_t number) {
  HWND page = isSheet ? ShownPage(window) : window;
  if (step.kind == STEP_PAGE) {
    if (SelectPage(window, step.number)) return true;
    std::printf("step %zu: the sheet has no page %ld\n", number, step.number);
    return false;
  }
  if (step.kind == STEP_SHOT) {
    if (!WritePicture(window, step.value)) std::printf("step %zu: %s not written\n", number, step.value.c_str());
    return true;
  }
  if (step.kind == STEP_WAIT) {
    KorvWinAdvanceClock(static_cast<DWORD>(step.row));
    return true;
  }
  if (step.kind == STEP_CURSOR) {
    std::printf("cursor: %s\n", CursorName(page));
    return true;
  }
  HWND item = GetDlgItem(page, static_cast<int>(step.number));
  // A button the driver put on the sheet itself (a preset-saving OK) is the sheet's item.
  if (item == nullptr && isSheet && page != window) item = GetDlgItem(window, static_cast<int>(step.number));
  if (item == nullptr) {
    std::printf("step %zu: page %ld has no item %ld\n", number, PageIdOf(page), step.number);
    return false;
  }
  switch (step.kind) {
    case STEP_PICK:
      if (!KorvWinPick(item, static_cast<int>(step.row))) std::printf("step %zu: item %ld has no row %ld\n", number, step.number, step.row);
      break;
    case STEP_TYPE: {
      SetFocus(item);
      SendMessageW(item, EM_SETSEL, 0, -1);
      std::u16string text(step.value.begin(), step.value.end());
      KorvWinType(text.c_str());
      break;
    }
    case STEP_DRAG:
    case STEP_SCROLL: {
      const int part = step.kind == STEP_DRAG ? SB_THUMBTRACK : static_cast<int>(step.row);
      if (!KorvWinScroll(item, part, static_cast<int>(step.kind == STEP_DRAG ? step.row : 0)))
        std::printf("step %zu: item %ld cannot be scrolled so\n", number, step.number);
      break;
    }
    case STEP_HOLD: {
      step.hold.item = item;
      step.hold.left = static_cast<DWORD>(step.row);
      for (long t = 0; t < step.row / 100; ++t) KorvWinOnModal("*", HoldTick, &step.hold);
      KorvWinOnModal("*", HoldRelease, &step.hold);
      QueueNextStep(script);
      const POINT at = CenterOf(item);
      KorvWinMouseDown(item, at.x, at.y, 0);
      HoldRelease(&step.hold, nullptr);
      return true;
    }
    case STEP_KEY: {
      SetFocus(item);
      const UINT key = step.value == "up" ? VK_UP : step.value == "down" ? VK_DOWN : VK_SPACE;
      KorvWinKey(key, 0);
      break;
    }
    case STEP_HOVER:
      if (!RestPointer(page, item, step.row)) std::printf("step %zu: item %ld has no row %ld\n", number, step.number, step.row);
      break;
    case STEP_RCLICK: {
      const POINT at = CenterOf(item);
      KorvWinRightClick(item, at.x, at.y, 0);
      break;
    }
    default: KorvWinClickCenter(item); break;
  }
  return true;
}

// One step at the topmost window (the innermost loop's: a sheet, a page shown as a modal
// dialog, a file dialog): a page step, or a button. A step away from the sheet prints the
// window it acts on ("filedialog PAGE", "dialog PAGE") when that changes.
void RunWindowStep(void *context, HWND window) {
  Script *script = static_cast<Script *>(context);
  QueueAnswers(script);
  if (script->failed || script->next >= script->steps.size()) return;
  char kind[32] = "sheet";
  int id = 0;
  KorvWinStepLoop(kind, sizeof kind, &id);
  const std::string loop = kind;
  // A control's own loop (a scroll bar's, a menu's, a wait) acts on the window on top.
  if (window == nullptr || (loop != "sheet" && loop != "dialog" && loop != "filedialog")) window = KorvWinTopWindow();
  const bool isSheet = loop != "dialog" && loop != "filedialog";
  std::string where = isSheet ? "sheet" : loop + " " + std::to_string(loop == "filedialog" ? KorvWinDialogTemplateId(window) : id);
  if (where != script->lastLoop && !(script->lastLoop.empty() && isSheet)) std::printf("%s\n", where.c_str());
  script->lastLoop = where;
  const size_t number = script->next + 1;
  Step &step = script->steps[script->next++];
  step.taken = true;
  if (step.kind != STEP_HOLD) QueueNextStep(script);
  if (step.kind >= STEP_PAGE) {
    if (!RunPageStep(script, step, window, isSheet, number)) {
      script->failed = true;
      CancelWindow(window);
      return;
    }
    QueueAnswers(script);
    return;
  }
  if (loop == "filedialog" && step.kind == STEP_OK) {
    WCHAR name[MAX_PATH] = {};
    GetDlgItemTextW(window, 1152, name, MAX_PATH);
    std::printf("file: %s\n", HostUtf8(name).c_str());
  }
  static const int kSheetButtons[] = {PSBTN_OK, PSBTN_CANCEL, PSBTN_APPLYNOW};
  static const int kDialogButtons[] = {IDOK, IDCANCEL, 0x3021};
  bool pressed = KorvWinPressSheetButton(window, kSheetButtons[step.kind]) != FALSE;
  if (!pressed) {
    HWND button = GetDlgItem(window, kDialogButtons[step.kind]);
    if (button != nullptr) KorvWinClickCenter(button);
  }
  QueueAnswers(script);
}

// A number word of a step; FALSE (with the usage error) when it is none.
bool StepNumber(const std::vector<const char *> &words, size_t *i, const char *step, long *out) {
  if (*i + 1 >= words.size()) {
    HostUsageError("sheet", "%s needs a number", step);
    return false;
  }
  char *end = nullptr;
  const char *word = words[++*i];
  long value = std::strtol(word, &end, 0);
  if (end == word || *end != 0 || value < 0 || value > 0xFFFF) {
    HostUsageError("sheet", "%s: \"%s\" is not a number from 0 to 65535", step, word);
    return false;
  }
  *out = value;
  return true;
}

bool ParseSteps(const std::vector<const char *> &words, Script *script) {
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string word = words[i];
    Step step;
    step.text = word;
    if (word == "ok" || word == "cancel" || word == "apply") {
      step.kind = word == "ok" ? STEP_OK : word == "cancel" ? STEP_CANCEL : STEP_APPLY;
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
      step.kind = STEP_ANSWER;
      step.answer = answer;
      step.text = "answer " + what;
    } else if (word == "page" || word == "pick" || word == "check" || word == "click" || word == "type") {
      step.kind = word == "page" ? STEP_PAGE : word == "pick" ? STEP_PICK : word == "check" ? STEP_CHECK
                                               : word == "click" ? STEP_CLICK : STEP_TYPE;
      if (!StepNumber(words, &i, word.c_str(), &step.number)) return false;
      if (step.kind == STEP_PICK && !StepNumber(words, &i, "pick ITEM", &step.row)) return false;
      if (step.kind == STEP_TYPE) {
        if (i + 1 >= words.size()) {
          HostUsageError("sheet", "type needs an item and a text");
          return false;
        }
        step.value = words[++i];
      }
    } else if (word == "drag" || word == "scroll") {
      step.kind = word == "drag" ? STEP_DRAG : STEP_SCROLL;
      if (!StepNumber(words, &i, word.c_str(), &step.number)) return false;
      if (step.kind == STEP_DRAG && !StepNumber(words, &i, "drag ITEM", &step.row)) return false;
      if (step.kind == STEP_SCROLL) {
        static const char *const kParts[] = {"left", "right", "pageleft", "pageright", "up", "down"};
        static const int kCodes[] = {SB_LINELEFT, SB_LINERIGHT, SB_PAGELEFT, SB_PAGERIGHT, SB_LINEUP, SB_LINEDOWN};
        const std::string part = i + 1 < words.size() ? words[++i] : "";
        step.row = -1;
        for (size_t k = 0; k < 6; ++k)
          if (part == kParts[k]) step.row = kCodes[k];
        if (step.row < 0) {
          HostUsageError("sheet", "scroll ITEM needs left, right, pageleft, pageright, up or down");
          return false;
        }
      }
    } else if (word == "wait") {
      step.kind = STEP_WAIT;
      if (!StepNumber(words, &i, "wait", &step.row)) return false;
    } else if (word == "hold" || word == "key" || word == "hover" || word == "rclick") {
      step.kind = word == "hold" ? STEP_HOLD : word == "key" ? STEP_KEY : word == "hover" ? STEP_HOVER : STEP_RCLICK;
      if (!StepNumber(words, &i, word.c_str(), &step.number)) return false;
      if (step.kind == STEP_HOLD && !StepNumber(words, &i, "hold ITEM", &step.row)) return false;
      if (step.kind == STEP_HOVER) {
        step.row = -1;
        if (i + 1 < words.size() && std::isdigit(static_cast<unsigned char>(words[i + 1][0])) &&
            !StepNumber(words, &i, "hover ITEM", &step.row))
          return false;
      }
      if (step.kind == STEP_KEY) {
        step.value = i + 1 < words.size() ? words[++i] : "";
        if (step.value != "up" && step.value != "down" && step.value != "space") {
          HostUsageError("sheet", "key ITEM needs up, down or space");
          return false;
        }
      }
    } else if (word == "cursor") {
      step.kind = STEP_CURSOR;
    } else if (word == "shot") {
      if (i + 1 >= words.size()) {
        HostUsageError("sheet", "shot needs a file name");
        return false;
      }
      step.kind = STEP_SHOT;
      step.value = words[++i];
    } else {
      HostUsageError("sheet",
                     "unknown step \"%s\" (ok, cancel, apply, answer ANSWER, page ID, pick ITEM ROW, check ITEM, "
                     "click ITEM, type ITEM TEXT, drag ITEM POS, scroll ITEM PART, wait MS, "
                     "hold ITEM MS, key ITEM up|down|space, hover ITEM [ROW], rclick ITEM, cursor, shot FILE.png)",
                     word.c_str());
      return false;
    }
    script->steps.push_back(step);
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
  for (int i = 0; i < KorvWinFaultCount(); ++i) {
    char fault[160] = {};
    KorvWinGetFault(i, fault, sizeof fault);
    std::printf("window system fault: %s\n", fault);
  }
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
  // Time moves only by the script's waits and holds, so a tip's delay is met exactly.
  for (const Step &step : script.steps)
    if (step.kind == STEP_WAIT || step.kind == STEP_HOLD) {
      KorvSetTickCount(GetTickCount());
      break;
    }
  script.png = options.png;
  QueueAnswers(&script);
  if (script.png != nullptr) KorvWinOnModal("sheet", ShootPages, &script);
  QueueNextStep(&script);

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
  if (script.failed) status = 1;
  for (const Step &step : script.steps) {
    if (step.taken || script.failed) continue;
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
                 "run the document or device sheet; steps at each idle window: ok, cancel, apply, answer "
                 "ok|cancel|yes|no, and on the page shown page ID, pick ITEM ROW, check ITEM, click ITEM, type ITEM "
                 "TEXT, drag ITEM POS, scroll ITEM left|right|pageleft|pageright|up|down, wait MS, "
                 "hold ITEM MS, key ITEM up|down|space, hover ITEM [ROW], rclick ITEM, cursor (prints arrow, hand or "
                 "pressed hand), shot FILE.png; steps act on the topmost window (a modal dialog, a file dialog, "
                 "printed as \"dialog ID\" or \"filedialog ID\"); --png DIR writes DIR/page-ID.png of every page at the first idle (a plug-in's page "
                 "page-plugin-K.png); prints the "
                 "result, host reasons, message boxes and changed settings",
                 2, HOST_ANY_COUNT, RunSheet);
