// Every engine request through the real client and a real dlopen of the
// recording engine: the bytes the engine receives, the outputs it hands
// back, and the binding's own statuses.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/request_layout.h"
#include "engine/requests.h"
#include "tests/engine/engine_request_table.h"
#include "tests/engine/recording_engine.h"

namespace {

using namespace lore;
using namespace lore_test;

// The tests link the same library that INITFILTER loads from this path, so the RecordingEngine
// functions they call directly act on the instance the client talks to.
const char kEngine[] = LORE_LIB_DIR "/recording_engine.so";
// Non-zero, because the client sends nothing but opcode 0x20 while the host handle is 0. The first
// four bytes of a sent record must read back as this value.
constexpr uint32_t kHost = 0xC0DE1234;

// Leaves a pattern on the stack where the next request builds its record,
// so that a field the client forgot to clear would not read as zero.
__attribute__((noinline)) void DirtyStack() {
  // volatile keeps the compiler from dropping writes to an array that nobody reads. noinline gives
  // the array a frame of its own, which is popped on return, so the next call from the same place
  // reuses that stack memory with the 0xCC bytes still in it.
  volatile uint8_t junk[4096];
  for (size_t i = 0; i < sizeof junk; ++i) junk[i] = 0xCC;
}

// The engine returns the record's own RecordSize, not the number of bytes it copied. The vector
// starts zeroed at the maximum size and is then cut to that RecordSize. The min keeps a RecordSize
// above kMaxRecordSize from growing the vector past what was fetched.
std::vector<uint8_t> Received(uint32_t index) {
  std::vector<uint8_t> bytes(wire::kMaxRecordSize);
  const uint32_t size = RecordingEngineRequestBytes(index, bytes.data(), static_cast<uint32_t>(bytes.size()));
  bytes.resize(std::min<size_t>(size, bytes.size()));
  return bytes;
}

// Writes one expected value in little-endian order, as 2, 4 or 8 bytes for 'W', 'L' and 'A'. The
// function returns void because ASSERT_LE needs that. A failed check leaves only this helper, with
// the image unchanged, and the calling test runs on to its own comparison.
void Store(std::vector<uint8_t>& image, size_t offset, char kind, uint64_t value) {
  ASSERT_LE(offset + (kind == 'W' ? 2u : kind == 'L' ? 4u : 8u), image.size()) << "offset " << offset;
  if (kind == 'W') StoreU16le(&image[offset], static_cast<uint16_t>(value));
  if (kind == 'L') StoreU32le(&image[offset], static_cast<uint32_t>(value));
  if (kind == 'A') {
    // An address goes in as two 32-bit halves, low half first: 0x1122334455667788 puts 0x55667788
    // at the offset and 0x11223344 four bytes later.
    StoreU32le(&image[offset], static_cast<uint32_t>(value));
    StoreU32le(&image[offset + 4], static_cast<uint32_t>(value >> 32));
  }
}

// The index of the field at `offset` in the request's layout.
size_t FieldAt(uint16_t opcode, size_t offset, char kind) {
  const wire::RequestLayout* layout = wire::RequestLayoutFind(opcode);
  if (layout == nullptr) return SIZE_MAX;
  for (size_t i = 0; i < layout->field_count; ++i) {
    // Every kind other than Word counts as 'L' here. Offset and kind must both agree, so a table
    // row with the right offset but the wrong width finds no field.
    const char k = layout->fields[i].kind == wire::FieldKind::Word ? 'W' : 'L';
    if (layout->Offset(i) == offset && k == kind) return i;
  }
  return SIZE_MAX;
}

// Gives each test a freshly bound client and an empty recording. Request indices and occurrence
// numbers therefore start over in each test, and several tests rely on that by asking for request
// 0 or scripting occurrence 2.
class RequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Unloading first drops a binding that an earlier test may have left, so that the INITFILTER
    // below sets up the library and the host handle anew.
    EngineUnload();
    RecordingEngineReset();
    ASSERT_EQ(INITFILTER(kEngine, kHost), 0);
  }
  void TearDown() override { EngineUnload(); }
};

// Compares sets, so several rows for one opcode are fine, while an opcode found on one side only
// fails the test.
TEST(RequestTable, CoversEveryRequestOpcode) {
  std::set<uint16_t> in_table;
  for (const RequestRow& row : RequestRows()) in_table.insert(row.opcode);
  std::set<uint16_t> in_layouts;
  for (const wire::RequestLayout& l : wire::kRequestLayouts) in_layouts.insert(l.opcode);
  EXPECT_EQ(in_table, in_layouts);
  // The fixed number catches a request that was dropped from the table and from the layouts
  // together, which the comparison above would accept. It has to change whenever a request opcode
  // is added or removed.
  EXPECT_EQ(in_layouts.size(), 98u);
}

