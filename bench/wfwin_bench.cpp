// Imports Word for Windows documents through wfwin and prints documents per
// second and MB/s: the corpus's largest Word 2 document in this process and
// as whole `lorehost import` processes, beside antiword on the same file
// when it is installed, and the ratio; the fixed cost of any conversion (a
// one-line document through the same path); then generated documents of
// 20 MB (one paragraph, and 100,000 short paragraphs with runs on every
// line, and the same with fields and footnotes, made by wfw2_generate), with
// the peak memory of each whole import.
//
//   wfwin_bench [file] [seconds]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "host/api/host_api.h"

namespace {

using namespace lore::bench;

const char* const kLargest = "wfw2/sp_gtoolbox.doc";

struct Measured {
  Rate ours;
  Rate peer;
  bool havePeer = false;
};

// Whole-process runs of lorehost and of antiword on one file.
bool MeasureWhole(const std::string& lorehost, const std::string& file, double seconds, Measured& m) {
  const uintmax_t bytes = fs::file_size(file);
  const std::string bank = "/tmp/wfwin_bench_" + std::to_string(getpid()) + ".lbk";
  const std::vector<std::string> import = {lorehost, "import", "--quiet", "wfwin", file, bank};
  const bool ok = Measure(seconds, bytes, [&] {
    fs::remove(bank);
    return RunQuiet(import);
  }, m.ours);
  fs::remove(bank);
  if (!ok) return false;
  m.ours.peakKb = PeakKb(import);
  fs::remove(bank);
  if (OnPath("antiword")) {
    const std::vector<std::string> peer = {"antiword", file};
    m.havePeer = Measure(seconds, bytes, [&] { return RunQuiet(peer); }, m.peer);
    if (m.havePeer) m.peer.peakKb = PeakKb(peer);
  }
  return true;
}

void Report(const char* what, const Measured& m) {
  std::printf("%s\n", what);
  Print("  lorehost import wfwin", m.ours);
  if (m.havePeer) {
    Print("  antiword", m.peer);
    std::printf("  ratio (ours / antiword, MB/s): %.2f\n", m.ours.megabytes / m.peer.megabytes);
  } else {
    std::printf("  antiword: not installed or failed\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path file = argc > 1 && argv[1][0] ? fs::path(argv[1]) : fs::path(LORE_CORPUS_DIR) / kLargest;
  const double seconds = argc > 2 ? std::atof(argv[2]) : 3.0;
  if (!fs::exists(file)) {
    std::fprintf(stderr, "wfwin_bench: %s not found\n", file.c_str());
    return 1;
  }
  const uintmax_t bytes = fs::file_size(file);
  std::printf("%s, %ju bytes, %.1f s per measure\n", file.c_str(), bytes, seconds);

  lore::host::HostEngine engine;
  lore::host::FilterLibrary filter;
  std::string error;
  if (!engine.Load("loreengine", &error) || !filter.Load("wfwin", &error)) {
    std::fprintf(stderr, "wfwin_bench: %s\n", error.c_str());
    return 1;
  }
  Rate inProcess;
  if (!Measure(seconds, bytes, [&] {
        lore::host::Session session;
        if (engine.OpenBank(":memory:", session) != 0) return false;
        lore::host::ImportOptions options;
        lore::host::ConversionLog log;
        const int16_t result = lore::host::RunImport(engine, session, filter, file.string(), options, log);
        engine.CloseBank(session);
        return result == 0;
      }, inProcess)) {
    std::fprintf(stderr, "wfwin_bench: the import failed\n");
    return 1;
  }
  Print("wfwin (in process)", inProcess);

  const std::string lorehost = std::string(LORE_BIN_DIR) + "/lorehost";
  const std::string generate = std::string(LORE_BIN_DIR) + "/wfw2_generate";
  if (access(lorehost.c_str(), X_OK) != 0 || access(generate.c_str(), X_OK) != 0) return 0;
  Measured largest;
  if (MeasureWhole(lorehost, file.string(), seconds, largest)) Report(file.filename().c_str(), largest);

  const std::string stem = "/tmp/wfwin_bench_" + std::to_string(getpid());
  struct Generated {
    const char* what;
    const char* mode;
    const char* amount;
  };
  const Generated generated[] = {{"fixed cost: a one-line document", "paragraphs", "1"},
                                 {"one paragraph of 20 MB", "paragraph", "20000000"},
                                 {"100,000 paragraphs with runs on every line", "paragraphs", "100000"},
                                 {"the same with 5,000 fields and 2,000 footnotes", "notes", "100000"}};
  for (const Generated& g : generated) {
    const std::string doc = stem + ".doc";
    if (!RunQuiet({generate, g.mode, g.amount, doc})) {
      std::printf("%s: cannot generate\n", g.what);
      continue;
    }
    Measured m;
    if (MeasureWhole(lorehost, doc, seconds, m))
      Report((std::string(g.what) + " (" + std::to_string(fs::file_size(doc)) + " bytes)").c_str(), m);
    fs::remove(doc);
  }
  return 0;
}
