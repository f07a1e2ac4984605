// The printer-driver interface of the stand-in GDI: the records a graphics driver
// receives and returns, the hook indices, and the engine services (Eng* and the object
// services) it may call back into.
#pragma once

#include "platform/gdi.h"
#include "platform/spooler.h"
#include "platform/win_types.h"

// ---- Basic types ----
typedef ULONG FLONG;
typedef USHORT *PUSHORT;
typedef ULONG *PULONG;
typedef LONG FIX;           // 28.4 fixed point
typedef float FLOATL;       // user-mode drivers see plain floats
typedef SHORT FWORD;
typedef ULONG HGLYPH;
typedef ULONG ROP4;
typedef ULONG MIX;
typedef ULONG IDENT;
typedef LONG_PTR PTRDIFF;
// A generic slot type: the table index tells the real signature, so a pointer must be cast back to
// the matching PFN_Drv type before it is called.
typedef ULONG_PTR (*PFN)();

// The tagged structs make the handles distinct pointer types, so mixing them up fails to compile.
// DHPDEV and DHSURF are values the driver chooses and gets back; HDEV and HSURF belong to the
// engine.
struct DHPDEV__;
typedef DHPDEV__ *DHPDEV;
struct DHSURF__;
typedef DHSURF__ *DHSURF;
struct HDEV__;
typedef HDEV__ *HDEV;
struct HSURF__;
typedef HSURF__ *HSURF;
struct HBITMAP__;
typedef HBITMAP__ *HBITMAP;
struct HPALETTE__;
typedef HPALETTE__ *HPALETTE;
struct HBRUSH__;
typedef HBRUSH__ *HBRUSH;

#define HGLYPH_INVALID ((HGLYPH)-1)
// All ones, so a test must be made on an unsigned value or against -1. A check such as "less than
// zero" on a ULONG result never fires.
#define DDI_ERROR 0xFFFFFFFFu
#define FD_ERROR 0xFFFFFFFFu
#define GDI_ERROR 0xFFFFFFFFu

// Two readings of the same 32 bits, with no conversion between them. Reading the wrong member
// gives nonsense: the float 1.0 seen through l is 0x3F800000.
typedef union FLOAT_LONG {
  FLOATL e;
  LONG l;
} FLOAT_LONG, *PFLOAT_LONG;
static_assert(sizeof(FLOAT_LONG) == 4);

// Coordinates count sixteenths of a pixel: 24 is 1.5 pixels. Shift right by 4 for the whole pixel,
// adding 8 first to round to nearest.
typedef struct _POINTFIX {
  FIX x;
  FIX y;
} POINTFIX, *PPOINTFIX;
static_assert(sizeof(POINTFIX) == 8);

typedef struct _RECTFX {
  FIX xLeft;
  FIX yTop;
  FIX xRight;
  FIX yBottom;
} RECTFX, *PRECTFX;
static_assert(sizeof(RECTFX) == 16);

typedef struct _POINTE {
  FLOATL x;
  FLOATL y;
} POINTE, *PPOINTE;
static_assert(sizeof(POINTE) == 8);

typedef struct _POINTQF {
  LONGLONG x;
  LONGLONG y;
} POINTQF, *PPOINTQF;
static_assert(sizeof(POINTQF) == 16);

// ---- Driver entry records ----
typedef struct _DRVFN {
  // One of the INDEX_Drv numbers. Entries are matched by this value, so their order in the table
  // does not matter.
  ULONG iFunc;
  PFN pfn;
} DRVFN, *PDRVFN;
static_assert(sizeof(DRVFN) == 16);

// Filled in by DrvEnableDriver. c counts the entries at pdrvfn, and the engine reads the table
// after the call returns, so it must not live on the driver's stack.
typedef struct tagDRVENABLEDATA {
  ULONG iDriverVersion;
  ULONG c;
  DRVFN *pdrvfn;
} DRVENABLEDATA, *PDRVENABLEDATA;
static_assert(sizeof(DRVENABLEDATA) == 16);

// The values rise with the interface level, so they can be compared by size.
#define DDI_DRIVER_VERSION_NT4 0x00020000u
#define DDI_DRIVER_VERSION_NT5 0x00030000u
#define DDI_DRIVER_VERSION_NT5_01 0x00030100u
#define DDI_DRIVER_VERSION_NT5_01_SP1 0x00030101u

#define DRVQUERY_USERMODE 1

// Hook indices.
#define INDEX_DrvEnablePDEV 0
// The numbers are not contiguous; 9, 21, 36, 39 and 63, for instance, have no name here. An array
// addressed by index must allow for these empty slots.
#define INDEX_DrvCompletePDEV 1
#define INDEX_DrvDisablePDEV 2
#define INDEX_DrvEnableSurface 3
#define INDEX_DrvDisableSurface 4
#define INDEX_DrvAssertMode 5
#define INDEX_DrvOffset 6
#define INDEX_DrvResetPDEV 7
#define INDEX_DrvDisableDriver 8
#define INDEX_DrvCreateDeviceBitmap 10
#define INDEX_DrvDeleteDeviceBitmap 11
#define INDEX_DrvRealizeBrush 12
#define INDEX_DrvDitherColor 13
#define INDEX_DrvStrokePath 14
#define INDEX_DrvFillPath 15
#define INDEX_DrvStrokeAndFillPath 16
#define INDEX_DrvPaint 17
#define INDEX_DrvBitBlt 18
#define INDEX_DrvCopyBits 19
#define INDEX_DrvStretchBlt 20
#define INDEX_DrvSetPalette 22
#define INDEX_DrvTextOut 23
#define INDEX_DrvEscape 24
#define INDEX_DrvDrawEscape 25
#define INDEX_DrvQueryFont 26
#define INDEX_DrvQueryFontTree 27
#define INDEX_DrvQueryFontData 28
#define INDEX_DrvSetPointerShape 29
#define INDEX_DrvMovePointer 30
#define INDEX_DrvLineTo 31
// Numbers do not follow call order. A job runs DrvStartDoc (35), DrvStartPage (33), DrvSendPage
// (32) for each page, then DrvEndDoc (34).
#define INDEX_DrvSendPage 32
#define INDEX_DrvStartPage 33
#define INDEX_DrvEndDoc 34
#define INDEX_DrvStartDoc 35
#define INDEX_DrvGetGlyphMode 37
#define INDEX_DrvSynchronize 38
#define INDEX_DrvSaveScreenBits 40
#define INDEX_DrvGetModes 41
#define INDEX_DrvFree 42
#define INDEX_DrvDestroyFont 43
#define INDEX_DrvQueryFontCaps 44
#define INDEX_DrvLoadFontFile 45
#define INDEX_DrvUnloadFontFile 46
#define INDEX_DrvFontManagement 47
#define INDEX_DrvQueryTrueTypeTable 48
#define INDEX_DrvQueryTrueTypeOutline 49
#define INDEX_DrvGetTrueTypeFile 50
#define INDEX_DrvQueryFontFile 51
#define INDEX_DrvMovePanning 52
#define INDEX_DrvQueryAdvanceWidths 53
#define INDEX_DrvSetPixelFormat 54
#define INDEX_DrvDescribePixelFormat 55
#define INDEX_DrvSwapBuffers 56
#define INDEX_DrvStartBanding 57
// For a surface marked with EngMarkBandingSurface, DrvStartBanding and DrvNextBand deliver the
// page in strips in place of DrvSendPage.
#define INDEX_DrvNextBand 58
#define INDEX_DrvGetDirectDrawInfo 59
#define INDEX_DrvEnableDirectDraw 60
#define INDEX_DrvDisableDirectDraw 61
#define INDEX_DrvQuerySpoolType 62
#define INDEX_DrvIcmCreateColorTransform 64
#define INDEX_DrvIcmDeleteColorTransform 65
#define INDEX_DrvIcmCheckBitmapBits 66
#define INDEX_DrvIcmSetDeviceGammaRamp 67
#define INDEX_DrvGradientFill 68
#define INDEX_DrvStretchBltROP 69
#define INDEX_DrvPlgBlt 70
#define INDEX_DrvAlphaBlend 71
#define INDEX_DrvTransparentBlt 74
#define INDEX_DrvQueryPerBandInfo 75
#define INDEX_DrvQueryDeviceSupport 76
#define INDEX_DrvNotify 87
// Highest index value, not a count: a table addressed directly by index needs INDEX_LAST + 1, or
// 90, slots.
#define INDEX_LAST 89

