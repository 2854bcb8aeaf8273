// Fuzzes the tagged-text import through FILTERIMPORT of lib/tabularin.so.
// An input holds both files: a leading little-endian word gives the length
// of the definition file, whose bytes follow; the rest is the main file
// (which names no include code, so the definition file is found by its
// ".DEF" name). Each input is imported into a fresh in-memory lorebank with
// a levels pass and a full pass, and again with a levels pass and a text
// pass. Every record and resource must be closed afterwards, and every
// record's text must be a well-formed stream.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/qrx_listing.h"
#include "host/api/host_api.h"

namespace {

lore::host::HostEngine* engine = nullptr;
lore::host::FilterLibrary* filter = nullptr;
std::string mainPath;
std::string definitionPath;

void Fail(const std::string& what) {
  std::fprintf(stderr, "fuzz_tabularin: %s\n", what.c_str());
  std::abort();
}

// See fuzz_perfectin.cpp: libraries the filter unloads stay mapped.
void KeepMapped(const char* name) {
  const std::string path = lore::host::LibraryPath(name);
  if (!dlopen(path.c_str(), RTLD_NOW | RTLD_NODELETE)) Fail(std::string("cannot load ") + path);
}

void FileWrite(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) Fail("cannot write " + path);
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine = new lore::host::HostEngine;
  filter = new lore::host::FilterLibrary;
  std::string error;
  if (!engine->Load("loreengine", &error)) Fail("engine: " + error);
  if (!filter->Load("tabularin", &error)) Fail("filter: " + error);
  KeepMapped("loreengine");
  KeepMapped("loreobj");
  const std::string dir = "/tmp/fuzz_tabularin_" + std::to_string(getpid());
  ::mkdir(dir.c_str(), 0700);
  mainPath = dir + "/main.txt";
  definitionPath = dir + "/main.DEF";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t definitionSize = size >= 2 ? static_cast<size_t>(data[0] | (data[1] << 8)) : 0;
  const size_t head = size >= 2 ? 2 : size;
  if (definitionSize > size - head) definitionSize = size - head;
  FileWrite(definitionPath, data + head, definitionSize);
  FileWrite(mainPath, data + head + definitionSize, size - head - definitionSize);
  const std::vector<std::vector<uint16_t>> passSets = {
      {lore::host::kImportLevels, lore::host::kImportFull},
      {lore::host::kImportLevels, lore::host::kImportText}};
  for (const std::vector<uint16_t>& passes : passSets) {
    lore::host::Session session;
    if (engine->OpenBank(":memory:", session) != 0) Fail("cannot open a lorebank");
    lore::host::ImportOptions options;
    options.passes = passes;
    lore::host::ConversionLog log;
    log.keepProgress = false;
    lore::host::RunImport(*engine, session, *filter, mainPath, options, log);
    if (!engine->OpenHandles(session).empty()) Fail("a record or resource was left open");
    for (const lore::host::RecordView& r : engine->Records(session)) {
      const lore::QrxListingResult l =
          lore::QrxListingCheck(reinterpret_cast<const uint8_t*>(r.text.data()), r.text.size());
      if (!l.problems.empty()) Fail("record \"" + r.name + "\": " + l.problems.front());
    }
    engine->CloseBank(session);
  }
  return 0;
}
