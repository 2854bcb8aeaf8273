// The host's side of the stand-in engine library (outside the request
// protocol). The engine library exports one C entry, LoreHostInterface,
// that hands out this interface; the host reaches it through a dlopen of the
// same library the filters load, so both see one engine state. Prefer the
// wrapper HostEngine of host/api/host_api.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/api/host_types.h"

namespace lore::host {

constexpr uint32_t kHostInterfaceVersion = 1;
constexpr const char* kHostInterfaceEntry = "LoreHostInterface";

struct OpenOptions {
  bool create = true;          // create the lorebank file when it does not exist
  bool securityRight = true;   // the connection may define users and groups
  // How long a lorebank that another host holds is waited for, each time
  // its lock is needed (milliseconds); negative: as long as it takes. What
  // is still busy then answers kStatusBusy.
  int32_t waitMs = -1;
};

class HostInterface {
 public:
  // Connections. Every connection on one lorebank file shares its store; a
  // ":memory:" lorebank is private to its connection.
  virtual int16_t Open(const std::string& path, const OpenOptions& options, uint32_t& host,
                       uint32_t& lorebank) = 0;
  // Stores what open records and resources hold, rolls back a transaction
  // left open, and drops the connection's handles.
  virtual int16_t Close(uint32_t host) = 0;

  virtual int16_t Begin(uint32_t host) = 0;
  virtual int16_t Commit(uint32_t host) = 0;
  virtual int16_t Rollback(uint32_t host) = 0;

  // Record lists of the connection.
  virtual int16_t ListCreate(uint32_t host, uint32_t& list) = 0;
  virtual int16_t ListAdd(uint32_t host, uint32_t list, const std::string& name) = 0;
  virtual int16_t ListNames(uint32_t host, uint32_t list, std::vector<std::string>& names) = 0;
  virtual int16_t ListDestroy(uint32_t host, uint32_t list) = 0;
  // The number of names in a list, without reading them.
  virtual int16_t ListSize(uint32_t host, uint32_t list, uint32_t& count) = 0;
  // A new list of every record's name in the lorebank's order. This form
  // gathers the names first; the engine fills the list as it reads them.
  virtual int16_t ListOfAllRecords(uint32_t host, uint32_t& list) {
    std::vector<std::string> names;
    int16_t status = RecordNames(host, names);
    if (status == 0) status = ListCreate(host, list);
    for (size_t i = 0; i < names.size() && status == 0; ++i) status = ListAdd(host, list, names[i]);
    return status;
  }

  // Content, for fixtures. `after` as in RecordNew (empty: at the end).
  virtual int16_t RecordCreate(uint32_t host, const std::string& after, uint32_t level,
                               const std::string& text, std::string& name) = 0;
  virtual int16_t RecordGroupAdd(uint32_t host, const std::string& record, uint32_t group) = 0;
  virtual int16_t LevelCreate(uint32_t host, const std::string& name, uint32_t after,
                              uint32_t& id) = 0;
  virtual int16_t DefinitionCreate(uint32_t host, const DefinitionView& definition,
                                   uint32_t& id) = 0;
  virtual int16_t ResourceCreate(uint32_t host, const ResourceView& resource, uint32_t& id) = 0;
  virtual int16_t TitleSet(uint32_t host, const std::string& title) = 0;

  // Reading back.
  virtual int16_t Records(uint32_t host, std::vector<RecordView>& out) = 0;
  // The record names alone, in order (no texts are read).
  virtual int16_t RecordNames(uint32_t host, std::vector<std::string>& out) = 0;
  virtual int16_t Levels(uint32_t host, std::vector<LevelView>& out) = 0;
  virtual int16_t Definitions(uint32_t host, std::vector<DefinitionView>& out) = 0;
  // Class 0: every class, in creation order.
  virtual int16_t Resources(uint32_t host, uint16_t resourceClass,
                            std::vector<ResourceView>& out) = 0;
  virtual int16_t Title(uint32_t host, std::string& title) = 0;
  virtual int16_t Counters(uint32_t host, std::vector<CounterView>& out) = 0;
  virtual int16_t Access(uint32_t host, std::vector<AccessView>& out) = 0;
  virtual bool CredentialMatches(uint32_t host, const std::string& user,
                                 const std::string& text) = 0;

  // Failure injection: counting from now, the `nth` request (1 = the next)
  // with `opcode` answers `status` and does nothing else. Opcode 0 matches
  // every request.
  virtual void FailureInject(uint16_t opcode, uint32_t nth, int16_t status) = 0;
  virtual void FailuresClear() = 0;
  // Requests received with this opcode since the engine was loaded.
  virtual uint32_t RequestCount(uint16_t opcode) = 0;

  // Records, resources and work buffers of the connection still open or
  // held, one line each ("record 17 Record 3 (writing)"); empty when a
  // conversion closed everything it opened.
  virtual std::vector<std::string> OpenHandles(uint32_t host) = 0;

 protected:
  ~HostInterface() = default;
};

}  // namespace lore::host

extern "C" {
typedef lore::host::HostInterface* (*LoreHostInterfaceProc)(uint32_t version);
}
