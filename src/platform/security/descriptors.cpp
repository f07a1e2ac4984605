// Access-control lists, security descriptors in both forms, generic mapping and the access check.
#include <cstring>

#include "platform/kernel.h"
#include "platform/security.h"
#include "security/security_internal.h"
#include "kernel/last_error.h"

using korvplat::Fail;

namespace {

// The parts of a descriptor, whichever its form.
struct SdParts {
  // Kept beside the pointers because a null `dacl` is ambiguous: SE_DACL_PRESENT tells a NULL DACL
  // from none at all.
  WORD control = 0;
  // These pointers lead into the caller's descriptor or to what it refers to. Nothing is copied,
  // so they last only as long as that memory.
  const void *owner = nullptr;
  const void *group = nullptr;
  const ACL *dacl = nullptr;
};

// Splits either form into its parts. Only the revision is checked here; IsValidSecurityDescriptor
// examines the SIDs and the list.
bool ReadDescriptor(const void *sd, SdParts *parts) {
  if (sd == nullptr) return false;
  const BYTE *base = static_cast<const BYTE *>(sd);
  if (base[0] != SECURITY_DESCRIPTOR_REVISION) return false;
  WORD control;
  // Both forms keep the control word at offset 2, so it can be read before the form is known.
  std::memcpy(&control, base + 2, 2);
  parts->control = control;
  if (control & SE_SELF_RELATIVE) {
    SECURITY_DESCRIPTOR_RELATIVE rel;
    // Copied out because a self-relative descriptor is a plain run of bytes that need not be
    // aligned for the structure.
    std::memcpy(&rel, sd, sizeof rel);
    // An offset of 0 stands for a missing part, as the header itself lies there.
    parts->owner = rel.Owner ? base + rel.Owner : nullptr;
    parts->group = rel.Group ? base + rel.Group : nullptr;
    parts->dacl = (control & SE_DACL_PRESENT) && rel.Dacl ? reinterpret_cast<const ACL *>(base + rel.Dacl) : nullptr;
  } else {
    const SECURITY_DESCRIPTOR *abs = static_cast<const SECURITY_DESCRIPTOR *>(sd);
    parts->owner = abs->Owner;
    parts->group = abs->Group;
    parts->dacl = (control & SE_DACL_PRESENT) ? abs->Dacl : nullptr;
  }
  return true;
}

// Walks the entries and checks each against AclSize before reading it. The other walks over lists
// in this code check no bounds and depend on this test having passed.
bool AclIsValid(const ACL *acl) {
  if (acl == nullptr) return false;
  if (acl->AclRevision != ACL_REVISION && acl->AclRevision != ACL_REVISION_DS) return false;
  if (acl->AclSize < sizeof(ACL)) return false;
  const BYTE *base = reinterpret_cast<const BYTE *>(acl);
  size_t offset = sizeof(ACL);
  for (WORD i = 0; i < acl->AceCount; ++i) {
    if (offset + sizeof(ACE_HEADER) > acl->AclSize) return false;
    ACE_HEADER header;
    std::memcpy(&header, base + offset, sizeof header);
    // The lower bound also guarantees progress: an entry of size 0 would otherwise be read again
    // and again.
    if (header.AceSize < sizeof(ACE_HEADER) || offset + header.AceSize > acl->AclSize) return false;
    if (header.AceType == ACCESS_ALLOWED_ACE_TYPE || header.AceType == ACCESS_DENIED_ACE_TYPE) {
      // The SID follows 4 bytes of header and 4 of mask. Testing for 8 first keeps the subtraction
      // from wrapping to a huge limit. Entries of other types are checked for size only.
      if (header.AceSize < 8 || !korvplat::SidIsValidWithin(base + offset + 8, header.AceSize - 8u)) return false;
    }
    offset += header.AceSize;
  }
  return true;
}

// The offset just past the last entry of a valid list.
size_t AclUsedSize(const ACL *acl) {
  // For an empty list the result is the 8 bytes of the ACL header; otherwise it is where the next
  // entry goes.
  const BYTE *base = reinterpret_cast<const BYTE *>(acl);
  size_t offset = sizeof(ACL);
  for (WORD i = 0; i < acl->AceCount; ++i) {
    ACE_HEADER header;
    std::memcpy(&header, base + offset, sizeof header);
    offset += header.AceSize;
  }
  return offset;
}

// Replaces generic bits by the object's own rights and keeps the specific bits. With GenericRead
// 0x89, a mask of 0x80000100 becomes 0x189.
ACCESS_MASK MapMask(ACCESS_MASK mask, const GENERIC_MAPPING *mapping) {
  if (mask & GENERIC_READ) mask |= mapping->GenericRead;
  if (mask & GENERIC_WRITE) mask |= mapping->GenericWrite;
  if (mask & GENERIC_EXECUTE) mask |= mapping->GenericExecute;
  if (mask & GENERIC_ALL) mask |= mapping->GenericAll;
  return mask & ~(GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | GENERIC_ALL);
}

bool SidInList(const void *sid, const std::vector<std::vector<uint8_t>> &list) {
  // The SID must already be known to be valid, since its length is taken from its own bytes.
  // Comparing lengths first keeps memcmp inside both buffers.
  size_t n = korvplat::SidLength(sid);
  for (const auto &s : list) {
    if (s.size() == n && std::memcmp(s.data(), sid, n) == 0) return true;
  }
  return false;
}

}  // namespace

