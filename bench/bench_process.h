// What the benchmark programs share: rates, runs of whole processes with
// their output thrown away, and the peak memory of one run.
#pragma once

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

namespace lore::bench {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Rate {
  double documents = 0;  // per second
  double megabytes = 0;  // per second
  long peakKb = 0;       // peak resident set of one run, whole-process runs only
};

inline Rate RateOf(size_t runs, double seconds, uintmax_t bytes) {
  Rate r;
  r.documents = static_cast<double>(runs) / seconds;
  r.megabytes = r.documents * static_cast<double>(bytes) / 1e6;
  return r;
}

// Runs argv with its output thrown away; false when it cannot start or fails.
inline bool RunQuiet(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Peak resident set of one run of argv in KB, measured by /usr/bin/time (a
// child spawned from here would count this process's pages until its exec);
// 0 when it cannot be measured.
inline long PeakKb(const std::vector<std::string>& args) {
  const char* time = "/usr/bin/time";
  if (access(time, X_OK) != 0) return 0;
  const std::string out = "/tmp/perfectin_bench_peak_" + std::to_string(getpid());
  std::vector<std::string> wrapped = {time, "-f", "%M", "-o", out};
  wrapped.insert(wrapped.end(), args.begin(), args.end());
  long kb = 0;
  if (RunQuiet(wrapped)) {
    std::ifstream in(out);
    in >> kb;
  }
  fs::remove(out);
  return kb;
}

template <typename Run>
bool Measure(double seconds, uintmax_t bytes, Run&& run, Rate& rate) {
  size_t runs = 0;
  const auto start = Clock::now();
  double elapsed = 0;
  do {
    if (!run()) return false;
    ++runs;
    elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  } while (elapsed < seconds);
  rate = RateOf(runs, elapsed, bytes);
  return true;
}

inline void Print(const char* what, const Rate& r) {
  std::printf("%-28s %9.1f documents/s %8.2f MB/s", what, r.documents, r.megabytes);
  if (r.peakKb) std::printf("   peak %ld KB", r.peakKb);
  std::printf("\n");
}

inline bool OnPath(const char* program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string dirs = path;
  for (size_t at = 0; at <= dirs.size();) {
    size_t end = dirs.find(':', at);
    if (end == std::string::npos) end = dirs.size();
    if (access((dirs.substr(at, end - at) + "/" + program).c_str(), X_OK) == 0) return true;
    at = end + 1;
  }
  return false;
}

inline bool IsWordPerfect5(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  unsigned char h[12] = {};
  in.read(reinterpret_cast<char*>(h), sizeof h);
  return in && h[0] == 0xFF && h[1] == 'W' && h[2] == 'P' && h[3] == 'C' && h[8] == 1 && h[9] == 0x0A &&
         h[10] == 0 && h[11] <= 1;
}

// The corpus's largest WordPerfect 5.x document (empty when there is none).
inline fs::path LargestCorpusFile() {
  fs::path best;
  uintmax_t bestSize = 0;
  const fs::path dir = fs::path(LORE_CORPUS_DIR) / "wp5";
  if (!fs::exists(dir)) return best;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (!e.is_regular_file() || !IsWordPerfect5(e.path())) continue;
    if (e.file_size() > bestSize) {
      bestSize = e.file_size();
      best = e.path();
    }
  }
  return best;
}

}  // namespace lore::bench
