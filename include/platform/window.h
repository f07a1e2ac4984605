// Window system of the stand-in Windows: classes, windows, messages and their queue,
// timers, input, dialogs, standard controls, resources of the window kind and the message
// box. Headless: one GUI thread, a 1024 x 768 screen; window contexts draw into the screen
// surface, or into the surface of a composition (platform_test/window_driver.h).
#pragma once

#include "platform/win_types.h"

#define CALLBACK

#define ERROR_INVALID_WINDOW_HANDLE 1400L
#define ERROR_INVALID_MENU_HANDLE 1401L
#define ERROR_INVALID_CURSOR_HANDLE 1402L
#define ERROR_TLW_WITH_WSCHILD 1406L
#define ERROR_CANNOT_FIND_WND_CLASS 1407L
#define ERROR_CLASS_ALREADY_EXISTS 1410L
#define ERROR_CLASS_DOES_NOT_EXIST 1411L
#define ERROR_CLASS_HAS_WINDOWS 1412L
#define ERROR_INVALID_INDEX 1413L
#define ERROR_CLIPBOARD_NOT_OPEN 1418L
#define ERROR_CONTROL_ID_NOT_FOUND 1421L
#define ERROR_INVALID_DWP_HANDLE 1405L

struct HMENU__;
typedef HMENU__ *HMENU;
struct HICON__;
typedef HICON__ *HICON;
typedef HICON HCURSOR;
struct HBITMAP__;
typedef HBITMAP__ *HBITMAP;
struct HFONT__;
typedef HFONT__ *HFONT;
struct HBRUSH__;
typedef HBRUSH__ *HBRUSH;
struct HRSRC__;
typedef HRSRC__ *HRSRC;
typedef HANDLE HGDIOBJ;
typedef WORD ATOM;
typedef DWORD COLORREF;


typedef LRESULT(CALLBACK *WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef INT_PTR(CALLBACK *DLGPROC)(HWND, UINT, WPARAM, LPARAM);
typedef void(CALLBACK *TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);

#define MAKEINTRESOURCEW(i) ((LPWSTR)((ULONG_PTR)((WORD)(i))))
#define IS_INTRESOURCE(p) ((((ULONG_PTR)(p)) >> 16) == 0)
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
#define GET_X_LPARAM(lp) ((int)(SHORT)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(SHORT)HIWORD(lp))

// ---- Messages ----
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SHOWWINDOW 0x0018
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_DRAWITEM 0x002B
#define WM_MEASUREITEM 0x002C
#define WM_DELETEITEM 0x002D
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_COMPAREITEM 0x0039
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_NOTIFY 0x004E
#define WM_HELP 0x0053
#define WM_CONTEXTMENU 0x007B
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCHITTEST 0x0084
#define WM_NCPAINT 0x0085
#define WM_GETDLGCODE 0x0087
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_INITMENUPOPUP 0x0117
#define WM_CTLCOLORMSGBOX 0x0132
#define WM_CTLCOLOREDIT 0x0133
#define WM_CTLCOLORLISTBOX 0x0134
#define WM_CTLCOLORBTN 0x0135
#define WM_CTLCOLORDLG 0x0136
#define WM_CTLCOLORSCROLLBAR 0x0137
#define WM_CTLCOLORSTATIC 0x0138
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MOUSEWHEEL 0x020A
#define WM_CAPTURECHANGED 0x0215
#define WM_CANCELMODE 0x001F
#define WM_CUT 0x0300
#define WM_COPY 0x0301
#define WM_PASTE 0x0302
#define WM_CLEAR 0x0303
#define WM_USER 0x0400
#define WM_APP 0x8000

// ---- Window styles ----
#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_OVERLAPPEDWINDOW 0x00CF0000L
#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_NOPARENTNOTIFY 0x00000004L
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_TRANSPARENT 0x00000020L
#define WS_EX_TOOLWINDOW 0x00000080L
#define WS_EX_CLIENTEDGE 0x00000200L
#define WS_EX_CONTEXTHELP 0x00000400L
#define WS_EX_CONTROLPARENT 0x00010000L
#define CW_USEDEFAULT ((int)0x80000000)

// ---- Window longs ----
#define GWLP_WNDPROC (-4)
#define GWLP_HINSTANCE (-6)
#define GWLP_HWNDPARENT (-8)
#define GWLP_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWLP_USERDATA (-21)
#define DWLP_MSGRESULT 0
#define DWLP_DLGPROC 8
#define DWLP_USER 16
#define DLGWINDOWEXTRA 30

// ---- GetWindow, ShowWindow, SetWindowPos ----
#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOW 5
#define SW_SHOWNA 8
#define SW_SHOWNOACTIVATE 4
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)
#define HWND_TOPMOST ((HWND)-1)
#define HWND_NOTOPMOST ((HWND)-2)
#define HWND_DESKTOP ((HWND)0)

