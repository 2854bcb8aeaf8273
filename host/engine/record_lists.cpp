/*
 * Keeps each list's names in three consecutive parts: the first in memory, then full blocks in the
 * scratch database, then a pending block still being filled. Adding moves a name through these
 * parts in order, and reading by index subtracts the length of each part in turn to find the right
 * one. All lists share one scratch database, opened when the first block fills, and one cached
 * block. The spilled count grows by a whole block and only after a successful insert, so dividing
 * by the block size gives the row number.
 */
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
    "CREATE TABLE blocks(list INTEGER NOT NULL, seq INTEGER NOT NULL, names BLOB NOT NULL,"
    "  PRIMARY KEY(list, seq)) WITHOUT ROWID;"
    "BEGIN;";

// A block's names, each ended by a NUL (record names hold none).
std::string BlockJoin(const std::vector<std::string>& names) {
  std::string bytes;
  for (const std::string& name : names) {
    bytes += name;
    bytes += '\0';
  }
  return bytes;
}

// Appends to `names` without clearing it, which lets Names gather many blocks into one vector.
// Because the NUL ends a name rather than separating two, empty names survive: "ab\0\0c\0" gives
// "ab", "" and "c".
void BlockSplit(const std::string& bytes, std::vector<std::string>& names) {
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\0', start);
    if (end == std::string::npos) end = bytes.size();
    names.emplace_back(bytes, start, end - start);
    start = end + 1;
  }
}

}  // namespace

uint32_t RecordLists::Create(uint32_t handle, uint32_t host) {
  // A handle already in use would keep its names and only change owner, so the caller has to
  // supply a fresh one.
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
  // Set only after both steps succeed; until then each full block tries again.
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
  l.pending.push_back(name);
  // The first 1024 names fill `names` and the next 1023 only wait; adding the 2048th completes the
  // block and stores it as block 0.
  if (l.pending.size() < kNamesPerBlock) return kStatusOk;
  const int16_t status = BlockStore(list, l);
  // A block that cannot be stored is not kept either: the list ends before it.
  if (status != kStatusOk) l.pending.clear();
  return status;
}

int16_t RecordLists::BlockStore(uint32_t list, List& l) {
  if (!ScratchOpen()) return kStatusStorage;
  Statement add = scratch_.Use("INSERT INTO blocks(list, seq, names) VALUES(?1, ?2, ?3)");
  // Taken before `spilled` grows: with 2048 names already stored, this block gets number 2.
  const int64_t block = static_cast<int64_t>(l.spilled / kNamesPerBlock);
  if (!add.Bind(1, list).Bind(2, block).BindBlob(3, BlockJoin(l.pending)).Run()) {
    return kStatusStorage;
  }
  // Counted and cleared only once the row is in, so a failed insert never makes NameAt look for a
  // missing row.
  l.spilled += l.pending.size();
  l.pending.clear();
  return kStatusOk;
}

int16_t RecordLists::BlockLoad(uint32_t list, size_t block) {
  // The empty test matters at the start and after a clear, when the remembered list and block
  // numbers describe nothing loaded. Reading a block's names in order costs one query.
  if (list == loadedList_ && block == loadedBlock_ && !loaded_.empty()) return kStatusOk;
  // Cleared before the query, so a row that cannot be read leaves nothing that would pass for a
  // cached block.
  loaded_.clear();
  Statement get = scratch_.Use("SELECT names FROM blocks WHERE list = ?1 AND seq = ?2");
  get.Bind(1, list).Bind(2, static_cast<int64_t>(block));
  if (!get.Row()) return kStatusStorage;
  BlockSplit(get.Blob(0), loaded_);
  loadedList_ = list;
  loadedBlock_ = block;
  return loaded_.size() == kNamesPerBlock ? kStatusOk : kStatusStorage;
}

size_t RecordLists::Size(uint32_t list) const {
  auto it = lists_.find(list);
  if (it == lists_.end()) return 0;
  const List& l = it->second;
  return l.names.size() + l.spilled + l.pending.size();
}

int16_t RecordLists::NameAt(uint32_t list, size_t index, std::string& name) {
  auto it = lists_.find(list);
  if (it == lists_.end()) return kStatusNoSuchHandle;
  const List& l = it->second;
  if (index < l.names.size()) {
    name = l.names[index];
    return kStatusOk;
  }
  // For a list of 3000 names, index 1500 becomes 476, found in block 0 at slot 476. Index 2500
  // becomes 1476, past the 1024 spilled names, and ends as pending slot 452.
  size_t seq = index - l.names.size();
  if (seq < l.spilled) {
    const int16_t status = BlockLoad(list, seq / kNamesPerBlock);
    if (status != kStatusOk) return status;
    name = loaded_[seq % kNamesPerBlock];
    return kStatusOk;
  }
  seq -= l.spilled;
  if (seq >= l.pending.size()) return kStatusNoSuchHandle;
  name = l.pending[seq];
  return kStatusOk;
}

int16_t RecordLists::Names(uint32_t list, std::vector<std::string>& names) {
  auto it = lists_.find(list);
  if (it == lists_.end()) return kStatusNoSuchHandle;
  const List& l = it->second;
  // Sized once: the caller asked for every name, but not for twice as many.
  names.clear();
  names.reserve(l.names.size() + l.spilled + l.pending.size());
  names.insert(names.end(), l.names.begin(), l.names.end());
  if (l.spilled != 0) {
    // The order by `seq` restores the order of adding. Rows go straight into `names`, leaving the
    // cached block as it was.
    Statement all = scratch_.Use("SELECT names FROM blocks WHERE list = ?1 ORDER BY seq");
    all.Bind(1, list);
    while (all.Row()) BlockSplit(all.Blob(0), names);
    // Row is false both at the end and on an error, so this check tells a complete list from a cut
    // one.
    if (all.failed()) return kStatusStorage;
  }
  names.insert(names.end(), l.pending.begin(), l.pending.end());
  return kStatusOk;
}

void RecordLists::Destroy(uint32_t list) {
  auto it = lists_.find(list);
  if (it == lists_.end()) return;
  // A list that has spilled proves the scratch database is open; a short list never needs to touch
  // it.
  if (it->second.spilled != 0) {
    Statement drop = scratch_.Use("DELETE FROM blocks WHERE list = ?1");
    drop.Bind(1, list).Run();
  }
  // Otherwise a new list under the same handle could be answered with the old list's names.
  if (list == loadedList_) loaded_.clear();
  lists_.erase(it);
}

void RecordLists::DestroyOfHost(uint32_t host) {
  // Handles are collected first because Destroy erases from `lists_`, which would invalidate the
  // iterator of a loop still running over it.
  std::vector<uint32_t> owned;
  for (const auto& entry : lists_) {
    if (entry.second.host == host) owned.push_back(entry.first);
  }
  for (uint32_t list : owned) Destroy(list);
}

}  // namespace lore::host
