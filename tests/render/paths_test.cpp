// Paths, line attributes and clipping of the vector surface: the path hooks' records and
// the state before them, the dash patterns, the clip selection and its cache, and the span
// lists of a clip region, each page read back by the strict decoder.
#include <map>
#include <random>

#include "clip.h"
#include "draw_state.h"
#include "drawing_fixture.h"
#include "paths.h"
#include "platform_test/kernel_controls.h"
#include "render_fixture.h"

namespace {

using korvengine::PathFigure;
using korvengine::PathSegment;
using korvengine::PathSpec;

// Coordinates become 28.4 fixed point, the form GDI paths use: 10 turns into 160. Record bounds
// are later checked in whole pixels and path points in this form, so the two must not be mixed up.
POINTFIX Fix(LONG x, LONG y) { return POINTFIX{x << 4, y << 4}; }

// All points go into one segment batch, so the bezier flag applies to every one of them and a
// curve batch needs its points in groups of three. A figure mixing lines and curves gets its
// further batches pushed on afterwards.
PathFigure Figure(POINTFIX start, std::vector<POINTFIX> lines, bool closed, bool bezier = false) {
  PathFigure f;
  f.start = start;
  f.segments.push_back(PathSegment{bezier, std::move(lines)});
  f.closed = closed;
  return f;
}

// Three lines a figure; the closed flag stands for the fourth side. Each figure therefore counts
// three segments in the records, not four.
PathSpec TwoRectangles() {
  PathSpec spec;
  spec.figures.push_back(Figure(Fix(10, 10), {Fix(50, 10), Fix(50, 40), Fix(10, 40)}, true));
  spec.figures.push_back(Figure(Fix(100, 10), {Fix(150, 10), Fix(150, 40), Fix(100, 40)}, true));
  return spec;
}

// The copy avoids an unaligned read. There is no bounds check, so a caller has to know that the
// record reaches at least to at + 4.
DWORD U32(const std::vector<uint8_t> &b, size_t at) {
  DWORD v = 0;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
LONG I32(const std::vector<uint8_t> &b, size_t at) { return static_cast<LONG>(U32(b, at)); }

std::string Hex(const std::vector<uint8_t> &b) {
  std::string s;
  char two[4];
  for (uint8_t v : b) {
    snprintf(two, sizeof two, "%02X", v);
    if (!s.empty()) s += ' ';
    s += two;
  }
  return s;
}

// A cosmetic width sits in the integer member of the union. The zeroed rest means a round join,
// round cap and miter limit 0, yet the miter record sent for this line still carries 10.0.
LINEATTRS Cosmetic() {
  LINEATTRS la{};
  la.elWidth.l = 1;
  return la;
}

// A geometric width sits in the float member of the same union. The defaults (round, round, 10.0)
// match what a cosmetic line sends, so a stroke switching between the two resends only the line
// style.
LINEATTRS Geometric(FLOATL width, ULONG join = JOIN_ROUND, ULONG cap = ENDCAP_ROUND, FLOATL miter = 10.0f) {
  LINEATTRS la{};
  la.fl = LA_GEOMETRIC;
  la.elWidth.e = width;
  la.iJoin = join;
  la.iEndCap = cap;
  la.eMiterLimit = miter;
  return la;
}

// The fixture owns every engine object its helpers make, so a test can pass them inline and must
// not free them itself. A brush made by hand has to be pushed onto brushes_ to be released too.
class PathTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    // A failed ASSERT in the base set-up only leaves that function, so without this check the
    // cache would be made on a device that was not set up.
    if (HasFatalFailure()) return;
    pdev_.clipCache = ClipCacheCreate(&pdev_);
    ASSERT_NE(pdev_.clipCache, nullptr);
  }
  void TearDown() override {
    // The objects go before the base tear-down, while the surface and device they were used with
    // still stand.
    for (PATHOBJ *p : paths_) EngDeletePath(p);
    for (BRUSHOBJ *b : brushes_) korvengine::FreeBrush(b);
    for (CLIPOBJ *c : clips_) korvengine::FreeClip(c);
    for (XFORMOBJ *x : xforms_) korvengine::FreeXform(x);
    DrawingTest::TearDown();
  }
  PATHOBJ *Path(const PathSpec &spec) {
    paths_.push_back(korvengine::MakePath(spec));
    return paths_.back();
  }
  BRUSHOBJ *Solid(ULONG colour) {
    brushes_.push_back(korvengine::MakeSolidBrush(colour));
    return brushes_.back();
  }
  // The uniq value decides caching: a complex clip with a nonzero id can be recognised again,
  // while 0 makes the driver send it anew for each drawing call.
  CLIPOBJ *Clip(const std::vector<RECTL> &rects, ULONG uniq = 1) {
    clips_.push_back(korvengine::MakeClip(rects, uniq));
    return clips_.back();
  }
  XFORMOBJ *Scale(FLOATL sx, FLOATL sy) {
    xforms_.push_back(korvengine::MakeXform(GX_SCALE, XFORML{sx, 0.0f, 0.0f, sy, 0.0f, 0.0f}));
    return xforms_.back();
  }
  // Every call makes a new brush, so colour records left out on a repeat are saved by comparing
  // colours, not brush pointers. 0x0D0D is R2_COPYPEN for both foreground and background mix.
  BOOL Fill(PATHOBJ *path, CLIPOBJ *clip = nullptr, ULONG colour = 0xFF, FLONG options = FP_ALTERNATEMODE) {
    return DrvFillPath(&target_, path, clip, Solid(colour), nullptr, 0x0D0D, options);
  }
  // The line attributes come by value, so the hook gets the address of a copy and the caller's
  // structure stays as it was for the next stroke.
  BOOL Stroke(PATHOBJ *path, LINEATTRS line, ULONG colour = 0xFF, XFORMOBJ *xform = nullptr, CLIPOBJ *clip = nullptr) {
    return DrvStrokePath(&target_, path, clip, xform, Solid(colour), nullptr, &line, 0x0D0D);
  }
  // Its bounds are (10,20)-(40,60). Two lines and the closing edge make two stored segments, the
  // numbers the record checks rely on.
  PATHOBJ *Triangle() {
    PathSpec spec;
    spec.figures.push_back(Figure(Fix(10, 20), {Fix(40, 20), Fix(25, 60)}, true));
    return Path(spec);
  }
  std::vector<PATHOBJ *> paths_;
  std::vector<BRUSHOBJ *> brushes_;
  std::vector<CLIPOBJ *> clips_;
  std::vector<XFORMOBJ *> xforms_;
};

