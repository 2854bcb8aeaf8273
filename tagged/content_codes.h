// The content codes of the main file, registered into a code table: the
// format codes (character and paragraph formats, index and object kind
// marks) and the record and structure codes.
#pragma once

#include "tagged/code_table.h"

namespace lore {

void FormatCodesRegister(CodeTable& table);
void RecordCodesRegister(CodeTable& table);
void SpanCodesRegister(CodeTable& table);
void LinkCodesRegister(CodeTable& table);
void BodyCodesRegister(CodeTable& table);
void ObjectReferenceCodesRegister(CodeTable& table);

// Ends every open note and popup body as its end code would (error 47 for
// each when `report`), a popup's link with it.
void BodiesClose(TagCode code, bool report);
// Drops the text of the open bodies (it did not fit) and takes back what
// they opened.
void BodiesDrop();

// Ends the open link, field spans and highlighter of the record (error 40
// when there was one), so that every record is a well-formed stream.
void OpenSpansClose(TagCode code);
// Ends the open link, when there is one.
void OpenLinkEnd();

// The comment code, in both files.
void CommentCode(TagCode code);

// What the end of a record, and the end of the file, close: an open header
// or footer (error 75), then the record's pending heading and its text.
void HeaderFooterForceEnd();
void RecordEnd(TagCode code);

}  // namespace lore
