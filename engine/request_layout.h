// The engine request records: one description of every record that a filter
// sends to the host's filter engine through its entry "zqMethod", shared by
// the client (engine/) and by any engine that answers the same records.
//
// A record is a packed little-endian byte sequence without gaps:
//
//   +0  L  HostHandle      copy of the binding's host handle
//   +4  W  Opcode          the request code; its high byte names the family
//   +6  W  HeaderConstant  always 6
//   +8  W  RecordSize      size of the whole record, header included
//   +10 W  Result          result word, written only by the engine
//   +12    the request's fields, in table order
//
// Field kinds: W is a 16-bit word, L a 32-bit value, A a far address of the
// caller's memory (a text, a buffer, a callback, the user data of the
// enumerations). On this platform a far address is the native pointer:
// 8 bytes, little-endian. Every record's size is therefore its 16-bit-era
// byte count plus 4 for each A field; the static_asserts below check each
// record against that rule.
//
// Self-contained on purpose: an engine includes this header and nothing else
// of the client to decode and answer the records:
//
//   const wire::RequestLayout* layout = wire::RequestLayoutFind(wire::RecordOpcode(r));
//   if (layout == nullptr || wire::RecordSize(r) != layout->size) ...refuse...
//   const char* name = static_cast<const char*>(
//       wire::FieldAddress(r, wire::FieldFind::kLayout, wire::FieldFind::Name));
//   wire::FieldStore(r, wire::FieldFind::kLayout, wire::FieldFind::Id, id);
//
// Each request struct below names its fields by index (its enum) and
// carries kLayout; kLayout.Offset(field) is the field's byte offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/bytes.h"

namespace lore {

// ---------------------------------------------------------------------------
// Shapes that travel inside records: enumeration callbacks and the
// lorebank-information record of request 0xB02.

// Called once per definition selected by request 0x403 (FieldEnum, GroupEnum)
// with the plain kind (not kind + 2) and the user data given to the request.
using FieldEnumProc = int16_t (*)(char* name, uint16_t kind, uint32_t definition_id,
                                  int16_t extra, intptr_t user_data);
// Called once per resource of the class enumerated by request 0x804.
using ResourceEnumProc = int16_t (*)(char* name, uint16_t resource_class, uint32_t resource_id,
                                     int16_t extra, intptr_t user_data);
// Called once per level, in level order, by request 0x602.
using LevelEnumProc = int16_t (*)(char* level_name, uint32_t level_id, int16_t extra,
                                  intptr_t user_data);
// Called once per group of a record by request 0x500.
using GroupEnumProc = int16_t (*)(char* group_name, uint32_t group_id, intptr_t user_data);

// Far addresses inside records and inside DatabaseInfo.
inline void StoreAddress(uint8_t* p, const void* address) {
  // The pointer becomes a plain integer first, so that it can be cut into two 32-bit halves with
  // shifts. The value is only an address: what it points to is not copied, and has to stay alive
  // until the engine has answered the request.
  const auto v = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(address));
  // The low half goes first, which puts all eight bytes in little-endian order: 0x00007F1234567890
  // is stored as 90 78 56 34 12 7F 00 00.
  StoreU32le(p, static_cast<uint32_t>(v));
  StoreU32le(p + 4, static_cast<uint32_t>(v >> 32));
}
// Inverse of StoreAddress: it reads the two halves back in the same order. The result is a plain
// void*, even when a const pointer was stored, so a reader has to learn from the field's FieldUse
// whether it may write through it; a Text or Data address names the caller's input.
inline void* LoadAddress(const uint8_t* p) {
  // Each half is widened to 64 bits before it is combined. Shifting the upper half by 32 while it
  // was still a 32-bit value would be undefined in C++.
  const uint64_t v = static_cast<uint64_t>(LoadU32le(p)) |
                     (static_cast<uint64_t>(LoadU32le(p + 4)) << 32);
  // The narrowing to uintptr_t loses nothing, since the assert below holds a pointer to exactly
  // eight bytes.
  return reinterpret_cast<void*>(static_cast<uintptr_t>(v));
}
// FieldWidth uses this for every A field, so it enters every offset behind an address and every
// record size. StoreAddress and LoadAddress write and read eight bytes with fixed steps, so they
// must be changed together with it.
constexpr size_t kAddressSize = 8;
// A target with another pointer width stops here at compile time, before any record of the wrong
// shape can be built.
static_assert(sizeof(void*) == kAddressSize, "far addresses are 8-byte native pointers");

// The record that DatabaseInfoGet hands to the engine by address. Its 36
// bytes become 40 here because the title buffer's address is 8 bytes wide:
//
//   +0  L   zero (set by the caller)
//   +4  A   buffer that receives the lorebank's title, NUL-terminated
//   +12 18  not read by the filters
//   +30 L   zero (set by the caller)
//   +34 W   not read by the filters
//   +36 L   zero (set by the caller)
//
// Kept as bytes so that no compiler padding enters the wire layout.
struct DatabaseInfo {
  // These are byte offsets into `bytes`, and each one is the previous offset plus the previous
  // width: 0 + 4 = 4, 4 + 8 = 12, 12 + 18 = 30, 30 + 4 = 34, 34 + 2 = 36, 36 + 4 = 40. A change to
  // one width moves every later constant.
  static constexpr size_t kFirstZero = 0;
  static constexpr size_t kTitleBuffer = 4;
  // The open block and the open word are named only to account for their bytes. Prepare sends them
  // as zero along with everything else.
  static constexpr size_t kOpenBlock = 12;
  static constexpr size_t kOpenBlockSize = 18;
  static constexpr size_t kSecondZero = 30;
  static constexpr size_t kOpenWord = 34;
  static constexpr size_t kThirdZero = 36;
  static constexpr size_t kSize = 40;

  // Zeroed at construction, so a record that has not been through Prepare carries a null title
  // address and no stray stack bytes.
  uint8_t bytes[kSize] = {};

  // Clears the whole record and names the title buffer: the form in which
  // every filter sends it.
  void Prepare(char* title_buffer) {
    // Clearing comes first because it covers the whole record, title address included; the other
    // order would wipe out the address just stored. It also supplies the three zero values at +0,
    // +30 and +36, and lets one object be prepared again without leftovers from the previous
    // answer.
    std::memset(bytes, 0, kSize);
    // Only the address of the buffer enters the record. The caller keeps ownership, and the buffer
    // must outlive the request that carries this record.
    StoreAddress(bytes + kTitleBuffer, title_buffer);
  }
  // The engine's way to the title buffer: it receives the address of this record and finds the
  // buffer through it. On a record that was only constructed the stored address is zero, so this
  // gives null.
  char* TitleBuffer() const { return static_cast<char*>(LoadAddress(bytes + kTitleBuffer)); }
};
// Ties the last field to the total: 36 + 4 = 40. Adding a field at the end without raising kSize,
// or the reverse, fails to compile.
static_assert(DatabaseInfo::kThirdZero + 4 == DatabaseInfo::kSize, "DatabaseInfo is 36 + 4 bytes");
// Checks the middle of the record: the unread block starts at 12 and is 18 bytes long, so the
// second zero must stand at 30.
static_assert(DatabaseInfo::kOpenBlock + DatabaseInfo::kOpenBlockSize == DatabaseInfo::kSecondZero,
              "DatabaseInfo has no gaps");
// The record travels by address, so its size in memory has to equal its wire size. An array of
// bytes has alignment 1, which keeps the compiler from adding a tail; a member of a wider type
// would break this.
static_assert(sizeof(DatabaseInfo) == DatabaseInfo::kSize, "DatabaseInfo has no padding");

namespace wire {

// ---------------------------------------------------------------------------
// The header.

constexpr size_t kHostHandleOffset = 0;
// The offsets follow from the widths before them: the 4-byte host handle ends at 4, and the four
// words then stand at 4, 6, 8 and 10, which ends the header at 12.
constexpr size_t kOpcodeOffset = 4;
constexpr size_t kHeaderConstantOffset = 6;
// EngineRequestInit writes this word when the record is built, while EngineCall writes the handle,
// the opcode and the constant when it is sent. A record that has not been sent therefore has its
// size but still a zero opcode.
constexpr size_t kRecordSizeOffset = 8;
// EngineRequestInit clears this word and EngineCall leaves it alone, so a caller that finds 0 here
// cannot tell a stored 0 from a word the engine did not write.
constexpr size_t kResultOffset = 10;
// RequestLayout::Offset starts its sum here, so field 0 of every record is at +12.
constexpr size_t kHeaderSize = 12;
// EngineCall puts this same value into every record it sends, whatever the request; it does not
// depend on the number or width of the fields.
constexpr uint16_t kHeaderConstant = 6;

// The accessors from here on take the raw bytes of a record, because an engine receives only an
// address. They check nothing themselves: the record must be at least kHeaderSize bytes long.
inline uint32_t RecordHostHandle(const uint8_t* r) { return LoadU32le(r + kHostHandleOffset); }
// This is the key for RequestLayoutFind, and so the first thing to read: until the layout is
// known, nothing behind the header can be located.
inline uint16_t RecordOpcode(const uint8_t* r) { return LoadU16le(r + kOpcodeOffset); }
inline uint16_t RecordHeaderConstant(const uint8_t* r) { return LoadU16le(r + kHeaderConstantOffset); }
// Compared with the size of the layout found by opcode, this shows whether both sides agree on the
// record. A FieldFind record, for example, has to say 30, and a RecordOpen record 38.
inline uint16_t RecordSize(const uint8_t* r) { return LoadU16le(r + kRecordSizeOffset); }
// The client reads this through EngineRequest::Result. ResultOr turns it into a request's return
// value only when the status is 0; on any other status the word is ignored and the status is
// returned.
inline uint16_t RecordResult(const uint8_t* r) { return LoadU16le(r + kResultOffset); }
// For the answering side. The word is separate from the status that the entry returns: the status
// says whether the request succeeded, and this word can carry a value of its own.
inline void RecordResultSet(uint8_t* r, uint16_t v) { StoreU16le(r + kResultOffset, v); }

// ---------------------------------------------------------------------------
// Field descriptions.

enum class FieldKind : uint8_t { Word, Long, Address };
// Who sets a field: the client before the call (In), the engine (Out), both
// (InOut: copied from the caller's variable and back), or nobody (Unset: the
// engine must not depend on its content; the client leaves it zero).
enum class FieldDir : uint8_t { In, Out, InOut, Unset };
// What a field carries, so that an engine or a recorder can follow it:
// a plain value, a handle or id that the engine gives out, a NUL-terminated
// text, a buffer that the engine fills, data bytes whose length travels in
// another field, a callback, enumeration user data, a DatabaseInfo.
enum class FieldUse : uint8_t { Value, Handle, Id, Text, Buffer, Data, Callback, UserData, Info };

// One-letter forms of the kinds, matching the W, L and A of the record description, so that each
// row of the field tables below reads as one short line.
constexpr FieldKind kW = FieldKind::Word;
constexpr FieldKind kL = FieldKind::Long;
constexpr FieldKind kA = FieldKind::Address;
// The direction describes the bytes of the field itself, not the memory it points to. The address
// of a buffer that the engine fills is therefore kIn: the client supplies the address, and the
// engine leaves the address as it is.
constexpr FieldDir kIn = FieldDir::In;
constexpr FieldDir kOut = FieldDir::Out;
constexpr FieldDir kInOut = FieldDir::InOut;
constexpr FieldDir kUnset = FieldDir::Unset;

// One row of a record's field table. It holds no offset: a field's place is the sum of the widths
// of the rows before it, so inserting, moving or widening a row shifts every field behind it and
// changes the record on the wire.
struct FieldSpec {
  // The name serves tools that print or trace records. Fields are looked up by their index in the
  // table, never by this text.
  const char* name;
  // The kind alone decides the width, and with it both the field's own size and the place of
  // everything after it.
  FieldKind kind;
  FieldDir dir;
  // Two fields of the same kind and direction can need different handling: a Text address leads to
  // a NUL-terminated string, while a Data address needs the length from another field of the same
  // record.
  FieldUse use;
};

// Width in bytes on the wire: 2 for a word, 4 for a long, 8 for an address. Anything that is
// neither Word nor Long counts as an address, so a new kind would need its own branch here.
constexpr size_t FieldWidth(FieldKind k) {
  return k == FieldKind::Word ? 2 : k == FieldKind::Long ? 4 : kAddressSize;
}

// Describes one request: its code, its field table and its size. The objects are compile-time
// constants, and the same ones serve the client, which stores through them, and an engine, which
// reads through them; that is what keeps both sides at the same offsets.
struct RequestLayout {
  // The lookup key of kRequestLayouts, so it must be unique among the records. The high byte is
  // the family: 0x706 belongs to family 7, the records.
  uint16_t opcode;
  const char* name;  // the request (for the shared layouts: the definition request)
  // Points to the static kFields array of the request struct and owns nothing. Copying a layout,
  // as kRequestLayouts does, copies this pointer, and derived requests point to the table of their
  // base.
  const FieldSpec* fields;
  // The number of rows in `fields`. Offset and AddressCount stop at it, while FieldLoad and
  // FieldStore index the table directly and rely on the caller for an index below it.
  size_t field_count;
  size_t size;  // RecordSize: header plus every field

