#include "host/lorehost/commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/api/bank_listing.h"
#include "host/api/host_api.h"
#include "host/lorehost/bank_claim.h"

namespace lore::host {
namespace {

struct ExtensionFilter {
  const char* extension;
  const char* importFilter;
  const char* exportFilter;
};

constexpr ExtensionFilter kExtensions[] = {
    {"txt", "ascii", "ascii"},        {"asc", "ascii", "ascii"},
    {"wp", "perfectin", "perfectout"}, {"wp5", "perfectin", "perfectout"},
    {"wpd", "perfectin", "perfectout"}, {"doc", "wfwin", "wfwout"},
};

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
    int p = percent < 0 ? 0 : percent > 100 ? 100 : percent;
    constexpr int kWidth = 30;
    int filled = p * kWidth / 100;
    std::string bar(static_cast<size_t>(filled), '#');
    bar.append(static_cast<size_t>(kWidth - filled), '.');
    std::fprintf(stderr, "\r[%s] %3d%% %u", bar.c_str(), p, count);
    std::fflush(stderr);
    shown_ = true;
  }
  // Ends the bar's line, so that a message starts on its own line.
  void Finish() {
    if (shown_) std::fputc('\n', stderr);
    shown_ = false;
  }

 private:
  bool enabled_;
  bool shown_ = false;
};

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

// A name that is not a library of the library folder is answered with the
// filters that are there, rather than with the loader's words.
bool FilterMissing(const std::string& name) {
  if (name.find('/') != std::string::npos || Exists(LibraryPath(name))) return false;
  const std::string dir = LibraryDirectory();
  std::string known;
  for (const std::string& filter : FilterNames(dir)) known += (known.empty() ? "" : ", ") + filter;
  std::fprintf(stderr, "lorehost: no filter named %s; the filters in %s are: %s\n", name.c_str(),
               dir.c_str(), known.empty() ? "(none)" : known.c_str());
  return true;
}

// Loads a filter that can import (or export); 0, else the exit status.
int FilterLoad(FilterLibrary& filter, const std::string& name, bool import) {
  if (FilterMissing(name)) return kExitNoLibrary;
  std::string error;
  filter.KeepUntilExit();
  if (!filter.Load(name, &error)) {
    std::fprintf(stderr, "lorehost: %s\n", error.c_str());
    return kExitNoLibrary;
  }
  if (import ? filter.canImport() : filter.canExport()) return 0;
  std::fprintf(stderr, "lorehost: %s has no %s\n", name.c_str(), import ? "import" : "export");
  return kExitUsage;
}

int Busy(const std::string& bank) {
  std::fprintf(stderr, "lorehost: the lorebank is busy: %s\n", bank.c_str());
  return kExitBusy;
}

void ReportOpenHandles(HostEngine& engine, const Session& session, const std::string& filter) {
  for (const std::string& line : engine.OpenHandles(session)) {
    std::fprintf(stderr, "lorehost: %s left open: %s\n", filter.c_str(), line.c_str());
  }
}

// The process exit status for a filter result: its low byte, and 1 for a
// failure whose low byte is 0 (it must not read as success).
int ExitFor(int16_t result) {
  const int low = static_cast<int>(static_cast<uint16_t>(result) & 0xFF);
  return result != 0 && low == 0 ? 1 : low;
}

int Import(HostEngine& engine, const Session& session, FilterLibrary& filter,
           const std::string& filterName, const std::string& source, const std::string& bank,
           const HostOptions& options) {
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
  bar.Finish();
  ReportOpenHandles(engine, session, filterName);
  if (result == kStatusBusy) return Busy(bank);
  if (result != 0) {
    std::fprintf(stderr, "lorehost: %s import of %s failed with %d; %s\n", filterName.c_str(),
                 source.c_str(), result,
                 options.keepPartial ? "the records made so far are kept"
                                     : "the lorebank is unchanged");
    return ExitFor(result);
  }
  if (!options.quiet) std::fprintf(stderr, "lorehost: %u records imported\n", made);
  return 0;
}

int Export(HostEngine& engine, const Session& session, FilterLibrary& filter,
           const std::string& filterName, const std::string& output, const std::string& bank,
           const HostOptions& options) {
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
  if (result == kStatusBusy) return Busy(bank);
  if (result != 0) {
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
int OpenBank(HostEngine& engine, const std::string& path, bool create, int32_t waitMs,
             Session& session, bool accessRight = false) {
  OpenOptions open;
  open.create = create;
  open.waitMs = waitMs;
  open.securityRight = accessRight;
  int16_t status = engine.OpenBank(path, session, open);
  if (status == kStatusOk) return 0;
  if (status == kStatusBusy) return Busy(path);
  std::fprintf(stderr, "lorehost: cannot open the lorebank %s (status %d)\n", path.c_str(),
               status);
  return kExitFailed;
}

}  // namespace

std::string FilterForExtension(const std::string& path, bool import) {
  size_t dot = path.rfind('.');
  size_t slash = path.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = path.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const ExtensionFilter& e : kExtensions) {
    if (ext == e.extension) return import ? e.importFilter : e.exportFilter;
  }
  return "";
}

