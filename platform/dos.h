// The few DOS and screen services that the filters ask of the platform: the
// active code page, the screen's resolution, and the file name of the module
// that holds a given code address.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lore {

constexpr uint16_t kDosCodePageDefault = 437;

// The active DOS code page: 437 unless a test selected another one.
uint16_t DosCodePage();
// Selects the code page that DosCodePage reports (tests use 850, 863, 865);
// 0 restores the default.
void DosCodePageSet(uint16_t code_page);

// The screen's resolution in pixels per inch, both directions.
constexpr uint16_t kScreenDpi = 96;

// A device context of the screen, handed to object handlers that measure
// pictures. Never null; release every context that was obtained.
struct ScreenContext {
  uint16_t dpi_x;
  uint16_t dpi_y;
};
ScreenContext* ScreenContextGet();
void ScreenContextRelease(ScreenContext* context);

// Writes the path (as it was loaded) of the shared object or executable that
// contains `address` into `buffer` (NUL-terminated, cut to size - 1 characters) and
// returns the number of characters written; 0 when no module contains the
// address or the buffer is empty.
size_t ModuleFileName(const void* address, char* buffer, size_t size);

}  // namespace lore
