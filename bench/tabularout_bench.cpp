// The tagged-text export as whole `lorehost export tabularout` processes:
// the lorebank of the corpus's largest WordPerfect document against
// `lorehost import perfectin` of that document in the same run, then the
// time and peak memory of exporting a lorebank with one record of 20 MB and
// one with 100,000 records, with the import of the same export through
// tabularin beside them when that filter is built.
//
//   tabularout_bench [runs]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/api/host_api.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct RunResult {
  bool ok = false;
  double seconds = 0;
  long peakKb = 0;
};

// Runs argv with its output thrown away: wall time and peak resident set.
RunResult Run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  RunResult r;
  pid_t pid = 0;
  const auto start = Clock::now();
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return r;
  }
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  r.peakKb = usage.ru_maxrss;
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return r;
}

fs::path LargestCorpusFile() {
  fs::path best;
  uintmax_t bestSize = 0;
  const fs::path dir = fs::path(LORE_CORPUS_DIR) / "wp5";
  if (!fs::exists(dir)) return best;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (!e.is_regular_file() || e.path().extension() == ".txt") continue;
    if (e.file_size() > bestSize) {
      bestSize = e.file_size();
      best = e.path();
    }
  }
  return best;
}

void Clear(const fs::path& dir) {
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  fs::create_directories(dir);
}

// A lorebank file whose records are built through the host API.
bool BankBuild(const fs::path& path, size_t records, size_t recordBytes) {
  lore::host::HostEngine engine;
  lore::host::Session bank;
  if (!engine.Load() || engine.OpenBank(path.string(), bank) != 0) return false;
  std::string text;
  // Words, tabs, paragraph ends, bold on and off: text and codes mixed.
  const std::string piece = std::string("lorem ipsum <dolor> sit\x08" "amet\x09") +
                            std::string("\x14\x01\x01\x01" "bold\x14\x01\x01\x00", 12);
  while (text.size() < recordBytes) text += piece;
  text.resize(recordBytes);
  engine.Begin(bank);
  std::string name;
  for (size_t i = 0; i < records; ++i) engine.api().RecordCreate(bank.host, "", 0, text, name);
  engine.Commit(bank);
  engine.CloseBank(bank);
  return true;
}

void Report(const char* what, const RunResult& r) {
  if (!r.ok) {
    std::printf("%-46s failed\n", what);
    return;
  }
  std::printf("%-46s %8.3f s  peak %6ld KB\n", what, r.seconds, r.peakKb);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 10;
  const std::string lorehost = std::string(LORE_BIN_DIR) + "/lorehost";
  const fs::path work = fs::temp_directory_path() / ("tabularout_bench_" + std::to_string(getpid()));
  const bool importBuilt = fs::exists(fs::path(LORE_BIN_DIR).parent_path() / "lib/tabularin.so");

  const fs::path largest = LargestCorpusFile();
  if (largest.empty()) {
    std::printf("corpus absent: the WordPerfect comparison is skipped\n");
  } else {
    std::printf("%s (%ju bytes), best of %d\n", largest.filename().c_str(),
                fs::file_size(largest), runs);
    RunResult bestImport, bestExport;
    for (int i = 0; i < runs; ++i) {
      Clear(work);
      const RunResult in =
          Run({lorehost, "import", "--quiet", "perfectin", largest.string(), (work / "w.lbk").string()});
      const RunResult out = Run({lorehost, "export", "--quiet", "tabularout",
                                 (work / "w.lbk").string(), (work / "w.txt").string()});
      if (!bestImport.ok || (in.ok && in.seconds < bestImport.seconds)) bestImport = in;
      if (!bestExport.ok || (out.ok && out.seconds < bestExport.seconds)) bestExport = out;
    }
    Report("lorehost import perfectin", bestImport);
    Report("lorehost export tabularout of that lorebank", bestExport);
  }

  struct Case {
    const char* name;
    size_t records;
    size_t bytes;
  };
  const Case cases[] = {{"one record of 20 MB", 1, 20u << 20}, {"100,000 records", 100000, 60}};
  for (const Case& c : cases) {
    Clear(work);
    const fs::path bank = work / "big.lbk";
    if (!BankBuild(bank, c.records, c.bytes)) {
      std::printf("%s: the lorebank could not be built\n", c.name);
      continue;
    }
    const std::string exported = (work / "big.txt").string();
    const RunResult out = Run({lorehost, "export", "--quiet", "tabularout", bank.string(), exported});
    Report((std::string("export tabularout, ") + c.name).c_str(), out);
    // The same lorebank through the plain-text export: the host's and the
    // engine's own share of time and memory.
    const RunResult plain = Run({lorehost, "export", "--quiet", "ascii", bank.string(),
                                 (work / "big.asc").string()});
    Report((std::string("export ascii, ") + c.name).c_str(), plain);
    if (importBuilt) {
      const RunResult in =
          Run({lorehost, "import", "--quiet", "tabularin", exported, (work / "again.lbk").string()});
      Report((std::string("import tabularin of it, ") + c.name).c_str(), in);
    }
  }
  std::error_code ignored;
  fs::remove_all(work, ignored);
  return 0;
}
