// The main file's layout (definition include, header, footer, records and
// their separators), the entry's flag test, the refusal of an existing
// definition file, progress and cancel, and the records that cannot be read.
#include <signal.h>
#include <sys/resource.h>

#include <cstring>

#include "tests/tagged_export/tag_export_fixture.h"

namespace lore::test {
namespace {

using host::ConversionLog;

// These op codes pick the engine call that FailureInject makes fail, and kRefused is the result
// that call then gives. Injections come after the levels, resources and records are made, so that
// the failure meets the export and not the setup.
constexpr uint16_t kRecordOpenOp = 0x706;
constexpr uint16_t kRecordCloseOp = 0x700;
constexpr uint16_t kLevelNameGetOp = 0x604;
constexpr uint16_t kWorkBufferLockOp = 0x003;
constexpr int16_t kRefused = -126;

using TaggedLayout = TaggedExportTest;

TEST_F(TaggedLayout, NoRecordsWritesTheIncludeAndTheWholeDefinitionFile) {
  ConversionLog log;
  ASSERT_EQ(Export(host::kExportWrite, &log), 0);
  EXPECT_EQ(main_, kMainHead);
  EXPECT_EQ(definitions_, std::string(kDefinitionHead) + kUntitled);
  ASSERT_EQ(log.progress.size(), 1u);
  // An empty lorebank still gets its closing report. The count there is one less than the number
  // of records: two records give 1, as the next test expects, and none wraps round to 0xFFFFFFFF.
  EXPECT_EQ(log.progress[0].percent, 100);
  EXPECT_EQ(log.progress[0].count, 0xFFFFFFFFu);
}

TEST_F(TaggedLayout, RecordsAreSeparatedByOneLineEndAndTheLastHasNone) {
  Record("one");
  Record("two");
  ConversionLog log;
  ASSERT_EQ(Export(host::kExportWrite, &log), 0);
  EXPECT_EQ(main_, std::string(kMainHead) + "<RD>one\r\n<RD>two");
  ASSERT_EQ(log.progress.size(), 3u);
  EXPECT_EQ(log.progress[1].percent, 50);
  EXPECT_EQ(log.progress[1].count, 1u);
  EXPECT_EQ(log.progress[2].percent, 100);
  EXPECT_EQ(log.progress[2].count, 1u);
}

TEST_F(TaggedLayout, HeaderFooterLevelsAndGroupsStandWhereTheReaderLooks) {
  const uint32_t chapter = Level("Chapter");
  Level("Sub level", chapter);
  // The header's tokens are decoded as a record's are.
  Qrx header;
  CharFormat size;
  // Sizes are in twentieths of a point, so 200 comes out as <PT:10>. The literal "<" before it is
  // doubled, which is why the expected header holds three in a row.
  size.size = 200;
  header.Text("Head<");
  CharSizeWrite(header, kHasSize, size);
  Resource(5, "Header", header.str());
  // The byte 9 at the end is written as a line end followed by <HR>.
  Resource(5, "Footer", std::string("Foot\x09", 5));
  // Kind -1 makes a record group. This name holds a blank and is therefore quoted in the <GR:>
  // code, while g2 stands bare.
  const uint32_t group = Definition(-1, "Group one", 0);
  const uint32_t other = Definition(-1, "g2", 0);
  const std::string first = Record("text", chapter);
  ASSERT_EQ(api().RecordGroupAdd(bank_.host, first, group), 0);
  ASSERT_EQ(api().RecordGroupAdd(bank_.host, first, other), 0);
  ASSERT_EQ(api().TitleSet(bank_.host, "The title"), 0);
  ASSERT_EQ(Export(), 0);
  EXPECT_EQ(main_, std::string(kMainHead) +
                       "<HE>Head<<<PT:10></HE>\r\n<FO>Foot\r\n<HR></FO>\r\n"
                       "<RD:Chapter><GR:\"Group one\"><GR:g2>text");
  EXPECT_EQ(definitions_,
            "<LN:Chapter,\"Sub level\">\r\n"
            "<LE:\"Normal Level\",\"Normal Level\">\r\n<LE:Chapter,Chapter>\r\n<LE:\"Sub level\",\"Sub level\">\r\n"
            "<TT:\"The title\">\r\n");
}

TEST_F(TaggedLayout, ALevelWhoseNameCannotBeReadGivesAPlainRecordCode) {
  Record("text", Level("Chapter"));
  // The level list and the level lines read the name by enumeration; the
  // record code asks for it by id.
  engine_.FailureInject(kLevelNameGetOp, 1, kRefused);
  ASSERT_EQ(Export(), 0);
  // The refused name costs the record its level argument but neither its text nor the success of
  // the export.
  EXPECT_EQ(main_, std::string(kMainHead) + "<RD>text");
}

TEST_F(TaggedLayout, TheFlagsDecideWhetherAnythingIsWritten) {
  Record("x");
  // Without the write flag the call returns 1 before it makes either file. With 0xFFFF the further
  // bits do not get in the way.
  EXPECT_EQ(Export(0), 1);
  EXPECT_FALSE(PathExists(MainPath()));
  EXPECT_FALSE(PathExists(DefinitionPath()));
  EXPECT_EQ(Export(0xFFFF), 0);
  EXPECT_EQ(main_, std::string(kMainHead) + "<RD>x");
  // The output exists now: refused.
  EXPECT_EQ(Export(0x0001), -101);
}

TEST_F(TaggedLayout, AnExistingDefinitionFileIsRefusedAndLeftAlone) {
  Record("x");
  { std::ofstream(DefinitionPath()) << "keep me"; }
  EXPECT_EQ(Export(), -101);
  // The main file is made before the definition file is tried, so a refusal at the second step has
  // to undo the first.
  EXPECT_FALSE(PathExists(MainPath())) << "the main file made by this call is removed";
  EXPECT_EQ(FileText(DefinitionPath()), "keep me");
}

TEST_F(TaggedLayout, ACancelKeepsTheRecordsWrittenAndLeavesOutTheTail) {
  Record("one");
  Record("two");
  ASSERT_EQ(api().TitleSet(bank_.host, "T"), 0);
  host::CallbackOptions callbacks;
  // Reports are counted from 1 here. The second is the 50 percent one, which comes after "one" and
  // before "two".
  callbacks.cancelAtProgress = 2;
  ConversionLog log;
  ASSERT_EQ(Export(host::kExportWrite, &log, callbacks), 0);
  // The separator after "one" is already written when the cancel takes effect. The result is still
  // 0, and the missing title line is what shows in the definition file that the export stopped
  // early.
  EXPECT_EQ(main_, std::string(kMainHead) + "<RD>one\r\n");
  EXPECT_EQ(definitions_, kDefinitionHead);
}

TEST_F(TaggedLayout, ARecordThatCannotBeOpenedIsSkippedAndTheExportGoesOn) {
  Record("one");
  Record("two");
  ASSERT_EQ(api().TitleSet(bank_.host, "T"), 0);
  engine_.FailureInject(kRecordOpenOp, 1, kRefused);
  ASSERT_EQ(Export(), 0);
  // The skipped record leaves no separator behind, and unlike after a cancel the title line is
  // still written.
  EXPECT_EQ(main_, std::string(kMainHead) + "<RD>two");
  EXPECT_EQ(definitions_, std::string(kDefinitionHead) + "<TT:T>\r\n");
}

TEST_F(TaggedLayout, ARecordThatCannotBeClosedEndsTheExportWithAFailure) {
  Record("one");
  Record("two");
  engine_.FailureInject(kRecordCloseOp, 1, kRefused);
  EXPECT_EQ(Export(), 2);
  // The close comes after the record's text is out, so "one" and its line end stay in the file.
  // Result 2 and the missing title line tell this from a skipped record.
  EXPECT_EQ(main_, std::string(kMainHead) + "<RD>one\r\n");
  EXPECT_EQ(definitions_, kDefinitionHead);
}

TEST_F(TaggedLayout, AShortWriteEndsTheExportWithTwo) {
  Record(std::string(10000, 'w'));
  Record("two");
  // Files of this process may not grow beyond 1000 bytes while it runs.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // Lowering just the soft limit lets the process raise it again afterwards without privileges.
  small.rlim_cur = 1000;
  // By default SIGXFSZ ends the process. With the signal ignored, the write past the limit fails
  // with an error that the filter can report.
  auto previous = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const int16_t result = Export();
  // The limit holds for the whole process, so it is lifted before the checks, whose own output may
  // go to a file.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous);
  EXPECT_EQ(result, 2);
  EXPECT_LE(main_.size(), 1000u);
}

TEST_F(TaggedLayout, ATokenWhoseWorkBufferCannotBeHadIsPassedOverByItsLength) {
  LinkRecord jump;
  jump.kind = 1;
  jump.styleId = Resource(kClassLinkStyle, "L", CharStyle(CharFormat{}));
  jump.destinationId = Resource(33, "Dest", "");
  Qrx q;
  q.Text("a");
  LinkWrite(q, jump, 0, 0, 0);
  q.Text("b");
  LinkRecord end;
  LinkWrite(q, end, 0, 0, 0);
  Record(q.str());
  // The refusal hits the jump's opening token. Its stored length still leads to the "b" behind it,
  // and the later end token is decoded as usual, which leaves an <EL> without an opening code.
  engine_.FailureInject(kWorkBufferLockOp, 1, kRefused);
  ASSERT_EQ(Export(), 0);
  EXPECT_EQ(main_, std::string(kMainHead) + "<RD>ab<EL>");
}

TEST_F(TaggedLayout, ATitlePageShorterThanItsTwoIdsNamesNone) {
  // Two ids of four bytes need 8 bytes; 7 is one short, so no title page line is written.
  Resource(2, "Title Page", std::string(7, '\x02'));
  ASSERT_EQ(Export(), 0);
  EXPECT_EQ(definitions_, std::string(kDefinitionHead) + kUntitled);
}

// With the tagged-text import built: a lorebank with header, footer,
// levels, groups, two records, every document-information item and a
// title page imports without a parse error and exports to the same files.
TEST_F(TaggedLayout, EverythingAroundTheRecordsImportsAndExportsTheSame) {
  if (!PathExists(LORE_LIB_DIR "/tabularin.so"))
    GTEST_SKIP() << "the round trip waits for the tagged-text import (tabularin)";
  const uint32_t chapter = Level("Chapter");
  const uint32_t sub = Level("Sub level", chapter);
  Qrx header;
  CharFormat size;
  size.size = 200;
  header.Text("Head<");
  CharSizeWrite(header, kHasSize, size);
  Resource(5, "Header", header.str());
  Resource(5, "Footer", std::string("Foot\x09", 5));
  const uint32_t group = Definition(-1, "Group one", 0);
  const uint32_t other = Definition(-1, "g2", 0);
  const std::string first = Record("text", chapter);
  ASSERT_EQ(api().RecordGroupAdd(bank_.host, first, group), 0);
  ASSERT_EQ(api().RecordGroupAdd(bank_.host, first, other), 0);
  // This record shares g2 with the first one and sits on the second level, so a group with several
  // members is covered too.
  ASSERT_EQ(api().RecordGroupAdd(bank_.host, Record("more", sub), other), 0);
  Record("plain");
  // The inner quotes make the writer quote these texts and the import undo it.
  for (const char* item : {"Author", "Subject", "Abstract", "Comment", "Revision Date", "Query"})
    Resource(2, item, std::string(item) + " \"text\"");
  const uint32_t sound = Resource(4, "Sound", std::string("\x01\x80", 2));
  // The explicit length is needed because the data starts with null bytes: 2 nulls, 10 characters
  // of path and 1 closing null make 13. Without it the string would be empty.
  const uint32_t pic = Resource(0x8001, "Pic", std::string("\x00\x00/tmp/p.wav\x00", 13));
  Qrx ref;
  ObjectRef object;
  object.classId = sound;
  object.objectId = pic;
  ObjectRefWrite(ref, object);
  Record(ref.str());
  std::string titlePage(8, '\0');
  // The title page holds the class id in bytes 0 to 3 and the object id in bytes 4 to 7.
  std::memcpy(&titlePage[0], &sound, 4);
  std::memcpy(&titlePage[4], &pic, 4);
  Resource(2, "Title Page", titlePage);
  ASSERT_EQ(api().TitleSet(bank_.host, "The title"), 0);
  ASSERT_EQ(Export(), 0);

  // The second export uses the same file name in another folder, because the main file names its
  // definition file in its first line and would otherwise differ there.
  const SecondExport second = ImportAndExportAgain();
  for (const std::string& message : second.problems) ADD_FAILURE() << "import: " << message;
  // Codes the import does not know are dropped by it and cannot come back, so the comparison is
  // skipped then. Other import messages have already failed the test above.
  if (!second.pending.empty())
    GTEST_SKIP() << "the second export is compared once the import reads"
                 << SecondExport::PendingText(second.pending);
  // TextParting gives an empty string for equal texts, and otherwise the byte where they part with
  // some text around it, which then shows in the failure message.
  EXPECT_EQ(TextParting(main_, second.main), "");
  EXPECT_EQ(TextParting(definitions_, second.definitions), "");
}

}  // namespace
}  // namespace lore::test
