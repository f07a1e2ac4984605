// The model description reader: character classes, the line splitter, the field readers,
// the keyword table with its hint, and the parse of a whole file or text in memory.
#include "model/description_reader.h"

#include <cstring>

#include "model/description_handlers.h"
#include "platform/windows.h"
#include "services/memory.h"
#include "services/spooler_info.h"
#include "services/text_conversion.h"
#include "services/wide_text.h"

// Turns the bytes of a model description into a parse state that the flattening step can read.
// ReadDescriptionLine splits the text into "*keyword option option: value" lines held in four
// reusable token buffers, and DispatchDescriptionLine hands each line to a handler, which walks
// the value with the field readers. The tokens must be set up by InitLineTokens first and are
// emptied before each line, so what a handler keeps has to be copied, normally into memory from
// ParseAlloc. Those blocks hang on the state and go in one sweep with FreeDescriptionParseState. A
// bad line is reported and passed over; running out of memory fails the whole parse.
struct ParseAllocation {
  ParseAllocation *next;
  SIZE_T bytes;
};
// Blocks are handed out starting at `header + 1`, so the header's size decides the alignment of
// everything behind it. A new field must keep the size a multiple of 16.
static_assert(sizeof(ParseAllocation) == 16, "allocation header keeps 16-byte alignment");

// Capacities leave out the terminating zero; each buffer is allocated one byte larger.
#define TOKEN_START_CAPACITY 1024u
// Doubling from 1024 lands exactly on this value, the largest capacity accepted. One more doubling
// gives 0x80000000, which still fits a DWORD and is then refused.
#define TOKEN_MAX_CAPACITY 0x40000000u

// ---- Character classes ----

