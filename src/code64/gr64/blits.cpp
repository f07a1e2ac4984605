// The blit hooks DrvBitBlt, DrvStretchBlt, DrvStretchBltROP and DrvCopyBits: handed to the
// engine in banding mode; on the vector surface the state records, the clip and a rectangle
// fill, span lists or an image.
#include "blits.h"

#include "clip.h"
#include "paths.h"
#include "draw_state.h"
#include "images.h"
#include "records.h"

// Turns GDI's blit calls into printer records. A hook has CommonStart find and check the Pdev,
// then hands the call to the engine, returns early, or sends drawing state followed by geometry. A
// BitBlt becomes an image when its source matters and a fill when it does not; stretches and
// copies that stay on the vector surface go to the image functions. The State calls and ClipSelect
// come before the image or rectangle, which is drawn with the state then in force. Solid colours
// pass through the one scratch brush in pdev->drawState, which BrushGetDevice also uses.
#define ROP4_NOP 0xAAAAu
#define ROP4_SRCCOPY 0xCCCCu
#define ROP4_SRCCOPY_MASKED 0xCCAAu
#define ROP_BYTE_SRCCOPY 0xCCu
#define ROP_BYTE_INVERT 0x55u
#define ROP2_NOP 11u
#define MODE_TRANSPARENT 1u
#define MODE_OPAQUE 2u
#define PRIMITIVE_FILL 0u
#define PRIMITIVE_IMAGE 4u
#define WHITE 0xFFFFFFu
#define OPERATION_FILL 1u

// Gammas of 10000 mean 1.0, the reference range runs from 0 to 10000 and the remaining shifts are
// zero, so colours pass unchanged. The extern declaration in blits.h gives this const external
// linkage; without it the name would be private to this file.
const COLORADJUSTMENT kDefaultColorAdjustment = {
    sizeof(COLORADJUSTMENT), 0, 0, 10000, 10000, 10000, 0, 10000, 0, 0, 0, 0};
// Twelve 16-bit fields make 24 bytes, matching the twelve initializers above.
static_assert(sizeof(COLORADJUSTMENT) == 24);

// How a hook goes on after the common start.
enum class Start { kGo, kDone, kFail };

// The PDEV check (ERROR_INVALID_PARAMETER), suppressed drawing (TRUE, nothing drawn) and the
// abort flag (FALSE).
static Start CommonStart(SURFOBJ *surface, Pdev **out) {
  // A null surface yields a null Pdev, which then takes the same rejection path as a bad one.
  Pdev *pdev = surface != nullptr ? reinterpret_cast<Pdev *>(surface->dhpdev) : nullptr;
  Start start = Start::kGo;
  if (!PdevIsValid(pdev)) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    start = Start::kFail;
  } else if (pdev->suppressDrawing != 0) {
    // Suppression is tested before the abort flag, so a job with both set still reports success to
    // GDI.
    start = Start::kDone;
  } else if ((pdev->jobFlags & PDEV_JOB_ABORTED) != 0) {
    start = Start::kFail;
  }
  *out = pdev;
  return start;
}

// kGo also maps to FALSE, but a hook that goes on overwrites it in the branch it takes; for the
// other two values this is the hook's final answer.
static BOOL StartResult(Start start) { return start == Start::kDone ? TRUE : FALSE; }

static bool OneBitMonochrome(const Pdev *pdev) { return pdev->colourProcess == 1 && pdev->colourMode == 1; }

// The high byte of a ROP4 applies where the mask is 0, and 0xAA there leaves the destination
// alone. So 0xAACC is transparent, while 0xCCCC and 0xCCAA are opaque.
static BYTE ModeOf(ROP4 rop4) { return ((rop4 >> 8) & 0xFFu) == 0xAAu ? MODE_TRANSPARENT : MODE_OPAQUE; }

// The low byte is normally the operation to send. For 0xCCAA that would be 0xAA, which draws
// nothing, so without a mask the copy byte 0xCC is used instead.
static BYTE ImageRopByte(ROP4 rop4, const SURFOBJ *mask) {
  return rop4 == ROP4_SRCCOPY_MASKED && mask == nullptr ? ROP_BYTE_SRCCOPY : static_cast<BYTE>(rop4 & 0xFFu);
}

static DWORD HostIcmOf(const BRUSHOBJ *brush) {
  return brush != nullptr && (brush->flColorType & BR_HOST_ICM) != 0 ? BR_HOST_ICM : 0;
}

