// Common controls of the stand-in Windows: property sheets and their pages, the version
// query of the built-in "comctl32.dll", and the trackbar, tab, tree and list-view classes.
#pragma once

#include "platform/window.h"

// Declares the binary interface for property sheets and common controls: records filled in by the
// caller, messages sent to a control's window, and notifications coming back through WM_NOTIFY. A
// page record becomes a page handle or goes into the sheet header directly, and PropertySheetW
// runs the sheet built from that header. The tab, tree and list-view records share one scheme, a
// mask naming the fields that hold data. Sizes are asserted because both sides of a call must
// agree on every offset.
struct _PSP;
typedef _PSP *HPROPSHEETPAGE;
struct _PROPSHEETPAGEW;
typedef UINT(CALLBACK *LPFNPSPCALLBACKW)(HWND, UINT, struct _PROPSHEETPAGEW *);
typedef int(CALLBACK *PFNPROPSHEETCALLBACK)(HWND, UINT, LPARAM);

// ---- Property pages ----
#define PSP_DEFAULT 0x00000000u
#define PSP_DLGINDIRECT 0x00000001u
// Selects pResource, a dialog template in memory, instead of pszTemplate in the page's first
// union.
#define PSP_USEHICON 0x00000002u
#define PSP_USEICONID 0x00000004u
// Without this bit pszTitle is ignored and the tab takes its caption from the dialog template.
#define PSP_USETITLE 0x00000008u
#define PSP_RTLREADING 0x00000010u
#define PSP_HASHELP 0x00000020u
#define PSP_USEREFPARENT 0x00000040u
#define PSP_USECALLBACK 0x00000080u
#define PSPCB_ADDREF 0
#define PSPCB_RELEASE 1
// A zero answer to this callback reason keeps the page from being created; the return value is
// ignored for the other two reasons.
#define PSPCB_CREATE 2

// dwFlags decides which union members and optional fields are read, so a field set without its
// PSP_ bit has no effect. Set dwSize before use, since it tells the callee which revision of the
// record it was given.
typedef struct _PROPSHEETPAGEW {
  DWORD dwSize;
  DWORD dwFlags;
  HINSTANCE hInstance;
  union {
    LPCWSTR pszTemplate;
    const void *pResource;
  };
  union {
    HICON hIcon;
    LPCWSTR pszIcon;
  };
  LPCWSTR pszTitle;
  DLGPROC pfnDlgProc;
  LPARAM lParam;
  LPFNPSPCALLBACKW pfnCallback;
  UINT *pcRefParent;
  LPCWSTR pszHeaderTitle;
  LPCWSTR pszHeaderSubTitle;
  HANDLE hActCtx;
} PROPSHEETPAGEW, *LPPROPSHEETPAGEW;
typedef const PROPSHEETPAGEW *LPCPROPSHEETPAGEW;
static_assert(sizeof(PROPSHEETPAGEW) == 96, "PROPSHEETPAGEW is 96 bytes");
// Offset of pszHeaderTitle: two DWORDs (8 bytes) plus eight pointer-sized fields (64) make 72. A
// record of this size ends after pcRefParent.
#define PROPSHEETPAGEW_V1_SIZE 72u

// ---- Property sheets ----
#define PSH_DEFAULT 0x00000000u
#define PSH_PROPTITLE 0x00000001u
#define PSH_USEHICON 0x00000002u
#define PSH_USEICONID 0x00000004u
#define PSH_PROPSHEETPAGE 0x00000008u
#define PSH_WIZARD 0x00000020u
#define PSH_USEPSTARTPAGE 0x00000040u
#define PSH_NOAPPLYNOW 0x00000080u
#define PSH_USECALLBACK 0x00000100u
#define PSH_HASHELP 0x00000200u
#define PSH_MODELESS 0x00000400u
#define PSH_NOCONTEXTHELP 0x02000000u
#define PSCB_INITIALIZED 1
#define PSCB_PRECREATE 2

