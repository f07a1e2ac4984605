// The path hooks and path records: a PATHOBJ written as one record of subpaths in the
// engine's 28.4 device coordinates (or one record a subpath for strokes of several closed
// figures), after the line attributes, brush, mix, ROP, clip and colour it needs. Paths
// the printer cannot take are handed to the engine or back to GDI.
#include "paths.h"

#include <cstring>

#include "clip.h"
#include "draw_state.h"

// Turns enumerated path points into print records and answers the stroke, fill and stroke-and-fill
// hooks. A hook checks its PDEV, then its body selects the state it needs; that must succeed
// before the path record is written, because the record draws with it. RecPath reserves the worst
// case in the page stream, lets WriteBatch fill it through a BodyWriter, then writes the header
// and trims the tail, or withdraws the reservation. PathBodyToBuffer runs the same writer over a
// caller's buffer. Fields are stored through memcpy, so their position needs no alignment.
static void Put32(BYTE *p, DWORD v) { memcpy(p, &v, sizeof v); }

// A point becomes 12 bytes: a zero tag, then x and y. The tag tells lines from curves, so both can
// stand in one subpath. The offset is in the points' own 28.4 units, so a move by one pixel takes
// dx = 16. The caller must have checked the room.
BYTE *PathCopyLines(BYTE *out, const POINTFIX *points, ULONG count, LONG dx, LONG dy) {
  for (ULONG i = 0; i < count; ++i, out += 12) {
    Put32(out, 0);
    Put32(out + 4, static_cast<DWORD>(points[i].x + dx));
    Put32(out + 8, static_cast<DWORD>(points[i].y + dy));
  }
  return out;
}

// Three points share one 28-byte segment; the curve's start is the end of whatever was written
// before it. The loop would silently leave out one or two points at the end, which is why
// WriteBatch rejects such a count first. Six points give two segments, 56 bytes.
BYTE *PathCopyBeziers(BYTE *out, const POINTFIX *points, ULONG count, LONG dx, LONG dy) {
  for (ULONG i = 0; i + 3 <= count; i += 3, out += 28) {
    Put32(out, 1);
    for (ULONG k = 0; k < 3; ++k) {
      Put32(out + 4 + 8 * k, static_cast<DWORD>(points[i + k].x + dx));
      Put32(out + 8 + 8 * k, static_cast<DWORD>(points[i + k].y + dy));
    }
  }
  return out;
}

// Subpaths written batch by batch into [pos, end): the open subpath's count field and its
// segments, the totals of what was written and whether anything went wrong.
struct BodyWriter {
  BYTE *pos;
  BYTE *end;
  // In 28.4 units. Both record writers pass 0, 0; PathBodyToBuffer passes on its caller's offset.
  LONG dx, dy;
  BYTE *countAt;  // the open subpath's count, or none
  // Restarts at 0 with a new subpath, while the totals below run on over the whole writer for
  // WeightOf.
  DWORD segments;
  DWORD lines, beziers, subpaths;
  BOOL closed;       // a figure of what was written is closed
  BOOL anyBezier;
  BOOL failed;       // out of room, or a curve batch not in threes
};

// The cleared countAt means that no subpath is open, so the first batch with points starts one
// even without PD_BEGINSUBPATH.
static BodyWriter WriterAt(BYTE *pos, BYTE *end, LONG dx, LONG dy) {
  BodyWriter w;
  memset(&w, 0, sizeof w);
  w.pos = pos;
  w.end = end;
  w.dx = dx;
  w.dy = dy;
  return w;
}

// The number of segments is known only now, so it is patched into the first four bytes of the
// subpath's start, which WriteBatch left at 0. Clearing countAt makes a second call do nothing;
// the callers need that after their loop, when PD_ENDSUBPATH may already have ended the subpath.
static void EndSubpath(BodyWriter &w) {
  if (w.countAt == nullptr) return;
  Put32(w.countAt, w.segments);
  w.countAt = nullptr;
}

// The size comes in 64 bits so that a large count times the segment size cannot wrap before it is
// compared.
static bool Room(const BodyWriter &w, ULONGLONG bytes) { return static_cast<ULONGLONG>(w.end - w.pos) >= bytes; }

