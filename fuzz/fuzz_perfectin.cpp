// Fuzzes the WordPerfect import through FILTERIMPORT of lib/perfectin.so:
// each input is written to a file and imported into a fresh in-memory
// lorebank with a levels pass and a full pass. Every record and resource
// must be closed afterwards, and every record's text must be a well-formed
// stream: tokens whole, spans, links and note bodies balanced.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/fuzz_support.h"

namespace {

constexpr char kTarget[] = "fuzz_perfectin";
lore::host::HostEngine* engine = nullptr;
lore::host::FilterLibrary* filter = nullptr;
std::string inputPath;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine = new lore::host::HostEngine;
  filter = new lore::host::FilterLibrary;
  lore::fuzz::Load(kTarget, *engine, *filter, "perfectin");
  lore::fuzz::KeepMapped(kTarget, "loreobj");
  inputPath = "/tmp/fuzz_perfectin_" + std::to_string(getpid()) + ".wp";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* f = std::fopen(inputPath.c_str(), "wb");
  if (!f) lore::fuzz::Fail(kTarget, "cannot write " + inputPath);
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  lore::host::Session session;
  if (engine->OpenBank(":memory:", session) != 0) lore::fuzz::Fail(kTarget, "cannot open a lorebank");
  lore::host::ImportOptions options;
  lore::host::ConversionLog log;
  lore::host::RunImport(*engine, session, *filter, inputPath, options, log);
  lore::fuzz::BankCheck(kTarget, *engine, session);
  engine->CloseBank(session);
  return 0;
}
