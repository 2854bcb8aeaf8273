/*
 * Keeps handlers in a flat array indexed by two letters; a pair without a handler, or a code not
 * made of letters, is reported as unrecognised.
 */
#include "tagged/code_table.h"

#include "tagged/parse_errors.h"

namespace lore {

namespace {

uint16_t CodeIndex(uint8_t first, uint8_t second) {
  // The second letter picks the row: 'A','U' gives 20 * 26 + 0 = 520. Callers check IsLetters
  // first, which keeps the index inside the table.
  return static_cast<uint16_t>((second - 'A') * 26 + (first - 'A'));
}

}  // namespace

void CodeUnrecognised(TagCode code) { ParseErrorReport(parse_error::kUnrecognised, code); }

void CodeTableClear(CodeTable& table) {
  for (CodeHandler& entry : table.entries) entry = CodeUnrecognised;
}

void CodeTableSet(CodeTable& table, char a, char b, CodeHandler handler) {
  const TagCode code = MakeCode(a, b);
  if (!code.IsLetters()) return;
  table.entries[CodeIndex(code.first, code.second)] = handler;
}

void CodeDispatch(const CodeTable& table, TagCode code) {
  if (!code.IsLetters()) {
    CodeUnrecognised(code);
    return;
  }
  CodeHandler handler = table.entries[CodeIndex(code.first, code.second)];
  (handler != nullptr ? handler : CodeUnrecognised)(code);
}

}  // namespace lore
