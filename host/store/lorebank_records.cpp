// Records: order, unique names, levels, text and group memberships.
#include <cstdint>
#include <string>

#include "host/store/lorebank.h"

namespace lore::host {

namespace {

std::string GeneratedName(int64_t serial) { return "Record " + std::to_string(serial); }

// Generated names are checked a block of serials at a time.
constexpr int64_t kNameBlock = 4096;

}  // namespace

int16_t Lorebank::RecordInsert(int64_t pos, uint32_t level, std::string& name, int64_t& key) {
  // The serial is read and stored once per transaction, not once per record.
  int64_t serial = 0;
  if (inTransaction_ && cache_.serialKnown) {
    serial = cache_.serial;
  } else {
    int16_t status = MetaGet("record_serial", serial);
    if (status != kStatusOk) return status;
  }
  // Inside a write transaction the row waits for the record's text, so that
  // a record costs one insert rather than an insert and an update.
  const bool defer = inTransaction_ && !db_.ReadOnly();
  if (defer && !cache_.nextKeyKnown) {
    Statement last = db_.Use("SELECT COALESCE(MAX(key), 0) FROM records");
    if (!last.Row()) return kStatusStorage;
    if (last.Int(0) == INT64_MAX) return kStatusRefused;
    cache_.nextKey = last.Int(0) + 1;
    cache_.nextKeyKnown = true;
  }
  // A name taken by an earlier record (one renamed or stored by another
  // host) is skipped; the walk is bounded.
  for (int tries = 0; tries < 1000000; ++tries, ++serial) {
    const std::string fresh = GeneratedName(serial);
    if (defer) {
      bool free = false;
      int16_t status = RecordNameFree(serial, fresh, free);
      if (status != kStatusOk) return status;
      if (!free) continue;
      if (cache_.nextKey == INT64_MAX) return kStatusRefused;
      key = cache_.nextKey++;
      cache_.pending = true;
      cache_.pendingKey = key;
      cache_.pendingPos = pos;
      cache_.pendingLevel = level;
      cache_.pendingName = fresh;
    } else {
      // The name's uniqueness is the insert's own: a taken name inserts
      // nothing.
      Statement insert =
          db_.Use("INSERT OR IGNORE INTO records(pos, name, level) VALUES(?1, ?2, ?3)");
      if (!insert.Bind(1, pos).Bind(2, fresh).Bind(3, level).Run()) return kStatusStorage;
      if (db_.Changes() != 1) continue;
      key = db_.LastRowId();
    }
    name = fresh;
    if (inTransaction_) {
      cache_.serialKnown = true;
      cache_.serial = serial + 1;
      cache_.serialDirty = true;
      return kStatusOk;
    }
    return MetaSet("record_serial", serial + 1);
  }
  return kStatusRefused;
}

int16_t Lorebank::RecordNameFree(int64_t serial, const std::string& name, bool& free) {
  free = false;
  if (serial < cache_.namesFreeBelow) {
    free = true;
    return kStatusOk;
  }
  if (serial > 0) {
    // The names of the serials up to the block's end that have as many
    // digits as this one lie between its name and the end's name and are
    // as long; nothing there means all of them are free. (Any other name of
    // that length and range only sends the walk to the look-up below.)
    int64_t digitsEnd = 10;  // the first serial with one digit more
    while (digitsEnd <= serial && digitsEnd <= INT64_MAX / 10) digitsEnd *= 10;
    if (digitsEnd <= serial) digitsEnd = INT64_MAX;
    const int64_t blockEnd = serial > INT64_MAX - kNameBlock ? INT64_MAX : serial + kNameBlock;
    const int64_t last = (blockEnd < digitsEnd ? blockEnd : digitsEnd) - 1;
    Statement range = db_.Use(
        "SELECT 1 FROM records WHERE name BETWEEN ?1 AND ?2 AND length(name) = ?3 LIMIT 1");
    range.Bind(1, name).Bind(2, GeneratedName(last)).Bind(3, static_cast<int64_t>(name.size()));
    if (!range.Row()) {
      if (range.failed()) return kStatusStorage;
      cache_.namesFreeBelow = last + 1;
      free = true;
      return kStatusOk;
    }
  }
  Statement taken = db_.Use("SELECT 1 FROM records WHERE name = ?1");
  if (taken.Bind(1, name).Row()) return kStatusOk;
  if (taken.failed()) return kStatusStorage;
  free = true;
  return kStatusOk;
}

int16_t Lorebank::PendingInsert(const char* bytes, size_t length) {
  Statement insert =
      db_.Use("INSERT INTO records(key, pos, name, level, text) VALUES(?1, ?2, ?3, ?4, ?5)");
  insert.Bind(1, cache_.pendingKey)
      .Bind(2, cache_.pendingPos)
      .Bind(3, cache_.pendingName)
      .Bind(4, cache_.pendingLevel)
      .BindBlob(5, bytes, length);
  if (!insert.Run()) return kStatusStorage;
  // Kept pending on failure: the commit then fails too.
  cache_.pending = false;
  return kStatusOk;
}

int16_t Lorebank::RecordCreate(const std::string* after, uint32_t level, std::string& name,
                               int64_t& key) {
  int16_t flushed = PendingFlush();
  if (flushed != kStatusOk) return flushed;
  if (level != 0) {
    std::string levelName;
    int16_t found = LevelName(level, levelName);
    if (found != kStatusOk) return found;
  }
  const bool named = after != nullptr && !after->empty();
  // Inside a transaction the last record is known: a conversion appending
  // record after record finds its place without a look-up.
  const bool tail = inTransaction_ && cache_.tailKnown && (!named || *after == cache_.tailName);
  int64_t pos = 0;
  bool atEnd = true;
  if (tail) {
    pos = cache_.tailPos + kPositionGap;
  } else {
    int64_t afterPos = 0;
    bool hasAfter = false;
    if (named) {
      Statement find = db_.Use("SELECT pos FROM records WHERE name = ?1");
      find.Bind(1, *after);
      if (find.Row()) {
        afterPos = find.Int(0);
        hasAfter = true;
      } else if (find.failed()) {
        return kStatusStorage;
      }
    }
    int16_t status = RecordPositionAfter(hasAfter ? &afterPos : nullptr, pos, atEnd);
    if (status != kStatusOk) return status;
  }
  // Whatever happens next, the tail is known again only from a fresh row at
  // the end (a renumbering moves every position).
  cache_.tailKnown = false;
  std::string fresh;
  int16_t status = RecordInsert(pos, level, fresh, key);
  if (status != kStatusOk) return status;
  name = fresh;
  if (inTransaction_ && atEnd) {
    cache_.tailKnown = true;
    cache_.tailName = fresh;
    cache_.tailPos = pos;
  }
  return kStatusOk;
}

int16_t Lorebank::RecordFind(const std::string& name, int64_t& key, uint32_t& level) {
  int16_t flushed = PendingFlush();
  if (flushed != kStatusOk) return flushed;
  Statement find = db_.Use("SELECT key, level FROM records WHERE name = ?1");
  find.Bind(1, name);
  if (!find.Row()) return find.failed() ? kStatusStorage : kStatusNoSuchName;
  key = find.Int(0);
  level = static_cast<uint32_t>(find.Int(1));
  return kStatusOk;
}

int16_t Lorebank::RecordTextGet(int64_t key, std::string& text) {
  bool found = false;
  int16_t status = RecordChunkGet(key, 0, text, found);
  if (status != kStatusOk) return status;
  if (!found) return kStatusNoSuchHandle;
  Statement chunks = db_.Use("SELECT bytes FROM record_chunks WHERE record = ?1 ORDER BY seq");
  chunks.Bind(1, key);
  while (chunks.Row()) text += chunks.Blob(0);
  return chunks.failed() ? kStatusStorage : kStatusOk;
}

int16_t Lorebank::RecordTextSet(int64_t key, const std::string& text) {
  int16_t status = RecordChunkAppend(key, 0, text.data(), text.size());
  if (status != kStatusOk) return status;
  Statement drop = db_.Use("DELETE FROM record_chunks WHERE record = ?1");
  return drop.Bind(1, key).Run() ? kStatusOk : kStatusStorage;
}

int16_t Lorebank::RecordChunkAppend(int64_t key, uint32_t seq, const char* bytes,
                                    size_t length) {
  if (seq == 0 && cache_.pending && key == cache_.pendingKey) return PendingInsert(bytes, length);
  int16_t flushed = PendingFlush();
  if (flushed != kStatusOk) return flushed;
  if (seq == 0) {
    Statement set = db_.Use("UPDATE records SET text = ?2 WHERE key = ?1");
    if (!set.Bind(1, key).BindBlob(2, bytes, length).Run()) return kStatusStorage;
    return db_.Changes() == 1 ? kStatusOk : kStatusNoSuchHandle;
  }
  // Records are never deleted, and a rolled-back record takes its chunks
  // with it, so a new record's key has no chunks of an older one.
  Statement add = db_.Use("INSERT INTO record_chunks(record, seq, bytes) VALUES(?1, ?2, ?3)");
  return add.Bind(1, key).Bind(2, seq).BindBlob(3, bytes, length).Run() ? kStatusOk
                                                                        : kStatusStorage;
}

int16_t Lorebank::RecordChunkGet(int64_t key, uint32_t seq, std::string& bytes, bool& found) {
  int16_t flushed = PendingFlush();
  if (flushed != kStatusOk) return flushed;
  found = false;
  bytes.clear();
  Statement get = seq == 0
                      ? db_.Use("SELECT text FROM records WHERE key = ?1")
                      : db_.Use("SELECT bytes FROM record_chunks WHERE record = ?1 AND seq = ?2");
  get.Bind(1, key);
  if (seq != 0) get.Bind(2, seq);
  if (!get.Row()) return get.failed() ? kStatusStorage : kStatusOk;
  bytes = get.Blob(0);
  found = true;
  return kStatusOk;
}

int16_t Lorebank::RecordLevelSet(const std::string& name, uint32_t level) {
  int16_t flushed = PendingFlush();
  if (flushed != kStatusOk) return flushed;
  if (level != 0) {
    std::string levelName;
    int16_t status = LevelName(level, levelName);
    if (status != kStatusOk) return status;
  }
  Statement set = db_.Use("UPDATE records SET level = ?2 WHERE name = ?1");
  if (!set.Bind(1, name).Bind(2, level).Run()) return kStatusStorage;
  return db_.Changes() == 1 ? kStatusOk : kStatusNoSuchName;
}

int16_t Lorebank::RecordGroupAdd(const std::string& name, uint32_t groupId) {
  DefinitionView group;
  int16_t status = DefinitionGet(groupId, group);
  if (status != kStatusOk) return status;
  if (group.kind != kKindGroup) return kStatusNoSuchHandle;
  int64_t key = 0;
  uint32_t level = 0;
  status = RecordFind(name, key, level);
  if (status != kStatusOk) return status;
  // Adding a record to a group it is in already changes nothing.
  Statement add = db_.Use("INSERT OR IGNORE INTO record_groups(record, grp) VALUES(?1, ?2)");
  return add.Bind(1, key).Bind(2, groupId).Run() ? kStatusOk : kStatusStorage;
}

int16_t Lorebank::RecordGroups(const std::string& name, std::vector<DefinitionView>& groups) {
  groups.clear();
  int64_t key = 0;
  uint32_t level = 0;
  int16_t status = RecordFind(name, key, level);
  if (status != kStatusOk) return status;
  Statement all = db_.Use(
      "SELECT d.id, d.name FROM record_groups g JOIN definitions d ON d.id = g.grp"
      " WHERE g.record = ?1 ORDER BY g.seq");
  all.Bind(1, key);
  while (all.Row()) {
    DefinitionView group;
    group.id = static_cast<uint32_t>(all.Int(0));
    group.kind = kKindGroup;
    group.name = all.Text(1);
    groups.push_back(group);
  }
  return all.failed() ? kStatusStorage : kStatusOk;
}

int16_t Lorebank::RecordNames(std::vector<std::string>& out) {
  int16_t flushed = PendingFlush();
  if (flushed != kStatusOk) return flushed;
  out.clear();
  Statement all = db_.Use("SELECT name FROM records ORDER BY pos");
  while (all.Row()) out.push_back(all.Text(0));
  return all.failed() ? kStatusStorage : kStatusOk;
}

int16_t Lorebank::RecordNamesEach(const std::function<bool(const std::string&)>& each) {
  int16_t flushed = PendingFlush();
  if (flushed != kStatusOk) return flushed;
  Statement all = db_.Use("SELECT name FROM records ORDER BY pos");
  while (all.Row())
    if (!each(all.Text(0))) break;
  return all.failed() ? kStatusStorage : kStatusOk;
}

int16_t Lorebank::Records(std::vector<RecordView>& out) {
  int16_t flushed = PendingFlush();
  if (flushed != kStatusOk) return flushed;
  out.clear();
  std::vector<int64_t> keys;
  {
    Statement all = db_.Use("SELECT key, name, level, text FROM records ORDER BY pos");
    while (all.Row()) {
      RecordView record;
      keys.push_back(all.Int(0));
      record.name = all.Text(1);
      record.level = static_cast<uint32_t>(all.Int(2));
      record.text = all.Blob(3);
      out.push_back(std::move(record));
    }
    if (all.failed()) return kStatusStorage;
  }
  for (size_t i = 0; i < keys.size(); ++i) {
    {
      Statement chunks =
          db_.Use("SELECT bytes FROM record_chunks WHERE record = ?1 ORDER BY seq");
      chunks.Bind(1, keys[i]);
      while (chunks.Row()) out[i].text += chunks.Blob(0);
      if (chunks.failed()) return kStatusStorage;
    }
    Statement groups = db_.Use("SELECT grp FROM record_groups WHERE record = ?1 ORDER BY seq");
    groups.Bind(1, keys[i]);
    while (groups.Row()) out[i].groups.push_back(static_cast<uint32_t>(groups.Int(0)));
    if (groups.failed()) return kStatusStorage;
  }
  return kStatusOk;
}

}  // namespace lore::host
