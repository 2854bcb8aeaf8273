// The commands of lorehost, on parsed options.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lore::host {

// Exit statuses of lorehost besides the filter's own result.
constexpr int kExitUsage = 64;     // bad command line
constexpr int kExitNoLibrary = 69; // engine or filter library missing
constexpr int kExitFailed = 70;    // the lorebank could not be opened or stored

struct HostOptions {
  std::string command;
  std::vector<std::string> operands;
  std::vector<uint16_t> passes;  // import: flag words, one call each
  std::string after;             // import: the record the new ones follow
  std::string profile;           // "" for the default profile
  std::string fromFilter;        // convert: the import filter
  std::string toFilter;          // convert: the export filter
  std::string libDir;            // where bare library names are looked for
  uint32_t first = 0;            // export: first record index
  uint32_t count = 0xFFFFFFFFu;  // export: number of records (all)
  uint16_t exportFlags = 0x01;   // export: bit 0 asks for the output file
  bool force = false;            // export: replace an existing output file
  bool keepPartial = false;      // import: keep what a failed import made
  bool allowAccess = false;      // import: the filter may define users and groups
  bool quiet = false;            // no progress bar
};

int CommandImport(const HostOptions& options);
int CommandExport(const HostOptions& options);
int CommandConvert(const HostOptions& options);
int CommandDump(const HostOptions& options);

// The filter a file's extension calls for ("" when none is known).
std::string FilterForExtension(const std::string& path, bool import);

}  // namespace lore::host