// ---- Hit tests ----
#define HTERROR (-2)
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2
#define HTHSCROLL 6
#define HTVSCROLL 7

// ---- Keys ----
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_DELETE 0x2E
#define VK_F1 0x70

// ---- Messages, the queue and timers ----
typedef struct tagMSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
  DWORD lPrivate;
} MSG, *PMSG, *LPMSG;
static_assert(sizeof(MSG) == 48, "MSG is 48 bytes");

#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002

// ---- Classes ----
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_GLOBALCLASS 0x4000

typedef struct tagWNDCLASSW {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCWSTR lpszMenuName;
  LPCWSTR lpszClassName;
} WNDCLASSW, *PWNDCLASSW, *LPWNDCLASSW;
static_assert(sizeof(WNDCLASSW) == 72, "WNDCLASSW is 72 bytes");

typedef struct tagCREATESTRUCTW {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCWSTR lpszName;
  LPCWSTR lpszClass;
  DWORD dwExStyle;
} CREATESTRUCTW, *LPCREATESTRUCTW;
static_assert(sizeof(CREATESTRUCTW) == 80, "CREATESTRUCTW is 80 bytes");

// ---- Painting ----
// BeginPaint and GetDC give contexts with the client origin, clipped to the client area
// (and the update rectangle) and to every parent's; EndPaint and ReleaseDC end them.
// GetDC(NULL) is the whole screen. DefWindowProcW erases with the class brush, dialogs
// with the brush they answer for WM_CTLCOLORDLG; its WM_CTLCOLOR* answers are system
// brushes (COLOR_WINDOW for fields and lists, COLOR_SCROLLBAR for tracks, else the face).
typedef struct tagPAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
} PAINTSTRUCT, *LPPAINTSTRUCT;
static_assert(sizeof(PAINTSTRUCT) == 72, "PAINTSTRUCT is 72 bytes");

// ---- Owner drawing ----
#define ODT_MENU 1
#define ODT_LISTBOX 2
#define ODT_COMBOBOX 3
#define ODT_BUTTON 4
#define ODT_STATIC 5
#define ODA_DRAWENTIRE 0x0001
#define ODA_SELECT 0x0002
#define ODA_FOCUS 0x0004
#define ODS_SELECTED 0x0001
#define ODS_GRAYED 0x0002
#define ODS_DISABLED 0x0004
#define ODS_CHECKED 0x0008
#define ODS_FOCUS 0x0010
#define ODS_DEFAULT 0x0020
#define ODS_COMBOBOXEDIT 0x1000
#define ODS_HOTLIGHT 0x0040

typedef struct tagMEASUREITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemWidth;
  UINT itemHeight;
  ULONG_PTR itemData;
} MEASUREITEMSTRUCT, *LPMEASUREITEMSTRUCT;
static_assert(sizeof(MEASUREITEMSTRUCT) == 32, "MEASUREITEMSTRUCT is 32 bytes");

typedef struct tagDRAWITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemAction;
  UINT itemState;
  HWND hwndItem;
  HDC hDC;
  RECT rcItem;
  ULONG_PTR itemData;
} DRAWITEMSTRUCT, *LPDRAWITEMSTRUCT;
static_assert(sizeof(DRAWITEMSTRUCT) == 64, "DRAWITEMSTRUCT is 64 bytes");

// ---- Notifications and help ----
typedef struct tagNMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
} NMHDR, *LPNMHDR;
static_assert(sizeof(NMHDR) == 24, "NMHDR is 24 bytes");

#define HELPINFO_WINDOW 0x0001
#define HELPINFO_MENUITEM 0x0002
typedef struct tagHELPINFO {
  UINT cbSize;
  int iContextType;
  int iCtrlId;
  HANDLE hItemHandle;
  DWORD_PTR dwContextId;
  POINT MousePos;
} HELPINFO, *LPHELPINFO;
static_assert(sizeof(HELPINFO) == 40, "HELPINFO is 40 bytes");

// ---- System metrics and cursors ----
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CYVSCROLL 20
#define SM_CXHSCROLL 21
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
#define SM_CXSMICON 49
#define SM_CYSMICON 50