typedef struct _PROPSHEETHEADERW {
  DWORD dwSize;
  DWORD dwFlags;
  HWND hwndParent;
  HINSTANCE hInstance;
  union {
    HICON hIcon;
    LPCWSTR pszIcon;
  };
  LPCWSTR pszCaption;
  UINT nPages;
  // PSH_USEPSTARTPAGE selects pStartPage, a page named by title; otherwise nStartPage is a
  // zero-based index.
  union {
    UINT nStartPage;
    LPCWSTR pStartPage;
  };
  // PSH_PROPSHEETPAGE selects ppsp, an array of nPages records; without it phpage is read as an
  // array of nPages handles. A wrong flag makes one be walked as the other.
  union {
    LPCPROPSHEETPAGEW ppsp;
    HPROPSHEETPAGE *phpage;
  };
  PFNPROPSHEETCALLBACK pfnCallback;
  union {
    HBITMAP hbmWatermark;
    LPCWSTR pszbmWatermark;
  };
  HANDLE hplWatermark;
  union {
    HBITMAP hbmHeader;
    LPCWSTR pszbmHeader;
  };
} PROPSHEETHEADERW, *LPPROPSHEETHEADERW;
typedef const PROPSHEETHEADERW *LPCPROPSHEETHEADERW;
static_assert(sizeof(PROPSHEETHEADERW) == 96, "PROPSHEETHEADERW is 96 bytes");
// The header without its watermark and header-bitmap fields: hbmWatermark starts at offset 72,
// after four bytes of padding behind nPages.
#define PROPSHEETHEADERW_V1_SIZE 72u

// Notifications a page gets (WM_NOTIFY with a PSHNOTIFY); answers through DWLP_MSGRESULT.
#define PSN_FIRST (0U - 200U)
// The codes count down from an unsigned wrap: 0U - 200U is 4294967096, so PSN_APPLY is 4294967094.
// Compare them as UINT, the type of NMHDR.code.
#define PSN_SETACTIVE (PSN_FIRST - 0)
#define PSN_KILLACTIVE (PSN_FIRST - 1)
#define PSN_APPLY (PSN_FIRST - 2)
#define PSN_RESET (PSN_FIRST - 3)
#define PSN_HELP (PSN_FIRST - 5)
#define PSN_QUERYCANCEL (PSN_FIRST - 9)
#define PSNRET_NOERROR 0
// Answer to PSN_APPLY that refuses the changes and keeps the sheet open. It must be stored in
// DWLP_MSGRESULT, with the dialog procedure returning TRUE.
#define PSNRET_INVALID 1
#define PSNRET_INVALID_NOCHANGEPAGE 2

// NMHDR comes first, so the lParam of WM_NOTIFY can be read as NMHDR to check the code and then
// cast to this type.
typedef struct _PSHNOTIFY {
  NMHDR hdr;
  LPARAM lParam;  // PSN_APPLY: TRUE when OK was pressed
} PSHNOTIFY, *LPPSHNOTIFY;
static_assert(sizeof(PSHNOTIFY) == 32, "PSHNOTIFY is 32 bytes");

// Messages to the sheet (a page's parent).
#define PSM_SETCURSEL (WM_USER + 101)
#define PSM_REMOVEPAGE (WM_USER + 102)
#define PSM_ADDPAGE (WM_USER + 103)
#define PSM_CHANGED (WM_USER + 104)
#define PSM_RESTARTWINDOWS (WM_USER + 105)
#define PSM_REBOOTSYSTEM (WM_USER + 106)
#define PSM_CANCELTOCLOSE (WM_USER + 107)
#define PSM_QUERYSIBLINGS (WM_USER + 108)
#define PSM_UNCHANGED (WM_USER + 109)
#define PSM_APPLY (WM_USER + 110)
#define PSM_PRESSBUTTON (WM_USER + 113)
#define PSM_GETTABCONTROL (WM_USER + 116)
#define PSM_ISDIALOGMESSAGE (WM_USER + 117)
#define PSM_GETCURRENTPAGEHWND (WM_USER + 118)
#define PSM_SETTITLEW (WM_USER + 120)
// The PSBTN_ values are the wParam of PSM_PRESSBUTTON, not control identifiers.
#define PSBTN_BACK 0
#define PSBTN_NEXT 1
#define PSBTN_FINISH 2
#define PSBTN_OK 3
#define PSBTN_APPLYNOW 4
#define PSBTN_CANCEL 5
#define PSBTN_HELP 6
#define ID_APPLY_NOW 0x3021
#define ID_PSHEET_TAB 0x3020

