// The tagged-text import against the WordPerfect import on the same
// machine: whole `lorehost import` processes of the corpus's largest
// WordPerfect document and of a generated tagged-text file of the same
// size, in MB/s with their ratio; then the time and peak memory of whole
// imports of one generated record of 20 MB and of 100,000 records, and
// records per second; then a generated 2.x flat file of 20 MB through
// legacyin, in MB/s beside perfectin, with its peak memory; last the style
// sheets: a sheet of 10,000 styles imported into an empty lorebank, again
// over itself, and exported, each with its time and peak memory.
//
//   tabularin_bench [seconds]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_support.h"

using namespace lore::bench;

namespace {

const std::string kLorehost = std::string(LORE_BIN_DIR) + "/lorehost";
const std::string kGenerate = std::string(LORE_BIN_DIR) + "/tagged_generate";

// A 2.x flat file of about `bytes` bytes: records of a reference line and
// paragraphs of ordinary text with bold and underlined words and a tab,
// lines ended by CR LF.
bool LegacyWrite(const std::string& path, uintmax_t bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  uintmax_t written = 0;
  for (unsigned record = 0; written < bytes; ++record) {
    const std::string text = "\x10Reference line of record " + std::to_string(record) +
                             "\r\nThe first paragraph of the record, with \x16" "bold\x17 and \x0e"
                             "underlined\x0f words\tand a tab, runs on to the line's end.\r\n"
                             "A second paragraph follows it, long enough to be ordinary text.\r\n";
    written += std::fwrite(text.data(), 1, text.size(), f);
  }
  return std::fclose(f) == 0;
}

bool WholeImportRate(const char* filter, const std::string& file, double seconds, Rate& rate) {
  const std::string bank = "/tmp/tabularin_bench_" + std::to_string(getpid()) + ".lbk";
  const std::vector<std::string> import = {kLorehost, "import", "--quiet", filter, file, bank};
  const uintmax_t bytes = fs::file_size(file);
  const bool ok = Measure(seconds, bytes, [&] {
    fs::remove(bank);
    return RunQuiet(import);
  }, rate);
  fs::remove(bank);
  rate.peakKb = PeakKb(import);
  fs::remove(bank);
  return ok;
}

// A style sheet of `styles` styles: levels with their level styles,
// fields, highlighters, paragraph, character and link styles in turn.
bool SheetWrite(const std::string& path, int styles) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const int levels = styles / 20 > 255 ? 255 : styles / 20;
  std::fputs("<LN:", f);
  for (int i = 0; i < levels; ++i) std::fprintf(f, "%sLevel %d", i ? "," : "", i);
  std::fputs(">\r\n", f);
  for (int i = 0; i < styles; ++i) {
    if (i < levels)
      std::fprintf(f, "<LE:\"Level %d\",Normal Level,PT:%d,IN:0.5,0,0,TS:1,2,3>\r\n", i, 8 + i % 20);
    else if (i % 5 == 0)
      std::fprintf(f, "<FE:Field%d,TX,\"fmt\",BD+>\r\n<PD:Pen%d,FC:%d,0,0>\r\n", i, i, i % 256);
    else if (i % 5 == 1)
      std::fprintf(f, "<PA:Para%d,JU:CN,IN:1,0.5,0,BR:0.01,0.01,0.01,0.01,0,0,0>\r\n", i);
    else if (i % 5 == 2)
      std::fprintf(f, "<ST:Link%d,LK,UN+,FC:0,0,255>\r\n", i);
    else
      std::fprintf(f, "<ST:\"Char %d\",CS,BD+,IT+,FT:Arial,PT:11>\r\n", i);
  }
  return std::fclose(f) == 0;
}