// ---- Line attributes ----

TEST_F(PathTest, ACosmeticSolidLineSendsTheFourLineRecordsOnce) {
  // The fill comes first so that the page's opening state records (40, 30, 32, 31) are out before
  // the strokes, and what follows in the opcode list is due to the line attributes.
  ASSERT_TRUE(Fill(Triangle()));
  ASSERT_TRUE(Stroke(Triangle(), Cosmetic()));
  ASSERT_TRUE(Stroke(Triangle(), Cosmetic()));
  LINEATTRS wide = Geometric(3.0f);
  ASSERT_TRUE(Stroke(Triangle(), wide));
  const DecodedPage page = ClosePage();
  ASSERT_TRUE(page.ok) << page.error;
  // The first stroke: all four line records, and the colour again (a stroke after a fill
  // of that colour); the second: nothing; the wide one: only the width.
  EXPECT_EQ(page.Opcodes(), "40 30 32 31 12 33 34 35 36 30 12 12 33 12") << page.Opcodes();
  // Byte 1 is the dash unit, bytes 2 and 3 the width in little-endian order, and the last four the
  // pattern, here all ones for solid. The later wide stroke differs only in the width, 3 for 1.
  EXPECT_EQ(Hex(page.records[5].bytes), "33 01 01 00 FF FF FF FF");
  EXPECT_EQ(Hex(page.records[6].bytes), "34 00 00 00");
  EXPECT_EQ(Hex(page.records[7].bytes), "35 00 00 00");
  // The miter limit is in 1/256 steps: bytes 00 0A 00 00 are 2560, which is 10.0.
  EXPECT_EQ(Hex(page.records[8].bytes), "36 00 00 00 00 0A 00 00");
  EXPECT_EQ(Hex(page.records[12].bytes), "33 01 03 00 FF FF FF FF");
}

struct StyleRow {
  const char *name;
  WORD resolution;
  std::vector<LONG> style;
  FLONG extra;
  DWORD pattern;
  WORD unit;
  WORD offset;
};

// Patterns are read from the top bit, a one being drawn. 2,2 gives 16 ones and 16 zeros; 1,1,1
// gives 7 ones, 7 zeros and 18 ones, an odd list. For 10,10 the halves stay the same and only the
// unit grows, to 7. A start gap moves into the offset and leaves the pattern as for 1,1.
TEST_F(PathTest, CosmeticStylesBecomeThirtyTwoBitPatterns) {
  const StyleRow rows[] = {
      {"2,2 at 600", 600, {2, 2}, 0, 0xFFFF0000u, 1, 0},
      {"1,1 at 300", 300, {1, 1}, 0, 0xFF00FF00u, 1, 0},
      {"1,1,1 at 300", 300, {1, 1, 1}, 0, 0xFE03FFFFu, 1, 0},
      // Elements summing past 32 pixels: a unit of S / 32.
      {"10,10 at 600", 600, {10, 10}, 0, 0xFFFF0000u, 7, 0},
      {"start gap 6 then 1,1 at 300", 300, {6, 1, 1}, LA_STARTGAP, 0xFF00FF00u, 1, 16},
      {"one element is solid", 600, {3}, 0, 0xFFFFFFFFu, 1, 0},
      {"zero elements are solid", 600, {0, 0}, 0, 0xFFFFFFFFu, 1, 0},
  };
  for (const StyleRow &row : rows) {
    SCOPED_TRACE(row.name);
    pdev_.resolution = row.resolution;
    std::vector<FLOAT_LONG> style(row.style.size());
    // Cosmetic style lengths are integers, so they go into the long member; geometric ones below
    // use the float member. The vector must outlive the call because pstyle points into it.
    for (size_t i = 0; i < style.size(); ++i) style[i].l = row.style[i];
    LINEATTRS la = Cosmetic();
    la.fl = LA_STYLED | row.extra;
    la.cstyle = static_cast<ULONG>(style.size());
    la.pstyle = style.data();
    DeviceLineAttributes out{};
    // It starts as the opposite of the expected answer, so a call that leaves it untouched fails
    // the check.
    BOOL geometric = TRUE;
    ASSERT_TRUE(LineAttrsToDevice(&pdev_, &la, 0x123456, nullptr, &out, &geometric));
    EXPECT_FALSE(geometric);
    EXPECT_EQ(out.dashPattern, row.pattern) << std::hex << out.dashPattern;
    EXPECT_EQ(out.dashUnit, row.unit);
    EXPECT_EQ(out.dashOffset, row.offset);
    EXPECT_EQ(out.width, 1);
    EXPECT_EQ(out.colour, 0x123456u);
  }
}

struct GeometricRow {
  const char *name;
  LINEATTRS line;
  FLOATL sx, sy;  // 0: no transform
  BOOL ok;
  WORD width;
  DWORD miter;
};

