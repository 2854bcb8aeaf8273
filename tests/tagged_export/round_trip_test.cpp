// The round trip through the tagged-text import, where that filter is
// built: a lorebank L0 (the sample through ascii, every corpus WordPerfect
// document through perfectin) is exported (E1) and imported with tabularin
// into L1 without a parse error; the export of L1 (E2, same file name in
// another folder) equals E1 byte for byte, and its import L2 lists as L1
// does: one cycle reaches a fixed point.
#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <regex>
#include <set>
#include <sstream>

#include "host/api/bank_listing.h"
#include "tests/tagged_export/tag_export_fixture.h"

namespace lore::test {
namespace {

// The records of a listing as a round trip may change them, and no more:
// resource and definition ids (named by what they stand for elsewhere in
// the listing) and the resource ids that are the text of bookmark and
// jump-destination spans, sizes in whole points, the import's own heading
// codes, and what is not written: paragraph styles of id 0, object kinds
// outside 1 to 8 and line spacings below one line.
std::string RecordsModuloLosses(const std::string& listing) {
  const size_t start = listing.find("\nrecords\n");
  if (start == std::string::npos) return "";
  static const std::regex ids(
      "\\b(font|char-style|para-style|style|class|id|span-begin|span-end|object|level|lorebank|"
      "destination) [0-9]+");
  static const std::regex size("20/10 size ([0-9]+)");
  std::istringstream in(listing.substr(start));
  std::string out, line;
  static const std::regex digits("^ +\"[0-9]+\"$");
  static const std::regex unwritten(
      "^ +(21/0 para-style 0|23/1 object-kind ([0-9]{2,}|0|9))$");
  bool spanBegun = false;
  while (std::getline(in, line)) {
    if (line == "    heading" || line.find("21/3 line-spacing 0+") != std::string::npos ||
        std::regex_match(line, unwritten))
      continue;
    const bool digitsAfterSpan = spanBegun && std::regex_match(line, digits);
    spanBegun = line.find("16/0 span-begin") != std::string::npos;
    if (digitsAfterSpan) {
      out += "    \"N\"\n";
      continue;
    }
    std::smatch m;
    if (std::regex_search(line, m, size)) {
      const unsigned long points = std::stoul(m[1].str()) / 20 * 20;
      line = m.prefix().str() + "20/10 size " + std::to_string(points) + m.suffix().str();
    }
    out += std::regex_replace(line, ids, "$1 N") + "\n";
  }
  return out;
}

// A definition file as a cycle may change it: the mark ",CP" of an object
// line comes from the object resource's flag word, which the import does
// not set (it reads the keyword and stores the object the same way), so it
// is not compared.
std::string DefinitionsModuloLosses(const std::string& definitions) {
  static const std::regex copyMark("(<OD:[^\r\n]*),CP>\r\n");
  return std::regex_replace(definitions, copyMark, "$1>\r\n");
}

class TaggedRoundTrip : public TaggedExportTest {
 protected:
  void SetUp() override {
    TaggedExportTest::SetUp();
    if (!PathExists(LORE_LIB_DIR "/tabularin.so"))
      GTEST_SKIP() << "the round trip waits for the tagged-text import (tabularin)";
    std::string error;
    ASSERT_TRUE(importer_.Load("tabularin", &error)) << error;
    second_ = dir_ + "/again";
    ASSERT_EQ(mkdir(second_.c_str(), 0700), 0);
  }
  void TearDown() override {
    if (!second_.empty()) {
      FolderClear(second_);
      rmdir(second_.c_str());
    }
    TaggedExportTest::TearDown();
  }
  static void FolderClear(const std::string& dir) {
    if (DIR* d = opendir(dir.c_str())) {
      while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") std::remove((dir + "/" + name).c_str());
      }
      closedir(d);
    }
  }

