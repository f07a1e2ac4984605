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
#include "services/os_tests.h"
#include "services/text_conversion.h"
#include "services/wide_text.h"

#define DIRECTORY_KEY u"DsSpooler"
#define DIRECTORY_VALUE_CHARS 130  // 260 bytes: 129 characters and the NUL
#define MODEL_NAME_CHARS KORV_NAME_CHARS
#define CSR_PREFIX u"\\\\CSR|"
#define CSR_PREFIX_CHARS 6

// out := "\\" server "\" printer when it fits `capacity` with its terminator.
static bool JoinServerForm(LPWSTR out, DWORD capacity, LPCWSTR server, size_t serverLength, LPCWSTR printer) {
  size_t printerLength = WideTextLength(printer);
  if (serverLength + printerLength + 3 >= capacity) return false;
  size_t at = 0;
  out[at++] = u'\\';
  out[at++] = u'\\';
  std::memcpy(out + at, server, serverLength * sizeof(WCHAR));
  at += serverLength;
  out[at++] = u'\\';
  std::memcpy(out + at, printer, (printerLength + 1) * sizeof(WCHAR));
  return true;
}

int ConvertToServerShortForm(HANDLE printer, LPWSTR name, DWORD capacity) {
  if (name == nullptr || capacity == 0 || !IsVistaOrLater()) return 0;
  if (name[0] != u'\\' || name[1] != u'\\') return 0;
  WCHAR server[DIRECTORY_VALUE_CHARS];
  WCHAR printerName[DIRECTORY_VALUE_CHARS];
  if (!ReadPrinterDataString(printer, DIRECTORY_KEY, u"shortServerName", server, DIRECTORY_VALUE_CHARS) ||
      server[0] == 0) {
    return 0;
  }
  if (!ReadPrinterDataString(printer, DIRECTORY_KEY, u"printerName", printerName, DIRECTORY_VALUE_CHARS) ||
      printerName[0] == 0) {
    return 0;
  }
  return JoinServerForm(name, capacity, server, WideTextLength(server), printerName) ? 1 : 0;
}

static bool BeginsWithCsrPrefix(LPCWSTR name) {
  for (int i = 0; i < CSR_PREFIX_CHARS; ++i) {
    WCHAR c = name[i];
    WCHAR p = CSR_PREFIX[i];
    if (c >= u'a' && c <= u'z') c = (WCHAR)(c - 32);
    if (c != p) return false;
  }
  return true;
}

LPWSTR BuildCsrServerFormName(HANDLE printer, LPWSTR buffer, DWORD capacity, const PRINTER_INFO_2W *info) {
  if (buffer == nullptr) return nullptr;
  PRINTER_INFO_2W *fetched = nullptr;
  if (info == nullptr) {
    fetched = static_cast<PRINTER_INFO_2W *>(GetPrinterInfo(printer, 2));
    info = fetched;
  }
  LPWSTR result = buffer;
  if (info == nullptr || info->pPrinterName == nullptr) {
    result = nullptr;
  } else if (IsVistaOrLater() && IsRemotePrinterInfo(info) && BeginsWithCsrPrefix(info->pPrinterName)) {
    LPCWSTR bar = info->pPrinterName;
    while (*bar != u'|') ++bar;  // the prefix holds one
    LPCWSTR server = bar + 1;
    LPCWSTR slash = server;
    while (*slash != 0 && *slash != u'\\') ++slash;
    WCHAR printerName[DIRECTORY_VALUE_CHARS];
    if (*slash == u'\\' && slash > server &&
        ReadPrinterDataString(printer, DIRECTORY_KEY, u"printerName", printerName, DIRECTORY_VALUE_CHARS) &&
        printerName[0] != 0) {
      JoinServerForm(buffer, capacity, server, (size_t)(slash - server), printerName);
    }
  }
  FreeIfNotNull(fetched);
  return result;
}

LPWSTR GetServerFormPrinterName(HANDLE printer, LPWSTR buffer, DWORD capacity, const PRINTER_INFO_2W *info) {
  if (buffer == nullptr || capacity == 0) return buffer;
  buffer[0] = 0;
  PRINTER_INFO_2W *fetched = nullptr;
  if (info == nullptr) {
    fetched = static_cast<PRINTER_INFO_2W *>(GetPrinterInfo(printer, 2));
    info = fetched;
  }
  if (BuildCsrServerFormName(printer, buffer, capacity, info) != nullptr && buffer[0] == 0) {
    CopyWideBounded(buffer, capacity, info->pPrinterName);
  }
  FreeIfNotNull(fetched);
  return buffer;
}

LPWSTR GetPrinterNameFromInfo(HANDLE printer, LPWSTR buffer, DWORD capacity, const PRINTER_INFO_2W *info) {
  if (buffer == nullptr || capacity == 0 || info == nullptr || info->pPrinterName == nullptr) return buffer;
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
  if (work->printerName[0] == 0) {
    PRINTER_INFO_2W *fetched = nullptr;
    if (info == nullptr) {
      fetched = static_cast<PRINTER_INFO_2W *>(GetPrinterInfo(ctx->printer, 2));
      info = fetched;
    }
    if (info != nullptr && info->pPrinterName != nullptr) {
      CopyWideBounded(work->printerName, KORV_NAME_CHARS, info->pPrinterName);
      ConvertToServerShortForm(ctx->printer, work->printerName, KORV_NAME_CHARS);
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
  if (buffer[0] == 0) CopyWideBounded(buffer, capacity, FallbackModelName(nullptr));
  return buffer;
}

void GetUiFontName(DriverContext *ctx, LPWSTR buffer, DWORD capacity) {
  if (buffer == nullptr || capacity == 0) return;
  // "ＭＳ Ｐゴシック" for the Japanese resources, else "Arial".
  static const WCHAR kJapaneseFont[] = {0xFF2D, 0xFF33, 0x0020, 0xFF30, 0x30B4, 0x30B7, 0x30C3, 0x30AF, 0};
  CopyWideBounded(buffer, capacity, (ctx != nullptr && IsJapaneseResource(ctx)) ? kJapaneseFont : u"Arial");
}

LPWSTR LoadLanguageSuffix(DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr) return nullptr;
  CopyWideBounded(ctx->work->languageSuffix, KORV_LANGUAGE_SUFFIX_CHARS, GetDriverLanguageCode(ctx));
  return ctx->work->languageSuffix;
}

LPWSTR LoadHelpLanguageSuffix(DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr) return nullptr;
  LPCWSTR code = (ctx->work->kind == 1) ? GetDriverFileLanguageCode(ctx) : GetHelpFileLanguageCode(ctx);
  CopyWideBounded(ctx->work->languageSuffix, KORV_LANGUAGE_SUFFIX_CHARS, code);
  return ctx->work->languageSuffix;
}
