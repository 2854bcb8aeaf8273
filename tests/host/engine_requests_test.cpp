// Every request that a filter sends, through the real engine client, against
// the stand-in engine: one table row per request, one body for all rows.
#include <cstring>
#include <functional>
#include <set>
#include <vector>

#include "tests/host/engine_test_support.h"

namespace lore::host::testing {
namespace {

// Content that every row finds in the lorebank.
struct World {
  // The test body fills this struct by position, with zeros and empty strings for what it creates
  // afterwards, so a new or moved member has to be matched in that initializer.
  HostEngine* engine;
  Session bank;
  // Before a row runs, this list holds `first` at index 0 and `second` at index 1, which makes
  // index 2 the first one past the end.
  uint32_t list;
  uint32_t level1, level2;  // "Heading 1", then "Heading 2" after it
  // `second` is the plain counterpart: empty text, level 0 and no group. Rows change it and then
  // check the change, so these starting values matter.
  std::string first, second;  // two records; `first` at level1, in group
  // Ids of "Cases", "Comment", "Redline" and "Times New Roman". The fixture data also has a field
  // "Date", which rows meet only by enumerating, so its id is not kept here.
  uint32_t group, field, highlighter, font;
};

// Room for 257 characters and the terminator. A name of 258 characters no longer fits, and the
// RecordListAdd row checks that it is refused.
constexpr size_t kName = 258;
// Room for 127 characters and the terminator, which is exactly the longest title that the
// DatabaseTitleSet row gets accepted.
constexpr size_t kText = 128;

// Enumeration callbacks collect what they are given; the field callback
// also sends a request of its own, as the tagged-text export does.
struct Seen {
  // FieldSeen reads this, so a row sets it before it enumerates with that callback. The other
  // callbacks do not use it.
  uint32_t bank = 0;  // for the requests sent from inside a callback
  std::vector<std::string> names;
  std::vector<uint32_t> ids;
  std::vector<int> kinds;
  // Statuses of the nested requests, one for each call of FieldSeen and in step with `names`.
  std::vector<int16_t> nested;
};

// `user` carries the address of the row's local Seen through the engine and back, so the Seen must
// stay alive until the enumeration returns. Returning 0 lets the enumeration go on: the FieldEnum
// row sees two names this way.
int16_t FieldSeen(char* name, uint16_t kind, uint32_t id, int16_t, intptr_t user) {
  auto* seen = reinterpret_cast<Seen*>(user);
  seen->names.push_back(name);
  seen->ids.push_back(id);
  seen->kinds.push_back(kind);
  int16_t nestedKind = 0;
  // Only the status is kept, for the row to check once the enumeration is over; the kind that
  // comes back is dropped.
  seen->nested.push_back(FieldInfoGet(seen->bank, id, nullptr, &nestedKind));
  return 0;
}

// Works like FieldSeen but without a nested request. It leaves `kinds` empty, since the callback
// is given no kind for a level.
int16_t LevelSeen(char* name, uint32_t id, int16_t, intptr_t user) {
  auto* seen = reinterpret_cast<Seen*>(user);
  seen->names.push_back(name);
  seen->ids.push_back(id);
  return 0;
}

// The group callback has one parameter fewer than the level callback, so the two cannot stand in
// for each other although their bodies are the same.
int16_t GroupSeen(char* name, uint32_t id, intptr_t user) {
  auto* seen = reinterpret_cast<Seen*>(user);
  seen->names.push_back(name);
  seen->ids.push_back(id);
  return 0;
}

// The resource class goes into `kinds`, which lets a row check that no other class slipped into
// the enumeration.
int16_t ResourceSeen(char* name, uint16_t cls, uint32_t id, int16_t, intptr_t user) {
  auto* seen = reinterpret_cast<Seen*>(user);
  seen->names.push_back(name);
  seen->ids.push_back(id);
  seen->kinds.push_back(cls);
  return 0;
}

// Reads from the handle's current position to the end in pieces of `piece` bytes, which must not
// exceed the 512 of the buffer. "Hello, world" in pieces of 3 takes four full reads and a fifth
// that returns count 0. A failed read ends the loop just as the end does, so a failure shows up as
// text that is too short.
std::string ReadAll(uint32_t handle, uint16_t piece, int16_t (*read)(uint32_t, void*, uint16_t*)) {
  std::string out;
  // The bound keeps a reader that never reports count 0 from hanging the test.
  for (int guard = 0; guard < 10000; ++guard) {
    char buf[512];
    // The count goes in as the size wanted and comes back as the size delivered, so it has to be
    // set again before the next read.
    uint16_t count = piece;
    if (read(handle, buf, &count) != 0 || count == 0) break;
    // Appending by count keeps zero bytes in the data, where a C string would stop at the first
    // one.
    out.append(buf, count);
  }
  return out;
}

// `name` also becomes part of the test's name, so it must be unique and made of characters that
// GoogleTest accepts there. `opcode` is what the test body looks up in the engine's request
// counts.
struct Row {
  const char* name;
  uint16_t opcode;
  // Returning void is what allows ASSERT_ macros inside a row. A fatal failure leaves the row
  // only, not the test body that called it.
  std::function<void(World&)> run;
};

// The lorebank handle used by every row (the rows that use lorebank 0 check
// that a wrong handle is refused).
uint32_t B(const World& w) { return w.bank.lorebank; }

// The table is built on the first call and lives until the program ends, so references into it
// stay valid. That first call comes while tests are being registered, and a local static is ready
// then whatever the order of other static objects. A row's position in the table is its test
// parameter.
const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      {"WorkBufferAlloc", 0x001,
       [](World&) {
         uint16_t a = 0, b = 0;
         ASSERT_EQ(WorkBufferAlloc(&a), 0);
         ASSERT_EQ(WorkBufferAlloc(&b), 0);
         EXPECT_NE(a, 0);
         // Both buffers are still held here, so equal handles would mean one buffer given out
         // twice.
         EXPECT_NE(a, b);
         EXPECT_EQ(WorkBufferFree(a), 0);
         EXPECT_EQ(WorkBufferFree(b), 0);
       }},
      {"WorkBufferFree", 0x002,
       [](World&) {
         uint16_t a = 0;
         ASSERT_EQ(WorkBufferAlloc(&a), 0);
         EXPECT_EQ(WorkBufferFree(a), 0);
         // A freed handle is unknown at once; freeing it again is an error, not a silent success.
         EXPECT_EQ(WorkBufferFree(a), kStatusNoSuchHandle);
       }},
      {"WorkBufferLock", 0x003,
       [](World&) {
         uint16_t a = 0;
         ASSERT_EQ(WorkBufferAlloc(&a), 0);
         void* p = nullptr;
         ASSERT_EQ(WorkBufferLock(a, &p), 0);
         ASSERT_NE(p, nullptr);
         std::memset(p, 0x5A, 4096);  // the whole promised size is usable
         void* again = nullptr;
         EXPECT_EQ(WorkBufferLock(a, &again), 0);
         EXPECT_EQ(again, p);  // stays where it is while locked
         // Locks are counted: two were taken, so two unlocks succeed before the buffer is freed.
         EXPECT_EQ(WorkBufferUnlock(a), 0);
         EXPECT_EQ(WorkBufferUnlock(a), 0);
         EXPECT_EQ(WorkBufferFree(a), 0);
       }},
      {"WorkBufferUnlock", 0x004,
       [](World&) {
         uint16_t a = 0;
         ASSERT_EQ(WorkBufferAlloc(&a), 0);
         EXPECT_EQ(WorkBufferUnlock(a), kStatusRefused);  // never locked
         // A handle that names no buffer gets a different status from a real buffer that is not
         // locked.
         EXPECT_EQ(WorkBufferUnlock(0x7777), kStatusNoSuchHandle);
         EXPECT_EQ(WorkBufferFree(a), 0);
       }},
      {"FieldFind", 0x401,
       [](World& w) {
         uint32_t id = 0;
         EXPECT_EQ(FieldFind(B(w), "Comment", kKindField, &id), 0);
         EXPECT_EQ(id, w.field);
         // The odd starting value shows that a failed lookup leaves the output alone; with 0 a
         // cleared output would go unnoticed.
         uint32_t untouched = 99;
         // A lookup needs both name and kind to match: "Comment" exists, but as a field and not as
         // a highlighter.
         EXPECT_EQ(FieldFind(B(w), "Comment", kKindHighlighter, &untouched), kStatusNoSuchName);
         EXPECT_EQ(untouched, 99u);
         EXPECT_EQ(FieldFind(0, "Comment", kKindField, &untouched), kStatusNoSuchHandle);
         // The test body creates the group as a definition of kind kKindGroup, and GroupFind has
         // to return the id given to it there.
         EXPECT_EQ(GroupFind(B(w), "Cases", &id), 0);
         EXPECT_EQ(id, w.group);
       }},
      {"FieldAttrGet", 0x402,
       [](World& w) {
         uint16_t a1 = 0, a2 = 0;
         char text[kText];
         // Filling the buffer first means the terminator must come from the call. Had nothing been
         // written, there would be no zero byte to end the text.
         std::memset(text, 'x', sizeof text);
         ASSERT_EQ(FieldAttrGet(B(w), w.field, &a1, &a2, text), 0);
         EXPECT_EQ(a1, 3);
         EXPECT_EQ(a2, 1);
         EXPECT_STREQ(text, "MM/DD/YY");
         // Either attribute may be left out by passing null; the text is still delivered.
         EXPECT_EQ(FieldAttrGet(B(w), w.field, nullptr, nullptr, text), 0);
         EXPECT_EQ(FieldAttrGet(B(w), 424242, &a1, &a2, text), kStatusNoSuchHandle);
       }},
      {"FieldEnum", 0x403,
       [](World& w) {
         Seen seen;
         seen.bank = B(w);
         ASSERT_EQ(FieldEnum(B(w), "", "*", kKindField, 0, nullptr, 1, FieldSeen,
                             reinterpret_cast<intptr_t>(&seen)),
                   0);
         // The group "Cases" and the highlighter "Redline" are in the same lorebank and must not
         // appear, since only fields are asked for.
         ASSERT_EQ(seen.names, (std::vector<std::string>{"Comment", "Date"}));
         EXPECT_EQ(seen.kinds, (std::vector<int>{kKindField, kKindField}));
         // The requests sent from inside the callback reached the engine.
         EXPECT_EQ(seen.nested, (std::vector<int16_t>{0, 0}));
         // A subtype selects by attribute 1.
         Seen typed;
         typed.bank = B(w);
         uint16_t select = 0;
         // "Comment" was created with 3 as its first attribute and "Date" with 4, so asking for 4
         // leaves "Date" alone.
         ASSERT_EQ(FieldEnum(B(w), "", "*", kKindField, 4, &select, 1, FieldSeen,
                             reinterpret_cast<intptr_t>(&typed)),
                   0);
         EXPECT_EQ(typed.names, (std::vector<std::string>{"Date"}));
       }},
      {"FieldInfoGet", 0x405,
       [](World& w) {
         int16_t kind = 0;
         EXPECT_EQ(FieldInfoGet(B(w), w.highlighter, nullptr, &kind), 0);
         EXPECT_EQ(kind, kKindHighlighter);
         char name[kText] = {};
         // The request is not limited to fields: a group id is answered too, with its own kind and
         // name.
         EXPECT_EQ(FieldInfoGet(B(w), w.group, name, &kind), 0);
         EXPECT_EQ(kind, kKindGroup);
         EXPECT_STREQ(name, "Cases");
         char group[kText] = {};
         EXPECT_EQ(GroupNameGet(B(w), w.group, group), 0);
         EXPECT_STREQ(group, "Cases");
       }},
      {"FieldCreate", 0x406,
       [](World& w) {
         uint32_t note = 0, again = 0, other = 0;
         // An empty name is allowed, but it still counts as a name: a second definition with the
         // same kind and empty name is refused, and `again` keeps its 0.
         ASSERT_EQ(FieldCreate(B(w), "", kKindNote, 1, 1, nullptr, &note), 0);
         EXPECT_NE(note, 0u);
         EXPECT_NE(note, 1u);
         EXPECT_EQ(FieldCreate(B(w), "", kKindNote, 1, 1, nullptr, &again), kStatusExists);
         EXPECT_EQ(again, 0u);
         // The same empty name is free under another kind. The null output shows that the caller
         // may decline the id, which is then fetched with FieldFind.
         ASSERT_EQ(FieldCreate(B(w), "", kKindPopup, 1, 1, nullptr, nullptr), 0);
         EXPECT_EQ(FieldFind(B(w), "", kKindPopup, &other), 0);
         EXPECT_NE(other, note);  // ids are unique across kinds
         EXPECT_NE(other, w.font);  // and across definitions and resources
         uint32_t g = 0;
         EXPECT_EQ(GroupCreate(B(w), "Cases", &g), kStatusExists);
         EXPECT_EQ(GroupCreate(B(w), "Briefs", &g), 0);
         EXPECT_NE(g, 0u);
       }},
      {"RecordGroupEnum", 0x500,
       [](World& w) {
         Seen seen;
         // The second argument is an index into the list. Index 0 is `first`, which is in "Cases";
         // index 1 is `second`, which is in no group and so succeeds without a callback.
         ASSERT_EQ(RecordGroupEnum(w.list, 0, GroupSeen, reinterpret_cast<intptr_t>(&seen)), 0);
         EXPECT_EQ(seen.names, (std::vector<std::string>{"Cases"}));
         EXPECT_EQ(seen.ids, (std::vector<uint32_t>{w.group}));
         Seen none;
         ASSERT_EQ(RecordGroupEnum(w.list, 1, GroupSeen, reinterpret_cast<intptr_t>(&none)), 0);
         EXPECT_TRUE(none.names.empty());
         // GroupSeen would dereference the 0 passed as `user`, so this call relies on the index
         // being refused before any callback is made.
         EXPECT_EQ(RecordGroupEnum(w.list, 2, GroupSeen, 0), kStatusNoSuchHandle);
       }},
      {"RecordGroupAdd", 0x501,
       [](World& w) {
         EXPECT_EQ(RecordGroupAdd(B(w), w.group, w.second.c_str()), 0);
         EXPECT_EQ(RecordGroupAdd(B(w), w.group, w.second.c_str()), 0);  // once only
         // A field's id is a valid definition id but not a group, and it is refused like an id
         // that does not exist.
         EXPECT_EQ(RecordGroupAdd(B(w), w.field, w.second.c_str()), kStatusNoSuchHandle);
         EXPECT_EQ(RecordGroupAdd(B(w), w.group, "no such record"), kStatusNoSuchName);
         auto records = w.engine->Records(w.bank);
         // Two successful adds leave a single entry, so repeating the request does no harm. Index
         // 1 is `second`, the later of the two records created.
         EXPECT_EQ(records[1].groups, (std::vector<uint32_t>{w.group}));
       }},
      {"LevelFind", 0x601,
       [](World& w) {
         // Starting from 77 proves that the 0 below was written by the call: "Normal Level" is a
         // level with id 0 that the test body never creates.
         uint32_t id = 77;
         EXPECT_EQ(LevelFind(B(w), "Normal Level", &id), 0);
         EXPECT_EQ(id, 0u);
         EXPECT_EQ(LevelFind(B(w), "Heading 2", &id), 0);
         EXPECT_EQ(id, w.level2);
         id = 77;
         EXPECT_EQ(LevelFind(B(w), "Heading 9", &id), kStatusNoSuchName);
         EXPECT_EQ(id, 77u);
       }},
      {"LevelEnum", 0x602,
       [](World& w) {
         Seen seen;
         ASSERT_EQ(LevelEnum(B(w), "", "*", nullptr, 1, LevelSeen,
                             reinterpret_cast<intptr_t>(&seen)),
                   0);
         // The order is that of the levels, not of the alphabet: the built-in level first, then
         // "Heading 1", then "Heading 2", which was created to follow it.
         EXPECT_EQ(seen.names,
                   (std::vector<std::string>{"Normal Level", "Heading 1", "Heading 2"}));
         EXPECT_EQ(seen.ids, (std::vector<uint32_t>{0, w.level1, w.level2}));
       }},
      {"LevelNameGet", 0x604,
       [](World& w) {
         char name[kText] = {};
         EXPECT_EQ(LevelNameGet(B(w), w.level2, name), 0);
         EXPECT_STREQ(name, "Heading 2");
         EXPECT_EQ(LevelNameGet(B(w), 0, name), 0);
         EXPECT_STREQ(name, "Normal Level");
         // A known text in the buffer shows that a refused request writes no name, not even an
         // empty one.
         std::strcpy(name, "kept");
         EXPECT_EQ(LevelNameGet(B(w), 999, name), kStatusNoSuchHandle);
         EXPECT_STREQ(name, "kept");
       }},
      {"LevelCreate", 0x605,
       [](World& w) {
         uint32_t top = 0, middle = 0, dup = 5;
         // The third argument is the level to follow. With 0 the new level goes ahead of "Heading
         // 1"; with level1 it lands between "Heading 1" and "Heading 2".
         ASSERT_EQ(LevelCreate(B(w), "Title", 0, &top), 0);  // at the start
         ASSERT_EQ(LevelCreate(B(w), "Heading 1a", w.level1, &middle), 0);
         EXPECT_EQ(LevelCreate(B(w), "Heading 2", 0, &dup), kStatusExists);
         EXPECT_EQ(dup, 5u);
         // The built-in name is taken as well, although the engine's own list of levels, read
         // below, does not contain it.
         EXPECT_EQ(LevelCreate(B(w), "Normal Level", 0, &dup), kStatusExists);
         std::vector<std::string> names;
         for (const LevelView& l : w.engine->Levels(w.bank)) names.push_back(l.name);
         EXPECT_EQ(names,
                   (std::vector<std::string>{"Title", "Heading 1", "Heading 1a", "Heading 2"}));
       }},
      {"RecordClose", 0x700,
       [](World& w) {
         uint32_t h = 0;
         ASSERT_EQ(RecordOpen(B(w), w.first.c_str(), 0, nullptr, nullptr, &h), 0);
         EXPECT_EQ(RecordClose(h, 0), 0);
         EXPECT_EQ(RecordClose(h, 0), kStatusNoSuchHandle);
       }},
      {"RecordLevelGet", 0x702,
       [](World& w) {
         uint32_t level = 0;
         EXPECT_EQ(RecordLevelGet(B(w), w.first.c_str(), &level), 0);
         EXPECT_EQ(level, w.level1);
         EXPECT_EQ(RecordLevelGet(B(w), w.second.c_str(), &level), 0);
         EXPECT_EQ(level, 0u);
         EXPECT_EQ(RecordLevelGet(B(w), "nobody", &level), kStatusNoSuchName);
       }},
      {"RecordLevelSet", 0x703,
       [](World& w) {
         EXPECT_EQ(RecordLevelSet(B(w), w.second.c_str(), w.level2), 0);
         // The refused change must not disturb the level set just before: the check below still
         // finds level2.
         EXPECT_EQ(RecordLevelSet(B(w), w.second.c_str(), 4242), kStatusNoSuchHandle);
         EXPECT_EQ(w.engine->Records(w.bank)[1].level, w.level2);
       }},
      {"RecordNew", 0x705,
       [](World& w) {
         // One buffer for the name to follow and the new name.
         char name[kName] = {};
         std::strcpy(name, w.first.c_str());
         uint32_t h = 0;
         // The same buffer is passed twice, so the engine has to read the name to follow before it
         // writes the new one over it.
         ASSERT_EQ(RecordNew(B(w), name, w.level2, name, &h), 0);
         EXPECT_NE(h, 0u);
         std::string made = name;
         EXPECT_NE(made, w.first);
         EXPECT_NE(made, w.second);
         EXPECT_EQ(RecordClose(h, 0), 0);
         // A null, empty or unknown name to follow appends at the end.
         char end[kName] = {};
         ASSERT_EQ(RecordNew(B(w), nullptr, 0, end, &h), 0);
         EXPECT_EQ(RecordClose(h, 0), 0);
         char unknown[kName] = "no such record";
         // `unknown` is overwritten with the new record's name, which is why it can stand in the
         // expected order below.
         ASSERT_EQ(RecordNew(B(w), unknown, 0, unknown, &h), 0);
         EXPECT_EQ(RecordClose(h, 0), 0);
         std::vector<std::string> order;
         for (const RecordView& r : w.engine->Records(w.bank)) order.push_back(r.name);
         // `made` follows `first` and so comes before `second`; the other two were appended in the
         // order of their creation.
         EXPECT_EQ(order, (std::vector<std::string>{w.first, made, w.second, end, unknown}));
         EXPECT_EQ(w.engine->Records(w.bank)[1].level, w.level2);
         // An unknown level is refused and the handle reads 0.
         h = 5;
         EXPECT_EQ(RecordNew(B(w), nullptr, 999, end, &h), kStatusNoSuchHandle);
         EXPECT_EQ(h, 0u);
       }},
      {"RecordOpen", 0x706,
       [](World& w) {
         uint32_t level = 0, extra = 9, a = 0, b = 0;
         // Returns the Result word, which the engine sets to 0.
         ASSERT_EQ(RecordOpen(B(w), w.first.c_str(), 0, &level, &extra, &a), 0);
         EXPECT_EQ(level, w.level1);
         // The level and the extra word are optional outputs; null is accepted for both.
         ASSERT_EQ(RecordOpen(B(w), w.first.c_str(), 0, nullptr, nullptr, &b), 0);
         EXPECT_NE(a, b);
         // Two read cursors on one record do not disturb each other.
         char buf[8];
         uint16_t n = 5;
         // Handle `a` has read 5 of the 12 bytes when `b` reads the whole text. `a` then goes on
         // with ", world", which shows that the position belongs to the handle.
         ASSERT_EQ(RecordRead(a, buf, &n), 0);
         EXPECT_EQ(std::string(buf, n), "Hello");
         EXPECT_EQ(ReadAll(b, 80, RecordRead), "Hello, world");
         EXPECT_EQ(ReadAll(a, 80, RecordRead), ", world");
         EXPECT_EQ(RecordClose(a, 0), 0);
         EXPECT_EQ(RecordClose(b, 0), 0);
         // Unlike the lookups, which leave their output alone on failure, a failed open sets the
         // handle to 0, so a stale 3 cannot be mistaken for a handle.
         a = 3;
         EXPECT_EQ(RecordOpen(B(w), "nobody", 0, nullptr, nullptr, &a), kStatusNoSuchName);
         EXPECT_EQ(a, 0u);
       }},
      {"RecordRead", 0x708,
       [](World& w) {
         uint32_t h = 0;
         ASSERT_EQ(RecordOpen(B(w), w.first.c_str(), 0, nullptr, nullptr, &h), 0);
         EXPECT_EQ(ReadAll(h, 3, RecordRead), "Hello, world");
         char buf[80];
         uint16_t n = 80;
         EXPECT_EQ(RecordRead(h, buf, &n), 0);  // at the end: status 0, count 0
         EXPECT_EQ(n, 0);
         EXPECT_EQ(RecordClose(h, 0), 0);
         n = 80;
         // On a closed handle the count stays as the caller set it, so a caller must look at the
         // status before trusting the count.
         EXPECT_EQ(RecordRead(h, buf, &n), kStatusNoSuchHandle);
         EXPECT_EQ(n, 80);
       }},
      {"RecordWrite", 0x70B,
       [](World& w) {
         char name[kName] = {};
         uint32_t h = 0;
         // A handle from RecordNew may be written to; one from RecordOpen only reads, as the
         // refused write at the end of this row shows.
         ASSERT_EQ(RecordNew(B(w), nullptr, 0, name, &h), 0);
         EXPECT_EQ(RecordWrite(h, "ab\x09", 3), 0);
         EXPECT_EQ(RecordWrite(h, "cd", 2), 0);
         EXPECT_EQ(RecordClose(h, 0), 0);
         // The literal is split because "c" and "d" are hexadecimal digits and would otherwise be
         // taken into the \x escape. The two writes are joined with nothing between them.
         EXPECT_EQ(w.engine->Records(w.bank).back().text, "ab\x09" "cd");
         EXPECT_EQ(RecordWrite(h, "x", 1), kStatusNoSuchHandle);
         uint32_t reader = 0;
         ASSERT_EQ(RecordOpen(B(w), name, 0, nullptr, nullptr, &reader), 0);
         EXPECT_EQ(RecordWrite(reader, "x", 1), kStatusRefused);
         EXPECT_EQ(RecordClose(reader, 0), 0);
       }},
      {"ResourceClose", 0x800,
       [](World& w) {
         uint32_t h = 0;
         ASSERT_EQ(ResourceOpen(B(w), w.font, 0, nullptr, &h), 0);
         EXPECT_EQ(ResourceClose(h), 0);
         EXPECT_EQ(ResourceClose(h), kStatusNoSuchHandle);
       }},
      {"ResourceDelete", 0x801,
       [](World& w) {
         uint32_t id = 0, h = 0, found = 0;
         ASSERT_EQ(ResourceCreate(B(w), "pic", 0x8000, 1, &id, &h), 0);
         EXPECT_EQ(ResourceWrite(h, "xy", 2), 0);
         // The resource is deleted while its write handle is still open. This also ends the
         // handle, so the row leaves none open for the check in the test body.
         EXPECT_EQ(ResourceDelete(B(w), id), 0);
         // The handle went with the resource.
         EXPECT_EQ(ResourceWrite(h, "z", 1), kStatusNoSuchHandle);
         EXPECT_EQ(ResourceClose(h), kStatusNoSuchHandle);
         EXPECT_EQ(ResourceFind(B(w), "pic", 0x8000, &found), kStatusNoSuchName);
         EXPECT_EQ(ResourceDelete(B(w), id), kStatusNoSuchHandle);
       }},
      {"ResourceFind", 0x802,
       [](World& w) {
         uint32_t id = 0;
         EXPECT_EQ(ResourceFind(B(w), "Times New Roman", 3, &id), 0);
         EXPECT_EQ(id, w.font);
         id = 11;
         // The class is part of the key: the font was created in class 3, so the same name in
         // class 16 is not found.
         EXPECT_EQ(ResourceFind(B(w), "Times New Roman", 16, &id), kStatusNoSuchName);
         EXPECT_EQ(id, 11u);
       }},
      {"ResourceLenGet", 0x803,
       [](World& w) {
         uint32_t length = 0;
         // The 9 shows that the call really writes the flag. It returns 0 for the font and 1 for
         // the resource created below with 1.
         uint16_t flag = 9;
         EXPECT_EQ(ResourceLenGet(B(w), w.font, &length, &flag), 0);
         EXPECT_EQ(length, 3u);
         EXPECT_EQ(flag, 0);
         EXPECT_EQ(ResourceLenGet(B(w), w.font, nullptr, nullptr), 0);
         // A resource still being written measures as far as it is written.
         uint32_t h = 0, id = 0;
         ASSERT_EQ(ResourceCreate(B(w), "Growing", 5, 1, &id, &h), 0);
         ASSERT_EQ(ResourceWrite(h, "12345", 5), 0);
         EXPECT_EQ(ResourceLenGet(B(w), id, &length, &flag), 0);
         EXPECT_EQ(length, 5u);
         EXPECT_EQ(flag, 1);
         EXPECT_EQ(ResourceClose(h), 0);
       }},
      {"ResourceEnum", 0x804,
       [](World& w) {
         uint32_t h = 0;
         // The id is not wanted here, so null is passed for it. Nothing is written before the
         // close, yet the empty resource must still be listed.
         ASSERT_EQ(ResourceCreate(B(w), "Body", 17, 0, nullptr, &h), 0);
         EXPECT_EQ(ResourceClose(h), 0);
         ASSERT_EQ(ResourceCreate(B(w), "Abstract", 17, 0, nullptr, &h), 0);
         EXPECT_EQ(ResourceClose(h), 0);
         Seen seen;
         uint16_t select = 0;
         ASSERT_EQ(ResourceEnum(B(w), nullptr, "*", 17, &select, 1, ResourceSeen,
                                reinterpret_cast<intptr_t>(&seen)),
                   0);
         // In creation order, one class only.
         EXPECT_EQ(seen.names, (std::vector<std::string>{"Body", "Abstract"}));
         EXPECT_EQ(seen.kinds, (std::vector<int>{17, 17}));
       }},
      {"ResourceNameGet", 0x806,
       [](World& w) {
         char name[kText] = {};
         EXPECT_EQ(ResourceNameGet(B(w), w.font, name, nullptr), 0);
         EXPECT_STREQ(name, "Times New Roman");
         std::strcpy(name, "kept");
         EXPECT_EQ(ResourceNameGet(B(w), 31337, name, nullptr), kStatusNoSuchHandle);
         EXPECT_STREQ(name, "kept");
       }},
      {"ResourceCreate", 0x807,
       [](World& w) {
         uint32_t id = 0, h = 0;
         ASSERT_EQ(ResourceCreate(B(w), "Header", 5, 0, &id, &h), 0);
         EXPECT_NE(h, 0u);
         EXPECT_EQ(ResourceWrite(h, "page", 4), 0);
         EXPECT_EQ(ResourceClose(h), 0);
         uint32_t again = 0;
         // `h` still holds the number of the closed handle, so the 0 checked below must come from
         // the failed create.
         EXPECT_EQ(ResourceCreate(B(w), "Header", 5, 0, &again, &h), kStatusExists);
         EXPECT_EQ(h, 0u);  // no handle is left
         EXPECT_EQ(again, 0u);
         EXPECT_EQ(ResourceCreate(B(w), "Header", 6, 0, &again, &h), 0);  // another class
         EXPECT_NE(again, id);
         EXPECT_EQ(ResourceClose(h), 0);
       }},
      {"ResourceOpen", 0x808,
       [](World& w) {
         uint32_t reader = 0, writer = 0, second = 0;
         ASSERT_EQ(ResourceOpen(B(w), w.font, 0, nullptr, &reader), 0);
         ASSERT_EQ(ResourceOpen(B(w), w.font, 1, nullptr, &writer), 0);
         // One open reader does not stop a writer, but one open writer stops a second.
         EXPECT_EQ(ResourceOpen(B(w), w.font, 1, nullptr, &second), kStatusRefused);
         EXPECT_EQ(second, 0u);
         EXPECT_EQ(ResourceWrite(writer, "new", 3), 0);
         EXPECT_EQ(ResourceWrite(writer, "er", 2), 0);
         EXPECT_EQ(ResourceClose(writer), 0);
         // The reader opened before keeps its own copy; mode 1 replaced the data.
         EXPECT_EQ(ReadAll(reader, 80, ResourceRead), "abc");
         EXPECT_EQ(ResourceClose(reader), 0);
         // The font is the only resource of class 3, so it is at index 0. The two writes "new" and
         // "er" were appended after the old "abc" was dropped.
         EXPECT_EQ(w.engine->Resources(w.bank, 3)[0].data, "newer");
         EXPECT_EQ(ResourceOpen(B(w), w.font, 2, nullptr, &reader), kStatusBadArgument);
         // A reader of a resource still being written reads what is written.
         uint32_t id = 0;
         ASSERT_EQ(ResourceCreate(B(w), "Pending", 5, 0, &id, &writer), 0);
         ASSERT_EQ(ResourceWrite(writer, "part", 4), 0);
         ASSERT_EQ(ResourceOpen(B(w), id, 0, nullptr, &reader), 0);
         EXPECT_EQ(ReadAll(reader, 80, ResourceRead), "part");
         EXPECT_EQ(ResourceClose(reader), 0);
         EXPECT_EQ(ResourceClose(writer), 0);
       }},
      {"ResourceRead", 0x809,
       [](World& w) {
         uint32_t h = 0;
         ASSERT_EQ(ResourceOpen(B(w), w.font, 0, nullptr, &h), 0);
         char buf[80];
         // The three bytes "abc" come back as 2, then 1, then 0. A short count is therefore not an
         // error, and only a count of 0 marks the end.
         uint16_t n = 2;
         ASSERT_EQ(ResourceRead(h, buf, &n), 0);
         EXPECT_EQ(std::string(buf, n), "ab");
         n = 80;
         ASSERT_EQ(ResourceRead(h, buf, &n), 0);
         EXPECT_EQ(std::string(buf, n), "c");  // a short count at the end
         n = 80;
         ASSERT_EQ(ResourceRead(h, buf, &n), 0);
         EXPECT_EQ(n, 0);
         EXPECT_EQ(ResourceClose(h), 0);
       }},
      {"ResourceWrite", 0x80D,
       [](World& w) {
         uint32_t h = 0, id = 0;
         ASSERT_EQ(ResourceCreate(B(w), "Footer", 5, 0, &id, &h), 0);
         std::string big(40000, 'q');
         // 32768 is one more than a signed 16-bit number can hold, so a count treated as signed
         // would fail here. With 7232 more the total is 40000, also past that limit.
         EXPECT_EQ(ResourceWrite(h, big.data(), 32768), 0);
         EXPECT_EQ(ResourceWrite(h, big.data(), 7232), 0);
         EXPECT_EQ(ResourceClose(h), 0);
         uint32_t length = 0;
         EXPECT_EQ(ResourceLenGet(B(w), id, &length, nullptr), 0);
         EXPECT_EQ(length, 40000u);
         uint32_t reader = 0;
         ASSERT_EQ(ResourceOpen(B(w), id, 0, nullptr, &reader), 0);
         EXPECT_EQ(ResourceWrite(reader, "x", 1), kStatusRefused);
         EXPECT_EQ(ResourceClose(reader), 0);
       }},
      {"AccessCreate", 0x904,
       [](World& w) {
         // The third argument tells a group (1) from a single user (0). The entries are read back
         // below in the order they were created.
         EXPECT_EQ(AccessCreate(B(w), "Editors", 1, 0x0F), 0);
         EXPECT_EQ(AccessCreate(B(w), "alice", 0, 0x03), 0);
         EXPECT_EQ(AccessCreate(B(w), "alice", 0, 0x03), kStatusExists);
         std::vector<AccessView> access;
         ASSERT_EQ(w.engine->api().Access(w.bank.host, access), 0);
         ASSERT_EQ(access.size(), 2u);
         EXPECT_EQ(access[0].name, "Editors");
         EXPECT_TRUE(access[0].group);
         EXPECT_EQ(access[0].rights, 0x0Fu);
         EXPECT_FALSE(access[1].group);
       }},
      {"AccessMemberAdd", 0x906,
       [](World& w) {
         ASSERT_EQ(AccessCreate(B(w), "Editors", 1, 0), 0);
         ASSERT_EQ(AccessCreate(B(w), "bob", 0, 0), 0);
         EXPECT_EQ(AccessMemberAdd(B(w), "bob", 0, "Editors"), 0);
         // A member must already have an entry of its own; adding an unknown name does not create
         // one.
         EXPECT_EQ(AccessMemberAdd(B(w), "carol", 0, "Editors"), kStatusNoSuchName);
         std::vector<AccessView> access;
         ASSERT_EQ(w.engine->api().Access(w.bank.host, access), 0);
         EXPECT_EQ(access[1].name, "bob");
         EXPECT_EQ(access[1].memberOf, (std::vector<std::string>{"Editors"}));
       }},
      {"AccessUserTextSet", 0x909,
       [](World& w) {
         ASSERT_EQ(AccessCreate(B(w), "dave", 0, 0), 0);
         EXPECT_EQ(AccessUserTextSet(B(w), "dave", "s3cret"), 0);
         EXPECT_EQ(AccessUserTextSet(B(w), "erin", "x"), kStatusNoSuchName);
         EXPECT_TRUE(w.engine->api().CredentialMatches(w.bank.host, "dave", "s3cret"));
         // The comparison is exact: one trailing space is enough for no match, so nothing is
         // trimmed.
         EXPECT_FALSE(w.engine->api().CredentialMatches(w.bank.host, "dave", "s3cret "));
         std::vector<AccessView> access;
         ASSERT_EQ(w.engine->api().Access(w.bank.host, access), 0);
         EXPECT_TRUE(access[0].hasCredential);
       }},
      {"RecordListAdd", 0xA0B,
       [](World& w) {
         // No record is called "third". A list takes the name without looking it up, whereas
         // RecordGroupAdd refuses an unknown record.
         EXPECT_EQ(RecordListAdd(w.list, "third"), 0);
         std::string tooLong(258, 'n');
         EXPECT_EQ(RecordListAdd(w.list, tooLong.c_str()), kStatusTooLong);
         EXPECT_EQ(RecordListAdd(w.list + 1000, "x"), kStatusNoSuchHandle);
         std::vector<std::string> names;
         ASSERT_EQ(w.engine->ListNames(w.bank, w.list, names), 0);
         // The two refused adds left no trace, not even a shortened name.
         EXPECT_EQ(names, (std::vector<std::string>{w.first, w.second, "third"}));
       }},
      {"RecordListNameGet", 0xA0C,
       [](World& w) {
         char name[kName] = {};
         EXPECT_EQ(RecordListNameGet(w.list, 1, name), 0);
         EXPECT_EQ(std::string(name), w.second);
         EXPECT_EQ(RecordListNameGet(w.list, 2, name), kStatusNoSuchHandle);
         EXPECT_EQ(std::string(name), w.second);  // nothing written
       }},
      {"DatabaseInfoGet", 0xB02,
       [](World& w) {
         char title[kText];
         std::memset(title, 'x', sizeof title);
         DatabaseInfo info;
         // Prepare ties `info` to the `title` buffer. The later calls fill that buffer, so it must
         // outlive them, and one Prepare serves both.
         info.Prepare(title);
         ASSERT_EQ(DatabaseInfoGet(B(w), &info), 0);
         EXPECT_STREQ(title, "");
         ASSERT_EQ(DatabaseTitleSet(B(w), "Case notes"), 0);
         ASSERT_EQ(DatabaseInfoGet(B(w), &info), 0);
         EXPECT_STREQ(title, "Case notes");
       }},
      {"DatabaseTitleSet", 0xB04,
       [](World& w) {
         std::string longest(127, 't');
         EXPECT_EQ(DatabaseTitleSet(B(w), longest.c_str()), 0);
         std::string tooLong(128, 't');
         EXPECT_EQ(DatabaseTitleSet(B(w), tooLong.c_str()), kStatusTooLong);
         // The refused longer title neither replaced the stored one nor was cut to fit.
         EXPECT_EQ(w.engine->Title(w.bank), longest);
       }},
      {"DatabaseCounterGet", 0xB08,
       [](World& w) {
         uint32_t a = 99, b = 99;
         ASSERT_EQ(DatabaseCounterGet(B(w), 1, &a), 0);
         ASSERT_EQ(DatabaseCounterGet(B(w), 1, &b), 0);
         EXPECT_EQ(a, 0u);  // counter 1 starts at 0 and advances on every read
         EXPECT_EQ(b, 1u);
         uint32_t other = 99;
         ASSERT_EQ(DatabaseCounterGet(B(w), 2, &other), 0);
         // The counters are separate: two reads of counter 1 have not moved counter 2.
         EXPECT_EQ(other, 0u);
       }},
  };
  return rows;
}

