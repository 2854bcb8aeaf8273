// Resources: class, name unique within the class, creation flag and data.
#include "host/store/lorebank.h"

namespace lore::host {

// The name is looked up before an id is drawn, so a duplicate uses up no id. The insert leaves out
// data, which then takes the column's default, an empty blob.
int16_t Lorebank::ResourceCreate(uint16_t resourceClass, const std::string& name, uint16_t flag,
                                 uint32_t& id) {
  if (name.size() > kNameMax) return kStatusTooLong;
  uint32_t existing = 0;
  int16_t status = ResourceFind(resourceClass, name, existing);
  if (status == kStatusOk) return kStatusExists;
  // Only a clean miss goes on: after a storage error it is not known whether the name is free.
  if (status != kStatusNoSuchName) return status;
  uint32_t fresh = 0;
  status = NextObjectId(fresh);
  if (status != kStatusOk) return status;
  Statement insert =
      db_.Use("INSERT INTO resources(id, class, name, flag) VALUES(?1, ?2, ?3, ?4)");
  if (!insert.Bind(1, fresh).Bind(2, resourceClass).Bind(3, name).Bind(4, flag).Run()) {
    return kStatusStorage;
  }
  id = fresh;
  return kStatusOk;
}

// Inside a transaction the cache is tried before the table, and a row found in the table is added
// to it. Misses are not kept, so a resource created later in the same transaction is still found.
int16_t Lorebank::ResourceFind(uint16_t resourceClass, const std::string& name, uint32_t& id) {
  // A conversion looks up the same few resources (its fonts) again and again.
  if (inTransaction_) {
    for (const TransactionCache::Found& f : cache_.resources) {
      if (f.resourceClass == resourceClass && f.name == name) {
        id = f.id;
        return kStatusOk;
      }
    }
  }
  Statement find = db_.Use("SELECT id FROM resources WHERE class = ?1 AND name = ?2");
  find.Bind(1, resourceClass).Bind(2, name);
  // A failed prepare or bind also ends here, since Row() then returns false with failed() set.
  if (!find.Row()) return find.failed() ? kStatusStorage : kStatusNoSuchName;
  id = static_cast<uint32_t>(find.Int(0));
  if (inTransaction_) {
    TransactionCache::Found found{resourceClass, name, id};
    if (cache_.resources.size() < kResourceCacheSize) {
      cache_.resources.push_back(std::move(found));
    } else {
      // A full cache is overwritten as a ring, oldest entry first: with room for 4, slots 0, 1, 2,
      // 3 and then 0 again.
      cache_.resources[cache_.resourceNext] = std::move(found);
      cache_.resourceNext = (cache_.resourceNext + 1) % kResourceCacheSize;
    }
  }
  return kStatusOk;
}

// Without withData the query yields an empty blob, so out.data then says nothing about what is
// stored.
int16_t Lorebank::ResourceGet(uint32_t id, bool withData, ResourceView& out) {
  Statement get = db_.Use(
      "SELECT id, class, name, flag, CASE WHEN ?2 THEN data ELSE x'' END"
      " FROM resources WHERE id = ?1");
  get.Bind(1, id).Bind(2, withData ? 1 : 0);
  if (!get.Row()) return get.failed() ? kStatusStorage : kStatusNoSuchHandle;
  out.id = static_cast<uint32_t>(get.Int(0));
  out.resourceClass = static_cast<uint16_t>(get.Int(1));
  out.name = get.Text(2);
  out.flag = static_cast<uint16_t>(get.Int(3));
  out.data = get.Blob(4);
  return kStatusOk;
}

int16_t Lorebank::ResourceDataSet(uint32_t id, const std::string& data) {
  Statement set = db_.Use("UPDATE resources SET data = ?2 WHERE id = ?1");
  if (!set.Bind(1, id).BindBlob(2, data).Run()) return kStatusStorage;
  // SQLite counts a matched row even when its data stays the same, so 0 means that no row has this
  // id.
  return db_.Changes() == 1 ? kStatusOk : kStatusNoSuchHandle;
}

int16_t Lorebank::ResourceDelete(uint32_t id) {
  // Emptied before the delete, so that no later lookup answers with the id of a deleted row.
  cache_.resources.clear();
  cache_.resourceNext = 0;
  Statement del = db_.Use("DELETE FROM resources WHERE id = ?1");
  if (!del.Bind(1, id).Run()) return kStatusStorage;
  return db_.Changes() == 1 ? kStatusOk : kStatusNoSuchHandle;
}

// Class 0 selects the resources of every class.
int16_t Lorebank::Resources(uint16_t resourceClass, bool withData,
                            std::vector<ResourceView>& out) {
  out.clear();
  Statement all = db_.Use(
      "SELECT id, class, name, flag, CASE WHEN ?2 THEN data ELSE x'' END FROM resources"
      " WHERE (?1 = 0 OR class = ?1) ORDER BY id");
  all.Bind(1, resourceClass).Bind(2, withData ? 1 : 0);
  while (all.Row()) {
    ResourceView r;
    r.id = static_cast<uint32_t>(all.Int(0));
    r.resourceClass = static_cast<uint16_t>(all.Int(1));
    r.name = all.Text(2);
    r.flag = static_cast<uint16_t>(all.Int(3));
    r.data = all.Blob(4);
    out.push_back(std::move(r));
  }
  // Row() returns false at the end and on an error alike; after an error, out keeps the rows read
  // so far.
  return all.failed() ? kStatusStorage : kStatusOk;
}

}  // namespace lore::host
