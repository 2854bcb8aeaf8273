// Record streams as hostile input: truncated tokens, the longest comment,
// deep nesting, bodies that never end. Each exports without a fault and
// with codes that stay balanced where the stream lets them.
#include <functional>

#include "tests/tagged_export/tag_export_fixture.h"

namespace lore::test {
namespace {

// Pairs a token stream with the main text it must export to. The test makes a new bank for each
// row, passes build the ids of a note, a link style and a bookmark, and adds a second record to
// show that the damage stays in the first.
struct HostileRow {
  const char* name;
  std::function<void(Qrx&, uint32_t note, uint32_t link, uint32_t bookmark)> build;
  std::function<std::string()> main;  // the record's text after "<RD>"
};

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Raw writes token bytes as they stand, so a row can stop in the middle of a token. The cut colour
// token still gives a closed <FC>. The cut tab token reads missing bytes as zero and gives 40
// stops, one spelled out and 39 repeated.
const HostileRow kRows[] = {
    {"a colour token cut after its sub-code",
     [](Qrx& q, uint32_t, uint32_t, uint32_t) { q.Text("ab").Raw({20, 11}); },
     [] { return std::string("ab<FC>"); }},
    {"a tab token cut inside its length reads zeros for what is missing",
     [](Qrx& q, uint32_t, uint32_t, uint32_t) { q.Text("ab").Raw({21, 8, 0x81}); },
     [] { return "ab<TS:0,NM,NO" + Repeat(",0,NM,NO", 39) + ">"; }},
    {"a jump link shorter than its kind needs",
     [](Qrx& q, uint32_t, uint32_t, uint32_t) { q.Raw({22, 1, 3, 1, 2, 3}).Text("x"); },
     [] { return std::string("x"); }},
    {"a comment of 32767 bytes",
     [](Qrx& q, uint32_t, uint32_t, uint32_t) {
       // 32767 is the largest length a signed 16-bit count can hold.
       const std::string text(32767, 'm');
       CommentTextWrite(q, reinterpret_cast<const uint8_t*>(text.data()), 32767);
     },
     [] { return "<CM>" + std::string(32767, 'm') + "</CM>"; }},
    {"a comment longer than the record",
     [](Qrx& q, uint32_t, uint32_t, uint32_t) { q.Raw({20, 14, 0xFF, 0xFF}).Text("abc"); },
     [] { return std::string("<CM></CM>"); }},
    {"300 nested notes",
     [](Qrx& q, uint32_t note, uint32_t, uint32_t) {
       for (int i = 0; i < 300; ++i) {
         SpanBeginWrite(q, note);
         NoteWrite(q, NoteRecord{}, 0, 0, 0);
       }
       for (int i = 0; i < 300; ++i) {
         q.Byte(11);
         SpanEndWrite(q, note);
       }
     },
     [] { return Repeat("<NT:0,0>", 300) + Repeat("<LT>", 299) + "</NT>"; }},
    {"a note end without a note",
     [](Qrx& q, uint32_t note, uint32_t, uint32_t) {
       q.Text("a");
       SpanEndWrite(q, note);
     },
     [] { return std::string("a</NT>"); }},
    {"a popup whose body never ends",
     [](Qrx& q, uint32_t, uint32_t link, uint32_t) {
       // The popup's code is written before its body is read, so the body text follows it and no
       // closing code appears.
       LinkRecord popup;
       popup.kind = 4;
       popup.styleId = link;
       LinkWrite(q, popup, 0, 0, 0);
       q.Text("body");
     },
     [] { return std::string("<PW:L,0,0>body"); }},
    {"a bookmark span that never ends",
     [](Qrx& q, uint32_t, uint32_t, uint32_t bookmark) {
       q.Text("x");
       // Text after a bookmark's start belongs to the bookmark, so without an end everything up to
       // the end of the record is left out.
       SpanBeginWrite(q, bookmark);
       q.Text("123<tail");
     },
     [] { return std::string("x"); }},
    {"a span id of five bytes",
     [](Qrx& q, uint32_t, uint32_t, uint32_t) { q.Raw({16, 0, 5, 1, 2, 3, 4, 5}).Text("x"); },
     [] { return std::string("x"); }},
};

TEST_F(TaggedExportTest, HostileStreamsExportWithoutAFault) {
  for (const HostileRow& row : kRows) {
    SCOPED_TRACE(row.name);
    TearDown();
    SetUp();
    const uint32_t note = Definition(4, "");
    CharFormat none;
    const uint32_t link = Resource(kClassLinkStyle, "L", CharStyle(none));
    const uint32_t bookmark = Definition(7, "");
    Qrx q;
    row.build(q, note, link, bookmark);
    Record(q.str());
    // A body left open does not reach into the next record.
    Record(std::string(1, '\x0B'));
    ASSERT_EQ(Export(), 0);
    // The second record's single byte 0x0B must come out as a page break.
    const std::string expected = std::string(kMainHead) + "<RD>" + row.main() + "\r\n<RD><PB>";
    EXPECT_EQ(main_.size(), expected.size());
    // The texts can exceed 32 KB, so the comparison is a plain truth test that prints just the
    // first 400 bytes.
    EXPECT_TRUE(main_ == expected) << main_.substr(0, 400);
  }
}

}  // namespace
}  // namespace lore::test
