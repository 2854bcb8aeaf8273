// The group bodies on the WordPerfect reader: the group handler of the codes
// 0xD0 to 0xDF and the cell line end of tables. What the bodies keep between
// groups lives in the conversion (WpConversion::groups), reset with it at
// every pass.
#pragma once

#include <cstdint>

#include "wordperfect/wp_group_format_bank.h"
#include "wordperfect/wp_reader.h"

namespace lore {

// The body of a group of 0xD0 to 0xDF (the handler in kWpGroupClasses).
void WpGroupsBody(WpReader& r, WpGroup& g);

// The cell line end inside a table: the bytes the pass moves on by, counted
// from the line-end code right before `lineEnd` (a move back wraps around,
// as the reader's 32-bit positions do).
uint32_t WpTableLineEnd(WpReader& r, uint32_t lineEnd);

// The reader seen as the group bodies' environment.
class WpReaderGroupEnv final : public WpGroupEnvBase {
 public:
  explicit WpReaderGroupEnv(WpReader& r) : r_(r) {}

  WpInput& Input() override { return r_.input; }
  uint64_t Dispatch(uint64_t pos) override;
  bool Stopped() override { return r_.conv.stopCode != 0; }
  int16_t RecordStart() override { return WpRecordStart(r_); }
  WpState& State() override { return r_.conv.state; }
  CharFormat& ScratchChar() override { return r_.conv.scratchChar; }
  ParaFormat& ScratchPara() override { return r_.conv.scratchPara; }
  uint32_t& SuppressText() override { return r_.conv.suppressText; }
  uint8_t& TableMode() override { return r_.conv.tableMode; }
  uint8_t& InHeaderFooter() override { return r_.conv.inHeaderFooter; }
  uint8_t& TextSeen() override { return r_.conv.textSeen; }
  int16_t& IndentLeft() override { return r_.conv.indentLeft; }
  int16_t& IndentRight() override { return r_.conv.indentRight; }
  uint8_t& TocTabPending() override { return r_.conv.tocTabPending; }
  uint16_t& NoteNumber() override { return r_.conv.noteNumber; }
  uint8_t& SizeFont() override { return r_.conv.sizeFont; }
  WpFontTable& Fonts() override { return r_.conv.prefix.fonts; }
  uint32_t PictureTablePos() override { return r_.conv.prefix.pictureTablePos; }
  uint16_t PictureCount() override { return r_.conv.prefix.pictureCount; }
  WpGroupState& Groups() override;
  ParaFormat& BoxDefault(size_t kind) override;
  // The reader's own range runner (its nesting cap, step budget and range
  // end), with the hook after each code.
  void RunRange(uint64_t from, uint64_t to, EmbedHook after, void* data) override;

 private:
  WpReader& r_;
};

}  // namespace lore
