// The recording engine of the tests: see recording_engine.h.
#include "tests/engine/recording_engine.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/request_layout.h"

namespace {

using namespace lore;
using namespace lore::wire;

constexpr size_t kWorkBufferSize = 4096;
// Texts longer than this are cut in the recording.
constexpr size_t kTextCap = 4096;
// Handles count up from 0x100 and ids from 0x1000, so a test can tell one from the other when a
// caller mixes them up. The ranges stay apart for the first 3840 handles after a reset.
constexpr uint32_t kFirstHandle = 0x100;
constexpr uint32_t kFirstId = 0x1000;

// One scripted answer. Status, Result and Field rules keep their number in value, while Bytes
// rules use bytes; field matters to Field and Bytes rules only. An nth of 0 makes the rule apply
// to every occurrence.
struct Rule {
  enum What { Status, Result, Field, Bytes };
  uint16_t opcode;
  uint32_t nth;
  What what;
  uint32_t field;
  uint64_t value;
  std::vector<uint8_t> bytes;
};

// One scripted callback of an enumeration. The name is an owned copy, so the test may release its
// own string after scripting.
struct Item {
  uint16_t opcode;
  uint32_t nth;
  std::string name;
  uint32_t id;
  uint16_t kind;
};

// A request as it looked on arrival. Texts and data are copied because the record holds only
// addresses into the caller's memory, which may be changed or released once the call returns.
struct Recorded {
  uint16_t opcode = 0;
  uint32_t size = 0;  // the RecordSize it arrived with
  std::vector<uint8_t> bytes;
  // Keyed by the field's index in the layout. A field without an entry was no input text or had a
  // null address.
  std::map<uint32_t, std::string> texts;
  // Tells a write request that carried no bytes from a request that is no write at all.
  bool has_data = false;
  std::vector<uint8_t> data;
};

// All that the engine remembers between requests. RecordingEngineReset clears it member by member,
// so a new member needs a line there too, or it will leak from one test into the next.
struct State {
  // A deque keeps every element in place, so the texts handed out stay valid.
  std::deque<Recorded> recorded;
  std::vector<Rule> rules;
  std::vector<Item> items;
  std::map<std::pair<uint16_t, uint32_t>, std::vector<uint8_t>> streams;
  // Keyed by the handle that reads, even when the data comes from the shared stream of handle 0.
  // Two handles can thus read the same stream independently, each from its start.
  std::map<std::pair<uint16_t, uint32_t>, size_t> stream_pos;
  // Requests per opcode since the last reset, the source of nth. Records that are rejected as
  // undecodable are not counted.
  std::map<uint16_t, uint32_t> seen;
  std::set<uint32_t> open_records;
  std::set<uint32_t> open_resources;
  std::set<uint32_t> work_buffers;
  // A plain count that does not note which buffer was locked, as all locks hand out the same
  // memory.
  uint32_t locks = 0;
  uint32_t next_handle = kFirstHandle;
  uint32_t next_id = kFirstId;
  uint32_t next_work_buffer = 1;
  uint32_t record_names = 0;
  alignas(16) uint8_t work_buffer[kWorkBufferSize] = {};
};

// The state is built on first use and then kept, so scripts made before INITFILTER and recordings
// read after an unload meet in the same object.
State& Engine() {
  static State state;
  return state;
}

// A rule for this very occurrence wins over one for every occurrence, whatever their order. With
// status -5 scripted for 0 and -9 for 2, request 2 answers -9 and all others -5. Between two rules
// of equal rank the one scripted first is taken. The pointer leads into the rule list and holds
// only until that list changes.
const Rule* RuleFind(const State& s, uint16_t opcode, uint32_t nth, Rule::What what) {
  const Rule* every = nullptr;
  for (const Rule& r : s.rules) {
    if (r.opcode != opcode || r.what != what) continue;
    if (r.nth == nth) return &r;
    if (r.nth == 0 && every == nullptr) every = &r;
  }
  return every;
}

// Runs before the request is checked or answered, so the copy shows what the client sent, and
// undecodable records are kept as well.
void Record(State& s, const uint8_t* r, const RequestLayout* layout) {
  Recorded rec;
  rec.opcode = RecordOpcode(r);
  rec.size = RecordSize(r);
  // Only bytes that the record's layout vouches for are read.
  const size_t readable = layout != nullptr && rec.size == layout->size ? layout->size : kHeaderSize;
  rec.bytes.assign(r, r + readable);
  if (layout != nullptr && readable == layout->size) {
    for (size_t i = 0; i < layout->field_count; ++i) {
      const FieldSpec& f = layout->fields[i];
      if (f.use != FieldUse::Text || f.dir != FieldDir::In) continue;
      const char* text = static_cast<const char*>(FieldAddress(r, *layout, i));
      // strnlen stops after 4096 bytes, so an unterminated text is not followed any further. The
      // copy always ends in a NUL of its own.
      if (text != nullptr) rec.texts[static_cast<uint32_t>(i)] = std::string(text, strnlen(text, kTextCap));
    }
    // The field indices of RecordWrite are used for ResourceWrite too, so Data and Length must
    // stay at the same positions in both layouts.
    if (rec.opcode == RecordWrite::kLayout.opcode || rec.opcode == ResourceWrite::kLayout.opcode) {
      const auto* data = static_cast<const uint8_t*>(FieldAddress(r, *layout, RecordWrite::Data));
      const auto length = static_cast<size_t>(FieldLoad(r, *layout, RecordWrite::Length));
      rec.has_data = true;
      if (data != nullptr) rec.data.assign(data, data + length);
    }
  }
  s.recorded.push_back(std::move(rec));
}

// Serves RecordRead and ResourceRead from the scripted stream of the handle.
void StreamServe(State& s, uint8_t* r, const RequestLayout& layout) {
  const uint16_t opcode = layout.opcode;
  const auto handle = static_cast<uint32_t>(FieldLoad(r, layout, RecordRead::Handle));
  auto it = s.streams.find({opcode, handle});
  // A handle without a stream of its own falls back to the one scripted for handle 0.
  if (it == s.streams.end()) it = s.streams.find({opcode, 0});
  uint16_t delivered = 0;
  if (it != s.streams.end()) {
    // A handle that has not read yet gets a new entry here, which starts at 0.
    size_t& pos = s.stream_pos[{opcode, handle}];
    const std::vector<uint8_t>& data = it->second;
    const size_t wanted = static_cast<size_t>(FieldLoad(r, layout, RecordRead::Count));
    // Takes the smaller of the count asked for and what is left. A 10-byte stream read with a
    // count of 4 delivers 4, 4, 2 and then 0. The inner min keeps the subtraction from wrapping
    // below zero when the position lies past the end.
    const size_t n = std::min(wanted, data.size() - std::min(pos, data.size()));
    auto* buffer = static_cast<uint8_t*>(FieldAddress(r, layout, RecordRead::Buffer));
    if (buffer != nullptr && n > 0) std::memcpy(buffer, data.data() + pos, n);
    // With a null buffer the position stays where it is and the count comes back as 0, so no part
    // of the stream is lost.
    if (buffer != nullptr) {
      pos += n;
      delivered = static_cast<uint16_t>(n);
    }
  }
  // Count works in both directions: it holds the number wanted on arrival and the number delivered
  // on return. It is stored even without a stream, as otherwise the caller would take its own
  // request for delivered bytes.
  FieldStore(r, layout, RecordRead::Count, delivered);
}

// What the engine does by itself for a request that succeeds.
void Defaults(State& s, uint8_t* r, const RequestLayout& layout) {
  // Fills outputs by the use that the layout gives them, so a new request with handle or id
  // outputs gets fresh values without a case below.
  for (size_t i = 0; i < layout.field_count; ++i) {
    const FieldSpec& f = layout.fields[i];
    if (f.dir != FieldDir::Out) continue;
    if (f.use == FieldUse::Handle) FieldStore(r, layout, i, s.next_handle++);
    if (f.use == FieldUse::Id) FieldStore(r, layout, i, s.next_id++);
  }
  switch (layout.opcode) {
    case WorkBufferAlloc::kLayout.opcode:
      // Work buffers have their own small sequence from 1. This runs after the loop, so its value
      // is the one that stands.
      FieldStore(r, layout, WorkBufferAlloc::Handle, s.next_work_buffer++);
      break;
    case WorkBufferLock::kLayout.opcode:
      FieldAddressStore(r, layout, WorkBufferLock::Buffer, s.work_buffer);
      break;
    case RecordNew::kLayout.opcode: {
      char* buffer = static_cast<char*>(FieldAddress(r, layout, RecordNew::NameBuffer));
      // The longest name is "R" with ten digits and a NUL, 12 bytes in all, so the limit of 16
      // never cuts it. The counter moves only when there is a buffer to write to.
      if (buffer != nullptr) std::snprintf(buffer, 16, "R%u", ++s.record_names);
      break;
    }
    case RecordRead::kLayout.opcode:
    case ResourceRead::kLayout.opcode:
      StreamServe(s, r, layout);
      break;
    default:
      break;
  }
}

// Runs after Defaults, so a script replaces what the engine would have answered by itself. An nth
// of a real request is at least 1, so the two passes never handle the same rule twice.
void ApplyFieldRules(State& s, uint8_t* r, const RequestLayout& layout, uint32_t nth) {
  // Rules for every occurrence first, so that a rule of this occurrence wins.
  for (uint32_t pass : {0u, nth}) {
    // Within a pass the rules run in the order scripted, so the last one for a field stands.
    // RuleFind works the other way round and takes the first.
    for (const Rule& rule : s.rules) {
      if (rule.opcode != layout.opcode || rule.nth != pass) continue;
      // A field index outside the layout is ignored without a message, so a test has to check its
      // index itself.
      if (rule.field >= layout.field_count) continue;
      if (rule.what == Rule::Field) FieldStore(r, layout, rule.field, rule.value);
      if (rule.what == Rule::Bytes) {
        // The bytes go to the address that the record holds, in their full scripted length. The
        // caller's buffer must be at least that long.
        void* target = FieldAddress(r, layout, rule.field);
        if (target != nullptr && !rule.bytes.empty())
          std::memcpy(target, rule.bytes.data(), rule.bytes.size());
      }
    }
  }
}

// Keeps count of what is open, after the request succeeded.
void Track(State& s, const uint8_t* r, const RequestLayout& layout) {
  // Handles are read from the record after the scripts were applied, so a scripted handle is
  // tracked and not the default it replaced.
  const auto handle_at = [&](size_t field) {
    return static_cast<uint32_t>(FieldLoad(r, layout, field));
  };
  // The sets hold a handle once however often it is handed out, and closing a handle that is not
  // open changes nothing.
  switch (layout.opcode) {
    case WorkBufferAlloc::kLayout.opcode: s.work_buffers.insert(handle_at(WorkBufferAlloc::Handle)); break;
    case WorkBufferFree::kLayout.opcode: s.work_buffers.erase(handle_at(WorkBufferFree::Handle)); break;
    case WorkBufferLock::kLayout.opcode: ++s.locks; break;
    case WorkBufferUnlock::kLayout.opcode:
      // The count is unsigned, and an unlock without a lock would wrap it to a huge number.
      if (s.locks > 0) --s.locks;
      break;
    case RecordNew::kLayout.opcode: s.open_records.insert(handle_at(RecordNew::Handle)); break;
    case RecordOpen::kLayout.opcode: s.open_records.insert(handle_at(RecordOpen::Handle)); break;
    case RecordClose::kLayout.opcode: s.open_records.erase(handle_at(RecordClose::Handle)); break;
    case ResourceCreate::kLayout.opcode:
      s.open_resources.insert(handle_at(ResourceCreate::Handle));
      break;
    case ResourceOpen::kLayout.opcode: s.open_resources.insert(handle_at(ResourceOpen::Handle)); break;
    case ResourceClose::kLayout.opcode: s.open_resources.erase(handle_at(ResourceClose::Handle)); break;
    default: break;
  }
}

// Calls the enumeration callback once per scripted item. The item list is
// copied first: a callback may send requests of its own.
void Enumerate(State& s, const uint8_t* r, const RequestLayout& layout, uint32_t nth) {
  // Items scripted for this occurrence replace the general ones entirely; the two lists are never
  // mixed.
  std::vector<Item> chosen;
  for (const Item& item : s.items)
    if (item.opcode == layout.opcode && item.nth == nth) chosen.push_back(item);
  if (chosen.empty())
    for (const Item& item : s.items)
      if (item.opcode == layout.opcode && item.nth == 0) chosen.push_back(item);
  if (chosen.empty()) return;

  void* callback = nullptr;
  intptr_t user = 0;
  // Each enumeration has its own layout, so callback and user data are fetched through the enum of
  // the request at hand. Items scripted for an opcode that is no enumeration have no effect.
  switch (layout.opcode) {
    case FieldEnum::kLayout.opcode:
      callback = FieldAddress(r, layout, FieldEnum::Callback);
      user = reinterpret_cast<intptr_t>(FieldAddress(r, layout, FieldEnum::UserData));
      break;
    case RecordGroupEnum::kLayout.opcode:
      callback = FieldAddress(r, layout, RecordGroupEnum::Callback);
      user = reinterpret_cast<intptr_t>(FieldAddress(r, layout, RecordGroupEnum::UserData));
      break;
    case LevelEnum::kLayout.opcode:
      callback = FieldAddress(r, layout, LevelEnum::Callback);
      user = reinterpret_cast<intptr_t>(FieldAddress(r, layout, LevelEnum::UserData));
      break;
    case ResourceEnum::kLayout.opcode:
      callback = FieldAddress(r, layout, ResourceEnum::Callback);
      user = reinterpret_cast<intptr_t>(FieldAddress(r, layout, ResourceEnum::UserData));
      break;
    default:
      return;
  }
  if (callback == nullptr) return;
  // The callbacks take a char* they may write to, so each gets a fresh NUL-terminated copy that
  // lives for that call only. Their return values are not looked at, so a callback cannot end the
  // enumeration early.
  for (Item& item : chosen) {
    std::vector<char> name(item.name.begin(), item.name.end());
    name.push_back('\0');
    switch (layout.opcode) {
      case FieldEnum::kLayout.opcode:
        reinterpret_cast<FieldEnumProc>(callback)(name.data(), item.kind, item.id, 0, user);
        break;
      case ResourceEnum::kLayout.opcode:
        reinterpret_cast<ResourceEnumProc>(callback)(name.data(), item.kind, item.id, 0, user);
        break;
      case LevelEnum::kLayout.opcode:
        reinterpret_cast<LevelEnumProc>(callback)(name.data(), item.id, 0, user);
        break;
      // Only RecordGroupEnum gets here, because the first switch has already returned for every
      // opcode that is no enumeration.
      default:
        reinterpret_cast<GroupEnumProc>(callback)(name.data(), item.id, user);
        break;
    }
  }
}

// Rules are appended and never merged. Their order matters to the lookups, so scripting a request
// twice does not simply replace the first rule.
void AddRule(Rule rule) { Engine().rules.push_back(std::move(rule)); }

}  // namespace

