// Imports generated Lexis/Nexis downloads of 1 MB and 50 MB as whole
// `lorehost import` processes into a new lorebank file, through each build
// of the filter, and prints MB/s and the peak resident memory of each run
// (measured by /usr/bin/time).
//
//   lexisin_bench [big-megabytes]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/lexis_download.h"

namespace {

namespace fs = std::filesystem;

bool Generate(const std::string& path, double megabytes) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  lore::bench::LexisDownloadWriter writer(out);
  const bool ok = writer.Write(static_cast<uint64_t>(megabytes * 1e6));
  return std::fclose(out) == 0 && ok;
}

// Runs one import; its seconds and peak KB, false when it fails.
bool ImportTimed(const std::string& build, const std::string& source, double& seconds, long& kb) {
  const std::string dir = "/tmp/lexisin_bench_" + std::to_string(getpid());
  fs::create_directories(dir);
  const std::string bank = dir + "/bank.lbk";
  const std::string peak = dir + "/peak";
  fs::remove(bank);
  const std::string command = "/usr/bin/time -f %M -o " + peak + " " LORE_BIN_DIR "/lorehost import --quiet " +
                              build + " " + source + " " + bank + " >/dev/null 2>&1";
  const auto start = std::chrono::steady_clock::now();
  const int status = std::system(command.c_str());
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::ifstream in(peak);
  kb = 0;
  in >> kb;
  fs::remove_all(dir);
  return status == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const double big = argc > 1 ? std::atof(argv[1]) : 50;
  const std::string dir = "/tmp/lexisin_bench_sources_" + std::to_string(getpid());
  fs::create_directories(dir);
  int failures = 0;
  for (const double megabytes : {1.0, big}) {
    const std::string source = dir + "/download.txt";
    if (!Generate(source, megabytes)) {
      std::fprintf(stderr, "lexisin_bench: cannot write %s\n", source.c_str());
      return 1;
    }
    const double size = static_cast<double>(fs::file_size(source)) / 1e6;
    for (const char* build : {"lexisin", "lexisin_layout"}) {
      double seconds = 0;
      long kb = 0;
      if (!ImportTimed(build, source, seconds, kb)) {
        std::printf("%-15s %7.2f MB   failed\n", build, size);
        ++failures;
        continue;
      }
      std::printf("%-15s %7.2f MB   %6.2f s   %7.2f MB/s   peak %ld KB\n", build, size, seconds,
                  size / seconds, kb);
    }
  }
  fs::remove_all(dir);
  return failures ? 1 : 0;
}
