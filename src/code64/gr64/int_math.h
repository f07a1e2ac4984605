// Integer angles and lengths of the text path: sine and cosine of whole degrees, the
// arctangent search over tenths of a degree, the direction of a vector, an integer vector
// length and the product of a transform entry with an integer.
#pragma once

#include "platform/win_types.h"

#define SINE_ONE 16384   // the sine table's unit: 1/16384
#define TANGENT_ONE 32767
#define TANGENT_ENTRIES 450

// The single-precision product x * v truncated toward zero (held at the 32-bit limits when it
// lies beyond them; 0 for a product that is not a number).
LONG ScaleFloat(float x, LONG v);
// |b| when a is 0, |a| when b is 0, else the least r with r * r >= a * a + b * b, worked out
// in 64 bits (held at 0x7FFFFFFF when the length is beyond 32 bits).
LONG IntHypot(LONG a, LONG b);
// Sine and cosine of n whole degrees in units of 1/16384 (n below 0 taken modulo 360).
LONG SinTable(LONG n);
LONG CosTable(LONG n);
// The largest i in [lo, hi) whose tangent entry is below t, or lo when there is none; 0 for a
// range outside the table (0 <= lo <= hi <= 450).
SHORT AtanSearch(SHORT lo, SHORT hi, SHORT t);
// The direction of (x, y) in whole degrees, -180 to 180.
SHORT AngleOfVector(SHORT x, SHORT y);
