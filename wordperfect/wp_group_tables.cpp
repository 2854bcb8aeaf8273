/*
 * Lays a table out as tab-separated lines by moving the read position between its cells. The
 * definition fixes the tab stops, the width and the default formats; after that, the table codes
 * and the ends of lines decide which column is read next and from where. Column flags and resume
 * positions in the shared table state tell which cells still have lines to give. When the last
 * open cell runs out, the code that closed the row is read again and the next row can start. Each
 * move to a column writes only the differences between its format and the reader's.
 */
#include "wordperfect/wp_group_tables.h"

#include <cstring>

#include "framework/builders_common.h"
#include "framework/builders_fonts_tabs.h"
#include "framework/qrx_stream.h"
#include "platform/bytes.h"

namespace lore {

namespace {

// Table definition (0xD2 11), offsets from the data with n columns.
constexpr size_t kDefColumns = 2;
// With n = 3 the widths start at 63, the attributes at 69 and the alignments at 75, and the
// definition takes 78 bytes. The attributes, alignments and size follow from DefWidths, so moving
// it moves them too.
constexpr size_t DefShading(size_t n) { return 5 * n + 25; }
constexpr size_t DefColumnCount(size_t n) { return 5 * n + 26; }
constexpr size_t DefHeaderRows(size_t n) { return 5 * n + 40; }
constexpr size_t DefWidths(size_t n) { return 5 * n + 48; }
constexpr size_t DefAttributes(size_t n) { return DefWidths(n) + 2 * n; }
constexpr size_t DefAlignments(size_t n) { return DefAttributes(n) + 2 * n; }
constexpr size_t DefSize(size_t n) { return DefAlignments(n) + n; }
constexpr size_t kDefMax = DefSize(kWpTableColumnsMax);
constexpr uint8_t kAlignCentre = 2;
constexpr uint8_t kAlignRight = 3;
constexpr uint8_t kAlignDecimal = 4;

// Cell code (0xDC 0): flags byte, own attribute word at 8.
constexpr uint8_t kSubCell = 0;
constexpr uint8_t kSubRow = 1;
constexpr uint8_t kSubEnd = 2;
constexpr uint8_t kSubRowEnd = 3;
constexpr uint8_t kCellOwnAttributes = 0x02;
constexpr size_t kCellAttributes = 8;

// Row code: byte k at 3, the row data at 4 + (k & 0x7F).
constexpr size_t kRowSkip = 3;
constexpr size_t kRowData = 4;
constexpr uint8_t kRowNoHeight = 0x02;
constexpr uint8_t kRowHasBorder = 0x80;
constexpr uint16_t kBorderUnit = 22;     // twips per border weight
constexpr uint16_t kBorderSpacing = 43;  // twips on every side

constexpr uint8_t kGroupTableEnd = 0xDD;
constexpr char kRedline[] = "Redline";

// Attribute word of a column or cell.
constexpr uint16_t kWordSizeBits = 0x7F;   // 0x01 .. 0x40
constexpr uint16_t kWordSuperscript = 0x20;
constexpr uint16_t kWordSubscript = 0x40;
constexpr uint16_t kWordRedline = 0x400;
// One factor for each size bit, lowest bit first. Superscript (0x20) and subscript (0x40) lie
// inside kWordSizeBits, so they take the factor 12 as well as an offset.
constexpr uint8_t kSizeFactors[7] = {40, 30, 24, 16, 12, 12, 12};
struct WordBit {
  uint16_t word;
  uint8_t attribute;
};
// An entry applies when any bit of its mask is set: 0x800 or 0x4000 alone is enough for underline.
constexpr WordBit kWordBits[] = {
    {0x80, kAttrOutline},          {0x100, kAttrItalic},   {0x200, kAttrShadow},
    {0x800 | 0x4000, kAttrUnderline}, {0x1000, kAttrBold}, {0x2000, kAttrStrikeout},
};

using AttributeWriter = void (*)(StreamWriter&, uint16_t, const CharFormat&);
// Indexed by bit number: entry i must write the attribute whose bit is 1 << i, because StateEmit
// picks the writer that way.
constexpr AttributeWriter kAttributeWriters[8] = {
    CharBoldWrite,   CharItalicWrite, CharUnderlineWrite, CharStrikeoutWrite,
    CharHiddenWrite, CharCdWrite,     CharOutlineWrite,   CharShadowWrite};

bool Started(const WpTableColumn& c) { return (c.flags & kColumnStarted) != 0; }
// Within a row a column goes from neither flag (not reached yet) to started, and then to both once
// its text has run out. Only the middle state may be resumed.
bool Open(const WpTableColumn& c) {
  return (c.flags & (kColumnStarted | kColumnFinished)) == kColumnStarted;
}

void ByteWrite(WpGroupEnv& env, uint8_t b) { env.Stream().StreamByteWrite(b); }

// A page or note end: only outside notes, popups, headers and footers (an 11
// inside a note would close it).
void PageBreakWrite(WpGroupEnv& env) {
  if (env.Context().nestDepth == 0 && env.InHeaderFooter() == 0) ByteWrite(env, kCodeBodyEnd);
}

// A tab before each column from a to b whose text is tabbed.
void TabsBefore(WpGroupEnv& env, size_t a, size_t b) {
  WpTableState& t = env.Groups().table;
  for (size_t i = a; i <= b && i < t.columnCount; ++i)
    if (t.columns[i].flags & kColumnTabBefore) ByteWrite(env, kCodeTab);
}

// The table's state with an attribute word applied.
WpState StateFromWord(WpGroupEnv& env, uint16_t word) {
  WpTableState& t = env.Groups().table;
  // The base is the format from before the table, not the reader's current one, so font and colour
  // carry over and nothing leaks in from a neighbouring cell.
  WpState s = t.tableState;
  if (word & kWordSizeBits) {
    // The lowest set bit wins. A word of 0x24 has bits 2 and 5, so the factor is 24, and font
    // points of 10 give a size of 240; bit 5 still raises the text through the offset below.
    size_t bit = 0;
    while (!(word & (1u << bit))) ++bit;
    s.size = static_cast<uint16_t>(WpFontPointsGet(env, s.fontNumber) * kSizeFactors[bit]);
  }
  s.offset = (word & kWordSuperscript) ? -60 : (word & kWordSubscript) ? 60 : 0;
  for (const WordBit& b : kWordBits) {
    if (word & b.word) s.attributes |= b.attribute;
    else s.attributes &= static_cast<uint8_t>(~b.attribute);
  }
  s.redlineSpan = 0;
  if (word & kWordRedline) {
    uint32_t id = 0;
    // If the bank has no such highlighter, the span stays 0 and the text comes in unmarked.
    if (env.Bank().FieldFind(kRedline, kKindHighlighter, id) == 0) s.redlineSpan = id;
  }
  return s;
}

// Writes the tokens that turn the reader's state into the current column's,
// and makes them equal.
void StateEmit(WpGroupEnv& env) {
  WpTableState& t = env.Groups().table;
  // currentColumn may stand one past the last column between cells; there is no format to emit
  // then.
  if (t.currentColumn >= t.columnCount) return;
  const WpState& c = t.columns[t.currentColumn].state;
  WpState& s = env.State();
  CharFormat& f = env.ScratchChar();
  StreamWriter& w = env.Stream();
  // If the reader has 0x05 and the column 0x01, differ is 0x04 and only writer 2, underline, runs.
  // The reader's state and the scratch format are updated before the call, so the writer sees the
  // new value.
  const uint8_t differ = s.attributes ^ c.attributes;
  for (unsigned i = 0; i < 8; ++i) {
    const auto bit = static_cast<uint8_t>(1u << i);
    if (!(differ & bit)) continue;
    s.attributes = static_cast<uint8_t>((s.attributes & ~bit) | (c.attributes & bit));
    f.attributes = static_cast<uint8_t>((f.attributes & ~bit) | (c.attributes & bit));
    kAttributeWriters[i](w, bit, f);
  }
  if (s.fontNumber != c.fontNumber) {
    s.fontNumber = c.fontNumber;
    if (s.fontNumber == 0 || !env.Fonts().Has(s.fontNumber)) {
      CharFontWrite(w, 0, f);
    } else {
      f.fontId = env.Bank().FontId(env.Fonts().Name(s.fontNumber));
      f.family = s.fontFamily & 7;
      f.charSet = f.family == 5 ? 3 : 1;
      CharFontWrite(w, kHasFont, f);
    }
  }
  if (s.size != c.size) {
    s.size = c.size;
    f.size = c.size;
    CharSizeWrite(w, c.size ? kHasSize : 0, f);
  }
  if (std::memcmp(s.colour, c.colour, sizeof s.colour) != 0) {
    std::memcpy(s.colour, c.colour, sizeof s.colour);
    f.color = ColorValue{c.colour[0], c.colour[1], c.colour[2], kColorGiven};
    CharColorWrite(w, kHasColor, f);
  }
  if (s.offset != c.offset) {
    s.offset = c.offset;
    f.offset = c.offset;
    CharOffsetWrite(w, kHasOffset, f);
  }
  if (s.redlineSpan != c.redlineSpan) {
    // The end token needs the id of the span that is open, so the reader's value is replaced only
    // afterwards.
    if (c.redlineSpan) SpanBeginWrite(w, c.redlineSpan);
    else SpanEndWrite(w, s.redlineSpan);
    s.redlineSpan = c.redlineSpan;
  }
}

// The current column's format for a cell code: the cell's own attribute
// word, or the column's default.
void CellStateInit(WpGroupEnv& env, const WpGroupCall& call) {
  WpTableState& t = env.Groups().table;
  WpTableColumn& col = t.columns[t.currentColumn];
  uint8_t flags = 0;
  uint8_t word[2];
  // A code too short to hold the attribute word is treated like one without its own attributes and
  // takes the column's default. currentColumn must name a real column here.
  if (RangeFits(kCellAttributes, sizeof word, call.length) &&
      env.Input().ByteAt(call.DataPos(), flags) && (flags & kCellOwnAttributes) &&
      env.Input().ReadAt(call.DataPos() + kCellAttributes, word, sizeof word)) {
    col.state = StateFromWord(env, LoadU16le(word));
  } else {
    col.state = t.defaults[t.currentColumn].state;
  }
}

void ClearRowFlags(WpTableState& t) {
  // The loop runs over columnCount, so End calls this before it sets the count to 0. The jump
  // count starts afresh because its budget is for one row.
  for (size_t i = 0; i < t.columnCount; ++i)
    t.columns[i].flags &= static_cast<uint8_t>(~(kColumnStarted | kColumnFinished));
  t.rowJumps = 0;
}

// Gives the table's layout up: the rest of it reads as plain lines.
void LayoutAbandon(WpGroupEnv& env) {
  WpTableState& t = env.Groups().table;
  env.TableMode() = 0;
  env.SuppressText() = 0;
  t.refused = true;
  // The line being written already holds cell text, so the next cell code must put a tab and the
  // next row code must end the paragraph.
  t.refusedCellSeen = true;
}

// Where the pass goes on: the target, unless it lies behind `from` and the
// jump budget is spent.
uint64_t JumpTo(WpGroupEnv& env, uint64_t from, uint64_t target) {
  WpTableState& t = env.Groups().table;
  // Forward jumps cost nothing. The reread total lies outside the table's state and so adds up
  // across tables, while both jump counts start again with a new definition. For a file of
  // 1,000,000 bytes the total may reach 5,048,576.
  if (target < from) {
    uint64_t& reread = env.Groups().tableReread;
    reread += from - target;
    const uint64_t rereadBudget = kWpTableRereadPerByte * env.Input().size() + kWpTableRereadAllowance;
    if (++t.rowJumps > kWpRowJumpBudget || ++t.tableJumps > kWpTableJumpBudget || reread > rereadBudget) {
      LayoutAbandon(env);
      // Going on from here instead of the target means that the pass moves forward, and the lines
      // not yet fetched from earlier cells are left out.
      return from;
    }
  }
  return target;
}

// The first started, unfinished column in [a, b), or -1.
int OpenColumn(const WpTableState& t, size_t a, size_t b) {
  for (size_t i = a; i < b && i < t.columnCount; ++i)
    if (Open(t.columns[i])) return static_cast<int>(i);
  return -1;
}

// Moves to column i's next line (after `newLine` a line break first).
uint64_t ColumnResume(WpGroupEnv& env, uint64_t from, size_t tabsFrom, int i, bool newLine) {
  WpTableState& t = env.Groups().table;
  if (newLine) ByteWrite(env, kCodeLineBreak);
  // Columns passed over still get their tabs, so that the text lands under its own stop.
  TabsBefore(env, tabsFrom, static_cast<size_t>(i));
  t.currentColumn = static_cast<uint8_t>(i);
  StateEmit(env);
  return JumpTo(env, from, t.columns[static_cast<size_t>(i)].resumePos);
}

// A cell, row or end code while the table's layout is refused.
void RefusedCode(WpGroupEnv& env, bool cell, bool tableEnd) {
  WpTableState& t = env.Groups().table;
  if (cell) {
    // Tabs stand between cells, not before the first, and a row code without a cell before it
    // writes no paragraph end. The row code that precedes the first row thus leaves no empty line.
    if (t.refusedCellSeen) ByteWrite(env, kCodeTab);
    t.refusedCellSeen = true;
    return;
  }
  if (t.refusedCellSeen) ByteWrite(env, kCodeParagraphEnd);
  t.refusedCellSeen = false;
  if (tableEnd) t.refused = false;
}

void Cell(WpGroupEnv& env, WpGroupCall& call) {
  WpTableState& t = env.Groups().table;
  const size_t n = t.columnCount;
  // WpTableColumnAdvance has already moved currentColumn to the cell wanted, so this branch starts
  // that column without advancing again.
  if (env.SuppressText()) {
    // The pass was skipping to this cell.
    env.SuppressText() = 0;
    if (t.currentColumn >= n) return;
    WpTableColumn& col = t.columns[t.currentColumn];
    if (Started(col)) {
      env.Message("Init twice in Sub_DC_00");
      return;
    }
    if (col.flags & kColumnTabBefore) ByteWrite(env, kCodeTab);
    col.resumePos = call.next;
    col.flags |= kColumnStarted;
    CellStateInit(env, call);
    StateEmit(env);
    return;
  }
  if (t.currentColumn == 0 && !Started(t.columns[0])) {
    // The first cell of a row.
    t.columns[0].flags |= kColumnStarted;
    CellStateInit(env, call);
    StateEmit(env);
    if (t.columns[0].flags & kColumnTabBefore) ByteWrite(env, kCodeTab);
    return;
  }
  // The cell before ends.
  if (t.currentColumn < n) t.columns[t.currentColumn].flags |= kColumnFinished;
  // The cap lets the index rest past the last column when a row has too many cells, without
  // growing further.
  if (t.currentColumn < kWpTableColumnsMax) ++t.currentColumn;
  if (t.currentColumn < n && !Started(t.columns[t.currentColumn])) {
    WpTableColumn& col = t.columns[t.currentColumn];
    if (col.flags & kColumnTabBefore) ByteWrite(env, kCodeTab);
    col.flags |= kColumnStarted;
    CellStateInit(env, call);
    StateEmit(env);
    return;
  }
  // Say column 0 ends its second line here, column 1 is finished and column 2 is open. The search
  // from 1 gives 2, and ColumnResume writes the tabs of columns 1 and 2 on the same output line.
  int i = OpenColumn(t, t.currentColumn, n);
  if (i >= 0) {
    call.next = ColumnResume(env, call.next, t.currentColumn, i, false);
    return;
  }
  // Nothing is left to the right, so the next output line begins with the leftmost open column.
  i = OpenColumn(t, 0, t.currentColumn);
  if (i >= 0) {
    call.next = ColumnResume(env, call.next, 0, i, true);
    return;
  }
  // The row is complete: its closing row or end code is read again.
  call.next = JumpTo(env, call.next, t.rowPos);
  // With column 0 unstarted again, the row code at rowPos is taken as the start of a row and not
  // as the end of another cell.
  ClearRowFlags(t);
  t.currentColumn = 0;
  ByteWrite(env, kCodeLineBreak);
  if (t.headerRowsLeft) --t.headerRowsLeft;
}

// What row and end codes do with the cell before them.
// Returns false when the code is a row code read again after its row.
bool CellBeforeEnds(WpGroupEnv& env, bool rowCode) {
  WpTableState& t = env.Groups().table;
  const size_t n = t.columnCount;
  // A row or end code met while skipping means that the row has fewer cells than columns. The
  // awaited column never started, so it is not marked finished, and the open ones can still be
  // resumed.
  if (env.SuppressText()) {
    env.SuppressText() = 0;
    if (t.currentColumn >= n || !Started(t.columns[t.currentColumn]))
      env.Message("Not init first cell");
    return true;
  }
  if (rowCode && t.currentColumn == 0 && !Started(t.columns[0])) return false;
  if (t.currentColumn < n) t.columns[t.currentColumn].flags |= kColumnFinished;
  return true;
}

void RowBorder(WpGroupEnv& env, const WpGroupCall& call) {
  WpTableState& t = env.Groups().table;
  uint8_t k = 0;
  if (!RangeFits(kRowSkip, 1, call.length) ||
      !env.Input().ByteAt(call.DataPos() + kRowSkip, k))
    return;
  // The low seven bits of k give the distance to the row data: k = 0x84 puts it at 8. The range
  // check that follows covers all six bytes, as k comes from the file.
  const size_t at = kRowData + (k & 0x7F);
  uint8_t row[6];
  if (!RangeFits(at, sizeof row, call.length) ||
      !env.Input().ReadAt(call.DataPos() + at, row, sizeof row))
    return;
  ParaFormat& p = env.ScratchPara();
  StreamWriter& w = env.Stream();
  if (!(row[0] & kRowNoHeight)) {
    p.lineHeight = WpTwipsU16(WpUnitsToTwips32(LoadU16le(row + 1)));
    ParaLineHeightWrite(w, p);
  }
  if (!(row[3] & kRowHasBorder)) return;
  const uint8_t low = row[4];
  const uint8_t high = row[5];
  const bool any = (low & 7) || ((low >> 3) & 7) || (high & 7) || ((high >> 3) & 7);
  if (!any && t.shading == 0) return;
  BorderFormat& b = p.border;
  // Each weight takes three bits: low = 0x0A gives the sides weight 1, 22 twips, and the top and
  // bottom weight 2, 44 twips.
  const auto sides = static_cast<uint16_t>(((low >> 3) & 7) * kBorderUnit);
  const auto ends = static_cast<uint16_t>((low & 7) * kBorderUnit);
  b.widths[kBorderLeft] = b.widths[kBorderRight] = sides;
  b.widths[kBorderTop] = b.widths[kBorderBottom] = ends;
  b.lineColor = ColorValue{0, 0, 0, kColorGiven};
  for (uint16_t& s : b.spacings) s = kBorderSpacing;
  const uint8_t grey = WpShadeFromPercent(t.shading);
  b.shading = ColorValue{grey, grey, grey, kColorGiven};
  ParaBorderWrite(w, p);
  // Set only once a border is written; a row that returned earlier leaves it at 0, and the next
  // row code tries again.
  t.borderDone = 1;
}

void Row(WpGroupEnv& env, WpGroupCall& call) {
  WpTableState& t = env.Groups().table;
  if (t.borderDone == 0 && t.headerRowsLeft == 0) RowBorder(env, call);
  if (!CellBeforeEnds(env, true)) return;
  // Kept before any jump back, since Cell returns to this code when the last open column has run
  // out.
  t.rowPos = call.start;
  t.currentColumn = 0;
  const int i = OpenColumn(t, 0, t.columnCount);
  if (i >= 0) {
    call.next = ColumnResume(env, call.next, 0, i, true);
    return;
  }
  ClearRowFlags(t);
  // A row is counted either here or in Cell, depending on which code ends its last cell; the row
  // code read again returns before this point.
  if (t.headerRowsLeft) --t.headerRowsLeft;
  if (call.code == kGroupTableEnd) {
    PageBreakWrite(env);
    env.RecordStart();
    // The new record starts with the table's layout again.
    ParaFormat& p = env.ScratchPara();
    StreamWriter& w = env.Stream();
    p.tabCount = t.tableTabCount;
    std::memcpy(p.tabs, t.tableTabs, sizeof p.tabs);
    p.width = t.tableWidth;
    ParaWidthWrite(w, p);
    ParaTabsWrite(w, p);
    ParaBorderWrite(w, p);
  } else {
    ByteWrite(env, kCodeLineBreak);
  }
}

void End(WpGroupEnv& env, WpGroupCall& call) {
  WpTableState& t = env.Groups().table;
  t.rowPos = call.start;
  CellBeforeEnds(env, false);
  t.currentColumn = 0;
  // When the end code is read again after Cell has closed the row, column 0 is unstarted and the
  // table can be closed at once.
  if (t.columnCount && Started(t.columns[0])) {
    const int i = OpenColumn(t, 0, t.columnCount);
    if (i >= 0) {
      call.next = ColumnResume(env, call.next, 0, i, true);
      return;
    }
  }
  // The format from before the table returns.
  if (t.columnCount) {
    // StateEmit works from the current column, so the old format is lent to column 0. This needs
    // currentColumn at 0 and columnCount still set.
    t.columns[0].state = t.tableState;
    StateEmit(env);
  }
  if (call.code == kGroupTableEnd) PageBreakWrite(env);
  env.RecordStart();
  env.TableMode() = 0;
  env.SuppressText() = 0;
  ClearRowFlags(t);
  t.columnCount = 0;
}

void TableCode(WpGroupEnv& env, WpGroupCall& call, bool cellsToo) {
  WpTableState& t = env.Groups().table;
  const bool row = call.sub == kSubRow || (!cellsToo && call.sub == kSubRowEnd);
  const bool end = call.sub == kSubEnd;
  const bool cell = cellsToo && call.sub == kSubCell;
  if (!row && !end && !cell) return;
  // Outside a laid-out table these codes write something only while a refused table is being read.
  if (!env.TableMode()) {
    if (t.refused) RefusedCode(env, cell, end);
    return;
  }
  if (cell) Cell(env, call);
  else if (row) Row(env, call);
  else End(env, call);
}

}  // namespace

void WpTableDefine(WpGroupEnv& env, WpGroupCall& call) {
  WpTableState& t = env.Groups().table;
  env.TableMode() = 0;
  env.SuppressText() = 0;
  t = WpTableState{};
  t.refused = true;  // until the definition proves sound

  uint8_t head[kDefColumns + 2];
  if (!RangeFits(0, sizeof head, call.length) ||
      !env.Input().ReadAt(call.DataPos(), head, sizeof head))
    return;
  const size_t n = LoadU16le(head + kDefColumns);
  // The limit on n must be tested before the read, because it is what keeps DefSize(n) within the
  // buffer d.
  if (n == 0 || n > kWpTableColumnsMax || !RangeFits(0, DefSize(n), call.length)) return;
  uint8_t d[kDefMax];
  if (!env.Input().ReadAt(call.DataPos(), d, DefSize(n))) return;
  // The definition holds its column count twice; if the two differ, the offsets worked out from n
  // cannot be relied on and the table stays refused.
  if (LoadU16le(d + DefColumnCount(n)) != n) return;

  t.refused = false;
  t.columnCount = static_cast<uint16_t>(n);
  t.shading = d[DefShading(n)];
  t.headerRowsLeft = LoadU16le(d + DefHeaderRows(n));
  t.borderDone = 0;
  // Taken before any column format is worked out: StateFromWord builds on it, and End brings it
  // back.
  t.tableState = env.State();
  ParaFormat& p = env.ScratchPara();
  p.tabCount = 0;

  uint32_t edge = 0;
  for (size_t i = 0; i < n; ++i) {
    const uint32_t width = LoadU16le(d + DefWidths(n) + 2 * i);
    const uint8_t align = d[DefAlignments(n) + i] & 7;
    uint32_t stop = edge;
    uint8_t type = kTabAlignLeft;
    // Stops are measured from the table's left edge. A centred column of width 2400 behind one of
    // 1200 gets its stop at 1200 + 1200 = 2400 units, and a right-aligned one at 3600.
    if (align == kAlignCentre || align == kAlignDecimal) {
      stop = edge + width / 2;
      type = align == kAlignCentre ? kTabAlignCentre : kTabAlignCa;
    } else if (align == kAlignRight) {
      stop = edge + width;
      type = kTabAlignRight;
    }
    WpTableColumn& col = t.columns[i];
    col.flags = 0;
    if (i > 0 || type != kTabAlignLeft) {
      col.flags |= kColumnTabBefore;
      // Positions 32766 and up stand for the centre and the right margin.
      int32_t twips = WpUnitsToTwips32(static_cast<int32_t>(stop));
      if (twips > kTabPositionCentre - 1) twips = kTabPositionCentre - 1;
      ParaTabAdd(p, static_cast<int16_t>(twips), type);
    }
    t.currentColumn = static_cast<uint8_t>(i);
    col.state = StateFromWord(env, LoadU16le(d + DefAttributes(n) + 2 * i));
    edge += width;
  }
  // Cells overwrite the state in columns as they are read, so the defaults need a copy of their
  // own.
  t.defaults = t.columns;
  const int32_t width = WpUnitsToTwips32(static_cast<int32_t>(edge));
  p.width = width > 0x7FFF ? 0x7FFF : static_cast<uint16_t>(width);
  ParaWidthWrite(env.Stream(), p);
  ParaTabsWrite(env.Stream(), p);
  // Row writes these again when a table goes on in a new record.
  t.tableWidth = p.width;
  t.tableTabCount = p.tabCount;
  std::memcpy(t.tableTabs, p.tabs, sizeof t.tableTabs);
  env.TableMode() = 1;
  t.currentColumn = 0;
}

void WpTableGroup(WpGroupEnv& env, WpGroupCall& call) { TableCode(env, call, true); }
void WpTableEndGroup(WpGroupEnv& env, WpGroupCall& call) { TableCode(env, call, false); }

void WpTableColumnStateSave(WpGroupEnv& env) {
  WpTableState& t = env.Groups().table;
  // Format changes made inside the cell are kept with its column, so that its next line starts
  // with them.
  if (t.currentColumn < t.columnCount) t.columns[t.currentColumn].state = env.State();
}

uint64_t WpTableColumnAdvance(WpGroupEnv& env, uint64_t lineEnd) {
  WpTableState& t = env.Groups().table;
  const size_t n = t.columnCount;
  if (!env.TableMode() || n == 0) return lineEnd;
  if (t.currentColumn < n) t.columns[t.currentColumn].resumePos = lineEnd;
  // The column just left now lies below currentColumn, so the second search can find it again.
  // With a single column it resumes at lineEnd itself after a line break, which is no backward
  // jump and costs no budget.
  if (t.currentColumn < kWpTableColumnsMax) ++t.currentColumn;
  if (t.currentColumn < n && !Started(t.columns[t.currentColumn])) {
    // Read on without output up to that cell's code.
    env.SuppressText() = 1;
    return lineEnd;
  }
  int i = OpenColumn(t, t.currentColumn, n);
  if (i >= 0) return ColumnResume(env, lineEnd, t.currentColumn, i, false);
  i = OpenColumn(t, 0, t.currentColumn);
  if (i >= 0) return ColumnResume(env, lineEnd, 0, i, true);
  return lineEnd;
}

uint64_t WpTableCellLineEnd(WpGroupEnv& env, uint64_t lineEnd) {
  // Saving must come first: advancing changes currentColumn and can load another column's format
  // into the reader's state.
  WpTableColumnStateSave(env);
  return WpTableColumnAdvance(env, lineEnd);
}

}  // namespace lore