#define IDC_ARROW MAKEINTRESOURCEW(32512)
#define IDC_IBEAM MAKEINTRESOURCEW(32513)
#define IDC_WAIT MAKEINTRESOURCEW(32514)
#define IDC_HAND MAKEINTRESOURCEW(32649)
#define IDI_APPLICATION MAKEINTRESOURCEW(32512)
#define IDI_ERROR MAKEINTRESOURCEW(32513)
#define IDI_QUESTION MAKEINTRESOURCEW(32514)
#define IDI_WARNING MAKEINTRESOURCEW(32515)
#define IDI_INFORMATION MAKEINTRESOURCEW(32516)

// ---- Dialogs ----
#define DS_MODALFRAME 0x80L
#define DS_SETFONT 0x40L
#define DS_CONTROL 0x0400L
#define DS_CENTER 0x0800L
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#define IDCLOSE 8
#define IDHELP 9
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_WANTCHARS 0x0080
#define DLGC_BUTTON 0x2000

// ---- Buttons ----
#define BS_PUSHBUTTON 0x00000000L
#define BS_DEFPUSHBUTTON 0x00000001L
#define BS_CHECKBOX 0x00000002L
#define BS_AUTOCHECKBOX 0x00000003L
#define BS_RADIOBUTTON 0x00000004L
#define BS_3STATE 0x00000005L
#define BS_AUTO3STATE 0x00000006L
#define BS_GROUPBOX 0x00000007L
#define BS_AUTORADIOBUTTON 0x00000009L
#define BS_OWNERDRAW 0x0000000BL
#define BS_TYPEMASK 0x0000000FL
#define BS_BITMAP 0x00000080L
#define BS_NOTIFY 0x00004000L
#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#define BM_GETSTATE 0x00F2
#define BM_SETSTATE 0x00F3
#define BM_SETSTYLE 0x00F4
#define BM_CLICK 0x00F5
#define BM_GETIMAGE 0x00F6
#define BM_SETIMAGE 0x00F7
#define BST_UNCHECKED 0x0000
#define BST_CHECKED 0x0001
#define BST_INDETERMINATE 0x0002
#define BST_PUSHED 0x0004
#define BST_FOCUS 0x0008
#define BN_CLICKED 0
#define BN_DOUBLECLICKED 5
#define BN_SETFOCUS 6
#define BN_KILLFOCUS 7

// ---- Static ----
#define SS_LEFT 0x00000000L
#define SS_CENTER 0x00000001L
#define SS_RIGHT 0x00000002L
#define SS_ICON 0x00000003L
#define SS_OWNERDRAW 0x0000000DL
#define SS_BITMAP 0x0000000EL
#define SS_TYPEMASK 0x0000001FL
#define SS_NOTIFY 0x00000100L
#define STM_SETICON 0x0170
#define STM_GETICON 0x0171
#define STM_SETIMAGE 0x0172
#define STM_GETIMAGE 0x0173
#define STN_CLICKED 0
#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define IMAGE_CURSOR 2

// ---- Edit ----
#define ES_LEFT 0x0000L
#define ES_MULTILINE 0x0004L
#define ES_UPPERCASE 0x0008L
#define ES_LOWERCASE 0x0010L
#define ES_PASSWORD 0x0020L
#define ES_AUTOHSCROLL 0x0080L
#define ES_READONLY 0x0800L
#define ES_WANTRETURN 0x1000L
#define ES_NUMBER 0x2000L
#define EM_GETSEL 0x00B0
#define EM_SETSEL 0x00B1
#define EM_REPLACESEL 0x00C2
#define EM_GETLINECOUNT 0x00BA
#define EM_LIMITTEXT 0x00C5
#define EM_SETLIMITTEXT EM_LIMITTEXT
#define EM_SETREADONLY 0x00CF
#define EM_SETPASSWORDCHAR 0x00CC
#define EM_GETPASSWORDCHAR 0x00D2
#define EM_GETLIMITTEXT 0x00D5
#define EM_GETMODIFY 0x00B8
#define EM_SETMODIFY 0x00B9
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define EN_MAXTEXT 0x0501

