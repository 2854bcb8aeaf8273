// The group bodies end to end: WordPerfect files built here and the corpus,
// imported through FILTERIMPORT into the stand-in engine, pictures through the
// stand-in object handler.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "framework/qrx_listing.h"
#include "host/api/host_api.h"
#include "platform/bytes.h"
#include "tests/wordperfect/wp_peer_words.h"
#include "tests/wpgroups/group_table_builder.h"

namespace lore::test {
namespace {

namespace fs = std::filesystem;

// End-to-end tests that build WordPerfect files byte by byte, or read them from a corpus
// directory, run them through the loaded import filter, and check the records and resources left
// in the bank. Bytes from the builders go through one shared Harness, which writes a temporary
// file, imports it into a fresh session and copies everything out before the bank closes. The
// result carries a listing of each record, the problems found in it and the handles still open,
// and the tests search those. The corpus tests also compare words with another reader's output,
// then repeat the imports on truncated and damaged copies.
struct Packet {
  uint16_t type;
  Bytes data;
};

// Header, one index block per four packets, the packets, the document area.
Bytes WpDocument(const std::vector<Packet>& packets, const Bytes& body,
                 uint32_t* packetPos = nullptr) {
  // Rounds up to whole blocks of four: 5 packets need 2 blocks, so packet data starts at 16 + 50 *
  // 2 = 116. With no packets there is no block and the body follows the 16-byte header directly.
  const size_t blocks = packets.empty() ? 0 : (packets.size() + 3) / 4;
  const size_t dataStart = 16 + 50 * blocks;
  size_t dataSize = 0;
  for (const Packet& p : packets) dataSize += p.data.size();
  Bytes f = {0xFF, 'W', 'P', 'C'};
  // Offset 4 holds the start of the document area, just past the last packet. The corpus tests
  // read this same field to find where they may cut or damage a file.
  Put32(f, static_cast<uint32_t>(dataStart + dataSize));
  Bytes rest = {1, 0x0A, 0, 1, 0, 0, 0, 0};
  f.insert(f.end(), rest.begin(), rest.end());
  auto at = static_cast<uint32_t>(dataStart);
  for (size_t blk = 0; blk < blocks; ++blk) {
    Bytes block = {0xFB, 0xFF, 0x05, 0x00, 0x32, 0x00};
    // Each block names the file position of the next one, and 0 ends the chain. The 10 bytes up to
    // here plus four 10-byte entries make the 50 bytes that dataStart counts on.
    Put32(block, blk + 1 < blocks ? static_cast<uint32_t>(16 + 50 * (blk + 1)) : 0);
    for (size_t i = 0; i < 4; ++i) {
      const size_t k = blk * 4 + i;
      if (k < packets.size()) {
        Put16(block, packets[k].type);
        Put32(block, static_cast<uint32_t>(packets[k].data.size()));
        Put32(block, at);
        // A caller that passes packetPos must provide room for packets.size() entries; each gets
        // the absolute file position of its packet.
        if (packetPos) packetPos[k] = at;
        at += static_cast<uint32_t>(packets[k].data.size());
      } else {
        // Empty slots are still written, so a last block with fewer than four packets keeps its
        // full 50 bytes and the positions computed above stay right.
        Put16(block, 0xFFFF);
        Put32(block, 0);
        Put32(block, 0);
      }
    }
    f.insert(f.end(), block.begin(), block.end());
  }
  for (const Packet& p : packets) f.insert(f.end(), p.data.begin(), p.data.end());
  f.insert(f.end(), body.begin(), body.end());
  return f;
}

// Everything one import produced, copied out of the bank so that it outlives the session. The
// result stays -1 when the bank could not be opened, which no test accepts.
struct ImportResult {
  int16_t result = -1;
  std::vector<host::RecordView> records;
  std::vector<std::string> listings;
  std::vector<host::ResourceView> resources;
  std::vector<std::string> openHandles;
  std::vector<std::string> messages;
  size_t problems = 0;
  std::string problemText;  // the first problems, with their record

