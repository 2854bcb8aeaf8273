// Fuzzes the Word for DOS import through FILTERIMPORT of lib/wfdin.so. An
// input whose first byte is 0xFF (no document begins so) carries a style
// sheet as well: the next two bytes give the document's length, the rest
// after the document is the sheet, written beside it under the name the
// document's header is given.
// Each input is imported into a fresh in-memory lorebank with a levels pass
// and a full pass; every record and resource must be closed afterwards, and
// every record's text must be a well-formed stream.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"

namespace {

constexpr char kTarget[] = "fuzz_wfdin";
lore::host::HostEngine* engine = nullptr;
lore::host::FilterLibrary* filter = nullptr;
std::string folder;

constexpr char kSheetName[] = "FUZZ.STY";
constexpr size_t kSheetField = 30;
constexpr uint8_t kWithSheet = 0xFF;

void Write(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) lore::fuzz::Fail(kTarget, "cannot write " + path);
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine = new lore::host::HostEngine;
  filter = new lore::host::FilterLibrary;
  lore::fuzz::Load(kTarget, *engine, *filter, "wfdin");
  folder = "/tmp/fuzz_wfdin_" + std::to_string(getpid());
  if (mkdir(folder.c_str(), 0700) != 0) lore::fuzz::Fail(kTarget, "cannot make " + folder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string doc = folder + "/doc.doc";
  const std::string sheet = folder + "/" + kSheetName;
  std::remove(sheet.c_str());
  if (size >= 3 && data[0] == kWithSheet) {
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
  if (engine->OpenBank(":memory:", session) != 0) lore::fuzz::Fail(kTarget, "cannot open a lorebank");
  lore::host::ImportOptions options;
  lore::host::ConversionLog log;
  lore::host::RunImport(*engine, session, *filter, doc, options, log);
  lore::fuzz::BankCheck(kTarget, *engine, session);
  engine->CloseBank(session);
  return 0;
}