// Accepted widths are scaled and kept at 1 or more: 3 scaled by 2 is 6, and 0.5 becomes 1. A scale
// that differs between the axes is refused, as is a dashed line wider than one pixel. Miter limits
// are held between 1 and 32767 and then multiplied by 256, so 0.5 gives 256.
TEST_F(PathTest, GeometricWidthsTransformsAndMiterLimits) {
  static FLOAT_LONG dashes[2];
  dashes[0].e = 4.0f;
  dashes[1].e = 4.0f;
  LINEATTRS styled = Geometric(2.0f);
  // LA_STYLED is left out on purpose of the case: a style count and array alone are enough to make
  // a geometric line dashed.
  styled.cstyle = 2;
  styled.pstyle = dashes;
  LINEATTRS styledThin = Geometric(1.0f);
  styledThin.cstyle = 2;
  styledThin.pstyle = dashes;
  LINEATTRS integerWidth = Geometric(0.0f);
  // Read as a float these bits would be a tiny fraction and give the minimum width of 1. The
  // expected 5 shows that the integer is recognised.
  integerWidth.elWidth.l = 5;  // an integer placed in the field
  const GeometricRow rows[] = {
      {"width 3 identity", Geometric(3.0f), 0, 0, TRUE, 3, 2560},
      {"width 3 scaled by 2", Geometric(3.0f), 2.0f, 2.0f, TRUE, 6, 2560},
      {"scale 1.5 by 1.0", Geometric(3.0f), 1.5f, 1.0f, FALSE, 0, 0},
      {"styled width 2", styled, 0, 0, FALSE, 0, 0},
      {"styled width 1", styledThin, 0, 0, TRUE, 1, 2560},
      {"miter 0.5", Geometric(3.0f, JOIN_MITER, ENDCAP_BUTT, 0.5f), 0, 0, TRUE, 3, 256},
      {"miter 100000", Geometric(3.0f, JOIN_MITER, ENDCAP_SQUARE, 100000.0f), 0, 0, TRUE, 3, 32767u * 256u},
      {"width 0.5", Geometric(0.5f), 0, 0, TRUE, 1, 2560},
      {"integer width 5", integerWidth, 0, 0, TRUE, 5, 2560},
  };
  for (const GeometricRow &row : rows) {
    SCOPED_TRACE(row.name);
    XFORMOBJ *xform = row.sx != 0 ? Scale(row.sx, row.sy) : nullptr;
    DeviceLineAttributes out{};
    BOOL geometric = FALSE;
    EXPECT_EQ(LineAttrsToDevice(&pdev_, &row.line, 0, xform, &out, &geometric), row.ok);
    // The kind of line is reported even when the attributes are refused, so this check stands
    // before the early continue.
    EXPECT_TRUE(geometric);
    if (!row.ok) continue;
    EXPECT_EQ(out.width, row.width);
    EXPECT_EQ(out.miterLimit, row.miter);
  }
  // The factor is in 1/256 steps, so a scale of 2.0 is 512. Without a transform the answer is -1,
  // which cannot be mistaken for a scale.
  EXPECT_EQ(TransformWidthFactor(Scale(2.0f, 2.0f)), 512);
  EXPECT_EQ(TransformWidthFactor(nullptr), -1);
  // Joins and caps.
  DeviceLineAttributes out{};
  LINEATTRS la = Geometric(3.0f, JOIN_MITER, ENDCAP_BUTT);
  ASSERT_TRUE(LineAttrsToDevice(&pdev_, &la, 0, nullptr, &out, nullptr));
  // The printer numbers caps differently from GDI: butt is 1 and square 2 here, the reverse of the
  // ENDCAP values. Passing the value straight through would swap them.
  EXPECT_EQ(out.join, 2);
  EXPECT_EQ(out.cap, 1);
  la = Geometric(3.0f, JOIN_BEVEL, ENDCAP_SQUARE);
  ASSERT_TRUE(LineAttrsToDevice(&pdev_, &la, 0, nullptr, &out, nullptr));
  EXPECT_EQ(out.join, 1);
  EXPECT_EQ(out.cap, 2);
}

// Random style arrays: the result is FALSE, solid, or a pattern of exactly 32 bits whose
// unit lies between 1 and 255 (the pattern's first bit a dash).
TEST_F(PathTest, AnyStyleArrayGivesAUnitAndThirtyTwoBitsOrFalse) {
  // The fixed seed makes the sequence the same on each run, so the round number in a failure
  // message is enough to find the case again.
  std::mt19937 random(54);
  for (int round = 0; round < 3000; ++round) {
    const bool geometric = (round & 1) != 0;
    std::vector<FLOAT_LONG> style(1 + random() % 9);
    for (FLOAT_LONG &v : style) {
      // Every third round draws lengths up to 3999, the others up to 39, and every seventh takes 3
      // off, so zero and negative elements turn up as well.
      const LONG n = static_cast<LONG>(random() % (round % 3 == 0 ? 4000 : 40)) - (round % 7 == 0 ? 3 : 0);
      if (geometric) {
        v.e = static_cast<FLOATL>(n) / 3.0f;
      } else {
        v.l = n;
      }
    }
    // Width 1.0 is needed here: a wider dashed line is refused outright and the pattern code would
    // not be exercised.
    LINEATTRS la = geometric ? Geometric(1.0f) : Cosmetic();
    la.fl |= LA_STYLED | ((round & 2) != 0 ? LA_STARTGAP : 0);
    la.cstyle = static_cast<ULONG>(style.size());
    la.pstyle = style.data();
    pdev_.resolution = static_cast<WORD>(150 * (1 + random() % 8));
    DeviceLineAttributes out{};
    if (!LineAttrsToDevice(&pdev_, &la, 0, nullptr, &out, nullptr)) {
      // Only geometric lines may be refused. A cosmetic style has to give a usable pattern
      // whatever its elements are.
      EXPECT_TRUE(geometric) << "round " << round;
      continue;
    }
    EXPECT_GE(out.dashUnit, 1) << "round " << round;
    EXPECT_LE(out.dashUnit, 255) << "round " << round;
    if (out.dashPattern != 0xFFFFFFFFu) {
      EXPECT_NE(out.dashPattern & 0x80000000u, 0u) << "round " << round;
    }
  }
}

// ---- Path records ----

