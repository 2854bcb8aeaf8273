/*
 * Fills character and paragraph formats with checked values and answers with builder codes. The
 * colour and size setters store a value and mark it in the presence mask, while a font is marked
 * only once both its name and family are accepted by CharFontSet. Only the font lookup touches the
 * lorebank, and only in the full pass. The tab functions keep the stops packed from index 0, and
 * tabCount says how many of them count.
 */
#include "framework/builders_fonts_tabs.h"

#include "engine/requests.h"

namespace lore {

int16_t CharFontIdSet(CharFormat& f, const char* fontName) {
  if (BuilderNameRefused(fontName)) return kBuildRefused;
  if (!FullPassOn()) return kBuildOk;
  const uint32_t bank = BuilderContext().lorebankHandle;
  if (ResourceFind(bank, fontName, kClassFont, &f.fontId) != 0) {
    uint32_t handle = 0;
    // Creating also opens the resource, but only its id is wanted here, so the handle is closed at
    // once.
    if (ResourceCreate(bank, fontName, kClassFont, 0, &f.fontId, &handle) == 0)
      ResourceClose(handle);
  }
  return kBuildOk;
}

int16_t CharFontFamilySet(CharFormat& f, uint16_t family) {
  // The high byte is ignored: 0x0103 is stored as family 3, while 0x0006 is refused.
  const uint8_t low = static_cast<uint8_t>(family & 0xFF);
  if (low > kFamilyMax) return kBuildRefused;
  f.family = low;
  return kBuildOk;
}

int16_t CharFontSet(CharFormat& f, const char* fontName, uint16_t family) {
  if (CharFontIdSet(f, fontName) != kBuildOk) return kBuildRefused;
  if (CharFontFamilySet(f, family) != kBuildOk) return kBuildNotFound;
  f.presence |= kHasFont;
  return kBuildOk;
}

int16_t CharSizeSet(CharFormat& f, uint16_t size) {
  f.size = size;
  f.presence |= kHasSize;
  return kBuildOk;
}

int16_t CharColorSet(CharFormat& f, uint8_t red, uint8_t green, uint8_t blue, uint8_t flag) {
  f.color = ColorValue{red, green, blue, flag};
  f.presence |= kHasColor;
  return kBuildOk;
}

int16_t CharBackColorSet(CharFormat& f, uint8_t red, uint8_t green, uint8_t blue, uint8_t flag) {
  f.backColor = ColorValue{red, green, blue, flag};
  f.presence |= kHasBackColor;
  return kBuildOk;
}

void CharPresenceAdd(CharFormat& f, uint16_t bits) { f.presence |= bits; }

int16_t ParaIndentsSet(ParaFormat& p, int16_t left, int16_t right, int16_t firstLine) {
  p.leftIndent = left;
  p.rightIndent = right;
  int32_t first = firstLine;
  // With left 720 and firstLine -1000 the result is -720. A left of -32768 gives 32768, which
  // needs the 32-bit type and is then capped at 32767.
  const int32_t lowest = -static_cast<int32_t>(left);
  if (first < lowest) first = lowest;
  if (first > INT16_MAX) first = INT16_MAX;
  p.firstIndent = static_cast<int16_t>(first);
  return p.firstIndent;
}

int16_t ParaTabsSet(ParaFormat& p, int count, const int16_t* positions, const uint8_t* types) {
  if (count < 0 || count > static_cast<int>(kMaxTabs)) return kBuildRefused;
  if (count > 0 && (!positions || !types)) return kBuildRefused;
  for (int i = 0; i < count; ++i) {
    if (positions[i] < 0) return kBuildNotFound;
    // Equal positions pass, so 100, 100, 200 is accepted.
    if (i > 0 && positions[i] < positions[i - 1]) return kBuildReadFailed;
    p.tabs[i] = TabStop{positions[i], types[i]};
  }
  p.tabCount = static_cast<uint8_t>(count);
  return kBuildOk;
}

int16_t ParaTabAdd(ParaFormat& p, int16_t position, uint8_t type) {
  const size_t count = TabCountClamp(p.tabCount);
  if (count >= kMaxTabs) return kBuildRefused;
  if (position < 0) return kBuildNotFound;
  size_t at = 0;
  while (at < count && p.tabs[at].position < position) ++at;
  // Shifts from the top down so that no stop is overwritten before it has moved. Adding 200 to 100
  // and 300 gives at = 1, and only 300 moves.
  for (size_t i = count; i > at; --i) p.tabs[i] = p.tabs[i - 1];
  p.tabs[at] = TabStop{position, type};
  p.tabCount = static_cast<uint8_t>(count + 1);
  return kBuildOk;
}

int16_t ParaTabRemove(ParaFormat& p, int16_t position) {
  if (position < 0) return kBuildNotFound;
  const size_t count = TabCountClamp(p.tabCount);
  size_t at = 0;
  while (at < count && p.tabs[at].position != position) ++at;
  if (at == count) return kBuildRefused;
  // Closes the gap from the left. Of several stops at the same position only the first goes.
  for (size_t i = at; i + 1 < count; ++i) p.tabs[i] = p.tabs[i + 1];
  p.tabs[count - 1] = TabStop{};
  p.tabCount = static_cast<uint8_t>(count - 1);
  return kBuildOk;
}

}  // namespace lore
