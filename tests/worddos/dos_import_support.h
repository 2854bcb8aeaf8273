// Runs Word for DOS imports end to end for the tests: the document (and any
// style sheets beside it) goes into a scratch folder, lib/wfdin.so imports it
// through FILTERIMPORT into a fresh in-memory lorebank of the stand-in
// engine, and the lorebank comes back listed.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "tests/wordperfect/wp_import_support.h"

namespace lore::test {

using DosRun = ImportRun;

inline const host::ResourceView* ResourceOf(const ImportRun& run, uint16_t cls, const std::string& name) {
  for (const host::ResourceView& r : run.resources)
    if (r.resourceClass == cls && r.name == name) return &r;
  return nullptr;
}

// The id of the anonymous definition of a kind (5 popup, 7 bookmark).
inline uint32_t AnonymousDefinition(const ImportRun& run, int kind) {
  for (const host::DefinitionView& d : run.definitions)
    if (d.kind == kind && d.name.empty()) return d.id;
  return 0;
}

inline std::string AllListings(const ImportRun& run) {
  std::string all;
  for (const std::string& l : run.listings) all += l;
  return all;
}

class WfdinHarness : public FilterHarness {
 public:
  static WfdinHarness& Get() {
    static WfdinHarness harness;
    return harness;
  }

  // The document as doc.doc in an empty scratch folder, with the given files
  // (name -> bytes) beside it.
  ImportRun Import(const Bytes& file, const std::map<std::string, Bytes>& beside = {},
                   const host::ImportOptions& options = host::ImportOptions()) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    Write(dir_ + "/doc.doc", file);
    for (const auto& [name, bytes] : beside) Write(dir_ + "/" + name, bytes);
    return ImportFile(dir_ + "/doc.doc", options);
  }

  const std::string& dir() const { return dir_; }

  static void Write(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  WfdinHarness() : FilterHarness("wfdin", ".doc"), dir_(testing::TempDir() + "wfdin_" + std::to_string(getpid())) {}
  std::string dir_;
};

#define REQUIRE_WFDIN()                                                                        \
  do {                                                                                         \
    if (!::lore::test::WfdinHarness::Get().ready())                                            \
      GTEST_FAIL() << "cannot load the filter: " << ::lore::test::WfdinHarness::Get().error(); \
  } while (0)

}  // namespace lore::test
