// Opening a lorebank, its schema, transactions, identifiers, the title and
// the counters.
#include "host/store/lorebank.h"

#include <fcntl.h>
#include <unistd.h>

#include "host/store/schema.h"

namespace lore::host {
namespace {

// SQLite's page cache is kept small: a conversion streams through it.
constexpr const char* kPragmas =
    "PRAGMA cache_size = -1024;"
    "PRAGMA foreign_keys = OFF;";

// A rollback journal with normal syncing: a commit syncs the journal and the
// lorebank once each, so a committed conversion survives a crash of the
// program or of the system. (A write-ahead log would spare the syncs of
// each commit but sync twice when the last connection closes; a host makes
// one transaction per conversion, so it would sync more, not less.)
constexpr const char* kJournalPragmas =
    "PRAGMA journal_mode = DELETE;"
    "PRAGMA synchronous = NORMAL;";

// A new, empty file has nothing to lose: its schema is written straight
// into it, without a journal file or a sync.
constexpr const char* kNewFilePragmas =
    "PRAGMA journal_mode = MEMORY;"
    "PRAGMA synchronous = OFF;";

// Its first conversion is then written without a journal file either (a
// crash part-way can only spoil a file that held nothing), but the commit
// syncs the file, so that what it committed is kept.
constexpr const char* kNewFileCommitPragmas = "PRAGMA synchronous = NORMAL;";

constexpr uint32_t kMaxObjectId = 0xFFFFFFFFu;

}  // namespace

int16_t Lorebank::Open(const std::string& path, bool create, std::unique_ptr<Lorebank>& out,
                       int32_t waitMs) {
  out.reset();
  std::unique_ptr<Lorebank> bank(new Lorebank());
  if (!bank->db_.Open(path, create)) return kStatusStorage;
  bank->db_.WaitSet(waitMs);
  if (!bank->db_.Exec(kPragmas)) return bank->Failed();
  bool empty = false, image = false;
  int16_t status = bank->EmptyCheck(empty);
  if (status != kStatusOk) return status;
  if (empty) {
    // Several hosts may start on one new file at once: the first to hold
    // its write lock writes the schema, the others find it written. (The
    // journal and sync settings cannot change inside a transaction.) A file
    // is given the blank image, which is copied in outside a transaction:
    // its exclusive lock is kept from the check to the end of the copy
    // (the locking mode turns exclusive only once the lock is held: a
    // connection in that mode keeps even the locks of a failed attempt, so
    // two of them waiting for each other would wait for ever). A lorebank
    // in memory runs the schema.
    image = !bank->db_.FileName().empty();
    if (!bank->db_.Exec(kNewFilePragmas) ||
        !bank->db_.Exec(image ? "BEGIN EXCLUSIVE" : "BEGIN IMMEDIATE") ||
        (image && !bank->db_.Exec("PRAGMA locking_mode = EXCLUSIVE"))) {
      status = bank->Failed();
    } else {
      status = bank->BlankCheck(empty);
      if (status == kStatusOk && empty && !image) status = bank->CreateSchema(true);
      if (status == kStatusOk && (image || empty) && !bank->db_.Exec("COMMIT")) {
        status = bank->Failed();
      }
      if (status != kStatusOk || (!image && !empty)) bank->db_.Exec("ROLLBACK");
      if (status == kStatusOk && image && empty) status = bank->BlankImageWrite();
    }
    // The lock goes at the next read.
    if (image && !bank->db_.Exec("PRAGMA locking_mode = NORMAL") && status == kStatusOk) {
      status = bank->Failed();
    }
    if (status != kStatusOk) return status;
  }
  if (!bank->db_.Exec(empty ? kNewFileCommitPragmas : kJournalPragmas)) return bank->Failed();
  // A file that another host made first is completed like any other; one
  // given the image is checked like one.
  if (!empty || image) status = bank->CreateSchema(false);
  if (status != kStatusOk) return status;
  bank->fresh_ = empty;
  if (empty) {
    Statement version = bank->db_.Use("PRAGMA data_version");
    if (!version.Row()) return bank->Failed();
    bank->freshVersion_ = version.Int(0);
  }
  out = std::move(bank);
  return kStatusOk;
}

int16_t Lorebank::EmptyCheck(bool& empty) {
  Statement pages = db_.Use("PRAGMA page_count");
  if (!pages.Row()) return Failed();
  empty = pages.Int(0) == 0;
  return kStatusOk;
}

int16_t Lorebank::BlankImageWrite() {
  // Copied through SQLite's own backup from the image opened in memory
  // (read only, without a copy).
  sqlite3* blank = nullptr;
  bool ok = sqlite3_open_v2(":memory:", &blank, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                            nullptr) == SQLITE_OK &&
            sqlite3_deserialize(blank, "main", const_cast<unsigned char*>(kBlankImage),
                                static_cast<sqlite3_int64>(kBlankImageSize),
                                static_cast<sqlite3_int64>(kBlankImageSize),
                                SQLITE_DESERIALIZE_READONLY) == SQLITE_OK;
  if (ok) {
    sqlite3_backup* copy = sqlite3_backup_init(db_.handle(), "main", blank, "main");
    ok = copy != nullptr && sqlite3_backup_step(copy, -1) == SQLITE_DONE;
    if (copy != nullptr && sqlite3_backup_finish(copy) != SQLITE_OK) ok = false;
  }
  sqlite3_close(blank);
  return ok ? kStatusOk : kStatusStorage;
}

int16_t Lorebank::BlankCheck(bool& blank) {
  // Inside a write transaction a new file counts a page already.
  Statement state = db_.Use(
      "SELECT (SELECT count(*) FROM sqlite_master),"
      " (SELECT application_id FROM pragma_application_id)");
  if (!state.Row()) return Failed();
  blank = state.Int(0) == 0 && state.Int(1) == 0;
  return kStatusOk;
}

int16_t Lorebank::FreshBankSettle() {
  fresh_ = false;
  // The file's own sync does not make its name durable: its folder is synced
  // once. (A lorebank in memory has no file name.)
  const std::string file = db_.FileName();
  const size_t slash = file.rfind('/');
  if (slash != std::string::npos) {
    const std::string folder = slash == 0 ? "/" : file.substr(0, slash);
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
      fsync(fd);  // best effort: the records themselves are committed
      close(fd);
    }
  }
  // From now on the file holds data: every later transaction has a rollback
  // journal on disk.
  return db_.Exec(kJournalPragmas) ? kStatusOk : kStatusStorage;
}

