// The object reference OB: a picture or other object placed in the text,
// with its size and border.
#include "framework/filter_context.h"
#include "framework/link_builders.h"
#include "tagged/content_codes.h"
#include "tagged/format_readers.h"
#include "tagged/parse_errors.h"
#include "tagged/tagged_args.h"
#include "tagged/tagged_reader.h"

namespace lore {

namespace {

bool BorderKeywordAhead() {
  TaggedScanner& s = Reader.scanner;
  return LetterFold(s.Peek(0)) == 'B' && LetterFold(s.Peek(1)) == 'R';
}

// "BR" then ',' (the grammar's form) or ':' (the border text as writers
// give it), then the border values.
void BorderTake(ObjectRefDef& def) {
  Reader.scanner.Skip(2);
  if (!ColonOptional() && !CommaExpect(kFileCode)) return;
  BorderValuesRead(def.ref.border, kFileCode);
}

// A measure that must not be negative: false (error 44 when negative) ends
// the code with nothing written.
bool SizeItem(int16_t* twips, TagCode code) {
  if (!MeasureItemRead(twips, code)) return false;
  if (*twips < 0) {
    ParseErrorReport(parse_error::kNegative, code);
    return false;
  }
  return true;
}

void ObjectReferenceCode(TagCode code) {
  ObjectRefDef def;
  char object[kNameBufferSize];
  char className[kNameBufferSize];
  if (!ColonExpect(code) || !NameRead(object, code)) return;
  if (!CommaExpect(code) || !NameRead(className, code)) return;
  if (ObjectRefClassSet(def, className) != kBuildOk) {
    ParseErrorReport(parse_error::kClassName, code);
    return;
  }
  (void)ObjectRefObjectSet(def, object);
  if (CommaOptional()) {
    if (BorderKeywordAhead()) {
      BorderTake(def);
    } else {
      int16_t width = 0;
      if (!SizeItem(&width, code)) return;
      (void)ObjectRefWidthSet(def, width);
      if (CommaExpect(code)) {
        int16_t height = 0;
        if (!SizeItem(&height, code)) return;
        (void)ObjectRefHeightSet(def, height);
        if (CommaOptional() && BorderKeywordAhead()) BorderTake(def);
      }
    }
  }
  (void)ObjectRefInsert(def);
}

}  // namespace

void ObjectReferenceCodesRegister(CodeTable& table) {
  CodeTableSet(table, 'O', 'B', ObjectReferenceCode);
}

}  // namespace lore
