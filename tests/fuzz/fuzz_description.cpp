// Fuzz target: bytes as a model description text through the reader and every keyword
// handler; a parse is flattened, relocated and walked with every reference in its block.
#include <cstdint>
#include <cstdlib>

#include "fuzz_support.h"
#include "model/description_image.h"
#include "model/description_reader.h"
#include "model/description_records.h"
#include "services/memory.h"

static void CountDiagnostic(void *user, DWORD line, const char *reason) {
  if (reason == nullptr) FuzzFail("a diagnostic without a reason");
  (void)line;
  ++*static_cast<size_t *>(user);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // The version line alone, as the cache's trust test reads it: at most 15 characters.
  WCHAR version[DESC_VERSION_CHARS + 1];
  for (WCHAR &c : version) c = 0x5A5A;
  version[0] = 0;
  ReadDescriptionFileVersionBytes(data, size, version);
  if (version[DESC_VERSION_CHARS] != 0x5A5A) FuzzFail("the version was written past its 16 characters");
  bool ended = false;
  for (int i = 0; i < DESC_VERSION_CHARS && !ended; ++i) ended = version[i] == 0;
  if (!ended) FuzzFail("the version is not ended inside its 16 characters");

  size_t diagnostics = 0;
  const DescriptionDiagnostics sink = {&CountDiagnostic, &diagnostics};
  DescriptionParseState *state = DescParseBytes(data, size, nullptr, &sink);
  if (size == 0 && state != nullptr) FuzzFail("an empty text parsed");
  const DWORD bytes = SizeDescription(state);
  ModelDescription *block = bytes != 0 ? static_cast<ModelDescription *>(AllocZero(bytes)) : nullptr;
  if (block != nullptr) {
    block->header.totalSize = bytes;
    if (!FlattenDescription(block, state)) FuzzFail("a parse does not flatten into the size it was given");
  }
  FreeDescriptionParseState(state);
  if (block != nullptr) {
    // What the driver flattened itself always passes the checks of a read cache file.
    if (!RelocateDescription(block)) FuzzFail("a flattened parse fails relocation");
    FuzzWalkDescription(block, bytes);
  }
  FreeIfNotNull(block);
  return 0;
}
