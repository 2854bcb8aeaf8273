// Document information: the lorebank title and the summary texts stored as
// class-2 resources ("Author", "Subject", "Abstract", "Comment",
// "Revision Date", "Query", "Title Page").
#pragma once

#include <cstdint>

#include "framework/builders_common.h"

namespace lore {

struct BufferedFile;

constexpr size_t kSummaryNameSize = 20;
// Summary texts are shorter than 64 KB.
constexpr uint32_t kSummaryLengthLimit = 65536;
// Size of the title buffers.
constexpr size_t kTitleSize = 128;

struct SummaryItem {
  uint16_t length = 0;
  char name[kSummaryNameSize] = {};  // the class-2 resource's name
};

// Copies a title (1 when it is refused) into a 128-byte buffer.
int16_t TitleTextSet(char* title, const char* text);
// Sets the lorebank's title when it is still empty: 1 for an empty title or
// when the lorebank's properties cannot be read; 0 in the text pass.
int16_t TitleApply(const char* title);

// 1 for a length of 64 KB or more.
int16_t SummaryLengthSet(SummaryItem& item, uint32_t length);
// Names the item; 1 when the name does not fit.
int16_t SummaryNameSet(SummaryItem& item, const char* name);
// Stores the item's text, read from the file at its current position, as the
// class-2 resource of the item's name; control bytes become spaces and a
// file that ends early gives the bytes it has. The text pass skips the
// bytes. 1 for a length of 0.
int16_t SummaryTextFromFile(SummaryItem& item, BufferedFile* file);
// Stores a NUL-terminated text as the item's resource.
int16_t SummaryTextStore(SummaryItem& item, const char* text);

}  // namespace lore
