// The link codes: jump, query, object and program links over the text up
// to their end form or EL. A link is open only when its token was written,
// so that an end never stands without its begin; the text pass makes no
// links (its begin token would be an end token without a link).
#include "engine/requests.h"
#include "framework/filter_context.h"
#include "framework/link_builders.h"
#include "framework/stream_writer.h"
#include "tagged/content_codes.h"
#include "tagged/parse_errors.h"
#include "tagged/tagged_args.h"
#include "tagged/tagged_reader.h"

namespace lore {

namespace {

constexpr uint16_t kLinkBeginNested = 41;
constexpr uint16_t kInvalidQuery = 9;
constexpr TagCode kQueryBankLetters = MakeCode('N', 'T');

// Passes a builder's bytes on to the call's stream and counts them.
class CountingStream final : public StreamWriter {
 public:
  explicit CountingStream(StreamWriter& to) : to_(to) {}
  void StreamByteWrite(uint8_t b) override {
    ++count;
    to_.StreamByteWrite(b);
  }
  void StreamBlockWrite(const uint8_t* data, uint16_t length, uint16_t a, uint16_t b,
                        uint16_t c) override {
    to_.StreamBlockWrite(data, length, a, b, c);
  }
  uint32_t count = 0;

 private:
  StreamWriter& to_;
};

FilterContext& Ctx() { return *CurrentContext; }

// The link record of the running code, in the reader's own buffer; the
// engine's work buffer is locked around its use all the same.
class LinkScope {
 public:
  LinkScope() {
    void* buffer = nullptr;
    locked_ = WorkBufferLock(Ctx().workBuffer, &buffer) == 0;
    Reader.link = LinkRecord();
    def.record = &Reader.link;
  }
  ~LinkScope() {
    if (locked_) (void)WorkBufferUnlock(Ctx().workBuffer);
  }
  bool locked() const { return locked_; }
  LinkDef def;

