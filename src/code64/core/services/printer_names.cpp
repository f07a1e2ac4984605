// Printer, driver and model names of a context: the name caches of the work
// area, the server form of a connection's name, the client-side-rendering name,
// the UI font name and the language suffix.
#include "services/printer_names.h"

#include <cstring>

#include "driver_description.h"
#include "platform/windows.h"
#include "services/file_locations.h"
#include "services/memory.h"
#include "services/spooler_info.h"
#include "services/text_conversion.h"
#include "services/wide_text.h"

// Finds printer and model names through level 2 printer information and hands them out in two
// ways. Functions given a handle fill the caller's buffer; those given a context fill a field of
// its work area once and return a pointer into it, where an empty field means not yet known. Such
// pointers belong to the context and must not be freed. Information fetched here is freed here,
// while information passed in or kept in the work area is left to its owner.
#define MODEL_NAME_CHARS KORV_NAME_CHARS

LPWSTR GetServerFormPrinterName(HANDLE printer, LPWSTR buffer, DWORD capacity, const PRINTER_INFO_2W *info) {
  if (buffer == nullptr || capacity == 0) return buffer;
  buffer[0] = 0;
  // Set only when the information is fetched here, so the release at the end never touches the
  // caller's `info`.
  PRINTER_INFO_2W *fetched = nullptr;
  if (info == nullptr) {
    fetched = static_cast<PRINTER_INFO_2W *>(GetPrinterInfo(printer, 2));
    info = fetched;
  }
  // A result other than null with an empty buffer means that no server form was made; the plain
  // printer name is used then.
  if (BuildCsrServerFormName(printer, buffer, capacity, info) != nullptr && buffer[0] == 0) {
    CopyWideBounded(buffer, capacity, info->pPrinterName);
  }
  FreeIfNotNull(fetched);
  return buffer;
}

LPWSTR GetPrinterNameFromInfo(HANDLE printer, LPWSTR buffer, DWORD capacity, const PRINTER_INFO_2W *info) {
  if (buffer == nullptr || capacity == 0 || info == nullptr || info->pPrinterName == nullptr) return buffer;
  // The strict comparison keeps room for the NUL: with capacity 10 a name of 9 characters is
  // copied, one of 10 is not. In that case the buffer keeps its earlier content, so callers should
  // empty it first.
  if (WideTextLength(info->pPrinterName) < capacity) {
    CopyWideBounded(buffer, capacity, info->pPrinterName);
    ConvertToServerShortForm(printer, buffer, capacity);
  }
  return buffer;
}

LPWSTR GetPrinterNameForHandle(HANDLE printer, LPWSTR buffer, DWORD capacity) {
  if (buffer == nullptr || capacity == 0) return buffer;
  PRINTER_INFO_2W *info = static_cast<PRINTER_INFO_2W *>(GetPrinterInfo(printer, 2));
  GetPrinterNameFromInfo(printer, buffer, capacity, info);
  FreeIfNotNull(info);
  return buffer;
}

LPWSTR GetPrinterNameUsingInfo(DriverContext *ctx, const PRINTER_INFO_2W *info) {
  if (ctx == nullptr || ctx->work == nullptr) return nullptr;
  WorkArea *work = ctx->work;
  // A lookup that fails leaves the field empty, so the next call asks the spooler again.
  if (work->printerName[0] == 0) {
    PRINTER_INFO_2W *fetched = nullptr;
    if (info == nullptr) {
      fetched = static_cast<PRINTER_INFO_2W *>(GetPrinterInfo(ctx->printer, 2));
      info = fetched;
    }
    if (info != nullptr && info->pPrinterName != nullptr) {
      CopyWideBounded(work->printerName, KORV_NAME_CHARS, info->pPrinterName);
      ConvertToServerShortForm(ctx->printer, work->printerName, KORV_NAME_CHARS);
      // Must run before `fetched` is freed, as `info` may point to that block.
      CachePrinterFacts(info, ctx);
    }
    FreeIfNotNull(fetched);
  }
  return work->printerName;
}

LPWSTR GetPrinterName(DriverContext *ctx) { return GetPrinterNameUsingInfo(ctx, nullptr); }

