// The tagged-text import against the WordPerfect import on the same
// machine: whole `lorehost import` processes of the corpus's largest
// WordPerfect document and of a generated tagged-text file of the same
// size, in MB/s with their ratio; then the time and peak memory of whole
// imports of one generated record of 20 MB and of 100,000 records, and
// records per second.
//
//   tabularin_bench [seconds]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_process.h"

using namespace lore::bench;

namespace {

const std::string kLorehost = std::string(LORE_BIN_DIR) + "/lorehost";
const std::string kGenerate = std::string(LORE_BIN_DIR) + "/tagged_generate";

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
  return 0;
}
