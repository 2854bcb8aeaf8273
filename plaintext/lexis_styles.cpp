// The resources a full Lexis/Nexis import makes once per lorebank: the
// Courier New font, the five level styles and the default one, the "POPUP"
// link style, and the two bitmaps beside the filter with the "Title Page".
#include <cstdio>
#include <cstring>

#include "engine/requests.h"
#include "framework/builders_classes.h"
#include "framework/builders_common.h"
#include "framework/builders_styles.h"
#include "framework/filter_context.h"
#include "framework/object_import.h"
#include "framework/startup.h"
#include "plaintext/lexis_state.h"

namespace lore::lexis {

namespace {

// StylesDefine drives everything here and leaves its results in the Conversion: the note font, the
// popup style, the bitmap class and the title bitmap. The level ids must already be set there,
// because they become the names of the level styles. A style is described as a StyleFormat, packed
// into a class-specific record and written to the lorebank. Creating a resource is mostly tried
// first, and a failure is taken to mean that it exists, so earlier resources are left as they are.
// The text pass later reads whether bitmaps existed to decide between a title record and an empty
// one.
constexpr char kCourierNew[] = "Courier New";
constexpr uint8_t kFamilyModern = 3;
constexpr uint8_t kCharSetOne = 1;
constexpr uint16_t kNoteFontSize = 180;
constexpr char kPopupStyle[] = "POPUP";
constexpr char kBitmapClass[] = "Bitmap";
constexpr char kFirstBitmap[] = "Lexisbmp";
constexpr char kSecondBitmap[] = "Lexis2bmp";
constexpr char kFirstBitmapFile[] = "LEXNEX.BMP";
constexpr char kSecondBitmapFile[] = "LEXNEX2.BMP";
constexpr char kTitlePage[] = "Title Page";
constexpr uint16_t kObjectFlag = 1;

// One row of the style table. The two colours are used only when borderWidth is not zero.
struct LevelLook {
  uint16_t size;
  uint16_t spaceAfter;
  uint8_t justify;
  uint16_t borderWidth;  // 0: no border
  ColorValue lineColor;
  ColorValue shading;
};

// Both colours hold the same zero components; only the last member tells a chosen black from a
// default.
constexpr ColorValue kBlack{0, 0, 0, kColorGiven};
constexpr ColorValue kNone{0, 0, 0, kColorDefault};

uint32_t Bank() { return CurrentContext->lorebankHandle; }

// When the create fails, nothing is written and no error is reported.
void StyleStore(uint16_t cls, const char* name, const StyleFormat& format) {
  uint32_t handle = 0;
  if (ResourceCreate(Bank(), name, cls, 0, nullptr, &handle) != 0) return;
  uint8_t record[kLevelStyleRecordSize] = {};
  const uint16_t size = FormatRecordStore(cls, format, record, sizeof record);
  // A record is written only if its packed size is the full size for the class; the handle is
  // closed either way.
  if (size == FormatRecordSizeGet(cls)) (void)ResourceWrite(handle, record, size);
  (void)ResourceClose(handle);
}

// The style's resource name is the level id in decimal, so level 12 is stored as "12" and the
// default style as "0".
void LevelStyleStore(uint32_t level, const LevelLook& look, uint32_t base, bool courier,
                     const CharFormat& font) {
  StyleFormat format{};
  format.chr.size = look.size;
  format.para.spaceAfter = look.spaceAfter;
  format.para.justify = look.justify;
  format.baseLevel = base;
  if (look.borderWidth) {
    for (size_t side = 0; side < 4; ++side) {
      // One number serves as both line width and spacing, on all four sides.
      format.para.border.widths[side] = look.borderWidth;
      format.para.border.spacings[side] = look.borderWidth;
    }
    format.para.border.lineColor = look.lineColor;
    format.para.border.shading = look.shading;
  }
  // Only the typeface comes from the font argument; the size stays the one from the look.
  if (courier) {
    format.chr.fontId = font.fontId;
    format.chr.family = kFamilyModern;
    format.chr.charSet = kCharSetOne;
  }
  char name[kLevelResourceNameSize] = {};
  std::snprintf(name, sizeof name, "%lu", static_cast<unsigned long>(level));
  StyleStore(kClassLevelStyle, name, format);
}

// Leaves the style's id in c.popupStyle whether it was just created or found by name, and 0 when
// both fail.
void PopupStyleDefine(Conversion& c) {
  uint32_t handle = 0;
  if (ResourceCreate(Bank(), kPopupStyle, kClassLinkStyle, 0, &c.popupStyle, &handle) == 0) {
    StyleFormat format{};
    format.chr.attributes = kAttrUnderline;
    format.chr.color = ColorValue{255, 0, 0, kColorGiven};
    format.chr.presence = kAttrUnderline | kHasColor;
    uint8_t record[kCharStyleRecordSize] = {};
    const uint16_t size = FormatRecordStore(kClassLinkStyle, format, record, sizeof record);
    if (size == FormatRecordSizeGet(kClassLinkStyle)) (void)ResourceWrite(handle, record, size);
    (void)ResourceClose(handle);
    return;
  }
  if (ResourceFind(Bank(), kPopupStyle, kClassLinkStyle, &c.popupStyle) != 0) c.popupStyle = 0;
}

// A bitmap file in the folder of this library, its whole path kept; false
// when the path is not known or does not fit.
bool BitmapPath(const char* fileName, char* path, size_t size) {
  if (!ModuleFileNameGet(path, size)) return false;
  const char* slash = std::strrchr(path, '/');
  // The folder length includes the slash: in "/opt/a/lib.so" the last slash is at 6, so 7
  // characters are kept. Without a slash the file name replaces the whole path.
  const size_t folder = slash ? static_cast<size_t>(slash - path) + 1 : 0;
  const size_t name = std::strlen(fileName);
  // The terminator needs a byte too: with size 20 and a folder of 10, a name of 9 characters fits
  // and one of 10 does not.
  if (name >= size - folder) return false;
  std::memcpy(path + folder, fileName, name + 1);
  return true;
}

// Makes the object of a bitmap beside the filter, or finds the one made by
// an earlier import. The object id, 0 when there is none.
uint32_t BitmapObject(Conversion& c, const char* handler, uint16_t classNumber,
                      const char* objectName, const char* fileName) {
  uint32_t id = 0;
  uint32_t handle = 0;
  if (ResourceCreate(Bank(), objectName, classNumber, kObjectFlag, &id, &handle) != 0) {
    // Set on any failed create, even if the lookup then finds nothing, and not cleared by a later
    // success.
    c.bitmapsExisted = true;
    return ResourceFind(Bank(), objectName, classNumber, &id) == 0 ? id : 0;
  }
  (void)ResourceClose(handle);
  char path[kFilePathSize] = {};
  // Without a path the new object would stay empty and block the next import's create, so it is
  // deleted.
  if (!BitmapPath(fileName, path, sizeof path)) {
    (void)ResourceDelete(Bank(), id);
    return 0;
  }
  // A failed load deletes the object.
  if (ObjectLoadFromFile(handler, "", c.bitmapClass, id, ProfilePath, path) != 0) return 0;
  return id;
}

// Stores eight bytes, the class id and then the object id, each lowest byte first: 0x01020304
// becomes 04 03 02 01.
void TitlePageStore(uint32_t classId, uint32_t objectId) {
  uint32_t handle = 0;
  if (ResourceCreate(Bank(), kTitlePage, kClassDocumentInfo, 0, nullptr, &handle) != 0) return;
  uint8_t data[8];
  for (int i = 0; i < 4; ++i) {
    data[i] = static_cast<uint8_t>(classId >> (8 * i));
    data[4 + i] = static_cast<uint8_t>(objectId >> (8 * i));
  }
  (void)ResourceWrite(handle, data, sizeof data);
  (void)ResourceClose(handle);
}

}  // namespace

// Returns -1 only when the bitmap handler's name cannot be had; other failures leave a zero id and
// the import goes on.
int16_t StylesDefine(Conversion& c) {
  uint32_t font = 0;
  if (ResourceFind(Bank(), kCourierNew, kClassFont, &font) != 0) {
    uint32_t handle = 0;
    if (ResourceCreate(Bank(), kCourierNew, kClassFont, 0, &font, &handle) == 0)
      (void)ResourceClose(handle);
    else
      font = 0;
  }
  // Must be filled before the level styles are stored, since the table style copies its font from
  // here.
  c.noteFont = CharFormat{};
  c.noteFont.fontId = font;
  c.noteFont.family = kFamilyModern;
  c.noteFont.charSet = kCharSetOne;
  c.noteFont.size = kNoteFontSize;

  const LevelLook search{320, 144, 1, 43, kBlack, ColorValue{166, 202, 240, kColorGiven}};
  const LevelLook document{280, 108, 1, 43, kBlack, ColorValue{192, 192, 192, kColorGiven}};
  const LevelLook segment{280, 72, 0, 0, kNone, kNone};
  const LevelLook subSegment{240, 72, 0, 0, kNone, kNone};
  const LevelLook table{180, 72, 0, 21, kNone, kNone};
  // Search is based on document and document on segment; the remaining styles have base 0.
  LevelStyleStore(c.levelSearch, search, c.levelDocument, false, c.noteFont);
  LevelStyleStore(c.levelDocument, document, c.levelSegment, false, c.noteFont);
  LevelStyleStore(c.levelSegment, segment, 0, false, c.noteFont);
  LevelStyleStore(c.levelSubSegment, subSegment, 0, false, c.noteFont);
  LevelStyleStore(c.levelTable, table, 0, true, c.noteFont);
  LevelStyleStore(0, subSegment, 0, false, c.noteFont);
  PopupStyleDefine(c);

  char handler[kHandlerNameSize] = {};
  if (ObjectHandlerNameGet(kBitmapClass, handler, sizeof handler) != 0) return -1;
  uint16_t classNumber = 0;
  // Without a bitmap class there is nothing to attach the bitmaps to, so both are skipped and the
  // styles stand.
  if (ObjectClassEnsure(kBitmapClass, &c.bitmapClass, &classNumber) != 0) {
    c.bitmapClass = 0;
    return 0;
  }
  const uint32_t first = BitmapObject(c, handler, classNumber, kFirstBitmap, kFirstBitmapFile);
  if (first != 0) TitlePageStore(c.bitmapClass, first);
  c.titleBitmap = BitmapObject(c, handler, classNumber, kSecondBitmap, kSecondBitmapFile);
  return 0;
}

}  // namespace lore::lexis