// A handle given to a sheet is destroyed by that sheet. DestroyPropertySheetPage is for a page
// that never reached one; calling it on both paths would free the page twice.
KORVAPI HPROPSHEETPAGE WINAPI CreatePropertySheetPageW(LPCPROPSHEETPAGEW page);
KORVAPI BOOL WINAPI DestroyPropertySheetPage(HPROPSHEETPAGE page);
// Modal unless PSH_MODELESS (then the sheet window). Pages are made when first shown.
// 1 when changes were applied (OK or Apply), 0 otherwise; -1 for a bad header or page.
KORVAPI INT_PTR WINAPI PropertySheetW(LPCPROPSHEETHEADERW header);

// ---- Version of the built-in "comctl32.dll" ----
typedef struct _DLLVERSIONINFO {
  // The caller sets this to sizeof(DLLVERSIONINFO), 20, before calling DllGetVersion.
  DWORD cbSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformID;
} DLLVERSIONINFO;
static_assert(sizeof(DLLVERSIONINFO) == 20, "DLLVERSIONINFO is 20 bytes");
#define DLLVER_PLATFORM_WINDOWS 0x00000001u
#define DLLVER_PLATFORM_NT 0x00000002u
// The export "DllGetVersion" of comctl32.dll (found through GetProcAddress).
typedef HRESULT(CALLBACK *DLLGETVERSIONPROC)(DLLVERSIONINFO *);

// ---- Control classes ----
#define TRACKBAR_CLASSW u"msctls_trackbar32"
#define WC_TABCONTROLW u"SysTabControl32"
#define WC_TREEVIEWW u"SysTreeView32"
#define WC_LISTVIEWW u"SysListView32"

// ---- Trackbar ----
#define TBS_HORZ 0x0000
// TBS_HORZ is zero, so a horizontal bar can be recognised only by the absence of this bit.
#define TBS_VERT 0x0002
// Messages from WM_USER upward are private to a window class. The same number means something else
// to another class, so the target window must really be a trackbar.
#define TBM_GETPOS (WM_USER)
#define TBM_GETRANGEMIN (WM_USER + 1)
#define TBM_GETRANGEMAX (WM_USER + 2)
#define TBM_SETPOS (WM_USER + 5)
// Packs both limits into lParam, minimum in the low word and maximum in the high word, so they are
// cut to 16 bits. TBM_SETRANGEMIN and TBM_SETRANGEMAX take full-width values.
#define TBM_SETRANGE (WM_USER + 6)
#define TBM_SETRANGEMIN (WM_USER + 7)
#define TBM_SETRANGEMAX (WM_USER + 8)
#define TBM_SETPAGESIZE (WM_USER + 21)
#define TBM_GETPAGESIZE (WM_USER + 22)
#define TBM_SETLINESIZE (WM_USER + 23)
#define TBM_GETLINESIZE (WM_USER + 24)
// The TB_ codes arrive in the low word of wParam with WM_HSCROLL or WM_VSCROLL. The high word
// holds a position just for TB_THUMBPOSITION and TB_THUMBTRACK; otherwise ask with TBM_GETPOS.
#define TB_LINEUP 0
#define TB_LINEDOWN 1
#define TB_PAGEUP 2
#define TB_PAGEDOWN 3
#define TB_THUMBPOSITION 4
#define TB_THUMBTRACK 5
#define TB_TOP 6
#define TB_BOTTOM 7
#define TB_ENDTRACK 8

