// Security services of the stand-in Windows: users, tokens, SIDs, ACLs, security descriptors and access checks.
// Also the user-profile and known-folder services (userenv, shell32) and the COM task allocator (ole32).
#pragma once

#include "platform/win_types.h"
#include "platform/kernel.h"
#include "platform/files.h"

// ---- Access rights used with security descriptors ----
#ifndef GENERIC_READ
#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define GENERIC_EXECUTE 0x20000000u
#define GENERIC_ALL 0x10000000u
#endif
#define MAXIMUM_ALLOWED 0x02000000u
#define ACCESS_SYSTEM_SECURITY 0x01000000u
#ifndef STANDARD_RIGHTS_READ
#define STANDARD_RIGHTS_READ READ_CONTROL
#define STANDARD_RIGHTS_WRITE READ_CONTROL
#define STANDARD_RIGHTS_EXECUTE READ_CONTROL
#define STANDARD_RIGHTS_ALL 0x001F0000u
#define SPECIFIC_RIGHTS_ALL 0x0000FFFFu
#endif

// ---- Error codes of the security services ----
#ifndef ERROR_REVISION_MISMATCH
#define ERROR_REVISION_MISMATCH 1306L
#endif
#ifndef ERROR_INVALID_OWNER
#define ERROR_INVALID_OWNER 1307L
#endif
#ifndef ERROR_NO_IMPERSONATION_TOKEN
#define ERROR_NO_IMPERSONATION_TOKEN 1309L
#endif
#ifndef ERROR_NONE_MAPPED
#define ERROR_NONE_MAPPED 1332L
#endif
#ifndef ERROR_INVALID_ACL
#define ERROR_INVALID_ACL 1336L
#endif
#ifndef ERROR_INVALID_SID
#define ERROR_INVALID_SID 1337L
#endif
#ifndef ERROR_INVALID_SECURITY_DESCR
#define ERROR_INVALID_SECURITY_DESCR 1338L
#endif
#ifndef ERROR_BAD_IMPERSONATION_LEVEL
#define ERROR_BAD_IMPERSONATION_LEVEL 1346L
#endif
#ifndef ERROR_ALLOTTED_SPACE_EXCEEDED
#define ERROR_ALLOTTED_SPACE_EXCEEDED 1344L
#endif
#ifndef ERROR_GENERIC_NOT_MAPPED
#define ERROR_GENERIC_NOT_MAPPED 1360L
#endif
#ifndef ERROR_UNKNOWN_REVISION
#define ERROR_UNKNOWN_REVISION 1305L
#endif

// ---- SIDs ----
typedef struct _SID_IDENTIFIER_AUTHORITY {
  BYTE Value[6];
} SID_IDENTIFIER_AUTHORITY, *PSID_IDENTIFIER_AUTHORITY;

#define SID_REVISION 1
#define SID_MAX_SUB_AUTHORITIES 15
#define SECURITY_MAX_SID_SIZE 68

// The record behind a PSID: 8 bytes and four per sub-authority.
typedef struct _SID {
  BYTE Revision;
  BYTE SubAuthorityCount;
  SID_IDENTIFIER_AUTHORITY IdentifierAuthority;
  DWORD SubAuthority[1];
} SID;
static_assert(sizeof(SID) == 12);
static_assert(offsetof(SID, SubAuthority) == 8);

#define SECURITY_NULL_SID_AUTHORITY {{0, 0, 0, 0, 0, 0}}
#define SECURITY_WORLD_SID_AUTHORITY {{0, 0, 0, 0, 0, 1}}
#define SECURITY_LOCAL_SID_AUTHORITY {{0, 0, 0, 0, 0, 2}}
#define SECURITY_CREATOR_SID_AUTHORITY {{0, 0, 0, 0, 0, 3}}
#define SECURITY_NT_AUTHORITY {{0, 0, 0, 0, 0, 5}}

