// Nothing is lost by a refused set, with the real status handlers: seeded runs of sets on the
// sample printer and on a model that also offers the features of these records, each set of a
// status the library offers with a record built from its capability lists (or a value outside
// them, an unterminated text, a version the level or the status does not have). After a
// refused set every status GET and the working DEVMODE read the same bytes as before and the
// changed-status bitmap is zero; after an accepted one a GET shows the fields its VERIFY
// compared as the record held them. The runs repeat at API levels 16, 15, 11 and 5.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "api_state.h"
#include "core_build_guard.h"
#include "korvexc.h"
#include "model/description_cache.h"
#include "printer_fixture.h"
#include "records_fixture.h"
#include "record_access.h"
#include "status_engine.h"

namespace {

// How a field of a built record takes its value.
enum Pick : uint8_t {
  PICK_LIST,   // an entry of capability `source`'s list; pool `alt` when the list is empty
  PICK_POOL,   // a value of pool `source` (each pool also holds values the status refuses)
  PICK_TEXT,   // a text of flavour `source` into char[width]
  PICK_FLAGS,  // random bits of the mask `source` | `alt` << 16
};

// What a GET after an accepted set shows of the field: nothing VERIFY compared, the value
// itself, or a nonzero value for a nonzero one (a function switch).
enum Shows : uint8_t { SHOWS_NOT, SHOWS_SAME, SHOWS_ON };

// Conditions under which a field's VERIFY comparison applies (besides its version).
enum When : uint8_t {
  WHEN_ALWAYS,
  WHEN_SWITCHED,     // the switch at 28 is nonzero
  WHEN_CUSTOM,       // offset 4 is the custom size 256 (7) or the custom output size 448 (8)
  WHEN_PERCENT,      // scale types 1 and 3, switched (11)
  WHEN_PERCENT_V,    // scale type 3, switched (11)
  WHEN_NUP_LINE,     // switched, type at most 32768 (14)
  WHEN_SEPARATION,   // switched, capability 76 offers the separation sheet (19)
  WHEN_ROTATION,     // version 1, or rotation mode 2 (28)
  WHEN_ROTATION_MODE,  // version 2 or 3 (28)
  WHEN_VALUE_ON,     // offset 4 is nonzero (58)
  WHEN_VALUE_ONE,    // offset 4 is 1 (70)
  WHEN_MODE_KNOWN,   // offset 4 is 0, 1 or 2 (62)
  WHEN_OBJECT,       // an object-adjusted i16: compared with the object's variant while the
                     // adjustment by object is on
  WHEN_FLAG_BITS,    // the flags at 4 share a bit with the row's `alt` (a page stamp on, 47)
};

enum Pool : uint8_t {
  POOL_BOOL, POOL_SMALL, POOL_ORIENT, POOL_COPIES, POOL_PAPER_SIDE, POOL_MARGIN, POOL_SCALE_TYPE,
  POOL_PERCENT, POOL_COVER_TYPE, POOL_NUP, POOL_DUPLEX, POOL_SHIFT_DIR, POOL_CYCLE, POOL_WM_KIND,
  POOL_WM_POSITION, POOL_WM_COLOUR, POOL_DENSITY, POOL_WM_SIZE, POOL_ANGLE, POOL_I16, POOL_PROFILE,
  POOL_WM_NUMBER, POOL_RESOLUTION, POOL_JOB_TYPE, POOL_TRAY, POOL_MEDIA, POOL_PAPER, POOL_OUT_PAPER,
  POOL_PITCH, POOL_STAMP_PLACE, POOL_FONT_SIZE, POOL_GUARD_MODE, POOL_GUARD_POSITION, POOL_FRAME,
  POOL_FOLD_TYPE, POOL_MACRO, POOL_USER_MACRO, POOL_PRESET, POOL_CHAPTER_OP, POOL_ENTRY, POOL_PAGE,
  POOL_CHAPTER_KIND, POOL_SUBREQUEST, POOL_WORD, POOL_COUNT
};

const std::vector<uint32_t> kPools[POOL_COUNT] = {
    /* BOOL */ {0, 1, 2},
    /* SMALL */ {0, 1, 2, 3, 4},
    /* ORIENT */ {1, 2, 0, 3},
    /* COPIES */ {1, 2, 3, 10, 999, 0, 1000},
    /* PAPER_SIDE, 0.1 mm */ {1000, 1480, 2100, 2970, 4320, 10, 0, 33000},
    /* MARGIN, 0.1 mm */ {0, 50, 80, 100, 200, 300, 3000},
    /* SCALE_TYPE */ {1, 2, 3, 0, 7},
    /* PERCENT */ {25, 50, 100, 200, 400, 24, 401, 0},
    /* COVER_TYPE */ {1, 2, 3, 0, 9},
    /* NUP */ {1, 2, 3, 33, 34, 37, 38, 65, 97, 129, 130, 161, 32769, 0, 5},
    /* DUPLEX */ {1, 2, 3, 17, 18, 19, 21, 22, 0, 99},
    /* SHIFT_DIR */ {0, 1, 2, 3, 4, 9},
    /* CYCLE */ {0, 1, 2, 10, 1000},
    /* WM_KIND */ {0, 1, 2, 3, 128, 5},
    /* WM_POSITION */ {0, 1, 2, 64, 100},
    /* WM_COLOUR */ {0, 1, 2, 3, 4, 5, 6, 7},
    /* DENSITY */ {0, 50, 100, 101},
    /* WM_SIZE */ {5, 6, 30, 72, 999, 1000},
    /* ANGLE */ {0, 45, 90, 359, 360},
    /* I16 (low 16 bits) */ {0, 1, 2, 5, 10, 0xFFFF, 0xFFF6, 100, 255},
    /* PROFILE */ {0, 1, 2, 3, 200, 201, 255},
    /* WM_NUMBER */ {1, 2, 256, 0, 300},
    /* RESOLUTION modes */ {1, 2, 3, 4, 6, 17, 33, 20, 99},
    /* JOB_TYPE */ {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11},
    /* TRAY */ {1, 2, 3, 4, 7, 15, 256, 9999},
    /* MEDIA */ {1, 2, 257, 260, 272, 9999},
    /* PAPER */ {9, 11, 1, 256, 384, 9999},
    /* OUT_PAPER */ {1024, 9, 11, 448, 384, 9999},
    /* PITCH */ {0, 10, 999, 1000},
    /* STAMP_PLACE (positions, forms) */ {0, 1, 2, 3, 4, 5, 6, 9, 255},
    /* FONT_SIZE */ {6, 8, 10, 12, 72, 0, 5, 1000},
    /* GUARD_MODE */ {0, 1, 2, 3, 4},
    /* GUARD_POSITION (64 repeated) */ {0, 1, 2, 3, 8, 64, 65, 100},
    /* FRAME */ {0, 3, 255, 1, 2},
    /* FOLD_TYPE (255 off) */ {1, 2, 3, 5, 6, 7, 255, 0, 8, 256},
    /* MACRO */ {0, 1, 2, 32, 160, 99},
    /* USER_MACRO (160 the current settings, v quality slot v - 32) */ {160, 32, 33, 40, 48, 161, 0, 9999},
    /* PRESET number, 1-based */ {0, 1, 2, 3, 16, 17, 20},
    /* CHAPTER_OP: switch, add, delete one, delete all */ {0, 1, 2, 3, 4},
    /* ENTRY, 1-based */ {0, 1, 2, 3, 50},
    /* PAGE */ {1, 5, 10, 100, 30000, 0, 30001},
    /* CHAPTER_KIND */ {0, 1, 3, 2, 4},
    /* SUBREQUEST of 50 */ {0, 246, 247, 248, 249, 250, 251, 252, 253, 254, 256, 255, 9},
    /* WORD */ {0, 1, 2, 3, 256, 0xFFFF},
};

enum TextFlavour : uint8_t { TEXT_DIGITS, TEXT_ALNUM, TEXT_NAME, TEXT_FILE, TEXT_PATH, TEXT_FONT, TEXT_LOGIN };

// One field of a status record: where it lies, from which record version, how it is picked
// and what a GET shows of it after an accepted set.
struct FieldRow {
  uint16_t status;
  uint16_t offset;
  uint16_t width;  // 4 (u32), 2 (i16) or the n of a char[n]
  uint8_t version;
  Pick pick;
  uint16_t source;
  uint16_t alt;
  Shows shows;
  When when;
};

#define U32(s, o, v, pick, src, alt, shows, when) {s, o, 4, v, pick, src, alt, shows, when}
#define I16(s, o, pool, when) {s, o, 2, 1, PICK_POOL, pool, 0, SHOWS_SAME, when}
#define TEXT(s, o, n, v, flavour) {s, o, n, v, PICK_TEXT, flavour, 0, SHOWS_NOT, WHEN_ALWAYS}
#define LIST(s, o, cap, pool) U32(s, o, 1, PICK_LIST, cap, pool, SHOWS_SAME, WHEN_ALWAYS)
#define SAME(s, o, pool) U32(s, o, 1, PICK_POOL, pool, 0, SHOWS_SAME, WHEN_ALWAYS)
#define SWITCH(s) U32(s, 28, 1, PICK_POOL, POOL_BOOL, 0, SHOWS_ON, WHEN_SWITCHED)
#define POOLED(s, o, pool) U32(s, o, 1, PICK_POOL, pool, 0, SHOWS_NOT, WHEN_ALWAYS)

// The record layouts of statuses 1 to 35 and 38 to 269.
const FieldRow kFields[] = {
    TEXT(1, 4, 260, 1, TEXT_PATH),
    LIST(2, 4, 2, POOL_TRAY),
    LIST(3, 4, 4, POOL_MEDIA),
    LIST(4, 4, 6, POOL_SMALL),
    LIST(5, 4, 107, POOL_BOOL),
    SAME(6, 4, POOL_ORIENT),
    LIST(7, 4, 10, POOL_PAPER),
    U32(7, 8, 1, PICK_POOL, POOL_PAPER_SIDE, 0, SHOWS_SAME, WHEN_CUSTOM),
    U32(7, 12, 1, PICK_POOL, POOL_PAPER_SIDE, 0, SHOWS_SAME, WHEN_CUSTOM),
    U32(7, 16, 2, PICK_POOL, POOL_BOOL, 0, SHOWS_SAME, WHEN_CUSTOM),
    LIST(8, 4, 15, POOL_OUT_PAPER),
    U32(8, 8, 2, PICK_POOL, POOL_PAPER_SIDE, 0, SHOWS_SAME, WHEN_CUSTOM),
    U32(8, 12, 2, PICK_POOL, POOL_PAPER_SIDE, 0, SHOWS_SAME, WHEN_CUSTOM),
    U32(8, 16, 3, PICK_POOL, POOL_BOOL, 0, SHOWS_SAME, WHEN_CUSTOM),
    SAME(9, 4, POOL_COPIES),
    LIST(10, 4, 18, POOL_JOB_TYPE),
    U32(10, 8, 1, PICK_FLAGS, 0xFFFF, 0, SHOWS_NOT, WHEN_ALWAYS),
    TEXT(10, 12, 9, 1, TEXT_ALNUM),
    TEXT(10, 21, 5, 1, TEXT_DIGITS),
    TEXT(10, 26, 5, 1, TEXT_DIGITS),
    TEXT(10, 31, 17, 1, TEXT_NAME),
    TEXT(10, 48, 17, 1, TEXT_NAME),
    TEXT(10, 65, 65, 1, TEXT_FILE),
    TEXT(10, 130, 260, 1, TEXT_PATH),
    TEXT(10, 390, 9, 2, TEXT_DIGITS),
    TEXT(10, 399, 9, 2, TEXT_DIGITS),
    TEXT(10, 408, 17, 3, TEXT_NAME),
    TEXT(10, 425, 17, 3, TEXT_NAME),
    TEXT(10, 442, 9, 3, TEXT_DIGITS),
    TEXT(10, 451, 17, 3, TEXT_NAME),
    TEXT(10, 468, 9, 3, TEXT_DIGITS),
    U32(10, 480, 3, PICK_POOL, POOL_BOOL, 0, SHOWS_NOT, WHEN_ALWAYS),
    U32(11, 4, 1, PICK_POOL, POOL_SCALE_TYPE, 0, SHOWS_SAME, WHEN_SWITCHED),
    U32(11, 8, 1, PICK_POOL, POOL_PERCENT, 0, SHOWS_SAME, WHEN_PERCENT),
    U32(11, 12, 1, PICK_POOL, POOL_PERCENT, 0, SHOWS_SAME, WHEN_PERCENT_V),
    U32(11, 16, 2, PICK_POOL, POOL_BOOL, 0, SHOWS_SAME, WHEN_PERCENT),
    SWITCH(11),
    U32(12, 4, 1, PICK_POOL, POOL_COVER_TYPE, 0, SHOWS_SAME, WHEN_SWITCHED),
    U32(12, 8, 1, PICK_LIST, 2, POOL_TRAY, SHOWS_SAME, WHEN_SWITCHED),
    SWITCH(12),
    U32(13, 4, 1, PICK_LIST, 56, POOL_COVER_TYPE, SHOWS_SAME, WHEN_SWITCHED),
    U32(13, 8, 1, PICK_LIST, 2, POOL_TRAY, SHOWS_SAME, WHEN_SWITCHED),
    SWITCH(13),
    U32(14, 4, 1, PICK_LIST, 105, POOL_NUP, SHOWS_NOT, WHEN_ALWAYS),
    U32(14, 8, 2, PICK_POOL, POOL_BOOL, 0, SHOWS_SAME, WHEN_NUP_LINE),
    SWITCH(14),
    U32(15, 4, 1, PICK_LIST, 103, POOL_DUPLEX, SHOWS_NOT, WHEN_ALWAYS),
    U32(15, 8, 1, PICK_POOL, POOL_MARGIN, 0, SHOWS_NOT, WHEN_ALWAYS),
    U32(15, 12, 1, PICK_POOL, POOL_MARGIN, 0, SHOWS_NOT, WHEN_ALWAYS),
    SWITCH(15),
    U32(16, 4, 1, PICK_POOL, POOL_WM_KIND, 0, SHOWS_NOT, WHEN_ALWAYS),
    U32(16, 8, 1, PICK_POOL, POOL_WM_POSITION, 0, SHOWS_NOT, WHEN_ALWAYS),
    U32(16, 12, 1, PICK_POOL, POOL_BOOL, 0, SHOWS_NOT, WHEN_ALWAYS),
    U32(16, 16, 1, PICK_POOL, POOL_BOOL, 0, SHOWS_NOT, WHEN_ALWAYS),
    U32(16, 20, 1, PICK_POOL, POOL_SMALL, 0, SHOWS_NOT, WHEN_ALWAYS),
    U32(16, 24, 1, PICK_POOL, POOL_SMALL, 0, SHOWS_NOT, WHEN_ALWAYS),
    U32(16, 28, 1, PICK_POOL, POOL_WM_COLOUR, 0, SHOWS_NOT, WHEN_ALWAYS),
    U32(16, 32, 1, PICK_POOL, POOL_DENSITY, 0, SHOWS_NOT, WHEN_ALWAYS),
    U32(16, 36, 1, PICK_POOL, POOL_WM_SIZE, 0, SHOWS_NOT, WHEN_ALWAYS),
    U32(16, 40, 1, PICK_POOL, POOL_ANGLE, 0, SHOWS_NOT, WHEN_ALWAYS),
    TEXT(16, 44, 33, 1, TEXT_NAME),
    TEXT(16, 77, 32, 1, TEXT_FONT),
    TEXT(16, 109, 260, 1, TEXT_PATH),
    U32(16, 372, 2, PICK_POOL, POOL_PITCH, 0, SHOWS_NOT, WHEN_ALWAYS),
    U32(16, 376, 2, PICK_POOL, POOL_SMALL, 0, SHOWS_NOT, WHEN_ALWAYS),
    U32(16, 380, 2, PICK_POOL, POOL_SMALL, 0, SHOWS_NOT, WHEN_ALWAYS),
    U32(16, 384, 2, PICK_POOL, POOL_WM_COLOUR, 0, SHOWS_NOT, WHEN_ALWAYS),
    U32(16, 388, 2, PICK_POOL, POOL_DENSITY, 0, SHOWS_NOT, WHEN_ALWAYS),
    U32(16, 392, 2, PICK_POOL, POOL_SMALL, 0, SHOWS_NOT, WHEN_ALWAYS),
    U32(16, 396, 2, PICK_POOL, POOL_BOOL, 0, SHOWS_NOT, WHEN_ALWAYS),
    U32(16, 400, 2, PICK_POOL, POOL_SMALL, 0, SHOWS_NOT, WHEN_ALWAYS),
    U32(16, 412, 3, PICK_POOL, POOL_BOOL, 0, SHOWS_NOT, WHEN_ALWAYS),
    U32(16, 416, 3, PICK_POOL, POOL_BOOL, 0, SHOWS_NOT, WHEN_ALWAYS),
    U32(17, 4, 1, PICK_LIST, 32, POOL_WM_NUMBER, SHOWS_NOT, WHEN_ALWAYS),
    U32(17, 28, 1, PICK_POOL, POOL_BOOL, 0, SHOWS_NOT, WHEN_ALWAYS),
    U32(18, 4, 1, PICK_POOL, POOL_SHIFT_DIR, 0, SHOWS_NOT, WHEN_ALWAYS),
    U32(18, 8, 1, PICK_POOL, POOL_MARGIN, 0, SHOWS_NOT, WHEN_ALWAYS),
    U32(18, 12, 1, PICK_POOL, POOL_MARGIN, 0, SHOWS_NOT, WHEN_ALWAYS),
    U32(18, 28, 1, PICK_POOL, POOL_BOOL, 0, SHOWS_NOT, WHEN_ALWAYS),
    U32(19, 4, 1, PICK_LIST, 39, POOL_SMALL, SHOWS_NOT, WHEN_ALWAYS),
    U32(19, 8, 2, PICK_POOL, POOL_BOOL, 0, SHOWS_SAME, WHEN_SEPARATION),
    U32(19, 12, 2, PICK_POOL, POOL_CYCLE, 0, SHOWS_NOT, WHEN_ALWAYS),
    SWITCH(19),
    U32(20, 4, 1, PICK_LIST, 40, POOL_SMALL, SHOWS_NOT, WHEN_ALWAYS),
    SWITCH(20),
    U32(21, 4, 1, PICK_LIST, 41, POOL_SMALL, SHOWS_NOT, WHEN_ALWAYS),
    SWITCH(21),
    SAME(22, 4, POOL_BOOL),
    SAME(23, 4, POOL_BOOL),
    SAME(24, 4, POOL_BOOL),
    LIST(25, 4, 45, POOL_SMALL),
    U32(26, 8, 1, PICK_FLAGS, 0x1, 0, SHOWS_NOT, WHEN_ALWAYS),
    TEXT(26, 12, 9, 1, TEXT_ALNUM),
    LIST(27, 4, 47, POOL_SMALL),
    U32(28, 4, 1, PICK_POOL, POOL_SMALL, 0, SHOWS_SAME, WHEN_ROTATION),
    U32(28, 8, 2, PICK_POOL, POOL_SMALL, 0, SHOWS_SAME, WHEN_ROTATION_MODE),
    U32(28, 12, 3, PICK_LIST, 101, POOL_SMALL, SHOWS_NOT, WHEN_ALWAYS),
    U32(28, 16, 3, PICK_LIST, 102, POOL_SMALL, SHOWS_NOT, WHEN_ALWAYS),
    SAME(29, 4, POOL_BOOL),
    SAME(30, 4, POOL_BOOL),
    SAME(31, 4, POOL_BOOL),
    SAME(32, 4, POOL_BOOL),
    SAME(33, 4, POOL_BOOL),
    U32(34, 4, 1, PICK_LIST, 54, POOL_RESOLUTION, SHOWS_NOT, WHEN_ALWAYS),
    SAME(35, 4, POOL_BOOL),
    SAME(35, 8, POOL_BOOL),
    SAME(35, 12, POOL_BOOL),
    SAME(35, 16, POOL_BOOL),
    SAME(38, 4, POOL_BOOL),
    I16(39, 8, POOL_I16, WHEN_OBJECT),
    I16(40, 8, POOL_I16, WHEN_OBJECT),
    I16(41, 8, POOL_I16, WHEN_OBJECT),
    I16(42, 8, POOL_I16, WHEN_OBJECT),
    I16(43, 8, POOL_I16, WHEN_OBJECT),
    I16(43, 10, POOL_I16, WHEN_OBJECT),
    I16(43, 12, POOL_I16, WHEN_OBJECT),
    SAME(45, 4, POOL_BOOL),
    I16(46, 8, POOL_I16, WHEN_OBJECT),
    SAME(48, 4, POOL_BOOL),
    SAME(49, 4, POOL_SMALL),
    U32(51, 4, 1, PICK_LIST, 75, POOL_SMALL, SHOWS_NOT, WHEN_ALWAYS),
    SWITCH(51),
    SAME(52, 4, POOL_BOOL),
    SAME(53, 4, POOL_BOOL),
    SAME(57, 4, POOL_BOOL),
    SAME(58, 4, POOL_BOOL),
    U32(58, 8, 1, PICK_POOL, POOL_BOOL, 0, SHOWS_SAME, WHEN_VALUE_ON),
    LIST(61, 4, 93, POOL_SMALL),
    U32(62, 4, 1, PICK_POOL, POOL_SMALL, 0, SHOWS_SAME, WHEN_MODE_KNOWN),
    U32(66, 4, 1, PICK_LIST, 4, POOL_MEDIA, SHOWS_NOT, WHEN_ALWAYS),
    U32(68, 4, 1, PICK_LIST, 109, POOL_SMALL, SHOWS_SAME, WHEN_SWITCHED),
    SWITCH(68),
    SAME(69, 4, POOL_BOOL),
    SAME(70, 4, POOL_BOOL),
    U32(70, 8, 1, PICK_POOL, POOL_BOOL, 0, SHOWS_SAME, WHEN_VALUE_ONE),
    SAME(71, 4, POOL_MARGIN),
    SAME(71, 8, POOL_MARGIN),
    SAME(72, 4, POOL_BOOL),
    SAME(73, 4, POOL_BOOL),
    SAME(74, 4, POOL_BOOL),
    SAME(75, 4, POOL_BOOL),
    SAME(76, 4, POOL_BOOL),
    SAME(77, 4, POOL_BOOL),
    SAME(78, 4, POOL_BOOL),
    SAME(257, 4, POOL_SMALL),
    SAME(263, 4, POOL_BOOL),
    SAME(265, 4, POOL_SMALL),
    LIST(266, 4, 277, POOL_SMALL),
    I16(267, 8, POOL_PROFILE, WHEN_OBJECT),
    SAME(268, 4, POOL_BOOL),
    I16(269, 8, POOL_PROFILE, WHEN_OBJECT),

    // Page stamps: the flags are cut to their low three bits in the caller's record, which a
    // GET then shows; positions and forms of a stamp switched on, and with any on the font size.
    U32(47, 4, 1, PICK_FLAGS, 0x000F, 0x8000, SHOWS_SAME, WHEN_ALWAYS),
    TEXT(47, 8, 32, 1, TEXT_FONT),
    U32(47, 40, 1, PICK_POOL, POOL_FONT_SIZE, 7, SHOWS_SAME, WHEN_FLAG_BITS),
    U32(47, 44, 1, PICK_POOL, POOL_STAMP_PLACE, 1, SHOWS_SAME, WHEN_FLAG_BITS),
    U32(47, 48, 1, PICK_POOL, POOL_STAMP_PLACE, 1, SHOWS_SAME, WHEN_FLAG_BITS),
    U32(47, 52, 1, PICK_POOL, POOL_STAMP_PLACE, 2, SHOWS_SAME, WHEN_FLAG_BITS),
    U32(47, 56, 1, PICK_POOL, POOL_STAMP_PLACE, 2, SHOWS_SAME, WHEN_FLAG_BITS),
    U32(47, 60, 1, PICK_POOL, POOL_STAMP_PLACE, 4, SHOWS_SAME, WHEN_FLAG_BITS),
    U32(47, 64, 1, PICK_POOL, POOL_STAMP_PLACE, 4, SHOWS_SAME, WHEN_FLAG_BITS),
    TEXT(47, 68, 36, 1, TEXT_NAME),  // longer than the 33 bytes the setting holds
    U32(47, 104, 2, PICK_POOL, POOL_SMALL, 0, SHOWS_NOT, WHEN_ALWAYS),
    // Anti-copy pattern.
    POOLED(55, 4, POOL_GUARD_MODE),
    POOLED(55, 8, POOL_WM_COLOUR),
    POOLED(55, 12, POOL_DENSITY),
    POOLED(55, 16, POOL_SMALL),
    POOLED(55, 20, POOL_BOOL),
    TEXT(55, 24, 65, 1, TEXT_NAME),
    TEXT(55, 89, 35, 1, TEXT_FONT),
    POOLED(55, 124, POOL_FONT_SIZE),
    POOLED(55, 128, POOL_SMALL),
    POOLED(55, 132, POOL_ANGLE),
    POOLED(55, 136, POOL_GUARD_POSITION),
    POOLED(55, 140, POOL_PITCH),
    POOLED(55, 144, POOL_BOOL),
    POOLED(55, 148, POOL_FRAME),
    // Back and reverse covers: the tray of a cover switched on reads back.
    POOLED(64, 4, POOL_SMALL),
    U32(64, 8, 1, PICK_LIST, 2, POOL_TRAY, SHOWS_SAME, WHEN_VALUE_ON),
    POOLED(64, 12, POOL_BOOL),
    POOLED(65, 4, POOL_SMALL),
    U32(65, 8, 1, PICK_LIST, 2, POOL_TRAY, SHOWS_SAME, WHEN_VALUE_ON),
    POOLED(65, 12, POOL_BOOL),
    // Folding (type 255 off; the variant counts for types 5 to 7).
    POOLED(79, 4, POOL_FOLD_TYPE),
    POOLED(79, 8, POOL_SMALL),
    U32(79, 12, 1, PICK_FLAGS, 0x7, 0, SHOWS_NOT, WHEN_ALWAYS),
    // User preset: name and comment are not read by a set, the number is.
    TEXT(56, 264, 37, 1, TEXT_NAME),
    TEXT(56, 301, 513, 1, TEXT_NAME),
    POOLED(56, 816, POOL_PRESET),
    // Macros and quality slots; toner saving.
    U32(262, 4, 1, PICK_LIST, 266, POOL_MACRO, SHOWS_NOT, WHEN_ALWAYS),
    U32(262, 8, 1, PICK_LIST, 268, POOL_MACRO, SHOWS_NOT, WHEN_ALWAYS),
    U32(262, 12, 1, PICK_POOL, POOL_USER_MACRO, 0, SHOWS_SAME, WHEN_SWITCHED),
    POOLED(262, 28, POOL_BOOL),
    U32(264, 4, 1, PICK_LIST, 275, POOL_SMALL, SHOWS_SAME, WHEN_SWITCHED),
    SWITCH(264),
    // Chapter pages: operations 0 to 3 (and one the status does not have).
    POOLED(67, 4, POOL_BOOL),
    POOLED(67, 8, POOL_CHAPTER_OP),
    POOLED(67, 16, POOL_ENTRY),
    POOLED(67, 20, POOL_PAGE),
    POOLED(67, 24, POOL_CHAPTER_KIND),
    U32(67, 28, 1, PICK_LIST, 2, POOL_TRAY, SHOWS_NOT, WHEN_ALWAYS),
    POOLED(67, 32, POOL_SMALL),
    U32(67, 36, 2, PICK_POOL, POOL_PAGE, 0, SHOWS_NOT, WHEN_ALWAYS),
    // Authentication state (read only), credentials, mode and network key.
    POOLED(54, 4, POOL_SMALL),
    POOLED(59, 4, POOL_SMALL),
    TEXT(59, 8, 257, 1, TEXT_LOGIN),
    TEXT(59, 265, 259, 1, TEXT_LOGIN),
    POOLED(60, 4, POOL_SMALL),
    TEXT(60, 8, 33, 1, TEXT_LOGIN),
    // Driver information: the sub-request at 4 decides what 24 and the text at 40 mean (a
    // stored watermark for 247, the pass-through word for 254; the user code for 246, the
    // tracking id for 256). The text is mostly digits, else any characters (the second row
    // overwrites the first unless it skips the field).
    POOLED(50, 4, POOL_SUBREQUEST),
    U32(50, 24, 1, PICK_LIST, 32, POOL_WORD, SHOWS_NOT, WHEN_ALWAYS),
    TEXT(50, 40, 21, 1, TEXT_NAME),
    TEXT(50, 40, 21, 1, TEXT_DIGITS),
    // Tray information (read only).
    U32(63, 4, 1, PICK_LIST, 2, POOL_TRAY, SHOWS_NOT, WHEN_ALWAYS),
};

#undef U32
#undef I16
#undef TEXT
#undef LIST
#undef SAME
#undef SWITCH
#undef POOLED

// The records longer than 32 bytes at their largest version: the buffers are sized by them
// also where a handler is missing or the level lacks the version (a set reads the record's
// whole size, which the library cannot know).
struct LargestRecord {
  uint32_t status;
  int32_t size;
};
const LargestRecord kLargestRecords[] = {{1, 824}, {10, 484}, {16, 420}, {26, 392}, {47, 108}, {50, 300},
                                         {55, 172}, {56, 824}, {59, 524}, {60, 44},  {63, 56},  {67, 40}};

// Texts of each flavour; a built text is one of them or made of random characters.
const char *const kPaths[] = {"", "rel\\x.ini", "C:\\missing\\x.ini", "C:\\new\\x.qpy", "x.txt", "C:\\pic.bmp"};
const char *const kFiles[] = {"", "merge", "a:b", "x.qpy", "name\"q"};
const char *const kFonts[] = {"", "Arial", "korv sans", "Korv Sans"};

// Effects a refused set leaves in place, as the settings API documents them: the roll-back
// restores the DEVMODE, the work settings and the chapter rows, not what a handler has already
// handed on elsewhere. So after a refused set of the status on the left, the GETs on the right
// are not compared: the settings file and the job type exchange job-code items with the plug-in
// (1, 10 and 26 read them back) and the job type stores itself in the per-user store (10 reads
// it back); the API watermark is stored as slot 256 (16 and 17 read it); the preview printing
// is stored at once (57 reads it back); the authentication records write printer-configuration
// settings (ids from 10001, 54, 59, 60 and 75 read them) and hand the user name, password and
// network key to the job-code plug-in (1, 10, 26); the driver information's user code goes to
// the plug-in or to printer data as "JCUserCode" (1, 10, 26) and its stored-watermark choice is
// saved as slot 256 (16, 17).
// Not listed, as no GET reads them back: the quality slot 128 the macros record saves (no GET
// reads a quality slot), and the section-3 settings the user preset writes to printer data
// and the chapter record reloads from there (its GET saves them back): after a refused set the
// engine writes the restored settings to printer data again, so a later reload reads what was
// there before.
struct OutsideEffect {
  uint32_t setStatus;
  std::array<uint32_t, 7> notCompared;  // ended by 0
};
const OutsideEffect kOutsideEffects[] = {
    {1, {1, 10, 26}},
    {10, {10, 26}},
    {16, {16, 17}},
    {26, {10, 26}},
    {50, {1, 10, 16, 17, 26}},
    {57, {57}},
    {59, {1, 10, 26, 54, 59, 60, 75}},
    {60, {1, 10, 26, 54, 59, 60, 75}},
};

// GETs the snapshot takes besides each status's plain one, with an input field set: the
// pass-through word and the tracking id of the driver information, the first chapter page,
// the tray information of paper source 1.
struct GetProbe {
  uint32_t status;
  uint16_t offset;
  uint32_t value;
};
const GetProbe kProbes[] = {{50, 4, 254}, {50, 4, 256}, {67, 16, 1}, {63, 4, 1}};

// Statuses whose GET asks a capability that their APPLY does not (the anti-copy pattern's GET
// needs capability 84): after an accepted set the GET is read only while the capability answers.
struct GetGate {
  uint32_t status;
  uint16_t capability;
};
const GetGate kGetGates[] = {{55, 84}};

bool ComparedAfter(uint32_t setStatus, uint32_t getStatus) {
  for (const OutsideEffect &e : kOutsideEffects) {
    if (e.setStatus != setStatus) continue;
    for (uint32_t id : e.notCompared) {
      if (id == getStatus) return false;
    }
  }
  return true;
}

// The features the sample's model lacks for these records: output options, actions, object
// adjustment, the colour edits, notifications, preview, manual-tray orientation, load sharing,
// page separation, scaling, covers, mark paper, N-up layouts, shift margins, output paper, job
// types, paper rotation, sorting, punching, index printing, cover media and the watermark
// switch; and a custom paper size.
const char kRecordFeatures[] =
    "*OpenUI *QPD_IDC_OTHERS_CHOICE_DIRECTION: Boolean\n*DefaultQPD_IDC_OTHERS_CHOICE_DIRECTION: False\n*CloseUI\n"
    "*OpenUI *QPD_IDC_OTHERS_CHOICE_ORDER: Boolean\n*DefaultQPD_IDC_OTHERS_CHOICE_ORDER: False\n*CloseUI\n"
    "*OpenUI *QPD_IDC_OTHERS_CHOICE_REVERSAL: Boolean\n*DefaultQPD_IDC_OTHERS_CHOICE_REVERSAL: False\n*CloseUI\n"
    "*OpenUI *QPD_IDC_ACTION_CHOICE_SECURITY: Boolean\n*DefaultQPD_IDC_ACTION_CHOICE_SECURITY: False\n*CloseUI\n"
    "*OpenUI *QPD_IDC_ACTION_CHOICE_PROOF: Boolean\n*DefaultQPD_IDC_ACTION_CHOICE_PROOF: False\n*CloseUI\n"
    "*OpenUI *QPD_IDC_ACTION_CHOICE_STORED: Boolean\n*DefaultQPD_IDC_ACTION_CHOICE_STORED: False\n*CloseUI\n"
    "*OpenUI *QPD_IDC_ACTION_CHOICE_MERGE: Boolean\n*DefaultQPD_IDC_ACTION_CHOICE_MERGE: False\n*CloseUI\n"
    "*OpenUI *QPD_IDC_ACTION_CHOICE_OVERLAY: Boolean\n*DefaultQPD_IDC_ACTION_CHOICE_OVERLAY: False\n*CloseUI\n"
    "*OpenUI *QPD_IDC_ACTION_CHOICE_HOLD: Boolean\n*DefaultQPD_IDC_ACTION_CHOICE_HOLD: False\n*CloseUI\n"
    "*OpenUI *QPD_IDC_ACTION_CHOICE_SAVE: Boolean\n*DefaultQPD_IDC_ACTION_CHOICE_SAVE: False\n*CloseUI\n"
    "*OpenUI *QPD_IDC_ACTION_CHOICE_PRINT_AND_SAVE: Boolean\n*DefaultQPD_IDC_ACTION_CHOICE_PRINT_AND_SAVE: False\n*CloseUI\n"
    "*OpenUI *QPD_IDC_OTHERS_CHOICE_EMFSPOOL: Boolean\n*DefaultQPD_IDC_OTHERS_CHOICE_EMFSPOOL: False\n*CloseUI\n"
    "*OpenUI *QPD_IDC_USER_OTHERS_CHOICE_IMAGE: Boolean\n*DefaultQPD_IDC_USER_OTHERS_CHOICE_IMAGE: False\n*CloseUI\n"
    "*OpenUI *QPD_IDC_UTILITY_CHOICE_NOTIFY_PRINTOUT: Boolean\n*DefaultQPD_IDC_UTILITY_CHOICE_NOTIFY_PRINTOUT: False\n*CloseUI\n"
    "*OpenUI *QPD_IDC_UTILITY_CHOICE_NOTIFY_ERROR: Boolean\n*DefaultQPD_IDC_UTILITY_CHOICE_NOTIFY_ERROR: False\n*CloseUI\n"
    "*OpenUI *QPD_IDC_UTILITY_CHOICE_PREVIEW: Boolean\n*DefaultQPD_IDC_UTILITY_CHOICE_PREVIEW: False\n*CloseUI\n"
    "*OpenUI *QPD_IDC_ORIENTATION_CHOICE_ORIENTATION: Boolean\n*DefaultQPD_IDC_ORIENTATION_CHOICE_ORIENTATION: False\n*CloseUI\n"
    "*OpenUI *QPD_PageSeparation: Boolean\n*DefaultQPD_PageSeparation: False\n*CloseUI\n"
    "*OpenUI *QPD_IDC_INIT_CHOICE_NEAR_STANDARD_SIZE: Boolean\n*DefaultQPD_IDC_INIT_CHOICE_NEAR_STANDARD_SIZE: False\n*CloseUI\n"
    "*OpenUI *QPD_IDC_BASIC_CHOICE_SCALE: Boolean\n*DefaultQPD_IDC_BASIC_CHOICE_SCALE: False\n*CloseUI\n"
    "*OpenUI *QPD_IDC_BASIC_CHOICE_COVER: Boolean\n*DefaultQPD_IDC_BASIC_CHOICE_COVER: False\n*CloseUI\n"
    "*OpenUI *QPD_IDC_BASIC_CHOICE_MARKPAPER: Boolean\n*DefaultQPD_IDC_BASIC_CHOICE_MARKPAPER: False\n*CloseUI\n"
    "*OpenUI *QPD_IDC_FINISH_CHOICE_PUNCH: Boolean\n*DefaultQPD_IDC_FINISH_CHOICE_PUNCH: False\n*CloseUI\n"
    "*OpenUI *QPD_IDC_OTHERS_CHOICE_INDEX: Boolean\n*DefaultQPD_IDC_OTHERS_CHOICE_INDEX: False\n*CloseUI\n"
    "*OpenUI *QPD_IDC_EDIT_CHOICE_STAMP: Boolean\n*DefaultQPD_IDC_EDIT_CHOICE_STAMP: False\n*CloseUI\n"
    "*OpenUI *QPD_IDC_BASIC_CHOICE_CENTERING: Boolean\n*DefaultQPD_IDC_BASIC_CHOICE_CENTERING: False\n*CloseUI\n"
    "*OpenUI *QPD_IDC_EDIT_CHOICE_NUP_LINE: Boolean\n*DefaultQPD_IDC_EDIT_CHOICE_NUP_LINE: False\n*CloseUI\n"
    "*OpenUI *QPD_IDC_OTHERS_CHOICE_EMULATION: PickOne\n*DefaultQPD_IDC_OTHERS_CHOICE_EMULATION: IDS_EMULATION_NONE\n*QPD_IDC_OTHERS_CHOICE_EMULATION IDS_EMULATION_NONE: \"ULATION_NONE\"\n*QPD_IDC_OTHERS_CHOICE_EMULATION IDS_EMULATION_YPDL: \"ULATION_YPDL\"\n*QPD_IDC_OTHERS_CHOICE_EMULATION IDS_EMULATION_PS3: \"MULATION_PS3\"\n*CloseUI\n"
    "*OpenUI *QPD_IDC_INIT_CHOICE_PRINTAREA: PickOne\n*DefaultQPD_IDC_INIT_CHOICE_PRINTAREA: IDS_PRINTAREA_YPDL\n*QPD_IDC_INIT_CHOICE_PRINTAREA IDS_PRINTAREA_YPDL: \"INTAREA_YPDL\"\n*QPD_IDC_INIT_CHOICE_PRINTAREA IDS_PRINTAREA_STANDARD: \"REA_STANDARD\"\n*QPD_IDC_INIT_CHOICE_PRINTAREA IDS_PRINTAREA_MAX: \"RINTAREA_MAX\"\n*CloseUI\n"
    "*OpenUI *QPD_RADIOLIST_14: PickOne\n*DefaultQPD_RADIOLIST_14: IDC_USER_QUALITY_RADIO_ALL\n*QPD_RADIOLIST_14 IDC_USER_QUALITY_RADIO_ALL: \"TY_RADIO_ALL\"\n*QPD_RADIOLIST_14 IDC_USER_QUALITY_RADIO_OBJECT: \"RADIO_OBJECT\"\n*CloseUI\n"
    "*OpenUI *QPD_RADIOLIST_15: PickOne\n*DefaultQPD_RADIOLIST_15: IDC_USER_QUALITY_RADIO_TEXT\n*QPD_RADIOLIST_15 IDC_USER_QUALITY_RADIO_TEXT: \"Y_RADIO_TEXT\"\n*QPD_RADIOLIST_15 IDC_USER_QUALITY_RADIO_LINE: \"Y_RADIO_LINE\"\n*QPD_RADIOLIST_15 IDC_USER_QUALITY_RADIO_PHOTO: \"_RADIO_PHOTO\"\n*CloseUI\n"
    "*OpenUI *QPD_RADIOLIST_23: PickOne\n*DefaultQPD_RADIOLIST_23: IDC_ORIENTATION_RADIO_PORTRAIT\n*QPD_RADIOLIST_23 IDC_ORIENTATION_RADIO_PORTRAIT: \"DIO_PORTRAIT\"\n*QPD_RADIOLIST_23 IDC_ORIENTATION_RADIO_LANDSCAPE: \"IO_LANDSCAPE\"\n*CloseUI\n"
    "*OpenUI *QPD_RADIOLIST_18: PickOne\n*DefaultQPD_RADIOLIST_18: IDC_COMMAND_RADIO_AUTO32\n*QPD_RADIOLIST_18 IDC_COMMAND_RADIO_AUTO32: \"RADIO_AUTO32\"\n*QPD_RADIOLIST_18 IDC_COMMAND_RADIO_PRINTER32: \"IO_PRINTER32\"\n*QPD_RADIOLIST_18 IDC_COMMAND_RADIO_DRIVER32: \"DIO_DRIVER32\"\n*QPD_RADIOLIST_18 IDC_COMMAND_RADIO_AUTO16: \"RADIO_AUTO16\"\n*QPD_RADIOLIST_18 IDC_COMMAND_RADIO_PRINTER16: \"IO_PRINTER16\"\n*QPD_RADIOLIST_18 IDC_COMMAND_RADIO_DRIVER16: \"DIO_DRIVER16\"\n*CloseUI\n"
    "*OpenUI *QPD_IDC_BASIC_CHOICE_SCALE_TYPE: PickOne\n*DefaultQPD_IDC_BASIC_CHOICE_SCALE_TYPE: IDS_SCALE_PAPER\n*QPD_IDC_BASIC_CHOICE_SCALE_TYPE IDS_SCALE_PAPER: \"_SCALE_PAPER\"\n*QPD_IDC_BASIC_CHOICE_SCALE_TYPE IDS_SCALE_ZOOM: \"S_SCALE_ZOOM\"\n*QPD_IDC_BASIC_CHOICE_SCALE_TYPE IDS_SCALE_INDEPENDENCE: \"INDEPENDENCE\"\n*CloseUI\n"
    "*OpenUI *QPD_RADIOLIST_9: PickOne\n*DefaultQPD_RADIOLIST_9: IDC_COVER_RADIO_NOPRINT\n*QPD_RADIOLIST_9 IDC_COVER_RADIO_NOPRINT: \"ADIO_NOPRINT\"\n*QPD_RADIOLIST_9 IDC_COVER_RADIO_SPRINT: \"RADIO_SPRINT\"\n*QPD_RADIOLIST_9 IDC_COVER_RADIO_DPRINT: \"RADIO_DPRINT\"\n*CloseUI\n"
    "*OpenUI *QPD_IDC_COVER_CHOICE_TRAY: PickOne\n*DefaultQPD_IDC_COVER_CHOICE_TRAY: IDS_SOURCE_TRAY1\n*QPD_IDC_COVER_CHOICE_TRAY IDS_SOURCE_TRAY1: \"SOURCE_TRAY1\"\n*QPD_IDC_COVER_CHOICE_TRAY IDS_SOURCE_TRAY2: \"SOURCE_TRAY2\"\n*QPD_IDC_COVER_CHOICE_TRAY IDS_SOURCE_MANUAL: \"OURCE_MANUAL\"\n*CloseUI\n"
    "*OpenUI *QPD_RADIOLIST_10: PickOne\n*DefaultQPD_RADIOLIST_10: IDC_MARK_RADIO_NOPRINT\n*QPD_RADIOLIST_10 IDC_MARK_RADIO_NOPRINT: \"ADIO_NOPRINT\"\n*QPD_RADIOLIST_10 IDC_MARK_RADIO_SPRINT: \"RADIO_SPRINT\"\n*CloseUI\n"
    "*OpenUI *QPD_IDC_MARK_CHOICE_TRAY: PickOne\n*DefaultQPD_IDC_MARK_CHOICE_TRAY: IDS_SOURCE_TRAY1\n*QPD_IDC_MARK_CHOICE_TRAY IDS_SOURCE_TRAY1: \"SOURCE_TRAY1\"\n*QPD_IDC_MARK_CHOICE_TRAY IDS_SOURCE_MANUAL: \"OURCE_MANUAL\"\n*CloseUI\n"
    "*OpenUI *QPD_IDC_EDIT_CHOICE_NUP_TYPE: PickOne\n*DefaultQPD_IDC_EDIT_CHOICE_NUP_TYPE: IDB_E_LAY_2A_P\n*QPD_IDC_EDIT_CHOICE_NUP_TYPE IDB_E_LAY_2A_P: \"B_E_LAY_2A_P\"\n*QPD_IDC_EDIT_CHOICE_NUP_TYPE IDB_E_LAY_2B_P: \"B_E_LAY_2B_P\"\n*QPD_IDC_EDIT_CHOICE_NUP_TYPE IDB_E_LAY_4A_P: \"B_E_LAY_4A_P\"\n*QPD_IDC_EDIT_CHOICE_NUP_TYPE IDB_E_LAY_9A_P: \"B_E_LAY_9A_P\"\n*CloseUI\n"
    "*OpenUI *QPD_IDC_MARGIN_CHOICE_POSITION: PickOne\n*DefaultQPD_IDC_MARGIN_CHOICE_POSITION: IDS_MARGIN_SHIFT_RB\n*QPD_IDC_MARGIN_CHOICE_POSITION IDS_MARGIN_SHIFT_RB: \"GIN_SHIFT_RB\"\n*QPD_IDC_MARGIN_CHOICE_POSITION IDS_MARGIN_SHIFT_LB: \"GIN_SHIFT_LB\"\n*QPD_IDC_MARGIN_CHOICE_POSITION IDS_MARGIN_SHIFT_RT: \"GIN_SHIFT_RT\"\n*CloseUI\n"
    "*OpenUI *QPD_IDC_PRESET_CHOICE_PRINTSIZE: PickOne\n*DefaultQPD_IDC_PRESET_CHOICE_PRINTSIZE: IDS_PRINTSIZE_SAME\n*QPD_IDC_PRESET_CHOICE_PRINTSIZE IDS_PRINTSIZE_SAME: \"INTSIZE_SAME\"\n*QPD_IDC_PRESET_CHOICE_PRINTSIZE IDS_PAPERSIZE_A4: \"PAPERSIZE_A4\"\n*QPD_IDC_PRESET_CHOICE_PRINTSIZE IDS_PAPERSIZE_A5: \"PAPERSIZE_A5\"\n*CloseUI\n"
    "*OpenUI *QPD_IDC_PRESET_CHOICE_PRINTTYPE: PickOne\n*DefaultQPD_IDC_PRESET_CHOICE_PRINTTYPE: IDS_PRINTTYPE_NORMAL\n*QPD_IDC_PRESET_CHOICE_PRINTTYPE IDS_PRINTTYPE_NORMAL: \"TTYPE_NORMAL\"\n*QPD_IDC_PRESET_CHOICE_PRINTTYPE IDS_PRINTTYPE_MARGE: \"NTTYPE_MARGE\"\n*QPD_IDC_PRESET_CHOICE_PRINTTYPE IDS_PRINTTYPE_PROOF: \"NTTYPE_PROOF\"\n*QPD_IDC_PRESET_CHOICE_PRINTTYPE IDS_PRINTTYPE_SECURITY: \"YPE_SECURITY\"\n*QPD_IDC_PRESET_CHOICE_PRINTTYPE IDS_PRINTTYPE_HOLD: \"INTTYPE_HOLD\"\n*QPD_IDC_PRESET_CHOICE_PRINTTYPE IDS_PRINTTYPE_SAVE: \"INTTYPE_SAVE\"\n*QPD_IDC_PRESET_CHOICE_PRINTTYPE IDS_PRINTTYPE_PRINT_AND_SAVE: \"INT_AND_SAVE\"\n*QPD_IDC_PRESET_CHOICE_PRINTTYPE IDS_PRINTTYPE_STORED: \"TTYPE_STORED\"\n*CloseUI\n"
    "*OpenUI *QPD_RADIOLIST_33: PickOne\n*DefaultQPD_RADIOLIST_33: IDC_ROTATION3_RADIO_PRINTER\n*QPD_RADIOLIST_33 IDC_ROTATION3_RADIO_PRINTER: \"ADIO_PRINTER\"\n*QPD_RADIOLIST_33 IDC_ROTATION3_RADIO_EMULATION: \"IO_EMULATION\"\n*CloseUI\n"
    "*OpenUI *QPD_IDC_ROTATION3_CHOICE_LAYOUT: PickOne\n*DefaultQPD_IDC_ROTATION3_CHOICE_LAYOUT: IDS_ROTATION3_LAYOUT_ROTATE_NATURAL\n*QPD_IDC_ROTATION3_CHOICE_LAYOUT IDS_ROTATION3_LAYOUT_ROTATE_NATURAL: \"TATE_NATURAL\"\n*QPD_IDC_ROTATION3_CHOICE_LAYOUT IDS_ROTATION3_LAYOUT_ROTATE_SHRINK: \"OTATE_SHRINK\"\n*QPD_IDC_ROTATION3_CHOICE_LAYOUT IDS_ROTATION3_LAYOUT_ROTATE_NEWPAGE: \"TATE_NEWPAGE\"\n*CloseUI\n"
    "*OpenUI *QPD_IDC_ROTATION3_CHOICE_BOOKLET: PickOne\n*DefaultQPD_IDC_ROTATION3_CHOICE_BOOKLET: IDS_ROTATION3_BOOKLET_ROTATE_SHRINK\n*QPD_IDC_ROTATION3_CHOICE_BOOKLET IDS_ROTATION3_BOOKLET_ROTATE_SHRINK: \"OTATE_SHRINK\"\n*QPD_IDC_ROTATION3_CHOICE_BOOKLET IDS_ROTATION3_BOOKLET_ROTATE_NATURAL: \"TATE_NATURAL\"\n*CloseUI\n"
    "*OpenUI *QPD_RADIOLIST_7: PickOne\n*DefaultQPD_RADIOLIST_7: IDC_SORT_RADIO_STANDARD\n*QPD_RADIOLIST_7 IDC_SORT_RADIO_STANDARD: \"DIO_STANDARD\"\n*QPD_RADIOLIST_7 IDC_SORT_RADIO_ROTATION: \"DIO_ROTATION\"\n*QPD_RADIOLIST_7 IDC_SORT_RADIO_SHIFT: \"_RADIO_SHIFT\"\n*CloseUI\n"
    "*OpenUI *QPD_IDC_FINISH_CHOICE_PUNCH_TYPE: PickOne\n*DefaultQPD_IDC_FINISH_CHOICE_PUNCH_TYPE: IDB_E_PUN_L_P\n*QPD_IDC_FINISH_CHOICE_PUNCH_TYPE IDB_E_PUN_L_P: \"DB_E_PUN_L_P\"\n*QPD_IDC_FINISH_CHOICE_PUNCH_TYPE IDB_E_PUN_T_P: \"DB_E_PUN_T_P\"\n*QPD_IDC_FINISH_CHOICE_PUNCH_TYPE IDB_E_PUN_R_P: \"DB_E_PUN_R_P\"\n*CloseUI\n"
    "*OpenUI *QPD_IDC_COVER_CHOICE_MEDIATYPE: PickOne\n*DefaultQPD_IDC_COVER_CHOICE_MEDIATYPE: IDS_MEDIATYPE_NORMAL\n*QPD_IDC_COVER_CHOICE_MEDIATYPE IDS_MEDIATYPE_NORMAL: \"ATYPE_NORMAL\"\n*QPD_IDC_COVER_CHOICE_MEDIATYPE IDS_MEDIATYPE_RECYCLED: \"YPE_RECYCLED\"\n*QPD_IDC_COVER_CHOICE_MEDIATYPE IDS_MEDIATYPE_THICK: \"IATYPE_THICK\"\n*CloseUI\n"
    "*OpenUI *QPD_IDC_PRESET_EDIT_SCALE: Numeric\n*NumericValue: \"100 25 1 400 0 0 1 1\"\n*CloseUI\n"
    "*OpenUI *QPD_IDC_PRESET_EDIT_SCALE_V: Numeric\n*NumericValue: \"100 25 1 400 0 0 1 1\"\n*CloseUI\n"
    "*OpenUI *QPD_IDC_USER_QUALITY_EDIT_BRIGHTNESS: Numeric\n*NumericValue: \"0 0 1 10 0 0 1 1\"\n*CloseUI\n"
    "*OpenUI *QPD_IDC_USER_QUALITY_EDIT_CONTRAST: Numeric\n*NumericValue: \"0 0 1 10 0 0 1 1\"\n*CloseUI\n"
    "*OpenUI *QPD_IDC_EDIT_EDIT_MARGIN: Numeric\n*NumericValue: \"0 0 1 2400 0 0 1 1\"\n*CloseUI\n"
    "*OpenUI *QPD_IDC_MARGIN_EDIT_MARGIN_TB: Numeric\n*NumericValue: \"0 0 1 2400 0 0 1 1\"\n*CloseUI\n";

class RecordsRollbackTest : public korvtest::RecordsTest,
                            public testing::WithParamInterface<std::tuple<bool, int32_t>> {
 protected:
  void SetUp() override {
    korvtest::SamplePrinterTest::SetUp();
    ResetStatusEngineHooks();
  }
  void TearDown() override {
    guard_.reset();
    FreeDescriptionCache();
    ApiSetLevel(API_LEVEL_LOAD_CURRENT);
    korvtest::SamplePrinterTest::TearDown();
  }

  // The sample's model with a custom size among its papers and the records' features.
  static std::string FeaturedModel() {
    std::string model = SampleModel();
    const std::string legal = "*QPD_IDC_PRESET_CHOICE_PAPERSIZE IDS_PAPERSIZE_LEGAL: \"LEGAL\"";
    const size_t at = model.find(legal);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos) {
      model.insert(at + legal.size(), "\n*QPD_IDC_PRESET_CHOICE_PAPERSIZE IDS_FREESIZE_INPUT: \"CUSTOM\"");
    }
    return model + "\n" + kRecordFeatures;
  }

