// DEVMODE copies between layouts (public sizes 188, 212 and 220 and other drivers'
// private sizes), the version comparisons and the upgrade through the conversion rule.
#include "settings/devmode_convert.h"

#include <cstring>

#include "devmode_private.h"
#include "driver_description.h"
#include "platform/kernel.h"
#include "settings_block.h"
#include "settings_item.h"
#include "template_tables.h"
#include "settings/generated/setting_ids.h"

// Public header fields (offsets in the public part).
#define DM_OFS_SPEC_VERSION 64u
#define DM_OFS_DRIVER_VERSION 66u
#define DM_OFS_SIZE 68u
#define DM_OFS_DRIVER_EXTRA 70u

// Private header fields (offsets from the start of the private part).
#define PRIV_OFS_VERSION 137u
// These offsets are odd, so the 16-bit section fields are unaligned and go through WriteLe16
// instead of a WORD pointer. In a DEVMODE with a 220-byte public part, the version lies at 220 +
// 137 = 357.
#define PRIV_OFS_SECTION1 141u
#define PRIV_OFS_SECTION2 143u
#define PRIV_OFS_SECTION3 145u

#define DM_SIZE_320 188u
#define DM_SIZE_400 212u
#define DM_SIZE_401 220u


static WORD DmSize(const BYTE *devmode) { return ReadLe16(devmode + DM_OFS_SIZE); }
static WORD DmDriverExtra(const BYTE *devmode) { return ReadLe16(devmode + DM_OFS_DRIVER_EXTRA); }

static bool IsKnownPublicSize(DWORD size) { return size == DM_SIZE_320 || size == DM_SIZE_400 || size == DM_SIZE_401; }

// The stored size outranks the stored version: a header of 188 bytes that says 0x401 still counts
// as 0x320. A null pointer gives 0, and so does an unknown size whose own version field is 0.
// ConvertDevmodeParts takes 0 as a reason to refuse.
DWORD GetSpecVersionForSize(const BYTE *devmode) {
  if (devmode == nullptr) return 0;
  switch (DmSize(devmode)) {
    case DM_SIZE_320: return DM_SPEC_VERSION_320;
    case DM_SIZE_400: return DM_SPEC_VERSION_400;
    case DM_SIZE_401: return DM_SPEC_VERSION_401;
    default: return ReadLe16(devmode + DM_OFS_SPEC_VERSION);
  }
}

// The target's own header fields, which a copy never changes.
struct KeptHeader {
  WORD specVersion;  // by the target's size
  WORD driverVersion;
  WORD size;
  WORD driverExtra;
};

// Must run before CopyPublicPart, whose memmove overwrites these four fields in the target. The
// spec version is derived from the size instead of read, so a 212-byte target ends up with 0x400
// whatever its field said before.
static KeptHeader KeepHeader(const BYTE *target) {
  KeptHeader kept;
  kept.specVersion = (WORD)GetSpecVersionForSize(target);
  kept.driverVersion = ReadLe16(target + DM_OFS_DRIVER_VERSION);
  kept.size = DmSize(target);
  kept.driverExtra = DmDriverExtra(target);
  return kept;
}

// Copies the common public bytes and puts the kept header back; the bytes copied.
static int CopyPublicPart(const BYTE *source, BYTE *target, const KeptHeader &kept) {
  // The smaller public size limits the copy. From 220 to 188 bytes the last 32 source bytes are
  // dropped; from 188 to 220 the target's bytes 188 to 219 keep what they held, as nothing here
  // clears them.
  DWORD count = DmSize(source) < kept.size ? DmSize(source) : kept.size;
  memmove(target, source, count);
  WriteLe16(target + DM_OFS_SPEC_VERSION, kept.specVersion);
  WriteLe16(target + DM_OFS_DRIVER_VERSION, kept.driverVersion);
  WriteLe16(target + DM_OFS_SIZE, kept.size);
  WriteLe16(target + DM_OFS_DRIVER_EXTRA, kept.driverExtra);
  return (int)count;
}

