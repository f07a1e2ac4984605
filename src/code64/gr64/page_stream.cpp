// The page buffer and the printer data stream: reservations in blocks of 10,240-byte
// multiples, the early flush past 1 MB, the 0xF5 blocks, the command-text blocks and the
// channel writes.
#include "page_stream.h"

#include <cstring>

#include "command_walker.h"

#define BLOCK_HEADER_BYTES 8u

// Empties the buffer by pointing everything back at the inline block, which is part of the
// PageStream itself. It frees nothing, so chained blocks must go through StreamFreeBlocks first or
// they are lost. The spare list is left alone.
void StreamReset(PageStream *stream) {
  stream->inlineBlock.next = nullptr;
  stream->inlineBlock.write = stream->inlineData;
  stream->inlineBlock.end = stream->inlineData + STREAM_INLINE_BYTES;
  stream->head = &stream->inlineBlock;
  stream->current = &stream->inlineBlock;
  stream->buffered = 0;
  stream->records = 0;
}

// A kept block of at least `size` bytes (header included), taken off the spare list; none.
static StreamBlock *TakeSpare(PageStream *stream, SIZE_T size) {
  for (StreamBlock **link = &stream->spare; *link != nullptr; link = &(*link)->next) {
    StreamBlock *block = *link;
    // A block's end stays as it was set when the block was last handed out, so end minus the
    // block's own address is its size with the header. The first block large enough is taken.
    if (static_cast<SIZE_T>(block->end - reinterpret_cast<BYTE *>(block)) < size) continue;
    *link = block->next;
    stream->spareCount -= 1;
    return block;
  }
  return nullptr;
}

// Reserves from the current block or chains a new one. A later call may flush and recycle the
// blocks, so a returned pointer must not be kept across calls.
BYTE *StreamAllocRecord(PageStream *stream, DWORD n) {
  if (stream == nullptr || n == 0) return nullptr;
  StreamBlock *block = stream->current;
  // The comparison is strict in effect: a request that would fill the block exactly also moves to
  // a new one, so write never reaches end here.
  if (static_cast<size_t>(block->end - block->write) <= n) {
    // Rounds n up to whole multiples of STREAM_INLINE_BYTES and adds the header. With 10,240
    // bytes, n = 10,240 gives one multiple and n = 10,241 gives two.
    SIZE_T size = static_cast<SIZE_T>((n - 1) / STREAM_INLINE_BYTES) * STREAM_INLINE_BYTES + STREAM_INLINE_BYTES +
                  sizeof(StreamBlock);
    // The flush must come before a block is linked, since it resets current to the inline block.
    // The new block is then chained after the empty inline one.
    if (stream->buffered > STREAM_FLUSH_ABOVE && !StreamFlush(stream)) return nullptr;
    StreamBlock *fresh = TakeSpare(stream, size);
    if (fresh == nullptr) fresh = static_cast<StreamBlock *>(PoolAlloc(stream->pool, size));
    if (fresh == nullptr) return nullptr;
    fresh->next = nullptr;
    fresh->write = reinterpret_cast<BYTE *>(fresh + 1);
    fresh->end = reinterpret_cast<BYTE *>(fresh) + size;
    stream->current->next = fresh;
    stream->current = fresh;
    block = fresh;
  }
  BYTE *p = block->write;
  block->write += n;
  stream->buffered += n;
  stream->records += 1;
  return p;
}

// Only the current block can shrink; a p outside its used bytes is ignored. With p 5 bytes past
// the start, 8 bytes stay. The buffered count is not lowered, so it measures bytes reserved.
void StreamTrim(PageStream *stream, BYTE *p) {
  StreamBlock *block = stream->current;
  BYTE *start = block == &stream->inlineBlock ? stream->inlineData : reinterpret_cast<BYTE *>(block + 1);
  if (p < start || p > block->write) return;
  size_t offset = (static_cast<size_t>(p - start) + 3) & ~static_cast<size_t>(3);
  if (start + offset < block->write) block->write = start + offset;
}

// Sends 10,000 bytes as 4096, 4096 and 1808. Without a usable channel the bytes are dropped and
// the result is still TRUE. A filter takes precedence over splWrite.
BOOL StreamWrite(PageStream *stream, const void *bytes, DWORD n) {
  const BYTE *at = static_cast<const BYTE *>(bytes);
  const PageStreamChannel &channel = stream->channel;
  BOOL canWrite = channel.module != nullptr && (channel.filter != nullptr || channel.splWrite != nullptr);
  while (n > 0) {
    DWORD piece = n < STREAM_WRITE_PIECE ? n : STREAM_WRITE_PIECE;
    if (canWrite) {
      DWORD written = 0;
      BOOL ok = channel.filter != nullptr
                    ? channel.filter->write(channel.handle, at, piece, &written)
                    : channel.splWrite(channel.handle, const_cast<BYTE *>(at), piece, &written);
      // A short write counts as a failure and marks the job aborted; pieces already sent are not
      // taken back.
      if (!ok || written != piece) {
        if (stream->jobFlags != nullptr) *stream->jobFlags |= PDEV_JOB_ABORTED;
        return FALSE;
      }
    }
    at += piece;
    n -= piece;
  }
  return TRUE;
}

