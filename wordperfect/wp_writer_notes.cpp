// Notes and popups as footnote groups, links, and objects as figure boxes
// that name a picture file written beside the document.
#include <cstring>
#include <new>

#include "engine/requests.h"
#include "export/object_export.h"
#include "export/token_decoders.h"
#include "framework/filter_context.h"
#include "framework/object_import.h"
#include "framework/profile.h"
#include "framework/qrx_stream.h"
#include "platform/bytes.h"
#include "wordperfect/wp_group_boxes.h"
#include "wordperfect/wp_writer.h"
#include "wordperfect/wp_writer_tables.h"

namespace lore {

namespace {

// A footnote (D6 00): the length word, flags 0, note number 1, a count of 0,
// eleven 0 bytes, and the note-number code with which its text begins.
constexpr size_t kNoteOpeningSize = 20;
constexpr uint8_t kNoteOpening[kNoteOpeningSize] = {0xD6, 0, 0, 0, 0, 1, 0, 0, 0, 0,
                                                    0,    0, 0, 0, 0, 0, 0, 0, 0, kWpNoteNumberCode};
// What a note's closing adds: the length word, the subfunction and the code.
constexpr size_t kGroupClosingSize = 4;

// The figure box group (DA 00) and its fields.
constexpr uint8_t kGroupBox = 0xDA;
constexpr uint8_t kSubFigure = 0;
constexpr size_t kBoxData = kBoxRecordEnd;  // 117 bytes
constexpr size_t kBoxGroupSize = kBoxData + 8;
constexpr size_t kBoxFlags = 2;
constexpr uint8_t kBoxFlagsFigure = 0x0E;
constexpr size_t kBoxSpacings = 12;
constexpr size_t kBoxSpacingsAgain = 20;
constexpr size_t kBoxWidthAgain = 34;
constexpr size_t kBoxHeightAgain = 36;
constexpr size_t kBoxScaleX = 40;
constexpr size_t kBoxScaleY = 42;
constexpr uint16_t kBoxScaleFull = 100;
constexpr size_t kBoxWidthLast = 103;
constexpr size_t kBoxHeightLast = 105;
constexpr size_t kBoxFileNameSize = 13;
static_assert(kBoxFileName + kBoxFileNameSize <= kBoxWidthLast, "the name fits its field");
constexpr uint16_t kBoxDefaultSize = 1440;  // one inch

constexpr char kPictureTemplate[] = "WPGRP???.???";
constexpr uint16_t kPictureFileMode = kFileModeReadWrite | kFileModeCreate;
constexpr char kExportFilters[] = "Export Filters";
constexpr char kWordPerfectConversion[] = "WordPerfect";
constexpr size_t kClassNameSize = 128;

static_assert(sizeof(LinkRecord) <= 4000, "a link record fits the engine's work buffer");

uint16_t Units(uint32_t twips) {
  const uint32_t units = twips * 5 / 6;
  return units > 0xFFFE ? static_cast<uint16_t>(0xFFFE) : static_cast<uint16_t>(units);
}

}  // namespace

// ---- Notes -----------------------------------------------------------------

void WpWriter::NoteOpen() {
  FlushIfPending();
  if (noteDepth_ == 0) {
    // Character tokens inside the body are skipped: the footnote keeps the
    // format written before it.
    tokens_.Install(kTokenCharFormat, TokenSkip);
    if (Room(kNoteOpeningSize + kGroupClosingSize))
      noteGroup_.Open(text_, kNoteOpening, kNoteOpeningSize);
  }
  if (noteDepth_ < kWpNoteDepthMax) ++noteDepth_;
}

void WpWriter::NoteClose() {
  noteDepth_ = 0;
  noteGroup_.Close(text_);
  tokens_.Install(kTokenCharFormat,
                  [](TokenWriter& w) { return static_cast<WpWriter&>(w).CharTokenHandle(); });
}

void WpWriter::NoteBegin() {
  FlushIfPending();
  TokenRestSkip();  // the note's width and height
  NoteOpen();
}

int16_t WpWriter::ParaTokenNote() {
  uint8_t subCode = 0;
  if (HostByteGet(subCode) != 0) return 0;
  // Paragraph formats were applied by the scan.
  if (subCode == kParaNote)
    NoteBegin();
  else
    TokenRestSkip();
  return 0;
}

int16_t WpWriter::NoteOrPageEnd() {
  if (noteDepth_ == 0) {
    Emit(&kWpPageBreak, 1);
    return 0;
  }
  // A note inside a note stays in the open group; the code 11 that brings
  // the depth back to 0 closes it.
  if (--noteDepth_ == 0) NoteClose();
  return 0;
}

// ---- Links -----------------------------------------------------------------

int16_t WpWriter::LinkTokenHandle() {
  FilterContext& context = *CurrentContext;
  void* buffer = nullptr;
  if (WorkBufferLock(context.workBuffer, &buffer) != 0 || buffer == nullptr ||
      reinterpret_cast<uintptr_t>(buffer) % alignof(LinkRecord) != 0) {
    if (buffer) WorkBufferUnlock(context.workBuffer);
    // Without the buffer the link is skipped whole; a popup still opens its
    // body, which follows as ordinary content.
    uint8_t kind = 0;
    if (HostByteGet(kind) != 0) return 0;
    TokenRestSkip();
    if (kind == kLinkPopup) NoteOpen();
    return 0;
  }
  LinkRecord* link = new (buffer) LinkRecord();
  const int16_t decoded = LinkRead(reader_, *link);
  const uint8_t kind = link->kind;
  const uint32_t otherBank = link->otherLorebank;
  const uint32_t classId = link->classId;
  const uint32_t objectId = link->objectId;
  link->~LinkRecord();
  WorkBufferUnlock(context.workBuffer);

  if (kind == kLinkPopup)
    NoteOpen();
  else if (kind == kLinkObject && decoded == kLinkDecoded && otherBank == 0)
    ObjectLinkWrite(classId, objectId);
  // The anchor text of every link follows as ordinary text.
  return 0;
}

// ---- Objects ---------------------------------------------------------------

int16_t WpWriter::ObjectTokenHandle() {
  FlushIfPending();
  uint8_t subCode = 0;
  if (HostByteGet(subCode) != 0) return 0;
  if (subCode == kObjectReference)
    ObjectPictureWrite();
  else if (subCode == kObjectKind)
    ObjectKindRead(reader_);
  else
    TokenRestSkip();
  return 0;
}

void WpWriter::ObjectPictureWrite() {
  ObjectRef object;
  ObjectRefRead(reader_, object);
  char name[kBoxFileNameSize] = {};
  // A size the token gives is kept; a missing one is the handler's.
  if (PictureStore(object.classId, object.objectId, object.width == 0 ? &object.width : nullptr,
                   object.height == 0 ? &object.height : nullptr, name))
    FigureBoxWrite(object.border, object.width, object.height, name);
}

void WpWriter::ObjectLinkWrite(uint32_t classId, uint32_t objectId) {
  uint16_t width = 0;
  uint16_t height = 0;
  char name[kBoxFileNameSize] = {};
  if (!PictureStore(classId, objectId, &width, &height, name)) return;
  const BorderFormat noBorder{};
  if (noteDepth_ > 0) {
    // Inside an open note only the box is written.
    FigureBoxWrite(noBorder, width, height, name);
    return;
  }
  if (!Room(kNoteOpeningSize + kBoxGroupSize + kGroupClosingSize)) return;
  WpOpenGroup note;
  note.Open(text_, kNoteOpening, kNoteOpeningSize);
  FigureBoxWrite(noBorder, width, height, name);
  note.Close(text_);
}

// Reserves a picture file beside the output and has the class's handler
// store the object there. False when no box is to be written; the reserved
// file then stays, empty or as far as the handler wrote it.
bool WpWriter::PictureStore(uint32_t classId, uint32_t objectId, uint16_t* width,
                            uint16_t* height, char* boxName) {
  BufferedFile file;
  FileNew(&file);
  // The exclusive create refuses an existing name or a planted link.
  if (FileCreateTemp(&file, kPictureFileMode, outputDirectory_, kPictureTemplate, 0) != 0) {
    FileClose(&file, 0);
    return false;
  }
  char path[kFilePathSize];
  std::memcpy(path, file.path, sizeof path);
  path[sizeof path - 1] = '\0';
  FileClose(&file, 0);

  char profile[kFilePathSize];
  if (ProfilePathGet(profile, sizeof profile) != 0) return false;
  char className[kClassNameSize] = {};
  if (ResourceNameGet(CurrentContext->lorebankHandle, classId, className, nullptr) != 0)
    return false;
  className[sizeof className - 1] = '\0';
  char handler[kHandlerNameSize] = {};
  char conversion[kHandlerNameSize] = {};
  if (ObjectHandlerNameGet(className, handler, sizeof handler) != 0 ||
      ObjectConversionNameGet(className, kExportFilters, kWordPerfectConversion, conversion,
                              sizeof conversion) != 0)
    return false;
  if (ObjectStoreToFile(handler, 0, classId, objectId, profile, path, width, height) != 0)
    return false;

  const char* slash = std::strrchr(path, '/');
  const char* base = slash ? slash + 1 : path;
  std::strncpy(boxName, base, kBoxFileNameSize - 1);
  boxName[kBoxFileNameSize - 1] = '\0';
  return true;
}

void WpWriter::FigureBoxWrite(const BorderFormat& border, uint16_t width, uint16_t height,
                              const char* fileName) {
  if (!Room(kBoxGroupSize)) return;
  uint8_t data[kBoxData] = {};
  data[kBoxFlags] = kBoxFlagsFigure;
  data[kBoxContent] = kBoxContentOutsideFile;
  const uint16_t w = Units(width == 0 ? kBoxDefaultSize : width);
  const uint16_t h = Units(height == 0 ? kBoxDefaultSize : height);
  for (size_t side = 0; side < 4; ++side) {
    const uint16_t spacing = Units(border.spacings[side]);
    StoreU16le(data + kBoxSpacings + 2 * side, spacing);
    StoreU16le(data + kBoxSpacingsAgain + 2 * side, spacing);
  }
  // The size also at 4 and 6, where readers look for a box's size.
  for (size_t at : {kBoxWidth, kBoxWidthAgain, kBoxWidthLast}) StoreU16le(data + at, w);
  for (size_t at : {kBoxHeight, kBoxHeightAgain, kBoxHeightLast}) StoreU16le(data + at, h);
  StoreU16le(data + kBoxScaleX, kBoxScaleFull);
  StoreU16le(data + kBoxScaleY, kBoxScaleFull);
  std::strncpy(reinterpret_cast<char*>(data + kBoxFileName), fileName, kBoxFileNameSize - 1);
  WpGroupWrite(text_, kGroupBox, kSubFigure, data, kBoxData);
}

}  // namespace lore
