// Small helpers built directly on setting values: the credential presence test,
// the character-set codes, the driver id from the driver INI and the input
// character test of the text fields.
#include <cstring>

#include "driver_context.h"
#include "driver_description.h"
#include "platform/windows.h"
#include "services/file_locations.h"
#include "services/ini_access.h"
#include "services/memory.h"
#include "services/printer_names.h"
#include "settings_item.h"
#include "settings/generated/setting_ids.h"


// TRUE when the credential text of `id` is not empty. The text goes through a
// temporary buffer of `chars` characters that is wiped and released at once.
static bool CredentialPresent(DriverContext *ctx, DWORD id, DWORD chars) {
  WCHAR *buffer = static_cast<WCHAR *>(AllocZero(chars * sizeof(WCHAR)));
  if (buffer == nullptr) return false;
  bool present = GetItemString(ctx, FindItemById(ctx, id), buffer) != nullptr && buffer[0] != 0;
  volatile WCHAR *wipe = buffer;
  for (DWORD i = 0; i < chars; ++i) wipe[i] = 0;
  FreeIfNotNull(buffer);
  return present;
}

DWORD GetAuthStringsPresent(DriverContext *ctx, DWORD which) {
  if (GetSettingRaw(ctx, kQdmPrnFuncAuthenticationMode, nullptr) == 0) return 0;
  DWORD present = 0;
  if ((which & 1u) != 0 && CredentialPresent(ctx, kWdmAuthenticationUserName, 129)) present |= 1u;
  if ((which & 2u) != 0 && CredentialPresent(ctx, kWdmAuthenticationPassword, 193)) present |= 2u;
  if ((which & 4u) != 0 && GetSettingRaw(ctx, kQdmPrnFuncAuthenticationSecureMode, nullptr) != 0 &&
      CredentialPresent(ctx, kWdmAuthenticationNetworkKey, 33)) {
    present |= 4u;
  }
  return present;
}

// Windows character sets against the driver's charset codes.
struct CharsetCode {
  UINT charset;
  WORD code;
};

static const CharsetCode kCharsetCodes[] = {
    {SHIFTJIS_CHARSET, 1}, {ANSI_CHARSET, 2},    {EASTEUROPE_CHARSET, 3}, {GREEK_CHARSET, 4},
    {RUSSIAN_CHARSET, 5},  {TURKISH_CHARSET, 6}, {BALTIC_CHARSET, 7},     {GB2312_CHARSET, 8},
    {CHINESEBIG5_CHARSET, 9}, {HEBREW_CHARSET, 10}, {ARABIC_CHARSET, 11}, {THAI_CHARSET, 12},
    {JOHAB_CHARSET, 13},   {HANGEUL_CHARSET, 13},
};
static_assert(sizeof(kCharsetCodes) / sizeof(kCharsetCodes[0]) == 14, "14 charset rows");

DWORD GetAnsiCharsetCode(void) {
  CHARSETINFO info;
  memset(&info, 0, sizeof(info));
  if (!TranslateCharsetInfo((DWORD *)(UINT_PTR)GetACP(), &info, TCI_SRCCODEPAGE)) return 0;
  for (const CharsetCode &row : kCharsetCodes) {
    if (row.charset == info.ciCharset) return row.code;
  }
  return 0;
}

void SetCharsetSetting(DriverContext *ctx, DWORD id) { SetSettingRaw(ctx, id, GetAnsiCharsetCode()); }

void SetAuthCharsets(DriverContext *ctx, DWORD which) {
  if ((which & 1u) != 0) SetCharsetSetting(ctx, kQdmAuthUserNameCharSet);
  if ((which & 2u) != 0) SetCharsetSetting(ctx, kQdmAuthPasswordCharSet);
}

void LoadDriverIdSetting(DriverContext *ctx) {
  if (ctx == nullptr) return;
  UINT driverId = 0;
  LPCWSTR ini = GetDriverIniPath(ctx);
  if (ini != nullptr && ini[0] != 0 && ini[1] == u':') {
    LPCWSTR model = GetModelName(ctx);
    if (model != nullptr) driverId = ReadIniInt(model, u"DriverID", 0, ini);
  }
  SetSettingRaw(ctx, kQdmDriverID, driverId);
}

BOOL IsValidInputChar(DWORD ch, DWORD kind) {
  ch &= 0xFFFFu;
  bool wide = IsFeatureBitSet(2) != FALSE;
  DWORD highest = wide ? 255u : 126u;
  if (kind == 1) {
    if (ch == 8) return TRUE;
    if (ch < 32 || ch > highest || ch == 34) return FALSE;
    return wide || ch != 58 ? TRUE : FALSE;
  }
  if (kind == 2) return ch == 8 || (ch >= 32 && ch <= highest) ? TRUE : FALSE;
  return FALSE;
}