// The length excludes these 8 bytes: type 0xF5 with 300 bytes gives F5 00 00 00 2C 01 00 00.
static void BlockHeader(BYTE header[BLOCK_HEADER_BYTES], BYTE type, DWORD length) {
  memset(header, 0, BLOCK_HEADER_BYTES);
  header[0] = type;
  memcpy(header + 4, &length, sizeof length);  // little-endian host
}

BOOL StreamWriteBlocks(PageStream *stream) {
  const Pdev *pdev = stream->pdev;
  for (StreamBlock *block = stream->head; block != nullptr; block = block->next) {
    // On page 1 of a pass-through job nothing is sent, yet the result is TRUE, so StreamFlush
    // discards the records as if written.
    if (pdev != nullptr && pdev->passThrough != 0 && pdev->pageCount == 1) return TRUE;
    const BYTE *start = block == &stream->inlineBlock ? stream->inlineData : reinterpret_cast<BYTE *>(block + 1);
    DWORD used = static_cast<DWORD>(block->write - start);
    BYTE header[BLOCK_HEADER_BYTES];
    BlockHeader(header, STREAM_BLOCK_F5, used);
    if (!StreamWrite(stream, header, sizeof header)) return FALSE;
    if (used > 0 && !StreamWrite(stream, start, used)) return FALSE;
  }
  return TRUE;
}

void StreamFreeBlocks(PageStream *stream) {
  StreamBlock *block = stream->inlineBlock.next;
  while (block != nullptr) {
    // Read first, because keeping the block overwrites its next link.
    StreamBlock *next = block->next;
    if (stream->spareCount < STREAM_SPARE_BLOCKS) {
      // Kept in the PDEV's pool for the next page's reservations: a flush maps no new memory.
      block->next = stream->spare;
      stream->spare = block;
      stream->spareCount += 1;
    } else {
      PoolFree(stream->pool, block);
    }
    block = next;
  }
  stream->inlineBlock.next = nullptr;
}

// The blocks are released and the buffer reset even when writing fails, so those records cannot be
// sent again. With nothing buffered, no block goes out.
BOOL StreamFlush(PageStream *stream) {
  if (stream == nullptr) return FALSE;
  if (stream->buffered == 0) return TRUE;
  stream->flushes += 1;
  BOOL ok = StreamWriteBlocks(stream);
  StreamFreeBlocks(stream);
  StreamReset(stream);
  return ok;
}

BOOL StreamWriteCommandBlock(PageStream *stream, DriverContext *ctx, BYTE type, CommandGenerator generator) {
  if (stream == nullptr || generator == nullptr) return FALSE;
  DWORD length = 0;
  if (generator(ctx, 0, nullptr, &length) < 0) return FALSE;
  // Keeps length + 12 within 32 bits, so the DWORD sum passed to StreamWrite cannot wrap.
  if (length > 0xFFFFFFFFu - 12u) return FALSE;
  BYTE *buffer = static_cast<BYTE *>(PoolAlloc(stream->pool, static_cast<SIZE_T>(length) + 12));
  if (buffer == nullptr) return FALSE;
  BlockHeader(buffer, type, length);
  DWORD written = 0;
  // A fill that gives other than the measured length would send bytes never written.
  BOOL ok = generator(ctx, length, buffer + BLOCK_HEADER_BYTES, &written) >= 0 && written == length;
  if (ok) ok = StreamWrite(stream, buffer, length + BLOCK_HEADER_BYTES);
  PoolFree(stream->pool, buffer);
  return ok;
}

// Copies header and data into one buffer so both go out in a single StreamWrite call. With n = 0,
// bytes may be null and only the header is sent.
BOOL StreamWriteDataBlock(PageStream *stream, BYTE type, const void *bytes, DWORD n) {
  if (stream == nullptr || (bytes == nullptr && n != 0) || n > 0xFFFFFFFFu - BLOCK_HEADER_BYTES) return FALSE;
  BYTE *buffer = static_cast<BYTE *>(PoolAlloc(stream->pool, static_cast<SIZE_T>(n) + BLOCK_HEADER_BYTES));
  if (buffer == nullptr) return FALSE;
  BlockHeader(buffer, type, n);
  if (n != 0) memcpy(buffer + BLOCK_HEADER_BYTES, bytes, n);
  BOOL ok = StreamWrite(stream, buffer, n + BLOCK_HEADER_BYTES);
  PoolFree(stream->pool, buffer);
  return ok;
}

BOOL StreamWriteJobHeader(PageStream *stream, DriverContext *ctx) {
  return StreamWriteCommandBlock(stream, ctx, STREAM_BLOCK_F3, GenerateJobStart);
}

BOOL StreamWritePageHeader(PageStream *stream, DriverContext *ctx) {
  if (!StreamWriteCommandBlock(stream, ctx, STREAM_BLOCK_F4, GeneratePageStart)) return FALSE;
  BYTE header[BLOCK_HEADER_BYTES];
  // The 0xF0 block has no content and follows only once the 0xF4 text has been written.
  BlockHeader(header, STREAM_BLOCK_F0, 0);
  return StreamWrite(stream, header, sizeof header);
}

BOOL StreamWritePageTrailer(PageStream *stream, DriverContext *ctx) {
  return StreamWriteCommandBlock(stream, ctx, STREAM_BLOCK_F1, GeneratePageEnd);
}