int16_t Lorebank::CreateSchema(bool locked) {
  // A database that is not a lorebank (another program's, or a file named
  // by mistake) is refused before anything is written into it.
  int64_t application = 0, version = 0, objects = 0;
  if (!locked) {  // under the lock the caller has found the file blank
    Statement state = db_.Use(
        "SELECT (SELECT application_id FROM pragma_application_id),"
        " (SELECT user_version FROM pragma_user_version),"
        " (SELECT count(*) FROM sqlite_master)");
    if (!state.Row()) return Failed();
    application = state.Int(0);
    version = state.Int(1);
    objects = state.Int(2);
  }
  if (application != kApplicationId && (application != 0 || objects != 0)) return kStatusRefused;
  if (application == kApplicationId && version == kSchemaVersion) return kStatusOk;
  // The whole schema in one transaction: a new lorebank is written (and
  // synced) once, not once per table. An older lorebank gains what is new.
  if (!locked && !db_.Exec("BEGIN IMMEDIATE")) return Failed();
  bool ok = application == kApplicationId || db_.Exec(kApplicationPragma);
  ok = ok && db_.Exec(kSchema) && db_.Exec(kSchemaVersionPragma);
  if (locked && ok) return kStatusOk;
  if (ok && db_.Exec("COMMIT")) return kStatusOk;
  const int16_t status = Failed();
  if (!locked) db_.Exec("ROLLBACK");
  return status;
}

int16_t Lorebank::Begin() {
  if (inTransaction_) return kStatusRefused;
  // The write lock is taken at the start: a transaction that began as a
  // reader could not become a writer while another host holds the lock. (A
  // file that can only be read is only read.)
  const char* begin = db_.ReadOnly() ? "BEGIN" : "BEGIN IMMEDIATE";
  if (!db_.Exec(begin)) return Failed();
  if (fresh_) {
    bool same = false;
    int16_t status = FreshCheck(same);
    if (status == kStatusOk && !same) {
      // Another host has committed into the new file since its schema was
      // written: the file holds data, so its transactions get their journal
      // on disk (which cannot change inside one).
      fresh_ = false;
      db_.Exec("ROLLBACK");
      if (!db_.Exec(kJournalPragmas) || !db_.Exec(begin)) return Failed();
    } else if (status != kStatusOk) {
      db_.Exec("ROLLBACK");
      return status;
    }
  }
  inTransaction_ = true;
  CacheDrop();
  return kStatusOk;
}

