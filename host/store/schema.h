// The lorebank schema, and the image of a blank lorebank file that holds
// it (made from the same text when the store is built), which a new file
// is given in place of running the schema.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lore::host {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS meta("
    "  key TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS records("
    "  key INTEGER PRIMARY KEY, pos INTEGER NOT NULL, name TEXT NOT NULL UNIQUE,"
    "  level INTEGER NOT NULL DEFAULT 0, text BLOB NOT NULL DEFAULT x'');"
    "CREATE INDEX IF NOT EXISTS records_pos ON records(pos);"
    // A long record's text after its first chunk (records.text).
    "CREATE TABLE IF NOT EXISTS record_chunks("
    "  record INTEGER NOT NULL, seq INTEGER NOT NULL, bytes BLOB NOT NULL,"
    "  PRIMARY KEY(record, seq));"
    "CREATE TABLE IF NOT EXISTS record_groups("
    "  seq INTEGER PRIMARY KEY, record INTEGER NOT NULL, grp INTEGER NOT NULL,"
    "  UNIQUE(record, grp));"
    "CREATE TABLE IF NOT EXISTS levels("
    "  id INTEGER PRIMARY KEY, pos INTEGER NOT NULL, name TEXT NOT NULL UNIQUE);"
    "CREATE TABLE IF NOT EXISTS definitions("
    "  id INTEGER PRIMARY KEY, kind INTEGER NOT NULL, name TEXT NOT NULL,"
    "  attr1 INTEGER NOT NULL, attr2 INTEGER NOT NULL, text TEXT NOT NULL,"
    "  UNIQUE(kind, name));"
    "CREATE TABLE IF NOT EXISTS resources("
    "  id INTEGER PRIMARY KEY, class INTEGER NOT NULL, name TEXT NOT NULL,"
    "  flag INTEGER NOT NULL, data BLOB NOT NULL DEFAULT x'', UNIQUE(class, name));"
    "CREATE TABLE IF NOT EXISTS counters("
    "  number INTEGER PRIMARY KEY, value INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS properties("
    "  key TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS access("
    "  name TEXT PRIMARY KEY, is_group INTEGER NOT NULL, rights INTEGER NOT NULL,"
    "  salt BLOB, hash BLOB) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS members("
    "  member TEXT NOT NULL, grp TEXT NOT NULL, PRIMARY KEY(member, grp)) WITHOUT ROWID;"
    // Object ids start at 2: id 1 is never handed out.
    "INSERT OR IGNORE INTO meta(key, value) VALUES('next_id', 2);"
    "INSERT OR IGNORE INTO meta(key, value) VALUES('next_level', 1);"
    "INSERT OR IGNORE INTO meta(key, value) VALUES('record_serial', 1);";

// Marks a database as a lorebank ("LORE").
constexpr int64_t kApplicationId = 0x4C4F5245;
constexpr const char* kApplicationPragma = "PRAGMA application_id = 1280266821";
static_assert(kApplicationId == 1280266821, "the pragma states the same id");

// The schema's version, kept in the user version: a lorebank that has the
// current schema opens without running it again.
constexpr int64_t kSchemaVersion = 2;
constexpr const char* kSchemaVersionPragma = "PRAGMA user_version = 2";
static_assert(kSchemaVersion == 2, "the pragma states the same version");

// A blank lorebank: the schema above, written by the same SQLite into a
// new file with the default page size.
extern const unsigned char kBlankImage[];
extern const size_t kBlankImageSize;

}  // namespace lore::host
