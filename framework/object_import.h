// Object handlers on the import side: finding a handler in the host's
// profile, loading it, completing an object file's name against the source
// document, and loading a file into a lorebank object through the handler or,
// without a usable one, as a raw copy of the file's bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/library.h"

namespace lore {

// Profile values of handlers and conversions are at most 80 characters.
constexpr size_t kHandlerNameSize = 81;
constexpr char kObjectHandlersSection[] = "Object Handlers";

// ObjectLoadFromFile's result when the file cannot be stored (no file, not a
// regular file, the object cannot be opened, a read or write fails).
constexpr int16_t kObjectLoadFailed = 1;

// The handler library of a class: the class's key in "Object Handlers" of the
// running call's profile, cut at its first ','. 0 found (and not empty), 1
// otherwise (out empty).
int16_t ObjectHandlerNameGet(const char* className, char* out, size_t outSize);
// A conversion name: key `key` of the section "<className> <kind>" (kind is
// "Import Filters" or "Export Filters"), cut at its first ','. 0 or 1 as above.
int16_t ObjectConversionNameGet(const char* className, const char* kind, const char* key,
                                char* out, size_t outSize);

// The file of a handler library: a name with a '/' as given; a bare name in
// the directory of the profile file (never through the library search path).
// False for an empty name or one that does not fit.
bool HandlerLibraryPath(const char* name, char* out, size_t outSize);

// Loads a handler library and asks its ObjGetInfo: the library when it loads
// and (if it has ObjGetInfo) answers 1, else null with nothing held.
LibraryHandle ObjectHandlerLoad(const char* name);

// Completes a file name that a document gives (DOS or Linux form) against the
// running call's document path: a drive letter is dropped, '\' becomes '/',
// a relative name is taken from the document's directory. False when the
// result does not fit.
bool RelativePathResolve(char* out, size_t outSize, const char* fileName);

// True when path names an existing regular file.
bool RegularFileExists(const char* path);

// Loads a file into an existing lorebank object (already created by the
// caller) with the handler library, or copies the file's bytes when the
// handler cannot be used. A failure deletes the object and returns non-zero
// (the handler's own result, or kObjectLoadFailed), so the caller refers to
// no deleted or half-written object.
int16_t ObjectLoadFromFile(const char* handlerName, const char* conversion,
                           uint32_t classResourceId, uint32_t objectId, const char* callerValue,
                           const char* fileName);

}  // namespace lore
