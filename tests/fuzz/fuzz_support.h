// Shared parts of the fuzz targets: one machine root and the fixture printer per process,
// the failure of a property, and a bounded walk of a relocated model description.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/win_types.h"

struct DriverContext;
struct ModelDescription;
struct SettingsBlock;

// Prints what failed and aborts, so the fuzzer keeps the input.
[[noreturn]] void FuzzFail(const char *what);

// The process's machine root (a temporary folder named by KORV_MACHINE, removed at exit),
// made on first use.
const std::string &FuzzMachineRoot();
// The sample driver and its local printer installed once in the machine; its name.
const std::u16string &FuzzPrinterName();
const std::u16string &FuzzDriverName();
// The fixture printer opened after the core's process attach, a context of it made with
// the given kind flags (mode CTX_MODE_UI) that has its settings and work area, and a copy
// of its settings as made, for the targets that restore them before every input. Fails
// (FuzzFail) when any of these cannot be had.
struct FuzzFixtureContext {
  HANDLE printer = nullptr;
  DriverContext *ctx = nullptr;
  SettingsBlock *pristine = nullptr;
  bool ownFontLists = false;  // the copy holds font lists of its own
};
FuzzFixtureContext FuzzOpenFixtureContext(DWORD kindFlags);
// For the targets whose inputs may load font lists: the copy gets font lists of its own,
// freed with the fixture.
void FuzzOwnFixtureFontLists(FuzzFixtureContext *fixture);
// The context's settings as made (with font lists of their own again when the copy owns
// some).
void FuzzRestoreFixtureSettings(FuzzFixtureContext *fixture);
// The context destroyed, the printer closed, the copy (and its font lists) freed and the
// core detached.
void FuzzReleaseFixtureContext(FuzzFixtureContext *fixture);
// Host path of a Windows path's part below the root ("drives/c/models/A.KPD").
std::string FuzzHostPath(const std::string &relative);
// Writes bytes as a host file (its folders made); aborts when it cannot.
void FuzzWriteHostFile(const std::string &hostPath, const uint8_t *data, size_t size);
// Host path of a file in the source tree ("tests/fixtures/model_fixture.qpd").
std::string FuzzSourcePath(const std::string &relative);

// Walks every record a relocated description reaches (nodes, options, value records,
// page values, rules, command groups, fonts) and fails when a reference leaves the
// `size` bytes of the block, is misaligned, a list does not end or a Judge's code does
// not end inside the block or fails its check. Returns the number of records reached.
size_t FuzzWalkDescription(const ModelDescription *block, size_t size);