// One batch: a subpath begun (its first point the start), its segments, its end.
static void WriteBatch(BodyWriter &w, const PATHDATA &batch) {
  const POINTFIX *points = batch.pptfx;
  ULONG count = points != nullptr ? batch.count : 0;
  // A new start also ends a subpath left open by an earlier batch. The first point goes into the
  // 12-byte start {count, x, y} and is taken off the batch: five line points give one start and
  // four segments, 12 + 48 = 60 bytes.
  if (count > 0 && ((batch.flags & PD_BEGINSUBPATH) != 0 || w.countAt == nullptr)) {
    EndSubpath(w);
    if (!Room(w, 12)) {
      w.failed = TRUE;
      return;
    }
    w.countAt = w.pos;
    Put32(w.pos, 0);
    Put32(w.pos + 4, static_cast<DWORD>(points[0].x + w.dx));
    Put32(w.pos + 8, static_cast<DWORD>(points[0].y + w.dy));
    w.pos += 12;
    w.segments = 0;
    w.subpaths += 1;
    points += 1;
    count -= 1;
  }
  if ((batch.flags & PD_BEZIERS) != 0) {
    // Tested after the start point is taken off, so an opening curve batch needs 3n + 1 points and
    // a continuing one 3n. Four opening points make a start and one curve, 40 bytes; five leave
    // four, which fails.
    if (count % 3 != 0 || !Room(w, static_cast<ULONGLONG>(count / 3) * 28)) {
      w.failed = TRUE;
      return;
    }
    w.pos = PathCopyBeziers(w.pos, points, count, w.dx, w.dy);
    w.segments += count / 3;
    w.beziers += count / 3;
    if (count > 0) w.anyBezier = TRUE;
  } else {
    if (!Room(w, static_cast<ULONGLONG>(count) * 12)) {
      w.failed = TRUE;
      return;
    }
    w.pos = PathCopyLines(w.pos, points, count, w.dx, w.dy);
    w.segments += count;
    w.lines += count;
  }
  // The flags count even on a batch without points, which can still mark a closed figure or end
  // the open subpath.
  if ((batch.flags & PD_CLOSEFIGURE) != 0) w.closed = TRUE;
  if ((batch.flags & PD_ENDSUBPATH) != 0) EndSubpath(w);
}

// The body's size in DWORDs: 3 for a line, 7 for a curve, 3 for a start, and one more when there
// are several subpaths. One subpath of four lines weighs 3 * 4 + 3 = 15, its 60 bytes; two of them
// weigh 31.
static DWORD WeightOf(const BodyWriter &w) {
  DWORD weight = 3 * w.lines + 7 * w.beziers + 3 * w.subpaths;
  return w.subpaths > 1 ? weight + 1 : weight;
}

// The worst case is a path whose curves each open a subpath: 12 bytes of start and 28 of segment
// make 40 a curve. The extra 40 hold the 28-byte header with 12 to spare. Ten curves reserve 440
// bytes.
static ULONGLONG ReserveBytes(const PATHOBJ *path) {
  return static_cast<ULONGLONG>(path->cCurves) * PATH_BYTES_PER_CURVE + PATH_BYTES_PER_CURVE;
}

// Opcode, flags, length, bounds and weight of a record whose subpaths end at w.pos.
static void PathHeader(BYTE *p, PATHOBJ *path, const BodyWriter &w, BOOL curves, DWORD flags) {
  RECTFX bounds{0, 0, 0, 0};
  PATHOBJ_vGetBounds(path, &bounds);
  memset(p, 0, PATH_HEADER_BYTES);
  p[0] = static_cast<BYTE>(curves ? REC_PATH_CURVES : REC_PATH_LINES);
  p[2] = static_cast<BYTE>(flags);
  Put32(p + 4, static_cast<DWORD>(((w.pos - p) + 3) & ~static_cast<ptrdiff_t>(3)));
  // The shift by 4 turns 28.4 into whole pixels, rounding down: 165, which is 10.3125, gives 10.
  // The bounds come from the path itself and do not include the writer's offset.
  Put32(p + 8, static_cast<DWORD>(bounds.xLeft >> 4));
  Put32(p + 12, static_cast<DWORD>(bounds.yTop >> 4));
  Put32(p + 16, static_cast<DWORD>(bounds.xRight >> 4));
  Put32(p + 20, static_cast<DWORD>(bounds.yBottom >> 4));
  Put32(p + 24, WeightOf(w));
}