TEST_F(PathTest, AClosedTriangleFillIsOneLineRecord) {
  // The record is 24 bytes of header and bounds, a count dword, then the body: segment count,
  // start point and 12 bytes a line. The count of 9 dwords is 1 + 2 + 2 * 3, and 24 + 4 + 36 makes
  // the 64 bytes.
  ASSERT_TRUE(Fill(Triangle()));
  const DecodedPage page = ClosePage();
  ASSERT_TRUE(page.ok) << page.error;
  const auto paths = page.Of(0x12);
  ASSERT_EQ(paths.size(), 1u);
  const std::vector<uint8_t> &b = paths[0]->bytes;
  // The low three bits are the operation, 1 being an alternate fill, and 0x08 marks a closed path.
  EXPECT_EQ(b[2], 0x09);
  EXPECT_EQ(U32(b, 4), 64u);
  EXPECT_EQ(b.size(), 64u);
  // Bounds are in whole pixels, unlike the points further on in the same record.
  EXPECT_EQ(I32(b, 8), 10);
  EXPECT_EQ(I32(b, 12), 20);
  EXPECT_EQ(I32(b, 16), 40);
  EXPECT_EQ(I32(b, 20), 60);
  EXPECT_EQ(U32(b, 24), 9u);
  EXPECT_EQ(U32(b, 28), 2u);                 // segments
  EXPECT_EQ(I32(b, 32), 10 << 4);            // start point in 28.4
  EXPECT_EQ(U32(b, 40), 0u);                 // a line point
  EXPECT_EQ(I32(b, 44), 40 << 4);
  EXPECT_EQ(page.Opcodes(), "40 30 32 31 12");
}

// A stroke splits into one record a figure, while a fill must keep both figures together or the
// fill rule could not act across them. Bit 0x10 marks the joined form, so alternate is 0x19 and
// winding 0x1A.
TEST_F(PathTest, TwoClosedRectanglesAreTwoStrokesOrOneFill) {
  ASSERT_TRUE(Stroke(Path(TwoRectangles()), Cosmetic()));
  ASSERT_TRUE(Fill(Path(TwoRectangles())));
  ASSERT_TRUE(Fill(Path(TwoRectangles()), nullptr, 0xFF, FP_WINDINGMODE));
  const DecodedPage page = ClosePage();
  ASSERT_TRUE(page.ok) << page.error;
  const auto paths = page.Of(0x12);
  ASSERT_EQ(paths.size(), 4u);
  EXPECT_EQ(paths[0]->bytes[2], 0x08);
  EXPECT_EQ(paths[1]->bytes[2], 0x08);
  EXPECT_EQ(U32(paths[0]->bytes, 24), 12u);
  // The second rectangle begins at x = 100, so a left bound of 10 can only come from the path as a
  // whole.
  EXPECT_EQ(I32(paths[1]->bytes, 8), 10);  // the whole path's bounds
  EXPECT_EQ(paths[2]->bytes[2], 0x19);
  EXPECT_EQ(paths[2]->bytes.size(), 124u);
  // The dword count covers itself in the joined form: 24 + 25 * 4 is 124. In a single-figure
  // record it leaves itself out.
  EXPECT_EQ(U32(paths[2]->bytes, 24), 25u);
  EXPECT_EQ(paths[3]->bytes[2], 0x1A);
}

TEST_F(PathTest, CurvesAreRecordedAsTheirThreePoints) {
  PathSpec spec;
  PathFigure f = Figure(Fix(0, 0), {Fix(10, 30), Fix(30, 30), Fix(40, 0)}, true, true);
  f.segments.push_back(PathSegment{false, {Fix(0, 0)}});
  spec.figures.push_back(f);
  ASSERT_TRUE(Fill(Path(spec)));
  const DecodedPage page = ClosePage();
  ASSERT_TRUE(page.ok) << page.error;
  const auto paths = page.Of(0x11);
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(U32(paths[0]->bytes, 24), 7u + 3u + 3u);
  EXPECT_EQ(U32(paths[0]->bytes, 40), 1u);
  EXPECT_EQ(I32(paths[0]->bytes, 60), 40 << 4);
}

// A path that fails midway must return its reservation, so the write position and the record count
// are compared with their values from before the call.
TEST_F(PathTest, PathsThatCannotBeWrittenLeaveNoBytes) {
  PathSpec fourPoints;
  fourPoints.figures.push_back(Figure(Fix(0, 0), {Fix(1, 1), Fix(2, 2), Fix(3, 3), Fix(4, 4)}, false, true));
  PathSpec overPromised = TwoRectangles();
  overPromised.cCurves = 1;  // 80 bytes reserved for 124
  struct Row {
    const char *name;
    PathSpec spec;
  } rows[] = {{"empty", PathSpec{}}, {"curve batch of four points", fourPoints}, {"more points than curves", overPromised}};
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    // Taken afresh for each row, since the hooks called at the end of the loop may have written
    // state records even though their path failed.
    const BYTE *before = stream_.current->write;
    const DWORD records = stream_.records;
    EXPECT_EQ(RecPath(&pdev_, Path(row.spec), PATH_OP_FILL_ALTERNATE), nullptr);
    EXPECT_EQ(RecPath(&pdev_, Path(row.spec), PATH_OP_STROKE), nullptr);
    EXPECT_EQ(stream_.current->write, before);
    EXPECT_EQ(stream_.records, records);
    EXPECT_FALSE(Fill(Path(row.spec)));
    EXPECT_FALSE(Stroke(Path(row.spec), Cosmetic()));
  }
  const DecodedPage page = ClosePage();
  ASSERT_TRUE(page.ok) << page.error;
  EXPECT_TRUE(page.Of(0x11).empty());
  EXPECT_TRUE(page.Of(0x12).empty());
}

