// Display contexts and drawing objects of the stand-in GDI: the handle tables, stock
// objects, selection, GetObjectW, the system colours and the surface test controls.
#include <algorithm>
#include <cstring>
#include <map>
#include <new>

#include "gdi/gdi_internal.h"
#include "platform/kernel.h"
#include "platform_test/gdi_controls.h"

namespace korvplat {
namespace {

// Hands out handles that are plain map keys rather than pointers, so a stale or made-up value is
// just not found. Contexts and objects count up from separate bases in steps of 16, while stock
// objects have fixed handles. Calls that use the tables take the one GDI lock, turn handles into
// records through FindContext or FindObject, and work on those. A context holds its own reference
// to each selected object, so deleting an object removes its handle while the record stays alive
// for drawing.
const uintptr_t kFirstContext = 0x10000000;
const uintptr_t kFirstObject = 0x20000000;
const uintptr_t kStockBase = 0x1F000000;
const int kPublicStock = 18;  // GetStockObject's indexes
// This index lies just past the public ones, so GetStockObject(18) gives null, yet FindObject
// still resolves the handle when a caller selects back the bitmap that SelectObject returned.
const int kDefaultBitmap = 18; // the 1 x 1 bitmap of a new memory context
const int kStockCount = 19;
const int kScreenWidth = 1024;
const int kScreenHeight = 768;

// The lock guards every field here. Helpers such as FindObject and AddObject expect the caller to
// hold it already; it is a plain std::mutex, so taking it again on the same thread would deadlock.
struct Tables {
  std::mutex lock;
  std::map<uintptr_t, std::unique_ptr<DrawContext>> contexts;
  std::map<uintptr_t, ObjectRef> objects;
  // Deleted objects kept for the next creation (records no one else holds, table nodes
  // emptied), so a brush or pen made and deleted per draw costs no heap block.
  std::vector<ObjectRef> spareObjects;
  std::vector<std::map<uintptr_t, ObjectRef>::node_type> spareNodes;
  uintptr_t nextContext = kFirstContext;
  uintptr_t nextObject = kFirstObject;
  ObjectRef stock[kStockCount];
  SurfaceRef screen;
  bool palette = false;
};

Tables &State() {
  // Nothing deletes the tables, so no destructor runs at exit and a late call from another
  // static's destructor still finds a usable lock and maps.
  static Tables *t = new Tables;  // lives to the end of the process
  return *t;
}

// Limits each spare list separately; once a list holds 64 entries, further deleted records or
// nodes are freed.
const size_t kSpareLimit = 64;

// A blank object record: a spare one when there is one (the lock is held).
ObjectRef NewRecord() {
  Tables &t = State();
  if (t.spareObjects.empty()) return std::make_shared<GdiObject>();
  // DeleteObject resets a record before storing it here, so callers set only the fields of their
  // own type and inherit nothing from the previous object.
  ObjectRef o = std::move(t.spareObjects.back());
  t.spareObjects.pop_back();
  return o;
}

ObjectRef MakeBrush(COLORREF colour, bool hollow) {
  ObjectRef o = NewRecord();
  o->type = OBJ_BRUSH;
  // Drops the top byte, which COLORREF uses for flags: 0x020000FF is kept as 0x0000FF.
  o->colour = colour & 0xFFFFFF;
  o->hollow = hollow;
  return o;
}

ObjectRef MakePen(COLORREF colour, bool hollow) {
  ObjectRef o = MakeBrush(colour, hollow);
  o->type = OBJ_PEN;
  return o;
}

ObjectRef MakeFont(LONG height, LONG weight, const char16_t *face) {
  ObjectRef o = std::make_shared<GdiObject>();
  o->type = OBJ_FONT;
  o->font.lfHeight = height;
  o->font.lfWeight = weight;
  o->font.lfCharSet = DEFAULT_CHARSET;
  // Copies at most LF_FACESIZE - 1 characters, leaving the last element for the terminator.
  for (int i = 0; face[i] != 0 && i < LF_FACESIZE - 1; ++i) o->font.lfFaceName[i] = face[i];
  return o;
}

// Stock objects are made once, on first use, under the lock.
void MakeStock(Tables &t) {
  // The white brush slot doubles as the "already made" flag, so every path that reads the stock
  // table can call this cheaply.
  if (t.stock[WHITE_BRUSH]) return;
  t.stock[WHITE_BRUSH] = MakeBrush(RGB(255, 255, 255), false);
  t.stock[LTGRAY_BRUSH] = MakeBrush(RGB(192, 192, 192), false);
  t.stock[GRAY_BRUSH] = MakeBrush(RGB(128, 128, 128), false);
  t.stock[DKGRAY_BRUSH] = MakeBrush(RGB(64, 64, 64), false);
  t.stock[BLACK_BRUSH] = MakeBrush(RGB(0, 0, 0), false);
  t.stock[NULL_BRUSH] = MakeBrush(0, true);
  t.stock[WHITE_PEN] = MakePen(RGB(255, 255, 255), false);
  t.stock[BLACK_PEN] = MakePen(RGB(0, 0, 0), false);
  t.stock[NULL_PEN] = MakePen(0, true);
  const int fonts[] = {OEM_FIXED_FONT, ANSI_FIXED_FONT, ANSI_VAR_FONT, SYSTEM_FONT, DEVICE_DEFAULT_FONT,
                       SYSTEM_FIXED_FONT, DEFAULT_GUI_FONT};
  // A negative height excludes the leading row. SpecOf turns -11 into (11 * 10 + 4) / 9 = 12 cell
  // rows, while 16 stays 16.
  for (int f : fonts) t.stock[f] = MakeFont(f == DEFAULT_GUI_FONT ? -11 : 16, FW_NORMAL, u"System");
  ObjectRef pal = std::make_shared<GdiObject>();
  pal->type = OBJ_PAL;
  const BYTE basic[][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0}, {0, 0, 128},
                           {128, 0, 128},   {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0},
                           {0, 255, 0},     {255, 255, 0}, {0, 0, 255},   {255, 0, 255}, {0, 255, 255},
                           {255, 255, 255}};
  for (const auto &e : basic) pal->entries.push_back(PALETTEENTRY{e[0], e[1], e[2], 0});
  t.stock[DEFAULT_PALETTE] = pal;
  // All new memory contexts share this single bitmap and its surface until a bitmap of their own
  // is selected.
  ObjectRef bitmap = std::make_shared<GdiObject>();
  bitmap->type = OBJ_BITMAP;
  bitmap->surface = NewSurface(1, 1, 0);
  t.stock[kDefaultBitmap] = bitmap;
  // The flag makes DeleteObject succeed without removing anything, and lets SelectObject put the
  // same bitmap into several contexts at once. Index 9 has no object, hence the null test.
  for (ObjectRef &o : t.stock)
    if (o) o->stock = true;
}

// Must stay the inverse of the index arithmetic in FindObject: SYSTEM_FONT, index 13, becomes
// 0x1F0000D0.
HGDIOBJ StockHandle(int index) { return reinterpret_cast<HGDIOBJ>(kStockBase + static_cast<uintptr_t>(index) * 16); }

// The slot of a context for an object of that type, or NULL.
ObjectRef *SlotFor(DrawContext &c, DWORD type, HGDIOBJ **handle) {
  // A context does hold a palette, but it has no case here, so SelectObject refuses palettes with
  // ERROR_INVALID_PARAMETER.
  switch (type) {
    case OBJ_BRUSH: *handle = &c.brushHandle; return &c.brush;
    case OBJ_PEN: *handle = &c.penHandle; return &c.pen;
    case OBJ_FONT: *handle = &c.fontHandle; return &c.font;
    case OBJ_BITMAP: *handle = &c.bitmapHandle; return &c.bitmap;
    default: return nullptr;
  }
}

}  // namespace

