// Fuzzes the Word for Windows export through FILTEREXPORT of lib/wfwout.so:
// each input becomes the text of two records (split at its middle) of a
// fresh in-memory lorebank that also holds a paragraph style, a level
// style, a character style, a font, a metafile object and a note, popup
// and bookmark definition, so that ids in the input name real resources.
// The export must succeed, leave nothing open and no temporary behind, and
// the document it writes must import again through lib/wfwin.so with 0.
#include <dirent.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "framework/format_records.h"
#include "host/api/host_api.h"

namespace {

// Built once in LLVMFuzzerInitialize and reused for every input, so only the lorebanks are fresh
// from one input to the next.
lore::host::HostEngine* engine = nullptr;
lore::host::FilterLibrary* filter = nullptr;
lore::host::FilterLibrary* reader = nullptr;
std::string folder;

// abort() is what makes libFuzzer treat the input as a crash and keep it; a plain return would let
// the run go on.
void Fail(const std::string& what) {
  std::fprintf(stderr, "fuzz_wfwout: %s\n", what.c_str());
  std::abort();
}

// The result of ResourceCreate is not looked at; the returned id stays 0 unless that call sets it.
uint32_t Resource(const lore::host::Session& s, uint16_t cls, const std::string& name,
                  const std::string& data) {
  lore::host::ResourceView r;
  r.resourceClass = cls;
  r.name = name;
  r.data = data;
  uint32_t id = 0;
  engine->api().ResourceCreate(s.host, r, id);
  return id;
}

void Fill(const lore::host::Session& s) {
  lore::StyleFormat style;
  style.chr.attributes = lore::kAttrBold;
  style.chr.size = 160;
  style.para.justify = 1;
  // tabCount has to agree with the entries filled below. The second stop sits at 32767, the
  // largest signed 16-bit value, to exercise the extreme position.
  style.para.tabCount = 2;
  style.para.tabs[0] = {720, 0x12};
  style.para.tabs[1] = {32767, 0x32};
  style.para.border.widths[0] = 15;
  style.para.border.shading.flag = 255;
  lore::ParaStyleRecord para{};
  lore::ParaStyleRecordWrite(style, para);
  Resource(s, lore::kClassParaStyle, "Body", std::string(para.begin(), para.end()));
  // The level comes first because its id, written in decimal, is the name of the level style
  // resource: an id of 1 gives the name "1".
  uint32_t level = 0;
  engine->api().LevelCreate(s.host, "Heading 1", 0, level);
  lore::LevelStyleRecord levelRecord{};
  lore::LevelStyleRecordWrite(style, levelRecord);
  Resource(s, lore::kClassLevelStyle, std::to_string(level),
           std::string(levelRecord.begin(), levelRecord.end()));
  lore::CharStyleRecord chr{};
  lore::CharFormat italic;
  italic.attributes = lore::kAttrItalic;
  italic.presence = lore::kAttrItalic | lore::kHasSize;
  italic.size = 300;
  lore::CharStyleRecordWrite(italic, chr);
  Resource(s, lore::kClassCharStyle, "Emphasis", std::string(chr.begin(), chr.end()));
  Resource(s, 3, "Arial", "");
  // The explicit length keeps the zero byte; built from the literal alone, the string would end
  // after \x02 and hold one byte.
  Resource(s, 4, "Metafile", std::string("\x02\x00", 2));
  Resource(s, 0x8000, "picture", std::string(40, '\x01'));
  for (int16_t kind : {4, 5, 7}) {
    lore::host::DefinitionView d;
    d.kind = kind;
    d.name = "d" + std::to_string(kind);
    uint32_t id = 0;
    engine->api().DefinitionCreate(s.host, d, id);
  }
}

// Looks only at names that begin with the prefix, since rfind with position 0 can match nowhere
// else. The exported out.doc therefore does not count. A folder that cannot be opened gives false.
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

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine = new lore::host::HostEngine;
  filter = new lore::host::FilterLibrary;
  reader = new lore::host::FilterLibrary;
  std::string error;
  if (!engine->Load("loreengine", &error)) Fail("engine: " + error);
  if (!filter->Load("wfwout", &error)) Fail("filter: " + error);
  if (!reader->Load("wfwin", &error)) Fail("reader: " + error);
  // mkdtemp writes the final name over the X characters, so this must be a writable array and not
  // a pointer to a literal.
  char pattern[] = "/tmp/fuzz_wfwout_XXXXXX";
  if (!mkdtemp(pattern)) Fail("no folder");
  folder = pattern;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lore::host::Session session;
  if (engine->OpenBank(":memory:", session) != 0) Fail("cannot open a lorebank");
  Fill(session);
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::string name;
  // The split ignores token boundaries, so a token may be cut in two. Five bytes give records of
  // two and three bytes; an empty input gives two empty records.
  engine->api().RecordCreate(session.host, "", 0, input.substr(0, size / 2), name);
  engine->api().RecordCreate(session.host, "", 1, input.substr(size / 2), name);
  const std::string output = folder + "/out.doc";
  lore::host::ConversionLog log;
  const int16_t result = lore::host::RunExport(*engine, session, *filter, output,
                                               lore::host::ExportOptions(), log);
  if (result != 0) Fail("the export failed with " + std::to_string(result));
  // Open handles are asked of the session, so this has to come before CloseBank. The temporaries
  // are counted before the import runs, so any found come from the export.
  if (!engine->OpenHandles(session).empty()) Fail("a record or resource was left open");
  if (TemporariesLeft()) Fail("a temporary file was left behind");
  engine->CloseBank(session);
  // A second, empty lorebank makes the import depend on the written document alone and not on what
  // Fill put in the first.
  lore::host::Session again;
  if (engine->OpenBank(":memory:", again) != 0) Fail("cannot open a second lorebank");
  lore::host::ConversionLog importLog;
  const int16_t imported =
      lore::host::RunImport(*engine, again, *reader, output, lore::host::ImportOptions(), importLog);
  if (imported != 0) Fail("the document imports with " + std::to_string(imported));
  // Removed so that the next input cannot be checked against this document. Fail aborts before
  // this point, so a failing input leaves its output in the folder.
  std::remove(output.c_str());
  engine->CloseBank(again);
  return 0;
}
