// DevQueryPrintEx, the form match and the refusal-text formatter.
#include "query_print.h"

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "context/context_create.h"
#include "entry_frame.h"
#include "devmode_private.h"
#include "model/devmode_merge.h"
#include "services/memory.h"

// Answers the spooler's print-time query about a job and fits the job's paper to one of the
// spooler's forms on the way. DevQueryPrintExBody builds a driver context, merges the job's
// DEVMODE into it and then calls CheckJobForm, which runs MatchDevmodeToForm for what that writes
// back into the job's DEVMODE. The form list comes from EnumFormsAlloc and is freed before the
// match returns. FormatMessageResourceW stands apart: it expands a format through the Put helpers,
// which count the whole output but store only what fits.
#define QUERY_MERGE_FLAGS 0x8000008u
#define FORM_TOLERANCE 1000  // thousandths of a millimetre
#define RESOURCE_TEXT_CHARS 256

// A job without a DEVMODE passes, as there is nothing to check. It also passes when the frame's
// user check did not run or failed; past that point only a failed context or merge gives FALSE.
BOOL DevQueryPrintExBody(PDEVQUERYPRINT_INFO info) {
  if (info == nullptr) return FALSE;
  if (info->pDevMode == nullptr) return TRUE;
  BOOL result = TRUE;
  EntryFrame frame;
  DriverContext *ctx = nullptr;
  EnterFrame(&frame, FRAME_DEV_QUERY_PRINT, info->hPrinter, 0);
  if (frame.userCheckRun && frame.userCheckOk) {
    ctx = CreateContextFromDriverInfo(info->hPrinter, info->hPrinter, nullptr, CTX_MODE_UI, frame.printerInfo,
                                      frame.driverInfo);
    if (ctx == nullptr || !MergeDevmode(ctx, reinterpret_cast<const BYTE *>(info->pDevMode), QUERY_MERGE_FLAGS))
      result = FALSE;
    else
      result = CheckJobForm(info, GetContextDevmode(ctx), ctx);
  }
  LeaveFrame(&frame);
  if (ctx != nullptr) ReleaseContext(ctx);
  return result;
}

FORM_INFO_1W *EnumFormsAlloc(HANDLE printer, DWORD *count) {
  if (count == nullptr) return nullptr;
  *count = 0;
  DWORD needed = 0, returned = 0;
  // The first call has no buffer and is made only to learn the size in bytes, so its own result is
  // ignored.
  EnumFormsW(printer, 1, nullptr, 0, &needed, &returned);
  if (needed == 0) return nullptr;
  BYTE *block = static_cast<BYTE *>(AllocZero(needed));
  if (block == nullptr) return nullptr;
  // The list may grow between the two calls; the second then fails and the caller gets no list.
  // The size test keeps the reported entries inside the block, so callers can index up to *count.
  if (!EnumFormsW(printer, 1, block, needed, &needed, &returned) || returned == 0 ||
      static_cast<size_t>(returned) * sizeof(FORM_INFO_1W) > needed) {
    FreeIfNotNull(block);
    return nullptr;
  }
  *count = returned;
  // The names the entries point to lie in the same block, so they are valid only until it is
  // freed.
  return reinterpret_cast<FORM_INFO_1W *>(block);
}

static LONG Distance(LONG a, LONG b) { return a > b ? a - b : b - a; }

// Compares at most `chars` characters, because a DEVMODE form name may fill its array without a
// NUL. In that case `a` must end exactly at that length to match.
static BOOL SameName(LPCWSTR a, const WCHAR *b, size_t chars) {
  if (a == nullptr) return FALSE;
  for (size_t i = 0; i < chars; ++i) {
    if (a[i] != b[i]) return FALSE;
    if (a[i] == 0) return TRUE;
  }
  return a[chars] == 0;
}