#define RECORDING_EXPORT extern "C" __attribute__((visibility("default")))

// The single entry point for requests. It records first, then checks, then answers in a fixed
// order: status, defaults, field scripts, Result, tracking, callbacks. Later steps build on
// earlier ones, as scripts override defaults and tracking reads the final handles. A null request
// is answered without being recorded.
RECORDING_EXPORT int16_t zqMethod(void* request) {
  State& s = Engine();
  if (request == nullptr) return kRecordingEngineBadRecord;
  auto* r = static_cast<uint8_t*>(request);
  const RequestLayout* layout = RequestLayoutFind(RecordOpcode(r));
  Record(s, r, layout);
  if (layout == nullptr || RecordSize(r) != layout->size) return kRecordingEngineBadRecord;

  // The increment comes first, so the first request of an opcode is occurrence 1. It also happens
  // before any callback runs, so nested requests of the same opcode get later numbers.
  const uint32_t nth = ++s.seen[layout->opcode];
  const Rule* status_rule = RuleFind(s, layout->opcode, nth, Rule::Status);
  const int16_t status = status_rule != nullptr ? static_cast<int16_t>(status_rule->value) : 0;
  // A failing request gets no handles, ids or stream data. Scripted fields are still applied
  // below, which lets a test put values into a failed record.
  if (status == 0) Defaults(s, r, *layout);
  ApplyFieldRules(s, r, *layout, nth);
  if (const Rule* result = RuleFind(s, layout->opcode, nth, Rule::Result))
    RecordResultSet(r, static_cast<uint16_t>(result->value));
  // Only a request that succeeded opens or closes something. Callbacks come last because they may
  // call back into this function.
  if (status == 0) {
    Track(s, r, *layout);
    Enumerate(s, r, *layout, nth);
  }
  return status;
}

