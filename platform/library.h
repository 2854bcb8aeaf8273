// Shared libraries loaded at run time: the engine library named by the host
// and the object-handler libraries named in the host's profile file.
// A thin layer over dlopen/dlsym/dlclose.
#pragma once

namespace lore {

// A loaded library; null when nothing is loaded.
using LibraryHandle = void*;

// Loads the library at `path` with every symbol resolved now and its
// symbols kept to itself. Returns null when the path is null or the library
// cannot be loaded (missing file, not a library, unresolved symbols).
LibraryHandle LibraryLoad(const char* path);

// The address of the exported entry `name`, or null when the library is null
// or does not export it.
void* LibraryEntryFind(LibraryHandle library, const char* name);

// Releases one load of `library`. A null handle releases nothing and
// returns false; true when the release succeeded.
bool LibraryFree(LibraryHandle library);

// The reason of the last failed LibraryLoad or LibraryEntryFind on this
// thread, or an empty text. For messages only.
const char* LibraryLastError();

}  // namespace lore
