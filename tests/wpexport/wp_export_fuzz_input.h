// The lorebank of one fuzz input of the WordPerfect export, shared by the
// fuzz target and the replay of kept inputs: a first byte n and n bytes of
// the default level's style record, a second byte m and m bytes of the
// header's stream, and the rest as the stream of the one record.
#pragma once

#include <cstddef>
#include <cstdint>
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
  const std::string level = piece();
  const std::string header = piece();
  uint32_t id = 0;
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