// Copies the common private bytes; a whole private part gets the section offsets in the
// target's own private header (which follows the target's public part, whatever its
// size). The bytes copied.
static int CopyPrivatePart(const BYTE *source, BYTE *target, const KeptHeader &kept) {
  // Each side's private part starts behind its own public part, so the two start offsets differ
  // when the layouts differ: 220 in the source and 188 in the target, for example.
  DWORD count = DmDriverExtra(source) < kept.driverExtra ? DmDriverExtra(source) : kept.driverExtra;
  BYTE *priv = target + kept.size;
  memmove(priv, source + DmSize(source), count);
  // A shortened private part keeps the section offsets that came with the copied bytes; only a
  // count of exactly the driver's private size gets them rewritten.
  if (count == KORV_DEVMODE_PRIVATE_SIZE) {
    WriteLe16(priv + PRIV_OFS_SECTION1, (WORD)KORV_SECTION1_START);
    WriteLe16(priv + PRIV_OFS_SECTION2, (WORD)KORV_SECTION2_START);
    WriteLe16(priv + PRIV_OFS_SECTION3, (WORD)KORV_SECTION3_START);
  }
  return (int)count;
}

// The target is input as well as output: its dmSize and dmDriverExtra must be filled in beforehand
// and its buffer must be that large, because both set how much is written. With 220 + 1016 bytes
// in the source and 188 + 1016 in the target, the result is 1204. All tests come before the first
// write, so a result of -1 leaves the target unchanged.
int ConvertDevmodeParts(const BYTE *source, BYTE *target) {
  int result = -1;
  if (source != nullptr && target != nullptr && GetSpecVersionForSize(source) != 0 &&
      GetSpecVersionForSize(target) != 0 &&
      (IsKnownPublicSize(DmSize(source)) || GetSpecVersionForSize(source) == DM_SPEC_VERSION_320)) {
    KeptHeader kept = KeepHeader(target);
    int publicCount = CopyPublicPart(source, target, kept);
    result = publicCount + CopyPrivatePart(source, target, kept);
  }
  return result;
}

int CopyDevmodeSameVersion(const BYTE *source, BYTE *target) {
  if (source == nullptr || target == nullptr) return -1;
  // A 0x320 source takes its private part along without the size and driver version tests below.
  if (GetSpecVersionForSize(source) == DM_SPEC_VERSION_320) return ConvertDevmodeParts(source, target);
  KeptHeader kept = KeepHeader(target);
  int publicCount = CopyPublicPart(source, target, kept);
  // Another driver's private part (or another version of ours) is not taken.
  if (DmDriverExtra(source) != KORV_DEVMODE_PRIVATE_SIZE ||
      ReadLe16(source + DM_OFS_DRIVER_VERSION) != kept.driverVersion)
    return -1;
  // Here the source has exactly the driver's private size, so only a smaller dmDriverExtra in the
  // target can still shorten the copy.
  return publicCount + CopyPrivatePart(source, target, kept);
}

// Works in two steps: it first writes a header into the target that describes the wanted layout,
// then lets ConvertDevmodeParts fill that layout from the source. The target needs no valid header
// of its own, but its buffer must hold the layout chosen here.
int BuildOutputDevmode(const BYTE *source, const BYTE *caller, BYTE *target, DriverContext *ctx) {
  if (target == nullptr) return -1;
  if (source == nullptr) return 0;
  if (caller == nullptr) {
    memmove(target, source, (size_t)DmSize(source) + DmDriverExtra(source));
    return 1;
  }
  // The smaller public part wins, and a tie goes to the source. A 188-byte caller with a 220-byte
  // source gets 188 bytes back.
  const BYTE *layout = DmSize(caller) < DmSize(source) ? caller : source;
  WriteLe16(target + DM_OFS_SPEC_VERSION, ReadLe16(layout + DM_OFS_SPEC_VERSION));
  WriteLe16(target + DM_OFS_SIZE, DmSize(layout));
  // The source's private size is used when the caller has room for it, or when the caller has no
  // private part and the setting is nonzero. Otherwise the caller's smaller size applies and cuts
  // the private part; with a size of 0 none is copied.
  bool sourceExtra = DmDriverExtra(caller) >= DmDriverExtra(source) ||
                     (DmDriverExtra(caller) == 0 && GetSettingRaw(ctx, kQdmHidden3Func0, nullptr) != 0);
  const BYTE *extra = sourceExtra ? source : caller;
  WriteLe16(target + DM_OFS_DRIVER_VERSION, ReadLe16(extra + DM_OFS_DRIVER_VERSION));
  WriteLe16(target + DM_OFS_DRIVER_EXTRA, DmDriverExtra(extra));
  return ConvertDevmodeParts(source, target) > 0 ? 1 : 0;
}

// The 3.51 layout's header.
#define DM_DRIVER_VERSION_351 0x350u

