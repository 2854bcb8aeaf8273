// The Word for Windows export's speed and peak memory, as whole
// `lorehost export` processes over lorebank files made here: one record of
// 20 MB (words with bold runs, paragraph ends and a note now and then) and
// 100,000 short records. Prints MB/s of record text and the export
// process's peak resident set, beside the ascii export's of the same
// lorebank (the stand-in engine's share); the writer's own goal is a peak
// under 8 MB.
//
//   wfwout_bench [folder]
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/api/host_api.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string Bold(bool on) { return std::string("\x14\x01\x01", 3) + (on ? '\x01' : '\x00'); }
const std::string kNote = std::string("\x15\x0A\x04\x00\x00\x00\x00", 7);

struct Run {
  double seconds = 0;
  long peakKb = 0;
  int status = -1;
};

Run Export(const std::string& filter, const std::string& bank, const std::string& output) {
  const std::string lorehost = std::string(LORE_BIN_DIR) + "/lorehost";
  std::vector<std::string> args = {lorehost, "export", "--quiet", "--force", filter, bank, output};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  Run run;
  const auto start = Clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, lorehost.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return run;
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  run.peakKb = usage.ru_maxrss;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// A lorebank file of the given records' texts.
bool BankMake(const std::string& path, const std::vector<std::string>& texts) {
  lore::host::HostEngine engine;
  std::string error;
  if (!engine.Load("loreengine", &error)) {
    std::fprintf(stderr, "engine: %s\n", error.c_str());
    return false;
  }
  fs::remove(path);
  lore::host::Session session;
  if (engine.OpenBank(path, session) != 0) return false;
  engine.Begin(session);
  std::string name;
  for (const std::string& t : texts) engine.api().RecordCreate(session.host, "", 0, t, name);
  engine.Commit(session);
  return engine.CloseBank(session) == 0;
}

void Report(const char* what, size_t bytes, const Run& run) {
  const double megabytes = static_cast<double>(bytes) / 1e6;
  std::printf("%-28s %8.1f MB text  %7.2f s  %7.2f MB/s  peak %6.1f MB  result %d\n", what,
              megabytes, run.seconds, megabytes / run.seconds, static_cast<double>(run.peakKb) / 1024.0,
              run.status);
}

}  // namespace

// Runs one export from a fresh small process, so that the export's peak
// is not the generating process's (a spawned program inherits the high-water
// mark of the process it was spawned from).
int Measure(const char* self, const char* what, size_t bytes, const std::string& bank,
            const std::string& output) {
  std::vector<std::string> args = {self, "--export", what, std::to_string(bytes), bank, output};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), environ) != 0) return 1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

int main(int argc, char** argv) {
  if (argc == 6 && std::string(argv[1]) == "--export") {
    const size_t bytes = std::strtoul(argv[3], nullptr, 10);
    const Run run = Export("wfwout", argv[4], argv[5]);
    Report(argv[2], bytes, run);
    // The plain-text export of the same lorebank: what the engine and the
    // host take without any writer tables.
    const std::string text = std::string(argv[5]) + ".txt";
    Report("  the same with ascii", bytes, Export("ascii", argv[4], text));
    std::remove(text.c_str());
    return run.status;
  }
  const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "wfwout_bench";
  fs::create_directories(folder);

  std::string big;
  big.reserve(21u << 20);
  for (size_t i = 0; big.size() < (20u << 20); ++i) {
    if (i % 7 == 0) big += Bold(true) + "bold" + Bold(false);
    big += " word" + std::to_string(i % 1000);
    if (i % 50 == 49) big += "\x09";
    if (i % 5000 == 4999) big += kNote + "a note\x0B";
  }
  const std::string bigBank = (folder / "big.lbk").string();
  if (!BankMake(bigBank, {big})) return 1;
  const size_t bigSize = big.size();
  std::string().swap(big);
  Measure(argv[0], "one record of 20 MB", bigSize, bigBank, (folder / "big.doc").string());

  std::vector<std::string> many(100000);
  size_t bytes = 0;
  for (size_t i = 0; i < many.size(); ++i) {
    many[i] = "Record " + std::to_string(i) + " with a few words of text";
    bytes += many[i].size();
  }
  const std::string manyBank = (folder / "many.lbk").string();
  if (!BankMake(manyBank, many)) return 1;
  std::vector<std::string>().swap(many);
  Measure(argv[0], "100,000 short records", bytes, manyBank, (folder / "many.doc").string());
  return 0;
}
