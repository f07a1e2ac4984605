// A sample printer opened for administration, a light context on it with a settings
// block, and a watcher of the printer-data writes that records each one (and whether the
// driver mutex was held at that moment) and can refuse a chosen one.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "context/context_cache.h"
#include "context/context_create.h"
#include "context/extension_modules.h"
#include "context_fixture.h"
#include "platform/windows.h"
#include "platform_test/spooler_controls.h"
#include "printer_fixture.h"
#include "services/driver_mutex.h"
#include "services/memory.h"
#include "settings_item.h"

namespace korvtest {

struct RecordedWrite {
  DWORD operation = 0;
  std::u16string name;
  DWORD type = 0;
  std::vector<uint8_t> data;
  bool mutexHeld = false;
};

// TRUE when some thread holds the driver mutex (asked from another thread, which cannot
// take it while this one holds it).
inline bool DriverMutexHeldElsewhere() {
  bool held = false;
  std::thread probe([&held] {
    HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, KORV_DRIVER_MUTEX_NAME);
    if (mutex == nullptr) return;
    DWORD wait = WaitForSingleObject(mutex, 0);
    if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED) ReleaseMutex(mutex);
    held = wait == WAIT_TIMEOUT;
    CloseHandle(mutex);
  });
  probe.join();
  return held;
}

class PrinterDataWatch {
 public:
  PrinterDataWatch() { KorvWatchPrinterData(&PrinterDataWatch::Seen, this); }
  ~PrinterDataWatch() { KorvWatchPrinterData(nullptr, nullptr); }
  // Refuses the `nth` (1-based) write of `name` with `error`.
  void Refuse(const std::u16string &name, int nth, DWORD error) {
    refuseName_ = name;
    refuseAt_ = nth;
    refuseError_ = error;
  }
  void ProbeMutex(bool on) { probeMutex_ = on; }
  std::vector<RecordedWrite> sets() const {
    std::vector<RecordedWrite> out;
    for (const auto &w : writes_)
      if (w.operation == KORV_PRINTER_DATA_SET) out.push_back(w);
    return out;
  }
  std::vector<std::u16string> setNames() const {
    std::vector<std::u16string> out;
    for (const auto &w : sets()) out.push_back(w.name);
    return out;
  }
  void Clear() { writes_.clear(); }

 private:
  static DWORD Seen(void *context, DWORD operation, LPCWSTR, LPCWSTR name, DWORD type, const BYTE *data,
                    DWORD size) {
    auto *self = static_cast<PrinterDataWatch *>(context);
    RecordedWrite w;
    w.operation = operation;
    w.name = name;
    w.type = type;
    if (data != nullptr) w.data.assign(data, data + size);
    if (self->probeMutex_) w.mutexHeld = DriverMutexHeldElsewhere();
    if (operation == KORV_PRINTER_DATA_SET && w.name == self->refuseName_ && ++self->refuseSeen_ == self->refuseAt_)
      return self->refuseError_;
    self->writes_.push_back(w);
    return ERROR_SUCCESS;
  }
  std::vector<RecordedWrite> writes_;
  std::u16string refuseName_;
  int refuseAt_ = 0;
  int refuseSeen_ = 0;
  DWORD refuseError_ = 0;
  bool probeMutex_ = false;
};

class StoreTest : public SamplePrinterTest {
 protected:
  void SetUp() override {
    SamplePrinterTest::SetUp();
    PurgeContextCache(TRUE);
    SetModuleTableOverride(nullptr, 0);
    admin_ = OpenForAdmin(printer_);
    ASSERT_NE(admin_, nullptr);
    CreateDirectoryW(u"C:\\_korv", nullptr);  // the shared data folder the installation makes
  }
  void TearDown() override {
    ReleaseContexts();
    for (HANDLE h : adminHandles_) ClosePrinter(h);
    adminHandles_.clear();
    SetModuleTableOverride(nullptr, 0);
    PurgeContextCache(TRUE);
    SamplePrinterTest::TearDown();
  }
  // Destroys the contexts the test made and the ones parked in the cache.
  void ReleaseContexts() {
    for (DriverContext *ctx : contexts_) ReleaseContextEx(ctx, CTX_RELEASE_DESTROY);
    contexts_.clear();
    PurgeContextCache(TRUE);
  }
  HANDLE OpenForAdmin(const std::u16string &name) {
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE h = nullptr;
    if (!OpenPrinterW(name.c_str(), &h, &defaults)) return nullptr;
    adminHandles_.push_back(h);
    return h;
  }
  // A light context with a settings block, destroyed at the end of the test; `kind` is
  // then put in its work area as the kind a full context would have.
  DriverContext *MakeContext(HANDLE printer, DWORD kind = 4, DWORD mode = CTX_MODE_UI) {
    DriverContext *ctx = CreateContextEx(printer, nullptr, nullptr, 4, mode, 0, nullptr, nullptr);
    if (ctx == nullptr) return nullptr;
    contexts_.push_back(ctx);
    if (GiveContextSettingsBlock(ctx) == nullptr) return nullptr;
    ctx->work->kind = static_cast<WORD>(kind);
    return ctx;
  }
  DriverContext *MakeContext() { return MakeContext(admin_); }

  // Printer data as stored: false when missing.
  bool Stored(const std::u16string &name, std::vector<uint8_t> *bytes, DWORD *type = nullptr) {
    DWORD needed = 0, t = 0;
    if (GetPrinterDataW(admin_, name.c_str(), &t, nullptr, 0, &needed) == ERROR_FILE_NOT_FOUND) return false;
    bytes->assign(needed, 0);
    if (GetPrinterDataW(admin_, name.c_str(), &t, bytes->data(), needed, &needed) != ERROR_SUCCESS) return false;
    if (type != nullptr) *type = t;
    return true;
  }
  void Store(const std::u16string &name, const std::vector<uint8_t> &bytes, DWORD type = REG_BINARY) {
    ASSERT_EQ(SetPrinterDataW(admin_, name.c_str(), type, const_cast<BYTE *>(bytes.data()),
                              static_cast<DWORD>(bytes.size())),
              static_cast<DWORD>(ERROR_SUCCESS));
  }
  static std::vector<uint8_t> Le(DWORD value, size_t bytes) {
    std::vector<uint8_t> out(bytes);
    for (size_t i = 0; i < bytes; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
    return out;
  }
  // The printer's section of the shared store.
  std::u16string StorePath() const { return u"C:\\_korv\\QV7LW170.ini"; }
  std::u16string IniValue(const std::u16string &key, const std::u16string &path) {
    WCHAR buffer[512] = {};
    GetPrivateProfileStringW(printer_.c_str(), key.c_str(), u"<none>", buffer, 512, path.c_str());
    return buffer;
  }
  void WriteIni(const std::u16string &key, const std::u16string &value) {
    ASSERT_TRUE(WritePrivateProfileStringW(printer_.c_str(), key.c_str(), value.c_str(), StorePath().c_str()));
  }
  static SettingItem *Item(DriverContext *ctx, DWORD id) { return FindItemById(ctx, id); }
  static std::vector<uint8_t> Field(DriverContext *ctx, DWORD id) {
    SettingItem *item = FindItemById(ctx, id);
    const BYTE *p = GetItemAddress(ctx, item);
    return std::vector<uint8_t>(p, p + ITEM_SIZE(item));
  }

  HANDLE admin_ = nullptr;
  std::vector<HANDLE> adminHandles_;
  std::vector<DriverContext *> contexts_;
};

}  // namespace korvtest