// Surface hooks (EngAssociateSurface).
#define HOOK_BITBLT 0x00000001u
// A set bit sends that kind of drawing on the surface to the driver's hook; drawing without its
// bit is done by the engine. A hook named here must also be present in the DRVFN table.
#define HOOK_STRETCHBLT 0x00000002u
#define HOOK_PLGBLT 0x00000004u
#define HOOK_TEXTOUT 0x00000008u
#define HOOK_PAINT 0x00000010u
#define HOOK_STROKEPATH 0x00000020u
#define HOOK_FILLPATH 0x00000040u
#define HOOK_STROKEANDFILLPATH 0x00000080u
#define HOOK_LINETO 0x00000100u
#define HOOK_COPYBITS 0x00000400u
#define HOOK_MOVEPANNING 0x00000800u
#define HOOK_SYNCHRONIZE 0x00001000u
#define HOOK_STRETCHBLTROP 0x00002000u
#define HOOK_SYNCHRONIZEACCESS 0x00004000u
#define HOOK_TRANSPARENTBLT 0x00008000u
#define HOOK_ALPHABLEND 0x00010000u
#define HOOK_GRADIENTFILL 0x00020000u
// The union of the HOOK_ bits above except HOOK_MOVEPANNING (0x800) and HOOK_SYNCHRONIZEACCESS
// (0x4000). A newly added hook bit has to be added here by hand.
#define HOOK_FLAGS 0x0003B5FFu

// Bitmap formats and flags.
#define BMF_1BPP 1u
// Format codes, not depths: 24 bits per pixel is code 5. They go in the format argument of
// EngCreateBitmap and come back in SURFOBJ.iBitmapFormat.
#define BMF_4BPP 2u
#define BMF_8BPP 3u
#define BMF_16BPP 4u
#define BMF_24BPP 5u
#define BMF_32BPP 6u
#define BMF_4RLE 7u
#define BMF_8RLE 8u
#define BMF_JPEG 9u
#define BMF_PNG 10u

// These flags are a separate set from the BMF_ format codes, although values overlap: 1 is
// BMF_1BPP as a format and BMF_TOPDOWN as a flag.
#define BMF_TOPDOWN 0x0001u
#define BMF_NOZEROINIT 0x0002u
#define BMF_DONTCACHE 0x0004u
#define BMF_USERMEM 0x0008u
#define BMF_KMSECTION 0x0010u
#define BMF_NOTSYSMEM 0x0020u
#define BMF_WINDOW_BLT 0x0040u

#define STYPE_BITMAP 0
// A device surface has no bits the engine can reach, so pvBits and pvScan0 must not be used for
// it.
#define STYPE_DEVICE 1
#define STYPE_DEVBITMAP 3

// ---- Device description records ----
typedef struct _CIECHROMA {
  // Chromaticities are integers with four implied decimals: 6400 stands for 0.64. Lower-case y is
  // a coordinate and capital Y the luminance, so the two are easy to swap.
  LONG x;
  LONG y;
  LONG Y;
} CIECHROMA;
static_assert(sizeof(CIECHROMA) == 12);

// Seven chromaticities of 12 bytes and nine LONGs give 120 bytes. The gammas and dye corrections
// use the same four implied decimals, so a gamma of 1.0 is 10000.
typedef struct _COLORINFO {
  CIECHROMA Red;
  CIECHROMA Green;
  CIECHROMA Blue;
  CIECHROMA Cyan;
  CIECHROMA Magenta;
  CIECHROMA Yellow;
  CIECHROMA AlignmentWhite;
  LONG RedGamma;
  LONG GreenGamma;
  LONG BlueGamma;
  LONG MagentaInCyanDye;
  LONG YellowInCyanDye;
  LONG CyanInMagentaDye;
  LONG YellowInMagentaDye;
  LONG CyanInYellowDye;
  LONG MagentaInYellowDye;
} COLORINFO, *PCOLORINFO;
static_assert(sizeof(COLORINFO) == 120);

