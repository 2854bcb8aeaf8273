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
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>


extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct RunResult {
  bool ok = false;
  double seconds = 0;
  long peakKb = 0;
};

// Runs argv with its output thrown away: wall time, and the peak resident
// set as /usr/bin/time measures it (the child's own, not the pages it
// shares with this program before it starts), when that is installed.
RunResult Run(const std::vector<std::string>& args) {
  const char* time = "/usr/bin/time";
  const bool timed = access(time, X_OK) == 0;
  const std::string peakFile = "/tmp/tabularout_bench_peak_" + std::to_string(getpid());
  std::vector<std::string> wrapped;
  if (timed) wrapped = {time, "-f", "%M", "-o", peakFile};
  wrapped.insert(wrapped.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (const std::string& a : wrapped) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  RunResult r;
  pid_t pid = 0;
  const auto start = Clock::now();
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return r;
  int status = 0;
  waitpid(pid, &status, 0);
  r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (timed) {
    std::ifstream in(peakFile);
    in >> r.peakKb;
    std::error_code ignored;
    fs::remove(peakFile, ignored);
  }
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

// A lorebank file imported from generated plain text by `lorehost import
// ascii` (so its records are stored in the pieces an import writes): one
// paragraph of `recordBytes` bytes per record, paragraphs separated by a
// blank line.
bool BankBuild(const std::string& lorehost, const fs::path& work, const fs::path& bank,
               size_t records, size_t recordBytes) {
  const fs::path text = work / "bank.txt";
  {
    std::ofstream out(text, std::ios::binary);
    const std::string words = "lorem ipsum <dolor> sit amet ";
    std::string paragraph;
    while (paragraph.size() < recordBytes) paragraph += words;
    paragraph.resize(recordBytes);
    for (size_t i = 0; i < records; ++i) out << (i ? "\n\n" : "") << paragraph;
  }
  return Run({lorehost, "import", "--quiet", "ascii", text.string(), bank.string()}).ok;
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
  const Case cases[] = {{"one record of 20 MB", 1, 20u << 20}, {"100,000 records", 100000, 40}};
  for (const Case& c : cases) {
    Clear(work);
    const fs::path bank = work / "big.lbk";
    if (!BankBuild(lorehost, work, bank, c.records, c.bytes)) {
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