  // Returns the first match or null. The pointer goes into this object's own vector, so the
  // ImportResult has to outlive it.
  const host::ResourceView* Resource(uint16_t cls, const std::string& name) const {
    for (const host::ResourceView& r : resources)
      if (r.resourceClass == cls && r.name == name) return &r;
    return nullptr;
  }
  // Puts a line such as "[0]" before each record's listing. A search string that spans several
  // lines therefore matches only inside one record, which the tests use to prove that pieces
  // stayed together.
  std::string All() const {
    std::string s;
    for (size_t i = 0; i < listings.size(); ++i) s += "[" + std::to_string(i) + "]\n" + listings[i];
    return s;
  }
};

// Owns the loaded engine and filter for the whole test process. Every import goes through the same
// loaded filter, so state that the filter keeps between imports can show up in a later test.
class Harness {
 public:
  static Harness& Get() {
    static Harness h;
    return h;
  }
  bool ready() const { return ready_; }
  const std::string& error() const { return error_; }

  ImportResult ImportFile(const std::string& path, const std::string& profile = std::string(),
                          const std::vector<uint16_t>& passes = {host::kImportLevels,
                                                                 host::kImportFull}) {
    ImportResult run;
    host::Session session;
    // Each import opens its own session, so records and resources of an earlier test cannot be
    // counted in this one.
    if (engine_.OpenBank(":memory:", session) != 0) return run;
    host::ConversionLog log;
    host::ImportOptions options;
    options.profile = profile;
    options.passes = passes;
    run.result = host::RunImport(engine_, session, filter_, path, options, log);
    run.records = engine_.Records(session);
    for (const host::RecordView& r : run.records) {
      const QrxListingResult l =
          QrxListingCheck(reinterpret_cast<const uint8_t*>(r.text.data()), r.text.size());
      run.listings.push_back(l.text);
      // Every problem is counted, but the text stops growing once it has reached 2000 characters,
      // so a badly broken import still gives a readable failure message. The record number is the
      // index of the listing pushed just above, hence the minus one.
      run.problems += l.problems.size();
      for (const std::string& p : l.problems)
        if (run.problemText.size() < 2000)
          run.problemText += "record " + std::to_string(run.listings.size() - 1) + ": " + p + "\n";
    }
    // Resources and handles have to be read before CloseBank ends the session. Handles still
    // listed at this point are ones the import itself did not close.
    run.resources = engine_.Resources(session);
    run.openHandles = engine_.OpenHandles(session);
    run.messages = log.messages;
    engine_.CloseBank(session);
    return run;
  }

  ImportResult Import(const Bytes& file, const std::string& profile = std::string(),
                      const std::vector<uint16_t>& passes = {host::kImportLevels,
                                                             host::kImportFull}) {
    {
      // The inner scope closes the stream, so all bytes are on disk before ImportFile opens the
      // path. Truncating matters because every import reuses this path, and a shorter file would
      // otherwise keep the tail of the one before.
      std::ofstream out(path_, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(file.data()),
                static_cast<std::streamsize>(file.size()));
    }
    return ImportFile(path_, profile, passes);
  }

  // Each call overwrites the same file, so only the latest profile is valid at a time. The
  // temporary stream is destroyed at the end of its statement, which completes the file before the
  // path is returned.
  std::string ProfileWith(const std::string& text) {
    const std::string p = testing::TempDir() + "wpgroups_" + std::to_string(getpid()) + ".ini";
    std::ofstream(p, std::ios::trunc) << text;
    return p;
  }