// The brush and colours of an image primitive: the realized brush when there is one (sent),
// else white for both.
static bool ImageBrushColours(Pdev *pdev, SURFOBJ *target, BRUSHOBJ *brush, POINTL *brushOrigin,
                              DrawAttributes *a) {
  a->firstColour = WHITE;
  a->secondColour = WHITE;
  // A null result covers both a missing brush and one that could not be realized; either way the
  // image goes on with the white pair and no brush is sent.
  DeviceBrush *device = brush != nullptr ? BrushGetDevice(pdev, target, brush, brushOrigin) : nullptr;
  if (device == nullptr) return true;
  if (!StateSetBrush(pdev, device)) return false;
  a->firstColour = device->firstColour;
  a->secondColour = device->secondColour;
  return true;
}

// Expects firstColour, secondColour and mode to be filled in already.
static bool SendImageColour(Pdev *pdev, DrawAttributes *a, const BRUSHOBJ *brush) {
  a->thirdColour = 0;
  a->thirdColourFlag = 0;
  // The pair is converted in place, so this must follow the choice of colours and precede
  // StateSetColor.
  ColorPairToDevice(a);
  a->primitiveKind = PRIMITIVE_IMAGE;
  a->hostIcm = HostIcmOf(brush);
  return StateSetColor(pdev, a) != FALSE;
}

// The scratch brush of a solid fill in those colours.
static DeviceBrush *ScratchBrush(Pdev *pdev, DWORD first, DWORD second) {
  // The returned brush lives in the Pdev and is overwritten by the next call here or by
  // BrushGetDevice for a solid brush. Use it before asking for another, and do not free it.
  DeviceBrush *b = &pdev->drawState.scratch;
  *b = DeviceBrush{};
  b->kind = BRUSH_SOLID;
  b->firstColour = first;
  b->secondColour = second;
  return b;
}

// A fill under a complex clip whose path passes the path limit, sent as span lists of the clip
// region; true when it was (the path is deleted either way).
static bool FillAsSpans(Pdev *pdev, CLIPOBJ *clip, RECTL *target) {
  // A false return means nothing was drawn and the caller must still select the clip and write the
  // rectangle.
  if (pdev->pathSetting == 0 || clip == nullptr || clip->iDComplexity != DC_COMPLEX) return false;
  PATHOBJ *path = CLIPOBJ_ppoGetPath(clip);
  if (path == nullptr) return false;
  bool sent = false;
  // The spans already carry the shape of the clip, so the clip is deselected before they are
  // written. If that or the span writing fails, BitBltFill selects the real clip afterwards and
  // fills normally.
  if (!PathWithinLimit(pdev, path))
    sent = ClipSelect(pdev, nullptr) == 0 && ClipSpansFromRegion(&pdev->stream, clip, target) != nullptr;
  // CLIPOBJ_ppoGetPath hands over a path the driver owns, so it is freed whether or not spans were
  // sent.
  EngDeletePath(path);
  return sent;
}

static BOOL BitBltImage(Pdev *pdev, SURFOBJ *target, SURFOBJ *source, SURFOBJ *mask, CLIPOBJ *clip,
                        XLATEOBJ *xlate, RECTL *targetRect, POINTL *sourceOrigin, POINTL *maskOrigin,
                        BRUSHOBJ *brush, POINTL *brushOrigin, ROP4 rop4) {
  DrawAttributes a{};
  // For images the raster operation is sent straight from the ROP4 by ImageRopByte; BitBltFill
  // instead derives it from this field.
  a.foregroundRop2 = ROP2_NOP;
  if (!ImageBrushColours(pdev, target, brush, brushOrigin, &a)) return FALSE;
  a.mode = ModeOf(rop4);
  if (!StateSetMix(pdev, static_cast<BYTE>(a.mode))) return FALSE;
  if (!StateSetRop(pdev, ImageRopByte(rop4, mask))) return FALSE;
  if (!SendImageColour(pdev, &a, brush)) return FALSE;
  // A null clip is passed on as it is; only CLIP_SELECT_FAILED stops the image.
  if (ClipSelect(pdev, clip) == CLIP_SELECT_FAILED) return FALSE;
  return ImageFromBitBlt(pdev, xlate, source, brushOrigin, targetRect, sourceOrigin, mask, maskOrigin, rop4);
}