// The driver fills this during DrvEnablePDEV, where it arrives as a ULONG pointer with a byte
// count. Write no more than that count, since the engine may hand over a shorter record.
typedef struct _GDIINFO {
  ULONG ulVersion;
  ULONG ulTechnology;
  ULONG ulHorzSize;
  ULONG ulVertSize;
  // ulHorzRes and ulVertRes give the printable area in pixels, whereas szlPhysSize below covers
  // the whole sheet.
  ULONG ulHorzRes;
  ULONG ulVertRes;
  ULONG cBitsPixel;
  ULONG cPlanes;
  ULONG ulNumColors;
  ULONG flRaster;
  ULONG ulLogPixelsX;
  ULONG ulLogPixelsY;
  ULONG flTextCaps;
  ULONG ulDACRed;
  ULONG ulDACGreen;
  ULONG ulDACBlue;
  ULONG ulAspectX;
  ULONG ulAspectY;
  // The diagonal of the other two, the square root of the sum of their squares: 3 and 4 would give
  // 5.
  ULONG ulAspectXY;
  LONG xStyleStep;
  LONG yStyleStep;
  LONG denStyleStep;
  // Distance from the sheet's corner to the printable area, in device pixels. With 100 here, pixel
  // 0 of the surface lies 100 pixels in from the paper edge.
  POINTL ptlPhysOffset;
  SIZEL szlPhysSize;
  ULONG ulNumPalReg;
  COLORINFO ciDevice;
  ULONG ulDevicePelsDPI;
  ULONG ulPrimaryOrder;
  ULONG ulHTPatternSize;
  ULONG ulHTOutputFormat;
  ULONG flHTFlags;
  ULONG ulVRefresh;
  ULONG ulBltAlignment;
  ULONG ulPanningHorzRes;
  ULONG ulPanningVertRes;
  ULONG xPanningAlignment;
  ULONG yPanningAlignment;
  ULONG cxHTPat;
  ULONG cyHTPat;
  LPBYTE pHTPatA;
  LPBYTE pHTPatB;
  LPBYTE pHTPatC;
  ULONG flShadeBlend;
  ULONG ulPhysicalPixelCharacteristics;
  ULONG ulPhysicalPixelGamma;
} GDIINFO, *PGDIINFO;
static_assert(sizeof(GDIINFO) == 320);
static_assert(offsetof(GDIINFO, ciDevice) == 108);
static_assert(offsetof(GDIINFO, pHTPatA) == 280);

// Three 92-byte LOGFONTW records after a 4-byte flag word end at 280. Three more fields reach 292,
// and padding puts hpalDefault at 296.
typedef struct _DEVINFO {
  FLONG flGraphicsCaps;
  LOGFONTW lfDefaultFont;
  LOGFONTW lfAnsiVarFont;
  LOGFONTW lfAnsiFixFont;
  ULONG cFonts;
  ULONG iDitherFormat;
  USHORT cxDither;
  USHORT cyDither;
  // Made by the driver with EngCreatePalette and still owned by it, so it has to be released with
  // EngDeletePalette when the device is disabled.
  HPALETTE hpalDefault;
  FLONG flGraphicsCaps2;
} DEVINFO, *PDEVINFO;
static_assert(sizeof(DEVINFO) == 312);
static_assert(offsetof(DEVINFO, hpalDefault) == 296);

// GCAPS_ bits are promises about what the driver can draw. The engine breaks down what is not
// claimed, so claiming a bit the hooks cannot honour loses output.
#define GCAPS_BEZIERS 0x00000001u
#define GCAPS_GEOMETRICWIDE 0x00000002u
#define GCAPS_ALTERNATEFILL 0x00000004u
#define GCAPS_WINDINGFILL 0x00000008u
#define GCAPS_HALFTONE 0x00000010u
#define GCAPS_COLOR_DITHER 0x00000020u
#define GCAPS_HORIZSTRIKE 0x00000040u
#define GCAPS_VERTSTRIKE 0x00000080u
#define GCAPS_OPAQUERECT 0x00000100u
#define GCAPS_VECTORFONT 0x00000200u
#define GCAPS_MONO_DITHER 0x00000400u
#define GCAPS_ASYNCCHANGE 0x00000800u
#define GCAPS_ASYNCMOVE 0x00001000u
#define GCAPS_DONTJOURNAL 0x00002000u
#define GCAPS_DIRECTDRAW 0x00004000u
#define GCAPS_ARBRUSHOPAQUE 0x00008000u
#define GCAPS_PANNING 0x00010000u
#define GCAPS_HIGHRESTEXT 0x00040000u
#define GCAPS_PALMANAGED 0x00080000u
#define GCAPS_DITHERONREALIZE 0x00200000u
#define GCAPS_NO64BITMEMACCESS 0x00400000u
#define GCAPS_FORCEDITHER 0x00800000u
#define GCAPS_GRAY16 0x01000000u
#define GCAPS_ICM 0x02000000u
#define GCAPS_CMYKCOLOR 0x04000000u

#define HT_FLAG_HAS_BLACK_DYE 0x00000002u

// GDIINFO values a printer driver reports.
#define DT_RASPRINTER 2
#define PRIMARY_ORDER_CBA 4
#define HT_FORMAT_1BPP 0
// Halftone format codes are numbered differently from the BMF_ codes: 24 bits per pixel is 6 here
// but BMF_24BPP is 5. Do not pass one for the other.
#define HT_FORMAT_24BPP 6

// DrvDitherColor answers.
#define DCR_SOLID 0
#define DCR_DRIVER 1
#define DCR_HALFTONE 2

// DrvQueryFontTree modes.
#define QFT_LIGATURES 1
#define QFT_KERNPAIRS 2
#define QFT_GLYPHSET 3

// One kerning pair of DrvQueryFontTree(QFT_KERNPAIRS).
typedef struct _FD_KERNINGPAIR {
  // Six bytes with no padding, so pairs can be packed as an array. The array returned by
  // DrvQueryFontTree ends with a zeroed entry, and fwdKern is in font design units.
  WCHAR wcFirst;
  WCHAR wcSecond;
  FWORD fwdKern;
} FD_KERNINGPAIR;
static_assert(sizeof(FD_KERNINGPAIR) == 6);

typedef struct tagCOLORADJUSTMENT {
  WORD caSize;
  WORD caFlags;
  WORD caIlluminantIndex;
  WORD caRedGamma;
  WORD caGreenGamma;
  WORD caBlueGamma;
  WORD caReferenceBlack;
  WORD caReferenceWhite;
  SHORT caContrast;
  SHORT caBrightness;
  SHORT caColorfulness;
  SHORT caRedGreenTint;
} COLORADJUSTMENT, *PCOLORADJUSTMENT;
static_assert(sizeof(COLORADJUSTMENT) == 24);

// Stretch modes.
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
// The one stretch mode here that averages source pixels, and the one for which the COLORADJUSTMENT
// argument matters.
#define HALFTONE 4

// ---- Engine objects (the public part the driver sees) ----
typedef struct _SURFOBJ {
  DHSURF dhsurf;
  HSURF hsurf;
  DHPDEV dhpdev;
  HDEV hdev;
  SIZEL sizlBitmap;
  ULONG cjBits;
  // Lowest address of the pixel memory, which is the first row just for a top-down bitmap. Use
  // pvScan0 to address rows.
  PVOID pvBits;
  PVOID pvScan0;
  // Signed byte step from one row to the next: row y starts at pvScan0 + y * lDelta. A bottom-up
  // bitmap has a negative step; with three rows of 32 bytes, pvScan0 is pvBits + 64 and lDelta is
  // -32.
  LONG lDelta;
  // Identifies the surface's current contents for caching: a changed value makes a cached copy
  // stale, and zero means do not cache.
  ULONG iUniq;
  ULONG iBitmapFormat;
  USHORT iType;
  USHORT fjBitmap;
} SURFOBJ;
static_assert(sizeof(SURFOBJ) == 80);
static_assert(offsetof(SURFOBJ, pvScan0) == 56);