  // A handle at `level`, negotiated as a caller does; the offered statuses with their sizes
  // and the capability lists the builder draws from.
  void Enable(bool featured, int32_t level) {
    if (featured) {
      korvtest::WriteModelFile(ModelPath(), FeaturedModel());
    }
    FreeDescriptionCache();
    guard_ = std::make_unique<CoreBuildGuard>(CORE_BUILD_SETTINGS_API, [this] { KORVDrvDisable(handle_); });
    ASSERT_EQ(KORVDrvCheckAPIVer("KORV Sample Laser"), API_LEVEL_MAX);
    const KORVDRV_INIT_INFO info = {0, level};
    ASSERT_EQ(KORVDrvInit(1, &info), 1);
    handle_ = KORVDrvEnable("KORV Sample Laser");
    ASSERT_NE(handle_, 0);
    ASSERT_EQ(ApiGetLevel(), level);
    bitmapBytes_ = level < 6 ? KORVDRV_CHANGED_BITMAP_BYTES_OLD : KORVDRV_CHANGED_BITMAP_BYTES;

    // The offered statuses: capability 0's bitmap, each with the size of its own version.
    std::array<uint8_t, 64> offered{};
    ASSERT_EQ(KORVDrvGetCaps(handle_, 0, offered.data()), static_cast<int32_t>(bitmapBytes_));
    statuses_.clear();
    for (uint32_t id = 1; id <= 512; ++id) {
      if ((offered[(id - 1) >> 3] & (0x80u >> ((id - 1) & 7u))) == 0) continue;
      const StatusDescriptor *row = FindStatusDescriptor(id);
      ASSERT_NE(row, nullptr) << "status " << id << " offered without a row";
      Status s;
      s.id = id;
      s.version = row->recordVersion;
      // The largest of its versions (a version the level lacks answers -1).
      s.size = 32;
      for (uint32_t v = 0; v <= s.version; ++v) {
        s.size = std::max(s.size, KORVDrvGetStatus(handle_, static_cast<int32_t>(id), nullptr, static_cast<int32_t>(v)));
      }
      for (const LargestRecord &r : kLargestRecords) {
        if (r.status == id) s.size = std::max(s.size, r.size);
      }
      statuses_.push_back(s);
    }
    ASSERT_GT(statuses_.size(), 30u);
    probes_.clear();
    for (const GetProbe &p : kProbes) {
      for (const Status &s : statuses_) {
        if (s.id == p.status) probes_.push_back({p.status, p.offset, p.value, s.size});
      }
    }
    lists_.clear();
  }

