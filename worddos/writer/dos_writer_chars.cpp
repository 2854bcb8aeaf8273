// Property pages and character runs: the 128-byte page both run kinds
// share, the character record that the character tokens change, and the
// spans whose text is dropped.
#include <cstdlib>
#include <cstring>

#include "engine/requests.h"
#include "export/token_decoders.h"
#include "framework/filter_context.h"
#include "framework/qrx_stream.h"
#include "worddos/writer/dos_writer.h"

namespace lore {

using namespace dos_writer;

namespace {

// Styled, usage 13 (the footnote reference), font code 0, 12 points,
// special character.
constexpr uint8_t kReferenceProperty[] = {0x1B, 0x00, 0x18, 0x40};
constexpr uint8_t kReferenceChar = 5;
constexpr uint8_t kNoProperty = 0;

struct PaletteEntry {
  int16_t red, green, blue;
};
constexpr PaletteEntry kPalette[] = {{0, 0, 0},   {255, 0, 0},   {0, 255, 0},   {0, 0, 255},
                                     {128, 0, 128}, {255, 0, 255}, {255, 255, 0}, {255, 255, 255}};

// Vertical positions in half points: 6 points up or down.
constexpr uint8_t kRaised = 12;
constexpr uint8_t kLowered = 244;

uint32_t RunLimitAt(const DosPageBuilder& page, uint8_t run) {
  return LoadU32le(&page.bytes[prop_page::kRuns + prop_page::kRunSize * run]);
}

uint32_t RunStartAt(const DosPageBuilder& page, uint8_t run) {
  return run == 0 ? LoadU32le(&page.bytes[prop_page::kFirstStart]) : RunLimitAt(page, run - 1);
}

void RunLimitSet(DosPageBuilder& page, uint8_t run, uint32_t limit) {
  StoreU32le(&page.bytes[prop_page::kRuns + prop_page::kRunSize * run], limit);
}

uint16_t RunPropertyAt(const DosPageBuilder& page, uint8_t run) {
  return LoadU16le(&page.bytes[prop_page::kRuns + prop_page::kRunSize * run + 4]);
}

// Takes the last run off the page, leaving its bytes as an unused page has
// them.
void LastRunDrop(DosPageBuilder& page) {
  const uint8_t last = static_cast<uint8_t>(page.Runs() - 1);
  const uint16_t property = RunPropertyAt(page, last);
  uint8_t* at = &page.bytes[prop_page::kPropertyBase + property];
  std::memset(at, 0, at[0] + 1u);
  std::memset(&page.bytes[prop_page::kRuns + prop_page::kRunSize * last], 0, prop_page::kRunSize);
  page.bytes[prop_page::kCount] = last;
}

void BitSet(uint8_t& byte, uint8_t bit, bool on) {
  byte = static_cast<uint8_t>(on ? (byte | bit) : (byte & ~bit));
}

}  // namespace

uint8_t DosWriter::NearestColorIndex(int16_t red, int16_t green, int16_t blue) {
  uint8_t best = 0;
  int bestDistance = INT32_MAX;
  for (uint8_t i = 0; i < sizeof kPalette / sizeof kPalette[0]; ++i) {
    const int distance = std::abs(kPalette[i].red - red) + std::abs(kPalette[i].green - green) +
                         std::abs(kPalette[i].blue - blue);
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

uint8_t DosWriter::FamilyFontCode(uint8_t family) {
  switch (family) {
    case 3: return 0;   // modern: Courier
    case 4: return 32;  // script
    case 5: return 56;  // decorative: Symbol
    default: return 16;  // Times New Roman
  }
}

// Ends the page's last run at the text position and starts one there. A run
// that would hold no character is replaced rather than kept.
void DosWriter::FkpRunAdd(DosPageBuilder& page, const uint8_t* property, uint16_t length,
                          bool paragraph) {
  if (length == 0) {
    property = &kNoProperty;
    length = 1;
  }
  if (page.Runs() > 0 && RunStartAt(page, page.Runs() - 1) == textPosition) LastRunDrop(page);

  uint16_t freeSpace = kPageFree;
  uint8_t runs = page.Runs();
  if (runs == 0) {
    StoreU32le(&page.bytes[prop_page::kFirstStart], textPosition);
  } else {
    RunLimitSet(page, runs - 1, textPosition);
    const uint32_t lowest = RunPropertyAt(page, runs - 1);
    const uint32_t needed = prop_page::kRunSize * (runs + 1u);
    freeSpace = static_cast<uint16_t>(lowest > needed ? lowest - needed : 0);
  }
  if (freeSpace < length + 1u) {
    FileWrite(paragraph ? &paraTemp_ : &charTemp_, page.bytes.data(), kDosPageSize);
    page = DosPageBuilder{};
    StoreU32le(&page.bytes[prop_page::kFirstStart], textPosition);
    freeSpace = kPageFree;
    runs = 0;
  }
  const auto offset =
      static_cast<uint16_t>(freeSpace + prop_page::kRunSize * (runs + 1u) - length - 1u);
  uint8_t* run = &page.bytes[prop_page::kRuns + prop_page::kRunSize * runs];
  StoreU32le(run, textPosition);  // ends where the next run starts
  StoreU16le(run + 4, offset);
  page.bytes[prop_page::kPropertyBase + offset] = static_cast<uint8_t>(length);
  std::memcpy(&page.bytes[prop_page::kPropertyBase + offset + 1], property, length);
  page.bytes[prop_page::kCount] = static_cast<uint8_t>(runs + 1);
}

// The last run ends at the text position; one that would hold nothing is
// dropped when the page has others.
void DosWriter::PageFinish(DosPageBuilder& page) {
  const uint8_t runs = page.Runs();
  if (runs == 0) {
    StoreU32le(&page.bytes[prop_page::kFirstStart], textPosition);
    return;
  }
  if (runs > 1 && RunStartAt(page, runs - 1) == textPosition) {
    LastRunDrop(page);
    return;
  }
  RunLimitSet(page, runs - 1, textPosition);
}

// The last page joins the full ones; all of them go to the output.
void DosWriter::PagesWrite(DosPageBuilder& page, BufferedFile& temp) {
  PageFinish(page);
  FileWrite(&temp, page.bytes.data(), kDosPageSize);
  FileRewind(&temp);
  uint8_t piece[kDosPageSize];
  for (;;) {
    const int32_t n = FileRead(&temp, piece, kDosPageSize);
    if (n <= 0) break;
    OutputPut(piece, static_cast<size_t>(n));
  }
}

// The shortest prefix of the record that carries its values.
void DosWriter::CharRunClose() {
  const std::array<uint8_t, kChpSize>& c = pendingChars_;
  uint16_t length = 0;
  if (c[chp::kStyle] & chp::kStyledBit) {
    length = 1;
  } else if (c[chp::kColor] & chp::kColorMask) {
    length = 8;
  } else if (c[chp::kPosition] != 0) {
    length = 6;
  } else if (c[chp::kLines] & (chp::kUnderlineBit | chp::kStrikeoutBit | chp::kHiddenBit)) {
    length = 4;
  } else if (c[chp::kSize] != chp::kDefaultSize) {
    length = 3;
  } else if (c[chp::kFont] != 0) {
    length = 2;
  }
  FkpRunAdd(charPage_, c.data(), length, false);
  pendingRuns = static_cast<uint8_t>(pendingRuns & ~kPendingCharRun);
}

void DosWriter::FootnoteReferenceRunAdd() {
  FkpRunAdd(charPage_, kReferenceProperty, sizeof kReferenceProperty, false);
}

uint8_t DosWriter::FootnoteReferenceChar() const { return kReferenceChar; }

int16_t DosWriter::CharTokenHandle() {
  uint8_t subCode = 0;
  if (HostByteGet(subCode) != 0) return 0;
  CharFormat given;
  uint16_t mask = 0;
  CharTokenRead(Reader(), subCode, mask, given);

  std::array<uint8_t, kChpSize>& c = pendingChars_;
  const std::array<uint8_t, kChpSize>& base = baseChars_;
  auto attribute = [&](uint8_t hostBit, size_t byte, uint8_t bit) {
    const bool on = (mask & hostBit) ? (given.attributes & hostBit) != 0 : (base[byte] & bit) != 0;
    BitSet(c[byte], bit, on);
  };
  constexpr uint8_t kFontCodeMask = 0xFC;
  switch (subCode) {
    case kCharBold: attribute(kAttrBold, chp::kFont, chp::kBoldBit); break;
    case kCharItalic: attribute(kAttrItalic, chp::kFont, chp::kItalicBit); break;
    case kCharUnderline: attribute(kAttrUnderline, chp::kLines, chp::kUnderlineBit); break;
    case kCharStrikeout: attribute(kAttrStrikeout, chp::kLines, chp::kStrikeoutBit); break;
    case kCharHidden: attribute(kAttrHidden, chp::kLines, chp::kHiddenBit); break;
    case kCharFont: {
      const uint8_t code = (mask & kHasFont) ? static_cast<uint8_t>(FamilyFontCode(given.family) << 2)
                                             : static_cast<uint8_t>(base[chp::kFont] & kFontCodeMask);
      c[chp::kFont] = static_cast<uint8_t>((c[chp::kFont] & ~kFontCodeMask) | code);
      break;
    }
    case kCharSize: {
      // Twentieths of a point to half points.
      const uint32_t halfPoints = given.size / 10u;
      c[chp::kSize] = (mask & kHasSize) ? static_cast<uint8_t>(halfPoints > 255 ? 255 : halfPoints)
                                        : base[chp::kSize];
      break;
    }
    case kCharColor: {
      const uint8_t index = (mask & kHasColor)
                                ? NearestColorIndex(given.color.red, given.color.green, given.color.blue)
                                : static_cast<uint8_t>(base[chp::kColor] & chp::kColorMask);
      c[chp::kColor] = static_cast<uint8_t>((c[chp::kColor] & ~chp::kColorMask) | index);
      break;
    }
    case kCharOffset:
      if (mask & kHasOffset) {
        c[chp::kPosition] = given.offset < 0 ? kRaised : given.offset > 0 ? kLowered : 0;
      } else {
        c[chp::kPosition] = base[chp::kPosition];
      }
      break;
    default:
      // The style id, the attributes Word for DOS has no place for, the
      // background colour and comments: consumed, nothing changes.
      return 0;
  }
  pendingRuns = static_cast<uint8_t>(pendingRuns | kPendingCharRun);
  return 0;
}

// The text of a jump destination or a bookmark is dropped, token by token,
// up to the span's end.
int16_t DosWriter::SpanBeginHandle() { return DroppedSpansSkip(SpanBeginRead(Reader())); }

int16_t DosWriter::SpanEndHandle() {
  SpanEndRead(Reader());
  return 0;
}

}  // namespace lore
