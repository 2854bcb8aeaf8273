/*
 * Builds bookmarks, object references and links for an import filter and writes them to the
 * current stream. Setters check their arguments and fill the caller's definition, then an insert
 * or begin function writes it out, and LinkEnd closes a link. What happens depends on the pass: in
 * the text pass most lookups are skipped and jump, query, object and program links open as empty
 * tokens. For object references and object links, set the class before the object, and any other
 * lorebank before both. The link kind, the popup depth and the open popup span are shared through
 * the builder context.
 */
#include "framework/link_builders.h"

#include <cstring>

#include "engine/requests.h"
#include "framework/builders_classes.h"
#include "framework/qrx_stream.h"
#include "framework/stream_writer.h"

namespace lore {
namespace {

uint32_t Bank() { return BuilderContext().lorebankHandle; }

// The empty link token: written where a link would open in the text pass,
// and as the end of every link.
void EmptyLinkWrite() {
  StreamWriter& w = CurrentStream();
  w.StreamByteWrite(kTokenLink);
  w.StreamByteWrite(kLinkEnd);
  w.StreamByteWrite(0);
}

// Finds a resource of a name and class, or creates (and closes) it. The id
// is written only when one was found or created.
void ResourceFindOrCreate(const char* name, uint16_t cls, uint32_t* id) {
  // A result of 0 means found. If the create fails as well, id keeps its old value, so a caller
  // that must notice this clears it first, as JumpLinkBegin does.
  if (ResourceFind(Bank(), name, cls, id) == 0) return;
  uint32_t handle = 0;
  if (ResourceCreate(Bank(), name, cls, 0, id, &handle) == 0) ResourceClose(handle);
}

// Copies a name accepted by BuilderNameRefused into a link name field.
void LinkNameCopy(char (&out)[kLinkNameSize], const char* name) {
  // The array reference accepts only fields of exactly kLinkNameSize, and the assert ties that
  // size to the limit the name was checked against.
  static_assert(kLinkNameSize == kBuilderNameSize, "link names share the builder limit");
  BuilderNameCopy(out, name);
}

void LinkKindSet(uint8_t kind) { BuilderContext().linkKind = kind; }

}  // namespace

// kBuildOk says that the arguments were accepted, not that an id was obtained. A caller that
// starts with id 0 can tell the difference, and BookmarkInsert refuses a 0.
int16_t BookmarkDefine(uint32_t* id, const char* name) {
  if (!id || BuilderNameRefused(name)) return kBuildRefused;
  if (TextPassOn()) {
    uint32_t handle = 0;
    if (ResourceCreate(Bank(), name, kClassBookmark, 0, id, &handle) == 0) ResourceClose(handle);
    return kBuildOk;
  }
  ResourceFindOrCreate(name, kClassBookmark, id);
  return kBuildOk;
}

int16_t BookmarkInsert(const uint32_t* id) {
  if (!id || *id == 0) return kBuildRefused;
  uint32_t definition = 0;
  // The span needs the bookmark definition that FILTERIMPORT creates in a levels pass; without it
  // nothing is written.
  if (FieldFind(Bank(), "", kKindBookmark, &definition) != 0) return kBuildRefused;
  // The largest 32-bit id has ten digits, so 16 bytes hold it with its NUL.
  char digits[16];
  DecimalFormat(*id, digits, sizeof digits);
  StreamWriter& w = CurrentStream();
  // The bookmark is a span whose content is the id in decimal: id 57 puts the two characters 57
  // between begin and end, without a NUL.
  SpanBeginWrite(w, definition);
  w.StreamBytesWrite(reinterpret_cast<const uint8_t*>(digits),
                     static_cast<uint16_t>(std::strlen(digits)));
  SpanEndWrite(w, definition);
  return kBuildOk;
}

int16_t ObjectRefClassSet(ObjectRefDef& def, const char* className) {
  if (TextPassOn()) return kBuildOk;
  if (BuilderNameRefused(className)) return kBuildRefused;
  def.ref.classId = ResourceIdLookup(className, kClassObjectClass);
  if (def.ref.classId == 0) return kBuildNotFound;
  // The class number read here is the resource class under which ObjectRefObjectSet looks up the
  // object, so this call has to come first.
  return ObjectClassNumberRead(def.ref.classId, &def.classNumber);
}

int16_t ObjectRefObjectSet(ObjectRefDef& def, const char* objectName) {
  if (BuilderNameRefused(objectName)) return kBuildRefused;
  if (TextPassOn()) return kBuildOk;
  def.ref.objectId = ResourceIdLookup(objectName, def.classNumber);
  return def.ref.objectId == 0 ? kBuildNotFound : kBuildOk;
}

int16_t ObjectRefWidthSet(ObjectRefDef& def, int16_t width) {
  // The field is unsigned; a width of -1 would otherwise be stored as 65535.
  if (width < 0) return kBuildRefused;
  def.ref.width = static_cast<uint16_t>(width);
  return kBuildOk;
}

int16_t ObjectRefHeightSet(ObjectRefDef& def, int16_t height) {
  if (height < 0) return kBuildRefused;
  def.ref.height = static_cast<uint16_t>(height);
  return kBuildOk;
}

int16_t ObjectRefInsert(ObjectRefDef& def) {
  // In the text pass the setters look up no ids, so the reference is written without asking for
  // them. In other passes both ids are required, and a reference lacking one is left out while the
  // result stays kBuildOk.
  if (TextPassOn() || (def.ref.classId != 0 && def.ref.objectId != 0))
    ObjectRefWrite(CurrentStream(), def.ref);
  return kBuildOk;
}

int16_t LinkStyleSet(LinkDef& def, const char* styleName) {
  if (!def.record || BuilderNameRefused(styleName)) return kBuildRefused;
  // Styles are resolved only when FullPassOn answers true; otherwise the record keeps the style it
  // had.
  if (!FullPassOn()) return kBuildOk;
  // A record reused for the next link must not keep the last link's style:
  // without a style no link opens.
  def.record->styleId = 0;
  if (ResourceFind(Bank(), styleName, kClassLinkStyle, &def.record->styleId) != 0)
    return kBuildRefused;
  return kBuildOk;
}

int16_t LinkDestinationSet(LinkDef& def, const char* name) {
  if (!def.record || BuilderNameRefused(name)) return kBuildRefused;
  // Only the name is kept here. JumpLinkBegin turns it into an id later, once it is settled
  // whether the link leads to another lorebank, so this may be called before or after
  // LinkLorebankSet.
  if (FullPassOn()) LinkNameCopy(def.record->destinationName, name);
  return kBuildOk;
}

int16_t LinkLorebankSet(LinkDef& def, const char* lorebankName) {
  if (!def.record || BuilderNameRefused(lorebankName)) return kBuildRefused;
  if (FullPassOn()) ResourceFindOrCreate(lorebankName, kClassOtherLorebank,
                                         &def.record->otherLorebank);
  return kBuildOk;
}

int16_t ObjectLinkClassSet(LinkDef& def, const char* className) {
  if (!def.record || BuilderNameRefused(className)) return kBuildRefused;
  if (TextPassOn()) return kBuildOk;
  LinkRecord& r = *def.record;
  // ResourceIdLookup is used only for targets in this lorebank. For another one the name itself
  // goes into the record, and no class number is read.
  if (r.otherLorebank != 0) {
    LinkNameCopy(r.className, className);
    return kBuildOk;
  }
  r.classId = ResourceIdLookup(className, kClassObjectClass);
  if (r.classId == 0) return kBuildNotFound;
  return ObjectClassNumberRead(r.classId, &def.classNumber);
}

int16_t ObjectLinkObjectSet(LinkDef& def, const char* objectName) {
  if (!def.record || BuilderNameRefused(objectName)) return kBuildRefused;
  if (TextPassOn()) return kBuildOk;
  LinkRecord& r = *def.record;
  if (r.otherLorebank != 0) {
    LinkNameCopy(r.objectName, objectName);
    return kBuildOk;
  }
  // Relies on the class number left by ObjectLinkClassSet for the same definition.
  r.objectId = ResourceIdLookup(objectName, def.classNumber);
  return r.objectId == 0 ? kBuildNotFound : kBuildOk;
}

int16_t PopupWidthSet(LinkDef& def, int16_t width) {
  if (!def.record || width < 0) return kBuildRefused;
  def.record->popupWidth = static_cast<uint16_t>(width);
  return kBuildOk;
}

int16_t PopupHeightSet(LinkDef& def, int16_t height) {
  if (!def.record || height < 0) return kBuildRefused;
  def.record->popupHeight = static_cast<uint16_t>(height);
  return kBuildOk;
}

int16_t LinkInsert(LinkDef& def) {
  if (!def.record) return kBuildRefused;
  // The record is written as it stands, so the begin functions set its kind, and any length it
  // needs, before they come here.
  LinkWrite(CurrentStream(), *def.record, 0, 0, 0);
  return kBuildOk;
}

int16_t JumpLinkBegin(LinkDef& def) {
  if (!def.record) return kBuildRefused;
  LinkRecord& r = *def.record;
  if (TextPassOn()) {
    EmptyLinkWrite();
  } else if (r.styleId != 0) {
    r.kind = kLinkJump;
    bool haveDestination = true;
    if (r.otherLorebank == 0) {
      // The destination's name gives way to its id; without an id there is
      // nothing to jump to and no link is written.
      r.destinationId = 0;
      // A destination that does not exist yet is created, so a link may come before the place it
      // jumps to. The id was zeroed because a failed create leaves it alone, and the id of an
      // earlier link would then pass as this one's.
      ResourceFindOrCreate(r.destinationName, kClassJumpDestination, &r.destinationId);
      haveDestination = r.destinationId != 0;
    }
    if (haveDestination) LinkInsert(def);
  }
  LinkKindSet(kLinkKindJump);
  return kBuildOk;
}

int16_t QueryLinkBegin(LinkDef& def) {
  if (!def.record) return kBuildRefused;
  LinkRecord& r = *def.record;
  if (TextPassOn()) {
    EmptyLinkWrite();
  } else if (r.styleId != 0) {
    LinkKindSet(kLinkKindQuery);
    r.kind = kLinkQuery;
    // The length stops at 2999, which keeps query text below 3000 and the scan inside the buffer
    // even when no NUL is present.
    r.textLength = static_cast<uint16_t>(strnlen(r.text, kLinkTextSize - 1));
    LinkInsert(def);
  }
  return kBuildOk;
}

int16_t ObjectLinkBegin(LinkDef& def) {
  if (!def.record) return kBuildRefused;
  LinkRecord& r = *def.record;
  if (TextPassOn()) {
    EmptyLinkWrite();
    LinkKindSet(kLinkKindObject);
    return kBuildOk;
  }
  // Which pair counts depends on the target: ids for this lorebank, names for another. These are
  // the same fields that the two object link setters fill in each case.
  const bool haveObject = r.otherLorebank == 0 ? (r.classId != 0 && r.objectId != 0)
                                               : (r.className[0] != 0 && r.objectName[0] != 0);
  if (r.styleId != 0 && haveObject) {
    r.kind = kLinkObject;
    LinkInsert(def);
    LinkKindSet(kLinkKindObject);
  }
  return kBuildOk;
}

int16_t ProgramLinkBegin(LinkDef& def) {
  if (!def.record) return kBuildRefused;
  LinkRecord& r = *def.record;
  if (TextPassOn()) {
    EmptyLinkWrite();
    LinkKindSet(kLinkKindProgram);
  } else if (r.styleId != 0) {
    LinkKindSet(kLinkKindProgram);
    r.kind = kLinkProgram;
    // The command is read up to its NUL, so one is forced into the last byte; a text that fills
    // the buffer loses its final character.
    r.text[kLinkTextSize - 1] = '\0';
    LinkInsert(def);
  }
  return kBuildOk;
}

int16_t PopupLinkBegin(LinkDef& def) {
  if (!def.record) return kBuildRefused;
  LinkRecord& r = *def.record;
  // Unlike the other links, a popup is written in full in the text pass too, even without a style.
  if (!TextPassOn() && r.styleId == 0) return kBuildOk;
  r.kind = kLinkPopup;
  LinkInsert(def);
  FilterContext& ctx = BuilderContext();
  // Only the outermost popup opens a span; nested ones just raise the depth. A span id of 0 means
  // that none is open, which is also the case when no popup definition is found.
  if (ctx.nestDepth <= 0) {
    ctx.nestDepth = 0;
    ctx.popupSpanId = 0;
    uint32_t span = 0;
    if (FieldFind(Bank(), "", kKindPopup, &span) == 0 && span != 0) {
      ctx.popupSpanId = span;
      SpanBeginWrite(CurrentStream(), span);
    }
  }
  ++ctx.nestDepth;
  return kBuildOk;
}

int16_t PopupBodyEnd() {
  FilterContext& ctx = BuilderContext();
  CurrentStream().StreamByteWrite(kCodeBodyEnd);
  if (ctx.nestDepth > 0) --ctx.nestDepth;
  // The span closes with the outermost body: after two begins the first end lowers the depth to 1
  // and writes only the body end code, and the second reaches 0 and ends the span. Clearing the id
  // keeps a further call from ending it twice.
  if (ctx.nestDepth == 0 && ctx.popupSpanId != 0) {
    SpanEndWrite(CurrentStream(), ctx.popupSpanId);
    ctx.popupSpanId = 0;
  }
  return kBuildOk;
}

int16_t LinkEnd() {
  // Every kind of link ends with the same empty token, so the kind being closed does not matter
  // here.
  EmptyLinkWrite();
  LinkKindSet(kLinkKindNone);
  return kBuildOk;
}

}  // namespace lore