static BOOL BitBltFill(Pdev *pdev, SURFOBJ *target, CLIPOBJ *clip, RECTL *targetRect, BRUSHOBJ *brush,
                       POINTL *brushOrigin, ROP4 rop4) {
  const BYTE low = static_cast<BYTE>(rop4 & 0xFFu);
  DeviceBrush *device = nullptr;
  // Black and white fills ignore the brush GDI passed. ROP4 0x0000 gives the pair 0 and white,
  // 0xFFFF gives white twice. An invert (0x55) without a brush uses white twice as well, and other
  // operations need the real brush.
  if (low == 0x00 || low == 0xFF)
    device = ScratchBrush(pdev, low == 0x00 ? 0 : WHITE, WHITE);
  else if (low == ROP_BYTE_INVERT && brush == nullptr)
    device = ScratchBrush(pdev, WHITE, WHITE);
  else
    device = BrushGetDevice(pdev, target, brush, brushOrigin);
  // Unlike an image, a fill cannot go on without a brush, so a null device fails the call.
  if (device == nullptr || !StateSetBrush(pdev, device)) return FALSE;
  DrawAttributes a{};
  // MixUnpack fills foregroundRop2, used below for the raster operation. The mode and colours are
  // assigned after it, so whatever it leaves in those fields does not count.
  if (!MixUnpack(pdev, Rop4ToMix(rop4), &a, FALSE)) return FALSE;
  a.mode = ModeOf(rop4);
  a.firstColour = device->firstColour;
  a.secondColour = device->secondColour;
  ColorPairToDevice(&a);
  a.primitiveKind = PRIMITIVE_FILL;
  a.hostIcm = HostIcmOf(brush);
  if (!StateSetColor(pdev, &a)) return FALSE;
  if (!StateSetMix(pdev, static_cast<BYTE>(a.mode))) return FALSE;
  if (!StateSetRop(pdev, MixToRop(a.foregroundRop2))) return FALSE;
  // Tried once the state is sent, since spans need the same brush, colour and mix as the
  // rectangle, but before ClipSelect, since they replace the clip.
  if (FillAsSpans(pdev, clip, targetRect)) return TRUE;
  if (ClipSelect(pdev, clip) == CLIP_SELECT_FAILED) return FALSE;
  return RecRect(&pdev->stream, targetRect, targetRect, OPERATION_FILL) != nullptr ? TRUE : FALSE;
}

BOOL DrvBitBlt(SURFOBJ *target, SURFOBJ *source, SURFOBJ *mask, CLIPOBJ *clip, XLATEOBJ *xlate, RECTL *targetRect,
               POINTL *sourceOrigin, POINTL *maskOrigin, BRUSHOBJ *brush, POINTL *brushOrigin, ROP4 rop4) {
  Pdev *pdev = nullptr;
  const Start start = CommonStart(target, &pdev);
  BOOL result = StartResult(start);
  if (start != Start::kGo) {
  } else if (pdev->banding != 0) {
    result = EngBitBlt(target, source, mask, clip, xlate, targetRect, sourceOrigin, maskOrigin, brush, brushOrigin,
                       rop4);
  } else if (targetRect == nullptr) {
    result = FALSE;
  } else if (rop4 == ROP4_NOP) {
    // With 0xAA in both halves the destination is unchanged, so success is reported without
    // sending state.
    result = TRUE;
  } else if (source != nullptr && (rop4 & 0xFFu) != 0x00 && (rop4 & 0xFFu) != 0xFF) {
    // Low bytes 0x00 and 0xFF give black or white whatever the source holds, so those blits become
    // fills even with a source. For example, 0xCCCC with a source is an image, while 0x0000 with
    // the same source is a black fill.
    result = BitBltImage(pdev, target, source, mask, clip, xlate, targetRect, sourceOrigin, maskOrigin, brush,
                         brushOrigin, rop4);
  } else {
    result = BitBltFill(pdev, target, clip, targetRect, brush, brushOrigin, rop4);
  }
  return result;
}

BOOL DrvStretchBlt(SURFOBJ *dest, SURFOBJ *source, SURFOBJ *mask, CLIPOBJ *clip, XLATEOBJ *xlate,
                   COLORADJUSTMENT *adjust, POINTL *halftoneOrigin, RECTL *destRect, RECTL *sourceRect,
                   POINTL *maskOrigin, ULONG mode) {
  Pdev *pdev = nullptr;
  const Start start = CommonStart(dest, &pdev);
  BOOL result = StartResult(start);
  if (start != Start::kGo) {
  } else if (pdev->banding != 0) {
    // A one-bit monochrome page forces HALFTONE, whatever mode GDI asked for.
    result = EngStretchBlt(dest, source, mask, clip, xlate, adjust, halftoneOrigin, destRect, sourceRect, maskOrigin,
                           OneBitMonochrome(pdev) ? HALFTONE : mode);
  } else if (source == nullptr || source->iType != STYPE_BITMAP) {
    // Pixels can be read only from a bitmap surface, so a device-managed source is refused.
    result = FALSE;
  } else if (pdev->oneBitSurface != 0 && OneBitMonochrome(pdev)) {
    // EngStretchBlt takes a non-const pointer, so the constant is copied to a local before being
    // lent out.
    COLORADJUSTMENT identity = kDefaultColorAdjustment;
    result = EngStretchBlt(dest, source, mask, clip, xlate, adjust != nullptr ? adjust : &identity, halftoneOrigin,
                           destRect, sourceRect, maskOrigin, HALFTONE);
  } else if (ClipSelect(pdev, clip) == CLIP_SELECT_FAILED || !StateSetRop(pdev, RopByteFromRop3(SRCCOPY))) {
    result = FALSE;
  } else {
    // The raster state is plain SRCCOPY in both cases; the ROP4 given here tells the image
    // function whether a mask takes part.
    result = ImageFromStretchBlt(pdev, xlate, source, adjust, halftoneOrigin, destRect, sourceRect, mask, maskOrigin,
                                 mask != nullptr ? ROP4_SRCCOPY_MASKED : ROP4_SRCCOPY);
  }
  return result;
}