// ---- List box ----
#define LBS_NOTIFY 0x0001L
#define LBS_SORT 0x0002L
#define LBS_NOREDRAW 0x0004L
#define LBS_MULTIPLESEL 0x0008L
#define LBS_OWNERDRAWFIXED 0x0010L
#define LBS_OWNERDRAWVARIABLE 0x0020L
#define LBS_HASSTRINGS 0x0040L
#define LBS_USETABSTOPS 0x0080L
#define LBS_NOINTEGRALHEIGHT 0x0100L
#define LBS_MULTICOLUMN 0x0200L
#define LBS_EXTENDEDSEL 0x0800L
#define LBS_NOSEL 0x4000L
#define LB_ADDSTRING 0x0180
#define LB_INSERTSTRING 0x0181
#define LB_DELETESTRING 0x0182
#define LB_RESETCONTENT 0x0184
#define LB_SETSEL 0x0185
#define LB_SETCURSEL 0x0186
#define LB_GETSEL 0x0187
#define LB_GETCURSEL 0x0188
#define LB_GETTEXT 0x0189
#define LB_GETTEXTLEN 0x018A
#define LB_GETCOUNT 0x018B
#define LB_SELECTSTRING 0x018C
#define LB_GETTOPINDEX 0x018E
#define LB_FINDSTRING 0x018F
#define LB_GETSELCOUNT 0x0190
#define LB_GETSELITEMS 0x0191
#define LB_GETITEMRECT 0x0198
#define LB_GETITEMDATA 0x0199
#define LB_SETITEMDATA 0x019A
#define LB_SETTOPINDEX 0x0197
#define LB_SETCARETINDEX 0x019E
#define LB_GETCARETINDEX 0x019F
#define LB_SETITEMHEIGHT 0x01A0
#define LB_GETITEMHEIGHT 0x01A1
#define LB_FINDSTRINGEXACT 0x01A2
#define LB_SETCOLUMNWIDTH 0x0195
#define LB_ITEMFROMPOINT 0x01A9
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)
#define LBN_ERRSPACE (-2)
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#define LBN_SELCANCEL 3
#define LBN_SETFOCUS 4
#define LBN_KILLFOCUS 5

// ---- Combo box ----
#define CBS_SIMPLE 0x0001L
#define CBS_DROPDOWN 0x0002L
#define CBS_DROPDOWNLIST 0x0003L
#define CBS_OWNERDRAWFIXED 0x0010L
#define CBS_OWNERDRAWVARIABLE 0x0020L
#define CBS_AUTOHSCROLL 0x0040L
#define CBS_SORT 0x0100L
#define CBS_HASSTRINGS 0x0200L
#define CB_GETEDITSEL 0x0140
#define CB_LIMITTEXT 0x0141
#define CB_SETEDITSEL 0x0142
#define CB_ADDSTRING 0x0143
#define CB_DELETESTRING 0x0144
#define CB_GETCOUNT 0x0146
#define CB_GETCURSEL 0x0147
#define CB_GETLBTEXT 0x0148
#define CB_GETLBTEXTLEN 0x0149
#define CB_INSERTSTRING 0x014A
#define CB_RESETCONTENT 0x014B
#define CB_FINDSTRING 0x014C
#define CB_SELECTSTRING 0x014D
#define CB_SETCURSEL 0x014E
#define CB_SHOWDROPDOWN 0x014F
#define CB_GETITEMDATA 0x0150
#define CB_SETITEMDATA 0x0151
#define CB_GETDROPPEDCONTROLRECT 0x0152
#define CB_SETITEMHEIGHT 0x0153
#define CB_GETITEMHEIGHT 0x0154
#define CB_GETDROPPEDSTATE 0x0157
#define CB_FINDSTRINGEXACT 0x0158
#define CB_ERR (-1)
#define CBN_SELCHANGE 1
#define CBN_DBLCLK 2
#define CBN_SETFOCUS 3
#define CBN_KILLFOCUS 4
#define CBN_EDITCHANGE 5
#define CBN_DROPDOWN 7
#define CBN_CLOSEUP 8
#define CBN_SELENDOK 9
#define CBN_SELENDCANCEL 10

// ---- Scroll bars ----
#define SBS_HORZ 0x0000L
#define SBS_VERT 0x0001L
#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL 2
#define SB_BOTH 3
#define SB_LINEUP 0
#define SB_LINELEFT 0
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGELEFT 2
#define SB_PAGEDOWN 3
#define SB_PAGERIGHT 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_LEFT 6
#define SB_BOTTOM 7
#define SB_RIGHT 7
#define SB_ENDSCROLL 8
#define SBM_SETPOS 0x00E0
#define SBM_GETPOS 0x00E1
#define SBM_SETRANGE 0x00E2
#define SBM_SETRANGEREDRAW 0x00E6
#define SBM_GETRANGE 0x00E3
#define SBM_ENABLE_ARROWS 0x00E4
#define SBM_SETSCROLLINFO 0x00E9
#define SBM_GETSCROLLINFO 0x00EA
#define ESB_ENABLE_BOTH 0x0000
#define ESB_DISABLE_LTUP 0x0001
#define ESB_DISABLE_LEFT 0x0001
#define ESB_DISABLE_UP 0x0001
#define ESB_DISABLE_RTDN 0x0002
#define ESB_DISABLE_RIGHT 0x0002
#define ESB_DISABLE_DOWN 0x0002
#define ESB_DISABLE_BOTH 0x0003
#define SIF_RANGE 0x0001
#define SIF_PAGE 0x0002
#define SIF_POS 0x0004
#define SIF_DISABLENOSCROLL 0x0008
#define SIF_TRACKPOS 0x0010
#define SIF_ALL (SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS)

