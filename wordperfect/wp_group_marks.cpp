#include "wordperfect/wp_group_marks.h"

#include <cstdio>
#include <cstring>

#include "framework/builders_common.h"
#include "framework/qrx_stream.h"
#include "platform/bytes.h"

namespace lore {

namespace {

// 0xD7 subfunctions.
constexpr uint8_t kSubHeadingMark = 0;
constexpr uint8_t kSubContentsEntry = 2;
constexpr uint8_t kSubCrossReference = 7;
constexpr uint8_t kSubCrossTarget = 8;
constexpr uint8_t kLevelLimit = 16;  // level bytes of 16 and more mark nothing
constexpr size_t kCrossRefNameOffset = 1;  // one byte before the name
constexpr uint8_t kContentsTabType = 0x22; // right alignment, leader 2
constexpr int16_t kKindJumpTarget = 6;
constexpr char kJumpLinkStyle[] = "JumpLink";

// 0xD8 subfunctions.
constexpr uint8_t kSubDateText = 0;
constexpr uint8_t kSubDateEmbedded = 1;
constexpr uint64_t kDateEmbeddedOffset = 17;
constexpr uint8_t kSubDateEmbeddedShort = 2;
constexpr uint64_t kDateEmbeddedShortOffset = 2;
constexpr uint8_t kSubDatePage = 3;
// Object kinds written in headers and footers.
constexpr uint16_t kObjectKindPage = 1;
constexpr uint16_t kObjectKindDate = 2;
constexpr uint16_t kObjectKindTime = 3;

// 0xD9.
constexpr uint8_t kSubComment = 2;
constexpr uint64_t kCommentTextOffset = 3;
constexpr char kCommentField[] = "Comment";

// 0xDB: 35 bytes, the style name from offset 12.
constexpr uint8_t kSubStyleOn = 0;
constexpr size_t kStyleRecordSize = 35;
constexpr size_t kStyleNameOffset = 12;

constexpr const char* kMonthNames[12] = {"January", "February", "March",     "April",
                                         "May",     "June",     "July",      "August",
                                         "September", "October", "November", "December"};
constexpr const char* kDayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                      "Thursday", "Friday", "Saturday"};

// Reads a NUL-terminated name from `pos` up to `end` into out (at most 127
// characters kept, always terminated); returns the position behind the NUL,
// or `end` when there is none.
uint64_t NameRead(WpGroupEnv& env, uint64_t pos, uint64_t end, char (&out)[kWpMarkNameSize]) {
  size_t n = 0;
  out[0] = 0;
  for (; pos < end; ++pos) {
    uint8_t b = 0;
    if (!env.Input().ByteAt(pos, b)) return end;
    if (b == 0) return pos + 1;
    if (n + 1 < kWpMarkNameSize) out[n++] = static_cast<char>(b);
    out[n] = 0;
  }
  return end;
}

// While the text of a comment or a cross-reference is read, line and page
// ends become paragraph ends inside the record: a span or link must not be
// split across records.
class InlineText {
 public:
  explicit InlineText(WpGroupEnv& env) : ctx_(env.Context()) { ++ctx_.nestDepth; }
  ~InlineText() { --ctx_.nestDepth; }
  InlineText(const InlineText&) = delete;
  InlineText& operator=(const InlineText&) = delete;

