// korvhost api pjl: the PJL-command exports of the settings API on a printer: a base of PJL
// SET lines set, the commands for the current settings, updates with their change texts,
// and the value, printer-option, printer-value and watermark lists, the store path and the
// ANSI DEVMODE.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host_command.h"
#include "korvexc.h"
#include "services/core_build.h"

namespace {

// One list query from the command line, run in the order given once the base and the updates are
// set. kind holds the option as typed, such as "--values", and name its argument: a PJL name, "0"
// or "1" for --watermarks, empty for --ini.
struct PjlRequest {
  std::string name;  // the option, or "--ini" / "--devmode"
  std::string kind;
};

// A line from the command line: "NAME=VALUE" or "NAME = VALUE" made into a PJL SET line; a
// text that starts with @PJL is taken as it is, with CR LF added when it has none.
std::string LineOf(const std::string &arg) {
  if (arg.rfind("@PJL", 0) == 0) {
    // The added ending is a space and CR LF, the same as on the SET lines built below, so both
    // forms end alike.
    return arg.size() >= 2 && arg.compare(arg.size() - 2, 2, "\r\n") == 0 ? arg : arg + " \r\n";
  }
  const size_t eq = arg.find('=');
  auto trim = [](std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.erase(0, 1);
    return s;
  };
  // A text with neither @PJL nor "=" goes through unchanged and gets no CR LF.
  if (eq == std::string::npos) return arg;
  // Only the first "=" splits, so a value may hold more of them: "A = B=C" becomes "@PJL SET A =
  // B=C" with a space and CR LF after it.
  return "@PJL SET " + trim(arg.substr(0, eq)) + " = " + trim(arg.substr(eq + 1)) + " \r\n";
}

// The text with its lines one to a printed line.
void PrintText(const char *label, const std::string &text) {
  std::printf("%s:\n", label);
  if (text.empty()) std::printf("  (none)\n");
  size_t at = 0;
  while (at < text.size()) {
    // A last piece without CR LF is still printed, but marked. "a\r\nb" gives "a" and then "b (no
    // CR LF)"; at then equals the text's size and the loop ends.
    size_t end = text.find("\r\n", at);
    const bool crlf = end != std::string::npos;
    if (!crlf) end = text.size();
    std::printf("  %s%s\n", text.substr(at, end - at).c_str(), crlf ? "" : " (no CR LF)");
    at = crlf ? end + 2 : end;
  }
}

// Prints a list of NUL-ended strings laid end to end. An empty string closes the list, so the
// padding or final NUL that Fetch leaves in the buffer is not shown as an item.
void PrintItems(const char *label, const std::string &bytes) {
  std::printf("%s:\n", label);
  size_t at = 0;
  bool any = false;
  while (at < bytes.size() && bytes[at] != 0) {
    const size_t end = bytes.find('\0', at);
    std::printf("  %s\n", bytes.substr(at, end - at).c_str());
    at = end + 1;
    any = true;
  }
  if (!any) std::printf("  (none)\n");
}

// Calls an export twice: first with size 0 and no buffer to learn the bytes needed, then with a
// buffer of that size. A first answer other than 1, or a size of 0 or less, gives an empty text.
// *result keeps the code of the last call made, and the returned string has the full size asked
// for, closing NULs included.
template <typename Call>
std::string Fetch(Call call, int32_t *result) {
  int32_t needed = 0;
  *result = call(0, nullptr, &needed);
  if (*result != 1 || needed <= 0) return "";
  std::string buf(static_cast<size_t>(needed), '\0');
  *result = call(needed, buf.data(), &needed);
  return buf;
}

// The last change text of the handle, without the final byte that Fetch returns for the closing
// NUL. Left in, that byte would reach PrintText as one more line without CR LF, and an empty text
// would not print as "(none)".
std::string Change(ExcHandle *h) {
  int32_t result = 0;
  std::string text = Fetch([h](int32_t s, char *b, int32_t *n) { return ExcGetCommandChange(h, s, b, n); }, &result);
  if (!text.empty()) text.pop_back();
  return text;
}

}  // namespace

