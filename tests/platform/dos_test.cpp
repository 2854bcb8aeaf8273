/*
 * Checks the code page setting, the screen resolution and the lookup of the module file that holds
 * a given address. The code page is state of the whole process, so its test ends by restoring the
 * default.
 */
#include "platform/dos.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/library.h"

namespace {

using namespace lore;

TEST(Dos, CodePageIs437UnlessSelected) {
  EXPECT_EQ(DosCodePage(), 437);
  for (const uint16_t page : {uint16_t{850}, uint16_t{863}, uint16_t{865}, uint16_t{437}}) {
    DosCodePageSet(page);
    EXPECT_EQ(DosCodePage(), page);
  }
  // A page other than the default is selected first, so that the 0 has something to undo.
  DosCodePageSet(850);
  DosCodePageSet(0);
  EXPECT_EQ(DosCodePage(), 437) << "0 restores the default";
}

TEST(Dos, ScreenResolution) {
  ScreenContext* screen = ScreenContextGet();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->dpi_x, 96);
  EXPECT_EQ(screen->dpi_y, 96);
  ScreenContextRelease(screen);
}

TEST(Dos, ModuleFileNameOfALibrary) {
  const std::string path = LORE_LIB_DIR "/recording_engine.so";
  LibraryHandle h = LibraryLoad(path.c_str());
  ASSERT_NE(h, nullptr);
  const void* entry = LibraryEntryFind(h, "zqMethod");
  char name[512];
  EXPECT_EQ(ModuleFileName(entry, name, sizeof name), path.size());
  EXPECT_EQ(std::string(name), path);

  // Cut to the buffer, always terminated.
  char small[6];
  // Six bytes hold five characters and the terminator, and the answer counts only the characters.
  EXPECT_EQ(ModuleFileName(entry, small, sizeof small), 5u);
  EXPECT_EQ(std::string(small), path.substr(0, 5));
  EXPECT_EQ(ModuleFileName(entry, nullptr, 80), 0u);
  EXPECT_EQ(ModuleFileName(entry, name, 0), 0u);
  LibraryFree(h);
}

TEST(Dos, ModuleFileNameOfNoModule) {
  char name[80] = "stale";
  // The old content must be cleared even though no module was found.
  EXPECT_EQ(ModuleFileName(nullptr, name, sizeof name), 0u);
  EXPECT_STREQ(name, "");
  void* heap = std::malloc(64);
  EXPECT_EQ(ModuleFileName(heap, name, sizeof name), 0u);
  std::free(heap);
}

}  // namespace
