// The owner-painted tray status line beside a paper-source choice: the tray's source name,
// paper size, feed picture and media type, in three variants.
#pragma once

#include "driver_context.h"
#include "platform/windows.h"
#include "template_tables.h"

struct TrayStatusRow {
  WORD dlgItemId;  // 0 ends the table
  WORD trayIndex;  // TRAY_STATUS_NO_TRAY: no picture and no media text
};
static_assert(sizeof(TrayStatusRow) == 4, "TrayStatusRow is two words");

#define TRAY_STATUS_ROWS 58
#define TRAY_STATUS_NO_TRAY 29u
#define TRAY_STATUS_PAPER_CONTROL 2168u
#define TRAY_STATUS_MEDIA_CONTROL 2170u

enum TrayStatusVariant {
  PaintTrayStatusFull = 0,     // source, paper, feed picture, "/" and media
  PaintTrayStatusNoMedia = 1,  // source, paper and feed picture
  PaintTrayStatusTextOnly = 2  // the source name alone
};

// The rows with the end row.
const TrayStatusRow *GetTrayStatusTable(void);
// The feed picture of the tray: 6193 or 6194 by the machine's feed and the tray's orientation.
WORD GetTrayFeedPicture(DriverContext *ctx, DWORD tray);
// WM_PAINT paints the line; WM_ERASEBKGND posts WM_PAINT to the control and answers 1; any
// other message answers 0.
INT PaintTrayStatus(DriverContext *ctx, Page *page, Control *control, UINT message, DWORD tray, DWORD variant);
// The full line for the control's tray in the table. Without a control, WM_ERASEBKGND paints the
// first visible control of the table on the page. A hidden control or one not in the table: 0.
INT PaintTrayStatusForControl(DriverContext *ctx, Page *page, Control *control, UINT message);