// A source that cannot be read would only make the filter answer 1, after
// the lorebank file was made: it is reported first.
bool SourceReadable(const std::string& source) {
  const int fd = open(source.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st;
  const bool file = fd >= 0 && fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
  const int error = fd < 0 ? errno : EISDIR;
  if (fd >= 0) close(fd);
  if (file) return true;
  if (error == ENOENT) {
    std::fprintf(stderr, "lorehost: no such file %s\n", source.c_str());
  } else {
    std::fprintf(stderr, "lorehost: cannot read %s: %s\n", source.c_str(), std::strerror(error));
  }
  return false;
}

// A lorebank that this call made and that holds nothing: a new file that no
// record, level, definition, resource, title, counter or user went into.
bool HoldsNothing(HostEngine& engine, const Session& session) {
  HostInterface& api = engine.api();
  std::vector<std::string> names;
  std::vector<LevelView> levels;
  std::vector<DefinitionView> definitions;
  std::vector<ResourceView> resources;
  std::vector<CounterView> counters;
  std::vector<AccessView> access;
  std::string title;
  return api.RecordNames(session.host, names) == kStatusOk && names.empty() &&
         api.Levels(session.host, levels) == kStatusOk && levels.empty() &&
         api.Definitions(session.host, definitions) == kStatusOk && definitions.empty() &&
         api.Resources(session.host, 0, resources) == kStatusOk && resources.empty() &&
         api.Title(session.host, title) == kStatusOk && title.empty() &&
         api.Counters(session.host, counters) == kStatusOk && counters.empty() &&
         api.Access(session.host, access) == kStatusOk && access.empty();
}

int CommandImport(const HostOptions& options) {
  const std::string& filterName = options.operands[0];
  const std::string& source = options.operands[1];
  const std::string& bankPath = options.operands[2];
  // Everything that can fail before the conversion is tried before the
  // lorebank file is made.
  if (!SourceReadable(source)) return 1;
  HostEngine engine;
  if (!EngineLoad(engine)) return kExitNoLibrary;
  FilterLibrary filter;
  if (int failed = FilterLoad(filter, filterName, true)) return failed;
  BankClaim claim;
  if (!claim.Take(bankPath, true)) return kExitFailed;
  Session session;
  int status = OpenBank(engine, bankPath, true, options.waitMs, session, options.allowAccess);
  if (status != 0) {
    // Not opened: a file this call made is still empty, unless another host
    // has it (and then it is that host's).
    struct stat st;
    if (claim.created() && claim.Alone() && stat(bankPath.c_str(), &st) == 0 && st.st_size == 0)
      claim.Remove();
    return status;
  }
  status = Import(engine, session, filter, filterName, source, bankPath, options);
  // A file this call made, that the failed conversion left empty and that no
  // other host holds, is removed again.
  const bool remove = status != 0 && claim.created() && claim.Alone() &&
                      HoldsNothing(engine, session);
  if (engine.CloseBank(session) != kStatusOk && status == 0) status = kExitFailed;
  if (remove) claim.Remove();
  return status;
}

int CommandExport(const HostOptions& options) {
  const std::string& filterName = options.operands[0];
  const std::string& bankPath = options.operands[1];
  const std::string& output = options.operands[2];
  HostEngine engine;
  if (!EngineLoad(engine)) return kExitNoLibrary;
  FilterLibrary filter;
  if (int failed = FilterLoad(filter, filterName, false)) return failed;
  BankClaim claim;
  if (!claim.Take(bankPath, false)) return kExitFailed;
  Session session;
  if (int failed = OpenBank(engine, bankPath, false, options.waitMs, session)) return failed;
  int status = Export(engine, session, filter, filterName, output, bankPath, options);
  engine.CloseBank(session);
  return status;
}

int CommandConvert(const HostOptions& options) {
  const std::string& source = options.operands[0];
  const std::string& output = options.operands[1];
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
  if (!SourceReadable(source)) return 1;
  HostEngine engine;
  if (!EngineLoad(engine)) return kExitNoLibrary;
  FilterLibrary importer;
  if (int failed = FilterLoad(importer, from, true)) return failed;
  FilterLibrary exporter;
  if (int failed = FilterLoad(exporter, to, false)) return failed;
  Session session;
  const std::string memory = ":memory:";
  if (int failed = OpenBank(engine, memory, true, options.waitMs, session, options.allowAccess)) return failed;
  int status = Import(engine, session, importer, from, source, memory, options);
  if (status == 0) status = Export(engine, session, exporter, to, output, memory, options);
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
  BankClaim claim;
  if (!claim.Take(bankPath, false)) return kExitFailed;
  Session session;
  if (int failed = OpenBank(engine, bankPath, false, options.waitMs, session)) return failed;
  // One transaction: the listing shows the lorebank between two
  // conversions, never part-way through one.
  int16_t status = engine.Begin(session);
  if (status != kStatusOk) {
    engine.CloseBank(session);
    if (status == kStatusBusy) return Busy(bankPath);
    std::fprintf(stderr, "lorehost: cannot read the lorebank %s (status %d)\n", bankPath.c_str(),
                 status);
    return kExitFailed;
  }
  std::string listing = BankListing(engine, session);
  engine.Rollback(session);
  std::fwrite(listing.data(), 1, listing.size(), stdout);
  engine.CloseBank(session);
  return 0;
}

}  // namespace lore::host