// A reservation of the path's largest size; none when it cannot be had.
static BYTE *ReservePath(Pdev *pdev, PATHOBJ *path, RecordStart *start) {
  ULONGLONG bytes = ReserveBytes(path);
  // Keeps the size within a positive LONG before it is cut to a DWORD. `start` is filled only when
  // a record comes back, so a caller must not withdraw with it after a null.
  if (bytes > 0x7FFFFFFFull) return nullptr;
  BYTE *p = StreamAllocRecord(&pdev->stream, static_cast<DWORD>(bytes));
  if (p != nullptr) *start = RecordStartAt(&pdev->stream, p, static_cast<DWORD>(bytes));
  return p;
}

// Enumerates the path again and gives each subpath its own record. A subpath's size is not known
// ahead, so a record reserves room for the whole path and `finish` trims it before the next one is
// reserved. The first record's start is kept so that a later failure can take back the whole run.
BYTE *RecPathPerSubpath(Pdev *pdev, PATHOBJ *path, DWORD operation) {
  if (pdev == nullptr || path == nullptr) return nullptr;
  const ULONGLONG bytes = ReserveBytes(path);
  BYTE *first = nullptr;
  RecordStart firstStart{};
  BYTE *record = nullptr;
  RecordStart recordStart{};
  BodyWriter w = WriterAt(nullptr, nullptr, 0, 0);
  BOOL curves = FALSE;
  BOOL failed = FALSE;
  // Ends the open record: its header and the unused end given back, or the whole record
  // when it holds no subpath.
  auto finish = [&]() {
    // Having no open record is normal: this runs before the first subpath, and again after one
    // that PD_ENDSUBPATH has already finished.
    if (record == nullptr) return;
    EndSubpath(w);
    if (w.subpaths == 0) {
      RecordWithdraw(&pdev->stream, recordStart);
      if (record == first) first = nullptr;
    } else {
      // `curves` is kept from record to record, so after a subpath with a curve the later records
      // carry the curve opcode too, even with lines alone.
      if (w.anyBezier) curves = TRUE;
      PathHeader(record, path, w, curves, operation | (w.closed ? PATH_FLAG_CLOSED : 0u));
      StreamTrim(&pdev->stream, w.pos);
    }
    record = nullptr;
  };
  PATHDATA batch;
  BOOL more = TRUE;
  PATHOBJ_vEnumStart(path);
  while (more && !failed) {
    memset(&batch, 0, sizeof batch);
    more = PATHOBJ_bEnum(path, &batch);
    if (batch.count > 0 && batch.pptfx != nullptr && ((batch.flags & PD_BEGINSUBPATH) != 0 || record == nullptr)) {
      finish();
      if (bytes > 0x7FFFFFFFull) {
        failed = TRUE;
        break;
      }
      record = StreamAllocRecord(&pdev->stream, static_cast<DWORD>(bytes));
      if (record == nullptr) {
        failed = TRUE;
        break;
      }
      recordStart = RecordStartAt(&pdev->stream, record, static_cast<DWORD>(bytes));
      if (first == nullptr) {
        first = record;
        firstStart = recordStart;
      }
      w = WriterAt(record + PATH_HEADER_BYTES, record + bytes, 0, 0);
    }
    // A batch without points while no record is open belongs to no subpath, and its flags are
    // passed over.
    if (record == nullptr) continue;
    WriteBatch(w, batch);
    if (w.failed) failed = TRUE;
    if (!failed && (batch.flags & PD_ENDSUBPATH) != 0) finish();
  }
  // A last batch without PD_ENDSUBPATH leaves its record open until here.
  if (!failed) finish();
  // Withdrawing from the first record's start covers the finished records as well as the open one,
  // so no part of the stroke stays in the page.
  if (failed && first != nullptr) {
    RecordWithdraw(&pdev->stream, firstStart);
    first = nullptr;
  } else if (failed && record != nullptr) {
    RecordWithdraw(&pdev->stream, recordStart);
  }
  return first;
}

