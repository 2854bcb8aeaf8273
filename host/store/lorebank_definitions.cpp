// Levels and definitions.
#include "host/store/lorebank.h"

namespace lore::host {
namespace {

// Kind 0 has to stay invalid here, because Definitions takes it to mean every kind.
bool KindValid(int16_t kind) {
  return kind == kKindGroup || (kind >= kKindField && kind <= kKindBookmark);
}

}  // namespace

int16_t Lorebank::LevelCreate(const std::string& name, uint32_t after, uint32_t& id) {
  if (name.empty()) return kStatusBadArgument;
  if (name.size() > kNameMax) return kStatusTooLong;
  uint32_t existing = 0;
  // LevelFind also knows the built-in level, so its name is refused as existing although no row
  // holds it.
  int16_t status = LevelFind(name, existing);
  if (status == kStatusOk) return kStatusExists;
  if (status != kStatusNoSuchName) return status;

  // After level 0 means at the start: before the first stored level.
  int64_t afterPos = 0;
  if (after != 0) {
    Statement find = db_.Use("SELECT pos FROM levels WHERE id = ?1");
    find.Bind(1, after);
    if (!find.Row()) return find.failed() ? kStatusStorage : kStatusNoSuchHandle;
    afterPos = find.Int(0);
  }
  int64_t pos = 0;
  // The pointer is never null here: null would ask for a place at the end, while a position of 0
  // asks for the start.
  status = LevelPositionAfter(&afterPos, pos);
  if (status != kStatusOk) return status;

  int64_t next = 0;
  // The lower bound 1 keeps id 0 for the built-in level. The upper bound is exclusive, so the
  // largest id is 4294967294 and the cast to uint32_t below loses nothing.
  status = MetaTake("next_level", 1, static_cast<int64_t>(UINT32_MAX), next);
  if (status != kStatusOk) return status;
  Statement insert = db_.Use("INSERT INTO levels(id, pos, name) VALUES(?1, ?2, ?3)");
  if (!insert.Bind(1, next).Bind(2, pos).Bind(3, name).Run()) return kStatusStorage;
  id = static_cast<uint32_t>(next);
  return kStatusOk;
}

// The built-in level is answered before the table is asked, since it has no row there.
int16_t Lorebank::LevelFind(const std::string& name, uint32_t& id) {
  if (name == kNormalLevelName) {
    id = 0;
    return kStatusOk;
  }
  Statement find = db_.Use("SELECT id FROM levels WHERE name = ?1");
  find.Bind(1, name);
  if (!find.Row()) return find.failed() ? kStatusStorage : kStatusNoSuchName;
  id = static_cast<uint32_t>(find.Int(0));
  return kStatusOk;
}

// Record creation and level changes call this for a non-zero level just to learn whether it
// exists. An unknown id gives kStatusNoSuchHandle, where LevelFind gives kStatusNoSuchName for an
// unknown name.
int16_t Lorebank::LevelName(uint32_t id, std::string& name) {
  if (id == 0) {
    name = kNormalLevelName;
    return kStatusOk;
  }
  Statement find = db_.Use("SELECT name FROM levels WHERE id = ?1");
  find.Bind(1, id);
  if (!find.Row()) return find.failed() ? kStatusStorage : kStatusNoSuchHandle;
  name = find.Text(0);
  return kStatusOk;
}

// The order is that of position, not of id: if A and then B are created with `after` 0, B comes
// first although its id is larger. The built-in level is not in the list.
int16_t Lorebank::Levels(std::vector<LevelView>& out) {
  out.clear();
  Statement all = db_.Use("SELECT id, name FROM levels ORDER BY pos");
  while (all.Row()) {
    LevelView level;
    level.id = static_cast<uint32_t>(all.Int(0));
    level.name = all.Text(1);
    out.push_back(level);
  }
  return all.failed() ? kStatusStorage : kStatusOk;
}

// The name only has to be new within its kind, but the id comes from a counter shared by all
// kinds, so an id alone names one definition. `id` is set only once the row is stored.
int16_t Lorebank::DefinitionCreate(int16_t kind, const std::string& name, uint16_t attribute1,
                                   uint16_t attribute2, const std::string& text,
                                   uint32_t& id) {
  if (!KindValid(kind)) return kStatusBadArgument;
  if (name.size() > kNameMax || text.size() > kNameMax) return kStatusTooLong;
  uint32_t existing = 0;
  int16_t status = DefinitionFind(kind, name, existing);
  if (status == kStatusOk) return kStatusExists;
  if (status != kStatusNoSuchName) return status;
  uint32_t fresh = 0;
  status = NextObjectId(fresh);
  if (status != kStatusOk) return status;
  Statement insert = db_.Use(
      "INSERT INTO definitions(id, kind, name, attr1, attr2, text)"
      " VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
  insert.Bind(1, fresh).Bind(2, kind).Bind(3, name).Bind(4, attribute1).Bind(5, attribute2);
  if (!insert.Bind(6, text).Run()) return kStatusStorage;
  id = fresh;
  return kStatusOk;
}

// The kind is not checked: an invalid one finds nothing, because DefinitionCreate refuses to store
// it.
int16_t Lorebank::DefinitionFind(int16_t kind, const std::string& name, uint32_t& id) {
  Statement find = db_.Use("SELECT id FROM definitions WHERE kind = ?1 AND name = ?2");
  find.Bind(1, kind).Bind(2, name);
  if (!find.Row()) return find.failed() ? kStatusStorage : kStatusNoSuchName;
  id = static_cast<uint32_t>(find.Int(0));
  return kStatusOk;
}

namespace {

// Columns are read by number, so both queries that use this must select id, kind, name, attr1,
// attr2 and text in exactly this order.
DefinitionView DefinitionFromRow(const Statement& row) {
  DefinitionView d;
  d.id = static_cast<uint32_t>(row.Int(0));
  d.kind = static_cast<int16_t>(row.Int(1));
  d.name = row.Text(2);
  d.attribute1 = static_cast<uint16_t>(row.Int(3));
  d.attribute2 = static_cast<uint16_t>(row.Int(4));
  d.text = row.Text(5);
  return d;
}

}  // namespace

// Looks through every kind; a caller that needs a certain one must test `kind` afterwards, as
// RecordGroupAdd does for groups. `out` is left as it was when nothing is found.
int16_t Lorebank::DefinitionGet(uint32_t id, DefinitionView& out) {
  Statement get = db_.Use(
      "SELECT id, kind, name, attr1, attr2, text FROM definitions WHERE id = ?1");
  get.Bind(1, id);
  if (!get.Row()) return get.failed() ? kStatusStorage : kStatusNoSuchHandle;
  out = DefinitionFromRow(get);
  return kStatusOk;
}

int16_t Lorebank::Definitions(int16_t kind, uint16_t subtype, std::vector<DefinitionView>& out) {
  out.clear();
  // A zero argument makes its half of the condition true for every row. Kind 2 with subtype 0
  // gives all definitions of kind 2; kind 0 with subtype 3 gives those of every kind whose
  // attribute 1 is 3.
  Statement all = db_.Use(
      "SELECT id, kind, name, attr1, attr2, text FROM definitions"
      " WHERE (?1 = 0 OR kind = ?1) AND (?2 = 0 OR attr1 = ?2) ORDER BY id");
  all.Bind(1, kind).Bind(2, subtype);
  while (all.Row()) out.push_back(DefinitionFromRow(all));
  return all.failed() ? kStatusStorage : kStatusOk;
}

}  // namespace lore::host
