// Style, font and level builders against the stand-in engine: the results
// and the resources they leave, byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "framework/builders_fonts_tabs.h"
#include "framework/builders_styles.h"
#include "tests/builders/bank_fixture.h"

namespace lore::test {
namespace {

// Builds styles through the same steps a reader takes (reset, set, name, define) and compares the
// stored resource with a record laid out by hand. Paragraph, character and link styles are stored
// under their own name, while level, field and highlighter styles are stored under the decimal id
// of the level or definition they belong to. Lookups and defines depend on the pass: outside the
// full pass they answer 0 without touching the lorebank. Results 1 to 3 are the builders' own, so
// engine failures have to stay apart from them.
class StyleBuilders : public BankTest {};

// The paragraph-style record of a style with bold, a font, size 480, left
// indent 720 and two tabs, built by hand from the record layout.
Bytes ExpectedParaRecord(uint32_t fontId) {
  // The parts add up to 181 bytes: 9 up to the size, 10 for the colours and offset, 11 for the
  // paragraph values, 6 for the indents, 121 for the tabs and 24 for the border.
  ByteBuild b;
  b({0x01}).Long(fontId)({2, 0}).Word(480);   // attributes, font, family, set, size
  b({0, 0, 0, 255, 255, 255, 255, 0}).Word(0);  // colour, background, offset
  b({0}).Word(0).Word(1).Word(0).Word(0).Word(0);  // justify, height, spacing, width, before, after
  b.Word(720).Word(0).Word(0);                // indents
  // The count is followed by 40 slots of 3 bytes, a position and a type. Two are in use, and the
  // other 38 are written as zeros.
  b({2}).Word(1440)({1}).Word(2880)({2}).Zeros(38 * 3);
  b.Zeros(24);                                // border
  return b;
}

TEST_F(StyleBuilders, ParaStyleDefineWritesTheRecord) {
  ParaStyleDef def;
  ASSERT_EQ(ParaStyleDefNew(&def), &def);
  ASSERT_EQ(CharFontSet(def.format.chr, "Courier", 2), 0);
  // Set directly, with no presence bit. The paragraph record begins with the attributes and has no
  // presence field, so that makes no difference here.
  def.format.chr.attributes = kAttrBold;
  CharSizeSet(def.format.chr, 480);
  ParaIndentsSet(def.format.para, 720, 0, 0);
  // Added in the wrong order on purpose: the record must have 1440 first.
  ParaTabAdd(def.format.para, 2880, 2);
  ParaTabAdd(def.format.para, 1440, 1);
  ASSERT_EQ(ParaStyleNameSet(def, "Quote"), 0);
  ASSERT_EQ(ParaStyleDefine(def), 0);

  const host::ResourceView* font = Resource(kClassFont, "Courier");
  ASSERT_NE(font, nullptr);
  const host::ResourceView* style = Resource(kClassParaStyle, "Quote");
  ASSERT_NE(style, nullptr);
  // The define leaves the new resource's id in the definition for the caller.
  EXPECT_EQ(style->id, def.resourceId);
  EXPECT_EQ(AsBytes(style->data), ExpectedParaRecord(def.format.chr.fontId));

  uint32_t id = 0;
  EXPECT_EQ(ParaStyleIdGet(&id, "Quote"), 0);
  EXPECT_EQ(id, def.resourceId);
  ASSERT_EQ(ParaStyleApply(id), 0);
  EXPECT_EQ(stream_.bytes, (Bytes)ByteBuild()({21, 0, 1, static_cast<int>(id)}));
}

TEST_F(StyleBuilders, FontIsCreatedOnceAndFoundAfterwards) {
  CharFormat a, b;
  ASSERT_EQ(CharFontIdSet(a, "Helvetica"), 0);
  ASSERT_EQ(CharFontIdSet(b, "Helvetica"), 0);
  EXPECT_NE(a.fontId, 0u);
  EXPECT_EQ(a.fontId, b.fontId);
  EXPECT_EQ(ResourceCount(kClassFont), 1u);
  EXPECT_EQ(CharFontIdSet(a, nullptr), 1);
  // The name is good but family 6 is above the limit of 5, so the call fails and the format does
  // not claim to have a font.
  EXPECT_EQ(CharFontSet(a, "Helvetica", 6), 2);
  EXPECT_EQ(a.presence & kHasFont, 0);
}

TEST_F(StyleBuilders, FontOutsideTheFullPassTouchesNothing) {
  PassSet(Pass::kText);
  CharFormat f;
  // Answers 0 although no font was made. Callers can run the same code in every pass, but must not
  // take 0 to mean that an id was set.
  EXPECT_EQ(CharFontSet(f, "Helvetica", 1), 0);
  EXPECT_EQ(f.fontId, 0u);
  EXPECT_EQ(ResourceCount(kClassFont), 0u);
}

TEST_F(StyleBuilders, StyleLookupsByPassAndName) {
  ResourceMake(kClassParaStyle, "Body", std::string(181, '\0'));
  ResourceMake(kClassCharStyle, "Emphasis", std::string(21, '\0'));
  struct Case {
    Pass pass;
    bool paragraph;
    const char* name;
    int16_t result;
    bool idSet;
  };
  // "Normal" in any case gives 1 for paragraph styles, although no such resource exists. In the
  // text pass a missing name gives 0, because no lookup is made; the id stays 0 then.
  const Case cases[] = {
      {Pass::kFull, true, "Body", 0, true},
      {Pass::kFull, true, "NORMAL", 1, false},
      {Pass::kFull, true, "normal", 1, false},
      {Pass::kFull, true, "Missing", 2, false},
      {Pass::kText, true, "Missing", 0, false},
      {Pass::kFull, false, "Emphasis", 0, true},
      {Pass::kFull, false, "Normal", 2, false},  // only paragraph styles know "Normal"
      {Pass::kText, false, "Emphasis", 0, false},
  };
  for (const Case& c : cases) {
    PassSet(c.pass);
    // Zeroed for each case, so an id from an earlier lookup can't count as found.
    uint32_t id = 0;
    const int16_t r = c.paragraph ? ParaStyleIdGet(&id, c.name) : CharStyleIdGet(&id, c.name);
    EXPECT_EQ(r, c.result) << c.name;
    EXPECT_EQ(id != 0, c.idSet) << c.name;
  }
}

TEST_F(StyleBuilders, NameLimitIs127Characters) {
  const std::string ok(127, 'n');
  const std::string tooLong(128, 'n');
  ParaStyleDef para;
  CharStyleDef chr;
  LevelStyleDef level;
  CharFormat f;
  EXPECT_EQ(ParaStyleNameSet(para, ok.c_str()), 0);
  // The longest name is kept whole; one character more is refused with 1 and not cut short.
  EXPECT_EQ(std::string(para.name), ok);
  EXPECT_EQ(ParaStyleNameSet(para, tooLong.c_str()), 1);
  EXPECT_EQ(CharStyleNameSet(chr, tooLong.c_str()), 1);
  EXPECT_EQ(LevelStyleNameSet(level, tooLong.c_str()), 1);
  EXPECT_EQ(LevelStyleBaseSet(level, tooLong.c_str()), 1);
  EXPECT_EQ(CharFontIdSet(f, tooLong.c_str()), 1);
  EXPECT_EQ(CharFontIdSet(f, ok.c_str()), 0);
  uint32_t id = 0;
  EXPECT_EQ(CharStyleIdGet(&id, tooLong.c_str()), 1);
  EXPECT_EQ(ParaStyleIdGet(&id, tooLong.c_str()), 1);
}

TEST_F(StyleBuilders, LevelStyleNamedByLevelId) {
  const uint32_t heading = LevelMake("Heading 1");
  struct Case {
    const char* level;
    const char* base;
    int16_t result;
    std::string resource;
    uint32_t baseId;
  };
  // "Normal Level" is matched in any case and stands for level 0, so its style is the resource
  // "0". Other levels are looked up, and their id gives the resource name.
  const Case cases[] = {
      {"normal level", "Normal Level", 0, "0", 0},
      {"Heading 1", "NORMAL LEVEL", 0, std::to_string(heading), 0},
  };
  for (const Case& c : cases) {
    LevelStyleDef def;
    LevelStyleDefNew(&def);
    ASSERT_EQ(LevelStyleNameSet(def, c.level), 0);
    ASSERT_EQ(LevelStyleBaseSet(def, c.base), 0);
    EXPECT_EQ(LevelStyleDefine(def), c.result);
    const host::ResourceView* r = Resource(kClassLevelStyle, c.resource);
    ASSERT_NE(r, nullptr) << c.resource;
    // The 181 bytes of a paragraph record and 4 for the id of the base level.
    ASSERT_EQ(r->data.size(), 185u);
    EXPECT_EQ(static_cast<uint8_t>(r->data[22]), 1) << "line spacing of the initial format";
    EXPECT_EQ(r->data.substr(181), std::string(4, '\0'));
  }
  LevelStyleDef def;
  LevelStyleDefNew(&def);
  LevelStyleNameSet(def, "Heading 9");
  // A missing level comes out as 2 at the define, a missing base already at its setter.
  EXPECT_EQ(LevelStyleDefine(def), 2);
  EXPECT_EQ(LevelStyleBaseSet(def, "Heading 9"), 2);
  EXPECT_EQ(LevelStyleBaseSet(def, "Heading 1"), 0);
  EXPECT_EQ(def.format.baseLevel, heading);
}

TEST_F(StyleBuilders, LevelStyleRecordCarriesTheBaseLevel) {
  const uint32_t h1 = LevelMake("Heading 1");
  const uint32_t h2 = LevelMake("Heading 2");
  LevelStyleDef def;
  LevelStyleDefNew(&def);
  LevelStyleNameSet(def, "Heading 2");
  LevelStyleBaseSet(def, "Heading 1");
  ASSERT_EQ(LevelStyleDefine(def), 0);
  const host::ResourceView* r = Resource(kClassLevelStyle, std::to_string(h2));
  ASSERT_NE(r, nullptr);
  // The base level follows the paragraph record at byte 181, low byte first. The level's own id is
  // not in the data, since it is the resource's name.
  EXPECT_EQ(AsBytes(r->data.substr(181)), (Bytes)ByteBuild().Long(h1));
}

TEST_F(StyleBuilders, CharStyleRecordBytes) {
  CharStyleDef def;
  CharStyleDefInit(&def);
  CharSizeSet(def.format, 480);
  def.format.attributes = kAttrBold;
  // Needed because the attributes were set directly; CharSizeSet adds its presence bit itself.
  CharPresenceAdd(def.format, kAttrBold);
  CharStyleNameSet(def, "Strong");
  ASSERT_EQ(CharStyleDefine(def), 0);
  const host::ResourceView* r = Resource(kClassCharStyle, "Strong");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->id, def.resourceId);
  // The record starts with the presence bits, 0x0200 for the size and 0x01 for bold, low byte
  // first. It has 21 bytes in all and ends after the offset.
  const Bytes expected = ByteBuild()
                             .Word(0x0201)({0x01})
                             .Long(0)({0, 0})
                             .Word(480)({0, 0, 0, 255, 255, 255, 255, 0})
                             .Word(0);
  EXPECT_EQ(AsBytes(r->data), expected);