// Header, RecordSize, every input field at its offset, and zero everywhere
// else: fields the client does not set, outputs and the Result word.
TEST_F(RequestTest, EveryRequestSendsItsRecord) {
  for (const RequestRow& row : RequestRows()) {
    SCOPED_TRACE(row.name);
    // The recording is not reset between rows. The count before the call is therefore the index
    // that the new request will get, and the check after the call proves that exactly one request
    // went out.
    const uint32_t index = RecordingEngineRequestCount();
    DirtyStack();
    EXPECT_EQ(row.send(), 0);
    ASSERT_EQ(RecordingEngineRequestCount(), index + 1);
    const std::vector<uint8_t> got = Received(index);
    ASSERT_EQ(got.size(), row.size);

    // Starting from zeros is what makes the final comparison strict: a byte that neither the
    // header nor a table row accounts for must have arrived as 0.
    std::vector<uint8_t> want(row.size, 0);
    Store(want, 0, 'L', kHost);
    Store(want, 4, 'W', row.opcode);
    Store(want, 6, 'W', 6);
    Store(want, 8, 'W', row.size);
    for (const Expect& e : row.fields) {
      if (e.kind == 'S') {
        ASSERT_LE(e.offset + 8, got.size());
        // The text is read through the caller's own pointer after the call has returned, so a row
        // must pass texts that outlive its send function.
        const auto* text = static_cast<const char*>(LoadAddress(&got[e.offset]));
        ASSERT_NE(text, nullptr) << "offset " << e.offset;
        EXPECT_STREQ(text, e.text);
        // The address of a text differs from run to run and cannot stand in the table. Once the
        // text itself has been checked, the received address is copied into the expected image so
        // that the comparison of the whole record can still succeed.
        std::memcpy(&want[e.offset], &got[e.offset], 8);
      } else {
        Store(want, e.offset, e.kind, e.value);
      }
    }
    EXPECT_EQ(got, want);
  }
}

// Each output reaches its variable from its own offset, only on status 0;
// on a failure the variables keep their values, handles read 0.
TEST_F(RequestTest, OutputsComeBackOnlyOnSuccess) {
  constexpr uint16_t kSentinelW = 0x5A5A;
  constexpr uint32_t kSentinelL = 0x5A5A5A5A;
  // With -5 the engine still writes the scripted values into the record, because field scripts
  // apply whatever the status. The second round therefore proves that the client ignores values
  // that are really there.
  for (const int16_t status : {int16_t{0}, int16_t{-5}}) {
    for (const OutRow& row : OutRows()) {
      SCOPED_TRACE(std::string(row.name) + " status " + std::to_string(status));
      RecordingEngineReset();
      // Occurrence 0 stands for every request of the opcode, so the row need not know how many
      // were sent before.
      if (status != 0) RecordingEngineScriptStatus(row.opcode, 0, status);
      std::vector<uint64_t> values;
      for (size_t j = 0; j < row.outs.size(); ++j) {
        const OutSpec& o = row.outs[j];
        const size_t field = FieldAt(row.opcode, o.offset, o.kind);
        // Without this check SIZE_MAX would be cut to 0xFFFFFFFF, the engine would skip the rule
        // as out of range, and the failure would show up later as a wrong output value.
        ASSERT_NE(field, SIZE_MAX) << "no field at " << o.offset;
        // The position j is part of the value, so two outputs of one request never expect the same
        // number: the second output gets 0xC101 as a word or 0xD1000001 as a long. K0 gets 1
        // because it is converted on the way back.
        const uint64_t v = o.slot == Slot::K0 ? 1 : o.kind == 'W' ? 0xC100 + j : 0xD1000000 + j;
        RecordingEngineScriptField(row.opcode, 0, static_cast<uint32_t>(field), v);
        values.push_back(v);
      }
      // The sentinels differ from every scripted value, so a variable that was not written can be
      // told from one that was.
      Outs outs{kSentinelW, kSentinelW, kSentinelL, kSentinelL, kSentinelL,
                static_cast<int16_t>(kSentinelW)};
      EXPECT_EQ(row.send(&outs), status);
      for (size_t j = 0; j < row.outs.size(); ++j) {
        const OutSpec& o = row.outs[j];
        uint64_t want = values[j];
        // A failed request must still clear handle outputs, while all other outputs keep their
        // sentinel in the width of their kind.
        if (status != 0) want = o.handle ? 0 : o.kind == 'W' ? kSentinelW : kSentinelL;
        uint64_t got = 0;
        switch (o.slot) {
          case Slot::W0: got = outs.w0; break;
          case Slot::W1: got = outs.w1; break;
          case Slot::Long0: got = outs.l0; break;
          case Slot::Long1: got = outs.l1; break;
          case Slot::Long2: got = outs.l2; break;
          case Slot::K0:
            // The signed value is widened through int64_t so that both sides extend the sign
            // alike: -1 becomes 64 one bits here and in the expected value. This case sets its own
            // expectation and replaces the one computed above.
            got = static_cast<uint64_t>(static_cast<int64_t>(outs.k0));
            if (status == 0) want = static_cast<uint64_t>(int64_t{-1});  // wire 1 is kind -1
            else want = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int16_t>(kSentinelW)));
            break;
        }
        EXPECT_EQ(got, want) << "output at offset " << o.offset;
      }
    }
  }
}

