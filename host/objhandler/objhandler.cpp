// A stand-in object handler: moves an object's bytes unchanged between a
// file and the lorebank through the callback table it is handed, and reports
// the natural size of BMP and placeable WMF pictures.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <vector>

#include "framework/object_callbacks.h"
#include "host/objhandler/picture_size.h"

// C linkage keeps the plain names a loader looks up, and default visibility exports them even when
// the library is built with hidden symbols.
#define LORE_HANDLER_EXPORT extern "C" __attribute__((visibility("default")))

namespace lore {
namespace {

constexpr int16_t kHandlerOk = 0;
constexpr int16_t kHandlerFailed = 1;
constexpr uint16_t kDefaultDotsPerInch = 96;

// The objects that ObjCreate opened, by handle (index + 1).
struct OpenObject {
  bool used = false;
  // ObjCreate succeeds for an object whose picture size it cannot tell; this stays false then, and
  // ObjGetSize fails for that handle.
  bool sized = false;
  PictureSize size;
};
constexpr size_t kOpenObjectsMax = 16;
std::array<OpenObject, kOpenObjectsMax> openObjects;

// Opens a file for reading or writing, refusing anything but a regular file
// (a device or FIFO would hang or never end the copy).
int RegularFileOpen(const char* path, int flags) {
  if (!path || !*path) return -1;
  // O_NONBLOCK lets the open of a FIFO return at once instead of waiting for its other end, so
  // that the type check below is reached. The mode counts only when O_CREAT makes the file.
  int fd = open(path, flags | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd < 0) return -1;
  struct stat st;
  // The open descriptor is checked, not the path, so the file that was checked is the one that
  // gets copied.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -1;
  }
  // Non-blocking mode was needed only for the open; the copy loops expect plain blocking reads and
  // writes.
  int fl = fcntl(fd, F_GETFL);
  if (fl >= 0) fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  return fd;
}

// One write may take fewer bytes than asked, so the rest is offered again until nothing is left. A
// result of 0 counts as failure, as it would otherwise loop for ever.
bool WriteAll(int fd, const uint8_t* data, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, data, n);
    if (w <= 0) return false;
    data += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// LoadFile, StoreFile and ObjectHeadRead call through the table without checking it, so each
// exported function that uses them must pass this test first.
bool TableUsable(const ObjectCallbackTable* t) {
  return t && t->lorebank && t->objectOpen && t->objectRead && t->objectWrite &&
         t->objectClose && t->objectLenGet;
}

// File to object: the file's bytes, at most its size when opened.
int16_t LoadFile(const ObjectCallbackTable* t, uint32_t objectId, const char* path) {
  int fd = RegularFileOpen(path, O_RDONLY);
  if (fd < 0) return kHandlerFailed;
  struct stat st;
  if (fstat(fd, &st) != 0) {
    close(fd);
    return kHandlerFailed;
  }
  uint64_t left = static_cast<uint64_t>(st.st_size);
  uint32_t handle = 0;
  if (t->objectOpen(t->lorebank, objectId, kObjectOpenWrite, &handle) != 0) {
    close(fd);
    return kHandlerFailed;
  }
  std::vector<uint8_t> piece(kObjectPieceSize);
  int16_t result = kHandlerOk;
  while (left > 0) {
    // The 64-bit remainder is compared before it is narrowed, so a large file cannot wrap to a
    // small piece. An empty file skips the loop, but its object is still opened for writing and
    // closed.
    size_t want = left < kObjectPieceSize ? static_cast<size_t>(left) : kObjectPieceSize;
    ssize_t got = read(fd, piece.data(), want);
    if (got < 0) {
      result = kHandlerFailed;
      break;
    }
    if (got == 0) break;  // the file shrank meanwhile
    if (t->objectWrite(handle, piece.data(), static_cast<uint32_t>(got)) != 0) {
      // Leaves the loop instead of returning, so that the object handle and the file are both
      // closed below.
      result = kHandlerFailed;
      break;
    }
    left -= static_cast<uint64_t>(got);
  }
  // A failed close of the written object fails the whole load, even when each piece was accepted.
  if (t->objectClose(handle) != 0) result = kHandlerFailed;
  close(fd);
  return result;
}

// Object to file: the file is replaced by the object's bytes.
int16_t StoreFile(const ObjectCallbackTable* t, uint32_t objectId, const char* path) {
  uint32_t handle = 0;
  // The object is opened before the file: O_TRUNC empties the file, so an object that cannot be
  // opened must fail while the old contents are still there.
  if (t->objectOpen(t->lorebank, objectId, kObjectOpenRead, &handle) != 0) return kHandlerFailed;
  int fd = RegularFileOpen(path, O_WRONLY | O_CREAT | O_TRUNC);
  if (fd < 0) {
    t->objectClose(handle);
    return kHandlerFailed;
  }
  std::vector<uint8_t> piece(kObjectPieceSize);
  int16_t result = kHandlerOk;
  for (;;) {
    // Goes in as the room in the buffer and comes back as the bytes read, so it is set anew each
    // round. A returned count above the room is refused, as WriteAll would read past the buffer.
    uint32_t count = kObjectPieceSize;
    if (t->objectRead(handle, piece.data(), &count) != 0 || count > kObjectPieceSize) {
      result = kHandlerFailed;
      break;
    }
    if (count > 0 && !WriteAll(fd, piece.data(), count)) {
      result = kHandlerFailed;
      break;
    }
    // A short piece marks the end. An object of exactly two pieces takes a third read, which
    // returns 0 bytes and writes nothing.
    if (count < kObjectPieceSize) break;
  }
  t->objectClose(handle);
  // Closing can report a write error that was held back until then, so it decides the result too.
  if (close(fd) != 0) result = kHandlerFailed;
  return result;
}

// The first bytes of an object, for its header.
bool ObjectHeadRead(const ObjectCallbackTable* t, uint32_t objectId, uint8_t* head,
                    uint32_t& count) {
  uint32_t handle = 0;
  if (t->objectOpen(t->lorebank, objectId, kObjectOpenRead, &handle) != 0) return false;
  // The caller sets count to the size of its buffer; a shorter object brings it back smaller, and
  // PictureSizeRead then sees just those bytes.
  bool ok = t->objectRead(handle, head, &count) == 0 && count <= kPictureHeaderBytes;
  t->objectClose(handle);
  return ok;
}

}  // namespace
}  // namespace lore

