// Fuzzes the tagged-text export through FILTEREXPORT of lib/tabularout.so:
// each input becomes a record stream, a paragraph style and a header in an
// in-memory lorebank (fuzz/tabularout_case.h), exported into a scratch
// folder; when the tagged-text import is built, the export is imported
// again. The export must succeed and close everything it opened.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "fuzz/tabularout_case.h"

namespace {

lore::host::HostEngine* engine = nullptr;
lore::host::FilterLibrary* exporter = nullptr;
lore::host::FilterLibrary* importer = nullptr;
std::string scratch;

void Fail(const std::string& what) {
  std::fprintf(stderr, "fuzz_tabularout: %s\n", what.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine = new lore::host::HostEngine;
  exporter = new lore::host::FilterLibrary;
  std::string error;
  if (!engine->Load("loreengine", &error)) Fail("engine: " + error);
  if (!exporter->Load("tabularout", &error)) Fail("filter: " + error);
  importer = new lore::host::FilterLibrary;
  if (!importer->Load("tabularin", &error)) {
    delete importer;
    importer = nullptr;
  }
  char pattern[] = "/tmp/fuzz_tabularout_XXXXXX";
  if (!mkdtemp(pattern)) Fail("no scratch folder");
  scratch = pattern;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string problem =
      lore::fuzz::TabularoutCaseRun(*engine, *exporter, importer, scratch, data, size);
  if (!problem.empty()) Fail(problem);
  return 0;
}