RECORDING_EXPORT void RecordingEngineReset(void) {
  State& s = Engine();
  s.recorded.clear();
  s.rules.clear();
  s.items.clear();
  s.streams.clear();
  s.stream_pos.clear();
  s.seen.clear();
  s.open_records.clear();
  s.open_resources.clear();
  s.work_buffers.clear();
  s.locks = 0;
  s.next_handle = kFirstHandle;
  s.next_id = kFirstId;
  s.next_work_buffer = 1;
  s.record_names = 0;
  // The buffer is cleared in place, so an address obtained before the reset still points at the
  // work buffer.
  std::memset(s.work_buffer, 0, sizeof s.work_buffer);
}

RECORDING_EXPORT void RecordingEngineScriptStatus(uint16_t opcode, uint32_t nth, int16_t status) {
  // The status passes through uint16_t so that the stored value is not sign-extended: -5 is kept
  // as 0xFFFB, and zqMethod casts it back to -5.
  AddRule({opcode, nth, Rule::Status, 0, static_cast<uint64_t>(static_cast<uint16_t>(status)), {}});
}

RECORDING_EXPORT void RecordingEngineScriptResult(uint16_t opcode, uint32_t nth, uint16_t result) {
  AddRule({opcode, nth, Rule::Result, 0, result, {}});
}