std::mutex &GdiLock() { return State().lock; }

SurfaceRef NewSurface(int width, int height, COLORREF fill) {
  // Checking both sides first bounds the product computed below. Bad sizes and failed allocations
  // both come back as null, without an exception, so callers can set their own error code.
  if (width < 1 || height < 1 || width > kMaxSurfaceSide || height > kMaxSurfaceSide) return nullptr;
  SurfaceRef s(new (std::nothrow) Surface);
  if (!s) return nullptr;
  try {
    s->pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), fill & 0xFFFFFF);
  } catch (...) {
    return nullptr;
  }
  s->width = width;
  s->height = height;
  return s;
}

// Needs the lock held, and the pointer is valid only while it stays held, because the table owns
// the context.
DrawContext *FindContext(HDC dc) {
  Tables &t = State();
  auto it = t.contexts.find(reinterpret_cast<uintptr_t>(dc));
  if (it == t.contexts.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return it->second.get();
}

ObjectRef FindObject(HGDIOBJ object) {
  Tables &t = State();
  MakeStock(t);
  uintptr_t v = reinterpret_cast<uintptr_t>(object);
  // The remainder test rejects values between two stock handles. An empty slot falls through to
  // the ordinary lookup, which fails with ERROR_INVALID_HANDLE.
  if (v >= kStockBase && v < kStockBase + kStockCount * 16 && (v - kStockBase) % 16 == 0) {
    ObjectRef o = t.stock[(v - kStockBase) / 16];
    if (o) return o;
  }
  auto it = t.objects.find(v);
  if (it == t.objects.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return it->second;
}

HGDIOBJ AddObject(const ObjectRef &object) {
  Tables &t = State();
  uintptr_t v = t.nextObject;
  // The counter only moves forward, so the handle of a deleted object is not given to a later one.
  t.nextObject += 16;
  if (t.spareNodes.empty()) {
    t.objects[v] = object;
  } else {
    auto node = std::move(t.spareNodes.back());
    t.spareNodes.pop_back();
    // A node taken out of a map may have its key rewritten, so re-inserting a spare one adds the
    // entry without a heap allocation.
    node.key() = v;
    node.mapped() = object;
    t.objects.insert(std::move(node));
  }
  return reinterpret_cast<HGDIOBJ>(v);
}

void ResetClip(DrawContext &c) {
  c.clip.clear();
  // Empty or inverted bounds add no rectangle, leaving the clip list empty.
  if (c.bounds.right > c.bounds.left && c.bounds.bottom > c.bounds.top) c.clip.push_back(c.bounds);
}

// Needs the lock held and a non-null surface. The clip is in surface pixels and is not shifted by
// the origin; null means the whole surface.
HDC AddContext(DWORD type, const SurfaceRef &surface, int originX, int originY, const RECT *clip) {
  Tables &t = State();
  MakeStock(t);
  std::unique_ptr<DrawContext> c(new DrawContext);
  c->type = type;
  c->surface = surface;
  c->originX = originX;
  c->originY = originY;
  // Bounds are the overlap of surface and clip: a 100 x 50 surface with clip {10, -5, 200, 40}
  // gives {10, 0, 100, 40}.
  c->bounds = RECT{0, 0, surface->width, surface->height};
  if (clip != nullptr) {
    c->bounds.left = std::max<LONG>(c->bounds.left, clip->left);
    c->bounds.top = std::max<LONG>(c->bounds.top, clip->top);
    c->bounds.right = std::min<LONG>(c->bounds.right, clip->right);
    c->bounds.bottom = std::min<LONG>(c->bounds.bottom, clip->bottom);
  }
  ResetClip(*c);
  c->brush = t.stock[WHITE_BRUSH];
  c->brushHandle = StockHandle(WHITE_BRUSH);
  c->pen = t.stock[BLACK_PEN];
  c->penHandle = StockHandle(BLACK_PEN);
  c->font = t.stock[SYSTEM_FONT];
  c->fontHandle = StockHandle(SYSTEM_FONT);
  c->palette = t.stock[DEFAULT_PALETTE];
  c->paletteHandle = StockHandle(DEFAULT_PALETTE);
  // Only memory contexts get a bitmap; SelectObject relies on that slot being filled when it
  // releases the previous one.
  if (type == OBJ_MEMDC) {
    c->bitmap = t.stock[kDefaultBitmap];
    c->bitmapHandle = StockHandle(kDefaultBitmap);
  }
  uintptr_t v = t.nextContext;
  t.nextContext += 16;
  HDC dc = reinterpret_cast<HDC>(v);
  c->handle = dc;
  t.contexts[v] = std::move(c);
  return dc;
}

bool RemoveContext(HDC dc) {
  Tables &t = State();
  auto it = t.contexts.find(reinterpret_cast<uintptr_t>(dc));
  if (it == t.contexts.end()) return false;
  // Frees the bitmap for selection into another context. Display contexts have no bitmap, and the
  // erase below drops the references to the other selected objects.
  if (it->second->bitmap) it->second->bitmap->selectedIn = nullptr;
  t.contexts.erase(it);
  return true;
}

SurfaceRef ScreenSurface() {
  Tables &t = State();
  // Made on first use and shared by all display contexts. If the allocation fails the slot stays
  // empty, so the next call tries again.
  if (!t.screen) t.screen = NewSurface(kScreenWidth, kScreenHeight, RGB(255, 255, 255));
  return t.screen;
}

bool PaletteDisplay() { return State().palette; }

HDC CreateDisplayContext() {
  std::lock_guard<std::mutex> guard(GdiLock());
  SurfaceRef screen = ScreenSurface();
  if (!screen) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return AddContext(OBJ_DC, screen, 0, 0, nullptr);
}

HDC CreateWindowContext(KorvSurface *target, int originX, int originY, const RECT &clip) {
  std::lock_guard<std::mutex> guard(GdiLock());
  // The empty deleter means the reference does not own the target: it must outlive the context. A
  // null target draws on the shared screen.
  SurfaceRef surface = target != nullptr ? SurfaceRef(target, [](Surface *) {}) : ScreenSurface();
  if (!surface) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return AddContext(OBJ_DC, surface, originX, originY, &clip);
}

HBRUSH SysColourBrush(int index) {
  // Must equal the number of entries in kSysColours, so that each valid index has a brush slot.
  static const int kCount = 31;
  static HGDIOBJ handles[kCount] = {};
  if (index < 0 || index >= kCount) return nullptr;
  std::lock_guard<std::mutex> guard(GdiLock());
  if (handles[index] == nullptr) {
    ObjectRef o = MakeBrush(GetSysColor(index), false);
    // Marked as stock because the handle is cached for later callers: DeleteObject then reports
    // success but leaves the brush in place.
    o->stock = true;
    handles[index] = AddObject(o);
  }
  return static_cast<HBRUSH>(handles[index]);
}

// The surface is shared, not copied. sourceBits only affects the depth that GetObjectW reports,
// where zero reads as 32.
HBITMAP BitmapFromSurface(const SurfaceRef &surface, WORD sourceBits) {
  ObjectRef o = NewRecord();
  o->type = OBJ_BITMAP;
  o->surface = surface;
  o->sourceBits = sourceBits;
  return static_cast<HBITMAP>(AddObject(o));
}

}  // namespace korvplat

using namespace korvplat;

KORVAPI HDC WINAPI CreateCompatibleDC(HDC dc) {
  std::lock_guard<std::mutex> guard(GdiLock());
  if (dc != nullptr && FindContext(dc) == nullptr) return nullptr;
  // Needed here because the argument below reads the stock table before AddContext gets to its own
  // MakeStock call.
  FindObject(StockHandle(WHITE_BRUSH));  // makes the stock objects
  return AddContext(OBJ_MEMDC, State().stock[kDefaultBitmap]->surface, 0, 0, nullptr);
}

KORVAPI HBITMAP WINAPI CreateCompatibleBitmap(HDC dc, int width, int height) {
  std::lock_guard<std::mutex> guard(GdiLock());
  // Unlike CreateCompatibleDC, a null context is refused, with ERROR_INVALID_HANDLE from the
  // lookup.
  if (FindContext(dc) == nullptr) return nullptr;
  SurfaceRef s = NewSurface(width, height, 0);
  if (!s) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return BitmapFromSurface(s);
}

KORVAPI HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object) {
  std::lock_guard<std::mutex> guard(GdiLock());
  DrawContext *c = FindContext(dc);
  // With an unknown context the object is not looked up, and the error set by FindContext stands.
  ObjectRef o = c != nullptr ? FindObject(object) : nullptr;
  HGDIOBJ previous = nullptr;
  HGDIOBJ *handle = nullptr;
  ObjectRef *slot = o ? SlotFor(*c, o->type, &handle) : nullptr;
  if (slot == nullptr) {
    if (o) SetLastError(ERROR_INVALID_PARAMETER);
  } else if (o->type == OBJ_BITMAP &&
             (c->type != OBJ_MEMDC || (!o->stock && o->selectedIn != nullptr && o->selectedIn != dc))) {
    SetLastError(ERROR_INVALID_PARAMETER);  // bitmaps go into one memory context at a time
  } else {
    previous = *handle;
    if (o->type == OBJ_BITMAP) {
      // Releasing the old bitmap before claiming the new one matters when both are the same: the
      // mark is cleared, then set again, and ends up correct.
      if (!(*slot)->stock) (*slot)->selectedIn = nullptr;
      if (!o->stock) o->selectedIn = dc;
      // Drawing goes to the new bitmap from here on. Bounds and clip follow its size, so an
      // earlier clip region is lost.
      c->surface = o->surface;
      c->bounds = RECT{0, 0, o->surface->width, o->surface->height};
      ResetClip(*c);
    }
    *slot = o;
    *handle = object;
  }
  return previous;
}

