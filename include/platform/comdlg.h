// Common dialogs of the stand-in Windows: the old-style open and save dialogs run on the
// caller's template (items 1152 name, 1121 folders, 1120 files, 1136 types) or a built-in one.
#pragma once

#include "platform/window.h"

typedef UINT_PTR(CALLBACK *LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

typedef struct tagOFNW {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCWSTR lpstrFilter;
  LPWSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;
  LPWSTR lpstrFile;
  DWORD nMaxFile;
  LPWSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCWSTR lpstrInitialDir;
  LPCWSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  LPCWSTR lpstrDefExt;
  LPARAM lCustData;
  LPOFNHOOKPROC lpfnHook;
  LPCWSTR lpTemplateName;
  void *pvReserved;
  DWORD dwReserved;
  DWORD FlagsEx;
} OPENFILENAMEW, *LPOPENFILENAMEW;
static_assert(sizeof(OPENFILENAMEW) == 152, "OPENFILENAMEW is 152 bytes");
#define OPENFILENAME_SIZE_VERSION_400W 136u

#define OFN_READONLY 0x00000001u
#define OFN_OVERWRITEPROMPT 0x00000002u
#define OFN_HIDEREADONLY 0x00000004u
#define OFN_NOCHANGEDIR 0x00000008u
#define OFN_SHOWHELP 0x00000010u
#define OFN_ENABLEHOOK 0x00000020u
#define OFN_ENABLETEMPLATE 0x00000040u
#define OFN_ENABLETEMPLATEHANDLE 0x00000080u
#define OFN_NOVALIDATE 0x00000100u
#define OFN_ALLOWMULTISELECT 0x00000200u
#define OFN_EXTENSIONDIFFERENT 0x00000400u
#define OFN_PATHMUSTEXIST 0x00000800u
#define OFN_FILEMUSTEXIST 0x00001000u
#define OFN_CREATEPROMPT 0x00002000u
#define OFN_NOREADONLYRETURN 0x00008000u
#define OFN_EXPLORER 0x00080000u
#define OFN_LONGNAMES 0x00200000u

#define CDERR_DIALOGFAILURE 0xFFFF
#define CDERR_STRUCTSIZE 0x0001
#define CDERR_INITIALIZATION 0x0002
#define CDERR_NOTEMPLATE 0x0003
#define CDERR_NOHINSTANCE 0x0004
#define CDERR_FINDRESFAILURE 0x0006
#define FNERR_SUBCLASSFAILURE 0x3001
#define FNERR_INVALIDFILENAME 0x3002
#define FNERR_BUFFERTOOSMALL 0x3003

// The dialog items of the old-style template.
#define KORV_FILE_NAME_EDIT 1152
#define KORV_FILE_FOLDER_LIST 1121
#define KORV_FILE_FILE_LIST 1120
#define KORV_FILE_TYPE_COMBO 1136

// TRUE when the user chose a file: lpstrFile holds folder and name (with lpstrDefExt added
// to a name without extension), nFileOffset the name's start. FALSE on Cancel or error
// (CommDlgExtendedError tells which; 0 for Cancel). The hook (OFN_ENABLEHOOK) sees
// WM_INITDIALOG with the record and every WM_COMMAND first; a nonzero answer skips the
// dialog's own handling of that command.
KORVAPI BOOL WINAPI GetOpenFileNameW(LPOPENFILENAMEW ofn);
KORVAPI BOOL WINAPI GetSaveFileNameW(LPOPENFILENAMEW ofn);
KORVAPI DWORD WINAPI CommDlgExtendedError(void);
