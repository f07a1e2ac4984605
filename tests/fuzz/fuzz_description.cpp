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