  struct Status {
    uint32_t id;
    uint32_t version;
    int32_t size;
  };
  struct Probe {
    uint32_t status;
    uint16_t offset;
    uint32_t value;
    int32_t size;
  };

  // The 4-byte entries capability `id` lists now (kept for the run).
  const std::vector<uint32_t> &List(uint16_t id) {
    auto found = lists_.find(id);
    if (found != lists_.end()) return found->second;
    std::vector<uint32_t> &list = lists_[id];
    const int32_t count = KORVDrvGetCaps(handle_, id, nullptr);
    if (count > 0 && count < 4096) {
      std::vector<uint32_t> entries(static_cast<size_t>(count) + 4, 0);
      if (KORVDrvGetCaps(handle_, id, entries.data()) == count) list.assign(entries.begin(), entries.begin() + count);
    }
    return list;
  }

  // Every status GET (each at its own version, into a zeroed record) and the working DEVMODE.
  struct Snapshot {
    std::vector<uint8_t> devmode;
    std::vector<std::vector<uint8_t>> records;
    std::vector<int32_t> results;
  };
  Snapshot Take() {
    Snapshot s;
    s.devmode.assign(KORVDRV_DEVMODE_BYTES, 0);
    EXPECT_EQ(KORVDrvGetDevmode(handle_, KORVDRV_DEVMODE_CURRENT, s.devmode.data()), KORVDRV_DEVMODE_BYTES);
    for (const Status &status : statuses_) {
      std::vector<uint8_t> record(static_cast<size_t>(status.size), 0);
      s.results.push_back(KORVDrvGetStatus(handle_, static_cast<int32_t>(status.id), record.data(), 0));
      s.records.push_back(std::move(record));
    }
    for (const Probe &probe : probes_) {
      std::vector<uint8_t> record(static_cast<size_t>(probe.size), 0);
      PutRecordU32(record.data(), probe.offset, probe.value);
      s.results.push_back(KORVDrvGetStatus(handle_, static_cast<int32_t>(probe.status), record.data(), 0));
      s.records.push_back(std::move(record));
    }
    return s;
  }

