// The font selection of the text path: metrics under the font transform, the fields of the
// selection record, the text mode by the name rules, and the send-if-changed selection.
#include "font_select.h"

#include <cstring>

#include "int_math.h"

// Fills the selection record that precedes a text and sends it when needed. A caller first gets
// the metrics from TextMetricsOf, then passes them to FontSelectDevice or FontSelectTrueType. Both
// fill the shared fields through FillCommon, set the text mode by their own rules and finish in
// SendSelection. That last step compares the font and glyph-index kind with those kept in the PDEV
// and skips a repeated record, so both paths share one memory of what was selected last.
#define NAME_CHARS_TAKEN 128u
// A length put through the transform's elements, so that directions and signs can be read from
// integers.
#define ESCAPEMENT_PROBE 5000

// Callers pass v already multiplied by ten, so the division rounds to the nearest unit: a scaled
// 126, standing for 12.6, gives 131 / 10 = 13.
LONG ScaleRounded(float e, LONG v) { return (ScaleFloat(e, v) + 5) / 10; }

// Widths use the first row of the transform and heights the second. Taking the length of each
// scaled row keeps the sizes right for rotated text, where eM11 or eM22 alone may be 0.
void TextMetricsOf(const IFIMETRICS *ifi, const XFORML &xform, TextMetrics *out) {
  const LONG units = 10 * static_cast<LONG>(ifi->fwdUnitsPerEm);
  const LONG ascender = 10 * static_cast<LONG>(ifi->fwdWinAscender);
  const LONG descender = 10 * static_cast<LONG>(ifi->fwdWinDescender);
  out->emWidth = IntHypot(ScaleRounded(xform.eM11, units), ScaleRounded(xform.eM12, units));
  out->ascent = IntHypot(ScaleRounded(xform.eM21, ascender), ScaleRounded(xform.eM22, ascender));
  out->descent = IntHypot(ScaleRounded(xform.eM21, descender), ScaleRounded(xform.eM22, descender));
  out->emHeight = IntHypot(ScaleRounded(xform.eM21, units), ScaleRounded(xform.eM22, units));
}

static const WCHAR *IfiName(const IFIMETRICS *ifi, PTRDIFF offset) {
  // Offsets count bytes from the start of the IFIMETRICS. An absent name becomes null, which the
  // name helpers below accept.
  return offset > 0 ? reinterpret_cast<const WCHAR *>(reinterpret_cast<const BYTE *>(ifi) + offset) : nullptr;
}

static bool WideContains(const WCHAR *s, const char16_t *part) {
  if (s == nullptr) return false;
  const DWORD n = WideLength(s);
  DWORD m = 0;
  while (part[m] != 0) ++m;
  // The last start tried is n - m, so the comparison stays inside the name. Case matters.
  for (DWORD i = 0; m <= n && i + m <= n; ++i) {
    DWORD k = 0;
    while (k < m && s[i + k] == part[k]) ++k;
    if (k == m) return true;
  }
  return false;
}

static bool AllDigits(const WCHAR *s) {
  // An empty name does not count as digits; otherwise the loop would accept it.
  if (s == nullptr || s[0] == 0) return false;
  for (DWORD i = 0; s[i] != 0; ++i)
    if (s[i] < u'0' || s[i] > u'9') return false;
  return true;
}

static void NameToField(char *field, const WCHAR *name) {
  // Zeroing the whole field ends the name and lets EudcNameRules compare a fixed number of bytes
  // even when the name is shorter.
  memset(field, 0, FONT_NAME_BYTES);
  if (name == nullptr) return;
  DWORD chars = WideLength(name);
  if (chars > NAME_CHARS_TAKEN) chars = NAME_CHARS_TAKEN;
  // At most two bytes a character: 256 bytes and the zero fit the field.
  TextToMultiByte(field, name, chars * 2);
}

static bool Windows6OrLater(const Pdev *pdev) { return pdev->version.dwMajorVersion >= 6; }

