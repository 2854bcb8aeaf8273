// Object classes (class-4 resources whose data is the class number) and
// objects stored as a path.
//
// A new object class number is drawn from the lorebank's counter 1: number =
// counter + 0x8000, refused (3) when that passes 0xFFFF. Every import that
// makes an object class goes through ObjectClassNumberNext.
#pragma once

#include <cstdint>

#include "framework/builders_common.h"

namespace lore {

// The class number's bytes in a class-4 resource.
constexpr uint16_t kClassNumberSize = 2;
// Storage kind written before the path of an object stored as a path.
constexpr uint16_t kObjectStoredAsPath = 0;

struct ClassDef {
  char name[kBuilderNameSize] = {};
  uint16_t number = 0;
};

struct ObjectDef {
  uint16_t classNumber = 0;
  uint32_t dataLength = 0;
  uint32_t classResourceId = 0;
  char objectName[kBuilderNameSize] = {};
  char className[kBuilderNameSize] = {};
};

// The next object class number from counter 1: 0, 3 when it does not fit in
// 16 bits, or the engine's code when the counter cannot be read.
int16_t ObjectClassNumberNext(uint16_t* number);

// Reads the 2-byte class number of a class-4 resource: 0, or 3 when the
// resource cannot be opened or does not deliver exactly 2 bytes.
int16_t ObjectClassNumberRead(uint32_t classResourceId, uint16_t* number);

// Finds the class of that name, or makes it (number drawn, resource created,
// number written; the resource is deleted again when anything after its
// creation fails). Gives the class resource id and the class number. Only in
// the full pass (elsewhere 0 with both outputs 0).
int16_t ObjectClassEnsure(const char* className, uint32_t* classResourceId, uint16_t* number);

// 1 for a refused name; outside the full pass 0; 2 when the class exists;
// else a new number as ObjectClassNumberNext gives it.
int16_t ClassNumberAllocate(ClassDef& def, const char* className);
// Creates the class resource with the number: 1 when the number is 0.
int16_t ClassDefine(ClassDef& def);

int16_t ObjectDefNameSet(ObjectDef& def, const char* name);
// The class of an object: 2 when no class has that name, 3 when its number
// cannot be read.
int16_t ObjectDefClassSet(ObjectDef& def, const char* className);
// Creates the object as a path (kind word 0, then the path with its NUL): 1
// for class number 0 or a refused path, 2 when the object cannot be created.
int16_t ObjectDefineAsPath(ObjectDef& def, const char* path);

}  // namespace lore