 private:
  // The library directory is set before either Load call. If the engine fails to load, the filter
  // is not tried, so error_ keeps the engine's message for REQUIRE_HARNESS to print.
  Harness() {
    host::LibraryDirectorySet(LORE_LIB_DIR);
    path_ = testing::TempDir() + "wpgroups_" + std::to_string(getpid()) + ".wp";
    ready_ = engine_.Load("loreengine", &error_) && filter_.Load("perfectin", &error_);
  }
  host::HostEngine engine_;
  host::FilterLibrary filter_;
  std::string path_;
  std::string error_;
  bool ready_ = false;
};

// A macro rather than a function, because GTEST_FAIL returns from the function it stands in;
// inside a helper it would leave the test running with libraries that never loaded.
#define REQUIRE_HARNESS()                                                              \
  do {                                                                                 \
    if (!Harness::Get().ready()) GTEST_FAIL() << "cannot load: " << Harness::Get().error(); \
  } while (0)

// A figure box for picture n of the table.
Bytes FigureBox(uint8_t content, uint16_t picture, const std::string& fileName = "") {
  // The box record has fixed offsets: content kind at 48, file name from 49, picture number at
  // 109. A name therefore has to stay under 60 characters to keep its closing zero and not run
  // into the number, and the number has to fit in one byte. In these tests kind 128 takes a
  // picture from the table and kind 2 reads the named file.
  Bytes rec = Zeros(117);
  rec[4] = 0x60;  // width 2400 units
  rec[5] = 0x09;
  rec[6] = 0xB0;  // height 1200
  rec[7] = 0x04;
  rec[48] = content;
  std::copy(fileName.begin(), fileName.end(), rec.begin() + 49);
  rec[109] = static_cast<uint8_t>(picture);
  return Group(0xDA, 0, rec);
}

// A 16-bit count, then one 32-bit size per picture, then the pictures back to back with no
// positions stored. With "one" and "two!" the sizes end at byte 10, so picture 1 starts at 10 + 3
// = 13, found only by adding up the sizes before it.
Bytes PictureTable(const std::vector<Bytes>& pictures) {
  Bytes t;
  Put16(t, static_cast<uint16_t>(pictures.size()));
  for (const Bytes& p : pictures) Put32(t, static_cast<uint32_t>(p.size()));
  for (const Bytes& p : pictures) t.insert(t.end(), p.begin(), p.end());
  return t;
}

// The data expected in the bank for a table picture: 16 fixed bytes and then the table's bytes
// unchanged. The length is passed explicitly because the head contains zeros, which would end a
// plain C string early.
std::string WpgOf(const std::string& picture) {
  const uint8_t head[16] = {0xFF, 0x57, 0x50, 0x43, 0x10, 0, 0, 0, 1, 0x16, 1, 0, 0, 0, 0, 0};
  return std::string(reinterpret_cast<const char*>(head), 16) + picture;
}

// The rfind call with position 0 is a prefix test, so "Picture 0" and "Picture 1-2" both match.
// Returns the first such object or null, as a pointer into run.resources.
const host::ResourceView* PictureObject(const ImportResult& run) {
  for (const host::ResourceView& r : run.resources)
    if (r.resourceClass >= 0x8000 && r.name.rfind("Picture", 0) == 0) return &r;
  return nullptr;
}

TEST(GroupImport, FigureBoxPictureThroughTheObjectHandler) {
  REQUIRE_HARNESS();
  const Bytes file = WpDocument({{8, PictureTable({Text("PIXELS")})}},
                                Cat({Text("Before"), FigureBox(128, 0), Text("after")}));
  const ImportResult run = Harness::Get().Import(file);
  ASSERT_EQ(run.result, 0);
  EXPECT_TRUE(run.openHandles.empty());
  EXPECT_EQ(run.problems, 0u) << run.All();
  const host::ResourceView* object = PictureObject(run);
  ASSERT_NE(object, nullptr) << run.All();
  EXPECT_EQ(object->name, "Picture 0");
  EXPECT_EQ(object->data, WpgOf("PIXELS"));
  const host::ResourceView* cls = run.Resource(4, "Bitmap");
  ASSERT_NE(cls, nullptr);
  // The ids are taken from the run instead of being written as constants, since they are given out
  // during the import. The size is the box's 2400 by 1200 units times 6/5, which gives 2880x1440.
  const std::string ref = "23/0 object-ref class " + std::to_string(cls->id) + " id " +
                          std::to_string(object->id) + " size 2880x1440";
  EXPECT_NE(run.All().find(ref), std::string::npos) << run.All();
}

TEST(GroupImport, WithoutAUsableHandlerTheBytesAreCopied) {
  REQUIRE_HARNESS();
  // The profile still lists a Bitmap handler and an import filter, but the handler's path does not
  // exist. That separates a handler that cannot be loaded from a profile that names none, which
  // the next test covers.
  const std::string profile = Harness::Get().ProfileWith(
      "[Object Handlers]\nBitmap=/nonexistent/nohandler.so,\n"
      "[Bitmap Import Filters]\nWordPerfect =WPG,\n");
  // Both boxes ask for picture 1, the second table entry, so the data must be "two!". Picking the
  // wrong size or start in the table would bring in bytes of "one".
  const Bytes file =
      WpDocument({{8, PictureTable({Text("one"), Text("two!")})}},
                 Cat({FigureBox(128, 1), Text("x"), FigureBox(128, 1)}));
  const ImportResult run = Harness::Get().Import(file, profile);
  ASSERT_EQ(run.result, 0);
  EXPECT_TRUE(run.openHandles.empty());
  std::vector<const host::ResourceView*> pictures;
  for (const host::ResourceView& r : run.resources)
    if (r.resourceClass >= 0x8000) pictures.push_back(&r);
  // The second box of the same picture gets a name of its own.
  ASSERT_EQ(pictures.size(), 2u) << run.All();
  EXPECT_EQ(pictures[0]->name, "Picture 1");
  EXPECT_EQ(pictures[1]->name, "Picture 1-2");
  EXPECT_EQ(pictures[0]->data, WpgOf("two!"));
  EXPECT_EQ(pictures[1]->data, WpgOf("two!"));
}

TEST(GroupImport, AProfileWithoutHandlersLeavesNoObject) {
  REQUIRE_HARNESS();
  // The section is present but empty. The import still has to succeed, with neither a picture
  // object nor a reference to one in the text.
  const std::string profile = Harness::Get().ProfileWith("[Object Handlers]\n");
  const Bytes file = WpDocument({{8, PictureTable({Text("p")})}}, FigureBox(128, 0));
  const ImportResult run = Harness::Get().Import(file, profile);
  ASSERT_EQ(run.result, 0);
  EXPECT_EQ(PictureObject(run), nullptr);
  EXPECT_EQ(run.All().find("object-ref"), std::string::npos);
  EXPECT_TRUE(run.openHandles.empty());
}

// A figure box naming a file of its own, in a document named by a relative
// path: the picture is read from beside the document.
TEST(GroupImport, AnOutsidePictureBesideADocumentNamedRelatively) {
  REQUIRE_HARNESS();
  const fs::path dir = fs::path(testing::TempDir()) / ("wpgroups_rel_" + std::to_string(getpid()));
  fs::create_directories(dir / "docs");
  {
    std::ofstream(dir / "docs" / "LOGO.WPG", std::ios::binary) << "outside";
    // The box gives a full DOS path, yet only its last part, LOGO.WPG, exists beside the document.
    // The import has to drop the directory part to find it.
    const Bytes file = WpDocument({}, Cat({Text("x"), FigureBox(2, 0, "C:\\WP51\\LOGO.WPG")}));
    std::ofstream out(dir / "docs" / "doc.wp", std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  }
  const fs::path before = fs::current_path();
  // The working directory belongs to the whole process, so it is changed for this one import only.
  // It is restored, and the directory removed, before any ASSERT, because a failing ASSERT returns
  // at once and would leave later tests running in the wrong place.
  fs::current_path(dir);
  const ImportResult run = Harness::Get().ImportFile("docs/doc.wp");
  fs::current_path(before);
  fs::remove_all(dir);
  ASSERT_EQ(run.result, 0);
  EXPECT_TRUE(run.openHandles.empty());
  const host::ResourceView* object = PictureObject(run);
  ASSERT_NE(object, nullptr) << run.All();
  EXPECT_EQ(object->data, "outside");
}

TEST(GroupImport, HeaderFooterNoteAndTable) {
  REQUIRE_HARNESS();
  // The four bytes that open a note: a zero, the 16-bit note number and another zero. With the 11
  // zeros added below, the note's text starts 15 bytes into the group. The number 1 comes back as
  // the "(1)" checked further down.
  Bytes note = {0};
  Put16(note, 1);
  note.push_back(0);
  const Bytes body = Cat({
      Group(0xD5, 0, Cat({Zeros(18), Text("Head text")})),
      Group(0xD5, 2, Cat({Zeros(18), Text("Page "), Bytes{0x02}})),
      Text("Body"),
      Group(0xD6, 0, Cat({note, Zeros(11), Text("The note")})),
      Bytes{0x0A},
      TableDefine({{}, {}}), Row(), Cell(), Text("a"), Cell(), Text("b"), Row(), Cell(),
      Text("c"), Cell(), Text("d"), TableEnd(),
      Text("End"),
  });
  const ImportResult run = Harness::Get().Import(WpDocument({}, body));
  ASSERT_EQ(run.result, 0);
  EXPECT_TRUE(run.openHandles.empty());
  EXPECT_EQ(run.problems, 0u) << run.All();
  const host::ResourceView* header = run.Resource(5, "Header");
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->data, "Head text");
  const host::ResourceView* footer = run.Resource(5, "Footer");
  ASSERT_NE(footer, nullptr);
  // The page-number code 0x02 turns into a four-byte object in the footer, so the length is 5 for
  // "Page " plus 4, which is 9.
  EXPECT_EQ(footer->data, std::string("Page \x17\x01\x01\x01", 9));  // the page-number object
  const std::string all = run.All();
  EXPECT_NE(all.find("\"The note\"\nend-body"), std::string::npos) << all;
  EXPECT_NE(all.find("\"(1)\"\n22/0 link-end"), std::string::npos) << all;
  // Cells of a row are joined by a tab and rows by a line break, all within one record. A
  // paragraph end between cells would put a record heading into the listing and break this match.
  EXPECT_NE(all.find("\"a\"\ntab\n\"b\"\nline\n\"c\"\ntab\n\"d\"\n"), std::string::npos) << all;
  EXPECT_NE(all.find("\"End\""), std::string::npos) << all;
}

// A hard page inside a header is no page break: the header resource holds no
// byte 11, and the body's records are not cut by it.
TEST(GroupImport, AHardPageInsideAHeaderWritesNoPageBreak) {
  REQUIRE_HARNESS();
  // The byte 0x0C in the middle of the header text is the hard page code under test.
  const Bytes body = Cat({
      Group(0xD5, 0, Cat({Zeros(18), Text("Head"), Bytes{0x0C}, Text("line")})),
      Text("Body"),
  });
  const ImportResult run = Harness::Get().Import(WpDocument({}, body));
  ASSERT_EQ(run.result, 0);
  EXPECT_TRUE(run.openHandles.empty());
  const host::ResourceView* header = run.Resource(5, "Header");
  ASSERT_NE(header, nullptr) << run.All();
  EXPECT_EQ(header->data.find('\x0b'), std::string::npos) << run.All();
  EXPECT_NE(run.All().find("\"Body\""), std::string::npos) << run.All();
}

TEST(GroupImport, TheTextPassKeepsNotesAndTablesButNoHeadersOrPictures) {
  REQUIRE_HARNESS();
  Bytes note = {0};
  Put16(note, 4);
  note.push_back(0);
  const Bytes body = Cat({Group(0xD5, 0, Cat({Zeros(18), Text("Head")})), Text("Body"),
                          Group(0xD6, 0, Cat({note, Zeros(11), Text("Note")})), FigureBox(128, 0),
                          TableDefine({{}, {}}), Row(), Cell(), Text("a"), Cell(), Text("b"),
                          TableEnd()});
  // The document does contain a header, a picture box and its picture table, so their absence
  // below comes from replacing the full pass with the text pass and not from missing input.
  const ImportResult run = Harness::Get().Import(
      WpDocument({{8, PictureTable({Text("P")})}}, body), std::string(),
      {host::kImportLevels, host::kImportText});
  ASSERT_EQ(run.result, 0);
  EXPECT_TRUE(run.openHandles.empty());
  EXPECT_EQ(run.problems, 0u) << run.All();
  EXPECT_EQ(run.Resource(5, "Header"), nullptr);
  EXPECT_EQ(PictureObject(run), nullptr);
  const std::string all = run.All();
  EXPECT_NE(all.find("\"Note\"\nend-body"), std::string::npos) << all;
  EXPECT_NE(all.find("\"a\"\ntab\n\"b\""), std::string::npos) << all;
}

TEST(GroupImport, HostileGroupsEndCleanlyThroughTheReader) {
  REQUIRE_HARNESS();
  Bytes note = {0};
  Put16(note, 1);
  note.push_back(0);
  Bytes deep = Text("deep");
  // Each turn wraps the result of the previous one, giving groups nested 40 deep. The loop for
  // notes does the same with whole footnotes.
  for (int i = 0; i < 40; ++i) deep = Group(0xD4, 4, Cat({Zeros(2), deep}));
  Bytes notes = Text("n");
  for (int i = 0; i < 40; ++i) notes = Group(0xD6, 0, Cat({note, Zeros(11), notes}));
  // The length bytes F0 FF claim 65520 bytes, far more than the file holds, so the reader has to
  // stop at the real end of the data.
  Bytes pastEnd = {0xD6, 0, 0xF0, 0xFF};
  pastEnd.insert(pastEnd.end(), note.begin(), note.end());
  const std::vector<std::pair<const char*, Bytes>> cases = {
      {"stray byte in a footnote", Group(0xD6, 0, Cat({note, Zeros(11), Text("a"), Bytes{0xE7}}))},
      {"stray byte in a header", Group(0xD5, 0, Cat({Zeros(18), Text("h"), Bytes{0xF3}}))},
      {"nesting past the cap", deep},
      {"notes in notes", notes},
      {"a group longer than the file", pastEnd},
      {"a group shorter than its frame", Bytes{0xD6, 0, 2, 0, 'x', 'y'}},
      {"33 columns", Cat({TableDefine(std::vector<ColumnSpec>(33)), Row(), Cell(), Text("a"),
                          TableEnd()})},
  };
  // What text survives is left open, since damaged input may lose some. Fixed are a result of 0,
  // no open handle, no problem in a listing and at least one record.
  for (const auto& [name, body] : cases) {
    const ImportResult run =
        Harness::Get().Import(WpDocument({}, Cat({Text("start"), body, Text("end")})));
    EXPECT_EQ(run.result, 0) << name;
    EXPECT_TRUE(run.openHandles.empty()) << name;
    EXPECT_EQ(run.problems, 0u) << name << "\n" << run.problemText;
    EXPECT_FALSE(run.records.empty()) << name;
  }
}

// A table left open by one import, its layout accepted or refused, leaves
// nothing behind for the next import in the same loaded filter: there the
// stray cell code is no cell.
TEST(GroupImport, ATableLeftOpenDoesNotReachTheNextImport) {
  REQUIRE_HARNESS();
  // The first layout has 2 columns and is accepted, the second has 33 and is refused. Neither body
  // contains a table end, so both imports stop in the middle of a cell.
  const Bytes unended[] = {
      Cat({TableDefine({{}, {}}), Row(), Cell(), Text("a"), Bytes{0x0A}, Text("b")}),
      Cat({TableDefine(std::vector<ColumnSpec>(33)), Row(), Cell(), Text("a"), Cell()}),
  };
  for (const Bytes& first : unended) {
    ASSERT_EQ(Harness::Get().Import(WpDocument({}, first)).result, 0);
    // If table state survived, the cell code between x and y would act as a real cell and separate
    // them. The expected "xy" in one record shows that it is ignored, and the hard return then
    // starts the second record with "z".
    const ImportResult run =
        Harness::Get().Import(WpDocument({}, Cat({Text("x"), Cell(), Text("y"), Bytes{0x0A}, Text("z")})));
    ASSERT_EQ(run.result, 0);
    ASSERT_EQ(run.listings.size(), 2u) << run.All();
    EXPECT_EQ(run.listings[0], "\"xy\"\n") << run.All();
    EXPECT_EQ(run.listings[1], "\"z\"\n") << run.All();
  }
}

// A redline begun or ended inside a text box: the box's record and the one
// after it each hold their spans whole.
TEST(GroupImport, RedlineAcrossATextBoxStaysBalanced) {
  REQUIRE_HARNESS();
  auto textBox = [](const Bytes& text) {
    Bytes rec = Zeros(117);
    // Content kind 16 marks the box as holding text, which follows the 117-byte record inside the
    // same group.
    rec[48] = 16;
    return Group(0xDA, 0, Cat({rec, text}));
  };
  const Bytes redlineOn = {0xC3, 10, 0xC3};
  const Bytes redlineOff = {0xC4, 10, 0xC4};
  // The first body turns redline on inside the box and never off. The second turns it on before
  // the box and off inside it, so the last off code finds nothing left to end.
  const Bytes bodies[] = {
      Cat({Text("a"), textBox(Cat({redlineOn, Text("r")})), Text("b")}),
      Cat({redlineOn, Text("a"), textBox(Cat({redlineOff, Text("r")})), Text("b"), redlineOff}),
  };
  for (const Bytes& body : bodies) {
    const ImportResult run = Harness::Get().Import(WpDocument({}, body));
    ASSERT_EQ(run.result, 0);
    EXPECT_EQ(run.problems, 0u) << run.All() << run.problemText;
    // Without this check, an import that dropped redline altogether would also have balanced
    // records and pass.
    EXPECT_NE(run.All().find("span-begin"), std::string::npos) << run.All();
  }
}

// ---- The corpus ------------------------------------------------------------

const fs::path kCorpus = LORE_CORPUS_DIR;

// The text of a stream, tokens left out.
std::string Utf8Text(const std::string& s) { return peerwords::StreamText(s); }

using peerwords::CommonWords;
using peerwords::Words;

// The words of a whole import: headers first (the peer writes them where
// they stand, at the top of the page), the records with their notes, then
// footers.
std::string ImportedText(const ImportResult& run) {
  // The newline after each piece keeps the last word of one and the first word of the next from
  // being joined into a single word.
  std::string all;
  for (const host::ResourceView& r : run.resources)
    if (r.resourceClass == 5 && r.name == "Header") all += Utf8Text(r.data) + "\n";
  for (const host::RecordView& r : run.records) all += Utf8Text(r.text) + "\n";
  for (const host::ResourceView& r : run.resources)
    if (r.resourceClass == 5 && r.name == "Footer") all += Utf8Text(r.data) + "\n";
  return all;
}

TEST(GroupCorpus, EveryDocumentImportsWholeWithThePeersWords) {
  if (!fs::exists(kCorpus / "wp5")) GTEST_SKIP() << "corpus not found at " << kCorpus;
  REQUIRE_HARNESS();
  std::vector<fs::path> files;
  // The .txt files in this directory are the other reader's output, kept beside the documents they
  // belong to. Sorting afterwards gives a stable order, because directory iteration promises none.
  for (const auto& e : fs::directory_iterator(kCorpus / "wp5"))
    if (e.path().extension() != ".txt") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty());
  for (const fs::path& path : files) {
    const ImportResult run = Harness::Get().ImportFile(path.string());
    const std::string name = path.filename().string();
    // WPGROUPS_TEXT_DIR=<dir> keeps the words compared, one file a document.
    if (const char* dir = std::getenv("WPGROUPS_TEXT_DIR"))
      std::ofstream(fs::path(dir) / (name + ".ours.txt")) << ImportedText(run);
    // WPGROUPS_DUMP=<file name> prints the listings of that document.
    if (const char* dump = std::getenv("WPGROUPS_DUMP"); dump && name == dump) {
      std::printf("%s\n", run.All().c_str());
      for (const host::ResourceView& r : run.resources)
        std::printf("resource %u class %u \"%s\" %zu bytes\n", r.id, r.resourceClass,
                    r.name.c_str(), r.data.size());
    }
    EXPECT_EQ(run.result, 0) << name;
    EXPECT_TRUE(run.openHandles.empty()) << name;
    EXPECT_EQ(run.problems, 0u) << name << "\n" << run.problemText;
    // Tables whose cells span columns meet a row code while a cell is
    // awaited: the table code says so and reads on.
    for (const std::string& m : run.messages)
      EXPECT_TRUE(m == "Not init first cell" || m == "Init twice in Sub_DC_00") << name << ": " << m;
    std::ifstream peerFile(path.string() + ".peer-wpd2text.txt", std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const std::string peerText((std::istreambuf_iterator<char>(peerFile)),
                               std::istreambuf_iterator<char>());
    const std::vector<std::string> peer = Words(peerText), ours = Words(ImportedText(run));
    const size_t common = CommonWords(peer, ours);
    // Recall is the share of the other reader's words found here, and precision is the share of
    // our words that it has too. With 200 peer words and 190 in common, recall is exactly 0.95 and
    // passes. A missing peer file gives recall 1.0 but precision 0 as soon as we have words, so it
    // still fails the test.
    const double recall = peer.empty() ? 1.0 : double(common) / double(peer.size());
    const double precision = ours.empty() ? 1.0 : double(common) / double(ours.size());
    std::printf("%-32s records %4zu  peer %6zu  ours %6zu  common %6zu  recall %.3f  precision %.3f\n",
                name.c_str(), run.records.size(), peer.size(), ours.size(), common, recall,
                precision);
    EXPECT_GE(recall, 0.95) << name;
    EXPECT_GE(precision, 0.95) << name;
  }
}

}  // namespace
}  // namespace lore::test

