// A filter context starts with every field 0, whatever the memory under it
// held: a shell that leaves fields unset never passes stale values on.
#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "framework/filter_context.h"

namespace lore {
namespace {

TEST(FilterContext, DefaultConstructionOverDirtyMemoryZeroesEveryField) {
  alignas(FilterContext) unsigned char storage[sizeof(FilterContext)];
  std::memset(storage, 0xAB, sizeof storage);
  FilterContext* ctx = new (storage) FilterContext;  // default-, not value-initialised
  EXPECT_EQ(ctx->levelPass | ctx->textPass | ctx->fullPass | ctx->textOn | ctx->auxFlag |
                ctx->paraPending | ctx->linkKind,
            0);
  EXPECT_EQ(ctx->lorebankHandle | ctx->listHandle | ctx->recordHandle | ctx->objectHandle |
                ctx->firstRecord | ctx->recordCount | ctx->callbackData | ctx->popupSpanId,
            0u);
  EXPECT_EQ(ctx->workBuffer, 0);
  EXPECT_EQ(ctx->nestDepth, 0);
  EXPECT_EQ(ctx->objectMode, 0);
  EXPECT_EQ(ctx->messageProc, nullptr);
  EXPECT_EQ(ctx->progressProc, nullptr);
  EXPECT_EQ(ctx->stream, nullptr);
  EXPECT_EQ(ctx->reader, nullptr);
  for (char c : ctx->recordName) ASSERT_EQ(c, 0);
  for (char c : ctx->path) ASSERT_EQ(c, 0);
  ctx->~FilterContext();
}

}  // namespace
}  // namespace lore