// The parameter is an index into Rows(), and EngineTest supplies the engine, lorebank and list
// that the test body puts into the World.
class EngineRequests : public EngineTest, public ::testing::WithParamInterface<size_t> {};

// Builds the same content before any row, runs the row, then checks two things common to all: the
// row's request reached the engine, and no handle was left open. The content is created through
// the engine's own interface, so a fault in the client's create calls cannot spoil the setup of
// the other rows.
TEST_P(EngineRequests, ServesTheRequest) {
  const Row& row = Rows()[GetParam()];
  World w{&engine_, bank_, list_, 0, 0, "", "", 0, 0, 0, 0};
  ASSERT_EQ(engine_.api().LevelCreate(bank_.host, "Heading 1", 0, w.level1), 0);
  // Created second because it needs the id of the first: level1 is passed as the level to follow.
  ASSERT_EQ(engine_.api().LevelCreate(bank_.host, "Heading 2", w.level1, w.level2), 0);
  w.first = Record("Hello, world", w.level1);
  w.second = Record("");
  // The order of these two calls fixes the indices that rows use: `first` is 0 and `second` is 1.
  ASSERT_EQ(engine_.api().ListAdd(bank_.host, list_, w.first), 0);
  ASSERT_EQ(engine_.api().ListAdd(bank_.host, list_, w.second), 0);
  DefinitionView group{0, host::kKindGroup, "Cases", 0, 0, ""};
  ASSERT_EQ(engine_.api().DefinitionCreate(bank_.host, group, w.group), 0);
  ASSERT_EQ(engine_.api().RecordGroupAdd(bank_.host, w.first, w.group), 0);
  // The values 3, 1 and "MM/DD/YY" are what the FieldAttrGet row expects back as first attribute,
  // second attribute and text.
  DefinitionView comment{0, host::kKindField, "Comment", 3, 1, "MM/DD/YY"};
  ASSERT_EQ(engine_.api().DefinitionCreate(bank_.host, comment, w.field), 0);
  // Its first attribute differs from that of "Comment", which gives the FieldEnum row something to
  // select by.
  DefinitionView date{0, host::kKindField, "Date", 4, 0, ""};
  uint32_t dateId = 0;
  ASSERT_EQ(engine_.api().DefinitionCreate(bank_.host, date, dateId), 0);
  DefinitionView redline{0, host::kKindHighlighter, "Redline", 1, 0, ""};
  ASSERT_EQ(engine_.api().DefinitionCreate(bank_.host, redline, w.highlighter), 0);
  ResourceView font{0, 3, "Times New Roman", 0, "abc"};
  ASSERT_EQ(engine_.api().ResourceCreate(bank_.host, font, w.font), 0);

  // Taken after the setup, so that only requests sent by the row can raise the count.
  const uint32_t before = engine_.api().RequestCount(row.opcode);
  row.run(w);
  // More than before, not exactly one more, because rows send their request several times. A wrong
  // opcode in the table also fails here.
  EXPECT_GT(engine_.api().RequestCount(row.opcode), before) << row.name << " never reached the engine";
  // This is why rows close the handles they open, including those needed only for preparation. It
  // runs even after a fatal failure inside the row, so a leftover handle may be reported along
  // with the real cause.
  EXPECT_EQ(engine_.OpenHandles(bank_), std::vector<std::string>{}) << row.name;
}

