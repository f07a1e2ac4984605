// Fuzz target: PJL-command texts from a caller. The input is split at NUL bytes into a base
// and a few requests (update lines, value queries by name, printer options and values,
// watermark lists), each with a buffer-size choice: negative, 0, exact, or short by one.
// Results are only 0, 1, -1 or -2 (the base alone); a 1 has `needed` above the buffer's
// size and a fetch with `needed` bytes then succeeds without writing past them; a change
// text is fetched once; every line of the base and the change text reads back with the
// line grammar, to the text's last byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "context/process_attach.h"
#include "fuzz_support.h"
#include "korvexc.h"
#include "pjl/pjl_lines.h"
#include "services/core_build.h"

namespace {

ExcHandle *g_handle = nullptr;
constexpr char kGuard = '\x5a';
constexpr size_t kGuardBytes = 16;

void ReleaseAll() {
  if (g_handle != nullptr) ExcFreeExclusive(g_handle);
  g_handle = nullptr;
  CoreProcessDetach();
}

// Every line of `text` reads back and the lines cover it to the end.
void CheckLines(const char *what, const std::string &text) {
  size_t at = 0;
  while (at < text.size()) {
    const int n = ParsePjlSetLine(text.c_str() + at, nullptr, nullptr);
    if (n <= 0) FuzzFail(what);
    at += static_cast<size_t>(n);
  }
  if (at != text.size()) FuzzFail(what);
}

// A sized export: (size, buffer, needed) -> result.
template <typename Call>
std::string Fetch(const char *what, uint8_t mode, Call call, bool setResult = false) {
  int32_t needed = -7;
  const int32_t sized = call(0, nullptr, &needed);
  const bool allowedMinus2 = setResult;
  if (sized != 0 && sized != 1 && sized != -1 && !(allowedMinus2 && sized == -2)) FuzzFail(what);
  if (sized != 1 || needed <= 0) return "";
  int32_t size = needed;
  switch (mode % 4) {
    case 0: size = -1 - static_cast<int32_t>(mode >> 2); break;
    case 1: size = 0; break;
    case 2: size = needed; break;
    default: size = needed - 1; break;
  }
  std::vector<char> buffer(static_cast<size_t>(needed) + kGuardBytes, kGuard);
  int32_t again = -7;
  const int32_t result = call(size, buffer.data(), &again);
  if (result != 0 && result != 1 && result != -1) FuzzFail(what);
  if (result == 1 && again <= (size < 0 ? 0 : size)) FuzzFail("a result 1 with needed not above the buffer");
  if (result == 1) {
    for (char c : buffer) {
      if (c != kGuard) FuzzFail("a buffer too small was written");
    }
  }
  if (result == 0 && size < needed) FuzzFail("a buffer smaller than needed was filled");
  if (result != 0) {
    if (call(needed, buffer.data(), &again) != 0 || again != needed) FuzzFail("a fetch of needed bytes failed");
  }
  for (size_t i = static_cast<size_t>(needed); i < buffer.size(); ++i) {
    if (buffer[i] != kGuard) FuzzFail("written past needed");
  }
  return std::string(buffer.data(), static_cast<size_t>(needed));
}

void CheckChange(uint8_t mode) {
  const std::string change = Fetch("ExcGetCommandChange", mode, [](int32_t s, char *b, int32_t *n) {
    return ExcGetCommandChange(g_handle, s, b, n);
  });
  if (!change.empty()) {
    if (change.back() != 0) FuzzFail("a change text without its NUL");
    CheckLines("a change line does not read back", change.substr(0, change.size() - 1));
  }
  int32_t needed = -7;
  if (ExcGetCommandChange(g_handle, 0, nullptr, &needed) != 0 || needed != 0) FuzzFail("a change text fetched twice");
}

void CheckBase(uint8_t mode) {
  const std::string base = Fetch("ExcGetCommandBase", mode, [](int32_t s, char *b, int32_t *n) {
    return ExcGetCommandBase(g_handle, s, b, n);
  });
  if (!base.empty()) CheckLines("a base line does not read back", base.substr(0, base.size() - 1));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  FuzzMachineRoot();
  const std::u16string &name = FuzzPrinterName();
  const std::string printer(name.begin(), name.end());
  SelectCoreBuild(CORE_BUILD_SETTINGS_API);
  CoreProcessAttach();
  g_handle = ExcGetExclusive(printer.c_str());
  if (g_handle == nullptr) FuzzFail("the fixture printer gave no handle");
  std::atexit(ReleaseAll);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < size && parts.size() <= 6; ++i) {
    if (data[i] == 0) parts.emplace_back();
    else parts.back() += static_cast<char>(data[i]);
  }
  const std::string base = parts[0];
  int32_t needed = -7;
  const int32_t set = ExcSetCommandBase(g_handle, base.c_str(), &needed);
  if (set < -2 || set > 1) FuzzFail("ExcSetCommandBase gave another result");
  if (set == 1 && needed <= 0) FuzzFail("a change text waits without a size");
  if (set != 1 && needed != 0) FuzzFail("needed set without a change text");
  CheckChange(base.empty() ? 2 : static_cast<uint8_t>(base[0]));
  CheckBase(base.size() > 1 ? static_cast<uint8_t>(base[1]) : 2);
  for (size_t p = 1; p < parts.size(); ++p) {
    const std::string &part = parts[p];
    if (part.size() < 2) continue;
    const uint8_t op = static_cast<uint8_t>(part[0]);
    const uint8_t mode = static_cast<uint8_t>(part[1]);
    const std::string text = part.substr(2);
    switch (op % 5) {
      case 0: {
        const int32_t r = ExcUpdateCommand(g_handle, text.c_str(), &needed);
        if (r < -1 || r > 1) FuzzFail("ExcUpdateCommand gave another result");
        if ((r == 1) != (needed > 0)) FuzzFail("ExcUpdateCommand's needed does not match its result");
        CheckChange(mode);
        CheckBase(mode >> 2);
        break;
      }
      case 1:
        Fetch("ExcGetCommandValue", mode, [&](int32_t s, char *b, int32_t *n) {
          return ExcGetCommandValue(g_handle, text.c_str(), mode & 0x10, s, b, n);
        });
        break;
      case 2:
        Fetch("ExcGetPrinterOption", mode, [&](int32_t s, char *b, int32_t *n) {
          return ExcGetPrinterOption(g_handle, text.c_str(), s, b, n);
        });
        break;
      case 3:
        Fetch("ExcGetPrinterValue", mode, [&](int32_t s, char *b, int32_t *n) {
          return ExcGetPrinterValue(g_handle, text.c_str(), s, b, n);
        });
        break;
      default:
        Fetch("ExcGetWaterMarkList", mode, [&](int32_t s, char *b, int32_t *n) {
          return ExcGetWaterMarkList(g_handle, mode & 1, s, b, n);
        });
        break;
    }
  }
  return 0;
}