 private:
  FilterContext& ctx_;
};

void LinkClose(WpGroupEnv& env) {
  StreamWriter& w = env.Stream();
  w.StreamByteWrite(kTokenLink);
  w.StreamByteWrite(kLinkEnd);
  w.StreamByteWrite(0);
  env.Context().linkKind = kLinkKindNone;
}

// A jump destination of that name: found, else made (and closed).
uint32_t DestinationFindOrMake(WpGroupBank& bank, const char* name) {
  uint32_t id = 0;
  if (bank.ResourceFind(name, kClassJumpDestination, id) == 0) return id;
  uint32_t handle = 0;
  id = 0;
  if (bank.ResourceCreate(name, kClassJumpDestination, 0, id, handle) != 0) return 0;
  bank.ResourceClose(handle);
  return id;
}

void HeadingMark(WpGroupEnv& env, uint8_t level) {
  if (level >= kLevelLimit) return;
  char name[16];
  std::snprintf(name, sizeof name, "Heading %i", (level & 0x0F) + 1);
  uint32_t id = 0;
  if (env.Bank().LevelFind(name, id) != 0) return;
  FilterContext& ctx = env.Context();
  env.Bank().RecordLevelSet(ctx.recordName, id);
  ctx.paraPending = 1;
  env.Stream().StreamByteWrite(kCodeHeading);
}

void ContentsEntry(WpGroupEnv& env, uint8_t level) {
  if (level >= kLevelLimit) return;
  env.TocTabPending() = 1;
  ParaFormat& p = env.ScratchPara();
  p.tabCount = 1;
  p.tabs[0] = TabStop{kTabPositionRight, kContentsTabType};
  ParaTabsWrite(env.Stream(), p);
}

void CrossReference(WpGroupEnv& env, const WpGroupCall& call) {
  char name[kWpMarkNameSize];
  const uint64_t textPos =
      NameRead(env, call.DataPos() + kCrossRefNameOffset, call.DataEnd(), name);
  WpGroupBank& bank = env.Bank();
  uint32_t style = 0;
  uint32_t destination = 0;
  if (env.Context().fullPass) {
    destination = DestinationFindOrMake(bank, name);
    if (bank.ResourceFind(kJumpLinkStyle, kClassLinkStyle, style) != 0) return;
  }
  // The jump link to a destination of this lorebank: style, lorebank 0, id.
  StreamWriter& w = env.Stream();
  w.StreamByteWrite(kTokenLink);
  w.StreamByteWrite(kLinkJump);
  w.StreamByteWrite(kLinkHeadSize + kLongSize);
  StreamLongWrite(w, style);
  StreamLongWrite(w, 0);
  StreamLongWrite(w, destination);
  {
    InlineText inLine(env);
    WpEmbeddedRun(env, textPos, call.DataEnd());
  }
  LinkClose(env);
}

void CrossTarget(WpGroupEnv& env, const WpGroupCall& call) {
  WpGroupBank& bank = env.Bank();
  uint32_t span = 0;
  if (bank.FieldFind("", kKindJumpTarget, span) != 0) return;
  StreamWriter& w = env.Stream();
  SpanBeginWrite(w, span);
  char name[kWpMarkNameSize];
  NameRead(env, call.DataPos(), call.DataEnd(), name);
  uint32_t id = 0;
  if (env.Context().fullPass) {
    id = DestinationFindOrMake(bank, name);
  } else {
    // The text pass makes the destination without looking for it; one that
    // exists already gives no id, and then no number is written.
    uint32_t handle = 0;
    if (bank.ResourceCreate(name, kClassJumpDestination, 0, id, handle) == 0)
      bank.ResourceClose(handle);
    else
      id = 0;
  }
  if (id != 0) {
    char text[16];
    std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(id));
    WpTextWrite(env, text);
  }
  SpanEndWrite(w, span);
}

// Appends text to a date, keeping the bound.
void DateAppend(std::string& out, const char* text) {
  for (const char* p = text; *p && out.size() + 1 < kWpDateTextSize; ++p) out.push_back(*p);
}

void DateNumber(std::string& out, char prefix, int value) {
  char text[16];
  if (prefix == '%') std::snprintf(text, sizeof text, "%02i", value);
  else if (prefix == '$') std::snprintf(text, sizeof text, "%2i", value);
  else std::snprintf(text, sizeof text, "%i", value);
  DateAppend(out, text);
}

void DateName(std::string& out, char prefix, const char* name) {
  char text[16];
  std::snprintf(text, sizeof text, prefix ? "%.3s" : "%s", name);
  DateAppend(out, text);
}

bool IsDateChar(uint8_t c) { return c >= '1' && c <= '6'; }
bool IsTimeChar(uint8_t c) { return c == '0' || (c >= '7' && c <= '9'); }

// The format of a date code: from the data's start up to its NUL or the
// group's end.
size_t DateFormatRead(WpGroupEnv& env, const WpGroupCall& call, uint8_t* out, size_t size) {
  size_t n = 0;
  for (uint64_t pos = call.DataPos(); pos < call.DataEnd() && n < size; ++pos) {
    uint8_t b = 0;
    if (!env.Input().ByteAt(pos, b) || b == 0) break;
    out[n++] = b;
  }
  return n;
}

// Longest date format looked at.
constexpr size_t kDateFormatMax = 256;

void DateText(WpGroupEnv& env, const WpGroupCall& call) {
  uint8_t format[kDateFormatMax];
  const size_t n = DateFormatRead(env, call, format, sizeof format);
  StreamWriter& w = env.Stream();
  if (env.Context().objectMode) {
    // In a header or footer the date and time are placeholders.
    const WpDateParts parts = WpDatePartsOf(format, n);
    if (parts.date && parts.time) {
      ObjectKindWrite(w, parts.dateFirst ? kObjectKindDate : kObjectKindTime);
      ObjectKindWrite(w, parts.dateFirst ? kObjectKindTime : kObjectKindDate);
    } else if (parts.date) {
      ObjectKindWrite(w, kObjectKindDate);
    } else if (parts.time) {
      ObjectKindWrite(w, kObjectKindTime);
    }
    return;
  }
  std::tm now{};
  env.LocalTime(now);
  WpTextWrite(env, WpDateText(format, n, now).c_str());
}

}  // namespace

