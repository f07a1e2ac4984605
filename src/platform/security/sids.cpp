// Security identifiers: allocation, comparison, the well-known SIDs and the text form.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "machine/machine_root.h"
#include "platform/kernel.h"
#include "platform/security.h"
#include "spooler/state_file.h"
#include "security/security_internal.h"

namespace korvplat {

// Converts SIDs between their binary layout and the "S-1-..." text, and builds the exported SID
// functions on those conversions. A SID is a revision byte, a count byte, six authority bytes
// (high byte first) and then that many 32-bit sub-authorities, so 8 + 4 * count bytes. This check
// reads only the first two bytes, and only once the limit covers the fixed part; it must pass
// before SidLength or SidTextOf, which rely on the count byte. Text and the rows of the well-known
// table become binary through SidBytesOfText. Results differ in ownership:
// AllocateAndInitializeSid pairs with FreeSid, while the two string conversions return LocalAlloc
// memory.
bool SidIsValidWithin(const void *sid, size_t limit) {
  if (sid == nullptr || limit < 8) return false;
  const BYTE *p = static_cast<const BYTE *>(sid);
  if (p[0] != SID_REVISION || p[1] > SID_MAX_SUB_AUTHORITIES) return false;
  return limit >= 8u + 4u * p[1];
}

// Reads the count byte unchecked. S-1-5-32-544 has two sub-authorities, so it takes 8 + 4 * 2 = 16
// bytes.
size_t SidLength(const void *sid) { return 8u + 4u * static_cast<const BYTE *>(sid)[1]; }

std::string SidTextOf(const void *sid) {
  const BYTE *p = static_cast<const BYTE *>(sid);
  uint64_t authority = 0;
  // The authority is stored high byte first whatever the host's byte order, so the bytes 0 0 0 0 0
  // 5 give 5.
  for (int i = 2; i < 8; ++i) authority = (authority << 8) | p[i];
  std::string out = "S-1-";
  // An authority that does not fit in 32 bits is written as 0x and twelve hex digits; with the
  // terminator that is 15 of the buffer's 20 characters.
  if (authority >= 0x100000000ull) {
    char hex[20];
    std::snprintf(hex, sizeof hex, "0x%012llX", static_cast<unsigned long long>(authority));
    out += hex;
  } else {
    out += std::to_string(authority);
  }
  for (BYTE i = 0; i < p[1]; ++i) {
    DWORD sub;
    // Copied bytewise because the SID may sit at an unaligned address. Unlike the authority,
    // sub-authorities are in host byte order.
    std::memcpy(&sub, p + 8 + 4 * i, 4);
    out += '-';
    out += std::to_string(sub);
  }
  return out;
}

// Splits the text at its dashes, checks the number of parts, then writes the header and each
// sub-authority. On false `bytes` is always left empty.
bool SidBytesOfText(const std::string &text, std::vector<uint8_t> *bytes) {
  bytes->clear();
  if (text.size() < 4 || (text[0] != 'S' && text[0] != 's') || text[1] != '-') return false;
  std::vector<std::string> parts;
  size_t start = 2;
  while (true) {
    size_t dash = text.find('-', start);
    parts.push_back(text.substr(start, dash == std::string::npos ? std::string::npos : dash - start));
    if (dash == std::string::npos) break;
    start = dash + 1;
  }
  // revision, authority, then 1 to 15 sub-authorities
  if (parts.size() < 3 || parts.size() > 2 + SID_MAX_SUB_AUTHORITIES || parts[0] != "1") return false;
  uint64_t authority = 0;
  if (!ParseNumber(parts[1], 0xFFFFFFFFFFFFull, &authority)) return false;
  bytes->push_back(SID_REVISION);
  bytes->push_back(static_cast<uint8_t>(parts.size() - 2));
  // Shifts of 40 down to 0 write the six authority bytes high byte first, the order SidTextOf
  // reads them in.
  for (int shift = 40; shift >= 0; shift -= 8) bytes->push_back(static_cast<uint8_t>(authority >> shift));
  for (size_t i = 2; i < parts.size(); ++i) {
    uint64_t sub = 0;
    if (!ParseNumber(parts[i], 0xFFFFFFFFull, &sub)) {
      // The header and perhaps some sub-authorities are already in the vector, so they are dropped
      // rather than left as half a SID.
      bytes->clear();
      return false;
    }
    DWORD s = static_cast<DWORD>(sub);
    uint8_t raw[4];
    std::memcpy(raw, &s, 4);
    bytes->insert(bytes->end(), raw, raw + 4);
  }
  return true;
}

}  // namespace korvplat

