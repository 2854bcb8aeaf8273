/*
 * Exports record text as plain bytes: the constructor installs handlers for four control codes in
 * the inherited dispatcher, and TextByteWrite sends bytes below kFirstTextByte there while writing
 * the rest unchanged. Both kinds of output pass a Suppressed() check before they reach Emit.
 */
#include "plaintext/generic.h"

namespace lore {

namespace {

// Returned by a handler that emitted nothing because Suppressed() held; 0 means the bytes went
// out.
constexpr int16_t kHandlerSuppressed = 1;

}  // namespace

GenericWriter::GenericWriter() {
  tokens_.Install(kCodeTab,
                  [](TokenWriter& w) { return static_cast<GenericWriter&>(w).ControlWrite("\t", 1); });
  tokens_.Install(kCodeParagraphEnd, [](TokenWriter& w) {
    return static_cast<GenericWriter&>(w).ControlWrite("\r\n", 2);
  });
  tokens_.Install(kCodeLineBreak, [](TokenWriter& w) {
    return static_cast<GenericWriter&>(w).ControlWrite("\r\n", 2);
  });
  tokens_.Install(kCodeBodyEnd, [](TokenWriter& w) {
    return static_cast<GenericWriter&>(w).ControlWrite("\f\r\n", 3);
  });
}

void GenericWriter::TextByteWrite(uint8_t byte) {
  if (byte < kFirstTextByte)
    tokens_.Dispatch(byte, *this);
  else
    WordCharWrite(byte);
}

int16_t GenericWriter::WordCharWrite(uint8_t byte) {
  if (Suppressed()) return kHandlerSuppressed;
  Emit(&byte, 1);
  return 0;
}

int16_t GenericWriter::ControlWrite(const char* bytes, uint16_t n) {
  if (Suppressed()) return kHandlerSuppressed;
  Emit(bytes, n);
  return 0;
}

void GenericWriter::RecordSeparatorWrite() { ControlWrite("\r\n", 2); }

int16_t GenericDocumentExport() {
  GenericWriter writer;
  return writer.DocumentExport();
}

}  // namespace lore