// iDComplexity decides how to clip: DC_RECT means rclBounds is the exact region, while DC_COMPLEX
// means it is just the bounding box and the parts must be enumerated. Drawing calls may pass a
// null CLIPOBJ for no clipping.
typedef struct _CLIPOBJ {
  ULONG iUniq;
  RECTL rclBounds;
  BYTE iDComplexity;
  BYTE iFComplexity;
  BYTE iMode;
  BYTE fjOptions;
} CLIPOBJ;
static_assert(sizeof(CLIPOBJ) == 24);

#define DC_TRIVIAL 0
#define DC_RECT 1
// Value 2 is skipped, so these codes must be compared by name, not treated as a running count.
#define DC_COMPLEX 3
#define FC_RECT 1
#define FC_RECT4 2
#define FC_COMPLEX 3
#define TC_RECTANGLES 0
#define TC_PATHOBJ 2
#define OC_BANK_CLIP 1
#define CT_RECTANGLES 0
#define CD_RIGHTDOWN 0
#define CD_LEFTDOWN 1
#define CD_RIGHTUP 2
#define CD_LEFTUP 3
#define CD_ANY 4

// Variable-length: arcl holds c rectangles, though one is declared. Room for n takes 4 + 16 * n
// bytes, so ten need 164, and that byte size goes to CLIPOBJ_bEnum.
typedef struct _ENUMRECTS {
  ULONG c;
  RECTL arcl[1];
} ENUMRECTS;
static_assert(sizeof(ENUMRECTS) == 20);

typedef struct _BRUSHOBJ {
  // 0xFFFFFFFF marks a brush that is not a solid colour; its pattern then comes from
  // BRUSHOBJ_pvGetRbrush. Any other value is a colour already translated for the target surface.
  ULONG iSolidColor;
  PVOID pvRbrush;
  FLONG flColorType;
} BRUSHOBJ;
static_assert(sizeof(BRUSHOBJ) == 24);

#define BR_DEVICE_ICM 0x01u
#define BR_HOST_ICM 0x02u
#define BR_CMYKCOLOR 0x04u
#define BR_ORIGCOLOR 0x08u

#define HS_HORIZONTAL 0
#define HS_VERTICAL 1
#define HS_FDIAGONAL 2
#define HS_BDIAGONAL 3
#define HS_CROSS 4
#define HS_DIAGCROSS 5
// Number of hatch styles. DrvRealizeBrush gets a hatch argument that names a style when it is
// below this limit.
#define HS_DDI_MAX 6

typedef struct _PATHOBJ {
  FLONG fl;
  ULONG cCurves;
} PATHOBJ;
static_assert(sizeof(PATHOBJ) == 8);

#define PO_BEZIERS 0x00000001u
#define PO_ELLIPSE 0x00000002u
#define PO_ALL_INTEGERS 0x00000004u
#define PO_ENUM_AS_INTEGERS 0x00000008u

// Points are owned by the path and valid until the next enumeration call, so copy what must be
// kept.
typedef struct _PATHDATA {
  FLONG flags;
  ULONG count;
  POINTFIX *pptfx;
} PATHDATA, *PPATHDATA;
static_assert(sizeof(PATHDATA) == 16);

// A subpath may be spread over several records: begin when this bit appears and finish at
// PD_ENDSUBPATH, carrying the current point in between.
#define PD_BEGINSUBPATH 0x00000001u
#define PD_ENDSUBPATH 0x00000002u
#define PD_RESETSTYLE 0x00000004u
#define PD_CLOSEFIGURE 0x00000008u
// Points after the start come in threes. With PD_BEGINSUBPATH and a count of 7, the first point is
// the start and the other six form two curves; without that bit a count of 6 continues from the
// last point.
#define PD_BEZIERS 0x00000010u
#define PD_ALL 0x0000001Fu

// Used in the options argument of the fill calls. Alternate mode fills by odd or even crossings,
// winding mode by a nonzero sum of directions.
#define FP_ALTERNATEMODE 1
#define FP_WINDINGMODE 2

// Chooses the way to convert source colours: XO_TRIVIAL means use them as they are, XO_TABLE means
// index pulXlate with the source value, and otherwise XLATEOBJ_iXlate converts one colour at a
// time. A null object also means no translation.
typedef struct _XLATEOBJ {
  ULONG iUniq;
  FLONG flXlate;
  USHORT iSrcType;
  USHORT iDstType;
  ULONG cEntries;
  ULONG *pulXlate;
} XLATEOBJ;
static_assert(sizeof(XLATEOBJ) == 24);

#define XO_TRIVIAL 0x00000001u
#define XO_TABLE 0x00000002u
#define XO_TO_MONO 0x00000004u
#define XO_FROM_CMYK 0x00000008u
#define XO_DEVICE_ICM 0x00000010u
#define XO_HOST_ICM 0x00000020u
// Plain selectors, not further flXlate bits, although 1, 2 and 4 coincide with XO_TRIVIAL,
// XO_TABLE and XO_TO_MONO.
#define XO_SRCPALETTE 1
#define XO_DESTPALETTE 2
#define XO_DESTDCPALETTE 3
#define XO_SRCBITFIELDS 4
#define XO_DESTBITFIELDS 5

// Opaque to the driver; the matrix is read through XFORMOBJ_iGetXform.
typedef struct _XFORMOBJ {
  ULONG ulReserved;
} XFORMOBJ;
static_assert(sizeof(XFORMOBJ) == 4);

// Row-vector order: x' = x * eM11 + y * eM21 + eDx and y' = x * eM12 + y * eM22 + eDy. Swapping
// eM12 and eM21 reverses the direction of rotation.
typedef struct _XFORML {
  FLOATL eM11;
  FLOATL eM12;
  FLOATL eM21;
  FLOATL eM22;
  FLOATL eDx;
  FLOATL eDy;
} XFORML, *PXFORML;
static_assert(sizeof(XFORML) == 24);

// Answers of XFORMOBJ_iGetXform, from simplest to most general, so a driver can take a shorter
// path for the early ones. DDI_ERROR reports failure.
#define GX_IDENTITY 0
#define GX_OFFSET 1
#define GX_SCALE 2
#define GX_GENERAL 3

