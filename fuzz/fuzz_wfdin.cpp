// Fuzzes the Word for DOS import through FILTERIMPORT of lib/wfdin.so. An
// input whose first byte is odd carries a style sheet as well: the next two
// bytes give the document's length, the rest after the document is the
// sheet, written beside it under the name the document's header is given.
// Each input is imported into a fresh in-memory lorebank with a levels pass
// and a full pass; every record and resource must be closed afterwards, and
// every record's text must be a well-formed stream.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "framework/qrx_listing.h"
#include "host/api/host_api.h"

namespace {

lore::host::HostEngine* engine = nullptr;
lore::host::FilterLibrary* filter = nullptr;
std::string folder;

constexpr char kSheetName[] = "FUZZ.STY";
constexpr size_t kSheetField = 30;

void Fail(const std::string& what) {
  std::fprintf(stderr, "fuzz_wfdin: %s\n", what.c_str());
  std::abort();
}

// libFuzzer reads the coverage counters of every instrumented library it
// has seen; the engine is freed after every conversion, so one reference
// that is never dropped keeps it mapped.
void KeepMapped(const char* name) {
  const std::string path = lore::host::LibraryPath(name);
  if (!dlopen(path.c_str(), RTLD_NOW | RTLD_NODELETE)) Fail(std::string("cannot load ") + path);
}

void Write(const std::string& path, const uint8_t* data, size_t size) {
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
  if (!filter->Load("wfdin", &error)) Fail("filter: " + error);
  KeepMapped("loreengine");
  folder = "/tmp/fuzz_wfdin_" + std::to_string(getpid());
  std::string command = "mkdir -p " + folder;
  if (std::system(command.c_str()) != 0) Fail("cannot make " + folder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string doc = folder + "/doc.doc";
  const std::string sheet = folder + "/" + kSheetName;
  std::remove(sheet.c_str());
  if (size >= 3 && (data[0] & 1)) {
    size_t docSize = static_cast<size_t>(data[1] | (data[2] << 8));
    if (docSize > size - 3) docSize = size - 3;
    std::vector<uint8_t> bytes(data + 3, data + 3 + docSize);
    if (bytes.size() >= kSheetField + sizeof kSheetName)
      std::memcpy(bytes.data() + kSheetField, kSheetName, sizeof kSheetName);
    Write(doc, bytes.data(), bytes.size());
    Write(sheet, data + 3 + docSize, size - 3 - docSize);
  } else {
    Write(doc, data, size);
  }
  lore::host::Session session;
  if (engine->OpenBank(":memory:", session) != 0) Fail("cannot open a lorebank");
  lore::host::ImportOptions options;
  lore::host::ConversionLog log;
  lore::host::RunImport(*engine, session, *filter, doc, options, log);
  if (!engine->OpenHandles(session).empty()) Fail("a record or resource was left open");
  for (const lore::host::RecordView& r : engine->Records(session)) {
    const lore::QrxListingResult l =
        lore::QrxListingCheck(reinterpret_cast<const uint8_t*>(r.text.data()), r.text.size());
    if (!l.problems.empty()) Fail("record \"" + r.name + "\": " + l.problems.front());
  }
  engine->CloseBank(session);
  return 0;
}
