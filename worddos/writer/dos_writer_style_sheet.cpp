// The style sheet written beside the document: one entry per style code the
// paragraphs carry, each with a character run and a paragraph page of its
// own; and the links, of which popups become footnotes.
#include <cstdio>
#include <cstring>

#include "framework/filter_context.h"
#include "worddos/writer/dos_writer.h"

namespace lore {

using namespace dos_writer;

namespace {

constexpr char kNormalSheet[] = "Normal.sty";
constexpr char kSheetExtension[] = "sty";
constexpr uint16_t kSheetMode = kFileModeReadWrite | kFileModeCreate;
// One byte less than the header field, so the longest name accepted still has a zero after it.
constexpr size_t kSheetNameMax = dos_header::kStyleSheetSize - 1;

constexpr uint32_t kEntrySize = 32;
constexpr uint32_t kEntriesPerCharPage = 5;
constexpr size_t kEntryNumber = 1;
constexpr size_t kEntryName = 3;
constexpr size_t kEntryNameSize = 28;
constexpr size_t kEntryEnd = 31;
constexpr uint8_t kEntryEndByte = 10;
// Each run's property takes a length byte plus kChpSize bytes, so the step must stay at least
// kChpSize + 1 or one property would overwrite the next. The five runs of a page sit at offsets
// 50, 60, 70, 80 and 90.
constexpr uint16_t kEntryCharProperty = 50;   // + 10 per run
constexpr uint16_t kEntryCharPropertyStep = 10;
constexpr uint16_t kEntryParaProperty = 12;

namespace sheet {
constexpr size_t kEntriesEnd = 14;
constexpr size_t kParaPage = 18;
constexpr size_t kEndPages[] = {20, 22, 24, 26, 28, 106, 118, 120};
constexpr size_t kVersion = 116;
constexpr uint8_t kVersionValue = 3;
constexpr size_t kSheetFlag = 117;
constexpr uint8_t kSheetFlagValue = 1;
}  // namespace sheet

}  // namespace

// Lays the sheet out as header, entries, character pages from page k, then one paragraph page per
// entry from page p. It borrows pendingPara_, pendingParaLength_ and baseChars_ as the export left
// them, so it must run after the last paragraph run is stored.
int16_t DosWriter::StyleSheetWrite() {
  char* nameField = reinterpret_cast<char*>(&header_[dos_header::kStyleSheet]);
  std::memset(nameField, 0, dos_header::kStyleSheetSize);
  // The entries are the styles that got a code of their own.
  const uint32_t n = styleCount_ < kCodedSlots ? styleCount_ : kCodedSlots;
  if (n == 0) {
    std::memcpy(nameField, kNormalSheet, sizeof kNormalSheet);
    return 0;
  }

  // Beside the output, named after it; the header names it bare. A sheet
  // that cannot be made leaves the document with the normal one.
  char path[kFilePathSize];
  const char* slash = nullptr;
  BufferedFile file;
  FileNew(&file);
  const bool named = PathExtensionReplace(CurrentContext->path, kSheetExtension, path, sizeof path);
  if (named) slash = std::strrchr(path, '/');
  const char* bare = slash ? slash + 1 : path;
  // The order of the tests matters: path is examined only once it has been built, and the file is
  // created only when its name fits the header.
  if (!named || std::strlen(bare) > kSheetNameMax || FileOpen(&file, kSheetMode, path) != 0) {
    std::memcpy(nameField, kNormalSheet, sizeof kNormalSheet);
    return kShortWriteStatus;
  }
  // Copied without its terminator; the cleared field supplies the zero.
  std::memcpy(nameField, bare, std::strlen(bare));

  // Rounds up to whole pages: 352 bytes in 128-byte pages give 351 / 128 + 1 = 3, and 384 bytes
  // still give 3, so k is the first page after the entries.
  const auto k = static_cast<uint32_t>((kDosHeaderSize + kEntrySize * n - 1) / kDosPageSize + 1);
  // With seven entries, 7 / 5 + 1 = 2 character pages lie between k and p.
  const uint32_t p = k + n / kEntriesPerCharPage + 1;
  std::array<uint8_t, kDosHeaderSize> head{};
  StoreU16le(&head[dos_header::kIdent], kDosIdent);
  StoreU16le(&head[dos_header::kDocType], kDosTypeStyleSheet);
  StoreU16le(&head[dos_header::kTool], kDosTool);
  // A byte offset, while the fields set after it hold page numbers.
  StoreU32le(&head[sheet::kEntriesEnd], static_cast<uint32_t>(kDosHeaderSize + kEntrySize * n));
  StoreU16le(&head[sheet::kParaPage], static_cast<uint16_t>(p));
  for (size_t offset : sheet::kEndPages) StoreU16le(&head[offset], static_cast<uint16_t>(p + n));
  head[sheet::kVersion] = sheet::kVersionValue;
  head[sheet::kSheetFlag] = sheet::kSheetFlagValue;
  FileWrite(&file, head.data(), kDosHeaderSize);
  FilePositionSet(&file, (p + n) * kDosPageSize);

  pendingPara_[pap::kStyle] = static_cast<uint8_t>(kUsageStandard << 1);
  // At least the style byte is stored, even if no paragraph raised the length.
  const uint8_t paraLength = pendingParaLength_ > 0 ? pendingParaLength_ : 1;
  DosPageBuilder charPage;
  DosPageBuilder paraPage;
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t start = kDosHeaderSize + kEntrySize * i;
    const uint32_t m = i % kEntriesPerCharPage;
    if (m == 0) {
      charPage = DosPageBuilder{};
      StoreU32le(&charPage.bytes[prop_page::kFirstStart], start);
    }
    const auto charOffset = static_cast<uint16_t>(kEntryCharProperty + kEntryCharPropertyStep * m);
    uint8_t* run = &charPage.bytes[prop_page::kRuns + prop_page::kRunSize * m];
    StoreU32le(run, start + kEntrySize);
    StoreU16le(run + 4, charOffset);
    // The full record is stored here, not the shortest prefix that CharRunClose picks.
    charPage.bytes[prop_page::kPropertyBase + charOffset] = kChpSize;
    std::memcpy(&charPage.bytes[prop_page::kPropertyBase + charOffset + 1], baseChars_.data(),
                kChpSize);
    charPage.bytes[prop_page::kCount] = static_cast<uint8_t>(m + 1);

    paraPage = DosPageBuilder{};
    StoreU32le(&paraPage.bytes[prop_page::kFirstStart], start);
    StoreU32le(&paraPage.bytes[prop_page::kRuns], start + kEntrySize);
    StoreU16le(&paraPage.bytes[prop_page::kRuns + 4], kEntryParaProperty);
    paraPage.bytes[prop_page::kPropertyBase + kEntryParaProperty] = paraLength;
    std::memcpy(&paraPage.bytes[prop_page::kPropertyBase + kEntryParaProperty + 1],
                pendingPara_.data(), paraLength);
    paraPage.bytes[prop_page::kCount] = 1;

    uint8_t entry[kEntrySize];
    // Slots are filled in the order codes are handed out, so the first n hold the codes that the
    // paragraphs refer to.
    entry[0] = slots_[i].code;
    char number[4];
    // Two digits counted from 01; only those two are copied, without the terminator.
    std::snprintf(number, sizeof number, "%02u", static_cast<unsigned>((i + 1) % 100));
    std::memcpy(&entry[kEntryNumber], number, 2);
    std::memset(&entry[kEntryName], ' ', kEntryNameSize);
    entry[kEntryEnd] = kEntryEndByte;
    FileWriteAt(&file, start, entry, kEntrySize);
    // A page goes out when its fifth run is in or the entries end: with seven entries, at i = 4 to
    // page k and at i = 6 to page k + 1.
    if (m == kEntriesPerCharPage - 1 || i == n - 1)
      FileWriteAt(&file, (k + i / kEntriesPerCharPage) * kDosPageSize, charPage.bytes.data(),
                  kDosPageSize);
    FileWriteAt(&file, (p + i) * kDosPageSize, paraPage.bytes.data(), kDosPageSize);
  }
  // The last paragraph page is stored once more at p + n, the page number that the kEndPages
  // fields carry.
  FileWriteAt(&file, (p + n) * kDosPageSize, paraPage.bytes.data(), kDosPageSize);
  FileClose(&file, 0);
  return 0;
}

int16_t DosWriter::LinkTokenHandle() { return PopupLinkHandle(); }

}  // namespace lore
