// A small filter for the host's own tests, written on the real engine
// client: each line of a text file becomes a record ("# " lines at level
// "Heading 1", made in the levels pass), and an export writes each
// selected record's text as a line. A line "LEAVE OPEN" leaves its record
// open, so that the host's report of handles left open can be seen; a
// line "RESULT n" ends the import with the result n. The export writes only
// when flag bit 0 is set.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/engine.h"
#include "engine/requests.h"

namespace {

using ProgressProc = int16_t (*)(uint32_t, int16_t, uint32_t);
using MessageProc = void (*)(uint32_t, const char*);

constexpr uint16_t kRefuse = 0x10;
constexpr uint16_t kLevels = 0x01;
constexpr uint16_t kFull = 0x04;
constexpr uint16_t kWrite = 0x01;  // export
constexpr const char* kHeading = "Heading 1";

int16_t ImportLines(uint32_t bank, uint32_t list, char* name, FILE* source, ProgressProc progress,
                    MessageProc message, uint32_t data) {
  uint32_t heading = 0;
  lore::LevelFind(bank, kHeading, &heading);
  char line[1024];
  uint32_t count = 0;
  while (std::fgets(line, sizeof line, source) != nullptr) {
    size_t n = std::strcspn(line, "\r\n");
    line[n] = '\0';
    if (std::strncmp(line, "RESULT ", 7) == 0) {
      return static_cast<int16_t>(std::strtol(line + 7, nullptr, 10));
    }
    bool isHeading = std::strncmp(line, "# ", 2) == 0;
    uint32_t handle = 0;
    int16_t status = lore::RecordNew(bank, name, isHeading ? heading : 0, name, &handle);
    if (status != 0) return 2;
    lore::RecordListAdd(list, name);
    const char* text = isHeading ? line + 2 : line;
    if (*text != '\0') lore::RecordWrite(handle, text, static_cast<uint16_t>(std::strlen(text)));
    if (std::strcmp(line, "LEAVE OPEN") != 0) lore::RecordClose(handle, 0);
    ++count;
    if (progress != nullptr && progress(data, static_cast<int16_t>(count), count) != 0) break;
  }
  if (message != nullptr) {
    char text[80];
    std::snprintf(text, sizeof text, "%u lines imported", count);
    message(data, text);
  }
  return 0;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int16_t FILTERIMPORT(
    uint32_t bank, uint32_t list, const char* recordName, const char* path, uint16_t flags,
    const char* profile, ProgressProc progress, MessageProc message, uint32_t data) {
  (void)profile;
  if ((flags & kRefuse) != 0) return 1;
  FILE* source = std::fopen(path, "rb");
  if (source == nullptr) return 1;
  uint16_t work = 0;
  int16_t result = lore::WorkBufferAlloc(&work);
  if (result != 0) {
    std::fclose(source);
    lore::EngineUnload();
    return 1;
  }
  char name[258] = {};
  if (recordName != nullptr) std::memcpy(name, recordName, sizeof name);
  if ((flags & kLevels) != 0) {
    uint32_t id = 0;
    lore::LevelCreate(bank, kHeading, 0, &id);
  }
  if ((flags & kFull) != 0) result = ImportLines(bank, list, name, source, progress, message, data);
  std::fclose(source);
  lore::WorkBufferFree(work);
  lore::EngineUnload();
  return result;
}

extern "C" __attribute__((visibility("default"))) int16_t FILTEREXPORT(
    uint32_t bank, uint32_t list, uint32_t first, uint32_t count, const char* path,
    uint16_t flags, const char* profile, ProgressProc progress, MessageProc message,
    uint32_t data) {
  (void)profile;
  (void)message;
  // As the tagged-text export: flag bit 0 clear asks for no output.
  if ((flags & kWrite) == 0) {
    lore::EngineUnload();
    return 1;
  }
  int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return -101;
  uint16_t work = 0;
  int16_t result = lore::WorkBufferAlloc(&work);
  if (result != 0) {
    close(fd);
    lore::EngineUnload();
    return result;
  }
  std::string out;
  char name[258] = {};
  for (uint32_t i = 0; i < count; ++i) {
    if (progress != nullptr && progress(data, static_cast<int16_t>(i * 100 / count), i) != 0) break;
    if (lore::RecordListNameGet(list, first + i, name) != 0) continue;
    uint32_t handle = 0;
    if (lore::RecordOpen(bank, name, 0, nullptr, nullptr, &handle) != 0) continue;
    char buf[80];
    for (int guard = 0; guard < 100000; ++guard) {
      uint16_t n = sizeof buf;
      if (lore::RecordRead(handle, buf, &n) != 0 || n == 0) break;
      out.append(buf, n);
    }
    lore::RecordClose(handle, 0);
    out += '\n';
  }
  if (write(fd, out.data(), out.size()) != static_cast<ssize_t>(out.size())) result = 2;
  close(fd);
  lore::WorkBufferFree(work);
  lore::EngineUnload();
  return result;
}