int MatchDevmodeToForm(HANDLE printer, DEVMODEW *devmode, MatchedForm *out) {
  if (devmode == nullptr || out == nullptr) return FORM_NONE;
  // The paper fields are read and the matched form written back only where the caller's
  // DEVMODE holds them; a shorter one is left as it came.
  if (devmode->dmSize < offsetof(DEVMODEW, dmFormName) + sizeof(devmode->dmFormName)) return FORM_NONE;
  DWORD count = 0;
  FORM_INFO_1W *forms = EnumFormsAlloc(printer, &count);
  if (forms == nullptr) return FORM_NONE;
  int result = FORM_NONE;
  // An index equal to count means that no form has been found.
  DWORD match = count;
  if ((devmode->dmFields & DM_PAPERLENGTH) != 0 && (devmode->dmFields & DM_PAPERWIDTH) != 0 &&
      devmode->dmPaperWidth > 0 && devmode->dmPaperLength > 0) {
    // DEVMODE sizes are in tenths of a millimetre and form sizes in thousandths: a width of 2100
    // becomes 210000, and forms from 209000 to 211000 match it.
    const LONG width = LONG(devmode->dmPaperWidth) * 100;
    const LONG length = LONG(devmode->dmPaperLength) * 100;
    for (DWORD i = 0; i < count && match == count; ++i)
      if (Distance(forms[i].Size.cx, width) <= FORM_TOLERANCE && Distance(forms[i].Size.cy, length) <= FORM_TOLERANCE)
        match = i;
    // A size that no form has becomes a custom form with an empty name, and the DEVMODE is left as
    // it was.
    if (match == count) {
      *out = MatchedForm{};
      out->form.Size = {width, length};
      out->form.ImageableArea = {0, 0, width, length};
      out->form.pName = out->name;
      result = FORM_CUSTOM;
    }
  } else if ((devmode->dmFields & DM_PAPERSIZE) != 0 && devmode->dmPaperSize >= 1 &&
             DWORD(devmode->dmPaperSize) <= count) {
    match = DWORD(devmode->dmPaperSize) - 1;
  } else if ((devmode->dmFields & DM_FORMNAME) != 0) {
    for (DWORD i = 0; i < count && match == count; ++i)
      if (SameName(forms[i].pName, devmode->dmFormName, CCHFORMNAME)) match = i;
  }
  if (match < count) {
    *out = MatchedForm{};
    out->form = forms[match];
    // The copy stops one short of the array, so the zeroed last character stays as the NUL.
    for (size_t i = 0; forms[match].pName != nullptr && i + 1 < CCHFORMNAME && forms[match].pName[i] != 0; ++i)
      out->name[i] = forms[match].pName[i];
    // The name must point to the copy, since the list is freed below. Copying a MatchedForm by
    // value leaves this pointer aimed at the source's array.
    out->form.pName = out->name;
    devmode->dmPaperWidth = static_cast<SHORT>(forms[match].Size.cx / 100);
    devmode->dmPaperLength = static_cast<SHORT>(forms[match].Size.cy / 100);
    devmode->dmPaperSize = static_cast<SHORT>(match + 1);
    devmode->dmFields |= DM_FORMNAME;
    std::memcpy(devmode->dmFormName, out->name, sizeof(devmode->dmFormName));
    result = FORM_MATCHED;
  }
  FreeIfNotNull(forms);
  return result;
}

BOOL CheckJobForm(PDEVQUERYPRINT_INFO info, const BYTE *contextDevmode, DriverContext *ctx) {
  (void)contextDevmode;
  (void)ctx;
  MatchedForm form;
  MatchDevmodeToForm(info->hPrinter, info->pDevMode, &form);
  return TRUE;
}

// ---- The formatter ----

struct FormatOut {
  LPWSTR buffer;
  DWORD size;
  DWORD written;  // characters stored, the NUL not counted
  DWORD total;    // characters the whole output has
};

// One place is kept for the NUL. With size 4 and the text "abcdef", three characters are stored,
// total reaches 6 and the caller is told 7.
static void Put(FormatOut *out, WCHAR c) {
  if (out->buffer != nullptr && out->written + 1 < out->size) out->buffer[out->written++] = c;
  ++out->total;
}

static void PutText(FormatOut *out, LPCWSTR text, size_t limit) {
  for (size_t i = 0; text != nullptr && i < limit && text[i] != 0; ++i) Put(out, text[i]);
}

static void PutNumber(FormatOut *out, const char *form, DWORD value) {
  char digits[16];
  const int n = std::snprintf(digits, sizeof digits, form, value);
  for (int i = 0; i < n && i < static_cast<int>(sizeof digits); ++i) Put(out, static_cast<WCHAR>(digits[i]));
}

int FormatMessageResourceW(HINSTANCE module, LPWSTR buffer, DWORD size, DWORD *needed, LPCWSTR format, ...) {
  FormatOut out = {buffer, size, 0, 0};
  va_list args;
  va_start(args, format);
  for (size_t i = 0; format != nullptr && format[i] != 0; ++i) {
    if (format[i] != u'%' || format[i + 1] == 0) {
      Put(&out, format[i]);
      continue;
    }
    const WCHAR kind = format[++i];
    if (kind == u'!') {
      WCHAR text[RESOURCE_TEXT_CHARS + 1] = {};
      // The argument is taken even when the string cannot be loaded, so the later ones stay in
      // step with the format.
      const UINT id = va_arg(args, UINT);
      if (LoadStringW(module, id, text, RESOURCE_TEXT_CHARS + 1) > 0) PutText(&out, text, RESOURCE_TEXT_CHARS);
    } else if (kind == u's') {
      PutText(&out, va_arg(args, LPCWSTR), static_cast<size_t>(-1));
    } else if (kind == u'c') {
      Put(&out, static_cast<WCHAR>(va_arg(args, int)));
    } else if (kind == u'd') {
      const int value = va_arg(args, int);
      char digits[16];
      const int n = std::snprintf(digits, sizeof digits, "%d", value);
      for (int k = 0; k < n && k < static_cast<int>(sizeof digits); ++k) Put(&out, static_cast<WCHAR>(digits[k]));
    } else if (kind == u'u') {
      PutNumber(&out, "%u", va_arg(args, DWORD));
    } else if (kind == u'x') {
      PutNumber(&out, "%x", va_arg(args, DWORD));
    } else if (kind == u'X') {
      PutNumber(&out, "%X", va_arg(args, DWORD));
    } else {
      Put(&out, kind);
    }
  }
  va_end(args);
  if (buffer != nullptr && size > 0) buffer[out.written] = 0;
  if (needed != nullptr) *needed = out.total + 1;
  return static_cast<int>(out.written);
}