  uint32_t Draw(const std::vector<uint32_t> &values) {
    return values.empty() ? 0 : values[rng_() % values.size()];
  }
  uint32_t PickValue(const FieldRow &f) {
    switch (f.pick) {
      case PICK_LIST: {
        const std::vector<uint32_t> &list = List(f.source);
        if (list.empty() || rng_() % 7 == 0) return Draw(kPools[f.alt]);
        if (rng_() % 8 == 0) {
          // A value the list does not offer.
          const uint32_t outside[] = {*std::max_element(list.begin(), list.end()) + 1, 0xFFFFu, 9999u, 0x7FFFFFFFu};
          return outside[rng_() % 4];
        }
        return Draw(list);
      }
      case PICK_POOL:
        return Draw(kPools[f.source]);
      case PICK_FLAGS:
        return static_cast<uint32_t>(rng_()) & (f.source | static_cast<uint32_t>(f.alt) << 16);
      default:
        return 0;
    }
  }
  void PickText(const FieldRow &f, uint8_t *field) {
    std::string text;
    static const char kLetters[] = "abcXYZ0123456789";
    static const char kPrintable[] = "aZ09 _-.\"\\:";
    const size_t length = rng_() % f.width;
    switch (f.source) {
      case TEXT_DIGITS:
        for (size_t i = 0; i < std::min<size_t>(length, 9); ++i) text += static_cast<char>('0' + rng_() % 10);
        if (!text.empty() && rng_() % 6 == 0) text[rng_() % text.size()] = 'x';
        break;
      case TEXT_ALNUM:
        for (size_t i = 0; i < std::min<size_t>(length, 9); ++i) text += kLetters[rng_() % 16];
        if (!text.empty() && rng_() % 6 == 0) text[rng_() % text.size()] = '.';
        break;
      case TEXT_NAME:
        for (size_t i = 0; i < length; ++i) text += kPrintable[rng_() % (sizeof(kPrintable) - 1)];
        break;
      case TEXT_FILE:
        text = kFiles[rng_() % std::size(kFiles)];
        break;
      case TEXT_PATH:
        text = kPaths[rng_() % std::size(kPaths)];
        break;
      case TEXT_FONT:
        text = kFonts[rng_() % std::size(kFonts)];
        break;
      case TEXT_LOGIN: {
        // Mostly short; now and then a character a login may not hold (a control, a lead
        // byte, DEL) or a space or tilde, the ends of what a network key takes.
        static const char kLogin[] = "abcXYZ019._-@";
        static const char kEdges[] = {'\x7F', '\x81', '\t', ' ', '~'};
        const size_t n = rng_() % 4 == 0 ? length : length % 13;
        for (size_t i = 0; i < n; ++i) text += kLogin[rng_() % (sizeof(kLogin) - 1)];
        if (!text.empty() && rng_() % 8 == 0) text[rng_() % text.size()] = kEdges[rng_() % std::size(kEdges)];
        break;
      }
    }
    std::memset(field, 0, f.width);
    if (rng_() % 12 == 0) {
      std::memset(field, 'A', f.width);  // no NUL within the field
      return;
    }
    std::memcpy(field, text.data(), std::min<size_t>(text.size(), f.width - 1u));
  }

