// The cost of lorehost conversions.
//
// Fixed cost: a one-line `lorehost import ascii` into a new lorebank and a
// /bin/true, started as processes in turn, many times (the lorebank is
// removed between runs, outside the timed span); prints the medians and
// their ratio.
//
// Cost per record: the `generic` import of a text of N one-line paragraphs
// (one record each) in this process through the host API, against the same
// rows (a record's row with its text, its name in a record list) inserted
// with bare prepared SQLite statements in one transaction into the same
// schema; both timed at N records and at one record, so that the slope is
// the cost of a record; prints both and their ratio. Each time is the best
// of several rounds, which a busy machine disturbs least.
//
//   lorehost_bench [runs] [records]
#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

double Seconds(Clock::time_point from) {
  return std::chrono::duration<double>(Clock::now() - from).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

double Best(const std::vector<double>& v) {
  return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

// Runs argv as a process with its output thrown away; its wall time in
// seconds, or a negative value when it cannot start.
double TimedRun(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const Clock::time_point start = Clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return Seconds(start);
}

void FixedCost(const fs::path& dir, int runs) {
  const std::string lorehost = std::string(LORE_BIN_DIR) + "/lorehost";
  const fs::path source = dir / "one.txt";
  const fs::path bank = dir / "one.lbk";
  std::ofstream(source) << "One line of text.\n";
  std::vector<double> trues, imports, bare, ratios;
  for (int i = 0; i < runs; ++i) {
    fs::remove(bank);
    const double t = TimedRun({"/bin/true"});
    const double imported =
        TimedRun({lorehost, "import", "--quiet", "ascii", source.string(), bank.string()});
    const double usage = TimedRun({lorehost});
    if (t < 0 || imported < 0 || usage < 0) {
      std::fprintf(stderr, "cannot start %s\n", lorehost.c_str());
      return;
    }
    trues.push_back(t);
    imports.push_back(imported);
    bare.push_back(usage);
    ratios.push_back(imported / t);
  }
  fs::remove(bank);
  std::printf("fixed cost, median of %d runs:\n", runs);
  std::printf("  /bin/true                        %7.3f ms\n", Median(trues) * 1e3);
  std::printf("  lorehost (usage)                 %7.3f ms\n", Median(bare) * 1e3);
  std::printf("  lorehost import ascii, one line  %7.3f ms\n", Median(imports) * 1e3);
  std::printf("  ratio to /bin/true               %7.2f (median of the runs' ratios %.2f)\n",
              Median(imports) / Median(trues), Median(ratios));
}

void Paragraphs(const fs::path& path, int records) {
  std::ofstream out(path, std::ios::binary);
  for (int i = 0; i < records; ++i) {
    out << "Paragraph " << i << " of the benchmark, a line of ordinary length.\n";
  }
}

struct Imported {
  double seconds = 0;
  std::vector<lore::host::RecordView> records;
};

// The engine: a generic import into a new lorebank file, opened and closed.
Imported EngineImport(lore::host::HostEngine& engine, lore::host::FilterLibrary& filter,
                      const fs::path& source, const fs::path& bank, bool readBack) {
  Imported result;
  fs::remove(bank);
  const Clock::time_point start = Clock::now();
  lore::host::Session s;
  engine.OpenBank(bank.string(), s);
  lore::host::ConversionLog log;
  log.keepProgress = false;
  lore::host::ImportOptions options;
  options.passes = {lore::host::kImportFull};
  lore::host::RunImport(engine, s, filter, source.string(), options, log);
  engine.CloseBank(s);
  result.seconds = Seconds(start);
  if (readBack) {
    engine.OpenBank(bank.string(), s);
    result.records = engine.Records(s);
    engine.CloseBank(s);
  }
  return result;
}

// The same rows with bare statements, into a new file of the same schema
// (made by the engine beforehand, outside the timed span) with the pragmas
// the engine uses for a new file and the same page cache (1 MB).
double BareInsert(lore::host::HostEngine& engine, const std::vector<lore::host::RecordView>& rows,
                  size_t count, const fs::path& bank) {
  fs::remove(bank);
  lore::host::Session s;
  engine.OpenBank(bank.string(), s);
  engine.CloseBank(s);
  const Clock::time_point start = Clock::now();
  sqlite3* db = nullptr;
  sqlite3_open_v2(bank.string().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                  nullptr);
  sqlite3_exec(db,
               "PRAGMA cache_size = -1024; PRAGMA journal_mode = MEMORY;"
               " PRAGMA synchronous = NORMAL;",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO records(pos, name, level, text) VALUES(?1, ?2, ?3, ?4)",
                     -1, &insert, nullptr);
  std::vector<std::string> list;
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  for (size_t i = 0; i < count && i < rows.size(); ++i) {
    const lore::host::RecordView& r = rows[i];
    sqlite3_bind_int64(insert, 1, static_cast<sqlite3_int64>(i + 1) << 32);
    sqlite3_bind_text(insert, 2, r.name.data(), static_cast<int>(r.name.size()), SQLITE_STATIC);
    sqlite3_bind_int64(insert, 3, r.level);
    sqlite3_bind_blob(insert, 4, r.text.data(), static_cast<int>(r.text.size()), SQLITE_STATIC);
    sqlite3_step(insert);
    sqlite3_reset(insert);
    list.push_back(r.name);
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_finalize(insert);
  sqlite3_close(db);
  return Seconds(start);
}

void PerRecord(const fs::path& dir, int records) {
  lore::host::HostEngine engine;
  lore::host::FilterLibrary filter;
  std::string error;
  if (!engine.Load("loreengine", &error) || !filter.Load("generic", &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return;
  }
  const fs::path many = dir / "many.txt";
  const fs::path one = dir / "single.txt";
  const fs::path bank = dir / "records.lbk";
  Paragraphs(many, records);
  Paragraphs(one, 1);
  const Imported reference = EngineImport(engine, filter, many, bank, true);
  const size_t made = reference.records.size();
  if (made < 2) {
    std::fprintf(stderr, "the generic import made %zu records\n", made);
    return;
  }
  constexpr int kRounds = 9;
  std::vector<double> engineMany, engineOne, bareMany, bareOne;
  for (int round = 0; round < kRounds; ++round) {
    engineMany.push_back(EngineImport(engine, filter, many, bank, false).seconds);
    engineOne.push_back(EngineImport(engine, filter, one, bank, false).seconds);
    bareMany.push_back(BareInsert(engine, reference.records, made, bank));
    bareOne.push_back(BareInsert(engine, reference.records, 1, bank));
  }
  fs::remove(bank);
  const double n = static_cast<double>(made - 1);
  const double enginePer = (Best(engineMany) - Best(engineOne)) / n;
  const double barePer = (Best(bareMany) - Best(bareOne)) / n;
  std::printf("cost per record, %zu records, best of %d rounds:\n", made, kRounds);
  std::printf("  generic import through the engine  %7.3f us (whole import %.1f ms)\n",
              enginePer * 1e6, Best(engineMany) * 1e3);
  std::printf("  bare SQLite inserts                %7.3f us (whole insert %.1f ms)\n",
              barePer * 1e6, Best(bareMany) * 1e3);
  std::printf("  ratio                              %7.2f\n", enginePer / barePer);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  const int records = argc > 2 ? std::max(2, std::atoi(argv[2])) : 20000;
  const fs::path dir = fs::temp_directory_path() / ("lorehost_bench_" + std::to_string(getpid()));
  fs::create_directories(dir);
  FixedCost(dir, runs);
  PerRecord(dir, records);
  fs::remove_all(dir);
  return 0;
}