// Writes the path in one enumeration into one record. `operation` takes the low three bits of the
// flags byte, below PATH_FLAG_CLOSED: a winding fill of two closed figures gets 2 | 8 | 16 = 0x1A.
BYTE *RecPath(Pdev *pdev, PATHOBJ *path, DWORD operation) {
  if (pdev == nullptr || path == nullptr) return nullptr;
  RecordStart start{};
  BYTE *p = ReservePath(pdev, path, &start);
  if (p == nullptr) return nullptr;
  BodyWriter w = WriterAt(p + PATH_HEADER_BYTES, p + ReserveBytes(path), 0, 0);
  PATHDATA batch;
  BOOL more = TRUE;
  PATHOBJ_vEnumStart(path);
  while (more && !w.failed) {
    memset(&batch, 0, sizeof batch);
    // FALSE means that this batch is the last, not that there is none, so it is still written
    // before the loop ends.
    more = PATHOBJ_bEnum(path, &batch);
    WriteBatch(w, batch);
  }
  EndSubpath(w);
  if (w.failed || w.subpaths == 0) {
    RecordWithdraw(&pdev->stream, start);
    return nullptr;
  }
  // Whether figures are closed is known only after the full pass, so the choice comes this late.
  // The record is withdrawn first so that the separate ones take its place. Fills stay together,
  // since their winding or alternate rule depends on how the figures overlap.
  if (operation == PATH_OP_STROKE && w.closed && w.subpaths > 1) {
    RecordWithdraw(&pdev->stream, start);
    return RecPathPerSubpath(pdev, path, operation);
  }
  DWORD flags = operation | (w.closed ? PATH_FLAG_CLOSED : 0u) | (w.subpaths > 1 ? PATH_FLAG_SUBPATHS : 0u);
  PathHeader(p, path, w, w.anyBezier, flags);
  StreamTrim(&pdev->stream, w.pos);
  return p;
}

// Exactly 5000 curves pass and 5001 do not. A null argument counts as within the limit.
BOOL PathWithinLimit(const Pdev *pdev, const PATHOBJ *path) {
  if (pdev == nullptr || path == nullptr) return TRUE;
  return pdev->pathSetting != 0 && path->cCurves > PATH_LIMIT_CURVES ? FALSE : TRUE;
}

// The 16 extra bytes hold the 4-byte weight and leave 12, so 40 a curve covers the worst case here
// too: ten curves take 416 bytes. After a failure `size` is 0.
BYTE *PathBufferAlloc(Pdev *pdev, DWORD curveCount, DWORD *size) {
  if (size != nullptr) *size = 0;
  if (pdev == nullptr || size == nullptr) return nullptr;
  ULONGLONG bytes = static_cast<ULONGLONG>(curveCount) * PATH_BYTES_PER_CURVE + 16;
  if (bytes > 0x7FFFFFFFull) return nullptr;
  BYTE *p = static_cast<BYTE *>(PoolAlloc(pdev->pool, static_cast<SIZE_T>(bytes)));
  if (p != nullptr) *size = static_cast<DWORD>(bytes);
  return p;
}

// Leaves out the record header and bounds; the first 4 bytes are kept free for the weight, which
// is known last. After a result of 0 the buffer may hold part of a body, and `closed` stays FALSE.
DWORD PathBodyToBuffer(Pdev *pdev, PATHOBJ *path, BOOL *closed, BYTE *buffer, DWORD size, LONG dx, LONG dy) {
  if (closed != nullptr) *closed = FALSE;
  if (pdev == nullptr || path == nullptr || buffer == nullptr || size < 4) return 0;
  BodyWriter w = WriterAt(buffer + 4, buffer + size, dx, dy);
  PATHDATA batch;
  BOOL more = TRUE;
  PATHOBJ_vEnumStart(path);
  while (more && !w.failed) {
    memset(&batch, 0, sizeof batch);
    more = PATHOBJ_bEnum(path, &batch);
    if (batch.count == 0 || batch.pptfx == nullptr) w.failed = TRUE;
    else WriteBatch(w, batch);
  }
  EndSubpath(w);
  if (w.failed || w.subpaths == 0) return 0;
  Put32(buffer, WeightOf(w));
  if (closed != nullptr) *closed = w.closed;
  return static_cast<DWORD>(((w.pos - buffer) + 3) & ~static_cast<ptrdiff_t>(3));
}