typedef struct _LINEATTRS {
  FLONG fl;
  ULONG iJoin;
  ULONG iEndCap;
  // With LA_GEOMETRIC in fl, read e, a width in world units; without it the line is cosmetic and l
  // holds device pixels. pstyle and elStyleState follow the same rule.
  FLOAT_LONG elWidth;
  FLOATL eMiterLimit;
  ULONG cstyle;
  FLOAT_LONG *pstyle;
  FLOAT_LONG elStyleState;
} LINEATTRS, *PLINEATTRS;
static_assert(sizeof(LINEATTRS) == 40);

#define LA_GEOMETRIC 0x00000001u
#define LA_ALTERNATE 0x00000002u
#define LA_STARTGAP 0x00000004u
#define LA_STYLED 0x00000008u
// Round is zero for both joins and caps, so a zero-filled LINEATTRS asks for round ones, not plain
// butt ends.
#define JOIN_ROUND 0
#define JOIN_BEVEL 1
#define JOIN_MITER 2
#define ENDCAP_ROUND 0
#define ENDCAP_SQUARE 1
#define ENDCAP_BUTT 2

// ---- Fonts and strings ----
typedef struct _PANOSE {
  BYTE bFamilyType;
  BYTE bSerifStyle;
  BYTE bWeight;
  BYTE bProportion;
  BYTE bContrast;
  BYTE bStrokeVariation;
  BYTE bArmStyle;
  BYTE bLetterform;
  BYTE bMidline;
  BYTE bXHeight;
} PANOSE;
static_assert(sizeof(PANOSE) == 10);

// Head of one contiguous block of cjThis bytes, with names and optional tables behind the fixed
// part. Copying just sizeof(IFIMETRICS) would cut those off.
typedef struct _IFIMETRICS {
  ULONG cjThis;
  ULONG cjIfiExtra;
  // The dp fields are byte offsets from the start of this record, not pointers, so cast the base
  // to BYTE * before adding. They stay right when the block is moved as a whole.
  PTRDIFF dpwszFamilyName;
  PTRDIFF dpwszStyleName;
  PTRDIFF dpwszFaceName;
  PTRDIFF dpwszUniqueName;
  PTRDIFF dpFontSim;
  LONG lEmbedId;
  LONG lItalicAngle;
  LONG lCharBias;
  // Zero when there is no character-set list; jWinCharSet is then the one to use.
  PTRDIFF dpCharSets;
  BYTE jWinCharSet;
  BYTE jWinPitchAndFamily;
  USHORT usWinWeight;
  ULONG flInfo;
  USHORT fsSelection;
  USHORT fsType;
  // Divisor for the design-unit fields: with 2048 units per em and an em of 12 pixels, 512 units
  // are 512 * 12 / 2048 = 3 pixels.
  FWORD fwdUnitsPerEm;
  FWORD fwdLowestPPEm;
  FWORD fwdWinAscender;
  // Measured as a positive distance below the baseline, while fwdTypoDescender is normally
  // negative. Adding the two kinds alike gives a wrong line height.
  FWORD fwdWinDescender;
  FWORD fwdMacAscender;
  FWORD fwdMacDescender;
  FWORD fwdMacLineGap;
  FWORD fwdTypoAscender;
  FWORD fwdTypoDescender;
  FWORD fwdTypoLineGap;
  FWORD fwdAveCharWidth;
  FWORD fwdMaxCharInc;
  FWORD fwdCapHeight;
  FWORD fwdXHeight;
  FWORD fwdSubscriptXSize;
  FWORD fwdSubscriptYSize;
  FWORD fwdSubscriptXOffset;
  FWORD fwdSubscriptYOffset;
  FWORD fwdSuperscriptXSize;
  FWORD fwdSuperscriptYSize;
  FWORD fwdSuperscriptXOffset;
  FWORD fwdSuperscriptYOffset;
  FWORD fwdUnderscoreSize;
  FWORD fwdUnderscorePosition;
  FWORD fwdStrikeoutSize;
  FWORD fwdStrikeoutPosition;
  BYTE chFirstChar;
  BYTE chLastChar;
  BYTE chDefaultChar;
  BYTE chBreakChar;
  WCHAR wcFirstChar;
  WCHAR wcLastChar;
  WCHAR wcDefaultChar;
  WCHAR wcBreakChar;
  POINTL ptlBaseline;
  POINTL ptlAspect;
  POINTL ptlCaret;
  RECTL rclFontBox;
  BYTE achVendId[4];
  ULONG cKerningPairs;
  ULONG ulPanoseCulture;
  PANOSE panose;
  PVOID Align;
} IFIMETRICS, *PIFIMETRICS;
static_assert(sizeof(IFIMETRICS) == 224);
static_assert(offsetof(IFIMETRICS, fwdUnitsPerEm) == 84);

#define FM_NO_EMBEDDING 0x0002u
#define FM_READONLY_EMBED 0x0004u
#define FM_EDITABLE_EMBED 0x0008u

// iUniq identifies one realization of a font, so it can key a glyph cache. pvConsumer is free for
// the driver drawing with the font, and pvProducer belongs to the driver that supplied it.
typedef struct _FONTOBJ {
  ULONG iUniq;
  ULONG iFace;
  ULONG cxMax;
  FLONG flFontType;
  ULONG_PTR iTTUniq;
  ULONG_PTR iFile;
  SIZE sizLogResPpi;
  ULONG ulStyleSize;
  PVOID pvConsumer;
  PVOID pvProducer;
} FONTOBJ;
static_assert(sizeof(FONTOBJ) == 64);

#define FO_TYPE_RASTER 0x00000001u
#define FO_TYPE_DEVICE 0x00000002u
#define FO_TYPE_TRUETYPE 0x00000004u
#define FO_TYPE_OPENTYPE 0x00000008u
#define FO_SIM_BOLD 0x00002000u
#define FO_SIM_ITALIC 0x00004000u
#define FO_EM_HEIGHT 0x00008000u
#define FO_GRAY16 0x00010000u

// FONTOBJ_cGetGlyphs modes (DrvGetGlyphMode answers).
#define FO_HGLYPHS 0
// Modes, not FO_ flags: FO_GLYPHBITS equals FO_TYPE_RASTER and FO_PATHOBJ equals FO_TYPE_DEVICE,
// so they must not be tested against flFontType.
#define FO_GLYPHBITS 1
#define FO_PATHOBJ 2

// Pixel rows start at aj, offset 16, and run on past the declared byte. Rows are byte-aligned, not
// DWORD-aligned: a monochrome glyph 10 wide and 12 high takes 2 * 12 = 24 bytes.
typedef struct _GLYPHBITS {
  POINTL ptlOrigin;
  SIZEL sizlBitmap;
  BYTE aj[1];
} GLYPHBITS;
static_assert(sizeof(GLYPHBITS) == 20);