// Failures are only noted in the local error and set at the end, so the thread's last error stays
// as it was on results 1 and 2. A mode without a branch here leaves the size untouched and returns
// 2.
int ConvertDevModeCore(LPCWSTR, const BYTE *source, BYTE *target, LONG *size, DWORD mode) {
  int result = 2;
  DWORD error = 0;
  if (size == nullptr) {
    error = ERROR_INVALID_PARAMETER;
    result = 0;
  } else if (mode == CDM_CONVERT) {
    int copied = -1;
    // The sum is compared as LONG, so a negative size fails instead of passing as a huge unsigned
    // number. A buffer that is too small leaves copied at -1 and ends as an invalid parameter.
    if (target != nullptr && *size >= (LONG)DmSize(target) + (LONG)DmDriverExtra(target))
      copied = ConvertDevmodeParts(source, target);
    if (copied > 0) {
      *size = copied;
      result = 1;
    } else {
      error = ERROR_INVALID_PARAMETER;
      result = 0;
    }
  } else if (mode == CDM_CONVERT351) {
    if (target == nullptr || *size < (LONG)DM_CONVERT351_TOTAL_SIZE) {
      *size = DM_CONVERT351_TOTAL_SIZE;
      error = ERROR_INSUFFICIENT_BUFFER;
      result = 0;
    } else {
      // ConvertDevmodeParts takes the layout from the target's header, so the header is written
      // first and whatever the caller had there does not matter. The buffer size has been tested
      // by now.
      WriteLe16(target + DM_OFS_SPEC_VERSION, DM_SPEC_VERSION_320);
      WriteLe16(target + DM_OFS_DRIVER_VERSION, DM_DRIVER_VERSION_351);
      WriteLe16(target + DM_OFS_SIZE, DM_SIZE_320);
      WriteLe16(target + DM_OFS_DRIVER_EXTRA, KORV_DEVMODE_PRIVATE_SIZE);
      if (ConvertDevmodeParts(source, target) > 0) {
        *size = DM_CONVERT351_TOTAL_SIZE;
        result = 1;
      } else {
        error = ERROR_INVALID_PARAMETER;
        result = 0;
      }
    }
  } else if (mode == CDM_DRIVER_DEFAULT) {
    // The size becomes 1236 on failure and on success. On success the result stays 2 and the
    // caller still has to fill in the DEVMODE.
    if (target == nullptr || *size < (LONG)DM_DRIVER_DEFAULT_SIZE) {
      error = ERROR_INSUFFICIENT_BUFFER;
      result = 0;
    }
    *size = DM_DRIVER_DEFAULT_SIZE;
  }
  if (error != 0) SetLastError(error);
  return result;
}

// The test for old majors comes first, so two equal versions below 3 also give 2 (205 with 205).
// Further examples, stored then current: 310 and 312 give 1, 312 and 310 give 0, 299 and 300 give
// 2, 400 and 312 give 0.
int CompareDriverVersions(DWORD stored, DWORD current) {
  DWORD storedMajor = stored / 100, currentMajor = current / 100;
  if ((storedMajor < 3 && currentMajor < 3) || storedMajor < currentMajor) return 2;
  if (storedMajor > currentMajor) return 0;
  return stored % 100 < current % 100 ? 1 : 0;
}

DWORD CurrentDevmodeVersion(DriverContext *ctx) {
  return (DWORD)GetDescriptionValue(GetContextDescription(ctx), DD_DEVMODE_VERSION);
}

// Tests neither the pointer nor the private size, so call it only after CompareDevmodeVersion gave
// something other than -1.
DWORD ReadDevmodeVersion(const BYTE *devmode) { return ReadLe32(devmode + DmSize(devmode) + PRIV_OFS_VERSION); }

void WritePrivateVersion(BYTE *privatePart, DWORD version) { WriteLe32(privatePart + PRIV_OFS_VERSION, version); }

// The private part must have at least 137 + 4 = 141 bytes, so that the whole 32-bit version can be
// read.
int CompareDevmodeVersion(const BYTE *devmode) {
  // The version lies in the private part; one too short to hold it has none to compare.
  if (devmode == nullptr || DmDriverExtra(devmode) < PRIV_OFS_VERSION + 4) return -1;
  return CompareDriverVersions(ReadLe32(devmode + DmSize(devmode) + PRIV_OFS_VERSION), CurrentDevmodeVersion(nullptr));
}


