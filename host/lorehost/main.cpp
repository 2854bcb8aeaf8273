// lorehost: runs the conversion filters against a lorebank, as their host
// application would.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/api/host_api.h"
#include "host/lorehost/commands.h"

namespace {

// Goes to stdout when help is asked for and to stderr after a bad command line. The defaults it
// names are set in HostOptions and at the top of main, and have to be changed there as well.
constexpr const char* kUsage =
    "usage:\n"
    "  lorehost import [options] FILTER SOURCE BANK\n"
    "      import SOURCE into the lorebank BANK (created when missing)\n"
    "      --passes LIST   flag words of the passes, e.g. 1,4 (default: 1,4 =\n"
    "                      a levels pass, then the full import)\n"
    "      --after NAME    the record the new records follow (default: the end)\n"
    "      --keep-partial  keep what a failed import made (default: roll back)\n"
    "      --allow-access  let the filter define users, groups and their rights\n"
    "                      (default: the lorebank is opened without that right)\n"
    "  lorehost export [options] FILTER BANK OUTPUT\n"
    "      export the records of BANK into OUTPUT (must not exist, see --force)\n"
    "      --first N       index of the first record (default 0)\n"
    "      --count N       number of records (default: all)\n"
    "      --flags N       the export's flag word (default 1: write the output)\n"
    "      --force         replace an existing OUTPUT (and the definition file of tabularout)\n"
    "  lorehost convert [options] SOURCE OUTPUT\n"
    "      import into a temporary lorebank, then export\n"
    "      --from FILTER   the import filter (default: by SOURCE's extension)\n"
    "      --to FILTER     the export filter (default: by OUTPUT's extension)\n"
    "      --force         replace an existing OUTPUT (and the definition file of tabularout)\n"
    "  lorehost dump BANK\n"
    "      list title, counters, levels, definitions, resources, users and\n"
    "      records (credentials are never shown)\n"
    "common options:\n"
    "  --profile FILE    the host profile (default: lorehost.ini beside\n"
    "                    lib/loreobj.so, naming it the object handler for\n"
    "                    Bitmap and Metafile)\n"
    "  --lib-dir DIR     where filters and the engine are (default: the\n"
    "                    LORE_LIB_DIR variable, else ../lib next to this program)\n"
    "  --quiet           no progress bar\n"
    "FILTER is a deliverable name (ascii, perfectin, ...) or a library path.\n"
    "Exit status: 0 on success, else the filter's result (its low byte),\n"
    "64 for a bad command line, 69 for a missing library, 70 when the\n"
    "lorebank cannot be opened or stored.\n";

// Reads a whole string as a 32-bit number. Null is refused like the empty string, so the result of
// `value` in main can be passed in untested. `out` is written only on success.
bool ParseNumber(const char* text, uint32_t& out) {
  if (text == nullptr || *text == '\0') return false;
  char* end = nullptr;
  errno = 0;
  // Base 0 goes by the prefix: "0x10" is 16, "010" is 8 and "10" is 10.
  unsigned long long v = std::strtoull(text, &end, 0);
  // strtoull reports overflow only through errno, hence the reset above. It also accepts a minus
  // sign and wraps the value around, so the sign is tested separately. *end catches trailing text
  // such as "12x".
  if (errno != 0 || *end != '\0' || v > 0xFFFFFFFFull || text[0] == '-') return false;
  out = static_cast<uint32_t>(v);
  return true;
}

bool ParsePasses(const std::string& text, std::vector<uint16_t>& passes) {
  passes.clear();
  size_t start = 0;
  // The bound is <= so that an empty last item is still seen. "1,4" gives 1 and 4, then start is
  // 4, past the size of 3, and the loop ends; "1," has a second, empty item, which ParseNumber
  // refuses.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    std::string item = text.substr(start, comma - start);
    uint32_t v = 0;
    if (!ParseNumber(item.c_str(), v) || v > 0xFFFF) return false;
    passes.push_back(static_cast<uint16_t>(v));
    start = comma + 1;
  }
  return !passes.empty();
}

