/*
 * Takes the arguments of a code from the single cursor in the global Reader, so whatever a
 * function leaves unread is what its caller meets next. ArgWordRead splits the input into
 * separators and words, NameRead adds the length limit and the error reports, and MeasureItemRead
 * hands the resulting text to the number functions. Those work on terminated strings and do not
 * move the cursor. The colon and comma helpers peek before they read, so a failed test consumes
 * nothing.
 */
#include "tagged/tagged_args.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "tagged/parse_errors.h"
#include "tagged/tagged_reader.h"

namespace lore {

namespace {

constexpr uint8_t kQuote = '"';
constexpr uint8_t kBlank = ' ';
constexpr uint8_t kTab = 9;
constexpr uint8_t kCarriageReturn = 13;
constexpr uint8_t kLineFeed = 10;

// The codes after which a ',' ends a multi-value item.
constexpr TagCode kAttributeCodes[] = {
    MakeCode('S', 'B'), MakeCode('B', 'C'), MakeCode('F', 'C'), MakeCode('B', 'D'),
    MakeCode('C', 'D'), MakeCode('L', 'H'), MakeCode('S', 'H'), MakeCode('I', 'N'),
    MakeCode('U', 'N'), MakeCode('S', 'O'), MakeCode('A', 'P'), MakeCode('B', 'P'),
    MakeCode('S', 'P'), MakeCode('B', 'R'), MakeCode('L', 'S'), MakeCode('T', 'S'),
    MakeCode('F', 'T'), MakeCode('I', 'T'), MakeCode('P', 'T'), MakeCode('J', 'U'),
    MakeCode('O', 'U')};
static_assert(sizeof(kAttributeCodes) / sizeof(kAttributeCodes[0]) == 21,
              "the 21 codes that end an attribute value list");

TaggedScanner& Scan() { return Reader.scanner; }

// A blank is no end, so an unquoted "first second" is one word. Bytes below 32 are, which also
// stops the word loop at the end of the file.
bool IsWordEnd(uint8_t b) { return b == ',' || b == ':' || b == '>' || b < 32; }

// The length stops at capacity, which leaves out[capacity] free for the terminator.
void Keep(char* out, size_t capacity, size_t* length, bool* overlong, uint8_t b) {
  if (*length < capacity) {
    out[(*length)++] = static_cast<char>(b);
  } else {
    *overlong = true;
  }
}

bool IsWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Rounds half away from zero and saturates to [low, high].
long RoundSaturate(double value, long low, long high) {
  const double r = std::round(value);
  if (!(r > static_cast<double>(low))) return low;  // also catches a NaN
  // The limits are compared as doubles before the cast, because casting a double outside the range
  // of long is undefined.
  if (r >= static_cast<double>(high)) return high;
  return static_cast<long>(r);
}

}  // namespace

ArgKind ArgWordRead(char* out, size_t capacity, size_t* length, bool* overlong) {
  TaggedScanner& s = Scan();
  *length = 0;
  *overlong = false;
  out[0] = '\0';
  uint8_t b = s.Peek();
  if (b == ',' || b == ':' || b == '>') {
    s.Read();
    return b == ',' ? ArgKind::kComma : b == ':' ? ArgKind::kColon : ArgKind::kClose;
  }
  while (!s.AtEnd() && (s.Peek() == kBlank || s.Peek() == kTab)) s.Read();
  b = s.Peek();
  if (b == kQuote) {
    s.Read();
    for (;;) {
      b = s.Peek();
      if (b < 32) {
        out[*length] = '\0';
        return ArgKind::kInvalid;
      }
      s.Read();
      if (b == kQuote) {
        // Two quotes in a row stand for one: "a""b" gives a"b. A lone quote ends the word.
        if (s.Peek() != kQuote) break;
        s.Read();
      }
      Keep(out, capacity, length, overlong, b);
    }
  } else {
    // The rest of an over-long word is consumed too: no part of a name is
    // ever read as codes.
    while (!IsWordEnd(s.Peek())) Keep(out, capacity, length, overlong, s.Read());
    if (*length == 0) {
      out[0] = '\0';
      // Blanks before a separator, as in " ,", lead here. The second call takes the separator in
      // its first branch, so the recursion is one level deep.
      return b == ',' || b == ':' || b == '>' ? ArgWordRead(out, capacity, length, overlong)
                                              : ArgKind::kInvalid;
    }
  }
  out[*length] = '\0';
  return ArgKind::kWord;
}

bool NameRead(char (&out)[kNameBufferSize], TagCode code) {
  char word[kNameBufferSize + 1];
  size_t length = 0;
  bool overlong = false;
  // The capacity is one above the longest accepted name: 127 characters pass, while 128 or more
  // all give length 128 and fail below, without a look at overlong.
  const ArgKind kind = ArgWordRead(word, kNameBufferSize, &length, &overlong);
  if (kind != ArgKind::kWord) {
    out[0] = '\0';
    ParseErrorReport(parse_error::kInvalidText, code);
    return false;
  }
  if (length >= kNameBufferSize) {
    std::memcpy(out, word, kNameBufferSize - 1);
    out[kNameBufferSize - 1] = '\0';
    ParseErrorReport(parse_error::kNameTooLong, code);
    return false;
  }
  std::memcpy(out, word, length + 1);
  return true;
}

bool ColonOptional() {
  if (Scan().Peek() != ':') return false;
  Scan().Read();
  return true;
}

bool ColonExpect(TagCode code) {
  if (ColonOptional()) return true;
  ParseErrorReport(parse_error::kColonExpected, code);
  return false;
}

bool CommaOptional() {
  if (Scan().Peek() != ',') return false;
  Scan().Read();
  return true;
}

bool CommaExpect(TagCode code) {
  if (CommaOptional()) return true;
  ParseErrorReport(parse_error::kCommaMissing, code);
  return false;
}

bool AttributeListEnd() {
  TaggedScanner& s = Scan();
  const uint8_t b = s.Peek();
  if (b == '>' || s.AtEnd()) return true;
  if (b == ',') {
    // The comma is only looked past, not read, so ",FC" ends the list with its comma still there
    // for the caller, while the comma of ",12" is consumed as a separator.
    const TagCode next = s.CodePeek(1);
    if (!next.endForm) {
      for (const TagCode& c : kAttributeCodes)
        if (next.Is(static_cast<char>(c.first), static_cast<char>(c.second))) return true;
    }
  }
  s.Read();
  return false;
}

bool SignRead(uint16_t* presence, uint8_t* bit, TagCode code) {
  const uint8_t b = Scan().Peek();
  *bit = 0;
  if (b == '>') {
    *presence = 0;
    return true;
  }
  if (b == '+' || b == '-') {
    Scan().Read();
    *presence = 0xFFFF;
    *bit = b == '+' ? 1 : 0;
    return true;
  }
  ParseErrorReport(parse_error::kSign, code);
  return false;
}

void LongTextRead(char* out, uint16_t maximum) {
  TaggedScanner& s = Scan();
  uint16_t n = 0;
  while (!s.AtEnd() && (s.Peek() == kBlank || s.Peek() == kTab)) s.Read();
  if (s.Peek() == kQuote) {
    s.Read();
    for (;;) {
      const uint8_t b = s.Peek();
      if (b == 0) break;  // a NUL, or the end of the file, is left unread
      s.Read();
      if (b == kQuote) {
        if (s.Peek() != kQuote) break;
        s.Read();
      } else if (b == kCarriageReturn) {
        ReaderLineEnd();
        continue;
      }
      // Past the maximum the bytes are still read but not stored, so the cursor ends up behind the
      // closing quote. The unquoted form below stops at the maximum and leaves the rest unread.
      if (n < maximum) out[n++] = static_cast<char>(b);
    }
  } else {
    while (n < maximum) {
      const uint8_t b = s.Peek();
      if (b == 0 || b == ',' || b == ':' || b == '>') break;
      s.Read();
      if (b == kCarriageReturn) {
        // A NUL after the CR is not swallowed, because the loop must still see it to end.
        if (s.Peek() != 0) s.Read();
        ReaderLineEnd();
        continue;
      }
      out[n++] = static_cast<char>(b);
    }
  }
  out[n] = '\0';
}

bool MeasureItemRead(int16_t* twips, TagCode code) {
  char text[kNameBufferSize];
  // On failure *twips keeps its old value, and NameRead has already reported the error.
  if (!NameRead(text, code)) return false;
  *twips = MeasureTwips(text);
  return true;
}

TagCode KeywordRead() {
  TagCode code;
  // Two separate statements fix the order of the reads; the first byte must become the first
  // letter.
  code.first = LetterFold(Scan().Read());
  code.second = LetterFold(Scan().Read());
  return code;
}

double DecimalParse(const char* text) {
  const char* p = text;
  while (IsWhiteSpace(*p)) ++p;
  const char* start = p;
  if (*p == '+' || *p == '-') ++p;
  const char* digits = p;
  while (IsDigit(*p)) ++p;
  if (*p == '.') {
    ++p;
    while (IsDigit(*p)) ++p;
  }
  // At least one digit before or after the point.
  const size_t mantissa = static_cast<size_t>(p - digits);
  // A lone "." moves p by one without any digit, so a length of 1 has to be checked for the point.
  if (mantissa == 0 || (mantissa == 1 && *digits == '.')) return 0.0;
  if (*p == 'e' || *p == 'E') {
    const char* e = p + 1;
    if (*e == '+' || *e == '-') ++e;
    // An exponent counts only with a digit after it: "2e+" leaves p at the 'e' and gives 2.
    if (IsDigit(*e)) {
      while (IsDigit(*e)) ++e;
      p = e;
    }
  }
  char number[128];
  const size_t n = static_cast<size_t>(p - start) < sizeof number - 1
                       ? static_cast<size_t>(p - start)
                       : sizeof number - 1;
  // strtod sees only the span matched above. For "0x10" that is "0", so its hexadecimal form
  // cannot come into play.
  std::memcpy(number, start, n);
  number[n] = '\0';
  const double value = std::strtod(number, nullptr);
  if (std::isfinite(value)) return value;
  // An exponent such as in "1e999" overflows to infinity, which becomes the largest finite value
  // of the same sign.
  return value < 0 ? -DBL_MAX : DBL_MAX;
}

int16_t MeasureTwips(const char* text) {
  // "1.5" gives 2160; "30" would be 43200 and saturates to 32767.
  return static_cast<int16_t>(RoundSaturate(DecimalParse(text) * 1440.0, INT16_MIN, INT16_MAX));
}

uint16_t PointSizeTwentieths(const char* text) {
  // "10.5" gives 210, and a negative size gives 0.
  return static_cast<uint16_t>(RoundSaturate(DecimalParse(text) * 20.0, 0, UINT16_MAX));
}

bool LineSpacingValue(const char* text, uint16_t* spacing) {
  const double x = DecimalParse(text);
  if (x < 1.0) return false;
  // For "1.5" n is 384: one whole line in the low byte and 128 in the high byte, so the result is
  // 0x8001.
  const long n = RoundSaturate(x * 256.0, 256, UINT16_MAX);
  *spacing = static_cast<uint16_t>((n / 256) | ((n % 256) << 8));
  return true;
}

uint8_t ColorComponent(const char* text) {
  const char* p = text;
  while (IsWhiteSpace(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  // The low 8 bits of the exact value, however many digits it has.
  unsigned value = 0;
  while (IsDigit(*p)) value = (value * 10u + static_cast<unsigned>(*p++ - '0')) & 0xFFu;
  // Negative values wrap as in two's complement: "-1" gives 255. Without a sign "300" gives 44.
  return static_cast<uint8_t>(negative ? (0x100u - value) & 0xFFu : value);
}

}  // namespace lore