typedef struct tagSCROLLINFO {
  UINT cbSize;
  UINT fMask;
  int nMin;
  int nMax;
  UINT nPage;
  int nPos;
  int nTrackPos;
} SCROLLINFO, *LPSCROLLINFO;
typedef const SCROLLINFO *LPCSCROLLINFO;
static_assert(sizeof(SCROLLINFO) == 28, "SCROLLINFO is 28 bytes");

// ---- Message box ----
#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_ABORTRETRYIGNORE 0x00000002L
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
#define MB_RETRYCANCEL 0x00000005L
#define MB_TYPEMASK 0x0000000FL
#define MB_ICONHAND 0x00000010L
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONASTERISK 0x00000040L
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_DEFBUTTON1 0x00000000L
#define MB_DEFBUTTON2 0x00000100L
#define MB_DEFBUTTON3 0x00000200L
#define MB_DEFMASK 0x00000F00L
#define MB_APPLMODAL 0x00000000L
#define MB_SYSTEMMODAL 0x00001000L
#define MB_TASKMODAL 0x00002000L
#define MB_SETFOREGROUND 0x00010000L
#define MB_TOPMOST 0x00040000L

// ---- Help ----
#define HELP_CONTEXT 0x0001L
#define HELP_QUIT 0x0002L
#define HELP_FINDER 0x000BL
#define HELP_CONTEXTMENU 0x000AL
#define HELP_WM_HELP 0x000CL

// ---- Menus ----
#define MF_STRING 0x00000000L
#define MF_GRAYED 0x00000001L
#define MF_DISABLED 0x00000002L
#define MF_CHECKED 0x00000008L
#define MF_POPUP 0x00000010L
#define MF_SEPARATOR 0x00000800L
#define MF_BYCOMMAND 0x00000000L
#define MF_BYPOSITION 0x00000400L
#define TPM_LEFTALIGN 0x0000L
#define TPM_LEFTBUTTON 0x0000L
#define TPM_RIGHTBUTTON 0x0002L
#define TPM_NONOTIFY 0x0080L
#define TPM_RETURNCMD 0x0100L

// ---- Resources ----
#define RT_CURSOR MAKEINTRESOURCEW(1)
#define RT_BITMAP MAKEINTRESOURCEW(2)
#define RT_ICON MAKEINTRESOURCEW(3)
#define RT_MENU MAKEINTRESOURCEW(4)
#define RT_DIALOG MAKEINTRESOURCEW(5)
#define RT_STRING MAKEINTRESOURCEW(6)
#define RT_GROUP_CURSOR MAKEINTRESOURCEW(12)
#define RT_GROUP_ICON MAKEINTRESOURCEW(14)

// ---- Clipboard ----
#define CF_TEXT 1
#define CF_UNICODETEXT 13


// ================= Functions =================

// ---- Classes ----
// The built-in classes ("Button", "Static", "Edit", "ListBox", "ComboBox", "ScrollBar",
// "#32770" and the common controls of platform/comctl.h) are always registered.
KORVAPI ATOM WINAPI RegisterClassW(const WNDCLASSW *wndClass);
KORVAPI BOOL WINAPI UnregisterClassW(LPCWSTR className, HINSTANCE instance);
// Any instance (NULL too) finds the built-in classes; FALSE with ERROR_CLASS_DOES_NOT_EXIST.
KORVAPI BOOL WINAPI GetClassInfoW(HINSTANCE instance, LPCWSTR className, LPWNDCLASSW wndClass);
KORVAPI int WINAPI GetClassNameW(HWND hwnd, LPWSTR className, int size);

