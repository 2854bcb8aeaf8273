// Exports the lorebank of the corpus's largest WordPerfect document again
// and again as whole `lorehost export perfectout` processes and prints
// documents per second and MB/s (of the document written) beside `lorehost
// import perfectin` of the same document, measured in the same run, and
// wpd2text reading the export. Then the peak memory of whole exports of
// lorebanks made from generated documents: one record of 20 MB, and 100,000
// short records (made by wp5_generate and perfectin).
//
//   perfectout_bench [file] [seconds]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_support.h"

using namespace lore::bench;

namespace {

// Empties the scratch folder but for the lorebank: the output and the
// picture files beside it go before the next export.
void ScratchClear(const fs::path& dir, const fs::path& keep) {
  std::error_code ignored;
  for (const auto& e : fs::directory_iterator(dir, ignored))
    if (e.path() != keep) fs::remove(e.path(), ignored);
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path file = argc > 1 && argv[1][0] ? fs::path(argv[1]) : LargestCorpusFile();
  const double seconds = argc > 2 ? std::atof(argv[2]) : 3.0;
  const std::string lorehost = std::string(LORE_BIN_DIR) + "/lorehost";
  if (file.empty() || !fs::exists(file) || access(lorehost.c_str(), X_OK) != 0) {
    std::fprintf(stderr, "perfectout_bench: no WordPerfect file (corpus at %s) or no lorehost\n",
                 LORE_CORPUS_DIR);
    return 1;
  }
  char pattern[] = "/tmp/perfectout_bench_XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const fs::path dir = pattern;
  const fs::path bank = dir / "bank.lbk";
  const fs::path output = dir / "out.wp";

  const std::vector<std::string> import = {lorehost, "import", "--quiet", "perfectin",
                                           file.string(), bank.string()};
  if (!RunQuiet(import)) {
    std::fprintf(stderr, "perfectout_bench: the import failed\n");
    return 1;
  }
  const std::vector<std::string> exportRun = {lorehost, "export", "--quiet", "perfectout",
                                              bank.string(), output.string()};
  if (!RunQuiet(exportRun)) {
    std::fprintf(stderr, "perfectout_bench: the export failed\n");
    return 1;
  }
  const uintmax_t written = fs::file_size(output);
  std::printf("%s, %ju bytes, exported as %ju bytes, %.1f s per measure\n", file.c_str(),
              fs::file_size(file), written, seconds);

  Rate exported;
  if (Measure(seconds, written, [&] {
        ScratchClear(dir, bank);
        return RunQuiet(exportRun);
      }, exported)) {
    ScratchClear(dir, bank);
    exported.peakKb = PeakKb(exportRun);
    Print("lorehost export perfectout", exported);
  }

  Rate imported;
  const fs::path bank2 = dir / "again.lbk";
  const std::vector<std::string> importAgain = {lorehost, "import", "--quiet", "perfectin",
                                                file.string(), bank2.string()};
  if (Measure(seconds, fs::file_size(file), [&] {
        fs::remove(bank2);
        return RunQuiet(importAgain);
      }, imported)) {
    fs::remove(bank2);
    imported.peakKb = PeakKb(importAgain);
    Print("lorehost import perfectin", imported);
    std::printf("ratio (export / import): %.2f\n", exported.documents / imported.documents);
  }
  fs::remove(bank2);

  if (OnPath("wpd2text")) {
    const std::vector<std::string> peerRun = {"wpd2text", output.string()};
    Rate peer;
    if (Measure(seconds, written, [&] { return RunQuiet(peerRun); }, peer)) {
      peer.peakKb = PeakKb(peerRun);
      Print("wpd2text of the export", peer);
    }
  }

  const std::string generate = std::string(LORE_BIN_DIR) + "/wp5_generate";
  if (access(generate.c_str(), X_OK) == 0) {
    struct Generated {
      const char* what;
      const char* mode;
      const char* amount;
    };
    const Generated generated[] = {{"one record of 20 MB", "record", "20000000"},
                                   {"100,000 records", "paragraphs", "100000"}};
    for (const Generated& g : generated) {
      ScratchClear(dir, fs::path());
      const fs::path doc = dir / "generated.wp";
      if (!RunQuiet({generate, g.mode, g.amount, doc.string()}) ||
          !RunQuiet({lorehost, "import", "--quiet", "perfectin", doc.string(), bank.string()})) {
        std::printf("%s: cannot generate\n", g.what);
        continue;
      }
      const auto start = Clock::now();
      const long kb = PeakKb(exportRun);
      const double took = std::chrono::duration<double>(Clock::now() - start).count();
      std::printf("lorehost export, %-19s %6.2f s   peak %ld KB\n", g.what, took, kb);
    }
  }
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  return 0;
}
