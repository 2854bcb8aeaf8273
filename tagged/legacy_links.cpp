// The 2.x codes that read on past their byte: a group for the record, a
// program link and a query link. A NUL (and so the end of the file) inside
// one ends it without effect.
#include <cstring>

#include "engine/requests.h"
#include "framework/filter_context.h"
#include "framework/qrx_stream.h"
#include "tagged/legacy_state.h"

namespace lore::legacy {
namespace {

constexpr size_t kGroupNameRead = 128;   // bytes read at most; the last is the terminator
constexpr size_t kCommandRead = 128;     // program link bytes read at most
constexpr size_t kLinkTextMax = 110;     // stored, terminator (NUL) included
constexpr uint8_t kSeparator = '|';
constexpr uint8_t kLinkKindQuery = 2;
constexpr uint8_t kLinkKindProgram = 5;
constexpr uint8_t kLinkEnd = 0;
constexpr uint8_t kProgramMark = 168;  // the program link's visible text
constexpr uint8_t kQueryMark = 175;    // the query link's visible text
constexpr char kGroupOpen[] = "[Group '";
constexpr char kGroupClose[] = "']";

void LinkEnd() {
  ByteAppend(kTokenLink);
  ByteAppend(kLinkEnd);
  ByteAppend(0);
}

void BytesAppend(const uint8_t* bytes, size_t n) {
  for (size_t i = 0; i < n; ++i) ByteAppend(bytes[i]);
}

}  // namespace

void GroupRead() {
  // The byte after the code is not part of the name.
  if (ByteRead() == 0) return;
  char name[kGroupNameRead] = {};
  size_t length = 0;
  for (size_t read = 0; read < kGroupNameRead; ++read) {
    const uint8_t c = ByteRead();
    if (c == 0) return;
    // The '|' or the last byte read becomes the terminator.
    if (c == kSeparator || read + 1 == kGroupNameRead) break;
    name[length++] = static_cast<char>(c);
  }
  name[length] = '\0';
  FilterContext& ctx = *CurrentContext;
  uint32_t id = 0;
  if (GroupCreate(ctx.lorebankHandle, name, &id) != 0 || id == 0) {
    id = 0;
    if (GroupFind(ctx.lorebankHandle, name, &id) != 0) id = 0;
  }
  if (id != 0) RecordGroupAdd(ctx.lorebankHandle, id, ctx.recordName);
}

void ProgramLinkRead() {
  uint8_t command[kCommandRead] = {};
  size_t n = 0;
  while (n < kCommandRead) {
    const uint8_t c = ByteRead();
    if (c == 0) return;
    command[n++] = c;
    if (c == kProgramLink) break;
  }
  if (n > kLinkTextMax) n = kLinkTextMax;
  command[n - 1] = 0;
  ByteAppend(kTokenLink);
  ByteAppend(kLinkKindProgram);
  ByteAppend(static_cast<uint8_t>(n + 4));
  IdAppend(State.programStyleId);
  BytesAppend(command, n);
  ByteAppend(kProgramMark);
  LinkEnd();
}

void QueryLinkRead() {
  uint8_t query[kLinkTextMax] = {};
  size_t n = 0;
  bool namesGroup = false;
  bool stopped = false;  // by an expansion that does not fit
  while (n < kLinkTextMax) {
    const uint8_t c = ByteRead();
    if (c == 0) return;
    if (c == kSeparator) {
      const char* expansion = namesGroup ? kGroupClose : kGroupOpen;
      const size_t length = std::strlen(expansion);
      if (n + length > kLinkTextMax) {
        stopped = true;
        break;
      }
      std::memcpy(query + n, expansion, length);
      n += length;
      namesGroup = true;
      continue;
    }
    query[n++] = c;
    if (c == kQueryLink) break;
  }
  // The terminator replaces the closing byte or the last byte stored at the
  // limit; after an expansion that did not fit, it follows what is stored
  // (there is room for it), so the query never exceeds its 110 bytes.
  if (stopped) {
    query[n++] = 0;
  } else {
    query[n - 1] = 0;
  }
  ByteAppend(kTokenLink);
  ByteAppend(kLinkKindQuery);
  ByteAppend(static_cast<uint8_t>(n + 9));
  IdAppend(State.queryStyleId);
  IdAppend(0);  // this lorebank
  ByteAppend(namesGroup ? 1 : 0);
  BytesAppend(query, n);
  ByteAppend(kQueryMark);
  LinkEnd();
}

}  // namespace lore::legacy
