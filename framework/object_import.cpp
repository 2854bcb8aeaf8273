/*
 * Brings an outside file into a lorebank object, either through a handler library or by copying
 * its bytes. ObjectLoadFromFile resolves the file name against the document, checks that it is a
 * regular file, then loads the handler and calls its load entry with a table of callbacks. The raw
 * copy runs only when no handler with that entry can be had; a handler that ran and failed is not
 * followed by a copy. CurrentContext supplies the lorebank and the document path, ProfilePath the
 * profile and the directory for bare library names.
 */
#include "framework/object_import.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "engine/requests.h"
#include "framework/buffered_file.h"
#include "framework/filter_context.h"
#include "framework/object_callbacks.h"
#include "framework/profile.h"

namespace lore {
namespace {

constexpr uint16_t kRawPiece = 80;
constexpr uint16_t kHandlerUsable = 1;

// Copies a profile value up to its first ','; 0 when something remains.
int16_t ValueCut(char* out) {
  // For example "qvbmp.so,2" becomes "qvbmp.so", while ",2" becomes empty and answers 1.
  char* comma = std::strchr(out, ',');
  if (comma) *comma = '\0';
  return out[0] != '\0' ? 0 : 1;
}

// Length of the directory part of a path, its last '/' included; 0 when the
// path has none.
size_t DirectoryLength(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? static_cast<size_t>(slash - path) + 1 : 0;
}

bool Join(char* out, size_t outSize, const char* dir, size_t dirLength, const char* name) {
  const size_t nameLength = std::strlen(name);
  // The first test keeps the subtraction from wrapping. With outSize 10 and dirLength 4, a name of
  // 5 characters fits with its terminator and one of 6 does not.
  if (dirLength >= outSize || nameLength >= outSize - dirLength) return false;
  // The name goes first and by memmove, so a name that already lies in out is moved before the
  // directory overwrites it.
  std::memmove(out + dirLength, name, nameLength + 1);
  std::memcpy(out, dir, dirLength);
  return true;
}

// The raw copy: the file's bytes, 80 at a time, at most its size when
// opened. False on any failure.
bool RawCopy(const char* path, uint32_t objectId) {
  BufferedFile file;
  FileNew(&file);
  if (FileOpen(&file, kFileModeShared, path) != 0) return false;
  uint32_t left = FileSizeGet(&file);
  uint32_t handle = 0;
  const uint32_t bank = CurrentContext->lorebankHandle;
  bool ok = ResourceOpen(bank, objectId, kObjectOpenWrite, nullptr, &handle) == 0;
  if (ok) {
    uint8_t piece[kRawPiece];
    // An empty file skips the loop and still counts as success: the object is opened and closed
    // with nothing written.
    while (left > 0) {
      const uint16_t want = static_cast<uint16_t>(left < kRawPiece ? left : kRawPiece);
      const int32_t got = FileRead(&file, piece, want);
      if (got < 0) {
        ok = false;
        break;
      }
      if (got == 0) break;  // the file shrank since it was opened
      if (ResourceWrite(handle, piece, static_cast<uint16_t>(got)) != 0) {
        ok = false;
        break;
      }
      left -= static_cast<uint32_t>(got);
      if (got < want) break;
    }
    // The handle is closed after a failed read or write as well, and a failing close makes the
    // whole copy fail, so that ObjectLoadFromFile deletes the object.
    if (ResourceClose(handle) != 0) ok = false;
  }
  FileClose(&file, 0);
  return ok;
}

}  // namespace

int16_t ObjectHandlerNameGet(const char* className, char* out, size_t outSize) {
  if (!out || outSize == 0) return 1;
  out[0] = '\0';
  if (!className) return 1;
  // The cap also protects the narrowing: an outSize of 65536 would otherwise become 0.
  const uint16_t size = static_cast<uint16_t>(outSize < kHandlerNameSize ? outSize
                                                                         : kHandlerNameSize);
  if (ProfileStringGet(kObjectHandlersSection, className, "", out, size, ProfilePath) != 0)
    return 1;
  return ValueCut(out);
}

int16_t ObjectConversionNameGet(const char* className, const char* kind, const char* key,
                                char* out, size_t outSize) {
  if (!out || outSize == 0) return 1;
  out[0] = '\0';
  if (!className || !kind || !key) return 1;
  char section[kHandlerNameSize + 160];
  const int n = std::snprintf(section, sizeof section, "%s %s", className, kind);
  // A cut section name could match a different section, so one that does not fit is refused.
  if (n < 0 || static_cast<size_t>(n) >= sizeof section) return 1;
  const uint16_t size = static_cast<uint16_t>(outSize < kHandlerNameSize ? outSize
                                                                         : kHandlerNameSize);
  if (ProfileStringGet(section, key, "", out, size, ProfilePath) != 0) return 1;
  return ValueCut(out);
}

bool HandlerLibraryPath(const char* name, char* out, size_t outSize) {
  if (!name || !*name || !out || outSize == 0) return false;
  if (std::strchr(name, '/')) {
    if (std::strlen(name) >= outSize) return false;
    std::memcpy(out, name, std::strlen(name) + 1);
    return true;
  }
  const size_t dirLength = DirectoryLength(ProfilePath);
  // A profile path without a directory gives "./", which keeps a slash in the result; dlopen
  // searches the library path for names that have none.
  if (dirLength == 0) return Join(out, outSize, "./", 2, name);
  return Join(out, outSize, ProfilePath, dirLength, name);
}

LibraryHandle ObjectHandlerLoad(const char* name) {
  char path[kFilePathSize];
  if (!HandlerLibraryPath(name, path, sizeof path)) return nullptr;
  LibraryHandle library = LibraryLoad(path);
  if (!library) return nullptr;
  auto info = reinterpret_cast<ObjGetInfoProc>(LibraryEntryFind(library, kObjGetInfoName));
  if (info) {
    // Starting at 0 turns down a handler that leaves the word alone. The entry's return value is
    // not looked at.
    uint16_t usable = 0;
    info(&usable);
    if (usable != kHandlerUsable) {
      LibraryFree(library);
      return nullptr;
    }
  }
  // The library stays loaded, and the caller has to free it.
  return library;
}

bool RelativePathResolve(char* out, size_t outSize, const char* fileName) {
  if (!out || outSize == 0 || !fileName) return false;
  // The DOS form: a drive letter is dropped and '\' separates directories.
  const char* name = fileName;
  // With the document "/docs/book.txt", "C:pics\a.bmp" gives "/docs/pics/a.bmp" and
  // "C:\pics\a.bmp" gives "/pics/a.bmp". A bare "C:" leaves an empty name, which is refused below.
  if (((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')) &&
      name[1] == ':')
    name += 2;
  char translated[kFilePathSize];
  const size_t length = std::strlen(name);
  if (length == 0 || length >= sizeof translated) return false;
  for (size_t i = 0; i <= length; ++i) translated[i] = name[i] == '\\' ? '/' : name[i];
  if (translated[0] == '/') return Join(out, outSize, "", 0, translated);
  // Without a running call a relative name stays relative to the process's current directory.
  const char* document = CurrentContext ? CurrentContext->path : "";
  return Join(out, outSize, document, DirectoryLength(document), translated);
}

bool RegularFileExists(const char* path) {
  // stat follows symbolic links, so a link to a regular file passes.
  struct stat st;
  return path && stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

int16_t ObjectLoadFromFile(const char* handlerName, const char* conversion,
                           uint32_t classResourceId, uint32_t objectId, const char* callerValue,
                           const char* fileName) {
  // Without a running call the lorebank is unknown, so no delete is tried here.
  if (!CurrentContext) return kObjectLoadFailed;
  const uint32_t bank = CurrentContext->lorebankHandle;
  char path[kFilePathSize];
  // Only regular files are read: a device or FIFO would hang the copy.
  if (!RelativePathResolve(path, sizeof path, fileName) || !RegularFileExists(path)) {
    ResourceDelete(bank, objectId);
    return kObjectLoadFailed;
  }
  const uint32_t bankCopy = bank;
  const ObjectCallbackTable table = ObjectCallbackTableBuild(&bankCopy, callerValue);
  LibraryHandle library = handlerName && *handlerName ? ObjectHandlerLoad(handlerName) : nullptr;
  if (library) {
    auto load = reinterpret_cast<ObjLoadFromFileProc>(
        LibraryEntryFind(library, kObjLoadFromFileName));
    if (load) {
      // The handler must be done with the table and the path when this returns: both are locals,
      // and the library is freed right after.
      const int16_t result = load(0, &table, classResourceId, objectId,
                                  conversion ? conversion : "", path, 1, 0, 0, 0, 0);
      if (result != 0) ResourceDelete(bank, objectId);
      LibraryFree(library);
      return result;
    }
    LibraryFree(library);
  }
  if (!RawCopy(path, objectId)) {
    ResourceDelete(bank, objectId);
    return kObjectLoadFailed;
  }
  return 0;
}

}  // namespace lore