// Nothing in the union tells which member is valid; that follows from the glyph mode in force,
// bitmaps for FO_GLYPHBITS and outlines for FO_PATHOBJ.
typedef union _GLYPHDEF {
  GLYPHBITS *pgb;
  PATHOBJ *ppo;
} GLYPHDEF;
static_assert(sizeof(GLYPHDEF) == 8);

typedef struct _GLYPHPOS {
  HGLYPH hg;
  GLYPHDEF *pgdf;
  POINTL ptl;
} GLYPHPOS, *PGLYPHPOS;
static_assert(sizeof(GLYPHPOS) == 24);

// The fx fields are 28.4 fixed point, while rclInk is in whole pixels. fxAB runs from the origin
// to the right edge of the ink, and fxD is the full advance.
typedef struct _GLYPHDATA {
  GLYPHDEF gdf;
  HGLYPH hg;
  FIX fxD;
  FIX fxA;
  FIX fxAB;
  FIX fxInkTop;
  FIX fxInkBottom;
  RECTL rclInk;
  POINTQF ptqD;
} GLYPHDATA;
static_assert(sizeof(GLYPHDATA) == 64);

typedef struct _STROBJ {
  ULONG cGlyphs;
  FLONG flAccel;
  // Nonzero for a fixed advance, and then just the first glyph's position is filled in. With 8
  // here and a first x of 100, the third glyph of a left-to-right line stands at 116.
  ULONG ulCharInc;
  RECTL rclBkGround;
  // May be null; the positions then have to be fetched in batches with STROBJ_vEnumStart and
  // STROBJ_bEnum.
  GLYPHPOS *pgp;
  LPWSTR pwszOrg;
} STROBJ;
static_assert(sizeof(STROBJ) == 48);

#define SO_FLAG_DEFAULT_PLACEMENT 0x00000001u
#define SO_HORIZONTAL 0x00000002u
#define SO_VERTICAL 0x00000004u
#define SO_REVERSED 0x00000008u
#define SO_ZERO_BEARINGS 0x00000010u
#define SO_CHAR_INC_EQUAL_BM_BASE 0x00000020u
#define SO_MAXEXT_EQUAL_BM_SIDE 0x00000040u
#define SO_DO_NOT_SUBSTITUTE_DEVICE_FONT 0x00000080u
#define SO_GLYPHINDEX_TEXTOUT 0x00000100u
#define SO_ESC_NOT_ORIENT 0x00000200u
#define SO_DXDY 0x00000400u
#define SO_CHARACTER_EXTRA 0x00000800u
#define SO_BREAK_EXTRA 0x00001000u

// Font-query modes.
#define QFT_LIGATURES 1
// Repeats the font-tree modes defined earlier. The preprocessor accepts this while both
// definitions are identical, so a change must be made in both places.
#define QFT_KERNPAIRS 2
#define QFT_GLYPHSET 3
#define QAW_GETWIDTHS 0
#define QAW_GETEASYWIDTHS 1

// Palettes.
#define PAL_INDEXED 0x00000001u
// With this mode the red, green and blue arguments of EngCreatePalette are the channel masks; with
// PAL_INDEXED the count and colors arguments describe the entries instead.
#define PAL_BITFIELDS 0x00000002u
#define PAL_RGB 0x00000004u
#define PAL_BGR 0x00000008u
#define PAL_CMYK 0x00000010u

// Mixes and raster operations used by the engine's callers.
#define R2_NOP 11
// Mix numbers start at 1. A MIX carries two, foreground in the low byte and background in the
// next, so plain copying is 0x0D0D.
#define R2_COPYPEN 13

typedef struct _ENG_TIME_FIELDS {
  USHORT usYear;
  USHORT usMonth;
  USHORT usDay;
  USHORT usHour;
  USHORT usMinute;
  USHORT usSecond;
  USHORT usMilliseconds;
  USHORT usWeekday;  // 0 = Sunday
} ENG_TIME_FIELDS, *PENG_TIME_FIELDS;
static_assert(sizeof(ENG_TIME_FIELDS) == 16);

// ---- Engine services ----
KORVAPI HBITMAP WINAPI EngCreateBitmap(SIZEL size, LONG width, ULONG format, FLONG flags, PVOID bits);
// The new surface must be tied to its device with EngAssociateSurface, which also sets the hooks,
// before the driver returns it from DrvEnableSurface.
KORVAPI HSURF WINAPI EngCreateDeviceSurface(DHSURF dhsurf, SIZEL size, ULONG formatCompat);
KORVAPI BOOL WINAPI EngAssociateSurface(HSURF surface, HDEV hdev, FLONG hooks);
KORVAPI BOOL WINAPI EngMarkBandingSurface(HSURF surface);
// Gives access to the SURFOBJ behind a handle. Pair it with EngUnlockSurface before
// EngDeleteSurface, and do not use the pointer afterwards.
KORVAPI SURFOBJ *WINAPI EngLockSurface(HSURF surface);
KORVAPI void WINAPI EngUnlockSurface(SURFOBJ *surface);
KORVAPI BOOL WINAPI EngDeleteSurface(HSURF surface);
KORVAPI BOOL WINAPI EngEraseSurface(SURFOBJ *surface, RECTL *rect, ULONG color);
KORVAPI HPALETTE WINAPI EngCreatePalette(ULONG mode, ULONG count, ULONG *colors, FLONG red, FLONG green, FLONG blue);
KORVAPI BOOL WINAPI EngDeletePalette(HPALETTE palette);

