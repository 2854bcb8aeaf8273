// Fuzzes the WordPerfect import through FILTERIMPORT of lib/perfectin.so.
#include "fuzz/fuzz_import.h"

LORE_IMPORT_FUZZ_TARGET("perfectin", ".wp")
