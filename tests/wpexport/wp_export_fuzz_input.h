// The lorebank of one fuzz input of the WordPerfect export, shared by the
// fuzz target and the replay of kept inputs: a first byte n and n bytes of
// the default level's style record, a second byte m and m bytes of the
// header's stream, and the rest as the stream of the one record; beside them
// one definition of each span kind, a highlighter style, a picture class and
// an object, for the stream's ids to name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "host/api/host_api.h"

namespace lore::test {

inline void FuzzBankFill(host::HostEngine& engine, const host::Session& bank, const uint8_t* data,
                         size_t size) {
  size_t at = 0;
  auto piece = [&]() {
    if (at >= size) return std::string();
    const size_t n = data[at++];
    const size_t take = n < size - at ? n : size - at;
    std::string s(reinterpret_cast<const char*>(data + at), take);
    at += take;
    return s;
  };
  // Definitions and resources for the stream's ids to name: every kind of
  // span, a highlighter's style, a picture class and an object.
  uint32_t id = 0;
  for (int16_t kind : {int16_t{3}, int16_t{4}, int16_t{5}, int16_t{6}, int16_t{7}}) {
    host::DefinitionView definition;
    definition.kind = kind;
    definition.name = kind == 3 ? "Redline" : "";
    engine.api().DefinitionCreate(bank.host, definition, id);
  }
  auto resource = [&](uint16_t cls, const char* name, const std::string& bytes) {
    host::ResourceView view;
    view.resourceClass = cls;
    view.name = name;
    view.data = bytes;
    engine.api().ResourceCreate(bank.host, view, id);
  };
  resource(21, "1", std::string("\x03\x00\x03", 3) + std::string(18, '\0'));
  resource(4, "Bitmap", std::string("\x00\x80", 2));
  resource(0x8000, "P", "picture");
  const std::string level = piece();
  const std::string header = piece();
  if (!level.empty()) {
    host::ResourceView style;
    style.resourceClass = 16;
    style.name = "0";
    style.data = level;
    engine.api().ResourceCreate(bank.host, style, id);
  }
  if (!header.empty()) {
    host::ResourceView view;
    view.resourceClass = 5;
    view.name = "Header";
    view.data = header;
    engine.api().ResourceCreate(bank.host, view, id);
  }
  std::string name;
  engine.api().RecordCreate(
      bank.host, "", 0,
      std::string(reinterpret_cast<const char*>(data + at), size - at), name);
}

}  // namespace lore::test