// The state, clip and image of a ROP stretch on the vector surface.
static BOOL StretchRopImage(Pdev *pdev, SURFOBJ *dest, SURFOBJ *source, SURFOBJ *mask, CLIPOBJ *clip,
                            XLATEOBJ *xlate, COLORADJUSTMENT *adjust, POINTL *halftoneOrigin, RECTL *destRect,
                            RECTL *sourceRect, POINTL *maskOrigin, BRUSHOBJ *brush, ROP4 rop4) {
  DrawAttributes a{};
  a.mode = ModeOf(rop4);
  a.foregroundRop2 = ROP2_NOP;
  if (!StateSetMix(pdev, static_cast<BYTE>(a.mode))) return FALSE;
  // No brush origin reaches this hook; BrushGetDevice ignores that argument, so null serves.
  if (!ImageBrushColours(pdev, dest, brush, nullptr, &a)) return FALSE;
  if (!SendImageColour(pdev, &a, brush)) return FALSE;
  if (!StateSetRop(pdev, ImageRopByte(rop4, mask))) return FALSE;
  if (ClipSelect(pdev, clip) == CLIP_SELECT_FAILED) return FALSE;
  return ImageFromStretchBlt(pdev, xlate, source, adjust, halftoneOrigin, destRect, sourceRect, mask, maskOrigin,
                             rop4);
}

BOOL DrvStretchBltROP(SURFOBJ *dest, SURFOBJ *source, SURFOBJ *mask, CLIPOBJ *clip, XLATEOBJ *xlate,
                      COLORADJUSTMENT *adjust, POINTL *halftoneOrigin, RECTL *destRect, RECTL *sourceRect,
                      POINTL *maskOrigin, ULONG mode, BRUSHOBJ *brush, ROP4 rop4) {
  (void)mode;
  Pdev *pdev = nullptr;
  const Start start = CommonStart(dest, &pdev);
  BOOL result = StartResult(start);
  if (start != Start::kGo) {
  } else if (source == nullptr || source->iType != STYPE_BITMAP) {
    result = FALSE;
  } else {
    result = StretchRopImage(pdev, dest, source, mask, clip, xlate, adjust, halftoneOrigin, destRect, sourceRect,
                             maskOrigin, brush, rop4);
  }
  return result;
}

BOOL DrvCopyBits(SURFOBJ *dest, SURFOBJ *source, CLIPOBJ *clip, XLATEOBJ *xlate, RECTL *destRect,
                 POINTL *sourceOrigin) {
  BOOL result = FALSE;
  Pdev *pdev = nullptr;
  // Both surfaces are tested first because their iType is read before CommonStart runs.
  if (source == nullptr || dest == nullptr) {
    result = FALSE;
  } else if (source->iType != STYPE_BITMAP) {
    // The device surface holds no pixels: what is read back of it is white.
    result = EngEraseSurface(dest, destRect, 0xFFFFFFFFu);
  } else if (dest->iType != STYPE_DEVICE) {
    result = FALSE;
  } else {
    // Reached only for a bitmap copied to the device surface. The white erase above skips this
    // check, so it works on a destination without a Pdev.
    const Start start = CommonStart(dest, &pdev);
    result = StartResult(start);
    if (start != Start::kGo) {
    } else if (!StateSetRop(pdev, RopByteFromRop3(SRCCOPY)) || ClipSelect(pdev, clip) == CLIP_SELECT_FAILED) {
      result = FALSE;
    } else {
      result = ImageFromCopyBits(pdev, xlate, source, sourceOrigin, destRect);
    }
  }
  return result;
}
