// Object handlers with scripted behaviour, built several times with
// different settings:
//   TEST_HANDLER_INFO          the word ObjGetInfo answers (default 1)
//   TEST_HANDLER_AGAIN         ObjStoreToFile answers 3 this many times before
//                              0 (-1: always)
//   TEST_HANDLER_NO_SIZE       no ObjCreate, ObjGetSize or ObjDestroy
//   TEST_HANDLER_LOAD_RESULT   what ObjLoadFromFile answers (default 0)
//   TEST_HANDLER_CREATE_RESULT what ObjCreate answers (default 0)
// Each entry counts its calls; TestHandlerCalls reports them, and
// TestHandlerArgs the arguments of the last ObjLoadFromFile, ObjCreate or
// ObjStoreToFile as a line of text.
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
char args[1024];

// What a handler sees of its table: the lorebank handle behind entry 8 and
// the caller's value of entry 9.
void TableArgs(const char* entry, const lore::ObjectCallbackTable* table, uint32_t reserved,
               uint32_t classId, uint32_t objectId, const char* rest) {
  std::snprintf(args, sizeof args, "%s %u table(bank %u, value %s) class %u object %u %s", entry,
                reserved, table && table->lorebank ? *table->lorebank : 0,
                table && table->callerValue ? table->callerValue : "(null)", classId, objectId,
                rest);
}
}  // namespace

EXPORT const Calls* TestHandlerCalls() { return &calls; }
EXPORT const char* TestHandlerArgs() { return args; }
EXPORT void TestHandlerReset() {
  calls = Calls();
  args[0] = '\0';
}

EXPORT int16_t ObjGetInfo(uint16_t* usable) {
  ++calls.info;
  *usable = TEST_HANDLER_INFO;
  return 0;
}

// Stores the text "handled" as the object.
EXPORT int16_t ObjLoadFromFile(uint32_t reserved, const lore::ObjectCallbackTable* table,
                               uint32_t classId, uint32_t objectId, const char* conversion,
                               const char* path, uint16_t one, uint16_t zero1, uint16_t zero2,
                               uint16_t zero3, uint16_t zero4) {
  ++calls.load;
  char rest[900];
  std::snprintf(rest, sizeof rest, "conversion %s path %s words %u %u %u %u %u",
                conversion ? conversion : "(null)", path ? path : "(null)", one, zero1, zero2,
                zero3, zero4);
  TableArgs("load", table, reserved, classId, objectId, rest);
  uint32_t handle = 0;
  if (table->objectOpen(table->lorebank, objectId, lore::kObjectOpenWrite, &handle) != 0) return 9;
  table->objectWrite(handle, "handled", 7);
  table->objectClose(handle);
  return TEST_HANDLER_LOAD_RESULT;
}

#ifndef TEST_HANDLER_NO_SIZE
EXPORT int16_t ObjCreate(uint32_t reserved, const lore::ObjectCallbackTable* table,
                         uint32_t classId, uint32_t objectId, const lore::ObjectDevice* device,
                         uint32_t* handle) {
  ++calls.create;
  TableArgs("create", table, reserved, classId, objectId, device ? "device" : "(no device)");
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
EXPORT int16_t ObjStoreToFile(uint32_t reserved, const lore::ObjectCallbackTable* table,
                              uint32_t classId, uint32_t objectId, uint32_t passedOn,
                              const char* path, uint32_t zero1, uint32_t zero2) {
  ++calls.store;
  char rest[900];
  std::snprintf(rest, sizeof rest, "passed %u path %s longs %u %u", passedOn,
                path ? path : "(null)", zero1, zero2);
  TableArgs("store", table, reserved, classId, objectId, rest);
  if (TEST_HANDLER_AGAIN < 0 || calls.store <= TEST_HANDLER_AGAIN) return lore::kObjectStoreAgain;
  FILE* f = std::fopen(path, "wb");
  if (!f) return 1;
  std::fputs("stored", f);
  std::fclose(f);
  return 0;
}
