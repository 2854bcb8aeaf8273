// Fuzzes the Word for DOS export through FILTEREXPORT of lib/wfdout.so: the
// first 16 bytes of each input are laid over a paragraph style record of a
// fresh in-memory lorebank, which also holds a bookmark, a jump destination
// and a popup definition; the rest becomes the text of two records (split
// at its middle). The export must succeed, leave nothing open and no
// temporary behind, and write a document whose layout is sound and which
// lib/wfdin.so imports with 0, its style sheet beside it.
#include <dirent.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "framework/format_records.h"
#include "host/api/host_api.h"
#include "tests/wfdout/dos_layout_check.h"

namespace {

lore::host::HostEngine* engine = nullptr;
lore::host::FilterLibrary* wfdout = nullptr;
lore::host::FilterLibrary* wfdin = nullptr;
std::string folder;
constexpr size_t kStyleBytes = 16;

void Fail(const std::string& what) {
  std::fprintf(stderr, "fuzz_wfdout: %s\n", what.c_str());
  std::abort();
}

void Fill(const lore::host::Session& s, const std::string& styleBytes) {
  lore::StyleFormat style;
  lore::ParaStyleRecord para{};
  lore::ParaStyleRecordWrite(style, para);
  std::memcpy(para.data(), styleBytes.data(), styleBytes.size() < para.size() ? styleBytes.size() : para.size());
  lore::host::ResourceView r;
  r.resourceClass = lore::kClassParaStyle;
  r.name = "Body";
  r.data.assign(para.begin(), para.end());
  uint32_t id = 0;
  engine->api().ResourceCreate(s.host, r, id);
  for (int16_t kind : {4, 5, 6, 7}) {
    lore::host::DefinitionView d;
    d.kind = kind;
    d.name = "d" + std::to_string(kind);
    engine->api().DefinitionCreate(s.host, d, id);
  }
}

bool TemporariesLeft() {
  bool left = false;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string n = e->d_name;
      if (n.rfind("KAVRO", 0) == 0) left = true;
    }
    closedir(d);
  }
  return left;
}

lore::wfdtest::Bytes Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return lore::wfdtest::Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine = new lore::host::HostEngine;
  wfdout = new lore::host::FilterLibrary;
  wfdin = new lore::host::FilterLibrary;
  std::string error;
  if (!engine->Load("loreengine", &error)) Fail("engine: " + error);
  if (!wfdout->Load("wfdout", &error)) Fail("filter: " + error);
  if (!wfdin->Load("wfdin", &error)) Fail("import filter: " + error);
  char pattern[] = "/tmp/fuzz_wfdout_XXXXXX";
  if (!mkdtemp(pattern)) Fail("no folder");
  folder = pattern;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string styleBytes = input.substr(0, kStyleBytes);
  const std::string text = size > kStyleBytes ? input.substr(kStyleBytes) : std::string();
  lore::host::Session session;
  if (engine->OpenBank(":memory:", session) != 0) Fail("cannot open a lorebank");
  Fill(session, styleBytes);
  std::string name;
  engine->api().RecordCreate(session.host, "", 0, text.substr(0, text.size() / 2), name);
  engine->api().RecordCreate(session.host, "", 0, text.substr(text.size() / 2), name);
  const std::string output = folder + "/out.doc";
  const std::string sheet = folder + "/out.sty";
  lore::host::ConversionLog log;
  const int16_t result = lore::host::RunExport(*engine, session, *wfdout, output, lore::host::ExportOptions(), log);
  if (result != 0) Fail("the export failed with " + std::to_string(result));
  if (!engine->OpenHandles(session).empty()) Fail("a record or resource was left open");
  if (TemporariesLeft()) Fail("a temporary file was left behind");
  engine->CloseBank(session);

  const lore::wfdtest::DosLayout layout = lore::wfdtest::DosLayoutCheck(Slurp(output));
  if (!layout.problems.empty()) Fail("malformed document: " + layout.problems.front());
  lore::host::Session again;
  if (engine->OpenBank(":memory:", again) != 0) Fail("cannot open a lorebank");
  const int16_t imported = lore::host::RunImport(*engine, again, *wfdin, output, lore::host::ImportOptions(), log);
  if (imported != 0) Fail("wfdin refused the document with " + std::to_string(imported));
  engine->CloseBank(again);
  std::remove(output.c_str());
  std::remove(sheet.c_str());
  return 0;
}
