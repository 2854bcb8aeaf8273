/*
 * Turns an error number and the two-letter code being read into a two-part report for the host.
 * Parsing routines call ParseErrorReport at the point of failure; it marks the shared Reader as
 * having met an error, then takes the place from the Reader's scanner and line state and the file
 * from CurrentContext. The wording comes from a table indexed by the error number, so the order of
 * its entries is part of the contract with the callers. Reporting does not stop the parse: control
 * returns to the caller, which decides whether to drop the code or carry on.
 */
#include "tagged/parse_errors.h"

#include <cstdio>
#include <cstring>

#include "framework/filter_context.h"
#include "framework/messages.h"
#include "tagged/tagged_reader.h"

namespace lore {

namespace {

// Every message ends with CR LF.
constexpr const char* kParseMessages[kParseMessageCount] = {
    "Invalid placement of a paragraph code.\r\n",  // 0
    "Invalid placement of a paragraph style.\r\n",  // 1
    "Must open record to start text or code.\r\n",  // 2
    "Cannot assign a name to level 0.\r\n",  // 3
    "Invalid class name.\r\n",  // 4
    "Unable to open object file.\r\n",  // 5
    "Lorebank help must be located inside of a record.\r\n",  // 6
    "Invalid link destination id.\r\n",  // 7
    "Link id was longer than 127 characters.\r\n",  // 8
    "Invalid Query.\r\n",  // 9
    "Note length was longer than 4095 characters.\r\n",  // 10
    "Function code id unrecognized.\r\n",  // 11
    "Code not terminated correctly (check for '>').\r\n",  // 12
    "Colon expected following function id.\r\n",  // 13
    "Invalid text or name field.\r\n",  // 14
    "Invalid or misplaced value.\r\n",  // 15
    "Comma (code delimitor) missing or misplaced.\r\n",  // 16
    "Invalid syntax - check for proper code definition.\r\n",  // 17
    "Font name exceeded maximum size of 127 bytes.\r\n",  // 18
    "Invalid RGB value - must be a number between 0 and 255.\r\n",  // 19
    "Comment size exceeds limit of 65,535 characters.\r\n",  // 20
    "No end comment code (</CM>) to match begin comment code.\r\n",  // 21
    "Unmatched comment codes (<CM>...</CM>) or comment too large.\r\n",  // 22
    "Invalid style type id code.\r\n",  // 23
    "Invalid tab set id code - check justification and leader id's.\r\n",  // 24
    "Invalid level name - not previously defined.\r\n",  // 25
    "Invalid justification code.\r\n",  // 26
    "Reference lines may only follow a begin record code.\r\n",  // 27
    "Style name exceeded maximum limit of 127 characters.\r\n",  // 28
    "Name size exceeded maximum limit of 127 characters.\r\n",  // 29
    "Filename size exceeded maximum limit of 8 characters.\r\n",  // 30
    "Command line size exceeded maximum limit of 511 characters.\r\n",  // 31
    "Field name size exceeded maximum limit of 127 characters.\r\n",  // 32
    "Invalid field type id.\r\n",  // 33
    "Invalid frame position id.\r\n",  // 34
    "Invalid end code before begin code.\r\n",  // 35
    "Menu name exceeds maximum limit of 31 characters.\r\n",  // 36
    "Invalid link id specified within locator code.\r\n",  // 37
    "Too many levels defined ... maximum of 256.\r\n",  // 38
    "Link already terminated.  Check for duplicate or nested link codes.\r\n",  // 39
    "Unterminated link at end of paragraph or record.\r\n",  // 40
    "Begin link code previously encountered.  Cannot nest link codes.\r\n",  // 41
    "First line value cannot exceed the left value added to the width.\r\n",  // 42
    "Line spacing was smaller than the minimum of 1.0.\r\n",  // 43
    "A negative value is not allowed here.\r\n",  // 44
    "Tabset definitions must be in ascending order (1st < 2nd < 3rd ...).\r\n",  // 45
    "Attempt to terminate popup window text without a popup window link code.\r\n",  // 46
    "Cannot define records within a popup window's text.\r\n",  // 47
    "Cannot define levels within a popup window's text.\r\n",  // 48
    "Fields are not allowed within a popup window's text.\r\n",  // 49
    "Attempt to end a field or pen without a previous begin field code.\r\n",  // 50
    "Popup window link termination before hypertext definition.\r\n",  // 51
    "Only one level definition allowed per lorebank.\r\n",  // 52
    "Attempt to declare records without a previous level declaration.\r\n",  // 53
    "Misplaced or multiple declaration of definition include file.\r\n",  // 54
    "Unable to open definition file.\r\n",  // 55
    "Definition codes not allowed outside of definition file.\r\n",  // 56
    "No definition include file code encountered...continuing without.\r\n",  // 57
    "Level style name must match a previously defined level name.\r\n",  // 58
    "Attempt to end a level that was not previously declared.\r\n",  // 59
    "Invalid font family declaration.\r\n",  // 60
    "Lorebank information data too long.\r\n",  // 61
    "Invalid access condition.\r\n",  // 62
    "Invalid access type.\r\n",  // 63
    "Style or object name not previously defined.\r\n",  // 64
    "Name of that type has already been defined.\r\n",  // 65
    "Attempt to terminate character style without a previous begin code.\r\n",  // 66
    "Nested character styles are not allowed.\r\n",  // 67
    "Unterminated character style at end of paragraph or record.\r\n",  // 68
    "Unable to open file.\r\n",  // 69
    "Error reading file.\r\n",  // 70
    "'+' or '-' expected.\r\n",  // 71
    "Error enumerating levels.\r\n",  // 72
    "Marginal notes may not be nested.\r\n",  // 73
    "Cannot have more than one jump destination per character.\r\n",  // 74
    "Cannot declare header or footer within a record.\r\n",  // 75
    "Header or footer already exists in the lorebank.\r\n",  // 76
    "Header or footer text too long.\r\n",  // 77
    "Attempt to end header or footer without starting it.\r\n",  // 78
    "Invalid or reserved character in text.\r\n",  // 79
};
static_assert(sizeof(kParseMessages) / sizeof(kParseMessages[0]) == kParseMessageCount,
              "one message per error number");

// The part of a path after its last '/'.
const char* FileNamePart(const char* path) {
  // The result points into the given path, so it is valid only as long as that string is.
  // "docs/a.txt" gives "a.txt", a path without '/' comes back whole, and one that ends in '/'
  // gives an empty string.
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

// A code letter as the message line shows it: the byte itself, or '?' for
// a control byte, which would end or break the line.
char LetterShown(uint8_t b) { return (b < 32 || b == 127) ? '?' : static_cast<char>(b); }

}  // namespace

// A number outside the table gives an empty string instead of a read past its end, so the result
// can always be passed to a "%s" format.
const char* ParseMessageText(uint16_t number) {
  return number < kParseMessageCount ? kParseMessages[number] : "";
}

// One fault may be reported more than once, as each caller up the chain can add its own error. In
// QueryLinkCode, a style name that LinkStyleSet rejects is reported by StyleRead as
// kUndefinedName, then again by QueryLinkCode as kInvalidQuery.
void ParseErrorReport(uint16_t number, TagCode code) {
  // Set before the test of the passes, so the error is remembered even when nothing is printed for
  // it.
  Reader.errorFlag = true;
  const FilterContext* ctx = CurrentContext;
  // Only a level pass or a full pass prints. With just the text pass set, or with no context at
  // all, the call ends here, and the context is not read before this test.
  if (ctx == nullptr || (!ctx->levelPass && !ctx->fullPass)) return;
  // This is where the scanner stands at the time of the report, not where the faulty item began.
  // An undefined name is reported after it has been read, so the offset lies beyond it.
  const uint32_t fileOffset = Reader.scanner.Position();
  const uint32_t lineStart = Reader.state.lineStart;
  // Both values are unsigned, so a line start beyond the position would wrap to a huge number; it
  // is shown as 0 instead. Position 120 with line start 100 gives 20.
  const uint32_t lineOffset = fileOffset >= lineStart ? fileOffset - lineStart : 0;
  // The path fills at most the context's 512 bytes: the line has room.
  char position[kContextPathSize + 128];
  // This part stops at the colon without a line end; the CR LF comes with the message text that
  // follows.
  std::snprintf(position, sizeof position,
                "ERROR located in File=%s at Line=%lu, Line Offset=%lu, File Offset=%lu:",
                FileNamePart(ctx->path), static_cast<unsigned long>(Reader.state.lineNumber),
                static_cast<unsigned long>(lineOffset), static_cast<unsigned long>(fileOffset));
  // The place must be reported before the message, since the message itself names neither file nor
  // line.
  MessageReport(position);
  // The longest text in the table is under 80 characters and the prefix adds 5, so 160 bytes hold
  // the whole message with its CR LF. A much longer new entry would be cut by snprintf and lose
  // that line end.
  char message[160];
  // Error 44 raised by the code OB reads "OB:  A negative value is not allowed here." The table
  // text goes in as an argument, not as the format, so a '%' in a message would be printed as it
  // stands.
  std::snprintf(message, sizeof message, "%c%c:  %s", LetterShown(code.first),
                LetterShown(code.second), ParseMessageText(number));
  MessageReport(message);
}

}  // namespace lore