// ---- Tab control ----
#define TCM_FIRST 0x1300
#define TCM_GETITEMCOUNT (TCM_FIRST + 4)
#define TCM_DELETEITEM (TCM_FIRST + 8)
#define TCM_DELETEALLITEMS (TCM_FIRST + 9)
#define TCM_GETITEMRECT (TCM_FIRST + 10)
#define TCM_GETCURSEL (TCM_FIRST + 11)
#define TCM_SETCURSEL (TCM_FIRST + 12)
#define TCM_GETITEMW (TCM_FIRST + 60)
#define TCM_SETITEMW (TCM_FIRST + 61)
#define TCM_INSERTITEMW (TCM_FIRST + 62)
#define TCIF_TEXT 0x0001
#define TCIF_IMAGE 0x0002
// Mask bits differ between controls: 0x0008 means lParam here, but state in TVIF_STATE and
// LVIF_STATE.
#define TCIF_PARAM 0x0008
#define TCN_FIRST (0U - 550U)
#define TCN_SELCHANGE (TCN_FIRST - 1)
// Sent before the selection moves; returning TRUE keeps the current tab.
#define TCN_SELCHANGING (TCN_FIRST - 2)
// When text is read back, pszText must point to a caller's buffer and cchTextMax gives its size in
// characters, not bytes.
typedef struct tagTCITEMW {
  UINT mask;
  DWORD dwState;
  DWORD dwStateMask;
  LPWSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
} TCITEMW, *LPTCITEMW;
static_assert(sizeof(TCITEMW) == 40, "TCITEMW is 40 bytes");

// ---- Tree view ----
struct _TREEITEM;
typedef _TREEITEM *HTREEITEM;
#define TV_FIRST 0x1100
#define TVM_DELETEITEM (TV_FIRST + 1)
#define TVM_EXPAND (TV_FIRST + 2)
#define TVM_GETCOUNT (TV_FIRST + 5)
#define TVM_GETNEXTITEM (TV_FIRST + 10)
#define TVM_SELECTITEM (TV_FIRST + 11)
#define TVM_INSERTITEMW (TV_FIRST + 50)
#define TVM_GETITEMW (TV_FIRST + 62)
#define TVM_SETITEMW (TV_FIRST + 63)
// The TVI_ values are sentinels, not real items. The negative int is sign-extended by the cast,
// giving 0xFFFFFFFFFFFF0000 here, so they must not be dereferenced.
#define TVI_ROOT ((HTREEITEM)(ULONG_PTR)-0x10000)
#define TVI_FIRST ((HTREEITEM)(ULONG_PTR)-0x0FFFF)
#define TVI_LAST ((HTREEITEM)(ULONG_PTR)-0x0FFFE)
#define TVI_SORT ((HTREEITEM)(ULONG_PTR)-0x0FFFD)
#define TVIF_TEXT 0x0001
#define TVIF_IMAGE 0x0002
#define TVIF_PARAM 0x0004
#define TVIF_STATE 0x0008
#define TVIF_HANDLE 0x0010
#define TVIF_CHILDREN 0x0040
#define TVGN_ROOT 0x0000
#define TVGN_NEXT 0x0001
#define TVGN_PREVIOUS 0x0002
#define TVGN_PARENT 0x0003
#define TVGN_CHILD 0x0004
// Used with TVM_SELECTITEM to move the selection, and with TVM_GETNEXTITEM to read it.
#define TVGN_CARET 0x0009
typedef struct tagTVITEMW {
  UINT mask;
  HTREEITEM hItem;
  UINT state;
  UINT stateMask;
  LPWSTR pszText;
  int cchTextMax;
  int iImage;
  int iSelectedImage;
  int cChildren;
  LPARAM lParam;
} TVITEMW, *LPTVITEMW;
static_assert(sizeof(TVITEMW) == 56, "TVITEMW is 56 bytes");
// Repeats TVITEMW field for field up to lParam at offset 48, then adds 24 bytes. That shared
// prefix lets TVINSERTSTRUCTW overlay the two, so new fields may go only at the end.
typedef struct tagTVITEMEXW {
  UINT mask;
  HTREEITEM hItem;
  UINT state;
  UINT stateMask;
  LPWSTR pszText;
  int cchTextMax;
  int iImage;
  int iSelectedImage;
  int cChildren;
  LPARAM lParam;
  int iIntegral;
  UINT uStateEx;
  HWND hwnd;
  int iExpandedImage;
  int iReserved;
} TVITEMEXW;
static_assert(sizeof(TVITEMEXW) == 80, "TVITEMEXW is 80 bytes");
typedef struct tagTVINSERTSTRUCTW {
  HTREEITEM hParent;
  HTREEITEM hInsertAfter;
  union {
    TVITEMEXW itemex;
    TVITEMW item;
  };
} TVINSERTSTRUCTW, *LPTVINSERTSTRUCTW;
static_assert(sizeof(TVINSERTSTRUCTW) == 96, "TVINSERTSTRUCTW is 96 bytes");

