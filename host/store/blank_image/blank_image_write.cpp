// Writes the image of a blank lorebank as a C++ source: the schema run by
// the store's own SQLite into a scratch file, the way a new file is written.
//
//   lorebank_blank_image <output.cpp> <scratch file>
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/store/schema.h"

namespace {

// SQLite allocates the message, so it must go back through sqlite3_free, which accepts null.
bool Run(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK) return true;
  std::fprintf(stderr, "lorebank_blank_image: %s\n", error != nullptr ? error : "failed");
  sqlite3_free(error);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: lorebank_blank_image <output.cpp> <scratch file>\n");
    return 2;
  }
  const std::string scratch = argv[2];
  // A file left by an earlier run would be opened as it is, and the schema would then run on a
  // database that is not blank.
  std::remove(scratch.c_str());
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(scratch.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                      nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "lorebank_blank_image: cannot make %s\n", scratch.c_str());
    return 1;
  }
  // The journal and sync settings come first because they cannot change inside a transaction. The
  // chain stops at the first failure, so COMMIT runs only after the whole schema has.
  const bool written = Run(db, "PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF;") &&
                       Run(db, "BEGIN IMMEDIATE") && Run(db, lore::host::kApplicationPragma) &&
                       Run(db, lore::host::kSchema) &&
                       Run(db, lore::host::kSchemaVersionPragma) && Run(db, "COMMIT");
  // The connection is closed before the file is read back; a transaction left open by a failure is
  // rolled back here.
  sqlite3_close(db);
  std::ifstream in(scratch, std::ios::binary);
  const std::vector<unsigned char> image((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
  in.close();
  std::remove(scratch.c_str());
  // Tested only after the scratch file is gone, but before the output is opened, so a failed run
  // leaves an existing output untouched.
  if (!written || image.empty()) return 1;
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << "// Made by lorebank_blank_image when the store is built.\n"
         "#include \"host/store/schema.h\"\n\n"
         "namespace lore::host {\n\nconst unsigned char kBlankImage[] = {";
  for (size_t i = 0; i < image.size(); ++i) {
    // The cast prints a number instead of a character: the first byte of an SQLite file, 'S',
    // comes out as 83.
    out << (i % 16 == 0 ? "\n   " : "") << ' ' << static_cast<unsigned>(image[i]) << ',';
  }
  out << "\n};\nconst size_t kBlankImageSize = sizeof kBlankImage;\n\n}  // namespace lore::host\n";
  return out.good() ? 0 : 1;
}
