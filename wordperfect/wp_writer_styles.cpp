// Styles and spans of the WordPerfect writer: the level's, a paragraph's and
// a character style's formats read back from their style records, and the
// spans of highlighters, jump destinations and bookmarks.
#include <cstdio>

#include "engine/requests.h"
#include "export/format_record_load.h"
#include "export/token_decoders.h"
#include "framework/filter_context.h"
#include "framework/qrx_stream.h"
#include "wordperfect/wp_writer.h"

namespace lore {

namespace {
constexpr uint16_t kResourceOpenRead = 0;
}  // namespace

// ---- Styles ----------------------------------------------------------------

// The whole style record of a resource; a record shorter than its class is
// refused by FormatRecordLoad, so a short read counts as a missing style.
bool WpWriter::StyleRead(uint32_t id, uint8_t* data, size_t size) {
  uint32_t handle = 0;
  if (ResourceOpen(CurrentContext->lorebankHandle, id, kResourceOpenRead, nullptr, &handle) != 0)
    return false;
  uint16_t count = static_cast<uint16_t>(size);
  const bool ok = ResourceRead(handle, data, &count) == 0 && count == size;
  ResourceClose(handle);
  return ok;
}

void WpWriter::LevelStyleLoad(uint32_t levelId) {
  // A lorebank's styles do not change during an export: the last level's
  // record is kept.
  if (!levelCached_ || cachedLevelId_ != levelId) {
    levelCached_ = true;
    cachedLevelId_ = levelId;
    cachedLevelFound_ = false;
    char name[16];
    std::snprintf(name, sizeof name, "%lu", static_cast<unsigned long>(levelId));
    uint32_t id = 0;
    LevelStyleRecord record{};
    if (ResourceFind(CurrentContext->lorebankHandle, name, kClassLevelStyle, &id) == 0 &&
        StyleRead(id, record.data(), record.size())) {
      cachedLevel_ = pendingPara_;
      cachedLevelFound_ =
          FormatRecordLoad(kClassLevelStyle, record.data(), record.size(), cachedLevel_);
    }
  }
  if (!cachedLevelFound_) return;
  pendingPara_ = cachedLevel_;
  levelPara_ = pendingPara_;
  formatPending_ = true;
}

void WpWriter::ParaStyleLoad() {
  const uint32_t id = ParaStyleIdRead(reader_);
  if (id == 0) return;
  ParaStyleRecord record{};
  if (!StyleRead(id, record.data(), record.size())) return;
  if (FormatRecordLoad(kClassParaStyle, record.data(), record.size(), pendingPara_))
    formatPending_ = true;
}

void WpWriter::CharStyleLoad() {
  const uint32_t id = CharStyleIdRead(reader_);
  CharStyleRecord record{};
  if (id == 0 || !StyleRead(id, record.data(), record.size()) ||
      !FormatRecordLoad(kClassCharStyle, record.data(), record.size(), charStyleFormat_))
    charStyleFormat_.presence = 0;
}

// ---- Spans -----------------------------------------------------------------

// A span token whose sub-code was read. Sub-codes other than begin and end
// are dropped with their data, as the format scan drops them.
int16_t WpWriter::SpanTokenRun(uint8_t subCode) {
  // A run of jump destinations and bookmarks is walked in a loop, not by
  // recursion, however many follow one another.
  while (subCode == kSpanBegin) {
    const uint32_t id = SpanBeginRead(reader_);
    int16_t kind = 0;
    if (FieldInfoGet(CurrentContext->lorebankHandle, id, nullptr, &kind) != 0) return 0;
    if (kind == kKindHighlighter) return HighlightBegin(id);
    if (kind != kKindJumpDestination && kind != kKindBookmark) return 0;
    // What a jump destination or bookmark spans is not written.
    uint8_t byte = 0;
    do {
      if (HostByteGet(byte) != 0) return 0;
    } while (byte != kTokenSpan);
    if (HostByteGet(subCode) != 0) return 0;
  }
  if (subCode == kSpanEnd) return SpanEndHandle();
  TokenRestSkip();
  return 0;
}

int16_t WpWriter::SpanBeginHandle() { return SpanTokenRun(kSpanBegin); }

// A highlighter's span formats its text with the highlighter's style.
int16_t WpWriter::HighlightBegin(uint32_t id) {
  highlightFormat_.presence = 0;
  char name[16];
  std::snprintf(name, sizeof name, "%lu", static_cast<unsigned long>(id));
  uint32_t styleId = 0;
  CharStyleRecord record{};
  if (ResourceFind(CurrentContext->lorebankHandle, name, kClassHighlighterStyle, &styleId) == 0 &&
      StyleRead(styleId, record.data(), record.size()) &&
      !FormatRecordLoad(kClassHighlighterStyle, record.data(), record.size(), highlightFormat_))
    highlightFormat_.presence = 0;
  formatPending_ = true;
  return 0;
}

int16_t WpWriter::SpanEndHandle() {
  const uint32_t id = SpanEndRead(reader_);
  int16_t kind = 0;
  if (FieldInfoGet(CurrentContext->lorebankHandle, id, nullptr, &kind) != 0) return 0;
  if (kind == kKindHighlighter) {
    highlightFormat_.presence = 0;
    formatPending_ = true;
  }
  return 0;
}

}  // namespace lore
