// The small constructors and attribute setters that readers fill
// definitions with.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "framework/small_builders.h"

namespace lore {
namespace {

// Checks that small setters change one field or bit together with its presence bit, and that the
// constructors work on the caller's object or, given null, on a new one. The attribute setters
// share one signature, so a single table drives them: once from all bits clear, to see a bit come
// on alone, and once from all bits set, to see it go off alone.
TEST(SmallBuilders, SettersSetTheBitAndItsPresenceOnly) {
  using Setter = void (*)(CharFormat*, int16_t);
  const struct {
    Setter set;
    uint8_t bit;
  } cases[] = {
      {CharBoldSet, kAttrBold},           {CharItalicSet, kAttrItalic},
      {CharUnderlineSet, kAttrUnderline}, {CharStrikeoutSet, kAttrStrikeout},
      {CharHiddenSet, kAttrHidden},       {CharCdSet, kAttrCd},
      {CharOutlineSet, kAttrOutline},     {CharShadowSet, kAttrShadow},
  };
  for (const auto& c : cases) {
    CharFormat f;
    f.attributes = 0;
    c.set(&f, 3);  // only the low bit counts
    EXPECT_EQ(f.attributes, c.bit);
    EXPECT_EQ(f.presence, c.bit);
    f.attributes = 0xFF;
    c.set(&f, 2);  // low bit clear: off, and still given
    EXPECT_EQ(f.attributes, static_cast<uint8_t>(0xFF & ~c.bit));
    EXPECT_EQ(f.presence, c.bit);
    c.set(nullptr, 1);  // harmless
  }
  CharFormat f;
  // Put there beforehand to show that setting the offset adds its bit and keeps the others.
  f.presence = kHasSize;
  CharOffsetSet(&f, -120);
  EXPECT_EQ(f.offset, -120);
  EXPECT_EQ(f.presence, kHasSize | kHasOffset);
}

TEST(SmallBuilders, ConstructorsResetOrAllocate) {
  SummaryItem item;
  // A stale length that the constructor has to clear, because the caller reuses the item.
  item.length = 77;
  ASSERT_EQ(SummaryRevisionDateNew(&item), &item);
  EXPECT_EQ(item.length, 0);
  EXPECT_STREQ(item.name, "Revision Date");
  // Given null, the constructor allocates, and the caller owns the result and must delete it.
  std::unique_ptr<SummaryItem> made(SummaryAuthorNew(nullptr));
  ASSERT_TRUE(made);
  EXPECT_STREQ(made->name, "Author");
  EXPECT_STREQ(SummarySubjectNew(&item)->name, "Subject");
  EXPECT_STREQ(SummaryCommentNew(&item)->name, "Comment");

  char title[kTitleSize];
  std::memset(title, 'x', sizeof title);
  ASSERT_EQ(TitleBufferNew(title), title);
  EXPECT_EQ(title[0], '\0');
  // The allocated buffer is an array, so its owner must release it with delete[], as this pointer
  // type does.
  std::unique_ptr<char[]> owned(TitleBufferNew(nullptr));
  ASSERT_TRUE(owned);
  EXPECT_EQ(owned[0], '\0');

  CharStyleDef def;
  // Stale values again: a leftover id or presence bit would carry over into the next style.
  def.resourceId = 9;
  def.format.presence = 0xFFFF;
  ASSERT_EQ(LinkStyleDefNew(&def), &def);
  EXPECT_EQ(def.resourceId, 0u);
  EXPECT_EQ(def.format.presence, 0);
}

}  // namespace
}  // namespace lore