#define SECURITY_NULL_RID 0x00000000u
#define SECURITY_WORLD_RID 0x00000000u
#define SECURITY_CREATOR_OWNER_RID 0x00000000u
#define SECURITY_CREATOR_GROUP_RID 0x00000001u
#define SECURITY_AUTHENTICATED_USER_RID 0x0000000Bu
#define SECURITY_LOCAL_SYSTEM_RID 0x00000012u
#define SECURITY_NT_NON_UNIQUE 0x00000015u
#define SECURITY_BUILTIN_DOMAIN_RID 0x00000020u
#define DOMAIN_ALIAS_RID_ADMINS 0x00000220u
#define DOMAIN_ALIAS_RID_USERS 0x00000221u

typedef enum {
  WinNullSid = 0,
  WinWorldSid = 1,
  WinLocalSid = 2,
  WinCreatorOwnerSid = 3,
  WinCreatorGroupSid = 4,
  WinAuthenticatedUserSid = 17,
  WinLocalSystemSid = 22,
  WinBuiltinDomainSid = 25,
  WinBuiltinAdministratorsSid = 26,
  WinBuiltinUsersSid = 27,
} WELL_KNOWN_SID_TYPE;

// Allocates a SID of 1 to 8 sub-authorities (the unused ones are ignored); FreeSid frees it
// and returns NULL.
KORVAPI BOOL WINAPI AllocateAndInitializeSid(PSID_IDENTIFIER_AUTHORITY authority, BYTE subAuthorityCount,
                                             DWORD sub0, DWORD sub1, DWORD sub2, DWORD sub3, DWORD sub4,
                                             DWORD sub5, DWORD sub6, DWORD sub7, PSID *sid);
KORVAPI PVOID WINAPI FreeSid(PSID sid);
KORVAPI BOOL WINAPI IsValidSid(PSID sid);
KORVAPI DWORD WINAPI GetLengthSid(PSID sid);
KORVAPI BOOL WINAPI EqualSid(PSID sid1, PSID sid2);
KORVAPI BOOL WINAPI CopySid(DWORD destinationSize, PSID destination, PSID source);
// The types of the enum above (domain SID ignored); a buffer too small: FALSE,
// ERROR_INSUFFICIENT_BUFFER and the size in *size.
KORVAPI BOOL WINAPI CreateWellKnownSid(WELL_KNOWN_SID_TYPE type, PSID domainSid, PSID sid, DWORD *size);
// "S-1-5-32-544"; the text is freed with LocalFree. The string form also takes the
// abbreviations WD, SY, BA, BU, AU and CO.
KORVAPI BOOL WINAPI ConvertSidToStringSidW(PSID sid, LPWSTR *text);
KORVAPI BOOL WINAPI ConvertStringSidToSidW(LPCWSTR text, PSID *sid);

// ---- ACLs ----
#define ACL_REVISION 2
#define ACL_REVISION_DS 4

typedef struct _ACL {
  BYTE AclRevision;
  BYTE Sbz1;
  WORD AclSize;
  WORD AceCount;
  WORD Sbz2;
} ACL, *PACL;
static_assert(sizeof(ACL) == 8);

#define ACCESS_ALLOWED_ACE_TYPE 0x0
#define ACCESS_DENIED_ACE_TYPE 0x1

#define OBJECT_INHERIT_ACE 0x01
#define CONTAINER_INHERIT_ACE 0x02
#define NO_PROPAGATE_INHERIT_ACE 0x04
#define INHERIT_ONLY_ACE 0x08
#define INHERITED_ACE 0x10
#define VALID_INHERIT_FLAGS 0x1F

typedef struct _ACE_HEADER {
  BYTE AceType;
  BYTE AceFlags;
  WORD AceSize;
} ACE_HEADER, *PACE_HEADER;
static_assert(sizeof(ACE_HEADER) == 4);

// The SID starts at SidStart and runs on past the record.
typedef struct _ACCESS_ALLOWED_ACE {
  ACE_HEADER Header;
  ACCESS_MASK Mask;
  DWORD SidStart;
} ACCESS_ALLOWED_ACE, *PACCESS_ALLOWED_ACE;
typedef struct _ACCESS_DENIED_ACE {
  ACE_HEADER Header;
  ACCESS_MASK Mask;
  DWORD SidStart;
} ACCESS_DENIED_ACE, *PACCESS_DENIED_ACE;
static_assert(sizeof(ACCESS_ALLOWED_ACE) == 12);
static_assert(offsetof(ACCESS_ALLOWED_ACE, SidStart) == 8);

