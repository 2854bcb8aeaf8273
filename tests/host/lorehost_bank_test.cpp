// lorehost on lorebank files: no file left by a call that made nothing,
// many hosts on one lorebank at once, and a lorebank kept busy.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/api/host_api.h"

namespace lore::host {
namespace {

// Starts lorehost as child processes on lorebank files and checks the exit status, the printed
// text and what is left on disk. Spawn starts a child and Finish collects its status; Lorehost
// joins the two for runs that go one after another, while tests that need overlapping processes
// call them separately. The last two tests also open the same file in this process through
// HostEngine, to read back what the children wrote or to hold the lock they must wait for.
const std::string kLib = LORE_LIB_DIR;
const std::string kFilter = kLib + "/hosttestfilter.so";
const std::string kLorehost = std::string(LORE_BIN_DIR) + "/lorehost";

// The process id keeps test programs that run at the same time apart; within one program the names
// must differ by themselves.
std::string Temp(const std::string& name) {
  return ::testing::TempDir() + "lorebank_" + std::to_string(getpid()) + "_" + name;
}

// The stream is a temporary, so the file is flushed and closed when the statement ends, before a
// child can be started to read it.
void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// lorehost started from the root folder, its output (stdout and stderr) in
// `log`.
pid_t Spawn(const std::vector<std::string>& args, const std::string& log) {
  pid_t pid = fork();
  // The parent returns here, with -1 if fork failed. What follows runs in the child alone, which
  // has to end in execv or _exit so that it does not run on into the other tests.
  if (pid != 0) return pid;
  // Opened before the chdir, so that a relative log path still means the test's own folder.
  int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0 || chdir("/") != 0) _exit(127);
  dup2(out, STDOUT_FILENO);
  dup2(out, STDERR_FILENO);
  std::vector<char*> argv;
  // The pointers refer to strings that outlive the execv call; the list has to end in a null
  // pointer.
  argv.push_back(const_cast<char*>(kLorehost.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(kLorehost.c_str(), argv.data());
  _exit(127);
}

// Returns 0 to 255 for a normal exit. A child ended by a signal, or a failed wait, gives -1, which
// no exit status can equal.
int Finish(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct RunResult {
  int exit;
  std::string output;
};

RunResult Lorehost(const std::vector<std::string>& args) {
  const std::string log = Temp("run.log");
  // Values in a braced list are evaluated from left to right, so the child has ended before its
  // log is read. With parentheses the order would not be fixed.
  RunResult run{Finish(Spawn(args, log)), ReadFile(log)};
  std::remove(log.c_str());
  return run;
}

TEST(LorehostBank, NoCallThatMadeNothingLeavesALorebankFile) {
  const std::string source = Temp("made.txt");
  const std::string refused = Temp("refused.txt");
  const std::string bank = Temp("never.lbk");
  WriteFile(source, "one\ntwo\n");
  WriteFile(refused, "one\nRESULT 3\n");
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int exit;
    const char* says;
  };
  // The refused source appears twice: the exit status is 3 both times, and --keep-partial alone
  // decides whether the lorebank file remains.
  const Case cases[] = {
      {"unknown filter", {"import", "nosuchfilter", source, bank}, 69,
       "no filter named nosuchfilter; the filters in "},
      {"missing source", {"import", kFilter, Temp("missing.txt"), bank}, 1, "no such file"},
      {"folder as source", {"import", kFilter, ::testing::TempDir(), bank}, 1, "cannot read"},
      {"refused import", {"import", kFilter, refused, bank}, 3, "the lorebank is unchanged"},
      {"missing folder", {"import", kFilter, source, Temp("no-such-folder") + "/x.lbk"}, 70,
       "cannot open the lorebank"},
      {"failed, partial kept", {"import", "--keep-partial", kFilter, refused, bank}, 3,
       "kept"},
  };
  for (const Case& c : cases) {
    // Starting without the file means that one found afterwards was left by this run.
    std::remove(bank.c_str());
    RunResult run = Lorehost(c.args);
    EXPECT_EQ(run.exit, c.exit) << c.what << ": " << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << c.what << ": " << run.output;
    // What --keep-partial kept is a record: that lorebank stays.
    EXPECT_EQ(Exists(bank), c.args[1] == "--keep-partial") << c.what;
  }
  // The unknown name is answered in one line with the filters that are there.
  RunResult unknown = Lorehost({"import", "nosuchfilter", source, bank});
  // The first line break must also be the last character. Empty output would pass too, since both
  // sides are then npos; the next check catches that.
  EXPECT_EQ(unknown.output.find('\n'), unknown.output.size() - 1) << unknown.output;
  EXPECT_NE(unknown.output.find("hosttestfilter"), std::string::npos) << unknown.output;
  // The engine library lies in the same folder as the test filter but must not be offered as a
  // filter.
  EXPECT_EQ(unknown.output.find("loreengine"), std::string::npos) << unknown.output;

  // A lorebank that was there before keeps every byte, even an empty one.
  std::remove(bank.c_str());
  WriteFile(source, "RESULT 4\n");
  ASSERT_EQ(Lorehost({"import", kFilter, source, bank}).exit, 4);
  ASSERT_FALSE(Exists(bank));
  const std::string empty = Temp("empty.txt");
  WriteFile(empty, "");
  // A source without lines still imports with status 0. The file it leaves is what the failing
  // import below must not touch.
  ASSERT_EQ(Lorehost({"import", "--quiet", kFilter, empty, bank}).exit, 0);
  const std::string before = ReadFile(bank);
  EXPECT_EQ(Lorehost({"import", kFilter, source, bank}).exit, 4);
  EXPECT_EQ(ReadFile(bank), before);
  for (const std::string& p : {source, refused, bank, empty}) std::remove(p.c_str());
}

// The records of one import: "<import> line <n>" for n = 1 .. lines.
std::string ImportText(int import, int lines) {
  std::string text;
  for (int n = 1; n <= lines; ++n) text += std::to_string(import) + " line " + std::to_string(n) + "\n";
  return text;
}

TEST(LorehostBank, ManyHostsOnOneLorebankEachGetTheirTurn) {
  constexpr int kImports = 8;
  constexpr int kLines = 40;
  const std::string bank = Temp("shared.lbk");
  std::remove(bank.c_str());
  std::vector<std::string> sources;
  // Sources 0 to 7 serve the first round and 8 to 15 the second.
  for (int i = 0; i < 2 * kImports; ++i) {
    sources.push_back(Temp("part" + std::to_string(i) + ".txt"));
    WriteFile(sources.back(), ImportText(i, kLines));
  }
  struct Started {
    pid_t pid;
    std::string what;
    std::string log;
  };
  // Starts its processes first and waits afterwards, so that they compete for the lorebank. It
  // returns when the last one has ended, so the second round finds the file already made.
  auto startAll = [&](int firstImport, bool readersToo) {
    std::vector<Started> started;
    for (int i = firstImport; i < firstImport + kImports; ++i) {
      std::string log = Temp("import" + std::to_string(i) + ".log");
      // The log name is copied into the entry, so the variable can be used again for the reader
      // below.
      started.push_back({Spawn({"import", "--quiet", kFilter, sources[i], bank}, log),
                         "import " + std::to_string(i), log});
      if (!readersToo) continue;
      log = Temp("reader" + std::to_string(i) + ".log");
      // Readers alternate: import 8 runs beside a dump, import 9 beside an export to out9.txt.
      if (i % 2 == 0) {
        started.push_back({Spawn({"dump", bank}, log), "dump", log});
      } else {
        const std::string out = Temp("out" + std::to_string(i) + ".txt");
        std::remove(out.c_str());
        started.push_back(
            {Spawn({"export", "--quiet", "--force", kFilter, bank, out}, log), "export", log});
      }
    }
    for (const Started& s : started) {
      EXPECT_EQ(Finish(s.pid), 0) << s.what << ": " << ReadFile(s.log);
      std::remove(s.log.c_str());
    }
  };
  // Into a lorebank that none of them finds, then into one that exists
  // while others read it.
  startAll(0, false);
  startAll(kImports, true);

  HostEngine engine;
  ASSERT_TRUE(engine.Load(kLib + "/loreengine.so"));
  Session s;
  OpenOptions open;
  // The file must be the one the children made; opening must not create an empty one in its place.
  open.create = false;
  ASSERT_EQ(engine.OpenBank(bank, s, open), kStatusOk);
  std::vector<RecordView> records = engine.Records(s);
  engine.CloseBank(s);
  // 2 * 8 * 40 = 640 records. The test stops on another count because the loop below indexes whole
  // blocks of 40.
  ASSERT_EQ(records.size(), static_cast<size_t>(2 * kImports * kLines));
  // Every import's records together and in their order, each import once.
  std::map<std::string, int> seen;
  for (size_t at = 0; at < records.size(); at += kLines) {
    const std::string import = records[at].text.substr(0, records[at].text.find(' '));
    ++seen[import];
    for (int n = 0; n < kLines; ++n) {
      EXPECT_EQ(records[at + static_cast<size_t>(n)].text,
                import + " line " + std::to_string(n + 1));
    }
  }
  // There are 16 blocks, so 16 different numbers mean that no import appears twice.
  EXPECT_EQ(seen.size(), static_cast<size_t>(2 * kImports));
  for (int i = kImports; i < 2 * kImports; i += 2) {
    std::remove(Temp("out" + std::to_string(i + 1) + ".txt").c_str());
  }
  for (const std::string& p : sources) std::remove(p.c_str());
  std::remove(bank.c_str());
}

TEST(LorehostBank, ABusyLorebankIsWaitedForOrAnsweredWithItsOwnStatus) {
  const std::string bank = Temp("busy.lbk");
  const std::string source = Temp("busy.txt");
  std::remove(bank.c_str());
  WriteFile(source, "waited\n");
  ASSERT_EQ(Lorehost({"import", "--quiet", kFilter, source, bank}).exit, 0);
  const std::string before = ReadFile(bank);

  // This test holds the lorebank's write lock as another host would.
  HostEngine engine;
  ASSERT_TRUE(engine.Load(kLib + "/loreengine.so"));
  Session holder;
  ASSERT_EQ(engine.OpenBank(bank, holder), kStatusOk);
  ASSERT_EQ(engine.Begin(holder), kStatusOk);
  const auto start = std::chrono::steady_clock::now();
  // The dump is refused like the import, so a reader also meets the lock.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"import", "--wait", "1", kFilter, source, bank},
        std::vector<std::string>{"dump", "--wait", "0", bank}}) {
    RunResult busy = Lorehost(args);
    EXPECT_EQ(busy.exit, 75) << busy.output;
    EXPECT_NE(busy.output.find("the lorebank is busy"), std::string::npos) << busy.output;
  }
  // The import's wait of one second must account for this time, as the dump is told to wait 0; 100
  // ms are left as slack.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
  EXPECT_EQ(ReadFile(bank), before);

  // Without --wait the import waits as long as it takes.
  const std::string log = Temp("waiting.log");
  pid_t waiting = Spawn({"import", "--quiet", kFilter, source, bank}, log);
  // Gives the child time to reach the lock. If it starts more slowly it finds the lorebank free,
  // and the checks below still hold.
  usleep(300 * 1000);
  // The lock has to go before Finish is called: the import waits without limit, so the two
  // processes would otherwise wait for each other.
  ASSERT_EQ(engine.Rollback(holder), kStatusOk);
  EXPECT_EQ(Finish(waiting), 0) << ReadFile(log);
  // One record from the first import and one from the import that waited; the rollback took
  // neither away.
  EXPECT_EQ(engine.Records(holder).size(), 2u);
  engine.CloseBank(holder);
  for (const std::string& p : {bank, source, log}) std::remove(p.c_str());
}

}  // namespace
}  // namespace lore::host
