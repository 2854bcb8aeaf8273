/*
 * Gathers a lorebank's title and descriptive texts and lays them out as the opening bytes of a
 * WordPerfect document. WpSummaryTextsGet reads the texts through the running export's context,
 * and WpPrefixWrite appends the pieces to the sink in file order. The index holds absolute
 * positions, so the sink must stand at 0 and no fixed piece may change size alone. Only the
 * summary varies in length, which is why two index fields are patched afterwards.
 */
#include "wordperfect/wp_writer_prefix.h"

#include <cstring>

#include "engine/requests.h"
#include "framework/builders_docinfo.h"
#include "framework/filter_context.h"
#include "wordperfect/wp_header.h"
#include "wordperfect/wp_prefix.h"
#include "wordperfect/wp_summary.h"

namespace lore {

namespace {

constexpr uint16_t kIndexBlockMark = 0xFFFB;
// Counts the ten-byte block heading along with the four ten-byte entries: 5 x 10 = 50 bytes, from
// position 16 to packet 6 at 66.
constexpr uint16_t kIndexBlockEntries = 5;
constexpr uint8_t kPacketSix[kWpPacketSixSize] = {0x08, 0x00, 0x7C, 0x00, 0x78, 0x00, 0x00, 0x00};
constexpr char kProductName[] = "Kavro Orbel Lorebank";
constexpr uint8_t kSummaryEnd[12] = {0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF};
constexpr uint16_t kDocumentInfoClass = 2;
constexpr uint16_t kSummaryReadSize = 4096;

static_assert(kWpSummaryName == kWpSummaryDateSize + 1, "the name follows the date and its NUL");
static_assert(kWpSummaryTexts == kWpSummaryName + kWpOutTitleSize + sizeof kProductName,
              "the texts follow the name and the product");
static_assert(kWpOutPacket6 == kWpIndexFirstBlock + kWpIndexBlockSize, "packet 6 follows the index");
static_assert(kWpOutSummary == kWpOutPacket6 + kWpPacketSixSize, "the summary follows packet 6");

void Entry(WpSink& s, uint16_t type, uint32_t length, uint32_t position) {
  s.Word(type);
  s.Long(length);
  s.Long(position);
}

void Blanks(WpSink& s, size_t n) {
  for (size_t i = 0; i < n; ++i) s.Byte(' ');
}

void Text(WpSink& s, const std::string& text, size_t max) {
  s.Bytes(text.data(), text.size() < max ? text.size() : max);
}

// The text of a class-2 resource without its NUL, at most `max` bytes.
std::string InfoText(const char* name, size_t max) {
  const uint32_t bank = CurrentContext->lorebankHandle;
  uint32_t id = 0;
  uint32_t handle = 0;
  if (ResourceFind(bank, name, kDocumentInfoClass, &id) != 0) return {};
  if (ResourceOpen(bank, id, 0, nullptr, &handle) != 0) return {};
  static_assert(kSummaryReadSize > kWpOutAbstractMax, "the read holds every field");
  char buffer[kSummaryReadSize];
  uint16_t count = kSummaryReadSize;
  std::string text;
  // The count includes a closing NUL, which is dropped: "Ann" read as 4 bytes gives n = 3. A count
  // of 1 is a bare NUL and leaves the text empty.
  if (ResourceRead(handle, buffer, &count) == 0 && count > 1 && count <= kSummaryReadSize) {
    const size_t n = count - 1u;
    text.assign(buffer, n < max ? n : max);
  }
  ResourceClose(handle);
  return text;
}

}  // namespace

uint32_t WpPrefixWrite(WpSink& s, const WpSummaryTexts& texts) {
  // Header; the document area's position follows at the end.
  s.Bytes(kWpSignature, sizeof kWpSignature);
  s.Long(0);
  s.Byte(kWpProductWordPerfect);
  s.Byte(kWpFileTypeDocument);
  s.Byte(kWpMajorVersion5);
  s.Byte(kWpMinorVersion51);
  s.Word(0);  // not encrypted
  s.Word(0);

  // One index block of four entries; the summary's length and the picture
  // table's position are patched once the summary is written.
  s.Word(kIndexBlockMark);
  s.Word(kIndexBlockEntries);
  s.Word(static_cast<uint16_t>(kWpIndexBlockSize));
  s.Long(0);  // no next block
  Entry(s, kWpPacketSix, kWpPacketSixSize, kWpOutPacket6);
  Entry(s, kWpPacketSummary, 0, kWpOutSummary);
  Entry(s, kWpPacketPictureTable, kWpPictureTableSize, 0);
  Entry(s, kWpPacketEnd, 0, 0);
  s.Bytes(kPacketSix, sizeof kPacketSix);

  // Summary: an empty date, the title, the product, then the texts.
  Blanks(s, kWpSummaryDateSize);
  s.Byte(0);
  const size_t title = texts.title.size() < kWpOutTitleSize ? texts.title.size() : kWpOutTitleSize;
  s.Bytes(texts.title.data(), title);
  // The title has no NUL of its own, so blanks must fill all 68 bytes to keep the product name at
  // its offset; a 12-byte title takes 56.
  Blanks(s, kWpOutTitleSize - title);
  s.Bytes(kProductName, sizeof kProductName);
  Text(s, texts.subject, kWpOutSubjectMax);
  s.Byte(0);
  Text(s, texts.author, kWpOutAuthorMax);
  s.Byte(0);
  // The author's NUL is already written; this one forms an empty string, so the abstract is the
  // fourth text after the product name.
  s.Byte(0);
  Text(s, texts.abstract, kWpOutAbstractMax);
  s.Byte(0);
  s.Byte(0);
  s.Byte(0);
  s.Bytes(kSummaryEnd, sizeof kSummaryEnd);

  const uint32_t pictures = s.Position();
  s.LongAt(kWpOutPicturesPosField, pictures);
  // The picture table starts where the summary ends, so a table at 300 gives a summary length of
  // 300 - 74 = 226.
  s.LongAt(kWpOutSummaryLengthField, pictures - kWpOutSummary);
  s.Word(0);  // no pictures
  return pictures;
}

WpSummaryTexts WpSummaryTextsGet() {
  WpSummaryTexts texts;
  // The title request and InfoText both need the context; without one all four texts stay empty.
  if (!CurrentContext) return texts;
  char title[kTitleSize] = {};
  DatabaseInfo info;
  info.Prepare(title);
  if (DatabaseInfoGet(CurrentContext->lorebankHandle, &info) == 0) {
    title[kTitleSize - 1] = '\0';
    texts.title = title;
  }
  texts.subject = InfoText("Subject", kWpOutSubjectMax);
  texts.author = InfoText("Author", kWpOutAuthorMax);
  texts.abstract = InfoText("Abstract", kWpOutAbstractMax);
  return texts;
}

}  // namespace lore