LPWSTR GetRawPrinterName(DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr) return nullptr;
  WorkArea *work = ctx->work;
  if (work->rawPrinterName[0] == 0) {
    PRINTER_INFO_2W *info = static_cast<PRINTER_INFO_2W *>(GetPrinterInfo(ctx->printer, 2));
    if (info != nullptr && info->pPrinterName != nullptr) {
      // Kept as the spooler gives it, without the short-form conversion that
      // GetPrinterNameUsingInfo applies; the two caches can therefore differ.
      CopyWideBounded(work->rawPrinterName, KORV_NAME_CHARS, info->pPrinterName);
    }
    FreeIfNotNull(info);
  }
  return work->rawPrinterName;
}

LPWSTR GetClientPrinterName(DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr) return nullptr;
  WorkArea *work = ctx->work;
  if (work->clientPrinterName[0] == 0) {
    if (BuildCsrServerFormName(ctx->printer, work->clientPrinterName, KORV_NAME_CHARS, work->printerInfo) == nullptr) {
      return work->clientPrinterName;
    }
    // The raw name is returned from its own cache and not copied here, so clientPrinterName stays
    // empty and the next call tries the server form again.
    if (work->clientPrinterName[0] == 0) return GetRawPrinterName(ctx);
  }
  return work->clientPrinterName;
}

static LPCWSTR FallbackModelName(const DriverContext *ctx) {
  return GetDescriptionText(GetContextDescription(ctx), DD_FALLBACK_MODEL);
}

LPWSTR GetModelName(DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr) return nullptr;
  WorkArea *work = ctx->work;
  if (work->modelName[0] == 0) {
    PRINTER_INFO_2W *fetched = nullptr;
    // Information already held by the work area saves a spooler call and is not freed below.
    const PRINTER_INFO_2W *info = work->printerInfo;
    if (info == nullptr) {
      fetched = static_cast<PRINTER_INFO_2W *>(GetPrinterInfo(ctx->printer, 2));
      info = fetched;
    }
    if (info != nullptr) {
      if (info->pDriverName != nullptr) CopyWideBounded(work->modelName, MODEL_NAME_CHARS, info->pDriverName);
      CachePrinterFacts(info, ctx);
    }
    FreeIfNotNull(fetched);
    // Covers both missing information and an empty driver name. The fallback goes into the cache
    // too, so once it is stored later calls no longer ask the spooler.
    if (work->modelName[0] == 0) CopyWideBounded(work->modelName, MODEL_NAME_CHARS, FallbackModelName(ctx));
  }
  return work->modelName;
}

LPWSTR GetModelNameForHandle(HANDLE printer, LPWSTR buffer, DWORD capacity) {
  if (buffer == nullptr || capacity == 0) return buffer;
  buffer[0] = 0;
  PRINTER_INFO_2W *info = static_cast<PRINTER_INFO_2W *>(GetPrinterInfo(printer, 2));
  if (info != nullptr && info->pDriverName != nullptr) CopyWideBounded(buffer, capacity, info->pDriverName);
  FreeIfNotNull(info);
  // There is no context for a bare handle, so the fallback is looked up with a null one.
  if (buffer[0] == 0) CopyWideBounded(buffer, capacity, FallbackModelName(nullptr));
  return buffer;
}

void GetUiFontName(DriverContext *ctx, LPWSTR buffer, DWORD capacity) {
  if (buffer == nullptr || capacity == 0) return;
  // "ＭＳ Ｐゴシック" for the Japanese resources, else "Arial".
  static const WCHAR kJapaneseFont[] = {0xFF2D, 0xFF33, 0x0020, 0xFF30, 0x30B4, 0x30B7, 0x30C3, 0x30AF, 0};
  // Without a context the choice is "Arial".
  CopyWideBounded(buffer, capacity, (ctx != nullptr && IsJapaneseResource(ctx)) ? kJapaneseFont : u"Arial");
}

LPWSTR LoadLanguageSuffix(DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr) return nullptr;
  // Copied anew at each call, unlike the name caches. LoadHelpLanguageSuffix writes the same
  // field, so a pointer returned by either function shows whichever ran last.
  CopyWideBounded(ctx->work->languageSuffix, KORV_LANGUAGE_SUFFIX_CHARS, GetDriverLanguageCode(ctx));
  return ctx->work->languageSuffix;
}

LPWSTR LoadHelpLanguageSuffix(DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr) return nullptr;
  // Kind 1 takes the code of the driver file; other kinds take that of the help file.
  LPCWSTR code = (ctx->work->kind == 1) ? GetDriverFileLanguageCode(ctx) : GetHelpFileLanguageCode(ctx);
  CopyWideBounded(ctx->work->languageSuffix, KORV_LANGUAGE_SUFFIX_CHARS, code);
  return ctx->work->languageSuffix;
}
