#include "wordperfect/wp_group_boxes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "framework/buffered_file.h"
#include "framework/object_import.h"
#include "platform/bytes.h"

namespace lore {

namespace {

constexpr uint8_t kBoxKindLast = 4;
constexpr size_t kPictureTableHead = 2;   // the count word
constexpr size_t kPictureSizeBytes = 4;
constexpr size_t kCopyPiece = 4096;
constexpr uint16_t kPictureObjectFlag = 1;
// Names tried for a picture object before it is given up.
constexpr unsigned kPictureNameTries = 64;
constexpr char kClassBitmap[] = "Bitmap";
constexpr char kClassMetafile[] = "Metafile";

struct BoxRecord {
  uint8_t anchor = 0;
  int16_t width = 0;
  int16_t height = 0;
  uint8_t content = 0;
  char fileName[kBoxPictureNumber - kBoxFileName + 1] = {};
  uint16_t pictureNumber = 0;
  uint16_t captionLength = 0;
};

bool BoxRecordRead(WpGroupEnv& env, const WpGroupCall& call, BoxRecord& box) {
  uint8_t b[kBoxRecordEnd];
  if (!RangeFits(0, sizeof b, call.length) || !env.Input().ReadAt(call.DataPos(), b, sizeof b))
    return false;
  box.anchor = b[kBoxAnchor] & 3;
  box.width = static_cast<int16_t>(LoadU16le(b + kBoxWidth));
  box.height = static_cast<int16_t>(LoadU16le(b + kBoxHeight));
  box.content = b[kBoxContent];
  std::memcpy(box.fileName, b + kBoxFileName, sizeof box.fileName - 1);
  box.fileName[sizeof box.fileName - 1] = 0;
  box.pictureNumber = LoadU16le(b + kBoxPictureNumber);
  box.captionLength = LoadU16le(b + kBoxCaptionLength);
  return true;
}

void BoxText(WpGroupEnv& env, const WpGroupCall& call, const BoxRecord& box, uint8_t kind) {
  const WpState saved = env.State();
  const bool inLine = box.anchor == kBoxAnchorChar;
  if (!inLine) {
    if (env.TextSeen()) env.RecordStart();
    ParaBorderWrite(env.Stream(), env.BoxDefault(kind));
    ParaFormat& p = env.ScratchPara();
    p.width = WpTwipsU16(WpUnitsToTwips32(box.width));
    ParaWidthWrite(env.Stream(), p);
  }
  const uint64_t caption = call.DataPos() + kBoxRecordEnd;
  const uint64_t text = caption + box.captionLength;
  WpEmbeddedRun(env, text, call.DataEnd());
  if (box.captionLength != 0 && !inLine && !env.Stopped()) {
    env.RecordStart();
    const uint64_t end = text < call.DataEnd() ? text : call.DataEnd();
    WpEmbeddedRun(env, caption, end);
  }
  // The state from before the box returns. A redline that the box text
  // began or ended changes back in the stream as well, so that the record
  // ends with its spans balanced.
  WpState& state = env.State();
  if (state.redlineSpan != saved.redlineSpan) {
    if (state.redlineSpan != 0) SpanEndWrite(env.Stream(), state.redlineSpan);
    if (saved.redlineSpan != 0) SpanBeginWrite(env.Stream(), saved.redlineSpan);
  }
  state = saved;
  env.RecordStart();
}

// A file that exists only while one picture is loaded: created exclusively
// under a fresh name in the temporary directory, removed on every path.
class PictureTempFile {
 public:
  PictureTempFile() {
    const char* dir = std::getenv("TMPDIR");
    path_ = std::string(dir && *dir ? dir : "/tmp") + "/lorewpg-XXXXXX.wpg";
    fd_ = mkstemps(path_.data(), 4);
    if (fd_ < 0) path_.clear();
  }
  ~PictureTempFile() {
    Close();
    if (!path_.empty()) unlink(path_.c_str());
  }
  PictureTempFile(const PictureTempFile&) = delete;
  PictureTempFile& operator=(const PictureTempFile&) = delete;

  bool ok() const { return fd_ >= 0; }
  const char* path() const { return path_.c_str(); }
  bool Write(const uint8_t* data, size_t n) {
    while (n) {
      const ssize_t w = write(fd_, data, n);
      if (w <= 0) return false;
      data += w;
      n -= static_cast<size_t>(w);
    }
    return true;
  }
  bool Close() {
    if (fd_ < 0) return true;
    const bool closed = close(fd_) == 0;
    fd_ = -1;
    return closed;
  }

