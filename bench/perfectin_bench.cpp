// Imports the corpus's largest WordPerfect document again and again and
// prints documents per second and MB/s: in this process through the host API,
// as whole `lorehost import` processes when lorehost is built, and for
// wpd2text on the same file when it is installed, with the ratio. Then the
// peak memory of whole imports of generated documents: one record of 20 MB,
// and 100,000 short paragraphs (made by wp5_generate).
//
//   perfectin_bench [file] [seconds]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_process.h"
#include "host/api/host_api.h"

using namespace lore::bench;

// Only a missing file, a failed load or a failed in-process import ends the program with 1; the
// later sections print what went wrong, or are skipped, and the rest goes on.
int main(int argc, char** argv) {
  // An empty first argument also selects the corpus file, so the seconds can be given without
  // naming a file.
  const fs::path file = argc > 1 && argv[1][0] ? fs::path(argv[1]) : LargestCorpusFile();
  // Text that is not a number gives 0, and Measure then still makes one run.
  const double seconds = argc > 2 ? std::atof(argv[2]) : 3.0;
  if (file.empty() || !fs::exists(file)) {
    std::fprintf(stderr, "perfectin_bench: no WordPerfect file (corpus at %s)\n", LORE_CORPUS_DIR);
    return 1;
  }
  const uintmax_t bytes = fs::file_size(file);
  std::printf("%s, %ju bytes, %.1f s per measure\n", file.c_str(), bytes, seconds);

  lore::host::HostEngine engine;
  lore::host::FilterLibrary filter;
  std::string error;
  if (!engine.Load("loreengine", &error) || !filter.Load("perfectin", &error)) {
    std::fprintf(stderr, "perfectin_bench: %s\n", error.c_str());
    return 1;
  }
  Rate inProcess;
  // Each run opens a new in-memory bank, and opening and closing it count in the time; engine and
  // filter are loaded once, outside it. For example, 30 runs in 3.0 s on a 500,000-byte file give
  // 10 documents/s and 5 MB/s.
  const bool ok = Measure(seconds, bytes, [&] {
    lore::host::Session session;
    if (engine.OpenBank(":memory:", session) != 0) return false;
    lore::host::ImportOptions options;
    lore::host::ConversionLog log;
    const int16_t result = lore::host::RunImport(engine, session, filter, file.string(), options, log);
    // Closed before the result is looked at, so a failed import does not leave its session open.
    engine.CloseBank(session);
    return result == 0;
  }, inProcess);
  if (!ok) {
    std::fprintf(stderr, "perfectin_bench: the import failed\n");
    return 1;
  }
  Print("perfectin (in process)", inProcess);

  Rate whole;
  bool haveWhole = false;
  const std::string lorehost = std::string(LORE_BIN_DIR) + "/lorehost";
  if (access(lorehost.c_str(), X_OK) == 0) {
    const std::string bank = "/tmp/perfectin_bench_" + std::to_string(getpid()) + ".lbk";
    const std::vector<std::string> import = {lorehost, "import", "perfectin", file.string(), bank};
    haveWhole = Measure(seconds, bytes, [&] {
      // Each import has to start without a bank file, or it would meet the records of the run
      // before; the removal is part of the timed span.
      fs::remove(bank);
      return RunQuiet(import);
    }, whole);
    fs::remove(bank);
    // Set after Measure, which replaces the whole Rate and would reset the peak to 0.
    whole.peakKb = PeakKb(import);
    fs::remove(bank);
    if (haveWhole) Print("lorehost import perfectin", whole);
    else std::printf("lorehost import perfectin: failed to run\n");
  }

  if (OnPath("wpd2text")) {
    Rate peer;
    const std::vector<std::string> peerRun = {"wpd2text", file.string()};
    if (Measure(seconds, bytes, [&] { return RunQuiet(peerRun); }, peer)) {
      peer.peakKb = PeakKb(peerRun);
      Print("wpd2text", peer);
      // Process start-up counts against wpd2text, so whole processes are the fairer match and the
      // in-process rate is only the fallback. At 40 documents/s against 20 the ratio is 2.00, so
      // above 1 means faster than wpd2text.
      const Rate& ours = haveWhole ? whole : inProcess;
      std::printf("ratio (%s / wpd2text): %.2f\n", haveWhole ? "whole process" : "in process",
                  ours.documents / peer.documents);
    } else {
      std::printf("wpd2text: failed to run\n");
    }
  } else {
    std::printf("wpd2text: not installed\n");
  }

  const std::string generate = std::string(LORE_BIN_DIR) + "/wp5_generate";
  // Without a successful whole-process measurement there is no working lorehost to import the
  // generated documents with.
  if (haveWhole && access(generate.c_str(), X_OK) == 0) {
    struct Generated {
      const char* what;
      const char* mode;
      const char* amount;
    };
    const Generated generated[] = {{"one record of 20 MB", "record", "20000000"},
                                   {"100,000 paragraphs", "paragraphs", "100000"}};
    const std::string stem = "/tmp/perfectin_bench_" + std::to_string(getpid());
    for (const Generated& g : generated) {
      const std::string doc = stem + ".wp", bank = stem + ".lbk";
      if (!RunQuiet({generate, g.mode, g.amount, doc})) {
        std::printf("%s: cannot generate\n", g.what);
        continue;
      }
      fs::remove(bank);
      const auto start = Clock::now();
      // This one run gives both figures, so the time includes starting /usr/bin/time and reading
      // its result; a peak of 0 KB means that nothing could be measured.
      const long kb = PeakKb({lorehost, "import", "perfectin", doc, bank});
      const double took = std::chrono::duration<double>(Clock::now() - start).count();
      std::printf("lorehost import, %-19s %6.2f s   peak %ld KB\n", g.what, took, kb);
      fs::remove(bank);
      fs::remove(doc);
    }
  }
  return 0;
}
