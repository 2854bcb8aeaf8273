#include "wordwin/ww_read_tables.h"

#include <vector>

#include "framework/builders_fonts_tabs.h"
#include "framework/filter_context.h"
#include "framework/messages.h"
#include "framework/output_buffer.h"
#include "framework/qrx_stream.h"
#include "framework/stream_writer.h"
#include "wordwin/ww_read_runs.h"
#include "wordwin/ww_read_sprm.h"
#include "wordwin/ww_read_text.h"

namespace lore {
namespace {

constexpr uint8_t kSprmJustify = 5;
constexpr uint8_t kSprmMacWord = 10;
constexpr uint8_t kSprmInTable = 24;
constexpr uint8_t kSprmRowEnd = 25;
constexpr uint8_t kSprmGap = 148;
constexpr uint8_t kSprmRowDefinitionOld = 152;
constexpr uint8_t kSprmRowHeight = 153;
constexpr uint8_t kSprmRowDefinition = 154;

// A cell descriptor of the row definition: ten bytes, the first its flags.
constexpr size_t kCellDescriptorSize = 10;
constexpr uint8_t kCellMergedFirst = 0x01;  // first of a merged group
constexpr uint8_t kCellMergedInto = 0x02;   // merged into the group before

// The six bytes after a PAPX's style code: flags, line count, total height.
constexpr uint8_t kHeightInvalid = 0x02;
constexpr uint8_t kHeightTotal = 0x04;
constexpr uint16_t kTwipsPerLine = 200;
constexpr uint32_t kRowLinesMax = 1000;
// The paragraph runs one row may take.
constexpr size_t kRowParagraphsMax = 4096;

struct Cell {
  uint32_t start = 0;
  uint32_t end = 0;
  uint32_t lines = 0;
  int32_t tab = 0;
  int32_t right = 0;
  uint32_t current = 0;
  uint8_t justification = 0;
  WfwCharState state;
};

// What a cell paragraph's PAPX says: its lines, its justification, and
// whether it is in a table and ends the row.
struct CellParagraph {
  uint32_t lines = 1;
  uint8_t justification = 0;
  bool inTable = false;
  bool rowEnd = false;
  ByteCursor afterRowEnd;  // the sprms after the row-end sprm's operand
};

CellParagraph CellParagraphRead(ByteCursor papx) {
  CellParagraph c;
  uint8_t stc = 0, flags = 0, lines = 0;
  uint8_t height[6] = {};
  if (!papx.U8(stc) || !papx.Bytes(height, sizeof height)) return c;
  flags = height[0];
  lines = height[1];
  c.lines = (flags & kHeightInvalid) ? 1 : (flags & kHeightTotal) ? LoadU16le(height + 4) / kTwipsPerLine : lines;
  if (c.lines == 0) c.lines = 1;
  uint8_t sprm = 0;
  while (papx.U8(sprm)) {
    if (sprm == 0 && papx.AtEnd()) break;
    if (sprm == kSprmMacWord) break;
    ByteCursor operand;
    if (!SprmOperandTake(sprm, papx, operand, true)) {
      MessageReport("Unknown code in Table");
      break;
    }
    uint8_t b = 0;
    operand.Window(0, 1).Peek(b);
    if (sprm == kSprmJustify && (b == 1 || b == 2)) c.justification = b;
    if (sprm == kSprmInTable) {
      c.inTable = true;
      uint8_t next = 0;
      if (papx.Peek(next) && next == kSprmRowEnd) {
        papx.U8(next);
        ByteCursor rowEndOperand;
        SprmOperandTake(kSprmRowEnd, papx, rowEndOperand);
        c.rowEnd = true;
        c.afterRowEnd = papx;
      }
      break;
    }
    if (sprm == kSprmRowEnd) break;
  }
  return c;
}

// The row definition of the row-end paragraph: the gap, the row height in
// lines and the cell edges. An operand cut short reads its missing bytes as
// 0; the edges must increase.
struct RowDefinition {
  int32_t gap = 0;
  uint32_t heightLines = 0;
  std::vector<int32_t> edges;  // cell count + 1
  // The flags of the cell descriptors the operand's length holds; those
  // its bytes stop short of read as 0.
  std::vector<uint8_t> mergeFlags;
};

RowDefinition RowDefinitionRead(ByteCursor c, uint16_t size) {
  RowDefinition d;
  uint8_t sprm = 0;
  while (c.U8(sprm)) {
    if (sprm == 0 && c.AtEnd()) break;
    ByteCursor lengthAt = c;
    uint16_t declaredLength = 0;
    lengthAt.U16le(declaredLength);
    ByteCursor operand;
    if (!SprmOperandTake(sprm, c, operand, true)) break;
    if (sprm == kSprmGap && operand.size() >= 2) d.gap = static_cast<int16_t>(LoadU16le(operand.data()));
    if (sprm == kSprmRowHeight && operand.size() >= 2) {
      const int32_t h = static_cast<int16_t>(LoadU16le(operand.data()));
      d.heightLines = static_cast<uint32_t>((h < 0 ? -h : h) / (size != 0 ? size : kTwipsPerLine));
    }
    if (sprm == kSprmRowDefinition || sprm == kSprmRowDefinitionOld) {
      uint8_t count = 0;
      operand.U8(count);
      if (sprm == kSprmRowDefinition) {
        const size_t descriptorsAt = 1 + 2 * (static_cast<size_t>(count) + 1);
        size_t held = declaredLength > descriptorsAt ? (declaredLength - descriptorsAt) / kCellDescriptorSize : 0;
        if (held > count) held = count;
        if (held > kRowCellsMax) held = kRowCellsMax;
        d.mergeFlags.assign(held, 0);
        for (size_t i = 0; i < held; ++i) operand.Window(descriptorsAt + i * kCellDescriptorSize, 1).Peek(d.mergeFlags[i]);
      }
      if (count > kRowCellsMax) count = kRowCellsMax;
      for (size_t i = 0; i <= count; ++i) {
        uint16_t e = 0;
        if (!operand.U16le(e)) e = 0;
        d.edges.push_back(static_cast<int16_t>(e));
      }
      for (size_t i = 1; i < d.edges.size(); ++i)
        if (d.edges[i] <= d.edges[i - 1]) d.edges.clear();
      if (sprm == kSprmRowDefinition) break;
    }
  }
  if (d.edges.size() < 2) d.edges.clear();
  return d;
}

// Folds the horizontally merged cells of a row whose definition counts
// other cells than its paragraphs do. Descriptor i speaks for cell i: one
// flagged first of a group opens a group with its cell, each after it
// flagged merged joins the group (its text is written with the group's first
// cell, which then ends where the merged cell ends and counts one line), and
// any other closes the group and stands for a cell of its own, opening the
// next group when it is flagged first. The walk stops at the last descriptor
// the definition holds or at the row's last cell, whichever comes first; the
// cells past it stay as they are, so a row keeps at least one cell and only
// its own cells are folded. A merged group keeps its first cell's position.
void CellsMergedFold(std::vector<Cell>& cells, const std::vector<uint8_t>& flags) {
  std::vector<Cell> folded;
  folded.reserve(cells.size());
  bool merging = false;
  for (size_t i = 0; i < cells.size(); ++i) {
    const uint8_t f = i < flags.size() ? flags[i] : 0;
    if (merging && (f & kCellMergedInto) && !folded.empty()) {
      folded.back().end = cells[i].end;
      folded.back().lines = 1;
      continue;
    }
    merging = (f & kCellMergedFirst) != 0;
    folded.push_back(cells[i]);
  }
  cells.swap(folded);
}

// Converts [cell.current, target) of a cell, with the property streams
// stopping it at every change.
void CellConvert(WfwReader& r, Cell& cell, uint32_t target) {
  WfwPropertyMerger& m = *r.merger;
  uint32_t steps = 0;
  const uint32_t stepsMax = 4 * (cell.end - cell.current) + 1024;
  while (cell.current < target && r.errorCode == 0 && ++steps < stepsMax) {
    while (cell.current < target && cell.current < m.NextPosition() && r.errorCode == 0) {
      cell.current += WfwCharConvert(r, cell.current);
      if (r.cellBreak) target = cell.current;
    }
    if (cell.current >= target) break;
    if (m.NextPosition() == cell.current) {
      const uint32_t skip = m.Process();
      if (skip != kNoPosition) cell.current += skip;
    } else if (m.NextPosition() < cell.current) {
      m.Seek(cell.current);
    }
  }
}

void CellStateSwitch(WfwReader& r, const WfwCharState& to) {
  WfwCharStateWrite(r, r.current, to);
  const uint8_t justification = r.current.justification;
  r.current = to;
  r.current.justification = justification;
}

}  // namespace

uint32_t WfwTableRowConvert(WfwReader& r, WfwPageStream& papx) {
  FilterContext* ctx = CurrentContext;
  if (!ctx || !r.merger) return 0;
  WfwPropertyMerger& merger = *r.merger;
  StreamWriter& w = CurrentStream();
  r.inTable = 1;
  const uint32_t rowStart = papx.NextPosition();
  std::vector<Cell> cells(1);
  cells[0].start = rowStart;
  CellParagraph first = CellParagraphRead(papx.RunProperty());
  cells[0].lines = first.lines;
  cells[0].justification = first.justification;
  if (r.paragraphJustification != 0) {
    ParaFormat p;
    ParaFormatInit(p);
    ParaJustifyWrite(w, p);
  }
  // Collect the row: a paragraph after a cell mark starts the next cell, one
  // after a line feed continues the cell before; the row-end paragraph ends
  // the row. Without one the row ends where the table's paragraphs end.
  uint32_t rowEnd = 0;
  CellParagraph last = first;
  bool ended = first.rowEnd;
  if (ended) rowEnd = rowStart;
  for (size_t k = 0; !ended && k < kRowParagraphsMax; ++k) {
    papx.Advance();
    const uint32_t p = papx.NextPosition();
    if (p == kNoPosition || p >= r.fib.MainEnd()) break;
    const CellParagraph c = CellParagraphRead(papx.RunProperty());
    if (!c.inTable) {
      rowEnd = p;
      break;
    }
    uint8_t before = 0;
    if (p > r.fib.TextStart()) FileReadAt(r.input, p - 1, &before, 1);
    if (c.rowEnd) {
      rowEnd = p;
      last = c;
      ended = true;
      break;
    }
    if (before == '\n') {
      cells.back().lines += c.lines;
    } else if (cells.size() < kRowCellsMax) {
      Cell cell;
      cell.start = p;
      cell.lines = c.lines;
      cell.justification = c.justification;
      cells.push_back(cell);
    } else {
      cells.back().lines += c.lines;  // later cells join the last one kept
    }
  }
  if (rowEnd == 0 || rowEnd <= rowStart) rowEnd = rowStart;
  // Cell ends: each cell ends 2 before the next (its 13 7), the last before
  // the row-end paragraph.
  for (size_t i = 0; i < cells.size(); ++i) {
    const uint32_t next = i + 1 < cells.size() ? cells[i + 1].start : rowEnd;
    cells[i].end = next >= cells[i].start + 2 ? next - 2 : cells[i].start;
    if (!ended && i + 1 == cells.size()) cells[i].end = next;
    cells[i].current = cells[i].start;
  }
  // The row's tab stops from its definition.
  const RowDefinition def = ended ? RowDefinitionRead(last.afterRowEnd, r.current.chr.size) : RowDefinition();
  bool firstWithoutTab = false;
  ParaFormat p;
  ParaFormatInit(p);
  if (!def.edges.empty()) {
    p.width = static_cast<uint16_t>(def.gap + def.edges.back());
    ParaWidthWrite(w, p);
    // Each cell at its edges; cells the definition does not count get no
    // tab stop.
    const size_t defined = def.edges.size() - 1;
    for (size_t i = 0; i < cells.size() && i < defined; ++i) {
      cells[i].tab = def.gap + def.edges[i];
      cells[i].right = def.gap + def.edges[i + 1];
    }
    if (defined != cells.size()) CellsMergedFold(cells, def.mergeFlags);
    for (size_t i = 0; i < cells.size(); ++i) {
      Cell& c = cells[i];
      if (c.justification == kTabAlignCentre) c.tab = (c.tab + c.right) / 2;
      if (c.justification == kTabAlignRight) c.tab = c.right - def.gap;
      if (i == 0 && c.justification == 0 && c.tab != 0) {
        ParaIndentsSet(p, static_cast<int16_t>(c.tab), 0, 0);
        ParaIndentsWrite(w, p);
        c.tab = 0;
      }
      if (c.tab > 0)
        ParaTabAdd(p, static_cast<int16_t>(c.tab), c.justification);
      else if (i == 0)
        firstWithoutTab = true;
    }
    ParaTabsWrite(w, p);
  } else {
    firstWithoutTab = true;
  }
  uint32_t lines = def.heightLines;
  for (const Cell& c : cells) lines = c.lines > lines ? c.lines : lines;
  if (lines > kRowLinesMax) lines = kRowLinesMax;
  for (Cell& c : cells) c.state = r.current;

  // The lines: each a share of every cell, extended to a whole word.
  for (uint32_t l = 1; r.errorCode == 0; ++l) {
    bool left = false;
    for (const Cell& c : cells) left = left || c.current < c.end;
    if (l > lines && !left) break;
    bool advanced = false;
    for (size_t k = 0; k < cells.size(); ++k) {
      Cell& c = cells[k];
      if (l > 1) CellStateSwitch(r, c.state);
      merger.Seek(c.current);
      if (!(k == 0 && firstWithoutTab)) OutputByteWrite(kCodeTab);
      uint32_t target = c.end;
      if (c.lines < l && c.current >= c.end) continue;
      if (c.lines > l) target = c.current + (c.end - c.current) / (c.lines - l + 1);
      const uint32_t before = c.current;
      r.cellBreak = 0;
      r.cellWordEnd = 0;
      CellConvert(r, c, target);
      if (c.current < c.end && !r.cellBreak) {
        r.cellWordEnd = 0;
        Cell one = c;
        while (one.current < one.end && !r.cellWordEnd && r.errorCode == 0) {
          const uint32_t was = one.current;
          CellConvert(r, one, one.current + 1);
          if (one.current == was) break;
        }
        c.current = one.current;
      }
      advanced = advanced || c.current > before;
      r.cellBreak = 0;
      r.cellWordEnd = 0;
      c.state = r.current;
    }
    bool more = l < lines;
    for (const Cell& c : cells) more = more || c.current < c.end;
    // A line that moved no cell on ends the row once its lines are written.
    if (!more || (!advanced && l >= lines)) break;
    OutputByteWrite(kCodeLineBreak);
  }
  if (ctx->paraPending) {
    ctx->paraPending = 0;
    OutputByteWrite(kCodeHeading);
  }
  OutputByteWrite(kCodeParagraphEnd);
  r.inTable = 0;
  // Past the row-end paragraph's first character; a row cut short resumes
  // at the paragraph that ended it.
  // A row whose runs ran out resumes after its first paragraph's boundary,
  // so that its paragraph run is not met again.
  merger.Seek(ended || rowEnd == rowStart ? rowEnd + 1 : rowEnd);
  r.current = r.paragraph;
  r.rowEndMark = ended ? rowEnd : 0;
  return rowEnd - rowStart;
}

}  // namespace lore
