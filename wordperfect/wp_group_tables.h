// WordPerfect 5.1 tables. A table is stored cell after cell: a definition
// (0xD2 11) with the columns' widths, attributes and alignments, a row code
// before every row, a cell code before every cell's text, and an end code
// (groups 0xDC and 0xDD). The interchange stream has no table, so each row
// becomes tab-separated lines: the first line of every cell, then the second
// line of every cell that has one, and so on, under tab stops at the columns.
// To do so the reader takes the cells out of order, jumping back to where
// each cell's next line begins; those jumps have a budget, and a table the
// layout cannot hold (more than 32 columns, a definition that does not fit
// its group) comes in as plain lines instead.
#pragma once

#include <cstdint>

#include "wordperfect/wp_group_env.h"

namespace lore {

// Backward jumps to cell lines allowed in one row and in one table; past
// them the table's layout is given up and the rest reads as plain lines.
constexpr uint32_t kWpRowJumpBudget = 4096;
constexpr uint32_t kWpTableJumpBudget = 1u << 20;
// Bytes a pass may go back over for cell lines, over all its tables: this
// many times the file's size, plus a fixed allowance. A table reads each
// cell line about once more; a hostile one that jumps back again and again
// would multiply its output.
constexpr uint64_t kWpTableRereadPerByte = 4;
constexpr uint64_t kWpTableRereadAllowance = 1u << 20;

void WpTableDefine(WpGroupEnv& env, WpGroupCall& call);    // 0xD2 11
void WpTableGroup(WpGroupEnv& env, WpGroupCall& call);     // 0xDC: cell, row, end
void WpTableEndGroup(WpGroupEnv& env, WpGroupCall& call);  // 0xDD: row, end

// A line of the current cell ended (hard return, soft return or soft
// hyphen inside a table, not suppressed); `lineEnd` is the position right
// behind the code. Keeps the cell's format and returns where the pass goes
// on, which may lie before `lineEnd`.
uint64_t WpTableCellLineEnd(WpGroupEnv& env, uint64_t lineEnd);

// The two steps of WpTableCellLineEnd.
void WpTableColumnStateSave(WpGroupEnv& env);
uint64_t WpTableColumnAdvance(WpGroupEnv& env, uint64_t lineEnd);

}  // namespace lore
