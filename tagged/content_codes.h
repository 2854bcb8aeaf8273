// The content codes of the main file, registered into a code table: the
// format codes (character and paragraph formats, index and object kind
// marks) and the record and structure codes.
#pragma once

#include "tagged/code_table.h"

namespace lore {

void FormatCodesRegister(CodeTable& table);
void RecordCodesRegister(CodeTable& table);

// The comment code, in both files.
void CommentCode(TagCode code);

// What the end of a record, and the end of the file, close: an open header
// or footer (error 75), then the record's pending heading and its text.
void HeaderFooterForceEnd();
void RecordEnd();

}  // namespace lore
