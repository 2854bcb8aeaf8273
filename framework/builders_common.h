// What every definition builder shares: its result codes, the name limit,
// the pass tests and the lookup of a resource id by name.
//
// Builders return 0 for success, 1 for a refused argument (a name or text of
// 128 or more characters, a negative size, too many tabs), 2 for a name the
// lorebank does not hold and 3 for a failed read of a resource. An engine
// failure is never one of these: it comes back as a non-zero code outside
// 1 to 3 (kBuildEngineFailed, or the engine's own status).
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/requests.h"  // the definition kinds
#include "framework/filter_context.h"

namespace lore {

constexpr int16_t kBuildOk = 0;
constexpr int16_t kBuildRefused = 1;
constexpr int16_t kBuildNotFound = 2;
constexpr int16_t kBuildReadFailed = 3;
// An engine failure whose status would read as success or as a builder code.
constexpr int16_t kBuildEngineFailed = 255;

// Names and texts that builders take are shorter than this.
constexpr size_t kBuilderNameSize = 128;

// Resource classes the builders create besides the style classes.
constexpr uint16_t kClassDocumentInfo = 2;
constexpr uint16_t kClassFont = 3;
constexpr uint16_t kClassObjectClass = 4;
constexpr uint16_t kClassOtherLorebank = 32;
constexpr uint16_t kClassJumpDestination = 33;
constexpr uint16_t kClassBookmark = 34;
// Object classes that the lorebank numbers itself start here.
constexpr uint32_t kFirstObjectClass = 0x8000;

// The builder code of an engine status: 0 stays 0; a status whose low byte
// is 4 or more gives that byte; any other failure gives the full status, or
// kBuildEngineFailed when the full status is itself 1 to 3.
int16_t BuilderLowByteStatus(int16_t status);
// The same for callers that pass the full status on: 0 stays 0, 1 to 3
// become kBuildEngineFailed, everything else is returned unchanged.
int16_t BuilderStatus(int16_t status);

// True when a name must be refused: null, or 128 characters or more.
bool BuilderNameRefused(const char* name);

// Copies a name that BuilderNameRefused accepted into a 128-byte field.
void BuilderNameCopy(char (&out)[kBuilderNameSize], const char* name);

// Case-insensitive equality of two ASCII names.
bool NameEqualsNoCase(const char* a, const char* b);

// The running conversion's context and its pass bytes.
inline FilterContext& BuilderContext() { return *CurrentContext; }
inline bool FullPassOn() { return CurrentContext && CurrentContext->fullPass != 0; }
inline bool TextPassOn() { return CurrentContext && CurrentContext->textPass != 0; }

// In the full pass, the id of the resource of that name in that class (0 when
// there is none); outside the full pass always 0.
uint32_t ResourceIdLookup(const char* name, uint16_t cls);

// Writes a 32-bit value in decimal into a buffer of at least 11 bytes.
void DecimalFormat(uint32_t value, char* out, size_t size);

}  // namespace lore
