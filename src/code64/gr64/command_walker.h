// The command walker: the model's JobStart, PageStart and PageEnd command groups walked
// into PJL text, with the value formatters and the settings' special value kinds.
#pragma once

#include "driver_context.h"
#include "platform/windows.h"

struct CommandBlock;
struct CommandStatement;

// Where the walk writes: running position, and the buffer with its size in a filling
// pass (none while measuring). A write past `size` marks the walk as overrun.
struct CmdOutput {
  DWORD position;
  DWORD size;
  BYTE *buffer;
  bool overrun;
};

// The group generators handed to the page stream's command blocks.
LONG GenerateJobStart(DriverContext *ctx, DWORD size, BYTE *buffer, DWORD *length);
LONG GeneratePageStart(DriverContext *ctx, DWORD size, BYTE *buffer, DWORD *length);
LONG GeneratePageEnd(DriverContext *ctx, DWORD size, BYTE *buffer, DWORD *length);

// Measuring (size 0 or no buffer): 1 with text, 0 without, -1 on an error. Filling: the
// walk's result, -1 also when the text would not fit `size`.
LONG CmdGenerate(DriverContext *ctx, const CommandBlock *block, DWORD size, BYTE *buffer, DWORD *length);
int CmdRunConditional(DriverContext *ctx, const CommandBlock *block, CmdOutput *out);
int CmdRunTemplate(DriverContext *ctx, const CommandStatement *statements, CmdOutput *out);
// "@PJL SET " key " = " value " \r\n"; nothing when either is none.
void CmdPjlSetLine(const char *key, const char *value, CmdOutput *out);
// name followed by n in decimal, into a buffer of `size` bytes.
void FormatNumberedKey(char *buffer, DWORD size, const char *name, DWORD n);
