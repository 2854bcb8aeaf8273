// Links, object references and bookmarks: builders that put them into the
// running record's stream while making sure the lorebank holds what they
// name (link styles, other lorebanks, jump destinations, bookmarks, object
// classes and objects).
//
// A filter fills a LinkRecord or an ObjectRef with the setters, calls the
// begin or insert builder, writes the anchor text and ends a link with
// LinkEnd. Results as in builders_common.h. Program and query links are
// carried as data only.
#pragma once

#include <cstdint>

#include "framework/builders_common.h"
#include "framework/format_records.h"

namespace lore {

struct LinkDef {
  LinkRecord* record = nullptr;  // the link being built
  uint16_t classNumber = 0;      // object links: the object's class
};

struct ObjectRefDef {
  ObjectRef ref;
  uint16_t classNumber = 0;
};

// Bookmarks (class 34): finds or creates the bookmark of a name; inserts
// the bookmark span (the anonymous bookmark definition around the id in
// decimal). BookmarkInsert: 1 for id 0 or without the definition.
int16_t BookmarkDefine(uint32_t* id, const char* name);
int16_t BookmarkInsert(const uint32_t* id);

// Object references.
int16_t ObjectRefClassSet(ObjectRefDef& def, const char* className);
int16_t ObjectRefObjectSet(ObjectRefDef& def, const char* objectName);
int16_t ObjectRefWidthSet(ObjectRefDef& def, int16_t width);
int16_t ObjectRefHeightSet(ObjectRefDef& def, int16_t height);
// Writes the reference in the text pass, or when class and object are known.
int16_t ObjectRefInsert(ObjectRefDef& def);

// Link setters.
int16_t LinkStyleSet(LinkDef& def, const char* styleName);
int16_t LinkDestinationSet(LinkDef& def, const char* name);
int16_t LinkLorebankSet(LinkDef& def, const char* lorebankName);
int16_t ObjectLinkClassSet(LinkDef& def, const char* className);
int16_t ObjectLinkObjectSet(LinkDef& def, const char* objectName);
int16_t PopupWidthSet(LinkDef& def, int16_t width);
int16_t PopupHeightSet(LinkDef& def, int16_t height);

// Writes the link token of the record as it stands.
int16_t LinkInsert(LinkDef& def);

// Begin builders: each opens its kind of link, or in the text pass writes
// the empty link token 22, 0, 0; a link that lacks its style (or, for jump
// and object links, its destination or object) writes nothing.
int16_t JumpLinkBegin(LinkDef& def);
int16_t QueryLinkBegin(LinkDef& def);
int16_t ObjectLinkBegin(LinkDef& def);
int16_t ProgramLinkBegin(LinkDef& def);
// A popup: the popup token and, for the outermost popup, the span begin of
// the anonymous popup definition; raises the nesting depth. The body
// follows; PopupBodyEnd closes it.
int16_t PopupLinkBegin(LinkDef& def);
// Ends the innermost popup body (code 11), lowers the nesting depth and,
// when the outermost body ends, writes the span end of its span begin (only
// when that was written).
int16_t PopupBodyEnd();
// The link end token 22, 0, 0; no link is open afterwards.
int16_t LinkEnd();

}  // namespace lore
