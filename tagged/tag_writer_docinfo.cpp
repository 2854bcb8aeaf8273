// The tail of the definition file: title page, fields and highlighters,
// the lorebank's title and its document-information items.
#include <cstring>

#include "engine/requests.h"
#include "framework/builders_common.h"
#include "framework/filter_context.h"
#include "platform/bytes.h"
#include "tagged/tag_writer_callbacks.h"
#include "tagged/tag_writer_export.h"
#include "tagged/tag_writer_objects.h"
#include "tagged/tag_writer_output.h"
#include "tagged/tag_writer_state.h"
#include "tagged/tag_writer_styles.h"

namespace lore {

namespace {

constexpr uint16_t kResourceRead = 0;
constexpr char kLineEnd[] = ">\r\n";
constexpr char kTitlePage[] = "Title Page";
// A class id and then an object id, four little-endian bytes each.
constexpr uint16_t kTitlePageSize = 8;
// The longest document-information text read, and its terminator.
constexpr uint16_t kDocumentInfoMax = 4096;

struct DocumentInfoItem {
  const char* name;
  const char* code;
};
// The table's order is the order of the lines. The name is both the resource looked up and, for
// "Query", the text compared in DocumentInfoItemsWrite, so the two must change together.
constexpr DocumentInfoItem kDocumentInfoItems[] = {
    {"Author", "<AU:"},  {"Subject", "<SU:"},        {"Abstract", "<AS:"},
    {"Comment", "<RM:"}, {"Revision Date", "<RE:"}, {"Query", "<DQ:"}};
static_assert(sizeof kDocumentInfoItems / sizeof kDocumentInfoItems[0] == 6,
              "six document-information items");

uint32_t Bank() { return CurrentContext->lorebankHandle; }

void TitlePageWrite(BufferedFile* file) {
  uint32_t id = 0;
  if (ResourceFind(Bank(), kTitlePage, kClassDocumentInfo, &id) != 0) return;
  uint8_t ids[kTitlePageSize] = {};
  const int32_t count = StyleResourceRead(id, ids, sizeof ids, nullptr);
  // A resource shorter than its two ids names no title page.
  if (count < kTitlePageSize) return;
  const uint32_t classId = LoadU32le(ids);
  const uint32_t objectId = LoadU32le(ids + 4);
  // The class and object definitions go to the same file as the title page line, so they must be
  // written before "<TP:" begins or they would land inside it.
  ObjectDefinitionsEnsure(objectId, classId);
  char objectName[256], className[256];
  // A name that cannot be read becomes the empty text, which is written as a pair of quotes, so
  // the line keeps both its fields.
  if (!ResourceNameRead(objectId, objectName)) objectName[0] = '\0';
  if (!ResourceNameRead(classId, className)) className[0] = '\0';
  TagText(file, "<TP:");
  QuotedNameWrite(objectName, file);
  TagText(file, ",");
  QuotedNameWrite(className, file);
  TagText(file, kLineEnd);
}

void TitleWrite(BufferedFile* file) {
  char title[kTagNameSize] = {};
  DatabaseInfo info;
  info.Prepare(title);
  if (DatabaseInfoGet(Bank(), &info) != 0) return;
  // The last byte is forced to zero, so a title that fills the buffer is cut by one byte instead
  // of being read past its end.
  title[sizeof title - 1] = '\0';
  TagText(file, "<TT:");
  QuotedNameWrite(title, file);
  TagText(file, kLineEnd);
}

// The items in their order; a found item that cannot be opened ends them.
void DocumentInfoItemsWrite(BufferedFile* file) {
  // The extra byte takes the terminator when a read returns the full 4096 bytes.
  char text[kDocumentInfoMax + 1];
  for (const DocumentInfoItem& item : kDocumentInfoItems) {
    uint32_t id = 0;
    if (ResourceFind(Bank(), item.name, kClassDocumentInfo, &id) != 0) continue;
    uint32_t handle = 0;
    if (ResourceOpen(Bank(), id, kResourceRead, nullptr, &handle) != 0) {
      if (handle != 0) ResourceClose(handle);
      return;
    }
    // The count is the room on entry and the bytes read on return, so it is set anew for each
    // item.
    uint16_t count = kDocumentInfoMax;
    const bool read = ResourceRead(handle, text, &count) == 0 && count <= kDocumentInfoMax;
    ResourceClose(handle);
    // A text of one byte or none, such as a lone terminator, gives no line, and the next item is
    // tried.
    if (!read || count <= 1) continue;
    text[count] = '\0';
    // The query is stripped in place, which is why its length is measured again below instead of
    // taken from the count.
    if (std::strcmp(item.name, "Query") == 0) QueryTextStrip(text, text);
    TagText(file, item.code);
    LongTextWrite(text, std::strlen(text), file);
    TagText(file, kLineEnd);
  }
}

}  // namespace

// Writes the closing lines in a fixed order while holding the work buffer's lock; when the lock
// fails, nothing is written and the result is still 0. FieldDefinitionsWrite takes no file because
// its callbacks find the definition file through the running writer.
int16_t DocumentInfoWrite() {
  if (!CurrentContext || !CurrentTagWriter) return 0;
  void* buffer = nullptr;
  if (WorkBufferLock(CurrentContext->workBuffer, &buffer) != 0) return 0;
  BufferedFile* file = CurrentTagWriter->definitionFile;
  TitlePageWrite(file);
  FieldDefinitionsWrite();
  TitleWrite(file);
  DocumentInfoItemsWrite(file);
  WorkBufferUnlock(CurrentContext->workBuffer);
  return 0;
}

}  // namespace lore