RECORDING_EXPORT void RecordingEngineScriptField(uint16_t opcode, uint32_t nth, uint32_t field,
                                                 uint64_t value) {
  AddRule({opcode, nth, Rule::Field, field, value, {}});
}

RECORDING_EXPORT void RecordingEngineScriptBytes(uint16_t opcode, uint32_t nth, uint32_t field,
                                                 const void* data, uint32_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  // The data is copied at once, so the caller's memory may go away. Null data makes an empty rule,
  // which ApplyFieldRules skips.
  AddRule({opcode, nth, Rule::Bytes, field, 0,
           p != nullptr ? std::vector<uint8_t>(p, p + size) : std::vector<uint8_t>()});
}

RECORDING_EXPORT void RecordingEngineScriptText(uint16_t opcode, uint32_t nth, uint32_t field,
                                                const char* text) {
  if (text == nullptr) return;
  // The NUL is part of the copy, so the text "ab" writes three bytes.
  RecordingEngineScriptBytes(opcode, nth, field, text, static_cast<uint32_t>(std::strlen(text) + 1));
}

RECORDING_EXPORT void RecordingEngineScriptItem(uint16_t opcode, uint32_t nth, const char* name,
                                                uint32_t id, uint16_t kind_or_class) {
  Engine().items.push_back({opcode, nth, name != nullptr ? name : "", id, kind_or_class});
}

