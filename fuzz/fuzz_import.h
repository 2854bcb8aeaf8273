// The body of every import fuzz target: each input is written to a file and
// imported through FILTERIMPORT of lib/<filter>.so into a fresh in-memory
// lorebank with a levels pass and a full pass. Every record and resource
// must be closed afterwards, and every record's text must be a well-formed
// stream: tokens whole, spans, links and note bodies balanced.
//
//   LORE_IMPORT_FUZZ_TARGET("perfectin", ".wp")
#pragma once

#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "framework/qrx_listing.h"
#include "host/api/host_api.h"

namespace lore::fuzz {

struct ImportTarget {
  const char* filter = nullptr;
  lore::host::HostEngine* engine = nullptr;
  lore::host::FilterLibrary* library = nullptr;
  std::string inputPath;

  void Fail(const std::string& what) const {
    std::fprintf(stderr, "fuzz_%s: %s\n", filter, what.c_str());
    std::abort();
  }

  // The filter frees the engine library after every conversion and an
  // object handler after every picture. libFuzzer reads the coverage
  // counters of every instrumented library it has seen after each input,
  // so a library that was unmapped in between would be read after its end.
  // One more reference that is never dropped keeps each mapped for the
  // whole run.
  void KeepMapped(const char* name) const {
    const std::string path = lore::host::LibraryPath(name);
    if (!dlopen(path.c_str(), RTLD_NOW | RTLD_NODELETE)) Fail(std::string("cannot load ") + path);
  }

  void Initialize(const char* filterName, const char* extension) {
    filter = filterName;
    engine = new lore::host::HostEngine;
    library = new lore::host::FilterLibrary;
    std::string error;
    if (!engine->Load("loreengine", &error)) Fail("engine: " + error);
    if (!library->Load(filter, &error)) Fail("filter: " + error);
    KeepMapped("loreengine");
    KeepMapped("loreobj");
    inputPath = "/tmp/fuzz_" + std::string(filter) + "_" + std::to_string(getpid()) + extension;
  }

  void Run(const uint8_t* data, size_t size) const {
    FILE* f = std::fopen(inputPath.c_str(), "wb");
    if (!f) Fail("cannot write " + inputPath);
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    lore::host::Session session;
    if (engine->OpenBank(":memory:", session) != 0) Fail("cannot open a lorebank");
    lore::host::ImportOptions options;
    lore::host::ConversionLog log;
    lore::host::RunImport(*engine, session, *library, inputPath, options, log);
    if (!engine->OpenHandles(session).empty()) Fail("a record or resource was left open");
    for (const lore::host::RecordView& r : engine->Records(session)) {
      const lore::QrxListingResult l =
          lore::QrxListingCheck(reinterpret_cast<const uint8_t*>(r.text.data()), r.text.size());
      if (!l.problems.empty()) Fail("record \"" + r.name + "\": " + l.problems.front());
    }
    engine->CloseBank(session);
  }
};

}  // namespace lore::fuzz

#define LORE_IMPORT_FUZZ_TARGET(filterName, extension)                       \
  namespace {                                                                \
  lore::fuzz::ImportTarget target;                                           \
  }                                                                          \
  extern "C" int LLVMFuzzerInitialize(int*, char***) {                       \
    target.Initialize(filterName, extension);                                \
    return 0;                                                                \
  }                                                                          \
  extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { \
    target.Run(data, size);                                                  \
    return 0;                                                                \
  }
