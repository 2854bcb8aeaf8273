// Writes a generated Lexis/Nexis PRINT download of about the size asked for.
//
//   lexis_generate <megabytes> <output>
#include <cstdio>
#include <cstdlib>

#include "bench/lexis_download.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: lexis_generate <megabytes> <output>\n");
    return 2;
  }
  const double megabytes = std::atof(argv[1]);
  std::FILE* out = std::fopen(argv[2], "wb");
  if (!out || megabytes <= 0) {
    std::fprintf(stderr, "lexis_generate: cannot write %s\n", argv[2]);
    return 1;
  }
  lore::bench::LexisDownloadWriter writer(out);
  const bool ok = writer.Write(static_cast<uint64_t>(megabytes * 1e6));
  return std::fclose(out) == 0 && ok ? 0 : 1;
}
