// The document's title and summary strings, its revision date and the link
// styles its notes and jumps use (full pass).
#include <cstdio>
#include <cstring>
#include <string>

#include "framework/builders_docinfo.h"
#include "framework/builders_fonts_tabs.h"
#include "framework/small_builders.h"
#include "wordwin/ww_read_chp.h"
#include "wordwin/ww_read_region.h"
#include "wordwin/ww_read_styles.h"

namespace lore {
namespace {

// Strings of the associated-strings table, by number.
constexpr int kStringTitle = 2;
constexpr int kStringSubject = 3;
constexpr int kStringComment = 5;
constexpr int kStringAuthor = 6;
// Loop bound: strings numbered 7 and up are not visited.
constexpr int kStringsUsed = 7;

constexpr size_t kDopRevisionDate = 0x18;
// A string's length is one byte, so at most 255 characters are copied and the zeroed buffer keeps
// its terminator.
constexpr size_t kStagingSize = 256;

const char* const kWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kMonths[] = {"Jan", "Feb", "March", "April", "May", "June",
                               "July", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Takes the text straight from the file rather than from the table in memory, so it moves the
// position of r.input. An empty string, or a length the item does not accept, stores nothing.
void SummaryFromString(WfwReader& r, SummaryItem& item, uint32_t filePos, uint8_t length) {
  if (length == 0 || SummaryLengthSet(item, length) != 0) return;
  if (FileSeek(r.input, static_cast<int32_t>(filePos), kSeekStart) != 0) return;
  SummaryTextFromFile(item, r.input);
}

void StringsRead(WfwReader& r) {
  const uint32_t pos = r.fib.Long(fib::kStrings);
  std::vector<uint8_t> table;
  if (!WfwRegionRead(r.input, r.fib.fileSize, pos, r.fib.Word(fib::kStringsLength), table)) return;
  ByteCursor c(table.data(), table.size());
  if (!c.Skip(2)) return;
  for (int i = 0; i < kStringsUsed; ++i) {
    uint8_t length = 0;
    if (!c.U8(length)) return;
    // Must be taken before the text is consumed: it is the file position of the first character,
    // just past the length byte.
    const uint32_t textPos = pos + static_cast<uint32_t>(c.pos());
    char text[kStagingSize] = {};
    // The strings are packed one after another, so even unused ones have to be read to reach the
    // next; one that is cut short ends the walk.
    if (!c.Bytes(text, length)) return;
    SummaryItem item;
    switch (i) {
      case kStringTitle:
        if (length != 0) {
          char title[kTitleSize];
          TitleBufferNew(title);
          if (TitleTextSet(title, text) == 0) TitleApply(title);
        }
        break;
      case kStringSubject:
        SummaryFromString(r, *SummarySubjectNew(&item), textPos, length);
        break;
      case kStringComment:
        SummaryFromString(r, *SummaryCommentNew(&item), textPos, length);
        break;
      case kStringAuthor:
        SummaryFromString(r, *SummaryAuthorNew(&item), textPos, length);
        break;
      default:
        break;
    }
  }
}

void RevisionDateRead(WfwReader& r) {
  // Added in 64 bits so that a large table position cannot wrap round and pass the range check.
  const uint64_t pos = static_cast<uint64_t>(r.fib.Long(fib::kDop)) + kDopRevisionDate;
  uint8_t bytes[4] = {};
  if (!RangeFits(pos, 4, r.fib.fileSize) || FileReadAt(r.input, static_cast<uint32_t>(pos), bytes, 4) != 4) return;
  const std::string text = WfwRevisionDateText(LoadU32le(bytes));
  if (text.empty()) return;
  SummaryItem item;
  SummaryTextStore(*SummaryRevisionDateNew(&item), text.c_str());
}

// Defines one character style for links. An offset, size or underline of 0 writes no such
// property; the colour is set in every case, and a number outside the table would leave it black.
void LinkStyleMake(const char* name, int16_t offset, uint16_t size, uint8_t colorIndex, uint8_t underline) {
  CharStyleDef def;
  LinkStyleDefNew(&def);
  CharStyleNameSet(def, name);
  CharFormat& f = def.format;
  uint8_t red = 0, green = 0, blue = 0;
  WfwColorGet(colorIndex, red, green, blue);
  CharColorSet(f, red, green, blue, kColorGiven);
  if (offset != 0) CharOffsetSet(&f, offset);
  if (size != 0) {
    CharSizeSet(f, size);
  }
  if (underline) CharUnderlineSet(&f, 1);
  LinkStyleDefine(def);
}

constexpr uint8_t kColorRed = 6;
constexpr uint8_t kColorBlue = 2;
constexpr uint8_t kColorDarkGreen = 11;
constexpr int16_t kNoteRefOffset = -100;
constexpr uint16_t kNoteRefSize = 160;

}  // namespace

// Unpacks the date from bit fields: weekday in bits 29-31, years since 1900 in 20-28, month in
// 16-19, day in 11-15. For example, 0x65C77800 gives weekday 3, year 92, month 7 and day 15, so
// "Wednesday July 15, 1992". The low 11 bits are ignored.
std::string WfwRevisionDateText(uint32_t date) {
  const uint32_t weekday = date >> 29;
  const uint32_t month = (date >> 16) & 0x0F;
  const uint32_t day = (date >> 11) & 0x1F;
  const uint32_t year = ((date >> 20) & 0x1FF) + 1900;
  // Guards the two name arrays against bad indexes. An all-zero date fails on its month, and the
  // empty result makes RevisionDateRead store no item.
  if (weekday > 6 || month < 1 || month > 12 || day < 1) return std::string();
  char text[64];
  std::snprintf(text, sizeof text, "%s %s %u, %u", kWeekdays[weekday], kMonths[month - 1], day, year);
  return text;
}

// The style names must match those the note and field code passes to LinkStyleSet. The note styles
// are defined only when the document has such references, "Jump" unconditionally.
void WfwDocumentInfoRead(WfwReader& r) {
  StringsRead(r);
  RevisionDateRead(r);
  if (r.fib.Word(fib::kFootnoteRefsLength) != 0)
    LinkStyleMake("Footnote", kNoteRefOffset, kNoteRefSize, kColorRed, 0);
  if (r.fib.Word(fib::kAnnotationRefsLength) != 0)
    LinkStyleMake("Annotation", kNoteRefOffset, kNoteRefSize, kColorBlue, 0);
  LinkStyleMake("Jump", 0, 0, kColorDarkGreen, 1);
}

}  // namespace lore
