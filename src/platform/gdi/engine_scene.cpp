// Scene files for the GDI player (one drawing call a line), the installation of a host
// library as a printer's graphics driver, and BMP output of reference pages.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>

#include "gdi/engine_internal.h"
#include "machine/machine_root.h"
#include "platform/kernel.h"
#include "platform_test/machine_setup.h"

namespace korvengine {
namespace {

// Base 0 lets strtol take decimal, 0x hex and leading-zero octal, so "010" gives 8. The whole
// string must be used up, and the limit is plus or minus 16777216; an overflowing number saturates
// in strtol and fails the same range test. On failure *value keeps what it had.
bool Number(const std::string &text, LONG *value) {
  char *end = nullptr;
  long v = std::strtol(text.c_str(), &end, 0);
  if (text.empty() || *end != 0 || v < -(1L << 24) || v > (1L << 24)) return false;
  *value = static_cast<LONG>(v);
  return true;
}

// Hex digit pairs into bytes; "-" is none.
bool HexBytes(const std::string &text, std::vector<uint8_t> *bytes) {
  // Cleared first, so "-" yields an empty list and a failure further down leaves only the pairs
  // read before it.
  bytes->clear();
  if (text == "-") return true;
  if (text.empty() || text.size() % 2 != 0 || text.size() > 2 * 65536) return false;
  for (size_t i = 0; i < text.size(); i += 2) {
    char pair[3] = {text[i], text[i + 1], 0};
    char *end = nullptr;
    unsigned long v = std::strtoul(pair, &end, 16);
    // strtoul would skip a leading space or sign and read "+5" as 5, so the first character must
    // itself be a hex digit. A bad second character is caught by *end.
    if (*end != 0 || !std::isxdigit(static_cast<unsigned char>(pair[0]))) return false;
    bytes->push_back(static_cast<uint8_t>(v));
  }
  return true;
}

std::string Hex(const std::vector<uint8_t> &bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string s;
  for (uint8_t b : bytes) {
    s += kDigits[b >> 4];
    s += kDigits[b & 15];
  }
  return s;
}

// escape N [HEXIN|-] [OUTSIZE]: exactly those input bytes and an output of OUTSIZE bytes.
struct EscapeCall {
  ULONG number = 0;
  std::vector<uint8_t> in;
  size_t outSize = 0;
  // Tells an output of size 0 from no output argument: the first passes an empty buffer to the
  // player, the second a null pointer.
  bool hasOut = false;
};
// The number and output size are stored only after every argument has parsed, but call->in may
// already be filled when the size is rejected. A negative escape number is allowed and wraps in
// the cast, -1 becoming 0xFFFFFFFF.
bool EscapeArgs(const std::vector<std::string> &a, EscapeCall *call) {
  LONG n = 0, outSize = 0;
  if (a.empty() || a.size() > 3 || !Number(a[0], &n)) return false;
  if (a.size() >= 2 && !HexBytes(a[1], &call->in)) return false;
  if (a.size() == 3 && (!Number(a[2], &outSize) || outSize < 0 || outSize > 65536)) return false;
  call->number = static_cast<ULONG>(n);
  call->outSize = static_cast<size_t>(outSize);
  call->hasOut = a.size() == 3;
  return true;
}

// Takes exactly six characters, read as 0xRRGGBB: "FF8000" has red in the top byte, as the source
// bitmaps and palettes here do.
bool Color(const std::string &text, ULONG *value) {
  char *end = nullptr;
  unsigned long v = std::strtoul(text.c_str(), &end, 16);
  if (text.size() != 6 || *end != 0) return false;
  *value = static_cast<ULONG>(v);
  return true;
}

// Reads left, top, right and bottom starting at index at. It does not check their order, nor
// whether arguments follow; callers test the count where it matters. A failure can leave the first
// members of *r overwritten.
bool Rect(const std::vector<std::string> &a, size_t at, RECTL *r) {
  return a.size() >= at + 4 && Number(a[at], &r->left) && Number(a[at + 1], &r->top) && Number(a[at + 2], &r->right) &&
         Number(a[at + 3], &r->bottom);
}

bool Points(const std::vector<std::string> &a, size_t at, std::vector<POINTL> *pts) {
  // At least two points, and no coordinate without its partner.
  if (a.size() < at + 4 || (a.size() - at) % 2 != 0) return false;
  for (size_t i = at; i + 1 < a.size(); i += 2) {
    POINTL p;
    if (!Number(a[i], &p.x) || !Number(a[i + 1], &p.y)) return false;
    pts->push_back(p);
  }
  return true;
}

// A checkered 24-bpp source of 8-pixel squares: the colour and white.
SURFOBJ *Checkers(LONG w, LONG h, ULONG color) {
  SURFOBJ *s = MakeBitmap(w, h, BMF_24BPP, true);
  if (s == nullptr) return nullptr;
  // The parity of the two square numbers picks the colour: (0,0) and (8,8) get the given one,
  // (8,0) white. The caller owns the bitmap and must release it with FreeBitmap.
  for (LONG y = 0; y < h; ++y)
    for (LONG x = 0; x < w; ++x) WritePixel(s, x, y, ((x / 8 + y / 8) % 2) ? 0xFFFFFF : color);
  return s;
}

// The colour of a pixel of a scene source: dark squares carry a ramp across the image,
// light squares white (the last entry of an indexed source).
ULONG SourcePixel(ULONG format, LONG x, LONG y, LONG w) {
  const bool dark = ((x / 8 + y / 8) % 2) == 0;
  // A one-pixel-wide image would otherwise divide by zero in the ramps.
  const LONG span = w > 1 ? w - 1 : 1;
  switch (format) {
    case BMF_1BPP: return dark ? 0 : 1;
    // Indexed formats return a palette index, not a colour. With w = 64, x = 32 and y = 0 the
    // square is dark and the index is 32 * 15 / 63 = 7.
    case BMF_4BPP: return dark ? static_cast<ULONG>(x * 15 / span) : 15;
    case BMF_8BPP: return dark ? static_cast<ULONG>(x * 255 / span) : 255;
    // Five bits a channel: red is full and green climbs from 0 to 31 across the image.
    case BMF_16BPP: return dark ? 0x7C00u | (static_cast<ULONG>(x * 31 / span) << 5) : 0x7FFFu;
    default: return dark ? 0xFF0000u | (static_cast<ULONG>(x * 255 / span) << 8) : 0xFFFFFFu;
  }
}

bool SceneFormat(const std::string &text, ULONG *format) {
  static const struct {
    const char *name;
    ULONG format;
  } kFormats[] = {{"1", BMF_1BPP}, {"4", BMF_4BPP}, {"8", BMF_8BPP}, {"16", BMF_16BPP}, {"24", BMF_24BPP}, {"32", BMF_32BPP}};
  for (const auto &f : kFormats)
    if (text == f.name) {
      *format = f.format;
      return true;
    }
  return false;
}

// The entries of an indexed scene source: "bw" black and white, "grey" a ramp, "colours" a
// spread of colours (the last entry white).
std::vector<ULONG> SourcePalette(ULONG format, const std::string &kind) {
  // Direct-colour formats have no entries, so the loop is skipped and its division by n - 1 never
  // meets n = 0.
  const size_t n = format == BMF_1BPP ? 2 : format == BMF_4BPP ? 16 : format == BMF_8BPP ? 256 : 0;
  std::vector<ULONG> p(n, 0);
  for (size_t i = 0; i < n; ++i) {
    // Spreads the index over 0 to 255: entry 8 of 16 gives 8 * 255 / 15 = 136, which is 0x888888
    // in the grey palette.
    const ULONG g = static_cast<ULONG>(i * 255 / (n - 1));
    if (kind == "bw") p[i] = i == n - 1 ? 0xFFFFFFu : 0;
    else if (kind == "grey") p[i] = (g << 16) | (g << 8) | g;
    else p[i] = i == n - 1 ? 0xFFFFFFu : (((i * 97 + 40) & 0xFF) << 16) | (((255 - g) & 0xFF) << 8) | ((i * 29 + 90) & 0xFF);
  }
  // The two-entry colour palette gets a fixed blue in place of the computed first entry; its
  // second is already white.
  if (n == 2 && kind != "bw" && kind != "grey") p[0] = 0x0000C0;
  return p;
}

std::u16string Wide(const std::string &s) {
  std::u16string out;
  // Widens byte by byte without decoding UTF-8, unlike TextArgs and FontArgs. Going through
  // unsigned char keeps bytes above 0x7F from being sign-extended.
  for (unsigned char c : s) out += static_cast<char16_t>(c);
  return out;
}

// TEXT [opaque=RRGGBB]: UTF-8 text, and the colour of an opaque box behind it.
bool TextArgs(const std::string &rest, SceneOp *op) {
  std::string text = rest;
  const size_t at = text.rfind(" opaque=");
  // The option counts only at the very end: eight characters of " opaque=" plus six digits make
  // 14. In "Hi opaque=FF0000" it starts at 2 and the length is 16, so the text becomes "Hi".
  // Elsewhere in the line the words stay part of the text.
  if (at != std::string::npos && text.size() == at + 14) {
    if (!Color(text.substr(at + 8), &op->opaqueColor)) return false;
    op->opaque = true;
    text.erase(at);
  }
  return Utf8ToWide(text, &op->text);
}

// font FAMILY [face=NAME] HEIGHT [angle=DEG] [embed=4|8] [mirror] [index] [bold] [italic] [fixed=PITCH]
bool FontArgs(const std::vector<std::string> &a, SceneOp::Font *font) {
  // Everything is collected in a local copy and assigned at the end, so a rejected font line
  // leaves the scene's current font as it was.
  SceneOp::Font f;
  if (a.size() < 2 || !Utf8ToWide(a[0], &f.family)) return false;
  f.face = f.family;
  size_t i = 1;
  // The face may only stand directly after the family; without it the family name serves as the
  // face. The size test above makes a[1] exist, while the height needs its own test because a face
  // moves it one place on.
  if (a[i].rfind("face=", 0) == 0) {
    if (!Utf8ToWide(a[i].substr(5), &f.face)) return false;
    ++i;
  }
  if (i >= a.size() || !Number(a[i], &f.height) || f.height < 1 || f.height > 256) return false;
  for (++i; i < a.size(); ++i) {
    const std::string &w = a[i];
    LONG v = 0;
    // Brings the angle into 0 to 359, since the remainder of a negative number is negative: -90
    // gives 270, and 450 gives 90.
    if (w.rfind("angle=", 0) == 0 && Number(w.substr(6), &v)) f.angle = ((v % 360) + 360) % 360;
    else if (w == "embed=4" || w == "embed=8") f.embed = static_cast<USHORT>(w[6] - '0');
    else if (w == "mirror") f.mirror = true;
    else if (w == "index") f.index = true;
    else if (w == "bold") f.bold = true;
    else if (w == "italic") f.italic = true;
    else if (w.rfind("fixed=", 0) == 0 && Number(w.substr(6), &v) && v > 0 && v <= 4096) f.fixed = v;
    else return false;
  }
  *font = f;
  return true;
}

}  // namespace

bool InstallDriverPrinter(const std::string &hostLibrary, const std::u16string &driverFile, const std::u16string &printer,
                          std::string *error) {
  std::u16string path = std::u16string(KORV_DRIVER_VERSION_DIRECTORY) + driverFile;
  std::string host;
  std::error_code ec;
  if (!korvplat::MapWindowsPath(path.c_str(), &host)) {
    if (error != nullptr) *error = "no machine root";
    return false;
  }
  std::filesystem::create_directories(std::filesystem::path(host).parent_path(), ec);
  // Copied beside and renamed over: a loaded copy keeps its own file.
  std::string temp = host + ".new";
  // The temporary file lies in the target's own directory, so the rename stays on one file system,
  // and overwriting clears a leftover from an interrupted run. A directory that could not be
  // created shows up here as a failed copy, because copy_file sets ec anew.
  std::filesystem::copy_file(hostLibrary, temp, std::filesystem::copy_options::overwrite_existing, ec);
  if (!ec) std::filesystem::rename(temp, host, ec);
  if (ec) {
    if (error != nullptr) *error = "cannot copy " + hostLibrary + ": " + ec.message();
    return false;
  }
  korvsetup::DriverSpec d;
  // The printer refers to its driver by this name, so "Probe" gets "Probe Driver", and the driver
  // has to be added before the printer. If AddDriver fails, AddPrinter is not called.
  d.name = printer + u" Driver";
  d.driverFile = driverFile;
  d.configFile = driverFile;
  d.dataFile = u"probe.dat";
  korvsetup::PrinterSpec p;
  p.name = printer;
  p.portName = u"FILE:";
  p.driverName = d.name;
  if (!korvsetup::AddDriver(d) || !korvsetup::AddPrinter(p)) {
    if (error != nullptr) *error = "cannot add the driver or printer";
    return false;
  }
  return true;
}

// Splits the text into verbs and arguments without judging them; an unknown verb surfaces only in
// PlayScene. The one error is an overlong line, and lines parsed before it stay in *lines.
bool ParseScene(const std::string &text, std::vector<SceneLine> *lines, std::string *error) {
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    // Blank and comment lines are counted too, so the numbers in the report match the scene text.
    ++number;
    if (raw.size() > 4096) {
      if (error != nullptr) *error = "line " + std::to_string(number) + " is longer than 4096 characters";
      return false;
    }
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    // A # starts a comment wherever it stands, even inside the words of a text line.
    size_t hash = raw.find('#');
    if (hash != std::string::npos) raw.erase(hash);
    std::istringstream words(raw);
    SceneLine l;
    l.line = number;
    if (!(words >> l.verb)) continue;
    std::string w;
    while (words >> w) l.args.push_back(w);
    if (l.verb == "text" || l.verb == "startDoc" || l.verb == "printer") {
      // The rest of the line is one argument after the numbers.
      size_t keep = l.verb == "text" ? 2 : 0;
      // The words are joined with single spaces, so longer runs of blanks shrink to one. "text 10
      // 20 Hello   world" ends as three arguments: "10", "20" and "Hello world". With no words to
      // join, nothing is added, and a bare startDoc keeps an empty list.
      if (l.args.size() > keep) {
        std::string rest;
        for (size_t i = keep; i < l.args.size(); ++i) rest += (i > keep ? " " : "") + l.args[i];
        l.args.resize(keep);
        l.args.push_back(rest);
      }
    }
    lines->push_back(l);
  }
  return true;
}

