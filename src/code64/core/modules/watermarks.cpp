// Watermarks: the module that keeps the user's watermark stamps.
#include <atomic>

#include "modules/modules.h"

namespace {
constexpr DWORD kEventGraphicDrawn = 7;
std::atomic<GraphicPreviewPainter> g_previewPainter{nullptr};
}  // namespace

void SetGraphicPreviewPainter(GraphicPreviewPainter painter) { g_previewPainter.store(painter); }

int OnWatermarkRequest(DriverContext *, WORD, void *) { return 0; }

int OnWatermarkCommand(DriverContext *, Page *, Control *, UINT, WPARAM, LPARAM, void *) { return 0; }

int OnWatermarkEvent(DriverContext *ctx, DWORD event, void *parameter, void *) {
  // Not built yet: the watermark module answers the page-picture notice itself; until it
  // comes, this answer draws the watermark and copy-guard previews through the pages' painter.
  if (event == kEventGraphicDrawn && parameter != nullptr) {
    const GraphicPreviewPainter painter = g_previewPainter.load();
    if (painter != nullptr) painter(ctx, parameter);
    return 1;
  }
  return 0;
}
