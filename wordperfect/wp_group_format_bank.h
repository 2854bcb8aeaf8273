// The group bodies' services for a real conversion: the lorebank through the
// engine and the definition builders, output through the running call's
// stream and buffer, messages to the host.
#pragma once

#include "wordperfect/wp_group_env.h"

namespace lore {

// The lorebank of the running call (CurrentContext), through the engine.
class WpEngineBank final : public WpGroupBank {
 public:
  int16_t ResourceFind(const char* name, uint16_t cls, uint32_t& id) override;
  int16_t ResourceCreate(const char* name, uint16_t cls, uint16_t flag, uint32_t& id,
                         uint32_t& handle) override;
  int16_t ResourceClose(uint32_t handle) override;
  int16_t ResourceDelete(uint32_t id) override;
  int16_t FieldFind(const char* name, int16_t kind, uint32_t& id) override;
  int16_t LevelFind(const char* name, uint32_t& id) override;
  int16_t RecordLevelSet(const char* recordName, uint32_t levelId) override;
  bool WorkBufferLock() override;
  void WorkBufferUnlock() override;
  uint32_t FontId(const char* name) override;
  uint32_t CharStyleId(const char* name) override;
  int16_t ObjectClassEnsure(const char* className, uint32_t& classResourceId,
                            uint16_t& number) override;
  void PictureHandlerGet(const char* className, bool bitmapFile, char* handler,
                         char* conversion, size_t size) override;
  int16_t ObjectLoad(const char* handler, const char* conversion, uint32_t classResourceId,
                     uint32_t objectId, const char* fileName) override;
};

// The parts of a group environment that every real conversion shares: the
// running call's context, stream, output buffer, messages, clock and the
// engine bank. A reader derives from it and supplies the document, the
// dispatch, the record start and its state.
class WpGroupEnvBase : public WpGroupEnv {
 public:
  WpGroupBank& Bank() override { return bank_; }
  FilterContext& Context() override;
  StreamWriter& Stream() override;
  void OutputFlush() override;
  uint16_t OutputUsed() override;
  void OutputDiscard() override;
  void Message(const char* text) override;
  void LocalTime(std::tm& out) override;

 private:
  WpEngineBank bank_;
};

}  // namespace lore
