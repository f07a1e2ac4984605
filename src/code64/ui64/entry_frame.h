// What every export of the user-interface library shares: the library's attach and detach,
// its module handle and build option word, the entry frame each export runs around its body
// (printer and driver information, the directory and client-side-rendering tests, the
// per-user check, the closing clean-up) with the table of each export's departures, and the
// two host-process workarounds.
#pragma once

#include <driver_context.h>

#include "platform/windows.h"

// Bit 1: the job-code prompt at the start of a document and the card-authentication refresh
// of the document sheets.
#define BUILD_OPTION_WORD 2u
#define BUILD_OPTION_JOB_CODE 0x2u

// The library's DllMain: attach stores the module handle and sets the core up, detach takes
// it down; TRUE for every reason.
BOOL UiDllMain(HINSTANCE module, DWORD reason, LPVOID reserved);
// The module handle stored at attach (the property-sheet header's instance).
HINSTANCE GetUiModuleHandle(void);

// The exports that run the frame, one row each in the departure table.
enum FrameExport {
  FRAME_DEVICE_SHEETS,
  FRAME_DOCUMENT_SHEETS,
  FRAME_DOCUMENT_NO_UI,
  FRAME_DOCUMENT_PROPERTIES,
  FRAME_DOCUMENT_EVENT,
  FRAME_DEVICE_CAPABILITIES,
  FRAME_DEV_QUERY_PRINT,
  FRAME_EXPORT_COUNT
};

// Where an export departs from the frame's steps.
struct FrameDeparture {
  DWORD exportKind;          // FrameExport
  BOOL printerInfoRequired;  // a failed PRINTER_INFO_2 fetch returns the failure value at once
  BOOL nameChangeFlag;       // the name-change flag is computed
  DWORD checkFlags;          // flags of the per-user check
  BOOL checkFailureCounts;   // a failed per-user check fails the call
  LONG failureValue;         // the export's failure value
};
// The row of an export; NULL for none.
const FrameDeparture *GetFrameDeparture(DWORD exportKind);
DWORD GetFrameDepartureCount(void);

// One call's frame: everything is freed by LeaveFrame.
struct EntryFrame {
  const FrameDeparture *row;
  HANDLE printer;
  PRINTER_INFO_2W *printerInfo;
  DRIVER_INFO_3W *driverInfo;
  BOOL directoryFlag;  // the printer's directory value cannot be read (Vista or later)
  BOOL csrFlag;        // a client-side-rendering queue (Vista or later)
  BOOL nameChanged;
  BOOL userCheckRun;   // the per-user check ran in the frame
  BOOL userCheckOk;
  BOOL closing;        // the closing step runs at LeaveFrame
};

// EnterFrame options.
#define FRAME_SKIP_INFO 0x1u        // steps 2 to 5 skipped: the closing step sees the directory flag only
#define FRAME_LATE_INFO 0x2u        // PRINTER_INFO_2 is not fetched here (the body fetches it late)
#define FRAME_POSTPONE_CHECK 0x4u   // a renamed printer's per-user check is left to the body

// Steps 1 to 5. FALSE when the required PRINTER_INFO_2 fetch failed: the caller returns the
// row's failure value at once and must not call LeaveFrame (it is harmless when it does).
BOOL EnterFrame(EntryFrame *frame, DWORD exportKind, HANDLE printer, DWORD options);
// Fetches PRINTER_INFO_2 when the frame has none and computes the client-side-rendering flag.
void FetchFramePrinterInfoLate(EntryFrame *frame);
// The closing step (directory clean-up under the mutex, else the client-side-rendering
// queue's job-code values), then the information copies are freed.
void LeaveFrame(EntryFrame *frame);

// The host-process workaround of the dialog procedures: when a top-level window of class
// "Vektorix 8.0" or "Vektorix 9.0" exists, each child of `window` gets its class's window
// procedure back (a child whose class cannot be looked up is left alone).
void RestoreClassWindowProcs(DriverContext *ctx, HWND window);
// TRUE when the calling process is the Windows shell: its executable path equals the
// Windows directory's "explorer.exe", without regard to case.
BOOL IsExplorerProcess(void);
