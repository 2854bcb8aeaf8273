// Temporary names: the '?' characters of a template's file-name part count
// up in decimal until the name is free, and the file is created exclusively.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "framework/buffered_file.h"
#include "framework/file_internal.h"

namespace lore {

namespace {

bool NameTaken(const char* name) {
  struct stat st;
  // A dangling link takes its name as well as a file does.
  return ::lstat(name, &st) == 0;
}

// Names tried by FileCreateTemp at most: every combination of six digits and
// one more for a template without any.
constexpr long kTempAttemptsMax = 1000001;

}  // namespace

int TempNameStart(TempNameCounter* counter, char* name) {
  if (!counter || !name) return 0;
  *counter = TempNameCounter();
  counter->name = name;
  char* slash = std::strrchr(name, '/');
  char* p = slash ? slash + 1 : name;
  int found = 0;
  for (; *p && found < kTempNameDigits; ++p) {
    if (*p == '?') {
      *p = '0';
      counter->digits[found++] = p;
    }
  }
  if (found > 0) (void)TempNameNext(counter);
  return found;
}

int16_t TempNameNext(TempNameCounter* counter) {
  if (!counter || !counter->name) return 1;
  int count = 0;
  while (count < kTempNameDigits && counter->digits[count]) ++count;
  while (NameTaken(counter->name)) {
    int i = count - 1;
    while (i >= 0 && *counter->digits[i] == '9') --i;
    // Every digit is 9 (or there is none): the leftmost would carry.
    if (i < 0) return 1;
    ++*counter->digits[i];
    for (int j = i + 1; j < count; ++j) *counter->digits[j] = '0';
  }
  return 0;
}

int16_t FileCreateTemp(BufferedFile* file, uint16_t mode, const char* directory,
                       const char* nameTemplate, uint16_t deleteOnClose) {
  if (!file || !nameTemplate) return 1;
  if (file->handle >= 0) (void)FileClose(file, 0);
  file->mode = mode;
  file->deleteOnClose = deleteOnClose;
  if (!directory) directory = "";
  size_t dirLen = std::strlen(directory);
  size_t templateLen = std::strlen(nameTemplate);
  char name[kFilePathSize];
  if (dirLen >= sizeof name || templateLen >= sizeof name - dirLen) return 1;
  std::memcpy(name, directory, dirLen);
  std::memcpy(name + dirLen, nameTemplate, templateLen + 1);
  if (!FullPathBuild(name, file->path)) {
    file->path[0] = '\0';
    return 1;
  }
  TempNameCounter counter;
  int digits = TempNameStart(&counter, file->path);
  for (long attempt = 0; attempt < kTempAttemptsMax; ++attempt) {
    if (TempNameNext(&counter) != 0) return 1;
    int error = 0;
    if (FileCreateNamed(file, mode, &error) == 0) return 0;
    // Another program took the name since the test: move on to the next.
    if (error != EEXIST || digits == 0) return 1;
  }
  return 1;
}

}  // namespace lore
