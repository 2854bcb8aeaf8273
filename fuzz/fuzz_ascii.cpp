// Fuzzes the plain-text import through FILTERIMPORT of lib/ascii.so: each
// input is written to a file and imported into a fresh in-memory lorebank
// with a levels pass and a pass that is both full and text (so the source is
// read twice over one window). Every record and resource must be closed
// afterwards and the import must succeed: any bytes at all are plain text.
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
  std::fprintf(stderr, "fuzz_ascii: %s\n", what.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine = new lore::host::HostEngine;
  filter = new lore::host::FilterLibrary;
  std::string error;
  if (!engine->Load("loreengine", &error)) Fail("engine: " + error);
  if (!filter->Load("ascii", &error)) Fail("filter: " + error);
  inputPath = "/tmp/fuzz_ascii_" + std::to_string(getpid()) + ".txt";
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
  options.passes = {lore::host::kImportLevels,
                    static_cast<uint16_t>(lore::host::kImportFull | lore::host::kImportText)};
  lore::host::ConversionLog log;
  const int16_t result =
      lore::host::RunImport(*engine, session, *filter, inputPath, options, log);
  if (result != 0) Fail("a plain-text import failed with " + std::to_string(result));
  if (!engine->OpenHandles(session).empty()) Fail("a record or resource was left open");
  engine->CloseBank(session);
  return 0;
}