// The limit lies above 5000: 5001 segments go to the engine and 5000 are recorded. An engine call
// count that stays at 1 after the second fill shows that it was not handed over.
TEST_F(PathTest, WithThePathLimitLargePathsGoToTheEngine) {
  pdev_.pathSetting = 1;
  target_.iType = STYPE_DEVICE;
  auto many = [&](LONG curves) {
    PathSpec spec;
    std::vector<POINTFIX> points;
    for (LONG i = 0; i < curves; ++i) points.push_back(Fix(i % 1000, i / 1000 + 1));
    spec.figures.push_back(Figure(Fix(0, 0), points, false));
    return Path(spec);
  };
  korvengine::ClearCallLog();
  ASSERT_TRUE(Fill(many(5001)));
  EXPECT_EQ(korvengine::CallNames("EngFillPath").size(), 1u);
  ASSERT_TRUE(Fill(many(5000)));
  EXPECT_EQ(korvengine::CallNames("EngFillPath").size(), 1u);
  // A cosmetic stroke is recorded whatever its size; a geometric one goes to the engine.
  ASSERT_TRUE(Stroke(many(5001), Cosmetic()));
  ASSERT_TRUE(Stroke(many(5001), Geometric(4.0f)));
  EXPECT_EQ(korvengine::CallNames("EngStrokePath").size(), 1u);
  const DecodedPage page = ClosePage();
  ASSERT_TRUE(page.ok) << page.error;
  ASSERT_EQ(page.Of(0x12).size(), 2u);
  EXPECT_EQ(U32(page.Of(0x12)[0]->bytes, 28), 5000u);
  EXPECT_EQ(U32(page.Of(0x12)[1]->bytes, 28), 5001u);
}

// FALSE hands the call back to GDI, which then draws it by simpler means. A failed device check
// returns DDI_ERROR instead, and suppressed drawing returns TRUE with nothing recorded, so GDI
// does not try again.
TEST_F(PathTest, HooksHandBackWhatThePrinterCannotDraw) {
  LINEATTRS styled = Geometric(2.0f);
  FLOAT_LONG dashes[2];
  dashes[0].e = 3.0f;
  dashes[1].e = 3.0f;
  styled.cstyle = 2;
  styled.pstyle = dashes;
  EXPECT_FALSE(Stroke(Triangle(), styled));
  EXPECT_FALSE(Stroke(Triangle(), Geometric(2.0f), 0xFF, Scale(1.5f, 1.0f)));
  BRUSHOBJ *hatch = korvengine::MakeHatchBrush(HS_CROSS, 0, 0xFFFFFF);
  brushes_.push_back(hatch);
  LINEATTRS la = Cosmetic();
  EXPECT_FALSE(DrvStrokePath(&target_, Triangle(), nullptr, nullptr, hatch, nullptr, &la, 0x0D0D));
  // A PDEV that fails its check, suppressed drawing, an aborted job.
  SURFOBJ bad{};
  // Clearing the error first makes sure that the code read below was set by this call.
  SetLastError(0);
  EXPECT_EQ(DrvFillPath(&bad, Triangle(), nullptr, Solid(0), nullptr, 0x0D0D, FP_ALTERNATEMODE),
            static_cast<BOOL>(DDI_ERROR));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  pdev_.suppressDrawing = 1;
  EXPECT_TRUE(Fill(Triangle()));
  pdev_.suppressDrawing = 0;
  pdev_.jobFlags |= PDEV_JOB_ABORTED;
  EXPECT_FALSE(Fill(Triangle()));
  // The abort flag has to be cleared again before the page is closed, because the page functions
  // fail while it is set.
  pdev_.jobFlags &= ~PDEV_JOB_ABORTED;
  const DecodedPage page = ClosePage();
  ASSERT_TRUE(page.ok) << page.error;
  EXPECT_TRUE(page.Of(0x12).empty());
}

// The low bits are 4 for a winding fill with stroke, giving 0x0C on a closed path. The hatch
// cannot share one colour record with the stroke, so it becomes two records, 0x09 and 0x08, in
// that order so that the outline lies on top.
TEST_F(PathTest, StrokeAndFillIsOneRecordWithTheStrokeAsThirdColour) {
  LINEATTRS la = Cosmetic();
  ASSERT_TRUE(DrvStrokeAndFillPath(&target_, Triangle(), nullptr, nullptr, Solid(0x0000FF), &la, Solid(0x00FF00),
                                   nullptr, 0x0D0D, FP_WINDINGMODE));
  // A pattern fill goes as the fill and then the stroke.
  BRUSHOBJ *hatch = korvengine::MakeHatchBrush(HS_CROSS, 0, 0xFFFFFF);
  brushes_.push_back(hatch);
  // A hatch has to be realised by the driver before it can fill, and this ties the brush to the
  // surface and the realisation hook.
  korvengine::SetBrushTarget(hatch, &target_, RealizeHook);
  ASSERT_TRUE(DrvStrokeAndFillPath(&target_, Triangle(), nullptr, nullptr, Solid(0x0000FF), &la, hatch, nullptr,
                                   0x0D0D, FP_ALTERNATEMODE));
  const DecodedPage page = ClosePage();
  ASSERT_TRUE(page.ok) << page.error;
  const auto paths = page.Of(0x12);
  ASSERT_EQ(paths.size(), 3u);
  EXPECT_EQ(paths[0]->bytes[2], 0x0C);
  EXPECT_EQ(paths[1]->bytes[2], 0x09);
  EXPECT_EQ(paths[2]->bytes[2], 0x08);
  const auto colours = page.Of(0x30);
  ASSERT_GE(colours.size(), 1u);
  const auto &c = colours[0]->record.u.color;
  EXPECT_TRUE(c.hasThird);
  // Blue, green, red: the fill's green first, the stroke's red third.
  EXPECT_EQ(std::vector<uint8_t>(c.rgb[0], c.rgb[0] + 3), (std::vector<uint8_t>{0x00, 0xFF, 0x00}));
  EXPECT_EQ(std::vector<uint8_t>(c.rgb[2], c.rgb[2] + 3), (std::vector<uint8_t>{0x00, 0x00, 0xFF}));
}