// The range excludes its upper end, so it runs from 0 to the last row, and a row added to the
// table becomes a test without a change here.
INSTANTIATE_TEST_SUITE_P(EveryRequest, EngineRequests, ::testing::Range<size_t>(0, Rows().size()),
                         [](const ::testing::TestParamInfo<size_t>& param) {
                           return std::string(Rows()[param.param].name);
                         });

// Every request that no filter sends answers "unsupported" and writes nothing.
TEST_F(EngineTest, UnsentRequestsAnswerUnsupported) {
  // These are the opcodes of the rows above, kept by hand. A row added there needs its opcode here
  // too, or this test will expect that request to be unsupported.
  const std::set<uint16_t> served = {
      0x001, 0x002, 0x003, 0x004, 0x401, 0x402, 0x403, 0x405, 0x406, 0x500, 0x501,
      0x601, 0x602, 0x604, 0x605, 0x700, 0x702, 0x703, 0x705, 0x706, 0x708, 0x70B,
      0x800, 0x801, 0x802, 0x803, 0x804, 0x806, 0x807, 0x808, 0x809, 0x80D, 0x904,
      0x906, 0x909, 0xA0B, 0xA0C, 0xB02, 0xB04, 0xB08};
  size_t unsent = 0;
  for (const wire::RequestLayout& layout : wire::kRequestLayouts) {
    if (served.count(layout.opcode) != 0) continue;
    ++unsent;
    EngineRequest request;
    EngineRequestInit(request, layout);
    // Fields full of a pattern: the engine must not act on any of them.
    for (size_t i = wire::kHeaderSize; i < layout.size; ++i) request.bytes[i] = 0xA5;
    uint8_t before[wire::kMaxRecordSize];
    std::memcpy(before, request.bytes, sizeof before);
    EXPECT_EQ(EngineCall(layout.opcode, &request), kStatusUnsupported) << layout.name;
    // Only the bytes from the end of the header to the end of this layout are compared; the header
    // may change during the call.
    EXPECT_EQ(std::memcmp(before + wire::kHeaderSize, request.bytes + wire::kHeaderSize,
                          layout.size - wire::kHeaderSize),
              0)
        << layout.name << " wrote into the record";
  }
  // Guards the set itself. If one of its 40 opcodes had no layout, only 39 layouts would be
  // skipped and `unsent` would be one higher than expected.
  EXPECT_EQ(unsent, wire::kRequestCount - served.size());
}

}  // namespace
}  // namespace lore::host::testing
