// The generic filter library offers the host its entries and object
// handlers the seven object callbacks, and nothing else of its own.
#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

constexpr const char kGeneric[] = LORE_LIB_DIR "/generic.so";

constexpr const char* kEntries[] = {
    "INITFILTER",      "FILTERIMPORT",  "FILTEREXPORT",  "WEP",           "QVCLASSNAMEGET",
    "QVOBJECTNAMEGET", "QVOBJECTLENGET", "QVOBJECTOPEN", "QVOBJECTREAD", "QVOBJECTWRITE",
    "QVOBJECTCLOSE"};

TEST(GenericEntryPoints, EveryEntryAndObjectCallbackIsExported) {
  void* library = dlopen(kGeneric, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  for (const char* name : kEntries) EXPECT_NE(dlsym(library, name), nullptr) << name;
  // Internal code stays inside the library.
  EXPECT_EQ(dlsym(library, "_ZN4lore17EngineRequestInitERNS_13EngineRequestERKNS_4wire13RequestLayoutE"),
            nullptr);
  dlclose(library);
}

}  // namespace
