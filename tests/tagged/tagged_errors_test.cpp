// The parse-error lines exactly as the host receives them, the passes that
// deliver them, and how engine failures and a cancel end an import.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tagged/tagged_test_support.h"

namespace lore {
namespace {

using Lines = std::vector<std::string>;

// Imports short tagged texts through TaggedHarness and checks the message lines handed back, the
// result code, the records kept and the handles left open. Import takes the main text and the
// definition text, which the messages call doc.txt and doc.def, and where a test needs them the
// passes and callbacks. A parse fault arrives as two lines, first its position and then two
// letters with the complaint. The tables kLetters and kFailures each drive one parameterised test.
// The closing tests tell the endings apart: 2 after an injected engine failure, 0 after a cancel.
TEST(TaggedErrors, DefinitionAndMainFileFaultsNameTheirFileAndCountTheirOwnLines) {
  TaggedHarness h;
  ASSERT_TRUE(h.ready()) << h.problem();
  const TaggedImportResult r = h.Import("<DI:doc.def>\r\n<RD>a\r\nb\n<ZZ>", "<LN:A>\r\n\r\n  <ST:S,XX>");
  EXPECT_EQ(r.result, 0);
  const Lines expected = {
      "ERROR located in File=doc.def at Line=3, Line Offset=10, File Offset=20:",
      "ST:  Invalid style type id code.\r\n",
      "ERROR located in File=doc.txt at Line=4, Line Offset=3, File Offset=26:",
      "ZZ:  Function code id unrecognized.\r\n",
  };
  EXPECT_EQ(r.messages, expected);
}

TEST(TaggedErrors, LineEndsOfEveryKindCountOnce) {
  TaggedHarness h;
  ASSERT_TRUE(h.ready()) << h.problem();
  // CR LF, CR, LF and FF each end one line; the fault is on line 6.
  const TaggedImportResult r = h.Import("<DI:doc.def><RD>1\r\n2\r3\n4\f5\r\n<ZZ>", "");
  const Lines expected = {
      "ERROR located in File=doc.txt at Line=6, Line Offset=3, File Offset=31:",
      "ZZ:  Function code id unrecognized.\r\n",
  };
  EXPECT_EQ(r.messages, expected);
}

// The test puts the include of doc.def in front of main, so a row leaves it out; definitions
// becomes the text of that file.
struct LettersCase {
  const char* name;
  std::string main;
  std::string definitions;
  std::string message;  // the one message line expected
};

// The letters are not always those of the code as written: </FO> is reported as HE, and a bad IT
// item as PA, the definition it belongs to, while a bad PT item keeps its own letters. The length
// 6 in the control character row is four for <RD>, one for the letter and one for the byte 0x02.
const LettersCase kLetters[] = {
    {"EndOfFooterShowsHE", "<RD>a</FO>", "", "HE:  Attempt to end header or footer without starting it.\r\n"},
    {"EndFormShowsNoSlash", "<RD>a</ZZ>", "", "ZZ:  Function code id unrecognized.\r\n"},
    {"AttributeItemShowsItsOwnCode", "<RD>", "<ST:S,CS,PT:>", "PT:  Invalid text or name field.\r\n"},
    {"SignFormShowsTheDefinition", "<RD>", "<PA:P,IT:>", "PA:  '+' or '-' expected.\r\n"},
    {"InvalidCharacterShowsRD", std::string("<RD>a\x02", 6), "", "RD:  Invalid or reserved character in text.\r\n"},
    {"ContentCodeInTheDefinitionFile", "<RD>", "<HR>", "HR:  Function code id unrecognized.\r\n"},
    {"QueryLinksLorebankShowsNT", "<RD><QL:S,q,RH,></QL>", "<ST:S,LK>", "NT:  Invalid text or name field.\r\n"},
    {"ObjectBorderShowsDashes", "<RD><OB:O,C,BR,>", "<CL:C>", "--:  Invalid text or name field.\r\n"},
};

class TaggedLetters : public ::testing::TestWithParam<LettersCase> {};

TEST_P(TaggedLetters, MessageLineShowsTheseLetters) {
  const LettersCase& c = GetParam();
  TaggedHarness h;
  ASSERT_TRUE(h.ready()) << h.problem();
  const TaggedImportResult r = h.Import("<DI:doc.def>" + c.main, c.definitions);
  // One fault must give exactly a position line and a message line. This is an ASSERT because the
  // next check indexes the second entry.
  ASSERT_EQ(r.messages.size(), 2u) << (r.messages.empty() ? "" : r.messages[0]);
  EXPECT_EQ(r.messages[1], c.message);
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Failures then print the row's name.
void PrintTo(const LettersCase& c, std::ostream* os) { *os << c.name; }

// GoogleTest needs names that are unique in the suite and made of letters and digits, so a new row
// must follow that too.
INSTANTIATE_TEST_SUITE_P(Letters, TaggedLetters, ::testing::ValuesIn(kLetters),
                         [](const ::testing::TestParamInfo<LettersCase>& p) {
                           return std::string(p.param.name);
                         });

// Every code of the two tables reaches a handler of its own: none of them
// is an unrecognised code in its file, and no content code is one in the
// definition file.
TEST(TaggedErrors, EveryCodeOfBothTablesIsRecognisedInItsFileOnly) {
  const char* const content[] = {
      "RD", "HE", "FO", "HR", "CR", "TB", "PB", "BD", "IT", "UN", "SO", "HD", "CD", "OU", "SH",
      "IX", "FT", "PT", "FC", "BC", "SP", "SB", "SS", "CS", "PS", "JU", "LH", "LS", "LW", "BP",
      "AP", "IN", "TS", "BR", "GR", "FD", "PN", "BK", "JD", "JL", "QL", "OL", "PW", "LT", "PL",
      "EL", "NT", "OB", "GP", "GD", "GT", "GI", "GF", "GA", "GM", "GQ", "CM", "DI"};
  const char* const definitions[] = {"LN", "LE", "PA", "ST", "FE", "PD", "CL",
                                     "OD", "TP", "TT", "AU", "SU", "AS", "RM",
                                     "RE", "DQ", "UG", "UR", "MS", "CM"};
  static_assert(sizeof(content) / sizeof(content[0]) == 58, "the 58 content codes");
  static_assert(sizeof(definitions) / sizeof(definitions[0]) == 20, "the 20 definition codes");
  TaggedHarness h;
  ASSERT_TRUE(h.ready()) << h.problem();
  const std::string unrecognised = ":  Function code id unrecognized.\r\n";
  for (const char* code : content) {
    const TaggedImportResult r = h.Import(std::string("<DI:doc.def><RD><") + code + ">", "");
    // The whole line is compared, so other complaints about a bare code, such as a missing
    // argument, do not fail the test.
    for (const std::string& m : r.messages) EXPECT_NE(m, code + unrecognised) << code;
    const TaggedImportResult d = h.Import("<DI:doc.def><RD>", std::string("<") + code + ">");
    // CM is the one code listed in both tables, so it is the only content code the definition file
    // must not refuse.
    const bool alsoDefinition = std::string(code) == "CM";
    bool refused = false;
    for (const std::string& m : d.messages) refused = refused || m == code + unrecognised;
    EXPECT_EQ(refused, !alsoDefinition) << code;
  }
  for (const char* code : definitions) {
    const TaggedImportResult d = h.Import("<DI:doc.def><RD>", std::string("<") + code + ":x>");
    for (const std::string& m : d.messages) EXPECT_NE(m, code + unrecognised) << code;
  }
}

TEST(TaggedErrors, UnreadableDefinitionFileShowsDIAndItsName) {
  TaggedHarness h;
  ASSERT_TRUE(h.ready()) << h.problem();
  const TaggedImportResult r = h.Import("<DI:missing.def>\r\n<RD>a", "");
  const Lines expected = {
      // The offsets are those of the main file, just after the include's name.
      "ERROR located in File=missing.def at Line=1, Line Offset=15, File Offset=15:",
      "DI:  Unable to open definition file.\r\n",
  };
  EXPECT_EQ(r.messages, expected);
  // The missing file does not end the import: the text after the include still becomes a record.
  EXPECT_EQ(r.records, "records\n  \"Record 1\" level 0 \"Normal Level\"\n    \"a\"\n");
}

TEST(TaggedErrors, WithoutIncludeTheDefaultNameIsTriedAndSaid) {
  TaggedHarness h;
  ASSERT_TRUE(h.ready()) << h.problem();
  const TaggedImportResult r = h.Import("<RD:A>a", "<LN:A>");
  // The notice stands alone, with no position line before it. The default file is then really
  // read, as level A is known to the record below.
  const Lines expected = {"Could not find \"<DI:\". Trying default file extension (.def)"};
  EXPECT_EQ(r.messages, expected);
  EXPECT_EQ(r.records,
            "records\n  \"Record 1\" level 1 \"A\"\n    heading\n    \"a\"\n    heading\n");
}

TEST(TaggedErrors, LevelsPassAndTextPassDeliverNothing) {
  TaggedHarness h;
  ASSERT_TRUE(h.ready()) << h.problem();
  // Each pass runs alone here, over faults in both files that a full pass would report.
  for (uint16_t pass : {host::kImportLevels, host::kImportText}) {
    const TaggedImportResult r = h.Import("<RD>a<ZZ><BD:x>", "<ZZ><ST:S,XX>", {pass});
    // The streamed operand is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(r.messages.empty()) << "pass " << pass << ": " << r.messages.front();
  }
}

// A call with both the full and the text pass reads the main file only, as
// a text pass does: the definition file's title is not set.
TEST(TaggedErrors, FullAndTextPassTogetherReadNoDefinitionFile) {
  TaggedHarness h;
  ASSERT_TRUE(h.ready()) << h.problem();
  // Reading doc.def would show twice, as a changed title and as a message for <ZZ>.
  const TaggedImportResult r = h.Import("<DI:doc.def><RD>a", "<TT:From the definitions><ZZ>",
                                        {host::kImportLevels, host::kImportFull | host::kImportText});
  EXPECT_EQ(r.result, 0);
  EXPECT_TRUE(r.messages.empty()) << r.messages.front();
  // With no title set, the engine gives the path of the bank file as the title.
  EXPECT_EQ(h.engine.Title(h.bank), h.dir.File("doc.LBK"));
}

TEST(TaggedErrors, LongFileNameFitsThePositionLine) {
  TaggedHarness h;
  ASSERT_TRUE(h.ready()) << h.problem();
  // With its extension the name is 204 characters long, and the position line must carry all of it
  // without cutting the numbers that follow.
  const std::string name(200, 'd');
  h.dir.Put(name + ".def", "<ZZ>");
  const TaggedImportResult r = h.Import("<DI:" + name + ".def><RD>", "");
  ASSERT_EQ(r.messages.size(), 2u);
  EXPECT_EQ(r.messages[0], "ERROR located in File=" + name +
                               ".def at Line=1, Line Offset=3, File Offset=3:");
}

// ---- How an import ends ---------------------------------------------------

struct FailureCase {
  const char* name;
  uint16_t opcode;
  // Which call of the opcode fails, counted from 1: with 2, the first call still succeeds.
  uint32_t nth;
  Lines messages;
  size_t records;  // records kept
  size_t open;     // handles the engine still holds (a close it refused)
};

// The imported text holds three records. When the second RecordNew fails, only the first record
// remains; when the second RecordListAdd fails, the second record already exists, so two remain
// and no message is sent. A refused RecordClose leaves one record and its handle open.
const FailureCase kFailures[] = {
    {"RecordNew", 0x705, 2, {"Error -5 in Record New."}, 1, 0},
    {"RecordListAdd", 0xA0B, 2, {}, 2, 0},
    {"RecordClose", 0x700, 1, {}, 1, 1},
    {"RecordWrite", 0x70B, 1, {"Error #-5 in call to Engine"}, 1, 0},
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class TaggedEngineFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(TaggedEngineFailure, EndsTheImportWithTwoAndKeepsWhatWasMade) {
  const FailureCase& c = GetParam();
  TaggedHarness h;
  ASSERT_TRUE(h.ready()) << h.problem();
  h.engine.FailureInject(c.opcode, c.nth, -5);
  const TaggedImportResult r = h.Import("<DI:doc.def><RD>a<RD>b<RD>c", "", {host::kImportFull});
  // Cleared before the bank is read back, so that no injected failure can disturb the checks.
  h.engine.FailuresClear();
  EXPECT_EQ(r.result, 2);
  EXPECT_EQ(r.messages, c.messages);
  EXPECT_EQ(h.engine.Records(h.bank).size(), c.records);
  EXPECT_EQ(r.open.size(), c.open);
}

INSTANTIATE_TEST_SUITE_P(Requests, TaggedEngineFailure, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<FailureCase>& p) {
                           return std::string(p.param.name);
                         });

TEST(TaggedProgress, CancelEndsWithZeroAndPercentagesStayWithinAHundred) {
  TaggedHarness h;
  ASSERT_TRUE(h.ready()) << h.problem();
  host::CallbackOptions callbacks;
  // The third progress call asks for the cancel. No further call may follow it, which the count of
  // three percentages below confirms.
  callbacks.cancelAtProgress = 3;
  std::vector<int16_t> percents;
  callbacks.onProgress = [&](int16_t percent, uint32_t) { percents.push_back(percent); };
  const TaggedImportResult r =
      h.Import("<DI:doc.def><RD>a<RD>b<RD>c<RD>d", "", {host::kImportFull}, callbacks);
  EXPECT_EQ(r.result, 0);
  // The records begun before the cancel, a and b, are kept whole; c and d are never made.
  EXPECT_EQ(r.records, "records\n  \"Record 1\" level 0 \"Normal Level\"\n    \"a\"\n"
                       "  \"Record 2\" level 0 \"Normal Level\"\n    \"b\"\n");
  ASSERT_EQ(percents.size(), 3u);
  for (int16_t p : percents) EXPECT_TRUE(p >= 0 && p <= 100) << p;
  EXPECT_TRUE(r.open.empty());
}

}  // namespace
}  // namespace lore
