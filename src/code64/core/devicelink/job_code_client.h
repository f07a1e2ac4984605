// The job-code plug-in reached without the user interface's binding: the settings API's
// one-shot read of an item straight from a printer handle, and the rendering library's
// credentials client (one pass per job and the two-stage password transform).
#pragma once

#include <driver_context.h>
#include <plugin_interfaces.h>
#include <platform/windows.h>

// Reads one item (value type `flags`) into `buffer`, whose capacity in bytes is the item's
// (18 for item 1, 34 for 2 and 5, 18 for 3, 4, 7 and 8, 130 for 6, else 2); a longer value
// is cut and terminated. TRUE when read; on failure the buffer is left as it was.
BOOL ReadJobCodeItemOnce(HANDLE printer, DWORD item, DWORD flags, WCHAR *buffer);
// The caller's buffer capacity of ReadJobCodeItemOnce for an item, in bytes.
DWORD JobCodeOnceCapacity(DWORD item);

// Reads the masked items of the job's credentials into the context's settings; 1 when a
// session was opened and the items were read, else 0.
int CredentialsFetch(DriverContext *ctx, HANDLE printer, DWORD jobId, DWORD mask);
// The authentication password (item 10) through the transform interface into `output`
// (257 bytes, left empty when no output came); 0, else the failing call's answer or -1.
int TransformPassword(HANDLE printer, char *output, const JobCodeTransformInterface *transform,
                      const JobCodeInterface *table, uint64_t session);
// Item as UTF-16 into a buffer of `bufferBytes` (a larger value through an allocated buffer,
// cut), converted to at most bufferBytes/2 bytes of 8-bit text in `output`; TRUE when read.
BOOL ReadJobCodeItemAnsi(const JobCodeInterface *table, uint64_t session, DWORD item, DWORD type, DWORD bufferBytes,
                         char *output, DWORD *needed);
// Item as UTF-16 into `output` (bufferBytes), after its attributes; 0 on success, the
// plug-in's answer, or -1 when the item is absent or reports no size.
int GetJobCodeItemWide(const JobCodeInterface *table, DWORD item, DWORD bufferBytes, WCHAR *output, uint64_t session);
// Every byte up to the NUL passes the input classes (1 for item 9, else 2); double-byte
// lead bytes of the ANSI code page are refused.
BOOL CheckCredentialCharacters(const char *text, DWORD item);
// Printer data "AuthenticationSecureMode" (4 bytes) reads and has bit 0 set.
BOOL IsAuthenticationSecureMode(HANDLE printer);
