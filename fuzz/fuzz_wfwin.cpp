// Fuzzes the Word for Windows import through FILTERIMPORT of lib/wfwin.so:
// each input is written to a file and imported into a fresh in-memory
// lorebank with a levels pass and a full pass. Every record and resource
// must be closed afterwards, and every record's text must be a well-formed
// stream: tokens whole, spans, links and note bodies balanced.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "framework/qrx_listing.h"
#include "host/api/host_api.h"

namespace {

lore::host::HostEngine* engine = nullptr;
lore::host::FilterLibrary* filter = nullptr;
std::string inputPath;

void Fail(const std::string& what) {
  std::fprintf(stderr, "fuzz_wfwin: %s\n", what.c_str());
  std::abort();
}

// The filter frees the engine library after every conversion and an object
// handler after every picture. libFuzzer reads the coverage counters of
// every instrumented library it has seen after each input, so a library
// that was unmapped in between would be read after its end. One more
// reference that is never dropped keeps each mapped for the whole run.
void KeepMapped(const char* name) {
  const std::string path = lore::host::LibraryPath(name);
  if (!dlopen(path.c_str(), RTLD_NOW | RTLD_NODELETE)) Fail(std::string("cannot load ") + path);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine = new lore::host::HostEngine;
  filter = new lore::host::FilterLibrary;
  std::string error;
  if (!engine->Load("loreengine", &error)) Fail("engine: " + error);
  if (!filter->Load("wfwin", &error)) Fail("filter: " + error);
  KeepMapped("loreengine");
  KeepMapped("loreobj");
  inputPath = "/tmp/fuzz_wfwin_" + std::to_string(getpid()) + ".doc";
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
  for (const lore::host::RecordView& r : engine->Records(session)) {
    const lore::QrxListingResult l =
        lore::QrxListingCheck(reinterpret_cast<const uint8_t*>(r.text.data()), r.text.size());
    if (!l.problems.empty()) Fail("record \"" + r.name + "\": " + l.problems.front());
  }
  engine->CloseBank(session);
  return 0;
}
