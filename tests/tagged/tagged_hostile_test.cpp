// Hostile and unusual tagged texts: long look-aheads, long comments and
// names, headers left open, definition files that are no files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "framework/qrx_listing.h"
#include "tests/tagged/tagged_test_support.h"

namespace lore {
namespace {

// Feeds the importer oversized, unfinished or oddly named input and checks that it reports the
// fault, keeps the remaining text and leaves no handle open. Each test builds a TaggedHarness,
// writes extra files into its directory where needed, calls Import and then looks at the messages,
// the records or a listing of the bank. Some tests loop over several inputs with one harness, and
// their checks expect the bank to hold the records of the latest import alone. MessageLines
// reduces the messages to the complaints, and QrxListingCheck tells whether stored record text is
// well formed.
#define REC(n) "  \"Record " #n "\" level 0 \"Normal Level\"\n"

// Drops the position lines, so that tests can compare complaints without working out offsets.
// Calling rfind with position 0 tests for a prefix only, so a message that merely contains the
// words is kept.
std::vector<std::string> MessageLines(const TaggedImportResult& r) {
  std::vector<std::string> lines;
  for (const std::string& m : ParseMessages(r.messages))
    if (m.rfind("ERROR located", 0) != 0) lines.push_back(m);
  return lines;
}

TEST(TaggedHostile, IncludeAfterMoreThanAWindowOfWhiteSpaceIsFound) {
  TaggedHarness h;
  ASSERT_TRUE(h.ready()) << h.problem();
  h.dir.Put("levels.def", "<LN:Deep>");
  // 4503 characters of white space come before the include. If the search gave up early, the
  // notice about the default file would appear and level Deep would be unknown.
  const std::string blanks = std::string(3000, ' ') + std::string(1500, '\n') + "\t\r\n";
  const TaggedImportResult r = h.Import(blanks + "<DI:levels.def><RD:Deep>x", "");
  EXPECT_TRUE(r.messages.empty()) << r.messages.front();
  EXPECT_EQ(r.records, "records\n  \"Record 1\" level 1 \"Deep\"\n    heading\n    \"x\"\n    heading\n");
}

TEST(TaggedHostile, CommentsUpToATokenAreKeptLongerOnesAreText) {
  TaggedHarness h;
  ASSERT_TRUE(h.ready()) << h.problem();
  struct Case {
    size_t length;
    bool kept;
  };
  // The first two lengths sit on either side of the limit: 32767 is kept and 32768 is not,
  // whatever figure the message names. The larger ones check that far longer comments end the same
  // way.
  for (const Case c : {Case{32767, true}, Case{32768, false}, Case{40000, false}, Case{70000, false}}) {
    SCOPED_TRACE(c.length);
    const std::string body(c.length, 'c');
    const TaggedImportResult r = h.Import("<DI:doc.def><RD><CM>" + body + "</CM>z", "");
    const std::vector<host::RecordView> records = h.engine.Records(h.bank);
    ASSERT_EQ(records.size(), 1u);
    const std::string& text = records[0].text;
    // The bytes must form a valid record stream whether the comment was stored as a code or fell
    // back to plain text.
    EXPECT_TRUE(QrxListingCheck(reinterpret_cast<const uint8_t*>(text.data()), text.size()).ok());
    if (c.kept) {
      EXPECT_TRUE(r.messages.empty());
      EXPECT_EQ(text.size(), 4 + c.length + 1);  // 20, 14, two length bytes, text, 'z'
    } else {
      // The text is compared under EXPECT_TRUE, so a mismatch prints its size and not two strings
      // of up to 70001 characters.
      EXPECT_EQ(MessageLines(r), std::vector<std::string>{
                                     "CM:  Comment size exceeds limit of 65,535 characters.\r\n"});
      // The comment's text; its end code, met without a comment, does nothing.
      EXPECT_TRUE(text == body + "z") << text.size() << " bytes";
    }
  }
}

TEST(TaggedHostile, ManyUnendedCommentsAreEachReportedOnce) {
  TaggedHarness h;
  ASSERT_TRUE(h.ready()) << h.problem();
  std::string main = "<DI:doc.def><RD>";
  for (int i = 0; i < 20000; ++i) main += "<CM>x";
  const TaggedImportResult r = h.Import(main, "");
  const std::vector<std::string> lines = MessageLines(r);
  // Exactly one complaint for each <CM>: an unended comment must not swallow the codes after it,
  // nor be reported again when the next one is met.
  ASSERT_EQ(lines.size(), 20000u);
  EXPECT_EQ(lines.back(), "CM:  No end comment code (</CM>) to match begin comment code.\r\n");
  EXPECT_TRUE(r.open.empty());
}

TEST(TaggedHostile, HeaderLeftOpenEndsAtTheRecordAndAtTheEndOfTheFile) {
  TaggedHarness h;
  ASSERT_TRUE(h.ready()) << h.problem();
  // The first header is ended by <RD>, the second input's footer by the end of the file. Both draw
  // the same message, with the letters HE even for the footer.
  for (const char* main : {"<DI:doc.def><HE>head<RD>body", "<DI:doc.def><FO>foot"}) {
    SCOPED_TRACE(main);
    const TaggedImportResult r = h.Import(main, "");
    EXPECT_EQ(MessageLines(r), std::vector<std::string>{
                                   "HE:  Cannot declare header or footer within a record.\r\n"});
    EXPECT_TRUE(r.open.empty());
    host::ListingOptions only;
    // Switches off the sections that are not looked at, so the search below cannot match text in a
    // record.
    only.records = only.levels = only.definitions = only.access = only.properties = false;
    const std::string listing = h.Listing(only);
    const bool header = std::string(main).find("<HE>") != std::string::npos;
    EXPECT_NE(listing.find(header ? "\"Header\" flag 0, 4 bytes\n      \"head\""
                                           : "\"Footer\" flag 0, 4 bytes\n      \"foot\""),
              std::string::npos)
        << listing;
    // The footer input has no <RD>, so there is no record to compare.
    if (header) {
      EXPECT_EQ(r.records, "records\n" REC(1) "    \"body\"\n");
    }
  }
}

TEST(TaggedHostile, HeaderTooLongOrTwiceIsDropped) {
  TaggedHarness h;
  ASSERT_TRUE(h.ready()) << h.problem();
  const TaggedImportResult r = h.Import(
      "<DI:doc.def><HE>" + std::string(5000, 'h') + "</HE><HE>again</HE><RD>x", "");
  // The second header draws two lines: it is refused when it opens, and the last complaint still
  // follows although its text is only five characters long. The refusal also shows that a header
  // dropped for its length counts as existing.
  EXPECT_EQ(MessageLines(r),
            (std::vector<std::string>{"HE:  Header or footer text too long.\r\n",
                                      "HE:  Header or footer already exists in the lorebank.\r\n",
                                      "HE:  Header or footer text too long.\r\n"}));
  // Neither dropped header may spill its text into the record that follows.
  EXPECT_EQ(r.records, "records\n" REC(1) "    \"x\"\n");
  EXPECT_TRUE(r.open.empty());
}

TEST(TaggedHostile, DefinitionFileThatIsNoFileIsError55) {
  TaggedHarness h;
  ASSERT_TRUE(h.ready()) << h.problem();
  ::mkdir(h.dir.File("folder.def").c_str(), 0700);
  // Opening a FIFO for reading normally blocks until a writer appears, and none does here. The
  // importer must refuse it without waiting, or the test hangs.
  ASSERT_EQ(::mkfifo(h.dir.File("fifo.def").c_str(), 0600), 0);
  for (const char* name : {"folder.def", "fifo.def"}) {
    SCOPED_TRACE(name);
    const TaggedImportResult r = h.Import(std::string("<DI:") + name + "><RD>a", "");
    EXPECT_EQ(MessageLines(r),
              std::vector<std::string>{"DI:  Unable to open definition file.\r\n"});
    EXPECT_EQ(r.records, "records\n" REC(1) "    \"a\"\n");
  }
}

TEST(TaggedHostile, MainFileNamedAsItsOwnDefinitionFile) {
  TaggedHarness h;
  ASSERT_TRUE(h.ready()) << h.problem();
  // In the main file both codes are valid, so the complaints can come only from the second
  // reading. DI is unknown there, which also keeps the file from including itself without end.
  const TaggedImportResult r = h.Import("<DI:doc.txt><RD>a", "");
  // Read as a definition file it holds two unknown codes and no '>' after
  // the include's name.
  EXPECT_EQ(MessageLines(r), (std::vector<std::string>{"DI:  Function code id unrecognized.\r\n",
                                                       "RD:  Function code id unrecognized.\r\n"}));
  EXPECT_EQ(r.records, "records\n" REC(1) "    \"a\"\n");
}

TEST(TaggedHostile, IncludeNameIsMatchedWithoutRegardToCase) {
  TaggedHarness h;
  ASSERT_TRUE(h.ready()) << h.problem();
  // The name on disk differs in case from the one in the include, so on a case-sensitive file
  // system opening the name as written would fail.
  h.dir.Put("Levels.Def", "<LN:L>");
  const TaggedImportResult r = h.Import("<DI:LEVELS.DEF><RD:L>", "");
  EXPECT_TRUE(r.messages.empty());
  // The record has no text of its own, so only the two heading marks of its level are listed.
  EXPECT_EQ(r.records, "records\n  \"Record 1\" level 1 \"L\"\n    heading\n    heading\n");
}

TEST(TaggedHostile, DosIncludeNameIsTranslated) {
  TaggedHarness h;
  ASSERT_TRUE(h.ready()) << h.problem();
  ::mkdir(h.dir.File("sub").c_str(), 0700);
  h.dir.Put("sub/levels.def", "<LN:L>");
  // The drive letter is dropped and the backslash becomes a separator, which leads to
  // sub/levels.def in the harness directory.
  const TaggedImportResult r = h.Import("<DI:\"C:sub\\levels.def\"><RD:L>", "");
  EXPECT_TRUE(r.messages.empty()) << r.messages.front();
  EXPECT_EQ(r.records, "records\n  \"Record 1\" level 1 \"L\"\n    heading\n    heading\n");
}

// Object files are named relative to the definition file; one that is
// missing leaves no object behind.
TEST(TaggedHostile, ObjectFilesBesideTheDefinitionFile) {
  TaggedHarness h;
  ASSERT_TRUE(h.ready()) << h.problem();
  ::mkdir(h.dir.File("defs").c_str(), 0700);
  h.dir.Put("defs/pic.bmp", "picture bytes");
  // Pic exists only inside defs, so finding it proves that names are resolved from there and not
  // from the main file's directory. Its 13 bytes are the length of "picture bytes". Kept names a
  // file that the test never creates, yet LI still has it stored.
  h.dir.Put("defs/objects.def",
            "<CL:Bitmap><OD:Pic,Bitmap,pic.bmp><OD:Gone,Bitmap,missing.bmp>"
            "<OD:Kept,Bitmap,\"C:\\pics\\x.bmp\",LI>");
  const TaggedImportResult r = h.Import("<DI:defs/objects.def><RD>x", "");
  EXPECT_TRUE(r.open.empty());
  host::ListingOptions only;
  only.records = only.levels = only.definitions = only.access = only.properties = false;
  const std::string listing = h.Listing(only);
  EXPECT_NE(listing.find("\"Pic\" flag 0, 13 bytes"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("\"Gone\""), std::string::npos) << listing;
  // A path-only object keeps the name as given.
  EXPECT_NE(listing.find("\"Kept\" flag 0, 16 bytes"), std::string::npos) << listing;
}

// Stored picture data carries creation flag 1, which the export marks
// with `CP`: the object comes back with it, loaded as without the keyword.
TEST(TaggedHostile, StoredObjectMarkedCPKeepsItsCreationFlag) {
  TaggedHarness h;
  ASSERT_TRUE(h.ready()) << h.problem();
  h.dir.Put("pic.bmp", "picture bytes");
  // Both objects load the same file and differ only in CP, so the flag must be the only difference
  // between their listings: 13 bytes each.
  const TaggedImportResult r =
      h.Import("<DI:doc.def><RD>x", "<CL:Bitmap><OD:Packed,Bitmap,pic.bmp,CP><OD:Plain,Bitmap,pic.bmp>");
  EXPECT_TRUE(r.messages.empty()) << r.messages.front();
  host::ListingOptions only;
  only.records = only.levels = only.definitions = only.access = only.properties = false;
  const std::string listing = h.Listing(only);
  EXPECT_NE(listing.find("\"Packed\" flag 1, 13 bytes"), std::string::npos) << listing;
  EXPECT_NE(listing.find("\"Plain\" flag 0, 13 bytes"), std::string::npos) << listing;
}

TEST(TaggedHostile, LongRecordTextIsFlushedWhole) {
  TaggedHarness h;
  ASSERT_TRUE(h.ready()) << h.problem();
  const std::string body(100000, 'x');
  const TaggedImportResult r = h.Import("<DI:doc.def><RD>" + body + "<BD+>", "");
  const std::vector<host::RecordView> records = h.engine.Records(h.bank);
  ASSERT_EQ(records.size(), 1u);
  // The four extra bytes come from <BD+>: 100000 characters and the code make 100004. A smaller
  // size would mean that text was lost before the code was written.
  EXPECT_EQ(records[0].text.size(), body.size() + 4);
  EXPECT_TRUE(r.open.empty());
}

TEST(TaggedHostile, EndOfFileInsideCodesAndNames) {
  TaggedHarness h;
  ASSERT_TRUE(h.ready()) << h.problem();
  // Each input stops at a different point: inside a code's letters, a quoted name, an argument
  // list or an open comment. The definition text breaks off inside an item list as well, so both
  // readers meet the end of their file early.
  for (const char* main : {"<RD>a<", "<RD>a</", "<RD>a<F", "<RD>a<FT:\"Ari", "<RD>a<TS:1,",
                           "<RD>a<BR:1,2", "<RD>a<FT:A,", "<RD>a<CM>", "<RD:\"x"}) {
    SCOPED_TRACE(main);
    const TaggedImportResult r = h.Import(std::string("<DI:doc.def>") + main, "<PA:P,FT:A,");
    EXPECT_EQ(r.result, 0);
    EXPECT_TRUE(r.open.empty());
  }
}

TEST(TaggedHostile, DeeplyNestedPopupsStayBoundedAndWellFormed) {
  TaggedHarness h;
  ASSERT_TRUE(h.ready()) << h.problem();
  std::string main = "<DI:doc.def><RD>";
  // Opens 256 popups inside one another without closing any, then adds 256 links that are each
  // closed.
  for (int i = 0; i < 256; ++i) main += "<PW:S,1,1>p";
  for (int i = 0; i < 256; ++i) main += "<LT>t<EL>";
  main += "<RD>after";
  const TaggedImportResult r = h.Import(main, "<ST:S,LK>");
  EXPECT_TRUE(r.open.empty());
  const std::vector<host::RecordView> records = h.engine.Records(h.bank);
  ASSERT_EQ(records.size(), 2u);
  for (const host::RecordView& record : records) {
    // However many levels were accepted, what was stored must still be well formed in both
    // records.
    const QrxListingResult listing = QrxListingCheck(
        reinterpret_cast<const uint8_t*>(record.text.data()), record.text.size());
    EXPECT_TRUE(listing.ok()) << listing.problems.front();
  }
  // Popups left open must end with their record; nothing of them may reach the next one.
  EXPECT_EQ(records[1].text, "after");
}

}  // namespace
}  // namespace lore
