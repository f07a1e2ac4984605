// The probe driver's knobs and what it saw, shared by the probe and its tests.
#pragma once

#include "platform/ddi.h"

typedef struct ProbeKnobs {
  int banding;            // 1: banding surface (24 bpp bands), 0: vector device surface
  ULONG hooks;            // vector hooks (0: 0x24EB)
  int neverEnding;        // DrvNextBand never answers (-1, -1): past the last band it starts over
  int noEnablePdev;       // the table lacks index 0
  LONG width;             // page size in dots (0: 4960 x 7016)
  LONG height;
  int spool;              // write through the spool module "QV7RS124.DLL" of the driver folder
  int bandPastBottom;     // DrvNextBand asks for one band at or below the page's bottom, then ends
} ProbeKnobs;

#define PROBE_MAX_BANDS 32

typedef struct ProbeReport {
  ULONG hatchCount;            // DrvRealizeBrush calls
  ULONG lastHatch;
  LONG bandCount;              // DrvNextBand calls since the last DrvStartBanding
  LONG bandY[PROBE_MAX_BANDS]; // band origins seen by DrvNextBand
  const BYTE *band0;           // copies of bands 0 and 1 (24 bpp, top-down)
  const BYTE *band1;
  LONG bandStride;
  LONG bandHeight;
  ULONG resets;                // DrvResetPDEV calls
  ULONG copies;                // DrvCopyBits calls, and the last source seen
  ULONG copyFormat;
  SIZEL copySize;
  ULONG copyBlack;             // pixels of value 0 in that source
  int aborted;                 // a spool write failed or was short
} ProbeReport;

typedef void (*PFN_ProbeConfigure)(const void *knobs);  // a ProbeKnobs
typedef void (*PFN_ProbeGetReport)(ProbeReport *report);
