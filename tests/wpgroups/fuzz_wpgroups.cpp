// Fuzzes the WordPerfect import with the group bodies registered
// (lib/perfectin_wpgroups.so) through FILTERIMPORT: every input is imported
// into a fresh in-memory lorebank with a levels pass and a full pass, and
// every record and resource must be closed afterwards.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/api/host_api.h"

namespace {

lore::host::HostEngine* engine = nullptr;
lore::host::FilterLibrary* filter = nullptr;
std::string inputPath;

void Fail(const std::string& what) {
  std::fprintf(stderr, "fuzz_wpgroups: %s\n", what.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The filter loads and frees the engine (and a picture's handler) at every
  // conversion; kept mapped, their coverage counters stay readable.
  for (const char* name : {"loreengine", "loreobj"})
    dlopen(lore::host::LibraryPath(name).c_str(), RTLD_NOW | RTLD_NODELETE);
  engine = new lore::host::HostEngine;
  filter = new lore::host::FilterLibrary;
  std::string error;
  if (!engine->Load("loreengine", &error)) Fail("engine: " + error);
  if (!filter->Load("perfectin_wpgroups", &error)) Fail("filter: " + error);
  inputPath = "/tmp/fuzz_wpgroups_" + std::to_string(getpid()) + ".wp";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* f = std::fopen(inputPath.c_str(), "wb");
  if (!f) Fail("cannot write " + inputPath);
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  lore::host::Session session;
  if (engine->OpenBank(":memory:", session) != 0) Fail("cannot open a lorebank");
  lore::host::ImportOptions options;
  lore::host::ConversionLog log;
  lore::host::RunImport(*engine, session, *filter, inputPath, options, log);
  if (!engine->OpenHandles(session).empty()) Fail("a record or resource was left open");
  engine->CloseBank(session);
  return 0;
}