using korvplat::SidIsValidWithin;
using korvplat::SidLength;

// The well-known SIDs this machine knows, by type and by their two-letter abbreviation.
struct WellKnownSidRow {
  WELL_KNOWN_SID_TYPE type;
  const char *abbreviation;
  const char *text;
};
// Rows without an abbreviation can be reached by type only; ConvertStringSidToSidW skips them.
static const WellKnownSidRow kWellKnownSids[] = {
    {WinNullSid, nullptr, "S-1-0-0"},
    {WinWorldSid, "WD", "S-1-1-0"},
    {WinLocalSid, nullptr, "S-1-2-0"},
    {WinCreatorOwnerSid, "CO", "S-1-3-0"},
    {WinCreatorGroupSid, "CG", "S-1-3-1"},
    {WinAuthenticatedUserSid, "AU", "S-1-5-11"},
    {WinLocalSystemSid, "SY", "S-1-5-18"},
    {WinBuiltinDomainSid, nullptr, "S-1-5-32"},
    {WinBuiltinAdministratorsSid, "BA", "S-1-5-32-544"},
    {WinBuiltinUsersSid, "BU", "S-1-5-32-545"},
};

// Room for the largest valid SID, so the block size does not depend on the count asked for.
static const size_t kSidAllocSize = SECURITY_MAX_SID_SIZE;