// ---- List view ----
#define LVS_REPORT 0x0001
#define LVS_SINGLESEL 0x0004
#define LVS_OWNERDRAWFIXED 0x0400
#define ODT_LISTVIEW 102
#define LVM_FIRST 0x1000
#define LVM_GETITEMCOUNT (LVM_FIRST + 4)
#define LVM_DELETEITEM (LVM_FIRST + 8)
#define LVM_DELETEALLITEMS (LVM_FIRST + 9)
#define LVM_GETNEXTITEM (LVM_FIRST + 12)
#define LVM_GETITEMRECT (LVM_FIRST + 14)
#define LVM_GETCOLUMNWIDTH (LVM_FIRST + 29)
#define LVM_SETCOLUMNWIDTH (LVM_FIRST + 30)
// An item index of -1 applies the state to the whole list, which is the usual way to clear a
// selection.
#define LVM_SETITEMSTATE (LVM_FIRST + 43)
#define LVM_GETITEMSTATE (LVM_FIRST + 44)
#define LVM_GETSELECTEDCOUNT (LVM_FIRST + 50)
#define LVM_GETITEMW (LVM_FIRST + 75)
#define LVM_SETITEMW (LVM_FIRST + 76)
#define LVM_INSERTITEMW (LVM_FIRST + 77)
#define LVM_INSERTCOLUMNW (LVM_FIRST + 97)
#define LVM_DELETECOLUMN (LVM_FIRST + 28)
#define LVCF_FMT 0x0001
#define LVCF_WIDTH 0x0002
#define LVCF_TEXT 0x0004
#define LVCF_SUBITEM 0x0008
#define LVIF_TEXT 0x0001
#define LVIF_IMAGE 0x0002
#define LVIF_PARAM 0x0004
#define LVIF_STATE 0x0008
#define LVIS_FOCUSED 0x0001
#define LVIS_SELECTED 0x0002
#define LVNI_ALL 0x0000
#define LVNI_SELECTED 0x0002
#define LVN_FIRST (0U - 100U)
// Returning TRUE refuses the change; LVN_ITEMCHANGED comes after the fact and cannot.
#define LVN_ITEMCHANGING (LVN_FIRST - 0)
#define LVN_ITEMCHANGED (LVN_FIRST - 1)
// iItem picks the row and iSubItem the column, with 0 for the item itself. state counts just for
// bits also set in stateMask.
typedef struct tagLVITEMW {
  UINT mask;
  int iItem;
  int iSubItem;
  UINT state;
  UINT stateMask;
  LPWSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
  int iIndent;
  int iGroupId;
  UINT cColumns;
  UINT *puColumns;
  int *piColFmt;
  int iGroup;
} LVITEMW, *LPLVITEMW;
static_assert(sizeof(LVITEMW) == 88, "LVITEMW is 88 bytes");
// uNewState and uOldState have meaning when uChanged contains LVIF_STATE. Compare LVIS_SELECTED in
// both to tell a selection from a deselection.
typedef struct tagNMLISTVIEW {
  NMHDR hdr;
  int iItem;
  int iSubItem;
  UINT uNewState;
  UINT uOldState;
  UINT uChanged;
  POINT ptAction;
  LPARAM lParam;
} NMLISTVIEW, *LPNMLISTVIEW;
static_assert(sizeof(NMLISTVIEW) == 64, "NMLISTVIEW is 64 bytes");
typedef struct tagLVCOLUMNW {
  UINT mask;
  int fmt;
  int cx;
  LPWSTR pszText;
  int cchTextMax;
  int iSubItem;
  int iImage;
  int iOrder;
} LVCOLUMNW, *LPLVCOLUMNW;
static_assert(sizeof(LVCOLUMNW) == 40, "LVCOLUMNW is 40 bytes");