int16_t Lorebank::FreshCheck(bool& same) {
  Statement current = db_.Use("PRAGMA data_version");
  if (!current.Row()) return Failed();
  same = current.Int(0) == freshVersion_;
  return kStatusOk;
}

int16_t Lorebank::CacheFlush() {
  if (cache_.nextIdDirty) {
    int16_t status = MetaSet("next_id", cache_.nextId);
    if (status != kStatusOk) return status;
    cache_.nextIdDirty = false;
  }
  if (cache_.serialDirty) {
    int16_t status = MetaSet("record_serial", cache_.serial);
    if (status != kStatusOk) return status;
    cache_.serialDirty = false;
  }
  return kStatusOk;
}

int16_t Lorebank::Commit() {
  if (!inTransaction_) return kStatusRefused;
  int16_t status = PendingFlush();
  if (status == kStatusOk) status = CacheFlush();
  if (status != kStatusOk) return status;
  if (!db_.Exec("COMMIT")) return Failed();
  inTransaction_ = false;
  CacheDrop();
  return fresh_ ? FreshBankSettle() : kStatusOk;
}

int16_t Lorebank::Rollback() {
  if (!inTransaction_) return kStatusRefused;
  inTransaction_ = false;
  CacheDrop();
  return db_.Exec("ROLLBACK") ? kStatusOk : kStatusStorage;
}

int16_t Lorebank::MetaGet(const std::string& key, int64_t& value) {
  Statement get = db_.Use("SELECT value FROM meta WHERE key = ?1");
  if (!get.Bind(1, key).Row()) return kStatusStorage;
  value = get.Int(0);
  return kStatusOk;
}

int16_t Lorebank::MetaSet(const std::string& key, int64_t value) {
  Statement set = db_.Use("UPDATE meta SET value = ?2 WHERE key = ?1");
  return set.Bind(1, key).Bind(2, value).Run() ? kStatusOk : kStatusStorage;
}

int16_t Lorebank::MetaTake(const std::string& key, int64_t low, int64_t high, int64_t& value) {
  int64_t next = 0;
  int16_t status = MetaGet(key, next);
  if (status != kStatusOk) return status;
  if (next < low || next >= high) return kStatusRefused;
  status = MetaSet(key, next + 1);
  if (status == kStatusOk) value = next;
  return status;
}

int16_t Lorebank::NextObjectId(uint32_t& id) {
  // Like the record serial, the next id is read and stored once per
  // transaction.
  if (!inTransaction_) {
    int64_t next = 0;
    int16_t status = MetaTake("next_id", 2, static_cast<int64_t>(kMaxObjectId), next);
    if (status == kStatusOk) id = static_cast<uint32_t>(next);
    return status;
  }
  if (!cache_.nextIdKnown) {
    int16_t status = MetaGet("next_id", cache_.nextId);
    if (status != kStatusOk) return status;
    cache_.nextIdKnown = true;
  }
  if (cache_.nextId < 2 || cache_.nextId >= static_cast<int64_t>(kMaxObjectId)) {
    return kStatusRefused;
  }
  id = static_cast<uint32_t>(cache_.nextId);
  ++cache_.nextId;
  cache_.nextIdDirty = true;
  return kStatusOk;
}

int16_t Lorebank::TitleGet(std::string& title) {
  Statement get = db_.Use("SELECT value FROM properties WHERE key = 'title'");
  title.clear();
  if (get.Row()) {
    title = get.Text(0);
    return kStatusOk;
  }
  return get.failed() ? kStatusStorage : kStatusOk;
}

int16_t Lorebank::TitleSet(const std::string& title) {
  // Callers read the title into 128-byte buffers.
  if (title.size() >= kTextBufferSize) return kStatusTooLong;
  Statement set = db_.Use(
      "INSERT INTO properties(key, value) VALUES('title', ?1)"
      " ON CONFLICT(key) DO UPDATE SET value = excluded.value");
  return set.Bind(1, title).Run() ? kStatusOk : kStatusStorage;
}

int16_t Lorebank::CounterRead(uint16_t number, uint32_t& value) {
  int64_t stored = 0;
  {
    Statement get = db_.Use("SELECT value FROM counters WHERE number = ?1");
    get.Bind(1, number);
    if (get.Row()) {
      stored = get.Int(0);
    } else if (get.failed()) {
      return kStatusStorage;
    }
  }
  if (number == kObjectClassCounter) {
    if (stored >= static_cast<int64_t>(UINT32_MAX)) return kStatusRefused;
    Statement set = db_.Use(
        "INSERT INTO counters(number, value) VALUES(?1, ?2)"
        " ON CONFLICT(number) DO UPDATE SET value = excluded.value");
    if (!set.Bind(1, number).Bind(2, stored + 1).Run()) return kStatusStorage;
  }
  value = static_cast<uint32_t>(stored);
  return kStatusOk;
}

