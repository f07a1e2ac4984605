// Loading pictures: bitmaps by id from the library the range table names, by name from the
// common library, BMP files checked against their own sizes, and the resource icons.
#include "drawing/pictures.h"

#include <cstring>

#include "services/resource_libraries.h"
#include "static_tables.h"

namespace {

constexpr DWORD kReadPiece = 16384;
constexpr LONG kMaxSide = 16384;  // the display's largest bitmap side
constexpr LONG kFileHeaderSize = 14;
constexpr LONG kInfoHeaderSize = 40;

bool ReadAt(HFILE file, LONG offset, void *buffer, UINT bytes) {
  return _llseek(file, offset, 0) == offset && _lread(file, buffer, bytes) == bytes;
}

}  // namespace

PictureSourceKind GetPictureSourceKind(LPCWSTR bitmap) {
  if (IS_INTRESOURCE(bitmap)) return PICTURE_BY_ID;
  return bitmap[0] != 0 && bitmap[1] == u':' ? PICTURE_BY_PATH : PICTURE_BY_NAME;
}

HMODULE GetBitmapLibrary(DriverContext *ctx, DWORD bitmapId) {
  const BitmapRangeRow *row = FindBitmapRange(bitmapId);
  if (ctx == nullptr || row == nullptr) return nullptr;
  return row->inCommonLibrary != 0 ? GetCommonResourceDll(ctx) : GetLanguageResourceDll(ctx);
}

HBITMAP LoadDriverBitmap(DriverContext *ctx, DWORD bitmapId) {
  HMODULE library = GetBitmapLibrary(ctx, bitmapId);
  return library != nullptr ? LoadBitmapW(library, MAKEINTRESOURCEW(bitmapId & 0xFFFF)) : nullptr;
}

HBITMAP LoadNamedCommonBitmap(DriverContext *ctx, LPCWSTR name) {
  HMODULE library = name != nullptr ? GetCommonResourceDll(ctx) : nullptr;
  return library != nullptr ? LoadBitmapW(library, name) : nullptr;
}

HGLOBAL LoadBitmapResource(DriverContext *ctx, LPCWSTR bitmap) {
  if (bitmap == nullptr) return nullptr;
  HMODULE library = nullptr;
  LPCWSTR name = bitmap;
  if (GetPictureSourceKind(bitmap) == PICTURE_BY_ID) {
    DWORD id = static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(bitmap));
    library = GetBitmapLibrary(ctx, id);
    name = MAKEINTRESOURCEW(id & 0xFFFF);
  } else if (GetPictureSourceKind(bitmap) == PICTURE_BY_NAME) {
    library = GetCommonResourceDll(ctx);
  }
  if (library == nullptr) return nullptr;
  HRSRC found = FindResourceW(library, name, RT_BITMAP);
  return found != nullptr ? LoadResource(library, found) : nullptr;
}

DWORD ReadFileIntoBlock(INT file, HGLOBAL block, DWORD size) {
  BYTE *bytes = static_cast<BYTE *>(GlobalLock(block));
  if (bytes == nullptr) return 0;
  DWORD done = 0;
  while (done < size) {
    DWORD piece = size - done < kReadPiece ? size - done : kReadPiece;
    UINT got = _lread(static_cast<HFILE>(file), bytes + done, piece);
    if (got == static_cast<UINT>(HFILE_ERROR) || got == 0) break;
    done += got;
    if (got < piece) break;
  }
  GlobalUnlock(block);
  return done;
}

