// Full paths and extensions: Linux paths made absolute against the current
// directory, "." and ".." resolved by the letters of the name alone.
#include <unistd.h>

#include <cstring>
#include <string>

#include "framework/buffered_file.h"

namespace lore {

namespace {

// Appends the components of `path` to `result` (which holds "" for the root
// or "/a/b"), resolving "." and "..". false when ".." climbs above the root.
bool ComponentsAppend(std::string& result, const char* path) {
  const char* p = path;
  while (*p) {
    while (*p == '/') ++p;
    const char* start = p;
    while (*p && *p != '/') ++p;
    size_t len = static_cast<size_t>(p - start);
    if (len == 0 || (len == 1 && start[0] == '.')) continue;
    if (len == 2 && start[0] == '.' && start[1] == '.') {
      size_t slash = result.rfind('/');
      if (result.empty() || slash == std::string::npos) return false;
      result.erase(slash);
      continue;
    }
    result.push_back('/');
    result.append(start, len);
  }
  return true;
}

}  // namespace

int16_t FullPathBuild(const char* name, char* out, size_t outSize) {
  if (!name || !name[0] || !out || outSize == 0) return 0;
  std::string result;
  if (name[0] != '/') {
    char cwd[kFilePathSize];
    if (!::getcwd(cwd, sizeof cwd) || cwd[0] != '/') return 0;
    if (!ComponentsAppend(result, cwd)) return 0;
  }
  if (!ComponentsAppend(result, name)) return 0;
  size_t nameLen = std::strlen(name);
  if (result.empty() || name[nameLen - 1] == '/') result.push_back('/');
  if (result.size() >= outSize) return 0;
  std::memcpy(out, result.c_str(), result.size() + 1);
  return 1;
}

bool PathExtensionReplace(const char* path, const char* extension, char* out,
                          size_t outSize) {
  if (!path || !extension || !out || outSize == 0) return false;
  size_t len = std::strlen(path);
  const char* slash = std::strrchr(path, '/');
  size_t nameStart = slash ? static_cast<size_t>(slash - path) + 1 : 0;
  size_t stem = len;
  for (size_t i = len; i > nameStart + 1; --i) {
    if (path[i - 1] == '.') {
      stem = i - 1;
      break;
    }
  }
  size_t extLen = std::strlen(extension);
  if (stem + 1 + extLen >= outSize) return false;
  std::memmove(out, path, stem);
  out[stem] = '.';
  std::memcpy(out + stem + 1, extension, extLen + 1);
  return true;
}

}  // namespace lore
