// The 2.x import main: one read of the file, byte by byte, into records.
#include "tagged/legacy_import.h"

#include "framework/filter_context.h"
#include "tagged/legacy_state.h"

namespace lore {

int16_t LegacyDocumentImport() {
  using namespace legacy;
  constexpr int16_t kEngineFailure = 2;
  FilterContext* ctx = CurrentContext;
  if (!ctx || !DocumentFile || Source.window.file != DocumentFile) return 2;
  LegacySetup();
  if (!ctx->textPass && !ctx->fullPass) return 0;
  // The first record is started before anything is read; it stays the only
  // one of a file without byte 16 or 5, which then answers 3.
  RecordStartHandle();
  if (StopStatus() == 0) State.documentResult = 3;
  while (StopStatus() == 0 && SourceLeft()) {
    if (!State.skipMode && TextRunAppend() != 0) {
      State.paragraphStart = false;
      continue;
    }
    uint8_t b = ByteRead();
    if (State.skipMode) {
      if (b == kSkipToggle) State.skipMode = false;
      continue;
    }
    if (b == kHardSpace || b == kDelete) b = ' ';
    if (b >= 32) {
      ByteAppend(b);
      State.paragraphStart = false;
    } else {
      ControlByteHandle(b);
    }
  }
  if (StopStatus() == 0) RecordEnd();
  if (StopStatus() == 0) return State.documentResult;
  // A cancel keeps what was made and answers 0; an engine failure, which
  // was reported, ends the import with 2.
  RecordEnd();
  return State.cancelled ? 0 : kEngineFailure;
}

}  // namespace lore