KORVAPI BOOL WINAPI DeleteObject(HGDIOBJ object) {
  std::lock_guard<std::mutex> guard(GdiLock());
  ObjectRef o = FindObject(object);
  if (!o) return FALSE;
  if (o->stock) return TRUE;
  Tables &t = State();
  // The table's reference must go before the count is tested; otherwise even an unselected object
  // would show two owners and never be reused.
  auto node = t.objects.extract(reinterpret_cast<uintptr_t>(object));
  node.mapped().reset();
  // Still selected into a context, the record lives on there and is not reused.
  if (o.use_count() == 1 && t.spareObjects.size() < kSpareLimit) {
    *o = GdiObject{};
    // Reserving the full limit once means later deletions do not grow the vector.
    if (t.spareObjects.capacity() == 0) t.spareObjects.reserve(kSpareLimit);
    t.spareObjects.push_back(std::move(o));
  }
  if (t.spareNodes.size() < kSpareLimit) {
    if (t.spareNodes.capacity() == 0) t.spareNodes.reserve(kSpareLimit);
    t.spareNodes.push_back(std::move(node));
  }
  return TRUE;
}

KORVAPI DWORD WINAPI GetObjectType(HGDIOBJ object) {
  std::lock_guard<std::mutex> guard(GdiLock());
  // Searches the map directly, because FindContext would set an error for every handle that is an
  // ordinary object.
  auto it = State().contexts.find(reinterpret_cast<uintptr_t>(object));
  if (it != State().contexts.end()) return it->second->type;
  ObjectRef o = FindObject(object);
  return o ? o->type : 0;
}