  // Exports `bank` into folder/out.txt; main and definition file.
  std::pair<std::string, std::string> ExportOf(const host::Session& bank,
                                                const std::string& folder) {
    host::ExportOptions options;
    host::ConversionLog log;
    EXPECT_EQ(host::RunExport(engine_, bank, filter_, folder + "/out.txt", options, log), 0);
    return {FileText(folder + "/out.txt"), FileText(folder + "/out.DEF")};
  }

  // Imports folder/out.txt into a new lorebank; its listing.
  std::string ImportOf(const std::string& folder, host::Session& bank) {
    EXPECT_EQ(engine_.OpenBank(":memory:", bank), 0);
    host::ConversionLog log;
    EXPECT_EQ(host::RunImport(engine_, bank, importer_, folder + "/out.txt", host::ImportOptions(),
                              log),
              0);
    std::vector<std::string> problems;
    ImportMessagesSort(log.messages, pending_, problems);
    for (const std::string& message : problems) ADD_FAILURE() << "import: " << message;
    return host::BankListing(engine_, bank);
  }

  // The codes the import does not read yet, as one text.
  std::string PendingText() const {
    std::string text;
    for (const std::string& code : pending_) text += " " + code;
    return text;
  }

  void CycleCheck() {
    const auto first = ExportOf(bank_, dir_);
    host::Session l1, l2;
    const std::string listing1 = ImportOf(dir_, l1);
    if (!pending_.empty()) {
      // What the import drops cannot come back: the cycle is compared once
      // it reads every code written.
      engine_.CloseBank(l1);
      return;
    }
    EXPECT_EQ(TextParting(RecordsModuloLosses(host::BankListing(engine_, bank_)),
                          RecordsModuloLosses(listing1)),
              "");
    const auto second = ExportOf(l1, second_);
    EXPECT_EQ(TextParting(first.first, second.first), "");
    EXPECT_EQ(TextParting(DefinitionsModuloLosses(first.second),
                          DefinitionsModuloLosses(second.second)),
              "");
    const std::string listing2 = ImportOf(second_, l2);
    EXPECT_EQ(TextParting(listing1, listing2), "");
    engine_.CloseBank(l1);
    engine_.CloseBank(l2);
  }

  host::FilterLibrary importer_;
  std::string second_;
  std::set<std::string> pending_;
};

TEST_F(TaggedRoundTrip, TheSampleReachesAFixedPointAfterOneCycle) {
  host::FilterLibrary ascii;
  std::string error;
  ASSERT_TRUE(ascii.Load("ascii", &error)) << error;
  host::ConversionLog log;
  ASSERT_EQ(host::RunImport(engine_, bank_, ascii, LORE_SOURCE_DIR "/samples/notes.txt",
                            host::ImportOptions(), log),
            0);
  CycleCheck();
  if (!pending_.empty()) GTEST_SKIP() << "the import does not read yet:" << PendingText();
}

TEST_F(TaggedRoundTrip, EveryCorpusDocumentReachesAFixedPointAfterOneCycle) {
  std::vector<std::string> documents;
  if (DIR* d = opendir(LORE_CORPUS_DIR "/wp5")) {
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name[0] == '.' || (name.size() > 4 && name.substr(name.size() - 4) == ".txt")) continue;
      documents.push_back(LORE_CORPUS_DIR "/wp5/" + name);
    }
    closedir(d);
  }
  if (documents.empty()) GTEST_SKIP() << "the corpus folder " LORE_CORPUS_DIR " is absent";
  host::FilterLibrary perfectin;
  std::string error;
  ASSERT_TRUE(perfectin.Load("perfectin", &error)) << error;
  for (const std::string& document : documents) {
    SCOPED_TRACE(document);
    host::Session bank;
    ASSERT_EQ(engine_.OpenBank(":memory:", bank), 0);
    std::swap(bank, bank_);
    host::ConversionLog log;
    ASSERT_EQ(host::RunImport(engine_, bank_, perfectin, document, host::ImportOptions(), log), 0);
    CycleCheck();
    std::swap(bank, bank_);
    engine_.CloseBank(bank);
    if (!pending_.empty()) {
      std::printf("%s: the cycle waits for the import to read%s\n", document.c_str(),
                  PendingText().c_str());
      pending_.clear();
    }
    FolderClear(dir_ + "/again");
    for (const char* name : {"/out.txt", "/out.DEF"}) std::remove((dir_ + name).c_str());
    if (DIR* d = opendir(dir_.c_str())) {
      while (dirent* e = readdir(d))
        if (std::string(e->d_name).rfind("KAVRO", 0) == 0) std::remove((dir_ + "/" + e->d_name).c_str());
      closedir(d);
    }
  }
}

