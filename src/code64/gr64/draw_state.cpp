// The drawing state of the vector surface: ROP, mix, brush and colour records sent only
// when they change on the page, the mix and ROP conversions, the dither answer and the
// colour transform of the ICM hooks.
#include "draw_state.h"

#include <cstring>

#include "platform/files.h"
#include "platform/icm.h"

// Sends drawing state to the page stream only when it has to go out, and converts GDI mixes, ROPs
// and colours into the forms the records take. The StateSet methods check a request against the
// cache in the Pdev, write a record if needed, and update the cache only after that record
// succeeded. StateCacheClear lowers the valid flags, so the next request of each kind is sent
// whatever its value. The ICM hooks share one profile and one transform, also held in the Pdev and
// dropped through ColourTransformRelease.
const BYTE kMixToRopTable[17] = {0xCC, 0xFF, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0x00};
static_assert(sizeof(kMixToRopTable) == 17, "ROP2 codes 0 to 16");

// The code follows from the byte: its nibbles are 0, 5, A or F, ranked 0 to 3, and the code is 4
// times the high rank plus the low rank plus 1. 0x5A has ranks 1 and 2, giving 7.
constexpr Rop3ToRop2 kRop4ToMixTable[16] = {
    {0x00, 1},  {0x05, 2},  {0x0A, 3},  {0x0F, 4},  {0x50, 5},  {0x55, 6},  {0x5A, 7},  {0x5F, 8},
    {0xA0, 9},  {0xA5, 10}, {0xAA, 11}, {0xAF, 12}, {0xF0, 13}, {0xF5, 14}, {0xFA, 15}, {0xFF, 16},
};
static_assert(sizeof(kRop4ToMixTable) / sizeof(kRop4ToMixTable[0]) == 16, "the pattern-and-destination ROP3s");

// The same pairs indexed by the ROP3 byte (0 for every other byte).
struct Rop3Index {
  BYTE code[256];
};
// Runs at compile time. The codes start at 1, so the zero left by index{} can mark a byte without
// a row.
static constexpr Rop3Index MakeRop3Index() {
  Rop3Index index{};
  for (const Rop3ToRop2 &row : kRop4ToMixTable) index.code[row.rop3] = row.rop2;
  return index;
}
static constexpr Rop3Index kRop3Index = MakeRop3Index();

