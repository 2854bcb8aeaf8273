// The four code-page tables and their lookup by name.
#include "framework/codepage_dos.h"

#include <array>
#include <cstring>

#include "platform/dos.h"

namespace lore {

namespace {

using CharsetTable = std::array<uint8_t, kCharsetTableSize>;
using CharsetEntries = std::array<uint8_t, kCharsetTableEntries>;

// The 128 meaningful bytes followed by 384 zeros.
constexpr CharsetTable CharsetTableMake(const CharsetEntries& entries) {
  // The zeroing supplies the unused tail and gives the array a defined value, which a constant
  // expression needs. The tables are therefore built at compile time and need no set-up call.
  CharsetTable table{};
  for (size_t i = 0; i < kCharsetTableEntries; ++i) table[i] = entries[i];
  return table;
}

// Rows of 16 entries, the first input byte of each row in the comment.
constexpr CharsetTable kDos437Latin1 = CharsetTableMake({
    /* 128 */ 199, 252, 233, 226, 228, 224, 229, 231, 234, 235, 232, 239, 238, 236, 196, 197,
    /* 144 */ 201, 230, 198, 244, 246, 242, 251, 249, 255, 214, 220, 162, 163, 165, 215, 131,
    /* 160 */ 225, 237, 243, 250, 241, 209, 170, 186, 191, 174, 172, 189, 188, 161, 171, 187,
    /* 176 */ 128, 129, 130, 157, 132, 193, 194, 192, 169, 133, 134, 135, 136, 248, 216, 137,
    /* 192 */ 138, 139, 140, 141, 142, 143, 227, 195, 144, 145, 146, 147, 148, 149, 150, 164,
    /* 208 */ 217, 208, 202, 203, 200, 160, 205, 206, 207, 151, 152, 153, 154, 166, 204, 155,
    /* 224 */ 211, 223, 212, 210, 245, 213, 181, 254, 222, 218, 219, 240, 253, 221, 175, 180,
    /* 240 */ 173, 177, 158, 190, 182, 167, 247, 184, 176, 168, 183, 185, 179, 178, 156, 159,
});

// 0xFD is superscript two (178), the inverse of LATIN1_DOS850.
constexpr CharsetTable kDos850Latin1 = CharsetTableMake({
    /* 128 */ 199, 252, 233, 226, 228, 224, 229, 231, 234, 235, 232, 239, 238, 236, 196, 197,
    /* 144 */ 201, 230, 198, 244, 246, 242, 251, 249, 255, 214, 220, 248, 163, 216, 215, 131,
    /* 160 */ 225, 237, 243, 250, 241, 209, 170, 186, 191, 174, 172, 189, 188, 161, 171, 187,
    /* 176 */ 128, 129, 130, 157, 132, 193, 194, 192, 169, 133, 134, 135, 136, 162, 165, 137,
    /* 192 */ 138, 139, 140, 141, 142, 143, 227, 195, 144, 145, 146, 147, 148, 149, 150, 164,
    /* 208 */ 240, 208, 202, 203, 200, 160, 205, 206, 207, 151, 152, 153, 154, 166, 204, 155,
    /* 224 */ 211, 223, 212, 210, 245, 213, 181, 254, 222, 218, 219, 217, 253, 221, 175, 180,
    /* 240 */ 173, 177, 158, 190, 182, 167, 247, 184, 176, 168, 183, 185, 179, 178, 156, 159,
});

// Input 233 reads entry 233 - 128 = 105, which is 130, and kDos437Latin1 turns 130 back into 233.
// Likewise 128 becomes 176 here and 176 becomes 128 there. An edit to one table needs the matching
// edit in its partner, or text changes on a round trip.
constexpr CharsetTable kLatin1Dos437 = CharsetTableMake({
    /* 128 */ 176, 177, 178, 159, 180, 185, 186, 187, 188, 191, 192, 193, 194, 195, 196, 197,
    /* 144 */ 200, 201, 202, 203, 204, 205, 206, 217, 218, 219, 220, 223, 254, 179, 242, 255,
    /* 160 */ 213, 173, 155, 156, 207, 157, 221, 245, 249, 184, 166, 174, 170, 240, 169, 238,
    /* 176 */ 248, 241, 253, 252, 239, 230, 244, 250, 247, 251, 167, 175, 172, 171, 243, 168,
    /* 192 */ 183, 181, 182, 199, 142, 143, 146, 128, 212, 144, 210, 211, 222, 214, 215, 216,
    /* 208 */ 209, 165, 227, 224, 226, 229, 153, 158, 190, 208, 233, 234, 154, 237, 232, 225,
    /* 224 */ 133, 160, 131, 198, 132, 134, 145, 135, 138, 130, 136, 137, 141, 161, 140, 139,
    /* 240 */ 235, 164, 149, 162, 147, 228, 148, 246, 189, 151, 163, 150, 129, 236, 231, 152,
});

// Differs from kLatin1Dos437 in six entries, those for the inputs 162, 165, 216, 217, 240 and 248.
// Input 162, for instance, gives 189 here and 155 there.
constexpr CharsetTable kLatin1Dos850 = CharsetTableMake({
    /* 128 */ 176, 177, 178, 159, 180, 185, 186, 187, 188, 191, 192, 193, 194, 195, 196, 197,
    /* 144 */ 200, 201, 202, 203, 204, 205, 206, 217, 218, 219, 220, 223, 254, 179, 242, 255,
    /* 160 */ 213, 173, 189, 156, 207, 190, 221, 245, 249, 184, 166, 174, 170, 240, 169, 238,
    /* 176 */ 248, 241, 253, 252, 239, 230, 244, 250, 247, 251, 167, 175, 172, 171, 243, 168,
    /* 192 */ 183, 181, 182, 199, 142, 143, 146, 128, 212, 144, 210, 211, 222, 214, 215, 216,
    /* 208 */ 209, 165, 227, 224, 226, 229, 153, 158, 157, 235, 233, 234, 154, 237, 232, 225,
    /* 224 */ 133, 160, 131, 198, 132, 134, 145, 135, 138, 130, 136, 137, 141, 161, 140, 139,
    /* 240 */ 208, 164, 149, 162, 147, 228, 148, 246, 155, 151, 163, 150, 129, 236, 231, 152,
});

// The four tables share one type, so checking two of them covers the others.
static_assert(sizeof kDos437Latin1 == 512 && sizeof kLatin1Dos850 == 512,
              "a code-page table is 512 bytes");

// Ties a lookup name to its table. Both pointers refer to constants that last as long as the
// program, so nothing is owned.
struct NamedTable {
  const char* name;
  const CharsetTable* table;
};

// DosCharsetTableLoad asks for two of these names by their spelling; renaming an entry here alone
// would make it return null.
constexpr std::array<NamedTable, 4> kCharsetTables = {{
    {"DOS437_LATIN1", &kDos437Latin1},
    {"DOS850_LATIN1", &kDos850Latin1},
    {"LATIN1_DOS437", &kLatin1Dos437},
    {"LATIN1_DOS850", &kLatin1Dos850},
}};

constexpr uint16_t kCodePageUs = 437;

}  // namespace

// The comparison is exact, so "dos437_latin1" finds nothing. The result points into a compiled-in
// table that the caller must neither free nor change.
const uint8_t* CharsetTableFind(const char* name) {
  if (!name) return nullptr;
  for (const NamedTable& entry : kCharsetTables) {
    if (std::strcmp(entry.name, name) == 0) return entry.table->data();
  }
  return nullptr;
}

uint16_t DosCodePageGet() { return DosCodePage(); }

// The choice is handed to the platform layer and no copy is kept here. A table pointer fetched
// earlier does not follow the change, so DosCharsetTableLoad has to be called again.
void DosCodePageSelect(uint16_t codePage) { DosCodePageSet(codePage); }

const uint8_t* DosCharsetTableLoad() {
  // The code page is read afresh on each call. Code page 852, for example, falls back to the 850
  // table, so the result is not null.
  return CharsetTableFind(DosCodePageGet() == kCodePageUs ? "DOS437_LATIN1" : "DOS850_LATIN1");
}

}  // namespace lore
