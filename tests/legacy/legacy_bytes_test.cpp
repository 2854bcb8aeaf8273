// The 2.x import byte by byte: short inputs against the stream bytes of the
// records they must give. Every input below follows a byte 16 that opens
// the file (whose first record, before that byte, holds only its empty
// reference span).
#include <functional>
#include <string>
#include <vector>

#include "framework/qrx_listing.h"
#include "tests/legacy/legacy_test_support.h"

namespace lore::legacy_test {
namespace {

using Expect = std::function<std::vector<std::string>(const Ids&)>;

// The expected records are a function because the ids inside their bytes are known only after the
// import has run. An input with a NUL byte has to be built with Bytes(), since a plain literal
// would end there.
struct ByteCase {
  const char* name;
  std::string input;
  Expect records;  // the records after the first
};

std::string Run(char c, size_t n) { return std::string(n, c); }

// Left, right and first-line indent, 16 bits each with the low byte first: 0xA0 0x05 is 1440, and
// a first of -1440 becomes 0x60 0xFA. The 6 counts these bytes.
std::string Indents(int first) {
  return Bytes({21, 7, 6, 0xA0, 0x05, 0, 0, first & 0xFF, (first >> 8) & 0xFF});
}

// The length byte covers the style id (4), a zero field (4), the flag (1), the text and its NUL:
// "q" gives 1 + 1 + 9 = 11. The longest text used here, 109 bytes, gives 119 and still fits one
// byte. The 0xAF and the link end come after that length.
std::string Query(const Ids& ids, bool group, const std::string& text) {
  return Bytes({22, 2, static_cast<int>(text.size() + 1 + 9)}) + Id4(ids.query) + Id4(0) +
         Bytes({group ? 1 : 0}) + text + std::string(1, '\0') + "\xAF" + LinkEnd();
}

// Here only the style id precedes the command, so "cmd arg" has the length 7 + 1 + 4 = 12.
std::string Program(const Ids& ids, const std::string& command) {
  return Bytes({22, 5, static_cast<int>(command.size() + 1 + 4)}) + Id4(ids.program) + command +
         std::string(1, '\0') + "\xA8" + LinkEnd();
}

// Some literals are split in two because a hex escape takes every hex digit that follows: "\x02"
// "c" is two characters, while "\x02c" would be one.
const ByteCase kCases[] = {
    {"ReferenceLineThenParagraphs", "ref\nline one\r\nline two",
     [](const Ids& i) { return std::vector<std::string>{Reference(i, "ref") + "line one\x09line two"}; }},
    {"LoneCarriageReturnEndsALine", "ref\rbody\r",
     [](const Ids& i) { return std::vector<std::string>{Reference(i, "ref") + "body\x09"}; }},
    {"JustifyIndentAndTabOutsideTheReferenceLine", "ref\n\x01r\x02" "c\x03i\x09t\x0b\x0c",
     [](const Ids& i) {
       // Byte 3 comes in the middle of a paragraph here, so the first line hangs by -1440; at a
       // paragraph start the same byte gives 0. The tab, byte 9, becomes byte 8, and bytes 11 and
       // 12 vanish.
       return std::vector<std::string>{Reference(i, "ref") + Bytes({21, 1, 1, 2}) + "r" +
                                       Bytes({21, 1, 1, 1}) + "c" + Indents(-1440) + "i\x08t"};
     }},
    {"OnlyTheTabCountsInsideTheReferenceLine", "\x01\x02\x03r\x09" "e\x0b\x0c" "f\n",
     [](const Ids& i) { return std::vector<std::string>{Reference(i, "r\x08" "ef")}; }},
    {"IndentAtAParagraphStartHasNoHangingLine", "ref\n\x03x",
     [](const Ids& i) { return std::vector<std::string>{Reference(i, "ref") + Indents(0) + "x"}; }},
    {"OtherControlBytesAreDropped",
     "ref\n" + Bytes({0, 6, 7, 8, 17, 19, 20, 21, 24, 25, 26, 27, 28, 30}) + "x",
     [](const Ids& i) { return std::vector<std::string>{Reference(i, "ref") + "x"}; }},
    {"HardSpaceAndDeleteAreBlanksAndHighBytesStayAsRead", "ref\na\xA0" "b\x7F\x81\xE9",
     [](const Ids& i) { return std::vector<std::string>{Reference(i, "ref") + "a b \x81\xE9"}; }},
    {"TextAcrossTheWindowsEnd", "ref\n" + Run('a', 3000) + "\xA0" + Run('b', 3000) + "\x7F",
     [](const Ids& i) {
       // With the opening byte 16 counted, 0xA0 lies at offset 3005 and 0x7F at 6006, the last
       // byte of the file. Both must turn into blanks, and neither run may lose or repeat a byte.
       return std::vector<std::string>{Reference(i, "ref") + Run('a', 3000) + " " +
                                       Run('b', 3000) + " "};
     }},
    {"BoldThenUnderline", "ref\n\x16" "b\x0e" "BU\x0f" "B\x17n",
     [](const Ids& i) {
       // Bold and underline are two switches, but the stream names one style for their combined
       // state. Each change therefore writes the style of the new state: bold, both, bold again,
       // then 0 for none.
       return std::vector<std::string>{Reference(i, "ref") + Style(i.bold) + "b" +
                                       Style(i.boldUnderline) + "BU" + Style(i.bold) + "B" +
                                       Style(0) + "n"};
     }},
    {"UnderlineThenBold", "ref\n\x0eu\x16UB\x17U\x0f",
     [](const Ids& i) {
       // The other order passes through underline instead of bold. The last switch is the last
       // byte of the file and still writes its style.
       return std::vector<std::string>{Reference(i, "ref") + Style(i.underline) + "u" +
                                       Style(i.boldUnderline) + "UB" + Style(i.underline) + "U" +
                                       Style(0)};
     }},
    {"SwitchesToTheStateInForceWriteNothing", "ref\n\x17\x0f\x16\x16x\x17\x17",
     [](const Ids& i) {
       // Six switch bytes give two styles: the first two switch off what is not on, and the second
       // of each later pair repeats the state already reached.
       return std::vector<std::string>{Reference(i, "ref") + Style(i.bold) + "x" + Style(0)};
     }},
    {"BoldLastsIntoTheNextRecord", "ref\n\x16x\x10r2\ny\x17z",
     [](const Ids& i) {
       // The second record does not name the bold style again at its start, yet the state is still
       // on: byte 23 finds something to switch off and writes style 0.
       return std::vector<std::string>{Reference(i, "ref") + Style(i.bold) + "x",
                                       Reference(i, "r2") + "y" + Style(0) + "z"};
     }},
    {"SkippedStretchesDropControlBytesToo", "ref\nkeep\x04" "drop\x10\x16\x1f\x04 back",
     [](const Ids& i) { return std::vector<std::string>{Reference(i, "ref") + "keep back"}; }},
    {"ASingleSkipByteDropsTheRest", "ref\nkeep\x04rest\x10more",
     [](const Ids& i) { return std::vector<std::string>{Reference(i, "ref") + "keep"}; }},
    // A line end right before a record byte writes nothing; the reference
    // span still ends with its record.
    {"ByteFiveStartsARecordAsSixteenDoes", "a\n\x05" "b\n",
     [](const Ids& i) {
       // The two records differ on purpose. The first loses its line end to the record byte, so it
       // is spelled out from its spans; in the second the line end is the last byte of the file
       // and is kept, as Reference() has it.
       return std::vector<std::string>{SpanBegin(i) + "a" + SpanEnd(i), Reference(i, "b")};
     }},
    {"ARecordEndingInItsReferenceLineClosesTheSpan", "ref only\x10next\n\x10last",
     [](const Ids& i) {
       // The span is closed in three ways: by a record byte in the line, by a record byte after a
       // dropped line end, and by the end of the file.
       return std::vector<std::string>{SpanBegin(i) + "ref only" + SpanEnd(i),
                                       SpanBegin(i) + "next" + SpanEnd(i),
                                       SpanBegin(i) + "last" + SpanEnd(i)};
     }},
    {"GroupNameIsNotText", "ref\n\x12xname|after",
     [](const Ids& i) { return std::vector<std::string>{Reference(i, "ref") + "after"}; }},
    {"ProgramLink", "ref\n\x1d" "cmd arg\x1dx",
     [](const Ids& i) {
       return std::vector<std::string>{Reference(i, "ref") + Program(i, "cmd arg") + "x"};
     }},
    {"ProgramLinkOf110BytesKeepsAll", "ref\n\x1d" + Run('p', 109) + "\x1d",
     [](const Ids& i) {
       // The 109 bytes and the closing byte 29 make 110, and nothing of the command is cut.
       return std::vector<std::string>{Reference(i, "ref") + Program(i, Run('p', 109))};
     }},
    {"ProgramLinkStopsAt128BytesAndKeeps109", "ref\n\x1d" + Run('p', 200),
     [](const Ids& i) {
       // Without a closing byte the link takes 128 of the 200 bytes. It keeps 109 of them, 19 are
       // lost, and the other 200 - 128 = 72 are read as text.
       return std::vector<std::string>{Reference(i, "ref") + Program(i, Run('p', 109)) +
                                       Run('p', 72)};
     }},
    {"QueryWithoutGroup", "ref\n\x1fq\x1f",
     [](const Ids& i) { return std::vector<std::string>{Reference(i, "ref") + Query(i, false, "q")}; }},
    {"QueryWithOneBar", "ref\n\x1f" "a|b\x1f",
     [](const Ids& i) {
       // The first bar becomes "[Group '" and sets the flag. The end of the query adds no closing
       // quote or bracket.
       return std::vector<std::string>{Reference(i, "ref") + Query(i, true, "a[Group 'b")};
     }},
    {"QueryWithTwoBars", "ref\n\x1f" "a|b|c\x1f",
     [](const Ids& i) {
       return std::vector<std::string>{Reference(i, "ref") + Query(i, true, "a[Group 'b']c")};
     }},
    {"QueryWithThreeBars", "ref\n\x1f" "a|b|c|d\x1f",
     [](const Ids& i) {
       // The second bar and those after it each become "']", so the third closes a group that is
       // closed already.
       return std::vector<std::string>{Reference(i, "ref") + Query(i, true, "a[Group 'b']c']d")};
     }},
    {"QueryStopsAt110Bytes", "ref\n\x1f" + Run('q', 150),
     [](const Ids& i) {
       // 109 bytes are kept, the 110th ends the query and is lost, and 150 - 110 = 40 remain as
       // text.
       return std::vector<std::string>{Reference(i, "ref") + Query(i, false, Run('q', 109)) +
                                       Run('q', 40)};
     }},
    // The expansion of a '|' that does not fit ends the query: the query
    // with its NUL stays within 110 bytes.
    {"QueryBarThatDoesNotFitEndsIt", "ref\n\x1f" + Run('q', 105) + "|zz",
     [](const Ids& i) {
       // After 105 bytes there is room for 4 more and the NUL, too little for "[Group '". The bar
       // is used up without setting the flag, and "zz" becomes text.
       return std::vector<std::string>{Reference(i, "ref") + Query(i, false, Run('q', 105)) + "zz"};
     }},
    {"QueryBarThatFitsExactly", "ref\n\x1f" + Run('q', 102) + "|zz",
     [](const Ids& i) {
       return std::vector<std::string>{Reference(i, "ref") +
                                       Query(i, true, Run('q', 102) + "[Group ") + "zz"};
     }},
    {"CodesCutByTheEndOfTheFileHaveNoEffect", "ref\nx\x1f" "abc",
     [](const Ids& i) { return std::vector<std::string>{Reference(i, "ref") + "x"}; }},
    {"ProgramCutByTheEndOfTheFile", "ref\nx\x1d" "abc",
     [](const Ids& i) { return std::vector<std::string>{Reference(i, "ref") + "x"}; }},
    {"GroupCutByTheEndOfTheFile", "ref\nx\x12",
     [](const Ids& i) { return std::vector<std::string>{Reference(i, "ref") + "x"}; }},
    {"SkipByteAsTheLastByte", "ref\nx\x04",
     [](const Ids& i) { return std::vector<std::string>{Reference(i, "ref") + "x"}; }},
};

class LegacyBytes : public LegacyImportTest {};

TEST_F(LegacyBytes, EveryCaseGivesItsStreamBytes) {
  for (const ByteCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // The leading byte 16 closes an empty first record, so the case's own records start at index
    // 1.
    const Imported got = Import("\x10" + c.input);
    EXPECT_EQ(got.result, 0);
    ASSERT_GE(got.records.size(), 1u);
    EXPECT_EQ(got.records[0].text, SpanBegin(got.ids) + SpanEnd(got.ids));
    std::vector<std::string> texts;
    for (size_t r = 1; r < got.records.size(); ++r) texts.push_back(got.records[r].text);
    // Whole lists are compared, so a record too many or too few fails as well as a wrong byte.
    EXPECT_EQ(texts, c.records(got.ids));
    for (const host::RecordView& r : got.records) {
      const QrxListingResult listing =
          QrxListingCheck(reinterpret_cast<const uint8_t*>(r.text.data()), r.text.size());
      // The message is built only when the check fails, so front() is not called on an empty list
      // of problems.
      EXPECT_TRUE(listing.ok()) << r.name << ": " << listing.problems.front();
    }
  }
}

}  // namespace
}  // namespace lore::legacy_test