KORVAPI BOOL WINAPI InitializeAcl(PACL acl, DWORD length, DWORD revision) {
  if (acl == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  if (length < sizeof(ACL)) return Fail(ERROR_INSUFFICIENT_BUFFER);
  // AclSize is a WORD, so a larger length could not be recorded.
  if (length > 0xFFFF || (revision != ACL_REVISION && revision != ACL_REVISION_DS)) return Fail(ERROR_INVALID_PARAMETER);
  acl->AclRevision = static_cast<BYTE>(revision);
  acl->Sbz1 = 0;
  // Rounded down to a multiple of 4: a buffer of 30 bytes becomes a list of 28.
  acl->AclSize = static_cast<WORD>(length & ~3u);
  acl->AceCount = 0;
  acl->Sbz2 = 0;
  return TRUE;
}

KORVAPI BOOL WINAPI IsValidAcl(PACL acl) { return AclIsValid(acl) ? TRUE : FALSE; }

// Appends the entry after those in use, in the order of the calls; nothing is sorted.
KORVAPI BOOL WINAPI AddAccessAllowedAceEx(PACL acl, DWORD revision, DWORD flags, DWORD mask, PSID sid) {
  // Must come first, because AclUsedSize follows the entry sizes without checking them.
  if (!AclIsValid(acl)) return Fail(ERROR_INVALID_ACL);
  if (revision != ACL_REVISION && revision != ACL_REVISION_DS) return Fail(ERROR_REVISION_MISMATCH);
  if (flags & ~static_cast<DWORD>(VALID_INHERIT_FLAGS)) return Fail(ERROR_INVALID_FLAGS);
  if (!korvplat::SidIsValidWithin(sid, SECURITY_MAX_SID_SIZE)) return Fail(ERROR_INVALID_SID);
  size_t sidSize = korvplat::SidLength(sid);
  size_t aceSize = 8 + sidSize;
  size_t used = AclUsedSize(acl);
  // For example, the Administrators SID takes 16 bytes and its entry 24, so an empty list needs an
  // AclSize of at least 8 + 24 = 32.
  if (used + aceSize > acl->AclSize) return Fail(ERROR_ALLOTTED_SPACE_EXCEEDED);
  BYTE *at = reinterpret_cast<BYTE *>(acl) + used;
  ACE_HEADER header{ACCESS_ALLOWED_ACE_TYPE, static_cast<BYTE>(flags), static_cast<WORD>(aceSize)};
  std::memcpy(at, &header, sizeof header);
  std::memcpy(at + 4, &mask, 4);
  std::memcpy(at + 8, sid, sidSize);
  acl->AceCount++;
  // The list's revision is only ever raised, so adding an entry with the lower revision leaves it
  // alone.
  if (revision > acl->AclRevision) acl->AclRevision = static_cast<BYTE>(revision);
  return TRUE;
}

KORVAPI BOOL WINAPI AddAccessAllowedAce(PACL acl, DWORD revision, DWORD mask, PSID sid) {
  return AddAccessAllowedAceEx(acl, revision, 0, mask, sid);
}

// Hands out a pointer into the list itself, not a copy, so writing through it changes the list.
KORVAPI BOOL WINAPI GetAce(PACL acl, DWORD index, LPVOID *ace) {
  if (ace == nullptr || !AclIsValid(acl)) return Fail(ERROR_INVALID_PARAMETER);
  *ace = nullptr;
  if (index >= acl->AceCount) return Fail(ERROR_INVALID_PARAMETER);
  BYTE *base = reinterpret_cast<BYTE *>(acl);
  size_t offset = sizeof(ACL);
  // Entries vary in size, so the wanted one is found by stepping over those before it. Index 0
  // takes no step and gives offset 8.
  for (DWORD i = 0; i < index; ++i) {
    ACE_HEADER header;
    std::memcpy(&header, base + offset, sizeof header);
    offset += header.AceSize;
  }
  *ace = base + offset;
  return TRUE;
}

KORVAPI BOOL WINAPI InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR sd, DWORD revision) {
  if (sd == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  if (revision != SECURITY_DESCRIPTOR_REVISION) return Fail(ERROR_UNKNOWN_REVISION);
  // All zero means the absolute form with no owner, no group and no DACL. The buffer must hold a
  // full SECURITY_DESCRIPTOR.
  std::memset(sd, 0, sizeof(SECURITY_DESCRIPTOR));
  static_cast<SECURITY_DESCRIPTOR *>(sd)->Revision = SECURITY_DESCRIPTOR_REVISION;
  return TRUE;
}

// Missing parts are acceptable here, while AccessCheck additionally insists on an owner and a
// group.
KORVAPI BOOL WINAPI IsValidSecurityDescriptor(PSECURITY_DESCRIPTOR sd) {
  SdParts parts;
  if (!ReadDescriptor(sd, &parts)) return Fail(ERROR_INVALID_SECURITY_DESCR);
  if (parts.owner != nullptr && !korvplat::SidIsValidWithin(parts.owner, SECURITY_MAX_SID_SIZE))
    return Fail(ERROR_INVALID_SECURITY_DESCR);
  if (parts.group != nullptr && !korvplat::SidIsValidWithin(parts.group, SECURITY_MAX_SID_SIZE))
    return Fail(ERROR_INVALID_SECURITY_DESCR);
  if (parts.dacl != nullptr && !AclIsValid(parts.dacl)) return Fail(ERROR_INVALID_SECURITY_DESCR);
  return TRUE;
}

// The absolute descriptor behind a setter, or NULL (the thread's error set).
static SECURITY_DESCRIPTOR *AbsoluteDescriptor(PSECURITY_DESCRIPTOR sd) {
  SECURITY_DESCRIPTOR *abs = static_cast<SECURITY_DESCRIPTOR *>(sd);
  if (abs == nullptr || abs->Revision != SECURITY_DESCRIPTOR_REVISION) {
    SetLastError(ERROR_INVALID_SECURITY_DESCR);
    return nullptr;
  }
  // The setters store pointers, and a self-relative descriptor has room only for offsets, so that
  // form is refused.
  if (abs->Control & SE_SELF_RELATIVE) {
    SetLastError(ERROR_INVALID_SECURITY_DESCR);
    return nullptr;
  }
  return abs;
}

KORVAPI BOOL WINAPI SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR sd, BOOL present, PACL dacl, BOOL defaulted) {
  SECURITY_DESCRIPTOR *abs = AbsoluteDescriptor(sd);
  if (abs == nullptr) return FALSE;
  // Both bits are cleared first so that nothing remains from an earlier call.
  abs->Control &= static_cast<WORD>(~(SE_DACL_PRESENT | SE_DACL_DEFAULTED));
  if (present) {
    abs->Control |= SE_DACL_PRESENT;
    if (defaulted) abs->Control |= SE_DACL_DEFAULTED;
    // Only the pointer is stored, so the caller must keep the list alive while the descriptor is
    // in use. A null pointer here means a NULL DACL, which grants everything.
    abs->Dacl = dacl;
  } else {
    abs->Dacl = nullptr;
  }
  return TRUE;
}

