// The numbers of korvhost's arguments: parsed whole or refused, and a setting's value
// held to the range of the setting's type.
#include "host_values.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver_context.h"
#include "host_text.h"

// Checks numbers typed on the command line and puts setting values into a context. The plain
// parsers and HostSettingNumber accept a text only when all of it is a number within range, and
// write their result only on success. HostApplySettings splits each KEY=VALUE, finds the setting
// by its key name, has HostSettingNumber check the value against the setting's type, and only then
// stores it.
bool HostParseNumber(const char *text, unsigned long long most, unsigned long long *value) {
  // strtoull would skip leading spaces and accept a sign, even turning "-1" into a huge value, so
  // the text must start with a digit.
  if (text == nullptr || text[0] < '0' || text[0] > '9') return false;
  errno = 0;
  char *end = nullptr;
  // Base 0 takes the base from the prefix: 0x1F is 31 and 010 is 8.
  unsigned long long parsed = std::strtoull(text, &end, 0);
  if (errno != 0 || *end != 0 || parsed > most) return false;
  *value = parsed;
  return true;
}

bool HostParseDword(const char *text, DWORD *value) {
  unsigned long long parsed = 0;
  if (!HostParseNumber(text, 0xFFFFFFFFull, &parsed)) return false;
  *value = static_cast<DWORD>(parsed);
  return true;
}

// Relies on the text and byte-block types being numbered in one run between these two constants.
bool HostIsTextSetting(const SettingItem *item) {
  const DWORD type = ITEM_TYPE(item);
  return type >= ITEM_TYPE_ANSI && type <= ITEM_TYPE_TEXT15;
}

bool HostSettingNumber(const SettingItem *item, const char *key, const char *text, ULONGLONG *raw, std::string *why) {
  const DWORD type = ITEM_TYPE(item);
  long long least = 0, most = 0;
  const char *what = "";
  switch (type) {
    // A signed field takes both ways of writing its bits, so -1 and 255 are each accepted for
    // eight bits.
    case ITEM_TYPE_INT8: least = -128, most = 255, what = "an 8-bit number"; break;
    case ITEM_TYPE_UINT8: most = 255, what = "an 8-bit number"; break;
    case ITEM_TYPE_INT16: least = -32768, most = 65535, what = "a 16-bit number"; break;
    case ITEM_TYPE_UINT16: most = 65535, what = "a 16-bit number"; break;
    case ITEM_TYPE_UINT32_COUNTER: least = -2147483648LL, most = 4294967295LL, what = "a 32-bit number"; break;
    case ITEM_TYPE_UINT32: most = 4294967295LL, what = "a 32-bit number"; break;
    default:
      if (type >= ITEM_TYPE_BIT0 && type <= ITEM_TYPE_BIT31) {
        most = 1, what = "a bit";
      } else {
        *why = std::string(key) + " takes a text, not a number";
        return false;
      }
  }
  errno = 0;
  char *end = nullptr;
  const long long value = std::strtoll(text, &end, 0);
  // Requires at least one digit read and nothing left over; the test of the first character
  // refuses the leading space or plus sign that strtoll lets through.
  const bool number = end != text && *end == 0 && (text[0] == '-' || (text[0] >= '0' && text[0] <= '9'));
  if (!number || errno != 0 || value < least || value > most) {
    // Built by appending: g++'s -O3 reads a literal + std::string chain as an overlapping copy.
    std::string text2 = "\"";
    text2.append(text).append("\" does not fit ").append(key).append(", ").append(what);
    text2.append(" (").append(std::to_string(least)).append(" to ").append(std::to_string(most)).append(")");
    *why = text2;
    return false;
  }
  *raw = static_cast<ULONGLONG>(value);
  return true;
}

// Answers the id of the first item whose key name matches exactly, case included. Zero means not
// found, also when the context has no item list.
static DWORD SettingByKey(DriverContext *ctx, const std::u16string &key) {
  for (WORD i = 0; ctx->items != nullptr && i < ctx->items->count; ++i) {
    const DWORD id = static_cast<DWORD>(ctx->items->items[i].id);
    const WCHAR *name = GetItemKeyName(ctx, id);
    if (name != nullptr && key == name) return id;
  }
  return 0;
}

// Works through the pairs in order with no way back: when the third is refused, the first two are
// already set in the context.
int HostApplySettings(const char *command, DriverContext *ctx, const std::vector<std::string> &pairs) {
  for (const std::string &s : pairs) {
    // Splits at the first equals sign, so A=B=1 has the key "A" and the value "B=1", which is then
    // refused as a number.
    const char *equals = std::strchr(s.c_str(), '=');
    if (equals == nullptr) {
      std::fprintf(stderr, "korvhost %s: \"%s\" is not KEY=VALUE\n", command, s.c_str());
      return 1;
    }
    const std::string key(s.c_str(), static_cast<size_t>(equals - s.c_str()));
    const DWORD id = SettingByKey(ctx, HostWide(key));
    SettingItem *item = id != 0 ? FindItemById(ctx, id) : nullptr;
    if (item == nullptr) {
      std::fprintf(stderr, "korvhost %s: no setting has the key name \"%s\"\n", command, key.c_str());
      return 1;
    }
    ULONGLONG raw = 0;
    std::string why;
    if (!HostSettingNumber(item, key.c_str(), equals + 1, &raw, &why)) {
      std::fprintf(stderr, "korvhost %s: %s\n", command, why.c_str());
      return 1;
    }
    SetSettingRaw(ctx, id, raw);
  }
  return 0;
}
