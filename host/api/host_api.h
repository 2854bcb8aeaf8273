// The host API: what lorehost and the end-to-end tests use to run filters
// against the stand-in engine.
//
//   lore::host::HostEngine engine;                 // loads lib/loreengine.so
//   lore::host::Session bank;                      // one host connection
//   engine.OpenBank(":memory:", bank);             // or a lorebank file
//   lore::host::FilterLibrary ascii;
//   ascii.Load("ascii");                           // lib/ascii.so, or a path
//   lore::host::ConversionLog log;
//   lore::host::ImportOptions options;             // levels pass + full pass
//   int16_t result = RunImport(engine, bank, ascii, "notes.txt", options, log);
//   std::vector<lore::host::RecordView> records;
//   engine.Records(bank.host, records);
//   EXPECT_TRUE(engine.OpenHandles(bank.host).empty());
//
// The engine's statuses and the views of records, levels, definitions and
// resources are in host/api/host_types.h; a readable listing of a whole
// lorebank (what lorehost dump prints) is BankListing in
// host/api/bank_listing.h. Link lore_hostapi; list the libraries a test
// loads (loreengine, the filter) in lore_gtest's DEPENDS.
//
// Library paths: a bare name such as "ascii" or "loreengine" is looked for
// as <dir>/<name>.so, where <dir> is the first of these that holds it: the
// directory given to LibraryDirectorySet, the LORE_LIB_DIR environment
// variable, ../lib/lorehost and ../lib next to the running program
// (/proc/self/exe; the first is the installed layout), and the build tree's
// lib folder compiled into this library. A name containing '/' is used as
// it is.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/api/host_interface.h"
#include "host/api/host_types.h"

// The filter entry points as the host calls them.
extern "C" {
typedef int16_t (*LoreProgressProc)(uint32_t callbackData, int16_t percent, uint32_t count);
typedef void (*LoreMessageProc)(uint32_t callbackData, const char* text);
typedef int16_t (*LoreInitFilterProc)(const char* enginePath, uint32_t hostHandle);
typedef int16_t (*LoreFilterImportProc)(uint32_t lorebank, uint32_t list, const char* recordName,
                                        const char* sourcePath, uint16_t flags,
                                        const char* profilePath, LoreProgressProc progress,
                                        LoreMessageProc message, uint32_t callbackData);
typedef int16_t (*LoreFilterExportProc)(uint32_t lorebank, uint32_t list, uint32_t firstRecord,
                                        uint32_t recordCount, const char* outputPath,
                                        uint16_t flags, const char* profilePath,
                                        LoreProgressProc progress, LoreMessageProc message,
                                        uint32_t callbackData);
}

namespace lore::host {

// FILTERIMPORT flag bits.
constexpr uint16_t kImportLevels = 0x01;
constexpr uint16_t kImportText = 0x02;
constexpr uint16_t kImportFull = 0x04;
constexpr uint16_t kImportRefuse = 0x10;
// FILTEREXPORT flag bit: produce the output file.
constexpr uint16_t kExportWrite = 0x01;

// The library folder used for bare names (see above); "" restores the default.
void LibraryDirectorySet(const std::string& dir);
// <dir>/<name>.so for a bare name, the name itself when it holds a '/'.
std::string LibraryPath(const std::string& nameOrPath);
// The library folder: the first of the folders above that holds the engine
// (else the first that exists).
std::string LibraryDirectory();
// The bare names of the libraries in `dir` that export FILTERIMPORT or
// FILTEREXPORT, sorted.
std::vector<std::string> FilterNames(const std::string& dir);

// One host connection: the host handle and the lorebank handle the engine
// gave for it.
struct Session {
  uint32_t host = 0;
  uint32_t lorebank = 0;
};

// The engine library, loaded for the host's own use. It keeps its own
// reference, so a filter's unload after a conversion does not drop the
// lorebank. Every method forwards to HostInterface (host_interface.h).
class HostEngine {
 public:
  HostEngine() = default;
  HostEngine(const HostEngine&) = delete;
  HostEngine& operator=(const HostEngine&) = delete;
  ~HostEngine();

  // Loads "loreengine" (or the given name or path); false with a reason.
  bool Load(const std::string& nameOrPath = "loreengine", std::string* error = nullptr);
  bool loaded() const { return api_ != nullptr; }
  // For a program about to end: the library is not unloaded when this
  // object goes, but with the process (which spares unmapping it piece by
  // piece just before the whole address space goes anyway).
  void KeepUntilExit() { keepUntilExit_ = true; }
  // The path the filters are given in INITFILTER.
  const std::string& path() const { return path_; }

  int16_t OpenBank(const std::string& path, Session& session,
                   const OpenOptions& options = OpenOptions());
  int16_t CloseBank(const Session& session);
  int16_t Begin(const Session& s) { return api_->Begin(s.host); }
  int16_t Commit(const Session& s) { return api_->Commit(s.host); }
  int16_t Rollback(const Session& s) { return api_->Rollback(s.host); }

  // A record list of the connection, optionally filled with names.
  int16_t ListCreate(const Session& s, uint32_t& list,
                     const std::vector<std::string>& names = {});
  int16_t ListNames(const Session& s, uint32_t list, std::vector<std::string>& names) {
    return api_->ListNames(s.host, list, names);
  }

  // Every record's name in order, in a new list (for a whole-bank export).
  int16_t ListAllRecords(const Session& s, uint32_t& list);

  HostInterface& api() { return *api_; }

