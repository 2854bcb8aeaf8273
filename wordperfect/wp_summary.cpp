#include "wordperfect/wp_summary.h"

#include <vector>

#include "platform/bytes.h"

namespace lore {
namespace {

// Text of a fixed field with trailing blanks (and NULs) removed; control
// bytes become blanks.
std::string FieldText(ByteCursor field) {
  std::string text;
  uint8_t b = 0;
  while (field.U8(b)) text.push_back(static_cast<char>(b < 0x20 ? ' ' : b));
  size_t end = text.find('\0');
  if (end != std::string::npos) text.resize(end);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The next NUL-terminated text; a text that runs to the end of the packet
// ends there.
std::string NextText(ByteCursor& c) {
  std::string text;
  uint8_t b = 0;
  while (c.U8(b) && b != 0) text.push_back(static_cast<char>(b < 0x20 ? ' ' : b));
  return text;
}

ByteCursor Field(const ByteCursor& packet, size_t off, size_t len) {
  if (off >= packet.size()) return packet.Window(packet.size(), 0);
  return packet.Window(off, len < packet.size() - off ? len : packet.size() - off);
}

}  // namespace

void WpSummaryRead(WpInput& input, uint32_t pos, uint32_t length, WpSummary& summary) {
  summary = WpSummary{};
  size_t size = length < kWpSummaryCap ? length : kWpSummaryCap;
  std::vector<uint8_t> bytes(size);
  ByteCursor packet = input.CursorAt(pos, size, bytes.data());
  if (!packet.ok()) return;
  summary.present = true;
  summary.revisionDate = FieldText(Field(packet, kWpSummaryDate, kWpSummaryDateSize));
  summary.title = FieldText(Field(packet, kWpSummaryName, kWpSummaryNameSize));
  if (kWpSummaryTexts >= packet.size()) return;
  ByteCursor texts = packet.Window(kWpSummaryTexts, packet.size() - kWpSummaryTexts);
  summary.subject = NextText(texts);
  summary.author = NextText(texts);
  NextText(texts);  // typist
  summary.abstract = NextText(texts);
}

}  // namespace lore