// ---- Windows ----
KORVAPI HWND WINAPI CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                                    int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                                    LPVOID param);
KORVAPI BOOL WINAPI DestroyWindow(HWND hwnd);
KORVAPI BOOL WINAPI IsWindow(HWND hwnd);
KORVAPI BOOL WINAPI IsWindowVisible(HWND hwnd);
KORVAPI BOOL WINAPI IsWindowEnabled(HWND hwnd);
KORVAPI BOOL WINAPI IsChild(HWND parent, HWND hwnd);
KORVAPI BOOL WINAPI ShowWindow(HWND hwnd, int command);
KORVAPI BOOL WINAPI EnableWindow(HWND hwnd, BOOL enable);
KORVAPI BOOL WINAPI UpdateWindow(HWND hwnd);
KORVAPI HWND WINAPI GetParent(HWND hwnd);
KORVAPI HWND WINAPI SetParent(HWND child, HWND newParent);
KORVAPI HWND WINAPI GetWindow(HWND hwnd, UINT command);
KORVAPI HWND WINAPI GetDesktopWindow(void);
KORVAPI HWND WINAPI FindWindowW(LPCWSTR className, LPCWSTR windowName);
KORVAPI LONG_PTR WINAPI GetWindowLongPtrW(HWND hwnd, int index);
KORVAPI LONG_PTR WINAPI SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value);
KORVAPI LONG WINAPI GetWindowLongW(HWND hwnd, int index);
KORVAPI LONG WINAPI SetWindowLongW(HWND hwnd, int index, LONG value);
KORVAPI int WINAPI GetDlgCtrlID(HWND hwnd);
KORVAPI BOOL WINAPI SetWindowTextW(HWND hwnd, LPCWSTR text);
KORVAPI int WINAPI GetWindowTextW(HWND hwnd, LPWSTR text, int size);
KORVAPI int WINAPI GetWindowTextLengthW(HWND hwnd);

// ---- Geometry (window rectangles in screen coordinates, client from 0,0) ----
KORVAPI BOOL WINAPI GetWindowRect(HWND hwnd, LPRECT rect);
KORVAPI BOOL WINAPI GetClientRect(HWND hwnd, LPRECT rect);
KORVAPI BOOL WINAPI MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
KORVAPI BOOL WINAPI SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
KORVAPI BOOL WINAPI ScreenToClient(HWND hwnd, LPPOINT point);
KORVAPI BOOL WINAPI ClientToScreen(HWND hwnd, LPPOINT point);
KORVAPI int WINAPI MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);
KORVAPI HWND WINAPI WindowFromPoint(POINT point);
KORVAPI HWND WINAPI ChildWindowFromPoint(HWND parent, POINT point);
KORVAPI BOOL WINAPI PtInRect(const RECT *rect, POINT point);
KORVAPI BOOL WINAPI SetRect(LPRECT rect, int left, int top, int right, int bottom);
KORVAPI BOOL WINAPI SetRectEmpty(LPRECT rect);
KORVAPI BOOL WINAPI IsRectEmpty(const RECT *rect);
KORVAPI BOOL WINAPI OffsetRect(LPRECT rect, int dx, int dy);
KORVAPI BOOL WINAPI InflateRect(LPRECT rect, int dx, int dy);
KORVAPI BOOL WINAPI IntersectRect(LPRECT out, const RECT *a, const RECT *b);
KORVAPI BOOL WINAPI UnionRect(LPRECT out, const RECT *a, const RECT *b);
KORVAPI BOOL WINAPI CopyRect(LPRECT out, const RECT *in);
KORVAPI int WINAPI GetSystemMetrics(int index);

// ---- Focus, capture, cursor, keyboard ----
KORVAPI HWND WINAPI SetFocus(HWND hwnd);
KORVAPI HWND WINAPI GetFocus(void);
KORVAPI HWND WINAPI GetActiveWindow(void);
KORVAPI HWND WINAPI SetActiveWindow(HWND hwnd);
KORVAPI BOOL WINAPI SetForegroundWindow(HWND hwnd);
KORVAPI HWND WINAPI GetForegroundWindow(void);
KORVAPI HWND WINAPI SetCapture(HWND hwnd);
KORVAPI BOOL WINAPI ReleaseCapture(void);
KORVAPI HWND WINAPI GetCapture(void);
KORVAPI HCURSOR WINAPI SetCursor(HCURSOR cursor);
KORVAPI HCURSOR WINAPI GetCursor(void);
KORVAPI BOOL WINAPI GetCursorPos(LPPOINT point);
KORVAPI BOOL WINAPI SetCursorPos(int x, int y);
KORVAPI SHORT WINAPI GetKeyState(int key);
KORVAPI SHORT WINAPI GetAsyncKeyState(int key);
KORVAPI DWORD WINAPI GetMessagePos(void);
KORVAPI LONG WINAPI GetMessageTime(void);