  // Shorthands for reading back (see HostInterface).
  std::vector<RecordView> Records(const Session& s);
  std::vector<LevelView> Levels(const Session& s);
  std::vector<DefinitionView> Definitions(const Session& s);
  std::vector<ResourceView> Resources(const Session& s, uint16_t resourceClass = 0);
  std::string Title(const Session& s);
  std::vector<CounterView> Counters(const Session& s);
  std::vector<std::string> OpenHandles(const Session& s) { return api_->OpenHandles(s.host); }
  void FailureInject(uint16_t opcode, uint32_t nth, int16_t status) {
    api_->FailureInject(opcode, nth, status);
  }
  void FailuresClear() { api_->FailuresClear(); }

 private:
  void* module_ = nullptr;
  bool keepUntilExit_ = false;
  HostInterface* api_ = nullptr;
  std::string path_;
};

// What the host's callbacks saw during one conversion.
struct ConversionLog {
  std::vector<std::string> messages;
  struct Progress {
    int16_t percent;
    uint32_t count;
  };
  std::vector<Progress> progress;
  // false: progress calls are only counted, so a long import keeps no
  // growing history (lorehost draws its bar from the callback instead).
  bool keepProgress = true;
  uint64_t progressCalls = 0;
};

// How the host's callbacks behave.
struct CallbackOptions {
  // Answer non-zero (cancelValue) at the n-th progress call (1-based); 0: never.
  uint32_t cancelAtProgress = 0;
  int16_t cancelValue = 1;
  // Called after each progress and message callback (lorehost draws its bar
  // and prints messages here).
  std::function<void(int16_t percent, uint32_t count)> onProgress;
  std::function<void(const std::string& text)> onMessage;
};

// A filter library, loaded with dlopen. Unloaded when destroyed.
class FilterLibrary {
 public:
  FilterLibrary() = default;
  FilterLibrary(const FilterLibrary&) = delete;
  FilterLibrary& operator=(const FilterLibrary&) = delete;
  ~FilterLibrary();

  // Loads lib/<name>.so (or a path); needs INITFILTER and at least one of
  // FILTERIMPORT and FILTEREXPORT.
  bool Load(const std::string& nameOrPath, std::string* error = nullptr);
  void Unload();
  // As HostEngine::KeepUntilExit: destroying this object leaves the
  // library loaded until the process ends (Unload still unloads it).
  void KeepUntilExit() { keepUntilExit_ = true; }
  bool loaded() const { return module_ != nullptr; }
  bool canImport() const { return import_ != nullptr; }
  bool canExport() const { return export_ != nullptr; }
  const std::string& path() const { return path_; }
  // Any other exported entry (the enumeration callbacks, the QV callbacks).
  void* Symbol(const char* name) const;

  int16_t Init(const std::string& enginePath, uint32_t hostHandle);
  // FILTERIMPORT. A null recordName passes a null name; else its text is
  // copied into a 258-byte buffer first.
  int16_t Import(uint32_t lorebank, uint32_t list, const std::string* recordName,
                 const std::string& source, uint16_t flags, const std::string& profile,
                 const CallbackOptions& callbacks, ConversionLog& log);
  int16_t Export(uint32_t lorebank, uint32_t list, uint32_t firstRecord, uint32_t recordCount,
                 const std::string& output, uint16_t flags, const std::string& profile,
                 const CallbackOptions& callbacks, ConversionLog& log);

 private:
  void* module_ = nullptr;
  bool keepUntilExit_ = false;
  LoreInitFilterProc init_ = nullptr;
  LoreFilterImportProc import_ = nullptr;
  LoreFilterExportProc export_ = nullptr;
  std::string path_;
};

// An import as a host runs it: one transaction; INITFILTER before each pass;
// a levels pass (flags 0x01) and then the full pass (0x04) unless `flags`
// names other passes; every new record goes to a fresh record list, whose
// names come back in `records`. A non-zero filter result, or an INITFILTER
// failure, rolls the transaction back unless `keepOnFailure` is set (then
// what the filter made before it failed is committed).
struct ImportOptions {
  std::vector<uint16_t> passes = {kImportLevels, kImportFull};
  bool keepOnFailure = false;
  std::string after;    // the record the new ones follow; "" for none (null name)
  std::string profile;  // "" for the default host profile (DefaultProfilePath)
  CallbackOptions callbacks;
};
int16_t RunImport(HostEngine& engine, const Session& session, FilterLibrary& filter,
                  const std::string& source, const ImportOptions& options, ConversionLog& log,
                  std::vector<std::string>* records = nullptr,
                  uint32_t* recordCount = nullptr);

// An export of the records first .. first + count - 1 of the lorebank's
// order (count 0xFFFFFFFF: through the last record), inside a transaction
// that is rolled back afterwards (an export changes nothing it keeps).
struct ExportOptions {
  uint32_t first = 0;
  uint32_t count = 0xFFFFFFFFu;
  // Bit 0 asks for the output file (the tagged-text export writes nothing
  // without it; the other exports do not look at the flags).
  uint16_t flags = kExportWrite;
  std::string profile;
  CallbackOptions callbacks;
};
int16_t RunExport(HostEngine& engine, const Session& session, FilterLibrary& filter,
                  const std::string& output, const ExportOptions& options, ConversionLog& log);

// The host profile that names the stand-in object handler for "Bitmap" and
// "Metafile" under "Object Handlers". The filters read profile values into
// 80-character buffers and look a bare handler name up beside the profile,
// so the profile names the handler "loreobj.so" and lies beside it:
// lorehost.ini in the handler's own library folder; when that folder cannot
// be written, in a folder of this user's alone in the temporary folder, with
// a link to the handler. With `dir`, the profile goes into that folder (with
// a link to the handler unless it is the handler's folder). Returns the
// profile's path, "" when none could be written.
std::string DefaultProfilePath(const std::string& dir = std::string());
// The profile's text for a handler library name.
std::string DefaultProfileText(const std::string& handlerName);

}  // namespace lore::host
