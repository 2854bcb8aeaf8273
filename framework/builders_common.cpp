/*
 * Translates engine statuses so that a failure cannot pass for a builder's own code 1 to 3, and
 * supplies the name checks, copying and lookup the builders use. BuilderLowByteStatus falls back
 * on BuilderStatus when the low byte alone would be ambiguous.
 */
#include "framework/builders_common.h"

#include <cstdio>
#include <cstring>

#include "engine/requests.h"

namespace lore {

int16_t BuilderLowByteStatus(int16_t status) {
  if (status == 0) return kBuildOk;
  const int16_t low = static_cast<int16_t>(static_cast<uint16_t>(status) & 0xFF);
  // 0x0105 returns 5; 0x0100 and 0x0102 have low bytes 0 and 2, so they keep their full value.
  if (low > kBuildReadFailed) return low;
  return BuilderStatus(status);
}

int16_t BuilderStatus(int16_t status) {
  if (status >= kBuildRefused && status <= kBuildReadFailed) return kBuildEngineFailed;
  return status;
}

bool BuilderNameRefused(const char* name) {
  return name == nullptr || strnlen(name, kBuilderNameSize) == kBuilderNameSize;
}

void BuilderNameCopy(char (&out)[kBuilderNameSize], const char* name) {
  std::memset(out, 0, sizeof out);
  if (!name) return;
  std::memcpy(out, name, strnlen(name, kBuilderNameSize - 1));
}

bool NameEqualsNoCase(const char* a, const char* b) {
  if (!a || !b) return false;
  for (;; ++a, ++b) {
    unsigned char ca = static_cast<unsigned char>(*a);
    unsigned char cb = static_cast<unsigned char>(*b);
    // Folds only a to z, so bytes above 0x7F must match exactly.
    if (ca >= 'a' && ca <= 'z') ca = static_cast<unsigned char>(ca - 'a' + 'A');
    if (cb >= 'a' && cb <= 'z') cb = static_cast<unsigned char>(cb - 'a' + 'A');
    if (ca != cb) return false;
    if (ca == 0) return true;
  }
}

uint32_t ResourceIdLookup(const char* name, uint16_t cls) {
  if (!FullPassOn() || !name) return 0;
  uint32_t id = 0;
  // FullPassOn has already shown the context to be non-null.
  if (ResourceFind(BuilderContext().lorebankHandle, name, cls, &id) != 0) return 0;
  return id;
}

void DecimalFormat(uint32_t value, char* out, size_t size) {
  std::snprintf(out, size, "%lu", static_cast<unsigned long>(value));
}

}  // namespace lore