  // Sums the header and the widths of all fields before `index`. For FieldFind::Id, index 3, that
  // is 12 + 4 (handle) + 8 (name) + 2 (kind) = 26.
  constexpr size_t Offset(size_t index) const {
    size_t off = kHeaderSize;
    // The second condition ends the walk at the last field, so an index equal to field_count gives
    // the end of the record. MakeLayout uses exactly that to obtain the size.
    for (size_t i = 0; i < index && i < field_count; ++i) off += FieldWidth(fields[i].kind);
    return off;
  }
  // Counts the fields that are 8 bytes wide here and were 4 bytes wide in the narrow form. Each
  // accounts for 4 extra bytes: FieldEnum has four, so its 56 bytes correspond to a narrow size of
  // 56 - 16 = 40.
  constexpr size_t AddressCount() const {
    size_t n = 0;
    for (size_t i = 0; i < field_count; ++i) n += fields[i].kind == FieldKind::Address ? 1 : 0;
    return n;
  }
  // The record's byte count when every address was 4 bytes wide.
  constexpr size_t NarrowSize() const { return size - 4 * AddressCount(); }
};

// Builds a layout from a field table. N is deduced from the array, so the field count cannot
// disagree with the table. The array is taken by reference and its address is kept, so it must
// have static storage, as the kFields members do.
template <size_t N>
constexpr RequestLayout MakeLayout(uint16_t opcode, const char* name, const FieldSpec (&fields)[N]) {
  // The size starts at 0 and is filled in on the next line: Offset reads only the fields and their
  // count, so it can already be called on the unfinished layout.
  RequestLayout layout{opcode, name, fields, N, 0};
  layout.size = layout.Offset(N);
  return layout;
}

// Reads a field of a record as an unsigned value (an address as its 64 bits).
inline uint64_t FieldLoad(const uint8_t* record, const RequestLayout& layout, size_t index) {
  // The index must belong to the layout that is passed in, and the layout must be that of the
  // record: an index from another request's enum would compile and read a different field.
  const uint8_t* p = record + layout.Offset(index);
  switch (layout.fields[index].kind) {
    // The value is zero-extended, not sign-extended. A signed quantity has to be narrowed back by
    // the caller, as KindFromWord does with its cast to int16_t.
    case FieldKind::Word: return LoadU16le(p);
    case FieldKind::Long: return LoadU32le(p);
    case FieldKind::Address: return reinterpret_cast<uintptr_t>(LoadAddress(p));
  }
  // Reached only by a kind outside the three enumerators, since every case above returns.
  return 0;
}
// Writes a field, truncated to its width.
inline void FieldStore(uint8_t* record, const RequestLayout& layout, size_t index, uint64_t value) {
  // The same position rule as in FieldLoad. A store touches only the bytes of its own field, so
  // fields may be set in any order.
  uint8_t* p = record + layout.Offset(index);
  switch (layout.fields[index].kind) {
    // Only the low 16 bits are kept: storing 0x12345 in a W field leaves 0x2345. No error is
    // reported, so a caller with a wider value has to check the range first.
    case FieldKind::Word: StoreU16le(p, static_cast<uint16_t>(value)); break;
    // A value above 32 bits loses its upper half here. EngineRequest::Set takes a uint32_t, so it
    // does not reach that case; a direct call with a 64-bit value can.
    case FieldKind::Long: StoreU32le(p, static_cast<uint32_t>(value)); break;
    case FieldKind::Address:
      // The integer goes back to a pointer only so that StoreAddress can lay out the bytes. All 64
      // bits are kept.
      StoreAddress(p, reinterpret_cast<void*>(static_cast<uintptr_t>(value)));
      break;
  }
}
// Reads eight bytes at the field's offset without looking at its kind, so the index must name an A
// field. On a W or L field the result would be assembled from that field and the bytes behind it.
inline void* FieldAddress(const uint8_t* record, const RequestLayout& layout, size_t index) {
  return LoadAddress(record + layout.Offset(index));
}
inline void FieldAddressStore(uint8_t* record, const RequestLayout& layout, size_t index,
                              const void* address) {
  // As in FieldAddress, the kind is not checked: the index must name an A field, because eight
  // bytes are written, and on a narrower field they would run over its neighbours.
  StoreAddress(record + layout.Offset(index), address);
}

// ---------------------------------------------------------------------------
// The records, family by family. Each struct names its fields (the enum gives
// the index used with the accessors above) and builds its layout. Requests
// that no filter sends name their fields by argument position.

#define LORE_WIRE_FIELDS_END(last) \
  static_assert(sizeof(kFields) / sizeof(kFields[0]) == static_cast<size_t>(last) + 1, "field list")

// Family 0x0: the work buffer.
struct WorkBufferAlloc {
  // The enumerators double as indexes into kFields, so both lists must be in the same order.
  // Request functions name a field as R::Handle, and the offset then comes from the table; nothing
  // else in the client states a position.
  enum Field : uint8_t { Handle };
  // The handle is a 16-bit word at +12, which makes this record 14 bytes long. It is kOut: the
  // client leaves it zero and reads it after the call.
  static constexpr FieldSpec kFields[] = {{"Handle", kW, kOut, FieldUse::Handle}};
  static constexpr RequestLayout kLayout = MakeLayout(0x001, "WorkBufferAlloc", kFields);
  // Fails when a row was added to the table without an enumerator, or the reverse. It compares
  // counts only, so the order of the names has to be kept by hand.
  LORE_WIRE_FIELDS_END(Handle);
};
// The handle goes back in the same 16-bit form in which the allocation returned it. SendHandle
// accepts 32 bits, and the W field keeps the lower 16.
struct WorkBufferFree {
  enum Field : uint8_t { Handle };
  static constexpr FieldSpec kFields[] = {{"Handle", kW, kIn, FieldUse::Handle}};
  static constexpr RequestLayout kLayout = MakeLayout(0x002, "WorkBufferFree", kFields);
  LORE_WIRE_FIELDS_END(Handle);
};
// Turns a buffer handle into memory. The address is kOut here, the one address field in these
// records that the engine supplies; every other A field carries an address chosen by the client.
// With the handle at +12 and the address at +14 the record is 22 bytes long.
struct WorkBufferLock {
  enum Field : uint8_t { Handle, Buffer };
  static constexpr FieldSpec kFields[] = {{"Handle", kW, kIn, FieldUse::Handle},
                                          {"Buffer", kA, kOut, FieldUse::Buffer}};
  static constexpr RequestLayout kLayout = MakeLayout(0x003, "WorkBufferLock", kFields);
  LORE_WIRE_FIELDS_END(Buffer);
};
// The same shape as WorkBufferFree, so only the opcode tells the two apart: 0x002 releases, 0x004
// unlocks.
struct WorkBufferUnlock {
  enum Field : uint8_t { Handle };
  static constexpr FieldSpec kFields[] = {{"Handle", kW, kIn, FieldUse::Handle}};
  static constexpr RequestLayout kLayout = MakeLayout(0x004, "WorkBufferUnlock", kFields);
  LORE_WIRE_FIELDS_END(Handle);
};

// Family 0x1: the engine.
struct EngineOp100 {
  // The word in the middle puts Arg3 at +18, which is not a multiple of 4. Records are packed, so
  // a C++ struct with these members would not match them without special packing.
  enum Field : uint8_t { Arg1, Arg2, Arg3 };
  static constexpr FieldSpec kFields[] = {{"Arg1", kL, kIn, FieldUse::Value},
                                          {"Arg2", kW, kIn, FieldUse::Value},
                                          {"Arg3", kL, kIn, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0x100, "EngineOp100", kFields);
  LORE_WIRE_FIELDS_END(Arg3);
};
// A single 32-bit argument behind the header: 12 + 4 = 16 bytes.
struct EngineOp110 {
  enum Field : uint8_t { Arg1 };
  static constexpr FieldSpec kFields[] = {{"Arg1", kL, kIn, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0x110, "EngineOp110", kFields);
  LORE_WIRE_FIELDS_END(Arg1);
};

// Family 0x4: definitions (fields, highlighters, anonymous kinds 4 to 7,
// and groups, which are definitions of kind -1). Kinds travel as kind + 2.
struct FieldOp400 {
  enum Field : uint8_t { Arg1, Arg2 };
  static constexpr FieldSpec kFields[] = {{"Arg1", kL, kIn, FieldUse::Value},
                                          {"Arg2", kL, kIn, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0x400, "FieldOp400", kFields);
  LORE_WIRE_FIELDS_END(Arg2);
};
// Looks up a definition by name and kind and receives its id. The offsets are 12, 16, 24 and 26,
// and the size is 30. The kind must already be encoded: KindWord turns 0 into 2, and -1, which
// stands for a group, into 1.
struct FieldFind {
  enum Field : uint8_t { LorebankHandle, Name, Kind, Id };
  static constexpr FieldSpec kFields[] = {{"LorebankHandle", kL, kIn, FieldUse::Handle},
                                          {"Name", kA, kIn, FieldUse::Text},
                                          {"Kind", kW, kIn, FieldUse::Value},
                                          {"Id", kL, kOut, FieldUse::Id}};
  static constexpr RequestLayout kLayout = MakeLayout(0x401, "FieldFind", kFields);
  LORE_WIRE_FIELDS_END(Id);
};
// Results come back on two ways: the two attribute words at +20 and +22 are fields of the record,
// while the text goes to the caller's memory through the address at +24. Only the address travels;
// the record has no field for the buffer's capacity.
struct FieldAttrGet {
  enum Field : uint8_t { LorebankHandle, Id, Attribute1, Attribute2, TextBuffer };
  static constexpr FieldSpec kFields[] = {{"LorebankHandle", kL, kIn, FieldUse::Handle},
                                          {"Id", kL, kIn, FieldUse::Id},
                                          {"Attribute1", kW, kOut, FieldUse::Value},
                                          {"Attribute2", kW, kOut, FieldUse::Value},
                                          {"TextBuffer", kA, kIn, FieldUse::Buffer}};
  static constexpr RequestLayout kLayout = MakeLayout(0x402, "FieldAttrGet", kFields);
  LORE_WIRE_FIELDS_END(TextBuffer);
};
// The longest record, and so the one that sets kMaxRecordSize. Two texts, four words, the callback
// and its user data follow the handle: 12 + 4 + 16 + 8 + 16 = 56 bytes. Select is kInOut, so its
// value after the call may differ from what was sent.
struct FieldEnum {
  enum Field : uint8_t { LorebankHandle, Start, Pattern, Subtype, Kind, Select, Arg7, Callback, UserData };
  static constexpr FieldSpec kFields[] = {{"LorebankHandle", kL, kIn, FieldUse::Handle},
                                          {"Start", kA, kIn, FieldUse::Text},
                                          {"Pattern", kA, kIn, FieldUse::Text},
                                          {"Subtype", kW, kIn, FieldUse::Value},
                                          {"Kind", kW, kIn, FieldUse::Value},
                                          {"Select", kW, kInOut, FieldUse::Value},
                                          {"Arg7", kW, kIn, FieldUse::Value},
                                          {"Callback", kA, kIn, FieldUse::Callback},
                                          {"UserData", kA, kIn, FieldUse::UserData}};
  static constexpr RequestLayout kLayout = MakeLayout(0x403, "FieldEnum", kFields);
  LORE_WIRE_FIELDS_END(UserData);
};
struct FieldOp404 {
  enum Field : uint8_t { Arg1, Arg2 };
  static constexpr FieldSpec kFields[] = {{"Arg1", kL, kIn, FieldUse::Value},
                                          {"Arg2", kL, kIn, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0x404, "FieldOp404", kFields);
  LORE_WIRE_FIELDS_END(Arg2);
};
// The reverse of FieldFind: the id goes in, the name is delivered to NameBuffer, and the kind
// comes back as a word at +28. That word is still encoded, so a caller has to pass it through
// KindFromWord; a group reads as 1 before decoding and -1 after.
struct FieldInfoGet {
  enum Field : uint8_t { LorebankHandle, Id, NameBuffer, Kind };
  static constexpr FieldSpec kFields[] = {{"LorebankHandle", kL, kIn, FieldUse::Handle},
                                          {"Id", kL, kIn, FieldUse::Id},
                                          {"NameBuffer", kA, kIn, FieldUse::Buffer},
                                          {"Kind", kW, kOut, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0x405, "FieldInfoGet", kFields);
  LORE_WIRE_FIELDS_END(Kind);
};
// The two addresses stand at +16 and +30 with three words between them, so Id falls at +38 and the
// record is 42 bytes long. The input fields share their names with FieldFind and FieldAttrGet, but
// not all of their offsets, so an index from one of those enums must not be used here.
struct FieldCreate {
  enum Field : uint8_t { LorebankHandle, Name, Kind, Attribute1, Attribute2, Text, Id };
  static constexpr FieldSpec kFields[] = {{"LorebankHandle", kL, kIn, FieldUse::Handle},
                                          {"Name", kA, kIn, FieldUse::Text},
                                          {"Kind", kW, kIn, FieldUse::Value},
                                          {"Attribute1", kW, kIn, FieldUse::Value},
                                          {"Attribute2", kW, kIn, FieldUse::Value},
                                          {"Text", kA, kIn, FieldUse::Text},
                                          {"Id", kL, kOut, FieldUse::Id}};
  static constexpr RequestLayout kLayout = MakeLayout(0x406, "FieldCreate", kFields);
  LORE_WIRE_FIELDS_END(Id);
};
struct FieldOp407 {
  enum Field : uint8_t { Arg1, Arg2, Arg3 };
  static constexpr FieldSpec kFields[] = {{"Arg1", kL, kIn, FieldUse::Value},
                                          {"Arg2", kL, kIn, FieldUse::Value},
                                          {"Arg3", kL, kIn, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0x407, "FieldOp407", kFields);
  LORE_WIRE_FIELDS_END(Arg3);
};
// The names ending in Kind mark the two words that carry a definition kind, at +20 and +26; they
// take the encoded value, kind + 2. The longs around them are sent as they are.
struct FieldOp408 {
  enum Field : uint8_t { Arg1, Arg2, Arg3Kind, Arg4, Arg5Kind };
  static constexpr FieldSpec kFields[] = {{"Arg1", kL, kIn, FieldUse::Value},
                                          {"Arg2", kL, kIn, FieldUse::Value},
                                          {"Arg3Kind", kW, kIn, FieldUse::Value},
                                          {"Arg4", kL, kIn, FieldUse::Value},
                                          {"Arg5Kind", kW, kIn, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0x408, "FieldOp408", kFields);
  LORE_WIRE_FIELDS_END(Arg5Kind);
};
// 0x409 and 0x40A share one layout; their request functions place their
// arguments differently (see requests.h).
struct FieldOp409 {
  // Each name is the field's width letter and byte offset: W20 is the word at +20, L38 the long at
  // +38. This works because the record has no address field, so its offsets are the same as in the
  // narrow form.
  enum Field : uint8_t { L12, L16, W20, L22, L26, W30, W32, L34, L38 };
  static constexpr FieldSpec kFields[] = {{"L12", kL, kIn, FieldUse::Value},
                                          {"L16", kL, kIn, FieldUse::Value},
                                          {"W20", kW, kUnset, FieldUse::Value},
                                          {"L22", kL, kIn, FieldUse::Value},
                                          {"L26", kL, kIn, FieldUse::Value},
                                          {"W30", kW, kInOut, FieldUse::Value},
                                          {"W32", kW, kIn, FieldUse::Value},
                                          {"L34", kL, kIn, FieldUse::Value},
                                          {"L38", kL, kIn, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0x409, "FieldOp409", kFields);
  LORE_WIRE_FIELDS_END(L38);
};
// Inherits the enum and the field table and replaces only kLayout, whose declaration here hides
// that of the base. A Request<FieldOp40A> therefore uses the same offsets with opcode 0x40A.
struct FieldOp40A : FieldOp409 {
  static constexpr RequestLayout kLayout = MakeLayout(0x40A, "FieldOp40A", FieldOp409::kFields);
};
// Four longs in argument order, at +12, +16, +20 and +24: the four-argument SendArgs can fill it
// directly.
struct FieldOp40B {
  enum Field : uint8_t { Arg1, Arg2, Arg3, Arg4 };
  static constexpr FieldSpec kFields[] = {{"Arg1", kL, kIn, FieldUse::Value},
                                          {"Arg2", kL, kIn, FieldUse::Value},
                                          {"Arg3", kL, kIn, FieldUse::Value},
                                          {"Arg4", kL, kIn, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0x40B, "FieldOp40B", kFields);
  LORE_WIRE_FIELDS_END(Arg4);
};
// The unset word at +20 separates Arg2 from Arg3, which therefore stands at +22 and not at +20.
// SendArgs sets fields by name, so its third argument still lands in the right place.
struct FieldOp40C {
  enum Field : uint8_t { Arg1, Arg2, Unset20, Arg3 };
  static constexpr FieldSpec kFields[] = {{"Arg1", kL, kIn, FieldUse::Value},
                                          {"Arg2", kL, kIn, FieldUse::Value},
                                          {"Unset20", kW, kUnset, FieldUse::Value},
                                          {"Arg3", kL, kIn, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0x40C, "FieldOp40C", kFields);
  LORE_WIRE_FIELDS_END(Arg3);
};
// The group requests send the definition records with the kind fixed to -1.
using GroupFind = FieldFind;
using GroupEnum = FieldEnum;
using GroupNameGet = FieldInfoGet;
using GroupCreate = FieldCreate;
using GroupOp408 = FieldOp408;

// Family 0x5: record groups.
struct RecordGroupEnum {
  // The record is named by its position in a record list, not by its name. The callback address is
  // at +20 and the user data at +28; a GroupEnumProc receives that user data back as its last
  // argument, so the caller can reach its own state from the callback.
  enum Field : uint8_t { RecordListHandle, Index, Callback, UserData };
  static constexpr FieldSpec kFields[] = {{"RecordListHandle", kL, kIn, FieldUse::Handle},
                                          {"Index", kL, kIn, FieldUse::Value},
                                          {"Callback", kA, kIn, FieldUse::Callback},
                                          {"UserData", kA, kIn, FieldUse::UserData}};
  static constexpr RequestLayout kLayout = MakeLayout(0x500, "RecordGroupEnum", kFields);
  LORE_WIRE_FIELDS_END(UserData);
};
// Mixes two ways of naming things: the group by id, the record by its name. The text address at
// +20 makes the record 28 bytes long.
struct RecordGroupAdd {
  enum Field : uint8_t { LorebankHandle, GroupId, RecordName };
  static constexpr FieldSpec kFields[] = {{"LorebankHandle", kL, kIn, FieldUse::Handle},
                                          {"GroupId", kL, kIn, FieldUse::Id},
                                          {"RecordName", kA, kIn, FieldUse::Text}};
  static constexpr RequestLayout kLayout = MakeLayout(0x501, "RecordGroupAdd", kFields);
  LORE_WIRE_FIELDS_END(RecordName);
};
struct RecordGroupOp502 {
  enum Field : uint8_t { Arg1, Arg2, Arg3 };
  static constexpr FieldSpec kFields[] = {{"Arg1", kL, kIn, FieldUse::Value},
                                          {"Arg2", kL, kIn, FieldUse::Value},
                                          {"Arg3", kL, kIn, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0x502, "RecordGroupOp502", kFields);
  LORE_WIRE_FIELDS_END(Arg3);
};
// Arg2 stands before Arg1 in the record. SendArgs writes to the field of each name, so a call with
// 1, 2, 3, 4 produces 2, 1, 3, 4 on the wire. Sorting this enum into argument order, together with
// the table, would compile and change the record.
struct RecordGroupOp503 {
  enum Field : uint8_t { Arg2, Arg1, Arg3, Arg4 };
  static constexpr FieldSpec kFields[] = {{"Arg2", kL, kIn, FieldUse::Value},
                                          {"Arg1", kL, kIn, FieldUse::Value},
                                          {"Arg3", kL, kIn, FieldUse::Value},
                                          {"Arg4", kL, kIn, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0x503, "RecordGroupOp503", kFields);
  LORE_WIRE_FIELDS_END(Arg4);
};
// Has the same swapped field order as RecordGroupOp503, taken over from its table; only the opcode
// and the name are its own.
struct RecordGroupOp504 : RecordGroupOp503 {
  static constexpr RequestLayout kLayout =
      MakeLayout(0x504, "RecordGroupOp504", RecordGroupOp503::kFields);
};
struct RecordGroupOp505 {
  enum Field : uint8_t { Arg1, Arg2 };
  static constexpr FieldSpec kFields[] = {{"Arg1", kL, kIn, FieldUse::Value},
                                          {"Arg2", kL, kIn, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0x505, "RecordGroupOp505", kFields);
  LORE_WIRE_FIELDS_END(Arg2);
};

// Family 0x6: levels.
struct LevelOp600 {
  enum Field : uint8_t { Arg1, Arg2 };
  static constexpr FieldSpec kFields[] = {{"Arg1", kL, kIn, FieldUse::Value},
                                          {"Arg2", kL, kIn, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0x600, "LevelOp600", kFields);
  LORE_WIRE_FIELDS_END(Arg2);
};
// Like FieldFind without the kind word, so Id is at +24 instead of +26 and the record is 28 bytes
// long.
struct LevelFind {
  enum Field : uint8_t { LorebankHandle, Name, Id };
  static constexpr FieldSpec kFields[] = {{"LorebankHandle", kL, kIn, FieldUse::Handle},
                                          {"Name", kA, kIn, FieldUse::Text},
                                          {"Id", kL, kOut, FieldUse::Id}};
  static constexpr RequestLayout kLayout = MakeLayout(0x601, "LevelFind", kFields);
  LORE_WIRE_FIELDS_END(Id);
};
// Two words fewer than FieldEnum, as levels have neither subtype nor kind: Callback stands at +36,
// UserData at +44, and the size is 52. Select travels both ways here too.
struct LevelEnum {
  enum Field : uint8_t { LorebankHandle, Start, Pattern, Select, Arg5, Callback, UserData };
  static constexpr FieldSpec kFields[] = {{"LorebankHandle", kL, kIn, FieldUse::Handle},
                                          {"Start", kA, kIn, FieldUse::Text},
                                          {"Pattern", kA, kIn, FieldUse::Text},
                                          {"Select", kW, kInOut, FieldUse::Value},
                                          {"Arg5", kW, kIn, FieldUse::Value},
                                          {"Callback", kA, kIn, FieldUse::Callback},
                                          {"UserData", kA, kIn, FieldUse::UserData}};
  static constexpr RequestLayout kLayout = MakeLayout(0x602, "LevelEnum", kFields);
  LORE_WIRE_FIELDS_END(UserData);
};
struct LevelOp603 {
  enum Field : uint8_t { Arg1, Arg2 };
  static constexpr FieldSpec kFields[] = {{"Arg1", kL, kIn, FieldUse::Value},
                                          {"Arg2", kL, kIn, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0x603, "LevelOp603", kFields);
  LORE_WIRE_FIELDS_END(Arg2);
};
// The buffer comes before the id, unlike in FieldInfoGet, where the id comes first. Both are set
// through this struct's own enum, so the order matters only to code that works with raw offsets.
struct LevelNameGet {
  enum Field : uint8_t { LorebankHandle, NameBuffer, Id };
  static constexpr FieldSpec kFields[] = {{"LorebankHandle", kL, kIn, FieldUse::Handle},
                                          {"NameBuffer", kA, kIn, FieldUse::Buffer},
                                          {"Id", kL, kIn, FieldUse::Id}};
  static constexpr RequestLayout kLayout = MakeLayout(0x604, "LevelNameGet", kFields);
  LORE_WIRE_FIELDS_END(Id);
};
// Carries two level ids in different directions: PreviousId at +24 is sent, Id at +28 is received.
// PreviousId gives the new level's place relative to an existing one.
struct LevelCreate {
  enum Field : uint8_t { LorebankHandle, Name, PreviousId, Id };
  static constexpr FieldSpec kFields[] = {{"LorebankHandle", kL, kIn, FieldUse::Handle},
                                          {"Name", kA, kIn, FieldUse::Text},
                                          {"PreviousId", kL, kIn, FieldUse::Id},
                                          {"Id", kL, kOut, FieldUse::Id}};
  static constexpr RequestLayout kLayout = MakeLayout(0x605, "LevelCreate", kFields);
  LORE_WIRE_FIELDS_END(Id);
};
struct LevelOp606 {
  enum Field : uint8_t { Arg1, Arg2, Arg3 };
  static constexpr FieldSpec kFields[] = {{"Arg1", kL, kIn, FieldUse::Value},
                                          {"Arg2", kL, kIn, FieldUse::Value},
                                          {"Arg3", kL, kIn, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0x606, "LevelOp606", kFields);
  LORE_WIRE_FIELDS_END(Arg3);
};

// Family 0x7: records.
struct RecordClose {
  // The handle takes the full 32 bits, unlike a work buffer handle, and a word follows it, for 18
  // bytes in all. SendHandle sets nothing but Handle, so through it Arg2 would travel as zero.
  enum Field : uint8_t { Handle, Arg2 };
  static constexpr FieldSpec kFields[] = {{"Handle", kL, kIn, FieldUse::Handle},
                                          {"Arg2", kW, kIn, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0x700, "RecordClose", kFields);
  LORE_WIRE_FIELDS_END(Arg2);
};
// Arg3 is a word at +20, so only the low 16 bits of that argument travel; the size is 22.
struct RecordOp701 {
  enum Field : uint8_t { Arg1, Arg2, Arg3 };
  static constexpr FieldSpec kFields[] = {{"Arg1", kL, kIn, FieldUse::Value},
                                          {"Arg2", kL, kIn, FieldUse::Value},
                                          {"Arg3", kW, kIn, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0x701, "RecordOp701", kFields);
  LORE_WIRE_FIELDS_END(Arg3);
};
// Uses the record's name, not an open handle. LevelId at +24 is the answer, so the client should
// read it only after a status of 0.
struct RecordLevelGet {
  enum Field : uint8_t { LorebankHandle, RecordName, LevelId };
  static constexpr FieldSpec kFields[] = {{"LorebankHandle", kL, kIn, FieldUse::Handle},
                                          {"RecordName", kA, kIn, FieldUse::Text},
                                          {"LevelId", kL, kOut, FieldUse::Id}};
  static constexpr RequestLayout kLayout = MakeLayout(0x702, "RecordLevelGet", kFields);
  LORE_WIRE_FIELDS_END(LevelId);
};
// Byte for byte the same shape as RecordLevelGet; the opcode and the direction of LevelId differ.
// Here the id is an input and must be set before sending, as a forgotten one would travel as zero.
struct RecordLevelSet {
  enum Field : uint8_t { LorebankHandle, RecordName, LevelId };
  static constexpr FieldSpec kFields[] = {{"LorebankHandle", kL, kIn, FieldUse::Handle},
                                          {"RecordName", kA, kIn, FieldUse::Text},
                                          {"LevelId", kL, kIn, FieldUse::Id}};
  static constexpr RequestLayout kLayout = MakeLayout(0x703, "RecordLevelSet", kFields);
  LORE_WIRE_FIELDS_END(LevelId);
};
struct RecordOp704 {
  enum Field : uint8_t { Arg1, Arg2 };
  static constexpr FieldSpec kFields[] = {{"Arg1", kL, kIn, FieldUse::Value},
                                          {"Arg2", kL, kIn, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0x704, "RecordOp704", kFields);
  LORE_WIRE_FIELDS_END(Arg2);
};
// The new record's handle is at +16, between two inputs. FollowName at +20 is a text that the
// client sends, and NameBuffer at +32 is memory that the engine fills, although both are kIn
// addresses; FieldUse is what tells them apart. The size is 40.
struct RecordNew {
  enum Field : uint8_t { LorebankHandle, Handle, FollowName, LevelId, NameBuffer };
  static constexpr FieldSpec kFields[] = {{"LorebankHandle", kL, kIn, FieldUse::Handle},
                                          {"Handle", kL, kOut, FieldUse::Handle},
                                          {"FollowName", kA, kIn, FieldUse::Text},
                                          {"LevelId", kL, kIn, FieldUse::Id},
                                          {"NameBuffer", kA, kIn, FieldUse::Buffer}};
  static constexpr RequestLayout kLayout = MakeLayout(0x705, "RecordNew", kFields);
  LORE_WIRE_FIELDS_END(NameBuffer);
};
// Three results come back: the handle at +16, Arg5Out at +30 and LevelId at +34. The word Arg3 at
// +28 leaves both longs behind it off a 4-byte boundary. The total of 38 bytes is checked again
// after the lookup function at the end.
struct RecordOpen {
  enum Field : uint8_t { LorebankHandle, Handle, RecordName, Arg3, Arg5Out, LevelId };
  static constexpr FieldSpec kFields[] = {{"LorebankHandle", kL, kIn, FieldUse::Handle},
                                          {"Handle", kL, kOut, FieldUse::Handle},
                                          {"RecordName", kA, kIn, FieldUse::Text},
                                          {"Arg3", kW, kIn, FieldUse::Value},
                                          {"Arg5Out", kL, kOut, FieldUse::Value},
                                          {"LevelId", kL, kOut, FieldUse::Id}};
  static constexpr RequestLayout kLayout = MakeLayout(0x706, "RecordOpen", kFields);
  LORE_WIRE_FIELDS_END(LevelId);
};
struct RecordOp707 {
  enum Field : uint8_t { Arg1, Arg2, Arg3, Arg4 };
  static constexpr FieldSpec kFields[] = {{"Arg1", kL, kIn, FieldUse::Value},
                                          {"Arg2", kL, kIn, FieldUse::Value},
                                          {"Arg3", kL, kIn, FieldUse::Value},
                                          {"Arg4", kL, kIn, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0x707, "RecordOp707", kFields);
  LORE_WIRE_FIELDS_END(Arg4);
};
// Count is a word that means two things: the number of bytes wanted before the call and the number
// delivered after it. One request can therefore ask for at most 65,535 bytes. SendCountedRead
// copies it back only on status 0, so after a failure the caller's variable still holds the wanted
// size.
struct RecordRead {
  enum Field : uint8_t { Handle, Buffer, Count };
  static constexpr FieldSpec kFields[] = {{"Handle", kL, kIn, FieldUse::Handle},
                                          {"Buffer", kA, kIn, FieldUse::Buffer},
                                          {"Count", kW, kInOut, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0x708, "RecordRead", kFields);
  LORE_WIRE_FIELDS_END(Count);
};
// Arg2 is a long that goes in and comes back in the same four bytes at +16. SendInOutLong relies
// on the names Arg1 and Arg2.
struct RecordOp709 {
  enum Field : uint8_t { Arg1, Arg2 };
  static constexpr FieldSpec kFields[] = {{"Arg1", kL, kIn, FieldUse::Value},
                                          {"Arg2", kL, kInOut, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0x709, "RecordOp709", kFields);
  LORE_WIRE_FIELDS_END(Arg2);
};
// SendArgsOut looks for a field called Arg3Out, so renaming it here would break that template.
// ResourceOp80C and RecordListOpA07 have the same three fields.
struct RecordOp70A {
  enum Field : uint8_t { Arg1, Arg2, Arg3Out };
  static constexpr FieldSpec kFields[] = {{"Arg1", kL, kIn, FieldUse::Value},
                                          {"Arg2", kL, kIn, FieldUse::Value},
                                          {"Arg3Out", kL, kOut, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0x70A, "RecordOp70A", kFields);
  LORE_WIRE_FIELDS_END(Arg3Out);
};
// The same offsets as RecordRead, but Data is the client's memory to be read, and Length goes in
// only. As a 16-bit word it limits one request to 65,535 bytes; longer data has to be sent in
// several requests.
struct RecordWrite {
  enum Field : uint8_t { Handle, Data, Length };
  static constexpr FieldSpec kFields[] = {{"Handle", kL, kIn, FieldUse::Handle},
                                          {"Data", kA, kIn, FieldUse::Data},
                                          {"Length", kW, kIn, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0x70B, "RecordWrite", kFields);
  LORE_WIRE_FIELDS_END(Length);
};
struct RecordOp70C {
  enum Field : uint8_t { Arg1, Arg2 };
  static constexpr FieldSpec kFields[] = {{"Arg1", kL, kIn, FieldUse::Value},
                                          {"Arg2", kL, kIn, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0x70C, "RecordOp70C", kFields);
  LORE_WIRE_FIELDS_END(Arg2);
};

// Family 0x8: resources.
struct ResourceClose {
  // The handle is a long here, so SendHandle passes all 32 bits, where the same template cuts a
  // work buffer handle to 16.
  enum Field : uint8_t { Handle };
  static constexpr FieldSpec kFields[] = {{"Handle", kL, kIn, FieldUse::Handle}};
  static constexpr RequestLayout kLayout = MakeLayout(0x800, "ResourceClose", kFields);
  LORE_WIRE_FIELDS_END(Handle);
};
struct ResourceDelete {
  enum Field : uint8_t { LorebankHandle, Id };
  static constexpr FieldSpec kFields[] = {{"LorebankHandle", kL, kIn, FieldUse::Handle},
                                          {"Id", kL, kIn, FieldUse::Id}};
  static constexpr RequestLayout kLayout = MakeLayout(0x801, "ResourceDelete", kFields);
  LORE_WIRE_FIELDS_END(Id);
};
// The class is part of the search, next to the name. It is sent as it is, without the kind + 2
// encoding of the definition records.
struct ResourceFind {
  enum Field : uint8_t { LorebankHandle, Name, Class, Id };
  static constexpr FieldSpec kFields[] = {{"LorebankHandle", kL, kIn, FieldUse::Handle},
                                          {"Name", kA, kIn, FieldUse::Text},
                                          {"Class", kW, kIn, FieldUse::Value},
                                          {"Id", kL, kOut, FieldUse::Id}};
  static constexpr RequestLayout kLayout = MakeLayout(0x802, "ResourceFind", kFields);
  LORE_WIRE_FIELDS_END(Id);
};
// Length is a 32-bit result at +20, so a resource may be longer than one ResourceRead can deliver
// with its 16-bit count.
struct ResourceLenGet {
  enum Field : uint8_t { LorebankHandle, Id, Length, Flag };
  static constexpr FieldSpec kFields[] = {{"LorebankHandle", kL, kIn, FieldUse::Handle},
                                          {"Id", kL, kIn, FieldUse::Id},
                                          {"Length", kL, kOut, FieldUse::Value},
                                          {"Flag", kW, kOut, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0x803, "ResourceLenGet", kFields);
  LORE_WIRE_FIELDS_END(Flag);
};
// FieldEnum with one word less: Class takes the place of Subtype and Kind. Callback is therefore
// at +38, UserData at +46, and the size is 54. The callback has the shape of ResourceEnumProc.
struct ResourceEnum {
  enum Field : uint8_t { LorebankHandle, Start, Pattern, Class, Select, Arg6, Callback, UserData };
  static constexpr FieldSpec kFields[] = {{"LorebankHandle", kL, kIn, FieldUse::Handle},
                                          {"Start", kA, kIn, FieldUse::Text},
                                          {"Pattern", kA, kIn, FieldUse::Text},
                                          {"Class", kW, kIn, FieldUse::Value},
                                          {"Select", kW, kInOut, FieldUse::Value},
                                          {"Arg6", kW, kIn, FieldUse::Value},
                                          {"Callback", kA, kIn, FieldUse::Callback},
                                          {"UserData", kA, kIn, FieldUse::UserData}};
  static constexpr RequestLayout kLayout = MakeLayout(0x804, "ResourceEnum", kFields);
  LORE_WIRE_FIELDS_END(UserData);
};
struct ResourceOp805 {
  enum Field : uint8_t { Arg1, Arg2 };
  static constexpr FieldSpec kFields[] = {{"Arg1", kL, kIn, FieldUse::Value},
                                          {"Arg2", kL, kIn, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0x805, "ResourceOp805", kFields);
  LORE_WIRE_FIELDS_END(Arg2);
};
// The name goes to the caller's buffer, while a further word comes back in the record itself at
// +28.
struct ResourceNameGet {
  enum Field : uint8_t { LorebankHandle, Id, NameBuffer, Arg4Out };
  static constexpr FieldSpec kFields[] = {{"LorebankHandle", kL, kIn, FieldUse::Handle},
                                          {"Id", kL, kIn, FieldUse::Id},
                                          {"NameBuffer", kA, kIn, FieldUse::Buffer},
                                          {"Arg4Out", kW, kOut, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0x806, "ResourceNameGet", kFields);
  LORE_WIRE_FIELDS_END(Arg4Out);
};
// Returns both a handle at +16 and an id at +32. They are not interchangeable: ResourceWrite and
// ResourceClose take a handle, while ResourceOpen, ResourceLenGet and ResourceDelete take an id.
struct ResourceCreate {
  enum Field : uint8_t { LorebankHandle, Handle, Name, Class, Flag, Id };
  static constexpr FieldSpec kFields[] = {{"LorebankHandle", kL, kIn, FieldUse::Handle},
                                          {"Handle", kL, kOut, FieldUse::Handle},
                                          {"Name", kA, kIn, FieldUse::Text},
                                          {"Class", kW, kIn, FieldUse::Value},
                                          {"Flag", kW, kIn, FieldUse::Value},
                                          {"Id", kL, kOut, FieldUse::Id}};
  static constexpr RequestLayout kLayout = MakeLayout(0x807, "ResourceCreate", kFields);
  LORE_WIRE_FIELDS_END(Id);
};
// Turns an id into a handle for ResourceRead, ResourceWrite and ResourceClose. The enum follows
// the order on the wire, with the handle result in front of the id.
struct ResourceOpen {
  enum Field : uint8_t { LorebankHandle, Handle, Id, Mode, Arg4Out, Unset30 };
  static constexpr FieldSpec kFields[] = {{"LorebankHandle", kL, kIn, FieldUse::Handle},
                                          {"Handle", kL, kOut, FieldUse::Handle},
                                          {"Id", kL, kIn, FieldUse::Id},
                                          {"Mode", kW, kIn, FieldUse::Value},
                                          {"Arg4Out", kL, kOut, FieldUse::Value},
                                          {"Unset30", kW, kUnset, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0x808, "ResourceOpen", kFields);
  LORE_WIRE_FIELDS_END(Unset30);
};
// The same field names and widths as RecordRead, so SendCountedRead serves both; the opcode
// decides which kind of handle is meant.
struct ResourceRead {
  enum Field : uint8_t { Handle, Buffer, Count };
  static constexpr FieldSpec kFields[] = {{"Handle", kL, kIn, FieldUse::Handle},
                                          {"Buffer", kA, kIn, FieldUse::Buffer},
                                          {"Count", kW, kInOut, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0x809, "ResourceRead", kFields);
  LORE_WIRE_FIELDS_END(Count);
};
// Words at +20 and +26 with a long between them at +22. Arg3 and Arg5 keep only 16 bits of
// whatever is stored in them.
struct ResourceOp80A {
  enum Field : uint8_t { Arg1, Arg2, Arg3, Arg4, Arg5 };
  static constexpr FieldSpec kFields[] = {{"Arg1", kL, kIn, FieldUse::Value},
                                          {"Arg2", kL, kIn, FieldUse::Value},
                                          {"Arg3", kW, kIn, FieldUse::Value},
                                          {"Arg4", kL, kIn, FieldUse::Value},
                                          {"Arg5", kW, kIn, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0x80A, "ResourceOp80A", kFields);
  LORE_WIRE_FIELDS_END(Arg5);
};
struct ResourceOp80B {
  enum Field : uint8_t { Arg1, Arg2 };
  static constexpr FieldSpec kFields[] = {{"Arg1", kL, kIn, FieldUse::Value},
                                          {"Arg2", kL, kInOut, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0x80B, "ResourceOp80B", kFields);
  LORE_WIRE_FIELDS_END(Arg2);
};
struct ResourceOp80C {
  enum Field : uint8_t { Arg1, Arg2, Arg3Out };
  static constexpr FieldSpec kFields[] = {{"Arg1", kL, kIn, FieldUse::Value},
                                          {"Arg2", kL, kIn, FieldUse::Value},
                                          {"Arg3Out", kL, kOut, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0x80C, "ResourceOp80C", kFields);
  LORE_WIRE_FIELDS_END(Arg3Out);
};
// Matches RecordWrite field for field, which lets SendDataWrite send either; the limit of 65,535
// bytes per request applies here as well.
struct ResourceWrite {
  enum Field : uint8_t { Handle, Data, Length };
  static constexpr FieldSpec kFields[] = {{"Handle", kL, kIn, FieldUse::Handle},
                                          {"Data", kA, kIn, FieldUse::Data},
                                          {"Length", kW, kIn, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0x80D, "ResourceWrite", kFields);
  LORE_WIRE_FIELDS_END(Length);
};

// Family 0x9: users, user groups and access rights. Booleans travel as 1
// (true) or 2 (false).
struct AccessOp900 {
  // Names ending in Bool take the output of BoolWord: 1 for any non-zero value and 2 for zero. A
  // raw C++ false would travel as 0, which is neither of the two.
  enum Field : uint8_t { Arg1, Arg2, Arg3Bool, Arg4Out, Arg5Out };
  static constexpr FieldSpec kFields[] = {{"Arg1", kL, kIn, FieldUse::Value},
                                          {"Arg2", kL, kIn, FieldUse::Value},
                                          {"Arg3Bool", kW, kIn, FieldUse::Value},
                                          {"Arg4Out", kL, kOut, FieldUse::Value},
                                          {"Arg5Out", kL, kOut, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0x900, "AccessOp900", kFields);
  LORE_WIRE_FIELDS_END(Arg5Out);
};
struct AccessOp901 {
  enum Field : uint8_t { Arg1, Arg2, Arg3Bool, Arg4 };
  static constexpr FieldSpec kFields[] = {{"Arg1", kL, kIn, FieldUse::Value},
                                          {"Arg2", kL, kIn, FieldUse::Value},
                                          {"Arg3Bool", kW, kIn, FieldUse::Value},
                                          {"Arg4", kL, kIn, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0x901, "AccessOp901", kFields);
  LORE_WIRE_FIELDS_END(Arg4);
};
struct AccessOp902 {
  enum Field : uint8_t { Arg1, Arg2, Arg3Bool };
  static constexpr FieldSpec kFields[] = {{"Arg1", kL, kIn, FieldUse::Value},
                                          {"Arg2", kL, kIn, FieldUse::Value},
                                          {"Arg3Bool", kW, kIn, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0x902, "AccessOp902", kFields);
  LORE_WIRE_FIELDS_END(Arg3Bool);
};
// Two adjacent words, Arg5InOut at +26 and Arg6 at +28, follow the long Arg4. Only the first of
// them comes back; the rest of the record is input.
struct AccessOp903 {
  enum Field : uint8_t { Arg1, Arg2, Arg3Bool, Arg4, Arg5InOut, Arg6, Arg7, Arg8 };
  static constexpr FieldSpec kFields[] = {{"Arg1", kL, kIn, FieldUse::Value},
                                          {"Arg2", kL, kIn, FieldUse::Value},
                                          {"Arg3Bool", kW, kIn, FieldUse::Value},
                                          {"Arg4", kL, kIn, FieldUse::Value},
                                          {"Arg5InOut", kW, kInOut, FieldUse::Value},
                                          {"Arg6", kW, kIn, FieldUse::Value},
                                          {"Arg7", kL, kIn, FieldUse::Value},
                                          {"Arg8", kL, kIn, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0x903, "AccessOp903", kFields);
  LORE_WIRE_FIELDS_END(Arg8);
};
// IsGroup tells a user group from a single user and uses the same 1 or 2 encoding, at +24. Rights
// is a full long at +26, so the record ends at 30.
struct AccessCreate {
  enum Field : uint8_t { LorebankHandle, Name, IsGroup, Rights };
  static constexpr FieldSpec kFields[] = {{"LorebankHandle", kL, kIn, FieldUse::Handle},
                                          {"Name", kA, kIn, FieldUse::Text},
                                          {"IsGroup", kW, kIn, FieldUse::Value},
                                          {"Rights", kL, kIn, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0x904, "AccessCreate", kFields);
  LORE_WIRE_FIELDS_END(Rights);
};
struct AccessOp905 {
  enum Field : uint8_t { Arg1, Arg2, Arg3Bool, Arg4 };
  static constexpr FieldSpec kFields[] = {{"Arg1", kL, kIn, FieldUse::Value},
                                          {"Arg2", kL, kIn, FieldUse::Value},
                                          {"Arg3Bool", kW, kIn, FieldUse::Value},
                                          {"Arg4", kL, kIn, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0x905, "AccessOp905", kFields);
  LORE_WIRE_FIELDS_END(Arg4);
};
// Both names are texts of the same kind, at +16 and +24, so nothing in the record would reveal
// that they were exchanged; the caller has to keep their order.
struct AccessMemberAdd {
  enum Field : uint8_t { LorebankHandle, FirstName, SecondName };
  static constexpr FieldSpec kFields[] = {{"LorebankHandle", kL, kIn, FieldUse::Handle},
                                          {"FirstName", kA, kIn, FieldUse::Text},
                                          {"SecondName", kA, kIn, FieldUse::Text}};
  static constexpr RequestLayout kLayout = MakeLayout(0x906, "AccessMemberAdd", kFields);
  LORE_WIRE_FIELDS_END(SecondName);
};
// The last two fields are called First and Second instead of Arg2 and Arg3, so the three-argument
// SendArgs does not compile for this request and its fields have to be set one by one.
struct AccessOp907 {
  enum Field : uint8_t { Arg1, First, Second };
  static constexpr FieldSpec kFields[] = {{"Arg1", kL, kIn, FieldUse::Value},
                                          {"First", kL, kIn, FieldUse::Value},
                                          {"Second", kL, kIn, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0x907, "AccessOp907", kFields);
  LORE_WIRE_FIELDS_END(Second);
};
struct AccessOp908 {
  enum Field : uint8_t { Arg1, Arg2, Arg3Bool, Arg4, Arg5 };
  static constexpr FieldSpec kFields[] = {{"Arg1", kL, kIn, FieldUse::Value},
                                          {"Arg2", kL, kIn, FieldUse::Value},
                                          {"Arg3Bool", kW, kIn, FieldUse::Value},
                                          {"Arg4", kL, kIn, FieldUse::Value},
                                          {"Arg5", kL, kIn, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0x908, "AccessOp908", kFields);
  LORE_WIRE_FIELDS_END(Arg5);
};
// Two text addresses behind the handle, 32 bytes in all. It is the same shape as AccessMemberAdd,
// but the second text is content and not a name.
struct AccessUserTextSet {
  enum Field : uint8_t { LorebankHandle, UserName, Text };
  static constexpr FieldSpec kFields[] = {{"LorebankHandle", kL, kIn, FieldUse::Handle},
                                          {"UserName", kA, kIn, FieldUse::Text},
                                          {"Text", kA, kIn, FieldUse::Text}};
  static constexpr RequestLayout kLayout = MakeLayout(0x909, "AccessUserTextSet", kFields);
  LORE_WIRE_FIELDS_END(Text);
};
struct AccessOp90A {
  enum Field : uint8_t { Arg1, Arg2, Arg3 };
  static constexpr FieldSpec kFields[] = {{"Arg1", kL, kIn, FieldUse::Value},
                                          {"Arg2", kL, kIn, FieldUse::Value},
                                          {"Arg3", kL, kIn, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0x90A, "AccessOp90A", kFields);
  LORE_WIRE_FIELDS_END(Arg3);
};

// Family 0xA: the host's record list.
struct RecordListOpA00 {
  enum Field : uint8_t { Arg1, Arg2, Arg3, Arg4 };
  static constexpr FieldSpec kFields[] = {{"Arg1", kL, kIn, FieldUse::Value},
                                          {"Arg2", kL, kIn, FieldUse::Value},
                                          {"Arg3", kL, kIn, FieldUse::Value},
                                          {"Arg4", kL, kIn, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0xA00, "RecordListOpA00", kFields);
  LORE_WIRE_FIELDS_END(Arg4);
};
// Arguments 2 and 3 swapped in the record: 0xA01, 0xA04, 0xA08.
struct RecordListOpA01 {
  // The enum lists the fields as they stand in the record. Through SendArgs, arguments 1, 2, 3
  // arrive as 1, 3, 2: Arg3 at +16 and Arg2 at +20.
  enum Field : uint8_t { Arg1, Arg3, Arg2 };
  static constexpr FieldSpec kFields[] = {{"Arg1", kL, kIn, FieldUse::Value},
                                          {"Arg3", kL, kIn, FieldUse::Value},
                                          {"Arg2", kL, kIn, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0xA01, "RecordListOpA01", kFields);
  LORE_WIRE_FIELDS_END(Arg2);
};
// Keeps the swapped order of RecordListOpA01 and adds a word of output at +24. It needs its own
// table because of that extra field, which brings the size to 26.
struct RecordListOpA02 {
  enum Field : uint8_t { Arg1, Arg3, Arg2, Arg4Out };
  static constexpr FieldSpec kFields[] = {{"Arg1", kL, kIn, FieldUse::Value},
                                          {"Arg3", kL, kIn, FieldUse::Value},
                                          {"Arg2", kL, kIn, FieldUse::Value},
                                          {"Arg4Out", kW, kOut, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0xA02, "RecordListOpA02", kFields);
  LORE_WIRE_FIELDS_END(Arg4Out);
};
// The order differs from the argument numbers in two places: the handle result Arg6Handle stands
// second, at +16, and the word Arg5 at +28 comes before the long Arg4 at +30. Fields must be set
// by name to land correctly.
struct RecordListOpA03 {
  enum Field : uint8_t { Arg1, Arg6Handle, Arg2, Arg3, Arg5, Arg4 };
  static constexpr FieldSpec kFields[] = {{"Arg1", kL, kIn, FieldUse::Value},
                                          {"Arg6Handle", kL, kOut, FieldUse::Handle},
                                          {"Arg2", kL, kIn, FieldUse::Value},
                                          {"Arg3", kL, kIn, FieldUse::Value},
                                          {"Arg5", kW, kIn, FieldUse::Value},
                                          {"Arg4", kL, kIn, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0xA03, "RecordListOpA03", kFields);
  LORE_WIRE_FIELDS_END(Arg4);
};
// Shares the table of RecordListOpA01, the swapped arguments included; a change to that table
// changes this request and RecordListOpA08 as well.
struct RecordListOpA04 : RecordListOpA01 {
  static constexpr RequestLayout kLayout =
      MakeLayout(0xA04, "RecordListOpA04", RecordListOpA01::kFields);
};
struct RecordListOpA05 {
  enum Field : uint8_t { Arg1, Arg2 };
  static constexpr FieldSpec kFields[] = {{"Arg1", kL, kIn, FieldUse::Value},
                                          {"Arg2", kL, kIn, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0xA05, "RecordListOpA05", kFields);
  LORE_WIRE_FIELDS_END(Arg2);
};
struct RecordListOpA06 {
  enum Field : uint8_t { Arg1 };
  static constexpr FieldSpec kFields[] = {{"Arg1", kL, kIn, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0xA06, "RecordListOpA06", kFields);
  LORE_WIRE_FIELDS_END(Arg1);
};
struct RecordListOpA07 {
  enum Field : uint8_t { Arg1, Arg2, Arg3Out };
  static constexpr FieldSpec kFields[] = {{"Arg1", kL, kIn, FieldUse::Value},
                                          {"Arg2", kL, kIn, FieldUse::Value},
                                          {"Arg3Out", kL, kOut, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0xA07, "RecordListOpA07", kFields);
  LORE_WIRE_FIELDS_END(Arg3Out);
};
struct RecordListOpA08 : RecordListOpA01 {
  static constexpr RequestLayout kLayout =
      MakeLayout(0xA08, "RecordListOpA08", RecordListOpA01::kFields);
};
// Both outputs, at +24 and +28, lie in front of the last input, the word Arg4 at +32. Directions
// are thus mixed within a record, and only the table says which fields are results.
struct RecordListOpA09 {
  enum Field : uint8_t { Arg1, Arg3, Arg2, Arg5Out, Arg6Out, Arg4 };
  static constexpr FieldSpec kFields[] = {{"Arg1", kL, kIn, FieldUse::Value},
                                          {"Arg3", kL, kIn, FieldUse::Value},
                                          {"Arg2", kL, kIn, FieldUse::Value},
                                          {"Arg5Out", kL, kOut, FieldUse::Value},
                                          {"Arg6Out", kL, kOut, FieldUse::Value},
                                          {"Arg4", kW, kIn, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0xA09, "RecordListOpA09", kFields);
  LORE_WIRE_FIELDS_END(Arg4);
};
// One long in and one long out, 20 bytes. The result is at +16 and stays zero if the engine does
// not write it.
struct RecordListOpA0A {
  enum Field : uint8_t { Arg1, Arg2Out };
  static constexpr FieldSpec kFields[] = {{"Arg1", kL, kIn, FieldUse::Value},
                                          {"Arg2Out", kL, kOut, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0xA0A, "RecordListOpA0A", kFields);
  LORE_WIRE_FIELDS_END(Arg2Out);
};
struct RecordListAdd {
  enum Field : uint8_t { RecordListHandle, RecordName };
  static constexpr FieldSpec kFields[] = {{"RecordListHandle", kL, kIn, FieldUse::Handle},
                                          {"RecordName", kA, kIn, FieldUse::Text}};
  static constexpr RequestLayout kLayout = MakeLayout(0xA0B, "RecordListAdd", kFields);
  LORE_WIRE_FIELDS_END(RecordName);
};
// Reads the list by position: the name of the entry at Index is delivered to the caller's buffer,
// whose address is at +20. RecordListAdd is the counterpart that puts a name into the list.
struct RecordListNameGet {
  enum Field : uint8_t { RecordListHandle, Index, NameBuffer };
  static constexpr FieldSpec kFields[] = {{"RecordListHandle", kL, kIn, FieldUse::Handle},
                                          {"Index", kL, kIn, FieldUse::Value},
                                          {"NameBuffer", kA, kIn, FieldUse::Buffer}};
  static constexpr RequestLayout kLayout = MakeLayout(0xA0C, "RecordListNameGet", kFields);
  LORE_WIRE_FIELDS_END(NameBuffer);
};
struct RecordListOpA0D {
  enum Field : uint8_t { Arg1, Arg2, Arg3 };
  static constexpr FieldSpec kFields[] = {{"Arg1", kL, kIn, FieldUse::Value},
                                          {"Arg2", kL, kIn, FieldUse::Value},
                                          {"Arg3", kL, kIn, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0xA0D, "RecordListOpA0D", kFields);
  LORE_WIRE_FIELDS_END(Arg3);
};
// The two outputs have different widths: Arg4Out is a long at +24 and Arg5Out a word at +28, so
// the client has to read the first with Long and the second with Word.
struct RecordListOpA0E {
  enum Field : uint8_t { Arg1, Arg3, Arg2, Arg4Out, Arg5Out };
  static constexpr FieldSpec kFields[] = {{"Arg1", kL, kIn, FieldUse::Value},
                                          {"Arg3", kL, kIn, FieldUse::Value},
                                          {"Arg2", kL, kIn, FieldUse::Value},
                                          {"Arg4Out", kL, kOut, FieldUse::Value},
                                          {"Arg5Out", kW, kOut, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0xA0E, "RecordListOpA0E", kFields);
  LORE_WIRE_FIELDS_END(Arg5Out);
};
// The output at +20 stands before the input Arg4 at +24. SendArgsOut does not fit this request,
// since it would leave Arg4 at zero.
struct RecordListOpA0F {
  enum Field : uint8_t { Arg1, Arg2, Arg3Out, Arg4 };
  static constexpr FieldSpec kFields[] = {{"Arg1", kL, kIn, FieldUse::Value},
                                          {"Arg2", kL, kIn, FieldUse::Value},
                                          {"Arg3Out", kL, kOut, FieldUse::Value},
                                          {"Arg4", kL, kIn, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0xA0F, "RecordListOpA0F", kFields);
  LORE_WIRE_FIELDS_END(Arg4);
};
struct RecordListOpA10 {
  enum Field : uint8_t { Arg1, Arg2 };
  static constexpr FieldSpec kFields[] = {{"Arg1", kL, kIn, FieldUse::Value},
                                          {"Arg2", kL, kIn, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0xA10, "RecordListOpA10", kFields);
  LORE_WIRE_FIELDS_END(Arg2);
};
struct RecordListOpA11 {
  enum Field : uint8_t { Arg1, Arg2, Arg3, Arg4 };
  static constexpr FieldSpec kFields[] = {{"Arg1", kL, kIn, FieldUse::Value},
                                          {"Arg2", kL, kIn, FieldUse::Value},
                                          {"Arg3", kL, kIn, FieldUse::Value},
                                          {"Arg4", kL, kIn, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0xA11, "RecordListOpA11", kFields);
  LORE_WIRE_FIELDS_END(Arg4);
};

// Family 0xB: the lorebank as a whole.
struct DatabaseOpB01 {
  // The result is a single word at +16, which makes the record 18 bytes long.
  enum Field : uint8_t { Arg1, Arg2Out };
  static constexpr FieldSpec kFields[] = {{"Arg1", kL, kIn, FieldUse::Value},
                                          {"Arg2Out", kW, kOut, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0xB01, "DatabaseOpB01", kFields);
  LORE_WIRE_FIELDS_END(Arg2Out);
};
// The answer is two steps away: the record holds the address of a DatabaseInfo, and that record
// holds the address of the title buffer. Both pieces of memory belong to the caller and must stay
// alive during the call. The record itself is only 24 bytes long, and no field of it is an output.
struct DatabaseInfoGet {
  enum Field : uint8_t { LorebankHandle, Info };
  static constexpr FieldSpec kFields[] = {{"LorebankHandle", kL, kIn, FieldUse::Handle},
                                          {"Info", kA, kIn, FieldUse::Info}};
  static constexpr RequestLayout kLayout = MakeLayout(0xB02, "DatabaseInfoGet", kFields);
  LORE_WIRE_FIELDS_END(Info);
};
// Sets the title directly from a text address at +16, without a DatabaseInfo in between. Reading
// the title goes through DatabaseInfoGet.
struct DatabaseTitleSet {
  enum Field : uint8_t { LorebankHandle, Title };
  static constexpr FieldSpec kFields[] = {{"LorebankHandle", kL, kIn, FieldUse::Handle},
                                          {"Title", kA, kIn, FieldUse::Text}};
  static constexpr RequestLayout kLayout = MakeLayout(0xB04, "DatabaseTitleSet", kFields);
  LORE_WIRE_FIELDS_END(Title);
};
struct DatabaseOpB05 {
  enum Field : uint8_t { Arg1 };
  static constexpr FieldSpec kFields[] = {{"Arg1", kL, kIn, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0xB05, "DatabaseOpB05", kFields);
  LORE_WIRE_FIELDS_END(Arg1);
};
struct DatabaseOpB06 {
  enum Field : uint8_t { Arg1, Arg2, Arg3Out };
  static constexpr FieldSpec kFields[] = {{"Arg1", kL, kIn, FieldUse::Value},
                                          {"Arg2", kL, kIn, FieldUse::Value},
                                          {"Arg3Out", kW, kOut, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0xB06, "DatabaseOpB06", kFields);
  LORE_WIRE_FIELDS_END(Arg3Out);
};
// Counter selects which value is wanted and is a word at +16, so Value begins at +18. The size is
// 22.
struct DatabaseCounterGet {
  enum Field : uint8_t { LorebankHandle, Counter, Value };
  static constexpr FieldSpec kFields[] = {{"LorebankHandle", kL, kIn, FieldUse::Handle},
                                          {"Counter", kW, kIn, FieldUse::Value},
                                          {"Value", kL, kOut, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0xB08, "DatabaseCounterGet", kFields);
  LORE_WIRE_FIELDS_END(Value);
};
// The same widths as DatabaseCounterGet, but the long at +18 is an input here, so the two tables
// cannot be shared.
struct DatabaseOpB09 {
  enum Field : uint8_t { Arg1, Arg2, Arg3 };
  static constexpr FieldSpec kFields[] = {{"Arg1", kL, kIn, FieldUse::Value},
                                          {"Arg2", kW, kIn, FieldUse::Value},
                                          {"Arg3", kL, kIn, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0xB09, "DatabaseOpB09", kFields);
  LORE_WIRE_FIELDS_END(Arg3);
};
struct DatabaseOpB0A {
  enum Field : uint8_t { Arg1 };
  static constexpr FieldSpec kFields[] = {{"Arg1", kL, kIn, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0xB0A, "DatabaseOpB0A", kFields);
  LORE_WIRE_FIELDS_END(Arg1);
};
struct DatabaseOpB0C {
  enum Field : uint8_t { Arg1, Arg2 };
  static constexpr FieldSpec kFields[] = {{"Arg1", kL, kIn, FieldUse::Value},
                                          {"Arg2", kL, kIn, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0xB0C, "DatabaseOpB0C", kFields);
  LORE_WIRE_FIELDS_END(Arg2);
};
struct DatabaseOpB0D {
  enum Field : uint8_t { Arg1, Arg2 };
  static constexpr FieldSpec kFields[] = {{"Arg1", kL, kIn, FieldUse::Value},
                                          {"Arg2", kL, kIn, FieldUse::Value}};
  static constexpr RequestLayout kLayout = MakeLayout(0xB0D, "DatabaseOpB0D", kFields);
  LORE_WIRE_FIELDS_END(Arg2);
};

#undef LORE_WIRE_FIELDS_END

// ---------------------------------------------------------------------------
// Record sizes: the 16-bit-era byte count of each record plus 4 for each of
// its address fields.

#define LORE_WIRE_SIZE(R, narrow, addresses)                                         \
  static_assert(R::kLayout.size == (narrow) + 4 * (addresses) &&                    \
                    R::kLayout.AddressCount() == (addresses),                       \
                #R " record size")

// The expected numbers below are written out by hand, so they check the tables independently: the
// layout side is computed, this side is not. For this record it is 12 + 2 = 14 with no address
// field.
LORE_WIRE_SIZE(WorkBufferAlloc, 14, 0);
LORE_WIRE_SIZE(WorkBufferFree, 14, 0);
// The second number is needed besides the size, since different pairs give the same total: 18 with
// one address and 22 with none are both 22 bytes, but only the first describes this record.
LORE_WIRE_SIZE(WorkBufferLock, 18, 1);
LORE_WIRE_SIZE(WorkBufferUnlock, 14, 0);
LORE_WIRE_SIZE(EngineOp100, 22, 0);
LORE_WIRE_SIZE(EngineOp110, 16, 0);
LORE_WIRE_SIZE(FieldOp400, 20, 0);
LORE_WIRE_SIZE(FieldFind, 26, 1);
LORE_WIRE_SIZE(FieldAttrGet, 28, 1);
// 40 narrow bytes and four addresses give 40 + 16 = 56, the largest total in this list.
LORE_WIRE_SIZE(FieldEnum, 40, 4);
LORE_WIRE_SIZE(FieldOp404, 20, 0);
LORE_WIRE_SIZE(FieldInfoGet, 26, 1);
LORE_WIRE_SIZE(FieldCreate, 34, 2);
LORE_WIRE_SIZE(FieldOp407, 24, 0);
LORE_WIRE_SIZE(FieldOp408, 28, 0);
LORE_WIRE_SIZE(FieldOp409, 42, 0);
// Checked separately although it uses the table of FieldOp409, because its kLayout is an object of
// its own.
LORE_WIRE_SIZE(FieldOp40A, 42, 0);
LORE_WIRE_SIZE(FieldOp40B, 28, 0);
LORE_WIRE_SIZE(FieldOp40C, 26, 0);
LORE_WIRE_SIZE(RecordGroupEnum, 28, 2);
LORE_WIRE_SIZE(RecordGroupAdd, 24, 1);
LORE_WIRE_SIZE(RecordGroupOp502, 24, 0);
LORE_WIRE_SIZE(RecordGroupOp503, 28, 0);
LORE_WIRE_SIZE(RecordGroupOp504, 28, 0);
LORE_WIRE_SIZE(RecordGroupOp505, 20, 0);
LORE_WIRE_SIZE(LevelOp600, 20, 0);
LORE_WIRE_SIZE(LevelFind, 24, 1);
// The three enumerations with four addresses differ only in their words: 36 + 16 = 52 here, 54 for
// ResourceEnum and 56 for FieldEnum.
LORE_WIRE_SIZE(LevelEnum, 36, 4);
LORE_WIRE_SIZE(LevelOp603, 20, 0);
LORE_WIRE_SIZE(LevelNameGet, 24, 1);
LORE_WIRE_SIZE(LevelCreate, 28, 1);
LORE_WIRE_SIZE(LevelOp606, 24, 0);
LORE_WIRE_SIZE(RecordClose, 18, 0);
LORE_WIRE_SIZE(RecordOp701, 22, 0);
LORE_WIRE_SIZE(RecordLevelGet, 24, 1);
LORE_WIRE_SIZE(RecordLevelSet, 24, 1);
LORE_WIRE_SIZE(RecordOp704, 20, 0);
// Two addresses, FollowName and NameBuffer: 32 + 8 = 40.
LORE_WIRE_SIZE(RecordNew, 32, 2);
LORE_WIRE_SIZE(RecordOpen, 34, 1);
LORE_WIRE_SIZE(RecordOp707, 28, 0);
LORE_WIRE_SIZE(RecordRead, 22, 1);
LORE_WIRE_SIZE(RecordOp709, 20, 0);
LORE_WIRE_SIZE(RecordOp70A, 24, 0);
LORE_WIRE_SIZE(RecordWrite, 22, 1);
LORE_WIRE_SIZE(RecordOp70C, 20, 0);
LORE_WIRE_SIZE(ResourceClose, 16, 0);
LORE_WIRE_SIZE(ResourceDelete, 20, 0);
LORE_WIRE_SIZE(ResourceFind, 26, 1);
LORE_WIRE_SIZE(ResourceLenGet, 26, 0);
LORE_WIRE_SIZE(ResourceEnum, 38, 4);
LORE_WIRE_SIZE(ResourceOp805, 20, 0);
LORE_WIRE_SIZE(ResourceNameGet, 26, 1);
LORE_WIRE_SIZE(ResourceCreate, 32, 1);
// The 32 bytes include the unused word at the end; dropping it from the table would fail here with
// 30.
LORE_WIRE_SIZE(ResourceOpen, 32, 0);
LORE_WIRE_SIZE(ResourceRead, 22, 1);
LORE_WIRE_SIZE(ResourceOp80A, 28, 0);
LORE_WIRE_SIZE(ResourceOp80B, 20, 0);
LORE_WIRE_SIZE(ResourceOp80C, 24, 0);
LORE_WIRE_SIZE(ResourceWrite, 22, 1);
LORE_WIRE_SIZE(AccessOp900, 30, 0);
LORE_WIRE_SIZE(AccessOp901, 26, 0);
LORE_WIRE_SIZE(AccessOp902, 22, 0);
LORE_WIRE_SIZE(AccessOp903, 38, 0);
LORE_WIRE_SIZE(AccessCreate, 26, 1);
LORE_WIRE_SIZE(AccessOp905, 26, 0);
// The narrow size of 24 equals that of RecordGroupAdd, but with two addresses instead of one the
// record grows to 32 bytes instead of 28.
LORE_WIRE_SIZE(AccessMemberAdd, 24, 2);
LORE_WIRE_SIZE(AccessOp907, 24, 0);
LORE_WIRE_SIZE(AccessOp908, 30, 0);
LORE_WIRE_SIZE(AccessUserTextSet, 24, 2);
LORE_WIRE_SIZE(AccessOp90A, 24, 0);
LORE_WIRE_SIZE(RecordListOpA00, 28, 0);
LORE_WIRE_SIZE(RecordListOpA01, 24, 0);
LORE_WIRE_SIZE(RecordListOpA02, 26, 0);
LORE_WIRE_SIZE(RecordListOpA03, 34, 0);
LORE_WIRE_SIZE(RecordListOpA04, 24, 0);
LORE_WIRE_SIZE(RecordListOpA05, 20, 0);
LORE_WIRE_SIZE(RecordListOpA06, 16, 0);
LORE_WIRE_SIZE(RecordListOpA07, 24, 0);
LORE_WIRE_SIZE(RecordListOpA08, 24, 0);
LORE_WIRE_SIZE(RecordListOpA09, 34, 0);
LORE_WIRE_SIZE(RecordListOpA0A, 20, 0);
LORE_WIRE_SIZE(RecordListAdd, 20, 1);
LORE_WIRE_SIZE(RecordListNameGet, 24, 1);
LORE_WIRE_SIZE(RecordListOpA0D, 24, 0);
LORE_WIRE_SIZE(RecordListOpA0E, 30, 0);
LORE_WIRE_SIZE(RecordListOpA0F, 28, 0);
LORE_WIRE_SIZE(RecordListOpA10, 20, 0);
LORE_WIRE_SIZE(RecordListOpA11, 28, 0);
LORE_WIRE_SIZE(DatabaseOpB01, 18, 0);
// Only the address inside the request is counted here. The DatabaseInfo it leads to has size
// checks of its own next to its definition.
LORE_WIRE_SIZE(DatabaseInfoGet, 20, 1);
LORE_WIRE_SIZE(DatabaseTitleSet, 20, 1);
LORE_WIRE_SIZE(DatabaseOpB05, 16, 0);
LORE_WIRE_SIZE(DatabaseOpB06, 22, 0);
LORE_WIRE_SIZE(DatabaseCounterGet, 22, 0);
LORE_WIRE_SIZE(DatabaseOpB09, 22, 0);
LORE_WIRE_SIZE(DatabaseOpB0A, 16, 0);
LORE_WIRE_SIZE(DatabaseOpB0C, 20, 0);
LORE_WIRE_SIZE(DatabaseOpB0D, 20, 0);

#undef LORE_WIRE_SIZE

// ---------------------------------------------------------------------------
// Every record by opcode, in ascending order.

inline constexpr RequestLayout kRequestLayouts[] = {
    WorkBufferAlloc::kLayout,   WorkBufferFree::kLayout,    WorkBufferLock::kLayout,
    WorkBufferUnlock::kLayout,  EngineOp100::kLayout,       EngineOp110::kLayout,
    FieldOp400::kLayout,        FieldFind::kLayout,         FieldAttrGet::kLayout,
    FieldEnum::kLayout,         FieldOp404::kLayout,        FieldInfoGet::kLayout,
    FieldCreate::kLayout,       FieldOp407::kLayout,        FieldOp408::kLayout,
    FieldOp409::kLayout,        FieldOp40A::kLayout,        FieldOp40B::kLayout,
    FieldOp40C::kLayout,        RecordGroupEnum::kLayout,   RecordGroupAdd::kLayout,
    RecordGroupOp502::kLayout,  RecordGroupOp503::kLayout,  RecordGroupOp504::kLayout,
    RecordGroupOp505::kLayout,  LevelOp600::kLayout,        LevelFind::kLayout,
    LevelEnum::kLayout,         LevelOp603::kLayout,        LevelNameGet::kLayout,
    LevelCreate::kLayout,       LevelOp606::kLayout,        RecordClose::kLayout,
    RecordOp701::kLayout,       RecordLevelGet::kLayout,    RecordLevelSet::kLayout,
    RecordOp704::kLayout,       RecordNew::kLayout,         RecordOpen::kLayout,
    RecordOp707::kLayout,       RecordRead::kLayout,        RecordOp709::kLayout,
    RecordOp70A::kLayout,       RecordWrite::kLayout,       RecordOp70C::kLayout,
    ResourceClose::kLayout,     ResourceDelete::kLayout,    ResourceFind::kLayout,
    ResourceLenGet::kLayout,    ResourceEnum::kLayout,      ResourceOp805::kLayout,
    ResourceNameGet::kLayout,   ResourceCreate::kLayout,    ResourceOpen::kLayout,
    ResourceRead::kLayout,      ResourceOp80A::kLayout,     ResourceOp80B::kLayout,
    ResourceOp80C::kLayout,     ResourceWrite::kLayout,     AccessOp900::kLayout,
    AccessOp901::kLayout,       AccessOp902::kLayout,       AccessOp903::kLayout,
    AccessCreate::kLayout,      AccessOp905::kLayout,       AccessMemberAdd::kLayout,
    AccessOp907::kLayout,       AccessOp908::kLayout,       AccessUserTextSet::kLayout,
    AccessOp90A::kLayout,       RecordListOpA00::kLayout,   RecordListOpA01::kLayout,
    RecordListOpA02::kLayout,   RecordListOpA03::kLayout,   RecordListOpA04::kLayout,
    RecordListOpA05::kLayout,   RecordListOpA06::kLayout,   RecordListOpA07::kLayout,
    RecordListOpA08::kLayout,   RecordListOpA09::kLayout,   RecordListOpA0A::kLayout,
    RecordListAdd::kLayout,     RecordListNameGet::kLayout, RecordListOpA0D::kLayout,
    RecordListOpA0E::kLayout,   RecordListOpA0F::kLayout,   RecordListOpA10::kLayout,
    RecordListOpA11::kLayout,   DatabaseOpB01::kLayout,     DatabaseInfoGet::kLayout,
    DatabaseTitleSet::kLayout,  DatabaseOpB05::kLayout,     DatabaseOpB06::kLayout,
    DatabaseCounterGet::kLayout, DatabaseOpB09::kLayout,    DatabaseOpB0A::kLayout,
    DatabaseOpB0C::kLayout,     DatabaseOpB0D::kLayout,
};
// The count follows from the table, so the lookup and the loops below adapt when a row is added.
constexpr size_t kRequestCount = sizeof(kRequestLayouts) / sizeof(kRequestLayouts[0]);
// The number is written out on purpose: a new request needs its struct, its size check and its row
// above, and this assert then has to be raised by hand. The group requests add nothing to it,
// being aliases of definition records that are already listed.
static_assert(kRequestCount == 98, "one record per request opcode");

// Compares each row with the one before it. Equal opcodes fail as well as descending ones, because
// the comparison is >=.
constexpr bool LayoutsAscending() {
  // Starts at 1, since the first row has no predecessor.
  for (size_t i = 1; i < kRequestCount; ++i)
    if (kRequestLayouts[i - 1].opcode >= kRequestLayouts[i].opcode) return false;
  return true;
}
// RequestLayoutFind halves the table by opcode and would miss entries in an unsorted one. With
// this check a row put in the wrong place stops the build.
static_assert(LayoutsAscending(), "request table sorted by opcode, no duplicates");

// Walks the whole table once at compile time. Deriving the value keeps the buffer in EngineRequest
// large enough when a record grows.
constexpr size_t MaxRecordSize() {
  size_t m = 0;
  for (const RequestLayout& l : kRequestLayouts) m = l.size > m ? l.size : m;
  return m;
}
// The largest record; a buffer of this size holds any request.
constexpr size_t kMaxRecordSize = MaxRecordSize();
// Pins the derived value to 12 + 4 + 2 * 8 + 4 * 2 + 2 * 8 = 56. A new larger record has to change
// this number, which makes the growth of every EngineRequest visible.
static_assert(kMaxRecordSize == 56, "FieldEnum is the largest record");

// The record layout of an opcode, or null for an opcode without a request.
constexpr const RequestLayout* RequestLayoutFind(uint16_t opcode) {
  // The search keeps a half-open range: if the opcode is in the table, its index is at least lo
  // and below hi. For 0x706, at index 38, the probes are 49 (0x804), 24 (0x505), 37 (0x705), 43
  // (0x70B), 40 (0x708), 39 (0x707) and then 38.
  size_t lo = 0, hi = kRequestCount;
  while (lo < hi) {
    // Lies below hi whenever lo is below hi, so the table is not read past its end.
    const size_t mid = lo + (hi - lo) / 2;
    // Returns the address of the table's own row, which has static storage. The caller must not
    // free it and may keep it. It equals the request struct's kLayout in content but is a
    // different object, so layouts should be compared by opcode and not by address.
    if (kRequestLayouts[mid].opcode == opcode) return &kRequestLayouts[mid];
    // The row at mid has been ruled out, so the lower bound moves past it; the other branch
    // excludes it by making it the new end. Either way the range shrinks, which ends the loop.
    if (kRequestLayouts[mid].opcode < opcode) lo = mid + 1;
    else hi = mid;
  }
  // The range has become empty, so no row has this opcode. An engine has to test for null before
  // it uses the layout.
  return nullptr;
}
// Runs the search at compile time for an opcode that exists; 38 is RecordOpen's 34 narrow bytes
// plus 4 for its one address.
static_assert(RequestLayoutFind(0x706)->size == 38, "lookup by opcode");
// The opposite case, a gap between two neighbours: the table goes from 0xB02 at index 89 to 0xB04
// at index 90, the range closes at 90 and the result is null. 0xB07 and 0xB0B have no row either.
static_assert(RequestLayoutFind(0xB03) == nullptr, "0xB03 has no request");

}  // namespace wire
}  // namespace lore