  // A record for `status` at `version`: the status's current record with fields picked from
  // its layout rows (a status without rows gets small values at random u32 fields).
  std::vector<uint8_t> Build(const Status &status, uint32_t version) {
    std::vector<uint8_t> record(static_cast<size_t>(status.size) + 16, 0);
    const uint32_t getVersion = std::clamp<uint32_t>(version, 1, status.version);
    KORVDrvGetStatus(handle_, static_cast<int32_t>(status.id), record.data(), static_cast<int32_t>(getVersion));
    bool rows = false;
    for (const FieldRow &f : kFields) {
      if (f.status != status.id) continue;
      rows = true;
      if (f.offset + f.width > status.size || rng_() % 4 == 0) continue;
      if (f.pick == PICK_TEXT) {
        PickText(f, record.data() + f.offset);
      } else if (f.width == 2) {
        PutRecordU16(record.data(), f.offset, static_cast<uint16_t>(PickValue(f)));
      } else {
        PutRecordU32(record.data(), f.offset, PickValue(f));
      }
    }
    if (!rows && status.size > 4) {
      for (int i = 0, n = 1 + static_cast<int>(rng_() % 2); i < n; ++i) {
        const size_t offset = 4 + 4 * (rng_() % static_cast<size_t>((status.size - 4) / 4));
        PutRecordU32(record.data(), offset, Draw(kPools[POOL_SMALL]));
      }
    }
    // Punch names in copy mode write through the caller's 32-bit address at 28: never in the
    // loop (a set of that sub-request is refused, but the record stays a size request).
    if (status.id == 50 && RecordU32(record.data(), 4) == 248 && RecordU32(record.data(), 24) == 1) {
      PutRecordU32(record.data(), 24, 0);
    }
    PutRecordU32(record.data(), 0, version);
    return record;
  }