// `problem` is null when there is nothing to add, for example because `value` has already printed
// its own message. Returns the exit status, so callers can return the call itself.
int Usage(const char* problem) {
  if (problem != nullptr) std::fprintf(stderr, "lorehost: %s\n", problem);
  std::fputs(kUsage, stderr);
  return lore::host::kExitUsage;
}

}  // namespace

// Collects options and operands into one HostOptions, checks the number of operands and hands over
// to the command. Options and operands may be mixed freely after the command word.
int main(int argc, char** argv) {
  using lore::host::HostOptions;
  HostOptions options;
  // Set before the options are read: ParsePasses clears the list first, so --passes replaces these
  // two and does not add to them.
  options.passes = {lore::host::kImportLevels, lore::host::kImportFull};
  if (argc < 2) return Usage(nullptr);
  options.command = argv[1];
  if (options.command == "--help" || options.command == "-h" || options.command == "help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  for (int i = 2; i < argc; ++i) {
    std::string arg = argv[i];
    // Takes the next argument and moves `i` on, so that the loop does not read it again as an
    // option or operand. The value is not examined: one that starts with '-' is accepted too.
    auto value = [&](const char* name) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "lorehost: %s needs a value\n", name);
        return nullptr;
      }
      return argv[++i];
    };
    uint32_t number = 0;
    if (arg == "--passes") {
      const char* v = value("--passes");
      // The null test must come first, as ParsePasses takes a std::string and that cannot be made
      // from a null pointer.
      if (v == nullptr || !ParsePasses(v, options.passes)) return Usage("bad --passes");
    } else if (arg == "--after") {
      const char* v = value("--after");
      if (v == nullptr) return Usage(nullptr);
      options.after = v;
    } else if (arg == "--profile") {
      const char* v = value("--profile");
      if (v == nullptr) return Usage(nullptr);
      options.profile = v;
    } else if (arg == "--from" || arg == "--to") {
      const char* v = value(arg.c_str());
      if (v == nullptr) return Usage(nullptr);
      (arg == "--from" ? options.fromFilter : options.toFilter) = v;
    } else if (arg == "--lib-dir") {
      const char* v = value("--lib-dir");
      if (v == nullptr) return Usage(nullptr);
      options.libDir = v;
    } else if (arg == "--first" || arg == "--count" || arg == "--flags") {
      const char* v = value(arg.c_str());
      if (!ParseNumber(v, number)) return Usage("bad number");
      if (arg == "--first") options.first = number;
      if (arg == "--count") options.count = number;
      if (arg == "--flags") {
        // The flag word has 16 bits. 65535 is accepted; 65536 is refused here, as the cast below
        // would turn it into 0.
        if (number > 0xFFFF) return Usage("bad --flags");
        options.exportFlags = static_cast<uint16_t>(number);
      }
    } else if (arg == "--keep-partial") {
      options.keepPartial = true;
    } else if (arg == "--allow-access") {
      options.allowAccess = true;
    } else if (arg == "--force") {
      options.force = true;
    } else if (arg == "--quiet" || arg == "-q") {
      options.quiet = true;
    } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
      return Usage(("unknown option " + arg).c_str());
    } else {
      // A lone "-" also ends up here as an operand.
      options.operands.push_back(arg);
    }
  }
  // Must precede the commands, which load the engine and the filters from this directory.
  if (!options.libDir.empty()) lore::host::LibraryDirectorySet(options.libDir);

  // The commands index `operands` without testing its size, so these counts must match what each
  // of them reads: three for import and export, two for convert, one for dump.
  const size_t n = options.operands.size();
  if (options.command == "import") {
    if (n != 3) return Usage("import needs FILTER SOURCE BANK");
    return lore::host::CommandImport(options);
  }
  if (options.command == "export") {
    if (n != 3) return Usage("export needs FILTER BANK OUTPUT");
    return lore::host::CommandExport(options);
  }
  if (options.command == "convert") {
    if (n != 2) return Usage("convert needs SOURCE OUTPUT");
    return lore::host::CommandConvert(options);
  }
  if (options.command == "dump") {
    if (n != 1) return Usage("dump needs BANK");
    return lore::host::CommandDump(options);
  }
  // Reached only after all options were read, so a bad option is reported before an unknown
  // command.
  return Usage(("unknown command " + options.command).c_str());
}
