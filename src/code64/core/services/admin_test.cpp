// The administrator test: an access check of the caller's token against the
// administrators group.
#include "services/admin_test.h"

#include "platform/windows.h"
#include "services/memory.h"

// ---- Administrator ----

BOOL IsAdministrator(DriverContext *ctx) {
  // Only without a context, or with adminCheck at 1, is the token really tested; any other value
  // answers TRUE unseen.
  if (ctx == nullptr || ctx->work == nullptr || ctx->work->adminCheck == 1) return CheckAdminAccess();
  return TRUE;
}

BOOL CheckAdminAccess(void) {
  BOOL granted = FALSE;
  BOOL impersonating = FALSE;
  HANDLE token = nullptr;
  PSID admins = nullptr;
  PACL acl = nullptr;
  SECURITY_DESCRIPTOR descriptor;
  SID_IDENTIFIER_AUTHORITY ntAuthority = SECURITY_NT_AUTHORITY;

  // AccessCheck accepts only an impersonation token, so the thread first takes on a copy of its
  // own process's identity.
  impersonating = ImpersonateSelf(SecurityImpersonation);
  if (impersonating) {
    if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, FALSE, &token)) {
      token = nullptr;
      if (GetLastError() == ERROR_NO_TOKEN && !OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        token = nullptr;
      }
    }
  }
  if (token != nullptr &&
      AllocateAndInitializeSid(&ntAuthority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                               &admins)) {
    // ACCESS_ALLOWED_ACE already contains the SID's first DWORD, so it is subtracted once: 8 + 12
    // + 16 - 4 = 32 bytes.
    DWORD aclBytes = (DWORD)sizeof(ACL) + (DWORD)sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(admins) - (DWORD)sizeof(DWORD);
    acl = static_cast<PACL>(AllocZero(aclBytes));
    // AccessCheck rejects a descriptor without owner and group, so both are set although only the
    // access list decides.
    if (acl != nullptr && InitializeAcl(acl, aclBytes, ACL_REVISION) &&
        AddAccessAllowedAce(acl, ACL_REVISION, 3, admins) &&
        InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) &&
        SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE) &&
        SetSecurityDescriptorOwner(&descriptor, admins, FALSE) &&
        SetSecurityDescriptorGroup(&descriptor, admins, FALSE) && IsValidSecurityDescriptor(&descriptor)) {
      // Private rights: 1 reads, 2 writes, 3 is both. The entry grants 3 and the check asks for 1.
      GENERIC_MAPPING mapping = {1, 2, 0, 3};
      BYTE privilegeBytes[sizeof(PRIVILEGE_SET) + 4 * sizeof(LUID_AND_ATTRIBUTES)];
      DWORD privilegeLength = sizeof(privilegeBytes);
      DWORD grantedAccess = 0;
      BOOL status = FALSE;
      if (AccessCheck(&descriptor, token, 1, &mapping, reinterpret_cast<PPRIVILEGE_SET>(privilegeBytes),
                      &privilegeLength, &grantedAccess, &status)) {
        // The call's own result says only that the check ran; `status` holds the verdict.
        granted = status ? TRUE : FALSE;
      }
    }
  }
  FreeIfNotNull(acl);
  if (admins != nullptr) FreeSid(admins);
  if (token != nullptr) CloseHandle(token);
  // Undone only if it was begun here; otherwise the thread would keep the borrowed token.
  if (impersonating) RevertToSelf();
  return granted;
}
