// The host API's conversions and the lorehost program, run against the
// host's own test filter.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "framework/filter_context.h"
#include "framework/object_import.h"
#include "host/api/bank_listing.h"
#include "host/api/host_api.h"
#include "platform/library.h"

namespace lore::host {
namespace {

// Checks conversions at two levels. The HostConversion tests call RunImport, RunExport and
// DefaultProfilePath in this process, mostly on a lorebank in memory, and look at records, levels
// and the log directly. The Lorehost tests run the program through a shell and judge it by exit
// status, output and files. Both steer the test filter through the source text, where a line such
// as "RESULT 3" or "LEAVE OPEN" makes it behave in a chosen way. The last test writes a lorebank
// through raw engine requests and then lets the program dump it.
const std::string kLib = LORE_LIB_DIR;
const std::string kFilter = kLib + "/hosttestfilter.so";
const std::string kLorehost = std::string(LORE_BIN_DIR) + "/lorehost";

std::string Temp(const std::string& name) {
  return ::testing::TempDir() + "lorehost_" + std::to_string(getpid()) + "_" + name;
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct RunResult {
  int exit;
  std::string output;  // stdout and stderr together
};

// The arguments go to the shell as they are, so a path with a space or a shell character in it
// would have to be quoted by the caller. An exit of -1 means that the shell could not be started
// or did not end normally.
RunResult Lorehost(const std::string& args) {
  // From the root folder: lorehost finds its libraries from its own place.
  std::string command = "cd / && " + kLorehost + " " + args + " 2>&1";
  RunResult run{-1, ""};
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) run.output.append(buf, n);
  // Called after the output has been read to its end, so the child cannot block on a full pipe
  // while this side waits for it.
  int status = pclose(pipe);
  run.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Gives each test its own empty lorebank in memory and a source file of three lines, from which an
// import makes the records "Title", "first" and "second".
class HostConversion : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(engine_.Load(kLib + "/loreengine.so", &error)) << error;
    ASSERT_TRUE(filter_.Load(kFilter, &error)) << error;
    ASSERT_EQ(engine_.OpenBank(":memory:", bank_), kStatusOk);
    source_ = Temp("source.txt");
    // The line starting with "# " becomes a record at a heading level, without the mark; the other
    // two become plain records.
    WriteFile(source_, "# Title\nfirst\nsecond\n");
  }
  void TearDown() override {
    engine_.CloseBank(bank_);
    std::remove(source_.c_str());
  }