namespace {

bool Float(const std::string &text, FLOATL *value) {
  char *end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  // Written as a negated range test so that NaN, for which every comparison is false, is rejected
  // along with infinities and large values.
  if (text.empty() || *end != 0 || !(v >= -1e6 && v <= 1e6)) return false;
  *value = static_cast<FLOATL>(v);
  return true;
}

// pen WIDTH [geometric] [style=A,B,...] [startgap] [cap=...] [join=...] [miter=F] [scale=SX,SY]
bool ParsePen(const std::vector<std::string> &a, SceneOp::Pen *pen) {
  // As with fonts, a local pen is filled and handed over only when every word was understood.
  SceneOp::Pen p;
  if (a.empty() || !Float(a[0], &p.width) || p.width < 0 || p.width > 10000) return false;
  for (size_t i = 1; i < a.size(); ++i) {
    const std::string &w = a[i];
    // Reads comma-separated, non-negative numbers, at most 64 in the list. An empty item as in
    // "3,,5" fails in Float. It appends, so a second style= word extends the first one's list.
    auto list = [](const std::string &text, std::vector<FLOATL> *out) {
      std::stringstream items(text);
      std::string item;
      while (std::getline(items, item, ',')) {
        FLOATL v = 0;
        if (!Float(item, &v) || v < 0 || out->size() >= 64) return false;
        out->push_back(v);
      }
      return !out->empty();
    };
    // Fresh for each word, since list appends and a scale must have exactly two values, both above
    // zero.
    std::vector<FLOATL> scale;
    if (w == "geometric") p.geometric = true;
    else if (w == "startgap") p.startGap = true;
    else if (w.rfind("style=", 0) == 0 && list(w.substr(6), &p.style)) continue;
    else if (w == "cap=round") p.cap = ENDCAP_ROUND;
    else if (w == "cap=butt") p.cap = ENDCAP_BUTT;
    else if (w == "cap=square") p.cap = ENDCAP_SQUARE;
    else if (w == "join=round") p.join = JOIN_ROUND;
    else if (w == "join=bevel") p.join = JOIN_BEVEL;
    else if (w == "join=miter") p.join = JOIN_MITER;
    else if (w.rfind("miter=", 0) == 0 && Float(w.substr(6), &p.miter)) continue;
    else if (w.rfind("scale=", 0) == 0 && list(w.substr(6), &scale) && scale.size() == 2 && scale[0] > 0 && scale[1] > 0) {
      p.scaleX = scale[0];
      p.scaleY = scale[1];
    } else {
      return false;
    }
  }
  *pen = p;
  return true;
}

}  // namespace

