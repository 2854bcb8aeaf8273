// Installs the build into a temporary prefix and runs the installed
// lorehost from another folder, with no hint where its libraries are.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct RunResult {
  int exit;
  std::string output;  // stdout and stderr together
};

RunResult Shell(const std::string& command) {
  RunResult run{-1, ""};
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return run;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) run.output.append(buf, n);
  int status = pclose(pipe);
  run.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

class Installed : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(::testing::TempDir()) / ("lore_install_" + std::to_string(getpid()));
    fs::remove_all(root_);
    prefix_ = root_ / "prefix";
    work_ = root_ / "work";
    tmp_ = root_ / "tmp";
    fs::create_directories(work_);
    fs::create_directories(tmp_);
    RunResult install = Shell(std::string("'") + LORE_CMAKE_COMMAND + "' --install '" +
                              LORE_BUILD_DIR + "' --prefix '" + prefix_.string() + "'");
    ASSERT_EQ(install.exit, 0) << install.output;
  }
  void TearDown() override {
    // The library folder was made read-only by the test.
    fs::permissions(prefix_ / LORE_INSTALL_LIBDIR, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(root_);
  }

  // The installed lorehost from the work folder, without LORE_LIB_DIR, with
  // a temporary folder of its own.
  RunResult Lorehost(const std::string& args) {
    return Shell("cd '" + work_.string() + "' && env -u LORE_LIB_DIR TMPDIR='" + tmp_.string() +
                 "' '" + (prefix_ / "bin" / "lorehost").string() + "' " + args);
  }

  fs::path root_, prefix_, work_, tmp_;
};

TEST_F(Installed, LibrariesAndProfileLieInAFolderOfTheirOwn) {
  const fs::path lib = prefix_ / LORE_INSTALL_LIBDIR;
  EXPECT_TRUE(fs::is_regular_file(prefix_ / "bin" / "lorehost"));
  for (const char* file : {"loreengine.so", "loreobj.so", "ascii.so", "lorehost.ini"}) {
    EXPECT_TRUE(fs::is_regular_file(lib / file)) << file;
  }
  // The profile names the handler that lies beside it.
  EXPECT_NE(ReadFile(lib / "lorehost.ini").find("Bitmap=loreobj.so,"), std::string::npos);
  // Nothing loose in lib, and none of the tests' own libraries.
  for (const fs::directory_entry& entry : fs::directory_iterator(prefix_ / "lib")) {
    EXPECT_TRUE(entry.is_directory()) << entry.path();
  }
  EXPECT_FALSE(fs::exists(lib / "hosttestfilter.so"));
}

TEST_F(Installed, ImportExportAndDumpRunFromAnotherFolder) {
  // An installed folder is seldom writable: lorehost must not need to write there.
  fs::permissions(prefix_ / LORE_INSTALL_LIBDIR,
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  std::ofstream(work_ / "notes.txt", std::ios::binary) << "First line of the notes.\n";
  RunResult import = Lorehost("import --quiet ascii notes.txt notes.lbk");
  ASSERT_EQ(import.exit, 0) << import.output;
  RunResult dump = Lorehost("dump notes.lbk");
  ASSERT_EQ(dump.exit, 0) << dump.output;
  EXPECT_NE(dump.output.find("First line of the notes."), std::string::npos) << dump.output;
  RunResult exported = Lorehost("export --quiet ascii notes.lbk notes.out");
  ASSERT_EQ(exported.exit, 0) << exported.output;
  EXPECT_NE(ReadFile(work_ / "notes.out").find("First line of the notes."), std::string::npos);
  // The installed profile served: nothing was written into the temporary folder.
  EXPECT_TRUE(fs::is_empty(tmp_));
  // The filters it knows are the installed ones, not the build tree's.
  RunResult unknown = Lorehost("import nosuch notes.txt other.lbk");
  EXPECT_EQ(unknown.exit, 69);
  EXPECT_NE(unknown.output.find("the filters in " + (prefix_ / LORE_INSTALL_LIBDIR).string() +
                                " are: ascii"),
            std::string::npos)
      << unknown.output;
  EXPECT_FALSE(fs::exists(work_ / "other.lbk"));
}

}  // namespace