static DWORD ClassesOf(BYTE c) {
  // A byte can be in several classes: "A" is a keyword, option, printable and hex letter at once,
  // and "/" is both a separator and a keyword character. Bytes from 0x80 up are in none, so they
  // can stand in a value but not in a keyword or option.
  DWORD classes = 0;
  static const char kSeparators[] = "\t\n\r \"#$%&'()*,./:;<=>?{|}";
  static const char kKeywordMarks[] = "@/[\\]^_`";
  // strchr also finds the zero that ends its string, so without the test for 0 a zero byte would
  // count as a separator.
  if (c != 0 && std::strchr(kSeparators, c) != nullptr) classes |= DESC_CHAR_SEPARATOR;
  if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
      (c != 0 && std::strchr(kKeywordMarks, c) != nullptr))
    classes |= DESC_CHAR_KEYWORD;
  // Leaving out the colon lets an option end without a blank before it. A slash ends the option
  // too, but can start no new one, so "A/B:" is malformed.
  if (c >= 0x21 && c <= 0x7E && c != '/' && c != ':') classes |= DESC_CHAR_OPTION;
  if (c == '\t' || (c >= 0x20 && c <= 0x7E && c != ':')) classes |= DESC_CHAR_PRINTABLE;
  if (c == '\t' || c == ' ') classes |= DESC_CHAR_BLANK;
  if (c == '\n' || c == '\r') classes |= DESC_CHAR_LINE_END;
  if ((c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')) classes |= DESC_CHAR_HEX_LETTER;
  if (c >= '0' && c <= '9') classes |= DESC_CHAR_DIGIT;
  return classes;
}

struct CharClassTable {
  BYTE bits[256];
  CharClassTable() {
    // The cast keeps only the low eight bits, so each class flag has to fit in one byte.
    for (int c = 0; c < 256; ++c) bits[c] = static_cast<BYTE>(ClassesOf(static_cast<BYTE>(c)));
  }
};

static const CharClassTable g_charClasses;

// The byte must be in every class asked for, not just one of them; IsHexDigit needs "either" and
// therefore tests the bits itself.
bool DescCharIs(BYTE c, DWORD classes) { return (g_charClasses.bits[c] & classes) == classes; }

static bool IsBlank(BYTE c) { return (g_charClasses.bits[c] & DESC_CHAR_BLANK) != 0; }
static bool IsLineEnd(BYTE c) { return (g_charClasses.bits[c] & DESC_CHAR_LINE_END) != 0; }

// ---- Tokens ----

static void EmptyToken(DescriptionToken *token) {
  // `used` counts the bytes stored, while `length` is the read position of the field readers, not
  // a length. The buffer is kept for the next line.
  token->length = 0;
  token->used = 0;
  if (token->bytes != nullptr) token->bytes[0] = 0;
}

static bool InitToken(DescriptionToken *token) {
  token->bytes = static_cast<BYTE *>(AllocZero(TOKEN_START_CAPACITY + 1));
  token->capacity = token->bytes != nullptr ? TOKEN_START_CAPACITY : 0;
  token->length = 0;
  token->used = 0;
  return token->bytes != nullptr;
}

// Appends one byte, growing the buffer when it would not fit; false when it cannot grow.
static bool AppendToken(DescriptionToken *token, BYTE c) {
  bool ok = true;
  if (token->used >= token->capacity) {
    // Grows by at least 1024 bytes, doubling so that a long value is not copied over and over.
    DWORD grown = token->capacity < TOKEN_START_CAPACITY ? TOKEN_START_CAPACITY : token->capacity * 2;
    // When the limit is passed or memory runs out, the token keeps its old buffer and content.
    BYTE *bigger = grown <= TOKEN_MAX_CAPACITY ? static_cast<BYTE *>(AllocZero(static_cast<SIZE_T>(grown) + 1)) : nullptr;
    if (bigger == nullptr) {
      ok = false;
    } else {
      if (token->used > 0) std::memcpy(bigger, token->bytes, token->used);
      FreeIfNotNull(token->bytes);
      token->bytes = bigger;
      token->capacity = grown;
    }
  }
  if (ok) {
    token->bytes[token->used++] = c;
    // The zero is written after each append, so the bytes can be read as a C string at any time.
    token->bytes[token->used] = 0;
  }
  return ok;
}

// Appends `count` bytes at once, growing the buffer as AppendToken does; false when it cannot grow.
static bool AppendTokenBytes(DescriptionToken *token, const BYTE *bytes, SIZE_T count) {
  // Sizes are summed as SIZE_T so that a large `count` cannot wrap. With 1000 bytes used, a
  // capacity of 1024 and 3000 more to add, the loop goes to 2048 and then 4096, which holds the
  // 4000.
  SIZE_T grown = token->capacity;
  while (static_cast<SIZE_T>(token->used) + count > grown && grown <= TOKEN_MAX_CAPACITY)
    grown = grown < TOKEN_START_CAPACITY ? TOKEN_START_CAPACITY : grown * 2;
  // The loop also stops once it is past the limit, so both conditions are tested again here.
  // Nothing has been changed yet, and the token stays as it was.
  if (static_cast<SIZE_T>(token->used) + count > grown || grown > TOKEN_MAX_CAPACITY) return false;
  if (grown != token->capacity) {
    BYTE *bigger = static_cast<BYTE *>(AllocZero(grown + 1));
    if (bigger == nullptr) return false;
    if (token->used > 0) std::memcpy(bigger, token->bytes, token->used);
    // The old buffer goes before the new bytes are copied, so `bytes` must not point into this
    // same token.
    FreeIfNotNull(token->bytes);
    token->bytes = bigger;
    token->capacity = static_cast<DWORD>(grown);
  }
  std::memcpy(token->bytes + token->used, bytes, count);
  token->used += static_cast<DWORD>(count);
  token->bytes[token->used] = 0;
  return true;
}

bool InitLineTokens(LineTokens *tokens) {
  bool ok = false;
  if (tokens != nullptr) {
    // The chain below stops at the first token that fails. Zeroing first gives the tokens it did
    // not reach null pointers, which FreeLineTokens relies on.
    std::memset(tokens, 0, sizeof(*tokens));
    ok = InitToken(&tokens->keyword) && InitToken(&tokens->option1) && InitToken(&tokens->option2) &&
         InitToken(&tokens->value);
    if (!ok) FreeLineTokens(tokens);
  }
  return ok;
}

void FreeLineTokens(LineTokens *tokens) {
  if (tokens == nullptr) return;
  DescriptionToken *all[] = {&tokens->keyword, &tokens->option1, &tokens->option2, &tokens->value};
  for (DescriptionToken *token : all) {
    FreeIfNotNull(token->bytes);
    // Clearing the fields makes a second call find nothing to free, and makes ReadDescriptionLine
    // refuse the tokens.
    token->bytes = nullptr;
    token->capacity = 0;
    token->used = 0;
    token->length = 0;
  }
}

// ---- The reader ----

void InitDescriptionReader(DescriptionReader *reader, const BYTE *data, SIZE_T size) {
  std::memset(reader, 0, sizeof(*reader));
  reader->data = data;
  // With no data the size becomes 0, so AtEnd holds from the start and the null pointer is never
  // read.
  reader->size = data != nullptr ? size : 0;
  reader->line = 1;
  // Lead bytes follow the ANSI code page of the system, not anything in the data. On a single-byte
  // code page the whole table stays 0.
  const UINT codePage = GetACP();
  for (int c = 0x80; c < 256; ++c)
    reader->leadBytes[c] = IsDBCSLeadByteEx(codePage, static_cast<BYTE>(c)) ? 1 : 0;
}

// Peek and Take do not check the range; callers test AtEnd before each of them.
static bool AtEnd(const DescriptionReader *r) { return r->position >= r->size; }
static BYTE Peek(const DescriptionReader *r) { return r->data[r->position]; }

static BYTE Take(DescriptionReader *r) {
  const BYTE c = r->data[r->position++];
  // A CR directly before an LF is not counted, the LF is, so "\r\n" makes one line and a lone CR
  // or LF makes one each. Line ends must therefore go through Take; moving `position` directly is
  // right only over bytes that hold none.
  if (c == '\n' || (c == '\r' && (AtEnd(r) || Peek(r) != '\n'))) ++r->line;
  return c;
}

// Passes over the rest of the current line, its line end included.
static void PassLine(DescriptionReader *r) {
  while (!AtEnd(r) && !IsLineEnd(Peek(r))) ++r->position;
  // Of a "\r\n" pair only the CR is taken. The LF left over looks like an empty line to
  // ReadDescriptionLine, which passes it and counts it then.
  if (!AtEnd(r)) Take(r);
}

// Appends the run of bytes of every class in `classes` at the position (none of them a
// line end) and moves past it; false when the token cannot grow.
static bool TakeClassRun(DescriptionReader *r, DescriptionToken *token, DWORD classes) {
  SIZE_T end = r->position;
  while (end < r->size && (g_charClasses.bits[r->data[end]] & classes) == classes) ++end;
  const SIZE_T run = end - r->position;
  const bool ok = run == 0 || AppendTokenBytes(token, r->data + r->position, run);
  // The position moves only after the bytes are stored, so a failed append leaves the run unread.
  if (ok) r->position = end;
  return ok;
}

static void PassBlanks(DescriptionReader *r) {
  while (!AtEnd(r) && IsBlank(Peek(r))) Take(r);
}

// An option token: option characters, at least one.
static int Malformed(DescriptionReader *r, const char *reason) {
  // Only the pointer is kept, so the reason has to outlive the reader; the callers pass string
  // literals. DescParseBytes reports it with the number of the line's first line.
  r->fault = reason;
  return DESC_LINE_MALFORMED;
}

// The caller has already passed the blanks. The run ends at the first byte outside the option
// class, such as a blank, a colon or a line end, and that byte is left for the caller.
static int ReadOptionToken(DescriptionReader *r, DescriptionToken *token) {
  if (AtEnd(r)) return DESC_LINE_END_OF_FILE;
  if (!DescCharIs(Peek(r), DESC_CHAR_OPTION)) return Malformed(r, "malformed: an option or the colon expected");
  return TakeClassRun(r, token, DESC_CHAR_OPTION) ? DESC_LINE_READ : DESC_LINE_NO_MEMORY;
}

// Bytes of a value that mean nothing to the splitter in or out of quotes: no quote,
// escape, bracket or line end (double-byte lead bytes are told apart by the reader).
struct PlainValueTable {
  BYTE plain[256];
  PlainValueTable() {
    for (int c = 0; c < 256; ++c) plain[c] = 1;
    for (const char *c = "\"%(){}\r\n"; *c != 0; ++c) plain[static_cast<BYTE>(*c)] = 0;
  }
};

static const PlainValueTable g_plainValue;

// How many plain bytes follow the position (none of them changes the line number).
static SIZE_T PlainValueRun(const DescriptionReader *r) {
  // Lead bytes end the run because the byte after them must be taken along with them, whatever its
  // value.
  SIZE_T end = r->position;
  while (end < r->size && g_plainValue.plain[r->data[end]] != 0 && r->leadBytes[r->data[end]] == 0) ++end;
  return end - r->position;
}

// The value after the colon: up to a line end outside quotes, parentheses and braces.
static int ReadValueToken(DescriptionReader *r, DescriptionToken *token) {
  // Only when all three are clear does a line end close the value, so a quoted string or a brace
  // list can run over several lines. The line ends inside are kept in the token and passed over
  // later by the field readers. Parentheses may stand inside braces, but braces not inside
  // parentheses.
  bool quoted = false;
  DWORD parens = 0;
  DWORD braces = 0;
  PassBlanks(r);
  for (;;) {
    // A value is complete only with its line end. A last line without one comes back as end of
    // file and is not dispatched, even when no quote or bracket is open.
    if (AtEnd(r)) return DESC_LINE_END_OF_FILE;
    const SIZE_T run = PlainValueRun(r);
    if (run > 0) {
      if (!AppendTokenBytes(token, r->data + r->position, run)) return DESC_LINE_NO_MEMORY;
      r->position += run;
      continue;
    }
    const BYTE c = Peek(r);
    if (!quoted && parens == 0 && braces == 0 && IsLineEnd(c)) {
      Take(r);
      return DESC_LINE_READ;
    }
    if (quoted) {
      // The escape stays in the token as written, "%" included, and DecodeQuoted removes it later.
      // Taking both bytes here only keeps an escaped quote or bracket from changing the state:
      // "%(" inside quotes is not refused, and %" does not close the string.
      if (c == '%') {
        Take(r);
        if (!AppendToken(token, c)) return DESC_LINE_NO_MEMORY;
        if (AtEnd(r)) return DESC_LINE_END_OF_FILE;
        // The line end is left in place so that PassLine stops at this line and does not swallow
        // the next one.
        if (IsLineEnd(Peek(r))) return Malformed(r, "malformed: a line end after % inside quotes");
        const BYTE escaped = Take(r);
        if (!AppendToken(token, escaped)) return DESC_LINE_NO_MEMORY;
        if (r->leadBytes[escaped] && !AtEnd(r) && !AppendToken(token, Take(r))) return DESC_LINE_NO_MEMORY;
        continue;
      }
      if (c == '"') quoted = false;
      else if (c == '(' || c == ')' || c == '{' || c == '}') return Malformed(r, "malformed: a bracket inside quotes (write it after %)");
    } else if (c == '"') {
      quoted = true;
    } else if (c == '(') {
      ++parens;
    } else if (c == ')') {
      // The depth is unsigned, so a closing bracket without its opening one must be refused before
      // the decrement, or the depth would wrap and no line end would close the value.
      if (parens == 0) return Malformed(r, "malformed: ) without (");
      --parens;
    } else if (c == '{') {
      if (parens > 0) return Malformed(r, "malformed: { inside parentheses");
      ++braces;
    } else if (c == '}') {
      if (braces == 0 || parens > 0) return Malformed(r, "malformed: } without { or inside parentheses");
      --braces;
    }
    Take(r);
    if (!AppendToken(token, c)) return DESC_LINE_NO_MEMORY;
    // The second byte of a double-byte character can equal a bracket: in code page 932 it may be
    // 0x7B, the code of "{". Taking it with its lead byte keeps it from being counted.
    if (r->leadBytes[c] && !AtEnd(r)) {
      if (!AppendToken(token, Take(r))) return DESC_LINE_NO_MEMORY;
    }
  }
}

// Reads what follows the asterisk. "*Item A B: 1" gives the keyword "Item", the options "A" and
// "B" and the value "1". Options may be missing, and their tokens then stay empty.
static int ReadLineBody(LineTokens *t, DescriptionReader *r) {
  // The keyword: keyword characters, at least one.
  if (AtEnd(r)) return DESC_LINE_END_OF_FILE;
  if (!DescCharIs(Peek(r), DESC_CHAR_KEYWORD)) return Malformed(r, "malformed: no keyword after *");
  if (!TakeClassRun(r, &t->keyword, DESC_CHAR_KEYWORD)) return DESC_LINE_NO_MEMORY;
  if (AtEnd(r)) return DESC_LINE_END_OF_FILE;
  // The form without a colon ends directly after the keyword. With a blank in between, the code
  // below expects an option or the colon, and the line is malformed.
  if (IsLineEnd(Peek(r))) {
    Take(r);
    return DESC_LINE_READ;
  }
  PassBlanks(r);
  DescriptionToken *options[] = {&t->option1, &t->option2};
  for (DescriptionToken *option : options) {
    if (AtEnd(r)) return DESC_LINE_END_OF_FILE;
    if (Peek(r) == ':') break;
    const int result = ReadOptionToken(r, option);
    if (result != DESC_LINE_READ) return result;
    PassBlanks(r);
  }
  if (AtEnd(r)) return DESC_LINE_END_OF_FILE;
  // After two options only the colon may follow, so a third option ends up here.
  if (Peek(r) != ':') return Malformed(r, "malformed: more than two options before the colon");
  Take(r);
  return ReadValueToken(r, &t->value);
}

int ReadDescriptionLine(LineTokens *tokens, DescriptionReader *reader) {
  // InitLineTokens allocates the value buffer last, so this one pointer tells whether all four
  // exist. The result is one that ends the callers' loops.
  if (tokens == nullptr || reader == nullptr || tokens->value.bytes == nullptr) return DESC_LINE_NO_MEMORY;
  EmptyToken(&tokens->keyword);
  EmptyToken(&tokens->option1);
  EmptyToken(&tokens->option2);
  EmptyToken(&tokens->value);
  // Find the next keyword line: "*" not followed by "%"; other lines are passed over.
  for (;;) {
    if (AtEnd(reader)) return DESC_LINE_END_OF_FILE;
    // Noted before anything is taken, because `line` moves on inside a value that spans lines,
    // while reports should name the line where it began.
    reader->lineStart = reader->line;
    const BYTE c = Take(reader);
    if (c == '*' && (AtEnd(reader) || Peek(reader) != '%')) break;
    // The line end is already taken here; calling PassLine as well would lose the whole next line.
    if (IsLineEnd(c)) continue;
    PassLine(reader);
  }
  int result = ReadLineBody(tokens, reader);
  if (result == DESC_LINE_MALFORMED) {
    // Reading resumes after the next line end, even when the value was meant to run further. Its
    // remaining lines are then passed over unless they begin with "*".
    PassLine(reader);
  } else if (result == DESC_LINE_END_OF_FILE) {
    // Set only when the text ends after an asterisk was found. An end between lines returns from
    // the loop above and leaves it clear.
    reader->unterminated = true;
  }
  return result;
}

// ---- Field readers ----

static bool TokenAtEnd(const DescriptionToken *t) { return t->length >= t->used; }

// Moves to the next byte that means something and returns it without consuming it. The result 0
// stands for the end of the token, but a zero byte in the value gives the same.
BYTE SkipBlanksAndLineEnds(DescriptionToken *token) {
  while (!TokenAtEnd(token) && (IsBlank(token->bytes[token->length]) || IsLineEnd(token->bytes[token->length])))
    ++token->length;
  return TokenAtEnd(token) ? 0 : token->bytes[token->length];
}

// The word is cut out in place: the result points into the token, must not be freed and lasts only
// until the next line is read. From "A4, 210" it gives "A4" with the terminator ",", and the
// position is then at the blank before 210. A separator at the start gives an empty word; null
// means that only blanks and line ends were left.
char *ReadWordField(DescriptionToken *token, BYTE *terminator) {
  char *word = nullptr;
  BYTE ended = 0;
  if (token != nullptr && token->bytes != nullptr) {
    SkipBlanksAndLineEnds(token);
    if (!TokenAtEnd(token)) {
      if (token->bytes[token->length] == '*') ++token->length;
      word = reinterpret_cast<char *>(token->bytes + token->length);
      while (!TokenAtEnd(token) && !DescCharIs(token->bytes[token->length], DESC_CHAR_SEPARATOR)) ++token->length;
      if (!TokenAtEnd(token)) {
        ended = token->bytes[token->length];
        // Overwriting the separator ends the word, which is why it is saved for the caller first.
        // At the end of the token the zero behind the last byte does this job.
        token->bytes[token->length] = 0;
        ++token->length;
      }
    }
  }
  if (terminator != nullptr) *terminator = ended;
  return word;
}

// For "-12x" the result is -12 and `used` is 3, the sign included. Text without digits gives 0, so
// callers need `used` to tell that from a real zero.
LONG ParseSignedDecimal(const char *text, DWORD *used) {
  DWORD n = 0;
  DWORD value = 0;
  bool negative = false;
  if (text != nullptr) {
    if (text[0] == '-') {
      negative = true;
      n = 1;
    }
    while (text[n] >= '0' && text[n] <= '9') {
      // Unsigned arithmetic makes a number that is too long wrap modulo 2^32 instead of
      // overflowing a signed type.
      value = value * 10u + static_cast<DWORD>(text[n] - '0');
      ++n;
    }
  }
  if (used != nullptr) *used = n;
  return static_cast<LONG>(negative ? 0u - value : value);
}

// Unlike ReadWordField, this leaves the byte after the number in place: "10,20" gives 10 with
// `next` set to the comma, and the caller has to pass the comma before reading 20. Without digits
// the result is 0.
LONG ReadNumberField(DescriptionToken *token, BYTE *next) {
  DWORD value = 0;
  bool negative = false;
  BYTE after = 0;
  if (token != nullptr && token->bytes != nullptr && SkipBlanksAndLineEnds(token) != 0) {
    if (token->bytes[token->length] == '-') {
      negative = true;
      ++token->length;
    }
    while (!TokenAtEnd(token) && DescCharIs(token->bytes[token->length], DESC_CHAR_DIGIT)) {
      value = value * 10u + static_cast<DWORD>(token->bytes[token->length] - '0');
      ++token->length;
    }
    after = TokenAtEnd(token) ? 0 : token->bytes[token->length];
  }
  if (next != nullptr) *next = after;
  return static_cast<LONG>(negative ? 0u - value : value);
}

// Stops just behind the first match. When there is none, the rest of the token has been consumed.
bool SkipPastChar(DescriptionToken *token, BYTE c) {
  bool found = false;
  if (token != nullptr && token->bytes != nullptr) {
    while (!TokenAtEnd(token) && !found) found = token->bytes[token->length++] == c;
  }
  return found;
}

// A byte that is no hex digit also gives 0, so DecodeQuoted tests with IsHexDigit first.
int HexDigitValue(BYTE c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

static bool IsHexDigit(BYTE c) { return (g_charClasses.bits[c] & (DESC_CHAR_DIGIT | DESC_CHAR_HEX_LETTER)) != 0; }

// Decodes the next quoted string in place; its decoded bytes start at *start.
static DWORD DecodeQuoted(DescriptionToken *token, DWORD *start, BYTE *next, bool *found) {
  DWORD written = 0;
  *found = SkipPastChar(token, '"');
  *start = token->length;
  if (*found) {
    BYTE *b = token->bytes;
    DWORD r = token->length;
    // Decoding can overwrite its own input because each step writes no more bytes than it reads,
    // so `w` never passes `r`. The token text is changed by this, and the string cannot be decoded
    // a second time.
    DWORD w = token->length;
    bool hex = false;
    bool closed = false;
    // For example "AB<1B 45>%"C" becomes the six bytes A, B, 0x1B, 0x45, a quote and C: the angle
    // brackets switch hex pairs on and off, and "%" takes the next byte literally.
    while (r < token->used && !closed) {
      const BYTE c = b[r];
      // Tested before all else, so a string broken over several lines is joined without its line
      // ends.
      if (IsLineEnd(c)) {
        ++r;
      } else if (c == '"') {
        closed = true;
        ++r;
      } else if (hex) {
        if (c == '>') {
          hex = false;
          ++r;
        } else if (IsHexDigit(c) && r + 1 < token->used && IsHexDigit(b[r + 1])) {
          b[w++] = static_cast<BYTE>(HexDigitValue(c) * 16 + HexDigitValue(b[r + 1]));
          r += 2;
        } else {
          // Between angle brackets, whatever is not a pair of digits is dropped, a single digit
          // too: "<1B4>" gives only 0x1B.
          ++r;
        }
      } else if (c == '<') {
        hex = true;
        ++r;
      } else if (c == '%') {
        if (r + 1 >= token->used) {
          r = token->used;
        } else {
          b[w++] = b[r + 1];
          r += 2;
        }
      } else {
        b[w++] = c;
        ++r;
      }
    }
    written = w - *start;
    // The position ends up behind the closing quote, or at the end of the token when there is
    // none, and not behind the decoded bytes.
    token->length = r;
  }
  if (next != nullptr) *next = TokenAtEnd(token) ? 0 : token->bytes[token->length];
  return written;
}

// With a state the copy belongs to the parse; without one it is a heap block that the caller
// frees. Null comes back for a missing string, an empty one and failed memory alike; with a state,
// the last also sets outOfMemory.
BYTE *ReadQuotedBytes(DescriptionParseState *state, DescriptionToken *token, BYTE *next) {
  BYTE *copy = nullptr;
  if (next != nullptr) *next = 0;
  if (token != nullptr && token->bytes != nullptr) {
    DWORD start = 0;
    bool found = false;
    const DWORD count = DecodeQuoted(token, &start, next, &found);
    if (count > 0) {
      copy = static_cast<BYTE *>(state != nullptr ? ParseAlloc(state, count + 1) : AllocZero(count + 1));
      if (copy != nullptr) std::memcpy(copy, token->bytes + start, count);
    }
  }
  return copy;
}

WCHAR *ReadQuotedWide(DescriptionParseState *state, DescriptionToken *token, BYTE *next) {
  WCHAR *wide = nullptr;
  if (next != nullptr) *next = 0;
  if (token != nullptr && token->bytes != nullptr) {
    DWORD start = 0;
    bool found = false;
    const DWORD count = DecodeQuoted(token, &start, next, &found);
    if (count > 0) {
      // The decoded bytes have no zero behind them in the token, so they go through a zero-filled
      // buffer one byte longer before the conversion.
      char *bytes = static_cast<char *>(AllocZero(count + 1));
      // One wide character for each byte is enough room, as a double-byte character becomes one
      // wide character.
      const SIZE_T chars = static_cast<SIZE_T>(count) + 1;
      wide = static_cast<WCHAR *>(state != nullptr ? ParseAlloc(state, chars * sizeof(WCHAR))
                                                   : AllocZero(chars * sizeof(WCHAR)));
      if (bytes != nullptr && wide != nullptr) {
        std::memcpy(bytes, token->bytes + start, count);
        ConvertAnsiToWide(wide, bytes, static_cast<int>(chars));
      } else if (state != nullptr && bytes == nullptr) {
        // ParseAlloc records its own failures, but the temporary buffer comes from AllocZero, so
        // its failure has to be recorded here.
        state->outOfMemory = true;
        wide = nullptr;
      }
      FreeIfNotNull(bytes);
    }
  }
  return wide;
}

DWORD LookupKeywordValue(const KeywordValue *table, const char *word) {
  // The table ends with a row whose text is null, and that row's value is the answer for a null or
  // unknown word. A table without such a row would be read past its end.
  const KeywordValue *row = table;
  if (row == nullptr) return 0;
  while (row->text != nullptr && (word == nullptr || std::strcmp(row->text, word) != 0)) ++row;
  return row->value;
}

// ---- Allocation and reports ----

// The parse's blocks are cut from zero-filled chunks, 16-byte aligned, so that a parse
// asks the heap a few dozen times instead of once per record; a block larger than a
// quarter of a chunk gets a chunk of its own.
#define PARSE_CHUNK_FIRST 0x10000u
// Chunks double from 64 KB up to this 1 MB and then stay at that size.
#define PARSE_CHUNK_MOST 0x100000u

static ParseAllocation *NewParseChunk(DescriptionParseState *state, SIZE_T bytes) {
  ParseAllocation *a = static_cast<ParseAllocation *>(AllocZero(sizeof(ParseAllocation) + bytes));
  if (a != nullptr) {
    // Each chunk goes on the state's list as soon as it exists, so a parse that fails halfway
    // still frees it.
    a->next = state->allocations;
    a->bytes = bytes;
    state->allocations = a;
  }
  return a;
}

void *ParseAlloc(DescriptionParseState *state, SIZE_T bytes) {
  void *block = nullptr;
  if (state != nullptr && bytes <= static_cast<SIZE_T>(0x7FFFFFFF)) {
    // The limit above keeps this rounding from overflowing. A request for 0 or 1 byte takes 16,
    // and one for 17 takes 32.
    const SIZE_T rounded = bytes == 0 ? 16u : (bytes + 15u) & ~static_cast<SIZE_T>(15u);
    if (rounded > state->chunkLeft) {
      SIZE_T chunk = state->nextChunkBytes < PARSE_CHUNK_FIRST ? PARSE_CHUNK_FIRST : state->nextChunkBytes;
      // While the next chunk is 64 KB, a request above 16 KB takes this path. The current chunk
      // stays in use, so a large block does not waste its remainder.
      if (rounded > chunk / 4) {
        ParseAllocation *own = NewParseChunk(state, rounded);
        block = own != nullptr ? own + 1 : nullptr;
      } else {
        ParseAllocation *a = NewParseChunk(state, chunk);
        if (a != nullptr) {
          // What was left of the previous chunk is given up until the parse is freed; by the test
          // above it is smaller than the block asked for.
          state->chunkNext = reinterpret_cast<BYTE *>(a + 1);
          state->chunkLeft = chunk;
          state->nextChunkBytes = chunk < PARSE_CHUNK_MOST ? chunk * 2 : chunk;
        }
      }
    }
    if (block == nullptr && rounded <= state->chunkLeft && state->chunkNext != nullptr) {
      block = state->chunkNext;
      state->chunkNext += rounded;
      state->chunkLeft -= rounded;
    }
  }
  // The flag is never cleared here, and DescParseBytes checks it at the end. A handler that
  // overlooks a null result therefore cannot make an incomplete parse pass as complete.
  if (block == nullptr && state != nullptr) state->outOfMemory = true;
  return block;
}

// One bucket for each 64 bytes of text, at least 256 and at most 65,536: a name or node
// takes a line of its own, so the chains stay short without zeroing large tables for a
// small text.
static DWORD IndexBucketsFor(SIZE_T size) {
  // A text of 1 MB gives 16,384 buckets, and the upper limit is reached above 2 MB. The result is
  // a power of two.
  DWORD buckets = 256;
  while (buckets < 65536u && static_cast<SIZE_T>(buckets) * 64u < size) buckets *= 2;
  return buckets;
}

DWORD ParseIndexBuckets(const DescriptionParseState *state) {
  return state != nullptr && state->indexBuckets != 0 ? state->indexBuckets : 256u;
}

// A null text gives an empty string, so a null result means only that memory ran out.
char *ParseCopyText(DescriptionParseState *state, const char *text) {
  const SIZE_T n = text != nullptr ? std::strlen(text) : 0;
  char *copy = static_cast<char *>(ParseAlloc(state, n + 1));
  if (copy != nullptr && n > 0) std::memcpy(copy, text, n);
  return copy;
}

// Returns 0 so that a handler can refuse and leave in one statement; the dispatcher takes each
// result other than 1 as a refusal. The reason is kept as a pointer and is read after the handler
// returns.
int RefuseLine(DescriptionParseState *state, const char *reason) {
  if (state != nullptr) state->refusal = reason;
  return 0;
}

static void Report(const DescriptionParseState *state, DWORD line, const char *reason) {
  if (state->diagnostics != nullptr && state->diagnostics->report != nullptr)
    state->diagnostics->report(state->diagnostics->user, line, reason);
}

// Reports at the current line without refusing it, so the handler can go on.
void NoteDescription(DescriptionParseState *state, const char *reason) {
  if (state != nullptr) Report(state, state->line, reason);
}

// ---- The keyword table and dispatch ----

struct DescriptionKeyword {
  const char *keyword;
  DescriptionHandler handler;
};

static const DescriptionKeyword kKeywords[] = {
    {"FileVersion", OnFileVersion},     {"OpenUI", OnOpenUI},
    {"CloseUI", OnCloseUI},             {"NumericValue", OnNumericValue},
    {"StringValue", OnStringValue},     {"PageValue", OnPageValue},
    {"PageMMValue", OnPageMMValue},     {"SlotPaper", OnSlotPaper},
    {"OptionCommand", OnOptionCommand}, {"CommandGroup", OnCommandGroup},
    {"DeviceFonts", OnDeviceFonts},     {"FontCartridge", OnFontCartridge},
    {"TTFS", OnTTFS},                   {"CommandString", OnCommandString},
    {"Judge", OnJudge},                 {"Item", OnItem},
    {"Action", OnAction},               {"Transact", OnTransact},
    {"AlertAction", OnAlertAction},     {"Alert", OnAlert},
    {"Exclusive", OnExclusive},         {"UIResDLLName", OnUiResDllName},
    {"ExcDepDLLName", OnExcDepDllName}, {nullptr, nullptr},
};
// The closing null row is not counted, so the search never passes a null keyword to strcmp.
static const int kKeywordRows = static_cast<int>(sizeof(kKeywords) / sizeof(kKeywords[0])) - 1;

static int FindKeywordRow(DescriptionParseState *state, const char *keyword) {
  int row = -1;
  // Lines with the same keyword often follow each other, and then one comparison is enough. An
  // unknown keyword sets the hint to -1, so the next line searches the table.
  if (state->keywordHint >= 0 && std::strcmp(kKeywords[state->keywordHint].keyword, keyword) == 0) {
    row = state->keywordHint;
  } else {
    for (int i = 0; i < kKeywordRows && row < 0; ++i) {
      if (std::strcmp(kKeywords[i].keyword, keyword) == 0) row = i;
    }
  }
  state->keywordHint = row;
  return row;
}

static void DispatchDescriptionLine(DescriptionParseState *state, LineTokens *tokens) {
  const char *keyword = reinterpret_cast<const char *>(tokens->keyword.bytes);
  DescriptionHandler handler = nullptr;
  const char *ignored = nullptr;
  // These two tests come before the table, so the open keyword wins over a table row of the same
  // name. With "Duplex" open, "Duplex" lines are options and "DefaultDuplex" sets the default;
  // with nothing open, both go to the table.
  if (state->openKeyword != nullptr && std::strcmp(keyword, state->openKeyword) == 0) {
    handler = OnOptionLine;
  } else if (state->openKeyword != nullptr && std::strncmp(keyword, "Default", 7) == 0 &&
             std::strcmp(keyword + 7, state->openKeyword) == 0) {
    handler = OnFeatureDefault;
  } else {
    const int row = FindKeywordRow(state, keyword);
    if (row >= 0) handler = kKeywords[row].handler;
    else ignored = "unknown keyword, line ignored";
  }
  if (handler != nullptr) {
    // Cleared so that a handler that fails without giving a reason is not reported with that of an
    // earlier line.
    state->refusal = nullptr;
    tokens->value.length = 0;
    if (handler(state, tokens) != 1) {
      Report(state, state->line, state->refusal != nullptr ? state->refusal : "line refused");
    }
  } else {
    Report(state, state->line, ignored);
  }
  if (std::strcmp(keyword, "CloseUI") == 0) state->keywordHint = -1;
}

void ClearRuleNameLists(DescriptionParseState *state) {
  if (state == nullptr) return;
  // Only the pointers are dropped; nothing is freed here.
  for (int i = 0; i < RULE_NAME_LISTS; ++i) {
    state->ruleNames[i] = nullptr;
    state->lastRuleName[i] = nullptr;
    state->ruleNameBuckets[i] = nullptr;
  }
}

DescriptionParseState *DescParseBytes(const BYTE *data, SIZE_T size, DriverContext *ctx,
                                      const DescriptionDiagnostics *diagnostics) {
  DescriptionParseState *state = nullptr;
  LineTokens tokens;
  // InitLineTokens comes last in the chain, so the tokens hold buffers exactly when `ok` is true,
  // and the branch below frees them.
  bool ok = data != nullptr && size > 0 && InitLineTokens(&tokens);
  if (ok) {
    state = static_cast<DescriptionParseState *>(AllocZero(sizeof(DescriptionParseState)));
    if (state != nullptr) {
      // The zero-filled state would otherwise point the hint at row 0.
      state->keywordHint = -1;
      // Set before the first line is dispatched, because ParseIndexBuckets gives the handlers this
      // number and it must not change during a parse.
      state->indexBuckets = IndexBucketsFor(size);
      state->ctx = ctx;
      state->diagnostics = diagnostics;
      state->header = static_cast<DescriptionHeader *>(ParseAlloc(state, sizeof(DescriptionHeader)));
    }
    ok = state != nullptr && state->header != nullptr;
    if (ok) {
      ClearRuleNameLists(state);
      DescriptionReader reader;
      InitDescriptionReader(&reader, data, size);
      int result = DESC_LINE_READ;
      while (result != DESC_LINE_END_OF_FILE && result != DESC_LINE_NO_MEMORY) {
        result = ReadDescriptionLine(&tokens, &reader);
        state->line = reader.lineStart;
        if (result == DESC_LINE_READ) DispatchDescriptionLine(state, &tokens);
        else if (result == DESC_LINE_MALFORMED) Report(state, state->line, reader.fault);
      }
      if (reader.unterminated) Report(state, reader.lineStart, "the text ends inside this line (no line end, or an open quote, parenthesis or brace): not read");
      // Malformed, refused and unfinished lines do not count as failure; only missing memory does,
      // whether in the reader or in a handler.
      ok = result == DESC_LINE_END_OF_FILE && !state->outOfMemory;
      if (!ok && result == DESC_LINE_NO_MEMORY) Report(state, state->line, "out of memory");
      else if (!ok) Report(state, state->line, "out of memory: the description fails");
    }
    FreeLineTokens(&tokens);
  }
  if (!ok) {
    FreeDescriptionParseState(state);
    state = nullptr;
  }
  return state;
}

// The header and all other blocks from ParseAlloc lie in these chunks, so no pointer taken from
// the state may be used afterwards. The state is a separate block and goes last, since it holds
// the list.
void FreeDescriptionParseState(DescriptionParseState *state) {
  if (state == nullptr) return;
  ParseAllocation *a = state->allocations;
  while (a != nullptr) {
    ParseAllocation *next = a->next;
    FreeIfNotNull(a);
    a = next;
  }
  FreeIfNotNull(state);
}

// ---- Files ----

BOOL DescMapFileReadOnly(LPCWSTR path, const BYTE **view, SIZE_T *size) {
  BOOL ok = FALSE;
  if (path != nullptr && view != nullptr && size != nullptr) {
    *view = nullptr;
    *size = 0;
    // Sharing for reading only makes the open fail while another process has the file open for
    // writing.
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      LARGE_INTEGER length;
      // An empty file is turned away here because Windows cannot create a mapping of length 0 for
      // it.
      if (GetFileSizeEx(file, &length) && length.QuadPart > 0) {
        HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
        if (mapping != nullptr) {
          void *mapped = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
          if (mapped != nullptr) {
            *view = static_cast<const BYTE *>(mapped);
            *size = static_cast<SIZE_T>(length.QuadPart);
            ok = TRUE;
          }
          // The view keeps the mapping alive by itself, so both handles can be closed at once. The
          // caller ends it with UnmapViewOfFile.
          CloseHandle(mapping);
        }
      }
      CloseHandle(file);
    }
  }
  return ok;
}

DescriptionParseState *DescParseFile(LPCWSTR path, DriverContext *ctx, const DescriptionDiagnostics *diagnostics) {
  DescriptionParseState *state = nullptr;
  const BYTE *view = nullptr;
  SIZE_T size = 0;
  if (DescMapFileReadOnly(path, &view, &size)) {
    state = DescParseBytes(view, size, ctx, diagnostics);
    // The state outlives the view, so nothing in it may point into the file's bytes. Handlers see
    // only the tokens, which are copies.
    UnmapViewOfFile(view);
  }
  return state;
}

// The result is TRUE even when no version is found, and `text` is then left untouched. Callers
// should pass a zero-filled buffer of DESC_VERSION_CHARS characters and look at its content.
BOOL ReadDescriptionFileVersionBytes(const BYTE *data, SIZE_T size, LPWSTR text) {
  LineTokens tokens;
  if (text != nullptr && data != nullptr && size > 0 && InitLineTokens(&tokens)) {
    DescriptionReader reader;
    InitDescriptionReader(&reader, data, size);
    int result = DESC_LINE_READ;
    while (result != DESC_LINE_END_OF_FILE && result != DESC_LINE_NO_MEMORY) {
      result = ReadDescriptionLine(&tokens, &reader);
      if (result == DESC_LINE_READ && std::strcmp(reinterpret_cast<char *>(tokens.keyword.bytes), "FileVersion") == 0) {
        // The limit is one character short of the buffer, so the last one keeps the caller's zero.
        // The value is taken as written, without decoding quotes.
        ConvertAnsiToWide(text, reinterpret_cast<LPCSTR>(tokens.value.bytes), DESC_VERSION_CHARS - 1);
        break;
      }
    }
    FreeLineTokens(&tokens);
  }
  return TRUE;
}

// A file that cannot be mapped also gives TRUE and leaves `text` as it was.
BOOL ReadDescriptionFileVersion(LPCWSTR path, LPWSTR text) {
  const BYTE *view = nullptr;
  SIZE_T size = 0;
  if (text != nullptr && DescMapFileReadOnly(path, &view, &size)) {
    ReadDescriptionFileVersionBytes(view, size, text);
    UnmapViewOfFile(view);
  }
  return TRUE;
}

LPWSTR DescGetDataFilePath(HANDLE printer) {
  LPWSTR path = nullptr;
  DRIVER_INFO_2W *info = static_cast<DRIVER_INFO_2W *>(GetPrinterDriverInfo(printer, 2));
  if (info != nullptr && info->pDataFile != nullptr) {
    const size_t chars = WideTextLength(info->pDataFile) + 1;
    path = static_cast<LPWSTR>(AllocZero(chars * sizeof(WCHAR)));
    // The path is copied because `info` is freed below. The caller owns the copy and frees it, as
    // LoadModelDescription does.
    if (path != nullptr) CopyWideBounded(path, static_cast<DWORD>(chars), info->pDataFile);
  }
  FreeIfNotNull(info);
  return path;
}

FeatureNode **DescriptionSlotForSetting(DescriptionHeader *header, DWORD settingId) {
  // The result is the address of the slot, not the node in it, so a caller can fill the slot as
  // well as read it. An id outside the three ranges gives null; the first id of a range maps to
  // index 0 of its array.
  FeatureNode **slot = nullptr;
  if (header != nullptr) {
    if (settingId >= DESC_LOW_ID_FIRST && settingId <= DESC_LOW_ID_LAST)
      slot = &header->lowIds[settingId - DESC_LOW_ID_FIRST];
    else if (settingId >= DESC_MID_ID_FIRST && settingId <= DESC_MID_ID_LAST)
      slot = &header->midIds[settingId - DESC_MID_ID_FIRST];
    else if (settingId >= DESC_HIGH_ID_FIRST && settingId <= DESC_HIGH_ID_LAST)
      slot = &header->highIds[settingId - DESC_HIGH_ID_FIRST];
  }
  return slot;
}
