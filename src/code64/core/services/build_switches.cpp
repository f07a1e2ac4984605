// The constant build switches: feature kinds, the feature bit array, the build option
// word and the fixed callbacks and hooks.
#include <driver_description.h>

#include "services/service_links.h"

static const DWORD kFeatureBits[2] = {0xD80, 0};  // bits 7, 8, 10 and 11
static const DWORD kBuildOptionWord = 2;
// Tests may answer with another bit set, as the configuration link's test answers do.
static const DWORD *g_featureBitsOverride = nullptr;

void SetFeatureBitsOverride(const DWORD *words) { g_featureBitsOverride = words; }

BOOL IsFeatureKindEnabled(const DriverContext *, DWORD kind, DWORD) {
  return static_cast<WORD>(kind) <= 5 ? TRUE : FALSE;
}

BOOL IsFeatureBitSet(DWORD bit) {
  const DWORD word = bit / 32;
  const DWORD *bits = g_featureBitsOverride != nullptr ? g_featureBitsOverride : kFeatureBits;
  return (word < 2 && (bits[word] & (1u << (bit % 32))) != 0) ? TRUE : FALSE;
}

BOOL IsFreeSizeTraySubstitutionOn() { return IsFeatureBitSet(15); }

BOOL IsLinkModuleAvailable(DWORD bit, DWORD, DriverContext *ctx) {
  BOOL available = FALSE;
  if (IsFeatureBitSet(bit)) {
    if (bit == 0)
      available = LinkedBevlonLinkAvailable(ctx);
    else if (bit == 7)
      available = LinkedBevlonBidiLinkAvailable(ctx);
  }
  return available;
}

DWORD GetBuildOptionWord() { return kBuildOptionWord; }

int ReturnTrue() { return 1; }
int ReturnFalse() { return 0; }

BOOL IsLockSwitchOn() { return FALSE; }

BOOL IsInstallFeatureEnabled(DWORD n) { return n == 1 ? TRUE : FALSE; }

void HandleOptionCodeHook(DWORD, DriverContext *) {}

void HandleInstalledOptionHook(DWORD, DWORD, DWORD *, DriverContext *) {}
