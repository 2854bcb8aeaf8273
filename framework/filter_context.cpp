/*
 * Defines the filter library's shell globals, which start out null or empty.
 */
#include "framework/filter_context.h"

namespace lore {

FilterContext* CurrentContext = nullptr;
OutputBuffer* CurrentOutputBuffer = nullptr;
BufferedFile* DocumentFile = nullptr;
char ProfilePath[kProfilePathSize] = {};

}  // namespace lore
