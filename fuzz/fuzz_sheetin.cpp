// Fuzzes the style-sheet import through FILTERIMPORT of lib/sheetin.so. Each
// input is one style sheet, imported into a fresh in-memory lorebank with a
// levels pass and a full pass, then again over what that made (every style
// it defines now exists and is overwritten), and once with the levels and
// the full pass in one call. Nothing may be left open, a sheet makes no
// record, and the lorebank keeps one resource per name and class.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/api/host_api.h"

namespace {

lore::host::HostEngine* engine = nullptr;
lore::host::FilterLibrary* filter = nullptr;
std::string sheetPath;

void Fail(const std::string& what) {
  std::fprintf(stderr, "fuzz_sheetin: %s\n", what.c_str());
  std::abort();
}

// See fuzz_perfectin.cpp: libraries the filter unloads stay mapped.
void KeepMapped(const char* name) {
  const std::string path = lore::host::LibraryPath(name);
  if (!dlopen(path.c_str(), RTLD_NOW | RTLD_NODELETE)) Fail(std::string("cannot load ") + path);
}

void Import(const lore::host::Session& session, const std::vector<uint16_t>& passes) {
  lore::host::ImportOptions options;
  options.passes = passes;
  options.keepOnFailure = true;
  lore::host::ConversionLog log;
  log.keepProgress = false;
  lore::host::RunImport(*engine, session, *filter, sheetPath, options, log);
  if (!engine->OpenHandles(session).empty()) Fail("a record or resource was left open");
  if (!engine->Records(session).empty()) Fail("a style sheet made a record");
  std::set<std::pair<uint16_t, std::string>> seen;
  for (const lore::host::ResourceView& r : engine->Resources(session))
    if (!seen.insert({r.resourceClass, r.name}).second)
      Fail("two resources \"" + r.name + "\" of class " + std::to_string(r.resourceClass));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine = new lore::host::HostEngine;
  filter = new lore::host::FilterLibrary;
  std::string error;
  if (!engine->Load("loreengine", &error)) Fail("engine: " + error);
  if (!filter->Load("sheetin", &error)) Fail("filter: " + error);
  KeepMapped("loreengine");
  const std::string dir = "/tmp/fuzz_sheetin_" + std::to_string(getpid());
  ::mkdir(dir.c_str(), 0700);
  sheetPath = dir + "/sheet.sty";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* f = std::fopen(sheetPath.c_str(), "wb");
  if (!f) Fail("cannot write " + sheetPath);
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  using lore::host::kImportFull;
  using lore::host::kImportLevels;
  lore::host::Session session;
  if (engine->OpenBank(":memory:", session) != 0) Fail("cannot open a lorebank");
  Import(session, {kImportLevels, kImportFull});
  Import(session, {kImportLevels, kImportFull});
  Import(session, {static_cast<uint16_t>(kImportLevels | kImportFull)});
  engine->CloseBank(session);
  return 0;
}