// What a scene's lines leave for the lines of later calls besides the player's scene state:
// the printer named, the journaled mark and the sources the player's calls point at, kept for
// the whole job because a banded page replays its calls at its end. The brushes and
// translations belong to the scene state (GdiPlayer::Scene()), which lives with the player.
struct SceneSession {
  // Set by a printer or probe line and used by later load lines.
  std::u16string printer;
  // Once set it stays set for the session, and it affects only the load and probe lines that come
  // after it.
  bool journaled = false;
  // Drawing calls hold plain pointers to these bitmaps. Growth of the vector moves the owners but
  // not the bitmaps, so the pointers stay good until the session is freed.
  std::vector<std::unique_ptr<SURFOBJ, void (*)(SURFOBJ *)>> sources;
};

SceneSession *NewSceneSession() { return new SceneSession; }
// This also frees the source bitmaps, so it must wait until the player has no page left that could
// replay calls using them.
void FreeSceneSession(SceneSession *session) { delete session; }

bool PlayScene(const std::vector<SceneLine> &lines, GdiPlayer *player, const std::string &probeLib, std::string *report) {
  // This session ends with the call and takes its bitmaps along. Scenes that spread one document
  // over several calls need the overload that takes a session.
  SceneSession session;
  return PlayScene(lines, player, probeLib, report, &session);
}

