// The body of the Lexis/Nexis fuzz targets, one per build of the filter:
// each input is written to a file and imported into a fresh in-memory
// lorebank with a levels pass and a full pass. Every record and resource
// must be closed afterwards, and every record's text must be a well-formed
// stream: tokens whole, spans, links, popups and note bodies balanced.
#pragma once

#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "framework/qrx_listing.h"
#include "host/api/host_api.h"

#ifndef LEXIS_FUZZ_FILTER
#error "LEXIS_FUZZ_FILTER names the library under test"
#endif

namespace {

lore::host::HostEngine* engine = nullptr;
lore::host::FilterLibrary* filter = nullptr;
std::string inputPath;

void Fail(const std::string& what) {
  std::fprintf(stderr, "fuzz_%s: %s\n", LEXIS_FUZZ_FILTER, what.c_str());
  std::abort();
}

// The filter frees the engine library after every conversion and the
// bitmap handler after every bitmap; libFuzzer reads the coverage counters
// of every instrumented library after each input, so each stays mapped.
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
  if (!filter->Load(LEXIS_FUZZ_FILTER, &error)) Fail("filter: " + error);
  KeepMapped("loreengine");
  KeepMapped("loreobj");
  inputPath = std::string("/tmp/fuzz_") + LEXIS_FUZZ_FILTER + "_" + std::to_string(getpid()) + ".txt";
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
  const int16_t result = lore::host::RunImport(*engine, session, *filter, inputPath, options, log);
  if (result != 0 && result != 2 && result != 3) Fail("result " + std::to_string(result));
  if (!engine->OpenHandles(session).empty()) Fail("a record or resource was left open");
  for (const lore::host::RecordView& r : engine->Records(session)) {
    const lore::QrxListingResult l =
        lore::QrxListingCheck(reinterpret_cast<const uint8_t*>(r.text.data()), r.text.size());
    if (!l.problems.empty()) Fail("record \"" + r.name + "\": " + l.problems.front());
  }
  engine->CloseBank(session);
  return 0;
}
