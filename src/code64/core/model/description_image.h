// The loaded model description as one block: a parse flattened into the header and the
// rule, feature and command areas (references as offsets), and the relocation that
// turns the offsets into pointers after checking that each one stays inside the block.
#pragma once

#include <driver_context.h>

#include "model/description_reader.h"
#include "platform/win_types.h"

// A rule reference before relocation: (offset × 16) + 1.
#define TAGGED_OFFSET(offset) ((static_cast<ULONGLONG>(offset) << 4) | 1u)

// Parses the data file, flattens it into a new block, writes the cache file when
// `mayWriteCache` is set and the block's version equals the context's driver version
// (or no context is given), and relocates the block. None when the file cannot be parsed,
// memory runs out or the block fails its checks. Free the block with FreeIfNotNull.
ModelDescription *BuildModelDescription(DriverContext *ctx, LPCWSTR dataFile, BOOL mayWriteCache);

// Bytes the flattened parse takes, header included (every record padded to 8 bytes);
// 0 for no state or when the sum does not fit 32 bits.
DWORD SizeDescription(const DescriptionParseState *state);
// Writes the parse into `block` (zero-filled, of the size in its header at offset 32,
// which SizeDescription gave): header, rule area, feature area, command area, every
// reference an offset from the block's start. FALSE when it does not fit.
BOOL FlattenDescription(ModelDescription *block, const DescriptionParseState *state);
// Turns every offset of a flattened block (of the size in its header) into a pointer.
// FALSE, the block then unusable, when a reference leaves the block, is not 8-aligned,
// has no room for its record, overlaps another record or names one of another kind, a
// list does not end, a count does not fit, or a Judge fails CheckJudgeProgram.
BOOL RelocateDescription(ModelDescription *block);

// Number of data-file parses made by BuildModelDescription in this process (tests).
DWORD GetDescriptionParseCount(void);
