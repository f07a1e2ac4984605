// DrvEscape's body: the standard escapes (support query, copy count, pass-through,
// technology) and the private ones, with every caller buffer read and written within its
// stated size.
#include "escapes.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "entry.h"
#include "page_stream.h"
#include "services/resource_libraries.h"
#include "settings/generated/setting_ids.h"
#include "settings_item.h"

// The credential and job texts and the setting each is stored in.
struct TextEscape {
  ULONG escape;
  DWORD setting;
};
// EscapeRun searches this table before its switch, so a number listed here is answered by
// StoreText and never reaches a case of the switch. A number belongs in one place only.
static const TextEscape kTextEscapes[] = {
    {111, kQdmUserCode},  {112, kQdmOwnerName},         {113, kQdmJOBPassword},
    {114, kQdmUserID},    {115, kQdmDocumentName},      {116, kQdmTelNo},
    {118, kQdmStoredPassword}, {123, kWdmAuthenticationUserName}, {124, kWdmAuthenticationNetworkKey},
    {125, kWdmAuthenticationPassword},
};
static_assert(sizeof(kTextEscapes) / sizeof(kTextEscapes[0]) == 10, "ten text escapes");

// The escapes that give one u16 setting.
struct WordEscape {
  ULONG escape;
  DWORD setting;
};
static const WordEscape kWordEscapes[] = {{119, kDmDefaultSource}, {120, kQdmPrnMethod}, {126, kQdmAPIUseFlag}};

// The size of StoreText's stack buffer. A setting whose field is larger is refused, not cut.
#define ESC_TEXT_FIELD_MAX 1024u
#define ESC_NUMBER_CHARS 32u
static_assert(sizeof ESC_VERSION_TEXT == 26, "the version text is 25 characters and its NUL");

// A null PDEV is accepted and makes pass-through unsupported; the other answers don't depend on
// the PDEV. Any nonzero passThrough value gives 1.
ULONG IsEscapeSupported(const Pdev *pdev, ULONG escape) {
  ULONG supported = 0;
  if (escape == ESC_PASSTHROUGH) {
    supported = pdev != nullptr && pdev->passThrough != 0 ? 1u : 0u;
  } else if (escape == ESC_QUERYESCSUPPORT || escape == ESC_SETCOPYCOUNT || escape == ESC_GETTECHNOLOGY ||
             escape == ESC_PAGE_GEOMETRY || (escape >= 111 && escape <= 126) || escape == 140 || escape == 141) {
    supported = 1;
  }
  return supported;
}

// The input's text: up to its NUL or the input's end. False when it holds a quotation mark
// or a control byte, which would end the quoted command value it is later sent in.
static bool InputText(ULONG inSize, const void *in, const char **text, DWORD *length) {
  const char *s = static_cast<const char *>(in);
  DWORD n = 0;
  // The size is tested before the byte is read, so text without a NUL is fine. A null input leaves
  // n at 0 and counts as an empty, acceptable text.
  if (s != nullptr) {
    while (n < inSize && s[n] != 0) ++n;
  }
  bool clean = true;
  for (DWORD i = 0; i < n && clean; ++i) {
    // Without the unsigned cast, bytes from 0x80 up could be negative and fail the 0x20 test,
    // which would refuse multi-byte text.
    const unsigned char c = static_cast<unsigned char>(s[i]);
    clean = c != '"' && c >= 0x20;
  }
  *text = s;
  *length = n;
  return clean;
}

// The text into the setting's field: at most the field's size less one byte, the rest zero.
static ULONG StoreText(DriverContext *ctx, DWORD setting, ULONG inSize, const void *in) {
  const char *text = nullptr;
  DWORD length = 0;
  // A refused text leaves the stored setting as it was.
  if (!InputText(inSize, in, &text, &length)) return 0;
  SettingItem *item = FindItemById(ctx, setting);
  if (item == nullptr) return 0;
  const DWORD size = ITEM_SIZE(item);
  // A zero size must stop here, because size - 1 below would wrap to a huge count.
  if (size == 0 || size > ESC_TEXT_FIELD_MAX) return 0;
  char field[ESC_TEXT_FIELD_MAX];
  memset(field, 0, size);
  // A 40-byte text for a 32-byte field is cut to 31 bytes, and the zeroed last byte ends it. An
  // empty text stores a field of zeros.
  const DWORD take = length < size - 1 ? length : size - 1;
  if (take > 0) memcpy(field, text, take);
  // The value parameter is an integer, so a text setting is handed over as the address of its
  // buffer.
  WriteItemValue(ctx, item, static_cast<ULONGLONG>(reinterpret_cast<UINT_PTR>(field)));
  return 1;
}

