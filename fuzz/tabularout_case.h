// One hostile input for the tagged-text export, shared by the fuzz target
// and the replay of the inputs it found: the input becomes, from its first
// bytes, a paragraph style and the header's stream, and with the rest the
// stream of one record, in a fresh in-memory lorebank that also holds one
// of every style, class, object and definition a token may name. The
// lorebank is exported into `dir`; what the export leaves there is removed
// again. The answer is the problem found, "" when there is none.
#pragma once

#include <dirent.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "framework/format_records.h"
#include "host/api/host_api.h"

namespace lore::fuzz {

inline void ScratchClear(const std::string& dir) {
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") std::remove((dir + "/" + name).c_str());
    }
    closedir(d);
  }
}

inline std::string TabularoutCaseRun(host::HostEngine& engine, host::FilterLibrary& exporter,
                                     host::FilterLibrary* importer, const std::string& dir,
                                     const uint8_t* data, size_t size) {
  size_t at = 0;
  auto piece = [&](size_t most) {
    size_t n = at < size ? data[at++] : 0;
    if (n > most) n = most;
    if (n > size - at) n = size - at;
    std::string s(reinterpret_cast<const char*>(data) + at, n);
    at += n;
    return s;
  };
  const std::string paraStyle = piece(kParaStyleRecordSize);
  const std::string header = piece(255);
  const std::string record(reinterpret_cast<const char*>(data) + at, size - at);

  host::Session bank;
  if (engine.OpenBank(":memory:", bank) != 0) return "cannot open a lorebank";
  host::HostInterface& api = engine.api();
  auto resource = [&](uint16_t cls, const char* name, const std::string& bytes) {
    host::ResourceView view;
    view.resourceClass = cls;
    view.name = name;
    view.data = bytes;
    uint32_t id = 0;
    api.ResourceCreate(bank.host, view, id);
  };
  auto definition = [&](int16_t kind, const char* name, uint16_t attribute1) {
    host::DefinitionView view;
    view.kind = kind;
    view.name = name;
    view.attribute1 = attribute1;
    uint32_t id = 0;
    api.DefinitionCreate(bank.host, view, id);
  };
  uint32_t level = 0;
  api.LevelCreate(bank.host, "Level \"one\"", 0, level);
  resource(kClassParaStyle, "Para", paraStyle);
  resource(kClassLevelStyle, std::to_string(level).c_str(), paraStyle + std::string(4, '\0'));
  resource(kClassCharStyle, "Char", std::string(21, '\xFF'));
  resource(kClassLinkStyle, "Link", std::string(21, '\x01'));
  resource(3, "Font", "");
  resource(4, "Sound", std::string("\x01\x80", 2));
  resource(0x8001, "Object", std::string("\x01\x00" "data", 6));
  resource(0x8001, "Path", std::string("\x00\x00/nonexistent\x00", 15));
  resource(5, "Header", header);
  resource(33, "Dest", "");
  resource(34, "Mark", "");
  definition(2, "Field", 1);
  definition(3, "Pen", 1);
  definition(4, "", 1);
  definition(5, "", 1);
  definition(6, "", 1);
  definition(7, "", 1);
  std::string name;
  api.RecordCreate(bank.host, "", level, record, name);

  std::string problem;
  const std::string output = dir + "/out.txt";
  host::ExportOptions options;
  host::ConversionLog log;
  const int16_t result = host::RunExport(engine, bank, exporter, output, options, log);
  if (result != 0) problem = "the export failed with " + std::to_string(result);
  if (problem.empty() && !engine.OpenHandles(bank).empty())
    problem = "the export left a record or resource open";
  engine.CloseBank(bank);

  if (problem.empty() && importer) {
    host::Session again;
    if (engine.OpenBank(":memory:", again) == 0) {
      host::ImportOptions import;
      host::ConversionLog importLog;
      host::RunImport(engine, again, *importer, output, import, importLog);
      if (!engine.OpenHandles(again).empty()) problem = "the import left something open";
      engine.CloseBank(again);
    }
  }
  ScratchClear(dir);
  return problem;
}

}  // namespace lore::fuzz