// Optional outputs and in/out words may be null: the request still goes
// out, an in/out word sends 0, and nothing is written through null.
TEST_F(RequestTest, NullOutputPointersAreSkipped) {
  for (const OutRow& row : OutRows()) {
    SCOPED_TRACE(row.name);
    RecordingEngineReset();
    // Each output is scripted with 0x77, so the engine has something to hand back and the client
    // must really skip the null pointers.
    for (const OutSpec& o : row.outs)
      RecordingEngineScriptField(row.opcode, 0,
                                 static_cast<uint32_t>(FieldAt(row.opcode, o.offset, o.kind)), 0x77);
    EXPECT_EQ(row.send(nullptr), 0);
    ASSERT_EQ(RecordingEngineRequestCount(), 1u);
    // The copy was taken before the engine answered, so an in/out field shows what the client sent
    // and not the scripted 0x77.
    const std::vector<uint8_t> got = Received(0);
    for (const OutSpec& o : row.outs) {
      if (!o.inout) continue;
      const uint32_t sent = o.kind == 'W' ? LoadU16le(&got[o.offset]) : LoadU32le(&got[o.offset]);
      EXPECT_EQ(sent, 0u) << "in/out at offset " << o.offset;
    }
  }
}

// Without a host handle nothing is sent: before INITFILTER's handle, and
// after the unload that ends a conversion.
TEST_F(RequestTest, UnboundRequestsAnswerNoHostAndSendNothing) {
  // Both rounds end with a host handle of 0 but reach it differently: in the first the library is
  // loaded and bound with handle 0, in the second a working binding has been unloaded.
  for (const bool after_conversion : {false, true}) {
    SCOPED_TRACE(after_conversion ? "after EngineUnload" : "handle 0");
    EngineUnload();
    if (after_conversion) {
      ASSERT_EQ(INITFILTER(kEngine, kHost), 0);
      EngineUnload();
    } else {
      ASSERT_EQ(INITFILTER(kEngine, 0), 0);  // loaded, but no host handle
    }
    EXPECT_EQ(EngineHostHandle(), 0u);
    // Empties the recording after the binding steps, so the count at the end covers only the
    // requests of the two tables.
    RecordingEngineReset();
    for (const RequestRow& row : RequestRows()) EXPECT_EQ(row.send(), EngineStatusNoHost) << row.name;
    for (const OutRow& row : OutRows()) {
      // 7 marks a variable as untouched. Even though no request goes out, the client must set
      // handle outputs to 0 and leave the rest at 7.
      Outs outs{7, 7, 7, 7, 7, 7};
      EXPECT_EQ(row.send(&outs), EngineStatusNoHost) << row.name;
      for (const OutSpec& o : row.outs) {
        const uint64_t want = o.handle ? 0 : 7;
        const uint64_t got = o.slot == Slot::W0 ? outs.w0 : o.slot == Slot::W1 ? outs.w1
                           : o.slot == Slot::Long0 ? outs.l0 : o.slot == Slot::Long1 ? outs.l1
                           : o.slot == Slot::Long2 ? outs.l2 : static_cast<uint64_t>(outs.k0);
        EXPECT_EQ(got, want) << row.name << " offset " << o.offset;
      }
    }
    EXPECT_EQ(RecordingEngineRequestCount(), 0u);
  }
}