 private:
  std::string path_;
  int fd_ = -1;
};

// Copies picture n of the document out as a graphics file.
bool PictureExtract(WpGroupEnv& env, uint16_t n, PictureTempFile& file) {
  uint64_t start = 0;
  uint64_t length = 0;
  if (!WpPictureLocate(env.Input(), env.PictureTablePos(), env.PictureCount(), n, start, length))
    return false;
  if (!file.ok() || !file.Write(kWpgHeader, sizeof kWpgHeader)) return false;
  uint8_t piece[kCopyPiece];
  while (length) {
    const size_t take = length < kCopyPiece ? static_cast<size_t>(length) : kCopyPiece;
    if (!env.Input().ReadAt(start, piece, take) || !file.Write(piece, take)) return false;
    start += take;
    length -= take;
  }
  return file.Close();
}

// An object resource for the picture in the class: "Picture n", or the first
// free "Picture n-k" when a picture of that name exists already.
bool PictureObjectMake(WpGroupBank& bank, uint16_t classNumber, uint16_t n, uint32_t& id) {
  for (unsigned k = 1; k <= kPictureNameTries; ++k) {
    char name[32];
    if (k == 1) std::snprintf(name, sizeof name, "Picture %u", static_cast<unsigned>(n));
    else std::snprintf(name, sizeof name, "Picture %u-%u", static_cast<unsigned>(n), k);
    uint32_t handle = 0;
    id = 0;
    if (bank.ResourceCreate(name, classNumber, kPictureObjectFlag, id, handle) == 0) {
      bank.ResourceClose(handle);
      return true;
    }
  }
  return false;
}

void Picture(WpGroupEnv& env, const BoxRecord& box, uint8_t kind) {
  std::optional<PictureTempFile> temp;  // made only for a picture of the document
  std::string path;
  if (box.content == kBoxContentOutsideFile) {
    // A picture file the document names: DOS names are read as local ones,
    // a relative name beside the document; only a regular file is read.
    // A DOS path that does not exist here is looked for beside the document
    // under its own name.
    char resolved[kFilePathSize];
    const char* base = box.fileName;
    for (const char* p = box.fileName; *p; ++p)
      if (*p == '\\' || *p == '/' || *p == ':') base = p + 1;
    if (!(RelativePathResolve(resolved, sizeof resolved, box.fileName) &&
          RegularFileExists(resolved)) &&
        !(*base && RelativePathResolve(resolved, sizeof resolved, base) &&
          RegularFileExists(resolved)))
      return;
    path = resolved;
  } else {
    if (box.pictureNumber >= env.PictureCount()) {
      env.Message(kPictureIndexMessage);
      return;
    }
    temp.emplace();
    if (!PictureExtract(env, box.pictureNumber, *temp)) return;
    path = temp->path();
  }

  ObjectRef ref{};
  ref.width = WpTwipsU16(WpUnitsToTwips32(box.width));
  ref.height = WpTwipsU16(WpUnitsToTwips32(box.height));
  ref.border = env.BoxDefault(kind).border;

  WpGroupBank& bank = env.Bank();
  const char* className = kClassBitmap;
  for (;;) {
    uint16_t number = 0;
    if (bank.ObjectClassEnsure(className, ref.classId, number) != 0) return;
    if (!PictureObjectMake(bank, number, box.pictureNumber, ref.objectId)) return;
    char handler[kHandlerNameSize] = {};
    char conversion[kHandlerNameSize] = {};
    bank.PictureHandlerGet(className, box.content == kBoxContentBitmap, handler, conversion,
                           sizeof handler);
    if (handler[0] == 0 || conversion[0] == 0) {
      bank.ResourceDelete(ref.objectId);
    } else if (bank.ObjectLoad(handler, conversion, ref.classId, ref.objectId, path.c_str()) ==
               0) {
      ObjectRefWrite(env.Stream(), ref);
      return;
    }
    if (className == kClassMetafile) return;
    className = kClassMetafile;
  }
}

}  // namespace

bool WpPictureLocate(WpInput& input, uint32_t tablePos, uint16_t count, uint16_t n,
                     uint64_t& start, uint64_t& length) {
  if (n >= count || tablePos == 0) return false;
  const uint64_t sizes = static_cast<uint64_t>(tablePos) + kPictureTableHead;
  uint64_t at = sizes + static_cast<uint64_t>(count) * kPictureSizeBytes;
  uint32_t size = 0;
  for (uint16_t i = 0; i <= n; ++i) {
    uint8_t b[kPictureSizeBytes];
    if (!input.ReadAt(sizes + static_cast<uint64_t>(i) * kPictureSizeBytes, b, sizeof b))
      return false;
    size = LoadU32le(b);
    if (i < n) at += size;
    if (at > input.size()) return false;
  }
  start = at;
  length = size < input.size() - at ? size : input.size() - at;
  return true;
}

void WpBoxGroup(WpGroupEnv& env, WpGroupCall& call) {
  if (call.sub > kBoxKindLast) return;
  uint8_t content = 0;
  if (!RangeFits(kBoxContent, 1, call.length) ||
      !env.Input().ByteAt(call.DataPos() + kBoxContent, content))
    return;
  const bool text = content == kBoxContentText || content == kBoxContentText2;
  const bool picture = content == kBoxContentGraphic || content == kBoxContentOutsideFile ||
                       content == kBoxContentBitmap || content == kBoxContentGraphic2;
  if (!text && !(picture && env.Context().fullPass)) return;
  BoxRecord box;
  if (!BoxRecordRead(env, call, box)) return;
  if (text) BoxText(env, call, box, call.sub);
  else Picture(env, box, call.sub);
}

}  // namespace lore
