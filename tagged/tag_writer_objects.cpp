/*
 * Writes the definition lines of object classes and objects, and puts the data of objects not
 * stored as a path into files beside the export. ObjectDefinitionsEnsure is the entry that keeps
 * definitions unique: it asks the running writer's set of seen ids and defines the class before
 * the object. An object's line is built piece by piece in the definition file while its resource
 * is read, so every exit after the line has begun must also end it. For an object with a file of
 * its own, the file is reserved first, then named in the line, and filled last.
 */
#include "tagged/tag_writer_objects.h"

#include <cstring>

#include "engine/requests.h"
#include "export/object_export.h"
#include "framework/buffered_file.h"
#include "framework/builders_classes.h"
#include "framework/filter_context.h"
#include "framework/object_import.h"
#include "framework/profile.h"
#include "platform/bytes.h"
#include "tagged/tag_writer_output.h"
#include "tagged/tag_writer_seen.h"
#include "tagged/tag_writer_state.h"
#include "tagged/tag_writer_styles.h"

namespace lore {

namespace {

constexpr uint16_t kResourceRead = 0;
// The resource of an object begins with a two-byte storage kind.
constexpr uint16_t kStorageKindSize = 2;
constexpr uint16_t kStoredPathSize = 512;
constexpr uint16_t kObjectFileMode = kFileModeReadWrite | kFileModeCreate;
constexpr char kLineEnd[] = ">\r\n";

BufferedFile* DefinitionOut() {
  return CurrentTagWriter ? CurrentTagWriter->definitionFile : nullptr;
}

// The directory of the export's output, with its '/'; "" for a bare name
// (the current directory, where the output is too).
void OutputDirectoryGet(char (&out)[kFilePathSize]) {
  out[0] = '\0';
  // The path of the open output file is preferred; the context's path serves when there is none.
  const char* path = DocumentFile && DocumentFile->path[0] ? DocumentFile->path
                     : CurrentContext                      ? CurrentContext->path
                                                           : "";
  const char* slash = std::strrchr(path, '/');
  if (!slash) return;
  // The added one keeps the slash: for "/a/b" the last slash is at index 2, so three bytes are
  // copied and the result is "/a/".
  const size_t length = static_cast<size_t>(slash - path) + 1;
  std::memcpy(out, path, length);
  out[length] = '\0';
}

// Reserves a new object file in the output's directory with an exclusive
// create (an existing name or a planted link is passed over); its full path.
bool ObjectFileReserve(char (&path)[kFilePathSize]) {
  char directory[kFilePathSize];
  OutputDirectoryGet(directory);
  BufferedFile file;
  FileNew(&file);
  if (FileCreateTemp(&file, kObjectFileMode, directory, kObjectFileTemplate, 0) != 0) return false;
  std::memcpy(path, file.path, sizeof path);
  path[sizeof path - 1] = '\0';
  // The file is closed but stays on disk, which keeps its name taken until ObjectFileStore writes
  // into it.
  FileClose(&file, 0);
  return true;
}

// Writes the object into its reserved file through the class's handler
// (a raw copy without one).
void ObjectFileStore(uint32_t objectId, uint32_t classId, const char* path) {
  char className[256];
  if (!ResourceNameRead(classId, className)) return;
  char handler[kHandlerNameSize] = {};
  ObjectHandlerNameGet(className, handler, sizeof handler);
  // The class id goes before the object id here, the reverse of this function's own parameters.
  ObjectStoreToFile(handler, 0, classId, objectId, ProfilePath, path, nullptr, nullptr);
}

}  // namespace

void ClassDefinitionWrite(uint32_t classId) {
  // SeenIdCheck answers 0 at the first use of an id, which is what limits a class to one line.
  if (SeenIdCheck(classId) != 0) return;
  char name[256];
  if (!ResourceNameRead(classId, name)) return;
  BufferedFile* file = DefinitionOut();
  TagText(file, "<CL:");
  QuotedNameWrite(name, file);
  TagText(file, kLineEnd);
}

void ObjectDefinitionsEnsure(uint32_t objectId, uint32_t classId) {
  ClassDefinitionWrite(classId);
  if (SeenIdCheck(objectId) == 0) ObjectDefinitionWrite(objectId, classId);
}

// Does not ask whether the object was defined before, so a direct call writes the line again;
// ObjectDefinitionsEnsure makes that check.
int16_t ObjectDefinitionWrite(uint32_t objectId, uint32_t classId) {
  if (!CurrentContext) return 0;
  BufferedFile* file = DefinitionOut();
  char objectName[256];
  char className[256];
  // The object's name is read before any output, so a failure here leaves no half-written line.
  if (!ResourceNameRead(objectId, objectName)) return 0;
  // A class without a readable name is written as the empty name: the line
  // stays well formed.
  if (!ResourceNameRead(classId, className)) className[0] = '\0';
  TagText(file, "<OD:");
  QuotedNameWrite(objectName, file);
  TagText(file, ",");
  QuotedNameWrite(className, file);
  TagText(file, ",");

  uint32_t handle = 0;
  if (ResourceOpen(CurrentContext->lorebankHandle, objectId, kResourceRead, nullptr, &handle) !=
      0) {
    if (handle != 0) ResourceClose(handle);
    TagText(file, kLineEnd);
    return 0;
  }
  uint8_t kindBytes[kStorageKindSize] = {};
  uint16_t count = kStorageKindSize;
  // Fewer than two bytes cannot hold a storage kind; the line then ends after the class name and
  // its comma.
  if (ResourceRead(handle, kindBytes, &count) != 0 || count != kStorageKindSize) {
    ResourceClose(handle);
    TagText(file, kLineEnd);
    return 0;
  }
  if (LoadU16le(kindBytes) == kObjectStoredAsPath) {
    char stored[kStoredPathSize + 1] = {};
    uint16_t length = kStoredPathSize;
    // The path follows the storage kind on the same handle. If it cannot be read, the length
    // becomes 0 and an empty quoted name stands in its place before ",LI".
    if (ResourceRead(handle, stored, &length) != 0 || length > kStoredPathSize) length = 0;
    stored[length] = '\0';
    ResourceClose(handle);
    QuotedNameWrite(stored, file);
    TagText(file, ",LI");
    TagText(file, kLineEnd);
    return 0;
  }
  // The handle is no longer needed: ObjectFileStore works from the ids.
  ResourceClose(handle);

  char path[kFilePathSize];
  // The file must exist before the line can go on, because its name is only known once it has been
  // created.
  if (!ObjectFileReserve(path)) {
    TagText(file, kLineEnd);
    return 0;
  }
  // Only the name without its directory is written, since the file lies beside the export. A name
  // such as "A.B" comes out quoted because of its dot.
  const char* slash = std::strrchr(path, '/');
  QuotedNameWrite(slash ? slash + 1 : path, file);
  uint16_t flag = 0;
  if (ResourceLenGet(CurrentContext->lorebankHandle, objectId, nullptr, &flag) == 0 && flag != 0)
    TagText(file, ",CP");
  TagText(file, kLineEnd);
  // The line is already complete, so the outcome of the store does not show in it.
  ObjectFileStore(objectId, classId, path);
  return 0;
}

}  // namespace lore