// The count stops at 8 because that is how many sub-authority arguments there are, although a
// valid SID may hold up to 15.
KORVAPI BOOL WINAPI AllocateAndInitializeSid(PSID_IDENTIFIER_AUTHORITY authority, BYTE count, DWORD sub0,
                                             DWORD sub1, DWORD sub2, DWORD sub3, DWORD sub4, DWORD sub5,
                                             DWORD sub6, DWORD sub7, PSID *sid) {
  if (sid == nullptr || authority == nullptr || count == 0 || count > 8) {
    if (sid != nullptr) *sid = nullptr;
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  BYTE *p = static_cast<BYTE *>(std::calloc(1, kSidAllocSize));
  if (p == nullptr) {
    *sid = nullptr;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  const DWORD subs[8] = {sub0, sub1, sub2, sub3, sub4, sub5, sub6, sub7};
  p[0] = SID_REVISION;
  p[1] = count;
  std::memcpy(p + 2, authority->Value, 6);
  // Only the first `count` values are copied; the rest of the block stays zero from calloc.
  std::memcpy(p + 8, subs, 4u * count);
  *sid = p;
  return TRUE;
}

// Matches the calloc in AllocateAndInitializeSid. A null SID is harmless, as free ignores it.
KORVAPI PVOID WINAPI FreeSid(PSID sid) {
  std::free(sid);
  return nullptr;
}

KORVAPI BOOL WINAPI IsValidSid(PSID sid) { return SidIsValidWithin(sid, SECURITY_MAX_SID_SIZE) ? TRUE : FALSE; }

KORVAPI DWORD WINAPI GetLengthSid(PSID sid) {
  if (!SidIsValidWithin(sid, SECURITY_MAX_SID_SIZE)) {
    SetLastError(ERROR_INVALID_SID);
    return 0;
  }
  return static_cast<DWORD>(SidLength(sid));
}

KORVAPI BOOL WINAPI EqualSid(PSID sid1, PSID sid2) {
  if (!SidIsValidWithin(sid1, SECURITY_MAX_SID_SIZE) || !SidIsValidWithin(sid2, SECURITY_MAX_SID_SIZE)) {
    SetLastError(ERROR_INVALID_SID);
    return FALSE;
  }
  // FALSE can mean "different" or "invalid", so the last error is cleared here to let the caller
  // tell the two apart.
  SetLastError(ERROR_SUCCESS);
  size_t n = SidLength(sid1);
  // Lengths are compared first, so memcmp never reads past the shorter SID.
  return n == SidLength(sid2) && std::memcmp(sid1, sid2, n) == 0 ? TRUE : FALSE;
}

KORVAPI BOOL WINAPI CopySid(DWORD destinationSize, PSID destination, PSID source) {
  if (!SidIsValidWithin(source, SECURITY_MAX_SID_SIZE) || destination == nullptr) {
    SetLastError(ERROR_INVALID_SID);
    return FALSE;
  }
  size_t n = SidLength(source);
  if (destinationSize < n) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  // memmove keeps the copy right even when the two buffers overlap.
  std::memmove(destination, source, n);
  return TRUE;
}

KORVAPI BOOL WINAPI CreateWellKnownSid(WELL_KNOWN_SID_TYPE type, PSID, PSID sid, DWORD *size) {
  if (size == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const WellKnownSidRow *row = nullptr;
  for (const WellKnownSidRow &r : kWellKnownSids) {
    if (r.type == type) row = &r;
  }
  std::vector<uint8_t> bytes;
  if (row == nullptr || !korvplat::SidBytesOfText(row->text, &bytes)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A null buffer or a short size is how callers ask for the length: S-1-1-0 reports 12,
  // S-1-5-32-544 reports 16.
  if (sid == nullptr || *size < bytes.size()) {
    *size = static_cast<DWORD>(bytes.size());
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(sid, bytes.data(), bytes.size());
  *size = static_cast<DWORD>(bytes.size());
  return TRUE;
}

KORVAPI BOOL WINAPI ConvertSidToStringSidW(PSID sid, LPWSTR *text) {
  if (text == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *text = nullptr;
  if (!SidIsValidWithin(sid, SECURITY_MAX_SID_SIZE)) {
    SetLastError(ERROR_INVALID_SID);
    return FALSE;
  }
  std::u16string wide = korvplat::Utf8ToWide(korvplat::SidTextOf(sid));
  // LPTR zero-fills the block, and the extra character is the terminator, since the copy below
  // leaves it out.
  LPWSTR out = static_cast<LPWSTR>(LocalAlloc(LPTR, (wide.size() + 1) * sizeof(WCHAR)));
  if (out == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  std::memcpy(out, wide.data(), wide.size() * sizeof(WCHAR));
  *text = out;
  return TRUE;
}

KORVAPI BOOL WINAPI ConvertStringSidToSidW(LPCWSTR text, PSID *sid) {
  if (text == nullptr || sid == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *sid = nullptr;
  std::string narrow = korvplat::WideToUtf8(text);
  // "BA" becomes "S-1-5-32-544" before parsing. The match is case-sensitive, and a replaced text
  // cannot match a later abbreviation, so the loop may run on.
  for (const WellKnownSidRow &r : kWellKnownSids) {
    if (r.abbreviation != nullptr && narrow == r.abbreviation) narrow = r.text;
  }
  std::vector<uint8_t> bytes;
  if (!korvplat::SidBytesOfText(narrow, &bytes)) {
    SetLastError(ERROR_INVALID_SID);
    return FALSE;
  }
  void *out = LocalAlloc(LPTR, bytes.size());
  if (out == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  std::memcpy(out, bytes.data(), bytes.size());
  *sid = out;
  return TRUE;
}