// Checks the whole command line and reads the base file before it asks for the handle, so a usage
// error leaves the printer untouched. The exit code is 1 when the base, an update or the DEVMODE
// fails; the codes of the list queries are printed but do not change it.
int RunApiPjl(int argc, char **argv) {
  if (argc < 3) return HostUsageError("api", "pjl needs a printer");
  const char *printer = argv[2];
  std::string baseFile = KORV_SOURCE_DIR "/samples/exc/base.pjl";
  std::vector<std::string> updates;
  std::vector<PjlRequest> requests;
  std::string devmodeOut;
  for (int i = 3; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool takesValue = arg == "--update" || arg == "--values" || arg == "--printer-option" ||
                            arg == "--printer-value" || arg == "--watermarks" || arg == "--devmode";
    // Tested before any branch moves i on, so the argv[++i] reads below stay inside the array.
    if (takesValue && i + 1 >= argc) return HostUsageError("api", "%s needs a value", arg.c_str());
    if (arg == "--update") {
      updates.push_back(LineOf(argv[++i]));
    } else if (takesValue) {
      const std::string value = argv[++i];
      if (arg == "--watermarks" && value != "0" && value != "1") {
        return HostUsageError("api", "--watermarks takes 0 (text) or 1 (image), not \"%s\"", value.c_str());
      }
      // A single path, so the last --devmode wins. It is kept apart from the requests because its
      // export runs after the handle is freed.
      if (arg == "--devmode") devmodeOut = value;
      else requests.push_back({value, arg});
    } else if (arg == "--ini") {
      requests.push_back({"", arg});
    } else if (arg.rfind("--", 0) == 0) {
      return HostUsageError("api", "pjl does not take \"%s\"", arg.c_str());
    } else if (i == 3) {
      // The base file is taken only right after the printer. A bare word later on is refused even
      // when no base was given, as in "PRINTER --ini my.pjl".
      baseFile = arg;
    } else {
      return HostUsageError("api", "pjl takes one base file, not also \"%s\"", arg.c_str());
    }
  }
  // Binary mode keeps the CR LF line ends as they are in the file.
  std::ifstream in(baseFile, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "korvhost api: cannot read \"%s\"\n", baseFile.c_str());
    return 1;
  }
  const std::string base((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!HostNeedMachine()) return 1;
  SelectCoreBuild(CORE_BUILD_SETTINGS_API);
  // From here to ExcFreeExclusive there is no early return: failures only set status, so the
  // handle is given back on each path.
  ExcHandle *h = ExcGetExclusive(printer);
  if (h == nullptr) {
    std::fprintf(stderr, "korvhost api: ExcGetExclusive(\"%s\") gave no handle\n", printer);
    return 1;
  }
  int status = 0;
  int32_t needed = 0;
  const int32_t set = ExcSetCommandBase(h, base.c_str(), &needed);
  std::printf("ExcSetCommandBase(%s): %d, needed %d\n", baseFile.c_str(), static_cast<int>(set), static_cast<int>(needed));
  if (set < 0) status = 1;
  // Read right after the base is set, and again after each update, so that each printed change
  // belongs to the call above it.
  PrintText("change", Change(h));
  int32_t result = 0;
  auto base_text = [h](int32_t s, char *b, int32_t *n) { return ExcGetCommandBase(h, s, b, n); };
  std::string now = Fetch(base_text, &result);
  if (!now.empty()) now.pop_back();
  PrintText("commands for the current settings", now);
  for (const std::string &line : updates) {
    const int32_t r = ExcUpdateCommand(h, line.c_str(), &needed);
    // Cut at the CR LF to keep the report on one line; a line without one is shown whole, as
    // substr takes npos as "to the end".
    std::string shown = line.substr(0, line.find("\r\n"));
    std::printf("ExcUpdateCommand(%s): %d, needed %d\n", shown.c_str(), static_cast<int>(r), static_cast<int>(needed));
    if (r < 0) status = 1;
    PrintText("change", Change(h));
  }
  if (!updates.empty()) {
    now = Fetch(base_text, &result);
    if (!now.empty()) now.pop_back();
    PrintText("commands after the updates", now);
  }
  for (const PjlRequest &r : requests) {
    std::string label;
    std::string bytes;
    if (r.kind == "--values") {
      // Both filter settings are asked for, so the two lists can be compared for the same name.
      for (int32_t filter : {0, 1}) {
        bytes = Fetch([&](int32_t s, char *b, int32_t *n) { return ExcGetCommandValue(h, r.name.c_str(), filter, s, b, n); },
                      &result);
        label = "ExcGetCommandValue(" + r.name + ", filter " + std::to_string(filter) + ")";
        PrintItems(label.c_str(), bytes);
      }
      continue;
    }
    if (r.kind == "--printer-option") {
      bytes = Fetch([&](int32_t s, char *b, int32_t *n) { return ExcGetPrinterOption(h, r.name.c_str(), s, b, n); },
                    &result);
      label = "ExcGetPrinterOption(" + r.name + ")";
    } else if (r.kind == "--printer-value") {
      bytes = Fetch([&](int32_t s, char *b, int32_t *n) { return ExcGetPrinterValue(h, r.name.c_str(), s, b, n); },
                    &result);
      label = "ExcGetPrinterValue(" + r.name + ")";
    } else if (r.kind == "--watermarks") {
      // The parser let only "0" and "1" through, so anything but "0" here is 1.
      const int32_t kind = r.name == "0" ? 0 : 1;
      bytes = Fetch([&](int32_t s, char *b, int32_t *n) { return ExcGetWaterMarkList(h, kind, s, b, n); }, &result);
      std::printf("ExcGetWaterMarkList(%d): %d\n", static_cast<int>(kind), static_cast<int>(result));
      size_t at = 0;
      int block = 0;
      // Each NUL-ended block is one watermark, itself a text of CR LF lines, hence PrintText and
      // not PrintItems. Blocks are numbered from 0, and an empty one ends the list.
      while (at < bytes.size() && bytes[at] != 0) {
        const size_t end = bytes.find('\0', at);
        PrintText(("watermark " + std::to_string(block++)).c_str(), bytes.substr(at, end - at));
        at = end + 1;
      }
      if (block == 0) std::printf("  (none)\n");
      continue;
    } else {
      // Only --ini is left here. This export takes the printer's name and not the handle.
      bytes = Fetch([&](int32_t s, char *b, int32_t *n) { return ExcGetIniFileName(printer, s, b, n); }, &result);
      std::printf("ExcGetIniFileName: %d, %s\n", static_cast<int>(result), bytes.c_str());
      continue;
    }
    std::printf("%s: %d\n", label.c_str(), static_cast<int>(result));
    PrintItems("  items", bytes);
  }
  ExcFreeExclusive(h);
  if (!devmodeOut.empty()) {
    std::vector<char> dm(KORVDRV_DEVMODE_ANSI_BYTES);
    const int32_t r = ExcGetDriverDevmode(printer, KORVEXC_DEVMODE_DEFAULT_FLAGS, static_cast<int32_t>(dm.size()),
                                          dm.data(), &needed);
    std::printf("ExcGetDriverDevmode: %d, needed %d\n", static_cast<int>(r), static_cast<int>(needed));
    // Success is 0 for this export, whereas Fetch looks for 1.
    if (r == 0) {
      std::ofstream out(devmodeOut, std::ios::binary);
      out.write(dm.data(), static_cast<std::streamsize>(dm.size()));
      // A file that could not be opened is caught here too, since the stream is already in a
      // failed state.
      if (!out) {
        std::fprintf(stderr, "korvhost api: cannot write \"%s\"\n", devmodeOut.c_str());
        status = 1;
      }
    } else {
      status = 1;
    }
  }
  return status;
}