RECORDING_EXPORT void RecordingEngineScriptStream(uint16_t opcode, uint32_t handle,
                                                  const void* data, uint32_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  // Scripting the same opcode and handle again replaces the data. Read positions are kept apart in
  // stream_pos, and only a reset clears them.
  Engine().streams[{opcode, handle}] =
      p != nullptr ? std::vector<uint8_t>(p, p + size) : std::vector<uint8_t>();
}

RECORDING_EXPORT uint32_t RecordingEngineRequestCount(void) {
  return static_cast<uint32_t>(Engine().recorded.size());
}

RECORDING_EXPORT uint16_t RecordingEngineRequestOpcode(uint32_t index) {
  const State& s = Engine();
  return index < s.recorded.size() ? s.recorded[index].opcode : 0;
}

RECORDING_EXPORT uint32_t RecordingEngineRequestBytes(uint32_t index, uint8_t* out,
                                                      uint32_t capacity) {
  const State& s = Engine();
  if (index >= s.recorded.size()) return 0;
  const Recorded& rec = s.recorded[index];
  // A null out is a plain question for the size.
  if (out != nullptr)
    std::memcpy(out, rec.bytes.data(), std::min<size_t>(capacity, rec.bytes.size()));
  // For a rejected record this can be more than was copied, since only its header was kept.
  return rec.size;
}

