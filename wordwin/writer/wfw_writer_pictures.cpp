// Objects become pictures: a picture character whose run points at a
// picture record in the document's picture data. Metafile objects are
// written from their own data, every other object as the placeholder.
// Popup links become footnotes; other links leave their anchor text.
#include <cstring>

#include "engine/requests.h"
#include "export/token_decoders.h"
#include "framework/filter_context.h"
#include "framework/messages.h"
#include "framework/qrx_stream.h"
#include "wordwin/writer/wfw_placeholder_picture.h"
#include "wordwin/writer/wfw_writer.h"

namespace lore {

using namespace wfw;

namespace {

constexpr int16_t kUnknownSubCode = 1;
// Stands for a picture only in a run with kChpSpecialChar set, which PictureCharWrite arranges.
constexpr uint8_t kPictureChar = 1;
constexpr char kMetafileClass[] = "Metafile";
constexpr char kTooManyObjects[] = "To Many Objects";

// The picture record's header.
constexpr size_t kPictureHeaderSize = 58;
namespace pic {
// Byte offsets from the start of the record. The size is a 32-bit value; the other fields written
// here are 16-bit words.
constexpr size_t kSize = 0;
constexpr size_t kHeaderSize = 4;
constexpr size_t kMappingMode = 6;
constexpr size_t kExtentX = 8;
constexpr size_t kExtentY = 10;
constexpr size_t kGoalWidth = 28;
constexpr size_t kGoalHeight = 30;
constexpr size_t kScaleX = 32;
constexpr size_t kScaleY = 34;
constexpr size_t kBorderTop = 46;
constexpr size_t kBorderLeft = 48;
constexpr size_t kBorderBottom = 50;
constexpr size_t kBorderRight = 52;
}  // namespace pic
// The Windows mapping mode in which a metafile is scaled to the given extents on both axes.
constexpr uint16_t kMappingAnisotropic = 8;
constexpr uint16_t kScaleWhole = 1000;
// Half an inch, at 1440 twips to the inch.
constexpr uint16_t kPlaceholderTwips = 720;

// The object's data: a word, the placeable metafile header, the metafile.
constexpr uint16_t kMetafileLeadSize = 2;
constexpr uint16_t kPlaceableSize = 22;
constexpr size_t kPlaceableRight = 10;
constexpr size_t kPlaceableBottom = 12;
constexpr uint16_t kObjectReadPiece = 80;

// Fills all but the record size, which stays zero until PictureRecordWrite knows it. Extent and
// goal get the same numbers and the scale is whole, so the picture appears at its given size.
void PictureHeaderInit(uint8_t* header, uint16_t width, uint16_t height,
                       const BorderFormat& border) {
  std::memset(header, 0, kPictureHeaderSize);
  StoreU16le(header + pic::kHeaderSize, kPictureHeaderSize);
  StoreU16le(header + pic::kMappingMode, kMappingAnisotropic);
  StoreU16le(header + pic::kExtentX, width);
  StoreU16le(header + pic::kExtentY, height);
  StoreU16le(header + pic::kGoalWidth, width);
  StoreU16le(header + pic::kGoalHeight, height);
  StoreU16le(header + pic::kScaleX, kScaleWhole);
  StoreU16le(header + pic::kScaleY, kScaleWhole);
  struct Side {
    BorderSide side;
    size_t at;
  };
  constexpr Side kSides[] = {{kBorderLeft, pic::kBorderLeft},
                             {kBorderRight, pic::kBorderRight},
                             {kBorderTop, pic::kBorderTop},
                             {kBorderBottom, pic::kBorderBottom}};
  for (const Side& s : kSides) {
    const auto width16 = static_cast<int16_t>(border.widths[s.side]);
    // A side without width keeps the zero word, meaning no border. The others go through the same
    // BorderWord as paragraph borders, so both look alike.
    if (width16 == 0) continue;
    StoreU16le(header + s.at,
               WfwWriter::BorderWord(width16, border.lineColor, border.spacings[s.side]));
  }
}

}  // namespace

int16_t WfwWriter::LinkTokenHandle() { return PopupLinkHandle(); }

// Only a reference produces output. Each other sub-code has its data read past, so the next token
// is found where it begins.
int16_t WfwWriter::ObjectTokenHandle() {
  uint8_t subCode = 0;
  if (HostByteGet(subCode) != 0) return 0;
  if (subCode == kObjectReference) {
    ObjectRefHandle();
    return 0;
  }
  if (subCode == kObjectKind) {
    ObjectKindRead(Reader());
  } else {
    TokenData skipped(Reader(), StreamLengthRead(Reader()));
  }
  return kUnknownSubCode;
}

void WfwWriter::ObjectRefHandle() {
  ObjectRef object;
  ObjectRefRead(Reader(), object);
  // The reference is read before this test, so its data leaves the stream even when the object is
  // dropped. The limit also keeps PictureCharWrite within pictures_; an object past it is reported
  // and puts nothing in the text.
  if (pictureCount_ >= kPicturesMax) {
    MessageReport(kTooManyObjects);
    return;
  }
  char className[kLinkNameSize] = {};
  // The comparison covers the terminator, so a longer name that merely begins with "Metafile" gets
  // the placeholder. So does an object whose class name cannot be read.
  if (ResourceNameGet(CurrentContext->lorebankHandle, object.classId, className, nullptr) == 0 &&
      std::strncmp(className, kMetafileClass, sizeof className) == 0)
    MetafileWrite(object.objectId, object.border);
  else
    PlaceholderPictureWrite(object.border);
}

// Writes the one character and notes where its record will start. It must come directly before
// PictureRecordWrite, because the entry in pictures_ takes the current end of the picture data as
// the record's position.
void WfwWriter::PictureCharWrite() {
  currentChp_[chp::kSpecial] |= kChpSpecialChar;
  if (pendingRuns & kPendingParaRun) ParaRunClose();
  // Closed without looking at the pending bit: the picture character needs its own run even in the
  // middle of evenly formatted text.
  CharRunClose();
  FileWrite(textTemp, &kPictureChar, 1);
  ++textPosition;
  // The special flag covers this one character. Left set, it would turn the text that follows into
  // special characters as well.
  currentChp_[chp::kSpecial] = static_cast<uint8_t>(currentChp_[chp::kSpecial] & ~kChpSpecialChar);
  pendingRuns = static_cast<uint8_t>(pendingRuns | kPendingCharRun);
  pictures_[pictureCount_] = {FilePositionGet(&pictureTemp_), pictureFixup_};
  ++pictureCount_;
}

// The header, then the data: from the buffer, or the rest of the open
// resource. The record's size is what was written; zero bytes follow up to
// a multiple of 4.
void WfwWriter::PictureRecordWrite(const uint8_t* header, uint32_t resourceHandle,
                                   const uint8_t* data, size_t dataLength) {
  // The length of a resource is known only after reading it to its end, so the start is kept and
  // the size is filled in afterwards.
  const uint32_t start = FilePositionGet(&pictureTemp_);
  FileWrite(&pictureTemp_, header, kPictureHeaderSize);
  uint32_t size = kPictureHeaderSize;
  if (data) {
    // The count is 16 bits wide, so data passed in a buffer must stay below 65536 bytes.
    FileWrite(&pictureTemp_, data, static_cast<uint16_t>(dataLength));
    size += static_cast<uint32_t>(dataLength);
  } else {
    uint8_t piece[kObjectReadPiece];
    for (;;) {
      uint16_t count = kObjectReadPiece;
      // A failed read ends the copy, and the size still matches the bytes that were written.
      if (ResourceRead(resourceHandle, piece, &count) != 0) break;
      if (count > kObjectReadPiece) count = kObjectReadPiece;
      FileWrite(&pictureTemp_, piece, count);
      size += count;
      // A short piece is the last one. A rest of 200 bytes comes as 80, 80 and 40, which makes a
      // record size of 58 + 200 = 258.
      if (count < kObjectReadPiece) break;
    }
  }
  const uint32_t end = FilePositionGet(&pictureTemp_);
  uint8_t sizeLong[4];
  StoreU32le(sizeLong, size);
  FileWriteAt(&pictureTemp_, start + pic::kSize, sizeLong, 4);
  // The size was written back at the start of the record, so the position returns to the end
  // before the padding and the next record.
  FilePositionSet(&pictureTemp_, end);
  const uint8_t zeros[4] = {};
  // The padding is not part of the size: a record from 0 to 258 gets two zeros, and the next one
  // starts at 260.
  if (end % 4 != 0) FileWrite(&pictureTemp_, zeros, static_cast<uint16_t>(4 - end % 4));
}

// Every step that can lead to the placeholder comes before PictureCharWrite. Each object therefore
// yields exactly one picture character and one record.
void WfwWriter::MetafileWrite(uint32_t objectId, const BorderFormat& border) {
  uint32_t handle = 0;
  if (ResourceOpen(CurrentContext->lorebankHandle, objectId, 0, nullptr, &handle) != 0) {
    // A failed open may still have set the handle, so it is closed here too.
    if (handle != 0) ResourceClose(handle);
    PlaceholderPictureWrite(border);
    return;
  }
  uint8_t lead[kMetafileLeadSize];
  uint8_t placeable[kPlaceableSize];
  uint16_t leadCount = kMetafileLeadSize;
  uint16_t placeableCount = kPlaceableSize;
  // Data that ends inside the placeable header has no size to show.
  if (ResourceRead(handle, lead, &leadCount) != 0 || leadCount != kMetafileLeadSize ||
      ResourceRead(handle, placeable, &placeableCount) != 0 || placeableCount != kPlaceableSize) {
    ResourceClose(handle);
    PlaceholderPictureWrite(border);
    return;
  }
  const uint16_t width = LoadU16le(placeable + kPlaceableRight);
  const uint16_t height = LoadU16le(placeable + kPlaceableBottom);
  PictureCharWrite();
  uint8_t header[kPictureHeaderSize];
  PictureHeaderInit(header, width, height, border);
  // The two reads above consumed 2 + 22 bytes, so the handle now stands at the metafile itself and
  // only that is copied.
  PictureRecordWrite(header, handle, nullptr, 0);
  ResourceClose(handle);
}

// Follows the same order as MetafileWrite. Handle 0 is never read, because the data pointer is
// set.
void WfwWriter::PlaceholderPictureWrite(const BorderFormat& border) {
  PictureCharWrite();
  uint8_t header[kPictureHeaderSize];
  PictureHeaderInit(header, kPlaceholderTwips, kPlaceholderTwips, border);
  const auto& metafile = PlaceholderMetafile();
  PictureRecordWrite(header, 0, metafile.data(), metafile.size());
}

}  // namespace lore
