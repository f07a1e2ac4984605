// Paths and line attributes of the vector surface: the three path hooks, the path records
// (0x11 with curves, 0x12 lines only), the device form of a LINEATTRS and its
// send-if-changed records 0x33 to 0x36, and the path body written into a buffer for
// glyph outlines.
#pragma once

#include "pdev.h"
#include "records.h"

#define PATH_OP_STROKE 0u
#define PATH_OP_FILL_ALTERNATE 1u
#define PATH_OP_FILL_WINDING 2u
#define PATH_OP_FILL_STROKE_ALTERNATE 3u
#define PATH_OP_FILL_STROKE_WINDING 4u
#define PATH_OP_CLIP 5u
#define PATH_FLAG_CLOSED 0x08u
#define PATH_FLAG_SUBPATHS 0x10u
#define PATH_HEADER_BYTES 28u
#define PATH_BYTES_PER_CURVE 40u
#define PATH_LIMIT_CURVES 5000u
#define REC_PATH_CURVES 0x11u
#define REC_PATH_LINES 0x12u

// ---- Hooks ----
BOOL DrvStrokePath(SURFOBJ *surface, PATHOBJ *path, CLIPOBJ *clip, XFORMOBJ *xform, BRUSHOBJ *brush,
                   POINTL *brushOrigin, LINEATTRS *line, MIX mix);
BOOL DrvFillPath(SURFOBJ *surface, PATHOBJ *path, CLIPOBJ *clip, BRUSHOBJ *brush, POINTL *brushOrigin, MIX mix,
                 FLONG options);
BOOL DrvStrokeAndFillPath(SURFOBJ *surface, PATHOBJ *path, CLIPOBJ *clip, XFORMOBJ *xform, BRUSHOBJ *stroke,
                          LINEATTRS *line, BRUSHOBJ *fill, POINTL *brushOrigin, MIX mix, FLONG options);
// The fill, then (when the fill did not answer FALSE) the stroke with the fill's mix.
BOOL FillThenStrokePath(SURFOBJ *surface, PATHOBJ *path, CLIPOBJ *clip, XFORMOBJ *xform, BRUSHOBJ *stroke,
                        LINEATTRS *line, BRUSHOBJ *fill, POINTL *brushOrigin, MIX mix, FLONG options);

// ---- Line attributes ----
// FALSE when the printer cannot draw the line (the hook hands it back); `geometric` may be
// none.
BOOL LineAttrsToDevice(Pdev *pdev, const LINEATTRS *line, DWORD colour, XFORMOBJ *xform, DeviceLineAttributes *out,
                       BOOL *geometric);
// The width factor in 1/256: -1 no scaling, 0 when the width cannot be scaled.
LONG TransformWidthFactor(XFORMOBJ *xform);
BOOL StateSetLineAttrs(Pdev *pdev, const DeviceLineAttributes *attributes);
// Empties the line-attribute cache (the page start).
void LineAttrCacheClear(Pdev *pdev);

// ---- Path records ----
// The first record written, or none (nothing of it stays in the page buffer).
BYTE *RecPath(Pdev *pdev, PATHOBJ *path, DWORD operation);
BYTE *RecPathPerSubpath(Pdev *pdev, PATHOBJ *path, DWORD operation);
// FALSE when the path limit is on and the path has more than 5000 curves.
BOOL PathWithinLimit(const Pdev *pdev, const PATHOBJ *path);
// A buffer of curveCount x 40 + 16 bytes from the PDEV's pool (its size in `size`); give it
// back with PoolFree.
BYTE *PathBufferAlloc(Pdev *pdev, DWORD curveCount, DWORD *size);
// The weight and subpaths into `buffer` (`size` bytes, from PathBufferAlloc), every point
// moved by dx, dy; the length rounded up to 4, or 0 for a batch without points, a curve
// batch not in threes or a path that does not fit.
DWORD PathBodyToBuffer(Pdev *pdev, PATHOBJ *path, BOOL *closed, BYTE *buffer, DWORD size, LONG dx, LONG dy);

// The two point writers: a batch's points as line segments {0, x, y} or as curves {1, x1,
// y1, x2, y2, x3, y3} (count a multiple of 3), moved by dx, dy; the position after them.
BYTE *PathCopyLines(BYTE *out, const POINTFIX *points, ULONG count, LONG dx, LONG dy);
BYTE *PathCopyBeziers(BYTE *out, const POINTFIX *points, ULONG count, LONG dx, LONG dy);
