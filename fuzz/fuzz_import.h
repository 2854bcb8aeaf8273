// The body of every import fuzz target: each input is written to a file and
// imported through FILTERIMPORT of lib/<filter>.so into a fresh in-memory
// lorebank with a levels pass and a full pass. Every record and resource
// must be closed afterwards, and every record's text must be a well-formed
// stream: tokens whole, spans, links and note bodies balanced.
//
//   LORE_IMPORT_FUZZ_TARGET("perfectin", ".wp")
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/fuzz_support.h"

namespace lore::fuzz {

struct ImportTarget {
  std::string name;  // "fuzz_<filter>", for the messages
  lore::host::HostEngine* engine = nullptr;
  lore::host::FilterLibrary* library = nullptr;
  std::string inputPath;

  void Initialize(const char* filterName, const char* extension) {
    name = std::string("fuzz_") + filterName;
    engine = new lore::host::HostEngine;
    library = new lore::host::FilterLibrary;
    Load(name.c_str(), *engine, *library, filterName);
    KeepMapped(name.c_str(), "loreobj");
    inputPath = "/tmp/" + name + "_" + std::to_string(getpid()) + extension;
  }

  void Run(const uint8_t* data, size_t size) const {
    FILE* f = std::fopen(inputPath.c_str(), "wb");
    if (!f) Fail(name.c_str(), "cannot write " + inputPath);
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    lore::host::Session session;
    if (engine->OpenBank(":memory:", session) != 0) Fail(name.c_str(), "cannot open a lorebank");
    lore::host::ImportOptions options;
    lore::host::ConversionLog log;
    lore::host::RunImport(*engine, session, *library, inputPath, options, log);
    BankCheck(name.c_str(), *engine, session);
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