// Call before the first CLIPOBJ_bEnum, as it sets the order and restarts the walk. A nonzero limit
// asks for a count as well; 0xFFFFFFFF means there are more rectangles than that.
KORVAPI ULONG WINAPI CLIPOBJ_cEnumStart(CLIPOBJ *clip, BOOL all, ULONG type, ULONG direction, ULONG limit);
// TRUE means more remain, not that this batch holds data, so handle the batch before testing the
// result. A batch may be empty with c at 0.
KORVAPI BOOL WINAPI CLIPOBJ_bEnum(CLIPOBJ *clip, ULONG size, ULONG *buffer);
// Returns a path the caller has to release with EngDeletePath.
KORVAPI PATHOBJ *WINAPI CLIPOBJ_ppoGetPath(CLIPOBJ *clip);
KORVAPI void WINAPI EngDeletePath(PATHOBJ *path);
KORVAPI void WINAPI PATHOBJ_vEnumStart(PATHOBJ *path);
KORVAPI BOOL WINAPI PATHOBJ_bEnum(PATHOBJ *path, PATHDATA *data);
KORVAPI void WINAPI PATHOBJ_vGetBounds(PATHOBJ *path, PRECTFX bounds);
KORVAPI void WINAPI STROBJ_vEnumStart(STROBJ *text);
// Besides TRUE and FALSE it can return DDI_ERROR, which is nonzero, so a plain truth test takes
// failure for more glyphs.
KORVAPI BOOL WINAPI STROBJ_bEnum(STROBJ *text, ULONG *count, PGLYPHPOS *positions);
KORVAPI IFIMETRICS *WINAPI FONTOBJ_pifi(FONTOBJ *font);
KORVAPI XFORMOBJ *WINAPI FONTOBJ_pxoGetXform(FONTOBJ *font);
KORVAPI ULONG WINAPI XFORMOBJ_iGetXform(XFORMOBJ *xform, XFORML *matrix);
KORVAPI ULONG WINAPI FONTOBJ_cGetGlyphs(FONTOBJ *font, ULONG mode, ULONG count, HGLYPH *glyphs, PVOID *data);
KORVAPI ULONG WINAPI XLATEOBJ_iXlate(XLATEOBJ *xlate, ULONG color);
// For use inside DrvRealizeBrush: the driver stores its realization in this memory, which the
// engine frees. BRUSHOBJ_pvGetRbrush returns it, calling DrvRealizeBrush first when the brush has
// not been realized.
KORVAPI PVOID WINAPI BRUSHOBJ_pvAllocRbrush(BRUSHOBJ *brush, ULONG size);
KORVAPI PVOID WINAPI BRUSHOBJ_pvGetRbrush(BRUSHOBJ *brush);

// The drawing services from here to EngTextOut take the same arguments as the hooks of the same
// name, so a hook can pass a case it does not handle to the engine unchanged.
KORVAPI BOOL WINAPI EngStrokePath(SURFOBJ *surface, PATHOBJ *path, CLIPOBJ *clip, XFORMOBJ *xform, BRUSHOBJ *brush,
                                  POINTL *brushOrigin, LINEATTRS *line, MIX mix);
KORVAPI BOOL WINAPI EngFillPath(SURFOBJ *surface, PATHOBJ *path, CLIPOBJ *clip, BRUSHOBJ *brush, POINTL *brushOrigin,
                                MIX mix, FLONG options);
KORVAPI BOOL WINAPI EngStrokeAndFillPath(SURFOBJ *surface, PATHOBJ *path, CLIPOBJ *clip, XFORMOBJ *xform,
                                         BRUSHOBJ *stroke, LINEATTRS *line, BRUSHOBJ *fill, POINTL *brushOrigin,
                                         MIX mix, FLONG options);
KORVAPI BOOL WINAPI EngCopyBits(SURFOBJ *dest, SURFOBJ *source, CLIPOBJ *clip, XLATEOBJ *xlate, RECTL *destRect,
                                POINTL *sourceOrigin);
// rop4 holds two ternary operations, the low byte for pixels where the mask is set and the next
// byte where it is clear. 0xCCCC copies the source in both cases and needs no mask.
KORVAPI BOOL WINAPI EngBitBlt(SURFOBJ *dest, SURFOBJ *source, SURFOBJ *mask, CLIPOBJ *clip, XLATEOBJ *xlate,
                              RECTL *destRect, POINTL *sourceOrigin, POINTL *maskOrigin, BRUSHOBJ *brush,
                              POINTL *brushOrigin, ROP4 rop4);
KORVAPI BOOL WINAPI EngStretchBlt(SURFOBJ *dest, SURFOBJ *source, SURFOBJ *mask, CLIPOBJ *clip, XLATEOBJ *xlate,
                                  COLORADJUSTMENT *adjust, POINTL *halftoneOrigin, RECTL *destRect, RECTL *sourceRect,
                                  POINTL *maskOrigin, ULONG mode);
KORVAPI BOOL WINAPI EngStretchBltROP(SURFOBJ *dest, SURFOBJ *source, SURFOBJ *mask, CLIPOBJ *clip, XLATEOBJ *xlate,
                                     COLORADJUSTMENT *adjust, POINTL *halftoneOrigin, RECTL *destRect,
                                     RECTL *sourceRect, POINTL *maskOrigin, ULONG mode, BRUSHOBJ *brush, ROP4 rop4);
KORVAPI BOOL WINAPI EngTextOut(SURFOBJ *surface, STROBJ *text, FONTOBJ *font, CLIPOBJ *clip, RECTL *extra,
                               RECTL *opaque, BRUSHOBJ *fore, BRUSHOBJ *opaqueBrush, POINTL *origin, MIX mix);

KORVAPI void WINAPI EngGetCurrentCodePage(PUSHORT oemCodePage, PUSHORT ansiCodePage);
// Both sizes are in bytes: five UTF-16 characters are passed as 10. The output is not terminated
// by the call, so use the written count.
KORVAPI void WINAPI EngUnicodeToMultiByteN(LPSTR out, ULONG outSize, PULONG written, PWSTR text, ULONG textBytes);
KORVAPI void WINAPI EngSetLastError(ULONG error);
KORVAPI ULONG WINAPI EngGetLastError(void);
KORVAPI void WINAPI EngQueryLocalTime(PENG_TIME_FIELDS time);

// ---- Driver hook signatures (what the engine calls through the table) ----
typedef BOOL(WINAPI *PFN_DrvQueryDriverInfo)(DWORD mode, PVOID buffer, DWORD size, PDWORD needed);
typedef BOOL(WINAPI *PFN_DrvEnableDriver)(ULONG engineVersion, ULONG size, DRVENABLEDATA *data);
typedef void(WINAPI *PFN_DrvDisableDriver)(void);
// The returned DHPDEV is the driver's own state and is handed back to the later hooks. The HDEV is
// not ready for use until DrvCompletePDEV supplies it.
typedef DHPDEV(WINAPI *PFN_DrvEnablePDEV)(DEVMODEW *devmode, LPWSTR logAddress, ULONG patterns, HSURF *patternHandles,
                                          ULONG gdiInfoSize, ULONG *gdiInfo, ULONG devInfoSize, DEVINFO *devInfo,
                                          HDEV hdev, LPWSTR deviceName, HANDLE printer);
