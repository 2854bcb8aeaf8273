// sheetout: the file's order, its progress steps and cancel, a lorebank of
// level 0 alone, a short write, and the deliverable's entry points.
#include <dlfcn.h>
#include <signal.h>
#include <sys/resource.h>

#include "tests/sheets/sheet_test_support.h"

namespace lore::test {
namespace {

using SheetExport = SheetTest;

// The codes that begin the lines of a sheet, in order.
std::vector<std::string> LineCodes(const std::string& sheet) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t end = sheet.find("\r\n"); end != std::string::npos;
       start = end + 2, end = sheet.find("\r\n", start)) {
    EXPECT_EQ(sheet[end - 1], '>') << sheet.substr(start, end - start);
    std::string code = sheet.substr(start, 4);
    if (code == "<ST:") code += sheet.find(",LK", start) < end ? "LK" : "CS";
    out.push_back(code);
  }
  EXPECT_EQ(start, sheet.size()) << "an unended last line";
  return out;
}

TEST_F(SheetExport, TheSheetHoldsEachKindOfDefinitionInItsFixedOrder) {
  // Defined in another order than the one written.
  ASSERT_EQ(Import("<ST:Jump,LK,UN+><ST:Emph,CS,BD+><PA:Body,JU:CN><PD:Marker>"
                   "<FE:At,TM><FE:Author,TX><LE:Chapter,Normal Level,PT:14><LN:Chapter>"),
            0);
  std::string sheet;
  ASSERT_EQ(Export(&sheet), 0);
  EXPECT_EQ(LineCodes(sheet),
            (std::vector<std::string>{"<LN:", "<LE:", "<LE:", "<FE:", "<FE:", "<PD:", "<PA:",
                                      "<ST:CS", "<ST:LK"}));
  EXPECT_NE(sheet.find("<FE:Author,TX"), std::string::npos);
  EXPECT_LT(sheet.find("<FE:Author,TX"), sheet.find("<FE:At,TM"));
}

TEST_F(SheetExport, ARichSheetIsWrittenAsExpected) {
  ASSERT_EQ(Import(kRichSheet), 0);
  std::string sheet;
  ASSERT_EQ(Export(&sheet), 0);
  EXPECT_EQ(sheet, FileText(LORE_SOURCE_DIR "/tests/sheets/rich.sty"));
}

TEST_F(SheetExport, ALorebankOfLevelZeroAloneGivesOneLevelStyleLine) {
  std::string sheet;
  ASSERT_EQ(Export(&sheet), 0);
  EXPECT_EQ(sheet, "<LE:\"Normal Level\",\"Normal Level\">\r\n");
}

// Styles whose records are cut short: the paragraph-style line is closed;
// a character-style line degrades to its closing alone, as the tagged-text
// export writes it. The sheet reads back without a fault.
TEST_F(SheetExport, StylesThatCannotBeReadStillGiveClosedLines) {
  for (uint16_t cls : {uint16_t{17}, uint16_t{18}, uint16_t{19}}) {
    host::ResourceView view;
    view.resourceClass = cls;
    view.name = "Cut" + std::to_string(cls);
    view.data = std::string(5, '\x01');
    uint32_t id = 0;
    ASSERT_EQ(engine_.api().ResourceCreate(bank_.host, view, id), 0);
  }
  std::string sheet;
  ASSERT_EQ(Export(&sheet), 0);
  EXPECT_EQ(sheet,
            "<LE:\"Normal Level\",\"Normal Level\">\r\n"
            "<PA:Cut17>\r\n"
            ">\r\n"
            ">\r\n");
  NewBank();
  EXPECT_EQ(Import(sheet), 0);
  EXPECT_EQ(Errors(), std::vector<std::string>());
}

TEST_F(SheetExport, ProgressComesAtFixedStepsWithACountOfZero) {
  ASSERT_EQ(Import(kRichSheet), 0);
  std::string sheet;
  ASSERT_EQ(Export(&sheet), 0);
  std::vector<int16_t> steps;
  for (const auto& p : log_.progress) {
    steps.push_back(p.percent);
    EXPECT_EQ(p.count, 0u);
  }
  EXPECT_EQ(steps, (std::vector<int16_t>{0, 10, 20, 30, 40, 50, 55, 60, 70, 80, 90, 100}));
}