// The fields both selections share.
static void FillCommon(STROBJ *text, FONTOBJ *font, const IFIMETRICS *ifi, const XFORML &xform,
                       const TextMetrics &metrics, FontSelectInfo *out) {
  // The text mode is not set in this function; each caller must fill it before SendSelection reads
  // it.
  memset(out, 0, sizeof *out);
  out->simulatedItalic = (font->flFontType & FO_SIM_ITALIC) != 0 ? 1 : 0;
  out->simulatedBold = (font->flFontType & FO_SIM_BOLD) != 0 ? 1 : 0;
  out->simulatedBoldCopy = out->simulatedBold;
  out->vertical = (text->flAccel & SO_VERTICAL) != 0 ? 1 : 0;
  out->charset = ifi->jWinCharSet;
  out->pitchAndFamily = ifi->jWinPitchAndFamily;
  out->weight = ifi->usWinWeight;
  out->defaultChar = ifi->wcDefaultChar;
  const SHORT x = static_cast<SHORT>(ScaleFloat(xform.eM11, ESCAPEMENT_PROBE));
  const SHORT y = static_cast<SHORT>(ScaleFloat(xform.eM12, ESCAPEMENT_PROBE));
  const SHORT g = AngleOfVector(x, y);
  // Reverses the angle's direction and keeps the result from going negative: g = -30 gives 30, and
  // g = 30 gives 330.
  out->escapement = static_cast<SHORT>(g <= 0 ? -g : 360 - g);
  out->height = static_cast<SHORT>(metrics.emHeight);
  out->width = static_cast<SHORT>(metrics.emWidth);
  // Ascent 90, descent 25 and em height 100 give a leading of 15. A negative result is held to 0.
  const LONG leading = static_cast<SHORT>(metrics.ascent + metrics.descent - metrics.emHeight);
  out->internalLeading = static_cast<SHORT>(leading < 0 ? 0 : leading);
  NameToField(out->familyName, IfiName(ifi, ifi->dpwszFamilyName));
  NameToField(out->faceName, IfiName(ifi, ifi->dpwszFaceName));
  // This kind is also half of the key by which SendSelection recognises a repeat.
  out->glyphIndexKind = (text->flAccel & SO_GLYPHINDEX_TEXTOUT) != 0 ? 3 : 2;
}

static bool IsMirrored(const XFORML &xform) {
  const LONG a = ScaleFloat(xform.eM11, ESCAPEMENT_PROBE);
  const LONG d = ScaleFloat(xform.eM22, ESCAPEMENT_PROBE);
  // Opposite signs mean one axis is flipped. Two negatives are a half turn, and a zero, as in a
  // quarter turn, is not treated as mirrored.
  return a != 0 && d != 0 && ((a < 0) != (d < 0));
}

static const char kEudc[] = "EUDC";
static const BYTE kFullWidthDfg[6] = {0x82, 0x63, 0x82, 0x65, 0x82, 0x66};

// Rules (a) to (c) of a name on the mode.
static BYTE EudcNameRules(const Pdev *pdev, const char *multiByte, const WCHAR *wide, BYTE mode) {
  // A name that is exactly EUDC works both ways: with EUDC handling on it forces outlines, with it
  // off it takes back outlines chosen by an earlier rule.
  if (strcmp(multiByte, kEudc) == 0) {
    if (pdev->eudcHandling != 0) {
      mode = TEXT_MODE_OUTLINES;
    } else if (mode == TEXT_MODE_OUTLINES) {
      mode = TEXT_MODE_CHARACTERS;
    }
  }
  // Only the leading bytes are compared, so this is a prefix test.
  if (mode != TEXT_MODE_OUTLINES && memcmp(multiByte, kFullWidthDfg, sizeof kFullWidthDfg) == 0)
    mode = TEXT_MODE_OUTLINES;
  if (pdev->eudcHandling != 0 && WideContains(wide, u"\u5916\u5B57")) mode = TEXT_MODE_OUTLINES;
  return mode;
}

static bool HasTmp(const WCHAR *name) { return WideContains(name, u".tmp") || WideContains(name, u".TMP"); }

static void AppendUniq(char *field, ULONG uniq) {
  static const char kDigits[] = "0123456789abcdef";
  char hex[10];
  DWORD n = 0;
  // The digits come out lowest first and are written back reversed, so 0x1A3 is appended as _1a3.
  // The loop runs at least once, so 0 still yields a digit.
  do {
    hex[n++] = kDigits[uniq & 15u];
    uniq >>= 4;
  } while (uniq != 0);
  DWORD at = static_cast<DWORD>(strnlen(field, FONT_NAME_BYTES - 1));
  // The underscore, the digits and the NUL must all fit; otherwise the name stays unchanged.
  if (at + 1 + n < FONT_NAME_BYTES) {
    field[at++] = '_';
    while (n > 0) field[at++] = hex[--n];
    field[at] = 0;
  }
}

// The selection record, unless the same font and kind went out last on the page.
static BOOL SendSelection(Pdev *pdev, FONTOBJ *font, const FontSelectInfo *info, bool alwaysSend) {
  // Clearing the flag here forces this record out. Clearing it again below makes the next
  // selection go out too, whatever its font.
  if (alwaysSend) pdev->fontSelectValid = 0;
  bool send = true;
  if (pdev->fontSelectValid == 0) {
    pdev->fontSelectValid = 1;
  } else if (pdev->lastFontId == font->iUniq && pdev->lastGlyphIndexKind == info->glyphIndexKind) {
    send = false;
  }
  pdev->lastFontId = font->iUniq;
  pdev->lastGlyphIndexKind = info->glyphIndexKind;
  if (alwaysSend) pdev->fontSelectValid = 0;
  BOOL ok = TRUE;
  if (send) {
    ok = (info->textMode == TEXT_MODE_DOWNLOAD ? RecDownloadFontSelect(&pdev->stream, info)
                                                : RecFontSelect(&pdev->stream, info)) != nullptr
             ? TRUE
             : FALSE;
  }
  return ok;
}