// Opcode 0x20 is refused while a handle is set, and is the one opcode that
// goes out while none is.
TEST_F(RequestTest, ReservedOpcodeOnlyWithoutHostHandle) {
  EngineRequest request;
  // The layout of 0x110 only serves to get an initialised record. The opcode that counts is the
  // one passed to EngineCall.
  EngineRequestInit(request, wire::EngineOp110::kLayout);
  EXPECT_EQ(EngineCall(kEngineOpcodeUnbound, &request), EngineStatusRefused);
  EXPECT_EQ(RecordingEngineRequestCount(), 0u);
  // The host handle in the record still reads 0, so the refusal comes before the client has filled
  // it in.
  EXPECT_EQ(wire::RecordHostHandle(request.bytes), 0u) << "a refused record is not touched";

  EngineUnload();
  ASSERT_EQ(INITFILTER(kEngine, 0), 0);
  EngineRequestInit(request, wire::EngineOp110::kLayout);
  // An ordinary opcode is stopped in the client. The count of 1 below, taken after both calls,
  // shows that this one never reached the engine.
  EXPECT_EQ(EngineCall(0x110, &request), EngineStatusNoHost);
  // The bad-record status can only come from the recording engine, so it proves that the request
  // was delivered although no handle is set.
  EXPECT_EQ(EngineCall(kEngineOpcodeUnbound, &request), kRecordingEngineBadRecord);
  ASSERT_EQ(RecordingEngineRequestCount(), 1u);
  EXPECT_EQ(RecordingEngineRequestOpcode(0), kEngineOpcodeUnbound);
}

// True travels as 1 and false as 2, so neither looks like a word left at 0. The argument 0x100 has
// an empty low byte and would turn into false if only that byte were tested.
TEST_F(RequestTest, BooleansTravelAsOneOrTwo) {
  const struct {
    uint16_t arg;
    uint16_t wire;
  } cases[] = {{1, 1}, {5, 1}, {0xFFFF, 1}, {0x100, 1}, {0, 2}};
  for (const auto& c : cases) {
    RecordingEngineReset();
    ASSERT_EQ(AccessCreate(1, "group", c.arg, 0), 0);
    EXPECT_EQ(LoadU16le(&Received(0)[24]), c.wire) << "argument " << c.arg;
  }
}

// The shift by two keeps the lowest kind used here, -1, above zero on the wire: -1 travels as 1
// and 7 as 9.
TEST_F(RequestTest, KindsTravelAsKindPlusTwo) {
  const struct {
    int16_t kind;
    uint16_t wire;
  } cases[] = {{-1, 1}, {2, 4}, {3, 5}, {4, 6}, {7, 9}};
  for (const auto& c : cases) {
    RecordingEngineReset();
    ASSERT_EQ(FieldFind(1, "", c.kind, nullptr), 0);
    EXPECT_EQ(LoadU16le(&Received(0)[24]), c.wire) << "kind " << c.kind;
    // And back: FieldInfoGet hands over the engine's value minus 2.
    RecordingEngineScriptField(0x405, 0, wire::FieldInfoGet::Kind, c.wire);
    // 100 is none of the kinds in the table, so a call that leaves the variable alone fails the
    // comparison.
    int16_t back = 100;
    ASSERT_EQ(FieldInfoGet(1, 2, nullptr, &back), 0);
    EXPECT_EQ(back, c.kind);
  }
}

