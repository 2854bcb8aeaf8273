// The generic plain-text filter: one record per line on import (the line
// form of the plain-text import, GenericDocumentImport of
// plaintext/ascii_import.h), the text of each record unwrapped on export.
#pragma once

#include <cstdint>

#include "plaintext/ascii_export.h"
#include "plaintext/ascii_import.h"

namespace lore {

// Each record's text as it stands: tabs as TAB, paragraph ends and line
// breaks as CR LF, page breaks as form feed, CR, LF; one CR LF between
// records and nothing after the last.
class GenericWriter final : public TextExportWriter {
 public:
  GenericWriter();

 private:
  void TextByteWrite(uint8_t byte) override;
  void RecordSeparatorWrite() override;

  int16_t WordCharWrite(uint8_t byte);
  int16_t ControlWrite(const char* bytes, uint16_t n);
};

// The generic deliverable's writer main.
int16_t GenericDocumentExport();

}  // namespace lore
