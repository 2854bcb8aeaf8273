// The set of resource ids already defined in the definition file: object
// classes, objects, character, paragraph and link styles alike, so that each
// definition is written once. It grows in blocks of 1000 ids, chained, and is
// searched linearly in chain order.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lore {

class SeenIdSet {
 public:
  static constexpr uint16_t kBlockIds = 1000;

  SeenIdSet() = default;
  SeenIdSet(const SeenIdSet&) = delete;
  SeenIdSet& operator=(const SeenIdSet&) = delete;
  ~SeenIdSet() { Free(); }

  // 1 when the id is in the set; else it is added (when a block can be had;
  // otherwise it is not remembered) and the answer is 0.
  int16_t Check(uint32_t id);
  // Frees every block; the set is empty again.
  void Free();

  size_t blockCount() const;

 private:
  struct Block {
    uint32_t ids[kBlockIds];
    uint16_t count;
    Block* next;
  };
  Block* first_ = nullptr;
  Block* last_ = nullptr;
};

// The running export's set: 1 when the id was already defined, else 0 (and
// remembered). Without a set (a style sheet) every id is new.
int16_t SeenIdCheck(uint32_t id);

}  // namespace lore
