// Table rows: a row of cells becomes one paragraph with a tab stop per
// cell, its text written line by line, each line a share of every cell.
#pragma once

#include <cstdint>

#include "wordwin/ww_read_state.h"
#include "wordwin/ww_read_streams.h"

namespace lore {

// Cells a row keeps apart; the text of later cells joins the last one.
constexpr size_t kRowCellsMax = 31;

// Converts the row whose first paragraph run the stream stands on; the text
// bytes from that paragraph to the row-end paragraph, which the text loop
// skips. InTable is clear on return.
uint32_t WfwTableRowConvert(WfwReader& r, WfwPageStream& papx);

}  // namespace lore