// The line number arrives as text. It is copied to get the NUL that atoi needs, since the input
// may end without one. Empty or non-numeric text gives 0, and "12a" gives 12.
static ULONG TelLine(DriverContext *ctx, ULONG inSize, const void *in) {
  const char *text = nullptr;
  DWORD length = 0;
  if (!InputText(inSize, in, &text, &length)) return 0;
  char number[ESC_NUMBER_CHARS];
  const DWORD take = length < ESC_NUMBER_CHARS - 1 ? length : ESC_NUMBER_CHARS - 1;
  if (take > 0) memcpy(number, text, take);
  number[take] = 0;
  // Going through LONGLONG extends the sign, so -1 is stored with all 64 bits set.
  SetSettingRaw(ctx, kQdmTelLine, static_cast<ULONGLONG>(static_cast<LONGLONG>(atoi(number))));
  return 1;
}

static ULONG CopyCount(Pdev *pdev, ULONG inSize, const void *in, ULONG outSize, void *out) {
  if (in == nullptr || inSize < sizeof(LONG)) return 0xFFFFFFFFu;
  LONG value = 0;
  memcpy(&value, in, sizeof value);
  // The unsigned comparison also catches negative counts: -1 becomes 0xFFFFFFFF and is held to
  // 999, while 0 is raised to 1 below.
  DWORD copies = static_cast<DWORD>(value) < ESC_MAX_COPIES ? static_cast<DWORD>(value) : ESC_MAX_COPIES;
  if (copies == 0) copies = 1;
  pdev->copies = static_cast<SHORT>(copies);
  SetSettingRaw(pdev->context, kDmCopies, copies);
  // Reporting the count actually set is optional; without room for it the escape still succeeds.
  if (out != nullptr && outSize >= sizeof(LONG)) {
    const LONG set = static_cast<LONG>(copies);
    memcpy(out, &set, sizeof set);
  }
  return 1;
}

// The input is a WORD byte count followed by that many raw bytes. The result is the count, 0 when
// pass-through is off, or 0xFFFFFFFF on failure.
static ULONG PassThrough(Pdev *pdev, ULONG inSize, const void *in) {
  if (pdev->passThrough == 0) return 0;
  if (in == nullptr || inSize < sizeof(WORD)) return 0xFFFFFFFFu;
  WORD count = 0;
  memcpy(&count, in, sizeof count);
  // A count of 10 needs at least 12 input bytes. A larger input is accepted and its tail ignored.
  if (static_cast<ULONGLONG>(count) + sizeof(WORD) > inSize) return 0xFFFFFFFFu;
  // The flush runs even for a count of 0. If it fails, nothing is written and the job is marked
  // aborted.
  BOOL ok = StreamFlush(&pdev->stream);
  if (ok && count > 0) ok = StreamWrite(&pdev->stream, static_cast<const BYTE *>(in) + sizeof(WORD), count);
  if (!ok) {
    pdev->jobFlags |= PDEV_JOB_ABORTED;
    return 0xFFFFFFFFu;
  }
  return count;
}

// `n` bytes into the output when it holds them all: 1, else 0.
static ULONG Output(ULONG outSize, void *out, const void *bytes, DWORD n) {
  // All or nothing: a short buffer is left untouched, not partly filled.
  if (out == nullptr || outSize < n) return 0;
  memcpy(out, bytes, n);
  return 1;
}

static ULONG PageGeometry(const Pdev *pdev, ULONG outSize, void *out) {
  // The offsets are reported only while a page is open; otherwise both are 0.
  const bool open = (pdev->jobFlags & PDEV_JOB_PAGE_OPEN) != 0;
  const LONG values[4] = {pdev->printableWidth, pdev->printableLength, open ? pdev->offsetX : 0,
                          open ? pdev->offsetY : 0};
  return Output(outSize, out, values, sizeof values);
}

static ULONG SpoolModuleName(const Pdev *pdev, ULONG outSize, void *out) {
  // Room for MAX_PATH characters at two bytes each, and the NUL.
  char name[2 * MAX_PATH + 1];
  const DWORD n = TextToMultiByte(name, pdev->spoolModuleName, 2 * WideLength(pdev->spoolModuleName));
  name[n] = 0;
  // The NUL is part of the output, so a buffer that holds just the characters gets nothing.
  return Output(outSize, out, name, n + 1);
}