// Length at least sizeof(ACL) and at most 65535 (rounded down to whole DWORDs); revision
// ACL_REVISION or ACL_REVISION_DS.
KORVAPI BOOL WINAPI InitializeAcl(PACL acl, DWORD length, DWORD revision);
// Appends an entry; FALSE with ERROR_ALLOTTED_SPACE_EXCEEDED when the list is full,
// ERROR_INVALID_SID, ERROR_INVALID_ACL, ERROR_INVALID_FLAGS (flags beyond VALID_INHERIT_FLAGS).
KORVAPI BOOL WINAPI AddAccessAllowedAce(PACL acl, DWORD revision, DWORD mask, PSID sid);
KORVAPI BOOL WINAPI AddAccessAllowedAceEx(PACL acl, DWORD revision, DWORD flags, DWORD mask, PSID sid);
KORVAPI BOOL WINAPI GetAce(PACL acl, DWORD index, LPVOID *ace);
KORVAPI BOOL WINAPI IsValidAcl(PACL acl);

// ---- Security descriptors ----
#define SECURITY_DESCRIPTOR_REVISION 1
#define SECURITY_DESCRIPTOR_MIN_LENGTH 40

typedef WORD SECURITY_DESCRIPTOR_CONTROL, *PSECURITY_DESCRIPTOR_CONTROL;
#define SE_OWNER_DEFAULTED 0x0001
#define SE_GROUP_DEFAULTED 0x0002
#define SE_DACL_PRESENT 0x0004
#define SE_DACL_DEFAULTED 0x0008
#define SE_SACL_PRESENT 0x0010
#define SE_SACL_DEFAULTED 0x0020
#define SE_DACL_AUTO_INHERITED 0x0400
#define SE_DACL_PROTECTED 0x1000
#define SE_SELF_RELATIVE 0x8000

// Absolute form: the parts are pointers.
typedef struct _SECURITY_DESCRIPTOR {
  BYTE Revision;
  BYTE Sbz1;
  SECURITY_DESCRIPTOR_CONTROL Control;
  PSID Owner;
  PSID Group;
  PACL Sacl;
  PACL Dacl;
} SECURITY_DESCRIPTOR, *PISECURITY_DESCRIPTOR;
static_assert(sizeof(SECURITY_DESCRIPTOR) == 40);
static_assert(offsetof(SECURITY_DESCRIPTOR, Owner) == 8);
static_assert(offsetof(SECURITY_DESCRIPTOR, Dacl) == 32);

// Self-relative form (SE_SELF_RELATIVE): the parts are byte offsets from the record, 0 for none.
typedef struct _SECURITY_DESCRIPTOR_RELATIVE {
  BYTE Revision;
  BYTE Sbz1;
  SECURITY_DESCRIPTOR_CONTROL Control;
  DWORD Owner;
  DWORD Group;
  DWORD Sacl;
  DWORD Dacl;
} SECURITY_DESCRIPTOR_RELATIVE, *PISECURITY_DESCRIPTOR_RELATIVE;
static_assert(sizeof(SECURITY_DESCRIPTOR_RELATIVE) == 20);

typedef DWORD SECURITY_INFORMATION, *PSECURITY_INFORMATION;
#define OWNER_SECURITY_INFORMATION 0x00000001u
#define GROUP_SECURITY_INFORMATION 0x00000002u
#define DACL_SECURITY_INFORMATION 0x00000004u
#define SACL_SECURITY_INFORMATION 0x00000008u
#define UNPROTECTED_DACL_SECURITY_INFORMATION 0x20000000u
#define PROTECTED_DACL_SECURITY_INFORMATION 0x80000000u

