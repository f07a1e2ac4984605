// The output channel: the spool module beside the driver or the first registered filter
// plug-in, found, loaded, bound and driven through the job.
#pragma once

#include "pdev.h"

#define SPOOL_PATH_CHARS 260u
#define DRIVER_PATH_MAX_CHARS 240u

// The driver directory (or, with `withFile`, the spool module's full path) into a buffer of
// SPOOL_PATH_CHARS units; the directory is put on the process's PATH once.
BOOL SpoolDllPath(Pdev *pdev, HANDLE printer, WCHAR *buffer, BOOL withFile);
// The Windows directory, a backslash and `fileName`; FALSE with an empty buffer when it
// does not fit in `size` characters or the directory cannot be had.
BOOL GetWindowsPath(WCHAR *buffer, DWORD size, const WCHAR *fileName);
struct PluginList;
// The install paths of the filters that have one (list order), the spool module's path and
// a null entry; every string and the array zero-filled blocks of their own. None when
// memory runs out.
FilterNameList *BuildFilterNameList(const PluginList *plugins, const char *spoolPath);
void FreeFilterNameList(FilterNameList *list);
// The first filter's "IKORVGetInterface" (asked for version 0x100) and its dispose entry;
// FALSE when the export is missing or answers 0.
BOOL BindFilterInterface(Pdev *pdev);
// At the start of a document: the channel found, loaded and opened (job id for the
// spool module or the filter); FALSE when there is none to write to.
BOOL ChannelBind(Pdev *pdev, DWORD jobId);
void ChannelStartPage(Pdev *pdev);
BOOL ChannelEndPage(Pdev *pdev);
// At the end of a document: closed and the module freed; the lists stay with the PDEV.
void ChannelEnd(Pdev *pdev);
