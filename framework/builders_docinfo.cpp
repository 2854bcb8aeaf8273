/*
 * Stores a document's title and its summary items in the lorebank, each item as a resource of its
 * own. The length and name of a SummaryItem must be set before SummaryTextFromFile, which takes
 * the text from the file's current position; SummaryTextStore needs only the name. In the text
 * pass nothing is stored, but the file still moves past the text.
 */
#include "framework/builders_docinfo.h"

#include <cstring>

#include "engine/requests.h"
#include "framework/buffered_file.h"

namespace lore {
namespace {

constexpr uint16_t kSummaryPiece = 256;
constexpr uint8_t kSpace = 0x20;
// The longest text that one write can store with its NUL.
constexpr size_t kSummaryTextMax = 0xFFFE;

uint32_t Bank() { return BuilderContext().lorebankHandle; }

}  // namespace

int16_t TitleTextSet(char* title, const char* text) {
  if (!title || BuilderNameRefused(text)) return kBuildRefused;
  // The caller's buffer needs room for up to 128 bytes, since an accepted text has at most 127
  // characters.
  std::memcpy(title, text, std::strlen(text) + 1);
  return kBuildOk;
}

int16_t TitleApply(const char* title) {
  if (!title || title[0] == '\0') return kBuildRefused;
  if (TextPassOn()) return kBuildOk;
  char current[kTitleSize] = {};
  DatabaseInfo info;
  info.Prepare(current);
  if (DatabaseInfoGet(Bank(), &info) != 0) return kBuildRefused;
  // A title the lorebank already has is kept, and that counts as success.
  if (current[0] != '\0') return kBuildOk;
  return BuilderStatus(DatabaseTitleSet(Bank(), title));
}

int16_t SummaryLengthSet(SummaryItem& item, uint32_t length) {
  if (length >= kSummaryLengthLimit) return kBuildRefused;
  item.length = static_cast<uint16_t>(length);
  return kBuildOk;
}

int16_t SummaryNameSet(SummaryItem& item, const char* name) {
  if (!name) return kBuildRefused;
  const size_t length = strnlen(name, kSummaryNameSize);
  if (length == kSummaryNameSize) return kBuildRefused;
  std::memset(item.name, 0, sizeof item.name);
  std::memcpy(item.name, name, length);
  return kBuildOk;
}

int16_t SummaryTextFromFile(SummaryItem& item, BufferedFile* file) {
  if (item.length == 0) return kBuildRefused;
  if (!file) return kBuildRefused;
  if (TextPassOn()) {
    FileSeek(file, item.length, kSeekCurrent);
    return kBuildOk;
  }
  uint32_t handle = 0;
  // The result is held back until the text has been read, so a failed creation still moves the
  // file past the item.
  const int16_t created = ResourceCreate(Bank(), item.name, kClassDocumentInfo, 0, nullptr,
                                         &handle);
  int16_t written = 0;
  uint32_t left = item.length;
  uint8_t piece[kSummaryPiece];
  while (left > 0) {
    // An item of 600 bytes is read as 256, 256 and 88.
    const uint16_t want = static_cast<uint16_t>(left < kSummaryPiece ? left : kSummaryPiece);
    const int32_t got = FileRead(file, piece, want);
    if (got <= 0) break;
    // Control bytes, NUL included, become spaces, so the only NUL stored is the terminator added
    // after the loop; a tab or line break turns into a space too.
    for (int32_t i = 0; i < got; ++i)
      if (piece[i] < kSpace) piece[i] = kSpace;
    left -= static_cast<uint32_t>(got);
    // After a failed write the loop goes on reading but stores no more, which keeps the first
    // error.
    if (created == 0 && written == 0)
      written = ResourceWrite(handle, piece, static_cast<uint16_t>(got));
  }
  if (created != 0) return BuilderStatus(created);
  const uint8_t terminator = 0;
  if (written == 0) written = ResourceWrite(handle, &terminator, 1);
  const int16_t closed = ResourceClose(handle);
  return BuilderStatus(written != 0 ? written : closed);
}

int16_t SummaryTextStore(SummaryItem& item, const char* text) {
  if (TextPassOn()) return kBuildOk;
  if (!text) return kBuildRefused;
  // The limit keeps length + 1 within 16 bits: 0xFFFE characters make a write of 0xFFFF bytes.
  const size_t length = strnlen(text, kSummaryTextMax + 1);
  if (length > kSummaryTextMax) return kBuildRefused;
  uint32_t handle = 0;
  if (ResourceCreate(Bank(), item.name, kClassDocumentInfo, 0, nullptr, &handle) != 0)
    return kBuildOk;
  const int16_t written = ResourceWrite(handle, text, static_cast<uint16_t>(length + 1));
  const int16_t closed = ResourceClose(handle);
  return BuilderStatus(written != 0 ? written : closed);
}

}  // namespace lore
