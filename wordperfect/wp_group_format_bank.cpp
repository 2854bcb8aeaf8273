/*
 * Passes the requests of the group bodies on to free functions of the engine and framework, adding
 * the lorebank handle that they leave out. The handle comes from the global CurrentContext at each
 * request, so nothing is cached between calls. Most status codes go back unchanged, while the font
 * and style lookups turn a failure into id 0. With no call running, lorebank requests carry handle
 * 0 and the context is a static spare.
 */
#include "wordperfect/wp_group_format_bank.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include <unistd.h>

#include "engine/requests.h"
#include "framework/buffered_file.h"
#include "framework/builders_classes.h"
#include "framework/builders_common.h"
#include "framework/builders_fonts_tabs.h"
#include "framework/builders_styles.h"
#include "framework/messages.h"
#include "framework/object_import.h"
#include "framework/output_buffer.h"
#include "framework/profile.h"

namespace lore {

namespace {

uint32_t Bank() { return CurrentContext ? CurrentContext->lorebankHandle : 0; }

// A conversion context for when no call runs, so that nothing dereferences
// a null context.
FilterContext& IdleContext() {
  // Built at first use and not reset here, so what is written to it while idle is still there at
  // the next idle use.
  static FilterContext idle;
  return idle;
}

constexpr char kImportFilters[] = "Import Filters";
constexpr char kBitmapClass[] = "Bitmap";
constexpr char kBitmapFileConversion[] = "ZSoft PaintBrush";
constexpr char kWordPerfectConversion[] = "WordPerfect ";

}  // namespace

int16_t WpEngineBank::ResourceFind(const char* name, uint16_t cls, uint32_t& id) {
  return lore::ResourceFind(Bank(), name, cls, &id);
}

int16_t WpEngineBank::ResourceCreate(const char* name, uint16_t cls, uint16_t flag, uint32_t& id,
                                     uint32_t& handle) {
  return lore::ResourceCreate(Bank(), name, cls, flag, &id, &handle);
}

// The lore:: is needed: the bare name would find this member first and call itself without end.
int16_t WpEngineBank::ResourceClose(uint32_t handle) { return lore::ResourceClose(handle); }

int16_t WpEngineBank::ResourceDelete(uint32_t id) { return lore::ResourceDelete(Bank(), id); }

int16_t WpEngineBank::FieldFind(const char* name, int16_t kind, uint32_t& id) {
  return lore::FieldFind(Bank(), name, kind, &id);
}

int16_t WpEngineBank::LevelFind(const char* name, uint32_t& id) {
  return lore::LevelFind(Bank(), name, &id);
}

int16_t WpEngineBank::RecordLevelSet(const char* recordName, uint32_t levelId) {
  return lore::RecordLevelSet(Bank(), recordName, levelId);
}

// False means either no running call or a refused lock. Note writes nothing in that case, and
// otherwise unlocks once its link is closed.
bool WpEngineBank::WorkBufferLock() {
  if (!CurrentContext) return false;
  void* buffer = nullptr;
  return lore::WorkBufferLock(CurrentContext->workBuffer, &buffer) == 0;
}

void WpEngineBank::WorkBufferUnlock() {
  if (CurrentContext) lore::WorkBufferUnlock(CurrentContext->workBuffer);
}

// The id is read out of a throwaway CharFormat, because the builder stores it in a format.
uint32_t WpEngineBank::FontId(const char* name) {
  CharFormat f;
  if (CharFontIdSet(f, name) != 0) return 0;
  return f.fontId;
}

uint32_t WpEngineBank::CharStyleId(const char* name) {
  uint32_t id = 0;
  if (CharStyleIdGet(&id, name) != 0) return 0;
  return id;
}

int16_t WpEngineBank::ObjectClassEnsure(const char* className, uint32_t& classResourceId,
                                        uint16_t& number) {
  const int16_t status = lore::ObjectClassEnsure(className, &classResourceId, &number);
  // Success with a zero id or number becomes kBuildNotFound, so status 0 promises that both are
  // usable.
  if (status == 0 && (classResourceId == 0 || number == 0)) return kBuildNotFound;
  return status;
}

void WpEngineBank::PictureHandlerGet(const char* className, bool bitmapFile, char* handler,
                                     char* conversion, size_t size) {
  // The lookup results are not checked; a lookup that writes nothing leaves its name empty. Both
  // buffers must hold `size` bytes, at least one.
  handler[0] = conversion[0] = 0;
  if (bitmapFile) {
    ObjectHandlerNameGet(kBitmapClass, handler, size);
    ObjectConversionNameGet(kBitmapClass, kImportFilters, kBitmapFileConversion, conversion,
                            size);
  } else {
    ObjectHandlerNameGet(className, handler, size);
    ObjectConversionNameGet(className, kImportFilters, kWordPerfectConversion, conversion, size);
  }
}

int16_t WpEngineBank::ObjectLoad(const char* handler, const char* conversion,
                                 uint32_t classResourceId, uint32_t objectId,
                                 const char* fileName) {
  char profile[kProfilePathSize];
  if (ProfilePathGet(profile, sizeof profile) != 0) return kObjectLoadFailed;
  // The loader resolves a relative name against the document's folder; the
  // name here is resolved already (against a document path that may itself
  // be relative), so it goes absolute, to be read where it lies.
  char absolute[kFilePathSize];
  if (fileName[0] != '/') {
    char cwd[kFilePathSize];
    if (!getcwd(cwd, sizeof cwd)) return kObjectLoadFailed;
    const int n = std::snprintf(absolute, sizeof absolute, "%s/%s", cwd, fileName);
    // snprintf returns the full length without the NUL, so a result equal to the buffer size is
    // already cut: "/home/doc" and "a.wpg" give 15 and need 16 bytes.
    if (n < 0 || static_cast<size_t>(n) >= sizeof absolute) return kObjectLoadFailed;
    // The buffer is declared outside this block because fileName points into it until the load
    // returns.
    fileName = absolute;
  }
  return ObjectLoadFromFile(handler, conversion, classResourceId, objectId, profile, fileName);
}

FilterContext& WpGroupEnvBase::Context() {
  return CurrentContext ? *CurrentContext : IdleContext();
}

StreamWriter& WpGroupEnvBase::Stream() { return CurrentStream(); }

void WpGroupEnvBase::OutputFlush() { lore::OutputFlush(); }

// Without a buffer the 0 keeps NoteSplitCheck from splitting a note.
uint16_t WpGroupEnvBase::OutputUsed() { return CurrentOutputBuffer ? CurrentOutputBuffer->used : 0; }

// Drops the pending bytes unwritten; HeaderFooter does this after its flush, before the body goes
// on.
void WpGroupEnvBase::OutputDiscard() {
  if (CurrentOutputBuffer) CurrentOutputBuffer->used = 0;
}

void WpGroupEnvBase::Message(const char* text) { MessageReport(text); }

void WpGroupEnvBase::LocalTime(std::tm& out) {
  const std::time_t now = std::time(nullptr);
  localtime_r(&now, &out);
}

}  // namespace lore
