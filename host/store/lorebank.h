// A lorebank kept in SQLite: records in order with their levels, groups and
// QRX text; levels; definitions; resources; the title and counters; users
// and user groups. The store knows nothing of handles or request records;
// the engine keeps open records and resources in memory and stores them
// here as it goes: a record's text in chunks of bounded size, appended one
// after another and read back one at a time.
//
// Every operation returns an int16_t status (kStatusOk or one of the
// engine's statuses of host/api/host_types.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/api/host_types.h"
#include "host/store/sql.h"

namespace lore::host {

class Lorebank {
 public:
  // Positions of ordered rows (records, levels) are spread out so that an
  // insertion between two rows rarely needs a renumbering.
  static constexpr int64_t kPositionGap = int64_t{1} << 32;

  // Opens the lorebank at `path` (":memory:" for one in memory). A file that
  // does not exist is created only when `create` is set. A lock that another
  // host holds is waited for `waitMs` milliseconds each time (negative: as
  // long as it takes), then kStatusBusy.
  static int16_t Open(const std::string& path, bool create, std::unique_ptr<Lorebank>& out,
                      int32_t waitMs = -1);

  Lorebank(const Lorebank&) = delete;
  Lorebank& operator=(const Lorebank&) = delete;

  // One transaction at a time; Begin inside an open one is refused. Begin
  // takes the lorebank's write lock, waiting for another host to finish.
  int16_t Begin();
  int16_t Commit();
  int16_t Rollback();
  bool inTransaction() const { return inTransaction_; }

  // Records. `after` names the record that the new one follows; null, empty
  // or an unknown name appends at the end. The new record gets a unique
  // generated name and empty text.
  int16_t RecordCreate(const std::string* after, uint32_t level, std::string& name, int64_t& key);
  int16_t RecordFind(const std::string& name, int64_t& key, uint32_t& level);
  // The whole text (every chunk, in order).
  int16_t RecordTextGet(int64_t key, std::string& text);
  // Replaces the whole text.
  int16_t RecordTextSet(int64_t key, const std::string& text);
  // Chunk `seq` of a record's text: chunk 0 is the record's own text, later
  // chunks follow it in order. Appending writes chunk `seq` of a record whose
  // chunks 0..seq-1 are written (a new record has an empty chunk 0); reading
  // sets `found` false past the last chunk.
  int16_t RecordChunkAppend(int64_t key, uint32_t seq, const char* bytes, size_t length);
  int16_t RecordChunkGet(int64_t key, uint32_t seq, std::string& bytes, bool& found);
  int16_t RecordLevelSet(const std::string& name, uint32_t level);
  int16_t RecordGroupAdd(const std::string& name, uint32_t groupId);
  // The groups of a record, in order of adding, with their names.
  int16_t RecordGroups(const std::string& name, std::vector<DefinitionView>& groups);
  int16_t Records(std::vector<RecordView>& out);
  int16_t RecordNames(std::vector<std::string>& out);
  // Calls `each` with every record's name in order until it answers false.
  int16_t RecordNamesEach(const std::function<bool(const std::string&)>& each);

  // Levels: stored levels have non-zero ids; "Normal Level" (id 0) is not
  // stored but found by name and id. `after` 0 creates at the start.
  int16_t LevelCreate(const std::string& name, uint32_t after, uint32_t& id);
  int16_t LevelFind(const std::string& name, uint32_t& id);
  int16_t LevelName(uint32_t id, std::string& name);
  int16_t Levels(std::vector<LevelView>& out);  // stored levels in order

  // Definitions of kinds -1 and 2 to 7; names unique within a kind.
  int16_t DefinitionCreate(int16_t kind, const std::string& name, uint16_t attribute1,
                           uint16_t attribute2, const std::string& text, uint32_t& id);
  int16_t DefinitionFind(int16_t kind, const std::string& name, uint32_t& id);
  int16_t DefinitionGet(uint32_t id, DefinitionView& out);
  // kind 0 selects every kind; subtype 0 every attribute 1.
  int16_t Definitions(int16_t kind, uint16_t subtype, std::vector<DefinitionView>& out);

  // Resources; names unique within a class; ids unique across classes (and
  // across definitions).
  int16_t ResourceCreate(uint16_t resourceClass, const std::string& name, uint16_t flag,
                         uint32_t& id);
  int16_t ResourceFind(uint16_t resourceClass, const std::string& name, uint32_t& id);
  // The resource without its data when `withData` is false.
  int16_t ResourceGet(uint32_t id, bool withData, ResourceView& out);
  int16_t ResourceDataSet(uint32_t id, const std::string& data);
  int16_t ResourceDelete(uint32_t id);
  // Resources of a class in creation order; class 0 selects every class.
  int16_t Resources(uint16_t resourceClass, bool withData, std::vector<ResourceView>& out);

