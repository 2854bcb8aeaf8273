#include "wordwin/ww_read_pictures.h"

#include <array>
#include <cstdio>
#include <vector>

#include "engine/requests.h"
#include "framework/builders_classes.h"
#include "framework/filter_context.h"
#include "framework/messages.h"
#include "framework/stream_writer.h"
#include "platform/bytes.h"

namespace lore {
namespace {

constexpr uint32_t kPicturePositionMask = 0x00FFFFFF;

// The picture record's header.
namespace pic {
constexpr size_t kTotalLength = 0;
constexpr size_t kHeaderLength = 4;
constexpr size_t kKind = 6;
constexpr size_t kBitmapWidth = 8;
constexpr size_t kBitmapHeight = 10;
constexpr size_t kBitmapRows = 18;
constexpr size_t kBitmapRowBytes = 20;
constexpr size_t kBitmapPlanes = 22;
constexpr size_t kBitmapBits = 23;
constexpr size_t kMetafileWidth = 28;
constexpr size_t kMetafileHeight = 30;
constexpr size_t kHeaderMax = 58;      // Word 2
constexpr size_t kHeaderOlder = 46;    // Word 1.x
}  // namespace pic

constexpr uint16_t kKindTiff = 98;
constexpr uint16_t kKindBitmap = 99;
constexpr uint16_t kStoredInline = 1;
constexpr uint16_t kBitmapObjectFlag = 1;
constexpr uint16_t kMetafileObjectFlag = 0;
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7u;
constexpr uint16_t kTwipsPerInch = 1440;
constexpr uint16_t kWriteChunk = 4096;

// An object being written: the engine's writes, the first failure kept.
struct ObjectWriter {
  uint32_t handle = 0;
  bool failed = false;
  void Write(const uint8_t* data, size_t n) {
    while (!failed && n > 0) {
      const uint16_t piece = static_cast<uint16_t>(n < kWriteChunk ? n : kWriteChunk);
      failed = ResourceWrite(handle, data, piece) != 0;
      data += piece;
      n -= piece;
    }
  }
  void Word(uint16_t v) {
    uint8_t b[2];
    StoreU16le(b, v);
    Write(b, 2);
  }
  void Long(uint32_t v) {
    uint8_t b[4];
    StoreU32le(b, v);
    Write(b, 4);
  }
};

struct Picture {
  std::array<uint8_t, pic::kHeaderMax> header{};
  uint32_t dataPos = 0;
  uint32_t dataLength = 0;
  uint16_t U16(size_t off) const { return LoadU16le(header.data() + off); }
};

// Copies file bytes [pos, pos + n) to the object, in pieces.
void FileCopy(WfwReader& r, ObjectWriter& out, uint32_t pos, uint32_t n) {
  std::vector<uint8_t> piece(kWriteChunk);
  while (!out.failed && n > 0) {
    const uint16_t take = static_cast<uint16_t>(n < kWriteChunk ? n : kWriteChunk);
    if (FileReadAt(&r.pageFile, pos, piece.data(), take) != take) {
      out.failed = true;
      return;
    }
    out.Write(piece.data(), take);
    pos += take;
    n -= take;
  }
}

// A 1-bit bitmap as a device-independent bitmap: rows padded to 4 bytes,
// the last row first. False when its rows do not fit its data.
bool BitmapWrite(WfwReader& r, const Picture& p, ObjectWriter& out) {
  const uint32_t rows = p.U16(pic::kBitmapRows), rowBytes = p.U16(pic::kBitmapRowBytes);
  uint64_t size = 0;
  if (!CheckedMul(rows, rowBytes, size) || size > p.dataLength) return false;
  const uint32_t padded = (rowBytes + 3u) & ~3u;
  out.Word(kStoredInline);
  out.Long(40);
  out.Long(p.U16(pic::kBitmapWidth));
  out.Long(p.U16(pic::kBitmapHeight));
  out.Word(p.header[pic::kBitmapPlanes]);
  out.Word(p.header[pic::kBitmapBits]);
  out.Long(0);
  out.Long(rows * padded);
  for (int i = 0; i < 4; ++i) out.Long(0);
  const uint8_t colours[8] = {0, 0, 0, 0, 255, 255, 255, 0};
  out.Write(colours, sizeof colours);
  std::vector<uint8_t> row(padded, 0);
  for (uint32_t i = rows; i-- > 0 && !out.failed;) {
    if (FileReadAt(&r.pageFile, p.dataPos + i * rowBytes, row.data(), static_cast<uint16_t>(rowBytes)) !=
        static_cast<int32_t>(rowBytes))
      return false;
    out.Write(row.data(), padded);
  }
  return !out.failed;
}

bool MetafileWrite(WfwReader& r, const Picture& p, ObjectWriter& out) {
  const uint16_t width = p.U16(pic::kMetafileWidth), height = p.U16(pic::kMetafileHeight);
  const uint16_t words[10] = {static_cast<uint16_t>(kPlaceableKey & 0xFFFF), static_cast<uint16_t>(kPlaceableKey >> 16),
                              0, 0, 0, width, height, kTwipsPerInch, 0, 0};
  uint16_t checksum = 0;
  for (uint16_t w : words) checksum ^= w;
  out.Word(kStoredInline);
  for (uint16_t w : words) out.Word(w);
  out.Word(checksum);
  FileCopy(r, out, p.dataPos, p.dataLength);
  return !out.failed;
}

}  // namespace

void WfwPictureRead(WfwReader& r, uint32_t position) {
  FilterContext* ctx = CurrentContext;
  if (!ctx) return;
  if (r.oleObjectPending) {
    r.oleObjectPending = false;
    MessageReport("Warning: Cannot import Ol\x82 Object");
    return;
  }
  Picture p;
  const uint32_t at = position & kPicturePositionMask;
  if (!RangeFits(at, pic::kHeaderOlder, r.fib.fileSize)) return;
  FileReadAt(&r.pageFile, at, p.header.data(), static_cast<uint16_t>(pic::kHeaderMax));
  const uint32_t total = LoadU32le(p.header.data() + pic::kTotalLength);
  const uint16_t headerLength = p.U16(pic::kHeaderLength);
  // The header is 46 (Word 1.x) or 58 bytes long; the data follows it.
  if ((headerLength != pic::kHeaderOlder && headerLength != pic::kHeaderMax) || total < headerLength ||
      !RangeFits(at, total, r.fib.fileSize))
    return;
  p.dataPos = at + headerLength;
  p.dataLength = total - headerLength;
  ObjectRef ref;
  if (!ctx->fullPass) {
    ObjectRefWrite(CurrentStream(), ref);
    return;
  }
  const uint16_t kind = p.U16(pic::kKind);
  if (kind == kKindTiff) {
    MessageReport("Tiff not implemented");
    return;
  }
  const bool bitmap = kind == kKindBitmap;
  if (bitmap && p.header[pic::kBitmapBits] != 1) return;
  uint16_t number = 0;
  if (ObjectClassEnsure(bitmap ? "Bitmap" : "Metafile", &ref.classId, &number) != 0 || number == 0) return;
  char name[32];
  std::snprintf(name, sizeof name, "Picture @ %lX", static_cast<unsigned long>(p.dataPos));
  // A picture met again (or imported again) is the object made before.
  if (ResourceFind(ctx->lorebankHandle, name, number, &ref.objectId) != 0 || ref.objectId == 0) {
    ObjectWriter out;
    if (ResourceCreate(ctx->lorebankHandle, name, number, bitmap ? kBitmapObjectFlag : kMetafileObjectFlag,
                       &ref.objectId, &out.handle) != 0)
      return;
    const bool written = bitmap ? BitmapWrite(r, p, out) : MetafileWrite(r, p, out);
    ResourceClose(out.handle);
    if (!written) {
      ResourceDelete(ctx->lorebankHandle, ref.objectId);
      return;
    }
  }
  ObjectRefWrite(CurrentStream(), ref);
}

}  // namespace lore
