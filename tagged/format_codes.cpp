// The content codes that format text: each reads its arguments and writes
// one token at the current point of the record, header or footer text.
#include <cstdint>

#include "framework/builders_styles.h"
#include "framework/qrx_stream.h"
#include "framework/stream_writer.h"
#include "tagged/content_codes.h"
#include "tagged/format_readers.h"
#include "tagged/parse_errors.h"
#include "tagged/tagged_args.h"
#include "tagged/tagged_reader.h"

namespace lore {

namespace {

constexpr uint16_t kObjectKindOfEndForm = 63;

struct ObjectKindMark {
  char a;
  char b;
  uint16_t kind;
};

constexpr ObjectKindMark kKindMarks[] = {{'G', 'P', 1}, {'G', 'D', 2}, {'G', 'T', 3},
                                         {'G', 'I', 4}, {'G', 'F', 5}, {'G', 'A', 6},
                                         {'G', 'M', 7}, {'G', 'Q', 8}};

StreamWriter& Out() { return CurrentStream(); }
CharFormat& Chr() { return Reader.charFormat; }
ParaFormat& Para() { return Reader.paraFormat; }

// Turns a reader's outcome into the presence mask of the token: 0 returns the attribute to the
// style, and the bit says that the value counts. kFailedValue keeps the bit, so a size that could
// not be read goes out as an explicit 0.
uint16_t PresenceOf(ValueRead read, uint16_t bit) {
  return read == ValueRead::kStyleValue ? 0 : bit;
}

// Changes one bit of the running attributes and leaves the other toggles alone. The token is
// written whatever SignRead returns. The presence is kept in Reader, not in a local, so it
// outlasts this call.
void ToggleCode(TagCode code) {
  const AttributeToggle* t = AttributeToggleFind(code);
  if (t == nullptr) return;
  uint8_t bit = 0;
  (void)SignRead(&Reader.togglePresence, &bit, code);
  Chr().attributes =
      static_cast<uint8_t>(bit ? (Chr().attributes | t->bit) : (Chr().attributes & ~t->bit));
  t->write(Out(), Reader.togglePresence, Chr());
}

void FontCode(TagCode code) {
  const ValueRead read = FontRead(Chr(), code);
  CharFontWrite(Out(), PresenceOf(read, kHasFont), Chr());
}

void SizeCode(TagCode code) {
  const ValueRead read = SizeRead(Chr(), code);
  CharSizeWrite(Out(), PresenceOf(read, kHasSize), Chr());
}

// The letters choose both the colour that is filled and the token that is written. On kNothing no
// token goes out, though components read before the fault stay in the running format.
void ColorCode(TagCode code) {
  const bool text = code.Is('F', 'C');
  const ValueRead read = ColorRead(text ? Chr().color : Chr().backColor, code);
  if (read == ValueRead::kNothing) return;
  if (text) {
    CharColorWrite(Out(), PresenceOf(read, kHasColor), Chr());
  } else {
    CharBackColorWrite(Out(), PresenceOf(read, kHasBackColor), Chr());
  }
}

// An end form or SS writes presence 0 and leaves the stored offset as it was. SP stores the
// measure negated and SB stores it as read, so 60 twips become -60 or 60.
void OffsetCode(TagCode code) {
  if (code.endForm || code.Is('S', 'S')) {
    CharOffsetWrite(Out(), 0, Chr());
    return;
  }
  if (OffsetRead(&Chr().offset, code.Is('S', 'P'), code) != ValueRead::kValue) return;
  CharOffsetWrite(Out(), kHasOffset, Chr());
}

// The end form takes no name and writes style id 0; the opening form must name a style that is
// already defined.
void CharStyleCode(TagCode code) {
  if (code.endForm) {
    CharStyleIdWrite(Out(), 0);
    return;
  }
  char name[kNameBufferSize];
  if (!ColonExpect(code) || !NameRead(name, code)) return;
  uint32_t id = 0;
  if (CharStyleIdGet(&id, name) == kBuildNotFound) {
    ParseErrorReport(parse_error::kUndefinedName, code);
    return;
  }
  (void)CharStyleApply(id);
}

void ParaStyleCode(TagCode code) {
  char name[kNameBufferSize];
  if (!ColonExpect(code) || !NameRead(name, code)) return;
  uint32_t id = 0;
  if (ParaStyleIdGet(&id, name) == kBuildNotFound) {
    ParseErrorReport(parse_error::kUndefinedName, code);
    return;
  }
  (void)ParaStyleApply(id);
}

// The token goes out even after a fault, because JustifyRead sets 0 before it looks at the input.
void JustifyCode(TagCode code) {
  (void)JustifyRead(Para(), code);
  ParaJustifyWrite(Out(), Para());
}

// MeasureRead's result can be ignored because it zeroes the field first: a code without a measure
// writes 0. The final branch stands for AP, the only other code registered with this handler.
void MeasureCode(TagCode code) {
  if (code.Is('L', 'H')) {
    (void)MeasureRead(&Para().lineHeight, code);
    ParaLineHeightWrite(Out(), Para());
  } else if (code.Is('L', 'W')) {
    (void)MeasureRead(&Para().width, code);
    ParaWidthWrite(Out(), Para());
  } else if (code.Is('B', 'P')) {
    (void)MeasureRead(&Para().spaceBefore, code);
    ParaSpaceBeforeWrite(Out(), Para());
  } else {
    (void)MeasureRead(&Para().spaceAfter, code);
    ParaSpaceAfterWrite(Out(), Para());
  }
}

void LineSpacingCode(TagCode code) {
  LineSpacingRead(Para(), code);
  ParaLineSpacingWrite(Out(), Para());
}

void IndentsCode(TagCode code) {
  IndentsRead(Para(), code);
  ParaIndentsWrite(Out(), Para());
}

void TabsCode(TagCode code) {
  TabsRead(Para(), code);
  ParaTabsWrite(Out(), Para());
}

// Values that are not given keep what the running format held, so a short list builds on the
// border before it.
void BorderCode(TagCode code) {
  BorderRead(Para(), code);
  ParaBorderWrite(Out(), Para());
}

// Presence 0 gives the plain mark; otherwise the bit selects plus or minus. The mark goes into the
// text as a byte, not through a token writer.
void IndexCode(TagCode code) {
  uint16_t presence = 0;
  uint8_t bit = 0;
  // After a faulty sign the mark is the plain one.
  uint8_t mark = kCodeIndexMark;
  if (SignRead(&presence, &bit, code) && presence != 0) {
    mark = bit ? kCodeIndexMarkPlus : kCodeIndexMarkMinus;
  }
  TextByteAppend(mark);
}

// The letters are matched before the end form is considered, so the end form of each code in
// kKindMarks writes the same kind, 63.
void ObjectKindCode(TagCode code) {
  for (const ObjectKindMark& m : kKindMarks) {
    if (!code.Is(m.a, m.b)) continue;
    ObjectKindWrite(Out(), code.endForm ? kObjectKindOfEndForm : m.kind);
    return;
  }
}

}  // namespace

// Toggles and object kinds are registered from their tables, so a new row there needs no line
// here. Handlers that serve several codes tell them apart by their letters: a code added to
// MeasureCode without its own branch would be taken for AP.
void FormatCodesRegister(CodeTable& table) {
  AttributeTogglesEach(
      [&](const AttributeToggle& t) { CodeTableSet(table, t.a, t.b, ToggleCode); });
  for (const ObjectKindMark& m : kKindMarks) CodeTableSet(table, m.a, m.b, ObjectKindCode);
  CodeTableSet(table, 'F', 'T', FontCode);
  CodeTableSet(table, 'P', 'T', SizeCode);
  CodeTableSet(table, 'F', 'C', ColorCode);
  CodeTableSet(table, 'B', 'C', ColorCode);
  CodeTableSet(table, 'S', 'P', OffsetCode);
  CodeTableSet(table, 'S', 'B', OffsetCode);
  CodeTableSet(table, 'S', 'S', OffsetCode);
  CodeTableSet(table, 'C', 'S', CharStyleCode);
  CodeTableSet(table, 'P', 'S', ParaStyleCode);
  CodeTableSet(table, 'J', 'U', JustifyCode);
  CodeTableSet(table, 'L', 'H', MeasureCode);
  CodeTableSet(table, 'L', 'W', MeasureCode);
  CodeTableSet(table, 'B', 'P', MeasureCode);
  CodeTableSet(table, 'A', 'P', MeasureCode);
  CodeTableSet(table, 'L', 'S', LineSpacingCode);
  CodeTableSet(table, 'I', 'N', IndentsCode);
  CodeTableSet(table, 'T', 'S', TabsCode);
  CodeTableSet(table, 'B', 'R', BorderCode);
  CodeTableSet(table, 'I', 'X', IndexCode);
}

}  // namespace lore