KORVAPI BOOL WINAPI SetSecurityDescriptorOwner(PSECURITY_DESCRIPTOR sd, PSID owner, BOOL defaulted) {
  SECURITY_DESCRIPTOR *abs = AbsoluteDescriptor(sd);
  if (abs == nullptr) return FALSE;
  // The SID is neither copied nor checked; IsValidSecurityDescriptor looks at it later. Null
  // removes the owner.
  abs->Owner = owner;
  abs->Control &= static_cast<WORD>(~SE_OWNER_DEFAULTED);
  if (defaulted) abs->Control |= SE_OWNER_DEFAULTED;
  return TRUE;
}

KORVAPI BOOL WINAPI SetSecurityDescriptorGroup(PSECURITY_DESCRIPTOR sd, PSID group, BOOL defaulted) {
  SECURITY_DESCRIPTOR *abs = AbsoluteDescriptor(sd);
  if (abs == nullptr) return FALSE;
  abs->Group = group;
  abs->Control &= static_cast<WORD>(~SE_GROUP_DEFAULTED);
  if (defaulted) abs->Control |= SE_GROUP_DEFAULTED;
  return TRUE;
}

// The returned list still belongs to the descriptor. If the DACL is absent, `dacl` is set to null
// as well, so callers must look at `present` to tell that from a NULL DACL.
KORVAPI BOOL WINAPI GetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR sd, LPBOOL present, PACL *dacl, LPBOOL defaulted) {
  SdParts parts;
  if (present == nullptr || dacl == nullptr || defaulted == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  if (!ReadDescriptor(sd, &parts)) return Fail(ERROR_INVALID_SECURITY_DESCR);
  *present = (parts.control & SE_DACL_PRESENT) ? TRUE : FALSE;
  *dacl = const_cast<PACL>(parts.dacl);
  *defaulted = (parts.control & SE_DACL_DEFAULTED) ? TRUE : FALSE;
  return TRUE;
}

KORVAPI BOOL WINAPI GetSecurityDescriptorOwner(PSECURITY_DESCRIPTOR sd, PSID *owner, LPBOOL defaulted) {
  SdParts parts;
  if (owner == nullptr || defaulted == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  if (!ReadDescriptor(sd, &parts)) return Fail(ERROR_INVALID_SECURITY_DESCR);
  *owner = const_cast<PSID>(parts.owner);
  *defaulted = (parts.control & SE_OWNER_DEFAULTED) ? TRUE : FALSE;
  return TRUE;
}

KORVAPI BOOL WINAPI GetSecurityDescriptorGroup(PSECURITY_DESCRIPTOR sd, PSID *group, LPBOOL defaulted) {
  SdParts parts;
  if (group == nullptr || defaulted == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  if (!ReadDescriptor(sd, &parts)) return Fail(ERROR_INVALID_SECURITY_DESCR);
  *group = const_cast<PSID>(parts.group);
  *defaulted = (parts.control & SE_GROUP_DEFAULTED) ? TRUE : FALSE;
  return TRUE;
}

KORVAPI void WINAPI MapGenericMask(PDWORD mask, PGENERIC_MAPPING mapping) {
  if (mask == nullptr || mapping == nullptr) return;
  *mask = MapMask(*mask, mapping);
}

// The return value says whether the check could be made, and `accessStatus` holds its outcome: a
// refusal still returns TRUE, with ERROR_ACCESS_DENIED as the thread's error.
KORVAPI BOOL WINAPI AccessCheck(PSECURITY_DESCRIPTOR sd, HANDLE clientToken, DWORD desiredAccess,
                                PGENERIC_MAPPING mapping, PPRIVILEGE_SET privilegeSet, LPDWORD privilegeSetLength,
                                LPDWORD grantedAccess, LPBOOL accessStatus) {
  if (mapping == nullptr || grantedAccess == nullptr || accessStatus == nullptr || privilegeSetLength == nullptr)
    return Fail(ERROR_INVALID_PARAMETER);
  SdParts parts;
  // Validation comes before the walk over the list, which then trusts the entry sizes and the
  // SIDs.
  if (!IsValidSecurityDescriptor(sd) || !ReadDescriptor(sd, &parts) || parts.owner == nullptr ||
      parts.group == nullptr)
    return Fail(ERROR_INVALID_SECURITY_DESCR);
  korvplat::TokenObject token;
  if (!korvplat::GetTokenObject(clientToken, &token)) return Fail(ERROR_INVALID_HANDLE);
  if (!token.impersonation) return Fail(ERROR_NO_IMPERSONATION_TOKEN);
  if (token.level < SecurityIdentification) return Fail(ERROR_BAD_IMPERSONATION_LEVEL);
  // Callers must have turned generic rights into specific ones with MapGenericMask, as the
  // comparisons below work on specific bits.
  if (desiredAccess & (GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | GENERIC_ALL))
    return Fail(ERROR_GENERIC_NOT_MAPPED);
  if (privilegeSet == nullptr || *privilegeSetLength < sizeof(PRIVILEGE_SET)) {
    *privilegeSetLength = sizeof(PRIVILEGE_SET);
    return Fail(ERROR_INSUFFICIENT_BUFFER);
  }
  // No privilege takes part in the decision, so the set is reported empty.
  privilegeSet->PrivilegeCount = 0;
  privilegeSet->Control = 0;

  // The SIDs of the token: its user and its groups.
  std::vector<std::vector<uint8_t>> sids(1);
  korvplat::SidBytesOfText(token.user.sid, &sids[0]);
  for (const std::string &g : korvplat::TokenGroupSids(token.user)) {
    sids.emplace_back();
    korvplat::SidBytesOfText(g, &sids.back());
  }

  ACCESS_MASK allowed = 0;
  bool everything = parts.dacl == nullptr;  // no DACL, or a NULL one
  if (!everything) {
    const BYTE *base = reinterpret_cast<const BYTE *>(parts.dacl);
    size_t offset = sizeof(ACL);
    for (WORD i = 0; i < parts.dacl->AceCount; ++i) {
      ACE_HEADER header;
      std::memcpy(&header, base + offset, sizeof header);
      // Inherit-only entries are meant for children and give nothing on the object itself. The
      // type is tested before the SID because other entry types may hold something else at that
      // offset.
      if (header.AceType == ACCESS_ALLOWED_ACE_TYPE && !(header.AceFlags & INHERIT_ONLY_ACE) &&
          SidInList(base + offset + 8, sids)) {
        ACCESS_MASK mask;
        std::memcpy(&mask, base + offset + 4, 4);
        // Entries may carry generic bits while the request may not, so each mask is mapped before
        // it is added.
        allowed |= MapMask(mask, mapping);
      }
      offset += header.AceSize;
    }
  }
  // The owner can read and change the DACL whatever the list says, which keeps an owner from being
  // locked out.
  if (SidInList(parts.owner, sids)) allowed |= READ_CONTROL | WRITE_DAC;

  // MAXIMUM_ALLOWED is a way of asking, not a right, so it must not be looked for among the
  // allowed bits.
  ACCESS_MASK wanted = desiredAccess & ~MAXIMUM_ALLOWED;
  ACCESS_MASK granted = 0;
  bool ok;
  if (everything) {
    // Without a list there is nothing to add up, so the maximum is the object's mapped
    // GENERIC_ALL, the standard rights and whatever was named explicitly.
    granted = (desiredAccess & MAXIMUM_ALLOWED) ? (MapMask(GENERIC_ALL, mapping) | STANDARD_RIGHTS_ALL | wanted) : wanted;
    ok = granted != 0;
  } else if (desiredAccess & MAXIMUM_ALLOWED) {
    // Rights named beside MAXIMUM_ALLOWED are mandatory. With 0x3 allowed, asking for the maximum
    // plus 0x1 grants 0x3, but the maximum plus 0x4 grants nothing.
    ok = (wanted & ~allowed) == 0 && allowed != 0;
    granted = ok ? allowed : 0;
  } else {
    // All or nothing: with 0x3 allowed, a request for 0x5 lacks 0x4 and is refused whole. A
    // request for no rights is refused too.
    ok = wanted != 0 && (wanted & ~allowed) == 0;
    granted = ok ? wanted : 0;
  }
  *grantedAccess = granted;
  *accessStatus = ok ? TRUE : FALSE;
  SetLastError(ok ? ERROR_SUCCESS : ERROR_ACCESS_DENIED);
  return TRUE;
}
