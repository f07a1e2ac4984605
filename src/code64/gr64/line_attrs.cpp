// Line attributes: a LINEATTRS turned into the printer's width, caps, joins, miter limit
// and 32-bit dash pattern, and the line records 0x33 to 0x36 sent only when they change
// on the page.
#include <cstring>

#include "paths.h"

#define SOLID_PATTERN 0xFFFFFFFFu
#define DEFAULT_MITER 0xA00u
#define MAX_WIDTH 0xFFFFu
#define MAX_DASH_ELEMENT 0xFFFFu

// A float truncated toward zero into 0 to `top` (NaN and negatives give 0).
static LONG TruncateClamped(FLOATL value, LONG top) {
  if (!(value > 0.0f)) return 0;
  if (value >= static_cast<FLOATL>(top)) return top;
  return static_cast<LONG>(value);
}

// A float truncated toward zero into -top to top (NaN gives 0).
static LONG TruncateSigned(FLOATL value, LONG top) {
  if (value != value) return 0;
  if (value >= static_cast<FLOATL>(top)) return top;
  if (value <= -static_cast<FLOATL>(top)) return -top;
  return static_cast<LONG>(value);
}

LONG TransformWidthFactor(XFORMOBJ *xform) {
  if (xform == nullptr) return -1;
  XFORML m{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
  ULONG kind = XFORMOBJ_iGetXform(xform, &m);
  if (kind == GX_IDENTITY) return -1;
  const LONG big = 0x1000000;
  if (kind == GX_SCALE && TruncateSigned(m.eM11 * 8.0f, big) != TruncateSigned(m.eM22 * 8.0f, big)) return 0;
  LONG a = TruncateSigned(m.eM11 * 256.0f, big);
  LONG b = TruncateSigned(m.eM22 * 256.0f, big);
  return ((a < 0 ? -a : a) + (b < 0 ? -b : b)) / 2;
}

// The width of a geometric line in device pixels, before the transform: the float
// truncated; a width below 1 is 1, except that an integer the caller placed in the field
// (its bits a denormal float) is taken as it is.
static LONG GeometricWidth(FLOAT_LONG width) {
  LONG w = TruncateClamped(width.e, MAX_WIDTH);
  DWORD bits = static_cast<DWORD>(width.l);
  if (w == 0 && bits < 0x00800000u) w = static_cast<LONG>(bits > MAX_WIDTH ? MAX_WIDTH : bits);
  return w;
}

// The style elements in device pixels (`n` of them in `e`); the pattern bits, dash unit and
// offset; FALSE when the printer cannot draw it.
struct DashWork {
  Pdev *pdev;
  BOOL geometric;
  LONG factor;
  DWORD *e;
  DWORD n;
  DWORD start;
};

static DWORD *DashArray(Pdev *pdev, ULONGLONG entries) {
  if (entries == 0 || entries > 0x100000ull) return nullptr;
  return static_cast<DWORD *>(PoolAlloc(pdev->pool, static_cast<SIZE_T>(entries * sizeof(DWORD))));
}

static ULONGLONG SumOf(const DWORD *e, DWORD n) {
  ULONGLONG s = 0;
  for (DWORD i = 0; i < n; ++i) s += e[i];
  return s;
}

// Steps 8 to 11 of the pattern: zero elements filled, scaled into 32 bits, repeated and
// built into the pattern. `*e` may be replaced by a larger array (the caller frees both).
static BOOL BuildPattern(DashWork &w, DWORD **extra, DeviceLineAttributes *out) {
  DWORD *e = w.e;
  DWORD n = w.n;
  ULONGLONG s = SumOf(e, n);
  out->dashOffset = static_cast<WORD>(static_cast<BYTE>((static_cast<ULONGLONG>(w.start) * 32u) / s));
  for (DWORD i = 0; i < n; ++i)
    if (e[i] == 0) e[i] = i + 1 < n ? e[i + 1] : e[i - 1];
  s = SumOf(e, n);
  out->dashUnit = 1;
  if (s > 32) {
    ULONGLONG unit = s / 32;
    if (unit > 255) {
      if (w.geometric) return FALSE;
      unit = 255;
    }
    out->dashUnit = static_cast<WORD>(unit);
    ULONGLONG total = 0;
    for (DWORD i = 0; i < n; ++i) {
      DWORD v = static_cast<BYTE>((static_cast<ULONGLONG>(e[i]) * 32u) / s);
      e[i] = v == 0 ? 1 : v;
      total += e[i];
    }
    if (total > 32) {
      out->dashUnit = 1;
      return w.geometric ? FALSE : TRUE;  // cosmetic: drawn solid
    }
    for (DWORD i = 0; i < n && total < 32; ++i, ++total) e[i] += 1;
    DWORD others = static_cast<DWORD>(SumOf(e, n - 1));
    e[n - 1] = 32 - others;
    s = 32;
  }
  DWORD reps = static_cast<DWORD>(32 / s);
  DWORD rem = static_cast<DWORD>(32 % s);
  if (reps > 1) {
    DWORD *wide = DashArray(w.pdev, static_cast<ULONGLONG>(n) * reps + 1);
    if (wide != nullptr) {
      for (DWORD r = 0; r < reps; ++r) memcpy(wide + static_cast<size_t>(r) * n, e, n * sizeof(DWORD));
      n *= reps;
      for (DWORD i = 0; i < n; ++i) wide[i] += rem / n + (i < rem % n ? 1u : 0u);
      rem = 0;
      reps = 1;
      e = wide;
      *extra = wide;
    }
  }
  // Bit by bit, so that no run shifts by 32 or more.
  DWORD pattern = 0;
  DWORD bits = 0;
  for (DWORD k = 0; k < n; ++k) {
    ULONGLONG length = static_cast<ULONGLONG>(e[k]) * reps;
    if (rem > 0) {
      length += 1;
      rem -= 1;
    }
    DWORD bit = (k & 1u) == 0 ? 1u : 0u;
    for (ULONGLONG i = 0; i < length && bits < 32; ++i, ++bits) pattern = (pattern << 1) | bit;
  }
  for (; rem > 0 && bits < 32; --rem, ++bits) pattern = (pattern << 1) | (pattern & 1u);
  out->dashPattern = pattern;
  return TRUE;
}

// Step 6: the dash pattern of a styled line.
static BOOL DashPattern(Pdev *pdev, const LINEATTRS *line, BOOL geometric, LONG factor, DeviceLineAttributes *out) {
  if (out->width != 1) return FALSE;
  DWORD n = line->cstyle;
  if (n < 2) return TRUE;
  const FLOAT_LONG *style = line->pstyle;
  const DWORD unit = geometric ? 1u : pdev->resolution / 50u;
  DWORD start = 0;
  if ((line->fl & LA_STARTGAP) != 0) {
    start = geometric ? static_cast<DWORD>(TruncateSigned(style[0].e, 0x7FFFFFFF)) & 0xFFu
                      : static_cast<DWORD>(style[0].l) & 0xFFu;
    style += 1;
    n -= 1;
    if (n < 2) return TRUE;
  }
  DWORD *e = DashArray(pdev, static_cast<ULONGLONG>(n) + 1);
  if (e == nullptr) return geometric ? FALSE : TRUE;
  for (DWORD i = 0; i < n; ++i) {
    ULONGLONG v;
    if (geometric) {
      v = static_cast<ULONGLONG>(TruncateClamped(style[i].e, MAX_DASH_ELEMENT));
      if (factor > 0) v = (v * static_cast<ULONGLONG>(factor)) >> 8;
    } else {
      v = style[i].l > 0 ? static_cast<ULONGLONG>(style[i].l) * unit : 0;
    }
    e[i] = static_cast<DWORD>(v > MAX_DASH_ELEMENT * 255ull ? MAX_DASH_ELEMENT * 255ull : v);
  }
  BOOL ok = TRUE;
  if (SumOf(e, n) != 0) {
    DashWork w{pdev, geometric, factor, e, n, start};
    DWORD *extra = nullptr;
    ok = BuildPattern(w, &extra, out);
    if (extra != nullptr) PoolFree(pdev->pool, extra);
  }
  PoolFree(pdev->pool, e);
  if (!ok) out->dashPattern = SOLID_PATTERN;
  return ok;
}

BOOL LineAttrsToDevice(Pdev *pdev, const LINEATTRS *line, DWORD colour, XFORMOBJ *xform, DeviceLineAttributes *out,
                       BOOL *geometric) {
  if (pdev == nullptr || line == nullptr || out == nullptr) return FALSE;
  memset(out, 0, sizeof *out);
  out->dashPattern = SOLID_PATTERN;
  out->dashUnit = 1;
  out->width = 1;
  const BOOL isGeometric = (line->fl & LA_GEOMETRIC) != 0 ? TRUE : FALSE;
  if (geometric != nullptr) *geometric = isGeometric;
  LONG factor = -1;
  BOOL ok = TRUE;
  if (isGeometric) {
    LONG w = GeometricWidth(line->elWidth);
    factor = TransformWidthFactor(xform);
    if (w >= 1) {
      if (factor == 0) {
        ok = FALSE;
      } else if (factor < 0) {
        out->width = static_cast<WORD>(w);
      } else {
        WORD scaled = static_cast<WORD>((static_cast<ULONGLONG>(w) * static_cast<ULONGLONG>(factor)) >> 8);
        out->width = scaled == 0 ? 1 : scaled;
      }
    }
    out->join = line->iJoin == JOIN_BEVEL ? 1 : line->iJoin == JOIN_MITER ? 2 : 0;
    out->cap = line->iEndCap == ENDCAP_SQUARE ? 2 : line->iEndCap == ENDCAP_BUTT ? 1 : 0;
  }
  const BOOL styled = (line->fl & (LA_GEOMETRIC | LA_STYLED)) != 0 ? TRUE : FALSE;
  if (styled) {
    FLOATL m = line->eMiterLimit;
    if (!(m >= 1.0f)) m = 1.0f;
    if (m > 32767.0f) m = 32767.0f;
    out->miterLimit = static_cast<DWORD>(m * 256.0f);
  } else {
    out->miterLimit = DEFAULT_MITER;
  }
  out->colour = colour;
  if (ok && styled && line->pstyle != nullptr && line->cstyle != 0)
    ok = DashPattern(pdev, line, isGeometric, factor, out);
  return ok;
}

void LineAttrCacheClear(Pdev *pdev) {
  if (pdev != nullptr) pdev->lineState.valid = 0;
}

BOOL StateSetLineAttrs(Pdev *pdev, const DeviceLineAttributes *a) {
  if (pdev == nullptr || a == nullptr) return FALSE;
  LineAttrCache &c = pdev->lineState;
  const bool all = c.valid == 0;
  const BYTE offset = static_cast<BYTE>(a->dashOffset);
  const BYTE unit = static_cast<BYTE>(a->dashUnit);
  BOOL ok = TRUE;
  if (all || c.width != a->width || c.dashPattern != a->dashPattern || c.dashUnit != unit) {
    ok = RecLineStyle(&pdev->stream, a->width, a->dashPattern, unit) != nullptr;
    if (ok) {
      c.width = a->width;
      c.dashPattern = a->dashPattern;
      c.dashUnit = unit;
    }
  }
  if (ok && (all || c.dashOffset != offset)) {
    ok = RecDashOffset(&pdev->stream, offset) != nullptr;
    if (ok) c.dashOffset = offset;
  }
  if (ok && (all || c.cap != a->cap)) {
    ok = RecLineCap(&pdev->stream, static_cast<BYTE>(a->cap)) != nullptr;
    if (ok) c.cap = static_cast<BYTE>(a->cap);
  }
  if (ok && (all || c.join != a->join || c.miterLimit != a->miterLimit)) {
    ok = RecLineJoin(&pdev->stream, static_cast<BYTE>(a->join), a->miterLimit) != nullptr;
    if (ok) {
      c.join = static_cast<BYTE>(a->join);
      c.miterLimit = a->miterLimit;
    }
  }
  if (ok) c.valid = 1;
  return ok;
}
