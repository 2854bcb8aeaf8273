// Record lists: the names a filter collects (the records an import made) or
// the host hands to an export. The first names of every list stay in
// memory; a long list keeps the rest in a private scratch database on disk,
// so that a list of any length costs a bounded amount of memory.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/store/sql.h"

namespace lore::host {

class RecordLists {
 public:
  // Names kept in memory per list; the rest go to the scratch database.
  static constexpr size_t kNamesInMemory = 1024;

  uint32_t Create(uint32_t handle, uint32_t host);
  // The list's owner, or 0 when there is no such list.
  uint32_t HostOf(uint32_t list) const;
  int16_t Add(uint32_t list, const std::string& name);
  size_t Size(uint32_t list) const;
  int16_t NameAt(uint32_t list, size_t index, std::string& name);
  int16_t Names(uint32_t list, std::vector<std::string>& names);
  void Destroy(uint32_t list);
  void DestroyOfHost(uint32_t host);

 private:
  struct List {
    uint32_t host = 0;
    std::vector<std::string> names;  // the first kNamesInMemory
    size_t spilled = 0;              // names in the scratch database
  };
  bool ScratchOpen();

  std::map<uint32_t, List> lists_;
  Database scratch_;
  bool scratchOpen_ = false;
};

}  // namespace lore::host
