/*
 * Takes a library through load, entry lookup and free, then checks that bad paths and null handles
 * are refused without a crash.
 */
#include "platform/library.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace lore;

const char kLibrary[] = LORE_LIB_DIR "/recording_engine.so";

// RTLD_NOLOAD answers a handle only if the library is already in the process. That handle counts
// as one more reference, so it is closed again; otherwise the check itself would keep the library
// loaded.
bool Loaded(const char* path) {
  void* h = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
  if (h != nullptr) dlclose(h);
  return h != nullptr;
}

TEST(Library, LoadFindFree) {
  LibraryHandle h = LibraryLoad(kLibrary);
  ASSERT_NE(h, nullptr) << LibraryLastError();
  EXPECT_NE(LibraryEntryFind(h, "zqMethod"), nullptr);
  EXPECT_EQ(LibraryEntryFind(h, "NoSuchEntry"), nullptr);
  EXPECT_NE(std::strlen(LibraryLastError()), 0u);
  // Its symbols stay its own: a later library cannot bind to them by accident.
  EXPECT_EQ(dlsym(RTLD_DEFAULT, "zqMethod"), nullptr);
  EXPECT_TRUE(LibraryFree(h));
  EXPECT_FALSE(Loaded(kLibrary));
}

TEST(Library, FailedLoadsAreReported) {
  // Null, empty, missing and not a library at all: each must give a null handle.
  for (const char* path : {static_cast<const char*>(nullptr), "", LORE_LIB_DIR "/missing.so",
                           LORE_SOURCE_DIR "/platform/library.h"}) {
    EXPECT_EQ(LibraryLoad(path), nullptr) << (path ? path : "(null)");
  }
  EXPECT_NE(std::strlen(LibraryLastError()), 0u) << "the last failure keeps its reason";
}

TEST(Library, NothingIsFreedThatWasNotLoaded) {
  EXPECT_FALSE(LibraryFree(nullptr));
  EXPECT_EQ(LibraryEntryFind(nullptr, "zqMethod"), nullptr);
}

}  // namespace
