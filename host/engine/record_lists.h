// Record lists: the names a filter collects (the records an import made) or
// the host hands to an export. The first names of every list stay in
// memory; a long list keeps the rest in a private scratch database on disk,
// a block of names to a row, so that a list of any length costs a bounded
// amount of memory and its names cost one scratch write per block.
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
  // Names stored in one scratch row.
  static constexpr size_t kNamesPerBlock = 1024;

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
    std::vector<std::string> names;    // the first kNamesInMemory
    size_t spilled = 0;                // names in the scratch database, whole blocks
    std::vector<std::string> pending;  // the names after them, fewer than a block
  };
  bool ScratchOpen();
  int16_t BlockStore(uint32_t list, List& l);
  // The names of one stored block; the last block read is kept.
  int16_t BlockLoad(uint32_t list, size_t block);

  std::map<uint32_t, List> lists_;
  uint32_t loadedList_ = 0;
  size_t loadedBlock_ = 0;
  std::vector<std::string> loaded_;
  Database scratch_;
  bool scratchOpen_ = false;
};

}  // namespace lore::host
