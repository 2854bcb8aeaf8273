// Connections, lorebanks and the host's own calls.
#include "host/engine/engine_state.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

namespace lore::host {
namespace {

// Open compares this with the path exactly as given, before any resolving, so "./:memory:" takes
// the file branch.
constexpr const char* kMemoryPath = ":memory:";

// The same file reached by different spellings is one lorebank.
std::string CanonicalPath(const std::string& path) {
  char resolved[PATH_MAX];
  // realpath follows links and removes "." and ".." but fails for a file that does not exist yet;
  // the path then stands as given. Open therefore calls this again once the store has been opened.
  if (realpath(path.c_str(), resolved) != nullptr) return resolved;
  return path;
}

}  // namespace

Engine& Engine::Get() {
  // Built on the first call and shared from then on: zqMethod and LoreHostInterface both come
  // here, which is how requests and host calls see the same handles.
  static Engine engine;
  return engine;
}

uint32_t Engine::HandleNew() {
  // Handles are never 0 and never reused within a run.
  if (nextHandle_ == UINT32_MAX) nextHandle_ = 0x100;
  return nextHandle_++;
}

// Work buffer handles have only 16 bits and, unlike the others, are used again once freed. The
// search goes on from the last handle given, skips those in use and tries each of the 65535
// non-zero values once; 0 means that none is free. After 65535 the counter wraps to 0 and is moved
// on to 1.
uint16_t Engine::WorkBufferHandleNew() {
  for (int tries = 0; tries < 0xFFFF; ++tries) {
    uint16_t h = nextWorkBuffer_++;
    if (nextWorkBuffer_ == 0) nextWorkBuffer_ = 1;
    if (h != 0 && workBuffers_.count(h) == 0) return h;
  }
  return 0;
}

// The pointer leads into connections_ and is good until Close erases the entry.
Connection* Engine::ConnectionFind(uint32_t host) {
  auto it = connections_.find(host);
  return it == connections_.end() ? nullptr : &it->second;
}

// A connection reaches only its own lorebank: the handle of another one gives null, even while
// that lorebank is open.
Lorebank* Engine::StoreFor(const Connection& conn, uint32_t lorebank) {
  if (lorebank != conn.bank) return nullptr;
  auto it = banks_.find(lorebank);
  return it == banks_.end() ? nullptr : it->second.store.get();
}

Lorebank* Engine::StoreOfHost(uint32_t host) {
  Connection* conn = ConnectionFind(host);
  return conn == nullptr ? nullptr : StoreFor(*conn, conn->bank);
}

int16_t Engine::Open(const std::string& path, const OpenOptions& options, uint32_t& host,
                     uint32_t& lorebank) {
  // Both handles are cleared first, so that a failed open leaves 0 in them, which is no valid
  // handle.
  host = 0;
  lorebank = 0;
  if (path.empty()) return kStatusBadArgument;
  Bank* bank = nullptr;
  if (path != kMemoryPath) {
    std::string canonical = CanonicalPath(path);
    // A lorebank already open is shared as it stands; options.create and options.waitMs count only
    // for the connection that opens the file first. In-memory lorebanks keep an empty path and so
    // never match here.
    for (auto& entry : banks_) {
      if (entry.second.path == canonical) bank = &entry.second;
    }
    if (bank == nullptr) {
      std::unique_ptr<Lorebank> store;
      int16_t status = Lorebank::Open(path, options.create, store, options.waitMs);
      if (status != kStatusOk) return status;
      uint32_t handle = HandleNew();
      Bank& fresh = banks_[handle];
      fresh.handle = handle;
      // Resolved anew, because the file may have been created just now: the lookup above then
      // worked with the unresolved spelling, and a later open by another spelling would not find
      // this entry.
      fresh.path = CanonicalPath(path);
      fresh.store = std::move(store);
      // References into a std::map survive later insertions, so the pointer holds until the entry
      // is erased.
      bank = &fresh;
    }
  } else {
    std::unique_ptr<Lorebank> store;
    int16_t status = Lorebank::Open(path, true, store);
    if (status != kStatusOk) return status;
    uint32_t handle = HandleNew();
    Bank& fresh = banks_[handle];
    fresh.handle = handle;
    fresh.store = std::move(store);
    bank = &fresh;
  }
  Connection conn;
  conn.host = HandleNew();
  conn.bank = bank->handle;
  conn.securityRight = options.securityRight;
  connections_[conn.host] = conn;
  // Close counts this down and drops the store at 0. Nothing after the bank is entered returns
  // early, so no bank is left without a connection.
  ++bank->connections;
  host = conn.host;
  lorebank = bank->handle;
  return kStatusOk;
}

Lorebank* Engine::BankStore(uint32_t bank) {
  auto it = banks_.find(bank);
  return it == banks_.end() ? nullptr : it->second.store.get();
}

// Called by Close and Commit for items that are writing. A resource's bytes are handed over whole
// and stay in the item, so a later call passes the full data again. A record's bytes are one
// chunk, which is appended and then forgotten.
int16_t Engine::ItemStore(OpenItem& item) {
  Lorebank* store = BankStore(item.bank);
  if (store == nullptr) return kStatusNoSuchHandle;
  if (!item.record) return store->ResourceDataSet(item.resourceId, item.bytes);
  // A new record's text is empty already: only bytes are stored.
  if (item.bytes.empty()) return kStatusOk;
  int16_t status =
      store->RecordChunkAppend(item.recordKey, item.chunkSeq, item.bytes.data(), item.bytes.size());
  if (status != kStatusOk) return status;
  // Moves on only after a successful append; on failure the bytes and the number stay as they
  // were. With chunkSeq 2 and 100 bytes held, those bytes become chunk 2 and whatever is written
  // next goes to chunk 3.
  ++item.chunkSeq;
  item.bytes.clear();
  return kStatusOk;
}

// The order matters: writers are stored while the bank is still there, then the connection's
// handles go, then the transaction it owns is rolled back, and the bank goes last.
int16_t Engine::Close(uint32_t host) {
  Connection* conn = ConnectionFind(host);
  if (conn == nullptr) return kStatusNoConnection;
  // Copied out because conn points into connections_ and is dead after the erase below.
  uint32_t bankHandle = conn->bank;
  // What writers still hold is stored, so that nothing written is lost to a
  // filter that forgot a close (a transaction left open is rolled back
  // below, and their bytes with it).
  for (auto* items : {&records_, &resources_}) {
    for (auto it = items->begin(); it != items->end();) {
      if (it->second.host == host) {
        if (it->second.writing) ItemStore(it->second);
        it = items->erase(it);
      } else {
        ++it;
      }
    }
  }
  lists_.DestroyOfHost(host);
  for (auto it = workBuffers_.begin(); it != workBuffers_.end();) {
    it = it->second.host == host ? workBuffers_.erase(it) : std::next(it);
  }
  connections_.erase(host);
  auto bankIt = banks_.find(bankHandle);
  if (bankIt != banks_.end()) {
    Bank& bank = bankIt->second;
    if (bank.transactionOwner == host) {
      // Handles of other connections on this lorebank go too, since the rollback may remove the
      // rows they stand for.
      HandlesOfBankDrop(bankHandle);
      bank.store->Rollback();
      bank.transactionOwner = 0;
    }
    // The last connection out destroys the store along with the entry, and an in-memory lorebank's
    // content with it. `bank` must not be used after this.
    if (--bank.connections == 0) banks_.erase(bankIt);
  }
  return kStatusOk;
}

int16_t Engine::Begin(uint32_t host) {
  Connection* conn = ConnectionFind(host);
  if (conn == nullptr) return kStatusNoConnection;
  auto found = banks_.find(conn->bank);
  if (found == banks_.end()) return kStatusNoSuchHandle;
  Bank& bank = found->second;
  // One transaction at a time for each lorebank, whichever connection began it; a second Begin is
  // refused, also from the owner itself.
  if (bank.transactionOwner != 0) return kStatusRefused;
  int16_t status = bank.store->Begin();
  if (status == kStatusOk) bank.transactionOwner = host;
  return status;
}

int16_t Engine::Commit(uint32_t host) {
  Connection* conn = ConnectionFind(host);
  if (conn == nullptr) return kStatusNoConnection;
  auto found = banks_.find(conn->bank);
  if (found == banks_.end()) return kStatusNoSuchHandle;
  Bank& bank = found->second;
  // Covers the case of no open transaction as well: the owner is then 0, and no connection has
  // handle 0.
  if (bank.transactionOwner != host) return kStatusRefused;
  // Writers still open keep their bytes in the committed state too.
  for (auto* items : {&records_, &resources_}) {
    for (auto& entry : *items) {
      // Goes by lorebank, not by host: writers of the other connections sharing the store are
      // included. They stay open and can go on writing.
      if (entry.second.bank == conn->bank && entry.second.writing) {
        ItemStore(entry.second);
      }
    }
  }
  int16_t status = bank.store->Commit();
  // When the store's commit fails the owner is kept, so the same host can still try again or roll
  // back.
  if (status == kStatusOk) bank.transactionOwner = 0;
  return status;
}

int16_t Engine::Rollback(uint32_t host) {
  Connection* conn = ConnectionFind(host);
  if (conn == nullptr) return kStatusNoConnection;
  auto found = banks_.find(conn->bank);
  if (found == banks_.end()) return kStatusNoSuchHandle;
  Bank& bank = found->second;
  if (bank.transactionOwner != host) return kStatusRefused;
  bank.transactionOwner = 0;
  // Drops the handles without storing them, so bytes still held by writers are discarded with the
  // transaction. Owner and handles are gone whatever the store then answers.
  HandlesOfBankDrop(conn->bank);
  return bank.store->Rollback();
}

void Engine::HandlesOfBankDrop(uint32_t bank) {
  for (auto* items : {&records_, &resources_}) {
    for (auto it = items->begin(); it != items->end();) {
      it = it->second.bank == bank ? items->erase(it) : std::next(it);
    }
  }
}

int16_t Engine::ListCreate(uint32_t host, uint32_t& list) {
  list = 0;
  if (ConnectionFind(host) == nullptr) return kStatusNoConnection;
  list = lists_.Create(HandleNew(), host);
  return kStatusOk;
}

int16_t Engine::ListAdd(uint32_t host, uint32_t list, const std::string& name) {
  // A list answers only to the connection that created it. Host 0 is turned away first, so it can
  // never pass as an owner, whatever HostOf gives for an unknown list.
  if (host == 0 || lists_.HostOf(list) != host) return kStatusNoSuchHandle;
  // Measured in bytes: a name of 257 passes, one of 258 does not.
  if (name.size() > kRecordNameMax) return kStatusTooLong;
  return lists_.Add(list, name);
}

int16_t Engine::ListNames(uint32_t host, uint32_t list, std::vector<std::string>& names) {
  if (host == 0 || lists_.HostOf(list) != host) return kStatusNoSuchHandle;
  return lists_.Names(list, names);
}

int16_t Engine::ListSize(uint32_t host, uint32_t list, uint32_t& count) {
  if (host == 0 || lists_.HostOf(list) != host) return kStatusNoSuchHandle;
  count = static_cast<uint32_t>(lists_.Size(list));
  return kStatusOk;
}

int16_t Engine::ListDestroy(uint32_t host, uint32_t list) {
  if (host == 0 || lists_.HostOf(list) != host) return kStatusNoSuchHandle;
  lists_.Destroy(list);
  return kStatusOk;
}

int16_t Engine::RecordCreate(uint32_t host, const std::string& after, uint32_t level,
                             const std::string& text, std::string& name) {
  Lorebank* store = StoreOfHost(host);
  if (store == nullptr) return kStatusNoConnection;
  int64_t key = 0;
  // The key handed back here links the two steps. A caller who wants both the record and its text
  // or neither puts the call between Begin and Rollback.
  int16_t status = store->RecordCreate(&after, level, name, key);
  if (status != kStatusOk) return status;
  return store->RecordTextSet(key, text);
}

int16_t Engine::RecordGroupAdd(uint32_t host, const std::string& record, uint32_t group) {
  Lorebank* store = StoreOfHost(host);
  return store == nullptr ? kStatusNoConnection : store->RecordGroupAdd(record, group);
}

int16_t Engine::LevelCreate(uint32_t host, const std::string& name, uint32_t after,
                            uint32_t& id) {
  Lorebank* store = StoreOfHost(host);
  return store == nullptr ? kStatusNoConnection : store->LevelCreate(name, after, id);
}

int16_t Engine::DefinitionCreate(uint32_t host, const DefinitionView& d, uint32_t& id) {
  Lorebank* store = StoreOfHost(host);
  if (store == nullptr) return kStatusNoConnection;
  return store->DefinitionCreate(d.kind, d.name, d.attribute1, d.attribute2, d.text, id);
}

int16_t Engine::ResourceCreate(uint32_t host, const ResourceView& r, uint32_t& id) {
  Lorebank* store = StoreOfHost(host);
  if (store == nullptr) return kStatusNoConnection;
  int16_t status = store->ResourceCreate(r.resourceClass, r.name, r.flag, id);
  if (status != kStatusOk) return status;
  return store->ResourceDataSet(id, r.data);
}

int16_t Engine::TitleSet(uint32_t host, const std::string& title) {
  Lorebank* store = StoreOfHost(host);
  return store == nullptr ? kStatusNoConnection : store->TitleSet(title);
}

int16_t Engine::Records(uint32_t host, std::vector<RecordView>& out) {
  Lorebank* store = StoreOfHost(host);
  return store == nullptr ? kStatusNoConnection : store->Records(out);
}

int16_t Engine::RecordNames(uint32_t host, std::vector<std::string>& out) {
  Lorebank* store = StoreOfHost(host);
  return store == nullptr ? kStatusNoConnection : store->RecordNames(out);
}

// The names go from the lorebank into the list one by one, so that a
// lorebank of any size costs no more memory than the list itself.
int16_t Engine::ListOfAllRecords(uint32_t host, uint32_t& list) {
  Lorebank* store = StoreOfHost(host);
  if (store == nullptr) return kStatusNoConnection;
  int16_t status = ListCreate(host, list);
  if (status != kStatusOk) return status;
  const uint32_t created = list;
  // The callback returns false to stop the reading at the first name the list does not take, and
  // leaves the reason in `status`. A failure of the reading itself is answered as kStatusStorage.
  // In either case the list stays, with the names added so far, until ListDestroy or Close.
  return store->RecordNamesEach([&](const std::string& name) {
    status = lists_.Add(created, name);
    return status == kStatusOk;
  }) != kStatusOk ? kStatusStorage : status;
}

int16_t Engine::Levels(uint32_t host, std::vector<LevelView>& out) {
  Lorebank* store = StoreOfHost(host);
  return store == nullptr ? kStatusNoConnection : store->Levels(out);
}

int16_t Engine::Definitions(uint32_t host, std::vector<DefinitionView>& out) {
  Lorebank* store = StoreOfHost(host);
  return store == nullptr ? kStatusNoConnection : store->Definitions(0, 0, out);
}

int16_t Engine::Resources(uint32_t host, uint16_t resourceClass,
                          std::vector<ResourceView>& out) {
  Lorebank* store = StoreOfHost(host);
  return store == nullptr ? kStatusNoConnection : store->Resources(resourceClass, true, out);
}

int16_t Engine::Title(uint32_t host, std::string& title) {
  Lorebank* store = StoreOfHost(host);
  return store == nullptr ? kStatusNoConnection : store->TitleGet(title);
}

int16_t Engine::Counters(uint32_t host, std::vector<CounterView>& out) {
  Lorebank* store = StoreOfHost(host);
  return store == nullptr ? kStatusNoConnection : store->Counters(out);
}

int16_t Engine::Access(uint32_t host, std::vector<AccessView>& out) {
  Lorebank* store = StoreOfHost(host);
  return store == nullptr ? kStatusNoConnection : store->Access(out);
}

bool Engine::CredentialMatches(uint32_t host, const std::string& user, const std::string& text) {
  Lorebank* store = StoreOfHost(host);
  // An unknown host gives false, just like a credential that does not match.
  return store != nullptr && store->AccessCredentialMatches(user, text);
}

void Engine::FailureInject(uint16_t opcode, uint32_t nth, int16_t status) {
  if (nth == 0) nth = 1;
  // Stores how many matching requests still pass: nth 3 is kept as 2, so two go through and the
  // third fails. An nth of 0 counts as 1.
  injections_.push_back(Injection{opcode, nth - 1, status});
}

void Engine::FailuresClear() { injections_.clear(); }

// Request asks this only after the header and connection checks, so requests rejected there use up
// no count. Each injection fires once and is then erased; the return right after the erase
// matters, as the iterator is no longer valid.
bool Engine::InjectedFailure(uint16_t opcode, int16_t& status) {
  for (auto it = injections_.begin(); it != injections_.end(); ++it) {
    if (it->opcode != 0 && it->opcode != opcode) continue;
    if (it->remaining > 0) {
      --it->remaining;
      continue;
    }
    status = it->status;
    injections_.erase(it);
    return true;
  }
  return false;
}

// Request counts before it checks anything but a null pointer, so rejected requests and injected
// failures are included.
uint32_t Engine::RequestCount(uint16_t opcode) {
  auto it = requestCounts_.find(opcode);
  return it == requestCounts_.end() ? 0 : it->second;
}

std::vector<std::string> Engine::OpenHandles(uint32_t host) {
  std::vector<std::string> out;
  // snprintf cuts off what does not fit, and the longest record name of 257 bytes leaves room for
  // the rest of the line.
  char line[400];
  for (const auto& entry : records_) {
    if (entry.second.host != host) continue;
    std::snprintf(line, sizeof line, "record %u %s (%s)", entry.first, entry.second.name.c_str(),
                  entry.second.writing ? "writing" : "reading");
    out.push_back(line);
  }
  for (const auto& entry : resources_) {
    if (entry.second.host != host) continue;
    std::snprintf(line, sizeof line, "resource %u id %u %s (%s)", entry.first,
                  entry.second.resourceId, entry.second.name.c_str(),
                  entry.second.writing ? "writing" : "reading");
    out.push_back(line);
  }
  for (const auto& entry : workBuffers_) {
    if (entry.second.host != host) continue;
    std::snprintf(line, sizeof line, "work buffer %u%s", entry.first,
                  entry.second.locks > 0 ? " (locked)" : "");
    out.push_back(line);
  }
  return out;
}

}  // namespace lore::host