  // The GET of `id` at `version` after an accepted set (with the u32 `input` at `inputAt`).
  std::vector<uint8_t> Get(uint32_t id, uint32_t version, uint16_t inputAt = 0, uint32_t input = 0) {
    std::vector<uint8_t> record(1024, 0);
    if (inputAt != 0) PutRecordU32(record.data(), inputAt, input);
    EXPECT_NE(KORVDrvGetStatus(handle_, static_cast<int32_t>(id), record.data(), static_cast<int32_t>(version)), -1)
        << "GET " << id << " v" << version << " code " << KORVDrvGetLastError(handle_);
    return record;
  }

  // Whether VERIFY compared field `f` of the accepted `record` (of record version `version`).
  bool Compared(const FieldRow &f, const uint8_t *record, uint32_t version) {
    const uint32_t at4 = RecordU32(record, 4);
    const bool switched = RecordU32(record, 28) != 0;
    if (f.shows == SHOWS_NOT || version < f.version) return false;
    switch (f.when) {
      case WHEN_ALWAYS:
      case WHEN_OBJECT:
        return true;
      case WHEN_SWITCHED:
        return switched;
      case WHEN_CUSTOM:
        if (f.status == 8) return at4 == 448;
        return at4 == 256 && RecordU32(record, 8) <= 32760 && RecordU32(record, 12) <= 32760;
      case WHEN_PERCENT:
        return switched && (at4 == 1 || at4 == 3);
      case WHEN_PERCENT_V:
        return switched && at4 == 3;
      case WHEN_NUP_LINE:
        return switched && at4 <= 32768;
      case WHEN_SEPARATION: {
        const int32_t offered = KORVDrvGetCaps(handle_, 76, nullptr);
        return switched && offered != -1 && offered != 0;
      }
      case WHEN_ROTATION:
        return version == 1 || RecordU32(record, 8) == 2;
      case WHEN_ROTATION_MODE:
        return version >= 2;
      case WHEN_VALUE_ON:
        return at4 != 0;
      case WHEN_VALUE_ONE:
        return at4 == 1;
      case WHEN_MODE_KNOWN:
        return at4 <= 2;
      case WHEN_FLAG_BITS:
        return (at4 & f.alt) != 0;
    }
    return false;
  }