namespace lore::test {
namespace {

Bytes ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Returns an empty list when the corpus is not installed, which the callers turn into a skipped
// test rather than a failure.
std::vector<fs::path> CorpusDocuments() {
  std::vector<fs::path> files;
  if (!fs::exists(kCorpus / "wp5")) return files;
  for (const auto& e : fs::directory_iterator(kCorpus / "wp5"))
    if (e.path().extension() != ".txt") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

// A broken file may be turned down with result 2 or 3, but even then no handle may stay open and
// every record already written has to list without problems.
void ExpectClean(const ImportResult& run, const std::string& what) {
  EXPECT_TRUE(run.result == 0 || run.result == 2 || run.result == 3) << what << ": " << run.result;
  EXPECT_TRUE(run.openHandles.empty()) << what;
  EXPECT_EQ(run.problems, 0u) << what << "\n" << run.problemText;
}

// Every document cut through its groups: at 16 points of its document area.
TEST(GroupCorpus, TruncatedDocumentsImportWithoutHarm) {
  const std::vector<fs::path> files = CorpusDocuments();
  if (files.empty()) GTEST_SKIP() << "corpus not found at " << kCorpus;
  REQUIRE_HARNESS();
  for (const fs::path& path : files) {
    const Bytes whole = ReadAll(path);
    ASSERT_GT(whole.size(), 16u);
    // The start of the document area is limited to the file size, so the subtraction below cannot
    // wrap around. For a start of 1000 and a size of 1160 the cuts fall at 1010, 1020 and so on up
    // to 1150, never at either end.
    const size_t body = std::min<size_t>(LoadU32le(whole.data() + 4), whole.size());
    for (size_t k = 1; k < 16; ++k) {
      const size_t cut = body + (whole.size() - body) * k / 16;
      ExpectClean(Harness::Get().Import(Bytes(whole.begin(), whole.begin() + static_cast<long>(cut))),
                  path.filename().string() + " cut at " + std::to_string(cut));
    }
  }
}

// Bytes of the document area changed at random (a fixed seed, so every run
// tries the same files): group lengths and positions that lie.
TEST(GroupCorpus, DamagedDocumentsImportWithoutHarm) {
  const std::vector<fs::path> files = CorpusDocuments();
  if (files.empty()) GTEST_SKIP() << "corpus not found at " << kCorpus;
  REQUIRE_HARNESS();
  uint32_t seed = 12345;
  // A linear congruential generator on wrapping 32-bit arithmetic. The low 8 bits are dropped
  // because they repeat with short periods. The seed runs on from file to file, so adding or
  // removing a document changes the damage done to those sorted after it.
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  for (const fs::path& path : files) {
    const Bytes whole = ReadAll(path);
    const size_t body = std::min<size_t>(LoadU32le(whole.data() + 4), whole.size());
    // Documents with 8 bytes or less in the document area are passed over, which also keeps the
    // divisor in the modulo below from being zero.
    if (whole.size() <= body + 8) continue;
    for (int round = 0; round < 12; ++round) {
      // Each round starts again from the intact file, so damage does not pile up. Only bytes from
      // the document area on are overwritten; the header and packets stay as they were.
      Bytes damaged = whole;
      for (int k = 0; k < 24; ++k) {
        const size_t at = body + next() % (whole.size() - body);
        damaged[at] = static_cast<uint8_t>(next());
      }
      ExpectClean(Harness::Get().Import(damaged),
                  path.filename().string() + " round " + std::to_string(round));
    }
  }
}

}  // namespace
}  // namespace lore::test