// The buffer gets a path body without the 24-byte record head, every point shifted by the given
// 28.4 offsets. Moving by -10 and -20 pixels puts the start at (0,0) and the first line's x at 40
// - 10 = 30. A result of 0 means an empty path or a buffer too small.
TEST_F(PathTest, ThePathBodyGoesIntoABufferMoved) {
  DWORD size = 0;
  PATHOBJ *path = Triangle();
  BYTE *buffer = PathBufferAlloc(&pdev_, path->cCurves, &size);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(size, path->cCurves * 40u + 16u);
  BOOL closed = FALSE;
  const DWORD n = PathBodyToBuffer(&pdev_, path, &closed, buffer, size, -(10 << 4), -(20 << 4));
  EXPECT_EQ(n, 4u + 12u + 24u);
  EXPECT_TRUE(closed);
  std::vector<uint8_t> b(buffer, buffer + n);
  EXPECT_EQ(U32(b, 0), 9u);
  EXPECT_EQ(I32(b, 8), 0);
  EXPECT_EQ(I32(b, 12), 0);
  EXPECT_EQ(I32(b, 20), 30 << 4);
  EXPECT_EQ(PathBodyToBuffer(&pdev_, Path(PathSpec{}), &closed, buffer, size, 0, 0), 0u);
  EXPECT_EQ(PathBodyToBuffer(&pdev_, Path(TwoRectangles()), &closed, buffer, 20, 0, 0), 0u);
  PoolFree(pdev_.pool, buffer);
  ClosePage();
}

// ---- Clipping ----

TEST_F(PathTest, ARectangleClipIsSentOnceAndResetOnce) {
  // The clip record (10) goes out with the first fill only. A null clip then sends one reset (37),
  // and the clip without rectangles counts as the same unclipped state, so nothing more is sent.
  CLIPOBJ *rect = Clip({RECTL{5, 5, 200, 300}});
  ASSERT_TRUE(Fill(Triangle(), rect));
  ASSERT_TRUE(Fill(Triangle(), rect));
  ASSERT_TRUE(Fill(Triangle(), nullptr));
  ASSERT_TRUE(Fill(Triangle(), Clip({})));
  const DecodedPage page = ClosePage();
  ASSERT_TRUE(page.ok) << page.error;
  EXPECT_EQ(page.Opcodes(), "40 30 32 31 10 12 12 37 12 12");
  const auto clips = page.Of(0x10);
  ASSERT_EQ(clips.size(), 1u);
  EXPECT_EQ(clips[0]->bytes.size(), 24u);
  EXPECT_EQ(clips[0]->bytes[2], 5);
  EXPECT_EQ(I32(clips[0]->bytes, 8), 5);
  EXPECT_EQ(I32(clips[0]->bytes, 20), 300);
}

// Seven path records come from four successful fills: id 7 sends its clip path once for two fills,
// id 0 sends it for both of its fills. Operation 5 marks a path used as a clip.
TEST_F(PathTest, ComplexClipsAreCachedByTheirIdOnly) {
  const std::vector<RECTL> two = {RECTL{0, 0, 50, 50}, RECTL{100, 100, 150, 160}};
  CLIPOBJ *cached = Clip(two, 7);
  CLIPOBJ *uncached = Clip(two, 0);
  ASSERT_TRUE(Fill(Triangle(), cached));
  ASSERT_TRUE(Fill(Triangle(), cached));
  ASSERT_TRUE(Fill(Triangle(), uncached));
  ASSERT_TRUE(Fill(Triangle(), uncached));
  // From here on the clip's path cannot be had. The fill must fail without drawing, since drawing
  // it unclipped would mark the page outside the region.
  korvengine::AddOverride(korvengine::Override{"CLIPOBJ_ppoGetPath", 1, nullptr, 0, 0});
  EXPECT_FALSE(Fill(Triangle(), uncached));
  const DecodedPage page = ClosePage();
  ASSERT_TRUE(page.ok) << page.error;
  EXPECT_EQ(page.Opcodes(), "40 30 32 31 12 12 12 12 12 12 12") << page.Opcodes();
  const auto paths = page.Of(0x12);
  EXPECT_EQ(paths[0]->bytes[2], 0x08 | 0x10 | 5);
  EXPECT_EQ(paths[3]->bytes[2], 0x08 | 0x10 | 5);
  EXPECT_EQ(paths[5]->bytes[2], 0x08 | 0x10 | 5);
  // The path obtained from a clip belongs to the caller, so one still alive here would be a leak.
  for (const korvengine::LiveObject &o : korvengine::LiveObjects()) EXPECT_NE(o.creator, "CLIPOBJ_ppoGetPath");
}

// Without a cache the driver cannot know what the printer holds, so each fill sends its clip or
// reset again. The state records 40, 30, 32 and 31 are missing from the last list because only the
// clip cache was taken away; a new page alone does not clear the others.
TEST_F(PathTest, ANewPageAndAMissingCacheResendTheClip) {
  CLIPOBJ *rect = Clip({RECTL{5, 5, 200, 300}});
  ASSERT_TRUE(Fill(Triangle(), rect));
  ClosePage();
  NewPage();
  // What the page start clears.
  ClipCacheClear(static_cast<ClipCache *>(pdev_.clipCache));
  StateCacheClear(&pdev_);
  LineAttrCacheClear(&pdev_);
  ASSERT_TRUE(Fill(Triangle(), rect));
  DecodedPage page = ClosePage();
  ASSERT_TRUE(page.ok) << page.error;
  EXPECT_EQ(page.Of(0x10).size(), 1u);
  // No cache: every trivial clip sends the reset, every rectangle its record.
  NewPage();
  ClipCacheFree(&pdev_, static_cast<ClipCache *>(pdev_.clipCache));
  pdev_.clipCache = nullptr;
  ASSERT_TRUE(Fill(Triangle()));
  ASSERT_TRUE(Fill(Triangle()));
  ASSERT_TRUE(Fill(Triangle(), rect));
  ASSERT_TRUE(Fill(Triangle(), rect));
  page = ClosePage();
  ASSERT_TRUE(page.ok) << page.error;
  EXPECT_EQ(page.Opcodes(), "37 12 37 12 10 12 10 12") << page.Opcodes();
}

