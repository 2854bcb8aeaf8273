// Records: order, unique names, levels, text and group memberships.
#include <cstdio>

#include "host/store/lorebank.h"

namespace lore::host {

int16_t Lorebank::NextRecordName(std::string& name) {
  int64_t serial = 0;
  int16_t status = MetaGet("record_serial", serial);
  if (status != kStatusOk) return status;
  // A name taken by an earlier record (one renamed or stored by another
  // host) is skipped; the walk is bounded by the number of records.
  for (int tries = 0; tries < 1000000; ++tries, ++serial) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "Record %lld", static_cast<long long>(serial));
    Statement taken = db_.Use("SELECT 1 FROM records WHERE name = ?1");
    taken.Bind(1, std::string(buf));
    if (taken.Row()) continue;
    if (taken.failed()) return kStatusStorage;
    status = MetaSet("record_serial", serial + 1);
    if (status == kStatusOk) name = buf;
    return status;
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
  int64_t afterPos = 0;
  bool hasAfter = false;
  if (after != nullptr && !after->empty()) {
    Statement find = db_.Use("SELECT pos FROM records WHERE name = ?1");
    find.Bind(1, *after);
    if (find.Row()) {
      afterPos = find.Int(0);
      hasAfter = true;
    } else if (find.failed()) {
      return kStatusStorage;
    }
  }
  int64_t pos = 0;
  int16_t status = RecordPositionAfter(hasAfter ? &afterPos : nullptr, pos);
  if (status != kStatusOk) return status;
  std::string fresh;
  status = NextRecordName(fresh);
  if (status != kStatusOk) return status;
  Statement insert = db_.Use("INSERT INTO records(pos, name, level) VALUES(?1, ?2, ?3)");
  if (!insert.Bind(1, pos).Bind(2, fresh).Bind(3, level).Run()) return kStatusStorage;
  key = db_.LastRowId();
  name = fresh;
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
  Statement get = db_.Use("SELECT text FROM records WHERE key = ?1");
  get.Bind(1, key);
  if (!get.Row()) return get.failed() ? kStatusStorage : kStatusNoSuchHandle;
  text = get.Blob(0);
  return kStatusOk;
}

int16_t Lorebank::RecordTextSet(int64_t key, const std::string& text) {
  Statement set = db_.Use("UPDATE records SET text = ?2 WHERE key = ?1");
  if (!set.Bind(1, key).BindBlob(2, text).Run()) return kStatusStorage;
  return db_.Changes() == 1 ? kStatusOk : kStatusNoSuchHandle;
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
    Statement groups = db_.Use("SELECT grp FROM record_groups WHERE record = ?1 ORDER BY seq");
    groups.Bind(1, keys[i]);
    while (groups.Row()) out[i].groups.push_back(static_cast<uint32_t>(groups.Int(0)));
    if (groups.failed()) return kStatusStorage;
  }
  return kStatusOk;
}

}  // namespace lore::host
