// The settings-file dialogs of the page table: the kind of each file-dialog page, the
// common dialog record's set-up, the run, the hook that checks names and test-loads
// settings files, the remembered folders and the registered-preset test.
#pragma once

#include "driver_context.h"
#include "platform/comdlg.h"
#include "template_tables.h"

// Page-record bits of the file-dialog kinds.
#define FILE_KIND_OPEN 0x100u
#define FILE_KIND_OPEN_SAVE 0x200u
#define FILE_KIND_STAMP_IMAGE 0x400u
#define FILE_KIND_OVERLAY_SAVE 0x800u
#define FILE_KIND_OVERLAY_PICK 0x1000u
#define FILE_KIND_EXPORT 0x2000u
#define FILE_KIND_PROFILE 0x4000u
#define FILE_KIND_SPOOL_FOLDER 0x8000u
#define FILE_KIND_ALL 0xFF00u

// Characters of the dialog's name buffers and of a folder.
#define FILE_DIALOG_CHARS 1025u
#define FILE_DIALOG_FOLDER_CHARS 260u

// What the hook leaves in fileDialogResult.
#define FILE_RESULT_NEW 5001u
#define FILE_RESULT_READ 5002u
#define FILE_RESULT_DELETE 5003u

// TRUE for a page of the kinds 0x100-0x2000 and 0x8000 (the colour-profile kind is not one).
BOOL IsFileDialogPage(const Page *page);
BOOL IsNotFileDialogPage(const Page *page);
// The page's file pattern ("*.qst", "*.bmp", "*.qpy", "*.qcm" or "*.*"); the profile kind
// reads the type combo of the dialog when one is given.
LPCWSTR GetFileDialogPattern(const Page *page, HWND dialog);
// TRUE when the pattern is "*.*" or the text's last four characters are "." and the
// pattern's extension in either case.
BOOL IsExtensionOfPattern(const Page *page, LPCWSTR text, HWND dialog);
// The remembered-folder key of the page's kind, none without one.
LPCWSTR GetFolderKeyForPage(const Page *page);
void RememberFileDialogFolder(DriverContext *ctx, const Page *page, LPCWSTR path);
// Characters read into out (FILE_DIALOG_CHARS), 0 when none.
DWORD ReadFileDialogFolder(DriverContext *ctx, const Page *page, LPWSTR out);
// TRUE when the path as 8-bit text opens for reading.
BOOL CanOpenFileByAnsiPath(LPCWSTR path);
// TRUE when file is one of the registered preset or quality files.
BOOL IsRegisteredPresetFile(DriverContext *ctx, LPCWSTR file);
// The folder of a path into out (FILE_DIALOG_CHARS): cut at its last backslash, a drive
// root keeping its backslash.
void FolderOfPath(LPCWSTR path, LPWSTR out);

// Flags, title, filter, initial name and folder of the record (its buffers already set).
void PrepareFileDialog(DriverContext *ctx, const Page *page, OPENFILENAMEW *ofn);
// The dialog call's result; the chosen file stored where the kind keeps it.
BOOL RunFileDialog(DriverContext *ctx, const Page *page, OPENFILENAMEW *ofn, LPCWSTR file);
UINT_PTR CALLBACK FileDialogHookProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// A hook's WM_INITDIALOG: the context its OPENFILENAMEW carries kept with the dialog, the
// help button taken off on newer systems and the class procedures put back; the context.
DriverContext *StartFileDialogHook(HWND dialog, LPARAM lParam);