KORVAPI BOOL WINAPI InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR sd, DWORD revision);
KORVAPI BOOL WINAPI IsValidSecurityDescriptor(PSECURITY_DESCRIPTOR sd);
// The setters take the absolute form only (ERROR_INVALID_SECURITY_DESCR otherwise) and keep
// the pointers given; the getters read either form.
KORVAPI BOOL WINAPI SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR sd, BOOL present, PACL dacl, BOOL defaulted);
KORVAPI BOOL WINAPI SetSecurityDescriptorOwner(PSECURITY_DESCRIPTOR sd, PSID owner, BOOL defaulted);
KORVAPI BOOL WINAPI SetSecurityDescriptorGroup(PSECURITY_DESCRIPTOR sd, PSID group, BOOL defaulted);
KORVAPI BOOL WINAPI GetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR sd, LPBOOL present, PACL *dacl,
                                              LPBOOL defaulted);
KORVAPI BOOL WINAPI GetSecurityDescriptorOwner(PSECURITY_DESCRIPTOR sd, PSID *owner, LPBOOL defaulted);
KORVAPI BOOL WINAPI GetSecurityDescriptorGroup(PSECURITY_DESCRIPTOR sd, PSID *group, LPBOOL defaulted);

// ---- Access checks ----
typedef struct _GENERIC_MAPPING {
  ACCESS_MASK GenericRead;
  ACCESS_MASK GenericWrite;
  ACCESS_MASK GenericExecute;
  ACCESS_MASK GenericAll;
} GENERIC_MAPPING, *PGENERIC_MAPPING;
static_assert(sizeof(GENERIC_MAPPING) == 16);

typedef struct _LUID {
  DWORD LowPart;
  LONG HighPart;
} LUID, *PLUID;

typedef struct _LUID_AND_ATTRIBUTES {
  LUID Luid;
  DWORD Attributes;
} LUID_AND_ATTRIBUTES, *PLUID_AND_ATTRIBUTES;
static_assert(sizeof(LUID_AND_ATTRIBUTES) == 12);

typedef struct _PRIVILEGE_SET {
  DWORD PrivilegeCount;
  DWORD Control;
  LUID_AND_ATTRIBUTES Privilege[1];
} PRIVILEGE_SET, *PPRIVILEGE_SET;
static_assert(sizeof(PRIVILEGE_SET) == 20);

// Replaces the generic bits of *mask by the mapping's rights.
KORVAPI void WINAPI MapGenericMask(PDWORD mask, PGENERIC_MAPPING mapping);
// Checks an impersonation token (ERROR_NO_IMPERSONATION_TOKEN for a primary one) against
// the descriptor, which needs an owner and a group. A missing or NULL DACL grants
// everything; otherwise the allowed entries whose SID is the token's user or one of its
// groups grant their (mapped) rights, and the owner has READ_CONTROL and WRITE_DAC.
// The desired access must carry no generic bits (ERROR_GENERIC_NOT_MAPPED); MAXIMUM_ALLOWED
// asks for whatever is granted. The privilege set needs room for one record
// (*privilegeSetLength >= 20, else ERROR_INSUFFICIENT_BUFFER) and comes back empty.
// TRUE when the check ran; *accessStatus then tells whether access was granted (FALSE
// leaves ERROR_ACCESS_DENIED as the thread's error).
KORVAPI BOOL WINAPI AccessCheck(PSECURITY_DESCRIPTOR sd, HANDLE clientToken, DWORD desiredAccess,
                                PGENERIC_MAPPING mapping, PPRIVILEGE_SET privilegeSet,
                                LPDWORD privilegeSetLength, LPDWORD grantedAccess, LPBOOL accessStatus);

// ---- Tokens ----
#define TOKEN_ASSIGN_PRIMARY 0x0001u
#define TOKEN_DUPLICATE 0x0002u
#define TOKEN_IMPERSONATE 0x0004u
#define TOKEN_QUERY 0x0008u
#define TOKEN_QUERY_SOURCE 0x0010u
#define TOKEN_ADJUST_PRIVILEGES 0x0020u
#define TOKEN_ADJUST_GROUPS 0x0040u
#define TOKEN_ADJUST_DEFAULT 0x0080u
#define TOKEN_ALL_ACCESS 0x000F01FFu
#define TOKEN_READ 0x00020008u

