/*
 * Turns stored style records into the comma-led attribute lists of the tagged syntax. A record is
 * read whole into a local buffer, decoded into a format structure and then written item by item: a
 * character style gives what its presence bits mark, a paragraph style what differs from fixed
 * defaults. The border, tab and font-suffix writers work on plain format structures, so codes
 * within running text use them too. Names pass through the running export's cache when it has one.
 */
#include "tagged/tag_writer_styles.h"

#include <cstdio>
#include <cstring>

#include "engine/requests.h"
#include "export/format_record_load.h"
#include "framework/filter_context.h"
#include "framework/messages.h"
#include "tagged/tag_writer_output.h"
#include "tagged/tag_writer_state.h"

namespace lore {

namespace {

constexpr uint16_t kResourceRead = 0;
constexpr char kLineEnd[] = ">\r\n";
// Exactly one line, the spacing a style need not give.
constexpr uint16_t kSingleSpacing = 0x0001;
// Twelve points, the size a style need not give.
constexpr uint16_t kDefaultSize = 240;
constexpr char kDefaultFont[] = "Times New Roman";

// The index is the bit number, shared by the presence and the attributes byte: bit 2 (0x04) is
// "UN".
constexpr const char* kAttributeLetters[8] = {"BD", "IT", "UN", "SO", "HD", "CD", "OU", "SH"};
constexpr const char* kJustifyKeywords[4] = {nullptr, "CN", "RT", "FL"};
constexpr const char* kTabAlignments[4] = {",NM", ",CN", ",RT", ",CA"};
constexpr const char* kTabLeaders[5] = {",NO", ",DS", ",DO", ",DA", ",UN"};
constexpr const char* kFontFamilies[6] = {nullptr, ",SR", ",SN", ",FP", ",SC", ",DV"};

BufferedFile* DefinitionOut() {
  return CurrentTagWriter ? CurrentTagWriter->definitionFile : nullptr;
}

uint32_t Bank() { return CurrentContext ? CurrentContext->lorebankHandle : 0; }

void ColorWrite(const char* code, const ColorValue& color, bool markDefault, BufferedFile* file) {
  TagFormat(file, ",%s:%i,%i,%i%s", code, color.red, color.green, color.blue,
            markDefault && color.flag == kColorDefault ? ",DC" : "");
}

// The sign only picks the code, and the measure is written positive: 720 gives ",SB:0.5", -720
// gives ",SP:0.5". Negating in 32 bits keeps -32768 representable.
void OffsetWrite(int16_t offset, BufferedFile* file) {
  char value[kTagNumberSize];
  if (offset > 0) {
    MeasureFormat(offset, value);
    TagFormat(file, ",SB:%s", value);
  } else {
    MeasureFormat(-static_cast<int32_t>(offset), value);
    TagFormat(file, ",SP:%s", value);
  }
}

void MeasureItemWrite(const char* code, double twips, BufferedFile* file) {
  char value[kTagNumberSize];
  MeasureFormat(twips, value);
  TagFormat(file, ",%s:%s", code, value);
}

void FontItemWrite(const CharFormat& format, const char* name, BufferedFile* file) {
  TagText(file, ",FT:");
  QuotedNameWrite(name, file);
  FontSuffixWrite(format, file);
}

}  // namespace

int32_t StyleResourceRead(uint32_t id, uint8_t* out, uint16_t size, int16_t* openStatus) {
  uint32_t handle = 0;
  const int16_t status = ResourceOpen(Bank(), id, kResourceRead, nullptr, &handle);
  if (openStatus) *openStatus = status;
  if (status != 0) {
    // A handle that came back with a failed status is closed too, so it does not stay open.
    if (handle != 0) ResourceClose(handle);
    return -1;
  }
  // count goes in as the room in out and comes back as the bytes delivered. The close comes before
  // either status is judged, so a failed read does not leave the resource open.
  uint16_t count = size;
  const int16_t read = ResourceRead(handle, out, &count);
  const int16_t closed = ResourceClose(handle);
  if (read != 0 || closed != 0 || count > size) return -1;
  return count;
}

bool ResourceNameRead(uint32_t id, char (&out)[256]) {
  ResourceNameCache* cache = CurrentTagWriter ? CurrentTagWriter->names : nullptr;
  // Each id has one possible slot: 5 and 69 both fall on slot 5 of 64, and the later name replaces
  // the earlier. The stored id is compared because of this.
  ResourceNameCache::Entry* entry =
      cache ? &cache->entries[id % ResourceNameCache::kEntries] : nullptr;
  if (entry && entry->used && entry->id == id) {
    std::memcpy(out, entry->name, sizeof entry->name);
    // An entry is shorter than out, 128 bytes against 256, so the rest is cleared instead of left
    // with old contents.
    std::memset(out + sizeof entry->name, 0, sizeof out - sizeof entry->name);
    return true;
  }
  std::memset(out, 0, sizeof out);
  if (ResourceNameGet(Bank(), id, out, nullptr) != 0) return false;
  out[sizeof out - 1] = '\0';
  // Only a name that fits the entry whole is kept.
  if (entry && std::strlen(out) < sizeof entry->name) {
    std::memcpy(entry->name, out, sizeof entry->name);
    entry->id = id;
    entry->used = true;
  }
  return true;
}

int16_t CharStyleDefinitionWrite(uint32_t styleId, const char* kind, const char* name) {
  BufferedFile* file = DefinitionOut();
  uint8_t record[kCharStyleRecordSize];
  int16_t openStatus = 0;
  const int32_t count = StyleResourceRead(styleId, record, sizeof record, &openStatus);
  CharFormat format;
  if (count < 0 || !FormatRecordLoad(kClassCharStyle, record, static_cast<size_t>(count), format)) {
    if (count < 0 && openStatus != 0)
      MessageReportFormat("Error #%i ResourceOpen(%lu).", openStatus,
                          static_cast<unsigned long>(styleId));
    TagText(file, kLineEnd);
    return 0;
  }
  // The font's name is read before the line is begun.
  char font[256] = {};
  const bool fontNamed = (format.presence & kHasFont) && ResourceNameRead(format.fontId, font);

  if (kind) {
    TagText(file, "<ST:");
    QuotedNameWrite(name, file);
    TagFormat(file, ",%s", kind);
  }
  // Three states: "+" switches on, "-" switches off, and an attribute whose presence bit is clear
  // is left out. Presence 0x03 with attributes 0x01 gives ",BD+,IT-".
  for (int bit = 0; bit < 8; ++bit) {
    const uint8_t mask = static_cast<uint8_t>(1u << bit);
    if (format.presence & mask)
      TagFormat(file, ",%s%c", kAttributeLetters[bit], (format.attributes & mask) ? '+' : '-');
  }
  if (fontNamed) FontItemWrite(format, font, file);
  // Stored in twentieths of a point and cut to whole points: 240 gives 12, 250 also 12.
  if (format.presence & kHasSize) TagFormat(file, ",PT:%i", format.size / 20);
  if (format.presence & kHasColor) ColorWrite("FC", format.color, true, file);
  if (format.presence & kHasBackColor) ColorWrite("BC", format.backColor, true, file);
  if (format.presence & kHasOffset) OffsetWrite(format.offset, file);
  TagText(file, kLineEnd);
  return 0;
}

void ParaAttributesWrite(const StyleFormat& style, BufferedFile* file) {
  const ParaFormat& para = style.para;
  const CharFormat& chr = style.chr;
  // A justification the stream format does not define is not written.
  if (para.justify > 0 && para.justify < 4)
    TagFormat(file, ",JU:%s", kJustifyKeywords[para.justify]);
  if (para.lineHeight != 0) MeasureItemWrite("LH", para.lineHeight, file);
  if (para.lineSpacing != kSingleSpacing) {
    // The low byte counts whole lines and the high byte 256ths: 0x8001 is 1 + 128/256, written
    // ",LS:1.5". Values under one line, such as 0x8000, write nothing.
    const double lines = (para.lineSpacing & 0xFF) + (para.lineSpacing >> 8) / 256.0;
    if (lines >= 1.0) TagFormat(file, ",LS:%g", lines);
  }
  if (para.spaceBefore != 0) MeasureItemWrite("BP", para.spaceBefore, file);
  if (para.spaceAfter != 0) MeasureItemWrite("AP", para.spaceAfter, file);
  if (para.width != 0) MeasureItemWrite("LW", para.width, file);
  // The three share one item, so a single non-zero indent brings the others along: left 1440 alone
  // gives ",IN:1,0,0".
  if (para.leftIndent != 0 || para.rightIndent != 0 || para.firstIndent != 0) {
    char left[kTagNumberSize], right[kTagNumberSize], first[kTagNumberSize];
    MeasureFormat(para.leftIndent, left);
    MeasureFormat(para.rightIndent, right);
    MeasureFormat(para.firstIndent, first);
    TagFormat(file, ",IN:%s,%s,%s", left, right, first);
  }
  if (BorderGiven(para.border)) {
    char border[kBorderTextSize];
    BorderArgumentFormat(para.border, border);
    TagText(file, ",");
    TagText(file, border);
  }
  // No presence bits are asked here, so a clear attribute is simply left out and "-" is not
  // written.
  for (int bit = 0; bit < 8; ++bit)
    if (chr.attributes & (1u << bit)) TagFormat(file, ",%s+", kAttributeLetters[bit]);
  char font[256] = {};
  // The default font is recognised by its exact name, and its family and character-set suffixes
  // are then left out with it.
  if (chr.fontId != 0 && ResourceNameRead(chr.fontId, font) && std::strcmp(font, kDefaultFont) != 0)
    FontItemWrite(chr, font, file);
  if (chr.size != kDefaultSize) TagFormat(file, ",PT:%i", chr.size / 20);
  // Given black is treated as the default text colour and left out; a given black background below
  // is still written.
  if (chr.color.flag == kColorGiven &&
      (chr.color.red != 0 || chr.color.green != 0 || chr.color.blue != 0))
    ColorWrite("FC", chr.color, false, file);
  if (chr.backColor.flag == kColorGiven) ColorWrite("BC", chr.backColor, false, file);
  if (chr.offset != 0) OffsetWrite(chr.offset, file);
  if (para.tabCount != 0) {
    TagText(file, ",TS:");
    TabStopsWrite(para, file);
  }
}

int16_t ParaStyleAttributesWrite(uint32_t styleId) {
  BufferedFile* file = DefinitionOut();
  uint8_t record[kParaStyleRecordSize];
  const int32_t count = StyleResourceRead(styleId, record, sizeof record, nullptr);
  StyleFormat style;
  if (count >= 0 && FormatRecordLoad(kClassParaStyle, record, static_cast<size_t>(count), style))
    ParaAttributesWrite(style, file);
  TagText(file, kLineEnd);
  return 0;
}

bool BorderGiven(const BorderFormat& border) {
  for (uint16_t width : border.widths)
    if (width != 0) return true;
  return border.shading.flag != 0;
}

void BorderValuesFormat(const BorderFormat& border, char (&out)[kBorderTextSize]) {
  char w[4][kTagNumberSize], s[4][kTagNumberSize];
  for (size_t side = 0; side < 4; ++side) {
    MeasureFormat(border.widths[side], w[side]);
    MeasureFormat(border.spacings[side], s[side]);
  }
  std::snprintf(out, sizeof out, "%s,%s,%s,%s,%i,%i,%i%s,%s,%s,%s,%s,%i,%i,%i%s", w[0], w[1],
                w[2], w[3], border.lineColor.red, border.lineColor.green, border.lineColor.blue,
                border.lineColor.flag == kColorDefault ? ",DC" : "", s[0], s[1], s[2], s[3],
                border.shading.red, border.shading.green, border.shading.blue,
                border.shading.flag == kColorDefault ? ",DC" : "");
}

void BorderArgumentFormat(const BorderFormat& border, char (&out)[kBorderTextSize]) {
  constexpr char kCode[] = "BR:";
  constexpr size_t kCodeLength = sizeof kCode - 1;
  char values[kBorderTextSize];
  BorderValuesFormat(border, values);
  // The code and the NUL are taken off the room first: of 320 bytes, 3 and 1 go, leaving 316 for
  // the values.
  const size_t length = strnlen(values, sizeof out - kCodeLength - 1);
  std::memcpy(out, kCode, kCodeLength);
  std::memcpy(out + kCodeLength, values, length);
  out[kCodeLength + length] = '\0';
}

void TabSuffixAppend(uint8_t type, BufferedFile* file) {
  // Low four bits alignment, high four leader: 0x21 gives ",CN,DO". A number outside either table
  // falls back to its first entry.
  const uint8_t alignment = type & 0x0F;
  const uint8_t leader = type >> 4;
  TagText(file, alignment < 4 ? kTabAlignments[alignment] : kTabAlignments[0]);
  TagText(file, leader < 5 ? kTabLeaders[leader] : kTabLeaders[0]);
}

void TabStopsWrite(const ParaFormat& para, BufferedFile* file) {
  const uint8_t count = TabCountClamp(para.tabCount);
  for (uint8_t i = 0; i < count; ++i) {
    if (i > 0) TagText(file, ",");
    const TabStop& tab = para.tabs[i];
    // Two position values are marks rather than distances and must be caught before the conversion
    // to inches.
    if (tab.position == kTabPositionCentre) {
      TagText(file, "Center");
    } else if (tab.position == kTabPositionRight) {
      TagText(file, "Right");
    } else {
      char value[kTagNumberSize];
      MeasureFormat(tab.position, value);
      TagText(file, value);
    }
    TabSuffixAppend(tab.type, file);
  }
}

void FontSuffixWrite(const CharFormat& format, BufferedFile* file) {
  // Family 0 has a null entry, so the range test also keeps a null text from being written.
  if (format.family >= 1 && format.family <= 5) TagText(file, kFontFamilies[format.family]);
  if (format.charSet == 2) TagText(file, ",PC");
  if (format.charSet == 3) TagText(file, ",SY");
}

int16_t QueryTextStrip(const char* source, char* destination) {
  // A separator only flips the state, so two in a row cancel out: "ab", 1, "cd", 2, "ef" gives
  // "abef". out never runs ahead of in, which is what lets both buffers be the same.
  size_t out = 0;
  bool shown = true;
  for (size_t in = 0; source[in] != '\0'; ++in) {
    const uint8_t c = static_cast<uint8_t>(source[in]);
    if (c >= 32 && c <= 127) {
      if (shown) destination[out++] = static_cast<char>(c);
    } else {
      shown = !shown;
    }
  }
  destination[out] = '\0';
  return 0;
}

}  // namespace lore