std::string WpDateText(const uint8_t* format, size_t n, const std::tm& when) {
  std::string out;
  char prefix = 0;
  for (size_t i = 0; i < n; ++i) {
    const char c = static_cast<char>(format[i]);
    if (c == '%' || c == '$') {
      prefix = c;
      continue;
    }
    switch (c) {
      case '0': DateAppend(out, when.tm_hour < 12 ? "am" : "pm"); break;
      case '1': DateNumber(out, prefix, when.tm_mday); break;
      case '2': DateNumber(out, prefix, when.tm_mon + 1); break;
      case '3': DateName(out, prefix, kMonthNames[(when.tm_mon % 12 + 12) % 12]); break;
      case '4': {
        char text[16];
        std::snprintf(text, sizeof text, "%4i", when.tm_year + 1900);
        DateAppend(out, text);
        break;
      }
      case '5': DateNumber(out, prefix, (when.tm_year + 1900) % 100); break;
      case '6': DateName(out, prefix, kDayNames[(when.tm_wday % 7 + 7) % 7]); break;
      case '7': DateNumber(out, prefix, when.tm_hour); break;
      case '8': {
        int hour = when.tm_hour;
        while (hour > 12) hour -= 12;
        DateNumber(out, prefix, hour);
        break;
      }
      case '9': {
        char text[8];
        std::snprintf(text, sizeof text, "%02i", when.tm_min);
        DateAppend(out, text);
        break;
      }
      default:
        if (static_cast<uint8_t>(c) >= 32) {
          const char one[2] = {c, 0};
          DateAppend(out, one);
        }
        break;
    }
    prefix = 0;
  }
  return out;
}

WpDateParts WpDatePartsOf(const uint8_t* format, size_t n) {
  WpDateParts parts;
  size_t lastDate = 0;
  size_t lastTime = 0;
  for (size_t i = 0; i < n; ++i) {
    if (IsDateChar(format[i])) {
      parts.date = true;
      lastDate = i;
    } else if (IsTimeChar(format[i])) {
      parts.time = true;
      lastTime = i;
    }
  }
  parts.dateFirst = !(parts.date && parts.time) || lastDate < lastTime;
  return parts;
}

void WpMarkedTextGroup(WpGroupEnv& env, WpGroupCall& call) {
  uint8_t level = 0;
  switch (call.sub) {
    case kSubHeadingMark:
    case kSubContentsEntry:
      if (call.length <= kWpGroupFrame || !env.Input().ByteAt(call.DataPos(), level)) return;
      if (call.sub == kSubHeadingMark) HeadingMark(env, level);
      else ContentsEntry(env, level);
      break;
    case kSubCrossReference: CrossReference(env, call); break;
    case kSubCrossTarget: CrossTarget(env, call); break;
    default: break;
  }
}

void WpDateGroup(WpGroupEnv& env, WpGroupCall& call) {
  switch (call.sub) {
    case kSubDateText: DateText(env, call); break;
    case kSubDateEmbedded:
      WpEmbeddedRun(env, call.DataPos() + kDateEmbeddedOffset, call.DataEnd());
      break;
    case kSubDateEmbeddedShort:
      WpEmbeddedRun(env, call.DataPos() + kDateEmbeddedShortOffset, call.DataEnd());
      break;
    case kSubDatePage:
      if (env.Context().objectMode) ObjectKindWrite(env.Stream(), kObjectKindPage);
      break;
    default: break;
  }
}

void WpCommentGroup(WpGroupEnv& env, WpGroupCall& call) {
  if (call.sub != kSubComment) return;
  uint32_t id = 0;
  const bool found = env.Bank().FieldFind(kCommentField, kKindField, id) == 0;
  if (found) SpanBeginWrite(env.Stream(), id);
  // The last byte before the closing length is not part of the text.
  const uint64_t end = call.DataEnd() > call.DataPos() ? call.DataEnd() - 1 : call.DataEnd();
  {
    InlineText inLine(env);
    WpEmbeddedRun(env, call.DataPos() + kCommentTextOffset, end);
  }
  if (found) SpanEndWrite(env.Stream(), id);
}

void WpStyleGroup(WpGroupEnv& env, WpGroupCall& call) {
  if (call.sub != kSubStyleOn) return;
  // The record as far as the group holds it (a style group is often shorter
  // than the 35 bytes); the name ends at the record's end at the latest.
  uint8_t record[kStyleRecordSize] = {};
  const uint64_t data = call.DataEnd() - call.DataPos();
  const size_t n = data < kStyleRecordSize ? static_cast<size_t>(data) : kStyleRecordSize;
  if (n <= kStyleNameOffset || !env.Input().ReadAt(call.DataPos(), record, n)) return;
  record[n < kStyleRecordSize ? n : kStyleRecordSize - 1] = 0;
  const char* name = reinterpret_cast<const char*>(record + kStyleNameOffset);
  CharStyleIdWrite(env.Stream(), env.Bank().CharStyleId(name));
}

}  // namespace lore
