/*
 * Remembers ids in a chain of blocks, filling only the last one, and answers for each id whether
 * it was met before; the free function asks the running export's set.
 */
#include "tagged/tag_writer_seen.h"

#include <new>

#include "tagged/tag_writer_state.h"

namespace lore {

int16_t SeenIdSet::Check(uint32_t id) {
  for (const Block* block = first_; block; block = block->next)
    for (uint16_t i = 0; i < block->count; ++i)
      if (block->ids[i] == id) return 1;
  // Blocks before the last are full, so a new id goes at the end: the 1001st starts a second
  // block.
  if (!last_ || last_->count >= kBlockIds) {
    Block* block = new (std::nothrow) Block;
    if (!block) return 0;
    block->count = 0;
    block->next = nullptr;
    if (last_)
      last_->next = block;
    else
      first_ = block;
    last_ = block;
  }
  last_->ids[last_->count++] = id;
  return 0;
}

void SeenIdSet::Free() {
  Block* block = first_;
  while (block) {
    Block* next = block->next;
    delete block;
    block = next;
  }
  first_ = last_ = nullptr;
}

size_t SeenIdSet::blockCount() const {
  size_t n = 0;
  for (const Block* block = first_; block; block = block->next) ++n;
  return n;
}

int16_t SeenIdCheck(uint32_t id) {
  TagWriterState* state = CurrentTagWriter;
  if (!state || !state->seen) return 0;
  return state->seen->Check(id);
}

}  // namespace lore
