/*
 * Carries out the import, export, convert and dump commands and turns their outcome into the
 * process exit status. Each command loads the engine, opens a lorebank session, works on it and
 * closes it again. Import and Export load a filter library, run it on that session with a progress
 * bar on stderr, and report handles the filter left open before the session is closed. Convert
 * chains the two on one temporary lorebank. Checks that need no library, such as a missing source
 * file or an unknown extension, come before the engine is loaded.
 */
#include "host/lorehost/commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <string>

#include "host/api/bank_listing.h"
#include "host/api/host_api.h"

namespace lore::host {
namespace {

// One file extension, without its dot, and the filter that serves it in each direction.
struct ExtensionFilter {
  const char* extension;
  const char* importFilter;
  const char* exportFilter;
};

// Extensions must be in lower case here, because FilterForExtension lowers the path's extension
// before it compares.
constexpr ExtensionFilter kExtensions[] = {
    {"txt", "ascii", "ascii"},        {"asc", "ascii", "ascii"},
    {"wp", "perfectin", "perfectout"}, {"wp5", "perfectin", "perfectout"},
    {"wpd", "perfectin", "perfectout"}, {"doc", "wfwin", "wfwout"},
};

// True for whatever stat can reach, directories included; a link whose target is gone counts as
// missing.
bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// The definition file that an export filter writes beside its output: the
// output's name with the extension ".DEF" for the tagged-text export, ""
// for the others.
std::string DefinitionFileFor(const std::string& filterName, const std::string& output) {
  if (filterName != "tabularout") return "";
  const size_t slash = output.rfind('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = output.rfind('.');
  // Only a dot inside the file name, and not its first character, starts an extension. "out/a.txt"
  // gives "out/a.DEF", "dir.d/out" gives "dir.d/out.DEF" and "out/.tab" gives "out/.tab.DEF".
  if (dot == std::string::npos || dot <= nameStart) dot = output.size();
  return output.substr(0, dot) + ".DEF";
}

// A progress bar on stderr when it is a terminal.
class ProgressBar {
 public:
  explicit ProgressBar(bool enabled) : enabled_(enabled && isatty(STDERR_FILENO) == 1) {}
  ~ProgressBar() { Finish(); }

  void Show(int16_t percent, uint32_t count) {
    if (!enabled_) return;
    // Clamped to 0..100, as a negative count of '#' turned into size_t would be huge. 50 percent
    // fills 50 * 30 / 100 = 15 of the 30 places.
    int p = percent < 0 ? 0 : percent > 100 ? 100 : percent;
    constexpr int kWidth = 30;
    int filled = p * kWidth / 100;
    std::string bar(static_cast<size_t>(filled), '#');
    bar.append(static_cast<size_t>(kWidth - filled), '.');
    // The carriage return puts each new bar over the last one, so no newline is written until
    // Finish.
    std::fprintf(stderr, "\r[%s] %3d%% %u", bar.c_str(), p, count);
    std::fflush(stderr);
    shown_ = true;
  }
  // Ends the bar's line, so that a message starts on its own line.
  void Finish() {
    // Clearing shown_ makes repeated calls harmless: a message, the explicit call after a run and
    // the destructor together end a shown bar only once.
    if (shown_) std::fputc('\n', stderr);
    shown_ = false;
  }

 private:
  bool enabled_;
  bool shown_ = false;
};

// Both callbacks hold a reference to the bar, so it must outlive the options they are put in.
// Import and Export therefore declare the bar first.
CallbackOptions Callbacks(ProgressBar& bar) {
  CallbackOptions callbacks;
  callbacks.onProgress = [&bar](int16_t percent, uint32_t count) { bar.Show(percent, count); };
  callbacks.onMessage = [&bar](const std::string& text) {
    bar.Finish();
    std::fprintf(stderr, "lorehost: %s\n", Escaped(text).c_str());
  };
  return callbacks;
}

// lorehost ends once its command is done: the libraries it loads stay
// loaded until then.
bool EngineLoad(HostEngine& engine) {
  std::string error;
  engine.KeepUntilExit();
  if (engine.Load("loreengine", &error)) return true;
  std::fprintf(stderr, "lorehost: %s\n", error.c_str());
  return false;
}

// The FilterLibrary objects in Import and Export go out of scope before the session is closed.
// KeepUntilExit, called ahead of Load, keeps the library itself loaded beyond that.
bool FilterLoad(FilterLibrary& filter, const std::string& name) {
  std::string error;
  filter.KeepUntilExit();
  if (filter.Load(name, &error)) return true;
  std::fprintf(stderr, "lorehost: %s\n", error.c_str());
  return false;
}

// Runs after a filter has returned, whether it failed or not, and before CloseBank, while the
// session can still be asked.
void ReportOpenHandles(HostEngine& engine, const Session& session, const std::string& filter) {
  for (const std::string& line : engine.OpenHandles(session)) {
    std::fprintf(stderr, "lorehost: %s left open: %s\n", filter.c_str(), line.c_str());
  }
}

// The process exit status for a filter result: its low byte, and 1 for a
// failure whose low byte is 0 (it must not read as success).
int ExitFor(int16_t result) {
  // A result of -101 is 0xFF9B as 16 bits and exits with 0x9B, that is 155. A result of 256 has
  // the low byte 0 and exits with 1.
  const int low = static_cast<int>(static_cast<uint16_t>(result) & 0xFF);
  return result != 0 && low == 0 ? 1 : low;
}

// Returns 0 or an exit status, never the raw filter result; Convert relies on 0 meaning that it
// may go on to the export.
int Import(HostEngine& engine, const Session& session, const std::string& filterName,
           const std::string& source, const HostOptions& options) {
  FilterLibrary filter;
  if (!FilterLoad(filter, filterName)) return kExitNoLibrary;
  if (!filter.canImport()) {
    std::fprintf(stderr, "lorehost: %s has no import\n", filterName.c_str());
    return kExitUsage;
  }
  ProgressBar bar(!options.quiet);
  ImportOptions import;
  import.passes = options.passes;
  import.after = options.after;
  import.profile = options.profile;
  import.keepOnFailure = options.keepPartial;
  import.callbacks = Callbacks(bar);
  ConversionLog log;
  log.keepProgress = false;
  uint32_t made = 0;
  int16_t result = RunImport(engine, session, filter, source, import, log, nullptr, &made);
  // Ends the bar's line before the reports below are printed.
  bar.Finish();
  ReportOpenHandles(engine, session, filterName);
  if (result != 0) {
    // Prints the whole result, since the exit status keeps only its low byte.
    std::fprintf(stderr, "lorehost: %s import of %s failed with %d; %s\n", filterName.c_str(),
                 source.c_str(), result,
                 options.keepPartial ? "the records made so far are kept"
                                     : "the lorebank is unchanged");
    return ExitFor(result);
  }
  if (!options.quiet) std::fprintf(stderr, "lorehost: %u records imported\n", made);
  return 0;
}

int Export(HostEngine& engine, const Session& session, const std::string& filterName,
           const std::string& output, const HostOptions& options) {
  FilterLibrary filter;
  if (!FilterLoad(filter, filterName)) return kExitNoLibrary;
  if (!filter.canExport()) {
    std::fprintf(stderr, "lorehost: %s has no export\n", filterName.c_str());
    return kExitUsage;
  }
  // Old output is removed only after the filter has loaded and is known to export, so a mistyped
  // filter name does not cost the user the existing file. Without --force nothing is removed.
  if (options.force && Exists(output) && std::remove(output.c_str()) != 0) {
    std::fprintf(stderr, "lorehost: cannot replace %s\n", output.c_str());
    return kExitFailed;
  }
  // The tagged-text export writes its definition file beside the output.
  const std::string definition = DefinitionFileFor(filterName, output);
  if (options.force && !definition.empty() && Exists(definition) &&
      std::remove(definition.c_str()) != 0) {
    std::fprintf(stderr, "lorehost: cannot replace %s\n", definition.c_str());
    return kExitFailed;
  }
  ProgressBar bar(!options.quiet);
  ExportOptions exporting;
  exporting.first = options.first;
  exporting.count = options.count;
  exporting.flags = options.exportFlags;
  exporting.profile = options.profile;
  exporting.callbacks = Callbacks(bar);
  ConversionLog log;
  int16_t result = RunExport(engine, session, filter, output, exporting, log);
  bar.Finish();
  ReportOpenHandles(engine, session, filterName);
  if (result != 0) {
    // Only -101 gets an explanation, and it mentions the definition file only when this filter
    // writes one.
    std::fprintf(stderr, "lorehost: %s export to %s failed with %d%s\n", filterName.c_str(),
                 output.c_str(), result, result != -101            ? ""
                 : definition.empty() ? " (the output exists or cannot be made)"
                                      : " (the output or its definition file exists or cannot be made)");
    return ExitFor(result);
  }
  return 0;
}

// Only an import asked for with --allow-access gets the right to define
// users and groups.
int OpenBank(HostEngine& engine, const std::string& path, bool create, Session& session,
             bool accessRight = false) {
  OpenOptions open;
  open.create = create;
  open.securityRight = accessRight;
  // The engine's status is only printed; callers get 0 or kExitFailed, which lets them test and
  // return it in one `if`.
  int16_t status = engine.OpenBank(path, session, open);
  if (status == kStatusOk) return 0;
  std::fprintf(stderr, "lorehost: cannot open the lorebank %s (status %d)\n", path.c_str(),
               status);
  return kExitFailed;
}

}  // namespace

std::string FilterForExtension(const std::string& path, bool import) {
  size_t dot = path.rfind('.');
  size_t slash = path.rfind('/');
  // A dot before the last slash belongs to a directory: "dir.d/notes" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = path.substr(dot + 1);
  // The cast matters because tolower is undefined for negative char values other than EOF. "A.WP5"
  // is looked up as "wp5" and gives perfectin for an import, perfectout for an export.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const ExtensionFilter& e : kExtensions) {
    if (ext == e.extension) return import ? e.importFilter : e.exportFilter;
  }
  return "";
}

// A missing source would only make the filter answer 1, after the lorebank
// file was made: it is reported first.
bool SourceExists(const std::string& source) {
  if (Exists(source)) return true;
  std::fprintf(stderr, "lorehost: no such file %s\n", source.c_str());
  return false;
}

int CommandImport(const HostOptions& options) {
  const std::string& filter = options.operands[0];
  const std::string& source = options.operands[1];
  const std::string& bankPath = options.operands[2];
  if (!SourceExists(source)) return 1;
  HostEngine engine;
  if (!EngineLoad(engine)) return kExitNoLibrary;
  Session session;
  if (int failed = OpenBank(engine, bankPath, true, session, options.allowAccess)) return failed;
  int status = Import(engine, session, filter, source, options);
  // A failed close turns a good import into kExitFailed, but a failure of the filter keeps its own
  // status.
  if (engine.CloseBank(session) != kStatusOk && status == 0) status = kExitFailed;
  return status;
}

int CommandExport(const HostOptions& options) {
  const std::string& filter = options.operands[0];
  const std::string& bankPath = options.operands[1];
  const std::string& output = options.operands[2];
  HostEngine engine;
  if (!EngineLoad(engine)) return kExitNoLibrary;
  Session session;
  // Opened without `create`, since an export needs a lorebank that is already there.
  if (int failed = OpenBank(engine, bankPath, false, session)) return failed;
  int status = Export(engine, session, filter, output, options);
  engine.CloseBank(session);
  return status;
}

int CommandConvert(const HostOptions& options) {
  const std::string& source = options.operands[0];
  const std::string& output = options.operands[1];
  // A filter named on the command line wins over the extension. Both filters are settled before
  // anything is loaded, so a bad pair costs no import.
  std::string from = options.fromFilter.empty() ? FilterForExtension(source, true)
                                                : options.fromFilter;
  std::string to = options.toFilter.empty() ? FilterForExtension(output, false)
                                            : options.toFilter;
  if (from.empty()) {
    std::fprintf(stderr, "lorehost: no import filter known for %s; name one with --from\n",
                 source.c_str());
    return kExitUsage;
  }
  if (to.empty()) {
    std::fprintf(stderr, "lorehost: no export filter known for %s; name one with --to\n",
                 output.c_str());
    return kExitUsage;
  }
  if (!SourceExists(source)) return 1;
  HostEngine engine;
  if (!EngineLoad(engine)) return kExitNoLibrary;
  Session session;
  // The lorebank here is a temporary one, so import and export must share this session and finish
  // before CloseBank.
  if (int failed = OpenBank(engine, ":memory:", true, session, options.allowAccess)) return failed;
  int status = Import(engine, session, from, source, options);
  // A failed import is not exported, even when --keep-partial kept its records.
  if (status == 0) status = Export(engine, session, to, output, options);
  engine.CloseBank(session);
  return status;
}

int CommandDump(const HostOptions& options) {
  const std::string& bankPath = options.operands[0];
  if (!Exists(bankPath)) {
    std::fprintf(stderr, "lorehost: no lorebank %s\n", bankPath.c_str());
    return kExitFailed;
  }
  HostEngine engine;
  if (!EngineLoad(engine)) return kExitNoLibrary;
  Session session;
  if (int failed = OpenBank(engine, bankPath, false, session)) return failed;
  std::string listing = BankListing(engine, session);
  // Written by length, so zero bytes and percent signs in the listing come out as they are.
  std::fwrite(listing.data(), 1, listing.size(), stdout);
  engine.CloseBank(session);
  return 0;
}

}  // namespace lore::host
