// The QV object callbacks and the table that hands them to object handlers.
//
// An object-handler library never talks to the engine: the filter gives it a
// table of seven callbacks through which it reads and writes the bytes of a
// lorebank resource. Every filter exports the callbacks under their upper-case
// names; handlers reach them through the table. Each callback answers 0 on
// success, 2 for "no such id or handle" (-12), 3 for "refused" (-126) and 1
// for any other engine failure.
#pragma once

#include <cstddef>
#include <cstdint>

// The callbacks' C signatures, shared by the filters and by the handlers.
// The lorebank argument is the address of a copy of the lorebank handle (the
// table's eighth entry); buffers and out-values are native addresses.
extern "C" {
typedef int16_t (*QvNameGetProc)(const uint32_t* lorebank, uint32_t resourceId, char* name);
typedef int16_t (*QvLengthGetProc)(const uint32_t* lorebank, uint32_t resourceId,
                                   uint32_t* length);
typedef int16_t (*QvOpenProc)(const uint32_t* lorebank, uint32_t resourceId, uint16_t mode,
                              uint32_t* handle);
typedef int16_t (*QvReadProc)(uint32_t handle, void* buffer, uint32_t* count);
typedef int16_t (*QvWriteProc)(uint32_t handle, const void* buffer, uint32_t count);
typedef int16_t (*QvCloseProc)(uint32_t handle);

__attribute__((visibility("default"))) int16_t QVCLASSNAMEGET(const uint32_t* lorebank,
                                                              uint32_t resourceId, char* name);
__attribute__((visibility("default"))) int16_t QVOBJECTNAMEGET(const uint32_t* lorebank,
                                                               uint32_t resourceId, char* name);
__attribute__((visibility("default"))) int16_t QVOBJECTLENGET(const uint32_t* lorebank,
                                                              uint32_t resourceId,
                                                              uint32_t* length);
__attribute__((visibility("default"))) int16_t QVOBJECTOPEN(const uint32_t* lorebank,
                                                            uint32_t resourceId, uint16_t mode,
                                                            uint32_t* handle);
__attribute__((visibility("default"))) int16_t QVOBJECTREAD(uint32_t handle, void* buffer,
                                                            uint32_t* count);
__attribute__((visibility("default"))) int16_t QVOBJECTWRITE(uint32_t handle, const void* buffer,
                                                             uint32_t count);
__attribute__((visibility("default"))) int16_t QVOBJECTCLOSE(uint32_t handle);
}

namespace lore {

// Modes of QVOBJECTOPEN.
constexpr uint16_t kObjectOpenRead = 0;
constexpr uint16_t kObjectOpenWrite = 1;

// Object data moves in pieces that never cross a 32 KB boundary of the
// buffer's address.
constexpr uint32_t kObjectPieceSize = 32768;

// The table handed to a handler for one call, built on the caller's stack:
// the seven callbacks in their fixed order, the address of a copy of the
// lorebank handle, and the caller's value (the host profile path).
struct ObjectCallbackTable {
  QvNameGetProc classNameGet;
  QvNameGetProc objectNameGet;
  QvLengthGetProc objectLenGet;
  QvOpenProc objectOpen;
  QvReadProc objectRead;
  QvWriteProc objectWrite;
  QvCloseProc objectClose;
  const uint32_t* lorebank;
  const char* callerValue;
};
static_assert(sizeof(ObjectCallbackTable) == 9 * sizeof(void*),
              "the callback table is nine addresses");

// Fills a table with this filter's callbacks; `lorebank` must outlive the
// handler call.
ObjectCallbackTable ObjectCallbackTableBuild(const uint32_t* lorebank, const char* callerValue);

// Length of the first piece of an object transfer into or out of `buffer`:
// up to the next multiple of 32768 of its address (a full piece when the
// address is on such a boundary).
uint32_t ObjectFirstPieceLength(const void* buffer);

// What a handler's ObjCreate gets in place of a screen device context: the
// resolution that converts pixels to twips.
struct ObjectDevice {
  uint16_t dotsPerInchX;
  uint16_t dotsPerInchY;
};

}  // namespace lore

// The entries of an object-handler library, looked up by these names:
// "ObjGetInfo", "ObjLoadFromFile", "ObjCreate", "ObjGetSize", "ObjDestroy",
// "ObjStoreToFile". ObjGetInfo sets its word to 1 when the handler is usable;
// ObjStoreToFile answering kObjectStoreAgain asks to be called again.
extern "C" {
typedef int16_t (*ObjGetInfoProc)(uint16_t* usable);
typedef int16_t (*ObjLoadFromFileProc)(uint32_t reserved, const lore::ObjectCallbackTable* table,
                                       uint32_t classId, uint32_t objectId,
                                       const char* conversion, const char* path, uint16_t one,
                                       uint16_t zero1, uint16_t zero2, uint16_t zero3,
                                       uint16_t zero4);
typedef int16_t (*ObjCreateProc)(uint32_t reserved, const lore::ObjectCallbackTable* table,
                                 uint32_t classId, uint32_t objectId,
                                 const lore::ObjectDevice* device, uint32_t* handle);
typedef int16_t (*ObjGetSizeProc)(uint32_t handle, uint16_t* width, uint16_t* height);
typedef int16_t (*ObjDestroyProc)(uint32_t handle);
typedef int16_t (*ObjStoreToFileProc)(uint32_t reserved, const lore::ObjectCallbackTable* table,
                                      uint32_t classId, uint32_t objectId, uint32_t passedOn,
                                      const char* path, uint32_t zero1, uint32_t zero2);
}

namespace lore {

constexpr int16_t kObjectStoreAgain = 3;
constexpr char kObjGetInfoName[] = "ObjGetInfo";
constexpr char kObjLoadFromFileName[] = "ObjLoadFromFile";
constexpr char kObjCreateName[] = "ObjCreate";
constexpr char kObjGetSizeName[] = "ObjGetSize";
constexpr char kObjDestroyName[] = "ObjDestroy";
constexpr char kObjStoreToFileName[] = "ObjStoreToFile";

}  // namespace lore
