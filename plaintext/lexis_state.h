// The state of one Lexis/Nexis conversion and the operations the reader's
// parts share: the input reader (lexis_input.cpp), staged text output and
// records (lexis_output.cpp, lexis_records.cpp), the resources made once
// per lorebank (lexis_styles.cpp), print headers
// (lexis_headers.cpp), pages and document headings (lexis_pages.cpp),
// segment labels (lexis_labels.cpp), footnotes (lexis_footnotes.cpp) and
// the text pass (lexis_text.cpp).
//
// Everything a conversion changes lives in one Conversion, made at the
// start of the import main and dropped at its end, so no pass sees what an
// earlier one left behind.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/buffered_file.h"
#include "framework/format_records.h"

namespace lore::lexis {

constexpr uint8_t kTab = 9;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kVerticalTab = 11;
constexpr uint8_t kFormFeed = 12;
constexpr uint8_t kCarriageReturn = 13;
constexpr uint8_t kSpace = 32;
constexpr int kNoByte = -1;

// The reader's window over the source and its buffers.
constexpr uint16_t kWindowSize = 1024;
constexpr size_t kLineSize = 255;  // line, second-line and work buffers
constexpr uint16_t kStagingSize = 1024;
constexpr uint32_t kFlushEvery = 1024;

// Parse error codes.
constexpr int16_t kErrNotRecognized = -1;
constexpr int16_t kErrInvalidFormat = -2;
constexpr int16_t kErrEndOfFile = -3;
constexpr int16_t kErrPageTop = -4;

// LineRead's answer for a line that ends its block.
constexpr int16_t kLineEndsBlock = 99;
// DocumentHeadingWrite's answer when the next document starts at once.
constexpr int16_t kNextDocumentAtOnce = 87;

// Field sizes of a print header, terminator included.
constexpr size_t kDateSize = 22;
constexpr size_t kUserSize = 35;
constexpr size_t kClientSize = 35;
constexpr size_t kLibrarySize = 10;
constexpr size_t kFileSize = 9;
constexpr size_t kCitationSize = 40;
constexpr size_t kCiteFormatSize = 16;
constexpr size_t kRequestSize = 4097;
constexpr size_t kKeywordSize = 20;
constexpr size_t kDocNumberSize = 20;
constexpr size_t kGroupNameSize = 19;

struct PrintHeader {
  char date[kDateSize] = {};
  char user[kUserSize] = {};
  char client[kClientSize] = {};
  char library[kLibrarySize] = {};
  char file[kFileSize] = {};
  char citation[kCitationSize] = {};
  char citeFormat[kCiteFormatSize] = {};
  char request[kRequestSize] = {};
};

enum class Layout : uint8_t { kNone, kPrint, kMailIt, kShepard, kAutoCite };
enum class Kind : uint8_t { kNone, kPageSeen, kShepard, kLexseeLxstat, kAutoCite, kGeneral, kLegal };
enum class LineMode : uint8_t { kHeader, kText, kTable };
enum class NoteMode : uint8_t { kHeader, kText, kInNote };
enum class ParseState : uint8_t { kIdle, kContinued, kProbing, kNewDocument };

// The source through a window of kWindowSize bytes; positions are absolute.
struct Input {
  BufferedFile file;
  bool open = false;
  InputWindow window;
  uint8_t data[kWindowSize] = {};
  uint32_t windowStart = 0;
  uint32_t windowValid = 0;  // bytes of the window that hold the source
  uint32_t size = 0;
  uint32_t pos = 0;          // the read position
  bool endOfSource = false;
  uint32_t consumed = 0;     // bytes consumed since the last reset
};

struct Conversion {
  bool keepLayout = false;
  bool levelPass = false;
  bool textPass = false;
  bool fullPass = false;

  // Levels, definitions and resources.
  uint32_t levelLast = 0;
  uint32_t levelSearch = 0;
  uint32_t levelDocument = 0;
  uint32_t levelSegment = 0;
  uint32_t levelSubSegment = 0;
  uint32_t levelTable = 0;
  uint32_t noteDefinition = 0;
  uint32_t popupDefinition = 0;
  uint32_t popupStyle = 0;
  uint32_t bitmapClass = 0;
  uint32_t titleBitmap = 0;  // "Lexis2bmp"
  bool bitmapsExisted = false;
  CharFormat noteFont;

  // Records and groups.
  uint32_t groupId = 0;
  char groupLibrary[kLibrarySize] = {};
  char groupFile[kFileSize] = {};
  uint32_t currentLevel = 0;
  uint32_t recordsMade = 0;
  uint32_t progressCount = 0;
  int16_t status = 0;      // engine or file status; non-zero stops the reader
  bool cancelled = false;  // the status came from the host's progress answer
  int16_t parseError = 0;

  // Print headers.
  PrintHeader current;
  PrintHeader previous;
  Layout layout = Layout::kNone;
  Kind kind = Kind::kNone;
  bool citeMode = false;
  bool multipleDocs = false;
  bool shepardFlag = false;
  char shepardDocNumber[kDocNumberSize] = {};
  char shepardRequest[kDateSize] = {};
  char keyword1[kKeywordSize] = {};
  char keyword2[kKeywordSize] = {};
  uint32_t runningHeaderLines = 0;
  uint32_t requestStart = 0;  // where the current print request's header began

  // Labels.
  uint32_t labelLevel = 0;
  bool labelKeepsText = false;
  int labelDelimiter = kNoByte;  // the byte that ended the label

