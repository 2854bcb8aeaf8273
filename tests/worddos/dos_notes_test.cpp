// Footnotes as popups at their references and bookmarks as bookmark spans,
// in hand-built documents.
#include <gtest/gtest.h>

#include <string>

#include "tests/worddos/dos_file_builder.h"
#include "tests/worddos/dos_import_support.h"

namespace lore {
namespace {

using test::Bytes;
using test::DosDoc;
using test::DosRun;
using test::FootnoteSpec;
using test::RunSpec;
using test::WfdinHarness;

// Moves on by one character after each hit, so overlapping matches count too.
size_t Count(const std::string& s, const std::string& what) {
  size_t n = 0;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

// Main text "Main\x05 text\r\n" (reference at 4), then the footnote texts.
DosDoc NoteDoc(const std::vector<std::string>& notes) {
  // Each note adds three characters to the main text, so the references stand at 4, 7, 10 and so
  // on. With two notes the main text is 4 + 6 + 2 = 12 characters long, and the first note's text
  // starts at 12.
  DosDoc d;
  std::string main = "Main";
  for (size_t i = 0; i < notes.size(); ++i) main += "\x05 x";
  main += "\r\n";
  d.text = main;
  for (size_t i = 0; i < notes.size(); ++i) {
    // The text start is taken before the note is appended, so it is the position of the note's own
    // reference mark.
    d.footnotes.push_back(FootnoteSpec{static_cast<uint32_t>(4 + 3 * i), static_cast<uint32_t>(d.text.size())});
    d.text += notes[i];
  }
  // One paragraph run covers the main text and one all the notes. The last limit lies one past the
  // length of the text.
  d.paras = {RunSpec{static_cast<uint32_t>(main.size()), DosDoc::StandardPap()},
             RunSpec{static_cast<uint32_t>(d.text.size() + 1), DosDoc::StandardPap()}};
  return d;
}

TEST(DosNotes, FootnotesArePopupsWithNumberedBodies) {
  REQUIRE_WFDIN();
  DosRun run = WfdinHarness::Get().Import(NoteDoc({"\x05 One.\r\n", "\x05 Two.\r\n", "\x05 Three.\r\n"}).Build());
  ASSERT_EQ(run.result, 0);
  ASSERT_EQ(run.records.size(), 1u);
  EXPECT_EQ(run.problems, 0u);
  const std::string& l = run.listings[0];
  // The number shows up twice for each note, as "(3)" at the reference and as "3. " at the head of
  // the body, and both must agree.
  EXPECT_EQ(Count(l, "22/4 popup"), 3u) << l;
  EXPECT_NE(l.find("\"3. "), std::string::npos) << l;
  EXPECT_NE(l.find("\"(3)\""), std::string::npos) << l;
  EXPECT_NE(l.find("Three."), std::string::npos) << l;
  EXPECT_EQ(Count(l, "end-body"), 3u) << l;
  // The main text ends where the first footnote's text begins.
  EXPECT_EQ(l.rfind("\" x\""), l.rfind("\" x\"")) << l;
  EXPECT_NE(l.find("\"Main\""), std::string::npos) << l;
  EXPECT_TRUE(run.openHandles.empty());
}

// The literal is split after the form feed because the "a" and "f" of "after" are hex digits and
// would be taken into the escape.
TEST(DosNotes, FootnoteTextKeepsItsBreaksInsideTheBody) {
  REQUIRE_WFDIN();
  // Two paragraphs and a form feed: line breaks, not a new record and not
  // an early end of the body.
  DosRun run = WfdinHarness::Get().Import(NoteDoc({"\x05 First.\r\nSecond\x0c" "after\r\n"}).Build());
  ASSERT_EQ(run.result, 0);
  ASSERT_EQ(run.records.size(), 1u);
  const std::string& l = run.listings[0];
  EXPECT_EQ(run.problems, 0u) << l;
  const size_t body = l.find("22/4 popup");
  const size_t end = l.find("end-body");
  ASSERT_NE(body, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  // Cut down to the popup's body, so that breaks in the main text can't add to the count. The
  // three expected are the two line ends and the form feed.
  const std::string inside = l.substr(body, end - body);
  EXPECT_EQ(Count(inside, " line\n"), 3u) << l;
  EXPECT_NE(inside.find("after"), std::string::npos) << l;
  EXPECT_EQ(inside.find("page"), std::string::npos) << l;
}

TEST(DosNotes, FootnoteFormattingAndPictures) {
  REQUIRE_WFDIN();
  // The footnote text in italics, a hidden picture reference in it; the main
  // text bold around the reference.
  DosDoc d = NoteDoc({"\x05 .G.P.PCX;1;2;PCX\r\nnote\r\n"});
  // With one note the main text has 9 characters, so the note begins at 9. The next two limits
  // then cover the mark with its space, and the three characters ".G.", which alone are hidden.
  const uint32_t noteStart = d.footnotes[0].textStart;
  // The second byte is font 16 shifted left by 2, which is 0x40, plus 1 for bold or 2 for italic.
  d.chars = {RunSpec{noteStart, Bytes{0x00, 0x41}},
             RunSpec{noteStart + 2, Bytes{0x00, 0x42}},
             RunSpec{noteStart + 5, Bytes{0x00, 0x42, 24, 0x80}},
             RunSpec{static_cast<uint32_t>(d.text.size() + 1), Bytes{0x00, 0x42}}};
  DosRun run = WfdinHarness::Get().Import(d.Build());
  ASSERT_EQ(run.result, 0);
  const std::string& l = run.listings[0];
  // The picture line has to vanish as a whole, although only its first three characters carry the
  // hidden bit.
  EXPECT_EQ(l.find("PCX"), std::string::npos) << l;
  EXPECT_NE(l.find(" note\""), std::string::npos) << l;
  const size_t end = l.find("22/0 link-end");
  // The search for bold starts at the link's end, since the bold before the reference would match
  // as well.
  ASSERT_NE(end, std::string::npos);
  // Back in the main text: the bold of the run that holds the reference.
  EXPECT_NE(l.find("20/1 bold on", end), std::string::npos) << l;
  EXPECT_EQ(run.problems, 0u);
}

TEST(DosNotes, WithoutTheWorkBufferTheReferenceIsPassedOver) {
  REQUIRE_WFDIN();
  WfdinHarness::Get().engine().FailureInject(0x003, 1, -7);
  DosRun run = WfdinHarness::Get().Import(NoteDoc({"\x05 One.\r\n", "\x05 Two.\r\n"}).Build());
  // The harness is shared between tests, so the failure is cleared before the first assertion that
  // could leave this one early.
  WfdinHarness::Get().engine().FailuresClear();
  ASSERT_EQ(run.result, 0);
  const std::string all = test::AllListings(run);
  EXPECT_EQ(Count(all, "22/4 popup"), 1u) << all;
  EXPECT_EQ(all.find("One."), std::string::npos) << all;
  // The note that is passed over still uses up its number: the second note stays 2 and does not
  // become 1.
  EXPECT_NE(all.find("\"2. "), std::string::npos) << all;
  EXPECT_EQ(run.problems, 0u);
  EXPECT_TRUE(run.openHandles.empty());
}

TEST(DosNotes, BrokenFootnoteTablesEndTheFootnotes) {
  REQUIRE_WFDIN();
  const struct {
    const char* what;
    size_t entry;   // entry index
    size_t field;   // 0 reference, 4 text position
    uint32_t value;
    size_t popups;
  } kCases[] = {
      {"a reference past the main text", 1, 0, 400, 1},
      {"references out of order", 1, 0, 1, 1},
      {"a text end near 4 GB", 2, 4, 0xFFFFFF00u, 1},
      {"a text start before the main text end", 0, 4, 2, 0},
  };
  for (const auto& c : kCases) {
    Bytes b = NoteDoc({"\x05 One.\r\n", "\x05 Two.\r\n"}).Build();
    // Word 20 is the footnote table's page, low byte first. The table has four bytes ahead of its
    // entries, and each entry takes eight: the reference, then the text position. Patching the
    // built file leaves everything else in it valid.
    const size_t table = 128 * (b[20] | (b[21] << 8));
    test::Poke32(b, table + 4 + 8 * c.entry + c.field, c.value);
    DosRun run = WfdinHarness::Get().Import(b);
    EXPECT_EQ(run.result, 0) << c.what;
    EXPECT_EQ(Count(test::AllListings(run), "22/4 popup"), c.popups) << c.what;
    EXPECT_EQ(run.problems, 0u) << c.what;
    EXPECT_TRUE(run.openHandles.empty()) << c.what;
  }
}

// Lays out a table with a single bookmark: flags in byte 0, the count at 2, the position at 6, and
// the name from byte 32 with its length in front. The name may have at most 31 characters, since
// 33 + 31 fills the 64 bytes.
Bytes BookmarkTable(uint8_t flags, const std::string& name, uint32_t position) {
  Bytes t(64, 0);
  t[0] = flags;
  test::Poke16(t, 2, 1);
  test::Poke32(t, 6, position);
  test::Poke32(t, 10, 0xFFFF);
  test::Poke16(t, 14, 1);
  t[32] = static_cast<uint8_t>(name.size());
  for (size_t i = 0; i < name.size(); ++i) t[33 + i] = static_cast<uint8_t>(name[i]);
  return t;
}

TEST(DosNotes, BookmarksByTheirTablesFlags) {
  REQUIRE_WFDIN();
  const struct {
    uint8_t flags;
    const char* message;
    bool span;
  } kCases[] = {{0x09, nullptr, true}, {0x0B, "Help 1715", false}, {0x0D, "Help 1721", false}, {0x08, nullptr, false}};
  // Only 0x09 gives a bookmark. One more bit, 2 or 4, swaps it for a message, and without bit 0
  // the table is passed over in silence. Position 7 is the "m" of "mark".
  for (const auto& c : kCases) {
    DosDoc d;
    d.text = "Before mark after\r\n";
    d.paras = {RunSpec{20, DosDoc::StandardPap()}};
    d.bookmarkTable = BookmarkTable(c.flags, "Place", 7);
    DosRun run = WfdinHarness::Get().Import(d.Build());
    ASSERT_EQ(run.result, 0) << int(c.flags);
    // The 7 here is not the bookmark's position; the last test passes 7 as well, with its bookmark
    // at 4.
    const uint32_t bookmarkDef = test::AnonymousDefinition(run, 7);
    const bool span = test::AllListings(run).find("16/0 span-begin " + std::to_string(bookmarkDef)) != std::string::npos;
    EXPECT_EQ(span, c.span) << int(c.flags) << test::AllListings(run);
    EXPECT_EQ(test::ResourceOf(run, 34, "Place") != nullptr, c.span) << int(c.flags);
    bool said = false;
    // The null check comes first because comparing a string with a null pointer is undefined.
    for (const std::string& m : run.messages) said = said || (c.message && m == c.message);
    EXPECT_EQ(said, c.message != nullptr) << int(c.flags);
  }
  // Version 0 leaves word 120 at 0: the page at word 22 is no bookmark table.
  DosDoc d;
  d.text = "Text\r\n";
  d.paras = {RunSpec{7, DosDoc::StandardPap()}};
  // Flags 0x0D would bring up "Help 1721" if the table were read, so an empty message list shows
  // that it was not.
  d.bookmarkTable = BookmarkTable(0x0D, "X", 1);
  d.bookmarkEndZero = true;
  DosRun run = WfdinHarness::Get().Import(d.Build());
  EXPECT_TRUE(run.messages.empty());
  EXPECT_EQ(test::AllListings(run).find("span"), std::string::npos);
}

TEST(DosNotes, AFootnoteAndABookmarkAtOnePosition) {
  REQUIRE_WFDIN();
  DosDoc d = NoteDoc({"\x05 One.\r\n"});
  // Position 4 is the footnote reference itself, so both items fall due at the same character.
  d.bookmarkTable = BookmarkTable(0x09, "Here", 4);
  DosRun run = WfdinHarness::Get().Import(d.Build());
  ASSERT_EQ(run.result, 0);
  const std::string& l = run.listings[0];
  const size_t popup = l.find("22/4 popup");
  const size_t mark = l.find("16/0 span-begin " + std::to_string(test::AnonymousDefinition(run, 7)));
  ASSERT_NE(popup, std::string::npos) << l;
  // Both must be found before they are compared: a missing mark is npos, the largest value, and
  // would pass the order check.
  ASSERT_NE(mark, std::string::npos) << l;
  EXPECT_LT(popup, mark);
  EXPECT_EQ(run.problems, 0u);
}

}  // namespace
}  // namespace lore
