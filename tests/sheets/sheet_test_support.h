// A lorebank of the stand-in engine with lib/sheetin.so and lib/sheetout.so:
// style sheets written into a scratch folder and imported, the lorebank's
// style sheet exported back as text, and the lorebank's styles listed by
// what they style rather than by their ids.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/api/host_api.h"
#include "tests/framework_files/scratch_dir.h"

namespace lore::test {

constexpr uint16_t kLevels = host::kImportLevels;
constexpr uint16_t kFull = host::kImportFull;
constexpr uint16_t kLevelsAndFull = host::kImportLevels | host::kImportFull;

inline std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class SheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::LibraryDirectorySet(LORE_LIB_DIR);
    std::string problem;
    ASSERT_TRUE(engine_.Load("loreengine", &problem)) << problem;
    ASSERT_TRUE(sheetin_.Load("sheetin", &problem)) << problem;
    ASSERT_TRUE(sheetout_.Load("sheetout", &problem)) << problem;
    NewBank();
  }
  void TearDown() override {
    if (engine_.loaded() && bank_.host) engine_.CloseBank(bank_);
    bank_ = host::Session();
  }
  void NewBank() {
    TearDown();
    ASSERT_EQ(engine_.OpenBank(":memory:", bank_), 0);
  }

  // Imports a style sheet into the open lorebank; the messages and progress
  // reports are in log_.
  int16_t Import(const std::string& sheet, const std::vector<uint16_t>& passes = {kLevels, kFull},
                 const host::CallbackOptions& callbacks = host::CallbackOptions()) {
    const std::string path = dir_.Put("sheet" + std::to_string(++files_) + ".sty", sheet);
    host::ImportOptions options;
    options.passes = passes;
    options.callbacks = callbacks;
    options.keepOnFailure = true;
    log_ = host::ConversionLog();
    return host::RunImport(engine_, bank_, sheetin_, path, options, log_);
  }

  // Exports the open lorebank's style sheet into *sheet.
  int16_t Export(std::string* sheet,
                 const host::CallbackOptions& callbacks = host::CallbackOptions()) {
    const std::string path = dir_.File("out" + std::to_string(++files_) + ".sty");
    host::ExportOptions options;
    options.callbacks = callbacks;
    log_ = host::ConversionLog();
    const int16_t result = host::RunExport(engine_, bank_, sheetout_, path, options, log_);
    *sheet = FileText(path);
    return result;
  }

  // The styles of classes 16 to 21 as "class owner" -> record bytes, the
  // owner being the style's name, or the level's name for a level style
  // and the field's or highlighter's name for theirs, so that lorebanks
  // with other ids compare.
  std::map<std::string, std::string> Styles() {
    std::map<uint32_t, std::string> levels = {{0, "Normal Level"}};
    for (const host::LevelView& l : engine_.Levels(bank_)) levels[l.id] = l.name;
    std::map<uint32_t, std::string> definitions;
    for (const host::DefinitionView& d : engine_.Definitions(bank_)) definitions[d.id] = d.name;
    std::map<std::string, std::string> out;
    for (const host::ResourceView& r : engine_.Resources(bank_)) {
      if (r.resourceClass < 16 || r.resourceClass > 21) continue;
      std::string owner = r.name;
      if (r.resourceClass == 16) owner = "level " + levels[static_cast<uint32_t>(std::stoul(r.name))];
      if (r.resourceClass >= 20) owner = "of " + definitions[static_cast<uint32_t>(std::stoul(r.name))];
      const std::string key = std::to_string(r.resourceClass) + " " + owner;
      EXPECT_EQ(out.count(key), 0u) << "two resources for " << key;
      out[key] = r.data;
    }
    return out;
  }

  // Resources of one class with that name.
  size_t ResourceCount(uint16_t resourceClass, const std::string& name) {
    size_t n = 0;
    for (const host::ResourceView& r : engine_.Resources(bank_, resourceClass))
      if (r.name == name) ++n;
    return n;
  }

  std::vector<std::string> LevelNames() {
    std::vector<std::string> out;
    for (const host::LevelView& l : engine_.Levels(bank_)) out.push_back(l.name);
    return out;
  }

  // The messages that report a parse error: "XX:  text" without the line
  // end, in order (the location lines dropped).
  std::vector<std::string> Errors() const {
    std::vector<std::string> out;
    for (std::string m : log_.messages) {
      if (m.rfind("ERROR located", 0) == 0) continue;
      while (!m.empty() && (m.back() == '\n' || m.back() == '\r')) m.pop_back();
      out.push_back(m);
    }
    return out;
  }

  testing::ScratchDir dir_;
  host::HostEngine engine_;
  host::FilterLibrary sheetin_;
  host::FilterLibrary sheetout_;
  host::Session bank_;
  host::ConversionLog log_;
  int files_ = 0;
};

// A style sheet with every kind of definition and most attributes.
constexpr char kRichSheet[] =
    "<LN:Chapter,\"Section\",Sub section>\r\n"
    "<LE:Normal Level,Normal Level,PT:11>\r\n"
    "<LE:Chapter,Normal Level,BD+,IT-,UN+,SO-,HD+,CD-,OU+,SH-,FT:Arial,SN,PT:16,FC:10,20,30,"
    "BC:40,50,60,DC,SB:0.02,LH:0.3,LW:6,BP:0.25,AP:0.125,LS:1.5,IN:0.5,0.25,-0.5,JU:CN,"
    "BR:0.01,0.01,0.01,0.01,0,0,0,TS:1,NM,NO,2,RT,DO>\r\n"
    "<le:Section,Chapter,pt:13>\r\n"
    "<FE:Author,TX,\"Last, \"\"First\"\"\",EX,BD+>\r\n"
    "<FE:Count,IR>\r\n"
    "<FE:Price,FP,\"0.00\",IT+>\r\n"
    "<FE:Due,DT,\"dd/mm/yy\">\r\n"
    "<FE:At,TM>\r\n"
    "<PD:Marker,BC:255,255,0>\r\n"
    "<PA:Body,JU:CN>\r\n"
    "<PA:Quote,IT+,IN:1,1,0>\r\n"
    "<CM>A comment in the sheet</CM>\r\n"
    "<ST:Emph,CS,BD+,IT-,FT:\"Times New Roman\",PT:12,FC:200,0,0,BC:1,1,1,dc,SP:0.0694444>\r\n"
    "<ST:\"Link \"\"Blue\"\"\",lk,UN+>\r\n"
    "<ST:Jump,LK,UN+,FC:0,0,255>\r\n"
    "<st:Plain,cs>\r\n"
    "<ST:\"x\"\">\"\"<RD>\",CS,UN+>\r\n";

}  // namespace lore::test
