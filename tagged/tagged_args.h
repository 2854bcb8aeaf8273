// The argument readers every code handler uses: separators, words and
// names, long texts, the sign form, and the numbers of tagged text
// (measures in inches, point sizes, line spacing, colour components).
//
// Numbers are decimal text only; a value beyond its field is saturated to
// the field, and measures, sizes and spacings are rounded to the nearest
// unit, so that what a writer printed with six significant digits reads
// back as the value it came from.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/builders_common.h"
#include "tagged/tagged_scanner.h"

namespace lore {

// Kinds of one argument token.
enum class ArgKind : uint8_t { kComma, kColon, kClose, kWord, kInvalid };

// Names are shorter than 128 characters.
constexpr size_t kNameBufferSize = kBuilderNameSize;

// Reads the next argument token. ',', ':' and '>' are consumed and give
// their kinds; otherwise leading blanks and TABs are skipped and a quoted
// or unquoted word is read whole: at most `capacity` characters are kept in
// out (terminated; out holds capacity + 1 bytes) and *overlong tells that
// the word had more. A byte below 32 inside a quoted word (the end of the
// file among them) gives kInvalid and is left unread, as is an empty
// unquoted word.
ArgKind ArgWordRead(char* out, size_t capacity, size_t* length, bool* overlong);

// A name item into out (128 bytes): true for a word shorter than 128
// characters. A longer one is cut to 127 (error 29); any other token leaves
// out empty (error 14). Both failures give false.
bool NameRead(char (&out)[kNameBufferSize], TagCode code);

// The next byte is ':' or ',' (then consumed). The Expect forms report
// error 13 or 16 when it is not.
bool ColonExpect(TagCode code);
bool ColonOptional();
bool CommaExpect(TagCode code);
bool CommaOptional();

// True (nothing consumed) when the next byte is '>', the end of the text,
// or a ',' followed by one of the 21 attribute codes; otherwise the next
// byte is consumed as a separator and the list goes on.
bool AttributeListEnd();

// The sign form: '>' (not consumed) gives presence 0 and bit 0; '+' gives
// presence 0xFFFF and bit 1; '-' presence 0xFFFF and bit 0. Any other byte
// is error 71: nothing consumed, *presence unchanged, bit 0, false.
bool SignRead(uint16_t* presence, uint8_t* bit, TagCode code);

// A long text of at most `maximum` characters into out (maximum + 1
// bytes), quoted or not. Quoted: doubled quotes stand for one, CR is
// dropped (the line counted), LF kept; a text longer than the maximum is
// read to its closing quote and cut. Unquoted: up to ',', ':', '>' or the
// maximum; CR and the byte after it are dropped (the line counted). A NUL
// byte (and the end of the file) ends the text and is left unread.
void LongTextRead(char* out, uint16_t maximum);

// A measure item (a name read as inches): true when a name was read.
bool MeasureItemRead(int16_t* twips, TagCode code);

// The two letters of a keyword at the cursor (no blanks skipped).
TagCode KeywordRead();

// ---- Numbers --------------------------------------------------------------

// Decimal text as a number: leading white space, an optional sign, digits
// with an optional decimal point, an optional exponent; the conversion
// stops at the first character that does not fit. No number gives 0; no
// "inf", "nan" or hexadecimal form is accepted, and the result is finite.
double DecimalParse(const char* text);

// Inches as twips (× 1440), rounded half away from zero, saturated to
// -32768..32767.
int16_t MeasureTwips(const char* text);
// Points as twentieths (× 20), rounded, saturated to 0..65535.
uint16_t PointSizeTwentieths(const char* text);
// Line spacing of at least one line: n = round(x × 256) saturated to
// 16 bits; whole lines n / 256 in the low byte, n mod 256 in the high byte.
// False for a value below 1.0.
bool LineSpacingValue(const char* text, uint16_t* spacing);
// A colour component: decimal integer (white space and a sign allowed),
// stopping at the first non-digit; its low 8 bits.
uint8_t ColorComponent(const char* text);

}  // namespace lore
