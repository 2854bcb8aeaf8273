// FILTERIMPORT against the recording engine, with an import main of the
// test's own.
#include "framework/import_shell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/request_layout.h"
#include "engine/requests.h"
#include "framework/buffered_file.h"
#include "framework/filter_context.h"
#include "framework/output_buffer.h"
#include "tests/engine/recording_engine.h"
#include "tests/framework_files/scratch_dir.h"

namespace lore {

namespace {

// What the import main saw of the call.
struct Seen {
  int calls = 0;
  FilterContext context;
  bool globalsSet = false;
  bool outputEmpty = false;
  uint32_t requestsBefore = 0;
  std::string profile;
};
// The import main takes no arguments and is called from inside FILTERIMPORT, so what it saw and
// what it should do pass through these two globals. SetUp resets both.
Seen LastSeen;
// The import main's behaviour; returns its result.
std::function<int16_t()> ImportBody;

}  // namespace

// Stands outside the unnamed namespace so that the framework's call links to it. It copies what it
// sees, because CurrentContext is null again once FILTERIMPORT returns.
int16_t DocumentImport() {
  ++LastSeen.calls;
  LastSeen.context = *CurrentContext;
  LastSeen.globalsSet = CurrentOutputBuffer != nullptr && DocumentFile != nullptr &&
                        CurrentContext->stream != nullptr;
  LastSeen.outputEmpty = CurrentOutputBuffer && CurrentOutputBuffer->used == 0 &&
                         CurrentOutputBuffer->capacity == kOutputCapacity;
  // Taken before the body runs, so it counts only requests the framework sent ahead of the import
  // main.
  LastSeen.requestsBefore = RecordingEngineRequestCount();
  LastSeen.profile = ProfilePath;
  return ImportBody ? ImportBody() : 0;
}

namespace {

using testing::ScratchDir;

constexpr uint32_t kLorebank = 0x51;
constexpr uint32_t kList = 0x61;
constexpr uint16_t kWorkBufferAlloc = 0x001;
constexpr uint16_t kWorkBufferFree = 0x002;
constexpr uint16_t kFieldCreate = 0x406;
constexpr uint16_t kResourceFind = 0x802;
constexpr uint16_t kResourceCreate = 0x807;
constexpr uint16_t kResourceWrite = 0x80D;
constexpr uint16_t kResourceClose = 0x800;
constexpr uint16_t kRecordNew = 0x705;
constexpr uint16_t kRecordWrite = 0x70B;
constexpr uint16_t kRecordClose = 0x700;
constexpr uint16_t kDatabaseInfoGet = 0xB02;
constexpr uint16_t kDatabaseTitleSet = 0xB04;

std::vector<std::string> Messages;
void Collect(uint32_t, const char* text) { Messages.push_back(text); }

// Fetches a recorded request into a buffer of the largest size, then trims it to the length the
// recorder reports.
std::vector<uint8_t> Request(int32_t index) {
  std::vector<uint8_t> bytes(wire::kMaxRecordSize);
  uint32_t size = RecordingEngineRequestBytes(static_cast<uint32_t>(index), bytes.data(),
                                              static_cast<uint32_t>(bytes.size()));
  bytes.resize(size);
  return bytes;
}

// The nth request of an opcode counts from 1. A request that was not sent gives all one bits,
// which makes a comparison with a small expected number fail instead of reading from a missing
// record.
uint64_t Field(uint16_t opcode, uint32_t nth, const wire::RequestLayout& layout, size_t field) {
  int32_t index = RecordingEngineRequestFind(opcode, nth);
  if (index < 0) return ~0ull;
  return wire::FieldLoad(Request(index).data(), layout, field);
}

// Tells a request that was not sent from one whose text is null, so a failed comparison shows
// which it was.
std::string Text(uint16_t opcode, uint32_t nth, uint32_t field) {
  int32_t index = RecordingEngineRequestFind(opcode, nth);
  if (index < 0) return "<none>";
  const char* t = RecordingEngineRequestText(static_cast<uint32_t>(index), field);
  return t ? t : "<null>";
}

class ImportShell : public ::testing::Test {
 protected:
  void SetUp() override {
    RecordingEngineReset();
    Messages.clear();
    LastSeen = Seen();
    ImportBody = nullptr;
    source_ = dir_.Put("report.WP5", "text");
    profile_ = dir_.Put("host.ini", "[Object Handlers]\n");
  }
  void TearDown() override { ImportBody = nullptr; }

