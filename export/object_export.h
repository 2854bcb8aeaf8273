// Object handlers on the export side: writing a lorebank object into a file
// beside the output document through its handler library, with the
// picture's natural size, or as a raw copy of its bytes.
#pragma once

#include <cstdint>

namespace lore {

// The size given when no handler reports one: one inch.
constexpr uint16_t kObjectDefaultSize = 1440;
// How often a handler may ask to be called again before the store gives up.
constexpr int kObjectStoreCallsMax = 64;
// ObjectStoreToFile's result for a raw copy that failed.
constexpr int16_t kObjectStoreFailed = 1;

// Writes the object (of the class whose class-4 resource id is given) to the
// file, a name without directory completed with the output document's
// directory. Width and height (each may be null) come back in twips: 1440
// unless the handler reports the picture's size. Without a usable handler the
// object's bytes are copied into the file, which must exist (the caller
// creates it). 0 on success; the handler's result, or kObjectStoreFailed when
// the copy fails.
int16_t ObjectStoreToFile(const char* handlerName, uint32_t passedOn, uint32_t classId,
                          uint32_t objectId, const char* callerValue, const char* fileName,
                          uint16_t* width, uint16_t* height);

}  // namespace lore
