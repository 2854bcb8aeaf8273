// The stand-in engine's state: host connections, lorebanks, and the
// handles it gives out (records and resources open for reading or writing,
// record lists, work buffers), plus failure injection and request counts.
// One instance per loaded engine library; the filters' requests and the
// host's calls reach the same instance.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/api/host_interface.h"
#include "host/engine/record_lists.h"
#include "host/store/lorebank.h"

namespace lore::host {

struct Bank {
  uint32_t handle = 0;
  std::string path;  // "" for a lorebank in memory
  std::unique_ptr<Lorebank> store;
  uint32_t connections = 0;
  uint32_t transactionOwner = 0;  // host handle that began the open transaction
};

struct Connection {
  uint32_t host = 0;
  uint32_t bank = 0;  // the lorebank handle
  bool securityRight = false;
};

// A record or resource open through a handle. A resource's writer collects
// its bytes here and stores them at close; its readers read a copy taken at
// open. A record's writer stores its text a chunk at a time as it fills, and
// its readers load one chunk at a time, so that neither holds more than a
// chunk whatever the record's size. Two handles on one item never disturb
// each other.
struct OpenItem {
  uint32_t host = 0;
  uint32_t bank = 0;
  bool writing = false;
  bool record = false;
  int64_t recordKey = 0;    // records
  uint32_t resourceId = 0;  // resources
  std::string name;         // for the open-handle listing
  std::string bytes;        // a record's chunk being filled or read
  size_t cursor = 0;
  // Records: writers, the chunks stored; readers, the next chunk to load,
  // the chunks to load before `tail` (the unstored bytes of a record still
  // being written when the reader opened), and whether `tail` is read.
  uint32_t chunkSeq = 0;
  uint32_t chunkLimit = UINT32_MAX;
  std::string tail;
  bool tailRead = false;
};

// A record's text is stored in chunks of this size (the last one shorter).
constexpr size_t kRecordChunkSize = 32768;

struct WorkBuffer {
  uint32_t host = 0;
  std::unique_ptr<uint8_t[]> bytes;
  uint32_t locks = 0;
};

class Engine final : public HostInterface {
 public:
  static Engine& Get();

  // The body of zqMethod.
  int16_t Request(void* record);

  // HostInterface.
  int16_t Open(const std::string& path, const OpenOptions& options, uint32_t& host,
               uint32_t& lorebank) override;
  int16_t Close(uint32_t host) override;
  int16_t Begin(uint32_t host) override;
  int16_t Commit(uint32_t host) override;
  int16_t Rollback(uint32_t host) override;
  int16_t ListCreate(uint32_t host, uint32_t& list) override;
  int16_t ListAdd(uint32_t host, uint32_t list, const std::string& name) override;
  int16_t ListNames(uint32_t host, uint32_t list, std::vector<std::string>& names) override;
  int16_t ListSize(uint32_t host, uint32_t list, uint32_t& count) override;
  int16_t ListDestroy(uint32_t host, uint32_t list) override;
  int16_t RecordCreate(uint32_t host, const std::string& after, uint32_t level,
                       const std::string& text, std::string& name) override;
  int16_t RecordGroupAdd(uint32_t host, const std::string& record, uint32_t group) override;
  int16_t LevelCreate(uint32_t host, const std::string& name, uint32_t after,
                      uint32_t& id) override;
  int16_t DefinitionCreate(uint32_t host, const DefinitionView& definition,
                           uint32_t& id) override;
  int16_t ResourceCreate(uint32_t host, const ResourceView& resource, uint32_t& id) override;
  int16_t TitleSet(uint32_t host, const std::string& title) override;
  int16_t Records(uint32_t host, std::vector<RecordView>& out) override;
  int16_t RecordNames(uint32_t host, std::vector<std::string>& out) override;
  int16_t ListOfAllRecords(uint32_t host, uint32_t& list) override;
  int16_t Levels(uint32_t host, std::vector<LevelView>& out) override;
  int16_t Definitions(uint32_t host, std::vector<DefinitionView>& out) override;
  int16_t Resources(uint32_t host, uint16_t resourceClass,
                    std::vector<ResourceView>& out) override;
  int16_t Title(uint32_t host, std::string& title) override;
  int16_t Counters(uint32_t host, std::vector<CounterView>& out) override;
  int16_t Access(uint32_t host, std::vector<AccessView>& out) override;
  bool CredentialMatches(uint32_t host, const std::string& user,
                         const std::string& text) override;
  void FailureInject(uint16_t opcode, uint32_t nth, int16_t status) override;
  void FailuresClear() override;
  uint32_t RequestCount(uint16_t opcode) override;
  std::vector<std::string> OpenHandles(uint32_t host) override;

  // For the request handlers.
  Connection* ConnectionFind(uint32_t host);
  // The store of a connection's lorebank when `lorebank` is its handle.
  Lorebank* StoreFor(const Connection& conn, uint32_t lorebank);
  uint32_t HandleNew();
  std::map<uint32_t, OpenItem>& records() { return records_; }
  std::map<uint32_t, OpenItem>& resources() { return resources_; }
  RecordLists& lists() { return lists_; }
  std::map<uint16_t, WorkBuffer>& workBuffers() { return workBuffers_; }
  uint16_t WorkBufferHandleNew();
  // Stores a writer's bytes; the item stays open.
  int16_t ItemStore(OpenItem& item);
  // The store of a lorebank handle; null when it is not open.
  Lorebank* BankStore(uint32_t bank);

 private:
  Engine() = default;
  Lorebank* StoreOfHost(uint32_t host);
  // Drops every record and resource handle on a lorebank (after a rollback
  // the rows they stood for may be gone or reused).
  void HandlesOfBankDrop(uint32_t bank);
  bool InjectedFailure(uint16_t opcode, int16_t& status);

  struct Injection {
    uint16_t opcode;
    uint32_t remaining;  // requests of the opcode still to pass before it fires
    int16_t status;
  };

  uint32_t nextHandle_ = 0x100;
  uint16_t nextWorkBuffer_ = 1;
  std::map<uint32_t, Bank> banks_;
  std::map<uint32_t, Connection> connections_;
  std::map<uint32_t, OpenItem> records_;
  std::map<uint32_t, OpenItem> resources_;
  RecordLists lists_;
  std::map<uint16_t, WorkBuffer> workBuffers_;
  std::vector<Injection> injections_;
  std::map<uint16_t, uint32_t> requestCounts_;
};

}  // namespace lore::host