KORVAPI int WINAPI GetObjectW(HGDIOBJ object, int size, LPVOID buffer) {
  std::lock_guard<std::mutex> guard(GdiLock());
  ObjectRef o = FindObject(object);
  if (!o) return 0;
  if (size < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  BITMAP bm{};
  const void *record = nullptr;
  int recordSize = 0;
  WORD count = 0;
  if (o->type == OBJ_BITMAP) {
    bm.bmWidth = o->surface->width;
    bm.bmHeight = o->surface->height;
    // Surfaces store four bytes per pixel whatever depth is reported, so a width of 10 gives 40.
    bm.bmWidthBytes = o->surface->width * 4;
    bm.bmPlanes = 1;
    bm.bmBitsPixel = o->sourceBits != 0 ? o->sourceBits : 32;
    record = &bm;
    recordSize = sizeof bm;
  } else if (o->type == OBJ_FONT) {
    record = &o->font;
    recordSize = sizeof(LOGFONTW);
  } else if (o->type == OBJ_PAL) {
    count = static_cast<WORD>(o->entries.size());
    record = &count;
    recordSize = sizeof count;
  } else {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // A null buffer asks for the size. Otherwise a short buffer receives the leading bytes, and the
  // return value is the number copied.
  if (buffer == nullptr) return recordSize;
  int n = size < recordSize ? size : recordSize;
  std::memcpy(buffer, record, static_cast<size_t>(n));
  return n;
}

KORVAPI HGDIOBJ WINAPI GetStockObject(int index) {
  std::lock_guard<std::mutex> guard(GdiLock());
  Tables &t = State();
  MakeStock(t);
  if (index < 0 || index >= kPublicStock || !t.stock[index]) return nullptr;
  return StockHandle(index);
}

KORVAPI HBRUSH WINAPI CreateSolidBrush(COLORREF colour) {
  std::lock_guard<std::mutex> guard(GdiLock());
  return static_cast<HBRUSH>(AddObject(MakeBrush(colour, false)));
}

KORVAPI HPEN WINAPI CreatePen(int style, int width, COLORREF colour) {
  // Runs before the lock is taken, as it touches no shared state.
  if (style != PS_SOLID && style != PS_DASH && style != PS_DOT && style != PS_NULL) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::lock_guard<std::mutex> guard(GdiLock());
  ObjectRef o = MakePen(colour, style == PS_NULL);
  // Widths are held between 1 and 64, so 0 draws one pixel wide.
  o->penWidth = width < 1 ? 1 : (width > 64 ? 64 : width);  // dashes draw solid
  return static_cast<HPEN>(AddObject(o));
}

KORVAPI HFONT WINAPI CreateFontIndirectW(const LOGFONTW *font) {
  if (font == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::lock_guard<std::mutex> guard(GdiLock());
  ObjectRef o = std::make_shared<GdiObject>();
  o->type = OBJ_FONT;
  o->font = *font;
  // Ends the name even if the caller filled the whole array.
  o->font.lfFaceName[LF_FACESIZE - 1] = 0;
  return static_cast<HFONT>(AddObject(o));
}

// The system colours: a plain light scheme of our own.
static const COLORREF kSysColours[] = {
    RGB(212, 208, 200), RGB(58, 110, 165),  RGB(10, 36, 106),   RGB(128, 128, 128), RGB(232, 230, 224),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
    RGB(212, 208, 200), RGB(212, 208, 200), RGB(128, 128, 128), RGB(10, 36, 106),   RGB(255, 255, 255),
    RGB(232, 230, 224), RGB(160, 158, 150), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(64, 64, 64),    RGB(240, 238, 232), RGB(0, 0, 0),       RGB(255, 255, 225),
    RGB(180, 180, 180), RGB(0, 0, 255),     RGB(166, 202, 240), RGB(192, 192, 192), RGB(10, 36, 106),
    RGB(232, 230, 224)};

KORVAPI DWORD WINAPI GetSysColor(int index) {
  // The index is the Windows COLOR_ constant: 5, the window background, is white, and 24, the
  // tooltip background, is RGB(255, 255, 225). Takes no lock, which lets SysColourBrush call it
  // while holding one.
  if (index < 0 || index >= static_cast<int>(sizeof kSysColours / sizeof kSysColours[0])) return 0;
  return kSysColours[index];
}

// ---- Test controls ----

KORVAPI KorvSurface *KorvCreateSurface(int width, int height, COLORREF colour) {
  // Same limits as NewSurface, but the result is a raw pointer that the caller releases with
  // KorvDestroySurface.
  if (width < 1 || height < 1 || width > kMaxSurfaceSide || height > kMaxSurfaceSide) return nullptr;
  KorvSurface *s = new (std::nothrow) KorvSurface;
  if (s == nullptr) return nullptr;
  try {
    s->pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), colour & 0xFFFFFF);
  } catch (...) {
    delete s;
    return nullptr;
  }
  s->width = width;
  s->height = height;
  return s;
}

// Contexts made on the surface only borrow it, so they must be finished with first.
KORVAPI void KorvDestroySurface(KorvSurface *surface) { delete surface; }

KORVAPI BOOL KorvGetSurfaceSize(const KorvSurface *surface, int *width, int *height) {
  if (surface == nullptr) return FALSE;
  if (width != nullptr) *width = surface->width;
  if (height != nullptr) *height = surface->height;
  return TRUE;
}

KORVAPI COLORREF KorvGetSurfacePixel(const KorvSurface *surface, int x, int y) {
  // CLR_INVALID has its top byte set, so it cannot be confused with a fill colour, which is masked
  // to 24 bits.
  if (surface == nullptr || x < 0 || y < 0 || x >= surface->width || y >= surface->height) return CLR_INVALID;
  return surface->Row(y)[x];
}

KORVAPI HDC KorvCreateSurfaceDC(KorvSurface *surface, int originX, int originY, const RECT *clip) {
  if (surface == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::lock_guard<std::mutex> guard(GdiLock());
  SurfaceRef borrowed(surface, [](Surface *) {});  // the caller owns the surface
  return AddContext(OBJ_DC, borrowed, originX, originY, clip);
}

KORVAPI void KorvSetPaletteDisplay(BOOL palette) {
  std::lock_guard<std::mutex> guard(GdiLock());
  State().palette = palette != FALSE;
}
