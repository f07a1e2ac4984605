// The page buffer and the printer data stream: reservations for page records, the 0xF5
// blocks they go out in, the command-text blocks, and writes to the output channel in
// pieces of at most 4096 bytes.
#pragma once

#include "pdev.h"

#define STREAM_BLOCK_F0 0xF0u  // end of page header
#define STREAM_BLOCK_F1 0xF1u  // page trailer text
#define STREAM_BLOCK_F3 0xF3u  // job header text
#define STREAM_BLOCK_F4 0xF4u  // page header text
#define STREAM_BLOCK_F5 0xF5u  // page records
#define STREAM_BLOCK_F7 0xF7u  // settings state
#define STREAM_WRITE_PIECE 4096u
#define STREAM_FLUSH_ABOVE 1048576u

void StreamReset(PageStream *stream);
// n bytes of the buffer (not cleared), or none when no block can be had.
BYTE *StreamAllocRecord(PageStream *stream, DWORD n);
// Gives back the current block's bytes from p (rounded up to 4) on.
void StreamTrim(PageStream *stream, BYTE *p);
BOOL StreamWrite(PageStream *stream, const void *bytes, DWORD n);
BOOL StreamWriteBlocks(PageStream *stream);
// Gives the blocks after the inline one back: up to STREAM_SPARE_BLOCKS are kept (in the
// pool, freed with it) for later reservations, the rest go back to the pool.
#define STREAM_SPARE_BLOCKS 2u
void StreamFreeBlocks(PageStream *stream);
BOOL StreamFlush(PageStream *stream);

// A command-text generator: with no buffer it gives the length, else it fills `size`
// bytes; a negative answer is a failure.
typedef LONG (*CommandGenerator)(DriverContext *ctx, DWORD size, BYTE *buffer, DWORD *length);
BOOL StreamWriteCommandBlock(PageStream *stream, DriverContext *ctx, BYTE type, CommandGenerator generator);
// One block of `type` holding n bytes as they are.
BOOL StreamWriteDataBlock(PageStream *stream, BYTE type, const void *bytes, DWORD n);
// The JobStart group (0xF3); the PageStart group (0xF4) and the 0xF0 block; the PageEnd
// group (0xF1).
BOOL StreamWriteJobHeader(PageStream *stream, DriverContext *ctx);
BOOL StreamWritePageHeader(PageStream *stream, DriverContext *ctx);
BOOL StreamWritePageTrailer(PageStream *stream, DriverContext *ctx);