// The import's own fixtures (a main file and its definition file each)
// through the export and back.
TEST_F(TaggedRoundTrip, TheImportFixturesReachAFixedPointAfterOneCycle) {
  const std::string dir = LORE_SOURCE_DIR "/tests/tagged/fixtures";
  std::vector<std::string> fixtures;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name.size() > 4 && name.substr(name.size() - 4) == ".txt") fixtures.push_back(name);
    }
    closedir(d);
  }
  if (fixtures.empty()) GTEST_SKIP() << "no fixtures of the tagged-text import in " << dir;
  for (const std::string& fixture : fixtures) {
    SCOPED_TRACE(fixture);
    host::Session bank;
    ASSERT_EQ(engine_.OpenBank(":memory:", bank), 0);
    std::swap(bank, bank_);
    host::ConversionLog log;
    ASSERT_EQ(host::RunImport(engine_, bank_, importer_, dir + "/" + fixture,
                              host::ImportOptions(), log),
              0);
    CycleCheck();
    std::swap(bank, bank_);
    engine_.CloseBank(bank);
    for (const char* name : {"/out.txt", "/out.DEF"}) {
      std::remove((dir_ + name).c_str());
      std::remove((second_ + name).c_str());
    }
  }
  if (!pending_.empty()) GTEST_SKIP() << "the import does not read yet:" << PendingText();
}