bool PlayScene(const std::vector<SceneLine> &lines, GdiPlayer *player, const std::string &probeLib, std::string *report,
               SceneSession *session) {
  std::u16string &printer = session->printer;
  bool &journaled = session->journaled;
  // A failed line does not stop the scene: later lines still run, and the result is true only if
  // every line was understood and succeeded. An empty scene is a success.
  bool ok = true;
  auto &sources = session->sources;
  // What earlier lines set, kept by the player across calls.
  SceneState &state = player->Scene();
  // Every drawing call takes the scene's pen and clip.
  auto draw = [&](SceneOp &op) {
    state.ApplyPenAndClip(&op);
    return player->Draw(op);
  };
  for (const SceneLine &l : lines) {
    const auto &a = l.args;
    // Where parsing is part of a branch's condition, bad arguments fall through to "not
    // understood"; where it happens inside the branch, r stays false and the report says FALSE.
    bool r = false;
    bool known = true;
    std::string extra;  // what the call gave back, for the report
    EscapeCall escape;
    // New for each line, so coordinates parsed by a condition that then fails do not reach another
    // line. What must last goes into state or session.
    SceneOp op;
    ULONG color = 0;
    if (l.verb == "printer" && a.size() == 1) {
      printer = Wide(a[0]);
      r = true;
    } else if (l.verb == "probe") {
      std::string err;
      printer = u"Probe";
      // The name goes into the session's printer, so a later load line opens the same printer
      // again.
      r = InstallDriverPrinter(probeLib, u"probe.dll", printer, &err);
      HMODULE m = r ? LoadLibraryW((std::u16string(KORV_DRIVER_VERSION_DIRECTORY) + u"probe.dll").c_str()) : nullptr;
      auto configure = m != nullptr ? reinterpret_cast<void (*)(const void *)>(reinterpret_cast<void *>(GetProcAddress(m, "ProbeConfigure")))
                                    : nullptr;
      // The probe's knobs, field for field: banding, hooks, never-ending bands, no
      // DrvEnablePDEV, page width and height, spool module, a band past the bottom.
      struct {
        // ProbeConfigure receives these fields as an untyped pointer, so the compiler cannot
        // notice a mismatch: order and types must stay equal to what the library reads.
        int banding;
        ULONG hooks;
        int neverEnding;
        int noEnablePdev;
        LONG width;
        LONG height;
        int spool;
        int bandPastBottom;
      } knobs{!a.empty() && a[0] == "banding", 0, 0, 0, 1240, 1754, 1, 0};
      // Each step is chained on r, so Load runs only after the installation, the spool capture and
      // the lookup of ProbeConfigure have all succeeded.
      r = r && InstallSpoolCapture();
      if (configure != nullptr) configure(&knobs);
      r = r && configure != nullptr;
      r = r && player->Load(printer, PlayerOptions{DDI_DRIVER_VERSION_NT5_01_SP1, sizeof(DRVENABLEDATA), journaled});
      // Released only after Load, because this reference keeps the configured module, and with it
      // the settings, loaded until then.
      if (m != nullptr) FreeLibrary(m);
      if (!r && report != nullptr && !err.empty()) *report += "(" + err + ") ";
    } else if (l.verb == "journaled") {
      journaled = true;
      r = true;
    } else if (l.verb == "load") {
      r = player->Load(printer, PlayerOptions{DDI_DRIVER_VERSION_NT5_01_SP1, sizeof(DRVENABLEDATA), journaled});
    } else if (l.verb == "createDC") {
      r = player->CreateDC(nullptr);
    } else if (l.verb == "startDoc") {
      r = player->StartDoc(a.empty() ? u"" : Wide(a[0]));
    } else if (l.verb == "startPage") {
      r = player->StartPage();
    } else if (l.verb == "endPage") {
      r = player->EndPage();
    } else if (l.verb == "endDoc") {
      r = player->EndDoc();
    } else if (l.verb == "reset") {
      r = player->Reset(nullptr);
    } else if (l.verb == "close") {
      player->Close();
      r = true;
    } else if (l.verb == "escape" && EscapeArgs(a, &escape)) {
      // Zero-filled, so bytes the call does not write are reported as 00: "escape 8 - 4" sends no
      // input and shows four output bytes. A result of 0 makes the line fail.
      std::vector<uint8_t> out(escape.outSize, 0);
      const ULONG result = player->Escape(escape.number, escape.in, escape.hasOut ? &out : nullptr);
      r = result != 0;
      extra = " = " + std::to_string(result);
      if (!out.empty()) extra += " out " + Hex(out);
    } else if ((l.verb == "fill" || l.verb == "blit" || l.verb == "copy") && Rect(a, 0, &op.rect) && a.size() == 5 &&
               Color(a[4], &color)) {
      op.kind = l.verb == "fill" ? SceneOp::kFill : l.verb == "blit" ? SceneOp::kBlit : SceneOp::kCopy;
      op.color = color;
      if (op.kind == SceneOp::kFill) state.ApplyBrush(&op);
      if (op.kind != SceneOp::kFill) {
        // An empty or reversed rectangle still gets a source of at least one pixel each way;
        // op.rect itself is passed on unchanged.
        sources.emplace_back(Checkers(std::max<LONG>(op.rect.right - op.rect.left, 1), std::max<LONG>(op.rect.bottom - op.rect.top, 1), color),
                             FreeBitmap);
        op.bitmap = sources.back().get();
      }
      r = draw(op);
    } else if ((l.verb == "stretch" || l.verb == "stretchRop") && Rect(a, 0, &op.rect) && a.size() >= 6) {
      LONG w = 0, h = 0;
      op.kind = l.verb == "stretch" ? SceneOp::kStretch : SceneOp::kStretchRop;
      if (Number(a[4], &w) && Number(a[5], &h) && w > 0 && h > 0) {
        sources.emplace_back(Checkers(w, h, 0x0000FF), FreeBitmap);
        op.bitmap = sources.back().get();
        op.source = RECTL{0, 0, w, h};
        // The seventh argument has two uses: "halftone" sets the mode for both verbs, and a number
        // sets the raster operation for stretchRop. Otherwise the defaults of SceneOp stay.
        if (a.size() == 7 && a[6] == "halftone") op.mode = HALFTONE;
        LONG rop = 0;
        if (op.kind == SceneOp::kStretchRop && a.size() == 7 && Number(a[6], &rop)) op.rop4 = static_cast<ULONG>(rop);
        r = op.bitmap != nullptr && draw(op);
      }
    } else if ((l.verb == "stroke" || l.verb == "fillPath" || l.verb == "strokeFill") && !a.empty() && Color(a[0], &color)) {
      std::vector<POINTL> pts;
      // Only fillPath takes this word, and it moves the first coordinate from index 1 to index 2.
      const bool winding = l.verb == "fillPath" && a.size() > 1 && a[1] == "winding";
      if (winding) op.fillMode = FP_WINDINGMODE;
      if (Points(a, winding ? 2 : 1, &pts)) {
        op.kind = l.verb == "stroke" ? SceneOp::kStroke : l.verb == "fillPath" ? SceneOp::kFillPath : SceneOp::kStrokeFill;
        op.color = color;
        op.path = PolygonPath(pts, l.verb != "stroke");
        if (op.kind != SceneOp::kStroke) state.ApplyBrush(&op);
        if (op.kind == SceneOp::kStrokeFill) op.color = color;  // the pen keeps the line's colour
        r = draw(op);
      }
    } else if (l.verb == "text" && a.size() == 3 && Number(a[0], &op.origin.x) && Number(a[1], &op.origin.y) &&
               TextArgs(a[2], &op)) {
      op.kind = SceneOp::kText;
      op.font = state.font;
      r = draw(op);
    } else if (l.verb == "font" && FontArgs(a, &state.font)) {
      r = true;
    } else if (l.verb == "brush" && a.size() == 1 && a[0] == "none") {
      // Both kinds of brush are cleared, the realized one and the solid colour. The brush object
      // itself stays in state.brushes, where earlier calls may still point at it.
      state.fillBrush = nullptr;
      state.solidSet = false;
      state.solidColorType = 0;
      r = true;
    } else if (l.verb == "brush" && a.size() == 2 && a[0] == "solid" && Color(a[1], &color)) {
      state.fillBrush = nullptr;
      state.solidSet = true;
      state.solidColour = color;
      // The mark left by a hosticm line is used up here, so it covers one brush only.
      state.solidColorType = state.hostIcm ? BR_HOST_ICM : 0;
      state.hostIcm = false;
      r = true;
    } else if (l.verb == "brush" && a.size() == 4 && a[0] == "hatch") {
      LONG style = 0;
      ULONG fore = 0, back = 0;
      if (Number(a[1], &style) && style >= 0 && style < HS_DDI_MAX && Color(a[2], &fore) && Color(a[3], &back)) {
        // Added to the list rather than replacing the previous brush, since fillBrush is a plain
        // pointer and journaled calls may still refer to older ones.
        state.brushes.emplace_back(MakeHatchBrush(static_cast<ULONG>(style), player->DeviceColor(fore), player->DeviceColor(back)),
                             FreeBrush);
        state.fillBrush = state.brushes.back().get();
        state.fillBrush->flColorType = state.hostIcm ? BR_HOST_ICM : 0;
        state.hostIcm = false;
        r = state.fillBrush != nullptr;
      }
    } else if (l.verb == "brush" && a.size() == 6 && a[0] == "pattern") {
      ULONG format = 0, c1 = 0, c2 = 0;
      LONG w = 0, h = 0;
      if (SceneFormat(a[1], &format) && Number(a[2], &w) && Number(a[3], &h) && w > 0 && h > 0 && w <= 256 && h <= 256 &&
          Color(a[4], &c1) && Color(a[5], &c2)) {
        std::unique_ptr<SURFOBJ, void (*)(SURFOBJ *)> pattern(MakeBitmap(w, h, format, true), FreeBitmap);
        const bool indexed = format == BMF_1BPP || format == BMF_4BPP || format == BMF_8BPP;
        // Indexed patterns store 0 or 1 and leave the colours to the translation built from c1 and
        // c2. For 16 bits each channel drops its low three bits: FF8000 becomes 0x7C00 | 0x0200 =
        // 0x7E00.
        auto value = [format, indexed](ULONG rgb, ULONG index) -> ULONG {
          if (indexed) return index;
          if (format == BMF_16BPP) return ((rgb >> 19) & 0x1F) << 10 | ((rgb >> 11) & 0x1F) << 5 | ((rgb >> 3) & 0x1F);
          return rgb;
        };
        for (LONG y = 0; pattern != nullptr && y < h; ++y)
          for (LONG x = 0; x < w; ++x) WritePixel(pattern.get(), x, y, (x + y) % 2 == 0 ? value(c1, 0) : value(c2, 1));
        // Made before the brush, which takes a pointer to it, and kept in the scene state, whereas
        // the pattern bitmap is freed when this branch ends.
        state.xlates.emplace_back(player->SourceXlate(format, {c1, c2}, state.hostIcm), FreeXlate);
        if (pattern != nullptr) state.brushes.emplace_back(MakePatternBrush(pattern.get(), state.xlates.back().get()), FreeBrush);
        state.fillBrush = pattern != nullptr ? state.brushes.back().get() : nullptr;
        if (state.fillBrush != nullptr) state.fillBrush->flColorType = state.hostIcm ? BR_HOST_ICM : 0;
        state.hostIcm = false;
        r = state.fillBrush != nullptr;
      }
    } else if (l.verb == "image" && a.size() >= 7) {
      ULONG format = 0;
      LONG w = 0, h = 0;
      bool parsed = SceneFormat(a[0], &format) && Rect(a, 1, &op.rect) && Number(a[5], &w) && Number(a[6], &h) && w > 0 &&
                    h > 0 && w <= 1024 && h <= 1024;
      bool topDown = true, masked = false, ropGiven = false;
      std::string paletteKind = "colours";
      LONG rop = 0;
      // Options may come in any order; an unknown one clears parsed, which ends the loop and fails
      // the line before a bitmap is made. The rop value is hex without a prefix, so "rop=CCCC" is
      // read as 0xCCCC.
      for (size_t i = 7; parsed && i < a.size(); ++i) {
        if (a[i] == "bottomup") topDown = false;
        else if (a[i] == "mask") masked = true;
        else if (a[i] == "palette=bw" || a[i] == "palette=colours" || a[i] == "palette=grey") paletteKind = a[i].substr(8);
        else if (a[i].rfind("rop=", 0) == 0 && Number("0x" + a[i].substr(4), &rop) && rop >= 0 && rop <= 0xFFFF) ropGiven = true;
        else parsed = false;
      }
      if (parsed) {
        sources.emplace_back(MakeBitmap(w, h, format, topDown), FreeBitmap);
        op.bitmap = sources.back().get();
        for (LONG y = 0; op.bitmap != nullptr && y < h; ++y)
          for (LONG x = 0; x < w; ++x) WritePixel(op.bitmap, x, y, SourcePixel(format, x, y, w));
        op.palette = SourcePalette(format, paletteKind);
        op.source = RECTL{0, 0, w, h};
        op.hostIcm = state.hostIcm;
        state.hostIcm = false;
        if (masked) {
          // A one-bit mask: the upper-left triangle of the image.
          sources.emplace_back(MakeBitmap(w, h, BMF_1BPP, true), FreeBitmap);
          op.mask = sources.back().get();
          // Compares x/w + y/h with 1 without dividing. For a 4 by 2 image the first row is all
          // set and the second only at x = 0 and 1. The size limit of 1024 keeps the products far
          // from overflow.
          for (LONG y = 0; op.mask != nullptr && y < h; ++y)
            for (LONG x = 0; x < w; ++x) WritePixel(op.mask, x, y, x * h + y * w < w * h ? 1 : 0);
        }
        op.kind = masked || ropGiven ? SceneOp::kStretchRop : SceneOp::kStretch;
        // An explicit rop wins. Otherwise a mask gets 0xAACC, which copies the source where the
        // mask is 1 and keeps the destination where it is 0; without a mask 0xCCCC copies
        // everywhere.
        op.rop4 = ropGiven ? static_cast<ULONG>(rop) : masked ? 0xAACC : 0xCCCC;
        r = op.bitmap != nullptr && (!masked || op.mask != nullptr) && draw(op);
      }
    } else if (l.verb == "icm" && a.size() == 1 && (a[0] == "on" || a[0] == "off")) {
      r = player->Icm(a[0] == "on");
    } else if (l.verb == "pen" && ParsePen(a, &state.pen)) {
      r = true;
    } else if (l.verb == "clip" && a.size() == 1 && a[0] == "none") {
      state.clipped = false;
      state.clip.clear();
      r = true;
    } else if (l.verb == "clip" && a.size() == 4 && Rect(a, 0, &op.rect)) {
      state.clipped = true;
      state.clip = {op.rect};
      // The same identifier a region gets without uniq=, so a scene that wants clips told apart by
      // it must number them itself.
      state.clipUniq = 1;
      r = true;
    } else if (l.verb == "clip" && !a.empty() && a[0] == "region") {
      size_t at = 1;
      LONG uniq = 1;
      bool parsed = true;
      if (a.size() > 1 && a[1].rfind("uniq=", 0) == 0) {
        parsed = Number(a[1].substr(5), &uniq) && uniq >= 0;
        at = 2;
      }
      std::vector<RECTL> rects;
      // At least one rectangle, no incomplete one, and no more than 256. The old clip is replaced
      // only once all have parsed, so a bad line leaves it in force.
      parsed = parsed && a.size() > at && (a.size() - at) % 4 == 0 && (a.size() - at) / 4 <= 256;
      for (size_t i = at; parsed && i < a.size(); i += 4) {
        RECTL rc{};
        parsed = Rect(a, i, &rc);
        rects.push_back(rc);
      }
      if (parsed) {
        state.clipped = true;
        state.clip = rects;
        state.clipUniq = static_cast<ULONG>(uniq);
        r = true;
      }
    } else if (l.verb == "curve" && a.size() >= 9 && (a.size() - 3) % 6 == 0 && Color(a[0], &color)) {
      // The count test in the condition follows from the curve's shape: one colour, a start point
      // and three points per Bezier piece make 3 + 6k arguments, nine for a single piece.
      std::vector<POINTL> pts;
      if (Points(a, 1, &pts)) {
        PathFigure f;
        // Path points are 28.4 fixed point, so pixel 10 becomes 160. Number's limit of 2^24 leaves
        // room for the shift in 32 bits.
        f.start = POINTFIX{pts[0].x << 4, pts[0].y << 4};
        PathSegment curve;
        curve.bezier = true;
        // The start point lives in the figure, so the segment begins with the second point and
        // holds the rest in threes.
        for (size_t i = 1; i < pts.size(); ++i) curve.points.push_back(POINTFIX{pts[i].x << 4, pts[i].y << 4});
        f.segments.push_back(curve);
        op.path.figures.push_back(f);
        op.kind = SceneOp::kStroke;
        op.color = color;
        r = draw(op);
      }
    } else if (l.verb == "hosticm" && a.empty()) {
      // Stays set until the next solid, hatch or pattern brush or image line that parses takes it.
      // Fills and "brush none" do not use it up.
      state.hostIcm = true;
      r = true;
    } else {
      known = false;
    }
    if (report != nullptr) {
      *report += "line " + std::to_string(l.line) + " " + l.verb + ": " + (known ? (r ? "TRUE" : "FALSE") : "not understood");
      *report += extra;
      if (!r && !player->Fault().empty()) *report += " (" + player->Fault() + ")";
      *report += "\n";
    }
    ok = ok && known && r;
  }
  return ok;
}

