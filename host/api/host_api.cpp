/*
 * Runs filter libraries against an engine library, both opened at run time, and finds or writes
 * the files they need. HostEngine and FilterLibrary own the loaded modules and forward calls to
 * the entries they resolved, so Load must succeed before an engine's other calls are made.
 * RunImport and RunExport combine the two: a transaction is begun, the filter is initialised and
 * run, and the transaction is committed or rolled back. While a filter runs, its callbacks find
 * the caller's options and log through a process-wide map, keyed by the number passed as callback
 * data. The profile code at the end writes the settings file that filters receive by path.
 */
#include "host/api/host_api.h"

#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace lore::host {
namespace {

// One byte more than the longest name, for the terminator.
constexpr size_t kRecordNameBufferSize = kRecordNameMax + 1;

// A static inside the function is built at first use, so the directory can be set even from
// another file's static initialiser.
std::string& ChosenLibraryDir() {
  static std::string dir;
  return dir;
}

bool IsFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Drops the program's name and its folder: /opt/x/bin/tool gives /opt/x/lib. readlink writes no
// terminator, so the string is built from the returned length. The result is empty when the link
// cannot be read or the path has too few parts.
std::string ProgramLibDir() {
  char exe[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return std::string();
  std::string path(exe, static_cast<size_t>(n));
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return std::string();
  std::string binDir = path.substr(0, slash);
  slash = binDir.rfind('/');
  if (slash == std::string::npos) return std::string();
  return binDir.substr(0, slash) + "/lib";
}

// The callbacks find their conversion by the callback data value.
struct CallbackSession {
  // Both pointers are borrowed from the caller of Import or Export and must stay valid until that
  // call returns.
  const CallbackOptions* options;
  ConversionLog* log;
  // Counts this call alone, while the log's counter runs on over all passes that share the log.
  // Cancelling goes by this one.
  uint32_t progressCalls = 0;
};

std::map<uint32_t, CallbackSession*>& Sessions() {
  static std::map<uint32_t, CallbackSession*> sessions;
  return sessions;
}

// The counter is raised before use, so the first id is 0x5001. An ended session's id is not given
// out again until the counter wraps, so a late callback does not reach a newer session.
uint32_t SessionRegister(CallbackSession* session) {
  static uint32_t next = 0x5000;
  uint32_t id = ++next;
  Sessions()[id] = session;
  return id;
}

// Logs first, then informs the observer, then decides on cancelling, so both still see the call
// that cancels. With cancelAtProgress = 3, calls 1 and 2 answer 0, call 3 answers cancelValue and
// call 4 answers 0 again. An unknown id answers 0 and leaves no trace.
extern "C" int16_t HostProgress(uint32_t callbackData, int16_t percent, uint32_t count) {
  auto it = Sessions().find(callbackData);
  if (it == Sessions().end()) return 0;
  CallbackSession& s = *it->second;
  ++s.log->progressCalls;
  if (s.log->keepProgress) s.log->progress.push_back(ConversionLog::Progress{percent, count});
  ++s.progressCalls;
  if (s.options->onProgress) s.options->onProgress(percent, count);
  if (s.options->cancelAtProgress != 0 && s.progressCalls == s.options->cancelAtProgress) {
    return s.options->cancelValue;
  }
  return 0;
}

extern "C" void HostMessage(uint32_t callbackData, const char* text) {
  auto it = Sessions().find(callbackData);
  if (it == Sessions().end()) return;
  // Reads at most 4096 bytes, so a longer text is cut there. Null becomes an empty message, which
  // is still logged and passed on.
  std::string message = text != nullptr ? std::string(text, strnlen(text, 4096)) : std::string();
  it->second->log->messages.push_back(message);
  if (it->second->options->onMessage) it->second->options->onMessage(message);
}

// Registers the callbacks of one call for its duration.
class ScopedCallbacks {
 public:
  // Members are initialised in the order of their declaration, so session_ must stay before id_:
  // it is filled before its address goes into the map. As the map keeps that address, the object
  // has to stay where it was made.
  ScopedCallbacks(const CallbackOptions& options, ConversionLog& log)
      : session_{&options, &log}, id_(SessionRegister(&session_)) {}
  // Runs on every way out of Import or Export, so that a callback coming later finds no entry
  // instead of a dead object.
  ~ScopedCallbacks() { Sessions().erase(id_); }
  uint32_t id() const { return id_; }

 private:
  CallbackSession session_;
  uint32_t id_;
};

}  // namespace

void LibraryDirectorySet(const std::string& dir) { ChosenLibraryDir() = dir; }

namespace {

// Where bare names are looked for, in order.
std::vector<std::string> LibraryDirectories() {
  // Folders are listed without a test that they exist; that is left to the callers. Empty settings
  // are skipped, because "" followed by "/" would search the root folder.
  std::vector<std::string> dirs;
  if (!ChosenLibraryDir().empty()) dirs.push_back(ChosenLibraryDir());
  if (const char* env = std::getenv("LORE_LIB_DIR")) {
    if (*env != '\0') dirs.push_back(env);
  }
  const std::string programLib = ProgramLibDir();
  if (!programLib.empty()) {
#ifdef LORE_HOST_LIB_FOLDER
    // An installed tree: the libraries in a folder of their own.
    dirs.push_back(programLib + "/" LORE_HOST_LIB_FOLDER);
#endif
    dirs.push_back(programLib);
  }
#ifdef LORE_HOST_DEFAULT_LIB_DIR
  dirs.push_back(LORE_HOST_DEFAULT_LIB_DIR);
#endif
  return dirs;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// A name with a '/' comes back as given, without ".so" added. A bare name is searched for by its
// own file, so a filter may be found in a different folder from the engine.
std::string LibraryPath(const std::string& nameOrPath) {
  if (nameOrPath.find('/') != std::string::npos) return nameOrPath;
  const std::string file = nameOrPath + ".so";
  for (const std::string& dir : LibraryDirectories()) {
    if (IsFile(dir + "/" + file)) return dir + "/" + file;
  }
  // Not found anywhere: named in the library folder, so that the error
  // names where it was looked for.
  const std::string dir = LibraryDirectory();
  return dir.empty() ? file : dir + "/" + file;
}

// Goes over the list twice: a folder that holds the engine wins over an earlier one that merely
// exists. If none exists, the first entry is returned all the same, which gives LibraryPath a
// folder to name in its result.
std::string LibraryDirectory() {
  const std::vector<std::string> dirs = LibraryDirectories();
  for (const std::string& dir : dirs) {
    if (IsFile(dir + "/loreengine.so")) return dir;
  }
  for (const std::string& dir : dirs) {
    if (IsDirectory(dir)) return dir;
  }
  return dirs.empty() ? std::string() : dirs.front();
}

// Finds out by loading each library and asking for its symbols, so the libraries' initialisers run
// here. A file that does not load is left out without an error.
std::vector<std::string> FilterNames(const std::string& dir) {
  std::vector<std::string> names;
  DIR* folder = opendir(dir.c_str());
  if (folder == nullptr) return names;
  while (const dirent* entry = readdir(folder)) {
    const std::string file = entry->d_name;
    // The length is tested first: it keeps size() - 3 from wrapping on short names and drops a
    // file called just ".so", whose bare name would be empty.
    if (file.size() <= 3 || file.compare(file.size() - 3, 3, ".so") != 0) continue;
    const std::string path = dir + "/" + file;
    if (!IsFile(path)) continue;
    void* module = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (module == nullptr) continue;
    if (dlsym(module, "FILTERIMPORT") != nullptr || dlsym(module, "FILTEREXPORT") != nullptr) {
      names.push_back(file.substr(0, file.size() - 3));
    }
    // dlopen counts references, so a library that is also loaded elsewhere stays loaded after
    // this.
    dlclose(module);
  }
  closedir(folder);
  std::sort(names.begin(), names.end());
  return names;
}

// Gives up only the library reference. No bank is closed here, so CloseBank must be called before
// the engine goes.
HostEngine::~HostEngine() {
  if (module_ != nullptr && !keepUntilExit_) dlclose(module_);
}

// The members change only after the new library has passed every check, so a failed load leaves an
// engine loaded earlier in use.
bool HostEngine::Load(const std::string& nameOrPath, std::string* error) {
  std::string path = LibraryPath(nameOrPath);
  char resolved[PATH_MAX];
  // The filters are handed this path later, so it is made absolute and free of links. If that
  // fails, the path stays as it is and dlopen gives the reason.
  if (realpath(path.c_str(), resolved) != nullptr) path = resolved;
  // RTLD_NOW makes an unresolved function fail here, where the reason can be reported, and not in
  // the middle of a later call.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    if (error != nullptr) *error = "cannot load the engine library " + path + ": " + dlerror();
    return false;
  }
  auto entry = reinterpret_cast<LoreHostInterfaceProc>(dlsym(module, kHostInterfaceEntry));
  HostInterface* api = entry != nullptr ? entry(kHostInterfaceVersion) : nullptr;
  if (api == nullptr) {
    if (error != nullptr) *error = path + " is not a host engine library of this version";
    dlclose(module);
    return false;
  }
  // The old reference is dropped only once the new one is held. When both are the same file, its
  // count goes from 2 to 1 and the library is never unmapped in between.
  if (module_ != nullptr) dlclose(module_);
  module_ = module;
  api_ = api;
  path_ = path;
  return true;
}

int16_t HostEngine::OpenBank(const std::string& path, Session& session,
                             const OpenOptions& options) {
  // Clears handles left from an earlier use of the session. A bank they belonged to is not closed
  // by this.
  session = Session();
  return api_->Open(path, options, session.host, session.lorebank);
}

int16_t HostEngine::CloseBank(const Session& session) { return api_->Close(session.host); }

// Stops at the first name refused and returns that status. The list then still exists with the
// names added before it, and the caller has to destroy it.
int16_t HostEngine::ListCreate(const Session& s, uint32_t& list,
                               const std::vector<std::string>& names) {
  int16_t status = api_->ListCreate(s.host, list);
  for (const std::string& name : names) {
    if (status != kStatusOk) break;
    status = api_->ListAdd(s.host, list, name);
  }
  return status;
}

int16_t HostEngine::ListAllRecords(const Session& s, uint32_t& list) {
  return api_->ListOfAllRecords(s.host, list);
}

// This and the other shorthands for reading back return data without the status, so an empty
// result can also mean a failed call. Use api() where the difference matters.
std::vector<RecordView> HostEngine::Records(const Session& s) {
  std::vector<RecordView> out;
  api_->Records(s.host, out);
  return out;
}

std::vector<LevelView> HostEngine::Levels(const Session& s) {
  std::vector<LevelView> out;
  api_->Levels(s.host, out);
  return out;
}

std::vector<DefinitionView> HostEngine::Definitions(const Session& s) {
  std::vector<DefinitionView> out;
  api_->Definitions(s.host, out);
  return out;
}

std::vector<ResourceView> HostEngine::Resources(const Session& s, uint16_t resourceClass) {
  std::vector<ResourceView> out;
  api_->Resources(s.host, resourceClass, out);
  return out;
}

std::string HostEngine::Title(const Session& s) {
  std::string title;
  api_->Title(s.host, title);
  return title;
}

std::vector<CounterView> HostEngine::Counters(const Session& s) {
  std::vector<CounterView> out;
  api_->Counters(s.host, out);
  return out;
}

FilterLibrary::~FilterLibrary() {
  if (!keepUntilExit_) Unload();
}

// The entries are cleared with the handle, so that later calls answer with an error status instead
// of jumping into an unmapped library. path_ keeps its last value.
void FilterLibrary::Unload() {
  if (module_ != nullptr) dlclose(module_);
  module_ = nullptr;
  init_ = nullptr;
  import_ = nullptr;
  export_ = nullptr;
}

// Unlike HostEngine::Load, this lets go of the current library first, so after a failure nothing
// is loaded and path_ names the file that was tried.
bool FilterLibrary::Load(const std::string& nameOrPath, std::string* error) {
  Unload();
  path_ = LibraryPath(nameOrPath);
  void* module = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    if (error != nullptr) *error = "cannot load the filter " + path_ + ": " + dlerror();
    return false;
  }
  auto init = reinterpret_cast<LoreInitFilterProc>(dlsym(module, "INITFILTER"));
  auto import = reinterpret_cast<LoreFilterImportProc>(dlsym(module, "FILTERIMPORT"));
  auto exporter = reinterpret_cast<LoreFilterExportProc>(dlsym(module, "FILTEREXPORT"));
  if (init == nullptr || (import == nullptr && exporter == nullptr)) {
    if (error != nullptr) *error = path_ + " is not a filter library (no INITFILTER or entry)";
    dlclose(module);
    return false;
  }
  module_ = module;
  init_ = init;
  import_ = import;
  export_ = exporter;
  return true;
}

void* FilterLibrary::Symbol(const char* name) const {
  return module_ != nullptr ? dlsym(module_, name) : nullptr;
}

int16_t FilterLibrary::Init(const std::string& enginePath, uint32_t hostHandle) {
  if (init_ == nullptr) return kStatusBadArgument;
  return init_(enginePath.c_str(), hostHandle);
}

int16_t FilterLibrary::Import(uint32_t lorebank, uint32_t list, const std::string* recordName,
                              const std::string& source, uint16_t flags,
                              const std::string& profile, const CallbackOptions& callbacks,
                              ConversionLog& log) {
  if (import_ == nullptr) return kStatusUnsupported;
  // Filled with zeros because copy adds no terminator: a name of exactly kRecordNameMax characters
  // still ends in a zero byte. One character more is refused before the filter is called.
  char name[kRecordNameBufferSize] = {};
  if (recordName != nullptr) {
    if (recordName->size() > kRecordNameMax) return kStatusTooLong;
    recordName->copy(name, kRecordNameMax);
  }
  // Lives until the filter has returned, which keeps the callback id valid for the whole call.
  ScopedCallbacks scope(callbacks, log);
  return import_(lorebank, list, recordName != nullptr ? name : nullptr, source.c_str(), flags,
                 profile.c_str(), HostProgress, HostMessage, scope.id());
}

int16_t FilterLibrary::Export(uint32_t lorebank, uint32_t list, uint32_t firstRecord,
                              uint32_t recordCount, const std::string& output, uint16_t flags,
                              const std::string& profile, const CallbackOptions& callbacks,
                              ConversionLog& log) {
  if (export_ == nullptr) return kStatusUnsupported;
  ScopedCallbacks scope(callbacks, log);
  return export_(lorebank, list, firstRecord, recordCount, output.c_str(), flags,
                 profile.c_str(), HostProgress, HostMessage, scope.id());
}

int16_t RunImport(HostEngine& engine, const Session& session, FilterLibrary& filter,
                  const std::string& source, const ImportOptions& options, ConversionLog& log,
                  std::vector<std::string>* records, uint32_t* recordCount) {
  const std::string profile =
      options.profile.empty() ? DefaultProfilePath() : options.profile;
  uint32_t list = 0;
  int16_t status = engine.ListCreate(session, list);
  if (status != kStatusOk) return status;
  status = engine.Begin(session);
  if (status != kStatusOk) {
    engine.api().ListDestroy(session.host, list);
    return status;
  }
  // Stays 0 when `passes` is empty; the transaction is then committed without the filter having
  // run.
  int16_t result = 0;
  for (uint16_t flags : options.passes) {
    result = filter.Init(engine.path(), session.host);
    // Ends the remaining passes too: if the levels pass fails, the full pass does not run.
    if (result != 0) break;
    const std::string* after = options.after.empty() ? nullptr : &options.after;
    result = filter.Import(session.lorebank, list, after, source, flags, profile,
                           options.callbacks, log);
    if (result != 0) break;
  }
  if (result == 0 || options.keepOnFailure) {
    status = engine.Commit(session);
    // The filter's result goes before the commit's: with keepOnFailure a result of 5 stays 5
    // whatever Commit answers. A failed commit is reported only when the filter returned 0.
    if (status != kStatusOk && result == 0) result = status;
  } else {
    engine.Rollback(session);
  }
  // Read after the transaction has ended, on failure as well as success, but before ListDestroy
  // ends the list.
  if (records != nullptr) engine.ListNames(session, list, *records);
  if (recordCount != nullptr && engine.api().ListSize(session.host, list, *recordCount) != kStatusOk)
    *recordCount = 0;
  engine.api().ListDestroy(session.host, list);
  return result;
}

int16_t RunExport(HostEngine& engine, const Session& session, FilterLibrary& filter,
                  const std::string& output, const ExportOptions& options, ConversionLog& log) {
  const std::string profile =
      options.profile.empty() ? DefaultProfilePath() : options.profile;
  // The records are listed inside the transaction: another host's import
  // cannot change them between the listing and the export.
  int16_t status = engine.Begin(session);
  if (status != kStatusOk) return status;
  uint32_t list = 0;
  status = engine.ListAllRecords(session, list);
  if (status != kStatusOk) {
    engine.Rollback(session);
    return status;
  }
  uint32_t total = 0;
  // Only the number of records is needed here: their names stay in the list.
  if (engine.api().ListSize(session.host, list, total) != kStatusOk) total = 0;
  // Cutting `first` to the total keeps total - first from wrapping, and comparing `count` with
  // that rest avoids adding first + count, which could overflow. With 10 records, first 8 and
  // count 0xFFFFFFFF give 2 records; first 12 becomes 10 with count 0, and the filter is still
  // called.
  uint32_t first = options.first < total ? options.first : total;
  uint32_t count = options.count;
  if (count > total - first) count = total - first;
  int16_t result = filter.Init(engine.path(), session.host);
  if (result == 0) {
    result = filter.Export(session.lorebank, list, first, count, output, options.flags, profile,
                           options.callbacks, log);
  }
  // Ends the transaction whether the export worked or not. The list has to be destroyed by its own
  // call.
  engine.Rollback(session);
  engine.api().ListDestroy(session.host, list);
  return result;
}

// FileHolds compares this text with the file byte for byte, so it must come out the same for the
// same handler name. Any change here makes existing profiles be rewritten at their next use.
std::string DefaultProfileText(const std::string& handlerName) {
  // Entries are "value," as the filters cut each value at its first comma.
  std::string text;
  text += "; Host profile of the stand-in host\n";
  text += "[Object Handlers]\n";
  text += "Bitmap=" + handlerName + ",\n";
  text += "Metafile=" + handlerName + ",\n";
  text += "[Bitmap Import Filters]\n";
  text += "ZSoft PaintBrush=PCX,\n";
  text += "WordPerfect =WPG,\n";
  text += "[Metafile Import Filters]\n";
  text += "WordPerfect =WPG,\n";
  text += "[Bitmap Export Filters]\n";
  text += "WordPerfect=WPG,\n";
  text += "[Metafile Export Filters]\n";
  text += "WordPerfect=WPG,\n";
  return text;
}

namespace {

constexpr const char* kProfileName = "lorehost.ini";

// "a.so" gives ".", "/a.so" gives "/" and "/x/a.so" gives "/x", so the result is never empty and
// can go to realpath.
std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool FileHolds(const std::string& path, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  // Asks for one byte more than the text has, to tell a longer file from an equal one: for a text
  // of 200 bytes, reading 201 means the file goes on.
  std::string held(text.size() + 1, '\0');
  size_t n = std::fread(&held[0], 1, held.size(), f);
  std::fclose(f);
  return n == text.size() && held.compare(0, n, text) == 0;
}

// Writes `text` to `path` whole: into a fresh file of this process, then
// renamed into place, so that a concurrent host never reads half a profile.
bool FileReplace(const std::string& path, const std::string& text) {
  // The process id keeps two hosts from sharing a temporary file. It lies in the target's own
  // folder because rename cannot move a file to another file system.
  const std::string temp = path + "." + std::to_string(getpid());
  // Removes what an earlier process with the same id may have left, as the exclusive open would
  // fail on it.
  std::remove(temp.c_str());
  FILE* f = std::fopen(temp.c_str(), "wbx");  // exclusive: never through a planted link
  if (f == nullptr) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // fclose stands first so that it runs even after a short write. It flushes the buffer, so a full
  // disk may show only here.
  ok = std::fclose(f) == 0 && ok;
  if (ok && std::rename(temp.c_str(), path.c_str()) == 0) return true;
  std::remove(temp.c_str());
  return false;
}

// Makes `link` a symbolic link to `target`. Only a link is ever replaced,
// never a file of that name.
bool LinkPlace(const std::string& link, const std::string& target) {
  struct stat st;
  // lstat looks at the name itself and not at what it leads to. A missing name passes this test
  // and gets its link below.
  if (link == target || (lstat(link.c_str(), &st) == 0 && !S_ISLNK(st.st_mode))) return false;
  char held[PATH_MAX];
  ssize_t n = readlink(link.c_str(), held, sizeof held - 1);
  // A link that is already right is left alone, so this succeeds even in a folder that cannot be
  // written.
  if (n >= 0 && target == std::string(held, static_cast<size_t>(n))) return true;
  const std::string temp = link + "." + std::to_string(getpid());
  std::remove(temp.c_str());
  // symlink does not replace an existing name, so the link is made under another name and renamed
  // over the old one. The name is thus never missing in between.
  if (symlink(target.c_str(), temp.c_str()) != 0) return false;
  if (std::rename(temp.c_str(), link.c_str()) == 0) return true;
  std::remove(temp.c_str());
  return false;
}

// A folder of this user's alone (mode 0700), made when missing.
bool PrivateFolder(const std::string& dir) {
  // Fails when the folder is already there, so its result is not used; the test below decides in
  // both cases.
  mkdir(dir.c_str(), 0700);
  struct stat st;
  // lstat turns down a link put in the folder's place. The mask requires that group and others
  // have no rights: mode 0700 passes, while 0750 leaves 050 and fails.
  return lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
         (st.st_mode & 077) == 0;
}

// The profile in `folder`, naming the handler by its bare file name: the
// filters look a bare handler name up beside the profile, so a profile
// outside the handler's own folder gets a link to it. Empty on failure.
std::string ProfileIn(const std::string& dir, const std::string& handler) {
  char resolved[PATH_MAX];
  // Resolved because it is compared as text with the handler's folder. Otherwise that folder,
  // reached through a link, would look like another one, and LinkPlace would fail on the handler
  // file itself.
  const std::string folder = realpath(dir.c_str(), resolved) != nullptr ? resolved : dir;
  const std::string name = BaseName(handler);
  if (folder != DirectoryOf(handler) && !LinkPlace(folder + "/" + name, handler)) {
    return std::string();
  }
  const std::string path = folder + "/" + kProfileName;
  const std::string text = DefaultProfileText(name);
  // A profile that already holds this text is not written again, so a folder without write access
  // still works once the file is there.
  if (FileHolds(path, text) || FileReplace(path, text)) return path;
  return std::string();
}

}  // namespace

std::string DefaultProfilePath(const std::string& dir) {
  // Profile values are read into 80-character buffers, so the handler is
  // never named by its full path (a build tree may lie deep); it is named
  // "loreobj.so" and found beside the profile.
  const std::string found = LibraryPath("loreobj");
  char resolved[PATH_MAX];
  std::string handlerDir = DirectoryOf(found);
  if (realpath(handlerDir.c_str(), resolved) != nullptr) handlerDir = resolved;
  // Only the folder was resolved. If the handler file is itself a link, its own name is kept,
  // since that is the name the profile gives.
  const std::string handler = handlerDir + "/" + BaseName(found);
  // A folder chosen by the caller has no fallback: if it cannot be used, the result is empty.
  if (!dir.empty()) return ProfileIn(dir, handler);
  // First choice: the handler's own folder.
  std::string path = ProfileIn(handlerDir, handler);
  if (!path.empty()) return path;
  // That folder cannot be written (an installed tree): a folder of this
  // user's alone in the temporary folder, one per handler.
  const char* tmp = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset.
  std::string folder = (tmp != nullptr && *tmp != '\0') ? tmp : "/tmp";
  unsigned long hash = 5381;
  // The cast gives the same sum whether char is signed or not, and the mask below keeps 32 bits
  // whatever the width of long. For the text "A" this is 5381 * 33 + 65 = 177638, printed as
  // 0002b5e6.
  for (char c : handler) hash = hash * 33 + static_cast<unsigned char>(c);
  char name[64];
  std::snprintf(name, sizeof name, "/lorehost-%u-%08lx", static_cast<unsigned>(getuid()),
                hash & 0xFFFFFFFFul);
  folder += name;
  // Tested before anything is written into it, since the temporary folder is shared with other
  // users and the name can be worked out.
  if (!PrivateFolder(folder)) return std::string();
  return ProfileIn(folder, handler);
}

}  // namespace lore::host
