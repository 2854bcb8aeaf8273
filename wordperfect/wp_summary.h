// The document summary packet: revision date, descriptive name, subject,
// author and abstract.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "wordperfect/wp_input.h"

namespace lore {

constexpr size_t kWpSummaryDate = 0;
constexpr size_t kWpSummaryDateSize = 25;
constexpr size_t kWpSummaryName = 26;
constexpr size_t kWpSummaryNameSize = 67;
constexpr size_t kWpSummaryTexts = 115;  // subject, author, typist, abstract
// Longest packet read; the rest of a longer one is not looked at.
constexpr size_t kWpSummaryCap = 8192;

struct WpSummary {
  bool present = false;
  std::string revisionDate;
  std::string title;
  std::string subject;
  std::string author;
  std::string abstract;
};

// Reads the summary packet [pos, pos + length); fields outside the packet stay
// empty. Trailing blanks of the date and the name are removed.
void WpSummaryRead(WpInput& input, uint32_t pos, uint32_t length, WpSummary& summary);

}  // namespace lore
