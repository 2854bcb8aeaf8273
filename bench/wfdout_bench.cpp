// The Word for DOS export's speed and peak memory as whole `lorehost export
// wfdout` processes: the lorebank of the corpus's largest Word for DOS
// document beside `lorehost import wfdin` of that document, one record of
// 5 MB and 35,000 short records (the writer's goal: a peak under 8 MB), and
// wps2text reading what we wrote.
//
//   wfdout_bench [folder] [seconds]
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "host/api/host_api.h"

namespace {

using namespace lore::bench;

// Times exports by starting lorehost as a new process for each. Three cases run in turn: a bank
// imported from the corpus document, one with a single large record and one with many short ones.
// BankMake fills the last two through the engine inside this program; ExportMeasure then times
// repeated exports and takes the peak memory in a run of its own. Without the corpus document only
// the first case is skipped.
const std::string kLorehost = std::string(LORE_BIN_DIR) + "/lorehost";

// Removes the previous document and the .sty file beside it, so that each timed run starts alike.
bool ExportWhole(const std::string& bank, const std::string& output) {
  fs::remove(output);
  fs::remove(fs::path(output).replace_extension(".sty"));
  return RunQuiet({kLorehost, "export", "--quiet", "wfdout", bank, output});
}

// A lorebank file of the given records' texts.
bool BankMake(const std::string& path, const std::vector<std::string>& texts) {
  lore::host::HostEngine engine;
  std::string error;
  if (!engine.Load("loreengine", &error)) return false;
  fs::remove(path);
  lore::host::Session session;
  if (engine.OpenBank(path, session) != 0) return false;
  // All records go in between one Begin and one Commit, so 35,000 of them share a single commit.
  engine.Begin(session);
  std::string name;
  for (const std::string& t : texts) engine.api().RecordCreate(session.host, "", 0, t, name);
  engine.Commit(session);
  return engine.CloseBank(session) == 0;
}

// The rate rests on the caller's bytes, the size of the source document or of the records' text,
// not of the file written.
void ExportMeasure(const char* what, const std::string& bank, const fs::path& output, uintmax_t bytes,
                   double seconds) {
  Rate rate;
  if (!Measure(seconds, bytes, [&] { return ExportWhole(bank, output.string()); }, rate)) {
    std::printf("%s: the export failed\n", what);
    return;
  }
  // PeakKb runs the command directly, not through ExportWhole, so the old output is removed here.
  fs::remove(output);
  fs::remove(fs::path(output).replace_extension(".sty"));
  rate.peakKb = PeakKb({kLorehost, "export", "--quiet", "wfdout", bank, output.string()});
  Print(what, rate);
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path folder = argc > 1 && argv[1][0] ? fs::path(argv[1]) : fs::temp_directory_path() / "wfdout_bench";
  const double seconds = argc > 2 ? std::atof(argv[2]) : 3.0;
  // Deletes everything in the folder, even one named on the command line.
  fs::remove_all(folder);
  fs::create_directories(folder);

  const fs::path source = fs::path(LORE_CORPUS_DIR) / "wfdos" / "sp_sp45a_CPP_QandA.DOC";
  if (fs::exists(source)) {
    const fs::path copy = folder / "source.doc";
    fs::copy_file(source, copy);
    const uintmax_t bytes = fs::file_size(source);
    const std::string bank = (folder / "corpus.lbk").string();
    Rate import;
    Measure(seconds, bytes, [&] {
      // Removed before each import but not after the last, because the exports below read that
      // bank.
      fs::remove(bank);
      return RunQuiet({kLorehost, "import", "--quiet", "wfdin", copy.string(), bank});
    }, import);
    Print("lorehost import wfdin", import);
    const fs::path out = folder / "corpus.doc";
    ExportMeasure("lorehost export wfdout", bank, out, bytes, seconds);
    ExportWhole(bank, out.string());
    // ExportMeasure keeps its rate to itself, so the export is timed again here; writing to
    // again.doc leaves corpus.doc for wps2text.
    Rate ours;
    Measure(seconds, bytes, [&] { return ExportWhole(bank, (folder / "again.doc").string()); }, ours);
    PeerCompare("wps2text", out.string(), seconds, bytes, ours, true);
  } else {
    std::printf("corpus not found: %s\n", source.c_str());
  }

  std::string big;
  for (size_t i = 0; big.size() < (5u << 20); ++i) {
    // The explicit length keeps the closing code's final zero byte, where a plain C string would
    // end.
    if (i % 7 == 0) big += std::string("\x14\x01\x01\x01", 4) + "bold" + std::string("\x14\x01\x01\x00", 4);
    big += " word" + std::to_string(i % 1000);
    if (i % 50 == 49) big += "\x09";
  }
  const std::string bigBank = (folder / "big.lbk").string();
  if (BankMake(bigBank, {big})) ExportMeasure("one record of 5 MB", bigBank, folder / "big.doc", big.size(), seconds);
  std::string().swap(big);

  std::vector<std::string> many(35000);
  size_t bytes = 0;
  for (size_t i = 0; i < many.size(); ++i) {
    many[i] = "Record " + std::to_string(i) + " with a few words of text";
    bytes += many[i].size();
  }
  const std::string manyBank = (folder / "many.lbk").string();
  if (BankMake(manyBank, many)) ExportMeasure("35,000 short records", manyBank, folder / "many.doc", bytes, seconds);
  return 0;
}