  HostEngine engine_;
  FilterLibrary filter_;
  Session bank_;
  std::string source_;
};

TEST_F(HostConversion, ImportRunsTheLevelsPassThenTheFullPass) {
  ConversionLog log;
  std::vector<std::string> made;
  ASSERT_EQ(RunImport(engine_, bank_, filter_, source_, ImportOptions(), log, &made), 0);
  std::vector<RecordView> records = engine_.Records(bank_);
  ASSERT_EQ(records.size(), 3u);
  std::vector<LevelView> levels = engine_.Levels(bank_);
  ASSERT_EQ(levels.size(), 1u);
  EXPECT_EQ(records[0].level, levels[0].id);
  EXPECT_EQ(records[0].text, "Title");
  EXPECT_EQ(records[2].text, "second");
  // The names are reported in the order in which the records stand in the lorebank.
  EXPECT_EQ(made, (std::vector<std::string>{records[0].name, records[1].name, records[2].name}));
  EXPECT_EQ(log.messages, (std::vector<std::string>{"3 lines imported"}));
  EXPECT_EQ(log.progress.size(), 3u);
  // The filter must have closed what it opened, in both passes.
  EXPECT_TRUE(engine_.OpenHandles(bank_).empty());

  // A second import goes after the record named, and the first records stay.
  ImportOptions after;
  after.after = records[0].name;
  // The heading level is already there from the first import, so the full pass runs alone.
  after.passes = {kImportFull};
  ASSERT_EQ(RunImport(engine_, bank_, filter_, source_, after, log), 0);
  records = engine_.Records(bank_);
  // The order is now Title, Title, first, second, first, second: the three new records stand at 1
  // to 3, between the old first record and the old second one.
  ASSERT_EQ(records.size(), 6u);
  EXPECT_EQ(records[1].text, "Title");
  EXPECT_EQ(records[5].text, "second");
}

TEST_F(HostConversion, CancelKeepsTheRecordsMadeSoFar) {
  ImportOptions options;
  options.callbacks.cancelAtProgress = 2;
  ConversionLog log;
  // A cancelled import still answers 0, so it is not treated as a failure and nothing is rolled
  // back: two of the three lines remain.
  ASSERT_EQ(RunImport(engine_, bank_, filter_, source_, options, log), 0);
  EXPECT_EQ(engine_.Records(bank_).size(), 2u);
  EXPECT_EQ(log.progress.size(), 2u);
}

TEST_F(HostConversion, FailedImportIsRolledBack) {
  // The second RecordNew fails: the filter answers 2 and nothing stays.
  engine_.FailureInject(0x705, 2, -77);
  ConversionLog log;
  // The engine answers -77 to the filter, but the import returns the filter's own 2; the engine's
  // code is not passed through.
  EXPECT_EQ(RunImport(engine_, bank_, filter_, source_, ImportOptions(), log), 2);
  EXPECT_TRUE(engine_.Records(bank_).empty());
  // The level was made before the record that failed, so the rollback has to reach back over the
  // whole import and not just the last request.
  EXPECT_TRUE(engine_.Levels(bank_).empty());
  // Kept on request: the first record and the level stay.
  engine_.FailureInject(0x705, 2, -77);
  ImportOptions keep;
  // The result stays 2 with this option; it changes what remains in the lorebank, not what the
  // caller is told.
  keep.keepOnFailure = true;
  EXPECT_EQ(RunImport(engine_, bank_, filter_, source_, keep, log), 2);
  EXPECT_EQ(engine_.Records(bank_).size(), 1u);
  EXPECT_EQ(engine_.Levels(bank_).size(), 1u);
  engine_.FailuresClear();
}

TEST_F(HostConversion, ExportWritesTheSelectedRange) {
  ConversionLog log;
  ASSERT_EQ(RunImport(engine_, bank_, filter_, source_, ImportOptions(), log), 0);
  std::string out = Temp("out.txt");
  // The filter refuses an output that exists, so a file left by an earlier run would make the
  // first export fail.
  std::remove(out.c_str());
  ExportOptions range;
  // Counted from 0, so "Title" is skipped. Two records remain, and the count of 5 is cut to 2.
  range.first = 1;
  range.count = 5;  // clipped to the records there are
  ASSERT_EQ(RunExport(engine_, bank_, filter_, out, range, log), 0);
  EXPECT_EQ(ReadFile(out), "first\nsecond\n");
  // The output exists now: the filter refuses it.
  EXPECT_EQ(RunExport(engine_, bank_, filter_, out, ExportOptions(), log), -101);
  EXPECT_EQ(ReadFile(out), "first\nsecond\n");
  std::remove(out.c_str());
  EXPECT_TRUE(engine_.OpenHandles(bank_).empty());
}

// What a filter does with a profile: the "Bitmap" handler's name, cut at
// its comma, loaded from beside the profile. True when the handler loads and
// answers its ObjGetInfo.
bool FilterFindsTheHandler(const std::string& profile, std::string& name) {
  // ProfilePath is a fixed array shared with the filter framework; the path must leave room for
  // its closing null, which the copy below includes.
  if (profile.size() >= sizeof ProfilePath) return false;
  std::memcpy(ProfilePath, profile.c_str(), profile.size() + 1);
  // Filled with zeros, so the caller gets an empty name when the lookup fails.
  char handler[kHandlerNameSize] = {};
  bool found = ObjectHandlerNameGet("Bitmap", handler, sizeof handler) == 0;
  name = handler;
  // The handler's name has no folder, and it is found beside the profile. ProfilePath must
  // therefore still be set here and may be cleared only afterwards.
  LibraryHandle library = found ? ObjectHandlerLoad(handler) : nullptr;
  // Cleared before the early return below, so that a failed load does not leave this profile set
  // for later calls.
  ProfilePath[0] = '\0';
  if (library == nullptr) return false;
  LibraryFree(library);
  return true;
}

// A folder below the test's temporary folder whose path is `length` long.
std::string DeepFolder(const std::string& tag, size_t length) {
  std::string path = Temp(tag);
  mkdir(path.c_str(), 0700);
  // The path ends up at least `length` long, not exactly. Each round adds 28 characters: from 40
  // with 150 asked for, it grows to 68, 96, 124 and 152. mkdir makes one level at a time, so every
  // step creates its own folder.
  while (path.size() < length) {
    path += "/deeper_folder_of_a_checkout";
    mkdir(path.c_str(), 0700);
  }
  return path;
}

void CopyFile(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  std::ofstream out(to, std::ios::binary);
  out << in.rdbuf();
}

TEST_F(HostConversion, DefaultProfileNamesTheHandlerBesideIt) {
  std::string profile = DefaultProfilePath();
  ASSERT_FALSE(profile.empty());
  std::string text = ReadFile(profile);
  // The value is the bare file name with a comma after it, so its length does not depend on where
  // the libraries lie.
  EXPECT_NE(text.find("[Object Handlers]\nBitmap=loreobj.so,\nMetafile=loreobj.so,\n"),
            std::string::npos)
      << text;
  std::string name;
  EXPECT_TRUE(FilterFindsTheHandler(profile, name)) << profile << ": " << name;
  EXPECT_EQ(DefaultProfilePath(), profile);  // written once, then reused
}

TEST_F(HostConversion, DefaultProfileWorksFromADeepFolder) {
  // A checkout deep enough that "Bitmap=<full handler path>," would not fit
  // the 80 characters of a profile value.
  const std::string lib = DeepFolder("deep_lib", 150);
  ASSERT_GT(lib.size(), 100u);
  // The copy is made first, because from the next line on the library folder is the deep one.
  CopyFile(LibraryPath("loreobj"), lib + "/loreobj.so");
  // Applies to the whole process and not just to this test, which is why it is undone at the end.
  LibraryDirectorySet(lib);
  std::string profile = DefaultProfilePath();
  std::string name;
  EXPECT_EQ(profile, lib + "/lorehost.ini");
  EXPECT_TRUE(FilterFindsTheHandler(profile, name)) << profile << ": " << name;
  EXPECT_EQ(name, "loreobj.so");

  // A profile in another folder gets a link to the handler beside it.
  const std::string elsewhere = DeepFolder("deep_profile", 120);
  // The library folder is still deep_lib here; the argument changes only where the profile is
  // written.
  std::string other = DefaultProfilePath(elsewhere);
  EXPECT_EQ(other, elsewhere + "/lorehost.ini");
  EXPECT_TRUE(FilterFindsTheHandler(other, name)) << other << ": " << name;
  // A file of the handler's name there is never replaced by the link.
  const std::string third = DeepFolder("deep_planted", 110);
  WriteFile(third + "/loreobj.so", "not a library");
  // The file in the way makes the call give up with an empty path, since a profile there would
  // name something that is not the handler.
  EXPECT_EQ(DefaultProfilePath(third), "");
  EXPECT_EQ(ReadFile(third + "/loreobj.so"), "not a library");
  // Cleared before the folder it names is deleted below.
  LibraryDirectorySet("");
  for (const char* tag : {"deep_lib", "deep_profile", "deep_planted"}) {
    std::filesystem::remove_all(Temp(tag));
  }
}

TEST(Lorehost, ImportDumpExportFromAnyFolder) {
  std::string source = Temp("cli.txt");
  std::string bank = Temp("cli.lbk");
  std::string out = Temp("cli.out");
  std::remove(bank.c_str());
  std::remove(out.c_str());
  // A heading and a body with quotation marks: the dump must escape the marks, while the export
  // must write them unchanged.
  WriteFile(source, "# Intro\nbody \"quoted\"\n");
  RunResult import = Lorehost("import --quiet " + kFilter + " " + source + " " + bank);
  ASSERT_EQ(import.exit, 0) << import.output;
  RunResult dump = Lorehost("dump " + bank);
  ASSERT_EQ(dump.exit, 0) << dump.output;
  EXPECT_NE(dump.output.find("  \"Record 1\" level 1 \"Heading 1\"\n    \"Intro\"\n"),
            std::string::npos)
      << dump.output;
  EXPECT_NE(dump.output.find("\"body \\\"quoted\\\"\""), std::string::npos) << dump.output;
  RunResult exported = Lorehost("export --quiet " + kFilter + " " + bank + " " + out);
  ASSERT_EQ(exported.exit, 0) << exported.output;
  // The "# " mark is gone: the import turned it into a level, and the export writes the text
  // alone.
  EXPECT_EQ(ReadFile(out), "Intro\nbody \"quoted\"\n");
  // The output exists: the filter's -101 is the exit status's low byte.
  RunResult again = Lorehost("export --quiet " + kFilter + " " + bank + " " + out);
  // -101 has the low byte 256 - 101 = 155.
  EXPECT_EQ(again.exit, 256 - 101) << again.output;
  // With --force the existing output is replaced, and --first 1 leaves out record 0, "Intro".
  RunResult forced = Lorehost("export --quiet --force --first 1 " + kFilter + " " + bank + " " + out);
  EXPECT_EQ(forced.exit, 0) << forced.output;
  EXPECT_EQ(ReadFile(out), "body \"quoted\"\n");
  // Flag bit 0 is what asks an export for its file; lorehost sets it unless
  // told otherwise.
  std::remove(out.c_str());
  RunResult unwritten = Lorehost("export --quiet --flags 0 " + kFilter + " " + bank + " " + out);
  // The old output was removed first, so this is not the refusal of an existing file, which would
  // give 155.
  EXPECT_EQ(unwritten.exit, 1) << unwritten.output;
  EXPECT_NE(access(out.c_str(), F_OK), 0);
  for (const std::string& p : {source, bank, out}) std::remove(p.c_str());
}

// A handle left open is reported but does not fail the import. Command lines that cannot be
// carried out end in 64, and a filter that cannot be found in 69.
TEST(Lorehost, ReportsHandlesLeftOpenAndBadCommandLines) {
  std::string source = Temp("open.txt");
  std::string bank = Temp("open.lbk");
  std::remove(bank.c_str());
  WriteFile(source, "LEAVE OPEN\n");
  RunResult import = Lorehost("import --quiet " + kFilter + " " + source + " " + bank);
  EXPECT_EQ(import.exit, 0) << import.output;
  EXPECT_NE(import.output.find("left open: record"), std::string::npos) << import.output;

  // Two operands, where import takes a filter, a source and a lorebank.
  EXPECT_EQ(Lorehost("import only-two args").exit, 64);
  EXPECT_EQ(Lorehost("frobnicate").exit, 64);
  EXPECT_EQ(Lorehost("import --passes x " + kFilter + " " + source + " " + bank).exit, 64);
  EXPECT_EQ(Lorehost("import nosuchfilter " + source + " " + bank).exit, 69);
  // Neither --from nor --to is given, and the ending .unknown does not settle the filter either,
  // so this counts as a bad command line.
  EXPECT_EQ(Lorehost("convert " + source + " out.unknown").exit, 64);
  // A missing source: the filter's own answer, and no lorebank is made.
  std::string never = Temp("never.lbk");
  RunResult missing = Lorehost("import " + kFilter + " " + Temp("missing.txt") + " " + never);
  EXPECT_EQ(missing.exit, 1);
  EXPECT_NE(missing.output.find("no such file"), std::string::npos) << missing.output;
  EXPECT_NE(access(never.c_str(), F_OK), 0);
  for (const std::string& p : {source, bank}) std::remove(p.c_str());
}

TEST(Lorehost, ExitStatusIsTheFiltersResult) {
  // Worked through: -40 gives 256 - 40 = 216. Both -256 and 512 have the low byte 0, which would
  // read as success, so they become 1.
  struct Case {
    int result;
    int exit;
  };
  // The result's low byte; a failure whose low byte is 0 still fails.
  const Case cases[] = {{3, 3}, {4, 4}, {-101, 155}, {-40, 216}, {-256, 1}, {512, 1}};
  std::string source = Temp("result.txt");
  std::string bank = Temp("result.lbk");
  for (const Case& c : cases) {
    // The text line comes before the RESULT line, so the filter has already made a record when it
    // answers with its failure.
    WriteFile(source, "kept?\nRESULT " + std::to_string(c.result) + "\n");
    std::remove(bank.c_str());
    RunResult run = Lorehost("import --quiet " + kFilter + " " + source + " " + bank);
    EXPECT_EQ(run.exit, c.exit) << c.result << ": " << run.output;
  }
  // The failed import was rolled back: the lorebank holds no record.
  EXPECT_EQ(Lorehost("dump " + bank).output.find("Record 1"), std::string::npos);
  for (const std::string& p : {source, bank}) std::remove(p.c_str());
}

// The same test filter reads the source and writes the output, so the text must come back
// unchanged. The command line names no lorebank.
TEST(Lorehost, ConvertGoesThroughATemporaryLorebank) {
  std::string source = Temp("conv.txt");
  std::string out = Temp("conv.out");
  std::remove(out.c_str());
  WriteFile(source, "one\ntwo\n");
  RunResult run = Lorehost("convert --quiet --from " + kFilter + " --to " + kFilter + " " + source +
                     " " + out);
  EXPECT_EQ(run.exit, 0) << run.output;
  EXPECT_EQ(ReadFile(out), "one\ntwo\n");
  for (const std::string& p : {source, out}) std::remove(p.c_str());
}

// Looks for the credential in two places: the printed dump, where a fixed word stands for it, and
// the raw bytes of the lorebank file.
TEST(Lorehost, DumpNeverShowsACredential) {
  std::string bank = Temp("access.lbk");
  std::remove(bank.c_str());
  // The user and its credential arrive as the requests a filter sends,
  // built here byte by byte to stay independent of any filter.
  HostEngine engine;
  ASSERT_TRUE(engine.Load(kLib + "/loreengine.so"));
  Session s;
  ASSERT_EQ(engine.OpenBank(bank, s), kStatusOk);
  using Entry = int16_t (*)(void*);
  // RTLD_NOLOAD returns a handle only if the library is already loaded. The requests must reach
  // the engine instance that HostEngine loaded, because the session's host number belongs to it.
  void* module = dlopen((kLib + "/loreengine.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(module, nullptr);
  auto entry = reinterpret_cast<Entry>(dlsym(module, "zqMethod"));
  ASSERT_NE(entry, nullptr);
  // Builds a request as a head of 12 bytes followed by the fields. Numbers are stored low byte
  // first: the host in bytes 0 to 3, the opcode in bytes 4 and 5, so 0x904 becomes 04 09. Bytes
  // not set here stay 0.
  auto send = [&](uint16_t opcode, std::vector<uint8_t> fields) {
    std::vector<uint8_t> r(12, 0);
    r[0] = static_cast<uint8_t>(s.host);
    r[1] = static_cast<uint8_t>(s.host >> 8);
    r[2] = static_cast<uint8_t>(s.host >> 16);
    r[3] = static_cast<uint8_t>(s.host >> 24);
    r[4] = static_cast<uint8_t>(opcode);
    r[5] = static_cast<uint8_t>(opcode >> 8);
    r[6] = 6;
    r.insert(r.end(), fields.begin(), fields.end());
    // Set after the fields are added, because it counts the whole request. One byte is filled, so
    // a request must stay below 256 bytes; the two sent here have 30 and 32.
    r[8] = static_cast<uint8_t>(r.size());
    return entry(r.data());
  };
  auto u32 = [](uint32_t v) {
    return std::vector<uint8_t>{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                                static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
  };
  // The request carries the address of the text, not the text, so the string must live until the
  // call returns. The address is written as 8 bytes, low byte first.
  auto ptr = [](const void* p) {
    auto v = reinterpret_cast<uintptr_t>(p);
    std::vector<uint8_t> out;
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return out;
  };
  // Joins the fields without padding. In the first request the last number therefore starts at 12
  // + 4 + 8 + 2 = 26, where a compiler's own struct layout would normally have moved it to 28.
  auto cat = [](std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  const char* user = "zed";
  const char* secret = "hunter2-secret";
  // The user is made first, with the rights value 7 that the dump must show as 0x00000007; the
  // next request attaches the credential to that name.
  ASSERT_EQ(send(0x904, cat({u32(s.lorebank), ptr(user), {2, 0}, u32(7)})), 0);
  ASSERT_EQ(send(0x909, cat({u32(s.lorebank), ptr(user), ptr(secret)})), 0);
  // Closed before lorehost opens the same file from another process.
  ASSERT_EQ(engine.CloseBank(s), kStatusOk);
  // Gives back the reference that dlopen added above; the one held by HostEngine is separate.
  dlclose(module);

  RunResult dump = Lorehost("dump " + bank);
  ASSERT_EQ(dump.exit, 0) << dump.output;
  EXPECT_NE(dump.output.find("user \"zed\" rights 0x00000007 credential (hidden)"),
            std::string::npos)
      << dump.output;
  // Searching for the first part of the credential also catches output that shows it cut short.
  EXPECT_EQ(dump.output.find("hunter2"), std::string::npos);
  EXPECT_EQ(ReadFile(bank).find("hunter2"), std::string::npos);  // not in the file either
  std::remove(bank.c_str());
}

}  // namespace
}  // namespace lore::host