// The pool may hand back the block just released, so filling it with 0x37 first would expose a
// cache that was not zeroed.
TEST(ClipCacheTest, ACreatedCacheIsWhollyZero) {
  PdevPool *pool = PoolCreate();
  ASSERT_NE(pool, nullptr);
  // Dirty pool memory first.
  void *dirty = PoolAlloc(pool, sizeof(ClipCache));
  std::memset(dirty, 0x37, sizeof(ClipCache));
  PoolFree(pool, dirty);
  Pdev pdev{};
  pdev.pool = pool;
  ClipCache *cache = ClipCacheCreate(&pdev);
  ASSERT_NE(cache, nullptr);
  const ClipCache zero{};
  EXPECT_EQ(std::memcmp(cache, &zero, sizeof zero), 0);
  EXPECT_EQ(ClipCacheFind(nullptr, 1, CLIP_KIND_PATH, nullptr), 0u);
  RECTL r{1, 2, 3, 4};
  ClipCacheStore(cache, 9, 77, CLIP_KIND_RECT, &r);
  // A rectangle is found by its coordinates whatever id is asked for, while the same id under the
  // path kind finds nothing.
  EXPECT_EQ(ClipCacheFind(cache, 0, CLIP_KIND_RECT, &r), 77u);
  EXPECT_EQ(ClipCacheFind(cache, 9, CLIP_KIND_PATH, nullptr), 0u);
  ClipCacheClear(cache);
  EXPECT_EQ(ClipCacheFind(cache, 0, CLIP_KIND_RECT, &r), 0u);
  ClipCacheFree(&pdev, cache);
  PoolDestroy(pool);
}

struct SpanRow {
  const char *name;
  std::vector<RECTL> rects;
  RECTL target;
  std::vector<std::pair<uint32_t, uint8_t>> records;  // entries and flags
};

// Each rectangle row gives one entry, so 3000 + 1500 rows split into 2000, 2000 and 500. Flag 0x02
// marks the first record of a list, 0x04 a continuation and 0x08 the last, so a single record has
// 0x0A. Bit 0x10 means 32-bit entries, needed because 40000 does not fit a signed 16-bit value.
TEST_F(PathTest, ClipRegionsBecomeSpanRecordsOfAtMost2000Entries) {
  const SpanRow rows[] = {
      {"eleven spans", {RECTL{0, 0, 30, 10}, RECTL{40, 0, 50, 1}}, RECTL{0, 0, 100, 100}, {{11, 0x0A}}},
      {"4500 spans", {RECTL{0, 0, 10, 3000}, RECTL{20, 0, 30, 1500}}, RECTL{0, 0, 100, 3000},
       {{2000, 0x02}, {2000, 0x04}, {500, 0x0C}}},
      {"right edge 40000", {RECTL{0, 0, 40000, 5}, RECTL{0, 10, 5, 12}}, RECTL{0, 0, 40000, 20}, {{7, 0x1A}}},
  };
  bool first = true;
  for (const SpanRow &row : rows) {
    SCOPED_TRACE(row.name);
    if (!first) NewPage();
    first = false;
    ASSERT_NE(ClipSpansFromRegion(&stream_, Clip(row.rects), &row.target), nullptr);
    const DecodedPage page = ClosePage();
    ASSERT_TRUE(page.ok) << page.error;
    const auto spans = page.Of(0x13);
    ASSERT_EQ(spans.size(), row.records.size());
    for (size_t i = 0; i < spans.size(); ++i) {
      EXPECT_EQ(spans[i]->record.u.spans.count, row.records[i].first);
      EXPECT_EQ(spans[i]->bytes[2], row.records[i].second);
    }
  }
  // The ten-row record: 84 bytes, entries y, x1, x2 with x2 inclusive.
  NewPage();
  ASSERT_NE(ClipSpansFromRegion(&stream_, Clip({RECTL{3, 20, 30, 30}, RECTL{0, 0, 1, 1}}), &rows[0].target), nullptr);
  DecodedPage page = ClosePage();
  ASSERT_EQ(page.Of(0x13).size(), 1u);
  const std::vector<uint8_t> &b = page.Of(0x13)[0]->bytes;
  // Eleven entries of three 16-bit values take 66 bytes. Two bytes of padding bring the record to
  // 92, a multiple of four.
  EXPECT_EQ(b.size(), 24u + 11u * 6u + 2u);
  EXPECT_EQ(b[24], 20);
  EXPECT_EQ(b[26], 3);
  EXPECT_EQ(b[28], 29);
  // A one-rectangle region of ten rows.
  NewPage();
  ASSERT_NE(ClipSpansFromRegion(&stream_, Clip({RECTL{3, 20, 30, 30}}), &rows[0].target), nullptr);
  page = ClosePage();
  ASSERT_EQ(page.Of(0x13).size(), 1u);
  EXPECT_EQ(page.Of(0x13)[0]->bytes.size(), 84u);
  EXPECT_EQ(page.Of(0x13)[0]->bytes[2], 0x0A);
  // A region that lies far out gets 32-bit entries although the target is small.
  NewPage();
  ASSERT_NE(ClipSpansFromRegion(&stream_, Clip({RECTL{0, 0, 50000, 2}, RECTL{0, 0, 1, 1}}), &rows[0].target), nullptr);
  page = ClosePage();
  ASSERT_TRUE(page.ok) << page.error;
  EXPECT_EQ(page.Of(0x13)[0]->bytes[2], 0x1A);
  // An empty region writes nothing.
  NewPage();
  const DWORD records = stream_.records;
  EXPECT_EQ(ClipSpansFromRegion(&stream_, Clip({}), &rows[0].target), nullptr);
  EXPECT_EQ(stream_.records, records);
  ClosePage();
}