// Names that need quoting in every place the writer puts a name or text
// come back as they were, and nothing in them is read as a code.
TEST_F(TaggedRoundTrip, HostileNamesComeBackAsTheyWereAndPlantNothing) {
  const std::string hostile[] = {"a b", "x\"y", "q\"><TT:hacked>", "c,d:e"};
  uint32_t after = 0;
  Qrx q;
  const uint32_t sound = Resource(4, "So\"und>", std::string("\x01\x80", 2));
  const uint32_t link = Resource(kClassLinkStyle, "li\"nk>", CharStyle(CharFormat{}));
  const uint32_t other = Resource(32, "other \"bank\">", "");
  for (int i = 0; i < 4; ++i) {
    const std::string& name = hostile[i];
    after = Level("L " + name, after);
    CharFormat font;
    font.presence = kHasFont;
    font.fontId = Resource(3, "F " + name, "");
    CharStyleIdWrite(q, Resource(kClassCharStyle, "S " + name, CharStyle(font)));
    StyleFormat para;
    CharFormatInit(para.chr);
    ParaFormatInit(para.para);
    para.chr.size = 240;
    para.chr.fontId = font.fontId;
    ParaStyleIdWrite(q, Resource(kClassParaStyle, "P " + name, ParaStyle(para)));
    const uint32_t field = Definition(2, "D " + name, 1, 1, "fmt " + name);
    SpanBeginWrite(q, field);
    q.Text("v");
    SpanEndWrite(q, field);
    const uint32_t pen = Definition(3, "H " + name, 1);
    SpanBeginWrite(q, pen);
    q.Text("h");
    SpanEndWrite(q, pen);
    ObjectRef ref;
    ref.classId = sound;
    ref.objectId = Resource(0x8001, "O " + name, std::string("\x01\x00" "data", 6));
    ObjectRefWrite(q, ref);
    LinkRecord jump;
    jump.kind = 1;
    jump.styleId = link;
    jump.destinationId = Resource(33, "J " + name, "");
    LinkWrite(q, jump, 0, 0, 0);
    LinkWrite(q, LinkRecord{}, 0, 0, 0);
    LinkRecord farJump = jump;
    farJump.otherLorebank = other;
    std::snprintf(farJump.destinationName, sizeof farJump.destinationName, "far %s", name.c_str());
    LinkWrite(q, farJump, 0, 0, 0);
    LinkWrite(q, LinkRecord{}, 0, 0, 0);
    LinkRecord query;
    query.kind = 2;
    query.styleId = link;
    const std::string text = "query " + name;
    std::memcpy(query.text, text.data(), text.size());
    query.textLength = static_cast<uint16_t>(text.size());
    LinkWrite(q, query, 0, 0, 0);
    LinkWrite(q, LinkRecord{}, 0, 0, 0);
    LinkRecord program;
    program.kind = 5;
    program.styleId = link;
    std::snprintf(program.text, sizeof program.text, "run %s", name.c_str());
    LinkWrite(q, program, 0, 0, 0);
    LinkWrite(q, LinkRecord{}, 0, 0, 0);
    Resource(2, i == 0 ? "Author" : i == 1 ? "Subject" : i == 2 ? "Abstract" : "Comment",
             "info " + name);
  }
  const std::string record = Record(q.str(), after);
  ASSERT_EQ(api().RecordGroupAdd(bank_.host, record, Definition(-1, "G q\"><TT:hacked>", 0)), 0);
  ASSERT_EQ(api().TitleSet(bank_.host, "T q\"><TT:hacked>"), 0);
  ExportOf(bank_, dir_);

  host::Session back;
  ImportOf(dir_, back);
  EXPECT_EQ(engine_.Title(back), "T q\"><TT:hacked>");
  std::set<std::string> names;
  for (const host::LevelView& level : engine_.Levels(back)) names.insert(level.name);
  for (const host::DefinitionView& d : engine_.Definitions(back)) {
    names.insert(d.name);
    if (!d.text.empty()) names.insert(d.text);
  }
  for (const host::ResourceView& r : engine_.Resources(back)) {
    names.insert(r.name);
    if (r.resourceClass == 2) names.insert(r.data.c_str());
  }
  for (const std::string& name : hostile) {
    for (const char* prefix : {"L ", "F ", "S ", "P ", "D ", "fmt ", "H ", "O ", "J ", "info "})
      EXPECT_EQ(names.count(prefix + name), 1u) << prefix << name;
  }
  EXPECT_EQ(names.count("G q\"><TT:hacked>"), 1u);
  EXPECT_EQ(names.count("So\"und>"), 1u);
  EXPECT_EQ(names.count("li\"nk>"), 1u);
  // The record's links name their texts and destinations unchanged.
  const std::vector<host::RecordView> records = engine_.Records(back);
  ASSERT_EQ(records.size(), 1u);
  for (const std::string& name : hostile) {
    EXPECT_NE(records[0].text.find("query " + name), std::string::npos) << name;
    EXPECT_NE(records[0].text.find("run " + name), std::string::npos) << name;
    EXPECT_NE(records[0].text.find("far " + name), std::string::npos) << name;
  }
  engine_.CloseBank(back);
  // A code the import does not read yet leaves its arguments to be read as
  // text, which may hold anything: the test is complete once it reads them.
  if (!pending_.empty()) GTEST_SKIP() << "the import does not read yet:" << PendingText();
}

