// Small changes to the hand-made downloads and what each must do: the
// keywords compare case-sensitively, control bytes of heading lines become
// spaces, a running header of ten lines is dropped whole.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/framework_files/scratch_dir.h"
#include "tests/lexis/lexis_harness.h"

namespace lore::test {
namespace {

// Each row names a hand-made download, one text replacement and the outcome expected of it. The
// single parameterized test edits the text in memory, writes it to a scratch folder and imports
// that copy with two builds, so the stored download stays as it is. Both builds must give the same
// result code, satisfy the same searches of the records listing and leave no handle open.
struct Variant {
  const char* name;
  const char* download;
  const char* from;  // every occurrence replaced by `to` (null: ten header lines)
  const char* to;
  int16_t result;
  const char* present;  // in the records listing ("" for no check)
  const char* absent;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of Variant;
// without it a failing row would be printed as raw bytes.
void PrintTo(const Variant& v, std::ostream* os) { *os << v.name; }

std::string TenLines() {
  std::string lines;
  for (int n = 1; n <= 10; ++n) lines += "Header line " + std::to_string(n) + "\r\n";
  return lines;
}

// The first row has an empty `from` and changes nothing: it shows that the unedited text does
// switch the mode, which the next two rows must not do. In the heading row the escape \x01 ends
// before the T because T is no hex digit; a letter from A to F there would be read as part of the
// number. The two long DATE rows differ by one space, which turns the result from 0 to 3.
const Variant kVariants[] = {
    {"cite_exactly_switches_cite_mode", "cite_mode.txt", "", "", 0, "\"CITE Format\"", ""},
    {"cited_is_not_cite", "cite_mode.txt", "printed in CITE format.", "printed in CITED format.", 0,
     "", "CITE Format"},
    {"cite_in_lower_case_is_not_cite", "cite_mode.txt", "printed in CITE format.",
     "printed in cite format.", 0, "", "CITE Format"},
    {"print_in_lower_case_is_no_layout", "print_general.txt", "PRINT JOB:", "Print JOB:", 3, "", ""},
    {"mail_it_in_lower_case_is_no_layout", "mailit_legal.txt", "MAIL-IT", "Mail-It", 3, "", ""},
    {"a_tab_in_a_heading_line_is_a_space", "print_general.txt", "Copyright 1994 The Daily",
     "Copyright\t1994\x01The Daily", 0, "\"Copyright 1994 The Daily Courier\"", "tab"},
    {"a_request_ends_at_the_page_that_follows_its_line", "print_general.txt",
     "PRINTERS W/5 LASER\r\n\r\n\f", "PRINTERS W/5 LASER\r\n\f", 0,
     "\"PRINTERS W/5 LASER  -- MARCH 3, 1994\"", "PAGE"},
    {"a_first_page_line_of_135_bytes_is_read", "print_general.txt", "DATE: MARCH 3, 1994\r\n",
     "DATE: MARCH 3, 1994                                                                                                                    \r\n",
     0, "\"Record 2\" level 1 \"Search\"", ""},
    {"a_first_page_line_of_136_bytes_is_refused", "print_general.txt", "DATE: MARCH 3, 1994\r\n",
     "DATE: MARCH 3, 1994                                                                                                                     \r\n",
     3, "", ""},
    {"a_running_header_of_ten_lines_is_dropped", "print_general.txt",
     "The Daily Courier, March 3, 1994\r\n", nullptr, 0, "\"GRAPHIC DESCRIPTION: \"", "Header line"},
};

class LexisVariant : public ::testing::TestWithParam<Variant> {};

TEST_P(LexisVariant, DoesWhatItsChangeAsks) {
  ASSERT_TRUE(LexisHarness::Get().ready()) << LexisHarness::Get().error();
  const Variant& v = GetParam();
  std::string text = FileText(DownloadPath(v.download));
  if (v.from[0]) {
    const std::string from = v.from;
    const std::string to = v.to ? std::string(v.to) : TenLines();
    size_t at = text.find(from);
    // Without this stop, a download that lacks the text would be imported unedited and the row
    // could pass for the wrong reason.
    ASSERT_NE(at, std::string::npos) << from;
    // The search goes on behind the inserted text, so a replacement that itself contained `from`
    // would not be matched again without end.
    for (; at != std::string::npos; at = text.find(from, at + to.size())) text.replace(at, from.size(), to);
  }
  testing::ScratchDir dir;
  const std::string path = dir.Put("variant.txt", text);
  for (const char* build : {kStandard, kKeepLayout}) {
    SCOPED_TRACE(build);
    const LexisRun run = LexisHarness::Get().Import(build, path);
    EXPECT_EQ(run.result, v.result);
    if (v.present[0]) {
      EXPECT_NE(run.records.find(v.present), std::string::npos) << run.records;
    }
    if (v.absent[0]) {
      EXPECT_EQ(run.records.find(v.absent), std::string::npos) << run.records;
    }
    EXPECT_TRUE(run.openHandles.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Changes, LexisVariant, ::testing::ValuesIn(kVariants),
                         [](const ::testing::TestParamInfo<Variant>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace lore::test
