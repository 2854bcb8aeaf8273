// Records: order, unique names, levels, text and group memberships.
#include <cstdio>

#include "host/store/lorebank.h"

namespace lore::host {

int16_t Lorebank::RecordInsert(int64_t pos, uint32_t level, std::string& name, int64_t& key) {
  // The serial is read and stored once per transaction, not once per record.
  int64_t serial = 0;
  if (inTransaction_ && cache_.serialKnown) {
    serial = cache_.serial;
  } else {
    int16_t status = MetaGet("record_serial", serial);
    if (status != kStatusOk) return status;
  }
  // A name taken by an earlier record (one renamed or stored by another
  // host) is skipped; the walk is bounded.
  for (int tries = 0; tries < 1000000; ++tries, ++serial) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "Record %lld", static_cast<long long>(serial));
    const std::string fresh(buf);
    // The name's uniqueness is the insert's own: a taken name inserts nothing.
    Statement insert =
        db_.Use("INSERT OR IGNORE INTO records(pos, name, level) VALUES(?1, ?2, ?3)");
    if (!insert.Bind(1, pos).Bind(2, fresh).Bind(3, level).Run()) return kStatusStorage;
    if (db_.Changes() != 1) continue;
    key = db_.LastRowId();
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

int16_t Lorebank::RecordCreate(const std::string* after, uint32_t level, std::string& name,
                               int64_t& key) {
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
  out.clear();
  Statement all = db_.Use("SELECT name FROM records ORDER BY pos");
  while (all.Row()) out.push_back(all.Text(0));
  return all.failed() ? kStatusStorage : kStatusOk;
}

int16_t Lorebank::RecordNamesEach(const std::function<bool(const std::string&)>& each) {
  Statement all = db_.Use("SELECT name FROM records ORDER BY pos");
  while (all.Row())
    if (!each(all.Text(0))) break;
  return all.failed() ? kStatusStorage : kStatusOk;
}

int16_t Lorebank::Records(std::vector<RecordView>& out) {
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
