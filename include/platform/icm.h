// The colour-management interface of the stand-in Windows: profiles opened from memory or
// a file name, colour transforms made from a colour space and a destination profile. The
// stand-in hands out and checks handles and logs each call; it transforms no colours.
#pragma once

#include "platform/win_types.h"

typedef HANDLE HPROFILE;
typedef HANDLE HTRANSFORM;

#define PROFILE_FILENAME 1u
#define PROFILE_MEMBUFFER 2u
#define PROFILE_READ 1u
#define PROFILE_READWRITE 2u

#define PROOF_MODE 1u
#define NORMAL_MODE 2u
#define BEST_MODE 3u

typedef struct tagPROFILE {
  DWORD dwType;
  PVOID pProfileData;
  DWORD cbDataSize;
} PROFILE, *PPROFILE;
static_assert(sizeof(PROFILE) == 24);

// A profile of PROFILE_MEMBUFFER (data and size, both set) or PROFILE_FILENAME; none with
// ERROR_INVALID_PARAMETER for another type, an access other than read or read-write, or no
// data.
KORVAPI HPROFILE WINAPI OpenColorProfileW(PPROFILE profile, DWORD access, DWORD share, DWORD creation);
KORVAPI BOOL WINAPI CloseColorProfile(HPROFILE profile);
// A transform for the colour space (a LOGCOLORSPACEW, not read) into an open destination
// profile; the target profile may be none. None with ERROR_INVALID_HANDLE for a profile
// that is not open.
KORVAPI HTRANSFORM WINAPI CreateColorTransformW(PVOID logColorSpace, HPROFILE dest, HPROFILE target, DWORD flags);
KORVAPI BOOL WINAPI DeleteColorTransform(HTRANSFORM transform);
