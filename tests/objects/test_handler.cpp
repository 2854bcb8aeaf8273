// Object handlers with scripted behaviour, built several times with
// different settings:
//   TEST_HANDLER_INFO          the word ObjGetInfo answers (default 1)
//   TEST_HANDLER_AGAIN         ObjStoreToFile answers 3 this many times before
//                              0 (-1: always)
//   TEST_HANDLER_NO_SIZE       no ObjCreate, ObjGetSize or ObjDestroy
//   TEST_HANDLER_LOAD_RESULT   what ObjLoadFromFile answers (default 0)
//   TEST_HANDLER_CREATE_RESULT what ObjCreate answers (default 0)
// Each entry counts its calls; TestHandlerCalls reports them.
#include <cstdint>
#include <cstdio>

#include "framework/object_callbacks.h"

#ifndef TEST_HANDLER_INFO
#define TEST_HANDLER_INFO 1
#endif
#ifndef TEST_HANDLER_AGAIN
#define TEST_HANDLER_AGAIN 0
#endif
#ifndef TEST_HANDLER_LOAD_RESULT
#define TEST_HANDLER_LOAD_RESULT 0
#endif
#ifndef TEST_HANDLER_CREATE_RESULT
#define TEST_HANDLER_CREATE_RESULT 0
#endif

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {
struct Calls {
  int info, load, create, size, destroy, store;
};
Calls calls;
}  // namespace

EXPORT const Calls* TestHandlerCalls() { return &calls; }
EXPORT void TestHandlerReset() { calls = Calls(); }

EXPORT int16_t ObjGetInfo(uint16_t* usable) {
  ++calls.info;
  *usable = TEST_HANDLER_INFO;
  return 0;
}

// Stores the text "handled" as the object.
EXPORT int16_t ObjLoadFromFile(uint32_t, const lore::ObjectCallbackTable* table, uint32_t,
                               uint32_t objectId, const char*, const char*, uint16_t, uint16_t,
                               uint16_t, uint16_t, uint16_t) {
  ++calls.load;
  uint32_t handle = 0;
  if (table->objectOpen(table->lorebank, objectId, lore::kObjectOpenWrite, &handle) != 0) return 9;
  table->objectWrite(handle, "handled", 7);
  table->objectClose(handle);
  return TEST_HANDLER_LOAD_RESULT;
}

#ifndef TEST_HANDLER_NO_SIZE
EXPORT int16_t ObjCreate(uint32_t, const lore::ObjectCallbackTable*, uint32_t, uint32_t,
                         const lore::ObjectDevice*, uint32_t* handle) {
  ++calls.create;
  *handle = 7;
  return TEST_HANDLER_CREATE_RESULT;
}
EXPORT int16_t ObjGetSize(uint32_t handle, uint16_t* width, uint16_t* height) {
  ++calls.size;
  if (handle != 7) return 1;
  *width = 2000;
  *height = 1000;
  return 0;
}
EXPORT int16_t ObjDestroy(uint32_t) {
  ++calls.destroy;
  return 0;
}
#endif

// Writes "stored" into the file once it stops asking to be called again.
EXPORT int16_t ObjStoreToFile(uint32_t, const lore::ObjectCallbackTable*, uint32_t, uint32_t,
                              uint32_t, const char* path, uint32_t, uint32_t) {
  ++calls.store;
  if (TEST_HANDLER_AGAIN < 0 || calls.store <= TEST_HANDLER_AGAIN) return lore::kObjectStoreAgain;
  FILE* f = std::fopen(path, "wb");
  if (!f) return 1;
  std::fputs("stored", f);
  std::fclose(f);
  return 0;
}
