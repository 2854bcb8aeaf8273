// The link token of the tagged-text export: jump, query, object, popup and
// program links and their end, with the link style defined on the way.
#include <cstring>

#include "engine/requests.h"
#include "export/token_decoders.h"
#include "framework/filter_context.h"
#include "tagged/tag_writer_objects.h"
#include "tagged/tag_writer_output.h"
#include "tagged/tag_writer_seen.h"
#include "tagged/tag_writer_state.h"
#include "tagged/tag_writer_styles.h"
#include "tagged/tag_writer_tokens.h"

namespace lore {

namespace {

// Null when no writer runs; TagWrite drops output to a null file, so callers need no test of their
// own.
BufferedFile* MainOut() { return CurrentTagWriter ? CurrentTagWriter->mainFile : nullptr; }

// A name, or the empty text when it cannot be read.
void NameOrEmpty(uint32_t id, char (&out)[256]) {
  if (!ResourceNameRead(id, out)) out[0] = '\0';
}

}  // namespace

// Decodes one link token into link_ and writes its code while the work buffer is locked. Returns 0
// once LinkRead has had the token, even if it could not be decoded and nothing was written, and 1
// when the lock failed and the token was passed over.
int16_t TagTokenWriter::LinkTokenHandle() {
  void* buffer = nullptr;
  if (WorkBufferLock(CurrentContext->workBuffer, &buffer) != 0) {
    // The token is passed over by its length: kind, length, data.
    uint8_t kind = 0;
    // The kind byte has to be taken before the length can be read; if it cannot be read, nothing
    // is dropped.
    if (HostByteGet(kind) == 0) CurrentContext->reader->StreamBytesDrop(
        StreamLengthRead(*CurrentContext->reader));
    return 1;
  }
  if (LinkRead(*CurrentContext->reader, link_) == kLinkDecoded) LinkWrite();
  WorkBufferUnlock(CurrentContext->workBuffer);
  return 0;
}

// Turns link_ into one code in the main file. The end of a link needs no names and leaves first;
// the other kinds share the lookup of the style and of the other lorebank's name.
void TagTokenWriter::LinkWrite() {
  BufferedFile* out = MainOut();
  const LinkRecord& link = link_;
  if (link.kind == kLinkEnd) {
    TagText(out, "<EL>");
    return;
  }
  char style[256];
  const bool styleNamed = ResourceNameRead(link.styleId, style);
  // The definition goes to the definition file at the style's first use only. The name is tested
  // first, so a style without a readable name never reaches the seen check.
  if (styleNamed && SeenIdCheck(link.styleId) == 0)
    CharStyleDefinitionWrite(link.styleId, "LK", style);
  if (!styleNamed) style[0] = '\0';
  char other[256] = {};
  const bool otherNamed = link.otherLorebank != 0 && ResourceNameRead(link.otherLorebank, other);

  switch (link.kind) {
    case kLinkJump: {
      if (!styleNamed) return;
      char destination[256];
      // The destination is filled only for a jump within this lorebank; the branch below tests the
      // same condition before using it. A jump to another lorebank uses the name carried in the
      // link record.
      if (link.otherLorebank == 0) NameOrEmpty(link.destinationId, destination);
      TagText(out, "<JL:");
      QuotedNameWrite(style, out);
      TagText(out, ",");
      if (link.otherLorebank != 0) {
        QuotedNameWrite(link.destinationName, out);
        if (otherNamed) {
          TagText(out, ",");
          QuotedNameWrite(other, out);
        }
      } else {
        QuotedNameWrite(destination, out);
      }
      TagText(out, ">");
      return;
    }
    case kLinkQuery: {
      if (!styleNamed) return;
      char query[kLinkTextSize + 1];
      // The length is clipped to kLinkTextSize, so the terminator fits in the one byte added to
      // the buffer.
      const size_t length = link.textLength < kLinkTextSize ? link.textLength : kLinkTextSize;
      std::memcpy(query, link.text, length);
      query[length] = '\0';
      QueryTextStrip(query, query);
      TagText(out, "<QL:");
      QuotedNameWrite(style, out);
      TagText(out, ",");
      LongTextWrite(query, std::strlen(query), out);
      if (link.flag != 0) TagText(out, ",RH");
      if (otherNamed) {
        TagText(out, ",");
        QuotedNameWrite(other, out);
      }
      TagText(out, ">");
      return;
    }
    case kLinkObject: {
      char objectName[256], className[256];
      if (link.otherLorebank == 0) {
        // The definitions go to the definition file and the link code to the main file, so the two
        // cannot mix.
        ObjectDefinitionsEnsure(link.objectId, link.classId);
        NameOrEmpty(link.objectId, objectName);
        NameOrEmpty(link.classId, className);
      } else {
        std::memcpy(objectName, link.objectName, sizeof link.objectName);
        std::memcpy(className, link.className, sizeof link.className);
      }
      TagText(out, "<OL:");
      QuotedNameWrite(style, out);
      TagText(out, ",");
      QuotedNameWrite(objectName, out);
      TagText(out, ",");
      QuotedNameWrite(className, out);
      // With style S, object O and class C, a zoom mark alone gives <OL:S,O,C,ZM>. With another
      // lorebank B the code is <OL:S,O,C,"B",ZM>, or <OL:S,O,C,"B",> without the mark.
      if (otherNamed) {
        // The other lorebank's name is always quoted, and a ',' follows it
        // whether or not the zoom mark does.
        TagText(out, ",");
        QuotedTextWrite(other, out);
        TagText(out, ",");
        if (link.flag != 0) TagText(out, "ZM");
      } else if (link.flag != 0) {
        TagText(out, ",ZM");
      }
      TagText(out, ">");
      return;
    }
    case kLinkPopup:
      if (styleNamed) {
        char width[kTagNumberSize], height[kTagNumberSize];
        // The sizes are divided by 1440: a popup of 2160 by 1440 ends its code with ",1.5,1>".
        MeasureFormat(link.popupWidth, width);
        MeasureFormat(link.popupHeight, height);
        TagText(out, "<PW:");
        QuotedNameWrite(style, out);
        TagFormat(out, ",%s,%s>", width, height);
      }
      // The depth rises even when the style has no name and no code was written, unlike the other
      // kinds, which simply return in that case.
      ++CurrentContext->nestDepth;
      return;
    case kLinkProgram:
      if (!styleNamed) return;
      TagText(out, "<PL:");
      QuotedNameWrite(style, out);
      TagText(out, ",");
      // The search for the terminator stops at kLinkTextSize, so a text that fills its field is
      // not read beyond it.
      LongTextWrite(link.text, strnlen(link.text, kLinkTextSize), out);
      TagText(out, ">");
      return;
    default:
      return;
  }
}

}  // namespace lore