typedef void(WINAPI *PFN_DrvCompletePDEV)(DHPDEV pdev, HDEV hdev);
typedef void(WINAPI *PFN_DrvDisablePDEV)(DHPDEV pdev);
// Called when settings change within a job, to carry state such as page counts from the old device
// to the new one.
typedef BOOL(WINAPI *PFN_DrvResetPDEV)(DHPDEV oldPdev, DHPDEV newPdev);
typedef HSURF(WINAPI *PFN_DrvEnableSurface)(DHPDEV pdev);
// Undoes DrvEnableSurface and comes before DrvDisablePDEV, so the surface must be deleted here
// while the device state still exists.
typedef void(WINAPI *PFN_DrvDisableSurface)(DHPDEV pdev);
typedef BOOL(WINAPI *PFN_DrvStartDoc)(SURFOBJ *surface, LPWSTR docName, DWORD jobId);
// The flags distinguish an aborted job from a finished one, so cleanup has to work in both cases.
typedef BOOL(WINAPI *PFN_DrvEndDoc)(SURFOBJ *surface, FLONG flags);
typedef BOOL(WINAPI *PFN_DrvStartPage)(SURFOBJ *surface);
typedef BOOL(WINAPI *PFN_DrvSendPage)(SURFOBJ *surface);
typedef BOOL(WINAPI *PFN_DrvStartBanding)(SURFOBJ *surface, POINTL *origin);
// Sends the current band and stores the next band's origin. Setting both coordinates to -1 tells
// the engine that the page is done.
typedef BOOL(WINAPI *PFN_DrvNextBand)(SURFOBJ *surface, POINTL *origin);
typedef BOOL(WINAPI *PFN_DrvBitBlt)(SURFOBJ *dest, SURFOBJ *source, SURFOBJ *mask, CLIPOBJ *clip, XLATEOBJ *xlate,
                                    RECTL *destRect, POINTL *sourceOrigin, POINTL *maskOrigin, BRUSHOBJ *brush,
                                    POINTL *brushOrigin, ROP4 rop4);
typedef BOOL(WINAPI *PFN_DrvCopyBits)(SURFOBJ *dest, SURFOBJ *source, CLIPOBJ *clip, XLATEOBJ *xlate, RECTL *destRect,
                                      POINTL *sourceOrigin);
typedef BOOL(WINAPI *PFN_DrvStretchBlt)(SURFOBJ *dest, SURFOBJ *source, SURFOBJ *mask, CLIPOBJ *clip, XLATEOBJ *xlate,
                                        COLORADJUSTMENT *adjust, POINTL *halftoneOrigin, RECTL *destRect,
                                        RECTL *sourceRect, POINTL *maskOrigin, ULONG mode);
typedef BOOL(WINAPI *PFN_DrvStretchBltROP)(SURFOBJ *dest, SURFOBJ *source, SURFOBJ *mask, CLIPOBJ *clip,
                                           XLATEOBJ *xlate, COLORADJUSTMENT *adjust, POINTL *halftoneOrigin,
                                           RECTL *destRect, RECTL *sourceRect, POINTL *maskOrigin, ULONG mode,
                                           BRUSHOBJ *brush, ROP4 rop4);
typedef BOOL(WINAPI *PFN_DrvStrokePath)(SURFOBJ *surface, PATHOBJ *path, CLIPOBJ *clip, XFORMOBJ *xform,
                                        BRUSHOBJ *brush, POINTL *brushOrigin, LINEATTRS *line, MIX mix);
typedef BOOL(WINAPI *PFN_DrvFillPath)(SURFOBJ *surface, PATHOBJ *path, CLIPOBJ *clip, BRUSHOBJ *brush,
                                      POINTL *brushOrigin, MIX mix, FLONG options);
typedef BOOL(WINAPI *PFN_DrvStrokeAndFillPath)(SURFOBJ *surface, PATHOBJ *path, CLIPOBJ *clip, XFORMOBJ *xform,
                                               BRUSHOBJ *stroke, LINEATTRS *line, BRUSHOBJ *fill,
                                               POINTL *brushOrigin, MIX mix, FLONG options);
typedef BOOL(WINAPI *PFN_DrvTextOut)(SURFOBJ *surface, STROBJ *text, FONTOBJ *font, CLIPOBJ *clip, RECTL *extra,
                                     RECTL *opaque, BRUSHOBJ *fore, BRUSHOBJ *opaqueBrush, POINTL *origin, MIX mix);
typedef BOOL(WINAPI *PFN_DrvRealizeBrush)(BRUSHOBJ *brush, SURFOBJ *target, SURFOBJ *pattern, SURFOBJ *mask,
                                          XLATEOBJ *xlate, ULONG hatch);
// The meaning of the result depends on the escape number. For QUERYESCSUPPORT, zero says that the
// queried escape is not supported.
typedef ULONG(WINAPI *PFN_DrvEscape)(SURFOBJ *surface, ULONG escape, ULONG inputSize, PVOID input, ULONG outputSize,
                                     PVOID output);
typedef ULONG(WINAPI *PFN_DrvDitherColor)(DHPDEV pdev, ULONG mode, ULONG rgb, ULONG *dither);
typedef ULONG(WINAPI *PFN_DrvGetGlyphMode)(DHPDEV pdev, FONTOBJ *font);
// id receives a driver value that is given back when the engine frees the returned data, so the
// driver can tell how that data was allocated.
typedef PIFIMETRICS(WINAPI *PFN_DrvQueryFont)(DHPDEV pdev, ULONG_PTR file, ULONG face, ULONG_PTR *id);
typedef PVOID(WINAPI *PFN_DrvQueryFontTree)(DHPDEV pdev, ULONG_PTR file, ULONG face, ULONG mode, ULONG_PTR *id);
// With a null buffer the call returns the size needed, so it is usually made twice. Failure is
// FD_ERROR, which reads as -1 in the LONG result.
typedef LONG(WINAPI *PFN_DrvQueryFontData)(DHPDEV pdev, FONTOBJ *font, ULONG mode, HGLYPH glyph, GLYPHDATA *data,
                                           PVOID buffer, ULONG size);
typedef BOOL(WINAPI *PFN_DrvQueryAdvanceWidths)(DHPDEV pdev, FONTOBJ *font, ULONG mode, HGLYPH *glyphs,
                                                PVOID widths, ULONG count);
// The colour space record is passed through untouched (a LOGCOLORSPACEW of the caller).
typedef HANDLE(WINAPI *PFN_DrvIcmCreateColorTransform)(DHPDEV pdev, PVOID logColorSpace, PVOID sourceProfile,
                                                       ULONG sourceSize, PVOID destProfile, ULONG destSize,
                                                       PVOID targetProfile, ULONG targetSize, DWORD reserved);
// Takes the handle returned by DrvIcmCreateColorTransform, which must not be used again
// afterwards.
typedef BOOL(WINAPI *PFN_DrvIcmDeleteColorTransform)(DHPDEV pdev, HANDLE transform);