BOOL FontSelectDevice(Pdev *pdev, STROBJ *text, FONTOBJ *font, const IFIMETRICS *ifi, const XFORML &xform,
                      const TextMetrics &metrics, FontSelectInfo *out) {
  FillCommon(text, font, ifi, xform, metrics, out);
  const WCHAR *family = IfiName(ifi, ifi->dpwszFamilyName);
  const WCHAR *face = IfiName(ifi, ifi->dpwszFaceName);
  const bool six = Windows6OrLater(pdev);
  // From major version 6 on, only the read-only embedding bit leads to outlines; before that the
  // editable bit does as well.
  const USHORT embed = six ? FM_READONLY_EMBED : (FM_READONLY_EMBED | FM_EDITABLE_EMBED);
  BYTE mode = (ifi->fsType & embed) != 0 ? TEXT_MODE_OUTLINES : TEXT_MODE_CHARACTERS;
  if (IsMirrored(xform)) mode = TEXT_MODE_OUTLINES;
  mode = EudcNameRules(pdev, out->familyName, family, mode);
  if (mode != TEXT_MODE_OUTLINES) {
    if (six) {
      // Version 6 and later also turn to outlines for family names with three underscores in a row
      // or made only of digits.
      if (HasTmp(family) || WideContains(family, u"___") || AllDigits(family)) mode = TEXT_MODE_OUTLINES;
    } else if (HasTmp(family)) {
      mode = TEXT_MODE_OUTLINES;
    }
  }
  // The face name starts from the mode the family name left, so the order of the two calls
  // matters.
  mode = EudcNameRules(pdev, out->faceName, face, mode);
  if ((pdev->printMethod == 5 || pdev->apiUseFlag != 0 || pdev->previewPrint != 0) && mode != TEXT_MODE_OUTLINES &&
      HasTmp(face))
    mode = TEXT_MODE_OUTLINES;
  // Placed after the name rules because those can turn outlines back into characters, which must
  // not happen for glyph indexes.
  if ((text->flAccel & SO_GLYPHINDEX_TEXTOUT) != 0) mode = TEXT_MODE_OUTLINES;
  bool eudcText = false;
  if (pdev->eudcHandling != 0) {
    // One character in the private use range U+E000 to U+F8FF is enough. The original text may be
    // absent, hence the null test.
    for (ULONG i = 0; text->pwszOrg != nullptr && i < text->cGlyphs && !eudcText; ++i)
      eudcText = text->pwszOrg[i] >= 0xE000 && text->pwszOrg[i] <= 0xF8FF;
    if (eudcText) mode = TEXT_MODE_OUTLINES;
    // Only now do the names count as well: they affect the marking below, not the mode.
    eudcText = eudcText || strcmp(out->familyName, kEudc) == 0 || strcmp(out->faceName, kEudc) == 0;
  }
  out->textMode = mode;
  const bool marked = eudcText && mode == TEXT_MODE_OUTLINES;
  if (marked) {
    // The suffix ties the names to this font's iUniq. It must come after the comparisons with
    // EUDC, which would no longer match.
    AppendUniq(out->familyName, font->iUniq);
    AppendUniq(out->faceName, font->iUniq);
  }
  return SendSelection(pdev, font, out, marked);
}

// The printer's resident faces in code page 932.
static const BYTE kMincho[] = {0x96, 0xBE, 0x92, 0xA9, 0};
static const BYTE kGothic[] = {0xBA, 0xDE, 0xBC, 0xAF, 0xB8, 0};
static const BYTE kVerticalMincho[] = {0x40, 0x96, 0xBE, 0x92, 0xA9, 0};
static const BYTE kVerticalGothic[] = {0x40, 0xBA, 0xDE, 0xBC, 0xAF, 0xB8, 0};
static const BYTE *const kResidentFaces[] = {kMincho, kGothic, kVerticalMincho, kVerticalGothic};

static bool IsResident(const char *name) {
  for (const BYTE *face : kResidentFaces)
    if (strcmp(name, reinterpret_cast<const char *>(face)) == 0) return true;
  return false;
}

BOOL FontSelectTrueType(Pdev *pdev, STROBJ *text, FONTOBJ *font, const IFIMETRICS *ifi, const XFORML &xform,
                        const TextMetrics &metrics, FontSelectInfo *out) {
  FillCommon(text, font, ifi, xform, metrics, out);
  // One resident name, family or face, is enough to avoid the download. The embedding and name
  // rules of FontSelectDevice are not applied here.
  out->textMode = IsResident(out->familyName) || IsResident(out->faceName) ? TEXT_MODE_CHARACTERS : TEXT_MODE_DOWNLOAD;
  return SendSelection(pdev, font, out, false);
}