  // Text state.
  uint8_t lastWritten = kSpace;
  bool lastLineBreak = false;
  bool lastCharSpace = false;  // the last character staged was a space
  bool lineEndPending = false;
  bool paraEnded = false;
  uint32_t column = 0;
  LineMode lineMode = LineMode::kHeader;
  NoteMode noteMode = NoteMode::kHeader;
  ParseState parseState = ParseState::kIdle;
  uint32_t noteChars = 0;
  bool footnoteContinued = false;
  bool popupOpen = false;  // a footnote popup's body is being written

  // Output staging.
  uint8_t staging[kStagingSize] = {};
  uint16_t stagingUsed = 0;
  uint32_t bytesSinceFlush = 0;

  char line[kLineSize] = {};
  char line2[kLineSize] = {};
  char work[kLineSize] = {};

  Input in;
};

// ---- Text helpers ----------------------------------------------------------

// Copies text into a field of n bytes, cut to n - 1 characters.
void FieldSet(char* field, size_t n, const char* text);
// Appends text to a field of n bytes as far as it fits.
void FieldAppend(char* field, size_t n, const char* text);
template <size_t N>
void FieldSet(char (&field)[N], const char* text) { FieldSet(field, N, text); }
template <size_t N>
void FieldAppend(char (&field)[N], const char* text) { FieldAppend(field, N, text); }
void TrailingSpacesCut(char* text);
bool Equal(const char* a, const char* b);
bool StartsWith(const char* text, const char* prefix);

// ---- Reader (lexis_input.cpp) ---------------------------------------------

bool InputOpen(Conversion& c, const char* path);
void InputClose(Conversion& c);
// The byte at the read position plus offset, without consuming; kNoByte
// past the end of the source.
int Peek(Conversion& c, uint32_t offset = 0);
// Consumes one byte; kNoByte at the end of the source, which is then marked
// (and is the error -3 unless an error is set already).
int Take(Conversion& c);
// Take, counting the byte in the consumed count.
int TakeCounted(Conversion& c);
// Moves the read position back, never before the start of the source.
void StepBack(Conversion& c, uint32_t n);
void ConsumedReset(Conversion& c);
// Steps back over everything consumed since the last reset.
void ConsumedStepBack(Conversion& c);
// The next n bytes compared with text; false when fewer are left.
bool PeekEquals(Conversion& c, const char* text, size_t n);

int16_t LineRead(Conversion& c, char* buffer);
int16_t WordRead(Conversion& c, char* buffer, int n);
int16_t SkipPast(Conversion& c, uint8_t byte, int n);
int16_t LineWidthCheck(Conversion& c);
int16_t BlankLineTest(Conversion& c);
// Consumes the blank lines (also lines of spaces) that follow, stopping at
// the start of the next line with text.
void BlankLinesConsume(Conversion& c);
bool IsWhiteSpace(int b);

// ---- Output and records (lexis_output.cpp, lexis_records.cpp) -------------

void CharWrite(Conversion& c, uint8_t b);
// Text of a header, heading, label or separator line: bytes below 32
// become spaces.
void TextWrite(Conversion& c, const char* text, size_t n);
void TextWrite(Conversion& c, const char* text);
void LineBreakWrite(Conversion& c);  // unless the last thing was one
void CodeWrite(Conversion& c, uint8_t code);
void StagingFlush(Conversion& c);
// The stream for tokens, with the staged characters flushed before them.
class StreamWriter& TokenStream(Conversion& c);
bool TextOn();

int16_t RecordStart(Conversion& c, uint32_t level);
int16_t RecordEnd(Conversion& c);
int16_t LevelsDefine(Conversion& c);
int16_t StylesDefine(Conversion& c);
int16_t TitleRecordWrite(Conversion& c);
bool Stopped(const Conversion& c);

// ---- Headers (lexis_headers.cpp) ------------------------------------------

int16_t FirstPageParse(Conversion& c);
int16_t HeaderFieldsParse(Conversion& c, const char* keyword1, const char* keyword2);
int16_t CiteFormatSet(Conversion& c, const char* text);
int16_t DocumentKindParse(Conversion& c);
int16_t NextDocumentCheck(Conversion& c);
int16_t SearchTitleWrite(Conversion& c);
int16_t RequestEndHandle(Conversion& c);
int16_t PageHeaderRestart(Conversion& c);
bool HeaderDiffers(const Conversion& c);

// ---- Pages and labels (lexis_pages.cpp, lexis_labels.cpp) -----------------

int16_t FormFeedHandle(Conversion& c);
int16_t RunningHeaderSkip(Conversion& c);
int16_t DocumentStart(Conversion& c);
int16_t DocumentNext(Conversion& c);
void TableStartCheck(Conversion& c);
uint32_t LabelRead(Conversion& c, uint32_t* consumed);
int16_t LabelHandle(Conversion& c);

// ---- Footnotes (lexis_footnotes.cpp) --------------------------------------

int16_t FootnoteSeparatorTest(Conversion& c);
void FootnoteBegin(Conversion& c);
void FootnoteEnd(Conversion& c);
void FootnoteContinue(Conversion& c);
// Ends a popup that is still open, so that the record can be closed.
void FootnoteCloseOpen(Conversion& c);

// ---- Text pass (lexis_text.cpp) -------------------------------------------

int16_t TextPass(Conversion& c);
int16_t ParagraphEndHandle(Conversion& c);
void ShortLineCheck(Conversion& c, int b);
void PageTextResume(Conversion& c, int b);
int16_t ErrorReport(Conversion& c);
const char* ErrorMessage(int16_t code);

}  // namespace lore::lexis