  // The title: refused at 128 characters or more.
  int16_t TitleGet(std::string& title);
  int16_t TitleSet(const std::string& title);
  // Counter 1 advances by one on every read; other counters read their
  // stored value (0 when never set).
  int16_t CounterRead(uint16_t number, uint32_t& value);
  int16_t Counters(std::vector<CounterView>& out);

  // Users and user groups.
  int16_t AccessCreate(const std::string& name, bool group, uint32_t rights);
  // Stores the user's credential as a salted hash.
  int16_t AccessCredentialSet(const std::string& user, const std::string& text);
  bool AccessCredentialMatches(const std::string& user, const std::string& text);
  int16_t AccessMemberAdd(const std::string& member, const std::string& group);
  int16_t Access(std::vector<AccessView>& out);

 private:
  Lorebank() = default;
  // Writes or completes the schema; `locked`: inside a transaction that
  // holds the write lock already, on a file found blank.
  int16_t CreateSchema(bool locked);
  // The database holds no page yet (a new file).
  int16_t EmptyCheck(bool& empty);
  // Inside a write transaction: nothing has been written into the database.
  int16_t BlankCheck(bool& blank);
  // On a blank file whose exclusive lock is held: copies the image of a
  // blank lorebank into it.
  int16_t BlankImageWrite();
  // kStatusBusy when the last call failed on another host's lock, else
  // kStatusStorage.
  int16_t Failed() const { return db_.Busy() ? kStatusBusy : kStatusStorage; }
  // The lorebank's own counters (next ids, the record-name serial).
  int16_t MetaGet(const std::string& key, int64_t& value);
  int16_t MetaSet(const std::string& key, int64_t value);
  // Hands out the counter's value when low <= value < high, and advances it.
  int16_t MetaTake(const std::string& key, int64_t low, int64_t high, int64_t& value);
  int16_t NextObjectId(uint32_t& id);
  // Inserts a record row at `pos` under the first free generated name.
  int16_t RecordInsert(int64_t pos, uint32_t level, std::string& name, int64_t& key);
  // Inside a transaction: whether the generated `name` of `serial` is free.
  int16_t RecordNameFree(int64_t serial, const std::string& name, bool& free);
  // Inserts the pending record's row with `bytes` as its text.
  int16_t PendingInsert(const char* bytes, size_t length);
  // Inserts the pending record's row, if any, with empty text.
  int16_t PendingFlush() { return cache_.pending ? PendingInsert(nullptr, 0) : kStatusOk; }
  // Finds an order position right after `afterPos` (or at the end) in a
  // table of ordered rows, renumbering when the gap is used up; `atEnd`
  // tells that no row follows the new position.
  int16_t RecordPositionAfter(const int64_t* afterPos, int64_t& pos, bool& atEnd);
  int16_t LevelPositionAfter(const int64_t* afterPos, int64_t& pos);

  // What a transaction keeps in memory (nothing else can write the lorebank
  // while it holds its write lock): the counters it hands out (stored back
  // at commit), the last
  // record appended at the end, and recent resource look-ups. Dropped at
  // commit and rollback; never used outside a transaction.
  struct TransactionCache {
    bool serialKnown = false;
    int64_t serial = 0;
    bool serialDirty = false;
    bool nextIdKnown = false;
    int64_t nextId = 0;
    bool nextIdDirty = false;
    bool tailKnown = false;  // the record with the largest position
    std::string tailName;
    int64_t tailPos = 0;
    // A record made in this transaction whose row is not inserted yet: it
    // goes in with its first chunk of text, or empty before anything else
    // reads or changes the records. Its name was found free and its key is
    // the next one, so the row is the one an insert at its creation makes.
    bool pending = false;
    int64_t pendingKey = 0;
    int64_t pendingPos = 0;
    uint32_t pendingLevel = 0;
    std::string pendingName;
    int64_t namesFreeBelow = 0;  // generated names of serials up to here are free
    bool nextKeyKnown = false;   // the key the next record row gets
    int64_t nextKey = 0;
    struct Found {
      uint16_t resourceClass;
      std::string name;
      uint32_t id;
    };
    std::vector<Found> resources;  // at most kResourceCacheSize
    size_t resourceNext = 0;       // the slot replaced next when full
  };
  static constexpr size_t kResourceCacheSize = 32;
  int16_t CacheFlush();
  void CacheDrop() { cache_ = TransactionCache(); }

  // After the first commit into a lorebank created by this open: makes the
  // new file's directory entry durable and puts the rollback journal back.
  int16_t FreshBankSettle();
  // Inside Begin's lock: `same` is false when another host has committed
  // into the new file since its schema was written.
  int16_t FreshCheck(bool& same);

  Database db_;
  bool inTransaction_ = false;
  // The file was empty when opened and nothing has been committed into it
  // yet: its transaction journal is kept in memory (there is nothing a
  // crash could destroy), though each commit still syncs the file.
  bool fresh_ = false;
  // The database's data version when its schema was written: another value
  // tells that another host has committed into the new file since.
  int64_t freshVersion_ = 0;
  TransactionCache cache_;
};

}  // namespace lore::host
