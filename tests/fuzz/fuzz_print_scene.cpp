// Fuzz target: the input as a scene of GDI calls played through the rendering library on
// the fixture printer (a "devmode HEX" line gives the next createDC exactly those DEVMODE
// bytes, a "banding" line the printer's DEVMODE with banding on, setting 174; such a scene
// plays at most four pages, each some 34 MB of bands; a "passthrough" line the printer's
// DEVMODE with pass-through on, setting 704 bit 0; a "glyphs" line the printer's DEVMODE
// with glyph download on, setting 375, so that the scene fonts' text goes as glyphs). No
// crash; after close the engine holds no objects and the heap as many blocks as before; the
// captured printer data stream passes the page-stream reader's strict check, the bytes each
// PASSTHROUGH escape wrote given as raw ranges.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "devmode_private.h"
#include "fuzz_support.h"
#include "pagestream/pagestream.h"
#include "platform/windows.h"
#include "platform_test/gdi_engine.h"
#include "platform_test/kernel_controls.h"
#include "settings_item.h"

namespace {

bool Hex(const std::string &text, std::vector<BYTE> *out) {
  if (text.size() % 2 != 0 || text.size() > 2 * 16384) return false;
  out->clear();
  for (size_t i = 0; i < text.size(); i += 2) {
    char pair[3] = {text[i], text[i + 1], 0};
    char *end = nullptr;
    const unsigned long v = std::strtoul(pair, &end, 16);
    if (end != pair + 2) return false;
    out->push_back(static_cast<BYTE>(v));
  }
  if (out->size() < sizeof(DEVMODEW)) out->resize(sizeof(DEVMODEW), 0);
  const DEVMODEW *dm = reinterpret_cast<const DEVMODEW *>(out->data());
  const size_t total = static_cast<size_t>(dm->dmSize) + dm->dmDriverExtra;
  if (out->size() < total) out->resize(total, 0);
  return true;
}

// The fixture printer's DEVMODE with banding on, with pass-through on, and with glyph
// download on.
std::vector<BYTE> g_banded;
std::vector<BYTE> g_passThrough;
std::vector<BYTE> g_glyphs;

// The library keeps released contexts parked for the process, and what it holds depends on
// time (a create frees those parked more than 500 ms before) and on the jobs before (a
// context with pass-through on is never parked). So the clock is held for the process, and
// both heap counts of an input are taken after this settling job: with the clock moved past
// the parking time, its create frees every parked context, and its close parks its own.
void SettleParkedContexts() {
  KorvAdvanceTickCount(1000);
  korvengine::GdiPlayer player;
  if (!player.Load(FuzzPrinterName()) || !player.CreateDC(nullptr)) FuzzFail("the settling job");
  player.Close();
}

// The count a PASSTHROUGH escape line asks for (its input's first u16), or 0 when the line
// is no such escape or its input cannot be read.
size_t PassThroughCount(const korvengine::SceneLine &l) {
  if (l.verb != "escape" || l.args.size() < 2 || l.args[1].size() < 4) return 0;
  char *end = nullptr;
  if (std::strtol(l.args[0].c_str(), &end, 0) != 19 || end == l.args[0].c_str() || *end != 0) return 0;
  size_t count = 0;
  for (int i = 0; i < 2; ++i) {
    const char pair[3] = {l.args[1][2 * i], l.args[1][2 * i + 1], 0};
    if (!std::isxdigit(static_cast<unsigned char>(pair[0])) || !std::isxdigit(static_cast<unsigned char>(pair[1])))
      return 0;
    count |= std::strtoul(pair, nullptr, 16) << (8 * i);
  }
  return count;
}

void Setup() {
  static bool done = [] {
    // The rendering library stays loaded for the process: the player frees its own
    // reference at every close, and the fuzzer keeps counters inside the library.
    std::u16string name = FuzzPrinterName();
    HANDLE printer = nullptr;
    if (!OpenPrinterW(name.data(), &printer, nullptr)) FuzzFail("open the fixture printer");
    DWORD needed = 0;
    GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
    std::vector<BYTE> info(needed + 2);
    if (!GetPrinterDriverW(printer, nullptr, 2, info.data(), needed, &needed)) FuzzFail("driver information");
    if (LoadLibraryW(reinterpret_cast<DRIVER_INFO_2W *>(info.data())->pDriverPath) == nullptr)
      FuzzFail("load the rendering library");
    ClosePrinter(printer);
    if (!korvengine::InstallSpoolCapture()) FuzzFail("install the capture spool module");
    korvengine::CaptureKnobs knobs;
    korvengine::SetCaptureKnobs(knobs);
    KorvSetTickCount(0x10000);
    // Two plain jobs first: what the library keeps for the process (its parked contexts,
    // the loaded model; the second job fills the cache further) is made here, not counted
    // against an input.
    for (int warm = 0; warm < 2; ++warm) {
      korvengine::GdiPlayer player;
      if (!player.Load(name) || !player.CreateDC(nullptr) || !player.StartDoc(u"warm") || !player.StartPage() ||
          !player.EndPage() || !player.EndDoc())
        FuzzFail("the warm-up job");
      player.Close();
    }
    FuzzFixtureContext fixture = FuzzOpenFixtureContext(1);
    SetSettingValue(fixture.ctx, 174, 1);
    const BYTE *dm = GetContextDevmode(fixture.ctx);
    g_banded.assign(dm, dm + KORV_DEVMODE_TOTAL_SIZE);
    SetSettingValue(fixture.ctx, 174, 0);
    const DWORD functions = GetSettingRaw(fixture.ctx, 704, nullptr);
    SetSettingRaw(fixture.ctx, 704, functions | 1);
    if ((GetSettingRaw(fixture.ctx, 704, nullptr) & 1) == 0) FuzzFail("pass-through on the fixture printer");
    dm = GetContextDevmode(fixture.ctx);
    g_passThrough.assign(dm, dm + KORV_DEVMODE_TOTAL_SIZE);
    SetSettingRaw(fixture.ctx, 704, functions);
    SetSettingValue(fixture.ctx, 174, 0);
    SetSettingValue(fixture.ctx, 375, 1);
    dm = GetContextDevmode(fixture.ctx);
    g_glyphs.assign(dm, dm + KORV_DEVMODE_TOTAL_SIZE);
    FuzzReleaseFixtureContext(&fixture);
    SettleParkedContexts();
    return true;
  }();
  (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 16384) return 0;
  Setup();
  std::vector<korvengine::SceneLine> lines;
  std::string error;
  if (!korvengine::ParseScene(std::string(reinterpret_cast<const char *>(data), size), &lines, &error)) return 0;
  if (lines.size() > 64) return 0;
  size_t pages = 0;
  bool banded = false;
  for (const korvengine::SceneLine &l : lines) {
    pages += l.verb == "startPage" ? 1 : 0;
    banded = banded || l.verb == "banding";
  }
  if (banded && pages > 4) return 0;
  const LONG blocksBefore = KorvLiveBlockCount();
  korvengine::ClearCapture();
  std::vector<pagestream::RawRange> raw;
  {
    // The sources and brushes of the lines live until the player is closed: a banded page
    // replays its calls at its end.
    std::unique_ptr<korvengine::SceneSession, void (*)(korvengine::SceneSession *)> session(
        korvengine::NewSceneSession(), korvengine::FreeSceneSession);
    auto player = std::make_unique<korvengine::GdiPlayer>();
    if (!player->Load(FuzzPrinterName())) FuzzFail("load the rendering library");
    std::vector<BYTE> devmode;
    for (const korvengine::SceneLine &l : lines) {
      const uint64_t before = korvengine::CapturedCount();
      if (l.verb == "probe" || l.verb == "printer" || l.verb == "load" || l.verb == "journaled") continue;
      if (l.verb == "devmode") {
        if (l.args.size() != 1 || !Hex(l.args[0], &devmode)) devmode.clear();
      } else if (l.verb == "banding") {
        devmode = g_banded;
      } else if (l.verb == "passthrough") {
        devmode = g_passThrough;
      } else if (l.verb == "glyphs") {
        devmode = g_glyphs;
      } else if (l.verb == "createDC") {
        player->CreateDC(devmode.empty() ? nullptr : reinterpret_cast<const DEVMODEW *>(devmode.data()));
      } else {
        korvengine::PlayScene({l}, player.get(), std::string(), nullptr, session.get());
      }
      // A pass-through escape flushes the page buffer (whole blocks), then writes its bytes.
      const size_t count = PassThroughCount(l);
      const uint64_t after = korvengine::CapturedCount();
      if (count != 0 && after - before >= count) raw.push_back({after - count, count});
    }
    player->Close();
    player.reset();
  }
  if (!korvengine::LeakReport().empty()) FuzzFail(("engine objects left after close:\n" + korvengine::LeakReport()).c_str());
  SettleParkedContexts();
  if (KorvLiveBlockCount() != blocksBefore) FuzzFail("heap blocks left after close");
  // Each document is a stream of its own: the capture is cut where a document starts.
  const std::vector<uint8_t> bytes = korvengine::CapturedBytes();
  // Not checked: a document the scene ended with a page still open (no endPage after its
  // last startPage), and one with a page sent that was never started or started twice (the
  // driver then sends a page's end and trailer without its header, or a header twice, as
  // GDI's order is broken).
  std::vector<uint64_t> starts;
  std::vector<bool> cut;
  std::vector<bool> unframed;
  bool open = false;
  for (const korvengine::CaptureCall &c : korvengine::CapturedCalls()) {
    if (c.name == "StartDocEx" || c.name == "StartDoc" || c.name == "Open") {
      starts.push_back(c.offset);
      cut.push_back(false);
      unframed.push_back(false);
      open = false;
    } else if (!cut.empty() && c.name == "StartPage") {
      if (open) unframed.back() = true;  // a second start before the page was sent
      cut.back() = true;
      open = true;
    } else if (!cut.empty() && c.name == "EndPage") {
      if (!open) unframed.back() = true;
      cut.back() = false;
      open = false;
    }
  }
  starts.push_back(bytes.size());
  for (size_t i = 0; i + 1 < starts.size(); ++i) {
    const uint64_t from = starts[i], to = starts[i + 1];
    if (cut[i] || unframed[i] || to <= from || to > bytes.size()) continue;
    std::vector<pagestream::RawRange> inside;
    for (const pagestream::RawRange &r : raw)
      if (r.offset >= from && r.offset + r.length <= to) inside.push_back({r.offset - from, r.length});
    pagestream::Sink sink{};
    pagestream::DecodeStats stats{};
    pagestream::Error fault{};
    if (!pagestream::Decode(bytes.data() + from, static_cast<size_t>(to - from), inside.data(), inside.size(), &sink,
                            &stats, &fault))
      FuzzFail((std::string("the printed stream fails the strict check: ") + fault.reason).c_str());
  }
  return 0;
}