typedef enum _SECURITY_IMPERSONATION_LEVEL {
  SecurityAnonymous = 0,
  SecurityIdentification = 1,
  SecurityImpersonation = 2,
  SecurityDelegation = 3,
} SECURITY_IMPERSONATION_LEVEL;

typedef enum _TOKEN_TYPE {
  TokenPrimary = 1,
  TokenImpersonation = 2,
} TOKEN_TYPE;

typedef enum _TOKEN_INFORMATION_CLASS {
  TokenUser = 1,
  TokenGroups = 2,
  TokenType = 8,
} TOKEN_INFORMATION_CLASS;

#define SE_GROUP_MANDATORY 0x00000001u
#define SE_GROUP_ENABLED_BY_DEFAULT 0x00000002u
#define SE_GROUP_ENABLED 0x00000004u

typedef struct _SID_AND_ATTRIBUTES {
  PSID Sid;
  DWORD Attributes;
} SID_AND_ATTRIBUTES, *PSID_AND_ATTRIBUTES;
static_assert(sizeof(SID_AND_ATTRIBUTES) == 16);

typedef struct _TOKEN_USER {
  SID_AND_ATTRIBUTES User;
} TOKEN_USER, *PTOKEN_USER;

typedef struct _TOKEN_GROUPS {
  DWORD GroupCount;
  SID_AND_ATTRIBUTES Groups[1];
} TOKEN_GROUPS, *PTOKEN_GROUPS;
static_assert(sizeof(TOKEN_GROUPS) == 24);
static_assert(offsetof(TOKEN_GROUPS, Groups) == 8);

// Gives the calling thread an impersonation token of the process's user (levels
// SecurityIdentification and above); RevertToSelf drops the thread's token.
KORVAPI BOOL WINAPI ImpersonateSelf(SECURITY_IMPERSONATION_LEVEL level);
KORVAPI BOOL WINAPI RevertToSelf(void);
// The calling thread's token (the thread handle names the calling thread); FALSE with
// ERROR_NO_TOKEN when the thread is not impersonating. Tokens are closed with CloseHandle.
KORVAPI BOOL WINAPI OpenThreadToken(HANDLE thread, DWORD desiredAccess, BOOL openAsSelf, PHANDLE token);
// The primary token of the process (the machine's current user).
KORVAPI BOOL WINAPI OpenProcessToken(HANDLE process, DWORD desiredAccess, PHANDLE token);
// TokenUser, TokenGroups (Everyone, Users, Authenticated Users and, for an administrator,
// Administrators) and TokenType; the SIDs follow the record in the buffer. A short buffer:
// FALSE, ERROR_INSUFFICIENT_BUFFER and the size in *returnLength.
KORVAPI BOOL WINAPI GetTokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS infoClass, LPVOID info,
                                        DWORD length, PDWORD returnLength);
// The logon name of the thread's user (impersonated or not); *size in characters with the
// NUL, set to the need with ERROR_INSUFFICIENT_BUFFER when short.
KORVAPI BOOL WINAPI GetUserNameW(LPWSTR buffer, LPDWORD size);

// ---- Security of named objects (files and folders of the machine) ----
typedef enum _SE_OBJECT_TYPE {
  SE_UNKNOWN_OBJECT_TYPE = 0,
  SE_FILE_OBJECT = 1,
  SE_SERVICE = 2,
  SE_PRINTER = 3,
  SE_REGISTRY_KEY = 4,
} SE_OBJECT_TYPE;

// Records owner, group and DACL of an existing file or folder of the machine (the other
// parts of the information are ignored); ERROR_FILE_NOT_FOUND for a path that does not
// exist. A file whose security was never set has the owner BUILTIN\Administrators, the
// group LocalSystem and a NULL DACL.
KORVAPI BOOL WINAPI SetFileSecurityW(LPCWSTR fileName, SECURITY_INFORMATION info, PSECURITY_DESCRIPTOR sd);
// Error codes as results; SE_FILE_OBJECT only (ERROR_INVALID_PARAMETER otherwise).
KORVAPI DWORD WINAPI SetNamedSecurityInfoW(LPWSTR objectName, SE_OBJECT_TYPE type, SECURITY_INFORMATION info,
                                           PSID owner, PSID group, PACL dacl, PACL sacl);
