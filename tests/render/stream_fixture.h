// A page stream of its own for the tests of the stream and its record builders: a PDEV
// record with its pool, the stream reset, and its channel bound to the capture spool
// module, so every byte the stream sends lands in the capture.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "page_stream.h"
#include "platform/windows.h"
#include "platform_test/gdi_engine.h"
#include "temp_machine.h"

inline constexpr char16_t kCaptureSpool[] = u"C:\\Windows\\system32\\spool\\drivers\\x64\\3\\QV7RS124.DLL";

class CapturedStreamTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    ASSERT_TRUE(korvengine::InstallSpoolCapture(kCaptureSpool));
    korvengine::ClearCapture();
    pool_ = PoolCreate();
    ASSERT_NE(pool_, nullptr);
    std::memset(&pdev_, 0, sizeof pdev_);
    pdev_.pool = pool_;
    stream_.pool = pool_;
    stream_.jobFlags = &pdev_.jobFlags;
    stream_.pdev = &pdev_;
    StreamReset(&stream_);
    module_ = LoadLibraryW(kCaptureSpool);
    ASSERT_NE(module_, nullptr);
    stream_.channel.module = module_;
    stream_.channel.splWrite = reinterpret_cast<PFN_DrvSplWritePrinter>(
        reinterpret_cast<void *>(GetProcAddress(module_, "DrvSplWritePrinter")));
    ASSERT_NE(stream_.channel.splWrite, nullptr);
  }
  void TearDown() override {
    PoolDestroy(pool_);
    FreeLibrary(module_);
    korvengine::SetCaptureKnobs(korvengine::CaptureKnobs());
    MachineTest::TearDown();
  }

  PdevPool *pool_ = nullptr;
  Pdev pdev_;
  PageStream &stream_ = pdev_.stream;
  HMODULE module_ = nullptr;
};