// The header is trusted only as far as the file and the display bear it out: a width, height
// or bit count that the row and image sizes cannot hold is refused, the colour table is as long
// as the header says (never longer than the bit count allows), and the pixels are read where
// the file header says they start when that lies past the colour table inside the file.
HBITMAP LoadBmpFile(LPCWSTR path, LONG *width, LONG *height) {
  if (width != nullptr) *width = 0;
  if (height != nullptr) *height = 0;
  INT file = 0;
  if (!OpenBmpFile(path, &file)) return nullptr;
  const HFILE handle = static_cast<HFILE>(file);
  HBITMAP result = nullptr;
  HGLOBAL pixels = nullptr;
  BITMAPINFO *info = nullptr;
  do {
    const LONG fileSize = _llseek(handle, 0, 2);
    DWORD offBits = 0;
    BITMAPINFOHEADER header;
    if (fileSize < kFileHeaderSize + kInfoHeaderSize || !ReadAt(handle, 10, &offBits, 4) ||
        !ReadAt(handle, kFileHeaderSize, &header, sizeof header))
      break;
    const WORD bits = header.biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) break;
    if (header.biCompression != BI_RGB || header.biWidth <= 0 || header.biHeight == 0) break;
    const long long rows = header.biHeight < 0 ? -static_cast<long long>(header.biHeight) : header.biHeight;
    if (header.biWidth > kMaxSide || rows > kMaxSide) break;
    DWORD colours = bits <= 8 ? (1u << bits) : 0;
    if (bits <= 8 && header.biClrUsed != 0 && header.biClrUsed <= colours) colours = header.biClrUsed;
    header.biClrUsed = bits <= 8 ? colours : 0;
    const long long rowBytes = ((static_cast<long long>(header.biWidth) * bits + 31) / 32) * 4;
    const long long imageBytes = rowBytes * rows;  // at most 16,384 x 16,384 x 4
    header.biSizeImage = static_cast<DWORD>(imageBytes);
    const size_t infoBytes = sizeof(BITMAPINFOHEADER) + colours * sizeof(RGBQUAD);
    info = static_cast<BITMAPINFO *>(GlobalAlloc(GPTR, infoBytes));
    if (info == nullptr) break;
    std::memcpy(&info->bmiHeader, &header, sizeof header);
    const LONG tableAt = kFileHeaderSize + kInfoHeaderSize;
    const LONG tableEnd = tableAt + static_cast<LONG>(colours * sizeof(RGBQUAD));
    if (colours != 0 && _llseek(handle, tableAt, 0) == tableAt)
      _lread(handle, info->bmiColors, static_cast<UINT>(colours * sizeof(RGBQUAD)));  // a short table stays black
    const LONG pixelsAt = offBits >= static_cast<DWORD>(tableEnd) && offBits < static_cast<DWORD>(fileSize)
                              ? static_cast<LONG>(offBits)
                              : tableEnd;
    pixels = GlobalAlloc(GHND, static_cast<SIZE_T>(imageBytes));
    if (pixels == nullptr) break;
    if (_llseek(handle, pixelsAt, 0) == pixelsAt) ReadFileIntoBlock(file, pixels, header.biSizeImage);
    const void *bytes = GlobalLock(pixels);
    HDC display = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
    if (display != nullptr && bytes != nullptr)
      result = CreateDIBitmap(display, &info->bmiHeader, CBM_INIT, bytes, info, DIB_RGB_COLORS);
    if (display != nullptr) DeleteDC(display);
    GlobalUnlock(pixels);
    if (result != nullptr) {
      if (width != nullptr) *width = header.biWidth;
      if (height != nullptr) *height = static_cast<LONG>(rows);
    }
  } while (false);
  if (pixels != nullptr) GlobalFree(pixels);
  if (info != nullptr) GlobalFree(info);
  _lclose(handle);
  return result;
}

void DrawResourceIcon(DriverContext *ctx, HDC dc, int x, int y, DWORD iconId) {
  HMODULE library = GetLanguageResourceDll(ctx);
  if (library == nullptr || dc == nullptr) return;
  HICON icon = LoadIconW(library, MAKEINTRESOURCEW(iconId & 0xFFFF));
  if (icon != nullptr) DrawIcon(dc, x, y, icon);
}

void DrawControlIcon(DriverContext *ctx, HWND window, DWORD iconId) {
  if (window == nullptr) return;
  HDC dc = GetDC(window);
  if (dc == nullptr) return;
  DrawResourceIcon(ctx, dc, 0, 0, iconId);
  ReleaseDC(window, dc);
}
