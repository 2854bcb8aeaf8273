// Library start-up and exit of a filter library.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lore {

// The filter library's instance: the load address of the shared object that
// holds this code, taken once when the library is loaded (null until then
// and in programs that link the framework statically without loading).
extern const void* ModuleInstance;

// The file the instance was loaded from, copied into out (always
// terminated); false when it is not known.
bool ModuleFileNameGet(char* out, size_t outSize);

}  // namespace lore

// The exit hook of a filter library: takes one word and answers 1.
extern "C" __attribute__((visibility("default"))) int16_t WEP(int16_t exitType);
