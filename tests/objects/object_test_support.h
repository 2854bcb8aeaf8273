// A scratch folder with a source document, a host profile and object files,
// and handles on the scripted handler libraries.
#pragma once

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "framework/buffered_file.h"
#include "framework/builders_common.h"
#include "framework/filter_context.h"
#include "framework/object_callbacks.h"
#include "tests/builders/bank_fixture.h"

namespace lore::test {

inline std::string LibPath(const std::string& name) {
  return std::string(LORE_LIB_DIR) + "/" + name + ".so";
}

class ScratchFolder {
 public:
  ScratchFolder() {
    char name[] = "/tmp/lore-objects-XXXXXX";
    if (mkdtemp(name)) dir_ = name;
  }
  ~ScratchFolder() {
    if (!dir_.empty()) std::system(("rm -rf '" + dir_ + "'").c_str());
  }
  const std::string& dir() const { return dir_; }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  std::string dir_;
};

// The counters of a scripted handler (tests/objects/test_handler.cpp).
struct HandlerCalls {
  int info, load, create, size, destroy, store;
};

// Keeps a scripted handler loaded for the test, so its counters live on
// while the filter loads and frees it.
class ScriptedHandler {
 public:
  explicit ScriptedHandler(const std::string& name) : path_(LibPath(name)) {
    module_ = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module_) {
      reset_ = reinterpret_cast<void (*)()>(dlsym(module_, "TestHandlerReset"));
      calls_ = reinterpret_cast<const HandlerCalls* (*)()>(dlsym(module_, "TestHandlerCalls"));
      args_ = reinterpret_cast<const char* (*)()>(dlsym(module_, "TestHandlerArgs"));
      if (reset_) reset_();
    }
  }
  ~ScriptedHandler() {
    if (module_) dlclose(module_);
  }
  ScriptedHandler(const ScriptedHandler&) = delete;
  ScriptedHandler& operator=(const ScriptedHandler&) = delete;
  bool loaded() const { return module_ && calls_; }
  const std::string& path() const { return path_; }
  HandlerCalls calls() const { return *calls_(); }
  // The arguments of the handler's last load, create or store call.
  std::string args() const { return args_ ? args_() : ""; }

 private:
  std::string path_;
  void* module_ = nullptr;
  void (*reset_)() = nullptr;
  const HandlerCalls* (*calls_)() = nullptr;
  const char* (*args_)() = nullptr;
};

// A BMP of width x height pixels, 24 bits, its rows padded to 4 bytes.
inline std::string BmpMake(int32_t width, int32_t height, uint32_t pelsPerMeter = 0) {
  const uint32_t row = static_cast<uint32_t>((width * 3 + 3) / 4 * 4);
  const uint32_t pixels = row * static_cast<uint32_t>(height < 0 ? -height : height);
  ByteBuild b;
  b.Text("BM").Long(14 + 40 + pixels).Long(0).Long(14 + 40);
  b.Long(40).Long(static_cast<uint32_t>(width)).Long(static_cast<uint32_t>(height));
  b.Word(1).Word(24).Long(0).Long(pixels).Long(pelsPerMeter).Long(pelsPerMeter).Long(0).Long(0);
  std::string s(b.bytes().begin(), b.bytes().end());
  for (uint32_t i = 0; i < pixels; ++i) s.push_back(static_cast<char>(i * 13 % 251));
  return s;
}

// The bank fixture with a scratch folder holding the source document's
// directory and the host profile.
class ObjectBankTest : public BankTest {
 protected:
  void SetUp() override {
    BankTest::SetUp();
    ASSERT_FALSE(folder_.dir().empty());
    const std::string source = folder_.Path("report.wp5");
    folder_.Write("report.wp5", "document");
    std::snprintf(ctx_.path, sizeof ctx_.path, "%s", source.c_str());
    ProfileSet("[Object Handlers]\nBitmap=" + LibPath("loreobj") + ",extra\n");
  }
  void TearDown() override {
    ProfilePath[0] = '\0';
    BankTest::TearDown();
  }
  void ProfileSet(const std::string& text) {
    folder_.Write("lore.ini", text);
    std::snprintf(ProfilePath, sizeof ProfilePath, "%s", folder_.Path("lore.ini").c_str());
  }
  // A class and an empty object of it, as the importers make them.
  uint32_t ObjectMake(const std::string& name) {
    if (classId_ == 0)
      classId_ = ResourceMake(kClassObjectClass, "Bitmap", std::string("\x00\x80", 2));
    uint32_t handle = 0, id = 0;
    EXPECT_EQ(ResourceCreate(session_.lorebank, name.c_str(), 0x8000, 0, &id, &handle), 0);
    EXPECT_EQ(ResourceClose(handle), 0);
    return id;
  }
  bool ObjectExists(const std::string& name) { return Resource(0x8000, name) != nullptr; }
  std::string ObjectData(const std::string& name) {
    const host::ResourceView* r = Resource(0x8000, name);
    return r ? r->data : std::string("<missing>");
  }

  ScratchFolder folder_;
  uint32_t classId_ = 0;
};

}  // namespace lore::test