  // Each import ends with the engine unloaded, so it has to be loaded again for each run. The
  // reset after INITFILTER starts the count at the import's own requests. Null arguments for
  // source and profile stand for the fixture's files. There is no gap between reset and import for
  // scripting answers; tests that need one make the three calls themselves.
  int16_t Run(uint16_t flags, const char* recordName = nullptr, const char* source = nullptr,
              const char* profile = nullptr) {
    EXPECT_EQ(INITFILTER(LORE_LIB_DIR "/recording_engine.so", 0x1234), 0);
    RecordingEngineReset();
    return FILTERIMPORT(kLorebank, kList, recordName, source ? source : source_.c_str(), flags,
                        profile ? profile : profile_.c_str(), nullptr, Collect, 9);
  }

  ScratchDir dir_;
  std::string source_;
  std::string profile_;
};

TEST_F(ImportShell, RefusalAndMissingSourceTouchNothing) {
  // All three values contain 0x10, which refuses the import whatever other bits are set: 0x14
  // would otherwise be a full pass and 0x1F one with all pass bits.
  for (uint16_t flags : {uint16_t{0x10}, uint16_t{0x1F}, uint16_t{0x14}}) {
    EXPECT_EQ(Run(flags), 1) << flags;
    EXPECT_EQ(RecordingEngineRequestCount(), 0u);
  }
  // The flags are valid here, so the refusal comes from the missing source alone, and it comes
  // before any engine request.
  EXPECT_EQ(Run(0x04, nullptr, dir_.File("missing.txt").c_str()), 1);
  EXPECT_EQ(RecordingEngineRequestCount(), 0u);
  EXPECT_EQ(LastSeen.calls, 0);
  EXPECT_EQ(CurrentContext, nullptr);
}

TEST_F(ImportShell, PathsThatDoNotFitAreRefused) {
  std::string longSource = dir_.path() + "/" + std::string(520, 's');
  EXPECT_EQ(Run(0x04, nullptr, longSource.c_str()), 1);
  // With the leading slash the name is one character longer than the whole profile buffer, before
  // counting a terminator.
  std::string longProfile = "/" + std::string(kProfilePathSize, 'p');
  EXPECT_EQ(Run(0x04, nullptr, nullptr, longProfile.c_str()), 1);
  EXPECT_EQ(RecordingEngineRequestCount(), 0u);
  EXPECT_EQ(LastSeen.calls, 0);
}

struct FlagCase {
  uint16_t flags;
  uint8_t levelPass, textPass, fullPass;
};

TEST_F(ImportShell, FlagsSetThePassBytesIndependently) {
  // Bit 0x01 sets the level pass, 0x04 the full pass, and either 0x02 or 0x08 the text pass. The
  // bits do not imply each other: 0x05 leaves the text pass at 0. 0x20 sets no pass, yet the
  // import main still runs and succeeds.
  const FlagCase cases[] = {{0x00, 0, 0, 0}, {0x01, 1, 0, 0}, {0x02, 0, 1, 0}, {0x08, 0, 1, 0},
                            {0x04, 0, 0, 1}, {0x0F, 1, 1, 1}, {0x05, 1, 0, 1}, {0x20, 0, 0, 0}};
  for (const FlagCase& c : cases) {
    SCOPED_TRACE(c.flags);
    // Cleared per case, since the call count must be 1 for each and not add up.
    LastSeen = Seen();
    EXPECT_EQ(Run(c.flags), 0);
    ASSERT_EQ(LastSeen.calls, 1);
    EXPECT_EQ(LastSeen.context.levelPass, c.levelPass);
    EXPECT_EQ(LastSeen.context.textPass, c.textPass);
    EXPECT_EQ(LastSeen.context.fullPass, c.fullPass);
    EXPECT_EQ(LastSeen.context.textOn, 0);
    EXPECT_EQ(LastSeen.context.lorebankHandle, kLorebank);
    EXPECT_EQ(LastSeen.context.listHandle, kList);
    EXPECT_EQ(LastSeen.context.callbackData, 9u);
    EXPECT_STREQ(LastSeen.context.path, source_.c_str());
    EXPECT_EQ(LastSeen.profile, profile_);
    EXPECT_TRUE(LastSeen.globalsSet);
    EXPECT_TRUE(LastSeen.outputEmpty);
    // The levels pass defines the four anonymous kinds before the import main.
    EXPECT_EQ(RecordingEngineOpcodeCount(kFieldCreate) > 0, c.levelPass == 1);
    EXPECT_EQ(RecordingEngineOpenCount(), 0u) << "everything opened was closed";
    EXPECT_EQ(EngineHostHandle(), 0u) << "the engine is unloaded at the end";
    EXPECT_EQ(CurrentContext, nullptr);
  }
}

TEST_F(ImportShell, LevelsPassCreatesTheAnonymousDefinitionsInOrder) {
  EXPECT_EQ(Run(0x01), 0);
  ASSERT_EQ(RecordingEngineOpcodeCount(kFieldCreate), 4u);
  const int16_t kinds[] = {4, 5, 6, 7};
  for (uint32_t i = 0; i < 4; ++i) {
    const auto& layout = wire::FieldCreate::kLayout;
    // Kinds travel as kind + 2.
    EXPECT_EQ(Field(kFieldCreate, i + 1, layout, wire::FieldCreate::Kind),
              static_cast<uint64_t>(kinds[i] + 2));
    EXPECT_EQ(Field(kFieldCreate, i + 1, layout, wire::FieldCreate::Attribute1), 1u);
    EXPECT_EQ(Field(kFieldCreate, i + 1, layout, wire::FieldCreate::Attribute2), 1u);
    EXPECT_EQ(Text(kFieldCreate, i + 1, wire::FieldCreate::Name), "");
    // The definition must have a lower index than the number of requests seen at the import main's
    // start. A missing one is found at -1, which the cast turns into a huge number, so the check
    // fails as it should.
    EXPECT_LT(static_cast<uint32_t>(RecordingEngineRequestFind(kFieldCreate, i + 1)),
              LastSeen.requestsBefore);
  }
}

TEST_F(ImportShell, RecordNameIsTakenAsABlockOf258Bytes) {
  char name[kRecordNameSize];
  std::memset(name, 0, sizeof name);
  std::strcpy(name, "Record 7");
  name[200] = 'x';  // past the string's end, still inside the block
  EXPECT_EQ(Run(0x02, name), 0);
  // Comparing the whole block, not the string, catches a copy that stops at the terminator: the x
  // at 200 would be lost.
  EXPECT_EQ(std::memcmp(LastSeen.context.recordName, name, sizeof name), 0);
  // A null name must give a block of zeros, with nothing left from the run before.
  EXPECT_EQ(Run(0x02, nullptr), 0);
  const char zeros[kRecordNameSize] = {};
  EXPECT_EQ(std::memcmp(LastSeen.context.recordName, zeros, sizeof zeros), 0);
  // A block without a terminator is cut within the context's buffer.
  char full[kRecordNameSize];
  std::memset(full, 'n', sizeof full);
  EXPECT_EQ(Run(0x02, full), 0);
  // The last of the 258 bytes becomes the terminator, leaving 257 characters.
  EXPECT_EQ(std::strlen(LastSeen.context.recordName), kRecordNameSize - 1);
}

TEST_F(ImportShell, WorkBufferFailureIsReportedOnlyInAFullPass) {
  // 0x04 is a full pass and 0x03 a levels and text pass. Both fail with 1, but only the first
  // reports a message.
  for (uint16_t flags : {uint16_t{0x04}, uint16_t{0x03}}) {
    Messages.clear();
    EXPECT_EQ(INITFILTER(LORE_LIB_DIR "/recording_engine.so", 0x1234), 0);
    RecordingEngineReset();
    // Set after the reset and before the import, so that the first work buffer request is the one
    // answered with -5.
    RecordingEngineScriptStatus(kWorkBufferAlloc, 1, -5);
    EXPECT_EQ(FILTERIMPORT(kLorebank, kList, nullptr, source_.c_str(), flags, profile_.c_str(),
                           nullptr, Collect, 0),
              1);
    // The failed request is the only one: no release follows for a buffer that was never obtained.
    EXPECT_EQ(RecordingEngineRequestCount(), 1u);
    EXPECT_EQ(LastSeen.calls, 0);
    EXPECT_EQ(EngineHostHandle(), 0u);
    if (flags & 0x04) {
      ASSERT_EQ(Messages.size(), 1u);
      EXPECT_EQ(Messages[0], "Error #-5 in call to Engine");
    } else {
      EXPECT_TRUE(Messages.empty());
    }
  }
}

// The 185 bytes of the default level style with the given font id.
std::vector<uint8_t> DefaultLevelStyle(uint32_t fontId) {
  std::vector<uint8_t> b(185, 0);
  b[1] = static_cast<uint8_t>(fontId);
  b[2] = static_cast<uint8_t>(fontId >> 8);
  b[3] = static_cast<uint8_t>(fontId >> 16);
  b[4] = static_cast<uint8_t>(fontId >> 24);
  b[5] = 1;     // family
  b[7] = 0xF0;  // size 240
  b[22] = 1;    // line spacing: one line
  return b;
}

// Joins the data of all resource writes in order, up to the first number that is not found. The
// sizes are kept apart so that a test can check both the content and the way it was split.
std::vector<uint8_t> WrittenPieces(std::vector<uint32_t>* sizes) {
  std::vector<uint8_t> all;
  for (uint32_t nth = 1;; ++nth) {
    int32_t index = RecordingEngineRequestFind(kResourceWrite, nth);
    if (index < 0) break;
    uint32_t size = 0;
    const uint8_t* data = RecordingEngineRequestData(static_cast<uint32_t>(index), &size);
    sizes->push_back(size);
    all.insert(all.end(), data, data + size);
  }
  return all;
}

TEST_F(ImportShell, ClosingDefaultsWithAnExistingFont) {
  RecordingEngineReset();
  EXPECT_EQ(INITFILTER(LORE_LIB_DIR "/recording_engine.so", 0x1234), 0);
  RecordingEngineReset();
  // The lookup succeeds and hands back an id whose four bytes all differ, so a wrong byte order in
  // the style would show.
  RecordingEngineScriptField(kResourceFind, 1, wire::ResourceFind::Id, 0x01020304);
  EXPECT_EQ(FILTERIMPORT(kLorebank, kList, nullptr, source_.c_str(), 0x04, profile_.c_str(),
                         nullptr, Collect, 0),
            0);
  EXPECT_EQ(Text(kResourceFind, 1, wire::ResourceFind::Name), "Times New Roman");
  EXPECT_EQ(Field(kResourceFind, 1, wire::ResourceFind::kLayout, wire::ResourceFind::Class), 3u);
  // Only the level style is created.
  ASSERT_EQ(RecordingEngineOpcodeCount(kResourceCreate), 1u);
  EXPECT_EQ(Text(kResourceCreate, 1, wire::ResourceCreate::Name), "0");
  EXPECT_EQ(Field(kResourceCreate, 1, wire::ResourceCreate::kLayout, wire::ResourceCreate::Class),
            16u);
  std::vector<uint32_t> sizes;
  EXPECT_EQ(WrittenPieces(&sizes), DefaultLevelStyle(0x01020304));
  // The pieces add up to 185, the full style: one byte, the four of the font id, then 32, four
  // times 30, and 28.
  EXPECT_EQ(sizes, (std::vector<uint32_t>{1, 4, 32, 30, 30, 30, 30, 28}));
  // The title: the source path with the extension LBK.
  EXPECT_EQ(Text(kDatabaseTitleSet, 1, wire::DatabaseTitleSet::Title), dir_.File("report.LBK"));
  EXPECT_EQ(RecordingEngineOpenCount(), 0u);
  EXPECT_EQ(RecordingEngineOpcodeCount(kWorkBufferFree), 1u);
}

// A levels and full pass whose lorebank has neither font nor title: the
// whole conversation with the engine, in order.
TEST_F(ImportShell, RequestOrderOfALevelsAndFullPass) {
  // Opens and closes one empty record, so that its two requests mark the import main's place in
  // the sequence.
  ImportBody = [] {
    FilterContext& ctx = *CurrentContext;
    (void)RecordNew(ctx.lorebankHandle, ctx.recordName, 0, ctx.recordName, &ctx.recordHandle);
    (void)RecordClose(ctx.recordHandle, 0);
    return int16_t{0};
  };
  EXPECT_EQ(INITFILTER(LORE_LIB_DIR "/recording_engine.so", 0x1234), 0);
  RecordingEngineReset();
  // The failed lookup forces the font to be created, which adds a create and a close before the
  // level style.
  RecordingEngineScriptStatus(kResourceFind, 1, -126);
  EXPECT_EQ(FILTERIMPORT(kLorebank, kList, nullptr, source_.c_str(), 0x05, profile_.c_str(),
                         nullptr, Collect, 0),
            0);
  std::vector<uint16_t> opcodes;
  for (uint32_t i = 0; i < RecordingEngineRequestCount(); ++i)
    opcodes.push_back(RecordingEngineRequestOpcode(i));
  // The work buffer request and its release enclose everything else. The anonymous definitions
  // come before the import main and the closing defaults after it. The level style's eight writes
  // are the pieces of its 185 bytes, while the font is created and closed without any.
  const std::vector<uint16_t> expected = {
      kWorkBufferAlloc, kFieldCreate, kFieldCreate, kFieldCreate, kFieldCreate,
      kRecordNew, kRecordClose,                            // the import main
      kResourceFind, kResourceCreate, kResourceClose,      // the font
      kResourceCreate, kResourceWrite, kResourceWrite, kResourceWrite, kResourceWrite,
      kResourceWrite, kResourceWrite, kResourceWrite, kResourceWrite, kResourceClose,
      kDatabaseInfoGet, kDatabaseTitleSet, kWorkBufferFree};
  EXPECT_EQ(opcodes, expected);
  EXPECT_EQ(Text(kResourceCreate, 1, wire::ResourceCreate::Name), "Times New Roman");
  EXPECT_EQ(Field(kResourceCreate, 1, wire::ResourceCreate::kLayout, wire::ResourceCreate::Class),
            3u);
  EXPECT_EQ(Text(kResourceCreate, 2, wire::ResourceCreate::Name), "0");
  EXPECT_EQ(RecordingEngineOpenCount(), 0u);
  EXPECT_EQ(EngineHostHandle(), 0u);
}

TEST_F(ImportShell, ClosingDefaultsWhenEveryLookupFails) {
  EXPECT_EQ(INITFILTER(LORE_LIB_DIR "/recording_engine.so", 0x1234), 0);
  RecordingEngineReset();
  // Three separate failures follow: the font lookup, the font's creation and the reading of the
  // database information. The import must still return 0.
  RecordingEngineScriptStatus(kResourceFind, 1, -126);
  // The font create fails but writes an id back: the id must not be used.
  RecordingEngineScriptStatus(kResourceCreate, 1, -7);
  RecordingEngineScriptField(kResourceCreate, 1, wire::ResourceCreate::Id, 0x7777);
  RecordingEngineScriptStatus(kDatabaseInfoGet, 1, -1);
  EXPECT_EQ(FILTERIMPORT(kLorebank, kList, nullptr, source_.c_str(), 0x04, profile_.c_str(),
                         nullptr, Collect, 0),
            0);
  ASSERT_EQ(RecordingEngineOpcodeCount(kResourceCreate), 2u);
  EXPECT_EQ(Text(kResourceCreate, 1, wire::ResourceCreate::Name), "Times New Roman");
  std::vector<uint32_t> sizes;
  // The font id in the style is 0: neither the failed lookup nor the 0x7777 from the failed create
  // may reach it.
  EXPECT_EQ(WrittenPieces(&sizes), DefaultLevelStyle(0));
  EXPECT_EQ(RecordingEngineOpcodeCount(kDatabaseTitleSet), 0u) << "a failed read sets no title";
  EXPECT_TRUE(Messages.empty()) << "the closing defaults fail silently";
  EXPECT_EQ(RecordingEngineOpenCount(), 0u);
}

TEST_F(ImportShell, AnExistingLevelStyleIsLeftAlone) {
  EXPECT_EQ(INITFILTER(LORE_LIB_DIR "/recording_engine.so", 0x1234), 0);
  RecordingEngineReset();
  // The font lookup is left to succeed, so the first create is the one for the level style. Its
  // refusal leaves no open resource, hence neither a write nor a close may follow.
  RecordingEngineScriptStatus(kResourceCreate, 1, -20);
  EXPECT_EQ(FILTERIMPORT(kLorebank, kList, nullptr, source_.c_str(), 0x04, profile_.c_str(),
                         nullptr, Collect, 0),
            0);
  EXPECT_EQ(RecordingEngineOpcodeCount(kResourceWrite), 0u);
  EXPECT_EQ(RecordingEngineOpcodeCount(kResourceClose), 0u);
}

TEST_F(ImportShell, ATitleTooLongForTheTitleBufferIsNotSet) {
  // The directory name of 120 letters is short enough for the file system, yet makes the path too
  // long for a title. The import succeeds, reads the database information and sends no title, not
  // even a shortened one.
  std::string deep = dir_.path() + "/" + std::string(120, 'd');
  ASSERT_EQ(mkdir(deep.c_str(), 0700), 0);
  std::string source = deep + "/x.txt";
  FILE* f = std::fopen(source.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_EQ(Run(0x04, nullptr, source.c_str()), 0);
  EXPECT_EQ(RecordingEngineOpcodeCount(kDatabaseInfoGet), 1u);
  EXPECT_EQ(RecordingEngineOpcodeCount(kDatabaseTitleSet), 0u);
}

TEST_F(ImportShell, ANonZeroResultSkipsTheClosingDefaults) {
  // The import main's result comes back unchanged. The closing defaults are left out, but the work
  // buffer is still released and the engine unloaded.
  for (int16_t result : {int16_t{2}, int16_t{3}, int16_t{4}}) {
    ImportBody = [result] { return result; };
    EXPECT_EQ(Run(0x05), result);
    EXPECT_EQ(RecordingEngineOpcodeCount(kResourceFind), 0u);
    EXPECT_EQ(RecordingEngineOpcodeCount(kResourceCreate), 0u);
    EXPECT_EQ(RecordingEngineOpcodeCount(kDatabaseInfoGet), 0u);
    EXPECT_EQ(RecordingEngineOpcodeCount(kWorkBufferFree), 1u);
    EXPECT_EQ(EngineHostHandle(), 0u);
  }
}

// Text that a flush could not write fails the import, after the message.
TEST_F(ImportShell, AFailedFlushFailsTheImport) {
  ImportBody = [] {
    FilterContext& ctx = *CurrentContext;
    EXPECT_EQ(RecordNew(ctx.lorebankHandle, ctx.recordName, 0, ctx.recordName, &ctx.recordHandle), 0);
    // The context arrives with textOn at 0, so the body raises it before writing.
    ctx.textOn = 1;
    OutputWrite("lost text", 9);
    OutputFlush();
    RecordClose(ctx.recordHandle, 0);
    // The body reports success although its text was lost, so the result 2 below has to come from
    // the failure noted during the flush.
    return int16_t{0};
  };
  EXPECT_EQ(INITFILTER(LORE_LIB_DIR "/recording_engine.so", 0x1234), 0);
  RecordingEngineReset();
  // Only the first record write fails; the record still opens and closes normally.
  RecordingEngineScriptStatus(kRecordWrite, 1, -9);
  EXPECT_EQ(FILTERIMPORT(kLorebank, kList, nullptr, source_.c_str(), 0x04, profile_.c_str(),
                         nullptr, Collect, 0),
            2);
  EXPECT_EQ(RecordingEngineOpcodeCount(kRecordNew), 1u);
  EXPECT_EQ(RecordingEngineOpcodeCount(kRecordClose), 1u);
  // The failure counts as a non-zero result, so no closing defaults are created.
  EXPECT_EQ(RecordingEngineOpcodeCount(kResourceCreate), 0u);
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], "Error #-9 in call to Engine");
}

// Three statuses have results of their own: 0 stays 0, -12 becomes 2 and -126 becomes 3. The
// others tried here give 1, and that includes the positive 5, so success is exactly 0 and not
// merely a value that isn't negative.
TEST(EngineStatusMap, ObjectCallbackResults) {
  EXPECT_EQ(EngineStatusMap(0), 0);
  EXPECT_EQ(EngineStatusMap(-12), 2);
  EXPECT_EQ(EngineStatusMap(-126), 3);
  EXPECT_EQ(EngineStatusMap(-3), 1);
  EXPECT_EQ(EngineStatusMap(5), 1);
}

}  // namespace
}  // namespace lore
