// The lorebank listing that lorehost dump prints and golden tests compare.
#include <gtest/gtest.h>

#include "host/api/bank_listing.h"
#include "host/api/host_api.h"

namespace lore::host {
namespace {

// Compares the text BankListing builds from a lorebank with expected strings. SetUp loads the
// engine and opens a lorebank in memory; the tests fill it through engine.api() under the handle
// s.host and then list the session. What one creation returns feeds later ones, as the heading's
// id goes into the first record and that record's name into RecordGroupAdd, so the calls must keep
// their order.
class ListingOfABank : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(engine.Load(std::string(LORE_LIB_DIR) + "/loreengine.so", &error)) << error;
    ASSERT_EQ(engine.OpenBank(":memory:", s), kStatusOk);
  }
  void TearDown() override { EXPECT_EQ(engine.CloseBank(s), kStatusOk); }

  HostEngine engine;
  Session s;
};

TEST_F(ListingOfABank, ListsEverySectionInOrder) {
  HostInterface& api = engine.api();
  ASSERT_EQ(api.TitleSet(s.host, "Case \"A\""), 0);
  uint32_t heading = 0, group = 0, field = 0, font = 0, header = 0;
  ASSERT_EQ(api.LevelCreate(s.host, "Heading 1", 0, heading), 0);
  ASSERT_EQ(api.DefinitionCreate(s.host, DefinitionView{0, kKindGroup, "Cases", 0, 0, ""}, group),
            0);
  ASSERT_EQ(api.DefinitionCreate(s.host, DefinitionView{0, kKindField, "Date", 4, 1, "MM/DD"},
                                 field),
            0);
  ASSERT_EQ(api.ResourceCreate(s.host, ResourceView{0, 3, "Times New Roman", 0, "\x01\x02"}, font),
            0);
  // The five bytes are the four letters of Page and 0x09, which the listing turns into a quoted
  // line and a para line. The class 3 data above is printed as hex instead.
  ASSERT_EQ(api.ResourceCreate(s.host, ResourceView{0, 5, "Header", 0, "Page\x09"}, header), 0);
  std::string first, second;
  ASSERT_EQ(api.RecordCreate(s.host, "", heading, "Intro\x09", first), 0);
  ASSERT_EQ(api.RecordCreate(s.host, "", 0, "caf\xE9", second), 0);
  ASSERT_EQ(api.RecordGroupAdd(s.host, first, group), 0);

  // Definitions and resources draw on one run of ids, here 2 to 5 in creation order. Level 0 is
  // listed although the test never creates it.
  EXPECT_EQ(BankListing(engine, s),
            "title \"Case \\\"A\\\"\"\n"
            "levels\n"
            "  0 \"Normal Level\"\n"
            "  1 \"Heading 1\"\n"
            "definitions\n"
            "  2 group \"Cases\" 0 0 \"\"\n"
            "  3 field \"Date\" 4 1 \"MM/DD\"\n"
            "resources\n"
            "  class 3 fonts\n"
            "    4 \"Times New Roman\" flag 0, 2 bytes\n"
            "      01 02\n"
            "  class 5 headers and footers\n"
            "    5 \"Header\" flag 0, 5 bytes\n"
            "      \"Page\"\n"
            "      para\n"
            "records\n"
            "  \"Record 1\" level 1 \"Heading 1\" group \"Cases\"\n"
            "    \"Intro\"\n"
            "    para\n"
            "  \"Record 2\" level 0 \"Normal Level\"\n"
            "    \"caf\\xE9\"\n");
}

TEST_F(ListingOfABank, LongestNamesAndTextsAreListedWhole) {
  // 127 bytes each, every one written as a four-character escape.
  const std::string name(127, '\x01'), text(127, '\x7F');
  // Each 127-byte string grows to 508 characters, so the field line, which holds two, runs past
  // 1016.
  std::string escapedName, escapedText;
  for (int i = 0; i < 127; ++i) escapedName += "\\x01";
  for (int i = 0; i < 127; ++i) escapedText += "\\x7F";
  uint32_t id = 0;
  ASSERT_EQ(engine.api().DefinitionCreate(s.host, DefinitionView{0, kKindField, name, 1, 0, text},
                                          id),
            0);
  ASSERT_EQ(engine.api().LevelCreate(s.host, name, 0, id), 0);
  ASSERT_EQ(engine.api().ResourceCreate(s.host, ResourceView{0, 17, name, 1, ""}, id), 0);
  const std::string listing = BankListing(engine, s);
  // The definition's id is left out of the searched text. The level below must be number 1
  // although the definition was made before it.
  EXPECT_NE(listing.find(" field \"" + escapedName + "\" 1 0 \"" + escapedText + "\"\n"),
            std::string::npos)
      << listing;
  EXPECT_NE(listing.find("  1 \"" + escapedName + "\"\n"), std::string::npos);
  EXPECT_NE(listing.find(" \"" + escapedName + "\" flag 1, 0 bytes\n"), std::string::npos);
}

}  // namespace
}  // namespace lore::host