// A self-relative descriptor in *sd (freed with LocalFree) that the returned parts point into.
KORVAPI DWORD WINAPI GetNamedSecurityInfoW(LPCWSTR objectName, SE_OBJECT_TYPE type, SECURITY_INFORMATION info,
                                           PSID *owner, PSID *group, PACL *dacl, PACL *sacl,
                                           PSECURITY_DESCRIPTOR *sd);

// ---- Data protection (crypt32.dll) ----
// The stand-in is NO CIPHER: it keeps a protected value from reading as its plain bytes and
// refuses data it did not make (or made on another machine root), but anyone who can read
// the machine root can undo it. It round-trips its own data and nothing else.
typedef struct _CRYPTOAPI_BLOB {
  DWORD cbData;
  BYTE *pbData;
} DATA_BLOB, *PDATA_BLOB;
static_assert(sizeof(DATA_BLOB) == 16);

typedef struct _CRYPTPROTECT_PROMPTSTRUCT {
  DWORD cbSize;
  DWORD dwPromptFlags;
  HWND hwndApp;
  LPCWSTR szPrompt;
} CRYPTPROTECT_PROMPTSTRUCT, *PCRYPTPROTECT_PROMPTSTRUCT;
static_assert(sizeof(CRYPTPROTECT_PROMPTSTRUCT) == 24);

#define CRYPTPROTECT_UI_FORBIDDEN 0x1u
#define CRYPTPROTECT_LOCAL_MACHINE 0x4u
#define CRYPTPROTECT_AUDIT 0x10u
#define CRYPTPROTECT_VERIFY_PROTECTION 0x40u

// Protects the bytes of *dataIn for the machine (CRYPTPROTECT_LOCAL_MACHINE) or for the
// machine's current user; the optional entropy must be given again to unprotect. The
// result in *dataOut is allocated with LocalAlloc. The description and prompt are ignored.
// FALSE with ERROR_INVALID_PARAMETER for a missing input or output, ERROR_NOT_ENOUGH_MEMORY
// when no block can be had, ERROR_FILE_NOT_FOUND without a machine root.
KORVAPI BOOL WINAPI CryptProtectData(DATA_BLOB *dataIn, LPCWSTR description, DATA_BLOB *entropy, PVOID reserved,
                                     CRYPTPROTECT_PROMPTSTRUCT *prompt, DWORD flags, DATA_BLOB *dataOut);
// Undoes CryptProtectData into *dataOut (LocalAlloc). *description, when asked for, receives
// an empty text to free with LocalFree. FALSE with ERROR_INVALID_DATA for data this machine
// did not protect, that was changed, or whose entropy or user does not match.
KORVAPI BOOL WINAPI CryptUnprotectData(DATA_BLOB *dataIn, LPWSTR *description, DATA_BLOB *entropy, PVOID reserved,
                                       CRYPTPROTECT_PROMPTSTRUCT *prompt, DWORD flags, DATA_BLOB *dataOut);

// ---- COM results, GUIDs and the task allocator (ole32.dll) ----
#ifndef S_OK
#define S_OK ((HRESULT)0L)
#define S_FALSE ((HRESULT)1L)
#define E_NOTIMPL ((HRESULT)0x80004001L)
#define E_FAIL ((HRESULT)0x80004005L)
#define E_OUTOFMEMORY ((HRESULT)0x8007000EL)
#define E_INVALIDARG ((HRESULT)0x80070057L)
#endif
#ifndef SUCCEEDED
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)
#endif
#ifndef HRESULT_FROM_WIN32
#define HRESULT_FROM_WIN32(x) \
  ((HRESULT)(x) <= 0 ? ((HRESULT)(x)) : ((HRESULT)(((x) & 0x0000FFFF) | (7 << 16) | 0x80000000)))
#endif

