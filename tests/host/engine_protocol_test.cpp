// The engine's guard rails: headers and sizes, unknown connections, the
// security right, failure injection, handles left open, transactions and
// the lasting order of records.
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "tests/host/engine_test_support.h"

namespace lore::host::testing {
namespace {

// Drives the engine through client calls such as LevelCreate and RecordNew, then checks the
// returned status and, through the host side in engine_, what the lorebank really holds. Client
// calls travel over the one connection named to INITFILTER, which is bank_ unless a test changes
// it. A test that wants client calls to reach a lorebank it opened itself must therefore call
// EngineUnload and then INITFILTER with that session's host handle. Refusals are checked twice
// over: by their status, and by output variables or stored content that must not have changed.
class EngineGuards : public EngineTest {
 protected:
  // A raw record sent straight to the entry, bypassing the client.
  int16_t SendRaw(uint8_t* record) {
    return EngineEntry()(record);
  }
};

TEST_F(EngineGuards, WrongHeaderOrSizeIsRefusedAndNothingWritten) {
  struct Case {
    const char* what;
    uint16_t headerConstant;
    int sizeDelta;
    int16_t expected;
  };
  const Case cases[] = {
      {"true size", 6, 0, kStatusOk},
      {"header constant 5", 5, 0, kStatusBadHeader},
      {"size one short", 6, -1, kStatusBadHeader},
      {"size one long", 6, 1, kStatusBadHeader},
      {"the size without the wide address", 6, -4, kStatusBadHeader},
  };
  for (const Case& c : cases) {
    // The layout of a real request supplies opcode, size and field offsets, so each case differs
    // from a valid record only in the header constant or the size.
    const wire::RequestLayout& layout = wire::WorkBufferAlloc::kLayout;
    uint8_t record[wire::kMaxRecordSize] = {};
    StoreU32le(record + wire::kHostHandleOffset, bank_.host);
    StoreU16le(record + wire::kOpcodeOffset, layout.opcode);
    StoreU16le(record + wire::kHeaderConstantOffset, c.headerConstant);
    StoreU16le(record + wire::kRecordSizeOffset,
               static_cast<uint16_t>(static_cast<int>(layout.size) + c.sizeDelta));
    // A marker in the result field: a refused request must leave it as it is, which the else
    // branch checks together with the first field still being zero.
    StoreU16le(record + wire::kResultOffset, 0xBEEF);
    EXPECT_EQ(SendRaw(record), c.expected) << c.what;
    if (c.expected == kStatusOk) {
      uint16_t handle = LoadU16le(record + layout.Offset(wire::WorkBufferAlloc::Handle));
      EXPECT_NE(handle, 0) << c.what;
      // The accepted case really allocates a buffer, so it is freed here and does not stay open
      // past the test.
      EXPECT_EQ(WorkBufferFree(handle), 0);
    } else {
      EXPECT_EQ(LoadU16le(record + layout.Offset(0)), 0) << c.what;
      EXPECT_EQ(LoadU16le(record + wire::kResultOffset), 0xBEEF) << c.what;
    }
  }
}

TEST_F(EngineGuards, UnknownOpcodeNullRecordAndUnknownHostAreRefused) {
  uint8_t record[wire::kMaxRecordSize] = {};
  StoreU32le(record, bank_.host);
  StoreU16le(record + wire::kOpcodeOffset, 0xB03);  // no such request
  // The header constant is the one accepted in the test above, and the expected status is
  // kStatusUnsupported, not kStatusBadHeader: the opcode is what gets this record refused.
  StoreU16le(record + wire::kHeaderConstantOffset, 6);
  StoreU16le(record + wire::kRecordSizeOffset, 16);
  EXPECT_EQ(SendRaw(record), kStatusUnsupported);
  EXPECT_EQ(SendRaw(nullptr), kStatusBadArgument);
  // A host handle that the engine never gave out.
  EngineUnload();
  // INITFILTER succeeds even with an unknown host handle; the refusal only comes with the first
  // request sent over it.
  ASSERT_EQ(INITFILTER(engine_.path().c_str(), bank_.host + 12345), 0);
  // Starts at 7 so that the zero checked below proves the failed call cleared it.
  uint16_t handle = 7;
  EXPECT_EQ(WorkBufferAlloc(&handle), kStatusNoConnection);
  EXPECT_EQ(handle, 0);
}

TEST_F(EngineGuards, LorebankHandleOfAnotherConnectionIsRefused) {
  Session other;
  ASSERT_EQ(engine_.OpenBank(":memory:", other), kStatusOk);
  uint32_t id = 0;
  // The client is still bound to bank_, so this offers a handle of one connection over another.
  // The handle itself is valid, and only the mismatch can refuse it.
  EXPECT_EQ(LevelCreate(other.lorebank, "Heading 1", 0, &id), kStatusNoSuchHandle);
  EXPECT_TRUE(engine_.Levels(other).empty());
  EXPECT_EQ(engine_.CloseBank(other), kStatusOk);
}

TEST_F(EngineGuards, TooLongTextsAreRefused) {
  // One byte over the longest name that the listing test stores, 127 bytes.
  std::string name128(128, 'n');
  uint32_t id = 0;
  EXPECT_EQ(LevelCreate(bank_.lorebank, name128.c_str(), 0, &id), kStatusTooLong);
  EXPECT_EQ(FieldCreate(bank_.lorebank, name128.c_str(), 2, 1, 0, nullptr, &id), kStatusTooLong);
  uint32_t h = 0;
  EXPECT_EQ(ResourceCreate(bank_.lorebank, name128.c_str(), 3, 0, &id, &h), kStatusTooLong);
  EXPECT_EQ(h, 0u);
  // A text without a terminator within the engine's read limit.
  std::string endless(8192, 'e');
  EXPECT_EQ(DatabaseTitleSet(bank_.lorebank, endless.c_str()), kStatusTooLong);
  std::string record258(258, 'r');
  char buffer[300];
  std::strcpy(buffer, record258.c_str());
  // The same buffer names the record to follow and receives the new name, so a refused call that
  // wrote anything would destroy the caller's input.
  EXPECT_EQ(RecordNew(bank_.lorebank, buffer, 0, buffer, &h), kStatusTooLong);
  EXPECT_EQ(std::string(buffer), record258);  // nothing written
  EXPECT_TRUE(engine_.Records(bank_).empty());
}

TEST_F(EngineGuards, AccessNeedsTheSecurityRight) {
  OpenOptions plain;
  plain.securityRight = false;
  Session guest;
  ASSERT_EQ(engine_.OpenBank(":memory:", guest, plain), kStatusOk);
  // Without this rebinding the calls below would go out over bank_'s connection instead of the
  // guest's, and would not test the missing right.
  EngineUnload();
  ASSERT_EQ(INITFILTER(engine_.path().c_str(), guest.host), 0);
  EXPECT_EQ(AccessCreate(guest.lorebank, "mallory", 0, 0xFFFFFFFF), kStatusDenied);
  EXPECT_EQ(AccessUserTextSet(guest.lorebank, "mallory", "x"), kStatusDenied);
  EXPECT_EQ(AccessMemberAdd(guest.lorebank, "mallory", 0, "Admins"), kStatusDenied);
  std::vector<AccessView> access;
  ASSERT_EQ(engine_.api().Access(guest.host, access), kStatusOk);
  EXPECT_TRUE(access.empty());
  EXPECT_EQ(engine_.CloseBank(guest), kStatusOk);
}

TEST_F(EngineGuards, InjectedFailureHitsTheNthRequestOfItsOpcodeOnly) {
  // Arms a failure for the second request with LevelCreate's opcode. One passes, LevelFind is not
  // counted, Two gets -77, and Three passes again because the injection is spent after one hit.
  engine_.FailureInject(0x605, 2, -77);
  uint32_t a = 0, b = 0, c = 0, found = 0;
  EXPECT_EQ(LevelCreate(bank_.lorebank, "One", 0, &a), 0);
  EXPECT_EQ(LevelFind(bank_.lorebank, "One", &found), 0);  // other opcodes pass
  b = 55;
  EXPECT_EQ(LevelCreate(bank_.lorebank, "Two", a, &b), -77);
  EXPECT_EQ(b, 55u);  // nothing written
  EXPECT_EQ(LevelCreate(bank_.lorebank, "Three", a, &c), 0);
  std::vector<std::string> names;
  for (const LevelView& l : engine_.Levels(bank_)) names.push_back(l.name);
  EXPECT_EQ(names, (std::vector<std::string>{"One", "Three"}));
}

TEST_F(EngineGuards, HandlesLeftOpenAreListed) {
  char name[258] = {};
  uint32_t record = 0, resource = 0;
  uint16_t buffer = 0;
  ASSERT_EQ(RecordNew(bank_.lorebank, nullptr, 0, name, &record), 0);
  ASSERT_EQ(ResourceCreate(bank_.lorebank, "Header", 5, 0, nullptr, &resource), 0);
  ASSERT_EQ(WorkBufferAlloc(&buffer), 0);
  void* p = nullptr;
  ASSERT_EQ(WorkBufferLock(buffer, &p), 0);
  std::vector<std::string> open = engine_.OpenHandles(bank_);
  // One entry for each kind of handle: the record by its name, the resource by its name, and the
  // work buffer with a note that it is locked.
  ASSERT_EQ(open.size(), 3u);
  EXPECT_NE(open[0].find("record"), std::string::npos);
  EXPECT_NE(open[0].find(name), std::string::npos);
  EXPECT_NE(open[1].find("Header"), std::string::npos);
  EXPECT_NE(open[2].find("locked"), std::string::npos);
  EXPECT_EQ(WorkBufferUnlock(buffer), 0);
  EXPECT_EQ(WorkBufferFree(buffer), 0);
  // The record handle was listed as open but must still work; its text is read back at the end of
  // the test.
  EXPECT_EQ(RecordWrite(record, "kept", 4), 0);
  EXPECT_EQ(ResourceClose(resource), 0);
  EXPECT_EQ(engine_.OpenHandles(bank_).size(), 1u);
  EXPECT_EQ(RecordClose(record, 0), 0);
  EXPECT_TRUE(engine_.OpenHandles(bank_).empty());
  EXPECT_EQ(engine_.Records(bank_)[0].text, "kept");
}

// A callback that adds to what is being enumerated sees the items that
// were there when the request came, each once.
struct Growing {
  // The callback gets no lorebank handle of its own, so the one to add to travels with the
  // collected names behind the user argument.
  uint32_t bank;
  std::vector<std::string> seen;
};

int16_t LevelGrows(char* name, uint32_t id, int16_t, intptr_t user) {
  auto* g = reinterpret_cast<Growing*>(user);
  g->seen.push_back(name);
  uint32_t fresh = 0;
  // Each visit adds one item that the pattern * also matches. Over a live list A would bring A+,
  // that one A++, and the enumeration would not end.
  std::string more = std::string(name) + "+";
  EXPECT_EQ(LevelCreate(g->bank, more.c_str(), id, &fresh), 0);
  return 0;
}

int16_t ResourceGrows(char* name, uint16_t cls, uint32_t, int16_t, intptr_t user) {
  auto* g = reinterpret_cast<Growing*>(user);
  g->seen.push_back(name);
  uint32_t h = 0;
  std::string more = std::string(name) + "+";
  EXPECT_EQ(ResourceCreate(g->bank, more.c_str(), cls, 0, nullptr, &h), 0);
  // ResourceCreate hands back an open handle even when no id is asked for, so each new resource
  // has to be closed.
  EXPECT_EQ(ResourceClose(h), 0);
  return 0;
}

TEST_F(EngineGuards, EnumerationIsOverASnapshot) {
  uint32_t id = 0;
  ASSERT_EQ(LevelCreate(bank_.lorebank, "A", 0, &id), 0);
  Growing levels{bank_.lorebank, {}};
  ASSERT_EQ(LevelEnum(bank_.lorebank, "", "*", nullptr, 1, LevelGrows,
                      reinterpret_cast<intptr_t>(&levels)),
            0);
  EXPECT_EQ(levels.seen, (std::vector<std::string>{"Normal Level", "A"}));
  // Four levels exist by now, but Levels leaves out the built-in Normal Level that LevelEnum did
  // pass to the callback. The three are A and the two added ones.
  EXPECT_EQ(engine_.Levels(bank_).size(), 3u);  // "Normal Level+" and "A+" were made

  uint32_t h = 0;
  ASSERT_EQ(ResourceCreate(bank_.lorebank, "Body", 17, 0, nullptr, &h), 0);
  ASSERT_EQ(ResourceClose(h), 0);
  Growing styles{bank_.lorebank, {}};
  uint16_t select = 0;
  ASSERT_EQ(ResourceEnum(bank_.lorebank, nullptr, "*", 17, &select, 1, ResourceGrows,
                         reinterpret_cast<intptr_t>(&styles)),
            0);
  EXPECT_EQ(styles.seen, (std::vector<std::string>{"Body"}));
  EXPECT_EQ(engine_.Resources(bank_, 17).size(), 2u);
}

int16_t NameSeen(char* name, uint16_t, uint32_t, int16_t, intptr_t user) {
  reinterpret_cast<std::vector<std::string>*>(user)->push_back(name);
  return 0;
}

TEST_F(EngineGuards, NamePatternsSelectByWildcard) {
  // Names that hold the pattern's own wildcard characters among them.
  for (const char* name : {"*ab", "ab", "a*b", "xaby", "a?b"}) {
    uint32_t h = 0;
    ASSERT_EQ(ResourceCreate(bank_.lorebank, name, 18, 0, nullptr, &h), 0) << name;
    ASSERT_EQ(ResourceClose(h), 0);
  }
  struct Case {
    const char* pattern;
    std::vector<std::string> selected;  // in creation order
  };
  // A pattern must cover the whole name: *b leaves out xaby, which ends in y. The question mark
  // stands for exactly one character, so a?b leaves out ab. Wildcard characters inside a name are
  // ordinary ones, so *ab* does not select a*b. An empty pattern selects the same as a star.
  const Case cases[] = {
      {"*", {"*ab", "ab", "a*b", "xaby", "a?b"}},
      {"", {"*ab", "ab", "a*b", "xaby", "a?b"}},
      {"*b", {"*ab", "ab", "a*b", "a?b"}},
      {"a?b", {"a*b", "a?b"}},
      {"*ab*", {"*ab", "ab", "xaby"}},
      {"ab", {"ab"}},
      {"b*", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> seen;
    uint16_t word = 0;
    ASSERT_EQ(ResourceEnum(bank_.lorebank, nullptr, c.pattern, 18, &word, 1, NameSeen,
                           reinterpret_cast<intptr_t>(&seen)),
              0);
    EXPECT_EQ(seen, c.selected) << "pattern \"" << c.pattern << "\"";
  }
}

TEST_F(EngineGuards, RollbackUndoesAConversionAndCommitKeepsIt) {
  ASSERT_EQ(engine_.Begin(bank_), kStatusOk);
  EXPECT_EQ(engine_.Begin(bank_), kStatusRefused);  // one at a time
  char name[258] = {};
  uint32_t h = 0;
  ASSERT_EQ(RecordNew(bank_.lorebank, nullptr, 0, name, &h), 0);
  ASSERT_EQ(RecordClose(h, 0), 0);
  // One record is closed and this one is left open with text in it, so the rollback has to undo
  // both finished and unfinished work.
  uint32_t stale = 0;
  ASSERT_EQ(RecordNew(bank_.lorebank, nullptr, 0, name, &stale), 0);
  ASSERT_EQ(RecordWrite(stale, "undone", 6), 0);
  ASSERT_EQ(engine_.Rollback(bank_), kStatusOk);
  EXPECT_TRUE(engine_.Records(bank_).empty());
  // A handle of the undone work is gone: it cannot overwrite a later record.
  EXPECT_EQ(RecordWrite(stale, "x", 1), kStatusNoSuchHandle);
  EXPECT_TRUE(engine_.OpenHandles(bank_).empty());
  ASSERT_EQ(engine_.Begin(bank_), kStatusOk);
  ASSERT_EQ(RecordNew(bank_.lorebank, nullptr, 0, name, &h), 0);
  ASSERT_EQ(RecordWrite(h, "x", 1), 0);
  ASSERT_EQ(RecordClose(h, 0), 0);
  ASSERT_EQ(engine_.Commit(bank_), kStatusOk);
  ASSERT_EQ(engine_.Records(bank_).size(), 1u);
}

// A lorebank file keeps its content, order and counters across connections;
// a long chain of insertions after one record (which wears out the gaps
// between positions) keeps the order exact.
TEST_F(EngineGuards, FileLorebankKeepsOrderAcrossReopen) {
  // The process id keeps test runs that share the temporary directory apart, and the remove below
  // clears a file left by an earlier run, which would bring its own records.
  std::string path = ::testing::TempDir() + "host_order_" + std::to_string(getpid()) + ".lbk";
  std::remove(path.c_str());
  Session file;
  ASSERT_EQ(engine_.OpenBank(path, file), kStatusOk);
  EngineUnload();
  ASSERT_EQ(INITFILTER(engine_.path().c_str(), file.host), 0);
  ASSERT_EQ(engine_.Begin(file), kStatusOk);
  std::vector<std::string> expected;
  char name[258] = {};
  uint32_t h = 0;
  ASSERT_EQ(RecordNew(file.lorebank, nullptr, 0, name, &h), 0);
  ASSERT_EQ(RecordClose(h, 0), 0);
  std::string anchor = name;
  std::string last;
  // Made before the insertions, so this record starts out directly behind the anchor and has to be
  // pushed back by each of them.
  ASSERT_EQ(RecordNew(file.lorebank, nullptr, 0, name, &h), 0);
  ASSERT_EQ(RecordClose(h, 0), 0);
  last = name;
  // Each new record follows the one before it, all between anchor and last.
  std::strcpy(name, anchor.c_str());
  expected.push_back(anchor);
  for (int i = 0; i < 1500; ++i) {
    // The name is read as the record to follow and then overwritten with the new one, which makes
    // each pass continue from the last. With anchor and last, 1502 records are expected.
    ASSERT_EQ(RecordNew(file.lorebank, name, 0, name, &h), 0);
    ASSERT_EQ(RecordClose(h, 0), 0);
    expected.push_back(name);
  }
  expected.push_back(last);
  uint32_t counter = 0;
  // Reading the counter also moves it on, so this one call is what the reopened lorebank must show
  // as the value 1.
  ASSERT_EQ(DatabaseCounterGet(file.lorebank, 1, &counter), 0);
  ASSERT_EQ(engine_.Commit(file), kStatusOk);
  ASSERT_EQ(engine_.CloseBank(file), kStatusOk);

  Session again;
  OpenOptions existing;
  existing.create = false;
  ASSERT_EQ(engine_.OpenBank(path, again, existing), kStatusOk);
  std::vector<std::string> order;
  for (const RecordView& r : engine_.Records(again)) order.push_back(r.name);
  EXPECT_EQ(order, expected);
  std::vector<CounterView> counters = engine_.Counters(again);
  ASSERT_EQ(counters.size(), 1u);
  EXPECT_EQ(counters[0].value, 1u);  // the next read gives 1
  EXPECT_EQ(engine_.CloseBank(again), kStatusOk);
  std::remove(path.c_str());

  Session missing;
  // The file has just been removed, and with create off, opening it must fail.
  EXPECT_NE(engine_.OpenBank(path, missing, existing), kStatusOk);
}

// A file that is not a lorebank is refused and left as it was: a text file,
// and another program's SQLite database.
TEST_F(EngineGuards, ForeignFilesAreNotTakenForLorebanks) {
  std::string path = ::testing::TempDir() + "host_foreign_" + std::to_string(getpid());
  std::remove(path.c_str());
  const std::string text = "Hello, plain text\n";
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
  Session s;
  EXPECT_NE(engine_.OpenBank(path, s), kStatusOk);
  f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  char back[64] = {};
  // The buffer is larger than the 18 bytes written, so the count would also show anything
  // appended. The zeroed rest of it ends the string compared below.
  EXPECT_EQ(std::fread(back, 1, sizeof back, f), text.size());
  std::fclose(f);
  EXPECT_EQ(std::string(back), text);
  std::remove(path.c_str());

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE notes(x); INSERT INTO notes VALUES(1);", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  EXPECT_EQ(engine_.OpenBank(path, s), kStatusRefused);
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  // sqlite_master has a row for each table and index, so tables added by the refused open would
  // raise the count above the one for notes.
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &stmt, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(stmt, 0), 1);  // only its own table
  // The statement has to be finalized first, since sqlite3_close refuses to close a connection
  // that still has one.
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace lore::host::testing