RECORDING_EXPORT const char* RecordingEngineRequestText(uint32_t index, uint32_t field) {
  const State& s = Engine();
  if (index >= s.recorded.size()) return nullptr;
  const auto& texts = s.recorded[index].texts;
  const auto it = texts.find(field);
  return it != texts.end() ? it->second.c_str() : nullptr;
}

RECORDING_EXPORT const uint8_t* RecordingEngineRequestData(uint32_t index, uint32_t* size) {
  const State& s = Engine();
  if (size != nullptr) *size = 0;
  if (index >= s.recorded.size() || !s.recorded[index].has_data) return nullptr;
  const Recorded& rec = s.recorded[index];
  if (size != nullptr) *size = static_cast<uint32_t>(rec.data.size());
  // A write of no bytes needs a non-null answer, because null means that the request was no write.
  // The address of this byte serves for that, with a size of 0.
  static const uint8_t kNone = 0;
  return rec.data.empty() ? &kNone : rec.data.data();
}

RECORDING_EXPORT int32_t RecordingEngineRequestFind(uint16_t opcode, uint32_t nth) {
  const State& s = Engine();
  uint32_t n = 0;
  // Counts every recorded request, including rejected ones that the nth of a script leaves out.
  // The counter is at least 1 when compared, so asking for nth 0 gives -1.
  for (size_t i = 0; i < s.recorded.size(); ++i)
    if (s.recorded[i].opcode == opcode && ++n == nth) return static_cast<int32_t>(i);
  return -1;
}

RECORDING_EXPORT uint32_t RecordingEngineOpcodeCount(uint16_t opcode) {
  const State& s = Engine();
  return static_cast<uint32_t>(std::count_if(s.recorded.begin(), s.recorded.end(),
                                             [&](const Recorded& r) { return r.opcode == opcode; }));
}

RECORDING_EXPORT uint32_t RecordingEngineOpenCount(void) {
  const State& s = Engine();
  // Two open records, one work buffer and one lock on it give 4. An unlocked but unfreed buffer
  // still counts as 1.
  return static_cast<uint32_t>(s.open_records.size() + s.open_resources.size() +
                               s.work_buffers.size()) +
         s.locks;
}

RECORDING_EXPORT void* RecordingEngineWorkBuffer(void) { return Engine().work_buffer; }