  CharStyleDef link;
  CharStyleDefInit(&link);
  CharStyleNameSet(link, "JumpLink");
  // A link style takes the same definition and record as a character style and differs in the
  // resource class.
  ASSERT_EQ(LinkStyleDefine(link), 0);
  ASSERT_NE(Resource(kClassLinkStyle, "JumpLink"), nullptr);
  EXPECT_EQ(Resource(kClassLinkStyle, "JumpLink")->data.size(), 21u);
}

TEST_F(StyleBuilders, FieldAndHighlighterStylesNamedByDefinitionId) {
  const uint32_t field = DefinitionMake(kKindField, "Author");
  const uint32_t marker = DefinitionMake(kKindHighlighter, "Redline");
  CharStyleDef def;
  CharStyleDefInit(&def);
  // Must match the name of the definition made above, whose id then names the resource.
  CharStyleNameSet(def, "Author");
  EXPECT_EQ(FieldStyleDefine(def), 0);
  CharStyleNameSet(def, "Redline");
  EXPECT_EQ(HighlighterStyleDefine(def), 0);
  EXPECT_NE(Resource(kClassFieldStyle, std::to_string(field)), nullptr);
  EXPECT_NE(Resource(kClassHighlighterStyle, std::to_string(marker)), nullptr);
  // A missing definition is an engine failure, never a builder code.
  CharStyleNameSet(def, "Nobody");
  const int16_t r = FieldStyleDefine(def);
  EXPECT_NE(r, 0);
  // 1 to 3 would read as one of the builders' own results, such as a name that is too long.
  EXPECT_FALSE(r >= 1 && r <= 3) << r;
}

TEST_F(StyleBuilders, DefineOutsideTheFullPassDoesNothing) {
  // Each define answers 0 here, so a reader need not test the pass before it calls them.
  for (Pass pass : {Pass::kText, Pass::kLevels}) {
    PassSet(pass);
    ParaStyleDef para;
    ParaStyleDefNew(&para);
    ParaStyleNameSet(para, "Quote");
    LevelStyleDef level;
    LevelStyleDefNew(&level);
    LevelStyleNameSet(level, "Normal Level");
    CharStyleDef chr;
    CharStyleDefInit(&chr);
    CharStyleNameSet(chr, "Strong");
    EXPECT_EQ(ParaStyleDefine(para), 0);
    EXPECT_EQ(LevelStyleDefine(level), 0);
    EXPECT_EQ(CharStyleDefine(chr), 0);
    EXPECT_EQ(LinkStyleDefine(chr), 0);
  }
  // Asks for resources of every class, so a stray font or style of another kind would show up too.
  EXPECT_TRUE(engine_.Resources(session_).empty());
}

// An engine failure never reads as success or as a builder code, whatever
// its low byte.
TEST_F(StyleBuilders, EngineFailuresAreNotBuilderCodes) {
  // -12 is 0xFFF4, so its low byte is 0xF4 and comes back as 244. -256 is 0xFF00 and -254 is
  // 0xFF02; their low bytes would read as 0 and 2, so the whole status is returned. A positive 2
  // from the engine is itself a builder code and is replaced.
  const struct {
    int16_t status;
    int16_t expected;
  } cases[] = {
      {-12, 0xF4},         // the low byte, as the record reads
      {-256, -256},        // low byte 0 would read as success
      {-254, -254},        // low byte 2 would read as "not found"
      {2, kBuildEngineFailed},
  };
  for (const auto& c : cases) {
    engine_.FailureInject(0x807, 1, c.status);
    ParaStyleDef para;
    ParaStyleDefNew(&para);
    ParaStyleNameSet(para, "Quote");
    EXPECT_EQ(ParaStyleDefine(para), c.expected) << c.status;
    // Clears the failure before the next case sets its own status for the same request.
    engine_.FailuresClear();
  }
  // A failed record write is reported, not hidden behind a good close.
  engine_.FailureInject(0x80D, 1, -40);
  CharStyleDef chr;
  CharStyleDefInit(&chr);
  CharStyleNameSet(chr, "Strong");
  // The status comes back whole here, where ParaStyleDefine gave just the low byte of -12.
  EXPECT_EQ(CharStyleDefine(chr), -40);
}

}  // namespace
}  // namespace lore::test