bool WriteBmp(const SURFOBJ *surface, const std::string &hostPath) {
  if (surface == nullptr || surface->iBitmapFormat != BMF_24BPP || surface->pvScan0 == nullptr) return false;
  LONG w = surface->sizlBitmap.cx, h = surface->sizlBitmap.cy;
  // BMP rows are padded to a multiple of four bytes: 5 pixels are 15 bytes and take 16.
  uint32_t stride = static_cast<uint32_t>(((w * 3) + 3) / 4 * 4);
  // The pixels start after a 14-byte file header and a 40-byte info header, together 54 bytes.
  uint32_t size = 54 + stride * static_cast<uint32_t>(h);
  std::FILE *f = std::fopen(hostPath.c_str(), "wb");
  if (f == nullptr) return false;
  uint8_t head[54] = {'B', 'M'};
  auto put32 = [&head](size_t at, uint32_t v) {
    // Stores the low byte first whatever the host's byte order, as BMP requires.
    for (int i = 0; i < 4; ++i) head[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  put32(2, size);
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(w));
  put32(22, static_cast<uint32_t>(h));
  // One plane and 24 bits a pixel. Both are 16-bit fields whose high bytes stay zero, as do the
  // remaining header fields not set here, including the compression.
  head[26] = 1;
  head[28] = 24;
  put32(34, stride * static_cast<uint32_t>(h));
  bool ok = std::fwrite(head, 1, sizeof head, f) == sizeof head;
  // One buffer serves all rows; the copy covers only the pixels, so the padding at its end stays
  // zero.
  std::vector<uint8_t> row(stride, 0);
  for (LONG y = h - 1; ok && y >= 0; --y) {  // bottom-up rows
    // lDelta is signed, so the same arithmetic finds row y whether the surface is stored top-down
    // or bottom-up. The cast keeps the product signed and wide enough for a negative step.
    const uint8_t *src = static_cast<const uint8_t *>(surface->pvScan0) + static_cast<ptrdiff_t>(y) * surface->lDelta;
    std::memcpy(row.data(), src, static_cast<size_t>(w) * 3);
    ok = std::fwrite(row.data(), 1, stride, f) == stride;
  }
  // fclose comes first so that the file is closed even after a failed write. Its own result counts
  // too, because buffered data may only reach the disk at that point.
  return std::fclose(f) == 0 && ok;
}

}  // namespace korvengine
