/*
 * Lets object handlers query, read and write lorebank resources without calling the engine
 * themselves. The callbacks check the pointers they are given, pass the call on to an engine
 * request of its kind and turn the engine's status into the small set of results that handlers
 * know. The id-based calls take the lorebank through a pointer, while read, write and close work
 * on the handle that the open call stored. Reads and writes are split at 32 KB boundaries of the
 * buffer's address.
 */
#include "framework/object_callbacks.h"

#include "engine/requests.h"
#include "framework/import_shell.h"

namespace lore {
namespace {

// The callbacks' result for an engine status: 0, 2 for "no such id or
// handle", 3 for "refused", 1 for anything else.
constexpr int16_t QvStatus(int16_t status) { return EngineStatusMap(status); }

// A callback given no lorebank or no out-value answers as the engine does
// for an unknown id.
constexpr int16_t kQvBadArgument = 2;

// offsetInPiece must be below kObjectPieceSize. Example with 40000 bytes at address 100000: the
// offset is 100000 % 32768 = 1696, so the pieces are 31072 and then 8928 bytes.
uint32_t PieceLength(uint32_t offsetInPiece, uint32_t left) {
  const uint32_t room = kObjectPieceSize - offsetInPiece;
  return left < room ? left : room;
}

}  // namespace

uint32_t ObjectFirstPieceLength(const void* buffer) {
  return kObjectPieceSize -
         static_cast<uint32_t>(reinterpret_cast<uintptr_t>(buffer) % kObjectPieceSize);
}

// The initializers follow the field order of ObjectCallbackTable. Both name getters have the same
// type, so the compiler would not notice them swapped.
ObjectCallbackTable ObjectCallbackTableBuild(const uint32_t* lorebank, const char* callerValue) {
  return ObjectCallbackTable{QVCLASSNAMEGET, QVOBJECTNAMEGET, QVOBJECTLENGET, QVOBJECTOPEN,
                             QVOBJECTREAD,   QVOBJECTWRITE,   QVOBJECTCLOSE,  lorebank,
                             callerValue};
}

}  // namespace lore

using lore::QvStatus;

extern "C" int16_t QVCLASSNAMEGET(const uint32_t* lorebank, uint32_t resourceId, char* name) {
  if (!lorebank || !name) return lore::kQvBadArgument;
  return QvStatus(lore::ResourceNameGet(*lorebank, resourceId, name, nullptr));
}

extern "C" int16_t QVOBJECTNAMEGET(const uint32_t* lorebank, uint32_t resourceId, char* name) {
  if (!lorebank || !name) return lore::kQvBadArgument;
  return QvStatus(lore::ResourceNameGet(*lorebank, resourceId, name, nullptr));
}

extern "C" int16_t QVOBJECTLENGET(const uint32_t* lorebank, uint32_t resourceId,
                                  uint32_t* length) {
  if (!lorebank || !length) return lore::kQvBadArgument;
  return QvStatus(lore::ResourceLenGet(*lorebank, resourceId, length, nullptr));
}

extern "C" int16_t QVOBJECTOPEN(const uint32_t* lorebank, uint32_t resourceId, uint16_t mode,
                                uint32_t* handle) {
  if (!lorebank || !handle) return lore::kQvBadArgument;
  return QvStatus(lore::ResourceOpen(*lorebank, resourceId, mode, nullptr, handle));
}

// Reads piece by piece; the first short piece ends the call (nothing more
// follows it in the resource), and the count out is the bytes delivered.
extern "C" int16_t QVOBJECTREAD(uint32_t handle, void* buffer, uint32_t* count) {
  if (!count) return lore::kQvBadArgument;
  if (!buffer) return *count == 0 ? 0 : lore::kQvBadArgument;
  auto* at = static_cast<uint8_t*>(buffer);
  uint32_t left = *count;
  uint32_t delivered = 0;
  uint32_t offset = lore::kObjectPieceSize - lore::ObjectFirstPieceLength(buffer);
  while (left > 0) {
    const uint32_t want = lore::PieceLength(offset, left);
    // A piece is at most 32768 bytes, so the 16-bit count holds it.
    uint16_t got = static_cast<uint16_t>(want);
    const int16_t status = lore::ResourceRead(handle, at, &got);
    // After a failure the count still tells how many bytes arrived before it.
    if (status != 0) {
      *count = delivered;
      return QvStatus(status);
    }
    // Without this cut a larger answer would make left wrap below zero and move at too far.
    if (got > want) got = static_cast<uint16_t>(want);
    delivered += got;
    if (got < want) break;
    at += got;
    left -= got;
    // The first piece ended on a boundary if more is left, so later pieces start at offset 0.
    offset = 0;
  }
  *count = delivered;
  return 0;
}

extern "C" int16_t QVOBJECTWRITE(uint32_t handle, const void* buffer, uint32_t count) {
  if (!buffer) return count == 0 ? 0 : lore::kQvBadArgument;
  const auto* at = static_cast<const uint8_t*>(buffer);
  uint32_t left = count;
  uint32_t offset = lore::kObjectPieceSize - lore::ObjectFirstPieceLength(buffer);
  while (left > 0) {
    const uint32_t piece = lore::PieceLength(offset, left);
    const int16_t status = lore::ResourceWrite(handle, at, static_cast<uint16_t>(piece));
    // Pieces before the failing one are already written, and the caller is not told how many.
    if (status != 0) return QvStatus(status);
    at += piece;
    left -= piece;
    offset = 0;
  }
  return 0;
}

extern "C" int16_t QVOBJECTCLOSE(uint32_t handle) {
  return QvStatus(lore::ResourceClose(handle));
}
