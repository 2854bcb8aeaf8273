#include "wordwin/ww_read_state.h"

namespace lore {

constexpr uint16_t kStyleInitialSize = 200;  // 10 points

WfwCharState WfwStyleCharStateInit() {
  WfwCharState s;
  CharFormatInit(s.chr);
  s.chr.size = kStyleInitialSize;
  return s;
}

void WfwReader::PassReset() {
  fontCount = 0;
  fontIds.fill(0);
  sheet = WfwStyleSheet();
  for (auto& def : styleDefs) def.reset();
  for (auto& name : styleNames) name.clear();
  styleNamed.reset();
  styleInProgress.reset();
  styleCharStates.fill(WfwStyleCharStateInit());
  styleNameBuffer.clear();
  errorCode = 0;
  engineFailed = false;
  current = WfwCharState();
  CharFormatInit(current.chr);
  paragraph = WfwStyleCharStateInit();
  inTable = 0;
  cellWordEnd = 0;
  cellBreak = 0;
  rowEndMark = 0;
  merger = nullptr;
  textWindowStart = 0;
  textWindowLength = 0;
  inMainText = 1;
  inFieldCode = 0;
  fieldDepth = 0;
  fieldCodeMask = 0;
  previousChar = 0;
  linkCountdown = 0;
  currentLevel = 0;
  progressCount = 0;
  lastParagraphStyle = 223;
  paragraphJustification = 0;
  linkOpen = false;
  oleObjectPending = false;
  sequenceNumber = 1;
  if (!scratchLink) scratchLink.reset(new LinkRecord());
  bookmarkNames.clear();
  paraStyleIds.fill(0);
  paraStyleLooked.reset();
}

}  // namespace lore
