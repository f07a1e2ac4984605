// Version tests over the machine facts: GetVersionExW and VerifyVersionInfoW with the
// condition masks of VerSetConditionMask.
#include <cstring>

#include "machine/facts.h"
#include "platform/kernel.h"

namespace {

// Writes `value` in decimal at `out`; returns the place after it.
WCHAR *PutDecimal(WCHAR *out, unsigned value) {
  WCHAR digits[5];  // a WORD has at most five
  int n = 0;
  // Digits come out lowest first and are copied back in reverse: 12 is stored as 2, 1 and written
  // as 12. The do loop gives 0 its one digit. No terminator is added.
  do {
    digits[n++] = static_cast<WCHAR>(u'0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0) *out++ = digits[--n];
  return out;
}

// The service-pack text of a version record ("Service Pack 1", "Service Pack 2.1", or empty;
// at most 24 characters of the record's 128).
void FillServicePackText(WCHAR *out, WORD major, WORD minor) {
  out[0] = 0;
  if (major == 0 && minor == 0) return;
  static const char16_t kLead[] = u"Service Pack ";
  WCHAR *at = out;
  for (const char16_t *c = kLead; *c != 0; ++c) *at++ = *c;
  at = PutDecimal(at, major);
  // A zero minor number is left out, but a zero major is not: 0 and 1 give "Service Pack 0.1".
  if (minor != 0) {
    *at++ = u'.';
    at = PutDecimal(at, minor);
  }
  *at = 0;
}

// Extracts the three-bit condition for a type bit: VER_PLATFORMID is 0x8, index 3, so its bits
// start at bit 9. typeBit must hold one of the VER_ type bits, or the shift would run past the
// mask. A result of 0 means no condition was set.
BYTE ConditionOf(ULONGLONG mask, DWORD typeBit) {
  int index = 0;
  while (index < 32 && ((1u << index) & typeBit) == 0) ++index;
  return static_cast<BYTE>((mask >> (index * VER_NUM_BITS_PER_CONDITION_MASK)) & VER_CONDITION_MASK);
}

bool Compare(ULONGLONG actual, ULONGLONG wanted, BYTE condition) {
  switch (condition) {
    case VER_EQUAL: return actual == wanted;
    case VER_GREATER: return actual > wanted;
    case VER_GREATER_EQUAL: return actual >= wanted;
    case VER_LESS: return actual < wanted;
    case VER_LESS_EQUAL: return actual <= wanted;
    // VER_AND and VER_OR have meaning for the suite mask alone, so on a plain number they fail.
    default: return false;
  }
}

}  // namespace

KORVAPI BOOL WINAPI GetVersionExW(LPOSVERSIONINFOW info) {
  if (info == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The caller sets the size first, and it decides which of the two records is filled; any other
  // size leaves the record untouched.
  DWORD size = info->dwOSVersionInfoSize;
  if (size != sizeof(OSVERSIONINFOW) && size != sizeof(OSVERSIONINFOEXW)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  KorvMachineFacts f;
  korvplat::ReadMachineFacts(&f);
  info->dwMajorVersion = f.majorVersion;
  info->dwMinorVersion = f.minorVersion;
  info->dwBuildNumber = f.buildNumber;
  info->dwPlatformId = f.platformId;
  FillServicePackText(info->szCSDVersion, f.servicePackMajor, f.servicePackMinor);
  if (size == sizeof(OSVERSIONINFOEXW)) {
    LPOSVERSIONINFOEXW ex = reinterpret_cast<LPOSVERSIONINFOEXW>(info);
    ex->wServicePackMajor = f.servicePackMajor;
    ex->wServicePackMinor = f.servicePackMinor;
    ex->wSuiteMask = f.suiteMask;
    ex->wProductType = f.productType;
    ex->wReserved = 0;
  }
  return TRUE;
}

KORVAPI ULONGLONG WINAPI VerSetConditionMask(ULONGLONG conditionMask, DWORD typeMask, BYTE condition) {
  condition &= VER_CONDITION_MASK;
  if (condition == 0) return conditionMask;
  for (int index = 0; index < 8; ++index) {
    if ((typeMask & (1u << index)) == 0) continue;
    int shift = index * VER_NUM_BITS_PER_CONDITION_MASK;
    // Clears the old three bits first, so a repeated type takes the new condition instead of a mix
    // of both. VER_MAJORVERSION (0x2) with VER_GREATER_EQUAL (3) has index 1 and shift 3, and sets
    // 0x18.
    conditionMask &= ~(static_cast<ULONGLONG>(VER_CONDITION_MASK) << shift);
    conditionMask |= static_cast<ULONGLONG>(condition) << shift;
  }
  return conditionMask;
}

KORVAPI BOOL WINAPI VerifyVersionInfoW(LPOSVERSIONINFOEXW info, DWORD typeMask, ULONGLONG conditionMask) {
  const DWORD known = VER_MINORVERSION | VER_MAJORVERSION | VER_BUILDNUMBER | VER_PLATFORMID | VER_SERVICEPACKMINOR |
                      VER_SERVICEPACKMAJOR | VER_SUITENAME | VER_PRODUCT_TYPE;
  if (info == nullptr || typeMask == 0 || (typeMask & ~known) != 0) {
    SetLastError(info == nullptr ? ERROR_INVALID_PARAMETER : ERROR_BAD_ARGUMENTS);
    return FALSE;
  }
  // Each requested type needs a condition. The loop ends at VER_PRODUCT_TYPE, the highest of the
  // known bits. This check lets a 0 in shared below mean that no version field was asked for.
  for (DWORD bit = 1; bit <= VER_PRODUCT_TYPE; bit <<= 1) {
    if ((typeMask & bit) != 0 && ConditionOf(conditionMask, bit) == 0) {
      SetLastError(ERROR_BAD_ARGUMENTS);
      return FALSE;
    }
  }
  KorvMachineFacts f;
  korvplat::ReadMachineFacts(&f);
  bool ok = true;

  // Major, minor and service-pack versions: one number when their conditions agree
  // (the usual "this version or later" test), each on its own otherwise.
  const DWORD versionBits[4] = {VER_MAJORVERSION, VER_MINORVERSION, VER_SERVICEPACKMAJOR, VER_SERVICEPACKMINOR};
  const ULONGLONG actual[4] = {f.majorVersion, f.minorVersion, f.servicePackMajor, f.servicePackMinor};
  const ULONGLONG wanted[4] = {info->dwMajorVersion, info->dwMinorVersion, info->wServicePackMajor,
                               info->wServicePackMinor};
  BYTE shared = 0;
  bool agree = true;
  for (int i = 0; i < 4; ++i) {
    if ((typeMask & versionBits[i]) == 0) continue;
    BYTE c = ConditionOf(conditionMask, versionBits[i]);
    if (shared == 0) shared = c;
    else if (c != shared) agree = false;
  }
  if (shared != 0 && agree) {
    // The first differing field decides: machine 6.1 against wanted 5.2 gives order 1 at the major
    // number, and the minor isn't looked at. Adding 1 turns -1, 0, 1 into 0, 1, 2 for the unsigned
    // Compare against 1, so here VER_GREATER_EQUAL passes.
    int order = 0;  // -1 below, 0 equal, 1 above
    for (int i = 0; i < 4 && order == 0; ++i) {
      if ((typeMask & versionBits[i]) == 0) continue;
      if (actual[i] != wanted[i]) order = actual[i] < wanted[i] ? -1 : 1;
    }
    ok = Compare(static_cast<ULONGLONG>(order + 1), 1, shared);
  } else if (shared != 0) {
    for (int i = 0; i < 4 && ok; ++i) {
      if ((typeMask & versionBits[i]) != 0) ok = Compare(actual[i], wanted[i], ConditionOf(conditionMask, versionBits[i]));
    }
  }
  if (ok && (typeMask & VER_BUILDNUMBER))
    ok = Compare(f.buildNumber, info->dwBuildNumber, ConditionOf(conditionMask, VER_BUILDNUMBER));
  if (ok && (typeMask & VER_PLATFORMID))
    ok = Compare(f.platformId, info->dwPlatformId, ConditionOf(conditionMask, VER_PLATFORMID));
  if (ok && (typeMask & VER_PRODUCT_TYPE))
    ok = Compare(f.productType, info->wProductType, ConditionOf(conditionMask, VER_PRODUCT_TYPE));
  if (ok && (typeMask & VER_SUITENAME)) {
    // VER_AND wants all the requested suites present; VER_OR wants at least one, and passes when
    // none is requested.
    BYTE c = ConditionOf(conditionMask, VER_SUITENAME);
    WORD want = info->wSuiteMask;
    if (c == VER_AND) ok = (f.suiteMask & want) == want;
    else if (c == VER_OR) ok = want == 0 || (f.suiteMask & want) != 0;
    else ok = Compare(f.suiteMask, want, c);
  }
  // Tells a failed comparison from the argument errors above, as both return FALSE.
  if (!ok) SetLastError(ERROR_OLD_WIN_VERSION);
  return ok ? TRUE : FALSE;
}