  // After an accepted set: the GET shows every field VERIFY compared as the record holds it.
  void CheckAccepted(const Status &status, const std::vector<uint8_t> &record, const Snapshot &before) {
    // A status whose GET did not answer before the set (a capability gate of the GET alone,
    // as the anti-copy pattern's) has nothing to read back.
    for (size_t i = 0; i < statuses_.size(); ++i)
      if (statuses_[i].id == status.id && before.results[i] == -1) return;
    uint32_t version = RecordU32(record.data(), 0);
    // A version-0 rotation record writes nothing (and its VERIFY compares nothing).
    if (version == 0 && status.id == 28) return;
    version = version == 0 ? 1 : std::min(version, status.version);
    for (const GetGate &g : kGetGates) {
      if (g.status != status.id) continue;
      const int32_t answer = KORVDrvGetCaps(handle_, g.capability, nullptr);
      if (answer == -1 || answer == 0) return;
    }
    // The preset read back is the one the set chose (number 0 means the current one, which
    // the API's lower levels refuse).
    const std::vector<uint8_t> got =
        status.id == 56 ? Get(56, version, 816, RecordU32(record.data(), 816)) : Get(status.id, version);
    // The object whose variant an object-adjusted value went to (-1: the setting itself).
    int32_t object = -1;
    bool adjusted = false;
    for (const FieldRow &f : kFields) adjusted = adjusted || (f.status == status.id && f.when == WHEN_OBJECT);
    if (adjusted && RecordU32(Get(38, 1).data(), 4) == 1) object = static_cast<int32_t>(RecordU32(Get(257, 1).data(), 4));
    for (const FieldRow &f : kFields) {
      if (f.status != status.id || !Compared(f, record.data(), version)) continue;
      SCOPED_TRACE(testing::Message() << "status " << status.id << " offset " << f.offset);
      if (f.width == 2) {
        size_t at = f.offset;
        if (f.when == WHEN_OBJECT && object >= 0 && object <= 2) {
          at = status.id == 43 ? 14 + 6 * static_cast<size_t>(object) + (f.offset - 8)
                               : 10 + 2 * static_cast<size_t>(object);
        }
        EXPECT_EQ(RecordU16(got.data(), at), RecordU16(record.data(), f.offset));
      } else if (f.shows == SHOWS_ON) {
        EXPECT_NE(RecordU32(got.data(), f.offset), 0u);
      } else {
        EXPECT_EQ(RecordU32(got.data(), f.offset), RecordU32(record.data(), f.offset));
      }
    }
  }

