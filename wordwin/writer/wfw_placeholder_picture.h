// The picture that stands for an object Word cannot show: a Windows
// metafile of a yellow disc with a grey outline and a bold question mark,
// half an inch square.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace lore::wfw {

constexpr size_t kPlaceholderMetafileSize = 330;
// The metafile and the zero bytes that follow it in the picture.
constexpr size_t kPlaceholderDataSize = 341;

const std::array<uint8_t, kPlaceholderDataSize>& PlaceholderMetafile();

}  // namespace lore::wfw