static Pdev *CheckedPdev(DHPDEV handle) {
  Pdev *pdev = reinterpret_cast<Pdev *>(handle);
  if (PdevIsValid(pdev)) return pdev;
  EngSetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

// ---- Conversions ----

BYTE MixToRop(ULONG rop2) { return rop2 <= 16 ? kMixToRopTable[rop2] : 0xCC; }

// Translates the two low bytes separately and keeps their places: 0xF0F0 becomes 0x0D0D. A byte
// that is not in the table, such as 0xCC, leaves 0 in its half.
MIX Rop4ToMix(ROP4 rop4) {
  return static_cast<MIX>(kRop3Index.code[rop4 & 0xFFu]) | (static_cast<MIX>(kRop3Index.code[(rop4 >> 8) & 0xFFu]) << 8);
}

// Takes bits 16 to 23, so SRCCOPY (0x00CC0020) gives 0xCC.
BYTE RopByteFromRop3(ULONG rop3) { return static_cast<BYTE>(rop3 >> 16); }

// Exchanges the lowest byte with the third and keeps the other two: 0x00112233 becomes 0x00332211.
// A second call restores the input.
DWORD ColorSwapRB(DWORD colour) {
  return (colour & 0xFF00FF00u) | ((colour & 0xFFu) << 16) | ((colour >> 16) & 0xFFu);
}

// Works in place, so it must run once per block; a second call would swap the colours back.
void ColorPairToDevice(DrawAttributes *attributes) {
  if (attributes == nullptr) return;
  attributes->firstColour = ColorSwapRB(attributes->firstColour);
  attributes->secondColour = ColorSwapRB(attributes->secondColour);
  if (attributes->thirdColour != 0) attributes->thirdColour = ColorSwapRB(attributes->thirdColour);
}

// Writes these three fields only; colours and primitive kind stay as the caller set them. A mix of
// 0x0B0D gives ROP2 13 and mode 1.
BOOL MixUnpack(Pdev *pdev, MIX mix, DrawAttributes *out, BOOL thirdColour) {
  (void)pdev;
  if (out == nullptr) return FALSE;
  out->foregroundRop2 = static_cast<WORD>(mix & 0xFFu);
  out->mode = ((mix >> 8) & 0xFFu) == 11 ? 1 : 2;
  out->thirdColourFlag = thirdColour ? 1 : 0;
  return TRUE;
}

// ---- Send-if-changed state ----

void StateCacheClear(Pdev *pdev) {
  DrawStateCache &c = pdev->drawState;
  c.ropValid = 0;
  c.mixValid = 0;
  c.brushValid = 0;
  c.colourValid = 0;
}

BOOL StateSetRop(Pdev *pdev, BYTE rop) {
  DrawStateCache &c = pdev->drawState;
  if (c.ropValid != 0 && c.rop == rop) return TRUE;
  // On failure the cache keeps its old content, so the same request is tried again next time.
  if (RecRop(&pdev->stream, rop) == nullptr) return FALSE;
  c.rop = rop;
  c.ropValid = 1;
  return TRUE;
}

BOOL StateSetMix(Pdev *pdev, BYTE mode) {
  DrawStateCache &c = pdev->drawState;
  if (c.mixValid != 0 && c.mix == mode) return TRUE;
  if (RecMix(&pdev->stream, mode) == nullptr) return FALSE;
  c.mix = mode;
  c.mixValid = 1;
  return TRUE;
}

// Compares brush kinds, not colours or pattern bytes, which is why a pattern cannot be skipped as
// already sent.
BOOL StateSetBrush(Pdev *pdev, const DeviceBrush *brush) {
  if (brush == nullptr) return FALSE;
  DrawStateCache &c = pdev->drawState;
  // A pattern goes out before every primitive that uses it; a solid brush only after a pattern.
  if (c.brushValid != 0 && brush->kind == BRUSH_SOLID && c.brushKind == BRUSH_SOLID) return TRUE;
  if (RecPattern(&pdev->stream, brush) == nullptr) return FALSE;
  c.brushKind = brush->kind;
  c.brushValid = 1;
  return TRUE;
}

// The third colour counts only while its flag is set. The foreground ROP2 and hostIcm are not
// compared, so a change in those alone sends no record.
static bool ColourChanged(const DrawAttributes &cached, const DrawAttributes &a) {
  if (cached.primitiveKind != a.primitiveKind || cached.mode != a.mode || cached.thirdColourFlag != a.thirdColourFlag)
    return true;
  if (cached.firstColour != a.firstColour || cached.secondColour != a.secondColour) return true;
  return a.thirdColourFlag != 0 && cached.thirdColour != a.thirdColour;
}

BOOL StateSetColor(Pdev *pdev, const DrawAttributes *attributes) {
  if (attributes == nullptr) return FALSE;
  DrawStateCache &c = pdev->drawState;
  if (c.colourValid != 0 && !ColourChanged(c.colour, *attributes)) return TRUE;
  if (RecColor(&pdev->stream, attributes) == nullptr) return FALSE;
  c.colour = *attributes;
  c.colourValid = 1;
  return TRUE;
}

// ---- Hooks ----

ULONG DrvDitherColor(DHPDEV dhpdev, ULONG mode, ULONG colour, ULONG *out) {
  (void)dhpdev;
  (void)mode;
  (void)colour;
  (void)out;
  return DCR_HALFTONE;
}

HANDLE DrvIcmCreateColorTransform(DHPDEV dhpdev, PVOID logColorSpace, PVOID sourceProfile, ULONG sourceSize,
                                  PVOID destProfile, ULONG destSize, PVOID targetProfile, ULONG targetSize,
                                  DWORD reserved) {
  (void)sourceProfile;
  (void)sourceSize;
  (void)targetProfile;
  (void)targetSize;
  (void)reserved;
  Pdev *pdev = CheckedPdev(dhpdev);
  if (pdev == nullptr) return nullptr;
  // One transform at a time: a new one replaces the last.
  ColourTransformRelease(pdev);
  PROFILE profile;
  memset(&profile, 0, sizeof profile);
  profile.dwType = PROFILE_MEMBUFFER;
  profile.pProfileData = destProfile;
  profile.cbDataSize = destSize;
  pdev->colourProfile = OpenColorProfileW(&profile, PROFILE_READ, FILE_SHARE_READ, OPEN_EXISTING);
  if (pdev->colourProfile != nullptr)
    pdev->colourTransform = CreateColorTransformW(logColorSpace, pdev->colourProfile, nullptr, BEST_MODE);
  // A profile without its transform is not kept.
  if (pdev->colourTransform == nullptr) ColourTransformRelease(pdev);
  return pdev->colourTransform;
}

// Nulling both fields makes a repeated call harmless. The transform is deleted before the profile
// it was created from.
void ColourTransformRelease(Pdev *pdev) {
  if (pdev == nullptr) return;
  if (pdev->colourTransform != nullptr) DeleteColorTransform(pdev->colourTransform);
  if (pdev->colourProfile != nullptr) CloseColorProfile(pdev->colourProfile);
  pdev->colourTransform = nullptr;
  pdev->colourProfile = nullptr;
}

BOOL DrvIcmDeleteColorTransform(DHPDEV dhpdev, HANDLE transform) {
  (void)transform;  // the PDEV holds one transform at a time
  Pdev *pdev = CheckedPdev(dhpdev);
  if (pdev == nullptr) return FALSE;
  ColourTransformRelease(pdev);
  return TRUE;
}
