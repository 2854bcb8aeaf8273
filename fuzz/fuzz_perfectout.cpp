// Fuzzes the WordPerfect export through FILTEREXPORT of lib/perfectout.so:
// each input becomes an in-memory lorebank (a level style, a header and one
// record's stream, see tests/wpexport/wp_export_fuzz_input.h), which is
// exported into a scratch file. Every record and resource must be closed
// afterwards and every document must pass the structural check.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/api/host_api.h"
#include "tests/wpexport/wp_export_fuzz_input.h"
#include "tests/wpexport/wp_structure_check.h"

namespace {

lore::host::HostEngine* engine = nullptr;
lore::host::FilterLibrary* filter = nullptr;
std::string outputDir;

void Fail(const std::string& what) {
  std::fprintf(stderr, "fuzz_perfectout: %s\n", what.c_str());
  std::abort();
}

// As in fuzz_perfectin: libraries the filter frees stay mapped for the
// coverage counters.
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
  if (!filter->Load("perfectout", &error)) Fail("filter: " + error);
  KeepMapped("loreengine");
  KeepMapped("loreobj");
  char pattern[] = "/tmp/fuzz_perfectout_XXXXXX";
  if (!mkdtemp(pattern)) Fail("cannot make a scratch folder");
  outputDir = pattern;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lore::host::Session session;
  if (engine->OpenBank(":memory:", session) != 0) Fail("cannot open a lorebank");
  lore::test::FuzzBankFill(*engine, session, data, size);
  const std::string output = outputDir + "/out.wp";
  std::remove(output.c_str());
  lore::host::ConversionLog log;
  const int16_t result =
      lore::host::RunExport(*engine, session, *filter, output, lore::host::ExportOptions(), log);
  if (result != 0) Fail("result " + std::to_string(result));
  if (!engine->OpenHandles(session).empty()) Fail("a record or resource was left open");
  std::ifstream in(output, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  const lore::wpcheck::Report report = lore::wpcheck::Check(bytes.str());
  if (!report.ok()) Fail("malformed document: " + report.problems.front());
  engine->CloseBank(session);
  // The output and any picture files reserved beside it.
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(outputDir, ignored))
    std::filesystem::remove(entry.path(), ignored);
  return 0;
}
