// The PJL option engine behind the PJL-command exports: a handle's positions, applying a
// PJL SET line to them and to the context, the command text of the current settings, the
// change text and new base after the rules ran, the what-if test of a value and the value
// lists.
#pragma once

#include <cstdint>

#include "driver_context.h"
#include "pjl/pjl_lines.h"
#include "pjl/pjl_table.h"
#include "platform/windows.h"

struct FeatureNode;

// The record behind a PJL-command handle.
struct ExcHandle {
  DriverContext *context;
  HANDLE printer;
  DWORD positionCount;  // always PJL_POSITION_COUNT
  BYTE *setFlags;       // position p at index p - 1
  LONG *values;
  DWORD baseLength;  // with the NUL; 0 without a base
  char *baseText;
  DWORD changeLength;  // with the NUL; 0 when no change text waits
  char *changeText;
  // Work texts kept from call to call, so that updates and what-if tests allocate only
  // the change text and the new base they keep.
  PjlTextBuf scratch[4];
};

// What the engine asks of the rules that tests replace: the forced feed directions.
struct PjlEngineHooks {
  BOOL (*forcedPortraitFeed)(DriverContext *ctx);
  BOOL (*forcedLandscapeFeed)(DriverContext *ctx);
};
PjlEngineHooks *GetPjlEngineHooks(void);
void ResetPjlEngineHooks(void);

// Rows by name (the first row of that name, when its access meets `mask`) and by setting
// (the first row of that setting whose access meets `mask`); none otherwise.
const PjlOptionRow *FindExcOptionByName(const char *name, DWORD mask);
const PjlOptionRow *FindExcOptionBySetting(DWORD setting, DWORD mask);
// The setting whose row emits position `position`, or 0.
DWORD LookupExcAlias(DWORD position);
// The model's feature node for a setting and variant: the first with a command pair, else
// the last of that variant, else the first of that setting; none without a model.
const FeatureNode *FindOptionNode(DriverContext *ctx, DWORD setting, DWORD variant);

// Positions.
void ExcMarkItem(ExcHandle *h, DWORD position, LONG value);
BOOL ExcItemDiffers(const ExcHandle *h, DWORD position, LONG value);
BOOL ExcItemSet(const ExcHandle *h, DWORD position);
LONG ExcItemValue(const ExcHandle *h, DWORD position);
void ExcSetItem(ExcHandle *h, DWORD position, LONG value, BOOL reresolve);
void RefreshExcValues(ExcHandle *h);
// The option's position and those it implies are set (FORCEFEED: the base has a FORCEFEED
// line and the staple or punch position is set).
BOOL IsExcOptionActive(const ExcHandle *h, const PjlOptionRow *row);

// Applies one line's value for a row. Returns 0.
int ApplyPjlSetLine(ExcHandle *h, const PjlOptionRow *row, const char *value, BOOL reresolve);

// The value's text for a row into `text` (PJL_FIELD_BYTES); FALSE when it has none.
BOOL FormatExcValue(const ExcHandle *h, const PjlOptionRow *row, LONG value, char *text);
// Number texts of a model number: read (the setting's value for a text) and written.
DWORD ReadExcNumber(DriverContext *ctx, DWORD setting, const FeatureNode *node, const char *text);
void WriteExcNumber(DriverContext *ctx, DWORD setting, const FeatureNode *node, DWORD value, char *text);

// The command text of the handle's set positions, with the forced-feed line when asked.
BOOL BuildExcCommandText(PjlTextBuf *out, const ExcHandle *h, BOOL forcedFeed);
// The lines of `text` whose name `base` has and whose value is a change the caller did not
// ask for, or a change of the caller's refused; appended to `out`.
BOOL DiffExcCommandText(PjlTextBuf *out, const char *base, const char *text, const char *callerLine);
// Rules resolved, text built, change text and new base worked out. 0 no change text, 1 a
// change text waits, -1 allocation failure.
int UpdateExcCommandText(ExcHandle *h, const char *callerLine);

// TRUE when the value would survive the rules; the handle and context are left as found.
BOOL TestExcValue(ExcHandle *h, const PjlOptionRow *row, const PjlValueRow *value);
// A value row is never offered, or its condition fails.
BOOL IsPjlValueAvailable(DriverContext *ctx, const PjlValueRow *value);
// The multi-string value list of ExcGetCommandValue (without the final NUL: the caller adds
// it when the list is not empty).
BOOL ListExcEnumValues(ExcHandle *h, const PjlOptionRow *row, BOOL filter, PjlTextBuf *out);
BOOL ListExcNumberRange(ExcHandle *h, const PjlOptionRow *row, BOOL filter, PjlTextBuf *out);
// The stored watermarks of a kind as blocks of lines, each ended by a NUL (the final NUL
// not added); the DEVMODE part is put back.
BOOL ListExcWatermarks(ExcHandle *h, int32_t kind, PjlTextBuf *out);

// Clears the positions, base and change text.
void ClearExcCommands(ExcHandle *h);
// Frees the handle's work texts.
void FreeExcScratch(ExcHandle *h);