TEST_F(PathTest, ASpanListThatCannotBeFinishedLeavesNoneOfItsRecords) {
  // Three records of 2000, 2000 and 500 entries, each in a block of its own: every heap
  // allocation on the way refused in turn. The list goes out whole or not at all.
  const RECTL target{0, 0, 100, 3000};
  // Not every n has to hit an allocation of this list, so both outcomes are accepted: all three
  // records, or none and the record count as it was.
  for (DWORD n = 1; n <= 5; ++n) {
    SCOPED_TRACE(n);
    if (n > 1) NewPage();
    const DWORD records = stream_.records;
    KorvFailAllocationAfter(n);
    const BYTE *last = ClipSpansFromRegion(&stream_, Clip({RECTL{0, 0, 10, 3000}, RECTL{20, 0, 30, 1500}}), &target);
    // Disarmed before the page is closed, so that a failure still pending cannot strike there
    // instead.
    KorvFailAllocationAfter(0);
    if (last == nullptr) {
      EXPECT_EQ(stream_.records, records);
    }
    const DecodedPage page = ClosePage();
    ASSERT_TRUE(page.ok) << page.error;
    EXPECT_EQ(page.Of(0x13).size(), last == nullptr ? 0u : 3u);
  }
}

// ---- Through the player ----

class ScenePathTest : public korvtest::RenderLibraryTest {
 protected:
  void SetUp() override {
    korvtest::RenderLibraryTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(korvengine::InstallSpoolCapture());
    korvengine::ClearCapture();
  }
  // The body is placed between a fixed prologue and epilogue, so it must end with a newline and
  // may hold endPage and startPage itself to make more pages. The printer name is narrowed
  // character by character, which suits plain ASCII names only.
  std::string Play(const std::string &body) {
    std::string name;
    for (char16_t c : printer_) name += static_cast<char>(c);
    std::vector<korvengine::SceneLine> lines;
    std::string error;
    EXPECT_TRUE(korvengine::ParseScene("printer " + name + "\nload\ncreateDC\nstartDoc d\nstartPage\n" + body +
                                           "endPage\nendDoc\nclose\n",
                                       &lines, &error))
        << error;
    korvengine::ClearCapture();
    std::string report;
    {
      // The inner scope ends the player before the captured bytes are decoded.
      korvengine::GdiPlayer player;
      EXPECT_TRUE(korvengine::PlayScene(lines, &player, "", &report)) << report;
    }
    // The driver's whole output is read back strictly.
    if (!korvengine::CapturedBytes().empty()) {
      const DecodedPage all = DecodeCaptured();
      EXPECT_TRUE(all.ok) << all.error;
    }
    return report;
  }
};

// A stroke the driver cannot draw comes back as the fill of its widened, dashed outline
// with the winding rule in the pen's colour; the pens it can draw go out as strokes.
TEST_F(ScenePathTest, AStrokeHandedBackIsFilledAsItsOutline) {
  // Play clears the captured bytes but not the call log, so calls from earlier set-up would
  // otherwise get into the order checked below.
  korvengine::ClearCallLog();
  Play("pen 6 style=30,15 cap=butt\nstroke 00A000 100 100 600 100\npen 4 scale=1.5,1.0\nstroke 800080 100 200 600 200\n"
       "pen 3 cap=butt join=miter\nstroke 0000FF 100 300 600 300 600 500\nclip region uniq=4 0 0 50 50 60 60 90 90\n"
       "strokeFill 000000 10 10 80 10 80 80\n");
  std::vector<std::string> calls = korvengine::CallNames("Drv");
  std::string order;
  for (const std::string &c : calls)
    if (c == "DrvStrokePath" || c == "DrvFillPath" || c == "DrvStrokeAndFillPath") order += c + " ";
  // The first two strokes are each followed by a fill: one is dashed and wider than a pixel, the
  // other scaled unevenly. The plain pen and the combined stroke and fill are taken as they come.
  EXPECT_EQ(order, "DrvStrokePath DrvFillPath DrvStrokePath DrvFillPath DrvStrokePath DrvStrokeAndFillPath ");
  const DecodedPage page = DecodeCaptured();
  ASSERT_TRUE(page.ok) << page.error;
  std::vector<const SeenRecord *> paths = page.Of(0x12);
  ASSERT_EQ(paths.size(), 5u);
  // The dashed line: 500 pixels of 45-pixel periods, each dash an outline of its own.
  EXPECT_EQ(paths[0]->bytes[2] & 7, 2);
  // Eleven periods of 45 pixels reach 495, and the 5 pixels left start a twelfth dash.
  EXPECT_EQ(paths[0]->record.u.path.subpathCount, 12u);
  EXPECT_EQ(paths[1]->bytes[2] & 7, 2);
  EXPECT_EQ(paths[2]->bytes[2], 0x00);
  EXPECT_EQ(paths[3]->bytes[2], 0x1D) << "the region as a clip path";
  EXPECT_EQ(paths[4]->bytes[2], 0x0B);
  const std::vector<const SeenRecord *> styles = page.Of(0x33);
  ASSERT_FALSE(styles.empty());
  EXPECT_EQ(styles.back()->bytes[2], 3) << "the width of 3";
}

// The page start empties the clip, line and state caches: the second page sends its clip,
// line attributes, brush, mix, ROP and colour again, and nothing else repeats within a page.
TEST_F(ScenePathTest, EachPageSendsItsStateAgain) {
  const std::string twice = "clip 10 10 50 50\nfillPath 000000 0 0 40 0 40 40\nstroke 000000 0 0 30 30\n"
                            "fillPath 000000 0 0 40 0 40 40\nstroke 000000 0 0 30 30\n";
  Play(twice + "endPage\nstartPage\n" + twice);
  const DecodedPage all = DecodeCaptured();
  ASSERT_TRUE(all.ok) << all.error;
  std::map<uint32_t, std::string> pages;
  for (const SeenRecord &r : all.records) {
    char hex[4];
    snprintf(hex, sizeof hex, "%02X", r.record.opcode);
    // Records are grouped by the page number the decoder gives them, so each page's sequence can
    // be compared with the same expected text.
    pages[r.record.page] += (pages[r.record.page].empty() ? "" : " ") + std::string(hex);
  }
  ASSERT_EQ(pages.size(), 2u);
  for (const auto &page : pages)
    EXPECT_EQ(page.second, "40 30 32 31 10 12 33 34 35 36 30 12 30 12 30 12") << "page " << page.first;
}

}  // namespace