using lore::ObjectCallbackTable;

LORE_HANDLER_EXPORT int16_t ObjGetInfo(uint16_t* usable) {
  if (usable) *usable = 1;
  return lore::kHandlerOk;
}

LORE_HANDLER_EXPORT int16_t ObjLoadFromFile(uint32_t, const ObjectCallbackTable* table, uint32_t,
                                            uint32_t objectId, const char*, const char* path,
                                            uint16_t, uint16_t, uint16_t, uint16_t, uint16_t) {
  if (!lore::TableUsable(table)) return lore::kHandlerFailed;
  return lore::LoadFile(table, objectId, path);
}

// Takes the lowest free slot and reads the object's head into it. The object is closed again
// before this returns, so a handle keeps only the size, not an open object.
LORE_HANDLER_EXPORT int16_t ObjCreate(uint32_t, const ObjectCallbackTable* table, uint32_t,
                                      uint32_t objectId, const lore::ObjectDevice* device,
                                      uint32_t* handle) {
  if (!handle || !lore::TableUsable(table)) return lore::kHandlerFailed;
  size_t slot = 0;
  while (slot < lore::kOpenObjectsMax && lore::openObjects[slot].used) ++slot;
  if (slot == lore::kOpenObjectsMax) return lore::kHandlerFailed;
  lore::OpenObject& obj = lore::openObjects[slot];
  obj = lore::OpenObject();
  uint8_t head[lore::kPictureHeaderBytes] = {};
  uint32_t count = sizeof head;
  // The slot is not marked used yet, so a failed read leaves it free.
  if (!lore::ObjectHeadRead(table, objectId, head, count)) return lore::kHandlerFailed;
  // Each axis falls back on its own: a device giving 120 across and 0 down yields 120 and 96.
  uint16_t dpiX = device && device->dotsPerInchX ? device->dotsPerInchX : lore::kDefaultDotsPerInch;
  uint16_t dpiY = device && device->dotsPerInchY ? device->dotsPerInchY : lore::kDefaultDotsPerInch;
  obj.sized = lore::PictureSizeRead(head, count, dpiX, dpiY, obj.size);
  obj.used = true;
  *handle = static_cast<uint32_t>(slot + 1);
  return lore::kHandlerOk;
}

LORE_HANDLER_EXPORT int16_t ObjGetSize(uint32_t handle, uint16_t* width, uint16_t* height) {
  if (handle == 0 || handle > lore::kOpenObjectsMax) return lore::kHandlerFailed;
  const lore::OpenObject& obj = lore::openObjects[handle - 1];
  if (!obj.used || !obj.sized) return lore::kHandlerFailed;
  if (width) *width = obj.size.width;
  if (height) *height = obj.size.height;
  return lore::kHandlerOk;
}

// Resetting the slot frees it for the next ObjCreate, which may give out the same number again, so
// a handle must not be used after this.
LORE_HANDLER_EXPORT int16_t ObjDestroy(uint32_t handle) {
  if (handle == 0 || handle > lore::kOpenObjectsMax) return lore::kHandlerFailed;
  lore::openObjects[handle - 1] = lore::OpenObject();
  return lore::kHandlerOk;
}

LORE_HANDLER_EXPORT int16_t ObjStoreToFile(uint32_t, const ObjectCallbackTable* table, uint32_t,
                                           uint32_t objectId, uint32_t, const char* path,
                                           uint32_t, uint32_t) {
  if (!lore::TableUsable(table)) return lore::kHandlerFailed;
  return lore::StoreFile(table, objectId, path);
}
