#include "host/engine/record_lists.h"

#include "host/api/host_types.h"

namespace lore::host {
namespace {

// Scratch data: nothing to keep through a crash, so no journal and no sync,
// and one transaction that is never committed (pages reach the file only
// when they leave the small cache).
constexpr const char* kScratchSetUp =
    "PRAGMA journal_mode = OFF;"
    "PRAGMA synchronous = OFF;"
    "PRAGMA cache_size = -256;"
    "CREATE TABLE names(list INTEGER NOT NULL, seq INTEGER NOT NULL, name TEXT NOT NULL,"
    "  PRIMARY KEY(list, seq)) WITHOUT ROWID;"
    "BEGIN;";

}  // namespace

uint32_t RecordLists::Create(uint32_t handle, uint32_t host) {
  lists_[handle].host = host;
  return handle;
}

uint32_t RecordLists::HostOf(uint32_t list) const {
  auto it = lists_.find(list);
  return it == lists_.end() ? 0 : it->second.host;
}

bool RecordLists::ScratchOpen() {
  if (scratchOpen_) return true;
  // An empty path is a private temporary file, removed when closed.
  if (!scratch_.Open("", true) || !scratch_.Exec(kScratchSetUp)) return false;
  scratchOpen_ = true;
  return true;
}

int16_t RecordLists::Add(uint32_t list, const std::string& name) {
  auto it = lists_.find(list);
  if (it == lists_.end()) return kStatusNoSuchHandle;
  List& l = it->second;
  if (l.names.size() < kNamesInMemory) {
    l.names.push_back(name);
    return kStatusOk;
  }
  if (!ScratchOpen()) return kStatusStorage;
  Statement add = scratch_.Use("INSERT INTO names(list, seq, name) VALUES(?1, ?2, ?3)");
  if (!add.Bind(1, list).Bind(2, static_cast<int64_t>(l.spilled)).Bind(3, name).Run()) {
    return kStatusStorage;
  }
  ++l.spilled;
  return kStatusOk;
}

size_t RecordLists::Size(uint32_t list) const {
  auto it = lists_.find(list);
  return it == lists_.end() ? 0 : it->second.names.size() + it->second.spilled;
}

int16_t RecordLists::NameAt(uint32_t list, size_t index, std::string& name) {
  auto it = lists_.find(list);
  if (it == lists_.end()) return kStatusNoSuchHandle;
  const List& l = it->second;
  if (index < l.names.size()) {
    name = l.names[index];
    return kStatusOk;
  }
  const size_t seq = index - l.names.size();
  if (seq >= l.spilled) return kStatusNoSuchHandle;
  Statement get = scratch_.Use("SELECT name FROM names WHERE list = ?1 AND seq = ?2");
  get.Bind(1, list).Bind(2, static_cast<int64_t>(seq));
  if (!get.Row()) return kStatusStorage;
  name = get.Text(0);
  return kStatusOk;
}

int16_t RecordLists::Names(uint32_t list, std::vector<std::string>& names) {
  auto it = lists_.find(list);
  if (it == lists_.end()) return kStatusNoSuchHandle;
  // Sized once: the caller asked for every name, but not for twice as many.
  names.clear();
  names.reserve(it->second.names.size() + it->second.spilled);
  names.insert(names.end(), it->second.names.begin(), it->second.names.end());
  if (it->second.spilled == 0) return kStatusOk;
  Statement all = scratch_.Use("SELECT name FROM names WHERE list = ?1 ORDER BY seq");
  all.Bind(1, list);
  while (all.Row()) names.push_back(all.Text(0));
  return all.failed() ? kStatusStorage : kStatusOk;
}

void RecordLists::Destroy(uint32_t list) {
  auto it = lists_.find(list);
  if (it == lists_.end()) return;
  if (it->second.spilled != 0) {
    Statement drop = scratch_.Use("DELETE FROM names WHERE list = ?1");
    drop.Bind(1, list).Run();
  }
  lists_.erase(it);
}

void RecordLists::DestroyOfHost(uint32_t host) {
  std::vector<uint32_t> owned;
  for (const auto& entry : lists_) {
    if (entry.second.host == host) owned.push_back(entry.first);
  }
  for (uint32_t list : owned) Destroy(list);
}

}  // namespace lore::host