#ifndef KORV_HAVE_GUID
#define KORV_HAVE_GUID 1
typedef struct _GUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
} GUID, IID, CLSID;
typedef const GUID &REFGUID;
#endif
static_assert(sizeof(GUID) == 16);

KORVAPI LPVOID WINAPI CoTaskMemAlloc(SIZE_T bytes);
KORVAPI void WINAPI CoTaskMemFree(LPVOID block);

// ---- The user's profile folder (userenv.dll) ----
// The profile folder of the token's user ("C:\Users\korv"). NULL buffer or *size too
// small: FALSE, ERROR_INSUFFICIENT_BUFFER and *size = characters needed with the NUL.
KORVAPI BOOL WINAPI GetUserProfileDirectoryW(HANDLE token, LPWSTR buffer, LPDWORD size);

// ---- Known folders (shell32.dll) ----
typedef GUID KNOWNFOLDERID;
typedef const KNOWNFOLDERID &REFKNOWNFOLDERID;

inline constexpr KNOWNFOLDERID FOLDERID_Profile = {0x5E6C858F, 0x0E22, 0x4760, {0x9A, 0xFE, 0xEA, 0x33, 0x17, 0xB6, 0x71, 0x73}};
inline constexpr KNOWNFOLDERID FOLDERID_LocalAppData = {0xF1B32785, 0x6FBA, 0x4FCF, {0x9D, 0x55, 0x7B, 0x8E, 0x7F, 0x15, 0x70, 0x91}};
inline constexpr KNOWNFOLDERID FOLDERID_LocalAppDataLow = {0xA520A1A4, 0x1780, 0x4FF6, {0xBD, 0x18, 0x16, 0x73, 0x43, 0xC5, 0xAF, 0x16}};
inline constexpr KNOWNFOLDERID FOLDERID_RoamingAppData = {0x3EB685DB, 0x65F9, 0x4CF6, {0xA0, 0x3A, 0xE3, 0xEF, 0x65, 0x72, 0x9F, 0x3D}};
inline constexpr KNOWNFOLDERID FOLDERID_Documents = {0xFDD39AD0, 0x238F, 0x46AF, {0xAD, 0xB4, 0x6C, 0x85, 0x48, 0x03, 0x69, 0xC7}};
inline constexpr KNOWNFOLDERID FOLDERID_Windows = {0xF38BF404, 0x1D43, 0x42F2, {0x93, 0x05, 0x67, 0xDE, 0x0B, 0x28, 0xFC, 0x23}};
inline constexpr KNOWNFOLDERID FOLDERID_System = {0x1AC14E77, 0x02E7, 0x4E5D, {0xB7, 0x44, 0x2E, 0xB1, 0xAE, 0x51, 0x98, 0xB7}};

#define KF_FLAG_DEFAULT 0x00000000u
#define KF_FLAG_CREATE 0x00008000u
#define KF_FLAG_DONT_VERIFY 0x00004000u

// The folder's path without a trailing backslash in *path, allocated with CoTaskMemAlloc
// (NULL on failure). Token NULL: the calling thread's user. KF_FLAG_CREATE creates the
// folder. An unknown folder: HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND); a bad token E_INVALIDARG.
KORVAPI HRESULT WINAPI SHGetKnownFolderPath(REFKNOWNFOLDERID id, DWORD flags, HANDLE token, PWSTR *path);

#define CSIDL_PERSONAL 0x0005
#define CSIDL_APPDATA 0x001A
#define CSIDL_LOCAL_APPDATA 0x001C
#define CSIDL_WINDOWS 0x0024
#define CSIDL_SYSTEM 0x0025
#define CSIDL_PROFILE 0x0028
#define CSIDL_FLAG_CREATE 0x8000
#define SHGFP_TYPE_CURRENT 0
#define SHGFP_TYPE_DEFAULT 1

// The same folders by CSIDL into a buffer of MAX_PATH characters; E_INVALIDARG for others.
KORVAPI HRESULT WINAPI SHGetFolderPathW(HWND owner, int csidl, HANDLE token, DWORD flags, LPWSTR path);
