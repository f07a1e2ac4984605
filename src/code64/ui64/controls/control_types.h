// The table of control types that tells what each kind of page control does, the dispatch
// of attach, refresh, commands and messages through the module hooks to a control's row,
// and the small lookups and drawing routines the control families share.
#pragma once

#include "driver_context.h"
#include "platform/windows.h"
#include "static_tables.h"
#include "template_tables.h"

typedef INT (*ControlStepFn)(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam,
                             LPARAM lParam);
typedef LONG_PTR (*ControlAttachFn)(DriverContext *ctx, Page *page, Control *control);
typedef void (*ControlRefreshFn)(DriverContext *ctx, Page *page, Control *control);
typedef INT (*ControlCommandFn)(DriverContext *ctx, Page *page, Control *control, WPARAM wParam, LPARAM lParam);
typedef INT (*ControlMessageFn)(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam,
                                LPARAM lParam);

// One control type; an empty slot means nothing to do.
struct ControlTypeEntry {
  WORD typeCode;
  ControlStepFn stepValue;   // a click on a picture standing for the control moves its value
  ControlAttachFn attach;    // fills the control once it is attached
  ControlRefreshFn refresh;  // shows the bound setting's value
  ControlCommandFn command;  // WM_COMMAND notifications of the control
  ControlMessageFn message;  // every other message routed to the control
  WNDPROC windowProc;        // installed on the control window by AttachControl
};

#define CONTROL_TYPE_COUNT 34

// The rows in table order (CONTROL_TYPE_COUNT of them).
const ControlTypeEntry *GetControlTypeTable();
// The first row of the type, or none; indexed by type code, answering as the table search.
const ControlTypeEntry *FindControlType(WORD typeCode);
// The same answer by a plain walk over the rows in order.
const ControlTypeEntry *FindControlTypeLinear(WORD typeCode);
// Tests: rows searched in place of the table (NULL restores it).
void SetControlTypeTableOverride(const ControlTypeEntry *rows, int count);

// The hooks see WM_INITDIALOG first (1 vetoes: none); the row's window procedure is
// installed once; then the row's attach result.
LONG_PTR AttachControl(DriverContext *ctx, Page *page, Control *control);
// The hooks see WM_PAINT first (1 vetoes); then the row's refresh. 1 when it ran.
INT RefreshControl(DriverContext *ctx, Page *page, Control *control);
INT DispatchControlCommand(DriverContext *ctx, Page *page, Control *control, WPARAM wParam, LPARAM lParam);
INT OnControlCommand(DriverContext *ctx, Page *page, Control *control, WPARAM wParam, LPARAM lParam);
INT DispatchControlMessage(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam,
                           LPARAM lParam);
INT OnControlMessage(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam,
                     LPARAM lParam);

// Selects the combo item carrying `value` and runs the control's command as a selection
// change; the item count when none carries it; 0 without such a control.
LRESULT SelectComboItemByValue(DriverContext *ctx, Page *page, WORD dialogItemId, LPARAM value);
const WORD *GetControlExtraData(const Control *control, WORD tag);
const ListItemMetric *FindMeasureItemEntry(WORD dialogItemId);
WORD GetHighWord(DWORD value);
BOOL IsMessageFromWindow(LPARAM lParam, HWND hwnd);
// The text's extent in the DC's font; NULL text: the average character width and height.
void GetTextSize(HDC hdc, LPCWSTR text, SIZE *size);
HDC GetPaintDc(DriverContext *ctx, HWND hwnd);
void ReleasePaintDc(DriverContext *ctx, HWND hwnd, HDC hdc);
void FillRectWithColor(HDC hdc, const RECT *rect, COLORREF colour);
// The number or text record of the feature a control stands for; NULL when it has no
// feature, or its feature is of another type.
const struct NumericRecord *GetControlNumericRecord(const Control *control);
const struct StringRecord *GetControlStringRecord(const Control *control);
// A flat button face with two bevels and its label (the work area's buttonLabelId when a
// window is given); the width of the label text.
INT Draw3dArrowButton(DriverContext *ctx, Page *page, Control *control, HWND hwnd, HDC hdc, const RECT *rect,
                      DWORD style, BOOL pressed, BOOL focused);