// ---- Messages ----
KORVAPI LRESULT WINAPI SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
KORVAPI BOOL WINAPI PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
KORVAPI void WINAPI PostQuitMessage(int exitCode);
// Order: posted messages, input, WM_PAINT, WM_TIMER. A call that finds nothing is an idle
// turn: the test script's next step may run (see platform_test/window_driver.h).
KORVAPI BOOL WINAPI PeekMessageW(LPMSG msg, HWND hwnd, UINT first, UINT last, UINT remove);
// Waits (runs idle turns) until a message comes; 0 for WM_QUIT, -1 for a bad window.
// A wait that the script can never end ends with a fault and a WM_QUIT of exit code -1.
KORVAPI BOOL WINAPI GetMessageW(LPMSG msg, HWND hwnd, UINT first, UINT last);
// Waits (runs idle turns) until a message or a timer is due, leaving it in the queue, or
// until a script step ("wait") has run; FALSE when the script can never end the wait (a
// fault is recorded and the capture cancelled).
KORVAPI BOOL WINAPI WaitMessage(void);
KORVAPI LRESULT WINAPI DispatchMessageW(const MSG *msg);
KORVAPI BOOL WINAPI TranslateMessage(const MSG *msg);
KORVAPI BOOL WINAPI IsDialogMessageW(HWND dialog, LPMSG msg);
KORVAPI LRESULT WINAPI DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
KORVAPI LRESULT WINAPI CallWindowProcW(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
KORVAPI BOOL WINAPI InSendMessage(void);

// ---- Timers (on the tick count; one WM_TIMER pending per timer) ----
KORVAPI UINT_PTR WINAPI SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
KORVAPI BOOL WINAPI KillTimer(HWND hwnd, UINT_PTR id);

// ---- Painting ----
// BeginPaint and GetDC give contexts with the client origin, clipped to the client area
// (and the update rectangle) and to every parent's; EndPaint and ReleaseDC end them.
// GetDC(NULL) is the whole screen. DefWindowProcW erases with the class brush, dialogs
// with the brush they answer for WM_CTLCOLORDLG; its WM_CTLCOLOR* answers are system
// brushes (COLOR_WINDOW for fields and lists, COLOR_SCROLLBAR for tracks, else the face).
KORVAPI HDC WINAPI BeginPaint(HWND hwnd, LPPAINTSTRUCT paint);
KORVAPI BOOL WINAPI EndPaint(HWND hwnd, const PAINTSTRUCT *paint);
KORVAPI BOOL WINAPI InvalidateRect(HWND hwnd, const RECT *rect, BOOL erase);
KORVAPI BOOL WINAPI ValidateRect(HWND hwnd, const RECT *rect);
KORVAPI BOOL WINAPI GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase);
KORVAPI BOOL WINAPI RedrawWindow(HWND hwnd, const RECT *rect, void *region, UINT flags);
KORVAPI HDC WINAPI GetDC(HWND hwnd);
KORVAPI HDC WINAPI GetWindowDC(HWND hwnd);
KORVAPI int WINAPI ReleaseDC(HWND hwnd, HDC dc);

// ---- Dialogs (template units are pixels; base units 4 x 8) ----
KORVAPI HWND WINAPI CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc,
                                       LPARAM param);
KORVAPI INT_PTR WINAPI DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc,
                                       LPARAM param);
KORVAPI BOOL WINAPI EndDialog(HWND dialog, INT_PTR result);
KORVAPI HWND WINAPI GetDlgItem(HWND dialog, int id);
KORVAPI LRESULT WINAPI SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
KORVAPI BOOL WINAPI SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
KORVAPI UINT WINAPI GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int size);
KORVAPI BOOL WINAPI SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
KORVAPI UINT WINAPI GetDlgItemInt(HWND dialog, int id, BOOL *translated, BOOL isSigned);
KORVAPI BOOL WINAPI CheckDlgButton(HWND dialog, int id, UINT check);
KORVAPI UINT WINAPI IsDlgButtonChecked(HWND dialog, int id);
KORVAPI BOOL WINAPI CheckRadioButton(HWND dialog, int first, int last, int check);
KORVAPI LRESULT WINAPI DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
KORVAPI BOOL WINAPI MapDialogRect(HWND dialog, LPRECT rect);
KORVAPI LONG WINAPI GetDialogBaseUnits(void);
KORVAPI HWND WINAPI GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
KORVAPI HWND WINAPI GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);

// ---- Scroll bars of SB_CTL bars ----
KORVAPI int WINAPI SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw);
KORVAPI BOOL WINAPI GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info);
KORVAPI int WINAPI SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
KORVAPI int WINAPI GetScrollPos(HWND hwnd, int bar);
KORVAPI BOOL WINAPI SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw);
KORVAPI BOOL WINAPI EnableScrollBar(HWND hwnd, UINT bar, UINT arrows);