  // One seeded set; false once a check failed.
  bool Step(uint32_t seed) {
    rng_.seed(seed);
    const Status &status = statuses_[rng_() % statuses_.size()];
    SCOPED_TRACE(testing::Message() << "seed " << seed << " status " << status.id);
    // Mostly a version the status has; else 0, or one above it (as its own, or with mode 2
    // which changes nothing).
    uint32_t version = 1 + static_cast<uint32_t>(rng_() % status.version);
    int32_t mode = 0;
    switch (rng_() % 12) {
      case 0:
        version = 0;
        break;
      case 1:
        version = status.version + 1;
        break;
      case 2:
        version = status.version + 1;
        mode = 2;
        break;
      default:
        break;
    }
    std::vector<uint8_t> record = Build(status, version);
    // Reading is not quite free: the job type's GET re-reads the job type from the per-user
    // store into the settings, and the DEVMODE is handed out after the rules ran. After a
    // change a first reading settles both and the second is the state the set starts from;
    // a refused set that lost nothing left that state as it was.
    if (!settledValid_) {
      Take();
      settled_ = Take();
      settledValid_ = true;
    }
    const Snapshot before = std::move(settled_);
    settledValid_ = false;
    std::array<uint8_t, 64> bitmap;
    bitmap.fill(0);
    if (mode != 2) std::fill(bitmap.begin(), bitmap.begin() + bitmapBytes_, 0xAA);
    const int32_t result = KORVDrvSetStatus(handle_, static_cast<int32_t>(status.id), record.data(), bitmap.data(), mode);
    const bool refused = result == -1 || mode == 2;
    if (mode == 2 && result != -1) {
      EXPECT_EQ(result, static_cast<int32_t>(status.version)) << "a newer record with mode 2 answers the version";
    } else if (!refused) {
      EXPECT_EQ(result, version > status.version ? static_cast<int32_t>(status.version) : 0);
      ++accepted_[status.id];
      CheckAccepted(status, record, before);
      return !HasFailure();
    }
    ++refused_[status.id];
    for (size_t i = 0; i < bitmapBytes_; ++i) EXPECT_EQ(bitmap[i], 0) << "bitmap byte " << i;
    Snapshot after = Take();
    EXPECT_TRUE(before.devmode == after.devmode) << "the DEVMODE changed, first at byte "
                                                 << FirstDifference(before.devmode, after.devmode);
    bool outside = false;
    for (size_t i = 0; i < before.records.size(); ++i) {
      const uint32_t id = i < statuses_.size() ? statuses_[i].id : probes_[i - statuses_.size()].status;
      if (!ComparedAfter(status.id, id)) {
        outside = true;
        continue;
      }
      const char *const probe = i < statuses_.size() ? "" : " (with its input field)";
      EXPECT_EQ(before.results[i], after.results[i]) << "GET " << id << probe;
      EXPECT_TRUE(before.records[i] == after.records[i])
          << "GET " << id << probe << " changed, first at byte " << FirstDifference(before.records[i], after.records[i]);
    }
    if (!outside) {
      settled_ = std::move(after);
      settledValid_ = true;
    }
    return !HasFailure();
  }

  static size_t FirstDifference(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return i;
  }

  size_t bitmapBytes_ = 64;
  std::vector<Status> statuses_;
  std::vector<Probe> probes_;  // the offered statuses' kProbes
  Snapshot settled_;  // the state as the last reading left it, while settledValid_
  bool settledValid_ = false;
  std::map<uint16_t, std::vector<uint32_t>> lists_;
  std::mt19937 rng_;
  std::map<uint32_t, int> accepted_;
  std::map<uint32_t, int> refused_;
};

}  // namespace

TEST_P(RecordsRollbackTest, RefusedSetsLoseNothingAndAcceptedOnesReadBack) {
  const auto [featured, level] = GetParam();
  Enable(featured, level);
  if (HasFatalFailure()) return;
  for (uint32_t seed = 1; seed <= 3000; ++seed) {
    if (!Step(seed)) return;
  }
  // The run reached both outcomes of most statuses it offers.
  int acceptedStatuses = 0;
  for (const auto &[id, count] : accepted_) acceptedStatuses += count > 0 ? 1 : 0;
  EXPECT_GT(acceptedStatuses, featured ? 20 : 10);
  EXPECT_GT(refused_.size(), statuses_.size() * 3 / 4);
}

INSTANTIATE_TEST_SUITE_P(ModelsAndLevels, RecordsRollbackTest,
                         testing::Combine(testing::Bool(), testing::Values(16, 15, 11, 5)),
                         [](const testing::TestParamInfo<std::tuple<bool, int32_t>> &info) {
                           return std::string(std::get<0>(info.param) ? "Featured" : "Sample") + "Level" +
                                  std::to_string(std::get<1>(info.param));
                         });
