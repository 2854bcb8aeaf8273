/*
 * Holds two tables that describe how the engine wrapper calls should turn their arguments into
 * packed request blocks. The first table pairs a call with a request code, a total length and the
 * fields expected at given byte offsets. The second pairs a call with the offsets tied to its
 * output variables, which the caller supplies through an Outs or leaves out with a null one. The
 * calls are stored as lambdas and run only when a user of the tables invokes them, while the
 * expected addresses are taken when the table is built. Both sides therefore refer to the same
 * file-level variables, and lambdas that share a variable set its input value themselves just
 * before the call.
 */
#include "tests/engine/engine_request_table.h"

#include "engine/requests.h"

namespace lore_test {

using namespace lore;

namespace {

// Expected by address, not by content, so the same array has to go to the call and to the
// expectation. A literal repeated in both places might not share one address.
const char kName[] = "Name";
// A separate array from kName, so the two addresses differ and a swap shows. The AccessMemberAdd
// rows depend on this: order 0 expects kName at 16 and kText at 24, order 1 the reverse.
const char kText[] = "Text";
// A real array, so its address is not null and can be expected at offset 16 of the enumeration
// requests. Several rows of the output table pass nullptr in its place.
const char kStart[] = "";
const char kPattern[] = "*";
// Must stay at least as long as kDataLength, which is 299 in decimal, because the write rows
// announce that many bytes starting here. The rows compare its address, not what it contains.
char buffer[300];
// A write's length: inside the buffer, and distinct from other values.
constexpr uint16_t kDataLength = 0x012B;
// Kept at file level so that its address is the same when the table is built and when the
// DatabaseInfoGet lambda runs later. That address is the value expected at offset 16.
DatabaseInfo info;
// Variables the requests write to; their content does not matter here.
uint16_t w;
// Three variables because RecordOpen takes three separate 32-bit outputs. The first also serves as
// input in the RecordOp709 and ResourceOp80B rows, which assign it before the call since other
// rows hand it over as an output.
uint32_t l, l2, l3;
// Signed, unlike the other output variables, because FieldInfoGet takes a pointer to int16_t. The
// matching entry in the output table uses a slot of its own, K0.
int16_t k;
// Passed to WorkBufferLock. The request length of 22 leaves eight bytes after the handle at offset
// 12, which is the width of a pointer, but the row expects just the handle.
void* p;
// Fills all eight bytes with different values, so a user value cut to 32 bits would arrive as
// 0x89ABCDEF and fail the comparison. It is signed because the enumeration calls take an intptr_t.
const intptr_t kUser = static_cast<intptr_t>(0x0123456789ABCDEFLL);
// The same bits as kUser in the unsigned type that expectations hold. Change the two together, or
// the enumeration rows stop matching.
constexpr uint64_t U = 0x0123456789ABCDEFULL;

// Stands in as a callback for both FieldEnum and GroupEnum. The rows expect its address in the
// request, so the body just has to satisfy the signature.
int16_t FieldProc(char*, uint16_t, uint32_t, int16_t, intptr_t) { return 0; }
int16_t ResourceProc(char*, uint16_t, uint32_t, int16_t, intptr_t) { return 0; }
// Has no uint16_t parameter, unlike the field and resource callbacks, so it cannot be exchanged
// for one of them without a cast.
int16_t LevelProc(char*, uint32_t, int16_t, intptr_t) { return 0; }
// The shortest callback signature, without the uint16_t and int16_t parameters that FieldProc has.
// RecordGroupEnum expects its address at offset 20 and the user value right behind it at 28.
int16_t GroupProc(char*, uint32_t, intptr_t) { return 0; }

// Turns a data pointer into the 64-bit number an expectation stores, so addresses and plain
// integers can share one value member.
uint64_t A(const void* a) { return reinterpret_cast<uintptr_t>(a); }
template <class F>
uint64_t AP(F f) {
  // Function pointers do not convert implicitly to const void*, so A cannot accept them. Passing a
  // function by name deduces F as the pointer type, which can then be cast to an integer.
  return reinterpret_cast<uintptr_t>(f);
}

// A 'W' field takes two bytes: WorkBufferFree has one at offset 12 and a total length of 14.
Expect Wf(size_t off, uint64_t v) { return {off, 'W', v}; }
// An 'L' field takes four bytes and need not be aligned. EngineOp100 places one at 18, directly
// after the two-byte field at 16, and ends at 22.
Expect Lf(size_t off, uint64_t v) { return {off, 'L', v}; }
// An 'A' field takes eight bytes and is packed like the others. In FieldInfoGet it starts at 20
// and the next field at 28, so the layout assumes 64-bit pointers.
Expect Af(size_t off, uint64_t v) { return {off, 'A', v}; }
// For a pointer whose address the caller did not supply, so it has to be described by its text
// instead. FieldCreate with null text and GroupCreate need this at offset 30. The numeric value
// stays 0 because the text carries the expectation.
Expect Sf(size_t off, const char* t) { return {off, 'S', 0, t}; }

}  // namespace

// Builds the table once, on the first call. Fields start at offset 12 and follow each other
// without padding. For FieldCreate that gives 12+4=16 for the name, +8=24, 26 and 28 for three
// words, 30 for the text, +8=38 for the output and +4=42 for the length. Offsets missing from a
// row are simply not expected; many of them belong to outputs listed in OutRows. Names identify
// rows better than codes do, since FieldFind and GroupFind share 0x401.
const std::vector<RequestRow>& RequestRows() {
  static const std::vector<RequestRow> rows = {
      // Work buffer.
      {"WorkBufferAlloc", 0x001, 14, [] { return WorkBufferAlloc(&w); }, {}},
      {"WorkBufferFree", 0x002, 14, [] { return WorkBufferFree(W2); }, {Wf(12, W2)}},
      {"WorkBufferLock", 0x003, 22, [] { return WorkBufferLock(W2, &p); }, {Wf(12, W2)}},
      {"WorkBufferUnlock", 0x004, 14, [] { return WorkBufferUnlock(W2); }, {Wf(12, W2)}},
      // Engine.
      {"EngineOp100", 0x100, 22, [] { return EngineOp100(L1, W2, L3); },
       {Lf(12, L1), Wf(16, W2), Lf(18, L3)}},
      {"EngineOp110", 0x110, 16, [] { return EngineOp110(L1); }, {Lf(12, L1)}},
      // Definitions.
      {"FieldOp400", 0x400, 20, [] { return FieldOp400(L1, L2); }, {Lf(12, L1), Lf(16, L2)}},
      {"FieldFind", 0x401, 30, [] { return FieldFind(L1, kName, 7, &l); },
       {Lf(12, L1), Af(16, A(kName)), Wf(24, 9)}},
      {"FieldAttrGet", 0x402, 32, [] { return FieldAttrGet(L1, L2, &w, &w, buffer); },
       {Lf(12, L1), Lf(16, L2), Af(24, A(buffer))}},
      {"FieldEnum", 0x403, 56,
       [] {
         // The variable is input as well as output, so its starting value must show up in the
         // request, here at 36. It is set inside the lambda because other rows share w. The
         // argument 3 is expected as 5 at offset 34, after W5 at 32: the field calls add 2, just
         // as FieldFind turns 7 into 9.
         w = 0x0C0C;
         return FieldEnum(L1, kStart, kPattern, 3, W5, &w, W7, FieldProc, kUser);
       },
       {Lf(12, L1), Af(16, A(kStart)), Af(24, A(kPattern)), Wf(32, W5), Wf(34, 5), Wf(36, 0x0C0C),
        Wf(38, W7), Af(40, AP(FieldProc)), Af(48, U)}},
      {"FieldOp404", 0x404, 20, [] { return FieldOp404(L1, L2); }, {Lf(12, L1), Lf(16, L2)}},
      {"FieldInfoGet", 0x405, 30, [] { return FieldInfoGet(L1, L2, buffer, &k); },
       {Lf(12, L1), Lf(16, L2), Af(20, A(buffer))}},
      {"FieldCreate", 0x406, 42, [] { return FieldCreate(L1, kName, 2, W4, W5, kText, &l); },
       {Lf(12, L1), Af(16, A(kName)), Wf(24, 4), Wf(26, W4), Wf(28, W5), Af(30, A(kText))}},
      {"FieldCreate null text", 0x406, 42,
       [] { return FieldCreate(L1, kName, 4, 1, 1, nullptr, nullptr); },
       {Lf(12, L1), Af(16, A(kName)), Wf(24, 6), Wf(26, 1), Wf(28, 1), Sf(30, "")}},
      {"FieldOp407", 0x407, 24, [] { return FieldOp407(L1, L2, L3); },
       {Lf(12, L1), Lf(16, L2), Lf(20, L3)}},
      {"FieldOp408", 0x408, 28, [] { return FieldOp408(L1, L2, 3, L4, -1); },
       {Lf(12, L1), Lf(16, L2), Wf(20, 5), Lf(22, L4), Wf(26, 1)}},
      {"FieldOp409", 0x409, 42,
       [] {
         // Expected at offset 30 as the starting value of an input and output variable. L3 begins
         // at 22 rather than 20, so two bytes between L2 and L3 are left without an expectation.
         w = 0x0D0D;
         return FieldOp409(L1, L2, L3, L4, &w, W6, L7, L8);
       },
       {Lf(12, L1), Lf(16, L2), Lf(22, L3), Lf(26, L4), Wf(30, 0x0D0D), Wf(32, W6), Lf(34, L7),
        Lf(38, L8)}},
      {"FieldOp40A", 0x40A, 42,
       [] {
         // Differs from the value in the FieldOp409 row because both requests have the same length
         // and offsets. What changes is the argument order: L4 moves up to 16, and L2 and L3
         // follow at 22 and 26.
         w = 0x0D0E;
         return FieldOp40A(L1, L2, L3, L4, &w, W6, L7, L8);
       },
       {Lf(12, L1), Lf(16, L4), Lf(22, L2), Lf(26, L3), Wf(30, 0x0D0E), Wf(32, W6), Lf(34, L7),
        Lf(38, L8)}},
      {"FieldOp40B", 0x40B, 28, [] { return FieldOp40B(L1, L2, L3, L4); },
       {Lf(12, L1), Lf(16, L2), Lf(20, L3), Lf(24, L4)}},
      {"FieldOp40C", 0x40C, 26, [] { return FieldOp40C(L1, L2, L3); },
       {Lf(12, L1), Lf(16, L2), Lf(22, L3)}},
      // Groups.
      {"GroupFind", 0x401, 30, [] { return GroupFind(L1, kName, &l); },
       {Lf(12, L1), Af(16, A(kName)), Wf(24, 1)}},
      {"GroupEnum", 0x403, 56,
       [] {
         // GroupEnum uses the same code and length as FieldEnum but takes no arguments for the
         // words at 32 and 34, which are expected as the constants 0 and 1. The starting value
         // still belongs at 36.
         w = 0x0E0E;
         return GroupEnum(L1, kStart, kPattern, &w, W5, FieldProc, kUser);
       },
       {Lf(12, L1), Af(16, A(kStart)), Af(24, A(kPattern)), Wf(32, 0), Wf(34, 1), Wf(36, 0x0E0E),
        Wf(38, W5), Af(40, AP(FieldProc)), Af(48, U)}},
      {"GroupNameGet", 0x405, 30, [] { return GroupNameGet(L1, L2, buffer); },
       {Lf(12, L1), Lf(16, L2), Af(20, A(buffer)), Wf(28, 1)}},
      {"GroupCreate", 0x406, 42, [] { return GroupCreate(L1, kName, &l); },
       {Lf(12, L1), Af(16, A(kName)), Wf(24, 1), Wf(26, 0), Wf(28, 0), Sf(30, "")}},
      {"GroupOp408", 0x408, 28, [] { return GroupOp408(L1, L2, L3); },
       {Lf(12, L1), Lf(16, L2), Wf(20, 1), Lf(22, L3), Wf(26, 1)}},
      // Record groups.
      {"RecordGroupEnum", 0x500, 36, [] { return RecordGroupEnum(L1, L2, GroupProc, kUser); },
       {Lf(12, L1), Lf(16, L2), Af(20, AP(GroupProc)), Af(28, U)}},
      {"RecordGroupAdd", 0x501, 28, [] { return RecordGroupAdd(L1, L2, kName); },
       {Lf(12, L1), Lf(16, L2), Af(20, A(kName))}},
      {"RecordGroupOp502", 0x502, 24, [] { return RecordGroupOp502(L1, L2, L3); },
       {Lf(12, L1), Lf(16, L2), Lf(20, L3)}},
      {"RecordGroupOp503", 0x503, 28, [] { return RecordGroupOp503(L1, L2, L3, L4); },
       {Lf(12, L2), Lf(16, L1), Lf(20, L3), Lf(24, L4)}},
      {"RecordGroupOp504", 0x504, 28, [] { return RecordGroupOp504(L1, L2, L3, L4); },
       {Lf(12, L2), Lf(16, L1), Lf(20, L3), Lf(24, L4)}},
      {"RecordGroupOp505", 0x505, 20, [] { return RecordGroupOp505(L1, L2); },
       {Lf(12, L1), Lf(16, L2)}},
      // Levels.
      {"LevelOp600", 0x600, 20, [] { return LevelOp600(L1, L2); }, {Lf(12, L1), Lf(16, L2)}},
      {"LevelFind", 0x601, 28, [] { return LevelFind(L1, kName, &l); },
       {Lf(12, L1), Af(16, A(kName))}},
      {"LevelEnum", 0x602, 52,
       [] {
         // This layout lacks the two words that FieldEnum has at 32 and 34, so the starting value
         // moves up to 32. The callback follows at 36 and the user value at 44, giving 44+8=52.
         w = 0x0F0F;
         return LevelEnum(L1, kStart, kPattern, &w, W5, LevelProc, kUser);
       },
       {Lf(12, L1), Af(16, A(kStart)), Af(24, A(kPattern)), Wf(32, 0x0F0F), Wf(34, W5),
        Af(36, AP(LevelProc)), Af(44, U)}},
      {"LevelOp603", 0x603, 20, [] { return LevelOp603(L1, L2); }, {Lf(12, L1), Lf(16, L2)}},
      {"LevelNameGet", 0x604, 28, [] { return LevelNameGet(L1, L2, buffer); },
       {Lf(12, L1), Af(16, A(buffer)), Lf(24, L2)}},
      {"LevelCreate", 0x605, 32, [] { return LevelCreate(L1, kName, L3, &l); },
       {Lf(12, L1), Af(16, A(kName)), Lf(24, L3)}},
      {"LevelOp606", 0x606, 24, [] { return LevelOp606(L1, L2, L3); },
       {Lf(12, L1), Lf(16, L2), Lf(20, L3)}},
      // Records.
      {"RecordClose", 0x700, 18, [] { return RecordClose(L1, W2); }, {Lf(12, L1), Wf(16, W2)}},
      {"RecordOp701", 0x701, 22, [] { return RecordOp701(L1, L2, W3); },
       {Lf(12, L1), Lf(16, L2), Wf(20, W3)}},
      {"RecordLevelGet", 0x702, 28, [] { return RecordLevelGet(L1, kName, &l); },
       {Lf(12, L1), Af(16, A(kName))}},
      {"RecordLevelSet", 0x703, 28, [] { return RecordLevelSet(L1, kName, L3); },
       {Lf(12, L1), Af(16, A(kName)), Lf(24, L3)}},
      {"RecordOp704", 0x704, 20, [] { return RecordOp704(L1, L2); }, {Lf(12, L1), Lf(16, L2)}},
      {"RecordNew", 0x705, 40, [] { return RecordNew(L1, kName, L3, buffer, &l); },
       {Lf(12, L1), Af(20, A(kName)), Lf(28, L3), Af(32, A(buffer))}},
      {"RecordNew no name to follow", 0x705, 40,
       [] { return RecordNew(L1, nullptr, 0, buffer, &l); }, {Lf(12, L1), Af(32, A(buffer))}},
      {"RecordOpen", 0x706, 38, [] { return RecordOpen(L1, kName, W3, &l, &l2, &l3); },
       {Lf(12, L1), Af(20, A(kName)), Wf(28, W3)}},
      {"RecordOp707", 0x707, 28, [] { return RecordOp707(L1, L2, L3, L4); },
       {Lf(12, L1), Lf(16, L2), Lf(20, L3), Lf(24, L4)}},
      {"RecordRead", 0x708, 26,
       [] {
         // The length goes in by value at offset 24 although the call takes a pointer to it.
         // Without this assignment the row would send whatever an earlier call left in w.
         w = 80;
         return RecordRead(L1, buffer, &w);
       },
       {Lf(12, L1), Af(16, A(buffer)), Wf(24, 80)}},
      {"RecordOp709", 0x709, 20,
       [] {
         // The request carries the value and not the address: four bytes at 16 make the length 20.
         // Using L2 as the starting value lets the expectation look like that of a plain argument.
         l = L2;
         return RecordOp709(L1, &l);
       },
       {Lf(12, L1), Lf(16, L2)}},
      {"RecordOp70A", 0x70A, 24, [] { return RecordOp70A(L1, L2, &l); }, {Lf(12, L1), Lf(16, L2)}},
      {"RecordWrite", 0x70B, 26, [] { return RecordWrite(L1, buffer, kDataLength); },
       {Lf(12, L1), Af(16, A(buffer)), Wf(24, kDataLength)}},
      {"RecordOp70C", 0x70C, 20, [] { return RecordOp70C(L1, L2); }, {Lf(12, L1), Lf(16, L2)}},
      // Resources.
      {"ResourceClose", 0x800, 16, [] { return ResourceClose(L1); }, {Lf(12, L1)}},
      {"ResourceDelete", 0x801, 20, [] { return ResourceDelete(L1, L2); },
       {Lf(12, L1), Lf(16, L2)}},
      {"ResourceFind", 0x802, 30, [] { return ResourceFind(L1, kName, W3, &l); },
       {Lf(12, L1), Af(16, A(kName)), Wf(24, W3)}},
      {"ResourceLenGet", 0x803, 26, [] { return ResourceLenGet(L1, L2, &l, &w); },
       {Lf(12, L1), Lf(16, L2)}},
      {"ResourceEnum", 0x804, 54,
       [] {
         // One word shorter than FieldEnum: W4 goes unchanged to 32 and the starting value to 34.
         // The callback at 38 and the user value at 46 then end at 54.
         w = 0x1111;
         return ResourceEnum(L1, kStart, kPattern, W4, &w, W6, ResourceProc, kUser);
       },
       {Lf(12, L1), Af(16, A(kStart)), Af(24, A(kPattern)), Wf(32, W4), Wf(34, 0x1111), Wf(36, W6),
        Af(38, AP(ResourceProc)), Af(46, U)}},
      {"ResourceOp805", 0x805, 20, [] { return ResourceOp805(L1, L2); }, {Lf(12, L1), Lf(16, L2)}},
      {"ResourceNameGet", 0x806, 30, [] { return ResourceNameGet(L1, L2, buffer, &w); },
       {Lf(12, L1), Lf(16, L2), Af(20, A(buffer))}},
      {"ResourceCreate", 0x807, 36, [] { return ResourceCreate(L1, kName, W3, W4, &l, &l2); },
       {Lf(12, L1), Af(20, A(kName)), Wf(28, W3), Wf(30, W4)}},
      {"ResourceOpen", 0x808, 32, [] { return ResourceOpen(L1, L2, W3, &l, &l2); },
       {Lf(12, L1), Lf(20, L2), Wf(24, W3)}},
      {"ResourceRead", 0x809, 26,
       [] {
         // One more than in the RecordRead row, whose fields sit at the same offsets, so a length
         // from the wrong call would be noticed.
         w = 81;
         return ResourceRead(L1, buffer, &w);
       },
       {Lf(12, L1), Af(16, A(buffer)), Wf(24, 81)}},
      {"ResourceOp80A", 0x80A, 28, [] { return ResourceOp80A(L1, L2, W3, L4, W5); },
       {Lf(12, L1), Lf(16, L2), Wf(20, W3), Lf(22, L4), Wf(26, W5)}},
      {"ResourceOp80B", 0x80B, 20,
       [] {
         // Needed for the same reason as in RecordOp709: l is an output in other rows, so its
         // value at this point depends on which calls ran before.
         l = L2;
         return ResourceOp80B(L1, &l);
       },
       {Lf(12, L1), Lf(16, L2)}},
      {"ResourceOp80C", 0x80C, 24, [] { return ResourceOp80C(L1, L2, &l); },
       {Lf(12, L1), Lf(16, L2)}},
      {"ResourceWrite", 0x80D, 26, [] { return ResourceWrite(L1, buffer, kDataLength); },
       {Lf(12, L1), Af(16, A(buffer)), Wf(24, kDataLength)}},
      // Access.
      {"AccessOp900", 0x900, 30, [] { return AccessOp900(L1, L2, 5, &l, &l2); },
       {Lf(12, L1), Lf(16, L2), Wf(20, 1)}},
      {"AccessOp901", 0x901, 26, [] { return AccessOp901(L1, L2, 0, L4); },
       {Lf(12, L1), Lf(16, L2), Wf(20, 2), Lf(22, L4)}},
      {"AccessOp902", 0x902, 22, [] { return AccessOp902(L1, L2, 3); },
       {Lf(12, L1), Lf(16, L2), Wf(20, 1)}},
      {"AccessOp903", 0x903, 38,
       [] {
         // The starting value is expected at 26. The third argument is not passed on as it is: 0
         // becomes 2 at offset 20, as in AccessOp901 and AccessOp905, while 5, 3 and 7 become 1 in
         // AccessOp900, AccessOp902 and AccessOp908. In AccessMemberAdd and AccessOp907 a nonzero
         // order swaps two fields instead and adds no word to the request.
         w = 0x2222;
         return AccessOp903(L1, L2, 0, L4, &w, W6, L7, L8);
       },
       {Lf(12, L1), Lf(16, L2), Wf(20, 2), Lf(22, L4), Wf(26, 0x2222), Wf(28, W6), Lf(30, L7),
        Lf(34, L8)}},
      {"AccessCreate", 0x904, 30, [] { return AccessCreate(L1, kName, 1, L4); },
       {Lf(12, L1), Af(16, A(kName)), Wf(24, 1), Lf(26, L4)}},
      {"AccessOp905", 0x905, 26, [] { return AccessOp905(L1, L2, 0, L4); },
       {Lf(12, L1), Lf(16, L2), Wf(20, 2), Lf(22, L4)}},
      {"AccessMemberAdd order 0", 0x906, 32, [] { return AccessMemberAdd(L1, kName, 0, kText); },
       {Lf(12, L1), Af(16, A(kName)), Af(24, A(kText))}},
      {"AccessMemberAdd order 1", 0x906, 32, [] { return AccessMemberAdd(L1, kName, 1, kText); },
       {Lf(12, L1), Af(16, A(kText)), Af(24, A(kName))}},
      {"AccessOp907 order 0", 0x907, 24, [] { return AccessOp907(L1, L2, 0, L4); },
       {Lf(12, L1), Lf(16, L2), Lf(20, L4)}},
      {"AccessOp907 order 2", 0x907, 24, [] { return AccessOp907(L1, L2, 2, L4); },
       {Lf(12, L1), Lf(16, L4), Lf(20, L2)}},
      {"AccessOp908", 0x908, 30, [] { return AccessOp908(L1, L2, 7, L4, L5); },
       {Lf(12, L1), Lf(16, L2), Wf(20, 1), Lf(22, L4), Lf(26, L5)}},
      {"AccessUserTextSet", 0x909, 32, [] { return AccessUserTextSet(L1, kName, kText); },
       {Lf(12, L1), Af(16, A(kName)), Af(24, A(kText))}},
      {"AccessOp90A", 0x90A, 24, [] { return AccessOp90A(L1, L2, L3); },
       {Lf(12, L1), Lf(16, L2), Lf(20, L3)}},
      // Record list.
      {"RecordListOpA00", 0xA00, 28, [] { return RecordListOpA00(L1, L2, L3, L4); },
       {Lf(12, L1), Lf(16, L2), Lf(20, L3), Lf(24, L4)}},
      {"RecordListOpA01", 0xA01, 24, [] { return RecordListOpA01(L1, L2, L3); },
       {Lf(12, L1), Lf(16, L3), Lf(20, L2)}},
      {"RecordListOpA02", 0xA02, 26, [] { return RecordListOpA02(L1, L2, L3, &w); },
       {Lf(12, L1), Lf(16, L3), Lf(20, L2)}},
      {"RecordListOpA03", 0xA03, 34, [] { return RecordListOpA03(L1, L2, L3, L4, W5, &l); },
       {Lf(12, L1), Lf(20, L2), Lf(24, L3), Wf(28, W5), Lf(30, L4)}},
      {"RecordListOpA04", 0xA04, 24, [] { return RecordListOpA04(L1, L2, L3); },
       {Lf(12, L1), Lf(16, L3), Lf(20, L2)}},
      {"RecordListOpA05", 0xA05, 20, [] { return RecordListOpA05(L1, L2); },
       {Lf(12, L1), Lf(16, L2)}},
      {"RecordListOpA06", 0xA06, 16, [] { return RecordListOpA06(L1); }, {Lf(12, L1)}},
      {"RecordListOpA07", 0xA07, 24, [] { return RecordListOpA07(L1, L2, &l); },
       {Lf(12, L1), Lf(16, L2)}},
      {"RecordListOpA08", 0xA08, 24, [] { return RecordListOpA08(L1, L2, L3); },
       {Lf(12, L1), Lf(16, L3), Lf(20, L2)}},
      {"RecordListOpA09", 0xA09, 34, [] { return RecordListOpA09(L1, L2, L3, W4, &l, &l2); },
       {Lf(12, L1), Lf(16, L3), Lf(20, L2), Wf(32, W4)}},
      {"RecordListOpA0A", 0xA0A, 20, [] { return RecordListOpA0A(L1, &l); }, {Lf(12, L1)}},
      {"RecordListAdd", 0xA0B, 24, [] { return RecordListAdd(L1, kName); },
       {Lf(12, L1), Af(16, A(kName))}},
      {"RecordListNameGet", 0xA0C, 28, [] { return RecordListNameGet(L1, L2, buffer); },
       {Lf(12, L1), Lf(16, L2), Af(20, A(buffer))}},
      {"RecordListOpA0D", 0xA0D, 24, [] { return RecordListOpA0D(L1, L2, L3); },
       {Lf(12, L1), Lf(16, L2), Lf(20, L3)}},
      {"RecordListOpA0E", 0xA0E, 30, [] { return RecordListOpA0E(L1, L2, L3, &l, &w); },
       {Lf(12, L1), Lf(16, L3), Lf(20, L2)}},
      {"RecordListOpA0F", 0xA0F, 28, [] { return RecordListOpA0F(L1, L2, &l, L4); },
       {Lf(12, L1), Lf(16, L2), Lf(24, L4)}},
      {"RecordListOpA10", 0xA10, 20, [] { return RecordListOpA10(L1, L2); },
       {Lf(12, L1), Lf(16, L2)}},
      {"RecordListOpA11", 0xA11, 28, [] { return RecordListOpA11(L1, L2, L3, L4); },
       {Lf(12, L1), Lf(16, L2), Lf(20, L3), Lf(24, L4)}},
      // Lorebank.
      {"DatabaseOpB01", 0xB01, 18, [] { return DatabaseOpB01(L1, &w); }, {Lf(12, L1)}},
      {"DatabaseInfoGet", 0xB02, 24, [] { return DatabaseInfoGet(L1, &info); },
       {Lf(12, L1), Af(16, A(&info))}},
      {"DatabaseTitleSet", 0xB04, 24, [] { return DatabaseTitleSet(L1, kText); },
       {Lf(12, L1), Af(16, A(kText))}},
      {"DatabaseOpB05", 0xB05, 16, [] { return DatabaseOpB05(L1); }, {Lf(12, L1)}},
      {"DatabaseOpB06", 0xB06, 22, [] { return DatabaseOpB06(L1, L2, &w); },
       {Lf(12, L1), Lf(16, L2)}},
      {"DatabaseCounterGet", 0xB08, 22, [] { return DatabaseCounterGet(L1, W2, &l); },
       {Lf(12, L1), Wf(16, W2)}},
      {"DatabaseOpB09", 0xB09, 22, [] { return DatabaseOpB09(L1, W2, L3); },
       {Lf(12, L1), Wf(16, W2), Lf(18, L3)}},
      {"DatabaseOpB0A", 0xB0A, 16, [] { return DatabaseOpB0A(L1); }, {Lf(12, L1)}},
      {"DatabaseOpB0C", 0xB0C, 20, [] { return DatabaseOpB0C(L1, L2); },
       {Lf(12, L1), Lf(16, L2)}},
      {"DatabaseOpB0D", 0xB0D, 20, [] { return DatabaseOpB0D(L1, L2); },
       {Lf(12, L1), Lf(16, L2)}},
  };
  // The static vector outlives the call, so callers may keep the reference or pointers to its rows
  // until the program shuts down.
  return rows;
}

namespace {
// The address of one output variable, or null.
template <class T>
T* Out(Outs* o, T Outs::*member) {
  // The null test has to come first, because applying a member pointer to a null object is
  // undefined. A null Outs thus becomes a null pointer for every output of the call, and one
  // lambda serves both the run with variables and the run without.
  return o != nullptr ? &(o->*member) : nullptr;
}
}  // namespace

// Lists calls that have integer outputs, with the offset and width of each output in the request
// and the slot that names its variable. Where a call has several outputs they get different slots,
// so two values delivered to the wrong variables can be told apart. The offsets fit the layouts in
// RequestRows: FieldFind has its word at 24, so its output sits at 26 and ends at the length of
// 30.
const std::vector<OutRow>& OutRows() {
  using S = Slot;
  // The last two members of an entry are flags, written out where they are true. The first marks
  // outputs such as those of WorkBufferAlloc and RecordNew, which the binding tests expect to be 0
  // after a failed call. The second marks variables that are also input; their offsets are the
  // ones where RequestRows expects the starting value, for example 24 in RecordRead.
  static const std::vector<OutRow> rows = {
      {"WorkBufferAlloc", 0x001, [](Outs* o) { return WorkBufferAlloc(Out(o, &Outs::w0)); },
       {{12, 'W', S::W0, true}}},
      {"FieldFind", 0x401, [](Outs* o) { return FieldFind(L1, kName, 2, Out(o, &Outs::l0)); },
       {{26, 'L', S::Long0}}},
      {"GroupFind", 0x401, [](Outs* o) { return GroupFind(L1, kName, Out(o, &Outs::l0)); },
       {{26, 'L', S::Long0}}},
      {"FieldAttrGet", 0x402,
       [](Outs* o) { return FieldAttrGet(L1, L2, Out(o, &Outs::w0), Out(o, &Outs::w1), buffer); },
       {{20, 'W', S::W0}, {22, 'W', S::W1}}},
      {"FieldEnum", 0x403,
       [](Outs* o) {
         // Passes null for the start text and 0 for the user value, since this table is about w0
         // alone. Its offset of 36 carries the value in both directions, hence the second flag.
         return FieldEnum(L1, nullptr, kPattern, 2, 1, Out(o, &Outs::w0), 1, FieldProc, 0);
       },
       {{36, 'W', S::W0, false, true}}},
      {"GroupEnum", 0x403,
       [](Outs* o) { return GroupEnum(L1, nullptr, kPattern, Out(o, &Outs::w0), 1, FieldProc, 0); },
       {{36, 'W', S::W0, false, true}}},
      {"FieldInfoGet", 0x405,
       [](Outs* o) { return FieldInfoGet(L1, L2, nullptr, Out(o, &Outs::k0)); },
       {{28, 'W', S::K0}}},
      {"FieldCreate", 0x406,
       [](Outs* o) { return FieldCreate(L1, kName, 3, 1, 0, nullptr, Out(o, &Outs::l0)); },
       {{38, 'L', S::Long0}}},
      {"GroupCreate", 0x406, [](Outs* o) { return GroupCreate(L1, kName, Out(o, &Outs::l0)); },
       {{38, 'L', S::Long0}}},
      {"FieldOp409", 0x409,
       [](Outs* o) { return FieldOp409(L1, L2, L3, L4, Out(o, &Outs::w0), W6, L7, L8); },
       {{30, 'W', S::W0, false, true}}},
      {"FieldOp40A", 0x40A,
       [](Outs* o) { return FieldOp40A(L1, L2, L3, L4, Out(o, &Outs::w0), W6, L7, L8); },
       {{30, 'W', S::W0, false, true}}},
      {"LevelFind", 0x601, [](Outs* o) { return LevelFind(L1, kName, Out(o, &Outs::l0)); },
       {{24, 'L', S::Long0}}},
      {"LevelEnum", 0x602,
       [](Outs* o) { return LevelEnum(L1, kStart, kPattern, Out(o, &Outs::w0), 1, LevelProc, 0); },
       {{32, 'W', S::W0, false, true}}},
      {"LevelCreate", 0x605, [](Outs* o) { return LevelCreate(L1, kName, 0, Out(o, &Outs::l0)); },
       {{28, 'L', S::Long0}}},
      {"RecordLevelGet", 0x702,
       [](Outs* o) { return RecordLevelGet(L1, kName, Out(o, &Outs::l0)); }, {{24, 'L', S::Long0}}},
      {"RecordNew", 0x705,
       [](Outs* o) { return RecordNew(L1, buffer, 0, buffer, Out(o, &Outs::l0)); },
       {{16, 'L', S::Long0, true}}},
      {"RecordOpen", 0x706,
       [](Outs* o) {
         // The slots deliberately do not follow the parameter order. The last parameter, l0,
         // belongs to offset 16 near the front of the request, while l2 is at 30 and l1 at 34. The
         // two trailing outputs are therefore reversed compared with the parameters, and expecting
         // them in parameter order would exchange their values.
         return RecordOpen(L1, kName, 0, Out(o, &Outs::l1), Out(o, &Outs::l2), Out(o, &Outs::l0));
       },
       {{16, 'L', S::Long0, true}, {30, 'L', S::Long2}, {34, 'L', S::Long1}}},
      {"RecordRead", 0x708, [](Outs* o) { return RecordRead(L1, buffer, Out(o, &Outs::w0)); },
       {{24, 'W', S::W0, false, true}}},
      {"RecordOp709", 0x709, [](Outs* o) { return RecordOp709(L1, Out(o, &Outs::l0)); },
       {{16, 'L', S::Long0, false, true}}},
      {"RecordOp70A", 0x70A, [](Outs* o) { return RecordOp70A(L1, L2, Out(o, &Outs::l0)); },
       {{20, 'L', S::Long0}}},
      {"ResourceFind", 0x802,
       [](Outs* o) { return ResourceFind(L1, kName, 3, Out(o, &Outs::l0)); }, {{26, 'L', S::Long0}}},
      {"ResourceLenGet", 0x803,
       [](Outs* o) { return ResourceLenGet(L1, L2, Out(o, &Outs::l0), Out(o, &Outs::w0)); },
       {{20, 'L', S::Long0}, {24, 'W', S::W0}}},
      {"ResourceEnum", 0x804,
       [](Outs* o) {
         // The offset is 34 and not the 36 of FieldEnum, because a single word at 32 comes before
         // it.
         return ResourceEnum(L1, nullptr, kPattern, 17, Out(o, &Outs::w0), 1, ResourceProc, 0);
       },
       {{34, 'W', S::W0, false, true}}},
      {"ResourceNameGet", 0x806,
       [](Outs* o) { return ResourceNameGet(L1, L2, buffer, Out(o, &Outs::w0)); },
       {{28, 'W', S::W0}}},
      {"ResourceCreate", 0x807,
       [](Outs* o) {
         // The last parameter, l0, belongs to offset 16, ahead of the name at 20. The earlier one,
         // l1, belongs to 32, after the words at 28 and 30, and ends the request at 36.
         return ResourceCreate(L1, kName, 3, 0, Out(o, &Outs::l1), Out(o, &Outs::l0));
       },
       {{16, 'L', S::Long0, true}, {32, 'L', S::Long1}}},
      {"ResourceOpen", 0x808,
       [](Outs* o) { return ResourceOpen(L1, L2, 0, Out(o, &Outs::l1), Out(o, &Outs::l0)); },
       {{16, 'L', S::Long0, true}, {26, 'L', S::Long1}}},
      {"ResourceRead", 0x809, [](Outs* o) { return ResourceRead(L1, buffer, Out(o, &Outs::w0)); },
       {{24, 'W', S::W0, false, true}}},
      {"ResourceOp80B", 0x80B, [](Outs* o) { return ResourceOp80B(L1, Out(o, &Outs::l0)); },
       {{16, 'L', S::Long0, false, true}}},
      {"ResourceOp80C", 0x80C, [](Outs* o) { return ResourceOp80C(L1, L2, Out(o, &Outs::l0)); },
       {{20, 'L', S::Long0}}},
      {"AccessOp900", 0x900,
       [](Outs* o) { return AccessOp900(L1, L2, 1, Out(o, &Outs::l0), Out(o, &Outs::l1)); },
       {{22, 'L', S::Long0}, {26, 'L', S::Long1}}},
      {"AccessOp903", 0x903,
       [](Outs* o) { return AccessOp903(L1, L2, 1, L4, Out(o, &Outs::w0), W6, L7, L8); },
       {{26, 'W', S::W0, false, true}}},
      {"RecordListOpA02", 0xA02,
       [](Outs* o) { return RecordListOpA02(L1, L2, L3, Out(o, &Outs::w0)); },
       {{24, 'W', S::W0}}},
      {"RecordListOpA03", 0xA03,
       [](Outs* o) { return RecordListOpA03(L1, L2, L3, L4, W5, Out(o, &Outs::l0)); },
       {{16, 'L', S::Long0, true}}},
      {"RecordListOpA07", 0xA07,
       [](Outs* o) { return RecordListOpA07(L1, L2, Out(o, &Outs::l0)); }, {{20, 'L', S::Long0}}},
      {"RecordListOpA09", 0xA09,
       [](Outs* o) {
         // Both outputs follow the parameter order here, at 24 and 28. W4 is passed before them
         // but lies behind them in the request, at 32, which is why the length is 34.
         return RecordListOpA09(L1, L2, L3, W4, Out(o, &Outs::l0), Out(o, &Outs::l1));
       },
       {{24, 'L', S::Long0}, {28, 'L', S::Long1}}},
      {"RecordListOpA0A", 0xA0A, [](Outs* o) { return RecordListOpA0A(L1, Out(o, &Outs::l0)); },
       {{16, 'L', S::Long0}}},
      {"RecordListOpA0E", 0xA0E,
       [](Outs* o) {
         // The outputs differ in width: four bytes at 24 for l0 and two at 28 for w0, ending at
         // 30. Reading the second as 'L' would run past the end of the request.
         return RecordListOpA0E(L1, L2, L3, Out(o, &Outs::l0), Out(o, &Outs::w0));
       },
       {{24, 'L', S::Long0}, {28, 'W', S::W0}}},
      {"RecordListOpA0F", 0xA0F,
       [](Outs* o) { return RecordListOpA0F(L1, L2, Out(o, &Outs::l0), L4); },
       {{20, 'L', S::Long0}}},
      {"DatabaseOpB01", 0xB01, [](Outs* o) { return DatabaseOpB01(L1, Out(o, &Outs::w0)); },
       {{16, 'W', S::W0}}},
      {"DatabaseOpB06", 0xB06, [](Outs* o) { return DatabaseOpB06(L1, L2, Out(o, &Outs::w0)); },
       {{20, 'W', S::W0}}},
      {"DatabaseCounterGet", 0xB08,
       [](Outs* o) { return DatabaseCounterGet(L1, 1, Out(o, &Outs::l0)); }, {{18, 'L', S::Long0}}},
  };
  // The rows hold no output storage of their own. It comes in with each call through the Outs
  // pointer, so the same row can be run again with fresh variables or with null.
  return rows;
}

}  // namespace lore_test