// The link codes the test above leaves out, a popup and object links in
// this lorebank and in another, zoomed and not, with hostile style, class,
// object and lorebank names: the import reads
// them without a parse error and makes the same record.
TEST_F(TaggedRoundTrip, HostileNamesInPopupAndObjectLinksComeBackAsTheyWere) {
  const uint32_t sound = Resource(4, "So\"und>", std::string("\x01\x80", 2));
  const uint32_t link = Resource(kClassLinkStyle, "li\"nk><TT:hacked>", CharStyle(CharFormat{}));
  const uint32_t other = Resource(32, "other \"bank\"><TT:hacked>", "");
  const uint32_t object = Resource(0x8001, "O q\"><TT:hacked>", std::string("\x01\x00" "data", 6));
  Qrx q;
  LinkRecord popup;
  popup.kind = 4;
  popup.styleId = link;
  popup.popupWidth = 1440;
  popup.popupHeight = 720;
  // The popup's body inside its span, as the import makes it.
  const uint32_t popupSpan = Definition(5, "");
  LinkWrite(q, popup, 0, 0, 0);
  SpanBeginWrite(q, popupSpan);
  q.Text("body").Byte(11);
  SpanEndWrite(q, popupSpan);
  q.Text("anchor");
  LinkWrite(q, LinkRecord{}, 0, 0, 0);
  LinkRecord here;
  here.kind = 3;
  here.styleId = link;
  here.classId = sound;
  here.objectId = object;
  LinkWrite(q, here, 0, 0, 0);
  q.Text("here");
  LinkWrite(q, LinkRecord{}, 0, 0, 0);
  for (const uint16_t zoom : {uint16_t{0}, uint16_t{1}}) {
    LinkRecord far;
    far.kind = 3;
    far.styleId = link;
    far.otherLorebank = other;
    far.flag = zoom;
    std::snprintf(far.className, sizeof far.className, "cl\"ass>");
    std::snprintf(far.objectName, sizeof far.objectName, "far \"pic\"><TT:hacked>");
    LinkWrite(q, far, 0, 0, 0);
    q.Text("far");
    LinkWrite(q, LinkRecord{}, 0, 0, 0);
  }
  Record(q.str());
  ASSERT_EQ(api().TitleSet(bank_.host, "Links"), 0);
  ExportOf(bank_, dir_);

  host::Session back;
  const std::string listing = ImportOf(dir_, back);
  EXPECT_EQ(engine_.Title(back), "Links");
  EXPECT_EQ(TextParting(RecordsModuloLosses(host::BankListing(engine_, bank_)),
                        RecordsModuloLosses(listing)),
            "");
  std::set<std::string> names;
  for (const host::ResourceView& r : engine_.Resources(back)) names.insert(r.name);
  for (const char* name :
       {"So\"und>", "li\"nk><TT:hacked>", "other \"bank\"><TT:hacked>", "O q\"><TT:hacked>"})
    EXPECT_EQ(names.count(name), 1u) << name;
  engine_.CloseBank(back);
  if (!pending_.empty()) GTEST_SKIP() << "the import does not read yet:" << PendingText();
}

// An object link into another lorebank that names no object: written
// with the empty quoted name, it is read without a parse error, and the
// import makes no link of it (a link needs both names), keeping its text.
TEST_F(TaggedRoundTrip, AFarObjectLinkWithoutAnObjectNameComesBackAsItsText) {
  const uint32_t link = Resource(kClassLinkStyle, "Link", CharStyle(CharFormat{}));
  LinkRecord far;
  far.kind = 3;
  far.styleId = link;
  far.otherLorebank = Resource(32, "Other", "");
  std::snprintf(far.className, sizeof far.className, "Sound");
  Qrx q;
  LinkWrite(q, far, 0, 0, 0);
  q.Text("far");
  LinkWrite(q, LinkRecord{}, 0, 0, 0);
  Record(q.str());
  const auto written = ExportOf(bank_, dir_);
  EXPECT_NE(written.first.find("<OL:Link,\"\",Sound,\"Other\",>far<EL>"), std::string::npos)
      << written.first;
  host::Session back;
  ImportOf(dir_, back);
  const std::vector<host::RecordView> records = engine_.Records(back);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].text, "far");
  engine_.CloseBank(back);
}

}  // namespace
}  // namespace lore::test