// RecordOpen, AccessOp900 and AccessOp90A return the engine's Result word;
// the others return the status even when the engine leaves a Result.
TEST_F(RequestTest, ResultWordReturns) {
  const struct {
    const char* name;
    uint16_t opcode;
    int16_t (*send)();
    bool returns_result;
  } cases[] = {
      {"RecordOpen", 0x706,
       [] {
         uint32_t h;
         return RecordOpen(1, "r", 0, nullptr, nullptr, &h);
       },
       true},
      {"AccessOp900", 0x900,
       [] {
         uint32_t a, b;
         return AccessOp900(1, 2, 1, &a, &b);
       },
       true},
      {"AccessOp90A", 0x90A, [] { return AccessOp90A(1, 2, 3); }, true},
      {"FieldFind", 0x401,
       [] {
         uint32_t id;
         return FieldFind(1, "f", 2, &id);
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // 0x8001 reads as -32767 in an int16_t. It checks that a negative Result is passed on as it
    // stands.
    for (const uint16_t result : {uint16_t{0}, uint16_t{0x4321}, uint16_t{0x8001}}) {
      RecordingEngineReset();
      RecordingEngineScriptResult(c.opcode, 0, result);
      EXPECT_EQ(c.send(), c.returns_result ? static_cast<int16_t>(result) : 0);
    }
    // Result and status are scripted together here, and the engine leaves the Result even when the
    // request fails. The client must then pick the status, also for the three requests that
    // normally return the Result.
    RecordingEngineReset();
    RecordingEngineScriptResult(c.opcode, 0, 0x4321);
    RecordingEngineScriptStatus(c.opcode, 0, -7);
    EXPECT_EQ(c.send(), -7) << "a failed request returns its status";
  }
}

TEST_F(RequestTest, WorkBufferLockHandsOutTheEngineBuffer) {
  uint16_t handle = 0;
  ASSERT_EQ(WorkBufferAlloc(&handle), 0);
  EXPECT_NE(handle, 0);
  void* buffer = nullptr;
  ASSERT_EQ(WorkBufferLock(handle, &buffer), 0);
  EXPECT_EQ(buffer, RecordingEngineWorkBuffer());

  // Occurrences count from the reset in SetUp. The lock above was number 1, so this rule hits the
  // next call only.
  RecordingEngineScriptStatus(0x003, 2, -9);
  // The address of a local serves as a recognisable value that the engine would never hand out.
  void* kept = &handle;
  EXPECT_EQ(WorkBufferLock(handle, &kept), -9);
  EXPECT_EQ(kept, &handle) << "a failed lock leaves the pointer unchanged";
}

// The same array is passed as the text to send and as the buffer for the new name. The recording
// copies the text on arrival, before the engine writes "R1" over it, which is why both can be
// checked afterwards.
TEST_F(RequestTest, RecordNewNameReplacesTheBuffer) {
  char name[258] = "previous record";
  uint32_t handle = 0;
  ASSERT_EQ(RecordNew(1, name, 0, name, &handle), 0);
  EXPECT_STREQ(name, "R1");
  EXPECT_STREQ(RecordingEngineRequestText(0, wire::RecordNew::FollowName), "previous record");
}

// The engine calls the callback during the request, on the caller's stack,
// and the callback may send requests of its own.
TEST_F(RequestTest, EnumerationCallbackMaySendRequests) {
  RecordingEngineScriptItem(0x602, 0, "Heading 1", 0x31, 0);
  RecordingEngineScriptItem(0x602, 0, "Heading 2", 0x32, 0);
  struct Seen {
    std::vector<std::string> names;
    std::vector<uint32_t> ids;
  } seen;
  // A callback is a plain function pointer and cannot capture, so the test's state travels through
  // the user data argument as an integer and is cast back inside.
  const LevelEnumProc proc = [](char* name, uint32_t id, int16_t, intptr_t user) -> int16_t {
    auto* s = reinterpret_cast<Seen*>(user);
    s->names.push_back(name);
    s->ids.push_back(id);
    uint32_t created = 0;
    return LevelCreate(1, "Child", id, &created);
  };
  ASSERT_EQ(LevelEnum(1, "", "*", nullptr, 1, proc, reinterpret_cast<intptr_t>(&seen)), 0);
  EXPECT_EQ(seen.names, (std::vector<std::string>{"Heading 1", "Heading 2"}));
  EXPECT_EQ(seen.ids, (std::vector<uint32_t>{0x31, 0x32}));
  // One LevelEnum and two nested LevelCreate requests. The outer one is recorded before its
  // callbacks run, so it has index 0 and the nested ones follow as 1 and 2.
  ASSERT_EQ(RecordingEngineRequestCount(), 3u);
  EXPECT_EQ(RecordingEngineRequestOpcode(0), 0x602);
  EXPECT_EQ(LoadU32le(&Received(2)[24]), 0x32u) << "nested request carries the callback's id";
}

TEST(DatabaseInfoRecord, PrepareClearsAllButTheTitleAddress) {
  char title[128];
  DatabaseInfo info;
  // Filling the record with 0xEE first makes a byte that Prepare forgets to clear visible.
  std::memset(info.bytes, 0xEE, sizeof info.bytes);
  info.Prepare(title);
  EXPECT_EQ(info.TitleBuffer(), title);
  EXPECT_EQ(LoadAddress(info.bytes + 4), static_cast<void*>(title)) << "address at +4, 8 bytes";
  for (size_t i = 0; i < DatabaseInfo::kSize; ++i) {
    // Skips the eight bytes of the address, which were checked above, so the loop can demand 0
    // from all the others.
    if (i >= DatabaseInfo::kTitleBuffer && i < DatabaseInfo::kTitleBuffer + 8) continue;
    EXPECT_EQ(info.bytes[i], 0) << "byte " << i;
  }
}

}  // namespace