 private:
  bool locked_ = false;
};

// Opens the link with its begin builder, unless one is open already.
void LinkOpen(LinkDef& def, int16_t (*begin)(LinkDef&), TagCode code) {
  FilterContext& ctx = Ctx();
  if (LinkOpenHere()) {
    ParseErrorReport(kLinkBeginNested, code);
    return;
  }
  if (ctx.textPass && !ctx.fullPass) return;
  StreamWriter* stream = ctx.stream;
  if (stream == nullptr) return;
  CountingStream counter(*stream);
  ctx.stream = &counter;
  (void)begin(def);
  ctx.stream = stream;
  LinkOpenHere() = counter.count > 0;
  if (!LinkOpenHere()) ctx.linkKind = kLinkKindNone;
}

bool StyleRead(LinkDef& def, TagCode code) {
  char style[kNameBufferSize];
  if (!NameRead(style, code)) return false;
  if (LinkStyleSet(def, style) != kBuildOk) {
    ParseErrorReport(parse_error::kUndefinedName, code);
    return false;
  }
  return true;
}

bool KeywordTake(char a, char b) {
  TaggedScanner& s = Reader.scanner;
  if (LetterFold(s.Peek(0)) != static_cast<uint8_t>(a) ||
      LetterFold(s.Peek(1)) != static_cast<uint8_t>(b))
    return false;
  s.Skip(2);
  return true;
}

void JumpLinkCode(TagCode code) {
  if (code.endForm) {
    OpenLinkEnd();
    return;
  }
  LinkScope scope;
  if (!scope.locked()) return;
  char name[kNameBufferSize];
  if (!ColonExpect(code) || !StyleRead(scope.def, code)) return;
  if (!CommaExpect(code) || !NameRead(name, code)) return;
  (void)LinkDestinationSet(scope.def, name);
  if (CommaOptional()) {
    if (!NameRead(name, code)) return;
    (void)LinkLorebankSet(scope.def, name);
  }
  LinkOpen(scope.def, JumpLinkBegin, code);
}

void QueryLinkCode(TagCode code) {
  if (code.endForm) {
    OpenLinkEnd();
    return;
  }
  LinkScope scope;
  if (!scope.locked()) return;
  if (!ColonExpect(code) || !StyleRead(scope.def, code) || !CommaExpect(code)) {
    ParseErrorReport(kInvalidQuery, code);
    return;
  }
  LongTextRead(Reader.link.text, kQueryLimit);
  if (CommaOptional()) {
    bool bankFollows = true;
    if (KeywordTake('R', 'H')) {
      Reader.link.flag = 1;
      bankFollows = CommaOptional();
    }
    if (bankFollows) {
      char bank[kNameBufferSize];
      if (NameRead(bank, kQueryBankLetters) && LinkLorebankSet(scope.def, bank) != kBuildOk)
        ParseErrorReport(parse_error::kUndefinedName, kQueryBankLetters);
    }
  }
  LinkOpen(scope.def, QueryLinkBegin, code);
}

void ObjectLinkCode(TagCode code) {
  if (code.endForm) {
    OpenLinkEnd();
    return;
  }
  LinkScope scope;
  if (!scope.locked()) return;
  char object[kNameBufferSize];
  char className[kNameBufferSize];
  if (!ColonExpect(code) || !StyleRead(scope.def, code)) return;
  if (!CommaExpect(code) || !NameRead(object, code)) return;
  if (!CommaExpect(code) || !NameRead(className, code)) return;
  if (CommaOptional()) {
    bool zoomFollows = true;
    if (Reader.scanner.Peek() == '"') {
      char bank[kNameBufferSize];
      if (NameRead(bank, code)) (void)LinkLorebankSet(scope.def, bank);
      zoomFollows = CommaExpect(code);
    }
    if (zoomFollows && KeywordTake('Z', 'M')) Reader.link.flag = 1;
  }
  if (ObjectLinkClassSet(scope.def, className) != kBuildOk ||
      ObjectLinkObjectSet(scope.def, object) != kBuildOk) {
    ParseErrorReport(parse_error::kUndefinedName, code);
    return;
  }
  LinkOpen(scope.def, ObjectLinkBegin, code);
}

void ProgramLinkCode(TagCode code) {
  if (code.endForm) {
    OpenLinkEnd();
    return;
  }
  LinkScope scope;
  if (!scope.locked()) return;
  if (!ColonExpect(code)) {
    TextAppend("<PR");
    return;
  }
  if (!StyleRead(scope.def, code) || !CommaExpect(code)) return;
  // The command is kept as data; nothing here runs it.
  LongTextRead(Reader.link.text, kCommandLimit);
  LinkOpen(scope.def, ProgramLinkBegin, code);
}

void LinkEndCode(TagCode) { OpenLinkEnd(); }

}  // namespace

void OpenLinkEnd() {
  if (LinkOpenHere()) (void)LinkEnd();
  LinkOpenHere() = false;
  Ctx().linkKind = kLinkKindNone;
}

void LinkCodesRegister(CodeTable& table) {
  CodeTableSet(table, 'J', 'L', JumpLinkCode);
  CodeTableSet(table, 'Q', 'L', QueryLinkCode);
  CodeTableSet(table, 'O', 'L', ObjectLinkCode);
  CodeTableSet(table, 'P', 'L', ProgramLinkCode);
  CodeTableSet(table, 'E', 'L', LinkEndCode);
}

void OpenSpansClose(TagCode code) {
  BodiesClose(code, false);
  bool open = Reader.linkOpen || Reader.openFieldCount > 0 || Reader.state.penId != 0;
  OpenLinkEnd();
  while (Reader.openFieldCount > 0) SpanEndWrite(CurrentStream(), Reader.openFields[--Reader.openFieldCount]);
  if (Reader.state.penId != 0) {
    SpanEndWrite(CurrentStream(), Reader.state.penId);
    Reader.state.penId = 0;
  }
  if (open) ParseErrorReport(parse_error::kLinkUnterminated, code);
}

}  // namespace lore
