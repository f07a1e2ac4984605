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
    // Only the rows the file can hold are read and set; the rows past its end are black.
    const long long after = fileSize > pixelsAt ? fileSize - pixelsAt : 0;
    const long long held = (after + rowBytes - 1) / rowBytes;
    const long long heldRows = held < rows ? held : rows;
    const long long heldBytes = heldRows * rowBytes;
    if (heldRows > 0) {
      pixels = GlobalAlloc(GHND, static_cast<SIZE_T>(heldBytes));
      if (pixels == nullptr) break;
      if (_llseek(handle, pixelsAt, 0) == pixelsAt) ReadFileIntoBlock(file, pixels, static_cast<DWORD>(heldBytes));
    }
    const void *bytes = pixels != nullptr ? GlobalLock(pixels) : nullptr;
    HDC display = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
    HDC memory = display != nullptr ? CreateCompatibleDC(display) : nullptr;
    HBITMAP made = memory != nullptr && (heldRows == 0 || bytes != nullptr)
                       ? CreateDIBitmap(display, &info->bmiHeader, 0, nullptr, nullptr, DIB_RGB_COLORS)
                       : nullptr;
    if (made != nullptr) {
      HGDIOBJ old = SelectObject(memory, made);
      // The first rows of the file are the bottom ones of a bottom-up picture.
      const LONG missing = static_cast<LONG>(rows - heldRows);
      const RECT rest = header.biHeight > 0 ? RECT{0, 0, header.biWidth, missing}
                                            : RECT{0, static_cast<LONG>(heldRows), header.biWidth, static_cast<LONG>(rows)};
      bool drawn = missing == 0 || FillRect(memory, &rest, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))) != 0;
      if (drawn && heldRows > 0)
        drawn = SetDIBitsToDevice(memory, 0, 0, static_cast<DWORD>(header.biWidth), static_cast<DWORD>(rows), 0, 0, 0,
                                  static_cast<UINT>(heldRows), bytes, info, DIB_RGB_COLORS) == static_cast<int>(heldRows);
      SelectObject(memory, old);
      if (drawn) result = made;
      else DeleteObject(made);
    }
    if (memory != nullptr) DeleteDC(memory);
    if (display != nullptr) DeleteDC(display);
    if (bytes != nullptr) GlobalUnlock(pixels);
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
