// Imports the corpus's largest Word for DOS document again and again and
// prints documents per second and MB/s: in this process through the host API,
// as whole `lorehost import` processes, and for wps2text on the same file
// when it is installed, with the ratio; beside them the fixed cost of a
// whole process (a one-line ascii import) and the engine's cost per record
// (a generic import of as many one-line records). Then the peak memory of a
// whole import of a generated document near the format's limit.
//
//   wfdin_bench [file] [seconds]
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "host/api/host_api.h"

namespace {

using namespace lore::bench;

bool ImportWhole(const std::string& lorehost, const char* filter, const std::string& source, const std::string& bank) {
  fs::remove(bank);
  return RunQuiet({lorehost, "import", "--quiet", filter, source, bank});
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path file = argc > 1 && argv[1][0] ? fs::path(argv[1])
                                               : fs::path(LORE_CORPUS_DIR) / "wfdos" / "sp_sp45a_CPP_QandA.DOC";
  const double seconds = argc > 2 ? std::atof(argv[2]) : 3.0;
  if (!fs::exists(file)) {
    std::fprintf(stderr, "wfdin_bench: no Word for DOS file at %s\n", file.c_str());
    return 1;
  }
  const uintmax_t bytes = fs::file_size(file);
  std::printf("%s, %ju bytes, %.1f s per measure\n", file.c_str(), bytes, seconds);

  lore::host::HostEngine engine;
  lore::host::FilterLibrary filter;
  std::string error;
  if (!engine.Load("loreengine", &error) || !filter.Load("wfdin", &error)) {
    std::fprintf(stderr, "wfdin_bench: %s\n", error.c_str());
    return 1;
  }
  size_t records = 0;
  Rate inProcess;
  const bool ok = Measure(seconds, bytes, [&] {
    lore::host::Session session;
    if (engine.OpenBank(":memory:", session) != 0) return false;
    lore::host::ImportOptions options;
    lore::host::ConversionLog log;
    log.keepProgress = false;
    const int16_t result = lore::host::RunImport(engine, session, filter, file.string(), options, log);
    records = engine.Records(session).size();
    engine.CloseBank(session);
    return result == 0;
  }, inProcess);
  if (!ok) {
    std::fprintf(stderr, "wfdin_bench: the import failed\n");
    return 1;
  }
  Print("wfdin (in process)", inProcess);

  const std::string lorehost = std::string(LORE_BIN_DIR) + "/lorehost";
  const std::string stem = "/tmp/wfdin_bench_" + std::to_string(getpid());
  const std::string bank = stem + ".lbk";
  Rate whole;
  bool haveWhole = false;
  if (access(lorehost.c_str(), X_OK) == 0) {
    haveWhole = Measure(seconds, bytes, [&] { return ImportWhole(lorehost, "wfdin", file.string(), bank); }, whole);
    whole.peakKb = PeakKb({lorehost, "import", "--quiet", "wfdin", file.string(), bank + "2"});
    fs::remove(bank + "2");
    if (haveWhole) Print("lorehost import wfdin", whole);

    // The fixed cost and the engine's cost per record, for comparison.
    const std::string one = stem + "_one.txt", lines = stem + "_lines.txt";
    std::ofstream(one) << "One line.\n";
    {
      std::ofstream out(lines);
      for (size_t i = 0; i < records; ++i) out << "Line " << i << " of the generic import.\n";
    }
    Rate fixed, perRecord;
    if (Measure(seconds, 10, [&] { return ImportWhole(lorehost, "ascii", one, bank); }, fixed))
      std::printf("%-28s %9.2f ms per process\n", "lorehost import ascii (1 line)", 1000.0 / fixed.documents);
    if (Measure(seconds, 10, [&] { return ImportWhole(lorehost, "generic", lines, bank); }, perRecord))
      std::printf("%-28s %9.2f ms for %zu records (as many as wfdin makes)\n", "lorehost import generic",
                  1000.0 / perRecord.documents, records);
    fs::remove(one);
    fs::remove(lines);
  }

  PeerCompare("wps2text", file.string(), seconds, bytes, haveWhole ? whole : inProcess, haveWhole);

  const std::string generate = std::string(LORE_BIN_DIR) + "/dos_generate";
  if (haveWhole && access(generate.c_str(), X_OK) == 0) {
    const std::string doc = stem + ".doc";
    if (RunQuiet({generate, "35000", doc})) {
      fs::remove(bank);
      const auto start = Clock::now();
      const long kb = PeakKb({lorehost, "import", "--quiet", "wfdin", doc, bank});
      const double took = std::chrono::duration<double>(Clock::now() - start).count();
      std::printf("lorehost import, 35,000 paragraphs (%ju bytes) %6.2f s   peak %ld KB\n", fs::file_size(doc), took,
                  kb);
      fs::remove(doc);
    }
  }
  fs::remove(bank);
  return 0;
}
