// Fuzz target: bytes as a colour profile file the user chose, put through the printer-profile
// test of the user interface. Properties: TRUE exactly when the file holds at least 52 bytes
// and its 20 signature bytes (offsets 4, 12, 20, 36, 48) are this maker's printer profile's,
// and the file is closed again (the number of open files is unchanged).
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "modules/modules.h"
#include "platform_test/files_controls.h"

namespace {

bool Oracle(const uint8_t *data, size_t size) {
  static const struct {
    size_t offset;
    const char *bytes;
  } kFields[] = {{4, "QVMS"}, {12, "prtr"}, {20, "RGB "}, {36, "acsp"}, {48, "TARV"}};
  if (size < 52) return false;
  for (const auto &field : kFields)
    if (std::memcmp(data + field.offset, field.bytes, 4) != 0) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const std::string host = (FuzzMachineRoot(), FuzzHostPath("drives/c/icc/chosen.icc"));
  FuzzWriteHostFile(host, data, size);
  const DWORD open = KorvTestOpenFileCount();
  const BOOL valid = IsValidPrinterIccProfile(u"C:\\icc\\chosen.icc");
  if ((valid != FALSE) != Oracle(data, size)) FuzzFail("the test disagrees with the header bytes");
  if (KorvTestOpenFileCount() != open) FuzzFail("the profile file was left open");
  return 0;
}