TEST_F(SheetExport, ACancelAt55KeepsTheFieldsOfTheFirstFourTypesAndNothingAfter) {
  ASSERT_EQ(Import(kRichSheet), 0);
  host::CallbackOptions cancel;
  cancel.cancelAtProgress = 7;  // 0, 10, 20, 30, 40, 50, 55
  std::string sheet;
  ASSERT_EQ(Export(&sheet, cancel), 0);
  EXPECT_NE(sheet.find("<FE:Due,DT"), std::string::npos);
  EXPECT_EQ(sheet.find(",TM"), std::string::npos);
  EXPECT_EQ(sheet.find("<PD:"), std::string::npos);
  EXPECT_EQ(sheet.find("<PA:"), std::string::npos);
  EXPECT_EQ(sheet.find("<ST:"), std::string::npos);
  // The answer to the last step is not looked at.
  cancel.cancelAtProgress = 12;
  ASSERT_EQ(Export(&sheet, cancel), 0);
  EXPECT_NE(sheet.find("<ST:Jump,LK"), std::string::npos);
}

TEST_F(SheetExport, AShortWriteEndsTheExportWithTwo) {
  std::string many;
  for (int i = 0; i < 400; ++i) many += "<PA:Style" + std::to_string(i) + ",JU:CN>";
  ASSERT_EQ(Import(many), 0);
  // Files of this process may not grow beyond 1000 bytes while it runs.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 1000;
  auto previous = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string sheet;
  const int16_t result = Export(&sheet);
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous);
  EXPECT_EQ(result, 2);
  EXPECT_LE(sheet.size(), 1000u);
}

// The plain export shell: the flags are not looked at, and the selection
// is not read.
TEST_F(SheetExport, TheFlagsAndTheSelectionChangeNothing) {
  ASSERT_EQ(Import("<LN:One><ST:Emph,CS,BD+>"), 0);
  std::string expected;
  ASSERT_EQ(Export(&expected), 0);
  for (const auto& [flags, count] :
       std::vector<std::pair<uint16_t, uint32_t>>{{0, 0}, {0, 5}, {0xFFFF, 0xFFFFFFFFu}}) {
    const std::string path = dir_.File("flags" + std::to_string(++files_) + ".sty");
    host::ExportOptions options;
    options.flags = flags;
    options.count = count;
    host::ConversionLog log;
    ASSERT_EQ(host::RunExport(engine_, bank_, sheetout_, path, options, log), 0);
    EXPECT_EQ(FileText(path), expected) << flags << " " << count;
  }
}

TEST(SheetEntryPoints, BothDeliverablesExportTheirEntries) {
  const struct {
    const char* library;
    std::vector<const char*> names;
  } kCases[] = {
      {"/sheetin.so", {"INITFILTER", "FILTERIMPORT", "WEP", "DEFINEALLLEVELSTYLES"}},
      {"/sheetout.so",
       {"INITFILTER", "FILTEREXPORT", "WEP", "NAMELEVELS", "LEVELSTYLES", "FIELDWRITE",
        "RESOURCEWRITE"}},
  };
  for (const auto& c : kCases) {
    void* library = dlopen((std::string(LORE_LIB_DIR) + c.library).c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    for (const char* name : c.names) EXPECT_NE(dlsym(library, name), nullptr) << name;
    for (const char* name : {"QVCLASSNAMEGET", "QVOBJECTOPEN", "QVOBJECTCLOSE"})
      EXPECT_NE(dlsym(library, name), nullptr) << name;
    EXPECT_EQ(dlsym(library, "GROUPS"), nullptr);
    EXPECT_EQ(dlsym(library, "_ZN4lore20SheetDocumentImportEPFsPcjslE"), nullptr);
    dlclose(library);
  }
}

}  // namespace
}  // namespace lore::test
