// A private scratch directory for one test, removed with everything in it.
#pragma once

#include <ftw.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace lore::testing {

class ScratchDir {
 public:
  ScratchDir() {
    char name[] = "/tmp/lore-files-XXXXXX";
    if (::mkdtemp(name)) path_ = name;
  }
  ~ScratchDir() {
    if (!path_.empty())
      ::nftw(path_.c_str(), [](const char* p, const struct stat*, int, struct FTW*) {
        return ::remove(p);
      }, 16, FTW_DEPTH | FTW_PHYS);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

  // Writes a file of the given bytes; returns its path.
  std::string Put(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::string p = File(name);
    FILE* f = std::fopen(p.c_str(), "wb");
    if (f) {
      if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
    return p;
  }
  std::string Put(const std::string& name, const std::string& text) const {
    return Put(name, std::vector<uint8_t>(text.begin(), text.end()));
  }

 private:
  std::string path_;
};

// Reads a whole file (empty when missing).
inline std::vector<uint8_t> Slurp(const std::string& path) {
  std::vector<uint8_t> out;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return out;
  int c;
  while ((c = std::fgetc(f)) != EOF) out.push_back(static_cast<uint8_t>(c));
  std::fclose(f);
  return out;
}

// A whole file as text (empty when missing).
inline std::string ReadText(const std::string& path) {
  const std::vector<uint8_t> bytes = Slurp(path);
  return std::string(bytes.begin(), bytes.end());
}

// Runs a shell command: its standard output, and its exit status (as
// pclose gives it) in *status.
inline std::string CommandRun(const std::string& command, int* status) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) {
    *status = -1;
    return out;
  }
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  *status = ::pclose(p);
  return out;
}

// Runs a scope with another current directory.
class CurrentDirScope {
 public:
  explicit CurrentDirScope(const std::string& dir) {
    char buf[4096];
    if (::getcwd(buf, sizeof buf)) old_ = buf;
    ok_ = ::chdir(dir.c_str()) == 0;
  }
  ~CurrentDirScope() {
    if (!old_.empty()) (void)::chdir(old_.c_str());
  }
  bool ok() const { return ok_; }

 private:
  std::string old_;
  bool ok_ = false;
};

}  // namespace lore::testing
