/*
 * Keeps object classes as lorebank resources that hold a 16-bit number, and writes path objects
 * under such a number. A class is made in one step by ObjectClassEnsure, or in two:
 * ClassNumberAllocate fills the ClassDef, then ClassDefine creates the resource from it. For an
 * object, ObjectDefNameSet and ObjectDefClassSet must fill the ObjectDef before ObjectDefineAsPath
 * uses its name and class number. Outside the full pass nothing is created.
 */
#include "framework/builders_classes.h"

#include <cstring>

#include "engine/requests.h"
#include "platform/bytes.h"

namespace lore {
namespace {

constexpr uint16_t kObjectClassCounter = 1;
// A stored path's length must fit a single write with its NUL.
constexpr size_t kStoredPathMax = 4095;

// Dereferences the current context, so one must be set; FullPassOn proves that for the callers
// that test it, while the two number functions leave it to theirs.
uint32_t Bank() { return BuilderContext().lorebankHandle; }

// Creates the class-4 resource of a name holding a number. The resource is
// deleted again when writing or closing it fails.
int16_t ClassResourceCreate(const char* name, uint16_t number, uint32_t* id) {
  uint32_t handle = 0;
  uint32_t created = 0;
  const int16_t status = ResourceCreate(Bank(), name, kClassObjectClass, 0, &created, &handle);
  // Nothing was created on this path, so nothing is deleted. A status of 0x0105 comes back as 5,
  // but 0x0102 stays whole because 2 is a builder code.
  if (status != 0) return BuilderLowByteStatus(status);
  uint8_t data[kClassNumberSize];
  StoreU16le(data, number);
  const int16_t written = ResourceWrite(handle, data, kClassNumberSize);
  // Closed even after a failed write, and before any delete; the write's status takes precedence
  // over the close's.
  const int16_t closed = ResourceClose(handle);
  if (written != 0 || closed != 0) {
    ResourceDelete(Bank(), created);
    return BuilderStatus(written != 0 ? written : closed);
  }
  if (id) *id = created;
  return kBuildOk;
}

}  // namespace

int16_t ObjectClassNumberNext(uint16_t* number) {
  uint32_t counter = 0;
  const int16_t status = DatabaseCounterGet(Bank(), kObjectClassCounter, &counter);
  if (status != 0) return BuilderStatus(status);
  // Tested before the addition so that the cast cannot wrap: counter 0x7FFF gives 0xFFFF, the last
  // number, and 0x8000 is refused.
  if (counter > 0xFFFFu - kFirstObjectClass) return kBuildReadFailed;
  if (number) *number = static_cast<uint16_t>(counter + kFirstObjectClass);
  return kBuildOk;
}

int16_t ObjectClassNumberRead(uint32_t classResourceId, uint16_t* number) {
  uint32_t handle = 0;
  if (ResourceOpen(Bank(), classResourceId, 0, nullptr, &handle) != 0) return kBuildReadFailed;
  uint8_t data[kClassNumberSize] = {};
  uint16_t count = kClassNumberSize;
  const int16_t read = ResourceRead(handle, data, &count);
  const int16_t closed = ResourceClose(handle);
  if (read != 0 || count != kClassNumberSize || closed != 0) return kBuildReadFailed;
  if (number) *number = LoadU16le(data);
  return kBuildOk;
}

int16_t ObjectClassEnsure(const char* className, uint32_t* classResourceId, uint16_t* number) {
  // Cleared first so that every failure leaves zeros; the found or new values are handed over only
  // at the end.
  if (classResourceId) *classResourceId = 0;
  if (number) *number = 0;
  if (BuilderNameRefused(className)) return kBuildRefused;
  if (!FullPassOn()) return kBuildOk;
  uint32_t id = 0;
  uint16_t value = 0;
  if (ResourceFind(Bank(), className, kClassObjectClass, &id) == 0) {
    const int16_t read = ObjectClassNumberRead(id, &value);
    if (read != kBuildOk) return read;
  } else {
    const int16_t next = ObjectClassNumberNext(&value);
    if (next != kBuildOk) return next;
    const int16_t created = ClassResourceCreate(className, value, &id);
    if (created != kBuildOk) return created;
  }
  if (classResourceId) *classResourceId = id;
  if (number) *number = value;
  return kBuildOk;
}

int16_t ClassNumberAllocate(ClassDef& def, const char* className) {
  if (BuilderNameRefused(className)) return kBuildRefused;
  if (!FullPassOn()) return kBuildOk;
  BuilderNameCopy(def.name, className);
  uint32_t existing = 0;
  if (ResourceFind(Bank(), def.name, kClassObjectClass, &existing) == 0) return kBuildNotFound;
  return ObjectClassNumberNext(&def.number);
}

int16_t ClassDefine(ClassDef& def) {
  if (!FullPassOn()) return kBuildOk;
  // Zero is the number of a ClassDef that was never allocated one; drawn numbers start at 0x8000.
  if (def.number == 0) return kBuildRefused;
  return ClassResourceCreate(def.name, def.number, nullptr);
}

int16_t ObjectDefNameSet(ObjectDef& def, const char* name) {
  if (BuilderNameRefused(name)) return kBuildRefused;
  BuilderNameCopy(def.objectName, name);
  return kBuildOk;
}

int16_t ObjectDefClassSet(ObjectDef& def, const char* className) {
  if (BuilderNameRefused(className)) return kBuildRefused;
  if (!FullPassOn()) return kBuildOk;
  if (ResourceFind(Bank(), className, kClassObjectClass, &def.classResourceId) != 0)
    return kBuildNotFound;
  // A failed read leaves classNumber as it was, which in a fresh ObjectDef is 0, and
  // ObjectDefineAsPath refuses that.
  const int16_t read = ObjectClassNumberRead(def.classResourceId, &def.classNumber);
  if (read != kBuildOk) return read;
  BuilderNameCopy(def.className, className);
  return kBuildOk;
}

int16_t ObjectDefineAsPath(ObjectDef& def, const char* path) {
  if (!FullPassOn()) return kBuildOk;
  if (def.classNumber == 0 || !path) return kBuildRefused;
  // The scan stops after 4096 bytes, and reaching that count means too long; 4095 characters pass
  // and are written as 4096 bytes with the NUL.
  const size_t length = strnlen(path, kStoredPathMax + 1);
  if (length > kStoredPathMax) return kBuildRefused;
  uint32_t handle = 0;
  uint32_t id = 0;
  if (ResourceCreate(Bank(), def.objectName, def.classNumber, 0, &id, &handle) != 0)
    return kBuildNotFound;
  uint8_t kind[2];
  StoreU16le(kind, kObjectStoredAsPath);
  int16_t status = ResourceWrite(handle, kind, sizeof kind);
  if (status == 0) status = ResourceWrite(handle, path, static_cast<uint16_t>(length + 1));
  const int16_t closed = ResourceClose(handle);
  if (status == 0) status = closed;
  if (status != 0) {
    // A half-written path object would be found by name later.
    ResourceDelete(Bank(), id);
    return BuilderStatus(status);
  }
  return kBuildOk;
}

}  // namespace lore