// The caller's path (at most 259 characters and the NUL) as the context's store path.
static ULONG StorePath(Pdev *pdev, ULONG inSize, const void *in) {
  WorkArea *work = pdev->context != nullptr ? pdev->context->work : nullptr;
  if (work == nullptr) return 1;
  const BYTE *bytes = static_cast<const BYTE *>(in);
  DWORD n = 0;
  if (bytes != nullptr) {
    // The limit counts characters, so an odd last byte is dropped: 9 input bytes give at most 4
    // characters.
    const DWORD limit = inSize / sizeof(WCHAR) < KORV_PATH_CHARS - 2 ? inSize / sizeof(WCHAR) : KORV_PATH_CHARS - 2;
    for (; n < limit; ++n) {
      WCHAR c = 0;
      // Copied by bytes because the caller's buffer need not be aligned for WCHAR.
      memcpy(&c, bytes + n * sizeof(WCHAR), sizeof c);
      if (c == 0) break;
      work->userStorePath[n] = c;
    }
  }
  // A null or empty input ends up here with n at 0 and clears the stored path.
  work->userStorePath[n] = 0;
  return 1;
}

// The texts of the input's whole rows into the process's escape text rows.
static ULONG EscapeTexts(ULONG inSize, const void *in) {
  if (in == nullptr) return 1;
  std::lock_guard<std::mutex> hold(EscapeTextLock());
  EscapeTextRow *table = GetEscapeTextTable();
  const BYTE *bytes = static_cast<const BYTE *>(in);
  // The end is found in the process's own table, whose last row is zero. Input rows are matched by
  // position, and their keys are not read.
  for (DWORD i = 0; table[i].key != 0 || table[i].stringId != 0; ++i) {
    // Only whole rows count: an input of two and a half rows changes rows 0 and 1 and leaves the
    // rest alone.
    if (static_cast<ULONGLONG>(i + 1) * sizeof(EscapeTextRow) > inSize) break;
    const BYTE *text = bytes + i * sizeof(EscapeTextRow) + offsetof(EscapeTextRow, text);
    DWORD n = 0;
    // The n + 1 keeps the row's last character free for the NUL.
    for (; n + 1 < sizeof table[i].text / sizeof(WCHAR); ++n) {
      WCHAR c = 0;
      memcpy(&c, text + n * sizeof(WCHAR), sizeof c);
      if (c == 0) break;
      table[i].text[n] = c;
    }
    table[i].text[n] = 0;
  }
  return 1;
}

ULONG EscapeRun(Pdev *pdev, ULONG escape, ULONG inSize, const void *in, ULONG outSize, void *out) {
  if (!PdevIsValid(pdev)) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // With the sizes zeroed, the cases below can test a size alone and still not touch a null
  // buffer.
  if (in == nullptr) inSize = 0;
  if (out == nullptr) outSize = 0;
  DriverContext *ctx = pdev->context;
  ULONG result = 0;
  bool done = false;
  for (const TextEscape &t : kTextEscapes) {
    if (!done && t.escape == escape) {
      result = StoreText(ctx, t.setting, inSize, in);
      done = true;
    }
  }
  for (const WordEscape &w : kWordEscapes) {
    if (!done && w.escape == escape) {
      // Only the low 16 bits of the setting are given out.
      const WORD value = static_cast<WORD>(GetSettingRaw(ctx, w.setting, nullptr));
      Output(outSize, out, &value, sizeof value);
      result = 1;
      done = true;
    }
  }
  if (done) escape = 0;  // answered above
  switch (escape) {
    case ESC_QUERYESCSUPPORT:
      if (inSize >= sizeof(WORD)) {
        WORD asked = 0;
        memcpy(&asked, in, sizeof asked);
        // For the copy count the query answers the largest count, 999, in place of a plain 1.
        result = asked == ESC_SETCOPYCOUNT ? ESC_MAX_COPIES : IsEscapeSupported(pdev, asked);
      }
      break;
    case ESC_SETCOPYCOUNT: result = CopyCount(pdev, inSize, in, outSize, out); break;
    case ESC_PASSTHROUGH: result = PassThrough(pdev, inSize, in); break;
    case ESC_GETTECHNOLOGY: result = Output(outSize, out, "KORV", 5); break;
    case ESC_PAGE_GEOMETRY: result = PageGeometry(pdev, outSize, out); break;
    case 117: result = TelLine(ctx, inSize, in); break;
    case 121: result = StorePath(pdev, inSize, in); break;
    case KORV_ESCAPE_TEXT: result = EscapeTexts(inSize, in); break;
    case 140: result = Output(outSize, out, ESC_VERSION_TEXT, sizeof ESC_VERSION_TEXT); break;
    case 141: result = SpoolModuleName(pdev, outSize, out); break;
    default: break;
  }
  return result;
}