// ---- Hooks ----

#define HOOK_FAILED static_cast<BOOL>(DDI_ERROR)

// The PDEV of a drawing hook; none with the hook's answer in `result`: DDI_ERROR for a PDEV
// that fails its check, TRUE when drawing is suppressed, FALSE after an abort.
static Pdev *DrawingPdev(SURFOBJ *surface, BOOL *result) {
  Pdev *pdev = surface != nullptr ? reinterpret_cast<Pdev *>(surface->dhpdev) : nullptr;
  // The guards are checked before the job fields are read. Suppression is tested ahead of the
  // abort, so a suppressed job answers TRUE even once aborted.
  if (!PdevIsValid(pdev)) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    *result = HOOK_FAILED;
    return nullptr;
  }
  if (pdev->suppressDrawing != 0) {
    *result = TRUE;
    return nullptr;
  }
  if ((pdev->jobFlags & PDEV_JOB_ABORTED) != 0) {
    *result = FALSE;
    return nullptr;
  }
  return pdev;
}

static DWORD HostIcmOf(const BRUSHOBJ *brush) {
  return brush != nullptr && (brush->flColorType & BR_HOST_ICM) != 0 ? BR_HOST_ICM : 0;
}

// GDI sets iSolidColor to 0xFFFFFFFF for a brush that is not one solid colour. A null brush counts
// as a pattern too, so after FALSE the brush may be read.
static BOOL IsPatternBrush(const BRUSHOBJ *brush) { return brush == nullptr || brush->iSolidColor == 0xFFFFFFFFu; }