void TimedRun(const char* what, const std::vector<std::string>& args) {
  const auto start = Clock::now();
  const long kb = PeakKb(args);
  const double took = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("%-45s %6.2f s   peak %ld KB\n", what, took, kb);
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
  if (access(kLorehost.c_str(), X_OK) != 0 || access(kGenerate.c_str(), X_OK) != 0) {
    std::fprintf(stderr, "tabularin_bench: lorehost or tagged_generate is not built\n");
    return 1;
  }
  const std::string stem = "/tmp/tabularin_bench_" + std::to_string(getpid());
  const fs::path wp = LargestCorpusFile();
  Rate perfectin;
  bool havePerfectin = false;
  uintmax_t size = 4000000;
  if (!wp.empty()) {
    size = fs::file_size(wp);
    havePerfectin = WholeImportRate("perfectin", wp.string(), seconds, perfectin);
    if (havePerfectin) Print("lorehost import perfectin", perfectin);
  } else {
    std::printf("no WordPerfect corpus at %s: tagged text of %ju bytes alone\n", LORE_CORPUS_DIR, size);
  }
  const std::string same = stem + "_same.txt";
  if (RunQuiet({kGenerate, "size", std::to_string(size), same})) {
    Rate tabularin;
    if (WholeImportRate("tabularin", same, seconds, tabularin)) {
      Print("lorehost import tabularin", tabularin);
      if (havePerfectin)
        std::printf("ratio (tabularin / perfectin, MB/s): %.2f\n", tabularin.megabytes / perfectin.megabytes);
    } else {
      std::printf("lorehost import tabularin: failed\n");
    }
  }
  fs::remove(same);
  fs::remove(stem + "_same.def");

  const std::string legacy = stem + ".2x";
  constexpr uintmax_t kLegacyBytes = 20000000;
  if (LegacyWrite(legacy, kLegacyBytes)) {
    Rate rate;
    if (WholeImportRate("legacyin", legacy, seconds, rate)) {
      Print("lorehost import legacyin, 20 MB", rate);
      if (havePerfectin)
        std::printf("ratio (legacyin / perfectin, MB/s): %.2f\n", rate.megabytes / perfectin.megabytes);
    } else {
      std::printf("lorehost import legacyin: failed\n");
    }
  }
  fs::remove(legacy);

  struct Generated {
    const char* what;
    const char* mode;
    const char* amount;
    double records;
  };
  const Generated generated[] = {{"one record of 20 MB", "record", "20000000", 1},
                                 {"100,000 records", "records", "100000", 100000}};
  for (const Generated& g : generated) {
    const std::string doc = stem + ".txt", bank = stem + ".lbk";
    if (!RunQuiet({kGenerate, g.mode, g.amount, doc})) {
      std::printf("%s: cannot generate\n", g.what);
      continue;
    }
    fs::remove(bank);
    const auto start = Clock::now();
    const long kb = PeakKb({kLorehost, "import", "--quiet", "tabularin", doc, bank});
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("lorehost import tabularin, %-19s %6.2f s   %9.0f records/s   peak %ld KB\n", g.what,
                took, g.records / took, kb);
    fs::remove(bank);
    fs::remove(doc);
    fs::remove(stem + ".def");
  }

  const std::string sheet = stem + ".sty", sheetBank = stem + "_sheet.lbk",
                    sheetOut = stem + "_out.sty";
  if (!SheetWrite(sheet, 10000)) {
    std::printf("style sheet: cannot write %s\n", sheet.c_str());
    return 0;
  }
  fs::remove(sheetBank);
  TimedRun("lorehost import sheetin, 10,000 styles", {kLorehost, "import", "--quiet", "sheetin", sheet, sheetBank});
  TimedRun("lorehost import sheetin, the same again", {kLorehost, "import", "--quiet", "sheetin", sheet, sheetBank});
  fs::remove(sheetOut);
  TimedRun("lorehost export sheetout, 10,000 styles", {kLorehost, "export", "--quiet", "sheetout", sheetBank, sheetOut});
  fs::remove(sheet);
  fs::remove(sheetBank);
  fs::remove(sheetOut);
  return 0;
}