int16_t Lorebank::Counters(std::vector<CounterView>& out) {
  out.clear();
  Statement all = db_.Use("SELECT number, value FROM counters ORDER BY number");
  while (all.Row()) {
    CounterView c;
    c.number = static_cast<uint16_t>(all.Int(0));
    c.value = static_cast<uint32_t>(all.Int(1));
    out.push_back(c);
  }
  return all.failed() ? kStatusStorage : kStatusOk;
}

// Ordered rows: a new row goes right after `afterPos` (at the end when
// null). The step into the gap is a small share of it, so that a chain of
// insertions, each after the one before, does not halve the gap every time.
namespace {

struct PositionSql {
  const char* last;       // largest position
  const char* nextAfter;  // smallest position above ?1
  const char* all;        // every key in order
  const char* setPos;     // set position ?2 of key ?1
};

constexpr int64_t kPositionGap = Lorebank::kPositionGap;

int16_t PositionAfter(Database& db, const PositionSql& sql, const int64_t* afterPos,
                      int64_t& pos, bool& atEnd) {
  atEnd = true;
  if (afterPos == nullptr) {
    Statement last = db.Use(sql.last);
    if (!last.Row()) return kStatusStorage;
    pos = last.Int(0) + kPositionGap;  // MAX is 0 for an empty table
    return kStatusOk;
  }
  int64_t after = *afterPos;
  for (int attempt = 0; attempt < 2; ++attempt) {
    int64_t next = 0;
    bool hasNext = false;
    {
      Statement following = db.Use(sql.nextAfter);
      following.Bind(1, after);
      if (following.Row()) {
        next = following.Int(0);
        hasNext = true;
      } else if (following.failed()) {
        return kStatusStorage;
      }
    }
    if (!hasNext) {
      pos = after + kPositionGap;
      return kStatusOk;
    }
    atEnd = false;
    int64_t gap = next - after;
    if (gap >= 2) {
      int64_t step = gap >= 64 ? gap / 32 : gap / 2;
      pos = after + step;
      return kStatusOk;
    }
    // The gap is used up: spread every row out again. The caller's position
    // is a value of the old numbering, so it is looked up afresh by rank.
    std::vector<std::pair<int64_t, int64_t>> rows;  // key, old position
    {
      Statement all = db.Use(sql.all);
      while (all.Row()) rows.emplace_back(all.Int(0), all.Int(1));
      if (all.failed()) return kStatusStorage;
    }
    int64_t renumbered = after;
    for (size_t i = 0; i < rows.size(); ++i) {
      int64_t fresh = static_cast<int64_t>(i + 1) * kPositionGap;
      if (rows[i].second == after) renumbered = fresh;
      Statement set = db.Use(sql.setPos);
      if (!set.Bind(1, rows[i].first).Bind(2, fresh).Run()) return kStatusStorage;
    }
    after = renumbered;
  }
  return kStatusStorage;
}

constexpr PositionSql kRecordPositions = {
    "SELECT COALESCE(MAX(pos), 0) FROM records",
    "SELECT pos FROM records WHERE pos > ?1 ORDER BY pos LIMIT 1",
    "SELECT key, pos FROM records ORDER BY pos",
    "UPDATE records SET pos = ?2 WHERE key = ?1",
};

constexpr PositionSql kLevelPositions = {
    "SELECT COALESCE(MAX(pos), 0) FROM levels",
    "SELECT pos FROM levels WHERE pos > ?1 ORDER BY pos LIMIT 1",
    "SELECT id, pos FROM levels ORDER BY pos",
    "UPDATE levels SET pos = ?2 WHERE id = ?1",
};

}  // namespace

int16_t Lorebank::RecordPositionAfter(const int64_t* afterPos, int64_t& pos, bool& atEnd) {
  return PositionAfter(db_, kRecordPositions, afterPos, pos, atEnd);
}

int16_t Lorebank::LevelPositionAfter(const int64_t* afterPos, int64_t& pos) {
  bool atEnd = false;
  return PositionAfter(db_, kLevelPositions, afterPos, pos, atEnd);
}

}  // namespace lore::host
