// The summary block: title, author, keywords, comment and revision date.
#include <cstdint>
#include <cstring>
#include <string>

#include "framework/buffered_file.h"
#include "framework/builders_docinfo.h"
#include "framework/small_builders.h"
#include "platform/bytes.h"
#include "worddos/dos_import.h"

namespace lore {
namespace {

// Offsets of the word offsets in the block, each relative to the block.
namespace summary {
constexpr uint16_t kTitle = 0;
constexpr uint16_t kAuthor = 2;
constexpr uint16_t kKeywords = 6;  // stored as "Subject"
constexpr uint16_t kComment = 8;
constexpr uint16_t kRevisionDate = 12;
}  // namespace summary

constexpr size_t kTitleMax = 40;
constexpr size_t kAuthorMax = 40;
constexpr size_t kSubjectMax = 80;
constexpr size_t kCommentMax = 220;
constexpr size_t kDateMax = 8;  // the dates follow one another without a NUL

// The text whose offset word lies at `block` + `at`: up to `max` bytes, to
// the first NUL; control bytes read as blanks. Bytes past the file's end
// read as zeros. A text of blanks alone counts as none.
std::string SummaryText(BufferedFile* file, uint32_t block, uint16_t at, size_t max) {
  uint8_t word[2] = {};
  FileReadAt(file, block + at, word, sizeof word);
  uint8_t bytes[kCommentMax] = {};
  FileReadAt(file, block + LoadU16le(word), bytes, static_cast<uint16_t>(max));
  std::string text;
  for (size_t i = 0; i < max && bytes[i] != 0; ++i) text.push_back(static_cast<char>(bytes[i] < 0x20 ? ' ' : bytes[i]));
  if (text.find_first_not_of(' ') == std::string::npos) text.clear();
  return text;
}

void ItemStore(SummaryItem* (*make)(SummaryItem*), const std::string& text) {
  if (text.empty()) return;
  SummaryItem item;
  make(&item);
  SummaryTextStore(item, text.c_str());
}

}  // namespace

void DosSummaryRead(DosReader& r) {
  const uint32_t block = static_cast<uint32_t>(r.header.summaryPage) * kDosPageSize;
  const std::string title = SummaryText(r.text, block, summary::kTitle, kTitleMax);
  if (!title.empty()) {
    char buffer[kTitleSize];
    TitleBufferNew(buffer);
    if (TitleTextSet(buffer, title.c_str()) == 0) TitleApply(buffer);
  }
  ItemStore(SummaryAuthorNew, SummaryText(r.text, block, summary::kAuthor, kAuthorMax));
  ItemStore(SummarySubjectNew, SummaryText(r.text, block, summary::kKeywords, kSubjectMax));
  ItemStore(SummaryCommentNew, SummaryText(r.text, block, summary::kComment, kCommentMax));
  ItemStore(SummaryRevisionDateNew, SummaryText(r.text, block, summary::kRevisionDate, kDateMax));
}

}  // namespace lore