// The brush realized and selected, and the mix unpacked into a zeroed `a`; none, with the
// last error set, when the brush cannot be had.
static DeviceBrush *SelectBrushAndMix(Pdev *pdev, SURFOBJ *surface, BRUSHOBJ *brush, POINTL *origin, MIX mix,
                                      DrawAttributes *a) {
  DeviceBrush *device = BrushGetDevice(pdev, surface, brush, origin);
  // `a` is filled only once the brush is selected; after a null return its contents must not be
  // used.
  if (device == nullptr || !StateSetBrush(pdev, device)) {
    EngSetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  memset(a, 0, sizeof *a);
  MixUnpack(pdev, mix, a, FALSE);
  return device;
}

// The colours of a path primitive converted for the device and selected.
static BOOL SetPrimitiveColour(Pdev *pdev, DWORD first, DWORD second, DWORD third, WORD kind, DWORD hostIcm,
                               DrawAttributes *a) {
  // The colours must be in `a` before ColorPairToDevice converts them, and the selection must
  // follow the conversion. The kind is 0 for a fill, 1 for a stroke and 3 for both.
  a->firstColour = first;
  a->secondColour = second;
  a->thirdColour = third;
  ColorPairToDevice(a);
  a->primitiveKind = kind;
  a->hostIcm = hostIcm;
  return StateSetColor(pdev, a);
}

// FALSE hands the stroke back to GDI, while DDI_ERROR reports a brush that could not be had. The
// brush must be solid because its colour goes into the line attributes.
static BOOL StrokePathBody(Pdev *pdev, SURFOBJ *surface, PATHOBJ *path, CLIPOBJ *clip, XFORMOBJ *xform,
                           BRUSHOBJ *brush, POINTL *origin, LINEATTRS *line, MIX mix) {
  if (path == nullptr || line == nullptr || IsPatternBrush(brush)) return FALSE;
  DeviceLineAttributes attributes;
  BOOL geometric = FALSE;
  if (!LineAttrsToDevice(pdev, line, brush->iSolidColor, xform, &attributes, &geometric)) return FALSE;
  if (!StateSetLineAttrs(pdev, &attributes)) return FALSE;
  DrawAttributes a;
  DeviceBrush *device = SelectBrushAndMix(pdev, surface, brush, origin, mix, &a);
  if (device == nullptr) return HOOK_FAILED;
  if (!StateSetMix(pdev, static_cast<BYTE>(a.mode)) || !StateSetRop(pdev, MixToRop(a.foregroundRop2))) return FALSE;
  if (ClipSelect(pdev, clip) == CLIP_SELECT_FAILED) return FALSE;
  if (!SetPrimitiveColour(pdev, attributes.colour, 0xFFFFFF, 0, 1, HostIcmOf(brush), &a)) return FALSE;
  // The curve limit matters only for geometric lines; other lines are recorded whatever their
  // curve count.
  if (geometric && !PathWithinLimit(pdev, path))
    return EngStrokePath(surface, path, clip, xform, brush, origin, line, mix);
  return RecPath(pdev, path, PATH_OP_STROKE) != nullptr ? TRUE : FALSE;
}

static BOOL FillPathBody(Pdev *pdev, SURFOBJ *surface, PATHOBJ *path, CLIPOBJ *clip, BRUSHOBJ *brush, POINTL *origin,
                         MIX mix, FLONG options) {
  if (path == nullptr) return FALSE;
  DrawAttributes a;
  DeviceBrush *device = SelectBrushAndMix(pdev, surface, brush, origin, mix, &a);
  if (device == nullptr) return HOOK_FAILED;
  if (!SetPrimitiveColour(pdev, device->firstColour, device->secondColour, 0, 0, device->hostIcm, &a)) return FALSE;
  // A bitmap brush takes mode 2 whatever the mix unpacked to, while the ROP still comes from the
  // mix.
  if (!StateSetMix(pdev, static_cast<BYTE>(device->kind == BRUSH_BITMAP ? 2 : a.mode))) return FALSE;
  if (!StateSetRop(pdev, MixToRop(a.foregroundRop2))) return FALSE;
  if (ClipSelect(pdev, clip) == CLIP_SELECT_FAILED) return FALSE;
  if (!PathWithinLimit(pdev, path)) return EngFillPath(surface, path, clip, brush, origin, mix, options);
  DWORD operation = (options & FP_WINDINGMODE) != 0 ? PATH_OP_FILL_WINDING : PATH_OP_FILL_ALTERNATE;
  return RecPath(pdev, path, operation) != nullptr ? TRUE : FALSE;
}

// `result` comes from DrawingPdev when there is no PDEV to draw on, otherwise from the body. The
// other hooks work the same way.
BOOL DrvStrokePath(SURFOBJ *surface, PATHOBJ *path, CLIPOBJ *clip, XFORMOBJ *xform, BRUSHOBJ *brush,
                   POINTL *brushOrigin, LINEATTRS *line, MIX mix) {
  BOOL result = FALSE;
  Pdev *pdev = DrawingPdev(surface, &result);
  if (pdev != nullptr) result = StrokePathBody(pdev, surface, path, clip, xform, brush, brushOrigin, line, mix);
  return result;
}

BOOL DrvFillPath(SURFOBJ *surface, PATHOBJ *path, CLIPOBJ *clip, BRUSHOBJ *brush, POINTL *brushOrigin, MIX mix,
                 FLONG options) {
  BOOL result = FALSE;
  Pdev *pdev = DrawingPdev(surface, &result);
  if (pdev != nullptr) result = FillPathBody(pdev, surface, path, clip, brush, brushOrigin, mix, options);
  return result;
}

static BOOL FillThenStroke(Pdev *pdev, SURFOBJ *surface, PATHOBJ *path, CLIPOBJ *clip, XFORMOBJ *xform,
                           BRUSHOBJ *stroke, LINEATTRS *line, BRUSHOBJ *fill, POINTL *origin, MIX mix, FLONG options) {
  // Only FALSE stops the sequence. DDI_ERROR is nonzero, so the stroke still runs after it, and
  // the caller sees just TRUE or FALSE.
  if (FillPathBody(pdev, surface, path, clip, fill, origin, mix, options) == FALSE) return FALSE;
  if (StrokePathBody(pdev, surface, path, clip, xform, stroke, origin, line, mix) == FALSE) return FALSE;
  return TRUE;
}

BOOL FillThenStrokePath(SURFOBJ *surface, PATHOBJ *path, CLIPOBJ *clip, XFORMOBJ *xform, BRUSHOBJ *stroke,
                        LINEATTRS *line, BRUSHOBJ *fill, POINTL *brushOrigin, MIX mix, FLONG options) {
  BOOL result = FALSE;
  Pdev *pdev = DrawingPdev(surface, &result);
  if (pdev != nullptr)
    result = FillThenStroke(pdev, surface, path, clip, xform, stroke, line, fill, brushOrigin, mix, options);
  return result;
}

// Puts fill and outline into one record when both brushes are solid and the path is within the
// limit. A pattern brush, or a path over the limit with a line that is not geometric, is split
// into two passes; a path over the limit with a geometric line goes to the engine.
static BOOL StrokeAndFillBody(Pdev *pdev, SURFOBJ *surface, PATHOBJ *path, CLIPOBJ *clip, XFORMOBJ *xform,
                              BRUSHOBJ *stroke, LINEATTRS *line, BRUSHOBJ *fill, POINTL *origin, MIX mix,
                              FLONG options) {
  if (path == nullptr || line == nullptr || stroke == nullptr || fill == nullptr) return FALSE;
  if (IsPatternBrush(fill) || IsPatternBrush(stroke))
    return FillThenStroke(pdev, surface, path, clip, xform, stroke, line, fill, origin, mix, options);
  DeviceLineAttributes attributes;
  BOOL geometric = FALSE;
  if (!LineAttrsToDevice(pdev, line, stroke->iSolidColor, xform, &attributes, &geometric)) return FALSE;
  const BOOL within = PathWithinLimit(pdev, path);
  // Split up, the fill goes to the engine and the stroke, which the limit does not touch, is still
  // recorded. Decided before state is selected here, because the two passes select their own.
  if (!within && !geometric)
    return FillThenStroke(pdev, surface, path, clip, xform, stroke, line, fill, origin, mix, options);
  if (!StateSetLineAttrs(pdev, &attributes)) return FALSE;
  DeviceBrush *device = BrushGetDevice(pdev, surface, fill, origin);
  DrawAttributes a;
  memset(&a, 0, sizeof a);
  if (device == nullptr || !StateSetBrush(pdev, device) || !MixUnpack(pdev, mix, &a, TRUE)) {
    EngSetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return HOOK_FAILED;
  }
  if (!StateSetMix(pdev, static_cast<BYTE>(device->kind == BRUSH_BITMAP ? 2 : a.mode))) return FALSE;
  if (!StateSetRop(pdev, MixToRop(a.foregroundRop2))) return FALSE;
  if (ClipSelect(pdev, clip) == CLIP_SELECT_FAILED) return FALSE;
  // The outline's colour travels as the third colour, beside the fill brush's two.
  if (!SetPrimitiveColour(pdev, device->firstColour, device->secondColour, stroke->iSolidColor, 3, device->hostIcm, &a))
    return FALSE;
  if (!within) return EngStrokeAndFillPath(surface, path, clip, xform, stroke, line, fill, origin, mix, options);
  DWORD operation = (options & FP_WINDINGMODE) != 0 ? PATH_OP_FILL_STROKE_WINDING : PATH_OP_FILL_STROKE_ALTERNATE;
  return RecPath(pdev, path, operation) != nullptr ? TRUE : FALSE;
}

BOOL DrvStrokeAndFillPath(SURFOBJ *surface, PATHOBJ *path, CLIPOBJ *clip, XFORMOBJ *xform, BRUSHOBJ *stroke,
                          LINEATTRS *line, BRUSHOBJ *fill, POINTL *brushOrigin, MIX mix, FLONG options) {
  BOOL result = FALSE;
  Pdev *pdev = DrawingPdev(surface, &result);
  if (pdev != nullptr)
    result = StrokeAndFillBody(pdev, surface, path, clip, xform, stroke, line, fill, brushOrigin, mix, options);
  return result;
}
