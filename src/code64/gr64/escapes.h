// The escapes a printer device context of this driver answers: the standard four and the
// private ones that carry credentials, job texts and page facts between the modules.
#pragma once

#include "pdev.h"

#define ESC_QUERYESCSUPPORT 8u
#define ESC_SETCOPYCOUNT 17u
#define ESC_PASSTHROUGH 19u
#define ESC_GETTECHNOLOGY 20u
#define ESC_PAGE_GEOMETRY 42u
#define ESC_MAX_COPIES 999u

// The version text of escape 140: 25 characters and its NUL.
#define ESC_VERSION_TEXT "KORV Graphics Core 1.00.0"

// 1 for the escapes answered, the pass-through value for PASSTHROUGH, 0 for others.
ULONG IsEscapeSupported(const Pdev *pdev, ULONG escape);

// The escape on a checked PDEV. Every read stays inside `inSize` bytes of `in`; an output
// buffer smaller than the escape's output counts as none, so nothing past `outSize` bytes
// of `out` is ever written.
ULONG EscapeRun(Pdev *pdev, ULONG escape, ULONG inSize, const void *in, ULONG outSize, void *out);