// ---- Message box, beep and help (recorded; see platform_test/window_driver.h) ----
KORVAPI int WINAPI MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
KORVAPI BOOL WINAPI MessageBeep(UINT type);
KORVAPI BOOL WINAPI WinHelpW(HWND hwnd, LPCWSTR helpFile, UINT command, ULONG_PTR data);

// ---- Menus (TrackPopupMenu sends the picked item's WM_COMMAND to the owner) ----
KORVAPI HMENU WINAPI CreatePopupMenu(void);
KORVAPI HMENU WINAPI LoadMenuW(HINSTANCE instance, LPCWSTR name);
KORVAPI BOOL WINAPI DestroyMenu(HMENU menu);
KORVAPI BOOL WINAPI AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text);
KORVAPI HMENU WINAPI GetSubMenu(HMENU menu, int position);
KORVAPI int WINAPI GetMenuItemCount(HMENU menu);
KORVAPI UINT WINAPI GetMenuItemID(HMENU menu, int position);
KORVAPI DWORD WINAPI CheckMenuItem(HMENU menu, UINT item, UINT check);
KORVAPI BOOL WINAPI EnableMenuItem(HMENU menu, UINT item, UINT enable);
KORVAPI BOOL WINAPI TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                                   const RECT *rect);

// ---- Clipboard (text only) ----
KORVAPI BOOL WINAPI OpenClipboard(HWND owner);
KORVAPI BOOL WINAPI CloseClipboard(void);
KORVAPI BOOL WINAPI EmptyClipboard(void);
KORVAPI BOOL WINAPI IsClipboardFormatAvailable(UINT format);
// The block stays the clipboard's; CF_TEXT gives the text in the ANSI code page.
KORVAPI HANDLE WINAPI GetClipboardData(UINT format);
// The clipboard takes the GlobalAlloc block.
KORVAPI HANDLE WINAPI SetClipboardData(UINT format, HANDLE data);

// ---- Resources of the window kind ----
// Resource libraries (platform/kernel.h) may also hold, one record a line:
//     DIALOG <id> <x> <y> <w> <h> <style>    then lines of the dialog:
//       CAPTION <text>
//       FONT <size> <face>
//       CONTROL <id> <class> <style> <exstyle> <x> <y> <w> <h> [text]
//     END
//     BITMAP <id or name> <file>      a BMP file beside the library, served as a packed DIB
//     ICON <id or name> [file]
//     CURSOR <id or name> [file]
//     MENU <id>   then  POPUP <text> ... END  and  ITEM <id> <text>  lines, closed by END
// Numbers are decimal or 0x hexadecimal. A malformed record, an unknown control class or a
// missing file fails the load (ERROR_BAD_EXE_FORMAT).
KORVAPI HRSRC WINAPI FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
KORVAPI HGLOBAL WINAPI LoadResource(HMODULE module, HRSRC resource);
KORVAPI LPVOID WINAPI LockResource(HGLOBAL data);
KORVAPI DWORD WINAPI SizeofResource(HMODULE module, HRSRC resource);
KORVAPI BOOL WINAPI FreeResource(HGLOBAL data);
// NULL instance: the system icons and cursors (IDI_*, IDC_*).
KORVAPI HICON WINAPI LoadIconW(HINSTANCE instance, LPCWSTR name);
KORVAPI HCURSOR WINAPI LoadCursorW(HINSTANCE instance, LPCWSTR name);
KORVAPI BOOL WINAPI DestroyIcon(HICON icon);
// A bundle's BITMAP resource as a new bitmap (the caller deletes it). A missing resource:
// NULL, ERROR_RESOURCE_NAME_NOT_FOUND; a header refused by the DIB checks (platform/gdi.h)
// or pixels past the end of the resource: NULL, ERROR_INVALID_PARAMETER.
KORVAPI HBITMAP WINAPI LoadBitmapW(HINSTANCE instance, LPCWSTR name);
// Draws an icon or cursor at (x, y) at SM_CXICON x SM_CYICON, scaled by nearest pixel. The
// bundle's file is an icon file (a directory of BI_RGB images with their AND masks; the
// 32 x 32 image with the most colours is taken, else the first). 32-bit images are
// transparent where alpha is 0, others where the mask bit is set. Icons without a file
// (and the system icons) draw nothing. A bad handle: FALSE, ERROR_INVALID_CURSOR_HANDLE; a
// file this system cannot read: FALSE, ERROR_INVALID_PARAMETER.
KORVAPI BOOL WINAPI DrawIcon(HDC dc, int x, int y, HICON icon);
