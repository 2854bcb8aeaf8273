// Reading one value from the host profile file.
#include "framework/profile.h"

#include <cctype>
#include <cstring>

#include "framework/buffered_file.h"
#include "framework/filter_context.h"

namespace lore {

namespace {

// Lines are kept up to this many characters; the rest of a longer line is
// passed over (it never reads as a line of its own).
constexpr size_t kProfileLineMax = 4096;
constexpr uint16_t kProfileBufferSize = 4096;

// Copies src into out with a bound of size bytes, zero-filling the rest;
// out always ends with a NUL.
void BoundedCopy(char* out, size_t size, const char* src, size_t len) {
  if (size == 0) return;
  if (len > size - 1) len = size - 1;
  if (len) std::memcpy(out, src, len);
  std::memset(out + len, 0, size - len);
}

bool PrefixMatch(const char* line, const char* prefix) {
  for (; *prefix; ++line, ++prefix) {
    if (!*line) return false;
    if (std::tolower(static_cast<unsigned char>(*line)) !=
        std::tolower(static_cast<unsigned char>(*prefix)))
      return false;
  }
  return true;
}

// The profile read line by line through a buffered file.
class ProfileLines {
 public:
  explicit ProfileLines(BufferedFile* file) : file_(file) {}

  // The next line without its LF (a CR before it stays; values strip it).
  // false at the end of the file.
  bool Next() {
    size_t len = 0;
    bool any = false;
    uint8_t b;
    int16_t got;
    while ((got = FileByteGet(file_, &b)) == 1) {
      any = true;
      if (b == '\n') break;
      if (len < kProfileLineMax) line_[len++] = static_cast<char>(b);
    }
    line_[len] = '\0';
    return any;
  }
  const char* line() const { return line_; }

 private:
  BufferedFile* file_;
  char line_[kProfileLineMax + 1] = {};
};

}  // namespace

int16_t ProfileStringGet(const char* section, const char* key, const char* defaultValue,
                         char* out, uint16_t size, const char* profilePath) {
  if (!defaultValue) defaultValue = "";
  if (out) BoundedCopy(out, size, defaultValue, std::strlen(defaultValue));
  if (!section || !key || !profilePath || !profilePath[0]) return 1;

  BufferedFile file;
  uint8_t buffer[kProfileBufferSize];
  if (FileOpen(&file, kFileModeShared, profilePath) != 0) return 1;
  (void)FileBufferSet(&file, buffer, sizeof buffer);
  ProfileLines lines(&file);

  int16_t result = 1;
  bool inSection = false;
  while (lines.Next()) {
    const char* line = lines.line();
    if (!inSection) {
      inSection = line[0] == '[' && PrefixMatch(line + 1, section);
      continue;
    }
    if (line[0] == '[') break;
    if (line[0] == ';') continue;
    if (!PrefixMatch(line, key)) continue;
    // A line that begins with the key but has no '=' is no entry.
    const char* equals = std::strchr(line, '=');
    if (!equals) continue;
    const char* value = equals + 1;
    size_t len = std::strcspn(value, "\r\n");
    if (out) BoundedCopy(out, size, value, len);
    result = 0;
    break;
  }
  (void)FileClose(&file, 0);
  return result;
}

int16_t ProfilePathGet(char* out, size_t outSize) {
  if (!out || outSize == 0) return 0;
  BoundedCopy(out, outSize, ProfilePath, ::strnlen(ProfilePath, sizeof ProfilePath));
  return 0;
}

}  // namespace lore
