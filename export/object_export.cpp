/*
 * Stores one lorebank object in a file for the output document. ObjectStoreToFile resolves the
 * path, loads the named handler, lets it measure the picture through a short-lived object and then
 * has it write the file. When no library loads, or it has no store entry, RawCopy reads the
 * resource piece by piece into the file instead. Both ways take the lorebank handle from
 * CurrentContext, so an export call must be running.
 */
#include "export/object_export.h"

#include "engine/requests.h"
#include "framework/buffered_file.h"
#include "framework/filter_context.h"
#include "framework/object_callbacks.h"
#include "framework/object_import.h"
#include "platform/dos.h"

namespace lore {
namespace {

constexpr uint16_t kRawPiece = 80;

// Asks a handler for the picture's size. ObjGetSize and ObjDestroy are called
// only for an object that ObjCreate made.
void HandlerSizeGet(LibraryHandle library, const ObjectCallbackTable& table, uint32_t classId,
                    uint32_t objectId, uint16_t* width, uint16_t* height) {
  auto create = reinterpret_cast<ObjCreateProc>(LibraryEntryFind(library, kObjCreateName));
  auto destroy = reinterpret_cast<ObjDestroyProc>(LibraryEntryFind(library, kObjDestroyName));
  auto size = reinterpret_cast<ObjGetSizeProc>(LibraryEntryFind(library, kObjGetSizeName));
  // All three entries must exist before anything is created: an object made without a destroy
  // entry could not be released.
  if (!create || !destroy || !size) return;
  ScreenContext* screen = ScreenContextGet();
  if (!screen) return;
  const ObjectDevice device{screen->dpi_x, screen->dpi_y};
  uint32_t handle = 0;
  if (create(0, &table, classId, objectId, &device, &handle) == 0 && handle != 0) {
    // The handler works on locals, so a caller that wants one dimension may pass null for the
    // other.
    uint16_t w = width ? *width : kObjectDefaultSize;
    uint16_t h = height ? *height : kObjectDefaultSize;
    size(handle, &w, &h);
    destroy(handle);
    if (width) *width = w;
    if (height) *height = h;
  }
  ScreenContextRelease(screen);
}

// The raw copy: the object's bytes, 80 at a time, into the existing file.
bool RawCopy(uint32_t objectId, const char* path) {
  uint32_t handle = 0;
  const uint32_t bank = CurrentContext->lorebankHandle;
  if (ResourceOpen(bank, objectId, kObjectOpenRead, nullptr, &handle) != 0) return false;
  BufferedFile file;
  FileNew(&file);
  // Only an existing regular file is written: a FIFO or device would block.
  if (!RegularFileExists(path) || FileOpen(&file, kFileModeReadWrite, path) != 0) {
    ResourceClose(handle);
    return false;
  }
  bool ok = true;
  uint8_t piece[kRawPiece];
  for (;;) {
    uint16_t count = kRawPiece;
    // The count goes in as the room in the piece and comes back as the bytes read; a larger one
    // would make FileWrite read past the array.
    if (ResourceRead(handle, piece, &count) != 0 || count > kRawPiece) {
      ok = false;
      break;
    }
    if (count > 0 && FileWrite(&file, piece, count) != count) {
      ok = false;
      break;
    }
    // A short piece ends the object: 200 bytes arrive as 80, 80 and 40, while 160 arrive as 80, 80
    // and 0, where the empty piece skips the write.
    if (count < kRawPiece) break;
  }
  ResourceClose(handle);
  if (FileClose(&file, 0) != 0) ok = false;
  return ok;
}

}  // namespace

int16_t ObjectStoreToFile(const char* handlerName, uint32_t passedOn, uint32_t classId,
                          uint32_t objectId, const char* callerValue, const char* fileName,
                          uint16_t* width, uint16_t* height) {
  if (!CurrentContext) return kObjectStoreFailed;
  char path[kFilePathSize];
  if (!RelativePathResolve(path, sizeof path, fileName)) return kObjectStoreFailed;
  const uint32_t bankCopy = CurrentContext->lorebankHandle;
  const ObjectCallbackTable table = ObjectCallbackTableBuild(&bankCopy, callerValue);
  LibraryHandle library = handlerName && *handlerName ? ObjectHandlerLoad(handlerName) : nullptr;
  if (library) {
    if (width) *width = kObjectDefaultSize;
    if (height) *height = kObjectDefaultSize;
    if (width || height) HandlerSizeGet(library, table, classId, objectId, width, height);
    auto store =
        reinterpret_cast<ObjStoreToFileProc>(LibraryEntryFind(library, kObjStoreToFileName));
    if (store) {
      // A handler may ask to be called again; one that always asks must not
      // hang the export.
      int16_t result = kObjectStoreAgain;
      // After 64 calls that all ask again, kObjectStoreAgain itself is returned.
      for (int call = 0; call < kObjectStoreCallsMax && result == kObjectStoreAgain; ++call)
        result = store(0, &table, classId, objectId, passedOn, path, 0, 0);
      LibraryFree(library);
      return result;
    }
    LibraryFree(library);
  }
  return RawCopy(objectId, path) ? 0 : kObjectStoreFailed;
}

}  // namespace lore
